/*
 * Prints one registration's values onto a form already in the printer, so positions must match the
 * paper and no captions are drawn. The constructor sets paper, margins and font and turns the list
 * from Boxes into fields of one detail band; Compute supplies the values for one registration. The
 * two halves meet only by name, so each box name needs a value set under the same name.
 */
#include "TrptFeeNote.h"
#include "records/RegtCodes.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>

namespace {

// 10.16 mm is 10.16 * 72 / 25.4 = 28.8 points. It becomes the left and right page margin, and the
// box positions count from it.
constexpr double kSideMargin = 10.16;
// About 798.8 points of the 1008 a Legal page is high, so a second band does not fit on the same
// page.
constexpr double kBandHeight = 281.8;
constexpr double kBoxHeight = 4.2;

} // namespace

// Built at the first call and kept, so the returned reference stays valid. Left, top and width are
// millimetres; the last value marks an amount, which is aligned right.
const QList<TrptFeeNote::Box>& TrptFeeNote::Boxes()
{
    static const QList<Box> boxes = {
        {"PlateIssDate", 25.1, 10.3, 25.7, false},
        {"PlateExpDate", 66.9, 10.3, 25.7, false},
        {"NotTransferMark", 125.7, 4.5, 2.6, false},
        {"TransferMark", 163.0, 0.3, 2.6, false},
        {"PlateType", 60.9, 16.9, 19.3, false},
        {"PlateNo", 91.5, 16.9, 15.1, false},
        {"VehPrvTitleNbr", 122.2, 16.9, 29.9, false},
        {"VehPrvTitleSt", 179.9, 16.9, 15.3, false},
        {"TaxExemptCode", 177.3, 195.0, 27.8, false},
        {"InsCoEffDate", 35.2, 204.8, 25.7, false},
        {"InsCoExpDate", 35.2, 210.1, 25.7, false},
        {"InsCoAgentName", 60.3, 210.1, 29.9, false},
        {"InsCoName", 60.3, 214.8, 19.3, false},
        {"InsCoCode", 111.1, 214.8, 19.3, false},
        {"RegistrationFees", 152.1, 218.0, 17.2, true},
        {"TitleFee", 152.1, 222.8, 17.2, true},
        {"VehSalesTax", 149.5, 227.3, 19.8, true},
        {"VehPenaltyInterest", 149.5, 231.8, 19.8, true},
        {"FeeMark", 182.8, 232.6, 2.4, false},
        {"TotalFees", 150.0, 236.5, 19.3, true},
        {"Batch", 149.2, 246.9, 10.8, false},
    };
    return boxes;
}

TrptFeeNote::TrptFeeNote()
{
    SetReportTitle(QStringLiteral("Fee Noting - RMV-1"));
    const double side = MillimetresToPoints(kSideMargin);
    SetPageLayout(QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(side, 0, side, 0),
                              QPageLayout::Point));
    // It is printed onto the RMV-1 application in the printer: always on its Legal paper.
    Printer().formPaper = true;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    SetFont(font);

    rpt::TReportBand& band = Band(rpt::BandKind::Detail, MillimetresToPoints(kBandHeight));
    for (const Box& box : Boxes()) {
        // A mark box is narrower than its letter: the letter may run over its right edge.
        const double width = qMax(box.width, 4.0);
        // For FeeMark the 2.4 mm width has become 4 mm, about 11.3 points; its left edge stays at
        // 182.8 mm.
        band.AddField({MillimetresToPoints(box.left), MillimetresToPoints(box.top), MillimetresToPoints(width),
                       MillimetresToPoints(kBoxHeight)},
                      QString::fromLatin1(box.name),
                      (box.amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

TFormValues TrptFeeNote::Compute(const db::DataSet& regt) const
{
    TFormValues values;
    const auto text = [&](const char* column) { values.Set(QString::fromLatin1(column), RegtColumnText(regt, column)); };
    const auto date = [&](const char* column) { values.Set(QString::fromLatin1(column), RegtColumnDate(regt, column)); };
    const auto amount = [&](const char* name, double value) { values.Set(QString::fromLatin1(name), AmountText(value, true)); };

    // Exactly one of the two marks gets an X; a blank or unknown transaction type counts as not a
    // transfer.
    const bool transfer = RegtColumnText(regt, "TransType") == RegtTransType::Transfer;
    date("PlateIssDate");
    date("PlateExpDate");
    values.Set(QStringLiteral("NotTransferMark"), transfer ? QString() : QStringLiteral("X"));
    values.Set(QStringLiteral("TransferMark"), transfer ? QStringLiteral("X") : QString());
    for (const char* column : {"PlateType", "PlateNo", "VehPrvTitleNbr", "VehPrvTitleSt", "TaxExemptCode"})
        text(column);
    date("InsCoEffDate");
    date("InsCoExpDate");
    for (const char* column : {"InsCoAgentName", "InsCoName", "InsCoCode"})
        text(column);
    // One box on the form takes both fees: a RegtFee of 60 and a PltTransFee of 25 print as 85.
    // With a title fee of 75 and sales tax of 500 the total below is 85 + 75 + 500 = 660.
    const double registration = RegtColumnAmount(regt, "RegtFee") + RegtColumnAmount(regt, "PltTransFee");
    const double titleFee = RegtColumnAmount(regt, "TitleFee");
    const double salesTax = RegtColumnAmount(regt, "VehSalesTax");
    amount("RegistrationFees", registration);
    amount("TitleFee", titleFee);
    amount("VehSalesTax", salesTax);
    amount("VehPenaltyInterest", RegtColumnAmount(regt, "VehPenaltyInterest"));
    values.Set(QStringLiteral("FeeMark"), QStringLiteral("X"));
    amount("TotalFees", registration + titleFee + salesTax);
    text("Batch");
    return values;
}
