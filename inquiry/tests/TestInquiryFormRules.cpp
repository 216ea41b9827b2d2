// The rules of the inquiry windows that need no table: what a key, a save and a search
// page take, the title history's file and address, the recovered outcome; the Search
// Results window's columns, buttons and choice.

#include "TInqNameViewForm.h"
#include "TKelbInquiryList.h"
#include "TNameInq.h"
#include "TRecoverList.h"
#include "WindowChecks.h"
#include "session/AppContext.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHeaderView>
#include <QTime>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

// Only plain ASCII letters and digits pass, so 0xE9, an accented letter, is refused. Of the
// control characters, backspace (8) and Ctrl+V (22) pass, while tab (9) does not.
TEST(InquiryFormRules, KeysPassAsLettersDigitsAndEditingControls)
{
    const struct {
        QChar key;
        bool passes;
    } cases[] = {{QLatin1Char('a'), true},  {QLatin1Char('Z'), true},  {QLatin1Char('7'), true},
                 {QLatin1Char('-'), false}, {QLatin1Char(' '), false}, {QChar(0xE9), false},
                 {QChar(8), true},          {QChar(22), true},         {QChar(9), false}};
    for (const auto& c : cases)
        EXPECT_EQ(TInquiryInputRules::KeyPasses(c.key), c.passes) << int(c.key.unicode());
}

// A plate counts as a search value only together with its type, and two values are refused as
// firmly as none. A transfer also needs a registration number.
TEST(InquiryFormRules, ASaveNeedsAControlNumberAndExactlyOneSearchValue)
{
    // Fills in a valid control number each time, so a refusal comes from the search values unless
    // a case changes the other fields itself.
    const auto input = [](const char* plate, const char* type, const char* vin, const char* title) {
        TInquiryInput i;
        i.control = QStringLiteral("A0001");
        i.plate = QString::fromLatin1(plate);
        i.plateType = QString::fromLatin1(type);
        i.vin = QString::fromLatin1(vin);
        i.title = QString::fromLatin1(title);
        return i;
    };
    EXPECT_FALSE(TInquiryInputRules::CanSave(input("", "", "", ""))) << "nothing searched";
    EXPECT_FALSE(TInquiryInputRules::CanSave(input("1AB10", "", "", ""))) << "a plate without its type";
    EXPECT_TRUE(TInquiryInputRules::CanSave(input("1AB10", "PAN", "", "")));
    EXPECT_TRUE(TInquiryInputRules::CanSave(input("", "", "1FAXK2DE9FU159083", "")));
    EXPECT_TRUE(TInquiryInputRules::CanSave(input("", "", "", "BT300000")));
    EXPECT_FALSE(TInquiryInputRules::CanSave(input("", "", "1FAXK2DE9FU159083", "BT300000"))) << "two values";
    TInquiryInput noControl = input("", "", "", "BT300000");
    // Blanks alone count as no control number.
    noControl.control = QStringLiteral("  ");
    EXPECT_FALSE(TInquiryInputRules::CanSave(noControl));
    TInquiryInput transfer = input("", "", "", "BT300000");
    transfer.transfer = true;
    EXPECT_FALSE(TInquiryInputRules::CanSave(transfer)) << "transfer without a registration number";
    transfer.regControl = QStringLiteral("R1");
    EXPECT_TRUE(TInquiryInputRules::CanSave(transfer));
    // The key is a prefix for the kind of search and the value; the plate type is left out of it.
    // LIC stands before a plate, TLN before a title number.
    EXPECT_EQ(TInquiryInputRules::InquiryKey(input("1AB10", "PAN", "", "")), QStringLiteral("LIC:1AB10"));
    EXPECT_EQ(TInquiryInputRules::InquiryKey(input("", "", "", "BT300000")), QStringLiteral("TLN:BT300000"));
}

TEST(InquiryFormRules, TheTitleHistoryIsNamedByVinAndTimeAndOnlyWebAddressesOpen)
{
    // The time follows the VIN without separators, each part padded with zeros: 9:05:07 and 42 ms
    // become 09 05 07 042.
    EXPECT_EQ(TitleHistoryFileName(QStringLiteral("1FAXK2DE9FU159083"), QTime(9, 5, 7, 42)),
              QStringLiteral("1FAXK2DE9FU159083090507042.PDF"));
    const struct {
        const char* address;
        bool opens;
    } cases[] = {{"https://nmvtis.example/report?id=1", true},
                 {"http://nmvtis.example/r", true},
                 {"HTTPS://NMVTIS.EXAMPLE/R", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"/tmp/report.pdf", false},
                 {"cmd.exe /c calc", false},
                 {"https://", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(QString::fromLatin1(c.address)), c.opens) << c.address;
}

TEST(InquiryFormRules, ASearchPageListsGroupOneAndEveryNamedGroup)
{
    // The owner types are read from the session's string library (none loaded here).
    AppContext context;
    // One answer holds several groups in numbered columns. This row fills the first without any
    // name, and S2PlatetypeColor carries the number that decides whether more pages follow.
    QHash<QString, QString> row{{QStringLiteral("S2PlatetypeColor"), QStringLiteral("1")},
                                {QStringLiteral("S2PlateNumber"), QStringLiteral("04-3000911")},
                                {QStringLiteral("S4AddressA1"), QStringLiteral("1 MAIN ST/")},
                                {QStringLiteral("S4AddressB1"), QStringLiteral("/")},
                                {QStringLiteral("S4AddressC1"), QStringLiteral("SALEM/")},
                                {QStringLiteral("S4AddressD1"), QStringLiteral("01970")},
                                {QStringLiteral("S4AddresState1"), QStringLiteral("MA")},
                                {QStringLiteral("S4EntityKeyA1"), QStringLiteral("E9")},
                                {QStringLiteral("S4EntityKeyB1"), QStringLiteral("00")}};
    // Holds the row by reference, so the inserts below show up in the next PageOfAnswer call. A
    // column that isn't in the row reads as an empty string.
    const auto column = [&row](const QString& name) { return row.value(name); };
    TNamePage page = TNameInq::PageOfAnswer(column);
    ASSERT_EQ(page.entries.size(), 1) << "group 1 without a name still lists";
    EXPECT_FALSE(page.more);
    // The first three parts bring their own slashes: "1 MAIN ST/" + "/" + "SALEM/" gives "1 MAIN
    // ST//SALEM/". The double slash marks the empty second line and is kept. Then come 01970, a
    // slash and MA.
    EXPECT_EQ(page.entries.at(0).address, QStringLiteral("1 MAIN ST//SALEM/01970/MA"));
    // The key arrives in two columns that are joined: E9 + 00.
    EXPECT_EQ(page.entries.at(0).entityKey, QStringLiteral("E900"));
    EXPECT_EQ(page.entries.at(0).searchedKey, QStringLiteral("04-3000911"));
    // A name alone is enough to list the second group; its other columns are still empty. With the
    // number raised from 1 to 2, the page also reports that more follow.
    row.insert(QStringLiteral("S4BusinessName3"), QStringLiteral("SECOND"));
    row.insert(QStringLiteral("S2PlatetypeColor"), QStringLiteral("2"));
    page = TNameInq::PageOfAnswer(column);
    EXPECT_EQ(page.entries.size(), 2);
    EXPECT_TRUE(page.more);
    row.insert(QStringLiteral("S2PlatetypeColor"), QStringLiteral("X"));
    EXPECT_FALSE(TNameInq::PageOfAnswer(column).more) << "not a digit reads as 0";
}

TEST(InquiryFormRules, SearchResultsShowEachColumnWholeAndPrintCannotBePressed)
{
    TNamePage page;
    // Long values on purpose: a column that does not fit its text would be named by NarrowColumns,
    // so the empty list below means that none is cut off.
    page.entries << TNameEntry{QStringLiteral("ROSCARROCK LANDSCAPING AND GARDEN SUPPLY"),
                               QStringLiteral("1234 SHORE ROAD EXTENSION/UNIT 5/SALEM/01970/MA"),
                               QStringLiteral("043000911XYZ"), QStringLiteral("CORPORATION"),
                               QStringLiteral("E900123456789012"), QStringLiteral("L100200300400500")};
    // Declared before the form so that it is destroyed after it. The other way round, the parent
    // would delete a child that lives on the stack.
    QWidget owner;
    TInqNameViewForm form(page, &owner);
    form.show();
    EXPECT_EQ(NarrowColumns(*form.NameList, *form.NameList->header()), QStringList());
    // Print has nothing to print.
    EXPECT_FALSE(form.PrintBtn->isHidden());
    EXPECT_FALSE(form.PrintBtn->isEnabled());
}

// An entry is chosen by a double click, or by Select once one is current; Copy takes its
// entity key.
TEST(InquiryFormRules, SearchResultsGiveTheEntryChosen)
{
    TNamePage page;
    for (const char* name : {"FIRST", "SECOND", "THIRD"})
        page.entries << TNameEntry{QLatin1String(name), QStringLiteral("1 MAIN ST"), QString(), QStringLiteral("I"),
                                   QLatin1String("E-") + QLatin1String(name), QString()};
    struct Case {
        const char* name;
        bool doubleClick;
    };
    // Each way of choosing gets a new form, so the second case doesn't start with the current
    // entry of the first.
    for (const Case c : {Case{"Select", false}, Case{"double click", true}}) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        TInqNameViewForm form(page, &owner);
        // Fatal mode stops the program as soon as the model breaks the rules of Qt's item models.
        const QAbstractItemModelTester tester(form.NameList->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        form.show();
        ASSERT_EQ(form.NameList->model()->rowCount(), 3);
        EXPECT_FALSE(form.SelectBtn->isEnabled()) << "nothing is current yet";
        const QModelIndex second = form.NameList->model()->index(1, 0);
        if (c.doubleClick) {
            const QPoint at = form.NameList->visualRect(second).center();
            // The view accepts a double click only on the item it last saw pressed, so a plain
            // click has to come first. Both go to the viewport, which receives an item view's
            // mouse events.
            QTest::mouseClick(form.NameList->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(form.NameList->viewport(), Qt::LeftButton, {}, at);
        } else {
            form.NameList->setCurrentIndex(second);
            EXPECT_TRUE(form.SelectBtn->isEnabled());
            // The action is looked up by its object name; with another name findChild gives null
            // and this call crashes.
            form.NameList->findChild<QAction*>(QStringLiteral("Copytoclipboard1"))->trigger();
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("E-SECOND"));
            QTest::mouseClick(form.SelectBtn, Qt::LeftButton);
        }
        // show() does not block as exec() would, so the outcome is read from the form afterwards.
        // Chosen() counts from 0: 1 is SECOND.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.Chosen(), 1);
    }
}

TEST(InquiryFormRules, ARecoveredRegistrationIsNamedByItsStatus)
{
    // Z and R have texts of their own; Q stands for a status without one and gets the general
    // text.
    EXPECT_EQ(TRecoverList::RecoveredText(QStringLiteral("Z")), QStringLiteral("Completed Registration Successfully Recovered."));
    EXPECT_EQ(TRecoverList::RecoveredText(QStringLiteral("R")), QStringLiteral("Reserved Registration Successfully Recovered."));
    EXPECT_EQ(TRecoverList::RecoveredText(QStringLiteral("Q")), QStringLiteral("Registration Successfully Recovered."));
    // Numbers are trimmed, put in capitals and cut to eight characters; blank ones and repeats
    // drop out. " ab1 " becomes AB1 and so swallows the later "AB1", and "abcdefghij" becomes
    // ABCDEFGH. The order of the list is kept.
    EXPECT_EQ(TRecoverList::CleanControlList({QStringLiteral(" ab1 "), QString(), QStringLiteral("AB1"),
                                              QStringLiteral("abcdefghij"), QStringLiteral("   ")}),
              (QStringList{QStringLiteral("AB1"), QStringLiteral("ABCDEFGH")}));
}
