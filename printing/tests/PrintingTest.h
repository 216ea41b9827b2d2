#pragma once
// Fixture of the printing tests: a data root with the environment and settings, a list
// of printers of its own (no printer of the machine is ever used) and every print job
// sent to a PDF file of the test's folder; PDF files are read back with Poppler.

#include "DataRootTest.h"

#include "BandReport.h"
#include "components/IPrinterSystem.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

// The station's printers as a test sets them.
class FakePrinterSystem : public IPrinterSystem {
public:
    QStringList printers = {QStringLiteral("Office Laser"), QStringLiteral("Label Printer")};
    QString defaultPrinter = QStringLiteral("Office Laser");
    QPageSize paper;       // every printer's paper; invalid: not known
    bool answers = true;   // whether the print service answers
    QStringList PrinterNames() const override { return printers; }
    QString DefaultPrinterName() const override { return defaultPrinter; }
    QPageSize DefaultPaper(const QString&) const override { return paper; }
    bool ServiceAnswers() const override { return answers; }
    bool PaperBins(const QString& printerName, QList<TBinCode>& bins) const override;
};

// One word of a PDF page with its box (points from the page's top left corner).
struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfFile {
    bool loaded = false;
    QList<QList<PdfWord>> pages;
    int PageCount() const { return int(pages.size()); }
    // The words of a page joined by blanks.
    QString PageText(int page) const;
    // The box of the first word of the page equal to text; empty when absent.
    QRectF Find(int page, const QString& text) const;
};

class PrintingTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static PdfFile ReadPdf(const QString& path);
    // The size of each page of a PDF file, in points, as it lies.
    static QList<QSizeF> PdfPageSizes(const QString& path);
    QString TestFile(const QString& name) const;

    std::shared_ptr<db::Database> Data() const;
    std::shared_ptr<db::Database> Tbls() const;

    // The print jobs sent so far: the target each job resolved and its PDF file.
    struct PrintedJob {
        rpt::TReportPrinter target;
        QString file;
    };
    QList<PrintedJob> m_jobs;
    FakePrinterSystem m_printers;
};
