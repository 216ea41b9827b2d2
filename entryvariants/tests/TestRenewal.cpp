// The renewal family from the transaction list: the program's families service shows the
// renewal wizard, the list opens the renewal entry dialog on the new row, and the clerk
// validates and transmits it to the host simulator. Beside the road: the wizard's modes,
// its control number, the rules of the dialog and of its inquiries.

#include "session/AppContext.h"
#include "ListTest.h"

#include "TRegtRow.h"
#include "FakeServices.h"
#include "ModalDriver.h"

#include "RenEntryFormDef.h"
#include "TProgramRegistrationFamilies.h"
#include "TRegEntryInquiries.h"
#include "TRenEntryRules.h"
#include "TTransRegt.h"
#include "TfrmRenEntryDlg.h"
#include "TfrmRenWizard.h"
#include "entryform/TEntryForm.h"

#include "TRegtListModel.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "services/IInquiryServices.h"
#include "records/TBlobAddress.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "strings/StringResources.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// The main window's child windows as the program makes them: the renewal entry dialog
// is created and shown (and recorded); other classes are only recorded.
class CreatingChildForms : public RecordingChildForms {
public:
    // Creates the renewal dialog at the first request and hands out the same one while it lives.
    // The entry row's key must be left before this is called, as the dialog picks it up while it
    // is being constructed.
    QWidget* ShowChildForm(const QString& formClass) override
    {
        if (formClass != QLatin1String("TfrmRenEntryDlg"))
            return RecordingChildForms::ShowChildForm(formClass);
        // Noted on each request, even when the dialog already stands, so a second opening would
        // show in the list.
        shownClasses << formClass;
        if (!dialog) {
            dialog = new TfrmRenEntryDlg();
            // Closing then schedules the deletion instead of doing it at once. Until the deferred
            // delete is handled the pointer is still set, and another request would get the closed
            // dialog back.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->resize(1000, 700);
            dialog->show();
        }
        return dialog;
    }
    QWidget* FindChildForm(const QString& formClass) const override
    {
        if (formClass == QLatin1String("TfrmRenEntryDlg"))
            return dialog.data();
        return RecordingChildForms::FindChildForm(formClass);
    }

    // A QPointer, because the dialog deletes itself after closing. It turns null at that moment,
    // which lets the next request create a new dialog.
    QPointer<TfrmRenEntryDlg> dialog;
    QStringList shownClasses;
};

class RenewalTest : public ListTest {
protected:
    // The base fixture goes first, as the lines below need its program folders. The services
    // installed are members of this fixture and have to outlive the windows that use them.
    void SetUp() override
    {
        ListTest::SetUp();
        InstallRegistrationFamilies(&m_program);
        InstallChildForms(&m_creating);
        // The rule table keeps the rules of the fields this road fills in.
        db::Database::ForFolder(m_app->TblsFolder())
            ->Execute(QStringLiteral("DELETE FROM MarValid WHERE FieldName NOT IN ('TransType', 'PlateNo')"));
    }
    // Takes things down in the order of their use: the window first, while its services and tables
    // still stand, then the services, and the base fixture last.
    void TearDown() override
    {
        if (m_creating.dialog) {
            m_creating.dialog->close();
            // close() has merely posted the deletion, so the dialog is destroyed here at once. Qt
            // drops the pending event with the object, and the pointer is null afterwards.
            delete m_creating.dialog.data();
        }
        InstallChildForms(nullptr);
        m_standing.reset();
        // Throws away a key that no dialog picked up, so that it cannot decide which row a dialog
        // of the next test opens on.
        TakeEntryRow();
        ListTest::TearDown();
    }

    // The renewal wizard's next showing: the control number typed into the mode's box
    // and OK.
    static void TypeControlAndAccept(QDialog& dialog, const QString& control)
    {
        auto& w = static_cast<TfrmRenWizard&>(dialog);
        // Modes 0 and 1 have their number in edtControl, modes 2 to 5 in edtControlPDR. The box is
        // emptied first because the wizard may have proposed a number, and the typed keys would be
        // added to it.
        QLineEdit* box = w.Mode() > 1 ? w.edtControlPDR : w.edtControl;
        box->clear();
        QTest::keyClicks(box, control);
        w.cmdOK->click();
    }

    TfrmRenEntryDlg& Dialog()
    {
        // A fatal assertion needs a function that returns nothing, so this one only records the
        // failure. Callers must have opened the dialog before they ask for it.
        EXPECT_TRUE(m_creating.dialog);
        return *m_creating.dialog;
    }
    void TypeInto(const QString& control, const QString& text)
    {
        // Null when the name is unknown or belongs to another kind of control. With everything
        // selected, the typed keys replace the old text instead of joining it.
        auto* edit = Dialog().Form().As<QLineEdit>(control);
        ASSERT_TRUE(edit) << control.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ChooseCode(const QString& control, const QString& code)
    {
        // Chooses by the stored code, such as "PAN", and not by the text the list shows for it.
        auto* combo = Dialog().Form().As<TMapComboBox>(control);
        ASSERT_TRUE(combo) << control.toStdString();
        combo->SelectCode(code);
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A cursor of the test's own stands on the row, and its key is left for the next entry
    // dialog created (to be edited, as the list opens an incomplete row, when edit).
    db::DataSet& StandOn(const QString& control, bool edit = false)
    {
        // Replaces the cursor of an earlier call, so a data set returned before must not be used
        // after this. The 1 is the company's key, the same one the entry key carries.
        m_standing = std::make_unique<TRegtRow>(dmPELLOXRegt->MARegt(), 1, control);
        EXPECT_TRUE(m_standing->Found()) << control.toStdString();
        SetEntryRow(TEntryRowKey{1, control, edit});
        return m_standing->Table();
    }

    TProgramRegistrationFamilies m_program;
    // Owns the cursor whose data set StandOn returns. It is released in TearDown, before the base
    // fixture ends.
    std::unique_ptr<TRegtRow> m_standing;
    CreatingChildForms m_creating;
};

class MainRoadRenewalTest : public RenewalTest {};

} // namespace

// --- the road -------------------------------------------------------------------------------

TEST_F(MainRoadRenewalTest, ARenewalGoesFromTheListThroughWizardAndDialogToComplete)
{
    // Follows one row from the list's button to the refreshed list, checking the stored columns
    // after each stage: what the wizard wrote, what validation allowed and what the host sent
    // back.
    TfrmRegistrationsSel& list = OpenList();
    ASSERT_TRUE(list.btnRenewal->isEnabled());

    // The driver has to be ready before the click, because the click does not return until the
    // modal wizard has closed.
    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    wizard.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Renewal Wizard");
        TypeControlAndAccept(dialog, QStringLiteral("R0000001"));
    });
    list.btnRenewal->click();
    EXPECT_TRUE(wizard.AllStepsRun());
    // One request exactly: the list asked for the entry dialog once the wizard had ended with OK.
    ASSERT_EQ(m_creating.shownClasses, QStringList{"TfrmRenEntryDlg"});
    TfrmRenEntryDlg& dialog = Dialog();
    EXPECT_EQ(dialog.windowTitle(), "Renewal Entry");
    EXPECT_EQ(dialog.pgcRenEntry->currentWidget()->objectName(), "tsRenewal");
    EXPECT_FALSE(dialog.pgcRenEntry->isTabVisible(dialog.Form().PageIndex("tsRegCancel")));
    EXPECT_TRUE(dialog.pgcRenEntry->isTabVisible(dialog.Form().PageIndex("tsDocSheet")));
    EXPECT_EQ(Stored("R0000001", "TransType"), "S");
    EXPECT_EQ(Stored("R0000001", "DMSCode"), "MANM");

    // The clerk's entries, then Validate and Transmit.
    TypeInto(QStringLiteral("odsfPlateNo"), QStringLiteral("123AB"));
    ChooseCode(QStringLiteral("dblcbPlateType"), QStringLiteral("PAN"));
    Click(dialog.btnValidate);
    // Transmit depends on this flag. The prompts and the row's messages are added to the output
    // because they name the rule that failed.
    EXPECT_TRUE(dialog.RegtTable().FieldByName("Validated")->AsBoolean())
        << m_prompts->Texts().join('|').toStdString() << Messages("R0000001").join('|').toStdString();
    EXPECT_EQ(dialog.lblValidation->text(), "No errors found.");
    ASSERT_TRUE(dialog.btnTransmit->isEnabled());
    Click(dialog.btnTransmit);

    // "Z" is the stored form of what the window and the list show as "Complete". From here on the
    // row is closed to the clerk, as the disabled buttons and control number below confirm.
    EXPECT_EQ(Stored("R0000001", "Status"), "Z") << Messages("R0000001").join('|').toStdString();
    EXPECT_EQ(Stored("R0000001", "PlateNo"), "123AB");
    EXPECT_EQ(Stored("R0000001", "DealerNbr"), "D1234");
    // The host names the RMV's type "PAS"; the row keeps the clerk's PASSENGER.
    EXPECT_EQ(Stored("R0000001", "PlateTypeKELB"), "PAN");
    EXPECT_EQ(dialog.Form().Value(QStringLiteral("dblcbPlateType")), "PAN");
    EXPECT_EQ(dialog.lblStatus->text(), "Complete");
    EXPECT_FALSE(dialog.btnValidate->isEnabled());
    EXPECT_FALSE(dialog.btnTransmit->isEnabled());
    EXPECT_FALSE(dialog.osfControl->isEnabled());
    Click(dialog.btnSave);
    EXPECT_FALSE(dialog.isVisible());
    // The row was changed from the dialog, so the list is read again before its text is compared.
    list.RefreshList();
    EXPECT_EQ(list.Model()->Text(RowOf("R0000001"), "StatusText"), "Complete");
    EXPECT_TRUE(m_services.exported.isEmpty());
}

// Cancel right after the wizard keeps the new row, Incomplete, and tells the clerk so.
TEST_F(MainRoadRenewalTest, CancelOnANewRenewalKeepsTheRowAndSaysSo)
{
    TfrmRegistrationsSel& list = OpenList();
    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    wizard.Then([](QDialog& dialog) { TypeControlAndAccept(dialog, QStringLiteral("R0000001")); });
    list.btnRenewal->click();
    ASSERT_TRUE(wizard.AllStepsRun());
    TfrmRenEntryDlg& dialog = Dialog();
    // Leaves only what Cancel itself says for the comparison.
    m_prompts->Clear();
    Click(dialog.btnCancel);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Control # R0000001 was kept as an Incomplete transaction.\rDelete it "
                                              "in the Registration Selection list if it is not wanted."});
    EXPECT_EQ(Stored("R0000001", "Status"), "A");
}

TEST_F(MainRoadRenewalTest, ACancellationGoesFromTheListThroughWizardAndDialogToComplete)
{
    // The same wizard and dialog classes serve the cancellation. What differs is the button, which
    // leads to another mode, and with it the captions, the type and the page.
    TfrmRegistrationsSel& list = OpenList();
    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    wizard.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Reg Cancellation Wizard");
        TypeControlAndAccept(dialog, QStringLiteral("C0000001"));
    });
    list.btnCancel->click();
    EXPECT_TRUE(wizard.AllStepsRun());
    TfrmRenEntryDlg& dialog = Dialog();
    EXPECT_EQ(dialog.windowTitle(), "Reg Cancellation Entry");
    EXPECT_EQ(Stored("C0000001", "TransType"), "CP");
    // The wizard has already written the code at this point, before anything was entered in the
    // dialog.
    EXPECT_EQ(Stored("C0000001", "PlateEmissionCode"), "P");

    // The cancellation page has plate controls of its own, with "CP" at the end of their names,
    // but they fill the same PlateNo column that the renewal page uses, as the last check shows.
    TypeInto(QStringLiteral("odsfPlateNoCP"), QStringLiteral("456CD"));
    ChooseCode(QStringLiteral("dblcbPlateTypeCP"), QStringLiteral("PAN"));
    Click(dialog.btnValidate);
    ASSERT_TRUE(dialog.btnTransmit->isEnabled()) << Messages("C0000001").join('|').toStdString();
    Click(dialog.btnTransmit);
    EXPECT_EQ(Stored("C0000001", "Status"), "Z") << Messages("C0000001").join('|').toStdString();
    EXPECT_EQ(Stored("C0000001", "PlateNo"), "456CD");
}

TEST_F(MainRoadRenewalTest, APlateTheRmvHoldsBackBringsTheHostsMessagesIntoTheDialog)
{
    // The plate passes the local validation, so Transmit opens, and the refusal comes from the
    // host alone.
    TfrmRegistrationsSel& list = OpenList();
    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    wizard.Then([](QDialog& dialog) { TypeControlAndAccept(dialog, QStringLiteral("R0000002")); });
    list.btnRenewal->click();
    TfrmRenEntryDlg& dialog = Dialog();
    TypeInto(QStringLiteral("odsfPlateNo"), QStringLiteral("HOLD1"));
    ChooseCode(QStringLiteral("dblcbPlateType"), QStringLiteral("PAN"));
    Click(dialog.btnValidate);
    ASSERT_TRUE(dialog.btnTransmit->isEnabled());
    Click(dialog.btnTransmit);

    // A refused row stays open. Its messages are in the dialog and Validate is available again, so
    // the clerk can correct the row and send it once more.
    EXPECT_NE(Stored("R0000002", "Status"), "Z");
    ASSERT_GE(dialog.lbMessages->count(), 1);
    EXPECT_TRUE(dialog.lbMessages->item(0)->text().contains("Registration is revoked: excise tax unpaid."))
        << dialog.lbMessages->item(0)->text().toStdString();
    EXPECT_TRUE(dialog.btnValidate->isEnabled());
    EXPECT_EQ(Stored("R0000002", "PlateTypeKELB"), "PAN");
}

TEST_F(MainRoadRenewalTest, EveryModeCompletesFromTheListAgainstTheHostSimulator)
{
    // The mode numbers are the ones the wizard reports through Mode(). Each case states what the
    // wizard and the dialog must call themselves and which entries are enough to make the row
    // complete.
    struct Case {
        int mode;
        const char* control;
        const char* transType;
        const char* wizardCaption;
        const char* dialogCaption;
        // The clerk's entries: a header or page control and what is typed or chosen.
        QList<std::pair<const char*, const char*>> typed;
        // Kept apart from the typed entries because a code is selected in its list, while the
        // others are sent as keys.
        QList<std::pair<const char*, const char*>> chosen;
    };
    // The order matters. Mode 1 creates RC0001, which is the earlier number C0001 with "R" before
    // it, and the mode 0 case then stands on that renewal.
    const Case cases[] = {
        // The earlier transaction under the cursor: its renewal takes its number and plate.
        {1, "RC0001", "S", "Renewal Wizard", "Renewal Entry", {}, {}},
        // A renewal under the cursor: a new renewal.
        {0, "R1", "S", "Renewal Wizard", "Renewal Entry", {{"odsfPlateNo", "111AA"}}, {{"dblcbPlateType", "PAN"}}},
        {2, "C1", "CP", "Reg Cancellation Wizard", "Reg Cancellation Entry", {{"odsfPlateNoCP", "222AA"}},
         {{"dblcbPlateTypeCP", "PAN"}}},
        {3, "T1", "LR", "Duplicate Title Wizard", "Duplicate Title Entry",
         {{"odsfVehVin", "1M8GDM9AXKP042788"}, {"dblcbOwner1LastNameLR", "DOE"}}, {}},
        {4, "D1", "DR", "Duplicate Registration Wizard", "Duplicate Registration Entry", {{"odsfPlateNoDup", "333AA"}},
         {{"dblcbPlateTypeDup", "PAN"}}},
        {5, "I1", "RI", "Reinstatement Wizard", "Reinstatement Entry", {{"odsfPlateNoRI", "444AA"}},
         {{"dblcbPlateTypeRI", "PAN"}}},
    };
    // The earlier transaction a renewal of mode 1 starts from, complete.
    AddRow(QStringLiteral("C0001"), {{"Status", "Z"}, {"StatDate", Clock::Today()}, {"PlateNo", "555AA"}, {"PlateTypeKELB", "PAN"},
                                     {"Owner1LastName", "DOE"}});
    SetCompanyType(QStringLiteral("I"));
    TfrmRegistrationsSel& list = OpenList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType + std::to_string(c.mode));
        list.RefreshList();
        // Both renewal cases press the same button, and the row under the cursor decides the mode:
        // C0001 leads to mode 1, the renewal RC0001 to mode 0. The refresh before this is what
        // brings RC0001 into the list.
        GoTo(c.mode == 0 ? QStringLiteral("RC0001") : QStringLiteral("C0001"));
        QString wizardCaption;
        ModalDriver wizard(QStringLiteral("frmRenWizard"));
        wizard.Then([&](QDialog& dialog) {
            // Kept for a check after the wizard has gone, since the dialog reference is valid just
            // inside this step.
            wizardCaption = dialog.windowTitle();
            auto& w = static_cast<TfrmRenWizard&>(dialog);
            if (w.Mode() == 1)
                w.cmdOK->click();  // the proposed number of the earlier transaction
            else
                TypeControlAndAccept(dialog, QString::fromLatin1(c.control));
        });
        switch (c.mode) {
        case 0:
        case 1:
            list.btnRenewal->click();
            break;
        case 2:
            list.btnCancel->click();
            break;
        case 3:
            list.btnDupTitle->click();
            break;
        case 4:
            list.btnDuplicateReg->click();
            break;
        default:
            // The reinstatement is started through an action instead of a button. It is asserted
            // to be enabled because triggering a disabled action does nothing, and the failure
            // would then show up later as a wizard that did not appear.
            ASSERT_TRUE(list.actReinstatement->isEnabled());
            list.actReinstatement->trigger();
            break;
        }
        ASSERT_TRUE(wizard.AllStepsRun());
        EXPECT_EQ(wizardCaption, c.wizardCaption);
        ASSERT_TRUE(m_creating.dialog);
        TfrmRenEntryDlg& dialog = Dialog();
        EXPECT_EQ(dialog.windowTitle(), c.dialogCaption);
        const QString control = QString::fromLatin1(c.control);
        EXPECT_EQ(Stored(control, "TransType"), c.transType);
        for (const auto& entry : c.typed) {
            // The VIN box is reached through the dialog's own member, while the other entries are
            // looked up by name in its form.
            if (QLatin1String(entry.first) == QLatin1String("odsfVehVin")) {
                dialog.odsfVehVin->setFocus();
                QTest::keyClicks(dialog.odsfVehVin, QString::fromLatin1(entry.second));
            } else {
                TypeInto(QString::fromLatin1(entry.first), QString::fromLatin1(entry.second));
            }
        }
        for (const auto& entry : c.chosen)
            ChooseCode(QString::fromLatin1(entry.first), QString::fromLatin1(entry.second));
        Click(dialog.btnValidate);
        ASSERT_TRUE(dialog.btnTransmit->isEnabled()) << Messages(control).join('|').toStdString()
                                                     << dialog.lbMessages->count();
        Click(dialog.btnTransmit);
        EXPECT_EQ(Stored(control, "Status"), "Z") << Messages(control).join('|').toStdString();
        Click(dialog.btnSave);
        // Saving has closed the dialog, but its deletion is still waiting in the event queue.
        // Handling it now clears the pointer. Otherwise the next case would be given this dialog,
        // which stands on the row just finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(m_creating.dialog);
    }
    // The duplicate title's VIN was typed in the dialog (Flag1 "I"), yet it never came
    // from an import: nothing went to the staging table.
    EXPECT_EQ(Stored(QStringLiteral("T1"), "Flag1"), "I");
    EXPECT_TRUE(m_services.exported.isEmpty());
}

// --- the wizard ------------------------------------------------------------------------------

namespace {

class RenWizardTest : public RenewalTest {
protected:
    // Runs the step inside the wizard's modal loop and returns how the wizard ended. The step has
    // to press OK or Cancel, or exec() would not come back. Presets may be null; a caller that
    // gives some must keep them alive for the whole call.
    int RunWizard(int mode, const TRenewalPresets* presets, const std::function<void(TfrmRenWizard&)>& step)
    {
        TfrmRenWizard wizard(mode, presets);
        ModalDriver driver(QStringLiteral("frmRenWizard"));
        // Holding the step by reference is enough here, as it runs before exec() returns.
        driver.Then([&step](QDialog& dialog) { step(static_cast<TfrmRenWizard&>(dialog)); });
        const int result = wizard.exec();
        EXPECT_TRUE(driver.AllStepsRun());
        return result;
    }
    void SetAutoNumbering(const QString& next)
    {
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET UseAutoControl = 1, ControlNo = ? WHERE CompanyId = 1"), {next});
        // The statement above writes past the open company table, which would go on showing the
        // old values without this.
        dmMASS->CompanyMainTbl()->Refresh();
    }
    // Reads the stored counter with a query of its own, so it does not depend on what the open
    // company table holds.
    QString Counter() const { return Rows(QStringLiteral("SELECT ControlNo FROM MACOMPNY WHERE CompanyId = 1")).value(0); }
};

} // namespace

TEST_F(RenWizardTest, EachModeWritesItsTransactionTypeAndDefaults)
{
    // Mode 1 is absent because it starts from presets; the next test covers it. The two defaults
    // that differ by mode are the emission code "P" of a cancellation and the company's name as
    // first lienholder of a duplicate title.
    struct Case {
        int mode;
        const char* caption;
        const char* transType;
        const char* emission;
        const char* lien1Name;
    };
    const Case cases[] = {
        {0, "Renewal Wizard", "S", "", ""},
        {2, "Reg Cancellation Wizard", "CP", "P", ""},
        {3, "Duplicate Title Wizard", "LR", "", "FIRST MOTORS"},
        {4, "Duplicate Registration Wizard", "DR", "", ""},
        {5, "Reinstatement Wizard", "RI", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString control = QStringLiteral("M%1").arg(c.mode);
        QString caption;
        bool inquiryGroupShown = false;
        const int result = RunWizard(c.mode, nullptr, [&](TfrmRenWizard& w) {
            caption = w.windowTitle();
            // Has to be read while the wizard is shown, as a child of a hidden window does not
            // count as visible.
            inquiryGroupShown = w.gbInq->isVisible();
            TypeControlAndAccept(w, control);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(caption, c.caption);
        // The inquiry group belongs to the renewal modes, 0 and 1, so mode 0 is the one case in
        // this table that shows it.
        EXPECT_EQ(inquiryGroupShown, c.mode < 2);
        EXPECT_EQ(Stored(control, "TransType"), c.transType);
        EXPECT_EQ(Stored(control, "PlateEmissionCode"), c.emission);
        EXPECT_EQ(Stored(control, "Lien1Name"), c.lien1Name);
        // These columns must be filled in every mode. The exact value is checked below for just
        // two of them.
        for (const char* column : {"Status", "DMSCode", "InsVerified", "AddrChange", "RegiConverted"})
            EXPECT_FALSE(Stored(control, column).isEmpty()) << column;
        EXPECT_EQ(Stored(control, "Status"), "A");
        EXPECT_EQ(Stored(control, "InsVerified"), "N");
    }
}

TEST_F(RenWizardTest, ARenewalOfAnEarlierTransactionTakesThePresetsAndGivesTheDrawnNumberBack)
{
    // Gives the wizard a number to draw, so that the test can see it returned when the row takes
    // the presets' number instead.
    SetAutoNumbering(QStringLiteral("A0009"));
    TRenewalPresets presets;
    presets.control = QStringLiteral("R0000007");
    // Ends up in the VIN column as it is: the new row holds "2788", not a whole VIN.
    presets.vinLastFour = QStringLiteral("2788");
    presets.plateNo = QStringLiteral("123AB");
    presets.plateTypeKelb = QStringLiteral("PAN");
    presets.owner1LastName = QStringLiteral("DOE");
    presets.insCoName = QStringLiteral("SAFE INSURANCE");
    QString name, plate, proposed;
    const int result = RunWizard(1, &presets, [&](TfrmRenWizard& w) {
        name = w.edtName->text();
        plate = w.edtPlateNo->text();
        // The earlier transaction's number is shown in a separate box, edtControl_II, not in the
        // one that TypeControlAndAccept fills.
        proposed = w.edtControl_II->text();
        EXPECT_TRUE(w.rbtOld->isChecked());
        EXPECT_TRUE(w.edtName->isEnabled() && w.edtPlateNo->isEnabled());
        // A new renewal has no owner or plate to show: the boxes are emptied and greyed,
        // and come back with the presets.
        w.rbtNew->click();
        EXPECT_FALSE(w.edtName->isEnabled());
        EXPECT_FALSE(w.edtPlateNo->isEnabled());
        EXPECT_TRUE(w.edtName->text().isEmpty() && w.edtPlateNo->text().isEmpty());
        w.rbtOld->click();
        EXPECT_TRUE(w.edtName->isEnabled());
        EXPECT_EQ(w.edtPlateNo->text(), "123AB");
        w.cmdOK->click();
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(name, "DOE");
    EXPECT_EQ(plate, "123AB");
    EXPECT_EQ(proposed, "R0000007");
    EXPECT_EQ(Stored("R0000007", "VehVIN"), "2788");
    EXPECT_EQ(Stored("R0000007", "PlateNo"), "123AB");
    EXPECT_EQ(Stored("R0000007", "Owner1LastName"), "DOE");
    EXPECT_EQ(Stored("R0000007", "InsCoName"), "SAFE INSURANCE");
    // The company's number drawn when the wizard opened was not taken by the row: it is
    // there for the next transaction.
    EXPECT_EQ(Counter(), "A0009");
}

TEST_F(RenWizardTest, TheDrawnNumberGoesBackUnlessTheNewRowTakesIt)
{
    struct Case {
        int mode;
        const char* typed;  // empty: the proposed number is kept
        bool accept;
        const char* counter;
    };
    // Only a row that takes the proposed number uses it up, which moves A0009 on to A0010. A typed
    // B0001 leaves the counter at A0009, and so does Cancel, whichever mode drew the number.
    const Case cases[] = {
        {0, "", true, "A0010"}, {2, "", true, "A0010"}, {0, "B0001", true, "A0009"},
        {5, "", false, "A0009"}, {0, "", false, "A0009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mode).arg(QString::fromLatin1(c.typed)).arg(c.accept).toStdString());
        // Without this the second pass would find A0009 already held by the row of the first.
        Data()->Execute(QStringLiteral("DELETE FROM MAREGT"));
        SetAutoNumbering(QStringLiteral("A0009"));
        QString proposed;
        RunWizard(c.mode, nullptr, [&](TfrmRenWizard& w) {
            QLineEdit* box = c.mode > 1 ? w.edtControlPDR : w.edtControl;
            proposed = box->text();
            if (*c.typed)
                box->setText(QString::fromLatin1(c.typed));
            (c.accept ? w.cmdOK : w.cmdCancel)->click();
        });
        // Holds in each pass, also where the clerk typed over it: the number is drawn when the
        // wizard opens, before it is known whether it will be used.
        EXPECT_EQ(proposed, "A0009");
        EXPECT_EQ(Counter(), c.counter);
    }
}

TEST_F(RenWizardTest, AMissingOrTakenControlNumberKeepsTheWizardOpen)
{
    AddRow(QStringLiteral("TAKEN1"));
    // Both refusals happen within one showing of the wizard. First the empty box, then a number
    // that another row of the company holds, each with its own message.
    RunWizard(4, nullptr, [](TfrmRenWizard& w) {
        w.edtControlPDR->clear();
        w.cmdOK->click();
        EXPECT_TRUE(w.isVisible());
        w.edtControlPDR->setText(QStringLiteral("TAKEN1"));
        w.cmdOK->click();
        EXPECT_TRUE(w.isVisible());
        // Ends the modal loop. Both OK clicks were refused, so the wizard would otherwise wait for
        // ever.
        w.cmdCancel->click();
    });
    EXPECT_EQ(m_prompts->Texts(), (QStringList{"Control number is required.",
                                               "Control # TAKEN1 already exists for company FIRST MOTORS"}));
}

// --- the dialog's rules ---------------------------------------------------------------------

TEST_F(RenewalTest, EachTypeShowsItsOwnPageAndHeader)
{
    // The flags tell which header fields show for the type and whether the documents page stands
    // beside the type's own page.
    struct Case {
        const char* type;
        const char* page;
        const char* caption;
        bool vin;
        bool vinInquiry;
        bool stock;
        bool documents;
    };
    const Case cases[] = {
        {"S", "tsRenewal", "Renewal Entry", true, false, true, true},
        {"CP", "tsRegCancel", "Reg Cancellation Entry", true, false, false, false},
        {"LR", "tsDupTitle", "Duplicate Title Entry", true, true, false, true},
        {"DR", "tsDupReg", "Duplicate Registration Entry", true, true, false, true},
        {"RI", "tsReinstatement", "Reinstatement Entry", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString control = QStringLiteral("P%1").arg(QString::fromLatin1(c.type));
        AddRow(control, {{"TransType", QString::fromLatin1(c.type)}});
        // Has to come before the dialog is constructed, because the dialog takes the row left for
        // it.
        StandOn(control);
        TfrmRenEntryDlg dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.pgcRenEntry->currentWidget()->objectName(), c.page);
        int shown = 0;
        // Counts the pages that are not hidden. A type with documents must show two and the others
        // one, which also proves that the pages of the other types are out of sight.
        for (int i = 0; i < dialog.pgcRenEntry->count(); ++i)
            shown += dialog.pgcRenEntry->isTabVisible(i) ? 1 : 0;
        EXPECT_EQ(shown, c.documents ? 2 : 1);
        EXPECT_EQ(dialog.odsfVehVin->isVisible(), c.vin);
        EXPECT_EQ(dialog.btnVINInquiry->isVisible(), c.vinInquiry);
        EXPECT_EQ(dialog.odsfVehStock->isVisible(), c.stock);
        dialog.btnCancel->click();
    }
}

TEST_F(RenewalTest, AnInsuranceEffectiveDateInTheFutureIsRefusedAsTheRegistrationsInsuranceDates)
{
    // With the insurance marked as verified the date control is open, which the check before the
    // loop relies on.
    AddRow(QStringLiteral("R1"), {{"TransType", "S"}, {"InsVerified", "Y"}});
    StandOn(QStringLiteral("R1"), true);  // as the list opens a row
    auto dialog = std::make_unique<TfrmRenEntryDlg>();
    dialog->show();
    // Focus moves between controls only in the active window, and the date is checked when the
    // focus leaves it.
    QApplication::setActiveWindow(dialog.get());
    struct Case {
        const char* date;
        bool refused;
    };
    // Today is 15 May 2024; yesterday passes while the issue date is today.
    const Case cases[] = {{"05/16/2024", true}, {"05/14/2024", false}, {"05/15/2024", false}};
    TEntryForm& form = dialog->Form();
    auto* date = form.Widget(QStringLiteral("odpEffDate"));
    ASSERT_TRUE(date && date->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        m_prompts->Clear();
        date->setFocus();
        // Setting the value checks nothing yet; leaving the control on the next line does. The
        // focus is put back at the start of each pass so that there is something to leave.
        form.SetValue(QStringLiteral("odpEffDate"), QString::fromLatin1(c.date));
        form.LeaveFocusedControl();
        EXPECT_EQ(m_prompts->Texts().join('|').contains("Date cannot be in the future."), c.refused)
            << m_prompts->Texts().join('|').toStdString();
    }
    dialog->btnCancel->click();
}

TEST(RenEntryRules, ReinstatementConditionsAndTheirValidationCodes)
{
    // The conditions stand between "@@" and the last "@", five parts to each: reason, amount in
    // cents, request, whether it is satisfied, and date. The ten parts here make two conditions.
    const QString section9 = QStringLiteral("A|B|C|D|E|F|G|H|I@@IPMCANCEL|2500|REQ1|N|20240301|OTHER|100|REQ2|Y|20240101@");
    const QList<TReinstatementCondition> conditions = ReinstatementConditions(section9);
    ASSERT_EQ(conditions.size(), 2);
    EXPECT_EQ(conditions[0].reason, "IPMCANCEL");
    EXPECT_EQ(conditions[0].amountCents, "2500");
    EXPECT_EQ(conditions[1].date, "20240101");
    // Text without the marker gives an empty list, not an error.
    EXPECT_TRUE(ReinstatementConditions(QStringLiteral("no marker")).isEmpty());

    // The dates are plain text in year, month, day order. "18991230" is how an empty date arrives.
    struct Case {
        const char* effective;
        const char* change;
        QStringList codes;
    };
    // The open IPMCANCEL condition dates from 20240301. Insurance from 20240201 is too early and
    // gives "1", while 20240315 gives nothing. A change date of 20240220 brings the "1" back
    // although the effective date is late enough. The second condition carries "Y" and adds no
    // code.
    const Case cases[] = {
        {"20240201", "18991230", {"1"}},   // insurance before the cancellation
        {"20240315", "18991230", {}},      // insurance after it, no change date
        {"20240315", "20240220", {"1"}},   // a change date before it
        {"18991230", "18991230", {"1"}},   // no insurance dates at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effective);
        EXPECT_EQ(ReinstatementValidationCodes(conditions, QString::fromLatin1(c.effective), QString::fromLatin1(c.change)),
                  c.codes);
    }
    // An unsatisfied condition of another reason adds "2" once.
    const QList<TReinstatementCondition> unsatisfied = {{"OTHER", "1", "R", "N", "20240101"},
                                                        {"MORE", "1", "R", "", "20240101"}};
    // Both the "N" and the empty mark count as unsatisfied, yet the code is not repeated for the
    // second condition.
    EXPECT_EQ(ReinstatementValidationCodes(unsatisfied, QStringLiteral("20240101"), QStringLiteral("18991230")),
              QStringList{"2"});
}

TEST(RenEntryRules, APlateInquiryAppendsTheConditionsBehindTheMarker)
{
    // The stored text already ends with one "@". The new conditions follow a second one and are
    // closed with a third.
    EXPECT_EQ(Section9WithConditions(QStringLiteral("ADDR@"), QStringLiteral("X|1|Y|N|20240101")),
              "ADDR@@X|1|Y|N|20240101@");
    // Conditions from an earlier inquiry are replaced, not added to, so asking again does not pile
    // them up.
    EXPECT_EQ(Section9WithConditions(QStringLiteral("ADDR@@OLD@"), QStringLiteral("NEW")), "ADDR@@NEW@");
}

// Applies an answer straight to a row, without a window. The answer packs several values into one
// text with slashes between them, and the row takes the parts it needs.
TEST_F(RenewalTest, AnInquiryAnswerKeepsOnlyTheOwnersNameInOwner2LastName)
{
    AddRow(QStringLiteral("D1"), {{"TransType", "DR"}});
    db::DataSet& regt = StandOn(QStringLiteral("D1"));
    TakeEntryRow();  // no dialog opens here
    TVehicleInquiryAnswer answer;
    answer.ownerNameAndDL = QStringLiteral("JOHN Q PUBLIC/S12345678");
    // The second part is the plate, so PlateNo becomes "777ZZ". In the same way the second part of
    // the VIN text, "T123", becomes the previous title number.
    answer.plateItems = QStringLiteral("X/777ZZ/PAN/");
    answer.vinAndTitle = QStringLiteral("1M8GDM9AXKP042788/T123/");
    answer.entityKey = QStringLiteral("E1");
    // Kinds 0 and 1 must treat the owner and the entity key alike.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        regt.Edit();
        ApplyRenewalInquiryAnswer(regt, kind, answer);
        EXPECT_EQ(regt.FieldByName("Owner2LastName")->AsString(), "JOHN Q PUBLIC");
        EXPECT_EQ(regt.FieldByName("Lien1EntityKey")->AsString(), "E1");
        // Drops the changes, so the next kind starts from the stored row and cannot pass on values
        // left by this one.
        regt.Cancel();
    }
    regt.Edit();
    ApplyRenewalInquiryAnswer(regt, 0, answer);
    EXPECT_EQ(regt.FieldByName("PlateNo")->AsString(), "777ZZ");
    EXPECT_EQ(regt.FieldByName("VehPrvTitleNbr")->AsString(), "T123");
    regt.Cancel();
}

TEST(RenEntryRules, InquiriesStartedInOneSecondGetDifferentNumbersOfTheSameForm)
{
    // The numbers already handed out belong to the program run's session.
    AppContext context;
    // Stops the clock, so that both numbers are asked for in the same second and the time alone
    // could not make them differ.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30, 0)));
    const QString first = TRegEntryInquiries::InquiryControlNumber();
    const QString second = TRegEntryInquiries::InquiryControlNumber();
    EXPECT_NE(first, second);
    for (const QString& number : {first, second}) {
        EXPECT_EQ(number.size(), 8);
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); })) << number.toStdString();
    }
    // A later second starts from the clock again.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 31, 0)));
    // The number is the day, hour, minute and second in two digits each: 15, 10, 31 and 00. The
    // two numbers handed out a minute earlier no longer affect it.
    EXPECT_EQ(TRegEntryInquiries::InquiryControlNumber(), "15103100");
    // The fixed time is shared by the whole program and would otherwise reach the tests that run
    // after this one.
    Clock::Reset();
}

TEST_F(RenewalTest, OnlyACompletedImportedDealGoesBackToTheStagingTable)
{
    struct Case {
        const char* type;
        const char* flag1;
        bool imported;
    };
    // Both the type and the flag must fit. The renewal window's types are refused even with "I",
    // because a VIN typed by the clerk sets the same flag on them.
    const Case cases[] = {{"NA", "I", true}, {"TA", "I", true}, {"NA", "", false},
                          {"S", "I", false}, {"DR", "I", false}, {"LR", "I", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.flag1);
        db::DataSet& row = NewRegistration(QStringLiteral("X%1").arg(++n),
                                           {{"TransType", QString::fromLatin1(c.type)}, {"Flag1", QString::fromLatin1(c.flag1)}});
        EXPECT_EQ(IsImportedDeal(row), c.imported);
    }
}

// --- the dialog's fields --------------------------------------------------------------------

namespace {

// The inquiry screens as the dialog drives them: records each call and leaves the answer
// given when the inquiry is transmitted.
class ScriptedRenewalInquiries : public IInquiryServices {
public:
    bool VerifyInsurance(db::DataSet&) override { return true; }
    bool CreateVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                              const QString& plateType, const QString& reason) override
    {
        // The control number comes from the clock, so its length is recorded instead of its value.
        // The plate type and the reason stand in brackets, which makes an empty one visible.
        calls << QStringLiteral("create %1 %2 %3 [%4] [%5]").arg(control.size()).arg(value).arg(int(kind)).arg(plateType, reason);
        return true;
    }
    bool TransmitVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&) override
    {
        // The answer goes to the shared place where the dialog looks for it. The ready mark is set
        // after the copy, since the copy would overwrite it.
        VehicleInquiryAnswer() = answer;
        VehicleInquiryAnswer().ready = true;
        return true;
    }
    bool FindInquiryAnswer(const QString&, QHash<QString, QString>&) override { return false; }
    bool ExecuteNameInquiry() override { return false; }
    QString GetHostTicket(const QString&, const QString&) override { return {}; }
    void OpenEForm(const QString&, const QString&) override {}

    QStringList calls;
    // To be filled before the inquiry is started, because it is handed over during the transmit
    // call.
    TVehicleInquiryAnswer answer;
};

class RenEntryDlgTest : public RenewalTest {
protected:
    void SetUp() override
    {
        RenewalTest::SetUp();
        // The code lists of the pick lists.
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        CommonStringLibrary() = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
        ProductStringLibrary() = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
        // Puts the scripted screens in place of the real ones before a test opens its dialog.
        InstallInquiryServices(&m_inquiries);
    }
    void TearDown() override
    {
        // The dialog goes before the services and tables it works with.
        m_dialog.reset();
        ResetTestServices();
        RenewalTest::TearDown();
    }
    // The dialog on a row of the type, in edit state as the list opens it.
    TfrmRenEntryDlg& Open(const QString& control, const Values& values)
    {
        // The order is fixed: the row must exist before the cursor can stand on it, and its key
        // must be left before the dialog is constructed. A test that opens several dialogs in turn
        // resets m_dialog first, as the new one is built before the assignment destroys the old.
        AddRow(control, values);
        StandOn(control, true);
        m_dialog = std::make_unique<TfrmRenEntryDlg>();
        m_dialog->show();
        QApplication::setActiveWindow(m_dialog.get());
        return *m_dialog;
    }
    // A column of the window's own row.
    QString Row(const char* field) const { return m_dialog->RegtTable().FieldByName(QString::fromLatin1(field))->AsString(); }
    QWidget* Field(const QString& name) const { return m_dialog->Form().Widget(name); }
    void ClickBox(const QString& name)
    {
        auto* box = m_dialog->Form().As<QCheckBox>(name);
        ASSERT_TRUE(box) << name.toStdString();
        // A check box reacts on its mark and text, not over its whole width. A click in the middle
        // of a wide box could miss, so this one lands close to the left edge at half height.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    }

    ScriptedRenewalInquiries m_inquiries;
    std::unique_ptr<TfrmRenEntryDlg> m_dialog;
};

} // namespace

TEST_F(RenEntryDlgTest, EveryHandlerTheDialogNamesIsBound)
{
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("R1"), {{"TransType", "S"}});
    // The form lists the handler names it found no function for, so a misspelt or forgotten one
    // shows up here by name.
    EXPECT_EQ(dialog.Form().MissingHandlers(), QStringList());
}

TEST_F(RenEntryDlgTest, UncheckingInsuranceVerificationEmptiesTheInsurerAndItsDatesAndCheckingLeavesThemEmpty)
{
    // The row starts verified and with an insurer, so the first click unchecks the box and there
    // is something to empty.
    Open(QStringLiteral("R1"), {{"TransType", "S"}, {"InsVerified", "Y"}, {"InsCoName", "SAFE"}, {"InsCoCode", "123"},
                                {"InsCoEffDate", QDate(2024, 5, 1)}});
    for (const char* control : {"dblcbInsCo", "dblcInsCode", "odpEffDate", "odpChgDate"})
        EXPECT_TRUE(Field(QString::fromLatin1(control))->isEnabled()) << control;
    ClickBox(QStringLiteral("dbcbVerifyInsurance"));
    EXPECT_EQ(Row("InsVerified"), "N");
    for (const char* field : {"InsCoName", "InsCoCode", "InsCoEffDate", "InsCoExpDate"})
        EXPECT_TRUE(Row(field).isEmpty()) << field;
    for (const char* control : {"dblcbInsCo", "dblcInsCode", "odpEffDate", "odpChgDate"})
        EXPECT_FALSE(Field(QString::fromLatin1(control))->isEnabled()) << control;
    // Checking again opens the controls but does not bring the old insurer back; the clerk has to
    // enter it anew.
    ClickBox(QStringLiteral("dbcbVerifyInsurance"));
    EXPECT_EQ(Row("InsVerified"), "Y");
    EXPECT_TRUE(Row("InsCoName").isEmpty());
    EXPECT_TRUE(Field(QStringLiteral("dblcbInsCo"))->isEnabled());
}

TEST_F(RenEntryDlgTest, TheAlternateMailingAddressTakesTheCompanysAddressAndItsMailType)
{
    struct Case {
        const char* companyType;
        const char* mailType;
    };
    // Another company type keeps the mail type the box holds (here none).
    const Case cases[] = {{"I", "INS"}, {"C", "INSDLR"}, {"L", "INSDLR"}, {"R", "INSDLR"}, {"B", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.companyType);
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET Type = ?, Address1 = '1 MAIN ST', City = 'BOSTON', "
                                       "State = 'MA', Zip = '02101' WHERE CompanyId = 1"),
                        {QString::fromLatin1(c.companyType)});
        // The old window has to go before Open() builds the next one, which starts with the
        // company type just written.
        m_dialog.reset();
        Open(QStringLiteral("T%1").arg(++n), {{"TransType", "LR"}});
        ClickBox(QStringLiteral("dbcbAltMailAddr"));
        EXPECT_EQ(Row("Lien2Name"), "FIRST MOTORS");
        EXPECT_EQ(m_dialog->Form().Value(QStringLiteral("odsfAltStreetAddr1")), "1 MAIN ST");
        EXPECT_EQ(m_dialog->Form().Value(QStringLiteral("dblcbAltMailType")), c.mailType);
        // The address is kept apart from the row's plain columns, in a set of its own. The same
        // values are therefore checked twice, as shown in the controls and as held in the set
        // under the owner's mailing address.
        TBlobAddress* set = m_dialog->Addresses();
        ASSERT_TRUE(set);
        EXPECT_EQ(set->GetField(TBlobAddress::OwnerMailing, TBlobAddress::City), "BOSTON");
        EXPECT_EQ(set->GetField(TBlobAddress::OwnerMailing, TBlobAddress::MailType), c.mailType);
        // Unchecked: the name and the address are emptied.
        ClickBox(QStringLiteral("dbcbAltMailAddr"));
        EXPECT_TRUE(Row("Lien2Name").isEmpty());
        EXPECT_TRUE(set->GetField(TBlobAddress::OwnerMailing, TBlobAddress::City).isEmpty());
    }
}

TEST_F(RenEntryDlgTest, TheAlternateAddressIsUnlockedOnlyAfterTheClerkConfirms)
{
    Open(QStringLiteral("T1"), {{"TransType", "LR"}, {"RegiConverted", "N"}});
    auto* edit = qobject_cast<QPushButton*>(Field(QStringLiteral("btnEdit")));
    ASSERT_TRUE(edit);
    EXPECT_FALSE(Field(QStringLiteral("odsfAltStreetAddr1"))->isEnabled());
    // The answer is queued before the click, since the question is asked and answered while the
    // click is being handled.
    m_prompts->QueueAnswer(mrNo);
    edit->click();
    EXPECT_FALSE(Field(QStringLiteral("odsfAltStreetAddr1"))->isEnabled());
    EXPECT_EQ(Row("RegiConverted"), "N");
    m_prompts->QueueAnswer(mrYes);
    edit->click();
    // The confirmation is kept in the row itself. This column is also what the screen rules read
    // to open the address.
    EXPECT_EQ(Row("RegiConverted"), "Y");
    EXPECT_TRUE(Field(QStringLiteral("odsfAltStreetAddr1"))->isEnabled());
    EXPECT_TRUE(m_prompts->Texts().value(0).startsWith("The Alternate Mailing Address must be a valid business address"));
}

TEST_F(RenEntryDlgTest, ACompleteRecordIsReadOnlyAndAHeldOneCannotBeValidated)
{
    struct Case {
        const char* status;
        bool editable;
        bool validatable;
    };
    // A held row can be edited but not validated. That is why the two flags are separate, although
    // they agree for the other two statuses.
    const Case cases[] = {{"Z", false, false}, {"H", true, false}, {"A", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        m_dialog.reset();
        TfrmRenEntryDlg& dialog = Open(QStringLiteral("S%1").arg(++n), {{"TransType", "S"}, {"Status", QString::fromLatin1(c.status)}});
        EXPECT_EQ(Field(QStringLiteral("odsfPlateNo"))->isEnabled(), c.editable);
        EXPECT_EQ(dialog.osfControl->isEnabled(), std::string(c.status) != "Z");
        EXPECT_EQ(dialog.btnValidate->isEnabled(), c.validatable);
        // Closed in all three cases: even the open row has not been validated yet.
        EXPECT_FALSE(dialog.btnTransmit->isEnabled());
        // An editable record's issue date is today.
        if (c.editable) {
            EXPECT_EQ(dialog.RegtTable().FieldByName("PlateIssDate")->AsDate(), Clock::Today());
        }
    }
}

TEST_F(RenEntryDlgTest, AnEditableCancellationAlwaysCarriesEmissionCodeP)
{
    // Opening the row is enough to replace the stored "X"; nothing is entered or clicked.
    Open(QStringLiteral("C1"), {{"TransType", "CP"}, {"PlateEmissionCode", "X"}});
    EXPECT_EQ(Row("PlateEmissionCode"), "P");
}

TEST_F(RenEntryDlgTest, AVinThatFailsItsCheckIsStillInquiredAfterTheWarning)
{
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("D1"), {{"TransType", "DR"}, {"VehVIN", "12345"}});
    m_inquiries.answer.ownerNameAndDL = QStringLiteral("JANE DOE/S99999999");
    m_inquiries.answer.plateItems = QStringLiteral("X/777ZZ/PAN/");
    ASSERT_TRUE(dialog.actVINInq->isEnabled());
    dialog.actVINInq->trigger();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"VIN/Title Number is not completely valid"});
    // Reads as an eight-character control number, the VIN as typed, kind 0 for a VIN inquiry, and
    // neither plate type nor reason. The failed check has therefore not stopped the inquiry.
    EXPECT_EQ(m_inquiries.calls, QStringList{"create 8 12345 0 [] []"});
    EXPECT_EQ(Row("Owner2LastName"), "JANE DOE");
    EXPECT_EQ(Row("PlateNo"), "777ZZ");
    // The dialog clears the mark once it has used the answer, so that the shared answer is not
    // applied a second time.
    EXPECT_FALSE(VehicleInquiryAnswer().ready);
}

TEST_F(RenEntryDlgTest, AReinstatementPlateInquiryBringsItsConditionsIntoTheListAndTheValidation)
{
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("I1"), {{"TransType", "RI"}, {"PlateNo", "444AA"}, {"PlateTypeKELB", "PAN"},
                                                        {"InsCoEffDate", QDate(2024, 2, 1)}});
    // One condition in the five-part form described by the rules' test, with its amount in cents.
    // The grid below shows the parts in the clerk's form: "2500" as $25.00, "N" as NO and
    // "20240301" as 03/01/2024.
    m_inquiries.answer.reinstatementList = QStringLiteral("IPMCANCEL|2500|REQ|N|20240301");
    m_inquiries.answer.readyForReinstatement = QStringLiteral("Y");
    m_inquiries.answer.reinstatementFee = QStringLiteral("2500");
    auto* details = qobject_cast<QPushButton*>(Field(QStringLiteral("btnGRD")));
    ASSERT_TRUE(details);
    details->click();
    // Kind 2 asks by plate, so the value is the plate number and its type is passed along, with
    // the transaction type as the reason.
    EXPECT_EQ(m_inquiries.calls, QStringList{"create 8 444AA 2 [PAN] [RI]"});
    EXPECT_TRUE(Row("Section9").endsWith("@@IPMCANCEL|2500|REQ|N|20240301@")) << Row("Section9").toStdString();
    ASSERT_EQ(dialog.lvListGrid->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.lvListGrid->topLevelItem(0)->text(1), "$25.00");
    EXPECT_EQ(dialog.lvListGrid->topLevelItem(0)->text(3), "NO");
    EXPECT_EQ(dialog.lvListGrid->topLevelItem(0)->text(4), "03/01/2024");
    // The host's readiness is stored in this column, from which the screen rules take the
    // ready-to-install answer.
    EXPECT_EQ(Row("ResidentPurchase"), "Y");
}

TEST_F(RenEntryDlgTest, AZipFillsTheRenewalPagesCityFirstAndAnUnknownZipIsTold)
{
    // The address change is marked in the row so that the duplicate page's zip control is open to
    // the focus.
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("D1"), {{"TransType", "DR"}, {"AddrChange", "Y"}});
    TEntryForm& form = dialog.Form();
    struct Case {
        const char* renewalZip;
        const char* dupZip;
        const char* renewalCity;
        const char* dupCity;
        bool told;
    };
    const Case cases[] = {
        // The "Renewal" page's zip holds a value: its city is filled, not the page's own.
        {"01001", "01002", "AGAWAM", "", false},
        {"", "01002", "", "AMHERST", false},
        {"", "99999", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dupZip);
        m_prompts->Clear();
        // Both cities are emptied in each pass, as a city filled by the case before would look
        // like a result of this one.
        for (const char* city : {"odsfOwnerCity", "odsfOwnerCityDup"})
            form.SetValue(QString::fromLatin1(city), QString());
        form.SetValue(QStringLiteral("dblcbOwnerZip"), QString::fromLatin1(c.renewalZip));
        QWidget* zip = form.Widget(QStringLiteral("dblcbOwnerZipDup"));
        ASSERT_TRUE(zip && zip->isEnabled());
        zip->setFocus();
        form.SetValue(QStringLiteral("dblcbOwnerZipDup"), QString::fromLatin1(c.dupZip));
        // The look-up runs on leaving the zip. In the first case the clerk leaves 01002, yet the
        // city filled is AGAWAM, which belongs to the other page's 01001.
        form.LeaveFocusedControl();
        EXPECT_EQ(form.Value(QStringLiteral("odsfOwnerCity")), c.renewalCity);
        EXPECT_EQ(form.Value(QStringLiteral("odsfOwnerCityDup")), c.dupCity);
        EXPECT_EQ(m_prompts->Texts().contains("Zip Code Not Found"), c.told);
    }
}

TEST_F(RenEntryDlgTest, UncheckingUpdateOwnerAddressOfADuplicateRegistrationBlanksAndLocksItsAddress)
{
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("D1"), {{"TransType", "DR"}, {"AddrChange", "Y"}});
    TEntryForm& form = dialog.Form();
    QWidget* line = form.Widget(QStringLiteral("odsfOwnerAddr1Dup"));
    ASSERT_TRUE(line->isEnabled());
    form.SetValue(QStringLiteral("odsfOwnerAddr1Dup"), QStringLiteral("2 ELM ST"));
    // The row starts with the address change marked, so this click unchecks the box.
    ClickBox(QStringLiteral("dbchUpdateAddressDup"));
    EXPECT_EQ(Row("AddrChange"), "N");
    EXPECT_TRUE(form.Value(QStringLiteral("odsfOwnerAddr1Dup")).isEmpty());
    EXPECT_FALSE(line->isEnabled());
    // The garage stays open to the clerk.
    EXPECT_TRUE(form.Widget(QStringLiteral("odsfOwnGarAddr1Dup"))->isEnabled());
}

TEST_F(RenEntryDlgTest, NewStartsTheWizardInTheModeOfTheRecordsTypeAndOpensTheNewRow)
{
    // The reinstatement type has to lead New to the wizard's reinstatement mode, without the clerk
    // choosing one.
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("I1"), {{"TransType", "RI"}});
    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    QString caption;
    wizard.Then([&caption](QDialog& w) {
        caption = w.windowTitle();
        TypeControlAndAccept(w, QStringLiteral("I2"));
    });
    QTest::mouseClick(dialog.btnNew, Qt::LeftButton);
    EXPECT_TRUE(wizard.AllStepsRun());
    EXPECT_EQ(caption, "Reinstatement Wizard");
    // The same window has moved to the new row, which is already in edit state, so the clerk can
    // go on typing at once.
    EXPECT_EQ(Row("Control"), "I2");
    EXPECT_EQ(dialog.osfControl->text(), "I2");
    EXPECT_EQ(dialog.RegtTable().State(), db::DataSetState::Edit);
}

TEST_F(RenEntryDlgTest, AControlNumberChangeIsRefusedWhenAnotherRowHoldsIt)
{
    AddRow(QStringLiteral("TAKEN"));
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("R1"), {{"TransType", "S"}});
    // Types over the number shown and presses Return, which is what makes the window try the
    // change.
    auto type = [&dialog](const QString& control) {
        dialog.osfControl->setFocus();
        dialog.osfControl->selectAll();
        QTest::keyClicks(dialog.osfControl, control);
        QTest::keyClick(dialog.osfControl, Qt::Key_Return);
    };
    type(QStringLiteral("TAKEN"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Control # TAKEN already exists for company FIRST MOTORS"});
    // The refusal leaves the row under its old number, and a free number is accepted right
    // afterwards in the same window.
    EXPECT_EQ(Row("Control"), "R1");
    type(QStringLiteral("R9"));
    EXPECT_EQ(Row("Control"), "R9");
}

TEST_F(RenEntryDlgTest, ARenewalHasTheRegistrationWindowsFrameAndItsToolbarButtonsWork)
{
    TfrmRenEntryDlg& dialog = Open(QStringLiteral("R1"), {{"TransType", "S"}, {"Status", "A"}});
    // The registration window's frame: the toolbar without its template and eForms, the
    // status panel with the renewal's vehicle fields, the pages and the message list.
    QStringList tools;
    // The name filter keeps out buttons that Qt itself places in a toolbar, such as the one that
    // opens the hidden rest of a narrow bar.
    for (QToolButton* button : dialog.ToolBar->findChildren<QToolButton*>())
        if (button->objectName().startsWith(QLatin1String("btn")))
            tools << button->objectName();
    EXPECT_EQ(tools, QStringList({"btnNew", "btnSave", "btnCancel", "btnPrint", "btnTransmit", "btnValidate", "btnHelp"}));
    // The two buttons the renewal leaves out are null pointers, not hidden widgets. Code shared
    // with the registration window must test them before use.
    EXPECT_EQ(dialog.btnSaveTemplate, nullptr);
    EXPECT_EQ(dialog.btnEForms, nullptr);
    EXPECT_EQ(dialog.btnNew->toolTip(), "Create new transaction");
    for (QWidget* header : std::initializer_list<QWidget*>{dialog.osfControl, dialog.odsfVehVin, dialog.btnVINInquiry,
                                                           dialog.odsfVehStock, dialog.lblStatus, dialog.lblValidation})
        EXPECT_TRUE(dialog.pnlStatus->isAncestorOf(header)) << header->objectName().toStdString();
    // Two names for one widget: code written for the registration window's pages works on the
    // renewal's pages too.
    EXPECT_EQ(dialog.pgcRenEntry, dialog.pgcRegiEnt);
    EXPECT_EQ(dialog.pgcRenEntry->objectName(), "pgcRenEntry");
    EXPECT_TRUE(dialog.pnlMessages->isAncestorOf(dialog.lbMessages));
    EXPECT_TRUE(dialog.splitMsg->isAncestorOf(dialog.pnlMessages));
    EXPECT_EQ(dialog.osfControl->text(), "R1");
    EXPECT_FALSE(dialog.lblStatus->text().isEmpty());

    // Help, Validate and Finish through their buttons.
    const TRegEntryHooks saved = RegEntryHooks();
    int helpContext = -1;
    RegEntryHooks().showHelp = [&helpContext](int context) { helpContext = context; };
    QTest::mouseClick(dialog.btnHelp, Qt::LeftButton);
    RegEntryHooks() = saved;
    EXPECT_EQ(helpContext, TfrmRenEntryDlg::HelpContext);

    QTest::mouseClick(dialog.btnValidate, Qt::LeftButton);
    EXPECT_FALSE(dialog.lblValidation->text().isEmpty());
    // The row has no plate, but the test does not settle whether it validates. It checks that the
    // two outcomes hang together: a validated row opens Transmit, and a row that failed has
    // messages in the list.
    EXPECT_EQ(dialog.btnTransmit->isEnabled(), dialog.RegtTable().FieldByName("Validated")->AsBoolean());
    EXPECT_EQ(dialog.lbMessages->count() > 0, !dialog.RegtTable().FieldByName("Validated")->AsBoolean());

    QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
    EXPECT_TRUE(dialog.Finished());
    EXPECT_FALSE(dialog.isVisible());
    // The edit has ended with the window, so no half-finished change is left open on the row.
    EXPECT_EQ(dialog.RegtTable().State(), db::DataSetState::Browse);
}

} // namespace
