/*
 * Keeps the inventory orders of the active company: it finds or opens the order with status N,
 * stores its lines and maintains the address it ships to. m_data holds orders, lines, company and
 * shipping address, while m_tbls holds type codes and unit sizes. The checks, such as LineError,
 * IsDuplicateLine and MissingShipFields, only answer; the save methods do not call them, so a
 * caller has to run them first. DEC is the special type throughout, because its lines are told
 * apart by a series such as Y25.
 */
#include "TInvOrder.h"

#include "TInvOrderReceipt.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "data/CompanyRow.h"

#include <limits>
#include <utility>

const QString TInvOrder::DuplicateLineText = QStringLiteral(
    "This inventory type already exists on this order\rPlease change the quantity on the existing entry if you need to "
    "order more");

namespace {

// The constructor calls this in its initializer list, so without an application object creating a
// TInvOrder throws before either database is opened.
const TKELBApplication& OrderEnvironment()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return *KELBApplication;
}

// Empty text becomes a QVariant without a value, so that optional columns are stored as null and
// not as an empty string.
QVariant OrderValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The next number of a counter column inside a composite key, drawn in the caller's
// transaction.
int NextId(const std::shared_ptr<db::Database>& database, const QString& table, const QString& column)
{
    return int(database->NextNumber(table, column));
}

} // namespace

TInvOrder::TInvOrder()
    : m_data(db::Database::ForFolder(OrderEnvironment().DataFolder())),
      m_tbls(db::Database::ForFolder(OrderEnvironment().TblsFolder()))
{
}

// Reuses the open order with the lowest OrderID at the default location, or creates one. Use
// orderId only when the result is true: a failing insert may already have put the drawn number
// into it.
bool TInvOrder::EnsureOpenOrder(int& orderId, QString& error)
{
    const int location = TInvOrderReceipt::DefaultLocation(m_data);
    if (location == 0) {
        error = QStringLiteral("Unable to Locate Default Location for Current Company");
        return false;
    }
    try {
        // Started before the lookup so that the search, the drawing of the number and the insert
        // belong to one transaction. The return for an order already found needs no commit, as
        // nothing was written.
        db::Transaction job(*m_data);
        db::Query open(m_data, QStringLiteral("SELECT OrderID FROM MAIOMST WHERE CompanyId = :company AND LocationId = "
                                              ":location AND UPPER(COALESCE(Status, '')) = 'N' ORDER BY OrderID"));
        open.SetParam(QStringLiteral("company"), ActiveCompanyId());
        open.SetParam(QStringLiteral("location"), location);
        open.Open();
        if (!open.IsEmpty()) {
            orderId = open.FieldAt(0)->AsInteger();
            return true;
        }
        orderId = NextId(m_data, QStringLiteral("MAIOMST"), QStringLiteral("OrderID"));
        m_data->Execute(QStringLiteral("INSERT INTO MAIOMST (CompanyId, OrderID, LocationId, Status) VALUES (?, ?, ?, 'N')"),
                        {ActiveCompanyId(), orderId, location});
        job.Commit();
        return true;
    } catch (const std::exception& failure) {
        error = QStringLiteral("Failed to add a new order record. - ") + QString::fromUtf8(failure.what());
        return false;
    }
}

// Returns an empty string when the line is acceptable. The count is checked last and overwrites a
// series error, so with both wrong only the count is reported. Text that is not a whole number,
// such as "2.5" or an empty field, gets the same message as 0.
QString TInvOrder::LineError(const QString& type, bool seriesEnabled, const QString& series,
                             const QString& unitCountText)
{
    QString error;
    if (type == QLatin1String("DEC") && seriesEnabled && series.isEmpty())
        error = QStringLiteral("Series (Year) must be selected");
    bool number = false;
    const qlonglong units = unitCountText.trimmed().toLongLong(&number);
    // A count below one unit is no order; a negative count is refused as well.
    if (!number || units <= 0)
        error = QStringLiteral("Number of units cannot be '0'");
    return error;
}

QString TInvOrder::LineErrorText(const QString& error)
{
    return error + QStringLiteral("\rPlease correct the error and click Save");
}

// Looks for another line of the same type on the order. DEC lines clash only when the series
// matches too, so DEC Y25 and DEC Y26 may stand side by side, while a second TMS line is a
// duplicate whatever its series. detailId names the line being edited, which must not clash with
// itself.
bool TInvOrder::IsDuplicateLine(int orderId, const QString& type, const QString& series, int detailId) const
{
    db::Query lines(m_data, QStringLiteral("SELECT DetailId, IvTagType, IvSeries FROM MAIODTL WHERE MasterID = :OrderID"));
    lines.SetParam(QStringLiteral("OrderID"), orderId);
    for (lines.Open(); !lines.Eof(); lines.Next()) {
        if (lines.FieldAt(0)->AsInteger() == detailId || lines.FieldAt(1)->AsString() != type)
            continue;
        if (type != QLatin1String("DEC") || lines.FieldAt(2)->AsString() == series)
            return true;
    }
    return false;
}

// Lines whose UnitCount is zero or null are left out. COUNT(*) yields a row even for an order
// without lines, so the field can be read without an IsEmpty check.
int TInvOrder::OrderedLines(int orderId) const
{
    db::Query lines(m_data, QStringLiteral("SELECT COUNT(*) FROM MAIODTL WHERE MasterId = :id AND UnitCount > 0"));
    lines.SetParam(QStringLiteral("id"), orderId);
    lines.Open();
    return lines.FieldAt(0)->AsInteger();
}

// From October on the list reaches one year further. For September 2025 it runs from 2025 to 2030,
// for October 2025 from 2025 to 2031. Each entry pairs the year shown with the stored series, such
// as 2025 with Y25.
QList<TInvOrderChoice> TInvOrder::DecalSeriesList(const QDate& today)
{
    const int years = today.month() >= 10 ? 7 : 6;
    QList<TInvOrderChoice> list;
    for (int i = 0; i < years; ++i) {
        const int year = today.year() + i;
        list.append({QString::number(year), QStringLiteral("Y") + QString::number(year % 100)});
    }
    return list;
}

// Pairs the text shown with the type code. PAS gets a fixed text in place of its IvDescription, so
// editing that row in Maivcode does not change what is listed. With sleevesOnly just TMS and MTS
// remain.
QList<TInvOrderChoice> TInvOrder::TypeList(bool sleevesOnly) const
{
    db::Query codes(m_tbls, QStringLiteral("SELECT IvTagType, IvDescription FROM Maivcode ORDER BY IvTagType"));
    QList<TInvOrderChoice> list;
    for (codes.Open(); !codes.Eof(); codes.Next()) {
        const QString type = codes.FieldAt(0)->AsString();
        if (sleevesOnly && type != QLatin1String("TMS") && type != QLatin1String("MTS"))
            continue;
        list.append({type == QLatin1String("PAS") ? QStringLiteral("ELECTRIC VEHICLE") : codes.FieldAt(1)->AsString(), type});
    }
    return list;
}

// The table may be absent from the folder, which counts as no unit known. On false both output
// strings keep what the caller had in them.
bool TInvOrder::UnitOf(const QString& type, QString& quantityPerUnit, QString& unitType) const
{
    if (!m_tbls->TableExists(QStringLiteral("MaUnitTypes")))
        return false;
    db::Query units(m_tbls, QStringLiteral("SELECT QuaPerUnit, UnitType FROM MaUnitTypes WHERE Type = :type"));
    units.SetParam(QStringLiteral("type"), type);
    units.Open();
    if (units.IsEmpty())
        return false;
    quantityPerUnit = units.FieldAt(0)->AsString();
    unitType = units.FieldAt(1)->AsString();
    return true;
}

// Text that is not a whole number gives 0. The product is formed in 64 bits so that one too large
// for int can be noticed: 3 times 50 gives 150, but 100000 times 50000 is 5000000000 and gives 0.
int TInvOrder::ComputeTotal(const QString& unitCountText, const QString& quantityPerUnitText)
{
    bool unitsOk = false;
    bool perUnitOk = false;
    const qlonglong units = unitCountText.trimmed().toLongLong(&unitsOk);
    const qlonglong perUnit = quantityPerUnitText.trimmed().toLongLong(&perUnitOk);
    if (!unitsOk || !perUnitOk)
        return 0;
    const qlonglong total = units * perUnit;
    return total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min() ? 0 : int(total);
}

// Accepts several spellings of yes: text starting with T or Y in either case, or exactly "1". "10"
// and an empty flag count as no.
bool TInvOrder::SleevesOnly() const
{
    const QString flag = CompanyText(m_data, ActiveCompanyId(), "CompL2").trimmed().toUpper();
    return flag.startsWith(QLatin1Char('T')) || flag.startsWith(QLatin1Char('Y')) || flag == QLatin1String("1");
}

// address is reset even when no row exists, so earlier contents do not survive a false result.
bool TInvOrder::LoadShipAddress(TInvShipAddress& address) const
{
    db::Query ship(m_data, QStringLiteral("SELECT LastName, FirstName, Addresstreet1, AddressStreet2, PhoneNumber, City, "
                                          "State, Zip, EmailAddress FROM MASHIP WHERE CompanyId = :id"));
    ship.SetParam(QStringLiteral("id"), ActiveCompanyId());
    ship.Open();
    address = TInvShipAddress();
    if (ship.IsEmpty())
        return false;
    // The pointers follow the column order of the SELECT above. A column added or moved there has
    // to be changed here and in the loop's count of 9 as well.
    QString* fields[] = {&address.lastName, &address.firstName, &address.street1, &address.street2, &address.phone,
                         &address.city,     &address.state,     &address.zip,     &address.email};
    for (int i = 0; i < 9; ++i)
        *fields[i] = ship.FieldAt(i)->AsString();
    return true;
}

// Replaces the company's row as a whole, deleting and inserting in one transaction so that the old
// address is not given up before the new one is in. Both codes come from the company record, not
// from the caller. Longer text is cut without notice, for example the zip to 12 characters.
void TInvOrder::SaveShipAddress(const TInvShipAddress& a)
{
    db::Transaction job(*m_data);
    const TCompanyRow company(m_data, ActiveCompanyId(), {"KELBCode", "DMVCode"});
    const QString kelb = company.Text("KELBCode");
    const QString dmv = company.Text("DMVCode");
    m_data->Execute(QStringLiteral("DELETE FROM MASHIP WHERE CompanyId = ?"), {ActiveCompanyId()});
    m_data->Execute(QStringLiteral("INSERT INTO MASHIP (CompanyId, KELBCode, DMVCode, LastName, FirstName, Addresstreet1, "
                                   "AddressStreet2, PhoneNumber, City, State, Zip, EmailAddress) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {ActiveCompanyId(), OrderValue(kelb), OrderValue(dmv), OrderValue(a.lastName.left(30)), OrderValue(a.firstName.left(15)),
                     OrderValue(a.street1.left(30)), OrderValue(a.street2.left(20)), OrderValue(a.phone.left(20)), OrderValue(a.city.left(20)),
                     OrderValue(a.state.left(20)), OrderValue(a.zip.left(12)), OrderValue(a.email.left(50))});
    job.Commit();
}

// Fills the shipping address from the company record. Without force an existing address is left
// alone. With force the loaded address is the starting point, so the email address, which the
// company query does not supply, is kept. A missing company record ends the method without saving.
void TInvOrder::EnsureShipAddress(bool force)
{
    TInvShipAddress address;
    const bool exists = LoadShipAddress(address);
    if (exists && !force)
        return;
    db::Query company(m_data, QStringLiteral("SELECT Contact, Address1, Address2, Phone, Zip, City, State FROM MACOMPNY "
                                             "WHERE CompanyId = :id"));
    company.SetParam(QStringLiteral("id"), ActiveCompanyId());
    company.Open();
    if (company.IsEmpty())
        return;
    const QString contact = company.FieldAt(0)->AsString();
    if (!contact.isEmpty()) {
        // The name is split at the first blank: "Anna Lee Smith" gives first name "Anna" and last
        // name "Lee Smith".
        const qsizetype blank = contact.indexOf(QLatin1Char(' '));
        address.firstName = blank < 0 ? contact : contact.left(blank);
        if (blank >= 0)
            address.lastName = contact.mid(blank + 1);
    }
    address.street1 = company.FieldAt(1)->AsString();
    address.street2 = company.FieldAt(2)->AsString();
    // Only the digits are taken over, so "(555) 010-0199" becomes "5550100199". The clear is
    // needed because a forced run starts with the stored number.
    address.phone.clear();
    for (const QChar c : company.FieldAt(3)->AsString())
        if (c.isDigit())
            address.phone += c;
    address.zip = company.FieldAt(4)->AsString();
    address.city = company.FieldAt(5)->AsString();
    address.state = company.FieldAt(6)->AsString();
    SaveShipAddress(address);
}

// Lists the empty fields by their captions in the order of the table, and returns an empty string
// when the address is complete. Text of blanks alone counts as missing. The second street line is
// optional and therefore not in the table.
QString TInvOrder::MissingShipFields(const TInvShipAddress& a)
{
    const std::pair<const QString*, const char*> required[] = {
        {&a.lastName, "Last Name"}, {&a.firstName, "First Name"}, {&a.street1, "Address 1"}, {&a.phone, "Phone Number"},
        {&a.city, "City"},          {&a.email, "Email Address"},  {&a.state, "State"},       {&a.zip, "Zip Code"}};
    QStringList missing;
    for (const auto& [value, name] : required)
        if (value->trimmed().isEmpty())
            missing << QString::fromLatin1(name);
    return missing.join(QStringLiteral(", "));
}

QString TInvOrder::ShipIncompleteText(const QString& missing)
{
    // The clerk is told where that information is entered.
    return QStringLiteral("Please provide all inventory shipping information: ") + missing + QStringLiteral("\r\n")
           + QStringLiteral("Enter it in the Inventory Order window under \"Show Shipping Address\" and click Save.");
}

// Allows ASCII letters and digits, hyphen, underscore, dot and a single @ that is not the first
// character. The part after the @ must contain exactly one dot, so shop.example is accepted there
// and mail.shop.example is refused. Empty text fails for want of an @.
bool TInvOrder::IsValidEmailAddress(const QString& address)
{
    for (const QChar c : address)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_')
            && c != QLatin1Char('.') && c != QLatin1Char('@'))
            return false;
    if (address.count(QLatin1Char('@')) != 1 || address.startsWith(QLatin1Char('@')) || address.endsWith(QLatin1Char('.')))
        return false;
    return address.mid(address.indexOf(QLatin1Char('@')) + 1).count(QLatin1Char('.')) == 1;
}

// Judges one typed character, not the whole address. It passes letters beyond ASCII, such as é,
// which IsValidEmailAddress refuses, so it does not replace that check.
bool TInvOrder::EmailKeyRefused(QChar key)
{
    static const QString refused = QStringLiteral("!#$%^&*()[]{}'\";:<>,?`~+=|/\\ ");
    return refused.contains(key);
}

// Sent orders are listed for all locations of the company, the open ones only for the default
// location. The newest number comes first.
QList<TInvOrderRow> TInvOrder::Orders(bool sent) const
{
    const QString which = sent ? QStringLiteral("COALESCE(Status, '') IN ('S', 'R', 'C')")
                               : QStringLiteral("COALESCE(Status, '') = 'N' AND LocationId = :location");
    db::Query orders(m_data, QStringLiteral("SELECT OrderID, RMVOrderId, OrderDate, Status, ReceiveDate, PoNumber FROM "
                                            "MAIOMST WHERE CompanyId = :company AND ")
                                 + which + QStringLiteral(" ORDER BY OrderID DESC"));
    orders.SetParam(QStringLiteral("company"), ActiveCompanyId());
    // The location is bound only when the statement contains it, which is the case for open orders
    // alone.
    if (!sent)
        orders.SetParam(QStringLiteral("location"), TInvOrderReceipt::DefaultLocation(m_data));
    QList<TInvOrderRow> rows;
    for (orders.Open(); !orders.Eof(); orders.Next()) {
        TInvOrderRow row;
        row.orderId = orders.FieldAt(0)->AsInteger();
        row.rmvOrderId = orders.FieldAt(1)->AsString();
        row.orderDate = orders.FieldAt(2)->AsDate();
        row.status = orders.FieldAt(3)->AsString();
        row.receiveDate = orders.FieldAt(4)->AsDate();
        row.poNumber = orders.FieldAt(5)->AsString();
        rows.append(row);
    }
    return rows;
}

// An unknown order gives an empty string, not an error.
QString TInvOrder::RmvOrderId(int orderId) const
{
    db::Query order(m_data, QStringLiteral("SELECT RMVOrderId FROM MAIOMST WHERE OrderID = :id"));
    order.SetParam(QStringLiteral("id"), orderId);
    order.Open();
    return order.IsEmpty() ? QString() : order.FieldAt(0)->AsString();
}

// S and R are shown alike. Any other status apart from C, including N, gives an empty text.
QString TInvOrder::StatusText(const QString& status)
{
    if (status == QLatin1String("S") || status == QLatin1String("R"))
        return QStringLiteral("Submitted");
    return status == QLatin1String("C") ? QStringLiteral("Completed") : QString();
}

// Sorting by DetailId keeps the lines in a fixed order from one load to the next.
QList<TInvOrderLine> TInvOrder::Lines(int orderId) const
{
    db::Query lines(m_data, QStringLiteral("SELECT DetailId, IvTagType, IvSeries, UnitCount, TotalCount, IvMonth FROM "
                                           "MAIODTL WHERE MasterId = :id ORDER BY DetailId"));
    lines.SetParam(QStringLiteral("id"), orderId);
    QList<TInvOrderLine> rows;
    for (lines.Open(); !lines.Eof(); lines.Next()) {
        TInvOrderLine line;
        line.detailId = lines.FieldAt(0)->AsInteger();
        line.type = lines.FieldAt(1)->AsString();
        line.series = lines.FieldAt(2)->AsString();
        line.units = lines.FieldAt(3)->AsInteger();
        line.total = lines.FieldAt(4)->AsInteger();
        line.month = lines.FieldAt(5)->AsInteger();
        rows.append(line);
    }
    return rows;
}

// A detailId of 0 means a new line and draws a number; any other value updates that line. The
// return value is the id to use from then on, so a caller that keeps 0 would insert the line again
// at the next save. IvMonth is not written, so an update leaves it as stored.
int TInvOrder::SaveLine(int orderId, const TInvOrderLine& line)
{
    // A line of a type other than DEC carries its type as its series.
    const QString series = line.type == QLatin1String("DEC") ? line.series : line.type;
    db::Transaction job(*m_data);
    int detailId = line.detailId;
    if (detailId == 0) {
        detailId = NextId(m_data, QStringLiteral("MAIODTL"), QStringLiteral("DetailId"));
        m_data->Execute(QStringLiteral("INSERT INTO MAIODTL (MasterId, DetailId, IvTagType, IvSeries, UnitCount, TotalCount) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {orderId, detailId, OrderValue(line.type.left(4)), OrderValue(series.left(5)), line.units, line.total});
    } else {
        // The line is found by DetailId alone; orderId plays no part in an update, so a line
        // cannot be moved to another order this way.
        m_data->Execute(QStringLiteral("UPDATE MAIODTL SET IvTagType = ?, IvSeries = ?, UnitCount = ?, TotalCount = ? "
                                       "WHERE DetailId = ?"),
                        {OrderValue(line.type.left(4)), OrderValue(series.left(5)), line.units, line.total, detailId});
    }
    job.Commit();
    return detailId;
}

// An id that is not in the table matches no row and changes nothing.
void TInvOrder::DeleteLine(int detailId)
{
    m_data->Execute(QStringLiteral("DELETE FROM MAIODTL WHERE DetailId = ?"), {detailId});
}

// Turns the stored series into a year, so "Y25" or "y25" is shown as "2025". Other types give an
// empty text, because SaveLine stores the type itself as their series.
QString TInvOrder::SeriesShown(const TInvOrderLine& line)
{
    if (line.type != QLatin1String("DEC"))
        return QString();
    // replace() works in place, so a copy is taken to leave the caller's line unchanged.
    QString series = line.series;
    return series.replace(QStringLiteral("Y"), QStringLiteral("20"), Qt::CaseInsensitive);
}
