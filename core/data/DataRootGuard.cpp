#include "DataRootGuard.h"

#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/DatabaseError.h"
#include "db/DatabaseFile.h"
#include "settings/IniFile.h"
#include "settings/SettingsErrors.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

const QString kSettingsFile = QStringLiteral("MACONFIG.INI");
const QString kDatabaseFile = QStringLiteral("tables.sqlite");

QString TableName(const QString& listed)
{
    QString name = listed;
    if (name.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

} // namespace

DataRootGuard::DataRootGuard(const QString& dataRoot, const QString& keyFilePath)
    : m_dataRoot(dataRoot), m_keyFilePath(keyFilePath)
{
}

QString DataRootGuard::EncipheredDataWithoutKey(const QString& stationData) const
{
    if (QFileInfo::exists(m_keyFilePath))
        return QString();
    if (!stationData.trimmed().isEmpty())
        return QStringLiteral("the StationData value of %1").arg(m_dataRoot + kSettingsFile);
    // Other settings (the interface passwords) are kept enciphered too.
    try {
        for (const IniFile::Entry& entry : IniFile(m_dataRoot + kSettingsFile).Entries())
            if (TEncBase::HasCipherForm(entry.value))
                return QStringLiteral("the %1 value of %2").arg(entry.key, m_dataRoot + kSettingsFile);
    } catch (const IniFileError&) {
        // A settings file that cannot be read ends start-up before this.
    }
    QString where;
    EncipheredValues(1, &where);
    return where;
}

QStringList DataRootGuard::EncipheredValues(int limit, QString* where) const
{
    // Cipher text always holds "=": every database of the data root is searched for it
    // in the enciphered columns.
    QStringList values;
    QDirIterator files(m_dataRoot, {kDatabaseFile}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext() && values.size() < limit) {
        const QString file = files.next();
        for (const TEncFieldGroup& group : EncFieldGroups()) {
            QStringList columns;
            for (const TEncField& field : group.Fields)
                columns << field.Name;
            for (const QString& table : group.Tables) {
                try {
                    QStringList found;
                    for (const QString& value :
                         db::ValuesContaining(file, TableName(table), columns, QStringLiteral("="), limit - values.size()))
                        if (TEncBase::HasCipherForm(value))
                            found << value;
                    if (!found.isEmpty() && where && where->isEmpty())
                        *where = QStringLiteral("enciphered values in the table %1 of %2").arg(TableName(table), file);
                    values << found;
                } catch (const EDatabaseError&) {
                    // A file that cannot be read is reported as such (DatabaseProblem).
                    break;
                }
                if (values.size() >= limit)
                    return values;
            }
        }
    }
    return values;
}

QString DataRootGuard::TablesNotDecipheredMessage(const QString& where) const
{
    return QStringLiteral("The cipher key file %1 does not decipher the %2: those values were enciphered with "
                          "another key, and %3 holds no StationData to check the key against.\r"
                          "A key that cannot read them is not taken, so the program does not start with it.\r"
                          "Restore the key file this data root was set up with and start the program again.")
        .arg(m_keyFilePath, where, m_dataRoot + kSettingsFile);
}

QString DataRootGuard::MissingKeyMessage(const QString& foundData) const
{
    return QStringLiteral("The cipher key file %1 is missing.\r"
                          "This data root holds data enciphered with it (%2); a new key would make "
                          "those values unreadable, so none is made.\r"
                          "Restore %1 from its backup and start the program again.")
        .arg(m_keyFilePath, foundData);
}

QString DataRootGuard::WrongKeyMessage() const
{
    return QStringLiteral("The cipher key file %1 does not decipher the StationData value of %2: this data root "
                          "was set up with another key.\r"
                          "Values enciphered with this key could not be read with the right one, so the program "
                          "does not start with it.\r"
                          "Restore the key file this data root was set up with and start the program again.")
        .arg(m_keyFilePath, m_dataRoot + kSettingsFile);
}

bool DataRootGuard::IsSetUp(const QString& stationData) const
{
    return !stationData.trimmed().isEmpty() && QFileInfo::exists(m_dataRoot + kSettingsFile)
        && QFileInfo::exists(m_keyFilePath);
}

QString DataRootGuard::DatabaseProblem(const QString& stationData) const
{
    const bool setUp = IsSetUp(stationData);
    // TBLS holds the shipped reference tables, which start-up makes again when they are
    // missing; a file there that is no database is reported as such all the same.
    for (const QString& folder : {QStringLiteral("DATA/"), QStringLiteral("DATA/BASE/"), QStringLiteral("TBLS/")}) {
        const QString file = m_dataRoot + folder + kDatabaseFile;
        QString finding;
        const db::DatabaseFileState state = db::InspectDatabaseFile(file, &finding);
        const bool reference = folder == QLatin1String("TBLS/");
        // A file that is no database is never used, nor replaced; a missing, empty or
        // unreadable one is left to the table builder only on a data root that has not
        // been set up.
        if (state == db::DatabaseFileState::Unreadable && !finding.isEmpty() && (setUp || reference))
            return QStringLiteral("The database file %1 %2.\rStart the program again once that is done.")
                .arg(file, db::DatabaseFileProblem(state, finding));
        const bool damaged = state == db::DatabaseFileState::Damaged;
        if (!damaged && (reference || !setUp || state == db::DatabaseFileState::Usable))
            continue;
        return QStringLiteral("The database file %1 %2.\r%3Restore %1 from a backup and start the program again.")
            .arg(file, db::DatabaseFileProblem(state, finding),
                 setUp && !reference ? QStringLiteral("This data root has been set up before, so its tables are not made anew.\r")
                                     : QString());
    }
    // Every start writes to the tables: one that cannot take a write would fail at each
    // step after the other.
    for (const QString& folder : {QStringLiteral("DATA/"), QStringLiteral("DATA/BASE/"), QStringLiteral("TBLS/")}) {
        const QString file = m_dataRoot + folder + kDatabaseFile;
        const QString problem = db::DatabaseWriteProblem(file);
        if (!problem.isEmpty())
            return QStringLiteral("The database file %1 cannot be written: %2.\r"
                                  "Start the program again once that is done.")
                .arg(file, problem);
    }
    return QString();
}
