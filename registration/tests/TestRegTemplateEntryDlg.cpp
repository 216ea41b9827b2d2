// The template entry window on the template row the list left it: its read-only state,
// the Lessee page, the sale type and dealer number, the transaction type and plate type,
// the price question, the field checks, the zip look-ups, the keys and the way out
// (Save, Cancel, Exit).

#include "RegEntryDlgTest.h"

#include "ComboPick.h"
#include "TfrmRegTemplateEntryDlg.h"
#include "ValidationFieldErrors.h"
#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "TestTables.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/Field.h"
#include "entryform/TEntryForm.h"
#include "ui/PromptService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The tests put the shared template row into a state first, open the dialog on it with ShowEntry,
// work its controls, and read the outcome from the row (Tpl), the control (Form().Value) or the
// stored table (Rows). Control and TypeAndLeave hide the helpers of the same names in the base
// fixture, so here they act on m_entry, and TypeAndLeave takes the next control rather than
// answers to prompts.
class RegTemplateEntryDlgTests : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because m_tbls belongs to it. The GarTown table is ensured
        // here since the zip, city and garage tests read it and one of them adds to it.
        RegEntryDlgTest::SetUp();
        m_tbls->EnsureGarTownTable();
        Template().Open();
    }
    void TearDown() override
    {
        // Teardown runs from the user of the data to its source: the dialog goes before the row
        // and the company data it works on, and the base fixture comes last. In a test that showed
        // no dialog the pointer is null, and deleting null does nothing.
        delete m_entry.data();
        m_data.reset();
        Context().Free(AppContext::Module::CompanyData);
        RegEntryDlgTest::TearDown();
    }

    // The saved owners, lienholders and insurers the name lists offer.
    void AddChoiceTables()
    {
        // Call this before ShowEntry, as the tests that pick names do. The company data module is
        // created last, once the tables and their rows exist.
        CreateLayoutTables(*Data(), {"MAOWNER", "MALIENHD", "MAINSURE"});
        Data()->Execute(QStringLiteral(
            "INSERT INTO MAOWNER (LastName, FirstName, MailAddress1, MailAddress2, MailCity, MailState, MailZip, "
            "County, Type, License) VALUES ('DOE', 'JANE', '1 MAIN ST', 'APT 2', 'AMHERST', 'MA', '01002', "
            "'AMHERST', 'I', 'S1234567')"));
        // The two lienholders differ in their codes on purpose: C00001 passes the lien code check,
        // L0000101 fails it.
        Data()->Execute(QStringLiteral("INSERT INTO MALIENHD (LastName, Address, City, State, Zip, LienCode) "
                                       "VALUES ('FIRST BANK', '9 BANK ST', 'BOSTON', 'MA', '02108', 'C00001'), "
                                       "('OLD LENDER', '1 OLD RD', 'SALEM', 'MA', '01970', 'L0000101')"));
        Data()->Execute(QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) VALUES ('101', 'SAFE MUTUAL')"));
        m_data = &Context().CreateCompanyDataModule();
    }

    db::DataSet& Template() const { return *dmPELLOXRegt->RegtTemplateTbl(); }
    // Reads the current row, not the control and not the stored table. An expected QString()
    // compares equal to an empty string, so these checks do not tell a null column from an empty
    // one.
    QString Tpl(const char* column) const { return Template().FieldByName(QString::fromLatin1(column))->AsString(); }
    void SetTpl(const char* column, const QString& value)
    {
        Template().FieldByName(QString::fromLatin1(column))->SetAsString(value);
    }

    // A new template row, as the list's New leaves it (insert state).
    void NewTemplate(const Values& values = {})
    {
        // Append starts a pending row and nothing here posts it, so the table stays unchanged
        // until the dialog saves or StoredTemplate posts. The given values are written last and
        // can override the two defaults.
        Template().Append();
        Template().FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        Template().FieldByName(QStringLiteral("DefaultTemplate"))->SetAsBoolean(false);
        for (const auto& [column, value] : values)
            Template().FieldByName(column)->SetAsString(value.toString());
    }
    // A stored template, the row left in browse state (opened read-only) or edit state.
    void StoredTemplate(const QString& name, bool edit, const Values& values = {})
    {
        NewTemplate(values);
        // The name is set after the other values, so it wins over a "Name" among them. Post then
        // stores the row, and without the Edit below the dialog finds it in browse state, which it
        // treats as read-only.
        SetTpl("Name", name);
        Template().Post();
        if (edit)
            Template().Edit();
    }
    // Counts by query on the stored table, so a row still in insert state is not included.
    int StoredCount() const { return Rows(QStringLiteral("SELECT Name FROM MAREGTPT")).size(); }

    TfrmRegTemplateEntryDlg& ShowEntry()
    {
        // A loop over cases calls this repeatedly. The previous dialog is deleted first, which
        // also ends the life of the reference returned for it. The window must be active before a
        // test goes on, because keyboard focus is only given inside an active window.
        delete m_entry.data();
        m_entry = new TfrmRegTemplateEntryDlg();
        m_entry->show();
        m_entry->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_entry));
        Settle();
        return *m_entry;
    }
    TEntryForm& Form() const { return m_entry->Form(); }
    QWidget* Control(const char* name) const { return Form().Widget(QString::fromLatin1(name)); }
    // Turns to the page that holds the control before focusing it, since a widget on a hidden page
    // cannot take the focus at once. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    void FocusOn(const char* name)
    {
        QWidget* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        for (int i = 0; i < m_entry->pgcTemplate->count(); ++i)
            if (m_entry->pgcTemplate->widget(i)->isAncestorOf(control))
                m_entry->pgcTemplate->setCurrentIndex(i);
        Settle();
        control->setFocus(Qt::OtherFocusReason);
        Settle();
        ASSERT_EQ(Focused(), QString::fromLatin1(name));
    }
    // Types into a field and leaves it for the next one, as the clerk's Tab does.
    void TypeAndLeave(const char* name, const QString& text, const char* next)
    {
        FocusOn(name);
        auto* edit = qobject_cast<QLineEdit*>(Control(name));
        // An editable combo box is typed into through its inner line edit. A combo box without one
        // yields null and stops at the assertion below.
        if (auto* combo = qobject_cast<QComboBox*>(Control(name)))
            edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr) << name;
        // With the old text selected, the first key replaces it. Empty text sends no key at all
        // and so leaves the old content standing; use Choose with an empty code to empty a combo
        // box.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The focus is moved directly, with Tab only as the stated reason, so the target does not
        // depend on the tab order. The next control should be on the page being shown, as a hidden
        // one gets the focus only when it appears.
        Control(next)->setFocus(Qt::TabFocusReason);
        Settle();
    }
    // Opens a combo's list and chooses the item of the code ("" empties the box).
    void Choose(const char* name, const QString& code)
    {
        auto* combo = qobject_cast<TMapComboBox*>(Control(name));
        ASSERT_NE(combo, nullptr) << name;
        // Index -1 means no item and is passed on only for an empty code. A code missing from the
        // list fails the assertion instead of silently emptying the box. The focus is not moved
        // here, so callers normally use FocusOn first.
        const int index = code.isEmpty() ? -1 : CodeItemIndex(*combo, code);
        if (!code.isEmpty()) {
            ASSERT_GE(index, 0) << qPrintable(code);
        }
        PickComboItem(*combo, index, Settle);
    }
    // Asks isHidden rather than isVisible, because a control on a page that is not in front is
    // invisible without having been hidden itself.
    bool Shown(const char* name) const { return !Control(name)->isHidden(); }
    // Closing leaves the object alive until the next ShowEntry or the teardown, so tests can still
    // read result() and the buttons afterwards.
    bool Closed() const { return !m_entry->isVisible(); }

    // A QPointer turns null by itself if the dialog is destroyed elsewhere, so the deletes in
    // ShowEntry and TearDown cannot hit it twice.
    QPointer<TfrmRegTemplateEntryDlg> m_entry;
    // Filled only by AddChoiceTables and empty in the other tests.
    ContextHeld<TdmPELLOXData> m_data;
};

TEST_F(RegTemplateEntryDlgTests, EveryHandlerThePagesNameIsRegistered)
{
    StoredTemplate(QStringLiteral("DEMO"), true);
    ShowEntry();
    EXPECT_EQ(Form().MissingHandlers(), QStringList());
}

TEST_F(RegTemplateEntryDlgTests, ATemplateOpenedReadOnlyTakesNoInputAndSaveOnlyCloses)
{
    // The sale type D would normally enable the dealer number, so finding that field disabled as
    // well shows that the read-only state takes precedence.
    StoredTemplate(QStringLiteral("DEMO"), false, {{"DealerSale", "D"}, {"DealerSaleNbr", "123456789"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();

    // The loop runs over the form's own definition, so a control added to the pages later is
    // covered without a change here.
    for (const TEntryControlDef& control : Form().Definition().controls)
        EXPECT_FALSE(Control(qPrintable(control.name))->isEnabled()) << qPrintable(control.name);
    EXPECT_EQ(Form().Value(QStringLiteral("odsfName")), QStringLiteral("DEMO"));

    dlg.btnSave->click();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Save still answers Accepted, but the row is left in browse state: nothing was put into edit
    // or posted on the way.
    EXPECT_EQ(Template().State(), db::DataSetState::Browse);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(RegTemplateEntryDlgTests, OwnerTypeLShowsTheLesseePageInsteadOfTheOwnersGarage)
{
    // The lessee page and the owner's garage field take turns. Type L shows the page and hides
    // cbxOwnerCounty; an empty type without lessee data reverses both.
    NewTemplate();
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    EXPECT_EQ(Focused(), QStringLiteral("odsfName"));
    EXPECT_FALSE(dlg.LesseePageVisible());
    EXPECT_TRUE(Shown("cbxOwnerCounty"));

    FocusOn("dblcbOwner1Type");
    Choose("dblcbOwner1Type", QStringLiteral("L"));
    EXPECT_EQ(Tpl("Owner1Type"), QStringLiteral("L"));
    EXPECT_TRUE(dlg.LesseePageVisible());
    EXPECT_FALSE(Shown("cbxOwnerCounty"));

    // Emptied again, and left: without lessee data the page goes.
    Choose("dblcbOwner1Type", QString());
    Control("odsfOwner1FID")->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_EQ(Tpl("Owner1Type"), QString());
    EXPECT_FALSE(dlg.LesseePageVisible());
    EXPECT_TRUE(Shown("cbxOwnerCounty"));
}

TEST_F(RegTemplateEntryDlgTests, LesseeDataKeepsTheLesseePageAndItsZipFillsTheGarageWhenItAppears)
{
    // Any lessee field brings the page up, whatever the owner type.
    StoredTemplate(QStringLiteral("LEASE"), true, {{"Owner1Type", "C"}, {"LesseeFID", "123456789"}});
    // Owner type C alone would not bring the page up; the filled LesseeFID does.
    TfrmRegTemplateEntryDlg& first = ShowEntry();
    EXPECT_TRUE(first.LesseePageVisible());
    first.btnExit->click();
    // Exit leaves the stored row in edit state, so that edit is dropped before the next row is
    // appended.
    Template().Cancel();

    // The page coming up while the row is edited looks the lessee's zip up again.
    NewTemplate({{"LesseeZip", "01002"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    EXPECT_TRUE(dlg.LesseePageVisible()) << "the zip is lessee data";
    // The page is already up when the dialog opens, so it is first made to go by emptying the only
    // lessee value. Setting the zip again then gives the change from hidden to shown that starts
    // the look-up.
    Template().FieldByName(QStringLiteral("LesseeZip"))->SetAsString(QString());
    dlg.ApplyLesseePage();
    EXPECT_FALSE(dlg.LesseePageVisible());
    SetTpl("LesseeZip", QStringLiteral("01002"));
    // SetTpl writes to the row behind the form's back, so the field is shown again before the page
    // is judged a second time.
    Form().ShowField(QStringLiteral("LesseeZip"));
    dlg.ApplyLesseePage();
    EXPECT_TRUE(dlg.LesseePageVisible());
    EXPECT_EQ(Tpl("LesseeCity"), QStringLiteral("AMHERST"));
    EXPECT_EQ(Tpl("LesseeState"), QStringLiteral("MA"));
    EXPECT_EQ(Tpl("VehGarCounty"), QStringLiteral("AMHERST"));
}

TEST_F(RegTemplateEntryDlgTests, SaveWithoutANameIsRefusedAndTheDialogStays)
{
    NewTemplate();
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    dlg.btnSave->click();
    Settle();

    // An assertion, because last() below needs a list that is not empty. The count of one also
    // shows that the refused save raises no second message.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Template name is required."));
    EXPECT_EQ(m_prompts->Asked().last().kind, mtError);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(Focused(), QStringLiteral("odsfName"));
    EXPECT_EQ(Template().State(), db::DataSetState::Insert);
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(RegTemplateEntryDlgTests, SaveWithARefusedValueInTheFieldBeingEditedStays)
{
    NewTemplate({{"Name", "SHORT"}, {"DealerSale", "D"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    // DealerSale D in the new row keeps this field enabled; otherwise it could not take the focus
    // or the keys.
    FocusOn("odsfDealerNbr");
    QTest::keyClicks(Control("odsfDealerNbr"), QStringLiteral("123"));
    // A click made by code does not move the focus, so the short number has not been checked by
    // leaving the field. Save itself has to check the field being edited before it stores
    // anything. The name is filled in, so the name check cannot be what stops it.
    dlg.btnSave->click();
    Settle();

    EXPECT_EQ(m_prompts->Texts(), QStringList{EntryFieldErrorText(32969)});
    EXPECT_FALSE(Closed());
    EXPECT_EQ(Focused(), QStringLiteral("odsfDealerNbr"));
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(RegTemplateEntryDlgTests, SaveJoinsTheColoursCopiesTheFidAndKeepsTheRowInEditState)
{
    struct Case {
        const char* fid;
        const char* expectedId;
    };
    // The second case shows that an empty FID is copied too: Owner1ID loses its "OLD" rather than
    // keeping it.
    const Case cases[] = {{"123456789", "123456789"}, {"", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fid);
        const QString name = QStringLiteral("T%1").arg(++n);
        NewTemplate({{"VehPrimColor", "B"}, {"VehSecondColor", "W"}, {"Owner1FID", c.fid}, {"Owner1ID", "OLD"}});
        TfrmRegTemplateEntryDlg& dlg = ShowEntry();
        // The name is typed in lower case and expected in upper case, so t1 must be stored as T1.
        TypeAndLeave("odsfName", name.toLower(), "odpfVehOdom");
        dlg.btnSave->click();
        Settle();

        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << qPrintable(m_prompts->Texts().join('\n'));
        EXPECT_TRUE(Closed());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The row is stored and then open for editing again, so a caller finds it in edit state
        // after an accepted dialog. The loop has to cancel that state before it appends the next
        // row.
        EXPECT_EQ(Template().State(), db::DataSetState::Edit);
        EXPECT_EQ(Tpl("Owner1ID"), QString::fromLatin1(c.expectedId));
        // Rows joins the columns with a slash: name T1 with the colours B and W reads T1/BW. Rows
        // saved by earlier cases remain, hence a separate name for each case and the WHERE clause.
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name, VehColors FROM MAREGTPT WHERE Name = '%1'").arg(name)),
                  QStringList{name + QStringLiteral("/BW")});
        Template().Cancel();
    }
}

TEST_F(RegTemplateEntryDlgTests, APriceAbove35000IsConfirmedOrSetToZero)
{
    struct Case {
        const char* price;
        int answer;
        bool asked;
        int expected;
    };
    // The limit itself passes: 35000 raises no question, 40000 does. No sets the price to zero and
    // returns to the field, Yes keeps the amount.
    const Case cases[] = {
        {"40000", mrNo, true, 0},
        {"40000", mrYes, true, 40000},
        {"35000", mrNo, false, 35000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " answer " + std::to_string(c.answer));
        m_prompts->Clear();
        NewTemplate({{"Name", "PRICE"}});
        ShowEntry();
        // The answer has to be waiting before the field is left, because the question comes up
        // during that step. It is queued for 35000 as well, where the check of the texts proves
        // that nothing was asked.
        m_prompts->QueueAnswer(c.answer);
        TypeAndLeave("odnfVehPrice", QString::fromLatin1(c.price), "odsfVehWheels");

        EXPECT_EQ(m_prompts->Texts(),
                  c.asked ? QStringList{QStringLiteral("Vehicle purchase price is greater than $35,000. OK to continue?")}
                          : QStringList{});
        EXPECT_EQ(Template().FieldByName(QStringLiteral("VehSalesPrice"))->AsCurrency(), Currency(c.expected));
        if (c.asked && c.answer == mrNo) {
            EXPECT_EQ(Focused(), QStringLiteral("odnfVehPrice"));
        }
        // Cancel drops the pending row, so the next case can append a fresh one.
        m_entry->btnCancel->click();
    }
}

TEST_F(RegTemplateEntryDlgTests, OnlyADealerSaleTakesADealerNumberAndChoosingEmptiesIt)
{
    struct Case {
        const char* saleType;
        bool enabled;
    };
    // Each case starts as a dealer sale with a number. Choosing D again changes no sale type, yet
    // it still empties the number and moves to the number field; C empties it and disables the
    // field.
    for (const Case& c : {Case{"D", true}, Case{"C", false}}) {
        SCOPED_TRACE(c.saleType);
        NewTemplate({{"DealerSale", "D"}, {"DealerSaleNbr", "123456789"}});
        ShowEntry();
        EXPECT_TRUE(Control("odsfDealerNbr")->isEnabled());

        FocusOn("dblcbSaleType");
        Choose("dblcbSaleType", QString::fromLatin1(c.saleType));
        EXPECT_EQ(Tpl("DealerSale"), QString::fromLatin1(c.saleType));
        EXPECT_EQ(Control("odsfDealerNbr")->isEnabled(), c.enabled);
        EXPECT_EQ(Tpl("DealerSaleNbr"), QString());
        EXPECT_EQ(Form().Value(QStringLiteral("odsfDealerNbr")), QString());
        if (c.enabled) {
            EXPECT_EQ(Focused(), QStringLiteral("odsfDealerNbr"));
        }
        m_entry->btnCancel->click();
    }
}

TEST_F(RegTemplateEntryDlgTests, ACompanyOfTypeCHasNoSaleTypeOrDealerNumber)
{
    for (const char* type : {"C", "I", ""}) {
        SCOPED_TRACE(type);
        SetCompanyType(QString::fromLatin1(type));
        NewTemplate();
        ShowEntry();
        const bool shown = QString::fromLatin1(type) != QLatin1String("C");
        for (const char* name : {"dblcbSaleType", "odsfDealerNbr"}) {
            EXPECT_EQ(Shown(name), shown) << name;
            // The caption is a widget of its own and must go with its field, or a label would
            // stand beside nothing.
            EXPECT_EQ(!Form().CaptionLabel(QString::fromLatin1(name))->isHidden(), shown) << name;
        }
        m_entry->btnCancel->click();
    }
}

// In these cases the plate type is emptied when it is marked for the transaction type being left.
// From NA to TA, PAN goes because it is marked for NA, while PVN stays because it is not.
TEST_F(RegTemplateEntryDlgTests, ANewTransactionTypeClearsAPlateTypeNotIssuedForIt)
{
    struct Case {
        const char* from;
        const char* to;
        const char* plateType;
        const char* expected;
    };
    const Case cases[] = {
        {"TA", "NA", "PAN", ""},    // every plate type is marked for transfers,
        {"TA", "NA", "PVN", ""},    // also one that is not issued new
        {"NA", "TA", "PAN", ""},    // PAN is marked for new issues
        {"NA", "TA", "PVN", "PVN"}, // a vanity plate is not
        {"TA", "NR", "PAN", ""},
        {"TA", "TA", "PAN", "PAN"}, // the same type changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + " " + c.plateType);
        NewTemplate({{"TransType", c.from}, {"PlateTypeKELB", c.plateType}});
        ShowEntry();
        FocusOn("dblcbTransType");
        Choose("dblcbTransType", QString::fromLatin1(c.to));
        // Moving on to the plate type lets the transaction type's exit logic run before the row is
        // read.
        Control("dblcbPlateType")->setFocus(Qt::BacktabFocusReason);
        Settle();

        EXPECT_EQ(Tpl("TransType"), QString::fromLatin1(c.to));
        EXPECT_EQ(Tpl("PlateTypeKELB"), QString::fromLatin1(c.expected));
        // The plate types offered follow the new transaction type.
        auto* plates = qobject_cast<QComboBox*>(Control("dblcbPlateType"));
        // The list items end in a bar and the code, so the search goes by the ending and not by
        // the description. The vanity plate is missing for NA only; TA and NR offer it.
        const bool vanityOffered = plates->findText(QStringLiteral("|PVN"), Qt::MatchEndsWith) >= 0;
        EXPECT_EQ(vanityOffered, QString::fromLatin1(c.to) != QLatin1String("NA"));
        m_entry->btnCancel->click();
    }
}

TEST_F(RegTemplateEntryDlgTests, FieldChecksRefuseAShortDealerNumberALowGrossWeightAndABadLienCode)
{
    struct Case {
        const char* control;
        const char* text;
        const char* next;
        int code;  // 0: accepted
        const char* column;
    };
    // The pairs sit on both sides of a limit: gross weight 999 against 1000, a dealer number of 8
    // digits against 9. For the lien code, X12345 fails on its letter and C1234 on its length,
    // while I12345 and C12345 pass.
    const Case cases[] = {
        {"odsfVehGW", "999", "dblcbVehType", 32870, "VehGrossWeight"},
        {"odsfVehGW", "1000", "dblcbVehType", 0, "VehGrossWeight"},
        {"odsfDealerNbr", "12345678", "odpfVehOdom", 32969, "DealerSaleNbr"},
        {"odsfDealerNbr", "123456789", "odpfVehOdom", 0, "DealerSaleNbr"},
        {"odpfLien1Code", "X12345", "dblcbInsCo", 32968, "Lien1Code"},
        {"odpfLien1Code", "I12345", "dblcbInsCo", 0, "Lien1Code"},
        {"odpfLien1Code", "C1234", "dblcbInsCo", 32968, "Lien1Code"},
        {"odpfLien1Code", "C12345", "dblcbInsCo", 0, "Lien1Code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        m_prompts->Clear();
        // Sale type D is needed only by the dealer number cases, whose field would otherwise be
        // disabled; the other cases are not affected by it.
        NewTemplate({{"DealerSale", "D"}});
        ShowEntry();
        TypeAndLeave(c.control, QString::fromLatin1(c.text), c.next);
        if (c.code != 0) {
            EXPECT_EQ(Focused(), QString::fromLatin1(c.control));
            EXPECT_EQ(m_prompts->Texts(), QStringList{EntryFieldErrorText(c.code)});
            // value(0) gives a default entry when nothing was asked, so a missing message shows as
            // a failed check and does not crash the run.
            EXPECT_EQ(m_prompts->Asked().value(0).kind, mtError);
            // The refused text stays out of the row, which was empty before and remains so.
            EXPECT_EQ(Tpl(c.column), QString());
        } else {
            EXPECT_TRUE(m_prompts->Texts().isEmpty());
            EXPECT_EQ(Tpl(c.column), QString::fromLatin1(c.text));
        }
        m_entry->btnCancel->click();
    }
}

TEST_F(RegTemplateEntryDlgTests, ZipCodesFillCityStateAndTheOwnersGarage)
{
    NewTemplate();
    ShowEntry();
    // One zip fills three columns here, because the owner's town is also looked up as the garage.
    // The lienholder's zip below is checked for city and state only.
    TypeAndLeave("dblcbOwner1Zip", QStringLiteral("01002"), "cbxOwnerCounty");
    EXPECT_EQ(Tpl("OwnerCity"), QStringLiteral("AMHERST"));
    EXPECT_EQ(Tpl("OwnerState"), QStringLiteral("MA"));
    EXPECT_EQ(Tpl("VehGarCounty"), QStringLiteral("AMHERST"));

    TypeAndLeave("dblcbLien1Zip", QStringLiteral("01001"), "odpfLien1Code");
    EXPECT_EQ(Tpl("Lien1City"), QStringLiteral("AGAWAM"));
    EXPECT_EQ(Tpl("Lien1State"), QStringLiteral("MA"));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    // An unknown zip says so and leaves city and state as they were.
    TypeAndLeave("dblcbLien1Zip", QStringLiteral("99999"), "odpfLien1Code");
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Zip Code Not Found")});
    EXPECT_EQ(m_prompts->Asked().last().kind, mtInformation);
    EXPECT_EQ(Tpl("Lien1City"), QStringLiteral("AGAWAM"));
}

TEST_F(RegTemplateEntryDlgTests, AddressesRefuseTheirCharactersAndEnterMovesOn)
{
    NewTemplate();
    ShowEntry();
    FocusOn("odsfOwnerAddr1");
    // The full stop and the number sign are refused with one beep each; digits, spaces and letters
    // pass, the letters turned into capitals. That leaves 12 MAIN ST5 and two beeps.
    QTest::keyClicks(Control("odsfOwnerAddr1"), QStringLiteral("12 main st.#5"));
    EXPECT_EQ(Form().Value(QStringLiteral("odsfOwnerAddr1")), QStringLiteral("12 MAIN ST5"));
    EXPECT_EQ(m_prompts->Beeps(), 2);

    QTest::keyClick(Control("odsfOwnerAddr1"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Focused(), QStringLiteral("odsfOwnerAddr2"));
    // Enter leaves the field like Tab does, so the text has reached the row by now.
    EXPECT_EQ(Tpl("OwnerAddr1"), QStringLiteral("12 MAIN ST5"));

    // A combo box runs its exit logic and moves on.
    FocusOn("dblcbVehMotive");
    QTest::keyClick(Control("dblcbVehMotive"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Focused(), QStringLiteral("odsfVehModel"));

    FocusOn("odpfVehOdom");
    QTest::keyClicks(Control("odpfVehOdom"), QStringLiteral("12 3"));
    EXPECT_EQ(Form().Value(QStringLiteral("odpfVehOdom")), QStringLiteral("123"));
    // The beeps are counted over the whole test: two from the address plus one for the space
    // refused in 12 3.
    EXPECT_EQ(m_prompts->Beeps(), 3);
}

TEST_F(RegTemplateEntryDlgTests, TabbingPastTheLastPageSavesAndBackBeforeAPageTurnsBack)
{
    // The name is given in advance, because the save at the end would be refused without one.
    NewTemplate({{"Name", "TABBED"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    FocusOn("dblcbOwner1LastName");
    // Going back from this field crosses to the page before it and lands on odsfVehPassenger
    // there, not on that page's first field.
    QTest::keyClick(Control("dblcbOwner1LastName"), Qt::Key_Backtab);
    Settle();
    EXPECT_EQ(dlg.pgcTemplate->currentWidget()->objectName(), QStringLiteral("tsVehicleSheet"));
    EXPECT_EQ(Focused(), QStringLiteral("odsfVehPassenger"));

    FocusOn("dblcbTransType");
    // Tab on the transaction type has no field to go to, so it acts as Save: the dialog closes and
    // the row is stored.
    QTest::keyClick(Control("dblcbTransType"), Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM MAREGTPT")), QStringList{QStringLiteral("TABBED")});
}

TEST_F(RegTemplateEntryDlgTests, CancelDropsTheChangesAndExitLeavesTheRowAsItIs)
{
    struct Case {
        bool cancel;
        bool stored;      // the template existed before
        db::DataSetState after;
        const char* name; // the name in the row afterwards
    };
    const Case cases[] = {
        {true, false, db::DataSetState::Browse, ""},
        {true, true, db::DataSetState::Browse, "KEPT"},
        {false, false, db::DataSetState::Insert, "TYPED"},
        {false, true, db::DataSetState::Edit, "TYPED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cancel ? "Cancel" : "Exit") + (c.stored ? " stored" : " new"));
        // The rows are deleted by SQL, past the dataset, so it must be refreshed before it is used
        // again. This works only from browse state, which the end of the loop restores.
        Data()->Execute(QStringLiteral("DELETE FROM MAREGTPT"));
        Template().Refresh();
        if (c.stored)
            StoredTemplate(QStringLiteral("KEPT"), true);
        else
            NewTemplate();
        TfrmRegTemplateEntryDlg& dlg = ShowEntry();
        TypeAndLeave("odsfName", QStringLiteral("TYPED"), "odpfVehOdom");
        (c.cancel ? dlg.btnCancel : dlg.btnExit)->click();

        EXPECT_TRUE(Closed());
        EXPECT_EQ(Template().State(), c.after);
        // After cancelling a new template the table is empty and there is no row to read the name
        // from, so that case skips the check.
        if (c.after != db::DataSetState::Browse || c.stored) {
            EXPECT_EQ(Tpl("Name"), QString::fromLatin1(c.name));
        }
        // Exit stores nothing: a stored template is still KEPT in the table while the row in
        // memory says TYPED, and a new one is absent. The caller decides whether to post or cancel
        // the open row.
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM MAREGTPT")),
                  c.stored ? QStringList{QStringLiteral("KEPT")} : QStringList{});
        if (Template().State() != db::DataSetState::Browse)
            Template().Cancel();
    }
}

TEST_F(RegTemplateEntryDlgTests, PickingANameFillsTheRelatedFields)
{
    AddChoiceTables();
    NewTemplate();
    ShowEntry();

    FocusOn("dblcbOwner1LastName");
    Choose("dblcbOwner1LastName", QStringLiteral("DOE"));
    // Two columns change their names on the way: the saved owner's License becomes Owner1FID and
    // the County becomes VehGarCounty.
    const std::pair<const char*, const char*> owner[] = {
        {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"}, {"OwnerAddr1", "1 MAIN ST"}, {"OwnerAddr2", "APT 2"},
        {"OwnerCity", "AMHERST"},  {"OwnerState", "MA"},        {"OwnerZip", "01002"},      {"VehGarCounty", "AMHERST"},
        {"Owner1Type", "I"},       {"Owner1FID", "S1234567"},
    };
    for (const auto& [column, value] : owner)
        EXPECT_EQ(Tpl(column), QString::fromLatin1(value)) << column;
    // The control is checked besides the row, since a value written to the row alone would leave
    // the clerk looking at an empty field.
    EXPECT_EQ(Form().Value(QStringLiteral("odsfOwner1FirstName")), QStringLiteral("JANE"));

    FocusOn("dblcbLien1Name");
    Choose("dblcbLien1Name", QStringLiteral("FIRST BANK"));
    const std::pair<const char*, const char*> lien[] = {{"Lien1Name", "FIRST BANK"}, {"Lien1Addr1", "9 BANK ST"},
                                                        {"Lien1City", "BOSTON"},     {"Lien1State", "MA"},
                                                        {"Lien1Zip", "02108"},       {"Lien1Code", "C00001"}};
    for (const auto& [column, value] : lien)
        EXPECT_EQ(Tpl(column), QString::fromLatin1(value)) << column;

    // A code chosen from the open list with Enter fills the company's name and goes on to
    // the agent.
    FocusOn("dblcInsCode");
    auto* codes = qobject_cast<QComboBox*>(Control("dblcInsCode"));
    codes->showPopup();
    Settle();
    // The names and codes stand in their lists alone, as they are stored.
    for (const char* list : {"dblcbLien1Name", "dblcbInsCo", "dblcInsCode"}) {
        const auto* combo = qobject_cast<QComboBox*>(Control(list));
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_FALSE(combo->itemText(i).contains(QLatin1Char('|'))) << list << " " << combo->itemText(i).toStdString();
    }
    EXPECT_EQ(qobject_cast<QComboBox*>(Control("dblcbLien1Name"))->lineEdit()->text(), QStringLiteral("FIRST BANK"));
    codes->view()->setCurrentIndex(codes->model()->index(CodeItemIndex(*codes, QStringLiteral("101")), 0));
    // While the list is open the keys belong to its view, so Enter is sent there and not to the
    // combo box. The wanted row is made current first, because Enter takes the current one.
    QTest::keyClick(codes->view(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Tpl("InsCoCode"), QStringLiteral("101"));
    EXPECT_EQ(Tpl("InsCoName"), QStringLiteral("SAFE MUTUAL"));
    EXPECT_EQ(Focused(), QStringLiteral("odsfInsCoAgent"));
}

TEST_F(RegTemplateEntryDlgTests, ALienholderWhoseCodeBreaksTheRuleBringsNoCode)
{
    AddChoiceTables();
    NewTemplate();
    ShowEntry();
    FocusOn("dblcbLien1Name");
    // The code L0000101 fails the same check as a typed one. The name and address are still taken
    // over, the code column stays empty, and the focus goes to the code field so that one can be
    // entered.
    Choose("dblcbLien1Name", QStringLiteral("OLD LENDER"));
    Settle();
    EXPECT_EQ(Tpl("Lien1Name"), QStringLiteral("OLD LENDER"));
    EXPECT_EQ(Tpl("Lien1City"), QStringLiteral("SALEM"));
    EXPECT_EQ(Tpl("Lien1Code"), QString());
    EXPECT_EQ(m_prompts->Texts(), QStringList{EntryFieldErrorText(32968)});
    EXPECT_EQ(Focused(), QStringLiteral("odpfLien1Code"));

    // A code that keeps the rule comes along without a word.
    m_prompts->Clear();
    // The row now holds the first lienholder without a code. Picking another replaces it and fills
    // in the code C00001 this time.
    FocusOn("dblcbLien1Name");
    Choose("dblcbLien1Name", QStringLiteral("FIRST BANK"));
    EXPECT_EQ(Tpl("Lien1Code"), QStringLiteral("C00001"));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
}

TEST_F(RegTemplateEntryDlgTests, ACityFillsItsGaragesAndATypedGarageIsKeptForTheTown)
{
    NewTemplate();
    ShowEntry();
    TypeAndLeave("dblcbOwner1Zip", QStringLiteral("02108"), "cbxOwnerCity");
    EXPECT_EQ(Tpl("OwnerCity"), QStringLiteral("BOSTON"));
    EXPECT_EQ(Tpl("VehGarCounty"), QStringLiteral("BOSTON"));

    // BACK BAY is not a garage the look-up gave. Leaving the field keeps it in the row and also
    // adds it to GarTown under the template's current city and zip, BOSTON and 02108.
    TypeAndLeave("cbxOwnerCounty", QStringLiteral("BACK BAY"), "odsfOwnerAddr1");
    EXPECT_EQ(Tpl("VehGarCounty"), QStringLiteral("BACK BAY"));
    // GarTown is read straight from the tables folder, so the check sees what was really stored
    // and not what the combo box shows.
    const auto tbls = db::Database::ForFolder(m_app->TblsFolder());
    EXPECT_EQ(QueryRows(tbls, QStringLiteral("SELECT City, ZipCode FROM GarTown WHERE Garage = 'BACK BAY'")),
              QStringList{QStringLiteral("BOSTON/02108")});

    // Leaving the city looks its garages up again: the kept one is among them now.
    TypeAndLeave("cbxOwnerCity", QStringLiteral("AGAWAM"), "odsfOwnerAddr1");
    EXPECT_EQ(Tpl("VehGarCounty"), QStringLiteral("AGAWAM"));
    TypeAndLeave("cbxOwnerCity", QStringLiteral("BOSTON"), "odsfOwnerAddr1");
    auto* garages = qobject_cast<QComboBox*>(Control("cbxOwnerCounty"));
    EXPECT_GE(garages->findText(QStringLiteral("BACK BAY")), 0);
}

TEST_F(RegTemplateEntryDlgTests, HelpShowsTheTopicOfTheActivePage)
{
    // It starts at -1, which is no topic. The topics differ from page to page, so a click that
    // failed to call the hook would leave the previous number and fail the comparison.
    int shown = -1;
    RegEntryHooks().showHelp = [&shown](int context) { shown = context; };
    // Owner type L brings up the lessee page, which has to be there for its topic 830 to be asked
    // for.
    NewTemplate({{"Owner1Type", "L"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    const std::pair<const char*, int> pages[] = {{"tsVehicleSheet", 810}, {"tsOwnerSheet", 820}, {"tsLesseeSheet", 830},
                                                 {"tsLienSheet", 840},    {"tsPlateSheet", 850}};
    for (const auto& [page, context] : pages) {
        dlg.pgcTemplate->setCurrentWidget(Form().Page(QString::fromLatin1(page)));
        dlg.btnHelp->click();
        EXPECT_EQ(shown, context) << page;
    }
}

} // namespace

// Each page of a template being edited, as the clerk sees it, in
// screenshots/regtemplate-<page>.png of the program folder.
TEST_F(RegTemplateEntryDlgTests, EveryPageRendersWithItsFields)
{
    // Owner type L makes the lessee page visible, so it is among the pages rendered; the loop
    // skips tabs that are hidden.
    StoredTemplate(QStringLiteral("DEMO"), true, {{"Owner1Type", "L"}, {"Owner1LastName", "NORTH SHORE LEASING"}});
    TfrmRegTemplateEntryDlg& dlg = ShowEntry();
    // A fixed size makes the pictures of all pages comparable.
    dlg.resize(900, 620);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/");
    QDir().mkpath(folder);
    QTabWidget* pages = Form().Pages();
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        // The page must finish its layout before it is grabbed, or the picture could show it half
        // built.
        Settle();
        EXPECT_FALSE(pages->widget(i)->findChildren<QWidget*>().isEmpty()) << pages->tabText(i).toStdString();
        const QImage image = dlg.grab().toImage();
        // An empty picture ends the test here, before the save is tried. The file name comes from
        // the page's object name, so the pages do not overwrite one another.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + QStringLiteral("regtemplate-") + pages->widget(i)->objectName() +
                               QStringLiteral(".png")));
    }
}

} // namespace
