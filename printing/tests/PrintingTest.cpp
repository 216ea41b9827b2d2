/*
 * Keeps printing tests off real printers and reads their output back. SetUp installs the fake
 * printer list and a redirect that turns each job into a numbered PDF and records it in m_jobs;
 * TearDown takes both away again. ReadPdf loads such a file as words with boxes, which PageText
 * and Find then search without Poppler.
 */
#include "PrintingTest.h"

#include "PrintJob.h"
#include "TZARNPrinterSetting.h"

#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "settings/TKELBIniFile.h"

#include <QPrinter>
#include <algorithm>
#include <poppler-qt6.h>

// The same three bins are given for every printer in the list, matched without regard to case. An
// unknown name returns false and leaves bins empty, whatever it held before.
bool FakePrinterSystem::PaperBins(const QString& printerName, QList<TBinCode>& bins) const
{
    bins.clear();
    if (!printers.contains(printerName, Qt::CaseInsensitive))
        return false;
    bins = {TBinCode(7, QStringLiteral("Automatically Select")), TBinCode(1, QStringLiteral("Upper tray")),
            TBinCode(2, QStringLiteral("Lower tray"))};
    return true;
}

QString PdfFile::PageText(int page) const
{
    if (page < 0 || page >= pages.size())
        return {};
    // Reading order: lines top to bottom (words whose middles lie within 3 points share a
    // line), each line left to right.
    QList<PdfWord> words = pages.at(page);
    // Sorting by middle first lets the loop below take each line as one unbroken run of words.
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.box.center().y() < b.box.center().y(); });
    QStringList text;
    for (qsizetype start = 0; start < words.size();) {
        qsizetype end = start + 1;
        // Distance is measured from the line's first word, not the previous one: middles at 100,
        // 102 and 104 give a line of two words and a new line at 104.
        while (end < words.size() && words.at(end).box.center().y() - words.at(start).box.center().y() < 3)
            ++end;
        std::stable_sort(words.begin() + start, words.begin() + end,
                         [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        for (qsizetype i = start; i < end; ++i)
            text.append(words.at(i).text);
        start = end;
    }
    return text.join(QLatin1Char(' '));
}

// Compares whole words with case, as Poppler split them, so a text with a blank in it should be
// looked up word by word.
QRectF PdfFile::Find(int page, const QString& text) const
{
    if (page >= 0 && page < pages.size()) {
        for (const PdfWord& word : pages.at(page)) {
            if (word.text == text)
                return word.box;
        }
    }
    return {};
}

void PrintingTest::SetUp()
{
    DataRootTest::SetUp();
    Context().CreateEnvironment(ProgramFolder());
    Context().CreateSettings();
    SetPrinterSystem(&m_printers);
    FreePrinterSetting();
    // PrintPages calls this after its checks on pages and printer name, so a job refused there
    // leaves no entry. The entry is made before painting starts and stays even if painting fails.
    rpt::SetPrinterRedirect([this](QPrinter& printer, const rpt::TReportPrinter& target) {
        // Numbering follows the list: the first job is job1.pdf, and after m_jobs is cleared the
        // count starts at job1.pdf again.
        const QString file = TestFile(QStringLiteral("job%1.pdf").arg(m_jobs.size() + 1));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        m_jobs.append({target, file});
    });
}

void PrintingTest::TearDown()
{
    // The redirect captures this fixture and the printer system points to its member, so both must
    // be unset before the fixture is destroyed.
    rpt::SetPrinterRedirect(nullptr);
    FreePrinterSetting();
    SetPrinterSystem(nullptr);
    DataRootTest::TearDown();
}

PdfFile PrintingTest::ReadPdf(const QString& path)
{
    PdfFile file;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // An unreadable file comes back with loaded false, which tells it from a document without
    // pages.
    if (!document)
        return file;
    file.loaded = true;
    for (int i = 0; i < document->numPages(); ++i) {
        QList<PdfWord> words;
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (page) {
            for (const std::unique_ptr<Poppler::TextBox>& box : page->textList())
                words.append({box->text(), box->boundingBox()});
        }
        // A page that cannot be read is added without words, so list positions still match page
        // numbers.
        file.pages.append(words);
    }
    return file;
}

QList<QSizeF> PrintingTest::PdfPageSizes(const QString& path)
{
    QList<QSizeF> sizes;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A file that does not load gives an empty list; a single unreadable page gives an invalid
    // size in its place.
    for (int i = 0; document && i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        sizes.append(page ? page->pageSizeF() : QSizeF());
    }
    return sizes;
}

QString PrintingTest::TestFile(const QString& name) const
{
    return m_dir->filePath(name);
}

std::shared_ptr<db::Database> PrintingTest::Data() const
{
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

std::shared_ptr<db::Database> PrintingTest::Tbls() const
{
    return db::Database::ForFolder(KELBApplication->TblsFolder());
}
