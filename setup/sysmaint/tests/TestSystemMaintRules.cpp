// The rules of System Maintenance without its window.

#include "SystemMaintRules.h"
#include "SystemMaintTest.h"

#include <QFile>

using namespace sysmaint;

// An empty error text means the value is accepted, so each row states for both checks whether a
// text comes back. The rows sit on both sides of the edges: the idle interval takes 0 or 5 to 60,
// the decal interval 1 to 20.
TEST(SystemMaintEntryRules, IntervalsAcceptOnlyTheirRanges)
{
    struct Case {
        int value;
        bool idleAccepted;
        bool decalAccepted;
    };
    // 0 and 1 tell the two checks apart: 0 passes as an idle interval and fails as a decal
    // interval, 1 does the reverse. 21 is just past the decal range but still inside the idle one;
    // 61 and -1 fail both.
    const Case cases[] = {{0, true, false}, {1, false, true}, {3, false, true}, {4, false, true},  {5, true, true},
                          {20, true, true}, {21, true, false}, {60, true, false}, {61, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IdleIntervalError(c.value).isEmpty(), c.idleAccepted) << c.value;
        EXPECT_EQ(DecalIntervalError(c.value).isEmpty(), c.decalAccepted) << c.value;
    }
    // The spinner lifts a value under five to five, and steps from there.
    EXPECT_EQ(IdleSpinnerStep(3, 1), 5);
    // Even a step down from 0 lands on 5, and a step up from 60 stays at 60.
    EXPECT_EQ(IdleSpinnerStep(0, -1), 5);
    EXPECT_EQ(IdleSpinnerStep(5, 1), 6);
    EXPECT_EQ(IdleSpinnerStep(60, 1), 60);
}

// LimitError takes the text as typed. A dollar sign and thousands commas are accepted, while an
// empty field and a text such as 12x count as 0 and get the same message as a number that is too
// small.
TEST(SystemMaintEntryRules, LimitsBelowOneOrTooLargeAreRefusedWithTheirMessage)
{
    struct Case {
        LimitKind kind;
        const char* entered;
        const char* error;
    };
    // The number in the message is the whole part of the entry, so 0.50 is reported as 0. It is
    // also capped: 1e300 is reported as 1000000000000000.
    const Case cases[] = {
        {LimitKind::Price, "0.50", "Invalid Price Limit: 0\rA value of $1.00 or more must be entered."},
        {LimitKind::Price, "$1.00", ""},
        {LimitKind::Price, "$1,250.50", ""},
        {LimitKind::Price, "", "Invalid Price Limit: 0\rA value of $1.00 or more must be entered."},
        {LimitKind::Price, "12x", "Invalid Price Limit: 0\rA value of $1.00 or more must be entered."},
        {LimitKind::Price, "10,000,000", "Invalid Price Limit: 10000000\rA value of no more than $9,999,999.99 must be entered."},
        {LimitKind::GrossWeight, "0", "Invalid Gross Weight Limit: 0\rA value of 1 or more must be entered."},
        {LimitKind::GrossWeight, "-5", "Invalid Gross Weight Limit: -5\rA value of 1 or more must be entered."},
        {LimitKind::GrossWeight, "26,000", ""},
        {LimitKind::GrossWeight, "1e300", "Invalid Gross Weight Limit: 1000000000000000\rA value of no more than 9,999,999 must be entered."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitError(c.kind, QLatin1String(c.entered)), QLatin1String(c.error)) << c.entered;

    EXPECT_EQ(FormatLimit(LimitKind::GrossWeight, 26000), QStringLiteral("26,000"));
    EXPECT_EQ(FormatLimit(LimitKind::Price, 1250.5), QStringLiteral("$1,250.50"));
    // Limits are stored as whole hundredths: 1,250.50 becomes 125050, and the largest price
    // becomes 999999999, which still fits a 32-bit integer. The weight uses the same factor, so
    // 2600000 reads back as 26000.
    EXPECT_EQ(LimitToStored(*ParseLimit(QStringLiteral("$1,250.50"))), 125050);
    EXPECT_EQ(LimitToStored(*ParseLimit(QStringLiteral("9,999,999.99"))), 999999999);
    EXPECT_DOUBLE_EQ(StoredToLimit(2600000), 26000.0);
}

TEST(SystemMaintLists, DirectImportTypesFollowTheCompanyType)
{
    EXPECT_EQ(DirectImportTypes(QStringLiteral("S")),
              (QList<MapItem>{{QStringLiteral("Salvage Title"), QStringLiteral("LS")}, {QStringLiteral("Duplicate Title"), QStringLiteral("LR")}}));
    EXPECT_EQ(DirectImportTypes(QStringLiteral("D")), (QList<MapItem>{{QStringLiteral("Title and Registration"), QStringLiteral("NA")}}));
    // Item() joins the shown text and the code with a bar; the dialog tests search the company
    // list by texts of the same form.
    EXPECT_EQ(FileImportTypes().at(2).Item(), QStringLiteral("Registration Cancellation|CP"));
}

class SystemMaintRulesTest : public SystemMaintTest {};

// The extension is the part after the MA_ prefix, in upper case and cut to three characters:
// MA_xyz1.xslt gives XYZ. Prefix and suffix match in either case, a name found as both CSV and
// XSLT is listed once, and the result is sorted. XX_NOT.CSV fails on its prefix, MA_csv.txt on its
// suffix.
TEST_F(SystemMaintRulesTest, ExtensionsComeFromThePlugInsAndMappingsOfTheImportFolder)
{
    const QString folder = m_dir->filePath(QStringLiteral("IMPORT"));
    EXPECT_TRUE(ImportExtensions(folder).isEmpty());
    for (const char* name : {"MA_lzq.CSV", "MA_abc.def.CSV", "MA_xyz1.xslt", "MA_LZQ.xslt", "ma_qrs.XSLT", "XX_NOT.CSV", "MA_csv.txt"})
        WriteFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    EXPECT_EQ(ImportExtensions(folder), (QStringList{QStringLiteral("ABC"), QStringLiteral("LZQ"), QStringLiteral("QRS"), QStringLiteral("XYZ")}));
}

TEST_F(SystemMaintRulesTest, TheDmsListIsReadFromTheTablesFolder)
{
    EXPECT_TRUE(DirectImportDmsItems(KELBApplication->TblsFolder()).isEmpty());
    // The keys of a line may come in any order and with a space after the comma, and the blank
    // line gives no entry. Each item's code is the import type and the extension joined by a
    // comma, as in CZQ,CZ1.
    WriteFile(KELBApplication->TblsFolder() + QStringLiteral("/DVXDirectImportExtn.txt"),
              "DVXDealImportType=CZQ, DVXDealImportDesc=Czq Dealer System, Extn=CZ1\n"
              "\n"
              "Extn=ZZX,DVXDealImportDesc=Other DMS,DVXDealImportType=OTH\n");
    EXPECT_EQ(DirectImportDmsItems(KELBApplication->TblsFolder()),
              (QList<MapItem>{{QStringLiteral("Czq Dealer System"), QStringLiteral("CZQ,CZ1")},
                              {QStringLiteral("Other DMS"), QStringLiteral("OTH,ZZX")}}));
}

TEST_F(SystemMaintRulesTest, DirectImportIsSavedOnlyWhenCompleteAndDeletedWhole)
{
    const QString section = QStringLiteral("KC003");
    const DirectImportEntry complete{QStringLiteral("CZQ,CZ1"), QStringLiteral("ENT9"), QStringLiteral("ST1"),
                                     QStringLiteral("DN"), QStringLiteral("NA")};
    struct Case {
        const char* what;
        DirectImportEntry entry;
    };
    // Four copies of the complete entry, each spoiled in one field below, so a refusal can come
    // only from that field.
    QList<Case> incomplete{{"no store", complete}, {"blank enterprise", complete}, {"DMS code without a comma", complete},
                           {"no import type", complete}};
    incomplete[0].entry.storeId.clear();
    // An entry of blanks counts as empty.
    incomplete[1].entry.enterpriseId = QStringLiteral("   ");
    // Without a comma the whole text is taken as the extension and the DMS part stays empty, which
    // makes the entry incomplete.
    incomplete[2].entry.dmsCode = QStringLiteral("CZ1");
    incomplete[3].entry.transType.clear();
    for (const Case& c : incomplete) {
        EXPECT_EQ(SaveDirectImport(*Global, section, c.entry), SaveResult::Incomplete) << c.what;
        EXPECT_TRUE(Stored("DVXIMPFILEEXT", section).isEmpty()) << c.what;
        EXPECT_TRUE(Stored("StoreID", section).isEmpty()) << c.what;
    }
    EXPECT_EQ(SplitDmsCode(QStringLiteral("CZ1")), std::make_pair(QString(), QStringLiteral("CZ1")));

    EXPECT_EQ(SaveDirectImport(*Global, section, complete), SaveResult::Saved);
    // The code CZQ,CZ1 is stored under two keys, and loading joins them again.
    EXPECT_EQ(Stored("DVXIMPDMS", section), QStringLiteral("CZQ"));
    EXPECT_EQ(Stored("DVXIMPFILEEXT", section), QStringLiteral("CZ1"));
    const DirectImportEntry loaded = LoadDirectImport(*Global, section);
    EXPECT_EQ(loaded.dmsCode, complete.dmsCode);
    EXPECT_EQ(loaded.enterpriseId, complete.enterpriseId);
    EXPECT_EQ(loaded.storeId, complete.storeId);
    EXPECT_EQ(loaded.importBy, complete.importBy);
    EXPECT_EQ(loaded.transType, complete.transType);

    EXPECT_TRUE(DeleteDirectImport(*Global, section));
    for (const char* key : {"DVXIMPDMS", "DVXIMPFILEEXT", "EnterpriseID", "StoreID", "DirImpDefaultImportTransType"})
        EXPECT_TRUE(Stored(key, section).isEmpty()) << key;
    // DN was saved above, yet after the deletion SN is loaded: it is the default when nothing is
    // stored.
    EXPECT_EQ(LoadDirectImport(*Global, section).importBy, QStringLiteral("SN"));
}

TEST_F(SystemMaintRulesTest, FileImportBoxesFollowTheMappingAndTheStoredSettings)
{
    // All three settings are set so that their boxes would be ticked; a clear box in the table
    // therefore comes from the inputs, not from the settings.
    Global->SetImportXMLLogging(true);
    Global->SetImportDialogSetting(true);
    Global->SetImportFlushAfter(false);
    struct Case {
        const char* what;
        FileImportInputs inputs;
        FileImportState state;
    };
    const QString x = QStringLiteral("/m/MA_LZQ.xslt");
    // The last two inputs are the XSLT file now in the field and the one the dialog opened with.
    // They matter together: with both empty only the first flag is set, while a file cleared since
    // the opening leaves further flags set.
    const Case cases[] = {
        {"no extension", {QString(), QStringLiteral("/imp"), x, x}, {}},
        {"no import path", {QStringLiteral("LZQ"), QString(), x, x}, {}},
        {"no XSLT file", {QStringLiteral("LZQ"), QStringLiteral("/imp"), QString(), QString()}, {true}},
        {"XSLT file as opened", {QStringLiteral("LZQ"), QStringLiteral("/imp"), x, x}, {true, true, true, true, true, true, true}},
        {"XSLT file changed", {QStringLiteral("LZQ"), QStringLiteral("/imp"), QStringLiteral("/m/new.xslt"), x},
         {true, true, true, true, true, true, true}},
        {"XSLT file cleared", {QStringLiteral("LZQ"), QStringLiteral("/imp"), QString(), x}, {true, false, false, false, true, false, true}},
    };
    for (const Case& c : cases) {
        const FileImportState s = FileImportControls(*Global, c.inputs);
        EXPECT_EQ(s.mappingEnabled, c.state.mappingEnabled) << c.what;
        EXPECT_EQ(s.xmlLoggingEnabled, c.state.xmlLoggingEnabled) << c.what;
        EXPECT_EQ(s.xmlLoggingChecked, c.state.xmlLoggingChecked) << c.what;
        EXPECT_EQ(s.showListEnabled, c.state.showListEnabled) << c.what;
        EXPECT_EQ(s.showListChecked, c.state.showListChecked) << c.what;
        EXPECT_EQ(s.retainEnabled, c.state.retainEnabled) << c.what;
        EXPECT_EQ(s.retainChecked, c.state.retainChecked) << c.what;
    }
    // Stored settings off: the boxes come up clear; "Retain Deals" is the negation of
    // ImportFlushAfter.
    Global->SetImportXMLLogging(false);
    Global->SetImportDialogSetting(false);
    Global->SetImportFlushAfter(true);
    // Logging stays available though it is unticked, but "Retain Deals" is closed as long as the
    // list box is clear.
    FileImportState s = FileImportControls(*Global, {QStringLiteral("LZQ"), QStringLiteral("/imp"), x, x});
    EXPECT_TRUE(s.xmlLoggingEnabled);
    EXPECT_FALSE(s.xmlLoggingChecked);
    EXPECT_FALSE(s.showListChecked);
    EXPECT_FALSE(s.retainEnabled);
    // The click opens "Retain Deals" and takes its tick from the setting as it is at that moment.
    // Hence the second call on the same state ticks it once ImportFlushAfter is off.
    ShowListClicked(*Global, true, s);
    EXPECT_TRUE(s.retainEnabled);
    EXPECT_FALSE(s.retainChecked);
    Global->SetImportFlushAfter(false);
    ShowListClicked(*Global, true, s);
    EXPECT_TRUE(s.retainChecked);
}

TEST_F(SystemMaintRulesTest, ChoosingNoInterfaceSwitchesTheCompanysInterfaceOff)
{
    EnableQjvInterface();
    // True means that the interface is switched on. QJV has its four columns filled by the
    // fixture; ZZ has no complete settings and an empty kind means no interface, so both give
    // false.
    EXPECT_TRUE(RefreshAccountingInterface(m_module.get(), QStringLiteral("QJV")));
    EXPECT_FALSE(RefreshAccountingInterface(m_module.get(), QStringLiteral("ZZ")));
    EXPECT_FALSE(RefreshAccountingInterface(m_module.get(), QString()));
    EXPECT_EQ(m_module->GetInterfaceKind(), QString());
    EXPECT_FALSE(RefreshAccountingInterface(nullptr, QStringLiteral("QJV")));
    // A company without its accounting tables: nothing to switch off, and no failure.
    m_module->SetCompany({5, QStringLiteral("KC005"), QStringLiteral("MA"), QStringLiteral("Salvage Yard")}, QString());
    EXPECT_FALSE(RefreshAccountingInterface(m_module.get(), QString()));
}

TEST_F(SystemMaintRulesTest, OptionsAreCheckedWholeBeforeAnyIsWritten)
{
    SystemOptions options;
    options.idleInterval = 10;
    options.decalInterval = 5;
    options.limitPrice = true;
    options.priceLimit = QStringLiteral("0.50");
    EXPECT_EQ(CheckOptions(options), QStringLiteral("Invalid Price Limit: 0\rA value of $1.00 or more must be entered."));
    options.priceLimit = QStringLiteral("$900.00");
    // A limit is checked only while its box is ticked, so the unreadable weight does no harm here.
    options.limitGrossWgt = false;
    options.grossWeightLimit = QStringLiteral("junk");
    EXPECT_EQ(CheckOptions(options), QString());
    options.idleInterval = 3;
    EXPECT_FALSE(CheckOptions(options).isEmpty());
    // An idle interval of 0 is valid, so this refusal comes from the decal interval alone.
    options.idleInterval = 0;
    options.decalInterval = 0;
    EXPECT_FALSE(CheckOptions(options).isEmpty());
}
