#include "TMaintRules.h"

#include "data/InsuranceDefaults.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/EInOutError.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace maint {

QString NameRefusedChars()
{
    return QStringLiteral("!@#$%^()[]{}\";:<>,.?`~_+=|");
}

QString TextRefusedChars()
{
    QString refused = NameRefusedChars();
    refused.remove(QLatin1Char('#'));
    refused.remove(QLatin1Char('%'));
    return refused;
}

bool LienCodeValid(const QString& code)
{
    if (code.isEmpty())
        return true;
    if (code.size() != 6 || (code.at(0) != QLatin1Char('C') && code.at(0) != QLatin1Char('I')))
        return false;
    for (int i = 1; i < code.size(); ++i)
        if (!code.at(i).isDigit())
            return false;
    return true;
}

QString LienCodeMessage()
{
    return QStringLiteral("Lienholder code is invalid.") + QLatin1Char('\n')
           + QStringLiteral("Must be 6 characters long and first character must be 'C' or 'I'.");
}

namespace {

// The reference updater's record of what it installed, in the data root, found without
// regard to case; empty when no update has been recorded yet.
QString UpdaterRecordFile()
{
    if (!KELBApplication)
        return QString();
    const QDir folder(KELBApplication->DataRoot());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files))
        if (entry.fileName().compare(QLatin1String("KELBFiles.ini"), Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    return QString();
}

// Copies the shipped default list into the tables folder under the name the load looks
// for; the copy appears whole or not at all. Nothing when none is shipped.
void PlaceShippedInsuranceDefaults()
{
    const QString shipped = ShippedInsuranceDefaultsFile();
    if (!QFileInfo::exists(shipped))
        return;
    const QByteArray content = ReadWholeFile(shipped);
    const QString target = QDir(KELBApplication->TblsFolder()).filePath(QStringLiteral("MA_ins.tbl"));
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size() || !copy.commit())
        throw EInOutError(5, QStringLiteral("Cannot write file %1").arg(target));
}

} // namespace

QString ShippedInsuranceDefaultsFile()
{
    return KELBApplication ? QDir(KELBApplication->ProgramFolder()).filePath(QStringLiteral("MA_ins.tbl")) : QString();
}

void ResetInsuranceToDefaults(db::Table& insurance)
{
    if (InsuranceDefaultsFile(KELBApplication->TblsFolder()).isEmpty())
        PlaceShippedInsuranceDefaults();
    // Emptying the table without a list to load would leave the registrations nothing to
    // offer until the next reference update.
    if (InsuranceDefaultsFile(KELBApplication->TblsFolder()).isEmpty())
        throw EInOutError(2, QStringLiteral("The insurance table has not been reset: its default list %1 is not there.")
                                 .arg(QDir(KELBApplication->TblsFolder()).filePath(QStringLiteral("MA_ins.tbl"))));
    insurance.Close();
    SchemaImportInsuranceDefaults(KELBApplication->TblsFolder(), KELBApplication->DataFolder());
    insurance.Open();
    // The next reference update loads the insurance list again.
    const QString updater = UpdaterRecordFile();
    if (!updater.isEmpty()) {
        IniFile ini(updater);
        ini.WriteString(QStringLiteral("Insurance"), QStringLiteral("SourceFileDateTime"), QString());
        ini.WriteString(QStringLiteral("Insurance"), QStringLiteral("LastUpdate"), QString());
    }
}

} // namespace maint
