// The completed-deal report at the main window, against the host simulator inside the
// program: the host lists the registrations it completed for the company in the range,
// page by page; they are fetched back into the list table and previewed (read back from
// the printed PDF); a host that never stops answering "more to come" is not followed
// past the page limit; a bad range asks nothing of the host.

#include "LayoutRecord.h"
#include "MainRoadTest.h"
#include "RegistrationResponder.h"
#include "TCompletedDeals.h"
#include "TPelloxMain.h"
#include "TdmPELLOXRegt.h"
#include "TfrmReportPreview.h"
#include "TfrmTransRpt.h"
#include "Wirrel.h"

#include "components/TDateMaskEdit.h"
#include "data/TdmMASS.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "session/SessionState.h"

#include <poppler-qt6.h>

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// All the completed registrations carry this one VIN; the tests tell them apart by control number.
const char* const kVin = "1FAXK2DE9FU159083";

// Start connects the simulated host, HostCompletes fills it with registrations, and Generate works
// the report's windows as a clerk would. What came of it is read from the list table with Query
// and from the printed file with PdfText.
class CompletedDealReportTest : public MainRoadTest {
protected:
    CompletedDealReportTest() : MainRoadTest(QStringLiteral("TfrmRegEntryDlg")) {}

    // Each test calls this first, since HostCompletes needs m_host and m_kelbCode. A failed ASSERT
    // leaves only this method, so the caller checks HasFatalFailure before going on.
    void Start()
    {
        OpenListOnDemoRoot();
        ASSERT_FALSE(HasFatalFailure());
        m_host = wirrel::InstallRegistrationResponders(wirrel::Simulator());
        // The list responder works on the same m_host that HostCompletes feeds, so registrations
        // completed later appear in its answers with no further setup.
        m_list = std::make_shared<wirrel::ListResponder>(m_host);
        wirrel::Simulator().SetResponder("RLST", m_list);
        m_kelbCode = dmMASS->GetCompanyKelbCode(ActiveCompanyId()).toLatin1();
    }

    // The host completes a new issue of the control number for a company on a day.
    void HostCompletes(const char* control, const QDate& day, const QByteArray& company = {})
    {
        // The host's clock dates the completion, so it is set before the request is answered. This
        // is what puts a registration inside or outside a report's range.
        m_host->SetClock(QDateTime(day, QTime(9, 30)));
        wirrel::LayoutRecord request;
        const std::pair<const char*, const char*> values[] = {
            {"Control", control}, {"DealerNbr", "D0001234"}, {"TransType", "NA"}, {"PlateNo", "100AB"},
            {"VehVIN", kVin},     {"Owner1LastName", "ALDERWICK"}, {"Owner1Type", "I"}};
        request.SetValue(HostMapReplyHeader, "TranType", "REGT");
        // An empty company stands for the active one; another code makes a registration that the
        // report must leave out.
        request.SetValue(HostMapReplyHeader, "CompCode", company.isEmpty() ? m_kelbCode : company);
        for (const auto& [column, value] : values)
            request.SetValue(HostMapRegtRequest, column, value);
        // The status is scripted for the next answer only, so it has to be set anew before each
        // Respond.
        m_host->ScriptNextStatus("0");
        QByteArray reply;
        QString text;
        // The responder is called directly and not through the program, so the registration exists
        // at the host alone and the local tables stay untouched until a report fetches it.
        m_host->Respond(request.Text(), reply, text);
        ASSERT_TRUE(m_host->Completed().contains(control));
    }

    // Gives the first column of the rows, trimmed and joined with commas: two controls read
    // "C0001,C0002", a COUNT reads "0", and no rows give an empty string.
    static QString Query(const QString& sql)
    {
        db::Query q(db::Database::ForFolder(KELBApplication->DataFolder()), sql);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next())
            rows << q.FieldAt(0)->AsString().trimmed();
        return rows.join(QLatin1Char(','));
    }

    // The clerk opens the report from the main window, types the range and presses
    // Generate; the preview (when one opens) is printed and closed.
    void Generate(const char* from, const char* to)
    {
        // Both drivers must be waiting before the action is triggered, because the dialogs open
        // while it runs.
        ModalDriver dialog(QStringLiteral("frmTransRpt"));
        dialog.Then([from, to](QDialog& d) {
            auto& form = static_cast<TfrmTransRpt&>(d);
            for (auto [edit, text] : {std::pair{form.edtFromDate, from}, std::pair{form.edtToDate, to}}) {
                // Selecting everything first makes the typed digits replace what the edit holds.
                // They go in without separators: 05112024 is 05/11/2024.
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QTest::mouseClick(form.btnGenerate, Qt::LeftButton);
            // A refused range leaves the form open, and it must be closed for the triggered action
            // to finish. After a report the form may already be gone, and then Exit is not
            // pressed.
            if (d.isVisible())
                QTest::mouseClick(form.btnExit, Qt::LeftButton);
        });
        ModalDriver preview(QStringLiteral("frmReportPreview"));
        preview.Then([this](QDialog& d) {
            // Printing comes before closing, as the PDF read by the tests is made from the open
            // preview.
            QTest::mouseClick(static_cast<TfrmReportPreview&>(d).btnPrint, Qt::LeftButton);
            m_previewCaption = d.windowTitle();
            d.close();
        });
        QAction* action = Window().findChild<QAction*>(QStringLiteral("actCompleteRpt"));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        Settle();
        EXPECT_TRUE(dialog.AllStepsRun());
        // Overwritten on each run, so a test that generates several times sees the count of the
        // latest run only.
        m_previews = preview.Showings();
    }

    static QString PdfText(const QString& file)
    {
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        // A file that can't be loaded gives empty text, so the caller's search for a phrase fails
        // with a message.
        if (!pdf)
            return {};
        QString text;
        for (int i = 0; i < pdf->numPages(); ++i)
            text += pdf->page(i)->text(QRectF()) + QLatin1Char('\n');
        // Line breaks and runs of spaces become single spaces, so a phrase is found however the
        // page lays it out.
        return text.simplified();
    }

    std::shared_ptr<wirrel::RegistrationResponder> m_host;
    std::shared_ptr<wirrel::ListResponder> m_list;
    QByteArray m_kelbCode;
    QString m_previewCaption;
    int m_previews = 0;
};

TEST_F(CompletedDealReportTest, TheHostsPagesOfTheRangeAreFetchedBackAndReported)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // Four of these six belong in the report: 13 to 15 May lie within the range from 11 to 15 May,
    // and the last day counts.
    HostCompletes("C0001", QDate(2024, 5, 13));
    HostCompletes("C0002", QDate(2024, 5, 14));
    HostCompletes("C0003", QDate(2024, 5, 14));
    HostCompletes("C0004", QDate(2024, 5, 15));
    HostCompletes("C0005", QDate(2024, 5, 10));                    // before the range
    HostCompletes("C0006", QDate(2024, 5, 14), "KELB0999");        // another company
    ASSERT_FALSE(HasFatalFailure());
    // Four matching registrations at two a page make the host answer in two pages.
    m_list->SetPageSize(2);
    // The host has a message for the clerk: the report's closing session shows it waiting.
    wirrel::Simulator().SetMessagePending(true, QStringLiteral("Host maintenance tonight"));
    // Checked beforehand, so that the panel's appearance after the report can be put down to the
    // report's own session with the host.
    EXPECT_FALSE(Window().MessagePanelWidget()->isVisibleTo(&Window()));

    Generate("05112024", "05152024");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Window().MessagePanelWidget()->isVisibleTo(&Window()));
    EXPECT_EQ(Prompts(), QString());
    EXPECT_EQ(m_previews, 1);
    EXPECT_EQ(m_previewCaption, QStringLiteral("Completed Deal Report"));
    // Two pages of the host's list, every registration fetched into the list table only.
    EXPECT_EQ(Query(QStringLiteral("SELECT Control FROM MAREGTLST ORDER BY Control")),
              QStringLiteral("C0001,C0002,C0003,C0004"));
    // MAREGT holds the registrations proper; a report must not add the fetched ones to it.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MAREGT WHERE Control LIKE 'C000%'")), QStringLiteral("0"));
    ASSERT_EQ(PrintedFiles().size(), 1);
    const QString text = PdfText(PrintedFiles().first());
    for (const char* expected : {"COMPLETED TRANSACTION REPORT FROM 05/11/2024 TO 05/15/2024", "PROCESSING DATE: 05/13/2024",
                                 "PROCESSING DATE: 05/15/2024", "C0001", "C0004", "GRAND TOTAL"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("C0005"))) << text.toStdString();
}

TEST_F(CompletedDealReportTest, TheContinuationKeyIsSentBackAndTheHostIsNotFollowedPastThePageLimit)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* control : {"K0001", "K0002", "K0003", "K0004", "K0005"})
        HostCompletes(control, QDate(2024, 5, 14));
    ASSERT_FALSE(HasFatalFailure());
    m_list->SetPageSize(2);
    const QDate day(2024, 5, 14);

    // The class is used without its window here, which lets the test read the keys it sent and
    // whether it stopped at the limit.
    TCompletedDeals deals(*dmPELLOXRegt);
    EXPECT_EQ(deals.RequestList(day, day),
              (QStringList{"K0001", "K0002", "K0003", "K0004", "K0005"}));
    // Five registrations at two a page take three requests: the first has no key, "2" asks for
    // what follows K0002, and "4" for what follows K0004.
    EXPECT_EQ(deals.SentKeys(), (QStringList{QString(), "2", "4"}));
    EXPECT_FALSE(deals.PageLimitReached());
    EXPECT_EQ(Prompts(), QString());

    // With two pages allowed, the list ends at K0004 although the host has more. What was fetched
    // is still returned, and the keys are those of the second call alone.
    deals.SetPageLimit(2);
    EXPECT_EQ(deals.RequestList(day, day), (QStringList{"K0001", "K0002", "K0003", "K0004"}));
    EXPECT_EQ(deals.SentKeys(), (QStringList{QString(), "2"}));
    EXPECT_TRUE(deals.PageLimitReached());
    // Only the message's first line is compared, up to the carriage return.
    EXPECT_TRUE(Prompts().contains(TCompletedDeals::PageLimitText(2).section(QLatin1Char('\r'), 0, 0)))
        << Prompts().toStdString();
}

// An answer outside the host library's codes asks for the same page again, as every host
// exchange does: once, and the list comes; for good, and the clerk is told the link failed.
TEST_F(CompletedDealReportTest, AnAnswerOutsideTheLibrarysCodesAsksForThePageAgain)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    HostCompletes("K0001", QDate(2024, 5, 14));
    ASSERT_FALSE(HasFatalFailure());
    const QDate day(2024, 5, 14);
    // One unexpected answer costs one extra send, two in all. Three use up all the sends, so the
    // list is empty and the clerk gets the message.
    const struct {
        const char* name;
        int unexpected;
        QStringList controls;
        int sends;
        const char* told;
    } cases[] = {
        {"once, then answered", 1, {"K0001"}, 2, ""},
        {"every time", 3, {}, 3, "Communications failure."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The queued results are used up before the list responder gets to answer.
        for (int i = 0; i < c.unexpected; ++i)
            wirrel::Simulator().PushResult({42, {}, {}});
        // The log and the prompts are emptied for each case, so that its sends and messages are
        // counted alone.
        wirrel::ClearCallLog();
        m_prompts->Clear();
        TCompletedDeals deals(*dmPELLOXRegt);
        EXPECT_EQ(deals.RequestList(day, day), c.controls);
        QList<QByteArray> sent;
        for (const wirrel::WirrelCall& call : wirrel::CallLog())
            if (call.name == QLatin1String("WirrelKelbHostSendRcv"))
                sent.append(call.request);
        ASSERT_EQ(sent.size(), c.sends);
        // A repeat must carry the same bytes as the first send, or the host could answer with a
        // different page.
        for (const QByteArray& request : sent)
            EXPECT_EQ(request, sent.first());
        EXPECT_EQ(Prompts(), QString::fromLatin1(c.told));
    }
}

TEST_F(CompletedDealReportTest, ABadRangeOrAnEmptyOneMakesNoReport)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The first range runs backwards by a day and the second spans ten years. The third is valid,
    // but the host has completed nothing in it.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"05152024", "05142024", "The From date can't be greater than the To date"},
        {"05142014", "05142024", "The date range can't be longer than one year"},
        {"05142024", "05152024", "No completed deal(s) found ranging between 05/14/2024 and 05/15/2024 to display"},
    };
    for (const auto& c : cases) {
        Generate(c.from, c.to);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Prompts().contains(QString::fromLatin1(c.message))) << c.from << " " << Prompts().toStdString();
        EXPECT_EQ(m_previews, 0);
        EXPECT_TRUE(PrintedFiles().isEmpty());
    }
    // Counted after all three cases: neither the refused ranges nor the empty answer left rows in
    // the list table.
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM MAREGTLST")), QStringLiteral("0"));
}

} // namespace
