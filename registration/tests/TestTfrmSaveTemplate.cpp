// "Save to Template": the OK button's enabling, and the name checks that keep the dialog
// open (empty, already a template of the active company).

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TestTables.h"

#include "TdmPELLOXRegt.h"
#include "TfrmSaveTemplate.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// Fixture that creates the template table for companies 1 and 2 and makes company 1 the active
// one. The tests run the real modal dialog through Run() and look at it from inside a step.
class SaveTemplateTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_app = &Context().CreateEnvironment(ProgramFolder());
        m_enc = std::make_unique<ScopedInitEnc>(Context());
        const auto data = db::Database::ForFolder(m_app->DataFolder());
        CreateLayoutTables(*data, {"MAREGTPT"});
        // STANDARD TEMPLATE exists for both companies but DEMO for company 2 alone, so a check
        // that ignored the company would refuse DEMO.
        ExecSql(data, QStringLiteral("INSERT INTO MAREGTPT (CompanyId, Name, DefaultTemplate) VALUES "
                                     "(1, 'STANDARD TEMPLATE', 1), (2, 'STANDARD TEMPLATE', 1), (2, 'DEMO', 0)"));
        m_regt = &Context().Install(std::make_unique<TdmPELLOXRegt>(nullptr));
        ActiveCompanyId() = 1;
    }

    void TearDown() override
    {
        // The module and the environment are let go while the context still exists; the base class
        // cleans up last.
        m_regt.reset();
        m_app.reset();
        FreeContext();
        m_enc.reset();
        DataRootTest::TearDown();
    }

    // Shows the dialog modally and returns its result code. exec() blocks, so the step is queued
    // on the driver beforehand; each step in these tests ends with the dialog closed, which lets
    // exec() return.
    int Run(const std::function<void(TfrmSaveTemplate&)>& step)
    {
        TfrmSaveTemplate ask;
        ModalDriver driver(QStringLiteral("frmSaveTemplate"));
        driver.Then([&step](QDialog& dialog) { step(static_cast<TfrmSaveTemplate&>(dialog)); });
        const int result = ask.exec();
        // A step that was not run would skip its checks silently, so that is a failure of its own.
        EXPECT_TRUE(driver.AllStepsRun());
        return result;
    }

    ContextHeld<TKELBApplication> m_app;
    std::unique_ptr<ScopedInitEnc> m_enc;
    ContextHeld<TdmPELLOXRegt> m_regt;
};

TEST_F(SaveTemplateTest, OkStartsDisabledUntilALetterOrDigitIsTyped)
{
    Run([](TfrmSaveTemplate& ask) {
        EXPECT_EQ(ask.windowTitle(), QStringLiteral("Save to Template"));
        EXPECT_EQ(ask.osfTemplateName->maxLength(), 20);
        EXPECT_FALSE(ask.OKbtn->isEnabled());
        // A dash makes the field non-empty but is neither letter nor digit, so OK stays off. It
        // remains in the text, hence -DEMO 2 in upper case below.
        QTest::keyClick(ask.osfTemplateName, '-');
        EXPECT_FALSE(ask.OKbtn->isEnabled());
        QTest::keyClicks(ask.osfTemplateName, QStringLiteral("demo 2"));
        EXPECT_TRUE(ask.OKbtn->isEnabled());
        EXPECT_EQ(ask.TemplateName(), QStringLiteral("-DEMO 2"));
        ask.CancelBtn->click();
    });
}

TEST_F(SaveTemplateTest, EmptyOrTakenNameKeepsTheDialogOpen)
{
    const struct {
        const char* name;
        bool accepted;
        const char* message; // nullptr: none
    } cases[] = {
        {"", false, nullptr},
        {"STANDARD TEMPLATE", false, "A registration template with that name already exists."},
        {"standard template", false, "A registration template with that name already exists."},
        // Taken only by another company.
        {"DEMO", true, nullptr},
        {"TRUCKS", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        bool stillOpen = false;
        bool focusInName = false;
        QString name;
        const int result = Run([&](TfrmSaveTemplate& ask) {
            QApplication::setActiveWindow(&ask);
            ask.osfTemplateName->setText(QString::fromLatin1(c.name));
            // click() does nothing on a disabled button, so OK is enabled by hand to reach the
            // check for an empty name.
            ask.OKbtn->setEnabled(true);
            // Focus starts on OK, so finding it in the name field afterwards shows that the
            // refusal moved it there.
            ask.OKbtn->setFocus();
            ask.OKbtn->click();
            stillOpen = ask.isVisible();
            focusInName = QApplication::focusWidget() == ask.osfTemplateName;
            name = ask.TemplateName();
            // A refused name leaves exec() running; Cancel ends it, which gives the Rejected
            // expected below.
            if (stillOpen)
                ask.CancelBtn->click();
        });
        EXPECT_EQ(result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(stillOpen, !c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(focusInName);
        }
        EXPECT_EQ(name, QString::fromLatin1(c.name).toUpper());
        if (c.message) {
            ASSERT_EQ(m_prompts->Asked().size(), 1);
            EXPECT_EQ(m_prompts->Asked().first().text, QString::fromLatin1(c.message));
            EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        } else {
            EXPECT_TRUE(m_prompts->Asked().isEmpty());
        }
    }
}
