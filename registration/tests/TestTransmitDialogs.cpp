/*
 * Tests the registration message viewer and the document destruction dialog against a database
 * with test rows and a host whose answers can be scripted. The viewer test puts a cursor on a
 * registration and compares the list and caption shown for it. The destruction tests follow one
 * scratch row in MAREGT, whose Control is XXXXXXX!: it appears when the dialog is built, keeps a
 * second window from opening, and goes when the dialog closes or is destroyed. Around it they
 * check the prompts, the number of sends and the stored date that supplies the next From date.
 */
#include "TransmitTest.h"

#include "TfrmDDChk.h"
#include "TfrmRegtMsgs.h"

#include "Wirrel.h"
#include "components/TDateMaskEdit.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Copies the shown texts in row order, so a list can be compared in one step; an empty list gives
// an empty result.
QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

class TransmitDialogsTest : public TransmitTest {
protected:
    int ScratchRows() const
    {
        return Rows("SELECT COUNT(*) FROM MAREGT WHERE Control = 'XXXXXXX!'").value(0).toInt();
    }
};

} // namespace

TEST_F(TransmitDialogsTest, TheMessageViewerShowsTheLinesOfTheListedRegistration)
{
    NewRegistration(QStringLiteral("C0000001"));
    NewRegistration(QStringLiteral("C0000002"));
    // Msg2 and Msg4 to Msg9 stay unset, so the viewer has to pass over gaps: three filled columns
    // give three lines and the caption says 3 Errors.
    Data()->Execute(QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1, Msg3, Msg10) VALUES "
                                   "(1, 'C0000002', '0601E VIN check digit failure.', '0204E NO OWNER', '9999F LAST')"));
    db::Query list(Data(), QStringLiteral("SELECT CompanyID, Control FROM MAREGT ORDER BY Control"));
    list.Open();

    struct Case {
        const char* control;
        QStringList lines;
        const char* caption;
    };
    const Case cases[] = {
        {"C0000002", {"0601E VIN check digit failure.", "0204E NO OWNER", "9999F LAST"},
         "Registration Messages - C0000002 - 3 Errors"},
        {"C0000001", {}, "Registration Messages - C0000001 - 0 Errors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(list.Locate("Control", {QString::fromLatin1(c.control)}));
        // QPointer turns null when the form is destroyed, which lets the last check see the
        // deletion without touching freed memory.
        QPointer<TfrmRegtMsgs> form = new TfrmRegtMsgs(list);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(Items(*form->MessageList()), c.lines);
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(c.caption));
        form->findChild<QPushButton*>("btnOK")->click();
        QApplication::processEvents();
        // A deletion put off with deleteLater() is not carried out by processEvents() at this
        // level, so such events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()); // freed on closing
    }
}

TEST_F(TransmitDialogsTest, TheScratchRowLivesWhileTheDialogIsOpen)
{
    NewRegistration(QStringLiteral("C0000001"));
    NewRegistration(QStringLiteral("C0000002"));
    ASSERT_TRUE(m_regt->Locate("CompanyId;Control", {1, QStringLiteral("C0000001")}));
    // A scratch row a crashed dialog left behind goes.
    NewRegistration(QStringLiteral("XXXXXXX!"), {{"TransType", "D"}, {"InsCoEffDate", QDate(2020, 1, 1)}});
    // Adding a row may move the cursor, so it is put back on C0000001 to give the check after
    // closing a known start.
    ASSERT_TRUE(m_regt->Locate("CompanyId;Control", {1, QStringLiteral("C0000001")}));
    Global->SetDocDate(QStringLiteral("20240301"));
    {
        TfrmDDChk dialog(Data());
        EXPECT_EQ(dialog.windowTitle(), "Report Document Destruction to RMV");
        EXPECT_EQ(ScratchRows(), 1);
        // The left-over row had the date 01/01/2020, which would show here if it were reused. The
        // slashes separate the columns and also stand inside the date: D, A, 0, 03/01/2024 and a
        // dash for the null expiry date.
        EXPECT_EQ(Rows("SELECT TransType, Status, COALESCE(Validated, 0), InsCoEffDate, COALESCE(InsCoExpDate, '-') "
                       "FROM MAREGT WHERE Control = 'XXXXXXX!'"),
                  QStringList{"D/A/0/03/01/2024/-"});
        EXPECT_EQ(dialog.FromDate()->GetDate(), QDate(2024, 3, 1));
        EXPECT_FALSE(dialog.ToDate()->GetDate().isValid());
        dialog.findChild<QPushButton*>("btnClose")->click();
        EXPECT_EQ(ScratchRows(), 0);
        EXPECT_EQ(Text("Control"), "C0000001");
    }
    // The dialog works on a cursor of its own: another window's stays as it is.
    m_regt->Close();
    {
        TfrmDDChk dialog(Data());
        EXPECT_FALSE(m_regt->Active());
        EXPECT_EQ(ScratchRows(), 1);
    }
    // Nothing clicked Close this time, so the destructor alone removes the row.
    EXPECT_EQ(ScratchRows(), 0);
}

TEST_F(TransmitDialogsTest, WhileAReportIsOpenTheMenuOpensNoSecondWindow)
{
    // Open() gives null when the scratch row is already held; with no parent, the caller owns the
    // dialog it returns.
    std::unique_ptr<TfrmDDChk> first(TfrmDDChk::Open(Data(), nullptr));
    ASSERT_NE(first, nullptr);
    std::unique_ptr<TfrmDDChk> second(TfrmDDChk::Open(Data(), nullptr));
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->Texts().first().startsWith(QLatin1String("Record locked by another user.")));
    // A count of one shows that the refused attempt neither added a row nor removed the first
    // window's.
    EXPECT_EQ(ScratchRows(), 1);

    // The open report still has its row and is recorded.
    m_prompts->Clear();
    first->FromDate()->SetDate(QDate(2024, 3, 1));
    first->ToDate()->SetDate(QDate(2024, 3, 31));
    first->btnTransmitClick();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Document destruction has been recorded with the RMV"});

    first.reset();
    EXPECT_EQ(ScratchRows(), 0);
    second.reset(TfrmDDChk::Open(Data(), nullptr));
    EXPECT_NE(second, nullptr);
}

TEST_F(TransmitDialogsTest, TheDatesAreCheckedBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        QDate from;
        QDate to;
        const char* told;
    };
    const Case cases[] = {
        {"no To date", QDate(2024, 3, 1), QDate(), "The From date or the To date can't be empty\nPlease Re-Enter"},
        {"no From date", QDate(), QDate(2024, 3, 1), "The From date or the To date can't be empty\nPlease Re-Enter"},
        {"To before From", QDate(2024, 3, 2), QDate(2024, 3, 1),
         "The From date can't be greater than the To date\nPlease Re-Enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        wirrel::ClearCallLog();
        TfrmDDChk dialog(Data());
        dialog.FromDate()->SetDate(c.from);
        dialog.ToDate()->SetDate(c.to);
        dialog.btnTransmitClick();
        EXPECT_EQ(m_prompts->Texts(), QStringList{QString::fromLatin1(c.told)});
        EXPECT_EQ(SendCount(), 0);
    }
}

TEST_F(TransmitDialogsTest, ARecordedReportMovesTheNextFromDate)
{
    NewRegistration(QStringLiteral("C0000001"));
    TfrmDDChk dialog(Data());
    // Shown first so that the isVisible() check after sending means the dialog closed by itself.
    dialog.show();
    dialog.FromDate()->SetDate(QDate(2024, 3, 1));
    dialog.ToDate()->SetDate(QDate(2024, 3, 31));
    dialog.findChild<QPushButton*>("btnTransmit")->click();
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Document destruction has been recorded with the RMV"});
    // The next report starts on the day after the reported To date: 31 March gives 1 April.
    EXPECT_EQ(Global->GetDocDate(), "20240401");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ScratchRows(), 0);
    EXPECT_EQ(Text("Control"), "C0000001");
    EXPECT_EQ(SendCount(), 1);
}

TEST_F(TransmitDialogsTest, ARefusedReportShowsTheHostMessagesAndStaysOpen)
{
    TfrmDDChk dialog(Data());
    dialog.show();
    dialog.FromDate()->SetDate(QDate(2024, 3, 1));
    dialog.ToDate()->SetDate(QDate(2024, 3, 31));
    m_host->ScriptNextStatus("1", {"0101E DATES ALREADY REPORTED", "0000I CALL THE RMV"});
    dialog.btnTransmitClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Items(*dialog.MessageList()), (QStringList{"0101E DATES ALREADY REPORTED", "0000I CALL THE RMV"}));
    // The refusal's lines go to the dialog's list and not to MAREGMSG, the date for the next
    // report stays unset, and the scratch row is kept for another attempt.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM MAREGMSG"), QStringList{"0"});
    EXPECT_TRUE(Global->GetDocDate().isEmpty());
    EXPECT_EQ(ScratchRows(), 1);
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    // The clerk corrects the dates and sends again: the list is emptied and filled anew.
    m_host->ScriptNextStatus("1", {"0101E STILL WRONG"});
    dialog.btnTransmitClick();
    EXPECT_EQ(Items(*dialog.MessageList()), QStringList{"0101E STILL WRONG"});
    dialog.close();
    EXPECT_EQ(ScratchRows(), 0);
}

} // namespace
