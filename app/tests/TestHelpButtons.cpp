// The Help buttons of the program's windows, on the demo data root: every Help button
// that can be pressed opens the program's web help; the one whose window has nothing but
// a help file behind it (none is shipped) cannot be pressed.

#include "MainRoadTest.h"
#include "BrowserRecorder.h"
#include "TFormRegistry.h"
#include "TPelloxMain.h"
#include "TfrmRegEntryDlg.h"
#include "TfrmSystemMaint.h"
#include "TfrmRegWizard.h"
#include "TfrmRegistrationsSel.h"

#include "TdlgImportXML.h"
#include "TfrmLocation.h"
#include "TfrmReportPreview.h"
#include "data/TdmMASS.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

namespace {

QString Caption(QString text)
{
    return text.remove(QLatin1Char('&'));
}

class HelpButtonsTest : public MainRoadTest {
protected:
    HelpButtonsTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // Presses every Help button and Help action of the window that can be pressed: each
    // opens the web help once. Answers how many could be pressed and how many could not.
    std::pair<int, int> PressHelp(QWidget& form, const QString& what)
    {
        // Shown, and large enough for every tool bar button to stand on its bar.
        form.resize(1800, 1200);
        form.show();
        Settle();
        int pressed = 0;
        int closed = 0;
        const QUrl webHelp(Global->GetWebhelpURL());
        for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
            if (!button->objectName().contains(QLatin1String("Help")) && Caption(button->text()) != QLatin1String("Help"))
                continue;
            // A tool bar's button of an action: the action counts below.
            if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
                continue;
            if (!button->isEnabled() || !button->isVisibleTo(&form)) {
                ++closed;
                continue;
            }
            m_urls.opened.clear();
            button->click();
            EXPECT_EQ(m_urls.opened, QList<QUrl>{webHelp}) << what.toStdString() << " " << button->objectName().toStdString();
            ++pressed;
        }
        for (QAction* action : form.findChildren<QAction*>()) {
            if (Caption(action->text()) != QLatin1String("Help"))
                continue;
            if (!action->isEnabled()) {
                ++closed;
                continue;
            }
            m_urls.opened.clear();
            action->trigger();
            EXPECT_EQ(m_urls.opened, QList<QUrl>{webHelp}) << what.toStdString() << " action";
            ++pressed;
        }
        return {pressed, closed};
    }

    BrowserRecorder m_urls{{"http", "https", "file"}};
};

TEST_F(HelpButtonsTest, EveryHelpButtonThatCanBePressedOpensTheWebHelp)
{
    OpenListOnDemoRoot();
    // The scanner page is the imaging tests' business: the station's scanners are left alone.
    TfrmSystemMaint::SetScanOptionsFactory({});
    // The windows the main window opens by class, each with its one Help button.
    const char* const windows[] = {
        "TfrmRegistrationsSel", "TfrmRegTemplatesSel", "TFrmKelbInquiry", "TfrmRecoverList", "TfrmInvList",
        "TfrmBundleReportList", "TfrmRegtRepSel",      "TfrmPrinterSetup", "TfrmCompany",     "TfrmSysMaint",
        "TfrmOwner",            "TfrmLienholder",      "TfrmInsurance",    "TfrmSystemMaint", "TfrmPurgeMaint",
        "TfrmBack",             "TfrmRest",
    };
    for (const char* formClass : windows) {
        SCOPED_TRACE(formClass);
        std::unique_ptr<QWidget> form(TFormRegistry::Create(QLatin1String(formClass), &Window()));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(PressHelp(*form, QLatin1String(formClass)), std::make_pair(1, 0));
    }
    // Windows other windows open.
    {
        TfrmLocation locations(*dmMASS, ActiveCompanyId());
        EXPECT_EQ(PressHelp(locations, QStringLiteral("TfrmLocation")), std::make_pair(1, 0));
        TfrmReportPreview preview;
        EXPECT_EQ(PressHelp(preview, QStringLiteral("TfrmReportPreview")), std::make_pair(1, 0));
    }
    // The registration entry window, opened by the list's New through its wizard.
    ModalDriver wizard(QStringLiteral("frmRegWizard"));
    wizard.Then([](QDialog& dialog) { QTest::mouseClick(static_cast<TfrmRegWizard&>(dialog).cmdOK, Qt::LeftButton); });
    QTest::mouseClick(List()->btnRegistration, Qt::LeftButton);
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(PressHelp(*Dialog(), QStringLiteral("TfrmRegEntryDlg")), std::make_pair(1, 0));

    // The deal list of the deal-file import: its Help has nothing behind it.
    TdlgImportXML deals;
    EXPECT_EQ(PressHelp(deals, QStringLiteral("TdlgImportXML")), std::make_pair(0, 1));
}

} // namespace

