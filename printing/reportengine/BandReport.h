#pragma once
// The band report: a report class declares its page, its bands and what they print, is
// given its rows, and runs into prepared pages (PreparedReport.h) that paint onto a
// printer, a PDF file or the preview.
//
// Bands and their order on the paper:
//   page header   at the top of every page
//   title         once, on the first page below the page header
//   group header  when a group's key changes (groups nest in the order they are added)
//   detail        once per row
//   group footer  after the last row of a group, with its group's sums and counts
//   summary       once after the last row
//   page footer   at the bottom of every page
// A band that no longer fits above the page footer starts a new page. A report over no
// rows prints its title, page header, summary and page footer on one page.
//
// What a band prints: fixed texts, row values (fields and calculated fields), expressions
// over the row, the sums and counts and the page number ("Page n Of m"). Positions are in
// points (1/72 inch) from the band's top left corner inside the page margins.
//
//   class TrptSample : public rpt::TBandReport {
//   public:
//       TrptSample() {
//           Band(rpt::BandKind::Title, 30).AddLabel({0, 0, 300, 20}, "Sample");
//           AddSum("Total", "Amount", "Company");
//           rpt::TReportGroup& company = AddGroup("Company", "CompanyId");
//           company.Header(16).AddField({0, 0, 200, 14}, "Name1");
//           company.Footer(16).AddAggregate({0, 0, 100, 14}, "Total");
//           Band(rpt::BandKind::Detail, 14).AddField({0, 0, 100, 14}, "Control");
//       }
//   };

#include "PreparedReport.h"
#include "ReportData.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rpt {

enum class BandKind { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class TReportContext;

// A value computed for the band being printed.
using Expression = std::function<QVariant(const TReportContext&)>;

// One thing a band prints.
struct TBandElement {
    enum Kind { Label, Value, PageNumber, Line, Frame };
    Kind kind = Label;
    QRectF rect;
    QString text;          // a label's text; a page number's pattern
    Expression value;      // a value's expression
    std::function<QString(const QVariant&)> format; // a value's text (default: as text)
    int flags = Qt::AlignLeft | Qt::AlignVCenter; // with Qt::TextWordWrap it wraps in its box, else one line
    std::optional<QFont> font; // the report's font when empty
};

class TReportBand {
public:
    TReportBand(BandKind kind, double height) : m_kind(kind), m_height(height) {}

    BandKind Kind() const { return m_kind; }
    double Height() const { return m_height; }
    // A band laid out before its height is known.
    void SetHeight(double height) { m_height = height; }
    const std::vector<TBandElement>& Elements() const { return m_elements; }

    TBandElement& AddLabel(const QRectF& rect, const QString& text, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // A field or calculated field of the row.
    TBandElement& AddField(const QRectF& rect, const QString& fieldName, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    TBandElement& AddExpression(const QRectF& rect, Expression value, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // A sum or count of the report (AddSum, AddCount).
    TBandElement& AddAggregate(const QRectF& rect, const QString& name, int flags = Qt::AlignRight | Qt::AlignVCenter);
    // "Page n Of m" unless another pattern (%1 page, %2 count) is given.
    TBandElement& AddPageNumber(const QRectF& rect, const QString& pattern = QStringLiteral("Page %1 Of %2"),
                                int flags = Qt::AlignRight | Qt::AlignVCenter);
    TBandElement& AddLine(const QPointF& from, const QPointF& to);
    TBandElement& AddFrame(const QRectF& rect);

    // Printed only when this answers true for the row (a band without one always prints).
    void SetPrintCondition(std::function<bool(const TReportContext&)> condition) { m_condition = std::move(condition); }
    bool ShouldPrint(const TReportContext& context) const { return !m_condition || m_condition(context); }

private:
    TBandElement& Add(TBandElement::Kind kind, const QRectF& rect, const QString& text, int flags);

    BandKind m_kind;
    double m_height;
    std::vector<TBandElement> m_elements;
    std::function<bool(const TReportContext&)> m_condition;
};

// A group: its key, its header and footer.
class TReportGroup {
public:
    TReportGroup(QString name, Expression key) : m_name(std::move(name)), m_key(std::move(key)) {}
    const QString& Name() const { return m_name; }
    QVariant Key(const TReportContext& context) const { return m_key(context); }
    TReportBand& Header(double height);
    TReportBand& Footer(double height);
    TReportBand* HeaderBand() const { return m_header.get(); }
    TReportBand* FooterBand() const { return m_footer.get(); }
    // Each header after the first row of the report starts a new page.
    void SetNewPage(bool newPage) { m_newPage = newPage; }
    bool NewPage() const { return m_newPage; }
    // The header is printed again at the top of a page that the detail rows of the
    // group run onto.
    void SetRepeatOnNewPage(bool repeat) { m_repeat = repeat; }
    bool RepeatOnNewPage() const { return m_repeat; }

private:
    QString m_name;
    Expression m_key;
    bool m_newPage = false;
    bool m_repeat = false;
    std::unique_ptr<TReportBand> m_header;
    std::unique_ptr<TReportBand> m_footer;
};

// What the band being printed sees: the row (its fields and calculated fields), the sums
// and counts so far, and the page.
class TReportContext {
public:
    // A field or calculated field of the current row; an invalid value for an unknown name.
    QVariant Value(const QString& name) const;
    QString Text(const QString& name) const { return Value(name).toString(); }
    // A sum or count; 0 for an unknown name.
    QVariant Aggregate(const QString& name) const;
    // 1-based number of the row in the report (0 before the first).
    int RecordNumber() const { return m_recordNumber; }
    int PageNumber() const { return m_pageNumber; }

private:
    friend class TBandReport;
    const QHash<QString, int>* m_index = nullptr; // lower-cased name -> position in m_row
    QVariantList m_row;
    QHash<QString, QVariant> m_aggregates;
    int m_recordNumber = 0;
    int m_pageNumber = 0;
};

// Where the report prints: the printer's name (empty: the station's default printer),
// its paper bin (the bin number of PaperBinTable.h; 0 or less: the printer's own choice)
// and the copies; whether the copies are collated and the print is monochrome. The
// printing purpose whose settings chose it (0: none) and what the print is of (a control
// number; may be empty) name the PDF file a print becomes on a station without a printer.
// A print goes on the paper the printer is set up for, each page fitted to it, unless the
// form demands its own paper (it is printed onto a preprinted form of that size).
struct TReportPrinter {
    QString printerName;
    int paperBin = 0;
    int copies = 1;
    bool collate = false;
    bool monochrome = false;
    int purpose = 0;
    QString subject;
    bool formPaper = false;
};

class TBandReport {
public:
    TBandReport();
    virtual ~TBandReport();
    TBandReport(const TBandReport&) = delete;
    TBandReport& operator=(const TBandReport&) = delete;

    // --- the declaration ---
    // Letter, portrait, half-inch margins unless set.
    void SetPageLayout(const QPageLayout& layout) { m_layout = layout; }
    const QPageLayout& PageLayout() const { return m_layout; }
    void SetReportTitle(const QString& title) { m_title = title; }
    const QString& ReportTitle() const { return m_title; }
    void SetFont(const QFont& font) { m_font = font; }
    const QFont& Font() const { return m_font; }

    // The band of a kind other than group header and footer (one each).
    TReportBand& Band(BandKind kind, double height);
    TReportBand* FindBand(BandKind kind) const;
    // A group on a field of the row, or on an expression.
    TReportGroup& AddGroup(const QString& name, const QString& keyField);
    TReportGroup& AddGroupBy(const QString& name, Expression key);
    // A calculated field: a value computed from the row's fields, printed and summed like
    // a field.
    void AddCalcField(const QString& name, Expression value);
    // A sum of a field (or calculated field) and a count of rows, each started afresh with
    // every header of the named group ("" for the whole report).
    void AddSum(const QString& name, const QString& fieldName, const QString& resetGroup = QString());
    void AddCount(const QString& name, const QString& resetGroup = QString());

    // --- running ---
    // The rows (not owned); none: the report runs over no rows.
    void SetData(IReportData* data) { m_data = data; }
    IReportData* Data() const { return m_data; }
    // Runs the report over its rows into pages.
    TPreparedReport Prepare();

    TReportPrinter& Printer() { return m_printer; }
    const TReportPrinter& Printer() const { return m_printer; }

protected:
    // Called before the run (a report opens its rows here).
    virtual void BeforePrint() {}

private:
    struct Aggregate {
        QString name;
        QString fieldName; // empty: a count
        QString resetGroup;
    };
    class Run;

    QPageLayout m_layout;
    QString m_title;
    QFont m_font;
    std::vector<std::unique_ptr<TReportBand>> m_bands;
    std::vector<std::unique_ptr<TReportGroup>> m_groups;
    std::vector<std::pair<QString, Expression>> m_calcFields;
    std::vector<Aggregate> m_aggregates;
    IReportData* m_data = nullptr;
    TReportPrinter m_printer;
};

// The text of a value as a band prints it: a date as mm/dd/yyyy, a number as it is,
// anything else as text.
QString ValueText(const QVariant& value);

} // namespace rpt
