/*
 * Holds one dataset's cipher and field list from open to close. Open fetches both, runs the
 * caller's base open and then adds the companion date fields, while Drop empties both again.
 * SetEncryptFields parses the lines into names and kinds, and KindOf answers from that parsed
 * form.
 */
#include "crypto/TEncFieldList.h"

#include "crypto/TEncDateTimeField.h"
#include "crypto/TInitEnc.h"
#include "db/DataSet.h"

void TEncFieldList::SetEncryptFields(const QStringList& lines)
{
    m_lines = lines;
    m_listed.clear();
    for (const QString& line : m_lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without '=' or with nothing before it stays in m_lines but is never matched.
        if (eq <= 0)
            continue;
        const QString kind = line.mid(eq + 1).trimmed().toUpper();
        // Only the first letter counts: "Owner1DOB = date" gives kind 'D', and whatever does not
        // begin with D becomes 'S'.
        m_listed.push_back({line.left(eq).trimmed(), kind.startsWith(QLatin1Char('D')) ? 'D' : 'S'});
    }
}

char TEncFieldList::KindOf(const QString& fieldName) const
{
    for (const Listed& listed : m_listed) {
        if (listed.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return listed.kind;
    }
    return 0;
}

void TEncFieldList::Open(db::DataSet& dataSet, bool isQuery, const QString& tableNameOrSql,
                         const std::function<void()>& baseOpen, const std::function<void()>& baseClose)
{
    bool opened = false;
    try {
        // A cipher set beforehand is kept together with its list, and no lookup is made.
        if (!m_cipher) {
            if (const auto assignment = EncryptionFor(isQuery, tableNameOrSql)) {
                QStringList lines;
                for (const TEncField& field : assignment->Fields)
                    lines << field.Name + QLatin1Char('=') + QLatin1Char(field.Kind);
                SetEncryptFields(lines);
                m_cipher = assignment->Cipher;
            }
        }
        baseOpen();
        opened = true;
        if (m_cipher)
            AddCompanions(dataSet);
    } catch (...) {
        // A baseOpen that throws is not followed by baseClose.
        if (opened)
            baseClose();
        Drop();
        throw;
    }
}

void TEncFieldList::Drop()
{
    m_cipher = nullptr;
    SetEncryptFields({});
}

void TEncFieldList::AddCompanions(db::DataSet& dataSet)
{
    for (const Listed& listed : m_listed) {
        if (KindOf(listed.name) != 'D' || !dataSet.FindField(listed.name))
            continue;
        const QString companion = listed.name + TEncDateTimeField::Suffix;
        if (!dataSet.FindField(companion))
            dataSet.AddCalcField(std::make_unique<TEncDateTimeField>(dataSet, companion));
    }
}
