/*
 * Builds and fills a sheet of a registration's data with its messages below, as an information
 * sheet or as an exception report. The constructor uses two Column cursors that write lines
 * downwards side by side and are brought level where a new section starts across the page. Compute
 * then gives a text to the field names placed there, from the record, code lists and address
 * entries. The mode changes the title and which messages MessageLines lets through. Field names
 * link the two halves, so a renamed field must change in both.
 */
#include "TrptRegtMsgs.h"

#include "TdmPELLOXRpts.h"

#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtTexts.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"

namespace {

constexpr double kMsgsLine = 12;
// Used twice: a message record has the columns Msg1 to Msg10, and the page has ten message fields,
// Message1 to Message10.
constexpr int kMessageLines = 10;

// Caption and value lines in one column of the page.
class Column {
public:
    // The column holds a reference to the band and writes straight into it, so it must not outlive
    // it. The width covers caption and value together: with 80 of 265 for the caption, the value
    // gets 185.
    Column(rpt::TReportBand& band, double left, double top, double captionWidth, double width)
        : m_band(band), m_left(left), m_y(top), m_caption(captionWidth), m_width(width)
    {
    }
    void Line(const QString& caption, const QString& field)
    {
        // Without a caption no label is made, but the value keeps its indent and stands under the
        // value above.
        if (!caption.isEmpty())
            m_band.AddLabel({m_left, m_y, m_caption, kMsgsLine}, caption);
        m_band.AddField({m_left + m_caption, m_y, m_width - m_caption, kMsgsLine}, field);
        m_y += kMsgsLine;
    }
    // A line whose caption is a value too.
    void ValueCaption(const QString& captionField, const QString& field)
    {
        m_band.AddField({m_left, m_y, m_caption, kMsgsLine}, captionField);
        m_band.AddField({m_left + m_caption, m_y, m_width - m_caption, kMsgsLine}, field);
        m_y += kMsgsLine;
    }
    void Heading(const QString& text, const QFont& font)
    {
        // Half a line of space, then a label two points taller than a normal line: a heading moves
        // the column down by 6 + 14 = 20 points.
        m_y += kMsgsLine / 2;
        m_band.AddLabel({m_left, m_y, m_width, kMsgsLine + 2}, text).font = font;
        m_y += kMsgsLine + 2;
    }
    double Bottom() const { return m_y; }
    void MoveTo(double y) { m_y = y; }

private:
    rpt::TReportBand& m_band;
    double m_left;
    double m_y;
    double m_caption;
    double m_width;
};

// Line 1 and the city line of an address entry ("city, state zip"; blank when all three
// are empty).
void SetAddress(TFormValues& values, const QString& prefix, const TBlobAddress& addresses, int entry)
{
    // The prefix completes the field name: "Lien1" gives Lien1Line1 and Lien1City, as the
    // constructor placed them.
    values.Set(prefix + QStringLiteral("Line1"), addresses.GetField(entry, TBlobAddress::Address1).trimmed());
    const QString city = addresses.GetField(entry, TBlobAddress::City).trimmed();
    const QString state = addresses.GetField(entry, TBlobAddress::State).trimmed();
    const QString zip = addresses.GetField(entry, TBlobAddress::Zip).trimmed();
    // The separators are fixed, so city "BOSTON" and zip "02108" without a state give "BOSTON,
    // 02108" with two spaces.
    values.Set(prefix + QStringLiteral("City"),
               city.isEmpty() && state.isEmpty() && zip.isEmpty()
                   ? QString()
                   : city + QStringLiteral(", ") + state + QLatin1Char(' ') + zip);
}

QString Names(const db::DataSet& regt, const char* party)
{
    const QString prefix = QString::fromLatin1(party);
    const auto part = [&](const char* name) {
        // Party and part make the column name, as in "Owner2" + "FirstName". The temporary Latin-1
        // bytes live until the call returns, so the pointer is valid throughout it.
        return RegtColumnText(regt, (prefix + QString::fromLatin1(name)).toLatin1().constData());
    };
    return JoinNames({part("FirstName"), part("MiddleName"), part("LastName")});
}

// A one-character code list: the entry's first character is the code, its text runs
// from the third.
QString OneLetterCode(const char* list, const QString& code)
{
    // Only the first character of the stored value is looked up; 0 and 2 are the zero-based places
    // of code and text in an entry.
    return CodeListEntryText(QString::fromLatin1(list), code.left(1), 0, 2);
}

} // namespace

TrptRegtMsgs::TrptRegtMsgs(Mode mode, TdmPELLOXRpts* reports) : m_mode(mode), m_reports(reports)
{
    SetReportTitle(QStringLiteral("Registration Messages"));
    QFont heading = Font();
    heading.setBold(true);
    QFont title = heading;
    title.setPointSizeF(13);

    rpt::TReportBand& band = Band(rpt::BandKind::Detail, 0);
    band.AddLabel({0, 0, 540, 20},
                  mode == Mode::Information ? QStringLiteral("REGISTRATION INFORMATION") : QStringLiteral("DEAL EXCEPTION REPORT"),
                  Qt::AlignHCenter | Qt::AlignVCenter)
        .font = title;
    // Two columns of 265 points with a gap of 10, the right one ending at 540 like the title. Both
    // start at 28, below the title's height of 20.
    Column left(band, 0, 28, 80, 265);
    Column right(band, 275, 28, 80, 265);
    left.Line(QStringLiteral("Control:"), QStringLiteral("Control"));
    left.Line(QStringLiteral("Company:"), QStringLiteral("CompanyName"));
    left.Line(QStringLiteral("DMV Code:"), QStringLiteral("DealerNbr"));
    right.Line(QStringLiteral("Status:"), QStringLiteral("StatusText"));
    right.Line(QStringLiteral("Customer Nbr:"), QStringLiteral("CustomerNbr"));
    right.Line(QStringLiteral("Stock Number:"), QStringLiteral("VehStockNbr"));

    // Three lines each bring both columns to 28 + 3 * 12 = 64. The heading takes the left one to
    // 84, and the right one must be moved there or its lines would start beside the heading.
    left.Heading(QStringLiteral("OWNER INFORMATION"), heading);
    right.MoveTo(left.Bottom());
    left.Line(QStringLiteral("Type:"), QStringLiteral("OwnerTypeText"));
    // Caption and value are both fields here because who the parties are depends on the owner
    // type, known only in Compute.
    left.ValueCaption(QStringLiteral("Party1Caption"), QStringLiteral("Party1Id"));
    left.Line(QString(), QStringLiteral("Party1Name"));
    left.ValueCaption(QStringLiteral("Party2Caption"), QStringLiteral("Party2Id"));
    left.Line(QString(), QStringLiteral("Party2Name"));
    left.ValueCaption(QStringLiteral("Party3Caption"), QStringLiteral("Party3Id"));
    left.Line(QString(), QStringLiteral("Party3Name"));
    right.Line(QStringLiteral("Address:"), QStringLiteral("OwnerAddrLine1"));
    right.Line(QString(), QStringLiteral("OwnerAddrCity"));
    right.Line(QStringLiteral("AddrChg:"), QStringLiteral("AddrChange"));
    right.Heading(QStringLiteral("DWELLING ADDRESS"), heading);
    right.Line(QString(), QStringLiteral("DwellingLine1"));
    right.Line(QString(), QStringLiteral("DwellingCity"));

    // Continues below the longer column: the left one has reached 168, the right one, with its own
    // heading, 164. Going on from the shorter one would print over the other's lines.
    left.MoveTo(qMax(left.Bottom(), right.Bottom()));
    left.Heading(QStringLiteral("LIENHOLDER INFORMATION"), heading);
    right.MoveTo(left.Bottom());
    // Both sides get the same four lines, so the columns end level and the next heading needs no
    // qMax.
    for (Column* column : {&left, &right}) {
        const QString n = column == &left ? QStringLiteral("1") : QStringLiteral("2");
        column->Line(QStringLiteral("Lien %1:").arg(n), QStringLiteral("Lien%1Code").arg(n));
        column->Line(QString(), QStringLiteral("Lien%1Name").arg(n));
        column->Line(QString(), QStringLiteral("Lien%1Line1").arg(n));
        column->Line(QString(), QStringLiteral("Lien%1City").arg(n));
    }

    left.Heading(QStringLiteral("VEHICLE INFORMATION"), heading);
    right.MoveTo(left.Bottom());
    left.Line(QStringLiteral("VIN:"), QStringLiteral("VehVIN"));
    left.Line(QStringLiteral("Make:"), QStringLiteral("VehMake"));
    left.Line(QStringLiteral("Year:"), QStringLiteral("VehYear"));
    left.Line(QStringLiteral("Model:"), QStringLiteral("VehModel"));
    left.Line(QStringLiteral("Cyl/Doors:"), QStringLiteral("CylDoors"));
    left.Line(QStringLiteral("Condition:"), QStringLiteral("ConditionText"));
    left.Line(QStringLiteral("Body Typ:"), QStringLiteral("BodyType"));
    left.Line(QStringLiteral("Gross Wt:"), QStringLiteral("VehGrossWeight"));
    left.Line(QStringLiteral("Fuel:"), QStringLiteral("FuelText"));
    left.Line(QStringLiteral("Odometer:"), QStringLiteral("VehOdometer"));
    right.Line(QStringLiteral("Transmission:"), QStringLiteral("TransmissionText"));
    right.Line(QStringLiteral("Trade In VIN:"), QStringLiteral("TradeInVIN"));
    right.Line(QStringLiteral("Trade In 2:"), QStringLiteral("TradeIn2VIN"));
    right.Line(QStringLiteral("Prev Title St:"), QStringLiteral("VehPrvTitleSt"));
    right.Line(QStringLiteral("Prev Title:"), QStringLiteral("VehPrvTitleNbr"));
    right.Line(QStringLiteral("Sales Price:"), QStringLiteral("VehSalesPrice"));
    right.Line(QStringLiteral("Sales Tax:"), QStringLiteral("VehSalesTax"));
    right.Line(QStringLiteral("Title Nbr:"), QStringLiteral("TitleNbr"));
    right.Line(QStringLiteral("Purchased:"), QStringLiteral("VehPurchaseDate"));

    left.MoveTo(qMax(left.Bottom(), right.Bottom()));
    left.Heading(QStringLiteral("REGISTRATION INFORMATION"), heading);
    right.MoveTo(left.Bottom());
    left.Line(QStringLiteral("Doc Type:"), QStringLiteral("DocTypeText"));
    left.Line(QStringLiteral("Vehicle Type:"), QStringLiteral("VehTypeText"));
    left.Line(QStringLiteral("Issued:"), QStringLiteral("PlateIssDate"));
    left.Line(QStringLiteral("Expires:"), QStringLiteral("PlateExpDate"));
    left.Line(QStringLiteral("Plate Type:"), QStringLiteral("PlateTypeKELB"));
    left.Line(QStringLiteral("Plate:"), QStringLiteral("PlateNo"));
    left.Line(QStringLiteral("Reg Weight:"), QStringLiteral("RegisteredWeight"));
    right.Line(QStringLiteral("Title Fee:"), QStringLiteral("TitleFee"));
    right.Line(QStringLiteral("Reg Fee:"), QStringLiteral("RegtFee"));
    right.Line(QStringLiteral("Plate Fee:"), QStringLiteral("PltTransFee"));
    right.Line(QStringLiteral("Surcharge:"), QStringLiteral("SpecPlateFee"));
    right.Line(QStringLiteral("Total Fee:"), QStringLiteral("TotalFee"));

    left.MoveTo(qMax(left.Bottom(), right.Bottom()));
    left.Heading(QStringLiteral("INSURANCE INFORMATION"), heading);
    right.MoveTo(left.Bottom());
    left.Line(QStringLiteral("Company:"), QStringLiteral("InsCoName"));
    left.Line(QStringLiteral("Code:"), QStringLiteral("InsCoCode"));
    right.Line(QStringLiteral("Eff Date:"), QStringLiteral("InsCoEffDate"));
    right.Line(QStringLiteral("Change Date:"), QStringLiteral("InsCoExpDate"));

    // Caption width 0 gives the messages the full 540 points, starting below the lower of the two
    // columns.
    Column messages(band, 0, qMax(left.Bottom(), right.Bottom()), 0, 540);
    messages.Heading(QStringLiteral("MESSAGES"), heading);
    for (int i = 1; i <= kMessageLines; ++i)
        messages.Line(QString(), QStringLiteral("Message%1").arg(i));
    // The last message line ends at 664, so the band is 664 + 12 = 676 points high, however many
    // messages there are.
    band.SetHeight(messages.Bottom() + kMsgsLine);
}

// Collects the non-blank message columns of the registration's records, in the order the query
// returns them. Without the module the list is empty. Several records may give more than ten
// lines; the limit of ten is applied in Compute.
QStringList TrptRegtMsgs::MessageLines(const TdmPELLOXRpts* reports, int companyId, const QString& control, Mode mode)
{
    QStringList lines;
    if (!reports)
        return lines;
    db::Query messages(reports->MARpts(),
                       QStringLiteral("SELECT * FROM MAREGMSG WHERE CompanyId = ? AND Control = ?"));
    messages.SetParam(0, companyId);
    messages.SetParam(1, control);
    messages.Open();
    for (messages.First(); !messages.Eof(); messages.Next()) {
        for (int i = 1; i <= kMessageLines; ++i) {
            const QString line = messages.FieldByName(QStringLiteral("Msg%1").arg(i))->AsString().trimmed();
            if (line.isEmpty())
                continue;
            // An exception report keeps a line only if "9999F" or "9998F" stands anywhere in it;
            // information mode keeps each non-blank line.
            if (mode == Mode::Error && !line.contains(QLatin1String("9999F")) && !line.contains(QLatin1String("9998F")))
                continue;
            lines << line;
        }
    }
    return lines;
}

TFormValues TrptRegtMsgs::Compute(const db::DataSet& regt) const
{
    TFormValues values;
    const auto text = [&](const char* column) { values.Set(QString::fromLatin1(column), RegtColumnText(regt, column)); };
    const auto date = [&](const char* column) { values.Set(QString::fromLatin1(column), RegtColumnDate(regt, column)); };
    const auto amount = [&](const char* column) {
        values.Set(QString::fromLatin1(column), AmountText(RegtColumnAmount(regt, column)));
    };

    const QString control = RegtColumnText(regt, "Control");
    for (const char* column : {"Control", "DealerNbr", "CustomerNbr", "VehStockNbr", "AddrChange"})
        text(column);
    values.Set(QStringLiteral("CompanyName"), ActiveCompanyName(m_reports));
    values.Set(QStringLiteral("StatusText"), RegtStatusText(RegtColumnText(regt, "Status")));

    // The parties by the owner type.
    TBlobAddress addresses;
    addresses.ClearAll();
    addresses.ReadSection9(regt);
    const QString ownerType = RegtColumnText(regt, "Owner1Type");
    QString captions[3];
    QString ids[3];
    QString names[3];
    int ownerAddress = TBlobAddress::OwnerMailing;
    // A company is shown by its FID and the last name column alone; its second party is a person
    // with DL and full name. Slots a branch leaves unset stay empty and still go to their fields,
    // so an unknown owner type leaves all three parties blank.
    if (ownerType == QLatin1String("C")) {
        captions[0] = QStringLiteral("COMPANY");
        captions[1] = QStringLiteral("OWNER");
        ids[0] = RegtColumnText(regt, "Owner1FID");
        names[0] = RegtColumnText(regt, "Owner1LastName");
        ids[1] = RegtColumnText(regt, "Owner2DL");
        names[1] = Names(regt, "Owner2");
    } else if (ownerType == QLatin1String("I")) {
        captions[0] = QStringLiteral("OWNER");
        captions[1] = QStringLiteral("CO-OWNER");
        ids[0] = RegtColumnText(regt, "Owner1DL");
        ids[1] = RegtColumnText(regt, "Owner2DL");
        names[0] = Names(regt, "Owner1");
        names[1] = Names(regt, "Owner2");
    } else if (ownerType == QLatin1String("L")) {
        captions[0] = QStringLiteral("LESSOR");
        captions[1] = QStringLiteral("LESSEE");
        captions[2] = QStringLiteral("LESSEE2");
        ids[0] = RegtColumnText(regt, "Owner1FID");
        names[0] = Names(regt, "Owner1");
        // The first lessee may be a person or not: type "I" takes DL and full name, another type
        // takes FID and the last name column. The second lessee has no such choice.
        const bool lesseeIndividual = RegtColumnText(regt, "Lessee1Type") == QLatin1String("I");
        ids[1] = lesseeIndividual ? RegtColumnText(regt, "Lessee1DL") : RegtColumnText(regt, "Lessee1FID");
        names[1] = lesseeIndividual ? Names(regt, "Lessee1") : RegtColumnText(regt, "Lessee1LastName");
        ids[2] = RegtColumnText(regt, "Lessee2DL");
        names[2] = Names(regt, "Lessee2");
        ownerAddress = TBlobAddress::LesseeResidential;
    }
    // In this list the code stands at place 6 and the text starts at 8, counted from 0.
    values.Set(QStringLiteral("OwnerTypeText"), CodeListEntryText(QStringLiteral("MAOWNERTYPETBL"), ownerType, 6, 8));
    for (int i = 0; i < 3; ++i) {
        values.Set(QStringLiteral("Party%1Caption").arg(i + 1), captions[i]);
        values.Set(QStringLiteral("Party%1Id").arg(i + 1), ids[i]);
        values.Set(QStringLiteral("Party%1Name").arg(i + 1), names[i]);
    }
    // The owner type decides whose address applies, so without one both lines are blank; the
    // dwelling address below does not depend on it.
    if (ownerType.isEmpty()) {
        values.Set(QStringLiteral("OwnerAddrLine1"), QString());
        values.Set(QStringLiteral("OwnerAddrCity"), QString());
    } else {
        SetAddress(values, QStringLiteral("OwnerAddr"), addresses, ownerAddress);
    }
    SetAddress(values, QStringLiteral("Dwelling"), addresses, TBlobAddress::OwnerResidential);
    for (const char* column : {"Lien1Code", "Lien1Name", "Lien2Code", "Lien2Name"})
        text(column);
    SetAddress(values, QStringLiteral("Lien1"), addresses, TBlobAddress::Lien1);
    SetAddress(values, QStringLiteral("Lien2"), addresses, TBlobAddress::Lien2);

    // The vehicle.
    for (const char* column : {"VehVIN", "VehMake", "VehYear", "VehModel", "VehGrossWeight", "VehOdometer",
                               "TradeInVIN", "TradeIn2VIN", "VehPrvTitleSt", "VehPrvTitleNbr", "TitleNbr"})
        text(column);
    values.Set(QStringLiteral("CylDoors"), RegtColumnText(regt, "VehCyl") + QLatin1Char('/') + RegtColumnText(regt, "VehDoors"));
    values.Set(QStringLiteral("ConditionText"), OneLetterCode("MAVEHICLETYPETBL", RegtColumnText(regt, "VehNewUsed")));
    values.Set(QStringLiteral("BodyType"), m_reports ? m_reports->GetBodyTypeDesc(RegtColumnText(regt, "VehBody"),
                                                                                  RegtColumnText(regt, "VehType"))
                                                     : RegtColumnText(regt, "VehBody"));
    values.Set(QStringLiteral("FuelText"), OneLetterCode("MAFUELTYPETBL", RegtColumnText(regt, "VehFuelType")));
    values.Set(QStringLiteral("TransmissionText"),
               OneLetterCode("MAVEHICLETRANSTBL", RegtColumnText(regt, "VehTransmission")));
    amount("VehSalesPrice");
    amount("VehSalesTax");
    date("VehPurchaseDate");

    // The registration and its fees.
    const QString transType = RegtColumnText(regt, "TransType");
    // The code is padded to two characters, with the text taken from place 3: "5" is looked up as
    // "5 ". A blank type is not looked up, as padding would turn it into two spaces.
    values.Set(QStringLiteral("DocTypeText"),
               transType.isEmpty() ? QString() : CodeListEntryText(QStringLiteral("MATRANSTYPETBL"), transType.leftJustified(2), 0, 3));
    const QString vehType = RegtColumnText(regt, "VehType");
    // The text starts one place after the code, whatever its length: for a two-letter type that is
    // place 3.
    values.Set(QStringLiteral("VehTypeText"), CodeListEntryText(QStringLiteral("MAVEHTYPETBL"), vehType, 0, int(vehType.size()) + 1));
    date("PlateIssDate");
    date("PlateExpDate");
    for (const char* column : {"PlateTypeKELB", "PlateNo", "RegisteredWeight"})
        text(column);
    for (const char* column : {"TitleFee", "RegtFee", "PltTransFee", "SpecPlateFee"})
        amount(column);
    // Adds the record's numbers, not the formatted texts. Sales tax is included although it is
    // printed with the vehicle: 75 + 500 + 60 + 25 + 10 = 670.
    double total = 0;
    for (const char* column : {"TitleFee", "VehSalesTax", "RegtFee", "PltTransFee", "SpecPlateFee"})
        total += RegtColumnAmount(regt, column);
    values.Set(QStringLiteral("TotalFee"), QStringLiteral("$") + AmountText(total));

    text("InsCoName");
    text("InsCoCode");
    date("InsCoEffDate");
    date("InsCoExpDate");

    // The record's own company is used if the data set has that column; otherwise the active one
    // is taken.
    const int companyId = regt.FindField(QStringLiteral("CompanyId")) ? regt.FieldByName(QStringLiteral("CompanyId"))->AsInteger()
                                                                      : ActiveCompanyId();
    const QStringList lines = MessageLines(m_reports, companyId, control, m_mode);
    // Each of the ten fields is set: value(i) gives an empty string past the end, so three
    // messages leave seven blank lines, and lines after the tenth are not printed.
    for (int i = 0; i < kMessageLines; ++i)
        values.Set(QStringLiteral("Message%1").arg(i + 1), lines.value(i));
    return values;
}
