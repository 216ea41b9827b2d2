// The renewal family from the transaction list: the program's families service shows the
// renewal wizard, the list opens the renewal entry dialog on the new row, and the clerk
// validates and transmits it to the host simulator. Beside the road: the wizard's modes,
// its control number, the rules of the dialog and of its inquiries.

#include "ListTest.h"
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
#include "session/Clock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The main window's child windows as the program makes them: the renewal entry dialog
// is created and shown (and recorded); other classes are only recorded.
class CreatingChildForms : public RecordingChildForms {
public:
    QWidget* ShowChildForm(const QString& formClass) override
    {
        if (formClass != QLatin1String("TfrmRenEntryDlg"))
            return RecordingChildForms::ShowChildForm(formClass);
        shownClasses << formClass;
        if (!dialog) {
            dialog = new TfrmRenEntryDlg();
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

    QPointer<TfrmRenEntryDlg> dialog;
    QStringList shownClasses;
};

class RenewalTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        InstallRegistrationFamilies(&m_program);
        InstallChildForms(&m_creating);
        // The rule table keeps the rules of the fields this road fills in.
        db::Database::ForFolder(m_app->TblsFolder())
            ->Execute(QStringLiteral("DELETE FROM MarValid WHERE FieldName NOT IN ('TransType', 'PlateNo')"));
    }
    void TearDown() override
    {
        if (m_creating.dialog) {
            m_creating.dialog->close();
            delete m_creating.dialog.data();
        }
        InstallChildForms(nullptr);
        ListTest::TearDown();
    }

    // The renewal wizard's next showing: the control number typed into the mode's box
    // and OK.
    static void TypeControlAndAccept(QDialog& dialog, const QString& control)
    {
        auto& w = static_cast<TfrmRenWizard&>(dialog);
        QLineEdit* box = w.Mode() > 1 ? w.edtControlPDR : w.edtControl;
        box->clear();
        QTest::keyClicks(box, control);
        w.cmdOK->click();
    }

    TfrmRenEntryDlg& Dialog()
    {
        EXPECT_TRUE(m_creating.dialog);
        return *m_creating.dialog;
    }
    void TypeInto(const QString& control, const QString& text)
    {
        auto* edit = Dialog().Form().As<QLineEdit>(control);
        ASSERT_TRUE(edit) << control.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ChooseCode(const QString& control, const QString& code)
    {
        auto* combo = Dialog().Form().As<TMapComboBox>(control);
        ASSERT_TRUE(combo) << control.toStdString();
        combo->SelectCode(code);
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TProgramRegistrationFamilies m_program;
    CreatingChildForms m_creating;
};

class MainRoadRenewalTest : public RenewalTest {};

} // namespace

// --- the road -------------------------------------------------------------------------------

TEST_F(MainRoadRenewalTest, ARenewalGoesFromTheListThroughWizardAndDialogToComplete)
{
    TfrmRegistrationsSel& list = OpenList();
    ASSERT_TRUE(list.btnRenewal->isEnabled());

    ModalDriver wizard(QStringLiteral("frmRenWizard"));
    wizard.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Renewal Wizard");
        TypeControlAndAccept(dialog, QStringLiteral("R0000001"));
    });
    list.btnRenewal->click();
    EXPECT_TRUE(wizard.AllStepsRun());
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
    EXPECT_TRUE(dmPELLOXRegt->RegtTbl()->FieldByName("Validated")->AsBoolean())
        << m_prompts->Texts().join('|').toStdString() << Messages("R0000001").join('|').toStdString();
    ASSERT_TRUE(dialog.btnTransmit->isEnabled());
    Click(dialog.btnTransmit);

    EXPECT_EQ(Stored("R0000001", "Status"), "Z") << Messages("R0000001").join('|').toStdString();
    EXPECT_EQ(Stored("R0000001", "PlateNo"), "123AB");
    EXPECT_EQ(Stored("R0000001", "DealerNbr"), "D1234");
    EXPECT_EQ(dialog.lblStatus->text(), "Complete");
    EXPECT_FALSE(dialog.btnValidate->isEnabled());
    EXPECT_FALSE(dialog.btnTransmit->isEnabled());
    EXPECT_FALSE(dialog.osfControl->isEnabled());
    Click(dialog.btnSave);
    EXPECT_FALSE(dialog.isVisible());
    list.RefreshList();
    EXPECT_EQ(list.Model()->Text(RowOf("R0000001"), "StatusText"), "Complete");
    EXPECT_TRUE(m_services.exported.isEmpty());
}

TEST_F(MainRoadRenewalTest, ACancellationGoesFromTheListThroughWizardAndDialogToComplete)
{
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
    EXPECT_EQ(Stored("C0000001", "PlateEmissionCode"), "P");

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

    EXPECT_NE(Stored("R0000002", "Status"), "Z");
    ASSERT_GE(dialog.lbMessages->count(), 1);
    EXPECT_TRUE(dialog.lbMessages->item(0)->text().contains("Registration is revoked: excise tax unpaid."))
        << dialog.lbMessages->item(0)->text().toStdString();
    EXPECT_TRUE(dialog.btnValidate->isEnabled());
}
