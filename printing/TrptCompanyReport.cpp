/*
 * Prints one company row as a form of captions and values. The constructor copies the row's texts
 * into a one-row data set of its own, then places one line per entry of a single list. That list
 * drives both the copying and the layout, so a new line on the form needs only a new entry when
 * its field is in the dataset.
 */
#include "TrptCompanyReport.h"

#include "ReportTexts.h"

#include "db/DataSet.h"
#include "db/Field.h"

namespace {

// Caption and the fields printed after it.
struct CompanyLine {
    const char* caption;
    QStringList fields;
};

} // namespace

TrptCompanyReport::TrptCompanyReport(const db::DataSet& company)
{
    SetReportTitle(QStringLiteral("Company"));
    const QList<CompanyLine> lines = {
        {"KELB#:", {QStringLiteral("KELBCode")}},
        {"FID:", {QStringLiteral("DMVCode")}},
        {"Stamp#:", {QStringLiteral("Stamp")}},
        {"Name:", {QStringLiteral("Name1"), QStringLiteral("Name2")}},
        {"Address:", {QStringLiteral("Address1"), QStringLiteral("Address2")}},
        {"City:", {QStringLiteral("City")}},
        {"St:", {QStringLiteral("State")}},
        {"Zip:", {QStringLiteral("Zip")}},
        {"Garage:", {QStringLiteral("County")}},
        {"Contact:", {QStringLiteral("Contact")}},
        {"Phone:", {QStringLiteral("Phone")}},
        {"Fax:", {QStringLiteral("PhoneFax")}},
        {"Type:", {QStringLiteral("TypeDescription")}},
    };
    QStringList names;
    QVariantList values;
    // Names and values grow in step, so that a value has the same index as its field's name.
    for (const CompanyLine& line : lines) {
        for (const QString& field : line.fields) {
            names.append(field);
            // An inactive dataset or a missing column leaves the value empty, and the form still
            // prints with its captions.
            const db::Field* source = company.Active() ? company.FindField(field) : nullptr;
            values.append(source ? source->AsString().trimmed() : QString());
        }
    }
    // The company type prints as its description.
    const db::Field* type = company.Active() ? company.FindField(QStringLiteral("Type")) : nullptr;
    // Replaces the value stored in the loop. TypeDescription has to stay in the list above, as
    // indexOf would otherwise answer -1.
    values[names.indexOf(QStringLiteral("TypeDescription"))] =
        type ? CodeListText(QStringLiteral("MACOMPTYPETBL"), type->AsString()) : QString();
    m_row = std::make_unique<rpt::TRowsData>(names);
    m_row->AddRow(values);
    SetData(m_row.get());

    QFont titleFont = Font();
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    rpt::TReportBand& title = Band(rpt::BandKind::Title, 40);
    title.AddLabel({0, 0, 540, 24}, QStringLiteral("Company"), Qt::AlignHCenter | Qt::AlignVCenter).font = titleFont;
    title.AddLine({0, 30}, {540, 30});

    constexpr double kLine = 20;
    // Thirteen lines of 20 and 10 of space make 270.
    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, kLine * double(lines.size()) + 10);
    double y = 0;
    for (const CompanyLine& line : lines) {
        detail.AddLabel({0, y, 90, kLine}, QString::fromLatin1(line.caption));
        // The first field spans 100 to 310 and a second one 320 to 530, so two fit within the 540
        // of the title's rule.
        double x = 100;
        for (const QString& field : line.fields) {
            detail.AddField({x, y, 210, kLine}, field);
            x += 220;
        }
        y += kLine;
    }
}
