// The registration entry window: its screen state by status, company type, transaction
// and sale type; Finish, Cancel and the close box with the plate settlement through the
// real inventory tables; the control-number change; the toolbar; page navigation.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "InvPlateAssignment.h"
#include "ModalDriver.h"
#include "TfrmRegWizard.h"
#include "TfrmSaveTemplate.h"
#include "TdmPELLOXRegt.h"
#include "entryform/TEntryForm.h"

#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "session/Clock.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "ui/PromptService.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The cases drive a real TfrmRegEntryDlg over real tables. AddRegistration writes a row, Open
// builds the window on it, and a handler is then called directly or through a key. Results are
// read in two places: Value and Regt give the row as the window holds it, while Rows, Item and
// StoredColumn give what the tables hold. Company type, plate reservation, clock and entry mark
// are set before Open, because the window works out its first screen state from them while it
// loads.
class RegEntryDlgTests : public RegEntryDlgTest {
protected:
    // A misspelled or missing control fails the test by name and then counts as disabled, so a
    // case that expects false cannot pass by accident and the test does not crash on a null
    // pointer.
    bool Enabled(const char* name) const
    {
        QWidget* widget = Control(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }
    // Visible as the window would show it (the window itself is not shown in these tests).
    bool Shown(const char* name) const
    {
        QWidget* widget = Control(name);
        EXPECT_NE(widget, nullptr) << name;
        // isHidden reports an explicit hide on this widget alone. isVisible would be false for
        // every child of a window that is not shown, and a hidden parent group is not noticed
        // here.
        return widget && !widget->isHidden();
    }
    // Makes the named page current through the tab widget itself, so whatever the window does when
    // its page changes runs as it would for a click on the tab.
    void ShowPage(const char* name)
    {
        m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(QString::fromLatin1(name)));
    }
};

// --- screen state -----------------------------------------------------------------------

// A handler name the page table binds but nobody registered would leave its field dead.
TEST_F(RegEntryDlgTests, EveryHandlerThePagesNameIsRegistered)
{
    // The window needs a row to open on. Comparing with an empty list, rather than counting, makes
    // a failure print the handler names that are missing.
    AddRegistration(QStringLiteral("N0001"));
    TfrmRegEntryDlg& dialog = Open();
    EXPECT_EQ(dialog.Form().MissingHandlers(), QStringList());
}

// Each case opens the window on a fresh row and compares the dataset state, two entry controls,
// the toolbar buttons and the caption with one line of the table.
TEST_F(RegEntryDlgTests, StatusDecidesWhatMayBeChangedValidatedAndTransmitted)
{
    struct Case {
        const char* status;
        bool validated;
        bool editing;      // the row is put into edit state
        bool entry;        // the entry controls are enabled
        bool edit;         // btnEdit
        bool validate;
        bool transmit;
        bool control;      // osfControl
        const char* caption;
    };
    // An A row opens in edit state, but Transmit waits for Validated: the first two rows differ in
    // that flag alone. V opens read-only with btnEdit as the way back to entry. Z closes
    // everything, and H closes everything except the control number.
    const Case cases[] = {
        {"A", false, true, true, false, true, false, true, "Incomplete"},
        {"A", true, true, true, false, true, true, true, "Incomplete"},
        {"V", true, false, false, true, true, true, true, "Validated"},
        {"Z", true, false, false, false, false, false, false, "Complete"},
        {"H", true, false, false, false, false, false, true, "Hold"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.validated ? " validated" : ""));
        // The counter gives the cases the control numbers S1 to S5, so no row collides with that
        // of an earlier case in the same table.
        AddRegistration(QStringLiteral("S%1").arg(++n),
                        {{"Status", c.status}, {"Validated", c.validated ? "True" : "False"}});
        TfrmRegEntryDlg& dlg = Open();
        EXPECT_EQ(Regt().State() == db::DataSetState::Edit, c.editing);
        EXPECT_EQ(Enabled("odsfVehVIN"), c.entry);
        EXPECT_EQ(Enabled("dblcbOwner1Type"), c.entry);
        EXPECT_EQ(dlg.btnEdit->isEnabled(), c.edit);
        EXPECT_EQ(dlg.btnValidate->isEnabled(), c.validate);
        EXPECT_EQ(dlg.btnTransmit->isEnabled(), c.transmit);
        EXPECT_EQ(dlg.osfControl->isEnabled(), c.control);
        EXPECT_EQ(dlg.lblStatus->text(), QString::fromLatin1(c.caption));
        // The plate expiration date is never typed.
        EXPECT_FALSE(Enabled("odpfExpDate"));
        // Cancel has to end in Browse both for the A rows, which were in edit state, and for the
        // others, which never were. It also finishes this window before the next case opens its
        // own.
        dlg.btnCancelClick();
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
    }
}

TEST_F(RegEntryDlgTests, AnOpenRowInEditTakesTodayAsPlateIssueDateOnEveryActivation)
{
    AddRegistration(QStringLiteral("C0001"), {{"PlateIssDate", QDate(2024, 1, 2)}});
    TfrmRegEntryDlg& dlg = Open();
    // The stored 2 January is replaced on opening by the fixture's fixed today, 15 May 2024, even
    // though the column was not empty.
    EXPECT_EQ(Regt().FieldByName(QStringLiteral("PlateIssDate"))->AsDate(), QDate(2024, 5, 15));
    Clock::SetFixed(QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
    // The clock moves on a day while the window stays open. FormActivate is called by hand because
    // a window that is not shown gets no activation from the system.
    dlg.FormActivate();
    EXPECT_EQ(Regt().FieldByName(QStringLiteral("PlateIssDate"))->AsDate(), QDate(2024, 5, 16));
}

TEST_F(RegEntryDlgTests, CompanyTypeDecidesTheSaleGroupsAndTheSellerPrefill)
{
    // The update has no WHERE clause, so whichever company the window loads has an address to
    // copy. It runs before Open, which is when the seller fields are filled.
    Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET Address1 = '1 MAIN ST', City = 'BOSTON', State = 'MA', "
                                   "Zip = '02110'"));
    struct Case {
        const char* type;
        bool stateOfSale;
        bool seller;
        bool saleTypeShown;
        bool saleTypeEnabled;
        const char* sellerName;
    };
    const Case cases[] = {
        {"B", false, true, false, true, "FIRST MOTORS"},
        {"I", true, true, true, true, ""},
        {"L", true, true, true, false, "FIRST MOTORS"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetCompanyType(QString::fromLatin1(c.type));
        AddRegistration(QStringLiteral("T%1").arg(++n));
        TfrmRegEntryDlg& dlg = Open();
        EXPECT_EQ(Shown("gbStateOfSale"), c.stateOfSale);
        EXPECT_EQ(Shown("gbSeller"), c.seller);
        EXPECT_EQ(!dlg.dblcbSaleType->isHidden(), c.saleTypeShown);
        EXPECT_EQ(!dlg.odsfDealerNbr->isHidden(), c.saleTypeShown);
        EXPECT_EQ(dlg.dblcbSaleType->isEnabled(), c.saleTypeEnabled);
        EXPECT_EQ(Value("SellerName"), QString::fromLatin1(c.sellerName));
        // The company has an address in every case, so an empty city for the importer shows that
        // the prefill was skipped and not that it had nothing to copy.
        if (QString::fromLatin1(c.sellerName).isEmpty()) {
            EXPECT_TRUE(dlg.Form().Value("odsfSellerCity").isEmpty());
        } else {
            EXPECT_EQ(dlg.Form().Value("odsfSellerAddr"), "1 MAIN ST");
            EXPECT_EQ(dlg.Form().Value("odsfSellerCity"), "BOSTON");
        }
        dlg.btnCancelClick();
    }
}

TEST_F(RegEntryDlgTests, TransactionTypeDecidesHowThePlateIsChosen)
{
    struct Case {
        const char* transType;
        bool plateReadOnly;
        bool locationEnabled;
    };
    // NA takes its plate from stock: the number is read-only and the location can be picked. TA
    // has the number typed, so the location is closed. With no transaction type yet, both ways are
    // closed.
    const Case cases[] = {{"NA", true, true}, {"TA", false, false}, {"", true, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType);
        AddRegistration(QStringLiteral("P%1").arg(++n), {{"TransType", c.transType}});
        TfrmRegEntryDlg& dlg = Open();
        auto* plate = dlg.Form().As<QLineEdit>("odsfPlateNo");
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->isReadOnly(), c.plateReadOnly);
        EXPECT_EQ(Enabled("dblcbLocation"), c.locationEnabled);
        // Typing does not change a plate number that comes from stock.
        plate->setFocus();
        // The key goes straight to the widget, so it tests the read-only flag itself: 100AA stays
        // as it is for NA and for the empty type, and becomes 100AA9 for TA.
        QTest::keyClicks(plate, QStringLiteral("9"));
        EXPECT_EQ(plate->text(), c.plateReadOnly ? QStringLiteral("100AA") : QStringLiteral("100AA9"));
        dlg.btnCancelClick();
    }
}

TEST_F(RegEntryDlgTests, ALeaseShowsTheLesseePageAndIsTaxExemptAsALease)
{
    // The invalid QVariant stores NULL in TaxExemptCode, so the L expected below can only come
    // from the window. The JR suffix is there to be cleared, since a lessor has no second owner.
    AddRegistration(QStringLiteral("C0001"),
                    {{"Owner1Type", "L"}, {"Owner1LastName", "LEASING CO"}, {"TaxExemptCode", QVariant()},
                     {"Owner2Suffix", "JR"}});
    TfrmRegEntryDlg& dlg = Open();
    QTabWidget& pages = *dlg.pgcRegiEnt;
    EXPECT_TRUE(pages.isTabVisible(pages.indexOf(dlg.Form().Page(QStringLiteral("tsLesseeSheet")))));
    // The exemption code is filled in, but its control stays enabled, so the clerk can still
    // choose another code.
    EXPECT_EQ(Value("TaxExemptCode"), "L");
    EXPECT_TRUE(Enabled("dblcbTaxExCode"));
    // A lessor has no individual fields and no second owner.
    EXPECT_FALSE(Enabled("odsfOwner1FirstName"));
    EXPECT_FALSE(Enabled("odsfOwner2LastName"));
    // Disabling the second owner's controls is not enough. The suffix left in the row has to go
    // too, or it would be saved with the lease.
    EXPECT_EQ(Value("Owner2Suffix"), "");
    // Licence fields of an individual lessee stay open only for an individual.
    EXPECT_FALSE(Enabled("odsfLessee1DL"));
}

TEST_F(RegEntryDlgTests, AnEmptySaleTypeIsADealerSaleUnlessTheCompanyImports)
{
    struct Case {
        const char* companyType;
        const char* dealerSale;
    };
    const Case cases[] = {{"B", "D"}, {"L", "D"}, {"I", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.companyType);
        // The type belongs to the company and not to the registration, so it has to be changed
        // before Open reads it.
        SetCompanyType(QString::fromLatin1(c.companyType));
        AddRegistration(QStringLiteral("D%1").arg(++n), {{"DealerSale", QVariant()}});
        TfrmRegEntryDlg& dlg = Open();
        EXPECT_EQ(Value("DealerSale"), QString::fromLatin1(c.dealerSale));
        dlg.btnCancelClick();
    }
}

TEST_F(RegEntryDlgTests, SaleTypeNamesThePriceAndFreesTheDealerNumber)
{
    // The importer is the company type whose sale type is both shown and enabled, and where the
    // dealer number can therefore open and close with it.
    SetCompanyType(QStringLiteral("I"));
    AddRegistration(QStringLiteral("C0001"), {{"DealerSale", "D"}, {"DealerSaleNbr", "123456789"}});
    TfrmRegEntryDlg& dlg = Open();
    auto* price = dlg.Form().As<QLabel>("lblSalesPrice");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text(), "Gross Price:");
    EXPECT_TRUE(dlg.odsfDealerNbr->isEnabled());

    // C changes the price caption, closes the dealer number and also empties DealerSaleNbr in the
    // row, so that 123456789 is not kept behind a disabled field.
    dlg.ApplySaleType(QStringLiteral("C"), true);
    EXPECT_EQ(price->text(), "Net Sales Price:");
    EXPECT_FALSE(dlg.odsfDealerNbr->isEnabled());
    EXPECT_EQ(Value("DealerSaleNbr"), "");
    // Going on to P brings the first caption back, which shows that the caption follows the
    // current sale type and does not stick after C.
    dlg.ApplySaleType(QStringLiteral("P"), true);
    EXPECT_EQ(price->text(), "Gross Price:");
}

TEST_F(RegEntryDlgTests, BirthDatesTypedWithTwoDigitsFollowTheYear)
{
    AddRegistration(QStringLiteral("C0001"));
    Clock::SetFixed(QDateTime(QDate(2015, 6, 1), QTime(9, 0)));
    // The epoch of a newly made edit is the reference for the first half, so the test does not
    // depend on the component's default value.
    const int designed = TDateMaskEdit().Epoch();
    {
        TfrmRegEntryDlg& dlg = Open();
        for (const char* name : {"odpfOwner1DOB", "odpfOwner2DOB", "odpfLessee1DOB", "odpfLessee2DOB"})
            EXPECT_EQ(dlg.Form().As<TDateMaskEdit>(name)->Epoch(), designed) << name;
        // The inner block ends the use of the first window before the clock is moved, and a second
        // window is opened to pick up the new year.
        dlg.btnCancelClick();
    }
    Clock::SetFixed(QDateTime(QDate(2030, 6, 1), QTime(9, 0)));
    TfrmRegEntryDlg& dlg = Open();
    // With the clock in 2030 all four birth date fields must have moved to 1915, which is 115
    // years back. In 2015 they still had the component's own epoch.
    for (const char* name : {"odpfOwner1DOB", "odpfOwner2DOB", "odpfLessee1DOB", "odpfLessee2DOB"})
        EXPECT_EQ(dlg.Form().As<TDateMaskEdit>(name)->Epoch(), 1915) << name;
}

// --- Finish, Cancel, close --------------------------------------------------------------

TEST_F(RegEntryDlgTests, FinishNormalisesValidatesPostsAndLeavesNoEditStateBehind)
{
    // Two gaps for Finish to fill: the lien name NO has to become N in NumLiens, and the empty
    // dealer number has to become D1234.
    AddRegistration(QStringLiteral("C0001"), {{"Lien1Name", "NO"}, {"DealerNbr", ""}});
    TfrmRegEntryDlg& dlg = Open();
    dlg.btnSaveClick();
    EXPECT_TRUE(dlg.Finished());
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
    // The cursor is refreshed and found again by its key, so that the values below are those that
    // were posted and not those left in an edit buffer.
    m_regt->Refresh();
    ASSERT_TRUE(m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, "C0001"}));
    EXPECT_EQ(Text("NumLiens"), "N");
    EXPECT_EQ(Text("DealerNbr"), "D1234");
    // The Errors column has to agree with the number of stored messages. Comparing the two keeps
    // the test independent of how many rules the row happens to break.
    EXPECT_EQ(Text("Errors").toInt(), Messages(QStringLiteral("C0001")).size());
}

TEST_F(RegEntryDlgTests, TheCloseBoxSavesLikeFinish)
{
    // BADVIN makes the validation fail, so the case also shows that a row with errors is saved and
    // does not hold the window open.
    AddRegistration(QStringLiteral("C0001"), {{"Lien1Name", "NO"}, {"VehVIN", "BADVIN"}});
    TfrmRegEntryDlg& dlg = Open();
    dlg.show();
    // close returns true when the close event was accepted. The row has been posted by then, which
    // the Browse state confirms.
    EXPECT_TRUE(dlg.close());
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
    m_regt->Refresh();
    ASSERT_TRUE(m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, "C0001"}));
    EXPECT_EQ(Text("NumLiens"), "N");
    EXPECT_FALSE(m_regt->FieldByName(QStringLiteral("Validated"))->AsBoolean());
    EXPECT_FALSE(Messages(QStringLiteral("C0001")).isEmpty());
}

// Z and V rows open in Browse, so Finish has nothing to post and must neither normalise nor
// validate them.
TEST_F(RegEntryDlgTests, FinishOnACompleteOrBrowsingRowChangesNothing)
{
    for (const char* status : {"Z", "V"}) {
        SCOPED_TRACE(status);
        const QString control = QStringLiteral("C%1").arg(QString::fromLatin1(status));
        // Lien1Name NO and the NULL seller are bait: on a row in edit state they would lead to
        // NumLiens and SellerName being filled, and the snapshot would then differ.
        AddRegistration(control, {{"Status", status}, {"Lien1Name", "NO"}, {"SellerName", QVariant()}});
        // The snapshot is taken before Open, so it also catches a change made by merely opening
        // the window.
        const Snapshot before = Row();
        TfrmRegEntryDlg& dlg = Open();
        dlg.btnSaveClick();
        EXPECT_TRUE(dlg.Finished());
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
        m_regt->Refresh();
        ASSERT_TRUE(m_regt->Locate(QStringLiteral("CompanyId;Control"), {1, control}));
        EXPECT_EQ(Row(), before);
        EXPECT_TRUE(Messages(control).isEmpty());
    }
}

// The plate settlement of Finish: which plate goes back to stock.
TEST_F(RegEntryDlgTests, FinishSettlesThePlateReservation)
{
    struct Case {
        const char* name;
        bool swapped;
        const char* finalPlate;   // PlateNo at Finish ("" emptied)
        const char* held;         // the held plate at Finish
        const char* expect100;    // 100AA (the plate at load) afterwards
        const char* expect101;    // 100AB afterwards
    };
    // Without a swap, 100AA stays reserved if the row keeps it and is freed if PlateNo was
    // emptied. After a swap to 100AB, keeping it frees 100AA. Emptying PlateNo after the swap
    // frees the held 100AB, and 100AA keeps its reservation.
    const Case cases[] = {
        {"not swapped, plate kept", false, "100AA", "100AA", "R/", "A/"},
        {"not swapped, plate emptied", false, "", "100AA", "A/", "A/"},
        {"swapped to another plate", true, "100AB", "100AB", "A/", "R/"},
        {"swapped, then emptied", true, "", "100AB", "R/", "A/"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("F%1").arg(++n);
        AddRegistration(control, {{"PlateNo", "100AA"}});
        // The reservation comes before Open, so the window loads a row whose plate stock already
        // holds for it. It is asserted because the settlement results below would mean nothing
        // without it.
        ASSERT_EQ(ReservePlate(QStringLiteral("100AA")), "100AA");
        TfrmRegEntryDlg& dlg = Open();
        EXPECT_EQ(dlg.PlateAtLoad(), "100AA");
        EXPECT_EQ(dlg.HeldPlate(), "100AA");
        if (c.swapped) {
            // What the plate-number handler does when the clerk takes 100AB.
            ASSERT_EQ(ReservePlate(QStringLiteral("100AB")), "100AB");
            dlg.SetHeldPlate(QStringLiteral("100AB"));
            dlg.SetPlateSwapped(true);
        }
        // PlateNo is set on the row and then brought to its field with ShowField, so that Finish
        // meets the same number in both places.
        Regt().FieldByName(QStringLiteral("PlateNo"))->SetAsString(QString::fromLatin1(c.finalPlate));
        dlg.Form().ShowField(QStringLiteral("PlateNo"));
        // The held plate is set apart from PlateNo because the two differ when the number was
        // emptied: the row then says nothing, and the held plate is the one trace of what was
        // reserved.
        dlg.SetHeldPlate(QString::fromLatin1(c.held));
        dlg.btnSaveClick();
        // Item gives the stock status and control number joined by a slash. A reserved plate
        // therefore reads R/F1 in the first case, while a freed one has no number after the slash
        // and reads A/.
        const QString r100 = QString::fromLatin1(c.expect100) + (c.expect100[0] == 'R' ? control : QString());
        const QString r101 = QString::fromLatin1(c.expect101) + (c.expect101[0] == 'R' ? control : QString());
        EXPECT_EQ(Item(QStringLiteral("100AA")), r100);
        EXPECT_EQ(Item(QStringLiteral("100AB")), r101);
        // Back to stock for the next case.
        for (const char* serial : {"100AA", "100AB"})
            Data()->Execute(QStringLiteral("UPDATE MAIDET SET IvStat = 'A', IvControlID = NULL WHERE IvSerial = ?"),
                            {QString::fromLatin1(serial)});
    }
    // Checked after the loop, so it covers all four cases: the settlement asks and reports
    // nothing.
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
}

// The counterpart of the swapped Finish: here the newly taken plate is given back and the plate at
// load stays with the row.
TEST_F(RegEntryDlgTests, CancelReturnsASwappedPlateAndDiscardsTheEdits)
{
    AddRegistration(QStringLiteral("C0001"), {{"PlateNo", "100AA"}, {"VehMake", "FORD"}});
    ReservePlate(QStringLiteral("100AA"));
    TfrmRegEntryDlg& dlg = Open();
    // The real reservation is made as well as the window's held plate and swap flag. Without it
    // 100AB would be free from the start and the check after Cancel would prove nothing.
    ReservePlate(QStringLiteral("100AB"));
    Regt().FieldByName(QStringLiteral("PlateNo"))->SetAsString(QStringLiteral("100AB"));
    Regt().FieldByName(QStringLiteral("VehMake"))->SetAsString(QStringLiteral("AUDI"));
    dlg.SetHeldPlate(QStringLiteral("100AB"));
    dlg.SetPlateSwapped(true);
    dlg.btnCancelClick();
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
    // Both columns were changed in the edit buffer, so the old values show that the whole edit was
    // dropped and not just the plate number.
    EXPECT_EQ(Value("PlateNo"), "100AA");
    EXPECT_EQ(Value("VehMake"), "FORD");
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
}

// Cancel on a transaction its wizard has just appended keeps the row as it was last saved,
// Incomplete, and the clerk is told so; a row opened from the list, or a new one that is
// no longer Incomplete, goes without a word.
TEST_F(RegEntryDlgTests, CancelOnANewTransactionTellsTheClerkTheRowWasKept)
{
    const struct {
        const char* control;
        TEntryMark mark;
        const char* status;
        bool told;
    } cases[] = {
        {"N1", TEntryMark::New, "A", true},
        {"N2", TEntryMark::Existing, "A", false},
        {"N3", TEntryMark::None, "A", false},
        {"N4", TEntryMark::New, "H", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const QString control = QString::fromLatin1(c.control);
        AddRegistration(control, {{"Status", QString::fromLatin1(c.status)}, {"VehMake", "FORD"}});
        // The mark is set before Open, as a caller of the window would do, and anew for each case
        // so that no mark is carried over from the one before.
        SetEntryMark(c.mark);
        TfrmRegEntryDlg& dlg = Open();
        // Prompts from opening are dropped here, so the list compared at the end holds only what
        // Cancel says.
        m_prompts->Clear();
        // Needed for the H row, which opens in Browse. With it, all four cases have an unposted
        // AUDI that Cancel must discard.
        Regt().Edit();
        Regt().FieldByName(QStringLiteral("VehMake"))->SetAsString(QStringLiteral("AUDI"));
        dlg.btnCancelClick();
        EXPECT_TRUE(dlg.Cancelled());
        // Both columns are read from storage, so the message about the row being kept is checked
        // against what is really there.
        EXPECT_EQ(StoredColumn(control, "Status"), QString::fromLatin1(c.status));
        EXPECT_EQ(StoredColumn(control, "VehMake"), "FORD");
        const QStringList told{QStringLiteral("Control # %1 was kept as an Incomplete transaction.\rDelete it in the "
                                              "Registration Selection list if it is not wanted.")
                                   .arg(control)};
        EXPECT_EQ(m_prompts->Texts(), c.told ? told : QStringList()) << AskedTexts();
    }
}

// Cancel normally only discards edits, but here it may also have to write: a row must not keep a
// plate that stock no longer holds as reserved for it.
TEST_F(RegEntryDlgTests, CancelTakesAPlateThatIsNoLongerUsableOffTheRow)
{
    for (const char* status : {"D", "M", "S", "R"}) {
        SCOPED_TRACE(status);
        const QString control = QStringLiteral("X%1").arg(QString::fromLatin1(status));
        AddRegistration(control, {{"PlateNo", "100AC"}, {"Validated", "True"}, {"PlateExpDate", QDate(2026, 5, 1)}});
        // The stock row is written directly, because a normal reservation could only give R. The
        // control number matches in all cases, so the status alone makes the difference.
        Data()->Execute(QStringLiteral("UPDATE MAIDET SET IvStat = ?, IvControlID = ? WHERE IvSerial = '100AC'"),
                        {QString::fromLatin1(status), control});
        TfrmRegEntryDlg& dlg = Open();
        dlg.btnCancelClick();
        // R is the one status that lets the plate stay. For D, M and S the number, its type and
        // its expiration date are emptied together, and Validated falls because the validation was
        // made with the plate on the row.
        const bool gone = QByteArray(status) != "R";
        EXPECT_EQ(Value("PlateNo").isEmpty(), gone);
        EXPECT_EQ(Value("PlateTypeKELB").isEmpty(), gone);
        EXPECT_EQ(Regt().FieldByName(QStringLiteral("PlateExpDate"))->IsNull(), gone);
        EXPECT_EQ(Regt().FieldByName(QStringLiteral("Validated"))->AsBoolean(), !gone);
        EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
    }
}

// --- control number ---------------------------------------------------------------------

TEST_F(RegEntryDlgTests, ControlNumberChangeIsRefusedWhenTakenAndMovesThePlateWhenFree)
{
    AddRegistration(QStringLiteral("OTHER"));
    AddRegistration(QStringLiteral("C0001"), {{"PlateNo", "100AA"}});
    ReservePlate(QStringLiteral("100AA"));
    TfrmRegEntryDlg& dlg = Open();
    // Starts on another page, so that the jump to the Vehicle page after the refusal can be seen.
    ShowPage("tsPlateSheet");

    // Taken in this company: refused, the row keeps its number.
    dlg.osfControl->setText(QStringLiteral("OTHER"));
    // The exit handler is called directly, since focus does not move in a window that is not
    // shown. The same call follows each new text below.
    dlg.osfControlExit();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Control # OTHER already exists for company FIRST MOTORS"});
    EXPECT_EQ(m_prompts->Asked().value(0).kind, mtError);
    EXPECT_EQ(Value("Control"), "C0001");
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");

    // Emptied: the row's number comes back.
    dlg.osfControl->setText(QString());
    dlg.osfControlExit();
    EXPECT_EQ(dlg.osfControl->text(), "C0001");

    // Free: the row and the plate's inventory row take it.
    dlg.osfControl->setText(QStringLiteral("C0002"));
    // The stock item follows at once, before the row is posted. If it stayed on C0001, the
    // reservation would point to a number the registration no longer has.
    dlg.osfControlExit();
    EXPECT_EQ(Value("Control"), "C0002");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0002");

    // Posted, then Cancel: the old number and the plate come back.
    dlg.SaveRegistration(false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Control FROM MAREGT WHERE Control LIKE 'C%'")), QStringList{"C0002"});
    dlg.btnCancelClick();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Control FROM MAREGT WHERE Control LIKE 'C%'")), QStringList{"C0001"});
    EXPECT_EQ(Value("Control"), "C0001");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
}

TEST_F(RegEntryDlgTests, ControlNumberFieldRefusesWhatAControlNumberCannotHold)
{
    AddRegistration(QStringLiteral("C0001"));
    TfrmRegEntryDlg& dlg = Open();
    dlg.osfControl->clear();
    // Letters are raised to capitals and the slash, the space and the dot are dropped one by one,
    // so seven keys leave AB1X.
    QTest::keyClicks(dlg.osfControl, QStringLiteral("ab/1 .x"));
    EXPECT_EQ(dlg.osfControl->text(), "AB1X");
    dlg.osfControl->clear();
    // The text is filtered character by character and not refused as a whole: the two dots and the
    // slash go, and etc arrives as ETC.
    dlg.osfControl->insert(QStringLiteral("../etc"));   // a paste keeps what a control number may hold
    EXPECT_EQ(dlg.osfControl->text(), "ETC");
}

// --- toolbar ----------------------------------------------------------------------------

TEST_F(RegEntryDlgTests, ValidateFillsTheMessagesAndDecidesTransmit)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehVIN", "BADVIN"}, {"Validated", "False"}});
    TfrmRegEntryDlg& dlg = Open();
    EXPECT_FALSE(dlg.btnTransmit->isEnabled());
    dlg.btnValidateClick();
    // No exact number is expected, since that depends on the rule table. The BADVIN row has to
    // produce at least one message.
    EXPECT_GT(dlg.lbMessages->count(), 0);
    QStringList shown;
    for (int i = 0; i < dlg.lbMessages->count(); ++i)
        shown << dlg.lbMessages->item(i)->text();
    // The screen list is compared with the same number of stored messages from the start, so order
    // and wording must agree while the list may be the shorter one.
    EXPECT_EQ(shown, Messages(QStringLiteral("C0001")).mid(0, shown.size()));
    EXPECT_EQ(dlg.lblValidation->text(), QString());
    EXPECT_FALSE(dlg.btnTransmit->isEnabled());
    // Validate does not post.
    EXPECT_EQ(Regt().State(), db::DataSetState::Edit);

    // Whatever the rules, a validated row offers Transmit; a change of Lien Attached takes
    // it away until the next validation.
    Regt().FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
    dlg.RefreshScreenState();
    EXPECT_TRUE(dlg.btnTransmit->isEnabled());
    auto* liens = dlg.Form().As<QLineEdit>("odsfLiensAttached");
    ASSERT_NE(liens, nullptr);
    // Typing into the field is enough to take Transmit away. Nothing is posted and the focus does
    // not have to leave the field.
    QTest::keyClicks(liens, QStringLiteral("Y"));
    EXPECT_FALSE(dlg.btnTransmit->isEnabled());
}

TEST_F(RegEntryDlgTests, TransmitCompletesTheRowAndRefreshesTheScreen)
{
    AddRegistration(QStringLiteral("C0001"), {{"PlateNo", "100AA"}, {"Validated", "True"}});
    ReservePlate(QStringLiteral("100AA"));
    AddQuantityStock();
    TfrmRegEntryDlg& dlg = Open();
    ASSERT_TRUE(dlg.btnTransmit->isEnabled());
    dlg.btnTransmitClick();
    // The exchange has to be over when the click returns. The checks that follow read the result
    // without waiting.
    EXPECT_FALSE(HostExchangeActive());
    EXPECT_EQ(Value("Status"), "Z");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "I/C0001");
    // The window stays open on the row, so the caption and the buttons must be refreshed from
    // status Z and not left as they were for the incomplete row.
    EXPECT_EQ(dlg.lblStatus->text(), "Complete");
    EXPECT_FALSE(dlg.btnTransmit->isEnabled());
    EXPECT_FALSE(dlg.btnValidate->isEnabled());
    EXPECT_FALSE(dlg.osfControl->isEnabled());
    EXPECT_EQ(Regt().State(), db::DataSetState::Browse);
}

TEST_F(RegEntryDlgTests, EditReopensAValidatedRow)
{
    // The key and the lifetime flag are filled so that reopening has something to reset. Both
    // belong to the earlier validation and must not survive into a row that can be changed again.
    AddRegistration(QStringLiteral("C0001"),
                    {{"Status", "V"}, {"Validated", "True"}, {"ValidatedTransKey", "K1"}, {"LifetimeRegt", "Y"}});
    TfrmRegEntryDlg& dlg = Open();
    EXPECT_FALSE(Enabled("odsfVehVIN"));
    // Uses the button and not the handler, so the connection between the two is tested as well.
    dlg.btnEdit->click();
    EXPECT_EQ(Value("Status"), "A");
    EXPECT_EQ(Value("LifetimeRegt"), "N");
    EXPECT_EQ(Value("ValidatedTransKey"), "");
    EXPECT_FALSE(Regt().FieldByName(QStringLiteral("Validated"))->AsBoolean());
    EXPECT_TRUE(Enabled("odsfVehVIN"));
    EXPECT_FALSE(dlg.btnEdit->isEnabled());
    // Status A alone does not allow Transmit. Validated was reset too, so the clerk has to
    // validate again first.
    EXPECT_FALSE(dlg.btnTransmit->isEnabled());
}

TEST_F(RegEntryDlgTests, TemplateStoresTheRowUnderTheNameOrNothingOnCancel)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehMake", "FORD"}});
    TfrmRegEntryDlg& dlg = Open();
    QString answer;
    bool ok = false;
    // The hook replaces the name dialog. It captures by reference, so changing answer and ok later
    // in the test changes what the next call returns.
    RegEntryHooks().askTemplateName = [&](QWidget*, QString& name) {
        name = answer;
        return ok;
    };
    // With ok still false the question counts as cancelled, and no template row may be written.
    dlg.btnSaveTemplateClick();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT Name FROM MAREGTPT")).isEmpty());

    answer = QStringLiteral("FORDS");
    ok = true;
    dlg.btnSaveTemplateClick();
    // The joined row shows that the company and the name were added to the copied registration
    // values, and that the new template is not made the default.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CompanyId, Name, DefaultTemplate, VehMake FROM MAREGTPT")),
              QStringList{"1/FORDS/False/FORD"});
    // The same name again: the template table's key refuses it.
    EXPECT_THROW(dlg.btnSaveTemplateClick(), EDatabaseError);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM MAREGTPT")), QStringList{"1"});
    // The table has to be closed after the refused insert as well as after a successful one, so
    // the exception must not skip the closing.
    EXPECT_FALSE(dmPELLOXRegt->RegtTemplateRegtTbl()->Active());
}

TEST_F(RegEntryDlgTests, HelpTakesTheContextOfTheActivePage)
{
    AddRegistration(QStringLiteral("C0001"));
    TfrmRegEntryDlg& dlg = Open();
    // This row is not set up as a lease, so the Lessee tab is made visible by hand to let its page
    // become the current one.
    dlg.pgcRegiEnt->setTabVisible(dlg.pgcRegiEnt->indexOf(dlg.Form().Page(QStringLiteral("tsLesseeSheet"))), true);
    QList<int> contexts;
    RegEntryHooks().showHelp = [&](int context) { contexts << context; };
    for (const char* page : {"tsVehicleSheet", "tsOwnerSheet", "tsLesseeSheet", "tsLienSheet", "tsPlateSheet", "tsDocSheet"}) {
        ShowPage(page);
        dlg.btnHelpClick();
    }
    // One context for each page in the order visited. The numbers do not follow the page order, so
    // the mapping has to be kept page by page.
    EXPECT_EQ(contexts, (QList<int>{204, 202, 203, 205, 206, 0}));
}

// eForms and the Documents page work on the registration's own number, not on a number
// still being typed into the control field.
TEST_F(RegEntryDlgTests, EFormsAndDocumentsUseTheRowsControlNumber)
{
    Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET KELBCode = 'KELB0001'"));
    AddRegistration(QStringLiteral("C0001"));
    QStringList calls;
    // The eForms link the window asks: the ticket of the company's KELBCode, then the page.
    class EFormsLink final : public IInquiryServices {
    public:
        // The link installs itself and its destructor puts the test services back, so the
        // replacement lasts as long as this local object. It is declared before the window opens
        // and after the list it writes to, which must outlive it.
        explicit EFormsLink(QStringList& calls) : m_calls(calls) { InstallInquiryServices(this); }
        ~EFormsLink() override { ResetTestServices(); }
        bool VerifyInsurance(db::DataSet&) override { return false; }
        bool CreateVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&,
                                  const QString&) override
        {
            return false;
        }
        bool TransmitVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&) override
        {
            return false;
        }
        bool FindInquiryAnswer(const QString&, QHash<QString, QString>&) override { return false; }
        bool ExecuteNameInquiry() override { return false; }
        QString GetHostTicket(const QString& kelbCode, const QString& service) override
        {
            // Both overrides append to the same list as the documents hook, so the order of the
            // calls is recorded along with their arguments.
            m_calls << QStringLiteral("ticket %1 %2").arg(kelbCode, service);
            return QStringLiteral("T1");
        }
        void OpenEForm(const QString& ticket, const QString& control) override
        {
            m_calls << QStringLiteral("eforms %1 %2").arg(ticket, control);
        }

    private:
        QStringList& m_calls;
    } link(calls);
    RegEntryHooks().openDocuments = [&](QWidget*, const QString&, const QString& control, db::DataSet&) {
        calls << QStringLiteral("documents %1").arg(control);
    };
    TfrmRegEntryDlg& dlg = Open();
    // The exit handler is not called, so TYPING stands in the field while the row still says
    // C0001.
    dlg.osfControl->setText(QStringLiteral("TYPING"));
    dlg.btnEFormsClick();
    // Turning to the page is what opens the documents; no button is involved.
    ShowPage("tsDocSheet");
    // The ticket is asked for first and its answer T1 is passed on with the page. C0001 in both
    // later entries shows that TYPING was ignored.
    EXPECT_EQ(calls, (QStringList{"ticket KELB0001 EFORMS", "eforms T1 C0001", "documents C0001"}));
}

TEST_F(RegEntryDlgTests, TemplateAsksTheNameInTheSaveToTemplateDialog)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehMake", "FORD"}});
    TfrmRegEntryDlg& dlg = Open();
    // The driver is prepared before the click because the dialog is modal: btnSaveTemplateClick
    // does not return until the dialog has been answered.
    ModalDriver driver(QStringLiteral("frmSaveTemplate"));
    driver.Then([](QDialog& dialog) {
        auto& ask = static_cast<TfrmSaveTemplate&>(dialog);
        // The name is typed in small letters and stored as FORDS, so it is capitalised on the way
        // from the field to the table.
        QTest::keyClicks(ask.osfTemplateName, QStringLiteral("fords"));
        ask.OKbtn->click();
    });
    dlg.btnSaveTemplateClick();
    // Without this check a dialog that never appeared would go unnoticed here, as the steps would
    // simply not have run.
    EXPECT_TRUE(driver.AllStepsRun());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name, VehMake FROM MAREGTPT")), QStringList{"FORDS/FORD"});
}

// New is a Finish followed by a load in the same window: the old row is saved, the wizard appends
// the next one, and the window takes it over without closing.
TEST_F(RegEntryDlgTests, NewSavesThisRegistrationAndGoesOnWithTheWizardsRow)
{
    AddRegistration(QStringLiteral("C0001"), {{"PlateNo", "100AA"}, {"Lien1Name", "NO"}});
    ReservePlate(QStringLiteral("100AA"));
    TfrmRegEntryDlg& dlg = Open();
    ModalDriver driver(QStringLiteral("frmRegWizard"));
    driver.Then([](QDialog& dialog) {
        auto& wizard = static_cast<TfrmRegWizard&>(dialog);
        wizard.edtControl->setText(QStringLiteral("C0002"));
        wizard.cmdOK->click();
    });
    dlg.btnNewClick();
    EXPECT_TRUE(driver.AllStepsRun());
    EXPECT_EQ(Value("Control"), "C0002");
    // The values remembered at load must be those of the new row. If 100AA were still the plate at
    // load, a later settlement could free a plate that belongs to C0001.
    EXPECT_EQ(dlg.ControlAtLoad(), "C0002");
    EXPECT_EQ(dlg.osfControl->text(), "C0002");
    EXPECT_EQ(dlg.PlateAtLoad(), "");
    EXPECT_EQ(dlg.TransTypeAtLoad(), "NA");
    EXPECT_EQ(Regt().State(), db::DataSetState::Edit);
    // The first registration was saved on the way.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumLiens FROM MAREGT WHERE Control = 'C0001'")), QStringList{"N"});
    // Saving the first registration on the way must leave its plate reserved, since the row keeps
    // it.
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
}

// After an idle log-off the window closes without a clerk: the plate taken in it goes back
// to stock and the row keeps what was posted.
TEST_F(RegEntryDlgTests, ClosingAfterTheLogOffReturnsTheSwappedPlate)
{
    // Same preparation as for Cancel: both plates reserved, 100AB in the edit buffer and AUDI not
    // yet posted.
    AddRegistration(QStringLiteral("C0001"), {{"PlateNo", "100AA"}, {"VehMake", "FORD"}});
    ReservePlate(QStringLiteral("100AA"));
    TfrmRegEntryDlg& dlg = Open();
    ReservePlate(QStringLiteral("100AB"));
    Regt().FieldByName(QStringLiteral("PlateNo"))->SetAsString(QStringLiteral("100AB"));
    Regt().FieldByName(QStringLiteral("VehMake"))->SetAsString(QStringLiteral("AUDI"));
    dlg.SetHeldPlate(QStringLiteral("100AB"));
    dlg.SetPlateSwapped(true);
    // The session flag is cleared after the swap. It is what turns the close box from saving, as
    // for a logged-on clerk, into giving back.
    LoggedOn() = false;
    EXPECT_TRUE(dlg.close());
    EXPECT_EQ(Item(QStringLiteral("100AB")), "A/");
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    // Neither the new plate nor AUDI reached the table, so the unposted edit was dropped and not
    // saved.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PlateNo, VehMake FROM MAREGT WHERE Control = 'C0001'")),
              QStringList{"100AA/FORD"});
}

// --- keys and focus in a shown window ---------------------------------------------------

// Keys and focus moves in the shown window (a suite of its own).
using RegEntryDlgFocusTests = RegEntryDlgTests;

// Uses Show and not Open, because focus moves only in a shown window. NumLiens serves as the trace
// of a save: it stays empty until the row is saved and then reads N.
TEST_F(RegEntryDlgFocusTests, TabbingOutOfAPageTurnsItAndOutOfPlateFeesSaves)
{
    AddRegistration(QStringLiteral("C0001"), {{"Lien1Name", "NO"}});
    TfrmRegEntryDlg& dlg = Show();

    // Forward out of the Vehicle page: the Owner page and its first control.
    Control("odnfVehTradeIn2Amt")->setFocus(Qt::TabFocusReason);
    // Settle is called after each focus move or key so that follow-up work has run before the next
    // step looks at the page or the focus.
    Settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(CurrentPage(), "tsOwnerSheet");
    EXPECT_EQ(QApplication::focusWidget(), Control("dblcbOwner1Type"))
        << QApplication::focusWidget()->objectName().toStdString();

    // Backward out of the Owner page (over the page tabs): the Vehicle page and its last
    // control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    Settle();
    // The first step back lands on the page tabs, which still belong to the Owner page. Only the
    // second leaves them and turns the page.
    EXPECT_EQ(CurrentPage(), "tsOwnerSheet");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    Settle();
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
    EXPECT_EQ(QApplication::focusWidget(), Control("odnfVehTradeIn2Amt"))
        << QApplication::focusWidget()->objectName().toStdString();

    // Turning the page under a field is no tabbing out of it.
    ShowPage("tsPlateSheet");
    Settle();
    EXPECT_EQ(CurrentPage(), "tsPlateSheet");
    // The field lost its focus because the page was changed, which must not count as leaving the
    // last control: nothing has been saved yet.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT NumLiens FROM MAREGT WHERE Control = 'C0001'")).value(0).isEmpty());

    // Forward out of the Plate/Fees page: saved, not closed, the focus on the toolbar.
    Control("odnfVehMSRP")->setFocus(Qt::TabFocusReason);
    Settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(CurrentPage(), "tsPlateSheet");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Finished());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(dlg.ToolBar))
        << QApplication::focusWidget()->objectName().toStdString();
    // The save is seen in the table while the row is back in edit state, so the clerk can go on
    // changing it in the window that is still open.
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumLiens FROM MAREGT WHERE Control = 'C0001'")), QStringList{"N"});
    EXPECT_EQ(Regt().State(), db::DataSetState::Edit);
}

TEST_F(RegEntryDlgFocusTests, StatusPanelAndYearRefusalsKeepTheFocusAndBlockValidate)
{
    struct Case {
        const char* control;
        const char* typed;
        const char* message;
    };
    // Each entry is short of the required length: eight characters where nine are needed, and two
    // or three digits for a four-digit year.
    const Case cases[] = {
        {"odsfDealerNbr", "12345678", "Invalid dealer number. Must be 9 characters long."},
        {"odsfVehYear", "24", "Entered year must be 4 digit year."},
        {"odsfTradeInYear", "202", "Entered year must be 4 digit year."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // An importer with sale type D is the combination that both shows and enables the dealer
        // number. The year fields do not need it but share the setup.
        SetCompanyType(QStringLiteral("I"));
        AddRegistration(QStringLiteral("Y%1").arg(++n), {{"DealerSale", "D"}});
        TfrmRegEntryDlg& dlg = Show();
        // The dealer number is a member of the window itself, while the year fields are found by
        // name among the page controls.
        QWidget* field = QByteArray(c.control) == "odsfDealerNbr" ? dlg.odsfDealerNbr : Control(c.control);
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        Settle();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        m_prompts->Clear();
        QTest::keyClick(field, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(m_prompts->Texts(), QStringList{QString::fromLatin1(c.message)});
        // The refusal puts the focus back on the field and leaves an error pending, which is the
        // state that makes Validate return without doing anything.
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(dlg.EntryController()->ErrorPending());
        // Validate does nothing while the field is refused.
        dlg.btnValidateClick();
        EXPECT_EQ(dlg.lbMessages->count(), 0);
        EXPECT_TRUE(Messages(QStringLiteral("Y%1").arg(n)).isEmpty());
        dlg.btnCancelClick();
    }
}

TEST_F(RegEntryDlgFocusTests, SmallHandlersOfTheFields)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehGrossWeight", "5200"}, {"RegisteredWeight", QVariant()}});
    TfrmRegEntryDlg& dlg = Show();

    // "c" in a date field is today.
    ShowPage("tsPlateSheet");
    // The page has to be current first, as a control on a hidden page cannot take the focus.
    QWidget* purchase = Control("odpfVehPurchaseDate");
    purchase->setFocus(Qt::TabFocusReason);
    Settle();
    QTest::keyClick(purchase, Qt::Key_C);
    // The date is in the row right after the key, before the field is left.
    EXPECT_EQ(Regt().FieldByName(QStringLiteral("VehPurchaseDate"))->AsDate(), QDate(2024, 5, 15));

    // "Use GVW" copies the gross weight into the registered weight.
    static_cast<QPushButton*>(Control("btnGVWToRVW"))->click();
    // The registered weight was NULL, so 5200 can only have come from the gross weight. The row
    // and the field are both checked, since a copy to the row alone would leave the screen blank.
    EXPECT_EQ(Value("RegisteredWeight"), "5200");
    EXPECT_EQ(dlg.Form().Value(QStringLiteral("odsfRegWeight")), "5200");
}

// --- pages ------------------------------------------------------------------------------

TEST_F(RegEntryDlgTests, PagesTurnWithWrapAndSkipHiddenOnes)
{
    AddRegistration(QStringLiteral("C0001"), {{"Owner1Type", "I"}});
    TfrmRegEntryDlg& dlg = Open();
    QTabWidget& pages = *dlg.pgcRegiEnt;
    EXPECT_FALSE(pages.isTabVisible(pages.indexOf(dlg.Form().Page("tsLesseeSheet"))));
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
    // Going back from the first page wraps to the last one, and the next step forward wraps to the
    // first again.
    dlg.PriorPage();
    EXPECT_EQ(CurrentPage(), "tsDocSheet");
    dlg.NextPage();
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
    dlg.NextPage();
    EXPECT_EQ(CurrentPage(), "tsOwnerSheet");
    dlg.NextPage();
    EXPECT_EQ(CurrentPage(), "tsLienSheet");   // the hidden Lessee page is skipped
    dlg.PriorPage();
    EXPECT_EQ(CurrentPage(), "tsOwnerSheet");

    // Ctrl+PageDown / Ctrl+PageUp on key release.
    ShowPage("tsDocSheet");
    // Only the release is sent, with no press before it, and it goes to the window itself. From
    // the last page, PageDown wraps just as NextPage does.
    QTest::keyRelease(&dlg, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
    QTest::keyRelease(&dlg, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(CurrentPage(), "tsDocSheet");
}

TEST_F(RegEntryDlgTests, ToolbarCarriesEveryButtonWithCaptionAndHint)
{
    AddRegistration(QStringLiteral("C0001"));
    TfrmRegEntryDlg& dlg = Open();
    EXPECT_EQ(dlg.windowTitle(), "Registration Entry");
    const QList<std::tuple<QToolButton*, const char*, const char*>> buttons = {
        {dlg.btnNew, "&New", "Create new registration"},
        {dlg.btnSave, "&Finish", "Save changes and close the form"},
        {dlg.btnCancel, "&Cancel", "Cancel changes and close the form"},
        {dlg.btnSaveTemplate, "Te&mplate", "Save registration data to template"},
        {dlg.btnPrint, "&Print", "Print messages"},
        {dlg.btnTransmit, "&Transmit", "Transmit registration to KELB"},
        {dlg.btnValidate, "&Validate", "Validate this registration"},
        {dlg.btnEForms, "e&Forms", "Process registration via eForms"},
        {dlg.btnHelp, "&Help", ""},
    };
    for (const auto& [button, caption, hint] : buttons) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(caption));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(hint));
        // A button without focus leaves it in the field being edited, so clicking the toolbar does
        // not by itself count as leaving that field.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace

// Enter moves on like Tab: in a field at once; in a combo box with its list closed after
// its exit rules have run.
TEST_F(RegEntryDlgFocusTests, EnterMovesToTheNextControl)
{
    AddRegistration(QStringLiteral("C0001"));
    Show();
    struct Case {
        const char* from;
        const char* to;
    };
    // The first line is a plain text field and the other two are combo boxes with their lists
    // closed. The last one goes from a combo box to a text field.
    const Case cases[] = {
        {"odsfVehModel", "odsfVehModelNbr"},
        {"dblcbVehPrimColor", "dblcbVehSecondColor"},
        {"dblcbVehSecondColor", "odsfVehCyl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QWidget* from = Control(c.from);
        from->setFocus(Qt::TabFocusReason);
        Settle();
        // Asserted because the key is sent to whichever widget has the focus. If it were another
        // one, the move would be judged from the wrong starting point.
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(QApplication::focusWidget(), Control(c.to))
            << QApplication::focusWidget()->objectName().toStdString();
    }
}

} // namespace
