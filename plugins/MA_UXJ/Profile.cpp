// MA_UXJ: the UXJ exports. Names arrive as one text ("LAST, FIRST MIDDLE") and are
// split; the identity carriers have no state letters; a lease takes its leasing company
// from the second lienholder. A data file in header form (HEADER: and DEAL DATA: lines)
// is turned into plain deal lines first when the definition file says ENCRYPTED.

#include "OwnMappings.h"
#include "PluginProfile.h"
#include "ValueConversions.h"
#include "db/DataSet.h"
#include "env/TextUtils.h"
#include "session/Clock.h"

namespace kelbplugin {

namespace {

// The name columns keep the comma between last and first name.
bool KeepsComma(const QString& column)
{
    // StrField1 is in the list because it carries the full name text that MapUxjDeal splits later;
    // the comma marks where the last name ends.
    for (const char* name : {"Owner1LastName", "Owner2LastName", "Lessee1LastName", "StrField1"}) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The type letter is compared with its case: "D" and "d" are both six-digit dates, but "D" uses
// the fixed pivot 30 and "d" one worked out from today's date. A letter without a branch here
// returns the value as it came, with no cleaning.
QString ConvertUxjValue(const QString& value, QChar letter, const QString& column)
{
    if (value.isEmpty())
        return value;
    if (letter == u'A')
        return ConvertAmountNoPoint(value);
    if (letter == u'D')
        return SixDigitDate(value, 30);
    if (letter == u'd')
        return SixDigitDate(value, PastDatePivot(Clock::Today()));
    if (letter == u'S') {
        if (!KeepsComma(column))
            return CleanText(value);
        // Only the comma is taken out of the set to strip, so "Smith, John" keeps its comma while
        // its letters become capitals.
        QString punctuation = StrippedPunctuation();
        punctuation.remove(QLatin1Char(','));
        return StripChars(value.toUpper(), punctuation);
    }
    return value;
}

QByteArray RewriteUxjFile(const QByteArray& data)
{
    return RewriteHeaderDealFile(data);
}

// The text is split before the first column is written, so the column it was read from can also be
// a target, as with Owner1LastName.
void SplitInto(db::DataSet& row, const QString& text, const char* last, const char* first, const char* middle)
{
    const TPersonName name = SplitPersonName(text);
    Set(row, last, name.last);
    Set(row, first, name.first);
    Set(row, middle, name.middle);
}

// FlagField1 chooses the branch: "L" makes the named party the lessee and the second lienholder
// the owner; another value becomes the owner type as it stands.
void MapUxjDeal(db::DataSet& row, const TMappingInputs& inputs)
{
    Set(row, "DMSCode", QStringLiteral("UXJC"));
    Set(row, "DlrNo", inputs.dealerNumber);
    Set(row, "VehStockNbr", QStringLiteral("  ") + Str(row, "VehStockNbr"));
    Set(row, "MotorHomeBody", QStringLiteral("  ") + Str(row, "MotorHomeBody"));
    const double price = Str(row, "VehSalesPrice").toDouble() + Str(row, "TradeInAmt").toDouble();
    Set(row, "VehSalesPrice", QString::number(price, 'f', 2));

    const QString nameText = Str(row, "StrField1");
    if (Str(row, "FlagField1") != QLatin1String("L")) {
        Set(row, "Owner1Type", Str(row, "FlagField1"));
        if (!nameText.isEmpty())
            Set(row, "Owner1LastName", nameText);
        Clear(row, {"StrField1"});
    } else {
        if (Str(row, "TaxExemptCode").isEmpty())
            Set(row, "TaxExemptCode", QStringLiteral("L"));
        Set(row, "Owner1Type", QStringLiteral("L"));
        // The lessee's name has to be taken before Lien2Name replaces Owner1LastName below.
        // StrField1 comes first, and the owner's name serves when it is empty.
        SplitInto(row, nameText.isEmpty() ? Str(row, "Owner1LastName") : nameText, "Lessee1LastName",
                  "Lessee1FirstName", "Lessee1MiddleName");
        Clear(row, {"StrField1"});
        // A name that yielded no first name is taken for a company.
        Set(row, "Lessee1Type", Str(row, "Lessee1FirstName").isEmpty() ? QStringLiteral("C") : QStringLiteral("I"));
        // The owner address is still the lessee's here. Copied after the lienholder's columns are
        // moved in, it would give the lessee the leasing company's address.
        CopyColumns(row, {"OwnerAddr1", "OwnerCity", "OwnerState", "OwnerZip"},
                    {"LesseeAddr1", "LesseeCity", "LesseeState", "LesseeZip"});
        CopyColumns(row, {"Owner1DOB", "Owner1DL"}, {"Lessee1DOB", "Lessee1DL"});
        Clear(row, {"Owner1DOB", "Owner1DL"});
        // The leasing company, the second lienholder, becomes the owner.
        CopyColumns(row, {"Lien2Name", "Lien2Addr1", "Lien2City", "Lien2State", "Lien2Zip"},
                    {"Owner1LastName", "OwnerAddr1", "OwnerCity", "OwnerState", "OwnerZip"});
        Clear(row, {"Owner1FirstName", "Owner1MiddleName", "Lien2Name", "Lien2Addr1", "Lien2City", "Lien2State",
                    "Lien2Zip"});
    }
    // A lease has owner type "L" by now, so the leasing company's name stays whole.
    if (Str(row, "Owner1Type") == QLatin1String("I") && !Str(row, "Owner1LastName").isEmpty())
        SplitInto(row, Str(row, "Owner1LastName"), "Owner1LastName", "Owner1FirstName", "Owner1MiddleName");
    if (!Str(row, "Owner2LastName").isEmpty()) {
        SplitInto(row, Str(row, "Owner2LastName"), "Owner2LastName", "Owner2FirstName", "Owner2MiddleName");
        Set(row, "Owner2Type", QStringLiteral("I"));
    }
    Clear(row, {"FlagField1"});
}

} // namespace

const TPluginProfile& PluginProfile()
{
    static const TPluginProfile profile = [] {
        TPluginProfile p = OwnMappingProfile(QStringLiteral("UXJ"), MapUxjDeal, ConvertUxjValue);
        p.descramble = RewriteUxjFile;
        return p;
    }();
    return profile;
}

} // namespace kelbplugin
