// The registration's own forms as their print jobs print them, read back from the PDF:
// the fee note's values at their places on the legal-size RMV-1, the pull ticket, and
// the messages report in information and error mode.

#include "RegtPrintTest.h"

#include "ModalDriver.h"
#include "TRmvDocuments.h"
#include "TfrmReportPreview.h"
#include "forms/TrptFeeNote.h"

#include "ui/PromptService.h"

#include <QDate>
#include <QTest>
#include <QToolButton>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Runs the registration print jobs on rows the cases insert, answers their prompts from a queue,
// and reads the resulting PDF files back as words and page text. A case adds registrations, queues
// answers, calls a print function with a list of control numbers, then checks the prompt texts in
// m_prompts and the files in m_jobs. Answers have to be queued before the call that asks for them.
// WordBoxes finds where a value was printed and InBox measures that place against the form, so the
// fee note is checked by position and the other forms by their text.
class RegtFormsTest : public RegtPrintTest {
protected:
    // The boxes of every word of the page equal to text.
    static QList<QRectF> WordBoxes(const PdfFile& pdf, int page, const QString& text)
    {
        QList<QRectF> boxes;
        // The value() call gives an empty page for an index out of range, so a missing page yields
        // no boxes. Whole words are compared, so a search for 75.00 does not match 175.00, and the
        // number of boxes tells how often a value was printed.
        for (const PdfWord& word : pdf.pages.value(page))
            if (word.text == text)
                boxes << word.box;
        return boxes;
    }
    // Whether a word box stands in the form's box (millimetres from the page's left edge
    // inside the side margin and from its top), at its right edge for an amount.
    static bool InBox(const QRectF& word, double leftMm, double topMm, double widthMm, bool rightAligned)
    {
        // Measures come in millimetres and are compared in points, the unit of the word boxes.
        // With leftMm 25.1 the box begins 10.16 + 25.1 = 35.26 mm from the page's edge, just under
        // 100 points.
        const double margin = MillimetresToPoints(10.16);
        const double left = margin + MillimetresToPoints(leftMm);
        const double right = left + MillimetresToPoints(widthMm);
        const double top = MillimetresToPoints(topMm);
        const double bottom = top + MillimetresToPoints(4.2);
        // An amount is held to its right edge and other text to its left, because the opposite
        // edge moves with the length of the value. The slack is 2.5 points across and 1 point up
        // or down; the amount rows of the fee note lie at least 4.5 mm apart, so a value printed
        // one row off still fails.
        const bool across = rightAligned ? qAbs(word.right() - right) < 2.5 : qAbs(word.left() - left) < 2.5;
        return across && word.top() >= top - 1 && word.bottom() <= bottom + 1;
    }
};

} // namespace

// One job covers a new issue (N1), a renewal (S1), a transfer (T1) and a control number without a
// registration (GONE). The amounts of N1 give four different figures: 60 + 10 = 70.00, the title
// fee 75.00, the tax 1,250.25 and the total 1,395.25.
TEST_F(RegtFormsTest, TheFeeNotePrintsEachValueInItsBoxOfTheLegalForm)
{
    AddRegt({"N1", "NA", "Z"});
    SetColumns(QStringLiteral("N1"), {{"PlateIssDate", QDate(2024, 5, 15)}, {"PlateExpDate", QDate(2026, 5, 31)},
                                      {"PlateNo", "510AA"}, {"RegtFee", 60.0}, {"PltTransFee", 10.0},
                                      {"TitleFee", 75.0}, {"VehSalesTax", 1250.25}, {"Batch", "B77"}});
    AddRegt({"T1", "TA", "Z"});
    SetColumns(QStringLiteral("T1"), {{"RegtFee", 50.0}, {"VehSalesTax", 100.0}});
    AddRegt({"S1", "S", "Z"});
    // One Yes for each of the four control numbers. The fifth prompt text is the notice naming
    // GONE, so even that number is asked about before it is reported.
    for (int i = 0; i < 4; ++i)
        m_prompts->QueueAnswer(mrYes);
    PrintFeeNotes({QStringLiteral("N1"), QStringLiteral("S1"), QStringLiteral("T1"), QStringLiteral("GONE")});

    // One question per control number; the renewal takes no plate and prints nothing.
    ASSERT_EQ(m_prompts->Texts().size(), 5);
    EXPECT_EQ(m_prompts->Texts().first(),
              "About to fee note RMV-1 application for N1.\n\rto Office Laser\n\r\n\rPlace RMV-1 application in "
              "printer and press Yes.\n\r\n\rNo will skip this control number.\n\r\n\rCancel will end the print job.");
    EXPECT_EQ(m_prompts->Texts().last(), "GONE");
    // Jobs come in the order of the list, with S1 and GONE leaving no gap, so index 0 is N1 and
    // index 1 is T1.
    ASSERT_EQ(m_jobs.size(), 2);
    EXPECT_EQ(m_jobs.first().target.printerName, "Office Laser");

    const PdfFile issue = ReadPdf(m_jobs.at(0).file);
    ASSERT_EQ(issue.PageCount(), 1);
    struct Expected {
        const char* text;
        double left, top, width;
        bool amount;
    };
    // Left, top and width are in millimetres as InBox takes them. For the total the right edge is
    // what counts: 150.0 + 19.3 = 169.3 mm inside the side margin.
    const Expected values[] = {
        {"05/15/2024", 25.1, 10.3, 25.7, false}, {"05/31/2026", 66.9, 10.3, 25.7, false},
        {"510AA", 91.5, 16.9, 15.1, false},      {"70.00", 152.1, 218.0, 17.2, true},
        {"75.00", 152.1, 222.8, 17.2, true},     {"1,250.25", 149.5, 227.3, 19.8, true},
        {"1,395.25", 150.0, 236.5, 19.3, true},  {"B77", 149.2, 246.9, 10.8, false},
    };
    for (const Expected& v : values) {
        const QList<QRectF> boxes = WordBoxes(issue, 0, QString::fromLatin1(v.text));
        // Exactly one occurrence is required. With none, first() would have no element to return;
        // with two, it would be unclear which place is being checked.
        ASSERT_EQ(boxes.size(), 1) << v.text;
        EXPECT_TRUE(InBox(boxes.first(), v.left, v.top, v.width, v.amount))
            << v.text << " at " << boxes.first().x() << "," << boxes.first().y() << " right " << boxes.first().right();
    }
    // A new issue is marked at 125.7 mm, and the fee mark always stands.
    const auto marks = [](const PdfFile& pdf) {
        // Names each X on the first page by the mark box it stands in. An X outside the three
        // boxes becomes "elsewhere", so a stray mark spoils the comparison. The list is sorted
        // before it is returned, which is why the expected lists are alphabetical and not in page
        // order.
        QStringList where;
        for (const QRectF& box : WordBoxes(pdf, 0, QStringLiteral("X"))) {
            if (InBox(box, 125.7, 4.5, 2.6, false))
                where << QStringLiteral("new");
            else if (InBox(box, 163.0, 0.3, 2.6, false))
                where << QStringLiteral("transfer");
            else if (InBox(box, 182.8, 232.6, 2.4, false))
                where << QStringLiteral("fee");
            else
                where << QStringLiteral("elsewhere");
        }
        where.sort();
        return where;
    };
    EXPECT_EQ(marks(issue), (QStringList{"fee", "new"}));

    // A transfer without a title fee: its mark at 163.0 mm, the title fee left blank and
    // the total still the sum of the others.
    const PdfFile transfer = ReadPdf(m_jobs.at(1).file);
    EXPECT_EQ(marks(transfer), (QStringList{"fee", "transfer"}));
    // T1 has neither a title fee nor a plate transfer fee, so a zero printed for either would show
    // as 0.00 somewhere on the page. The total is 50 + 100 = 150.00.
    EXPECT_TRUE(WordBoxes(transfer, 0, QStringLiteral("0.00")).isEmpty());
    ASSERT_EQ(WordBoxes(transfer, 0, QStringLiteral("150.00")).size(), 1);
    EXPECT_TRUE(InBox(WordBoxes(transfer, 0, QStringLiteral("150.00")).first(), 150.0, 236.5, 19.3, true));
}

// The answers fall to N1, N2 and N3 in turn: No moves on without a job, Yes prints one, Cancel
// stops the run. The fourth entry is therefore never asked about, which leaves three prompts and
// one job.
TEST_F(RegtFormsTest, NoSkipsAFeeNoteAndCancelEndsTheJob)
{
    AddRegt({"N1", "NA", "Z"});
    AddRegt({"N2", "NA", "Z"});
    AddRegt({"N3", "NA", "Z"});
    m_prompts->QueueAnswer(mrNo);
    m_prompts->QueueAnswer(mrYes);
    m_prompts->QueueAnswer(mrCancel);
    PrintFeeNotes({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N1")});
    EXPECT_EQ(m_prompts->Texts().size(), 3);
    EXPECT_EQ(m_jobs.size(), 1);
}

// Two of the five control numbers give a ticket. S1 is a renewal and takes no plate, V1 has status
// V instead of Z, and GONE has no row; N1 and T1 have status Z and a type that takes a plate.
TEST_F(RegtFormsTest, PullTicketsAskOnceForTheListAndPrintTheCompletedOnesThatTakeAPlate)
{
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Mamaktyp (UserMakeCode, MakeDescription, DMVDesc) VALUES "
                                   "('FORD', 'FORD MOTOR COMPANY', 'FORD'), ('HOND', 'HONDA', '')"));
    AddRegt({"N1", "NA", "Z"});
    SetColumns(QStringLiteral("N1"), {{"VehVIN", "1FAXK2DE9FU159083"}, {"VehMake", "FORD"}, {"PlateNo", "510AA"},
                                      {"PlateType", "PAN"}, {"StickerNo", "D1234"}, {"Owner1Type", "I"},
                                      {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"}});
    AddRegt({"T1", "TA", "Z"});
    SetColumns(QStringLiteral("T1"), {{"VehVIN", "1HGCM82633A004352"}, {"VehMake", "HOND"}, {"PlateNo", "1AB10"}});
    AddRegt({"S1", "S", "Z"});
    AddRegt({"V1", "NA", "V", "K1"});

    m_prompts->QueueAnswer(mrOk);
    EXPECT_TRUE(PrintPullTickets({QStringLiteral("N1"), QStringLiteral("S1"), QStringLiteral("V1"),
                                  QStringLiteral("T1"), QStringLiteral("GONE")}));
    // The question counts the list as passed in, 5, and not the 2 tickets that come out. GONE gets
    // a notice of its own, while S1 and V1 are passed over without one.
    EXPECT_EQ(m_prompts->Texts(),
              (QStringList{"About to print 5 pull tickets to\n\rOffice Laser\n\r\n\rOK to continue?", "GONE not found."}));
    ASSERT_EQ(m_jobs.size(), 2);
    const QString newIssue = ReadPdf(m_jobs.at(0).file).PageText(0);
    for (const char* expected : {"Plate Pull/Transfer Request for FIRST MOTORS", "Control Number: N1",
                                 "Owner: DOE JANE", "VIN/Make: 1FAXK2DE9FU159083/FORD", "ISSUE NEW PLATE",
                                 "Plate Number: 510AA", "Plate Type: PAN", "Decal Number: D1234"})
        EXPECT_TRUE(newIssue.contains(QString::fromLatin1(expected))) << expected << "\n" << newIssue.toStdString();
    const QString transfer = ReadPdf(m_jobs.at(1).file).PageText(0);
    // A make without an RMV description prints its description.
    for (const char* expected : {"TRANSFER PLATE FROM VEHICLE", "Plate Number: 1AB10", "1HGCM82633A004352/HONDA"})
        EXPECT_TRUE(transfer.contains(QString::fromLatin1(expected))) << expected << "\n" << transfer.toStdString();
    EXPECT_FALSE(transfer.contains(QStringLiteral("ISSUE NEW PLATE")));

    // One control number: "1 pull ticket"; Cancel prints nothing and answers false.
    Reset();
    // The checks below compare the full lists of prompts and jobs, so they depend on Reset having
    // dropped those of the first run.
    m_prompts->QueueAnswer(mrCancel);
    EXPECT_FALSE(PrintPullTickets({QStringLiteral("N1")}));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"About to print 1 pull ticket to\n\rOffice Laser\n\r\n\rOK to continue?"});
    EXPECT_TRUE(m_jobs.isEmpty());
}

// E1 has two messages with the codes 9999F and 9998F among eight plain ones, and E2 has a single
// plain one. E1 gets a report; E2 gets a prompt and no job.
TEST_F(RegtFormsTest, TheErrorReportShowsOnlyTheRmvErrorMessages)
{
    AddRegt({"E1", "NA", "E"});
    AddRegt({"E2", "NA", "E"});
    QVariantList messages = {1, QStringLiteral("E1")};
    QStringList columns;
    for (int i = 1; i <= 10; ++i) {
        // Column names and values are built in the same pass to keep them in step. Msg3 and Msg8
        // get the error texts; the other eight share the words FOR THE DEALER, so one search can
        // rule them all out.
        columns << QStringLiteral("Msg%1").arg(i);
        messages << (i == 3 ? QStringLiteral("INSURANCE 9999F NOT ON FILE")
                     : i == 8 ? QStringLiteral("TITLE 9998F HELD")
                              : QStringLiteral("NOTE%1 FOR THE DEALER").arg(i));
    }
    // %1 takes the ten column names and %2 ten more placeholders. With those for company and
    // control that makes twelve, matching the twelve entries of messages, which begins with 1 and
    // E1.
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, %1) VALUES (?, ?%2)")
                        .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(10)),
            messages);
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'E2', 'ALL FINE')"));

    PrintRegtErrorReports({QStringLiteral("E1"), QStringLiteral("E2")});
    EXPECT_EQ(m_prompts->Texts(), QStringList{"No error to print for E2."});
    ASSERT_EQ(m_jobs.size(), 1);
    const QString page = ReadPdf(m_jobs.first().file).PageText(0);
    EXPECT_TRUE(page.contains(QStringLiteral("DEAL EXCEPTION REPORT")));
    EXPECT_TRUE(page.contains(QStringLiteral("INSURANCE 9999F NOT ON FILE")));
    EXPECT_TRUE(page.contains(QStringLiteral("TITLE 9998F HELD")));
    EXPECT_FALSE(page.contains(QStringLiteral("FOR THE DEALER"))) << page.toStdString();
}

TEST_F(RegtFormsTest, TheInformationReportOfALeaseShowsTheLessorsAndTheBusinessLesseesIds)
{
    AddRegt({"L1", "NA", "Z"});
    SetColumns(QStringLiteral("L1"),
               {{"Owner1Type", "L"}, {"Owner1FID", "04-1111111"}, {"Owner1LastName", "BAYSIDE LEASING"},
                {"Lessee1Type", "C"}, {"Lessee1FID", "04-2222222"}, {"Lessee1LastName", "ACME ROOFING"},
                {"RegtFee", 60.0}, {"TitleFee", 75.0}, {"SpecPlateFee", 5.0}});
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGMSG (CompanyId, Control, Msg1) VALUES (1, 'L1', 'PLATE ISSUED')"));
    // The driver has to be in place before the print call, because the preview runs as a modal
    // dialog inside that call. Its step presses Print, which produces the job, and then closes the
    // dialog so that the call can return.
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    preview.Then([](QDialog& dialog) {
        // The cast is unchecked and relies on the driver's object name belonging to a
        // TfrmReportPreview.
        auto& window = static_cast<TfrmReportPreview&>(dialog);
        QTest::mouseClick(window.btnPrint, Qt::LeftButton);
        dialog.close();
    });
    PrintRegtInfoReports({QStringLiteral("L1"), QStringLiteral("GONE")});
    // Two control numbers give one preview, since GONE is answered with a prompt. The expected
    // total further down is 60 + 75 + 5 = 140.00.
    EXPECT_EQ(preview.Showings(), 1);
    EXPECT_EQ(m_prompts->Texts(), QStringList{"GONE"});
    ASSERT_EQ(m_jobs.size(), 1);
    const QString page = ReadPdf(m_jobs.first().file).PageText(0);
    for (const char* expected : {"REGISTRATION INFORMATION", "Company: FIRST MOTORS", "LESSOR 04-1111111",
                                 "BAYSIDE LEASING", "LESSEE 04-2222222", "ACME ROOFING", "Total Fee: $140.00",
                                 "PLATE ISSUED"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << "\n" << page.toStdString();
}

} // namespace
