/*
 * Checks TGlobal, the typed accessors over the shared settings file, for its defaults, its key and
 * section names and the rules behind single settings. The fixture registers a TGlobal with the
 * application context, and tests compare its answers with the file as a separate IniFile sees it,
 * so that a wrong key cannot hide behind a matching getter and setter. Companies, status panels
 * and product texts are supplied by small fakes or lambdas where a test needs them. Later tests
 * cover migration to company sections, values kept per station, and error messages.
 */
#include "SettingsTest.h"
#include "settings/RegistryStandIn.h"
#include "settings/SettingsErrors.h"
#include "settings/TGlobal.h"
#include "env/ConvertError.h"

#include <QMap>
#include <functional>
#include <vector>

namespace {

// Serves a list that the test fills in directly. TGlobal gets a pointer to it, so it must live as
// long as that TGlobal uses it.
class FakeCompanies : public ICompanyDirectory {
public:
    QList<CompanyListEntry> companies;
    QList<CompanyListEntry> FillCompanyList() override { return companies; }
    // An unknown id gives a null string, not an error.
    QString GetCompanyKelbCode(int companyId) override
    {
        for (const CompanyListEntry& company : companies) {
            if (company.CompanyId == companyId)
                return company.KELBCode;
        }
        return QString();
    }
};

// Keeps the last text per panel. A panel that was never set has no entry, so the size of the map
// shows whether other panels were touched.
class RecordingPanels : public IStatusPanels {
public:
    QMap<int, QString> texts;
    void SetPanelText(int panel, const QString& text) override { texts[panel] = text; }
};

} // namespace

class TGlobalTest : public SettingsTest {
protected:
    // The base class has to run first: it frees the shared settings files and creates the
    // environment that settings such as the station's own section depend on.
    void SetUp() override
    {
        SettingsTest::SetUp();
        Context().UseSettings(&m_global);
    }

    // What the shared file holds, read past TGlobal.
    std::optional<QString> Stored(const QString& section, const QString& key) const
    {
        return IniFile(ConfigFileName()).Lookup(section, key);
    }
    // Writes to exactly the section named, without the redirection to a station section that some
    // TGlobal setters apply.
    void Store(const QString& section, const QString& key, const QString& value)
    {
        IniFile(ConfigFileName()).WriteString(section, key, value);
    }

    TGlobal m_global;
};

// Calls each getter on a data root without a settings file. The overnight date has no place in
// this table, because reading it stores today's date and would create the file.
TEST_F(TGlobalTest, AFreshFileGivesTheDefaultsAndReadingWritesNothing)
{
    struct Case {
        const char* name;
        std::function<QVariant(TGlobal&)> get;
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"PlateMethod", [](TGlobal& g) { return QVariant(g.GetPlateMethod()); }, 0},
        {"IdleInterval", [](TGlobal& g) { return QVariant(g.GetIdleInterval()); }, 15},
        {"DecalInterval", [](TGlobal& g) { return QVariant(g.GetDecalInterval()); }, 20},
        {"StationType", [](TGlobal& g) { return QVariant(g.GetStationType()); }, "B"},
        {"BackupPath", [](TGlobal& g) { return QVariant(g.GetBackupPath()); }, DataRoot() + "DATA/BACKUP"},
        {"ImportDir", [](TGlobal& g) { return QVariant(g.GetImportDir()); }, CommonFolder() + "/KELBIMPORT/"},
        {"ImportExt", [](TGlobal& g) { return QVariant(g.GetImportExt()); }, ""},
        {"ImportVersion", [](TGlobal& g) { return QVariant(g.GetImportVersion()); }, 1},
        {"ImportType", [](TGlobal& g) { return QVariant(g.GetImportType()); }, 0},
        {"ImportXMLLogging", [](TGlobal& g) { return QVariant(g.GetImportXMLLogging()); }, false},
        {"UpdateSuccess", [](TGlobal& g) { return QVariant(g.GetUpdateSuccess()); }, false},
        {"DoWelcome", [](TGlobal& g) { return QVariant(g.GetDoWelcome()); }, "1"},
        {"EnhancedExceptionHandling", [](TGlobal& g) { return QVariant(g.GetEnhancedExceptionHandling()); }, false},
        {"StationData", [](TGlobal& g) { return QVariant(g.GetStationData()); }, ""},
        {"CipherKeyFile", [](TGlobal& g) { return QVariant(g.GetCipherKeyFile()); }, DataRoot() + "KEY/field.key"},
        {"GrossWeightLimit", [](TGlobal& g) { return QVariant(g.GetGrossWeightLimit()); }, 0},
        {"EncDBUpdtVer", [](TGlobal& g) { return QVariant(g.GetEncDBUpdtVer()); }, 0},
        {"ShowHints", [](TGlobal& g) { return QVariant(g.GetShowHints()); }, true},
        {"CompanySel", [](TGlobal& g) { return QVariant(g.GetCompanySel()); }, 0},
        {"RegtRepDecal", [](TGlobal& g) { return QVariant(g.GetRegtRepDecal()); }, false},
        {"Purge Registrations", [](TGlobal& g) { return QVariant(g.GetPurgeRegistrations()); }, 90},
        {"Purge BackupFiles", [](TGlobal& g) { return QVariant(g.GetPurgeBackupFiles()); }, 90},
        {"Purge Inquiries", [](TGlobal& g) { return QVariant(g.GetPurgeInquiries()); }, 7},
        {"Purge Imports", [](TGlobal& g) { return QVariant(g.GetPurgeImports()); }, 7},
        {"AcctPurgeDays", [](TGlobal& g) { return QVariant(g.GetAcctPurgeDays()); }, 30},
        {"RegtSelShowAll", [](TGlobal& g) { return QVariant(g.GetRegtSelShowAll()); }, false},
        {"docDate", [](TGlobal& g) { return QVariant(g.GetDocDate()); }, ""},
        {"DirImpDefaultImportBy", [](TGlobal& g) { return QVariant(g.GetDirImpDefaultImportBy("ACME0001")); }, "SN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.get(m_global), c.expected) << c.name;
    // A getter that saved its default on first use would have created the file by now.
    EXPECT_FALSE(QFile::exists(ConfigFileName()));
}

// The text in "stored" serves twice: it is what the setter must write, and what the test itself
// writes where there is no setter to use. CompanySel belongs to the second kind although
// SetCompanySel exists, because that setter writes to the station's section instead of [Defaults].
TEST_F(TGlobalTest, EveryAccessorUsesItsOwnKeyAndSection)
{
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        std::function<void(TGlobal&)> set;   // null: no setter, the test stores the text
        std::function<QVariant(TGlobal&)> get; // null: written only
        QVariant expected;
    };
    const QString company = QStringLiteral("ACME0001");
    // Booleans are stored as 1, and an accounting interface type has its number appended to the
    // key, so type 7 uses AcctIntrfcType7. The direct import settings use the company code as
    // their section.
    const std::vector<Case> cases = {
        {"APPLICATION", "PlateMethod", "2", [](TGlobal& g) { g.SetPlateMethod(2); }, [](TGlobal& g) { return QVariant(g.GetPlateMethod()); }, 2},
        {"APPLICATION", "IdleInterval", "0", [](TGlobal& g) { g.SetIdleInterval(0); }, [](TGlobal& g) { return QVariant(g.GetIdleInterval()); }, 0},
        {"APPLICATION", "DecalInterval", "5", [](TGlobal& g) { g.SetDecalInterval(5); }, [](TGlobal& g) { return QVariant(g.GetDecalInterval()); }, 5},
        {"APPLICATION", "StationType", "F", nullptr, [](TGlobal& g) { return QVariant(g.GetStationType()); }, "F"},
        {"APPLICATION", "BackupPath", "/srv/b", [](TGlobal& g) { g.SetBackupPath("/srv/b"); }, [](TGlobal& g) { return QVariant(g.GetBackupPath()); }, "/srv/b"},
        {"APPLICATION", "BackupFile", "b.zip", [](TGlobal& g) { g.SetBackupFile("b.zip"); }, nullptr, {}},
        {"APPLICATION", "ImportDir", "/srv/i", [](TGlobal& g) { g.SetImportDir("/srv/i"); }, [](TGlobal& g) { return QVariant(g.GetImportDir()); }, "/srv/i"},
        {"APPLICATION", "ImportExt", "ZJR", [](TGlobal& g) { g.SetImportExt("ZJR"); }, [](TGlobal& g) { return QVariant(g.GetImportExt()); }, "ZJR"},
        {"APPLICATION", "ImportVersion", "3", [](TGlobal& g) { g.SetImportVersion(3); }, [](TGlobal& g) { return QVariant(g.GetImportVersion()); }, 3},
        {"APPLICATION", "ImportType", "1", [](TGlobal& g) { g.SetImportType(1); }, [](TGlobal& g) { return QVariant(g.GetImportType()); }, 1},
        {"APPLICATION", "ImportXMLFile", "a.xml", [](TGlobal& g) { g.SetImportXMLFile("a.xml"); }, [](TGlobal& g) { return QVariant(g.GetImportXMLFile()); }, "a.xml"},
        {"APPLICATION", "ImportXSLTFile", "a.xsl", [](TGlobal& g) { g.SetImportXSLTFile("a.xsl"); }, [](TGlobal& g) { return QVariant(g.GetImportXSLTFile()); }, "a.xsl"},
        {"APPLICATION", "ImportXMLLogging", "1", [](TGlobal& g) { g.SetImportXMLLogging(true); }, [](TGlobal& g) { return QVariant(g.GetImportXMLLogging()); }, true},
        {"APPLICATION", "ImportDialogSetting", "1", [](TGlobal& g) { g.SetImportDialogSetting(true); }, [](TGlobal& g) { return QVariant(g.GetImportDialogSetting()); }, true},
        {"APPLICATION", "ImportDialogSelection", "2", [](TGlobal& g) { g.SetImportDialogSelection("2"); }, [](TGlobal& g) { return QVariant(g.GetImportDialogSelection()); }, "2"},
        {"APPLICATION", "ImportFlushAfter", "1", [](TGlobal& g) { g.SetImportFlushAfter(true); }, [](TGlobal& g) { return QVariant(g.GetImportFlushAfter()); }, true},
        {"APPLICATION", "ImportFuel", "1", [](TGlobal& g) { g.SetImportFuel(true); }, [](TGlobal& g) { return QVariant(g.GetImportFuel()); }, true},
        {"APPLICATION", "DefaultImportTransType", "NR", [](TGlobal& g) { g.SetDefaultImportTransType("NR"); }, [](TGlobal& g) { return QVariant(g.GetDefaultImportTransType()); }, "NR"},
        {"APPLICATION", "UpdateSuccess", "1", nullptr, [](TGlobal& g) { return QVariant(g.GetUpdateSuccess()); }, true},
        {"APPLICATION", "DoWelcome", "MA0417", [](TGlobal& g) { g.SetDoWelcome("MA0417"); }, [](TGlobal& g) { return QVariant(g.GetDoWelcome()); }, "MA0417"},
        {"APPLICATION", "EnhancedExceptionHandling", "1", nullptr, [](TGlobal& g) { return QVariant(g.GetEnhancedExceptionHandling()); }, true},
        {"APPLICATION", "AutoPrintErrorReport", "1", [](TGlobal& g) { g.SetAutoPrintErrorReport(true); }, [](TGlobal& g) { return QVariant(g.GetAutoPrintErrorReport()); }, true},
        {"APPLICATION", "StationData", "q1w2", [](TGlobal& g) { g.SetStationData("q1w2"); }, [](TGlobal& g) { return QVariant(g.GetStationData()); }, "q1w2"},
        {"APPLICATION", "CipherKeyFile", "/srv/k/f.key", nullptr, [](TGlobal& g) { return QVariant(g.GetCipherKeyFile()); }, "/srv/k/f.key"},
        {"APPLICATION", "LimitGrossWgt", "1", [](TGlobal& g) { g.SetLimitGrossWgt(true); }, [](TGlobal& g) { return QVariant(g.GetLimitGrossWgt()); }, true},
        {"APPLICATION", "GrossWeightLimit", "26000", [](TGlobal& g) { g.SetGrossWeightLimit(26000); }, [](TGlobal& g) { return QVariant(g.GetGrossWeightLimit()); }, 26000},
        {"APPLICATION", "LimitPrice", "1", [](TGlobal& g) { g.SetLimitPrice(true); }, [](TGlobal& g) { return QVariant(g.GetLimitPrice()); }, true},
        {"APPLICATION", "PriceLimit", "90000", [](TGlobal& g) { g.SetPriceLimit(90000); }, [](TGlobal& g) { return QVariant(g.GetPriceLimit()); }, 90000},
        {"APPLICATION", "EntryHeight", "640", [](TGlobal& g) { g.SetEntryHeight(640); }, nullptr, {}},
        {"APPLICATION", "EncDBUpdtVer", "2", [](TGlobal& g) { g.SetEncDBUpdtVer(2); }, [](TGlobal& g) { return QVariant(g.GetEncDBUpdtVer()); }, 2},
        {"Defaults", "ShowHints", "0", nullptr, [](TGlobal& g) { return QVariant(g.GetShowHints()); }, false},
        {"Defaults", "CompanySel", "4", nullptr, [](TGlobal& g) { return QVariant(g.GetCompanySel()); }, 4},
        {"Defaults", "AcctIntrfcType7", "ZZ", [](TGlobal& g) { g.SetAcctIntrfcType(7, "ZZ"); }, [](TGlobal& g) { return QVariant(g.GetAcctIntrfcType(7)); }, "ZZ"},
        {"Defaults", "RegtSort", "3", [](TGlobal& g) { g.SetRegtSort(3); }, [](TGlobal& g) { return QVariant(g.GetRegtSort()); }, 3},
        {"Defaults", "RegtRepSort", "2", [](TGlobal& g) { g.SetRegtRepSort(2); }, [](TGlobal& g) { return QVariant(g.GetRegtRepSort()); }, 2},
        {"Defaults", "RegtRepPullTickets", "1", [](TGlobal& g) { g.SetRegtRepPullTickets(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepPullTickets()); }, true},
        {"Defaults", "RegtRepApplication", "1", [](TGlobal& g) { g.SetRegtRepApplication(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepApplication()); }, true},
        {"Defaults", "RegtRepRegtCert", "1", [](TGlobal& g) { g.SetRegtRepRegtCert(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepRegtCert()); }, true},
        {"Defaults", "RegtRepFeeReceipt", "1", [](TGlobal& g) { g.SetRegtRepFeeReceipt(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepFeeReceipt()); }, true},
        {"Defaults", "RegtRepPlateCancel", "1", [](TGlobal& g) { g.SetRegtRepPlateCancel(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepPlateCancel()); }, true},
        {"Defaults", "RegtRepDecal", "1", [](TGlobal& g) { g.SetRegtRepDecal(true); }, [](TGlobal& g) { return QVariant(g.GetRegtRepDecal()); }, true},
        {"Defaults", "RegtRepTempTag", "1", [](TGlobal& g) { g.SetRegtRepTempTag(true); }, nullptr, {}},
        {"Purge", "Registrations", "30", [](TGlobal& g) { g.SetPurgeRegistrations(30); }, [](TGlobal& g) { return QVariant(g.GetPurgeRegistrations()); }, 30},
        {"Purge", "Inventory", "31", [](TGlobal& g) { g.SetPurgeInventory(31); }, [](TGlobal& g) { return QVariant(g.GetPurgeInventory()); }, 31},
        {"Purge", "Reports", "32", [](TGlobal& g) { g.SetPurgeReports(32); }, [](TGlobal& g) { return QVariant(g.GetPurgeReports()); }, 32},
        {"Purge", "Logs", "33", [](TGlobal& g) { g.SetPurgeLogs(33); }, [](TGlobal& g) { return QVariant(g.GetPurgeLogs()); }, 33},
        {"Purge", "BackupFiles", "34", [](TGlobal& g) { g.SetPurgeBackupFiles(34); }, [](TGlobal& g) { return QVariant(g.GetPurgeBackupFiles()); }, 34},
        {"Purge", "Inquiries", "3", [](TGlobal& g) { g.SetPurgeInquiries(3); }, [](TGlobal& g) { return QVariant(g.GetPurgeInquiries()); }, 3},
        {"Purge", "Imports", "6", [](TGlobal& g) { g.SetPurgeImports(6); }, [](TGlobal& g) { return QVariant(g.GetPurgeImports()); }, 6},
        {"Purge", "AcctPurgeDays", "60", nullptr, [](TGlobal& g) { return QVariant(g.GetAcctPurgeDays()); }, 60},
        {"OverNight", "ProcDate", "20240101", [](TGlobal& g) { g.SetOverNightProcDate("20240101"); }, [](TGlobal& g) { return QVariant(g.GetOverNightProcDate()); }, "20240101"},
        {"RegtSel", "RegtSelShowAll", "1", [](TGlobal& g) { g.SetRegtSelShowAll(true); }, [](TGlobal& g) { return QVariant(g.GetRegtSelShowAll()); }, true},
        {"ACME0001", "DVXIMPDMS", "CZQ", [&](TGlobal& g) { g.SetDirectImportDMS(company, "CZQ"); }, [&](TGlobal& g) { return QVariant(g.GetDirectImportDMS(company)); }, "CZQ"},
        {"ACME0001", "DVXIMPFILEEXT", "QJV", [&](TGlobal& g) { g.SetDirectImportFileExt(company, "QJV"); }, [&](TGlobal& g) { return QVariant(g.GetDirectImportFileExt(company)); }, "QJV"},
        {"ACME0001", "EnterpriseID", "E7", [&](TGlobal& g) { g.SetDirectImportEnterpriseID(company, "E7"); }, [&](TGlobal& g) { return QVariant(g.GetDirectImportEnterpriseID(company)); }, "E7"},
        {"ACME0001", "StoreID", "S9", [&](TGlobal& g) { g.SetDirectImportStoreID(company, "S9"); }, [&](TGlobal& g) { return QVariant(g.GetDirectImportStoreID(company)); }, "S9"},
        {"ACME0001", "DirImpDefaultImportBy", "DN", [&](TGlobal& g) { g.SetDirImpDefaultImportBy(company, "DN"); }, [&](TGlobal& g) { return QVariant(g.GetDirImpDefaultImportBy(company)); }, "DN"},
        {"ACME0001", "DirImpDefaultImportTransType", "RT", [&](TGlobal& g) { g.SetDirImpDefaultImportTransType(company, "RT"); }, [&](TGlobal& g) { return QVariant(g.GetDirImpDefaultImportTransType(company)); }, "RT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Starting without a file ensures that the value comes from this case's own key and not
        // from an earlier case.
        QFile::remove(ConfigFileName());
        if (c.set)
            c.set(m_global);
        else
            Store(c.section, c.key, c.stored);
        // Checked in the file before the getter runs: a setter and getter that shared the same
        // wrong key would still agree with each other.
        EXPECT_EQ(Stored(c.section, c.key), QString::fromLatin1(c.stored));
        if (c.get) {
            EXPECT_EQ(c.get(m_global), c.expected);
        }
    }
}

// A value left in the registry takes precedence over the default of 15. Reading it moves it: 30 is
// written to the file and the registry value is removed, so the 45 stored afterwards is what the
// next read returns.
TEST_F(TGlobalTest, AnApplicationSettingStillInTheRegistryIsReadFromThereOnce)
{
    {
        // The block ends the life of the registry object before TGlobal looks for the value.
        RegistryStandIn registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\KELB\\core_settings_tests", true));
        registry.WriteInteger("IdleInterval", 30);
    }
    EXPECT_EQ(m_global.GetIdleInterval(), 30);
    EXPECT_EQ(Stored("APPLICATION", "IdleInterval"), QStringLiteral("30"));
    EXPECT_FALSE(ConfigIniFile()->RegistryValueExists("IdleInterval", ""));
    Store("APPLICATION", "IdleInterval", "45");
    EXPECT_EQ(m_global.GetIdleInterval(), 45);
}

// The date is stored as year, month and day without separators. Once stored it stays: on 8 March
// the getter still answers 20240307. Only after the value has been emptied does the next read take
// the current day, 20240308.
TEST_F(TGlobalTest, ReadingAnEmptyProcDateStoresToday)
{
    Clock::SetFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    EXPECT_EQ(m_global.GetOverNightProcDate(), QStringLiteral("20240307"));
    EXPECT_EQ(Stored("OverNight", "ProcDate"), QStringLiteral("20240307"));

    Clock::SetFixed(QDateTime(QDate(2024, 3, 8), QTime(10, 0)));
    EXPECT_EQ(m_global.GetOverNightProcDate(), QStringLiteral("20240307"));

    m_global.SetOverNightProcDate("");
    EXPECT_EQ(m_global.GetOverNightProcDate(), QStringLiteral("20240308"));
}

// A missing key and an empty one both read as SN. The getter covers files that already hold an
// empty value, and the setter turns an empty argument into SN before storing it.
TEST_F(TGlobalTest, DirectImportIsByStockNumberUnlessSetOtherwise)
{
    struct Case {
        const char* file;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"[ACME0001]\nDVXIMPDMS=CZQ\n", "SN"},
        {"[ACME0001]\nDirImpDefaultImportBy=\n", "SN"},
        {"[ACME0001]\nDirImpDefaultImportBy=DN\n", "DN"},
    };
    for (const Case& c : cases) {
        WriteFile(ConfigFileName(), c.file);
        EXPECT_EQ(m_global.GetDirImpDefaultImportBy("ACME0001"), QString::fromLatin1(c.expected)) << c.file;
    }
    m_global.SetDirImpDefaultImportBy("ACME0001", "");
    EXPECT_EQ(Stored("ACME0001", "DirImpDefaultImportBy"), QStringLiteral("SN"));
}

// The keys are written in a different order from the arguments: the file extension comes first
// although it is the fifth argument. In a new file each key lands below the previous one, so the
// layout of the file shows the order of the writes. The empty import choice is stored as SN.
TEST_F(TGlobalTest, SaveDirectImportWritesTheSixKeysInOrder)
{
    EXPECT_TRUE(m_global.SaveDirectImport("ACME0001", "ZelmontDirect", "E1", "S1", "ZJR", "", "NR"));
    EXPECT_EQ(ReadFile(ConfigFileName()), QByteArray("[ACME0001]\nDVXIMPFILEEXT=ZJR\nDVXIMPDMS=ZelmontDirect\n"
                                                     "EnterpriseID=E1\nStoreID=S1\nDirImpDefaultImportBy=SN\n"
                                                     "DirImpDefaultImportTransType=NR\n"));
}

TEST_F(TGlobalTest, SaveDirectImportAnswersFalseWhenAWriteFailsAndKeepsTheWritesBeforeIt)
{
    // A line break cannot be stored: the third write fails.
    EXPECT_FALSE(m_global.SaveDirectImport("ACME0001", "CZQ", "E1\nStoreID=forged", "S1", "QJV", "DN", "NR"));
    // The six writes are separate saves and are not undone. File extension and DMS came before the
    // failing EnterpriseID and remain, while the keys after it are not written. The forged StoreID
    // line does not appear either.
    EXPECT_EQ(ReadFile(ConfigFileName()), QByteArray("[ACME0001]\nDVXIMPFILEEXT=QJV\nDVXIMPDMS=CZQ\n"));
}

// An extension is derived when the key is missing or empty and the DMS choice is one of the known
// names in exactly the same case. An extension already present wins: CZQ with ABC keeps ABC
// instead of getting QJV.
TEST_F(TGlobalTest, TheFileExtensionIsDerivedFromTheDmsChoiceWhenEmpty)
{
    struct Case {
        const char* dms;
        const char* extensionBefore; // null: no key
        std::optional<QString> extensionAfter;
    };
    const std::vector<Case> cases = {
        {"ZelmontDirect", nullptr, QStringLiteral("ZJR")},
        {"CZQ", "", QStringLiteral("QJV")},
        {"GenericPush", nullptr, QStringLiteral("XPJ")},
        {"zelmontdirect", nullptr, std::nullopt}, // choices compare exactly
        {"Other", nullptr, std::nullopt},
        {"", nullptr, std::nullopt},
        {"CZQ", "ABC", QStringLiteral("ABC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dms) + "/" + (c.extensionBefore ? c.extensionBefore : "none"));
        QByteArray file = QByteArray("[ACME0001]\nDVXIMPDMS=") + c.dms + "\n";
        if (c.extensionBefore)
            file += QByteArray("DVXIMPFILEEXT=") + c.extensionBefore + "\n";
        // The file is replaced for each case, so an extension derived earlier cannot carry over.
        WriteFile(ConfigFileName(), file);
        m_global.DefaultDirectImportFileExt("ACME0001");
        const std::optional<QString> after = Stored("ACME0001", "DVXIMPFILEEXT");
        if (c.extensionBefore && !c.extensionAfter)
            EXPECT_EQ(after, QString::fromLatin1(c.extensionBefore));
        else
            EXPECT_EQ(after.value_or(QString()), c.extensionAfter.value_or(QString()));
    }
}

// Each company shows a different state. ACME0001 has an empty import choice and no transaction
// type, so it takes DN and RT from [APPLICATION]; BETA0002 has both and keeps them; GONE0003 has
// no section at all.
TEST_F(TGlobalTest, MigrationHandsTheApplicationDefaultsToCompaniesWithoutTheirOwn)
{
    FakeCompanies companies;
    companies.companies = {{1, "ACME0001"}, {2, "BETA0002"}, {3, "GONE0003"}};
    m_global.SetCompanyDirectory(&companies);
    WriteFile(ConfigFileName(), "[APPLICATION]\nDirImpDefaultImportBy=DN\nDirImpDefaultImportTransType=RT\nImportType=1\n"
                                "[ACME0001]\nDVXIMPDMS=CZQ\nDirImpDefaultImportBy=\n"
                                "[BETA0002]\nDVXIMPDMS=CZQ\nDVXIMPFILEEXT=\nDirImpDefaultImportBy=SN\n"
                                "DirImpDefaultImportTransType=XX\n");

    // No product text source is set here, so the product code is empty and differs from the
    // DoWelcome default of "1". That makes this a new version, which the derived extension checked
    // below depends on.
    m_global.MigrateDirectImportSettings();

    // The old keys have to disappear from [APPLICATION] once they have been handed over.
    EXPECT_FALSE(Stored("APPLICATION", "DirImpDefaultImportBy"));
    EXPECT_FALSE(Stored("APPLICATION", "DirImpDefaultImportTransType"));
    EXPECT_EQ(Stored("ACME0001", "DirImpDefaultImportBy"), QStringLiteral("DN"));
    EXPECT_EQ(Stored("ACME0001", "DirImpDefaultImportTransType"), QStringLiteral("RT"));
    EXPECT_EQ(Stored("BETA0002", "DirImpDefaultImportBy"), QStringLiteral("SN"));
    EXPECT_EQ(Stored("BETA0002", "DirImpDefaultImportTransType"), QStringLiteral("XX"));
    // A new version with ImportType 1: a company without the extension key gets one; a
    // company with the key (even empty) keeps it.
    EXPECT_EQ(Stored("ACME0001", "DVXIMPFILEEXT"), QStringLiteral("QJV"));
    EXPECT_EQ(Stored("BETA0002", "DVXIMPFILEEXT"), QStringLiteral(""));
    // Migration must not create a section for a company that had none.
    EXPECT_FALSE(ConfigIniFile()->SectionExists("GONE0003"));
}

// Both conditions are needed. With CZQ as the DMS choice the extension would be QJV, but it stays
// missing when ImportType is 0 or when the version is not new.
TEST_F(TGlobalTest, MigrationDerivesTheFileExtensionOnlyForANewVersionWithImportType1)
{
    struct Case {
        int importType;
        bool newVersion;
        const char* extension;
    };
    const std::vector<Case> cases = {{1, true, "QJV"}, {0, true, ""}, {1, false, ""}};
    FakeCompanies companies;
    companies.companies = {{1, "ACME0001"}};
    m_global.SetCompanyDirectory(&companies);
    // Answers every text id with MA0417, so that is the product code. DoWelcome holding MA0300
    // differs from it and means a new version; DoWelcome holding MA0417 means the version has been
    // seen before.
    m_global.SetProductTextSource([](int, int) { return QStringLiteral("MA0417"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.importType);
        // Rewriting the whole file also removes the extension stored by the first case.
        WriteFile(ConfigFileName(), QByteArray("[APPLICATION]\nImportType=") + QByteArray::number(c.importType)
                                        + "\nDoWelcome=" + (c.newVersion ? "MA0300" : "MA0417")
                                        + "\n[ACME0001]\nDVXIMPDMS=CZQ\n");
        m_global.MigrateDirectImportSettings();
        EXPECT_EQ(Stored("ACME0001", "DVXIMPFILEEXT").value_or(QString()), QString::fromLatin1(c.extension));
    }
}

// Without a directory there are no companies to hand the values to, so DN is dropped. The other
// application setting and the existing company section stay unchanged.
TEST_F(TGlobalTest, MigrationWithoutACompanyDirectoryOnlyRemovesTheApplicationKeys)
{
    WriteFile(ConfigFileName(), "[APPLICATION]\nDirImpDefaultImportBy=DN\nIdleInterval=5\n[ACME0001]\nStoreID=1\n");
    m_global.MigrateDirectImportSettings();
    EXPECT_EQ(ReadFile(ConfigFileName()), QByteArray("[APPLICATION]\nIdleInterval=5\n[ACME0001]\nStoreID=1\n"));
}

// The section is found in two steps: the selected company id is looked up in the directory, and
// the code found there names the section. Id 2 leads to BETA0002. After switching to id 1 the
// getter looks in ACME0001, where no date is stored.
TEST_F(TGlobalTest, DocDateLivesInTheSectionOfTheSelectedCompany)
{
    FakeCompanies companies;
    companies.companies = {{1, "ACME0001"}, {2, "BETA0002"}};
    m_global.SetCompanyDirectory(&companies);
    m_global.SetCompanySel(2);
    m_global.SetDocDate("03/07/2024");
    EXPECT_EQ(Stored("BETA0002", "docDate"), QStringLiteral("03/07/2024"));
    EXPECT_EQ(m_global.GetDocDate(), QStringLiteral("03/07/2024"));
    m_global.SetCompanySel(1);
    EXPECT_EQ(m_global.GetDocDate(), QString());
}

TEST_F(TGlobalTest, TheUserIdIsCutTo255CharactersAndShownInPanel0)
{
    // The id must be accepted before any status bar is set, and it is passed on to HostUserId as
    // well.
    m_global.SetUserId("clerk1"); // without a status bar
    EXPECT_EQ(HostUserId(), QStringLiteral("clerk1"));

    RecordingPanels panels;
    m_global.SetStatusBar(&panels);
    // At 300 characters the id is 45 over the limit. The getter, the host user id and the panel
    // must all show the same first 255.
    const QString longId = QString(300, QLatin1Char('u'));
    m_global.SetUserId(longId);
    EXPECT_EQ(m_global.GetUserId(), longId.left(255));
    EXPECT_EQ(HostUserId(), longId.left(255));
    EXPECT_EQ(panels.texts.value(0), longId.left(255));
    // One entry in the map means that no panel other than 0 was written.
    EXPECT_EQ(panels.texts.size(), 1);
}

// Each station has a section named after its machine code. Reads look there first and fall back to
// the shared keys, so one station's choice does not affect another's.
TEST_F(TGlobalTest, StationTypeAndCompanySelAreKeptPerStation)
{
    const QString station1 = QStringLiteral("Station ") + m_app->MachineCode();
    WriteFile(ConfigFileName(), "[APPLICATION]\nStationType=F\n[Defaults]\nCompanySel=5\n");

    // The serial must change before the second environment object is created, so that it gets a
    // machine code of its own. The assertion after it guards the rest of the test: with equal
    // codes both objects would use the same section.
    qputenv("KELB_STATION_SERIAL", "0BADF00D");
    TKELBApplication other(ProgramFolder());
    ASSERT_NE(other.MachineCode(), m_app->MachineCode());

    // Goes to the station's section and leaves the shared CompanySel at 5, which the second
    // station still needs as its fallback.
    m_global.SetCompanySel(7);
    // Stored directly under the station's section, where it must win over the shared F.
    Store(station1, "StationType", "B");
    EXPECT_EQ(Stored(station1, "CompanySel"), QStringLiteral("7"));
    EXPECT_EQ(Stored("Defaults", "CompanySel"), QStringLiteral("5"));
    EXPECT_EQ(m_global.GetCompanySel(), 7);
    EXPECT_EQ(m_global.GetStationType(), QStringLiteral("B"));

    Context().UseEnvironment(&other); // the second station falls back to the shared keys
    EXPECT_EQ(m_global.GetCompanySel(), 5);
    EXPECT_EQ(m_global.GetStationType(), QStringLiteral("F"));
    // The context holds a pointer to a local object at this point. The fixture's environment has
    // to be put back before that object goes out of scope.
    Context().UseEnvironment(m_app.get());
}

// Without a source the product code is empty. It then differs from the DoWelcome default of "1",
// so the version counts as new.
TEST_F(TGlobalTest, ProductTextsAreCutToTheirBufferLessOne)
{
    EXPECT_EQ(m_global.GetProductCode(), QString());
    EXPECT_TRUE(m_global.IsNewVersion());

    QList<QPair<int, int>> asked;
    // Returns 205 characters whatever length is asked for, so the cutting has to happen in
    // TGlobal. The requests are recorded to check what the source was asked.
    m_global.SetProductTextSource([&](int id, int maxLength) {
        asked.append({id, maxLength});
        return QString::number(id) + QString(200, QLatin1Char('x'));
    });
    struct Case {
        std::function<QString(const TGlobal&)> get;
        int id;
        int length;
    };
    // The length includes one place that the text does not use. For the product code, 16 gives 15
    // characters: the five digits of the id and ten x.
    const std::vector<Case> cases = {
        {&TGlobal::GetProductCode, 19003, 16}, {&TGlobal::GetHeaderVersion, 19005, 16},
        {&TGlobal::GetVersionText, 19002, 101}, {&TGlobal::GetNoticeText, 19004, 101},
        {&TGlobal::GetBuildText, 19007, 11},
    };
    for (const Case& c : cases) {
        asked.clear();
        const QString text = c.get(m_global);
        EXPECT_EQ(text, (QString::number(c.id) + QString(200, QLatin1Char('x'))).left(c.length - 1)) << c.id;
        // The source is asked once per call and is given the full length, not the shortened one.
        EXPECT_EQ(asked, (QList<QPair<int, int>> {{c.id, c.length}}));
    }

    // What is stored is the cut code, and IsNewVersion compares it with a code cut in the same
    // way. If one side used the full text, the version would stay new for ever.
    m_global.SetDoWelcome(m_global.GetProductCode());
    EXPECT_FALSE(m_global.IsNewVersion());
}

TEST_F(TGlobalTest, WebAddressesComeFromTheProgramsOwnFileOrTheirDefaults)
{
    EXPECT_EQ(m_global.GetContactURL(), QStringLiteral("https://www.kelb.com/"));
    EXPECT_EQ(m_global.GetWebhelpURL(), QStringLiteral("https://www.kelb.com/"));
    // The support address is a template with two places, the first for the host name and the
    // second for the query text, which the caller fills in with arg.
    EXPECT_EQ(m_global.GetRemoteSupportURL().arg("supporttest", "Token=abc"),
              QStringLiteral("https://supporttest.support.kelb.com/Welcome.aspx?stateID=21&Token=abc"));

    // These addresses live in the program's own file, not in MACONFIG.INI. Just one of them is
    // set, so the help address must still fall back to its default although the section now
    // exists.
    WriteFile(ProgramIniFile()->FileName(), "[url]\r\ncontact=https://dealer.example/\r\n");
    EXPECT_EQ(m_global.GetContactURL(), QStringLiteral("https://dealer.example/"));
    EXPECT_EQ(m_global.GetWebhelpURL(), QStringLiteral("https://www.kelb.com/"));
}

// Names under .invalid are reserved and never resolve, so the result does not depend on the
// network. The last check needs a machine on which localhost resolves.
TEST_F(TGlobalTest, AnAddressIsEmptyWhenTheNameDoesNotResolve)
{
    EXPECT_EQ(TGlobal::LastAddressOfHost(""), QString());
    EXPECT_EQ(TGlobal::LastAddressOfHost("no-such-station.invalid"), QString());
    EXPECT_FALSE(TGlobal::LastAddressOfHost("localhost").isEmpty());
}

// Garbage in a number setting is named with its key, its section and the file, and what
// to do, wherever it is read.
TEST_F(TGlobalTest, ASettingThatIsNoNumberIsNamedWithItsFile)
{
    struct Case {
        const char* section;
        const char* key;
        std::function<void(TGlobal&)> read;
    };
    // ProcDate must be a number although its getter returns text. The last entry calls ReadValue
    // directly, which shows that the message does not depend on a TGlobal accessor.
    const Case cases[] = {
        {"OverNight", "ProcDate", [](TGlobal& g) { g.GetOverNightProcDate(); }},
        {"APPLICATION", "EncDBUpdtVer", [](TGlobal& g) { g.GetEncDBUpdtVer(); }},
        {"APPLICATION", "DefaultLoc1",
         [](TGlobal&) { ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc1"), vkInteger, 0, QStringLiteral("APPLICATION")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Store(c.section, c.key, QStringLiteral("x1y"));
        // Stays empty if nothing is raised, and then each of the checks below fails.
        QString message;
        try {
            c.read(m_global);
        } catch (const EConvertError& error) {
            message = QString::fromUtf8(error.what());
        }
        EXPECT_TRUE(message.contains(QLatin1String(c.key)) && message.contains(QLatin1String(c.section))
                    && message.contains(ConfigFileName()) && message.contains(QStringLiteral("'x1y'"))
                    && message.contains(QStringLiteral("Correct it")))
            << message.toStdString();
        // Leaves a valid number behind, so that an error in the next case can come only from that
        // case's own key.
        Store(c.section, c.key, QStringLiteral("1"));
    }
}
