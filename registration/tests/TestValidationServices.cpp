// The small services of the validation: the VIN check digit, the entry fields' error
// texts and the jump from a message to its control.

#include "DataRootTest.h"
#include "QStringPrinter.h"

#include "ValidationFieldErrors.h"
#include "ValidationVin.h"
#include "components/TEntryController.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Checks run in a fixed order: length first, then the forbidden letters, then the check digit.
// Each refusal has its own text, so the expected text also shows which step stopped the VIN.
TEST(ValidationVinTest, CheckDigit)
{
    const QString wrongLength = QStringLiteral("VIN entered is not 17 characters.");
    const QString forbidden = QStringLiteral("The VIN may not contain an 'I', 'O', or 'Q'.");
    const QString badDigit = QStringLiteral("Invalid VIN entered. Check digit failure.");
    struct VinCase {
        const char* vin;
        bool valid;
        QString error;
    };
    const QList<VinCase> cases = {
        {"1M8GDM9AXKP042788", true, {}},            // check digit X
        {"1HGCM82633A004352", true, {}},            // check digit 3
        {"1m8gdm9axkp042788", true, {}},            // letters read without case
        {"1M8GDM9A1KP042788", false, badDigit},
        {"1M8GDM9AXKP04278", false, wrongLength},
        {"1M8GDM9AXKP0427888", false, wrongLength},
        {"", false, wrongLength},
        {"1M8GDM9AXKP04278O", false, forbidden},     // refused for the letter, not the digit
        {"IM8GDM9AXKP042788", false, forbidden},
        {"1M8GDM9AXKQ042788", false, forbidden},
        {"1M8GDM9AXKP04278-", false, badDigit},      // no value for punctuation
    };
    for (const VinCase& c : cases) {
        SCOPED_TRACE(c.vin);
        // A marker that none of the error texts equals, so a passing check that writes or empties
        // the text is noticed.
        QString error = QStringLiteral("unchanged");
        EXPECT_EQ(VinCheckDigitValid(QString::fromLatin1(c.vin), &error), c.valid);
        EXPECT_EQ(error, c.valid ? QStringLiteral("unchanged") : c.error) << "a passing check leaves the text alone";
    }
}

TEST(ValidationFieldErrorsTest, TextsOfTheEntryFieldCodes)
{
    struct TextCase {
        int code;
        const char* text;
    };
    // The negative code is -32767, which is 32769 less 65536. 32778, one past a known code, and 0
    // both fall back to the general text.
    const QList<TextCase> cases = {
        {32768, "Date cannot be in the future."},
        {32777, "Entered year must be 4 digit year."},
        {32868, "The number of axles is invalid."},
        {32870, "Gross weight must be greater than or equal to 1000 lbs and less than or equal to 999,999 lbs."},
        {32968, "Invalid lien code. Must be 6 characters long and first character must be 'C' or 'I'."},
        {32970, "Invalid FID number. Must be 9 characters long."},
        {-32768 + 1, "Invalid drivers license."}, // the same code read as a signed 16-bit value
        {32778, "An unknown error has occurred."},
        {0, "An unknown error has occurred."},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(EntryFieldErrorText(c.code), QString::fromLatin1(c.text)) << c.code;

    TEntryController controller;
    EXPECT_TRUE(SetEntryFieldErrorText(32969, &controller));
    EXPECT_EQ(controller.ErrorText(), QStringLiteral("Invalid dealer number. Must be 9 characters long."));
    // Without a controller there is nowhere to put the text, yet the call still answers true.
    EXPECT_TRUE(SetEntryFieldErrorText(32969, nullptr));
}

// The calls build on each other, because the page left open by one is the starting point of the
// next.
TEST(ValidationFocusTest, ShowPageAndFocusControl)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* pages = new QTabWidget(&form);
    layout->addWidget(pages);
    auto* first = new QWidget;
    auto* second = new QWidget;
    pages->addTab(first, QStringLiteral("Owner"));
    pages->addTab(second, QStringLiteral("Vehicle"));
    // Placed on the second page, so the page has to be turned before the field can be reached.
    auto* make = new QLineEdit(second);
    make->setObjectName(QStringLiteral("dblcbVehMake"));
    auto* locked = new QLineEdit(first);
    locked->setObjectName(QStringLiteral("odsfLocked"));
    locked->setEnabled(false);
    // A plain QWidget has the focus policy NoFocus, unlike the line edits.
    auto* label = new QWidget(first);
    label->setObjectName(QStringLiteral("lblNoFocus"));
    form.show();

    ShowPageAndFocusControl(&form, QStringLiteral("dblcbVehMake"), pages, 1);
    EXPECT_EQ(pages->currentIndex(), 1);
    // Asks the form for its own focus child and not the application, so the test does not depend
    // on the window being active.
    EXPECT_EQ(form.focusWidget(), make);

    // Errors on the way are ignored: a page out of range, unknown or unfocusable controls.
    ShowPageAndFocusControl(&form, QStringLiteral("odsfLocked"), pages, 0);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_NE(form.focusWidget(), locked);
    ShowPageAndFocusControl(&form, QStringLiteral("lblNoFocus"), pages, 5);
    // There are two pages, so index 5 does not exist and page 0 stays open.
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_NE(form.focusWidget(), label);
    ShowPageAndFocusControl(&form, QStringLiteral("nothing"), nullptr, -1);
    ShowPageAndFocusControl(nullptr, QStringLiteral("dblcbVehMake"), pages, 1);
    // Without a form there is no control to look for, but the page still turns from 0 to 1.
    EXPECT_EQ(pages->currentIndex(), 1);
}
