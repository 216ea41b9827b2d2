#include "crypto/TEncFieldList.h"

#include "crypto/TEncDateTimeField.h"
#include "crypto/TInitEnc.h"
#include "db/DataSet.h"

char TEncFieldList::KindOf(const QString& fieldName) const
{
    for (const QString& line : m_lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        const QString kind = line.mid(eq + 1).trimmed().toUpper();
        return kind.startsWith(QLatin1Char('D')) ? 'D' : 'S';
    }
    return 0;
}

void TEncFieldList::Open(db::DataSet& dataSet, bool isQuery, const QString& tableNameOrSql,
                         const std::function<void()>& baseOpen, const std::function<void()>& baseClose)
{
    bool opened = false;
    try {
        if (!m_cipher) {
            if (const auto assignment = EncryptionFor(isQuery, tableNameOrSql)) {
                QStringList lines;
                for (const TEncField& field : assignment->Fields)
                    lines << field.Name + QLatin1Char('=') + QLatin1Char(field.Kind);
                m_lines = lines;
                m_cipher = assignment->Cipher;
            }
        }
        baseOpen();
        opened = true;
        if (m_cipher)
            AddCompanions(dataSet);
    } catch (...) {
        if (opened)
            baseClose();
        Drop();
        throw;
    }
}

void TEncFieldList::Drop()
{
    m_cipher = nullptr;
    m_lines.clear();
}

void TEncFieldList::AddCompanions(db::DataSet& dataSet)
{
    for (const QString& line : m_lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        if (KindOf(name) != 'D' || !dataSet.FindField(name))
            continue;
        const QString companion = name + TEncDateTimeField::Suffix;
        if (!dataSet.FindField(companion))
            dataSet.AddCalcField(std::make_unique<TEncDateTimeField>(dataSet, companion));
    }
}
