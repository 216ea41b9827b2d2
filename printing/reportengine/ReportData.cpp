/*
 * Three cursors behind one interface: rows in memory, a dataset and a text file. A reader calls
 * First, reads Value while the last move returned true, then calls Next. Value answers an invalid
 * QVariant for a position that does not exist.
 */
#include "ReportData.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/FieldType.h"

namespace rpt {

bool TRowsData::First()
{
    m_current = 0;
    return !m_rows.empty();
}

bool TRowsData::Next()
{
    // The index stops at the row count, so further calls after the end keep returning false.
    if (m_current < m_rows.size())
        ++m_current;
    return m_current < m_rows.size();
}

QVariant TRowsData::Value(int index) const
{
    if (m_current >= m_rows.size())
        return {};
    const QVariantList& row = m_rows[m_current];
    // A row may hold fewer values than there are names; the rest read as empty.
    return index >= 0 && index < row.size() ? row.at(index) : QVariant();
}

QStringList TDataSetData::FieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataSet.FieldCount(); ++i)
        names.append(m_dataSet.FieldAt(i)->FieldName());
    return names;
}

bool TDataSetData::First()
{
    // A closed dataset counts as having no rows. Only First checks this, so it must come before
    // Next.
    if (!m_dataSet.Active())
        return false;
    m_dataSet.First();
    return !m_dataSet.Eof();
}

bool TDataSetData::Next()
{
    m_dataSet.Next();
    return !m_dataSet.Eof();
}

QVariant TDataSetData::Value(int index) const
{
    if (index < 0 || index >= m_dataSet.FieldCount())
        return {};
    const db::Field* field = m_dataSet.FieldAt(index);
    // Null is answered before the type is looked at, so it stays distinct from 0, false or an
    // empty text.
    if (field->IsNull())
        return {};
    // Values as the program sees them (dates as dates, money as numbers), not as stored.
    switch (field->DataType()) {
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return field->AsInteger();
    case db::FieldType::Float:
    case db::FieldType::Currency:
        return field->AsFloat();
    case db::FieldType::Boolean:
        return field->AsBoolean();
    case db::FieldType::Date:
        return field->AsDate();
    case db::FieldType::DateTime:
        return field->AsDateTime();
    case db::FieldType::Blob:
        return field->AsBytes();
    default:
        return field->AsString();
    }
}

TTextFileData::TTextFileData(const QString& fileName) : m_file(fileName) {}

// Members go in reverse order of declaration, so the stream is destroyed before the file it reads.
TTextFileData::~TTextFileData() = default;

bool TTextFileData::First()
{
    // The file is opened at the first run, not in the constructor, and stays open for a rerun
    // until Close.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    m_file.seek(0);
    // A stream reads ahead into its own buffer; a new one drops what the old had buffered before
    // the rewind.
    m_stream = std::make_unique<QTextStream>(&m_file);
    return ReadLine();
}

bool TTextFileData::Next()
{
    return ReadLine();
}

bool TTextFileData::ReadLine()
{
    // The end is tested before reading, so a blank line is still a row, while an empty file gives
    // none.
    if (!m_stream || m_stream->atEnd()) {
        m_line.clear();
        return false;
    }
    m_line = m_stream->readLine();
    return true;
}

QVariant TTextFileData::Value(int index) const
{
    return index == 0 ? QVariant(m_line) : QVariant();
}

void TTextFileData::Close()
{
    // The stream points at m_file and goes first. A later Next then returns false, and First can
    // open the file again.
    m_stream.reset();
    m_file.close();
}

} // namespace rpt
