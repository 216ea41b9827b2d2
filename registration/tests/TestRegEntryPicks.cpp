// The pick lists of the registration entry window (saved owners, lessees, lienholders,
// insurers), the lienholder favourites and the lienholder combos' keys, against small
// MAOWNER, MALIENHD and MAINSURE tables.

#include "RegEntryDlgTest.h"

#include "ComboPick.h"
#include "TRegEntryPicks.h"
#include "TestTables.h"
#include "entryform/TEntryForm.h"

#include "data/TdmPELLOXData.h"
#include "db/Query.h"
#include "records/TBlobAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills small tables of owners, lienholders and insurers, picks from them through the window's
// combos, and checks what reaches the registration row, the address entries, the controls and
// MALIENHD. SetUp builds the tables and then the company data module before a test shows the
// window; TearDown takes them apart in the opposite order, window first. In the address entries 1
// and 2 are the owner's mailing and residential address, 4 and 5 the two lienholders, 6 and 7
// lessee 1's mailing and residential address. Tests that run several cases close the window and
// clear the prompts between them.
class RegEntryPicksTests : public RegEntryDlgTest {
protected:
    // The base class goes first, since the database used here comes from it. The tables are
    // created and filled once per test, so changes made in one pass of a loop are still there in
    // the next.
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        const auto data = Data();
        CreateLayoutTables(*data, {"MAOWNER", "MALIENHD", "MAINSURE"});
        const QString owner = QStringLiteral(
            "INSERT INTO MAOWNER (LastName, Type, License, ResAddress1, ResAddress2, ResCity, ResState, ResZip, "
            "MailAddress1, MailAddress2, MailCity, MailState, MailZip) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        ExecSql(data, owner, {"ACME LEASING", "L", "041234567", "1 MAIN ST", "FLOOR 2", "BOSTON", "MA", "02134",
                              "PO BOX 9", "DEPT 4", "SALEM", "NH", "03079"});
        ExecSql(data, owner, {"JONES", "I", "S12345678", "5 ELM ST", "", "QUINCY", "MA", "02169", "5 ELM ST", "",
                              "QUINCY", "MA", "02169"});
        ExecSql(data, owner, {"SMITH TRUST", "C", "049876543", "7 OAK AVE", "", "LYNN", "MA", "01901", "PO BOX 7",
                              "", "LYNN", "MA", "01903"});
        // The pick list shows favourites first, then by LIENEXTRA (descending): ALPHA,
        // then the two BETA rows, C00002 before I00003.
        const QString lien = QStringLiteral(
            "INSERT INTO MALIENHD (LastName, LienCode, Address, City, State, Zip, LienExtra, FAVOURITE) "
            "VALUES (?,?,?,?,?,?,?,?)");
        ExecSql(data, lien, {"ALPHA BANK", "C00001", "10 STATE ST", "BOSTON", "MA", "02109", "", "Z"});
        // The two BETA rows share a name but differ in code and address, which makes it visible
        // whether a pick takes the chosen row or merely the first one of that name.
        ExecSql(data, lien, {"BETA CREDIT UNION", "C00002", "20 HIGH ST", "WORCESTER", "MA", "01608", "2", ""});
        ExecSql(data, lien, {"BETA CREDIT UNION", "I00003", "30 LOW RD", "NASHUA", "NH", "03060", "1", ""});
        const QString insurer = QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) VALUES (?,?)");
        // Sorted by name ACME comes first, sorted by code ZETA does, so a position in one list
        // cannot stand for the same insurer in the other.
        ExecSql(data, insurer, {"00456", "ACME INSURANCE"});
        ExecSql(data, insurer, {"00123", "ZETA MUTUAL"});
        m_data = &Context().CreateCompanyDataModule();
    }

    void TearDown() override
    {
        // The window closes its pick tables: before the module goes.
        delete m_dialog.data();
        // The holder lets go of the module before the context frees it, and the base class, which
        // set up the context, comes last.
        m_data.reset();
        Context().Free(AppContext::Module::CompanyData);
        RegEntryDlgTest::TearDown();
    }

    QWidget* Control(const QString& name) const { return m_dialog->Form().Widget(name); }
    QString FormValue(const char* name) const { return m_dialog->Form().Value(QString::fromLatin1(name)); }
    // Reads the address entry itself; FormValue reads what the panel shows. Tests check both where
    // a pick has to reach the two of them.
    QString Address(int entry, int field) const { return Addresses()->GetField(entry, field); }
    // Needs an open window and the name of an existing control.
    bool Enabled(const char* name) const { return Control(QString::fromLatin1(name))->isEnabled(); }
    // The number goes into the control's name: 1 gives cbLien1Favourites.
    QCheckBox* Box(int lien) const
    {
        return m_dialog->Form().As<QCheckBox>(QStringLiteral("cbLien%1Favourites").arg(lien));
    }
    // Asks the table, not the check box. COALESCE makes a null mark read as an empty string, and
    // value(0) gives an empty string as well when no row has the code.
    QString Favourite(const char* code) const
    {
        return Rows(QStringLiteral("SELECT COALESCE(FAVOURITE, '') FROM MALIENHD WHERE LienCode = '%1'")
                        .arg(QString::fromLatin1(code)))
            .value(0);
    }

    // Used before working a page's controls, because a widget on a page that is not current cannot
    // take the focus.
    void ShowPage(const char* page)
    {
        m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(QString::fromLatin1(page)));
        Settle();
    }

    // The clerk opens the combo's list and chooses the item at index.
    void PickIndex(const QString& name, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(Control(name));
        ASSERT_NE(combo, nullptr) << qPrintable(name);
        // The item is chosen by position, so one of several items with the same text can be
        // reached. A failure here ends this helper and not the test that called it.
        ASSERT_LT(index, combo->count()) << qPrintable(name);
        PickComboItem(*combo, index, Settle);
    }
    // ... and the first item showing that text.
    void Pick(const char* name, const char* text)
    {
        auto* combo = qobject_cast<QComboBox*>(Control(QString::fromLatin1(name)));
        ASSERT_NE(combo, nullptr) << name;
        // A list of codes holds "text|code"; a list of names holds the names alone.
        int index = combo->findText(QString::fromLatin1(text) + QLatin1Char('|'), Qt::MatchStartsWith);
        // The bar in the first search keeps a name from matching a longer one that begins with it;
        // the second search needs the whole text, such as 00456. Both give the first match: BETA
        // CREDIT UNION in the lienholder names is index 1, C00002, so I00003 at index 2 needs
        // PickIndex.
        if (index < 0)
            index = combo->findText(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_GE(index, 0) << text;
        PickIndex(QString::fromLatin1(name), index);
    }

    // The object is a child of the dialog, so it is there just while a window exists. Tests use it
    // to call the key and exit handlers directly.
    TRegEntryPicks& Picks() const { return *m_dialog->findChild<TRegEntryPicks*>(); }

    ContextHeld<TdmPELLOXData> m_data;
};

TEST_F(RegEntryPicksTests, Owner1PickFillsTheOwnerBothAddressesAndTheTypeRules)
{
    struct Case {
        const char* name;
        const char* type;
        const char* fid;
        const char* taxExempt;   // afterwards; the row's was empty
        bool licenceEnabled;
        bool lesseePage;
    };
    const Case cases[] = {
        {"ACME LEASING", "L", "041234567", "L", false, true},
        {"SMITH TRUST", "C", "049876543", "", false, false},
        {"JONES", "I", "S12345678", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type makes the number, so the three passes use PL, PC and PI.
        AddRegistration(QStringLiteral("P%1").arg(QLatin1String(c.type)), {{"Owner1Type", "I"}, {"Owner1LastName", ""}});
        Show();
        ShowPage("tsOwnerSheet");
        Pick("dblcbOwner1LastName", c.name);

        EXPECT_EQ(Value("Owner1LastName"), c.name);
        EXPECT_EQ(Value("Owner1Type"), c.type);
        EXPECT_EQ(Value("Owner1FID"), c.fid);
        EXPECT_EQ(Value("TaxExemptCode"), c.taxExempt);
        EXPECT_EQ(Enabled("odsfOwner1DL"), c.licenceEnabled);
        EXPECT_EQ(Enabled("dblcbOwner1DLState"), c.licenceEnabled);
        const int lessee = m_dialog->pgcRegiEnt->indexOf(m_dialog->Form().Page(QStringLiteral("tsLesseeSheet")));
        EXPECT_EQ(m_dialog->pgcRegiEnt->isTabVisible(lessee), c.lesseePage);
        // Picking a leasing company for this unnamed owner asks nothing, although changing a named
        // owner to L through the type combo does.
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        CloseDialog();
        Settle();
        // Whatever was asked while closing is dropped, so the next pass counts its own prompts.
        m_prompts->Clear();
    }

    // The addresses of the leasing company: residential into entry 2, mailing into 1,
    // both shown in their panels.
    AddRegistration(QStringLiteral("PADDR"), {{"Owner1Type", "I"}, {"Owner1LastName", ""}});
    Show();
    ShowPage("tsOwnerSheet");
    Pick("dblcbOwner1LastName", "ACME LEASING");
    // Read field by field in the order of the expected lists below, so that a value landing in the
    // wrong field or the wrong entry fails the comparison.
    const QStringList res = {Address(2, TBlobAddress::Address1), Address(2, TBlobAddress::Address2),
                             Address(2, TBlobAddress::City), Address(2, TBlobAddress::State),
                             Address(2, TBlobAddress::Zip)};
    const QStringList mail = {Address(1, TBlobAddress::Address1), Address(1, TBlobAddress::Address2),
                              Address(1, TBlobAddress::City), Address(1, TBlobAddress::State),
                              Address(1, TBlobAddress::Zip)};
    EXPECT_EQ(res, (QStringList{"1 MAIN ST", "FLOOR 2", "BOSTON", "MA", "02134"}));
    EXPECT_EQ(mail, (QStringList{"PO BOX 9", "DEPT 4", "SALEM", "NH", "03079"}));
    // One field from each panel: the dwelling address shows entry 2, the owner's city shows entry
    // 1.
    EXPECT_EQ(FormValue("odsfDwellAddr1"), "1 MAIN ST");
    EXPECT_EQ(FormValue("odsfOwnerCity"), "SALEM");
}

TEST_F(RegEntryPicksTests, AListClosedWithoutAnotherChoiceChangesNothing)
{
    // The code is left empty although JONES has S12345678 in MAOWNER. Had either step below
    // counted as a pick, the code and the address 5 ELM ST would have been filled in.
    AddRegistration(QStringLiteral("P0001"), {{"Owner1LastName", "JONES"}, {"Owner1FID", ""}});
    Show();
    ShowPage("tsOwnerSheet");
    auto* combo = qobject_cast<QComboBox*>(Control(QStringLiteral("dblcbOwner1LastName")));
    ASSERT_NE(combo, nullptr);
    // The item already shown chosen again, then the list opened and closed.
    Pick("dblcbOwner1LastName", "JONES");
    combo->showPopup();
    Settle();
    combo->hidePopup();
    Settle();
    EXPECT_EQ(Value("Owner1FID"), "");
    EXPECT_TRUE(Address(2, TBlobAddress::Address1).isEmpty());
}

TEST_F(RegEntryPicksTests, LesseePicksFillTheLessees)
{
    // Owner 1 is a leasing company so that the lessee page belongs to this registration.
    AddRegistration(QStringLiteral("L0001"), {{"Owner1Type", "L"}, {"Owner1LastName", "ACME LEASING"},
                                               {"Owner1FirstName", ""}});
    Show();
    ShowPage("tsLesseeSheet");
    // The lessee list leaves the leasing companies out.
    auto* combo = qobject_cast<QComboBox*>(Control(QStringLiteral("dblcbLesseeLastName")));
    ASSERT_NE(combo, nullptr);
    // The bar is part of the search because this list holds a code after each name; -1 means that
    // no item begins so.
    EXPECT_EQ(combo->findText(QStringLiteral("ACME LEASING|"), Qt::MatchStartsWith), -1);

    Pick("dblcbLesseeLastName", "SMITH TRUST");
    EXPECT_EQ(Value("Lessee1LastName"), "SMITH TRUST");
    EXPECT_EQ(Value("Lessee1Type"), "C");
    EXPECT_EQ(Value("Lessee1FID"), "049876543");
    // Lessee 1's residential address goes to entry 7 and the mailing one to entry 6. The zips
    // 01901 and 01903 tell them apart although the city is the same.
    EXPECT_EQ(Address(7, TBlobAddress::Address1), "7 OAK AVE");
    EXPECT_EQ(Address(7, TBlobAddress::Zip), "01901");
    EXPECT_EQ(Address(6, TBlobAddress::Address1), "PO BOX 7");
    EXPECT_EQ(Address(6, TBlobAddress::Zip), "01903");
    EXPECT_EQ(FormValue("odsfLesseeResAddr1"), "7 OAK AVE");
    EXPECT_EQ(FormValue("odsfLesseeMailAddr1"), "PO BOX 7");
    EXPECT_FALSE(Enabled("odsfLessee1FirstName"));

    Pick("dblcbLessee2LastName", "JONES");
    EXPECT_EQ(Value("Lessee2LastName"), "JONES");
    EXPECT_EQ(Value("Lessee2Type"), "I");
    EXPECT_EQ(Value("Lessee2FID"), "S12345678");
    EXPECT_FALSE(Enabled("odsfLessee2FirstName"));
    // Lessee 2 takes no address: the lessee entries keep lessee 1's.
    EXPECT_EQ(Address(7, TBlobAddress::Address1), "7 OAK AVE");
    EXPECT_EQ(Address(6, TBlobAddress::Address1), "PO BOX 7");
}

TEST_F(RegEntryPicksTests, LienholderPicksFillTheLienholderAndItsFavouriteBox)
{
    AddRegistration(QStringLiteral("N0001"));
    Show();
    ShowPage("tsLienSheet");
    // With no lienholder 1 in the new registration, lienholder 2 takes no input; the pick below
    // opens it.
    EXPECT_FALSE(Enabled("dblcbLien2Name"));

    // Two lienholders of one name: the item chosen is the row taken.
    PickIndex(QStringLiteral("dblcbLien1Name"), 2);
    // Index 2 is the second BETA row: ALPHA BANK is 0, C00002 is 1 and I00003 is 2. The code and
    // the Nashua address prove that the name was not looked up again, which would have found
    // C00002.
    EXPECT_EQ(Value("Lien1Name"), "BETA CREDIT UNION");
    EXPECT_EQ(Value("Lien1Code"), "I00003");
    EXPECT_EQ(Address(4, TBlobAddress::Address1), "30 LOW RD");
    EXPECT_EQ(Address(4, TBlobAddress::City), "NASHUA");
    EXPECT_EQ(Address(4, TBlobAddress::State), "NH");
    EXPECT_EQ(Address(4, TBlobAddress::Zip), "03060");
    EXPECT_EQ(FormValue("odsfLien1Addr1"), "30 LOW RD");
    EXPECT_EQ(FormValue("odsfLien1Code"), "I00003");
    for (const char* control : {"dblcbLien2Name", "odsfLien2Code", "odsfLien2Addr1", "odsfLien2City", "dblcbLien2State",
                                "dblcbLien2Zip"})
        EXPECT_TRUE(Enabled(control)) << control;
    EXPECT_FALSE(Box(1)->isChecked());

    // By code, a favourite; a second line of the previous lienholder does not stay with
    // the new address.
    Addresses()->SetField(TBlobAddress::Lien1, TBlobAddress::Address2, QStringLiteral("SUITE 9"));
    Pick("dblcLien1Code", "C00001");
    EXPECT_EQ(Value("Lien1Name"), "ALPHA BANK");
    EXPECT_EQ(Address(4, TBlobAddress::Address1), "10 STATE ST");
    // MALIENHD has a single address line, so the pick has to empty the second line itself; SUITE 9
    // would otherwise remain under 10 STATE ST.
    EXPECT_EQ(Address(4, TBlobAddress::Address2), "");
    EXPECT_TRUE(Box(1)->isChecked());

    // Lienholder 2 into its own fields and entry.
    Pick("dblcbLien2Name", "ALPHA BANK");
    EXPECT_EQ(Value("Lien2Name"), "ALPHA BANK");
    // The same lienholder may stand in both places; the second pick writes to the Lien2 fields and
    // to entry 5.
    EXPECT_EQ(Value("Lien2Code"), "C00001");
    EXPECT_EQ(Address(5, TBlobAddress::Address1), "10 STATE ST");
    EXPECT_TRUE(Box(2)->isChecked());
    EXPECT_EQ(Address(4, TBlobAddress::Address1), "10 STATE ST");
}

TEST_F(RegEntryPicksTests, TheListsOfNamesShowTheNamesAloneAndKeepWhatIsStored)
{
    AddRegistration(QStringLiteral("N0001"));
    Show();
    ShowPage("tsLienSheet");
    struct Case {
        const char* combo;
        const char* pick;
        const char* field;
    };
    const Case cases[] = {
        {"dblcbLien1Name", "ALPHA BANK", "Lien1Name"},
        {"dblcbInsCo", "ZETA MUTUAL", "InsCoName"},
        {"dblcInsCode", "00456", "InsCoCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        auto* combo = qobject_cast<QComboBox*>(Control(QString::fromLatin1(c.combo)));
        ASSERT_NE(combo, nullptr);
        // Must be fatal, as lineEdit() is null for a combo that cannot be edited and is used
        // below.
        ASSERT_TRUE(combo->isEditable());
        // On an empty list the loop below would pass without checking anything.
        ASSERT_GT(combo->count(), 0);
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_FALSE(combo->itemText(i).contains(QLatin1Char('|'))) << combo->itemText(i).toStdString();
        Pick(c.combo, c.pick);
        // The text shown and the value stored are compared separately, because the combo could
        // show the right name while the row holds another.
        EXPECT_EQ(combo->lineEdit()->text(), QLatin1String(c.pick));
        EXPECT_EQ(Value(c.field), QLatin1String(c.pick));
    }
    // The typed code under the name has a caption of its own.
    for (const char* code : {"odsfLien1Code", "odsfLien2Code"}) {
        const QLabel* label = m_dialog->Form().CaptionLabel(QString::fromLatin1(code));
        ASSERT_NE(label, nullptr) << code;
        EXPECT_EQ(label->text(), QStringLiteral("Lien Code:"));
        EXPECT_TRUE(label->isVisible()) << code;
    }
}

TEST_F(RegEntryPicksTests, EnterInAnOpenListMovesOnOnceAfterThePick)
{
    struct Case {
        const char* combo;
        const char* item;
        const char* next;   // the control with the focus afterwards
    };
    // The focus goes from the lienholder's code back to the name, from the insurer's name to the
    // code, and from that code to the date.
    const Case cases[] = {
        {"dblcLien1Code", "C00002", "dblcbLien1Name"},
        {"dblcbInsCo", "ZETA MUTUAL", "dblcInsCode"},
        {"dblcInsCode", "00456", "odpfInsExpDate"},   // the code goes straight to the policy change date
    };
    AddRegistration(QStringLiteral("N0001"));
    Show();
    ShowPage("tsLienSheet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        Control(QString::fromLatin1(c.combo))->setFocus(Qt::OtherFocusReason);
        Settle();
        // Both flags are set by hand to put the window in the state of Enter pressed in an open
        // list. The pick then has to move the focus and clear EnterPressed, which is checked
        // below.
        m_dialog->SetListDropped(true);
        m_dialog->SetEnterPressed(true);
        Pick(c.combo, c.item);
        Settle();
        EXPECT_EQ(Focused(), c.next);
        EXPECT_FALSE(m_dialog->EnterPressed());
    }
    // All three picks work on one registration, so the last one wins for the insurer: 00456
    // replaces ZETA MUTUAL from the pick before with ACME INSURANCE.
    EXPECT_EQ(Value("Lien1Code"), "C00002");
    EXPECT_EQ(Value("InsCoName"), "ACME INSURANCE");
    EXPECT_EQ(Value("InsCoCode"), "00456");
}

TEST_F(RegEntryPicksTests, InsurerPickByNameOrByCodeFillsBoth)
{
    AddRegistration(QStringLiteral("N0001"));
    Show();
    ShowPage("tsLienSheet");
    Pick("dblcbInsCo", "ZETA MUTUAL");
    EXPECT_EQ(Value("InsCoName"), "ZETA MUTUAL");
    EXPECT_EQ(Value("InsCoCode"), "00123");
    // The combo that was not used has to follow too, here the code after a pick by name and
    // further down the name after a pick by code.
    EXPECT_EQ(FormValue("dblcInsCode"), "00123");
    Pick("dblcInsCode", "00456");
    EXPECT_EQ(Value("InsCoName"), "ACME INSURANCE");
    EXPECT_EQ(Value("InsCoCode"), "00456");
    EXPECT_EQ(FormValue("dblcbInsCo"), "ACME INSURANCE");
}

TEST_F(RegEntryPicksTests, ActivationSetsTheFavouriteBoxesFromTheCodes)
{
    struct Case {
        const char* lien1;
        const char* lien2;
        bool box1;
        bool box2;
    };
    // The names X and Y are in no table, so the boxes can follow the codes alone. An empty code
    // and one that MALIENHD lacks both give an unchecked box.
    const Case cases[] = {
        {"C00001", "C00002", true, false},
        {"C00002", "C00001", false, true},
        {"", "NOSUCH", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lien1);
        AddRegistration(QStringLiteral("F%1").arg(++n), {{"Lien1Name", "X"}, {"Lien1Code", c.lien1},
                                                         {"Lien2Name", "Y"}, {"Lien2Code", c.lien2}});
        // The lienholder page is not brought up: the boxes have to be right from the opening of
        // the window.
        Show();
        Settle();
        EXPECT_EQ(Box(1)->isChecked(), c.box1);
        EXPECT_EQ(Box(2)->isChecked(), c.box2);
        CloseDialog();
        Settle();
        m_prompts->Clear();
    }
}

TEST_F(RegEntryPicksTests, FavouriteClickMarksAndUnmarksTheCodeShown)
{
    for (int lien : {1, 2}) {
        SCOPED_TRACE(lien);
        const QString code = QStringLiteral("Lien%1Code").arg(lien);
        // On the second pass the code goes into Lien2Code while the name stays with lienholder 1,
        // so the mark has to be found by the code of the box clicked.
        AddRegistration(QStringLiteral("F%1").arg(lien), {{"Lien1Name", "BETA CREDIT UNION"}, {code, "C00002"}});
        Show();
        ShowPage("tsLienSheet");
        ASSERT_FALSE(Box(lien)->isChecked());

        Box(lien)->click();
        EXPECT_TRUE(Box(lien)->isChecked());
        EXPECT_EQ(Favourite("C00002"), "Z");
        // The other lienholder of the same name stays unmarked: the update goes by code, not by
        // name.
        EXPECT_EQ(Favourite("I00003"), "");
        // The pick list is read again: the new favourite comes first (higher LIENEXTRA).
        auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("dblcLien%1Code").arg(lien)));
        EXPECT_EQ(list->itemText(0), QStringLiteral("C00002"));
        // Reading the list again must not lose the code that was selected.
        EXPECT_EQ(FormValue(lien == 1 ? "dblcLien1Code" : "dblcLien2Code"), "C00002");

        // The second click also puts the table back as it was, which the pass for lienholder 2
        // needs to start with an unchecked box.
        Box(lien)->click();
        EXPECT_FALSE(Box(lien)->isChecked());
        EXPECT_EQ(Favourite("C00002"), "");
        EXPECT_EQ(Favourite("C00001"), "Z");
        CloseDialog();
        Settle();
        m_prompts->Clear();
    }
}

TEST_F(RegEntryPicksTests, FavouriteClickWithoutACodeUnchecksAndStoresNothing)
{
    AddRegistration(QStringLiteral("F0001"));
    Show();
    ShowPage("tsLienSheet");
    // The click itself checks the box; with no code to mark, the handler has to uncheck it again.
    Box(1)->click();
    EXPECT_FALSE(Box(1)->isChecked());
    // ALPHA BANK, marked in SetUp, remains the one favourite.
    EXPECT_EQ(Rows(QStringLiteral("SELECT LienCode FROM MALIENHD WHERE FAVOURITE = 'Z'")), QStringList{"C00001"});
}

TEST_F(RegEntryPicksTests, AFailedFavouriteUpdateShowsWhatIsStored)
{
    // Every change of MALIENHD fails (as a table another program holds would).
    ExecSql(Data(), QStringLiteral("CREATE TRIGGER NoLienChanges BEFORE UPDATE ON MALIENHD "
                                   "BEGIN SELECT RAISE(ABORT, 'table is locked'); END"));
    struct Case {
        const char* code;
        bool stored;   // the box before and after the click
    };
    // One case tries to remove a mark and the other to set one, so neither a fixed state of the
    // box nor the state after the click would pass both.
    const Case cases[] = {{"C00001", true}, {"C00002", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AddRegistration(QStringLiteral("F%1").arg(++n), {{"Lien1Name", "X"}, {"Lien1Code", c.code}});
        Show();
        ShowPage("tsLienSheet");
        ASSERT_EQ(Box(1)->isChecked(), c.stored);
        // The click flips the box before the update is tried. An unchanged box afterwards
        // therefore means that it was set back from the table.
        Box(1)->click();
        EXPECT_EQ(Box(1)->isChecked(), c.stored);
        EXPECT_EQ(Favourite(c.code), c.stored ? "Z" : "");
        // The failed update is not reported to the clerk by a prompt.
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        CloseDialog();
        Settle();
        m_prompts->Clear();
    }
}

TEST_F(RegEntryPicksTests, LienholderKeysFilterNamesAndEnterLeaves)
{
    AddRegistration(QStringLiteral("K0001"));
    Show();
    ShowPage("tsLienSheet");
    QWidget* name = Control(QStringLiteral("dblcbLien1Name"));
    name->setFocus(Qt::OtherFocusReason);
    Settle();
    // (A first key in the empty box would open its list.)
    qobject_cast<QComboBox*>(name)->setEditText(QStringLiteral("N"));
    // After the N already there, the signs ! @ . and ; are dropped, the space is kept and the
    // letters become capitals, which leaves NEW BANK.
    QTest::keyClicks(name, QStringLiteral("ew! ba@nk.;"));
    ASSERT_EQ(Focused(), "dblcbLien1Name");
    EXPECT_EQ(FormValue("dblcbLien1Name"), "NEW BANK");
    // Enter with no list open: the exit runs, lienholder 2 opens, the focus moves on.
    QTest::keyClick(name, Qt::Key_Return);
    Settle();
    // The name is in no table and is stored all the same: the combo takes typed names as well as
    // picked ones.
    EXPECT_EQ(Value("Lien1Name"), "NEW BANK");
    EXPECT_TRUE(Enabled("dblcbLien2Name"));
    EXPECT_EQ(Focused(), "odsfLien1Code");

    TEntryEventArgs key;
    for (const QChar c : QStringLiteral("!@#$%^()[]{}\";:<>,.?`~_+=|")) {
        key.key = c;
        // One argument object serves all the keys, so the mark of the previous key has to be taken
        // off first.
        key.handled = false;
        Picks().LienKeyPress(2, key);
        // A handled key is one that is swallowed. These calls are for lienholder 2, while the
        // typing above went through lienholder 1's combo.
        EXPECT_TRUE(key.handled) << QString(c).toStdString();
    }
    for (const QChar c : QStringLiteral("a1 -'&/")) {
        key.key = c;
        key.handled = false;
        Picks().LienKeyPress(2, key);
        EXPECT_FALSE(key.handled) << QString(c).toStdString();
        // An accepted key is changed in place: a becomes A, while digits, the space and the
        // accepted signs come back as they were.
        EXPECT_EQ(key.key, c.toUpper());
    }
}

TEST_F(RegEntryPicksTests, LeavingLienholder1SetsTheLienholder2Controls)
{
    struct Case {
        const char* lien1;
        const char* lien2;
        bool enabled;
    };
    // Lienholder 2 is open when either name is filled; both have to be empty to close it.
    const Case cases[] = {
        {"", "", false},
        {"", "OTHER BANK", true},   // a second lienholder alone stays editable
        {"ALPHA BANK", "", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Both names go into the trace, because the first two cases share an empty lienholder 1.
        SCOPED_TRACE(::testing::Message() << c.lien1 << "/" << c.lien2);
        AddRegistration(QStringLiteral("E%1").arg(++n), {{"Lien1Name", c.lien1}, {"Lien2Name", c.lien2}});
        Show();
        ShowPage("tsLienSheet");
        // The opposite state first: the exit must set it.
        m_dialog->EnableLien2(!c.enabled, true);
        // Called directly, with no change of focus. For the case with two empty names the controls
        // have just been enabled, so the exit must disable them; for the other two it is the other
        // way round.
        Picks().LienExit(1);
        for (const char* control : {"dblcbLien2Name", "odsfLien2Code", "odsfLien2Addr1", "odsfLien2City",
                                    "dblcbLien2State", "dblcbLien2Zip"})
            EXPECT_EQ(Enabled(control), c.enabled) << control;
        CloseDialog();
        Settle();
        m_prompts->Clear();
    }
}

TEST_F(RegEntryPicksTests, EnteringTheLienPageOpensClosedPickLists)
{
    AddRegistration(QStringLiteral("N0001"));
    Show();
    // Closed after Show, so whatever the opening of the window did with the tables is undone
    // before the page is entered.
    dmPELLOXData->LienSelTbl()->Close();
    dmPELLOXData->InsCodeSelTbl()->Close();
    // The items are removed too; otherwise the counts below could come from an earlier filling.
    m_dialog->Form().SetComboItems(QStringLiteral("dblcLien1Code"), {});
    m_dialog->Form().SetComboItems(QStringLiteral("dblcInsCode"), {});

    ShowPage("tsLienSheet");
    Control(QStringLiteral("dblcLien1Code"))->setFocus(Qt::OtherFocusReason);
    Settle();
    EXPECT_TRUE(dmPELLOXData->LienSelTbl()->Active());
    EXPECT_TRUE(dmPELLOXData->InsCodeSelTbl()->Active());
    // All three lienholders are listed, the two of one name under their own codes, and both
    // insurers.
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(QStringLiteral("dblcLien1Code")))->count(), 3);
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(QStringLiteral("dblcInsCode")))->count(), 2);
}

} // namespace
