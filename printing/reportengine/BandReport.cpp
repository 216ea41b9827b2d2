/*
 * Turns declared bands plus a row source into pages of positioned texts, lines and frames.
 * Declaring only stores bands, groups, calculated fields and totals; nothing is evaluated until
 * Prepare, which calls BeforePrint and then hands the report to a Run. The Run keeps one context
 * holding the current row, totals, record number and page number, and each band's print condition
 * and value expressions read that context at the moment the band is placed. Output therefore
 * depends on the order in which the run changes the context: old group footers first, then the new
 * row, resets, headers, accumulation and detail.
 */
#include "BandReport.h"

#include <QDate>
#include <QDateTime>
#include <QPageSize>

namespace rpt {

namespace {

bool SameKey(const QVariant& a, const QVariant& b)
{
    // A null key matches only another null, so consecutive rows without a key stay in one group.
    // Otherwise equal text is enough: the number 5 and the text "5" do not break a group.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

} // namespace

// --- bands ---------------------------------------------------------------------------

TBandElement& TReportBand::Add(TBandElement::Kind kind, const QRectF& rect, const QString& text, int flags)
{
    // The returned reference points into a vector that may reallocate, so set the element's font
    // or format before adding the next element to the band.
    TBandElement element;
    element.kind = kind;
    element.rect = rect;
    element.text = text;
    element.flags = flags;
    m_elements.push_back(std::move(element));
    return m_elements.back();
}

TBandElement& TReportBand::AddLabel(const QRectF& rect, const QString& text, int flags)
{
    return Add(TBandElement::Label, rect, text, flags);
}

TBandElement& TReportBand::AddField(const QRectF& rect, const QString& fieldName, int flags)
{
    // The name is captured by value and looked up at print time, so a field may be declared before
    // the data or the calculated field behind it exists.
    return AddExpression(
        rect, [fieldName](const TReportContext& context) { return context.Value(fieldName); }, flags);
}

TBandElement& TReportBand::AddExpression(const QRectF& rect, Expression value, int flags)
{
    TBandElement& element = Add(TBandElement::Value, rect, QString(), flags);
    element.value = std::move(value);
    return element;
}

TBandElement& TReportBand::AddAggregate(const QRectF& rect, const QString& name, int flags)
{
    return AddExpression(
        rect, [name](const TReportContext& context) { return context.Aggregate(name); }, flags);
}

TBandElement& TReportBand::AddPageNumber(const QRectF& rect, const QString& pattern, int flags)
{
    return Add(TBandElement::PageNumber, rect, pattern, flags);
}

TBandElement& TReportBand::AddLine(const QPointF& from, const QPointF& to)
{
    // The two end points travel as the rectangle's top left and bottom right corners.
    return Add(TBandElement::Line, QRectF(from, to), QString(), 0);
}

TBandElement& TReportBand::AddFrame(const QRectF& rect)
{
    return Add(TBandElement::Frame, rect, QString(), 0);
}

TReportBand& TReportGroup::Header(double height)
{
    // A second call replaces the band and destroys the first, so references from the earlier call
    // must not be used any more. A group on which this is never called has a null header, which
    // PrintBand skips.
    m_header = std::make_unique<TReportBand>(BandKind::GroupHeader, height);
    return *m_header;
}

TReportBand& TReportGroup::Footer(double height)
{
    m_footer = std::make_unique<TReportBand>(BandKind::GroupFooter, height);
    return *m_footer;
}

// Field names are matched without regard to case. The size check covers the time before the first
// row, when the row is empty, and the building of a row: with 3 fields and 2 calculated fields,
// the first calculated field runs on 3 values, so asking for position 3 or 4 gives an invalid
// value.
QVariant TReportContext::Value(const QString& name) const
{
    if (m_index == nullptr)
        return {};
    const auto found = m_index->constFind(name.toLower());
    if (found == m_index->constEnd() || *found >= m_row.size())
        return {};
    return m_row.at(*found);
}

QVariant TReportContext::Aggregate(const QString& name) const
{
    // Unlike field names, the names of totals are case-sensitive here.
    return m_aggregates.value(name, QVariant(0));
}

// Floating-point values get two decimals, so 12.5 prints as "12.50" while an integer 12 prints as
// "12". A date with a time loses its time. An invalid value becomes empty text, for which Place
// creates no item.
QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', 2);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// --- the report ----------------------------------------------------------------------

TBandReport::TBandReport()
    : m_layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point)
{
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPointSizeF(9);
}

TBandReport::~TBandReport() = default;

TReportBand& TBandReport::Band(BandKind kind, double height)
{
    // Asking again for a kind replaces its band, elements and condition included, and invalidates
    // references to the old one. Bands are held by pointer, so adding other kinds leaves existing
    // references valid.
    for (auto& band : m_bands) {
        if (band->Kind() == kind) {
            band = std::make_unique<TReportBand>(kind, height);
            return *band;
        }
    }
    m_bands.push_back(std::make_unique<TReportBand>(kind, height));
    return *m_bands.back();
}

TReportBand* TBandReport::FindBand(BandKind kind) const
{
    for (const auto& band : m_bands) {
        if (band->Kind() == kind)
            return band.get();
    }
    return nullptr;
}

TReportGroup& TBandReport::AddGroup(const QString& name, const QString& keyField)
{
    return AddGroupBy(name, [keyField](const TReportContext& context) { return context.Value(keyField); });
}

TReportGroup& TBandReport::AddGroupBy(const QString& name, Expression key)
{
    // The order of the calls is the nesting: the first group added is the outermost, and a change
    // of its key also ends the groups added after it.
    m_groups.push_back(std::make_unique<TReportGroup>(name, std::move(key)));
    return *m_groups.back();
}

void TBandReport::AddCalcField(const QString& name, Expression value)
{
    m_calcFields.emplace_back(name, std::move(value));
}

void TBandReport::AddSum(const QString& name, const QString& fieldName, const QString& resetGroup)
{
    // The reset group is matched by name during the run, without regard to case. A name that no
    // group bears leaves the total running over the whole report.
    m_aggregates.push_back({name, fieldName, resetGroup});
}

void TBandReport::AddCount(const QString& name, const QString& resetGroup)
{
    // The empty field name is what marks this entry as a count for ResetAggregate and Accumulate.
    m_aggregates.push_back({name, QString(), resetGroup});
}

// One run of the report: places the bands on the pages.
class TBandReport::Run {
public:
    explicit Run(TBandReport& report) : m_report(report)
    {
        // Vertical positions in the run are measured in points from the top of the printable area,
        // and Place adds the margin origin. On the default Letter page of 792 points with 36-point
        // margins, 720 remain; a 20-point page footer puts the body's end at 700.
        const QRectF paint = report.m_layout.paintRect(QPageLayout::Point);
        m_origin = paint.topLeft();
        const TReportBand* footer = report.FindBand(BandKind::PageFooter);
        m_bodyBottom = paint.height() - (footer ? footer->Height() : 0);
        m_footerTop = m_bodyBottom;
    }

    TPreparedReport Execute()
    {
        IReportData* data = m_report.m_data;
        const QStringList names = data ? data->FieldNames() : QStringList();
        for (qsizetype i = 0; i < names.size(); ++i)
            m_index.insert(names.at(i).toLower(), int(i));
        m_fieldCount = int(names.size());
        // Calculated fields take the positions after the data fields. One with the same name as a
        // data field takes over that name's entry, so lookups then reach the calculated value.
        for (std::size_t i = 0; i < m_report.m_calcFields.size(); ++i)
            m_index.insert(m_report.m_calcFields[i].first.toLower(), m_fieldCount + int(i));
        m_context.m_index = &m_index;
        for (const Aggregate& aggregate : m_report.m_aggregates)
            ResetAggregate(aggregate);

        // The first row is read before the first page, so that the page header shows it.
        bool more = data != nullptr && data->First();
        QVariantList row;
        if (more) {
            row = ReadRow(*data);
            m_context.m_row = row;
        }
        StartPage();
        PrintBand(m_report.FindBand(BandKind::Title));

        const std::size_t groupCount = m_report.m_groups.size();
        std::vector<QVariant> keys(groupCount);
        bool any = false;
        while (more) {
            // The group keys of the new row.
            std::vector<QVariant> newKeys(groupCount);
            // The new row is lent to the context just to compute its keys, then swapped back,
            // because the footers printed next must still see the last row of the group they
            // close.
            std::swap(row, m_context.m_row);
            for (std::size_t g = 0; g < groupCount; ++g)
                newKeys[g] = m_report.m_groups[g]->Key(m_context);
            std::swap(row, m_context.m_row);
            // Index of the outermost group that changed; it and all groups inside it restart. With
            // groups Company and Location, going from (1, A) to (1, B) gives 1 and restarts
            // Location only, while (2, A) gives 0 and restarts both. The first row gives 0 so that
            // each header prints, and an unchanged key set gives the group count, so none does.
            std::size_t changed = any ? groupCount : 0;
            for (std::size_t g = 0; any && g < groupCount; ++g) {
                if (!SameKey(keys[g], newKeys[g])) {
                    changed = g;
                    break;
                }
            }
            // The footers of the groups that end print with the last row of their group.
            if (any)
                PrintFooters(changed);
            // From here on bands see the new row. This must come after the footers and before the
            // headers.
            m_context.m_row = std::move(row);
            keys = std::move(newKeys);
            for (std::size_t g = changed; g < groupCount; ++g) {
                const TReportGroup& group = *m_report.m_groups[g];
                ResetGroupAggregates(group.Name());
                // No break is made for the report's first row, whose headers follow the title, nor
                // while the page has no body band yet, which would leave an empty page behind.
                if (group.NewPage() && any && m_bodyStarted) {
                    EndPage();
                    StartPage();
                }
                PrintBand(group.HeaderBand());
            }
            ++m_context.m_recordNumber;
            // Totals include the row before its detail prints, so a detail band shows a running
            // total. After a reset, amounts 10 and 5 show 10, then 15, and the group footer shows
            // 15; the group's header shows 0. Rows count even if the detail band's condition
            // suppresses them.
            Accumulate();
            PrintBand(m_report.FindBand(BandKind::Detail), true);
            any = true;
            more = data->Next();
            if (more)
                row = ReadRow(*data);
        }
        // The end of the data closes all groups. The summary after them still sees the last row
        // and the final report totals.
        if (any)
            PrintFooters(0);
        PrintBand(m_report.FindBand(BandKind::Summary));
        EndPage();
        return TPreparedReport(m_report.m_layout, std::move(m_pages), m_report.m_title);
    }

private:
    // Builds a complete row without disturbing the context's current one, which the pending
    // footers still need. The caller decides when the result becomes current.
    QVariantList ReadRow(IReportData& data)
    {
        QVariantList row;
        row.reserve(m_fieldCount + qsizetype(m_report.m_calcFields.size()));
        for (int i = 0; i < m_fieldCount; ++i)
            row.append(data.Value(i));
        // Calculated fields see the row's fields and the calculated fields before them.
        std::swap(row, m_context.m_row);
        for (const auto& calc : m_report.m_calcFields)
            m_context.m_row.append(calc.second(m_context));
        std::swap(row, m_context.m_row);
        return row;
    }

    void PrintFooters(std::size_t fromGroup)
    {
        // Innermost group first, the reverse of the header order. Passing the group count prints
        // nothing.
        for (std::size_t g = m_report.m_groups.size(); g > fromGroup; --g)
            PrintBand(m_report.m_groups[g - 1]->FooterBand());
    }

    void ResetAggregate(const Aggregate& aggregate)
    {
        // The start value's type decides how an untouched total prints: a count as "0", a sum as
        // "0.00".
        m_context.m_aggregates.insert(aggregate.name,
                                      aggregate.fieldName.isEmpty() ? QVariant(0) : QVariant(0.0));
    }

    void ResetGroupAggregates(const QString& group)
    {
        for (const Aggregate& aggregate : m_report.m_aggregates) {
            if (!aggregate.resetGroup.isEmpty() && aggregate.resetGroup.compare(group, Qt::CaseInsensitive) == 0)
                ResetAggregate(aggregate);
        }
    }

    void Accumulate()
    {
        for (const Aggregate& aggregate : m_report.m_aggregates) {
            QVariant& total = m_context.m_aggregates[aggregate.name];
            if (aggregate.fieldName.isEmpty())
                total = total.toInt() + 1;
            else
                total = total.toDouble() + m_context.Value(aggregate.fieldName).toDouble();
        }
    }

    void StartPage()
    {
        m_page = TPreparedPage();
        m_y = 0;
        // The page header does not count as body, so the first band after it is placed without a
        // fit check.
        m_bodyStarted = false;
        ++m_context.m_pageNumber;
        if (const TReportBand* header = m_report.FindBand(BandKind::PageHeader)) {
            Place(*header, m_y);
            m_y += header->Height();
        }
    }

    // Moves the current page into the result, so StartPage must run before anything else is
    // placed.
    void EndPage()
    {
        if (const TReportBand* footer = m_report.FindBand(BandKind::PageFooter))
            Place(*footer, m_footerTop);
        m_pages.append(std::move(m_page));
    }

    // detail: the band is a detail row, whose groups' repeated headers come first on a
    // new page.
    void PrintBand(const TReportBand* band, bool detail = false)
    {
        // The condition is tested before the fit check: a suppressed band takes no height and
        // cannot cause a page break.
        if (band == nullptr || !band->ShouldPrint(m_context))
            return;
        // A band that does not fit goes to a new page, unless it is the first of its page
        // (a band taller than the page prints cut rather than never).
        if (m_bodyStarted && m_y + band->Height() > m_bodyBottom) {
            EndPage();
            StartPage();
            for (const auto& group : m_report.m_groups) {
                const TReportBand* header = group->HeaderBand();
                if (detail && group->RepeatOnNewPage() && header && header->ShouldPrint(m_context)) {
                    // Repeated headers go straight to Place, outermost first, so they cannot
                    // trigger another page break themselves. Their values come from the current
                    // row, which is already that of the waiting detail.
                    Place(*header, m_y);
                    m_y += header->Height();
                }
            }
        }
        Place(*band, m_y);
        m_y += band->Height();
        m_bodyStarted = true;
    }

    void Place(const TReportBand& band, double top)
    {
        const QPointF offset = m_origin + QPointF(0, top);
        for (const TBandElement& element : band.Elements()) {
            TPageItem item;
            item.rect = element.rect.translated(offset);
            switch (element.kind) {
            case TBandElement::Label:
                item.text = element.text;
                break;
            case TBandElement::Value: {
                // An element's own format replaces ValueText entirely and also receives invalid
                // values, so it has to cope with them.
                const QVariant value = element.value ? element.value(m_context) : QVariant();
                item.text = element.format ? element.format(value) : ValueText(value);
                break;
            }
            case TBandElement::PageNumber:
                // The pattern is kept unfilled and the item flagged, since the total page count is
                // not known until the run ends.
                item.text = element.text;
                item.pageNumber = true;
                break;
            case TBandElement::Line:
                item.kind = TPageItem::Line;
                break;
            case TBandElement::Frame:
                item.kind = TPageItem::Frame;
                break;
            }
            if (item.kind == TPageItem::Text) {
                if (item.text.isEmpty())
                    continue;
                item.font = element.font.value_or(m_report.m_font);
                // One line unless the element wraps.
                item.flags = (element.flags & Qt::TextWordWrap) != 0 ? element.flags
                                                                      : element.flags | Qt::TextSingleLine;
            }
            m_page.items.append(std::move(item));
        }
    }

    TBandReport& m_report;
    QHash<QString, int> m_index;
    int m_fieldCount = 0;
    TReportContext m_context;
    QList<TPreparedPage> m_pages;
    TPreparedPage m_page;
    QPointF m_origin;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_footerTop = 0;
    bool m_bodyStarted = false;
};

TPreparedReport TBandReport::Prepare()
{
    // Must come before the Run is built: its constructor already reads the layout and the page
    // footer's height, and the hook may still set the data or bands. Each call uses a fresh Run,
    // so page numbers, record numbers and totals start over.
    BeforePrint();
    Run run(*this);
    return run.Execute();
}

} // namespace rpt
