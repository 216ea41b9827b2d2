// The message jump of the registration entry window: a double-clicked validation message
// line shows the page of the field it names and focuses that field; other lines do nothing.

#include "RegEntryDlgTest.h"

#include "TRegEntryMessageJump.h"
#include "entryform/TEntryForm.h"

#include "TestTables.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class RegEntryMessageJumpTests : public RegEntryDlgTest {
protected:

    // Double-clicks the message line in the window's message list.
    void DoubleClick(const QString& line)
    {
        m_dialog->lbMessages->clear();
        m_dialog->lbMessages->addItem(line);
        QListWidgetItem* item = m_dialog->lbMessages->item(0);
        m_dialog->lbMessages->setCurrentItem(item);
        emit m_dialog->lbMessages->itemDoubleClicked(item);
        Settle();
    }

    // Starts from a known place: the Vehicle page with the year focused.
    void StartOnVehicleYear()
    {
        m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(QStringLiteral("tsVehicleSheet")));
        Control("odsfVehYear")->setFocus(Qt::OtherFocusReason);
        Settle();
        ASSERT_EQ(Focused(), "odsfVehYear");
    }
};

TEST_F(RegEntryMessageJumpTests, AMessageLineJumpsToThePageAndFieldItNames)
{
    struct Case {
        const char* name;
        const char* transType;
        const char* owner1Type;
        const char* line;
        const char* page;     // the page shown afterwards
        const char* focused;  // the focused control afterwards
    };
    const Case cases[] = {
        {"vehicle field", "TR", "I", "0605F VIN is required", "tsVehicleSheet", "odsfVehVIN"},
        {"owner page field", "TR", "I", "0204F Owner 1 Last Name is required", "tsOwnerSheet", "dblcbOwner1LastName"},
        {"a disabled field: only its page", "TR", "I", "0912F Owner Address is required", "tsOwnerSheet", ""},
        {"pair of names, individual owner: the first, tens of the page", "TR", "I",
         "0209F Owner 2 Last Name is required", "tsOwnerSheet", "odsfOwner2LastName"},
        {"pair of names, leasing company: the second, units of the page", "TR", "L",
         "0209F Owner 2 Last Name is required", "tsLesseeSheet", "dblcbLessee2LastName"},
        {"a title reads its own page column", "L", "I", "0934F Seller City is required", "tsLienSheet", ""},
        {"a registration reads the registration page column", "TR", "I", "0934F Seller City is required",
         "tsPlateSheet", "odsfSellerCity"},
    };
    int control = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRegistration(QStringLiteral("C%1").arg(++control, 4, 10, QLatin1Char('0')), {{"TransType", c.transType},
                                                  {"Owner1Type", c.owner1Type},
                                                  {"Lessee1LastName", "LESSEE"},
                                                  {"Lessee1Type", "I"}});
        Show();
        StartOnVehicleYear();
        DoubleClick(QString::fromLatin1(c.line));
        EXPECT_EQ(CurrentPage(), c.page);
        if (*c.focused) {
            EXPECT_EQ(Focused(), c.focused);
        }
        CloseDialog();
    }
}

TEST_F(RegEntryMessageJumpTests, TheControlIsFoundWhateverTheCaseOfItsName)
{
    ExecSql(db::Database::ForFolder(m_app->TblsFolder()),
            QStringLiteral("UPDATE MarValid SET ScreenName = 'ODSFVEHMODEL' WHERE Section = 6 AND FieldNum = 31"));
    AddRegistration(QStringLiteral("C0001"), {{"TransType", "TR"}});
    Show();
    m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(QStringLiteral("tsOwnerSheet")));
    Settle();
    DoubleClick(QStringLiteral("0631F Vehicle Model is required"));
    EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
    EXPECT_EQ(Focused(), "odsfVehModel");
}

TEST_F(RegEntryMessageJumpTests, LinesThatNameNoFieldAreIgnored)
{
    AddRegistration(QStringLiteral("C0001"), {{"TransType", "TR"}});
    Show();
    for (const char* line : {"ABCD not a message", "06", "", "6 05F", "06x5F odd", "9999F Report line",
                             "9998F Report line", "0690F field number out of range", "0189F unknown field"}) {
        SCOPED_TRACE(line);
        StartOnVehicleYear();
        DoubleClick(QString::fromLatin1(line));
        EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
        EXPECT_EQ(Focused(), "odsfVehYear");
    }
}

// A message about an owner or lessee address, whose fields stay closed until "Add Owner"
// ("Add Lessee") is ticked, says how to open them; the stored line is left as it is, other
// lines are shown as stored, and the hinted line still jumps.
TEST_F(RegEntryMessageJumpTests, AMessageAboutAClosedAddressSaysHowToOpenIt)
{
    const QString ownerHint = QStringLiteral(" (tick \"Add Owner\" to enter the address)");
    const struct {
        const char* line;
        QString shownAfter;
    } cases[] = {
        {"0912V Field is missing - \"Owner Mailing Address\"", ownerHint},
        {"0914V Field is missing - \"Owner Mailing City\"", ownerHint},
        {"0962V Field is missing - \"Lessee Mailing Address\"", QStringLiteral(" (tick \"Add Lessee\" to enter the address)")},
        {"0605V Field is missing - \"VIN\"", QString()},
        {"9999F Registration rejected", QString()},
    };
    AddRegistration(QStringLiteral("C0001"), {{"TransType", "TR"}, {"Owner1Type", "I"}});
    QStringList stored;
    for (const auto& c : cases)
        stored << QString::fromLatin1(c.line);
    Data()->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1, Msg2, Msg3, Msg4, Msg5) "
                                   "VALUES (1, 'C0001', ?, ?, ?, ?, ?)"),
                    {stored[0], stored[1], stored[2], stored[3], stored[4]});
    Show();
    m_dialog->LoadMessageList();
    ASSERT_EQ(m_dialog->lbMessages->count(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(m_dialog->lbMessages->item(i)->text(), stored[i] + cases[i].shownAfter);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Msg1 FROM MAREGMSG WHERE Control = 'C0001'")).value(0), stored[0]);
    EXPECT_FALSE(Enabled("odsfOwnerAddr1"));

    StartOnVehicleYear();
    QListWidgetItem* item = m_dialog->lbMessages->item(0);
    emit m_dialog->lbMessages->itemDoubleClicked(item);
    Settle();
    EXPECT_EQ(CurrentPage(), "tsOwnerSheet");
}

TEST_F(RegEntryMessageJumpTests, AFieldBelowTheWindowsEdgeIsScrolledIntoViewAndFocused)
{
    AddRegistration(QStringLiteral("S0001"), {{"TransType", "TR"}, {"Owner1Type", "I"}});
    Show();
    // A small window: the fields at the foot of a page lie below its edge.
    m_dialog->resize(640, 420);
    Settle();
    struct Case {
        const char* line;
        const char* focused;
    };
    const Case cases[] = {
        {"0934F Seller City is required", "odsfSellerCity"},
        {"0605F VIN is required", "odsfVehVIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each page scrolled back to its top first.
        for (QScrollArea* area : m_dialog->findChildren<QScrollArea*>())
            area->ensureVisible(0, 0);
        StartOnVehicleYear();
        DoubleClick(QString::fromLatin1(c.line));
        ASSERT_EQ(Focused(), c.focused);
        QWidget* field = Control(c.focused);
        EXPECT_TRUE(field->isVisible());
        // The whole field is inside the window's visible part.
        const QRect shown = field->visibleRegion().boundingRect();
        EXPECT_EQ(shown.size(), field->rect().size()) << shown.width() << "x" << shown.height();
    }
    CloseDialog();
}

} // namespace
