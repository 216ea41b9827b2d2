/*
 * Checks how one PDF is fetched from a simulated host, kept in the PDF folder and printed. A case
 * queues the host's answer with HostAnswers before it calls Fetch, then reads the outcome from the
 * print jobs, the prompts, the host's call log and the file in the folder. That file stays between
 * the Fetch calls of a case, which the reprint and bad-answer checks rely on.
 */
#include "PrintingTest.h"

#include "TRmvDocuments.h"
#include "TZARNPrinterSetting.h"
#include "Wirrel.h"
#include "env/TKELBApplication.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

// Every fixture and case of this file is local to it.
namespace {

namespace {

QByteArray OnePagePdf(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter painter(&pdf);
    painter.drawText(QPointF(100, 100), text);
    // Ending the painter writes the rest of the PDF, its trailer included, so the bytes are whole
    // before they are returned.
    painter.end();
    return bytes;
}

class RmvDocumentsTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        wirrel::Reset();
        // Fetch passes 1 for the printer setting, so the first case expects this name and these
        // two copies in its job.
        GetPrinterSetting(1)->SetPrinterName(QStringLiteral("Office Laser"));
        GetPrinterSetting(1)->SetCopies(2);
    }
    void TearDown() override
    {
        wirrel::Reset();
        PrintingTest::TearDown();
    }
    // The name joins the three codes Fetch passes by default, so change both together.
    static QString LocalFile() { return KELBApplication->PdfFolder() + QStringLiteral("KELB0001-A0001-REGCRT.pdf"); }
    static void HostAnswers(const QByteArray& content, int code = 200)
    {
        wirrel::ServiceAnswer answer;
        answer.code = code;
        answer.content = content;
        wirrel::Simulator().Services().Push(QStringLiteral("WirrelGetRemoteFile"), answer);
    }
    static bool Fetch(RmvPrintMode mode = RmvPrintMode::AfterTransmission, const QString& control = QStringLiteral("A0001"))
    {
        return FetchAndPrintRmvDocument(QStringLiteral("KELB0001"), control, QStringLiteral("REGCRT"), 1, false, false,
                                        mode);
    }
};

} // namespace

TEST_F(RmvDocumentsTest, AFetchedPdfIsKeptAndPrintedOnThePurposesPrinterWithItsCopies)
{
    HostAnswers(OnePagePdf(QStringLiteral("REGCRT A0001")));
    ASSERT_TRUE(Fetch());
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(m_jobs.first().target.printerName, "Office Laser");
    EXPECT_EQ(m_jobs.first().target.copies, 2);
    EXPECT_EQ(ReadPdf(m_jobs.first().file).PageCount(), 1);
    EXPECT_TRUE(QFile::exists(LocalFile()));
    // A reprint prints the copy in the folder without asking the host.
    wirrel::ClearCallLog();
    ASSERT_TRUE(Fetch(RmvPrintMode::Reprint));
    EXPECT_TRUE(wirrel::CallLog().isEmpty());
    // The list was not cleared after the first print: one job from the fetch and one from the
    // reprint make 2.
    EXPECT_EQ(m_jobs.size(), 2);
}

TEST_F(RmvDocumentsTest, ABadFetchPrintsNothingTellsWhyAndKeepsTheGoodCopy)
{
    // Without a good copy in the folder first, the check that a failed fetch leaves it alone would
    // prove nothing.
    HostAnswers(OnePagePdf(QStringLiteral("GOOD")));
    ASSERT_TRUE(Fetch());
    const QByteArray good = ReadFile(LocalFile());
    struct Case {
        QByteArray content;
        int code;
        const char* told;  // in the clerk's message
    };
    QByteArray cut = OnePagePdf(QStringLiteral("CUT"));
    cut.chop(cut.size() / 2);  // its trailer is gone
    // Three of the four answers carry code 200, so the content has to be judged as well as the
    // code.
    const Case cases[] = {
        {QByteArray(), 200, "not ready"},
        {cut, 200, "not a whole PDF"},
        {"<html><head><title>500 Internal Server Error</title></head>\n<body></body></html>", 200, "<html>"},
        {"not found", 404, "not ready"},
    };
    for (const Case& c : cases) {
        m_jobs.clear();
        m_prompts->Clear();
        HostAnswers(c.content, c.code);
        EXPECT_FALSE(Fetch()) << c.content.toStdString();
        EXPECT_TRUE(m_jobs.isEmpty());
        EXPECT_TRUE(m_prompts->Texts().join(' ').contains(QString::fromLatin1(c.told))) << m_prompts->Texts().join('|').toStdString();
        EXPECT_EQ(ReadFile(LocalFile()), good);
        EXPECT_FALSE(QFile::exists(LocalFile() + QStringLiteral(".part")));
    }
}

TEST_F(RmvDocumentsTest, AControlNumberThatWouldLeaveTheFolderIsRefusedBeforeAnyFetch)
{
    // Parent folder, slash, backslash and empty text. The empty call log shows that the refusal
    // comes before any request.
    for (const char* control : {"../A0001", "A/0001", "A\\0001", ""}) {
        wirrel::ClearCallLog();
        EXPECT_FALSE(Fetch(RmvPrintMode::AfterTransmission, QString::fromLatin1(control))) << control;
        EXPECT_TRUE(wirrel::CallLog().isEmpty()) << control;
    }
    EXPECT_TRUE(m_jobs.isEmpty());
}

} // namespace
