/*
 * Lays out the vehicle inquiry and works out the texts its rows hold only as codes. The
 * constructor registers calculated fields, then fills the page header, the group header and the
 * detail band. Column objects stack lines downwards, and each block starts below the lower of the
 * two columns above it. Values are not read during layout: they are expressions that take a
 * TReportContext later, and through them the description look-ups query the tbls database.
 */
#include "TrepInqReport.h"

#include "ReportTexts.h"

#include "db/Field.h"
#include "db/Query.h"


namespace {

using rpt::TReportContext;

// One line is 12 high, and a captioned line gives 120 of the column's 270 to the caption, which
// leaves 150 for the value.
constexpr double kLine = 12;
constexpr double kCaptionWidth = 120;
constexpr double kColumnWidth = 270;
constexpr double kPageWidth = 540;

// Trims, so that a field holding only spaces counts as empty in the tests below.
QString Trimmed(const TReportContext& context, const char* field)
{
    return context.Text(QString::fromLatin1(field)).trimmed();
}

// The first of the fields that holds text.
QString FirstFilled(const TReportContext& context, const char* first, const char* second)
{
    const QString value = Trimmed(context, first);
    return value.isEmpty() ? Trimmed(context, second) : value;
}

// A street or a city alone makes it a lessee; the lessee's name is not asked.
bool IsLessee(const TReportContext& context)
{
    return !Trimmed(context, "S6LesseAddress").isEmpty() || !Trimmed(context, "S6LesseCity").isEmpty();
}

// Places caption and value lines in one column of the inquiry band.
class Column {
public:
    // m_y is the top of the next free line; each method that places something moves it down by
    // what it used. The column keeps a reference to the band and serves only while the layout is
    // built.
    Column(rpt::TReportBand& band, double left, double top = 0, double width = kColumnWidth)
        : m_band(band), m_left(left), m_y(top), m_width(width)
    {
    }

    void Field(const QString& caption, const QString& field)
    {
        // The field name is captured by value, because the expression outlives both this call and
        // the column.
        Value(caption, [field](const TReportContext& context) { return context.Value(field); });
    }
    void Value(const QString& caption, rpt::Expression value)
    {
        // Without a caption no label is placed, but the value keeps its place at 120 from the
        // column's left, so it lines up with the captioned values above and below.
        if (!caption.isEmpty())
            m_band.AddLabel({m_left, m_y, kCaptionWidth, kLine}, caption);
        m_band.AddExpression({m_left + kCaptionWidth, m_y, kColumnWidth - kCaptionWidth, kLine}, std::move(value));
        m_y += kLine;
    }
    // A value without a caption over the column's whole width.
    void Line(const QString& field)
    {
        m_band.AddExpression({m_left, m_y, m_width, kLine},
                             [field](const TReportContext& context) { return context.Value(field); });
        m_y += kLine;
    }
    // A value wrapped over the given number of lines of the column's whole width.
    void Block(const QString& field, int lines)
    {
        // The height is reserved in full even if the text is short: 3 lines take 36, and what
        // follows starts below them.
        m_band.AddExpression({m_left, m_y, m_width, lines * kLine},
                             [field](const TReportContext& context) { return context.Value(field); },
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        m_y += lines * kLine;
    }
    void Caption(const QString& caption)
    {
        m_band.AddLabel({m_left, m_y, m_width, kLine}, caption);
        m_y += kLine;
    }
    void Gap() { m_y += kLine / 2; }
    double Bottom() const { return m_y; }

private:
    rpt::TReportBand& m_band;
    double m_left;
    double m_y;
    double m_width;
};

// Makes an expression for a date held as text. The name is copied into a QString of the
// expression's own, and the padding is trimmed before the conversion.
rpt::Expression DateOf(const char* field)
{
    return [name = QString::fromLatin1(field)](const TReportContext& context) {
        return YmdDateText(context.Text(name).trimmed());
    };
}

} // namespace

// The rows are handed on by address, so the caller has to keep them alive for as long as the
// report uses them; the database is shared.
TrepInqReport::TrepInqReport(rpt::IReportData& rows, std::shared_ptr<db::Database> tbls) : m_tbls(std::move(tbls))
{
    SetReportTitle(QStringLiteral("Vehicle Inquiry"));
    SetData(&rows);
    AddCalcField(QStringLiteral("PlateTypeDesc"), [this](const TReportContext& context) {
        // The type the inquiry asked with, else the type the host holds for the plate.
        const QString asked = context.Text(QStringLiteral("S2PlatetypeColor")).trimmed();
        return PlateTypeDescription(asked.isEmpty() ? context.Text(QStringLiteral("S4AddresState1")).trimmed() : asked);
    });
    // The odometer status code comes in S4AddressA1, whatever that name suggests; Description
    // trims it before the look-up.
    AddCalcField(QStringLiteral("OdometerStatusDesc"), [this](const TReportContext& context) {
        return OdometerStatusDescription(context.Text(QStringLiteral("S4AddressA1")));
    });
    // The title type's code is read from S6InsurancePolicyNumber, again not what the name
    // suggests. It needs no database of this report, so nothing is captured.
    AddCalcField(QStringLiteral("TitleTypeText"), [](const TReportContext& context) {
        return CodeListText(QStringLiteral("MATLTYPETBL"), context.Text(QStringLiteral("S6InsurancePolicyNumber")));
    });

    QFont titleFont = Font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 36);
    header.AddField({0, 0, 430, 18}, QStringLiteral("S3ReportTitle")).font = titleFont;
    header.AddPageNumber({430, 0, 110, 18});
    header.AddLine({0, 24}, {540, 24});

    // The group goes by ControlNbr, while the control number printed in its header is taken from
    // S3ReferenceNumber.
    rpt::TReportGroup& control = AddGroup(QStringLiteral("Inquiry"), QStringLiteral("ControlNbr"));
    // Opened with height 0, as the height follows from the lines placed in it.
    rpt::TReportBand& group = control.Header(0);
    Column request(group, 0);
    request.Field(QStringLiteral("Control Number:"), QStringLiteral("S3ReferenceNumber"));
    request.Field(QStringLiteral("Request Number:"), QStringLiteral("S3Request"));
    request.Field(QStringLiteral("Request By: "), QStringLiteral("UserID"));
    Column when(group, 280);
    when.Field(QStringLiteral("Date:"), QStringLiteral("S3RequestDate"));
    when.Field(QStringLiteral("Time: "), QStringLiteral("S3Requesttime"));
    // Three lines of 12 and half a line of space make 42. The request column is the longer one, so
    // it decides; lines added to the other column could change that.
    group.SetHeight(request.Bottom() + kLine / 2);

    // The height stays 0 until every block is placed and is set at the end from the last one.
    rpt::TReportBand& inquiry = Band(rpt::BandKind::Detail, 0);
    Column vehicle(inquiry, 0);
    vehicle.Field(QStringLiteral("Title Number:"), QStringLiteral("S4TitleNumber"));
    // The host answers the plate in S4AddressD1 and its type in S4AddresState1.
    vehicle.Field(QStringLiteral("Plate Number:"), QStringLiteral("S4AddressD1"));
    vehicle.Field(QStringLiteral("Plate Type:"), QStringLiteral("PlateTypeDesc"));
    vehicle.Field(QStringLiteral("VIN:"), QStringLiteral("S2VIN"));
    vehicle.Field(QStringLiteral("Make/Model/Body:"), QStringLiteral("S4AddressC1"));
    // Go by the captions here, not by the field names: the weight comes in S4AddresState2, the
    // fuel in S4BusinessName2 and the vehicle type in S4SafetyInspectDate.
    vehicle.Field(QStringLiteral("Gross/Registered Weight:"), QStringLiteral("S4AddresState2"));
    vehicle.Field(QStringLiteral("Odometer:"), QStringLiteral("S4OdometerLastRenual"));
    vehicle.Field(QStringLiteral("Odometer Status:"), QStringLiteral("OdometerStatusDesc"));
    vehicle.Field(QStringLiteral("Model Year: "), QStringLiteral("S4AddressB1"));
    vehicle.Field(QStringLiteral("Colors: "), QStringLiteral("S4EntityKeyB2"));
    vehicle.Field(QStringLiteral("Fuel: "), QStringLiteral("S4BusinessName2"));
    vehicle.Field(QStringLiteral("Doors: "), QStringLiteral("S4EntityLocKeyA2"));
    vehicle.Field(QStringLiteral("Vehicle Type:"), QStringLiteral("S4SafetyInspectDate"));

    Column status(inquiry, 280);
    status.Value(QStringLiteral("Title Date: "), DateOf("S4DateTitleEstablished"));
    status.Value(QStringLiteral("Effective Date: "), DateOf("S4LocationType1"));
    status.Value(QStringLiteral("Expiration Date: "), DateOf("S4EntityKeyA2"));
    status.Value(QStringLiteral(" Cancel Date:"), DateOf("S4DateStatusChange"));
    status.Field(QStringLiteral("Title Type: "), QStringLiteral("TitleTypeText"));
    // This field and the next one are conditions 4 and 3, so they print a second time in the list
    // of conditions below.
    status.Field(QStringLiteral("Title Status: "), QStringLiteral("S7DescCondition4"));
    status.Field(QStringLiteral("RegistrationStatus: "), QStringLiteral("S7DescCondition3"));

    // Owners with their dates of birth, and the mailing and lessee or garage addresses.
    const double ownersTop = qMax(vehicle.Bottom(), status.Bottom()) + kLine / 2;
    // Thirteen vehicle lines end at 156 and seven status lines at 84, so the owners start at 156 +
    // 6 = 162.
    Column owners(inquiry, 0, ownersTop);
    owners.Caption(QStringLiteral("Owners:"));
    owners.Field(QString(), QStringLiteral("S5OwnerNameAndDL"));
    owners.Value(QStringLiteral("Date of Birth:"), DateOf("S5FirstOwnerDOB"));
    owners.Field(QString(), QStringLiteral("S5CoOwnerNameAndDL"));
    owners.Value(QStringLiteral("Date of Birth:"), DateOf("S5SecondOwnerDOB"));
    owners.Field(QString(), QStringLiteral("S4LocationType2"));
    owners.Caption(QStringLiteral("Mailing Address"));
    owners.Field(QString(), QStringLiteral("S5OwnerStreet1"));
    owners.Field(QString(), QStringLiteral("S5OwnerStreet2"));
    owners.Field(QString(), QStringLiteral("S5OwnerCityStateZip"));

    Column address(inquiry, 280, ownersTop);
    // The heading depends on the row, so it is an expression and not a label, which would hold one
    // fixed text.
    address.Value(QString(), [](const TReportContext& context) {
        return IsLessee(context) ? QStringLiteral("Lessee Address") : QStringLiteral("Garage Address");
    });
    address.Field(QString(), QStringLiteral("S6LesseName"));
    // The lessee's street when there is one, else the first residence line.
    address.Value(QString(), [](const TReportContext& context) {
        return FirstFilled(context, "S6LesseAddress", "S5ResidStreet1");
    });
    address.Field(QString(), QStringLiteral("S5ResidStreet2"));
    address.Value(QString(), [](const TReportContext& context) {
        return FirstFilled(context, "S6LesseCity", "S5ResidCityStateZip");
    });

    // The liens and the insurance across the page (a lienholder's line holds up to 60
    // characters); below them the conditions (40 characters each) in two columns, and the
    // messages across the page: the host's (90 characters each) and the program's error
    // message, which holds up to 200 and wraps.
    const double liensTop = qMax(owners.Bottom(), address.Bottom()) + kLine / 2;
    // The ten owner lines end at 162 + 120 = 282, below the address column, so the liens start at
    // 288 and, with ten lines of their own, end at 408.
    Column liens(inquiry, 0, liensTop, kPageWidth);
    liens.Caption(QStringLiteral("Liens:"));
    for (const char* field : {"S6CodeName1stLienholder", "S62ndline1stLienholder", "S63rdline1stLienholder",
                              "S6CodeName2ndLienholder", "S62ndLine2ndlienholder", "S63rdline2ndlienholder"})
        liens.Line(QString::fromLatin1(field));
    liens.Caption(QStringLiteral("Insurance:"));
    liens.Line(QStringLiteral("S6InsuranceCompanyCode"));
    liens.Line(QStringLiteral("S6InsuranceCompanyName"));

    const double notesTop = liens.Bottom() + kLine / 2;
    constexpr double kRightColumn = 280;
    Column conditions(inquiry, 0, notesTop, kRightColumn - 10);
    conditions.Caption(QStringLiteral("Conditions:"));
    // Made after the caption is placed, so that its top is the first line below the caption (414 +
    // 12 = 426) and conditions 6 to 10 stand level with 1 to 5.
    Column moreConditions(inquiry, kRightColumn, conditions.Bottom(), kPageWidth - kRightColumn);
    for (int i = 1; i <= 10; ++i)
        (i <= 5 ? conditions : moreConditions).Line(QStringLiteral("S7DescCondition%1").arg(i));
    // Both condition columns end at 426 + 60 = 486, which puts the messages at 492.
    Column messages(inquiry, 0, qMax(conditions.Bottom(), moreConditions.Bottom()) + kLine / 2, kPageWidth);
    messages.Caption(QStringLiteral("Messages:"));
    for (int i = 1; i <= 4; ++i)
        messages.Line(QStringLiteral("S8Message%1").arg(i));
    messages.Block(QStringLiteral("DMVErrorMessage"), 3);
    // The caption, four messages and the three-line block end at 588; one line of space below
    // makes the band 600 high.
    inquiry.SetHeight(messages.Bottom() + kLine);
}

// Runs one look-up and answers the first row's Description. Without a database, or with a blank
// code, it answers an empty text before any query is made.
QString TrepInqReport::Description(const QString& sql, const QString& tableName, const QString& code) const
{
    if (!m_tbls || code.trimmed().isEmpty())
        return {};
    db::Query query(m_tbls, sql);
    // Bound only when given, since the plate type statement has no TableName parameter.
    if (!tableName.isEmpty())
        query.SetParam(QStringLiteral("TableName"), tableName);
    query.SetParam(QStringLiteral("Code"), code.trimmed());
    query.Open();
    // A code without a row prints as nothing; the field is read only when there is a row.
    return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("Description"))->AsString();
}

QString TrepInqReport::PlateTypeDescription(const QString& code) const
{
    return Description(QStringLiteral("SELECT Description FROM Maivtype WHERE Code = :Code"), QString(), code);
}

QString TrepInqReport::OdometerStatusDescription(const QString& code) const
{
    // Lookup is searched by table name and code together, so the same code under another table
    // name is not found.
    return Description(QStringLiteral("SELECT Description FROM Lookup WHERE TableName = :TableName AND Code = :Code"),
                       QStringLiteral("ODOMETERCODE"), code);
}
