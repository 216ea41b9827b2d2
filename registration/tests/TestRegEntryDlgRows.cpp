// What the shown registration entry window writes into its row: never a VIN the clerk
// refused, no decoded value that the decoder left empty, the plate type after Transmit,
// only its own row whatever another window's cursor does (and a row it holds is not
// deleted under it), and the plate settlement together with the save.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "KnownVins.h"
#include "RegEntryOpening.h"
#include "TRegtRow.h"
#include "TfrmRegWizard.h"
#include "ModalDriver.h"
#include "TRegtListModel.h"
#include "TfrmRegistrationsSel.h"
#include "TdmPELLOXRegt.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "services/Services.h"
#include "ui/PromptService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const char* const kVin = "1M8GDM9AXKP042788";       // the fixture's row's VIN
const char* const kBadDigit = "1HGCM8264LA004352";  // check digit should be 3
const char* const kHonda = "1HGCM8263LA004352";

class RegEntryDlgRowsTests : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        InstallVinServices(&m_vin);
    }
    void TearDown() override
    {
        ResetTestServices();
        RegEntryDlgTest::TearDown();
    }
    QString Stored(const char* control, const char* column) const
    {
        return Rows(QStringLiteral("SELECT COALESCE(%1, '') FROM MAREGT WHERE Control = '%2'")
                        .arg(QString::fromLatin1(column), QString::fromLatin1(control)))
            .value(0);
    }
    QStringList Controls() const { return Rows(QStringLiteral("SELECT Control FROM MAREGT ORDER BY Control")); }
    void Click(QToolButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    KnownVins m_vin;
};

// --- refused values ---------------------------------------------------------------------

TEST_F(RegEntryDlgRowsTests, AVinTheClerkRefusedIsNeverStored)
{
    struct Case {
        const char* name;
        const char* transType;
        int answer;            // to "Accept anyway?"; mrNone on a New Issue (no question)
        bool closeBox;         // leave by the window's close box, else by Finish
        const char* stored;
    };
    const Case cases[] = {
        {"No, then the close box", "TA", mrNo, true, kVin},
        {"No, then Finish", "TA", mrNo, false, kVin},
        {"a New Issue refuses it, then the close box", "NA", mrNone, true, kVin},
        {"Yes keeps it", "TA", mrYes, true, kBadDigit},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("V%1").arg(++n);
        AddRegistration(control, {{"TransType", c.transType}});
        TfrmRegEntryDlg& dlg = Show();
        if (c.answer == mrNone)
            TypeAndLeave("odsfVehVIN", QString::fromLatin1(kBadDigit));
        else
            TypeAndLeave("odsfVehVIN", QString::fromLatin1(kBadDigit), {c.answer});
        if (c.answer != mrYes) {
            // Kept in the field for correcting.
            EXPECT_EQ(Focused(), "odsfVehVIN");
            EXPECT_EQ(qobject_cast<QLineEdit*>(Control("odsfVehVIN"))->text(), kBadDigit);
        }
        if (c.closeBox)
            dlg.close();
        else
            Click(dlg.btnSave);
        EXPECT_EQ(Stored(control.toLatin1().constData(), "VehVIN"), c.stored);
        delete m_dialog.data();
    }
}

TEST_F(RegEntryDlgRowsTests, AValueAFieldCheckRefusedIsNotStoredByTheClose)
{
    SetCompanyType(QStringLiteral("L"));
    struct Case {
        const char* control;   // its check refuses the typed value and keeps the focus
        const char* column;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"odsfVehYear", "VehYear", "20", "2024"},         // a year has its four digits
        {"odsfDealerNbr", "DealerSaleNbr", "123", ""},    // a dealer number its nine
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const QString control = QStringLiteral("R%1").arg(++n);
        AddRegistration(control, {{"VehYear", "2024"}, {"DealerSale", "D"}, {"DealerSaleNbr", QVariant()}});
        TfrmRegEntryDlg& dlg = Show();
        QLineEdit* edit = QByteArray(c.control) == "odsfDealerNbr" ? dlg.odsfDealerNbr
                                                                  : qobject_cast<QLineEdit*>(Control(c.control));
        dlg.pgcRegiEnt->setCurrentIndex(0);
        edit->setFocus(Qt::OtherFocusReason);
        Settle();
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(Focused(), QString::fromLatin1(c.control));
        dlg.close();
        EXPECT_EQ(Stored(control.toLatin1().constData(), c.column), c.stored);
        delete m_dialog.data();
    }
}

// --- decoding ---------------------------------------------------------------------------

TEST_F(RegEntryDlgRowsTests, ADecodeLeavesWhatItDoesNotTell)
{
    m_vin.known.insert(QString::fromLatin1(kVin), {{"Type", "T"}, {"Make", "FORD"}, {"Year", "2021"}});
    m_vin.known.insert(QString::fromLatin1(kHonda), {{"Type", "P"}, {"Make", "HOND"}, {"FullModel", "CIVIC HYBRID"}});
    AddRegistration(QStringLiteral("C0001"), {{"TransType", "TA"}, {"VehModel", "F150 XLT"}, {"VehBody", "PK"},
                                              {"VehCyl", "8"}, {"VehDoors", "4"}});
    Show();
    // The same VIN typed again.
    TypeAndLeave("odsfVehVIN", QString::fromLatin1(kVin));
    EXPECT_EQ(Value("VehMake"), "FORD");
    EXPECT_EQ(Value("VehYear"), "2021");
    EXPECT_EQ(Value("VehType"), "TK");
    EXPECT_EQ(Value("VehModel"), "F150 XLT");
    EXPECT_EQ(Value("VehBody"), "PK");
    EXPECT_EQ(Value("VehCyl"), "8");
    EXPECT_EQ(Value("VehDoors"), "4");
    // A decoded model keeps its blanks.
    TypeAndLeave("odsfVehVIN", QString::fromLatin1(kHonda));
    EXPECT_EQ(Value("VehModel"), "CIVIC HYBRID");
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control("odsfVehModel"))->text(), "CIVIC HYBRID");
    EXPECT_EQ(Value("VehYear"), "2021");
}

// --- the plate type after Transmit ------------------------------------------------------

TEST_F(RegEntryDlgRowsTests, ThePlateTypeAfterTransmitIsTheChosenOneOrTheHostsAnswer)
{
    struct Case {
        const char* transType;
        const char* chosen;
        const char* after;   // PlateTypeKELB after the host's answer
    };
    // A New Issue sends its passenger plate as "PAS" with the type's letters and gets the
    // same type back; a transfer sends the RMV's type alone ("PAS", "COM"), and the answer
    // naming it keeps the clerk's choice.
    const Case cases[] = {
        {"NA", "PAN", "PAN"},
        {"NA", "PEV", "PEV"},
        {"TA", "PAN", "PAN"},
        {"TA", "PEV", "PEV"},
    };
    AddQuantityStock();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transType) + " " + c.chosen);
        const QString control = QStringLiteral("T%1").arg(++n);
        // A new issue takes a plate of the stock; a transfer keeps the owner's own.
        const bool newIssue = QByteArray(c.transType) == "NA";
        const QString plate = newIssue ? QStringLiteral("100A%1").arg(QChar(u'A' + n - 1)) : QStringLiteral("777A%1").arg(n);
        AddRegistration(control, {{"TransType", c.transType}, {"PlateTypeKELB", c.chosen}, {"Validated", "True"},
                                  {"PlateNo", plate}});
        if (newIssue)
            ReservePlate(plate);
        TfrmRegEntryDlg& dlg = Show();
        ASSERT_TRUE(dlg.btnTransmit->isEnabled());
        Click(dlg.btnTransmit);
        EXPECT_EQ(Value("Status"), "Z") << AskedTexts();
        EXPECT_EQ(Value("PlateTypeKELB"), c.after);
        EXPECT_EQ(dlg.Form().Value(QStringLiteral("dblcbPlateType")), c.after);
        delete m_dialog.data();
    }
}

// --- the window's own row ----------------------------------------------------------------

TEST_F(RegEntryDlgRowsTests, AnotherWindowMovingItsCursorRenamesNoRow)
{
    struct Case {
        const char* name;
        bool finish;      // else Cancel
    };
    for (const Case& c : {Case{"Cancel", false}, Case{"Finish", true}}) {
        SCOPED_TRACE(c.name);
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}});
        AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}});
        TfrmRegEntryDlg& dlg = Show();
        TypeAndLeave("odsfOwner1FirstName", QStringLiteral("ANN"));
        // The list opens C0002 on its own cursor (its record lock puts it into edit
        // state).
        TRegtRow other(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C0001"));
        db::DataSet& list = other.Table();
        ASSERT_TRUE(other.MoveTo(1, QStringLiteral("C0002")));
        list.Edit();
        // The clerk goes on typing in the window, then leaves it.
        TypeAndLeave("odsfOwner1MiddleName", QStringLiteral("B"));
        Click(c.finish ? dlg.btnSave : dlg.btnCancel);
        list.Cancel();
        EXPECT_EQ(Controls(), (QStringList{"C0001", "C0002"}));
        EXPECT_EQ(Stored("C0002", "Owner1LastName"), "SECOND");
        EXPECT_EQ(Stored("C0002", "Owner1FirstName"), "JANE");
        EXPECT_EQ(Stored("C0002", "Owner1MiddleName"), "");
        EXPECT_EQ(Stored("C0001", "Owner1LastName"), "FIRST");
        EXPECT_EQ(Stored("C0001", "Owner1MiddleName"), c.finish ? "B" : "");
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        EXPECT_TRUE(m_dialog.isNull() || m_dialog->isHidden());
        delete m_dialog.data();
    }
}

TEST_F(RegEntryDlgRowsTests, ARowTheWindowHoldsIsNotDeletedUnderIt)
{
    AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}});
    AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}});
    TfrmRegEntryDlg& dlg = Show();
    TypeAndLeave("odsfOwner1FirstName", QStringLiteral("ANN"));
    // Another window tries to delete C0001 on its own cursor: the window's record lock
    // refuses it, and the row stays.
    TRegtRow other(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C0001"));
    ASSERT_TRUE(other.Found());
    EXPECT_THROW(other.Table().Delete(), EDatabaseError);
    EXPECT_EQ(Controls(), (QStringList{"C0001", "C0002"}));
    m_prompts->Clear();
    Click(dlg.btnSave);
    EXPECT_EQ(Stored("C0001", "Owner1FirstName"), "ANN");
    EXPECT_EQ(Stored("C0002", "Owner1FirstName"), "JANE");
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
}

TEST_F(RegEntryDlgRowsTests, TwoEntryWindowsAndTheListOpenAtOnceEachSaveTheirOwnRow)
{
    AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}, {"Owner1Type", "I"}});
    AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}, {"Owner1Type", "I"}});
    TfrmRegistrationsSel list;
    list.resize(1200, 700);
    list.show();
    const auto fullNameListed = [&list](const char* control) {
        list.RefreshList();
        const TRegtListModel& model = *list.Model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.Text(row, QStringLiteral("Control")) == QLatin1String(control))
                return model.Text(row, QStringLiteral("FullName"));
        return QStringLiteral("(not listed)");
    };

    const struct {
        const char* control;
        const char* firstName;
        const char* middleName;
    } rows[] = {{"C0001", "ANN", "B"}, {"C0002", "BOB", "C"}};
    QList<QPointer<TfrmRegEntryDlg>> windows;
    for (const auto& r : rows) {
        SetEntryRow(1, QString::fromLatin1(r.control));
        windows << new TfrmRegEntryDlg();
        windows.last()->resize(1000, 800);
    }
    const auto enter = [this, &windows](int window) {
        m_dialog = windows[window];
        ShowOpened();
    };
    // The clerk types in one window, then in the other, then again in the first.
    for (int i = 0; i < 2; ++i) {
        enter(i);
        ASSERT_EQ(windows[i]->osfControl->text(), QString::fromLatin1(rows[i].control));
        TypeAndLeave("odsfOwner1FirstName", QString::fromLatin1(rows[i].firstName));
    }
    for (int i = 0; i < 2; ++i) {
        enter(i);
        TypeAndLeave("odsfOwner1MiddleName", QString::fromLatin1(rows[i].middleName));
    }
    // Print asks for the forms of the window's own registration.
    QStringList printed;
    RegEntryHooks().printSelect = [&printed](QWidget*, const QString& control) { printed << control; };
    for (int i = 0; i < 2; ++i)
        Click(windows[i]->btnPrint);
    EXPECT_EQ(printed, (QStringList{"C0001", "C0002"}));
    // Each Finish saves its own row; the list shows both.
    for (int i = 1; i >= 0; --i) {
        SCOPED_TRACE(rows[i].control);
        enter(i);
        m_prompts->Clear();
        Click(windows[i]->btnSave);
        EXPECT_EQ(Stored(rows[i].control, "Owner1FirstName"), QString::fromLatin1(rows[i].firstName));
        EXPECT_EQ(Stored(rows[i].control, "Owner1MiddleName"), QString::fromLatin1(rows[i].middleName));
        EXPECT_EQ(Stored(rows[i].control, "Owner1LastName"), i == 0 ? "FIRST" : "SECOND");
        EXPECT_EQ(fullNameListed(rows[i].control),
                  QStringLiteral("%1, %2").arg(i == 0 ? "FIRST" : "SECOND", QString::fromLatin1(rows[i].firstName)));
    }
    EXPECT_EQ(Controls(), (QStringList{"C0001", "C0002"}));
    m_dialog = nullptr;
    for (const QPointer<TfrmRegEntryDlg>& window : windows)
        delete window.data();
    list.close();
}

// A new registration from the wizard, an entry window open on another registration and an
// import writing the company's rows on a cursor of its own (a new deal appended, an
// existing row flagged as imported), all at once: each row is saved as its own, and the
// window's row keeps the clerk's typing until the clerk saves it.
TEST_F(RegEntryDlgRowsTests, AWizardAnOpenWindowAndAnImportAtOnceEachSaveTheirOwnRow)
{
    AddRegistration(QStringLiteral("C0001"), {{"Owner1LastName", "FIRST"}, {"Owner1Type", "I"}});
    AddRegistration(QStringLiteral("C0002"), {{"Owner1LastName", "SECOND"}, {"Owner1Type", "I"}});
    TfrmRegEntryDlg& dlg = Show();
    ASSERT_EQ(dlg.osfControl->text(), QStringLiteral("C0002"));
    TypeAndLeave("odsfOwner1FirstName", QStringLiteral("ANN"));

    // The import has its new deal in hand (not yet posted) while the wizard runs.
    TRegtRow import(dmPELLOXRegt->MARegt(), 1);
    db::DataSet& deals = import.Table();
    deals.Append();
    deals.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
    deals.FieldByName(QStringLiteral("Control"))->SetAsString(QStringLiteral("I0001"));
    deals.FieldByName(QStringLiteral("Owner1Type"))->SetAsString(QStringLiteral("I"));
    deals.FieldByName(QStringLiteral("Owner1LastName"))->SetAsString(QStringLiteral("IMPORTED"));
    QString lastTemplate;
    TEntryRowKey made;
    {
        TfrmRegWizard wizard(lastTemplate);
        ModalDriver driver(QStringLiteral("frmRegWizard"));
        driver.Then([](QDialog& dialog) {
            auto& w = static_cast<TfrmRegWizard&>(dialog);
            w.edtControl->setText(QStringLiteral("W0001"));
            w.cmdOK->click();
        });
        ASSERT_EQ(wizard.exec(), QDialog::Accepted);
        made = wizard.NewRow();
    }
    deals.Post();
    ASSERT_TRUE(import.MoveTo(1, QStringLiteral("C0001")));
    deals.Edit();
    deals.FieldByName(QStringLiteral("Flag1"))->SetAsString(QStringLiteral("I"));
    deals.FieldByName(QStringLiteral("DealerNbr"))->SetAsString(QStringLiteral("D1001"));
    deals.Post();

    // The wizard handed on its own row's key, to be edited.
    EXPECT_EQ(made.companyId, 1);
    EXPECT_EQ(made.control, QStringLiteral("W0001"));
    EXPECT_TRUE(made.edit);
    // The window still stands on its registration with the clerk's typing, and saves it.
    EXPECT_EQ(dlg.osfControl->text(), QStringLiteral("C0002"));
    EXPECT_EQ(Regt().FieldByName(QStringLiteral("Owner1FirstName"))->AsString(), QStringLiteral("ANN"));
    m_prompts->Clear();
    Click(dlg.btnSave);
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();

    EXPECT_EQ(Controls(), (QStringList{"C0001", "C0002", "I0001", "W0001"}));
    const struct {
        const char* control;
        const char* column;
        const char* value;
    } stored[] = {
        {"C0002", "Owner1FirstName", "ANN"},  {"C0002", "Owner1LastName", "SECOND"}, {"C0002", "Flag1", ""},
        {"C0001", "Owner1FirstName", "JANE"}, {"C0001", "Owner1LastName", "FIRST"},  {"C0001", "Flag1", "I"},
        {"C0001", "DealerNbr", "D1001"},      {"I0001", "Owner1LastName", "IMPORTED"}, {"I0001", "FullName", "IMPORTED, "},
        {"W0001", "Status", "A"},             {"W0001", "DMSCode", "MANM"},          {"W0001", "Owner1LastName", ""},
    };
    for (const auto& c : stored)
        EXPECT_EQ(Stored(c.control, c.column), QString::fromLatin1(c.value)) << c.control << " " << c.column;
}

// --- Finish in one piece ----------------------------------------------------------------

TEST_F(RegEntryDlgRowsTests, AFailedSaveKeepsThePlateHeldAndTheNextFinishSettlesIt)
{
    AddRegistration(QStringLiteral("C0001"), {{"TransType", "TA"}});
    ReservePlate(QStringLiteral("100AA"));
    TfrmRegEntryDlg& dlg = Show();
    // The clerk empties the transfer's plate number.
    TypeAndLeave("odsfPlateNo", QString());
    Data()->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON MAREGT BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Click(dlg.btnSave);
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_FALSE(dlg.isHidden());
    EXPECT_EQ(m_prompts->Asked().size(), 1) << AskedTexts();
    EXPECT_EQ(Item(QStringLiteral("100AA")), "R/C0001");
    EXPECT_EQ(Stored("C0001", "PlateNo"), "100AA");
    EXPECT_EQ(dlg.PlateAtLoad(), "100AA");

    Data()->Execute(QStringLiteral("DROP TRIGGER refuse"));
    m_prompts->Clear();
    Click(dlg.btnSave);
    EXPECT_EQ(Item(QStringLiteral("100AA")), "A/");
    EXPECT_EQ(Stored("C0001", "PlateNo"), "");
}

} // namespace
