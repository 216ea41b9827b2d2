/*
 * Holds the checks behind the entry dialog's price, weight, odometer, date, licence and lien code
 * fields. The refusals are pure functions that turn a value into an error text, while the exit
 * checks read the row, may ask the clerk, and correct the row before answering false. Both weight
 * checks and the odometer check read their text through one whole-number parser, and the price
 * check compares rounded dollars. Each exit check puts a browsing row into edit mode just before
 * it writes, so a value that passes leaves the row untouched.
 */
#include "RegEntryFieldChecks.h"

#include "db/Currency.h"
#include "db/DataSet.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <exception>
#include <optional>

namespace {

const char* const OptionsMenuPath = "\"Tools-System-General-Options\"";

db::Field* Column(const db::DataSet& row, const char* name)
{
    return row.FieldByName(QLatin1String(name));
}

// A row already being edited or inserted is left in that state, so the clerk's pending changes
// carry on; a browsing row must enter edit mode before a field is written.
void EditWhenBrowsing(db::DataSet& row)
{
    if (row.State() == db::DataSetState::Browse)
        row.Edit();
}

// A whole number written in a text field; nullopt for an empty text or anything else.
std::optional<qint64> WholeNumber(const QString& text)
{
    // The conversion also fails on separators, decimals and values beyond 64 bits: " 1200 " gives
    // 1200, while "1,200" and "12.5" give nullopt.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The row's price in whole dollars, rounded halves away from zero.
qint64 PriceInDollars(const db::DataSet& row)
{
    const std::int64_t scaled = Column(row, "VehSalesPrice")->AsCurrency().Scaled();
    // Integer division cuts toward zero, so half a dollar is first added away from zero: 12.50
    // becomes 13 and -12.50 becomes -13.
    const std::int64_t half = Currency::Scale / 2;
    return (scaled >= 0 ? scaled + half : scaled - half) / Currency::Scale;
}

bool Confirmed(const QString& question)
{
    return ShowMessageYesNo(question, mtConfirmation, 0) == mrYes;
}

void ZeroPrice(db::DataSet& row)
{
    EditWhenBrowsing(row);
    Column(row, "VehSalesPrice")->SetAsCurrency(Currency());
}

} // namespace

QString FutureDateError(const QDate& date)
{
    return date.isValid() && date > Clock::Today() ? QString::fromLatin1(FutureDateText) : QString();
}

QString IssueDateError(const QDate& date)
{
    return date.isValid() && date != Clock::Today() ? QString::fromLatin1(IssueDateText) : QString();
}

QString DuplicateLicenceError(const QString& licence, const QString& partnerLicence)
{
    if (licence.isEmpty() || partnerLicence.isEmpty() || licence != partnerLicence)
        return QString();
    return QString::fromLatin1(DuplicateLicenceText);
}

QString LienCodeError(const QString& code)
{
    if (code.isEmpty())
        return QString();
    // The letter test is case-sensitive and six is a minimum: "C1234" is refused, "C12345" and
    // longer codes pass.
    const bool knownKind = code.startsWith(QLatin1Char('C')) || code.startsWith(QLatin1Char('I'));
    return knownKind && code.size() >= 6 ? QString() : QString::fromLatin1(LienCodeText);
}

QString GrossWeightRangeError(const QString& text, const QString& bodyCode, const QString& vehTypeValue)
{
    const std::optional<qint64> weight = WholeNumber(text);
    if (!weight)
        return QString();
    // Trailers are settled before the vehicle type is looked at, so a "TL" of type "C" weighing
    // 500 passes although other bodies would need 1000.
    const bool trailer = bodyCode == QLatin1String("TL") || bodyCode == QLatin1String("TV");
    if (trailer)
        return *weight <= 100 ? QString::fromLatin1(TrailerGrossWeightText) : QString();
    if (vehTypeValue == QLatin1String("C") && (*weight < 1000 || *weight > 999999))
        return QString::fromLatin1(GrossWeightRangeText);
    return QString();
}

bool CheckGrossWeightLimit(db::DataSet& row, const QString& text, const QString& vehTypeValue)
{
    if (!Global || !Global->GetLimitGrossWgt() || vehTypeValue != QLatin1String("C") || text.isEmpty())
        return true;
    const std::optional<qint64> weight = WholeNumber(text);
    // The division drops any remainder, and a weight equal to the limit passes: a setting of
    // 8000050 gives 80000, so 80001 is the first weight stopped.
    const int limit = Global->GetGrossWeightLimit() / 100;
    if (!weight || *weight <= limit)
        return true;
    ShowMessageOk(QStringLiteral("Your Gross Weight: %1 exceeds the maximum limit: %2.\r\n").arg(*weight).arg(limit)
                      + QStringLiteral("Please adjust the Gross Weight limit in ") + QLatin1String(OptionsMenuPath)
                      + QStringLiteral(" to continue."),
                  mtError, 0);
    EditWhenBrowsing(row);
    Column(row, "VehGrossWeight")->Clear();
    return false;
}

bool CheckOdometer(db::DataSet& row)
{
    try {
        const QString text = Column(row, "VehOdometer")->AsString();
        if (text.isEmpty())
            return true;
        const std::optional<qint64> odometer = WholeNumber(text);
        // Exactly 1000 passes without a question, and so does a higher reading on a vehicle that
        // isn't marked new.
        if (!odometer || *odometer <= 1000 || Column(row, "VehNewUsed")->AsString() != QLatin1String("N"))
            return true;
        if (Confirmed(QStringLiteral("Vehicle odometer is greater than 1,000. OK to continue?")))
            return true;
        EditWhenBrowsing(row);
        Column(row, "VehOdometer")->SetAsString(QStringLiteral("0"));
        return false;
    } catch (const std::exception&) {
        // A failing odometer check must not stop the clerk.
        return true;
    }
}

bool CheckVehiclePrice(db::DataSet& row, const TDecodedPrice& decodedPrice)
{
    bool keep = true;
    // Steps 1 and 2 both work on this reading; decodedUsable makes them exclusive, so the clerk
    // answers at most one question.
    qint64 price = PriceInDollars(row);
    const bool priceGiven = !Column(row, "VehSalesPrice")->IsNull();
    const QString vin = Column(row, "VehVIN")->AsString();

    // 1. Around the price the VIN decodes to.
    bool decodedUsable = false;
    if (!vin.isEmpty() && priceGiven && price > 0) {
        // Calling an empty std::function would throw, hence the test before the call.
        const int decoded = decodedPrice ? decodedPrice(vin) : 0;
        if (decoded != 0 && decoded != 99999) {
            decodedUsable = true;
            // Both ends belong to the range: a decoded 20000 accepts 15000 to 25000 without
            // asking.
            const qint64 low = qint64(decoded) - 5000;
            const qint64 high = qint64(decoded) + 5000;
            if ((price > high || price < low)
                && !Confirmed(QStringLiteral("Vehicle purchase price is outside the range of %1 - %2. OK to continue?")
                                  .arg(low)
                                  .arg(high))) {
                ZeroPrice(row);
                keep = false;
            }
        }
    }

    // 2. A new vehicle's bounds when there was no decoded price to go by.
    if (!decodedUsable && priceGiven && price > 0 && Column(row, "VehNewUsed")->AsString() == QLatin1String("N")) {
        QString question;
        // Cents have been rounded by now: 35000.49 counts as 35000 and passes, 35000.50 counts as
        // 35001 and asks.
        if (price >= 35001)
            question = QStringLiteral("Vehicle purchase price is greater than $35,000. OK to continue?");
        else if (price < 1000)
            question = QStringLiteral("Vehicle purchase price is less than $1,000. OK to continue?");
        if (!question.isEmpty() && !Confirmed(question)) {
            ZeroPrice(row);
            keep = false;
        }
    }

    // 3. The installation's price limit.
    price = PriceInDollars(row);
    // The price was read again because a No above may have zeroed it; the old figure could raise
    // the limit box for a price already removed.
    if (Global && Global->GetLimitPrice()) {
        const int limit = Global->GetPriceLimit() / 100;
        if (price > limit) {
            ShowMessageOk(QStringLiteral("The Price you entered: %1 exceeds the maximum limit: %2.\r\n").arg(price).arg(limit)
                              + QStringLiteral("Please adjust the Price limit in ") + QLatin1String(OptionsMenuPath)
                              + QStringLiteral(" to continue."),
                          mtError, 0);
            ZeroPrice(row);
            keep = false;
        }
    }
    return keep;
}
