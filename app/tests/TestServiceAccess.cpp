// The service operations behind the access codes of the day, at the program's windows on
// the demo data root: a wrong code keeps each of them closed, and the codes the support
// desk's program prints for the day open each of them. The Doc Destruction button opens
// its dialog.

#include "MainRoadTest.h"
#include "TPelloxMain.h"
#include "TfrmSystemMaint.h"

#include "env/TKELBApplication.h"
#include "logon/AccessCodeReport.h"
#include "logon/TLogonDlg.h"
#include "session/Clock.h"
#include "session/SessionState.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ServiceAccessTest : public MainRoadTest {
protected:
    ServiceAccessTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // A code of today as the support desk's program prints it ("first code" or "second
    // code"), with its four digits.
    static QString PrintedCode(const QString& label)
    {
        const QString report = AccessCodeReport(Clock::Today(), AccessCodeSecretOfDataRoot(KELBApplication->DataRoot()));
        const QRegularExpressionMatch match = QRegularExpression(label + QStringLiteral(":\\s+(\\d{4})\\s")).match(report);
        EXPECT_TRUE(match.hasMatch()) << report.toStdString();
        return match.captured(1);
    }

    // Another number than the code.
    static QString WrongCode(const QString& code) { return QString::number((code.toInt() + 1) % 10000); }
};

template <typename T = QWidget>
T* Find(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The clerk at a code dialog - the sign-on form (edtPassword, btnOK) or the password
// dialog (Password, OKBtn): types the code and presses OK. A refused code leaves the
// dialog open; the clerk then gives up with Cancel. refused tells which happened.
ModalDriver::Step EnterCode(const QString& code, bool* refused)
{
    return [code, refused](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        if (!edit)
            edit = dialog.findChild<QLineEdit*>(QStringLiteral("Password"));
        ASSERT_NE(edit, nullptr);
        edit->setText(code);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        QTest::mouseClick(ok ? ok : dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        *refused = dialog.isVisible();
        if (*refused)
            dialog.reject();
    };
}

TEST_F(ServiceAccessTest, AWrongCodeKeepsEachGuardedOperationClosedAndTheDaysPrintedCodesOpenIt)
{
    OpenListOnDemoRoot();
    // The scanner page is the imaging tests' business: the station's scanners are left alone.
    TfrmSystemMaint::SetScanOptionsFactory({});
    TPelloxMain& window = Window();
    const QString first = PrintedCode(QStringLiteral("first code"));
    const QString second = PrintedCode(QStringLiteral("second code"));
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(second.size(), 4);

    // System Maintenance, opened from the Tools menu; inside it, the step given.
    const auto inSystemMaintenance = [&window](const std::function<void(QDialog&)>& step) {
        ModalDriver system(QStringLiteral("frmSystemMaint"));
        system.Then([step](QDialog& form) {
            step(form);
            form.reject();
        });
        window.Action(QStringLiteral("mnuSystem"))->trigger();
        EXPECT_EQ(system.Showings(), 1);
    };
    // The posting template of an accounting interface: the interface chosen on the first
    // page, its page shown, "Posting Template" chosen and Update pressed.
    const auto postingTemplate = [&](const char* choice, const char* page, const char* update) {
        return [=] {
            inSystemMaintenance([=](QDialog& form) {
                QTest::mouseClick(Find<QRadioButton>(form, choice), Qt::LeftButton);
                auto* pages = Find<QTabWidget>(form, "pgcMain");
                pages->setCurrentWidget(Find(form, page));
                QWidget* frame = pages->currentWidget();
                ASSERT_EQ(frame->objectName(), QLatin1String(page));
                QTest::mouseClick(Find<QRadioButton>(*frame, "rbPostTmplt"), Qt::LeftButton);
                QTest::mouseClick(Find<QPushButton>(*frame, update), Qt::LeftButton);
            });
        };
    };
    bool priceShown = false;

    struct Gate {
        const char* what;
        const char* codeDialog;
        QString code;
        std::function<void()> open;
        // The guarded window (or question) that shows when the operation opens; empty when
        // opened says it.
        const char* guarded;
        std::function<bool()> opened;
    };
    const Gate gates[] = {
        {"Purge", "LogonDlgForm", first, [&] { window.Action(QStringLiteral("mnuPurge"))->trigger(); }, nullptr,
         [this] {
             return m_prompts->Texts().contains(
                 QStringLiteral("About to purge registration and inventory records. OK to continue?"));
         }},
        {"Default Location", "LogonDlgForm", first,
         [&] { window.Action(QStringLiteral("mnuDefaultLocation"))->trigger(); }, "TfrmSysMaint", {}},
        {"QJV posting template", "LogonDlgForm", first, postingTemplate("rbQJV", "tabQjvAccounting", "btnQjvDefinePostingTemplate"),
         "frmQjvAIPostTmplt", {}},
        {"ZZ posting template", "LogonDlgForm", first, postingTemplate("rbZZ", "tabZzAccounting", "btnZzDefinePostingTemplate"),
         "frmZzAIPostTmplt", {}},
        {"Inventory New", "RootDlg", second,
         [&] {
             window.Action(QStringLiteral("actInventory"))->trigger();
             Settle();
             QWidget* list = window.findChild<QWidget*>(QStringLiteral("frmInvList"));
             ASSERT_NE(list, nullptr);
             QTest::mouseClick(Find<QToolButton>(*list, "btnNew"), Qt::LeftButton);
         },
         "frmInvInput", {}},
        {"Price / Trade Allowance", "PasswordDlg", second,
         [&] {
             priceShown = false;
             inSystemMaintenance([&priceShown](QDialog& form) {
                 auto* pages = Find<QTabWidget>(form, "pgcMain");
                 pages->setCurrentWidget(Find(form, "tabPriceTrade"));
                 priceShown = pages->currentWidget()->objectName() == QLatin1String("tabPriceTrade");
             });
         },
         nullptr, [&priceShown] { return priceShown; }},
    };

    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.what);
        for (const bool right : {false, true}) {
            SCOPED_TRACE(right ? "the day's code" : "a wrong code");
            m_prompts->Clear();
            bool refused = false;
            ModalDriver code(QLatin1String(gate.codeDialog));
            code.Then(EnterCode(right ? gate.code : WrongCode(gate.code), &refused));
            std::unique_ptr<ModalDriver> guarded;
            if (gate.guarded) {
                guarded = std::make_unique<ModalDriver>(QLatin1String(gate.guarded));
                if (right)
                    guarded->Then([](QDialog& dialog) { dialog.reject(); });
            }
            gate.open();
            Settle();
            EXPECT_EQ(code.Showings(), 1);
            EXPECT_EQ(refused, !right);
            const bool opened = guarded ? guarded->Showings() == 1 : gate.opened();
            EXPECT_EQ(opened, right);
            if (!right) {
                EXPECT_TRUE(m_prompts->Texts().contains(TLogonDlg::kInvalidPassword)) << Prompts().toStdString();
            }
        }
    }
}

TEST_F(ServiceAccessTest, TheDocDestructionButtonOpensItsDialog)
{
    OpenListOnDemoRoot();
    QAction* button = Window().Action(QStringLiteral("actDocDestruction"));
    ASSERT_TRUE(button->isEnabled());
    QString caption;
    ModalDriver dialog(QStringLiteral("frmDDChk"));
    dialog.Then([&caption](QDialog& form) {
        caption = form.windowTitle();
        QTest::mouseClick(Find<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    button->trigger();
    EXPECT_EQ(dialog.Showings(), 1);
    EXPECT_EQ(caption, QStringLiteral("Report Document Destruction to RMV"));
}

} // namespace
