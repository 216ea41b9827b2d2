/*
 * Reads and writes the application's settings and holds part of the logon state. A typical
 * accessor passes its key, default and section to a typed helper, which asks ConfigIniFile()
 * afresh; the URL getters go to ProgramIniFile() instead, and product texts come from a callback
 * set at start-up. Values that belong to one station are looked up in a section built from the
 * machine code before the shared one. The environment object must exist before settings are used,
 * and the company directory and product text source must be set before the document date, the
 * migration and the version check can rely on them.
 */
#include "TGlobal.h"

#include "TKELBIniFile.h"
#include "crypto/CipherKeyFile.h"
#include "env/ConvertError.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QHostAddress>
#include <QHostInfo>
#include <algorithm>
#include <exception>

namespace {

// The default section: keys read with it are moved out of the registry on first read.
const QString kApplication;
// Names the section for the two deletions in MigrateDirectImportSettings. The reads there go
// through kApplication instead, so that a value still in the registry is moved out before it is
// looked at.
const QString kApplicationSection = QStringLiteral("APPLICATION");
// Like the other texts at this level, this one is built during static initialisation, so a static
// object of another source file must not call the accessors from its constructor.
const QString kDefaults = QStringLiteral("Defaults");
const QString kPurge = QStringLiteral("Purge");
const QString kOverNight = QStringLiteral("OverNight");
const QString kRegtSel = QStringLiteral("RegtSel");
const QString kUrl = QStringLiteral("URL");

// The default of both the contact and the web help address, so a change here moves both.
const QString kMakerSite = QStringLiteral("https://www.kelb.com/");
const QString kRemoteSupportFormat = QStringLiteral("https://%1.support.kelb.com/Welcome.aspx?stateID=21&%2");

// Counted in QString characters, that is UTF-16 units, not bytes.
constexpr int kMaxUserIdLength = 255;

// Passing vkInteger makes a stored text of the wrong form raise EConvertError inside ReadValue.
// The closing toInt just unpacks the result; on its own it would turn an unreadable text into 0
// without a word.
int ReadInt(const QString& key, int defaultValue, const QString& section = kApplication)
{
    return ConfigIniFile()->ReadValue(key, vkInteger, defaultValue, section).toInt();
}

bool ReadBool(const QString& key, bool defaultValue, const QString& section = kApplication)
{
    return ConfigIniFile()->ReadValue(key, vkBoolean, defaultValue, section).toBool();
}

// A missing key gives the default, which is an empty text unless the caller names one. Callers
// that must tell a missing key from an empty text therefore cannot use this helper and ask
// ValueExists.
QString ReadText(const QString& key, const QString& defaultValue = QString(), const QString& section = kApplication)
{
    return ConfigIniFile()->ReadValue(key, vkText, defaultValue, section).toString();
}

// Forces the stored number of days into the given limits at reading time; the file itself is not
// corrected. With the limits 30 to 365, a stored 10 reads as 30, a stored 400 as 365 and a stored
// 90 stays 90. The default passes through the same clamp, so it must lie within the limits to come
// back unchanged.
int ReadDays(const QString& key, int defaultValue, TGlobal::DayLimits limits)
{
    return std::clamp(ReadInt(key, defaultValue, kPurge), limits.minimum, limits.maximum);
}

void WriteInt(const QString& key, int value, const QString& section = kApplication)
{
    ConfigIniFile()->WriteValue(key, value, vkInteger, section);
}

void WriteBool(const QString& key, bool value, const QString& section = kApplication)
{
    ConfigIniFile()->WriteValue(key, value, vkBoolean, section);
}

void WriteText(const QString& key, const QString& value, const QString& section = kApplication)
{
    ConfigIniFile()->WriteValue(key, value, vkText, section);
}

// Gives the environment object by reference after checking the pointer, so callers need no null
// test of their own. A call made too early ends in std::logic_error, not in a null dereference.
const TKELBApplication& GlobalEnvironment()
{
    // ConfigIniFile() already refuses to work without it; this guards the folder defaults.
    if (!KELBApplication)
        throw std::logic_error("settings used before the environment object exists");
    return *KELBApplication;
}

} // namespace

// The blank after the word is part of the section name: machine code "A17" gives "Station A17". If
// a machine's code changes, its earlier station section is no longer found and its values fall
// back to the shared keys.
QString TGlobal::StationSection() const
{
    return QStringLiteral("Station ") + GlobalEnvironment().MachineCode();
}

// Section APPLICATION.

int TGlobal::GetPlateMethod() const { return ReadInt(QStringLiteral("PlateMethod"), 0); }
void TGlobal::SetPlateMethod(int value) { WriteInt(QStringLiteral("PlateMethod"), value); }
int TGlobal::GetIdleInterval() const { return ReadInt(QStringLiteral("IdleInterval"), 15); }
void TGlobal::SetIdleInterval(int value) { WriteInt(QStringLiteral("IdleInterval"), value); }
int TGlobal::GetDecalInterval() const { return ReadInt(QStringLiteral("DecalInterval"), 20); }
void TGlobal::SetDecalInterval(int value) { WriteInt(QStringLiteral("DecalInterval"), value); }

QString TGlobal::GetStationType() const
{
    // The invalid QVariant passed as the default is the mark for "this station has no value of its
    // own". A real default such as "B" here would hide the shared key, which has to be tried next.
    const QVariant own = ConfigIniFile()->ReadValue(QStringLiteral("StationType"), vkText, QVariant(), StationSection());
    if (own.isValid())
        return own.toString();
    // Second step of the lookup: the shared key in section APPLICATION, then "B" when that is
    // missing too.
    return ReadText(QStringLiteral("StationType"), QStringLiteral("B"));
}

QString TGlobal::GetBackupPath() const
{
    // The default is worked out on each call, even when a path is stored, so the environment
    // object is needed in either case. Nothing is put between the data folder and BACKUP, so
    // DataFolder() has to end with a separator.
    return ReadText(QStringLiteral("BackupPath"), GlobalEnvironment().DataFolder() + QStringLiteral("BACKUP"));
}
void TGlobal::SetBackupPath(const QString& value) { WriteText(QStringLiteral("BackupPath"), value); }
void TGlobal::SetBackupFile(const QString& value) { WriteText(QStringLiteral("BackupFile"), value); }
QString TGlobal::GetImportDir() const
{
    // As with the backup path, SharedImportFolder() is called before the key is read, whether or
    // not the default is then used.
    return ReadText(QStringLiteral("ImportDir"), GlobalEnvironment().SharedImportFolder());
}
void TGlobal::SetImportDir(const QString& value) { WriteText(QStringLiteral("ImportDir"), value); }
QString TGlobal::GetImportExt() const { return ReadText(QStringLiteral("ImportExt")); }
void TGlobal::SetImportExt(const QString& value) { WriteText(QStringLiteral("ImportExt"), value); }
int TGlobal::GetImportVersion() const { return ReadInt(QStringLiteral("ImportVersion"), 1); }
void TGlobal::SetImportVersion(int value) { WriteInt(QStringLiteral("ImportVersion"), value); }
int TGlobal::GetImportType() const { return ReadInt(QStringLiteral("ImportType"), 0); }
void TGlobal::SetImportType(int value) { WriteInt(QStringLiteral("ImportType"), value); }
QString TGlobal::GetImportXMLFile() const { return ReadText(QStringLiteral("ImportXMLFile")); }
void TGlobal::SetImportXMLFile(const QString& value) { WriteText(QStringLiteral("ImportXMLFile"), value); }
QString TGlobal::GetImportXSLTFile() const { return ReadText(QStringLiteral("ImportXSLTFile")); }
void TGlobal::SetImportXSLTFile(const QString& value) { WriteText(QStringLiteral("ImportXSLTFile"), value); }
bool TGlobal::GetImportXMLLogging() const { return ReadBool(QStringLiteral("ImportXMLLogging"), false); }
void TGlobal::SetImportXMLLogging(bool value) { WriteBool(QStringLiteral("ImportXMLLogging"), value); }
bool TGlobal::GetImportDialogSetting() const { return ReadBool(QStringLiteral("ImportDialogSetting"), false); }
void TGlobal::SetImportDialogSetting(bool value) { WriteBool(QStringLiteral("ImportDialogSetting"), value); }
QString TGlobal::GetImportDialogSelection() const { return ReadText(QStringLiteral("ImportDialogSelection")); }
void TGlobal::SetImportDialogSelection(const QString& value) { WriteText(QStringLiteral("ImportDialogSelection"), value); }
bool TGlobal::GetImportFlushAfter() const { return ReadBool(QStringLiteral("ImportFlushAfter"), false); }
void TGlobal::SetImportFlushAfter(bool value) { WriteBool(QStringLiteral("ImportFlushAfter"), value); }
bool TGlobal::GetImportFuel() const { return ReadBool(QStringLiteral("ImportFuel"), false); }
void TGlobal::SetImportFuel(bool value) { WriteBool(QStringLiteral("ImportFuel"), value); }
QString TGlobal::GetDefaultImportTransType() const { return ReadText(QStringLiteral("DefaultImportTransType")); }
void TGlobal::SetDefaultImportTransType(const QString& value) { WriteText(QStringLiteral("DefaultImportTransType"), value); }
bool TGlobal::GetUpdateSuccess() const { return ReadBool(QStringLiteral("UpdateSuccess"), false); }
// Until a version has been welcomed the key holds no product code: the default is the
// boolean true in its stored form.
QString TGlobal::GetDoWelcome() const { return ReadText(QStringLiteral("DoWelcome"), QStringLiteral("1")); }
// Storing exactly what GetProductCode() returns is what makes IsNewVersion() turn false.
void TGlobal::SetDoWelcome(const QString& value) { WriteText(QStringLiteral("DoWelcome"), value); }
bool TGlobal::GetEnhancedExceptionHandling() const { return ReadBool(QStringLiteral("EnhancedExceptionHandling"), false); }
bool TGlobal::GetAutoPrintErrorReport() const { return ReadBool(QStringLiteral("AutoPrintErrorReport"), false); }
void TGlobal::SetAutoPrintErrorReport(bool value) { WriteBool(QStringLiteral("AutoPrintErrorReport"), value); }
QString TGlobal::GetStationData() const { return ReadText(QStringLiteral("StationData")); }
void TGlobal::SetStationData(const QString& value) { WriteText(QStringLiteral("StationData"), value); }
QString TGlobal::GetCipherKeyFile() const
{
    // The path is read without a default so that a key present with an empty text is treated like
    // a missing one; passing the default to ReadText would cover just the missing key. The
    // fallback starts from DataRoot(), not from the DataFolder() that the backup path uses.
    const QString path = ReadText(QStringLiteral("CipherKeyFile"));
    return path.isEmpty() ? DefaultCipherKeyFilePath(GlobalEnvironment().DataRoot()) : path;
}
// GetAccessCodeSecret takes the key name from here as well, so code that has to name the setting
// to the user cannot drift from the key that is read.
QString TGlobal::AccessCodeSecretSetting() { return QStringLiteral("AccessCodeSecret"); }
QString TGlobal::GetAccessCodeSecret() const { return ReadText(AccessCodeSecretSetting()); }
// The switch and the number are separate keys. Switching the limit off leaves GrossWeightLimit
// stored, and a number of 0 does not change the switch; LimitPrice and PriceLimit are paired in
// the same way.
bool TGlobal::GetLimitGrossWgt() const { return ReadBool(QStringLiteral("LimitGrossWgt"), false); }
void TGlobal::SetLimitGrossWgt(bool value) { WriteBool(QStringLiteral("LimitGrossWgt"), value); }
int TGlobal::GetGrossWeightLimit() const { return ReadInt(QStringLiteral("GrossWeightLimit"), 0); }
void TGlobal::SetGrossWeightLimit(int value) { WriteInt(QStringLiteral("GrossWeightLimit"), value); }
bool TGlobal::GetLimitPrice() const { return ReadBool(QStringLiteral("LimitPrice"), false); }
void TGlobal::SetLimitPrice(bool value) { WriteBool(QStringLiteral("LimitPrice"), value); }
int TGlobal::GetPriceLimit() const { return ReadInt(QStringLiteral("PriceLimit"), 0); }
void TGlobal::SetPriceLimit(int value) { WriteInt(QStringLiteral("PriceLimit"), value); }
void TGlobal::SetEntryHeight(int value) { WriteInt(QStringLiteral("EntryHeight"), value); }
int TGlobal::GetEncDBUpdtVer() const { return ReadInt(QStringLiteral("EncDBUpdtVer"), 0); }
void TGlobal::SetEncDBUpdtVer(int value) { WriteInt(QStringLiteral("EncDBUpdtVer"), value); }

// Section Defaults.

bool TGlobal::GetShowHints() const { return ReadBool(QStringLiteral("ShowHints"), true, kDefaults); }

int TGlobal::GetCompanySel() const
{
    // Validity is tested, not the value, because 0 is a possible selection: a station that stored
    // 0 keeps 0 even if the shared key in section Defaults says 3.
    const QVariant own = ConfigIniFile()->ReadValue(QStringLiteral("CompanySel"), vkInteger, QVariant(), StationSection());
    if (own.isValid())
        return own.toInt();
    return ReadInt(QStringLiteral("CompanySel"), 0, kDefaults);
}
// Writes the station's own section, so one workstation's choice leaves the shared key and the
// other stations alone. From then on GetCompanySel finds this value first, and the document date
// follows it to the new company's section.
void TGlobal::SetCompanySel(int value) { WriteInt(QStringLiteral("CompanySel"), value, StationSection()); }
QString TGlobal::GetAcctIntrfcType(int companyId) const
{
    // The company id becomes part of the key: id 12 reads AcctIntrfcType12. These keys sit
    // together in the shared section Defaults, not in the company's section, so the setter must
    // build the name in the same way.
    return ReadText(QStringLiteral("AcctIntrfcType%1").arg(companyId), QString(), kDefaults);
}
void TGlobal::SetAcctIntrfcType(int companyId, const QString& value)
{
    WriteText(QStringLiteral("AcctIntrfcType%1").arg(companyId), value, kDefaults);
}

int TGlobal::GetRegtSort() const { return ReadInt(QStringLiteral("RegtSort"), 0, kDefaults); }
void TGlobal::SetRegtSort(int value) { WriteInt(QStringLiteral("RegtSort"), value, kDefaults); }
int TGlobal::GetRegtRepSort() const { return ReadInt(QStringLiteral("RegtRepSort"), 0, kDefaults); }
void TGlobal::SetRegtRepSort(int value) { WriteInt(QStringLiteral("RegtRepSort"), value, kDefaults); }
bool TGlobal::GetRegtRepPullTickets() const { return ReadBool(QStringLiteral("RegtRepPullTickets"), false, kDefaults); }
void TGlobal::SetRegtRepPullTickets(bool value) { WriteBool(QStringLiteral("RegtRepPullTickets"), value, kDefaults); }
bool TGlobal::GetRegtRepApplication() const { return ReadBool(QStringLiteral("RegtRepApplication"), false, kDefaults); }
void TGlobal::SetRegtRepApplication(bool value) { WriteBool(QStringLiteral("RegtRepApplication"), value, kDefaults); }
bool TGlobal::GetRegtRepRegtCert() const { return ReadBool(QStringLiteral("RegtRepRegtCert"), false, kDefaults); }
void TGlobal::SetRegtRepRegtCert(bool value) { WriteBool(QStringLiteral("RegtRepRegtCert"), value, kDefaults); }
bool TGlobal::GetRegtRepFeeReceipt() const { return ReadBool(QStringLiteral("RegtRepFeeReceipt"), false, kDefaults); }
void TGlobal::SetRegtRepFeeReceipt(bool value) { WriteBool(QStringLiteral("RegtRepFeeReceipt"), value, kDefaults); }
bool TGlobal::GetRegtRepPlateCancel() const { return ReadBool(QStringLiteral("RegtRepPlateCancel"), false, kDefaults); }
void TGlobal::SetRegtRepPlateCancel(bool value) { WriteBool(QStringLiteral("RegtRepPlateCancel"), value, kDefaults); }
bool TGlobal::GetRegtRepDecal() const { return ReadBool(QStringLiteral("RegtRepDecal"), false, kDefaults); }
void TGlobal::SetRegtRepDecal(bool value) { WriteBool(QStringLiteral("RegtRepDecal"), value, kDefaults); }
bool TGlobal::GetRegtRepTempTag() const { return ReadBool(QStringLiteral("RegtRepTempTag"), false, kDefaults); }
void TGlobal::SetRegtRepTempTag(bool value) { WriteBool(QStringLiteral("RegtRepTempTag"), value, kDefaults); }

// Section Purge.

int TGlobal::GetPurgeRegistrations() const { return ReadDays(QStringLiteral("Registrations"), 90, kPurgeRegistrationsLimits); }
// Stores the number as given; the limits are applied by the getter. A caller that sets 500
// therefore finds 500 in the file but reads back 365. The other setters of this section work
// alike.
void TGlobal::SetPurgeRegistrations(int value) { WriteInt(QStringLiteral("Registrations"), value, kPurge); }
int TGlobal::GetPurgeInventory() const { return ReadDays(QStringLiteral("Inventory"), 90, kPurgeInventoryLimits); }
void TGlobal::SetPurgeInventory(int value) { WriteInt(QStringLiteral("Inventory"), value, kPurge); }
int TGlobal::GetPurgeReports() const { return ReadDays(QStringLiteral("Reports"), 90, kPurgeFileLimits); }
void TGlobal::SetPurgeReports(int value) { WriteInt(QStringLiteral("Reports"), value, kPurge); }
int TGlobal::GetPurgeLogs() const { return ReadDays(QStringLiteral("Logs"), 90, kPurgeFileLimits); }
void TGlobal::SetPurgeLogs(int value) { WriteInt(QStringLiteral("Logs"), value, kPurge); }
int TGlobal::GetPurgeBackupFiles() const { return ReadDays(QStringLiteral("BackupFiles"), 90, kPurgeFileLimits); }
void TGlobal::SetPurgeBackupFiles(int value) { WriteInt(QStringLiteral("BackupFiles"), value, kPurge); }
// Inquiries have tighter limits than the other purges, 1 to 30 days, so a stored 0 reads as 1 and
// a stored 90 as 30.
int TGlobal::GetPurgeInquiries() const { return ReadDays(QStringLiteral("Inquiries"), 7, kPurgeInquiriesLimits); }
void TGlobal::SetPurgeInquiries(int value) { WriteInt(QStringLiteral("Inquiries"), value, kPurge); }
int TGlobal::GetPurgeImports() const { return ReadDays(QStringLiteral("Imports"), 7, kPurgeFileLimits); }
void TGlobal::SetPurgeImports(int value) { WriteInt(QStringLiteral("Imports"), value, kPurge); }
int TGlobal::GetAcctPurgeDays() const { return ReadDays(QStringLiteral("AcctPurgeDays"), 30, kPurgeFileLimits); }
void TGlobal::SetAcctPurgeDays(int value) { WriteInt(QStringLiteral("AcctPurgeDays"), value, kPurge); }

// Section OverNight.

QString TGlobal::GetOverNightProcDate()
{
    // Reading can also write: an empty date is replaced by today's and stored, which is why this
    // getter is not const. Later calls then return that stored day instead of moving along with
    // the clock.
    QString day = ReadText(QStringLiteral("ProcDate"), QString(), kOverNight);
    if (day.isEmpty()) {
        day = Clock::Today().toString(QStringLiteral("yyyyMMdd"));
        SetOverNightProcDate(day);
    }
    // The overnight run is scheduled by this number: text that is none is named.
    bool number = false;
    // A date in the form yyyyMMdd, such as 20240131, fits into a 32-bit int, so toInt can serve as
    // the test. Blanks around the digits are trimmed for the test alone; the returned text still
    // has them.
    day.trimmed().toInt(&number);
    if (!number)
        throw EConvertError(ConfigIniFile()->BadSettingText(
            QStringLiteral("ProcDate"), kOverNight,
            QStringLiteral("'%1' is not a valid integer value (the date yyyymmdd of the last overnight run)").arg(day)));
    return day;
}
void TGlobal::SetOverNightProcDate(const QString& value) { WriteText(QStringLiteral("ProcDate"), value, kOverNight); }

// Section RegtSel.

bool TGlobal::GetRegtSelShowAll() const { return ReadBool(QStringLiteral("RegtSelShowAll"), false, kRegtSel); }
void TGlobal::SetRegtSelShowAll(bool value) { WriteBool(QStringLiteral("RegtSelShowAll"), value, kRegtSel); }

// Company sections.

QString TGlobal::GetDocDate() const
{
    // The section is looked up on each call from the company selected at this station, not from
    // the code kept by SetCompanyKelbCode. Without a company directory an empty section name is
    // passed on.
    const QString section = m_companies ? m_companies->GetCompanyKelbCode(GetCompanySel()) : QString();
    return ReadText(QStringLiteral("docDate"), QString(), section);
}
void TGlobal::SetDocDate(const QString& value)
{
    const QString section = m_companies ? m_companies->GetCompanyKelbCode(GetCompanySel()) : QString();
    // The getter and the setter find the section independently, so a date written here is read
    // back from the same place just as long as CompanySel stays the same in between.
    WriteText(QStringLiteral("docDate"), value, section);
}

QString TGlobal::GetDirectImportDMS(const QString& section) const { return ReadText(QStringLiteral("DVXIMPDMS"), QString(), section); }
void TGlobal::SetDirectImportDMS(const QString& section, const QString& value) { WriteText(QStringLiteral("DVXIMPDMS"), value, section); }
// An empty result means either a missing key or an empty text. MigrateDirectImportSettings asks
// ValueExists where that difference matters.
QString TGlobal::GetDirectImportFileExt(const QString& section) const { return ReadText(QStringLiteral("DVXIMPFILEEXT"), QString(), section); }
void TGlobal::SetDirectImportFileExt(const QString& section, const QString& value) { WriteText(QStringLiteral("DVXIMPFILEEXT"), value, section); }
QString TGlobal::GetDirectImportEnterpriseID(const QString& section) const { return ReadText(QStringLiteral("EnterpriseID"), QString(), section); }
void TGlobal::SetDirectImportEnterpriseID(const QString& section, const QString& value) { WriteText(QStringLiteral("EnterpriseID"), value, section); }
QString TGlobal::GetDirectImportStoreID(const QString& section) const { return ReadText(QStringLiteral("StoreID"), QString(), section); }
void TGlobal::SetDirectImportStoreID(const QString& section, const QString& value) { WriteText(QStringLiteral("StoreID"), value, section); }

QString TGlobal::GetDirImpDefaultImportBy(const QString& section) const
{
    // The fallback is applied after reading so that a stored empty text becomes "SN" as well. As a
    // result this getter cannot show whether a company has a value of its own.
    const QString value = ReadText(QStringLiteral("DirImpDefaultImportBy"), QString(), section);
    return value.isEmpty() ? QStringLiteral("SN") : value;
}
void TGlobal::SetDirImpDefaultImportBy(const QString& section, const QString& value)
{
    WriteText(QStringLiteral("DirImpDefaultImportBy"), value.isEmpty() ? QStringLiteral("SN") : value, section);
}
QString TGlobal::GetDirImpDefaultImportTransType(const QString& section) const
{
    return ReadText(QStringLiteral("DirImpDefaultImportTransType"), QString(), section);
}
void TGlobal::SetDirImpDefaultImportTransType(const QString& section, const QString& value)
{
    WriteText(QStringLiteral("DirImpDefaultImportTransType"), value, section);
}

bool TGlobal::SaveDirectImport(const QString& section, const QString& dms, const QString& enterpriseId,
                               const QString& storeId, const QString& fileExt, const QString& importBy,
                               const QString& transType)
{
    // Any standard exception from a setter ends the sequence and becomes false, so the caller
    // learns that saving failed but not why. There is no rollback: if EnterpriseID fails, the new
    // file extension and DMS stay beside the old enterprise and store IDs. An empty importBy is
    // stored as "SN" by its setter.
    try {
        SetDirectImportFileExt(section, fileExt);
        SetDirectImportDMS(section, dms);
        SetDirectImportEnterpriseID(section, enterpriseId);
        SetDirectImportStoreID(section, storeId);
        SetDirImpDefaultImportBy(section, importBy);
        SetDirImpDefaultImportTransType(section, transType);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TGlobal::DefaultDirectImportFileExt(const QString& section)
{
    // An extension already chosen wins over the one implied by the DMS, so calling this again does
    // no harm to a user's setting.
    if (!GetDirectImportFileExt(section).isEmpty())
        return;
    const QString dms = GetDirectImportDMS(section);
    if (dms.isEmpty())
        return;
    // The comparison is exact, including upper and lower case: "CZQ" gives "QJV", while "czq"
    // matches nothing and leaves the extension empty.
    QString extension;
    if (dms == QLatin1String("ZelmontDirect"))
        extension = QStringLiteral("ZJR");
    else if (dms == QLatin1String("CZQ"))
        extension = QStringLiteral("QJV");
    else if (dms == QLatin1String("GenericPush"))
        extension = QStringLiteral("XPJ");
    // For an unknown DMS nothing is written, so the key is not created with an empty text and a
    // later migration still sees it as missing.
    if (!extension.isEmpty())
        SetDirectImportFileExt(section, extension);
}

void TGlobal::MigrateDirectImportSettings()
{
    // Both shared values are read before the loop, since the keys are deleted at the end. ReadText
    // is used because GetDirImpDefaultImportBy would supply "SN" for a missing value, which would
    // then be handed to the companies as if someone had chosen it.
    const QString importBy = ReadText(QStringLiteral("DirImpDefaultImportBy"));
    const QString transType = ReadText(QStringLiteral("DirImpDefaultImportTransType"));

    TKELBIniFile* ini = ConfigIniFile();
    // SetCompanyDirectory has to come before this call: without a directory the list is empty, no
    // company receives the values, and the shared keys are still removed below.
    const QList<CompanyListEntry> companies = m_companies ? m_companies->FillCompanyList() : QList<CompanyListEntry>();
    for (const CompanyListEntry& company : companies) {
        const QString section = company.KELBCode;
        // Companies with no code or with no section in the file are passed over, so the migration
        // does not create sections.
        if (section.isEmpty() || !ini->SectionExists(section))
            continue;
        // The raw text is read here, not through the getter, whose "SN" fallback would make this
        // test false for each company. The transaction type below has no such fallback, so its
        // getter can be used.
        if (!importBy.isEmpty() && ReadText(QStringLiteral("DirImpDefaultImportBy"), QString(), section).isEmpty())
            WriteText(QStringLiteral("DirImpDefaultImportBy"), importBy, section);
        if (!transType.isEmpty() && GetDirImpDefaultImportTransType(section).isEmpty())
            SetDirImpDefaultImportTransType(section, transType);
        // A key present with an empty text counts as set here. IsNewVersion() compares with
        // DoWelcome, so the migration must run before the new product code is stored there;
        // afterwards this step is skipped.
        if (!ini->ValueExists(section, QStringLiteral("DVXIMPFILEEXT")) && IsNewVersion() && GetImportType() == 1)
            DefaultDirectImportFileExt(section);
    }

    // The deletions come last on purpose of order: if a write in the loop throws, the shared
    // values are still there for another run, and companies already served are left alone because
    // their values are no longer empty.
    ini->DeleteKey(kApplicationSection, QStringLiteral("DirImpDefaultImportBy"));
    ini->DeleteKey(kApplicationSection, QStringLiteral("DirImpDefaultImportTransType"));
}

// The program's own INI file.

QString TGlobal::GetContactURL() const
{
    return ProgramIniFile()->ReadValue(QStringLiteral("Contact"), vkText, kMakerSite, kUrl).toString();
}

QString TGlobal::GetWebhelpURL() const
{
    return ProgramIniFile()->ReadValue(QStringLiteral("Webhelp"), vkText, kMakerSite, kUrl).toString();
}

QString TGlobal::GetRemoteSupportURL() const
{
    // The text comes back with its %1 and %2 markers unfilled, and the caller puts the parts in
    // with QString::arg. A replacement written into the INI file needs the same two markers.
    return ProgramIniFile()->ReadValue(QStringLiteral("RemoteSupport"), vkText, kRemoteSupportFormat, kUrl).toString();
}

// Product texts.

QString TGlobal::ProductText(int id, int maxLength) const
{
    // Calling an empty std::function would throw std::bad_function_call, so a missing source is
    // answered with an empty text.
    if (!m_productTexts)
        return QString();
    // The cut is made here whatever the source returns. The product code asks for 16 characters
    // and so holds at most 15; maxLength must be at least 1, as a negative count makes left()
    // return the whole text.
    return m_productTexts(id, maxLength).left(maxLength - 1);
}

QString TGlobal::GetProductCode() const { return ProductText(19003, 16); }
QString TGlobal::GetHeaderVersion() const { return ProductText(19005, 16); }
QString TGlobal::GetVersionText() const { return ProductText(19002, 101); }
QString TGlobal::GetNoticeText() const { return ProductText(19004, 101); }
QString TGlobal::GetBuildText() const { return ProductText(19007, 11); }

// Session state.

QString TGlobal::GetUserId() const
{
    return HostUserId();
}

void TGlobal::SetUserId(const QString& value)
{
    // HostUserId() gives access to the shared session value, so the ID is kept there and not in a
    // member. The status panel is fed from that value after the cut and so shows what GetUserId
    // returns. A change made directly through HostUserId() does not reach the panel.
    HostUserId() = value.left(kMaxUserIdLength);
    if (m_statusBar)
        m_statusBar->SetPanelText(0, HostUserId());
}

bool TGlobal::IsNewVersion() const
{
    // Before the first welcome DoWelcome reads "1", which differs from a product code, so the
    // result is true. The code compared is the one cut by ProductText, so that same form has to be
    // stored.
    return GetDoWelcome() != GetProductCode();
}

QString TGlobal::GetLocalIPAddress() const
{
    return LastAddressOfHost(QHostInfo::localHostName().left(64));
}

QString TGlobal::LastAddressOfHost(const QString& hostName)
{
    if (hostName.isEmpty())
        return QString();
    // This lookup blocks the calling thread until the resolver answers, which can take noticeable
    // time when the name server is slow.
    const QHostInfo info = QHostInfo::fromName(hostName);
    // The address list is tested as well as the error because constLast() must not be called on an
    // empty list.
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return QString();
    return info.addresses().constLast().toString();
}
