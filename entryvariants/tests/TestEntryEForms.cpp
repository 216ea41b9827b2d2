// The eForms button of the registration, title and salvage windows: the eForms page of the
// row's control number at the address Pellox.ini beside the program names, and the
// clerk's message when the shipped file still holds no address.

#include "RegEntryDlgTest.h"

#include "BrowserRecorder.h"

#include "TfrmRegTitleEntryDlg.h"
#include "TfrmSagTitleEntryDlg.h"

#include "ui/MessageBoxes.h"

#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs one click for each pairing of three windows and two ini files, six in all, each on a fresh
// row.
class EntryEFormsTest : public RegEntryDlgTest {
protected:
    BrowserRecorder m_browser{{"http", "https"}};
};

TEST_F(EntryEFormsTest, EachEntryWindowsEFormsButtonOpensTheRowsPageOrSaysThatNoAddressIsSet)
{
    // The shipped file itself is read, so the second setting follows what is delivered instead of
    // a copy kept in the test.
    QFile shipped(QStringLiteral(ZARN_SHIPPED_PELLOX_INI));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray shippedFile = shipped.readAll();

    const struct {
        const char* name;
        const char* transType;
        // Kept as a function because the window may be opened only after the ini file and the row
        // of its pass exist.
        std::function<TfrmRegEntryDlg&()> open;
    } windows[] = {
        {"registration", "NA", [this]() -> TfrmRegEntryDlg& { return Open(); }},
        {"title", "L", [this]() -> TfrmRegEntryDlg& { return OpenAs<TfrmRegTitleEntryDlg>(); }},
        {"salvage", "LS", [this]() -> TfrmRegEntryDlg& { return OpenAs<TfrmSagTitleEntryDlg>(); }},
    };
    const struct {
        const char* name;
        QByteArray file;
        const char* opened;  // empty: nothing opened
        const char* box;     // empty: no message
    } settings[] = {
        {"the address set", "[URL]\neFormsProd=https://eforms.example.com/start\neFormsTest=https://eforms.example.com/start\n",
         "https://eforms.example.com/start?ticket=&control=%1", ""},
        {"the shipped file", shippedFile, "", "eForms configuration URL not specified."},
    };
    int number = 0;
    for (const auto& window : windows) {
        for (const auto& setting : settings) {
            SCOPED_TRACE(std::string(window.name) + ", " + setting.name);
            // The number is padded to four digits: the first pass gives E0001, the sixth E0006. A
            // number of its own ties an opened page to the row of its pass.
            const QString control = QStringLiteral("E%1").arg(++number, 4, 10, QLatin1Char('0'));
            WriteFile(ProgramFolder() + QStringLiteral("Pellox.ini"), setting.file);
            AddRegistration(control, {{QStringLiteral("TransType"), QString::fromLatin1(window.transType)},
                                      {QStringLiteral("Status"), QStringLiteral("V")},
                                      {QStringLiteral("Validated"), true}});
            TfrmRegEntryDlg& dialog = window.open();
            ShowOpened();
            // Pages and prompts from the opening are dropped here, so that what is checked below
            // comes from the click alone.
            m_browser.opened.clear();
            m_prompts->Clear();

            ASSERT_TRUE(dialog.btnEForms->isEnabled());
            QTest::mouseClick(dialog.btnEForms, Qt::LeftButton);

            // An empty string starts with its terminating zero, which makes this false. Otherwise
            // %1 takes the control number, so the first pass expects the address ending in
            // "control=E0001".
            if (*setting.opened)
                EXPECT_EQ(m_browser.opened, QList<QUrl>{QUrl(QString::fromLatin1(setting.opened).arg(control))});
            else
                EXPECT_TRUE(m_browser.opened.isEmpty()) << m_browser.opened.value(0).toString().toStdString();
            if (*setting.box) {
                // Stops the test here when no box came up, since first() on an empty list is not
                // allowed.
                ASSERT_EQ(m_prompts->Asked().size(), 1) << AskedTexts();
                EXPECT_EQ(m_prompts->Asked().first().text, QLatin1String(setting.box));
                EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
            } else {
                EXPECT_TRUE(m_prompts->Asked().isEmpty()) << AskedTexts();
            }
            // The next pass opens another window on another row, so this one has to be gone first.
            CloseDialog();
        }
    }
}

} // namespace

