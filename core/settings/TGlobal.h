#pragma once
// The settings and logon-state object (one instance, Global). Every setting of MACONFIG.INI
// is read or written through its accessor at the moment it is called; nothing is cached,
// because every station of the dealership writes the same file. Setters reach the disk
// before they return. Keys of section APPLICATION are moved out of the registry on their
// first read (TKELBIniFile). A stored text of the wrong form raises EConvertError; a
// failed write raises IniFileError.
//
// StationType and CompanySel describe one station: they are read from the section
// "Station <machine code>" first and fall back to the shared key; SetCompanySel writes the
// station's section.

#include "ICompanyDirectory.h"
#include "IStatusPanels.h"

#include <QString>
#include <functional>

class TGlobal {
public:
    // Gives the text of a string resource of the product library (id, buffer length in
    // characters); start-up sets it once the library is loaded.
    using ProductTextSource = std::function<QString(int id, int maxLength)>;

    TGlobal() = default;

    // Not owned. Panel 0 gets the user ID.
    void SetStatusBar(IStatusPanels* statusBar) { m_statusBar = statusBar; }
    IStatusPanels* StatusBar() const { return m_statusBar; }
    void SetProductTextSource(ProductTextSource source) { m_productTexts = std::move(source); }
    // Not owned.
    void SetCompanyDirectory(ICompanyDirectory* directory) { m_companies = directory; }

    // Section APPLICATION.
    int GetPlateMethod() const;
    void SetPlateMethod(int value);
    int GetIdleInterval() const;
    void SetIdleInterval(int value);
    int GetDecalInterval() const;
    void SetDecalInterval(int value);
    QString GetStationType() const;
    QString GetBackupPath() const;
    void SetBackupPath(const QString& value);
    void SetBackupFile(const QString& value);
    QString GetImportDir() const;
    void SetImportDir(const QString& value);
    QString GetImportExt() const;
    void SetImportExt(const QString& value);
    int GetImportVersion() const;
    void SetImportVersion(int value);
    int GetImportType() const;
    void SetImportType(int value);
    QString GetImportXMLFile() const;
    void SetImportXMLFile(const QString& value);
    QString GetImportXSLTFile() const;
    void SetImportXSLTFile(const QString& value);
    bool GetImportXMLLogging() const;
    void SetImportXMLLogging(bool value);
    bool GetImportDialogSetting() const;
    void SetImportDialogSetting(bool value);
    QString GetImportDialogSelection() const;
    void SetImportDialogSelection(const QString& value);
    bool GetImportFlushAfter() const;
    void SetImportFlushAfter(bool value);
    bool GetImportFuel() const;
    void SetImportFuel(bool value);
    QString GetDefaultImportTransType() const;
    void SetDefaultImportTransType(const QString& value);
    bool GetUpdateSuccess() const;
    // The product code of the version already welcomed; "1" (true) until the first welcome.
    QString GetDoWelcome() const;
    void SetDoWelcome(const QString& value);
    bool GetEnhancedExceptionHandling() const;
    bool GetAutoPrintErrorReport() const;
    void SetAutoPrintErrorReport(bool value);
    QString GetStationData() const;
    void SetStationData(const QString& value);
    // The installation's field-cipher key file; empty gives <data root>/KEY/field.key.
    QString GetCipherKeyFile() const;
    // The maker's secret of the access codes of the day, AccessCodeSecret (empty when not
    // set: the codes then use the secret the program ships, AccessCodes.h).
    QString GetAccessCodeSecret() const;
    // The name of that setting in section APPLICATION.
    static QString AccessCodeSecretSetting();
    bool GetLimitGrossWgt() const;
    void SetLimitGrossWgt(bool value);
    int GetGrossWeightLimit() const;
    void SetGrossWeightLimit(int value);
    bool GetLimitPrice() const;
    void SetLimitPrice(bool value);
    int GetPriceLimit() const;
    void SetPriceLimit(int value);
    void SetEntryHeight(int value);
    int GetEncDBUpdtVer() const;
    void SetEncDBUpdtVer(int value);

    // Section Defaults.
    bool GetShowHints() const;
    int GetCompanySel() const;
    void SetCompanySel(int value);
    // The accounting interface kind of a company (AcctIntrfcType<company id>): "QJV",
    // "ZZ" or empty.
    QString GetAcctIntrfcType(int companyId) const;
    void SetAcctIntrfcType(int companyId, const QString& value);
    int GetRegtSort() const;
    void SetRegtSort(int value);
    int GetRegtRepSort() const;
    void SetRegtRepSort(int value);
    bool GetRegtRepPullTickets() const;
    void SetRegtRepPullTickets(bool value);
    bool GetRegtRepApplication() const;
    void SetRegtRepApplication(bool value);
    bool GetRegtRepRegtCert() const;
    void SetRegtRepRegtCert(bool value);
    bool GetRegtRepFeeReceipt() const;
    void SetRegtRepFeeReceipt(bool value);
    bool GetRegtRepPlateCancel() const;
    void SetRegtRepPlateCancel(bool value);
    bool GetRegtRepDecal() const;
    void SetRegtRepDecal(bool value);
    bool GetRegtRepTempTag() const;
    void SetRegtRepTempTag(bool value);

    // Section Purge (numbers of days). Each value reads within the limits the Purge
    // Maintenance dialog allows for it (below): a value outside them, written by hand or
    // by an older release, reads as the nearer limit, so no purge takes the days of today.
    int GetPurgeRegistrations() const;
    void SetPurgeRegistrations(int value);
    int GetPurgeInventory() const;
    void SetPurgeInventory(int value);
    int GetPurgeReports() const;
    void SetPurgeReports(int value);
    int GetPurgeLogs() const;
    void SetPurgeLogs(int value);
    int GetPurgeBackupFiles() const;
    void SetPurgeBackupFiles(int value);
    int GetPurgeInquiries() const;
    void SetPurgeInquiries(int value);
    int GetPurgeImports() const;
    void SetPurgeImports(int value);
    int GetAcctPurgeDays() const;
    void SetAcctPurgeDays(int value);

    struct DayLimits {
        int minimum;
        int maximum;
    };
    static constexpr DayLimits kPurgeRegistrationsLimits {30, 365};
    static constexpr DayLimits kPurgeInventoryLimits {30, 365};
    static constexpr DayLimits kPurgeFileLimits {5, 365}; // Reports, Logs, BackupFiles, Imports, AcctPurgeDays
    static constexpr DayLimits kPurgeInquiriesLimits {1, 30};

    // Section OverNight: the day (yyyymmdd) whose end starts the overnight run. When it is
    // empty, today is stored and returned.
    QString GetOverNightProcDate();
    void SetOverNightProcDate(const QString& value);

    // Section RegtSel.
    bool GetRegtSelShowAll() const;
    void SetRegtSelShowAll(bool value);

    // Per company, in the section named by the company's KELBCode. docDate uses the
    // section of the company CompanySel names.
    QString GetDocDate() const;
    void SetDocDate(const QString& value);
    QString GetDirectImportDMS(const QString& section) const;
    void SetDirectImportDMS(const QString& section, const QString& value);
    QString GetDirectImportFileExt(const QString& section) const;
    void SetDirectImportFileExt(const QString& section, const QString& value);
    QString GetDirectImportEnterpriseID(const QString& section) const;
    void SetDirectImportEnterpriseID(const QString& section, const QString& value);
    QString GetDirectImportStoreID(const QString& section) const;
    void SetDirectImportStoreID(const QString& section, const QString& value);
    // "SN" when missing or empty.
    QString GetDirImpDefaultImportBy(const QString& section) const;
    // An empty value stores "SN".
    void SetDirImpDefaultImportBy(const QString& section, const QString& value);
    QString GetDirImpDefaultImportTransType(const QString& section) const;
    void SetDirImpDefaultImportTransType(const QString& section, const QString& value);

    // Writes DVXIMPFILEEXT, DVXIMPDMS, EnterpriseID, StoreID, DirImpDefaultImportBy and
    // DirImpDefaultImportTransType of the section in this order. False when a write
    // failed (the writes before it stay).
    bool SaveDirectImport(const QString& section, const QString& dms, const QString& enterpriseId,
                          const QString& storeId, const QString& fileExt, const QString& importBy,
                          const QString& transType);
    // When the section has no file extension but a DMS choice, stores the extension that
    // choice implies (none for an unknown choice).
    void DefaultDirectImportFileExt(const QString& section);
    // Hands the application-wide direct-import defaults to the companies that have none
    // and removes them from section APPLICATION.
    void MigrateDirectImportSettings();

    // The program's own INI file, section URL.
    QString GetContactURL() const;
    QString GetWebhelpURL() const;
    // A QString::arg format: %1 the host name's first part, %2 the query's last part.
    QString GetRemoteSupportURL() const;

    // Texts of the product string library, each cut to its buffer length less one (the
    // buffer holds a terminating zero). Empty when no source is set or the library is
    // missing.
    QString GetProductCode() const;
    QString GetHeaderVersion() const;
    QString GetVersionText() const;
    QString GetNoticeText() const;
    QString GetBuildText() const;

    // The logged-on user ID (HostUserId); the setter cuts it to 255 characters and shows it
    // in status panel 0.
    QString GetUserId() const;
    void SetUserId(const QString& value);
    // The user ID under which the running inquiry opened its host connection.
    QString GetCommUserId() const { return m_commUserId; }
    void SetCommUserId(const QString& value) { m_commUserId = value; }
    // The KELBCode of the active company.
    QString GetCompanyKelbCode() const { return m_companyKelbCode; }
    void SetCompanyKelbCode(const QString& value) { m_companyKelbCode = value; }

    // True when DoWelcome differs from the product code.
    bool IsNewVersion() const;

    // The last address of the local host name's address list; empty when it does not
    // resolve.
    QString GetLocalIPAddress() const;
    static QString LastAddressOfHost(const QString& hostName);

private:
    QString ProductText(int id, int maxLength) const;
    QString StationSection() const;

    IStatusPanels* m_statusBar = nullptr;
    ProductTextSource m_productTexts;
    ICompanyDirectory* m_companies = nullptr;
    QString m_commUserId;
    QString m_companyKelbCode;
};
