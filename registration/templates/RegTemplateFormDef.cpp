/*
 * Turns a compact chained notation into the data that describes the template entry form. Build()
 * opens pages and groups and streams controls into them, one expression per field: a helper
 * function starts a control of one kind, the chained calls complete its definition, and Builder
 * stamps it with the current group before copying it into the form definition. Order carries
 * meaning throughout: a page comes before its groups, a group before its controls, and the
 * handlers of an event are listed in the order they are added. The finished definition is a single
 * constant object that callers share by reference.
 */
#include "RegTemplateFormDef.h"

namespace {

using K = TEntryKind;
using E = TEntryEvent;

// One control, written as a chain: Edit("odsfVehModel", "Model:", "VehModel").Upper().
struct Ctl {
    // The definition being put together. Each chained call changes this object and returns a
    // reference to it, so one expression builds one control.
    TEntryControlDef d;

    Ctl(TEntryKind kind, const char* name, const char* caption, const char* field)
    {
        d.kind = kind;
        d.name = QString::fromLatin1(name);
        d.caption = QString::fromLatin1(caption);
        d.field = QString::fromLatin1(field);
    }
    Ctl& Max(int length) { d.maxLength = length; return *this; }
    Ctl& Upper() { d.charCase = TEntryCase::Upper; return *this; }
    Ctl& Digits() { d.filter = TEntryFilter::Digits; return *this; }
    Ctl& Mask(const char* mask) { d.mask = QString::fromLatin1(mask); return *this; }
    Ctl& Hint(const char* hint) { d.hint = QString::fromLatin1(hint); return *this; }
    // Only the list's name and variant are stored. The items come later from the dialog, which may
    // replace the variant, as it does for dblcbSaleType.
    Ctl& Codes(const char* list, int variant = 0)
    {
        d.codeList = QString::fromLatin1(list);
        d.variant = variant;
        return *this;
    }
    // The display column is optional: the plate types give the key "Code" with "Description",
    // while the owner, lessee and lienholder lists name a key column only.
    Ctl& Lookup(const char* table, const char* key, const char* display = "")
    {
        d.lookupTable = QString::fromLatin1(table);
        d.lookupKey = QString::fromLatin1(key);
        d.lookupDisplay = QString::fromLatin1(display);
        return *this;
    }
    // Appends and does not replace, so one event can carry several handlers. For dblcbTransType,
    // Enter ends up with CBEnter followed by dblcbTransTypeEnter.
    Ctl& On(TEntryEvent event, const char* handler)
    {
        d.handlers.append({event, QString::fromLatin1(handler)});
        return *this;
    }
    // The combo Enter protocol: own handlers of an event run before the protocol's.
    Ctl& Combo(const char* closeUp, const char* enter = nullptr, const char* exit = nullptr,
               const char* keyPress = "CBKeyPress")
    {
        // On Enter the protocol's handler is listed first and the control's own one after it. On
        // CloseUp it is the other way round, so that the own handler can still ask
        // m_combo.ListDropped() before the protocol has processed the closing.
        On(E::Enter, "CBEnter");
        if (enter)
            On(E::Enter, enter);
        On(E::DropDown, "CBDropDown");
        // A name given for keyPress takes the place of CBKeyPress. Such a handler has to pass the
        // key to m_combo.KeyPress itself, as LienNamePress does for the keys it lets through.
        On(E::KeyPress, keyPress);
        if (closeUp)
            On(E::CloseUp, closeUp);
        // Reads the kind, which the constructor has already set. The dialog binds both names to
        // the same routine.
        On(E::CloseUp, d.kind == K::CodeCombo ? "CBTblCloseUp" : "CBCloseUp");
        // An exit handler given here replaces CBExit, so it must finish the protocol on its own;
        // dblcbOwner1TypeExit does that by calling CBExitAndMoveOn.
        On(E::Exit, exit ? exit : "CBExit");
        return *this;
    }
    // Addresses and cities: upper case, the refused characters beep.
    Ctl& AddressKeys() { return Upper().On(E::KeyPress, "NameKeyPress"); }
};

// Returns a temporary control. It lives until the end of the full expression, which is long enough
// for the chained calls and for operator<< to copy it.
Ctl Edit(const char* name, const char* caption, const char* field) { return Ctl(K::Edit, name, caption, field); }
Ctl Number(const char* name, const char* caption, const char* field) { return Ctl(K::Number, name, caption, field); }
Ctl Date(const char* name, const char* caption, const char* field) { return Ctl(K::Date, name, caption, field); }
Ctl Money(const char* name, const char* caption, const char* field) { return Ctl(K::Currency, name, caption, field); }
Ctl Text(const char* name, const char* caption, const char* field) { return Ctl(K::TextCombo, name, caption, field); }
Ctl Code(const char* name, const char* caption, const char* field, const char* list, int variant = 0)
{
    // The chained call yields a reference into a temporary, but the function returns a value, so
    // the control is copied out before the temporary goes.
    return Ctl(K::CodeCombo, name, caption, field).Codes(list, variant);
}
Ctl Lookup(const char* name, const char* caption, const char* field, const char* table, const char* key,
           const char* display = "")
{
    return Ctl(K::LookupCombo, name, caption, field).Lookup(table, key, display);
}

// Appends pages, groups and controls; a control goes into the group opened last.
class Builder {
public:
    // Keeps only a reference, so the definition must outlive the builder.
    explicit Builder(TEntryFormDef& def) : m_def(def) {}

    // Opening a page does not open a group. Until Group is called, m_group still names the last
    // group of the page before, and a control added then would land there.
    void Page(const char* name, const char* caption, int helpContext)
    {
        m_def.pages.append({QString::fromLatin1(name), QString::fromLatin1(caption), helpContext});
        m_page = QString::fromLatin1(name);
    }
    // Ties the group to the page opened last. A control records only its group, so this link is
    // what places it on a page.
    void Group(const char* name, const char* caption = "")
    {
        TEntryGroupDef group;
        group.name = QString::fromLatin1(name);
        group.page = m_page;
        group.caption = QString::fromLatin1(caption);
        m_def.groups.append(group);
        m_group = group.name;
    }
    Builder& operator<<(const Ctl& control)
    {
        // The caller's control is a constant temporary, so the group is set on a copy. The order
        // of appending is also the order in which the dialog walks the fields, for example when
        // FocusEdgeOfPage looks for the first or last one on a page.
        TEntryControlDef d = control.d;
        d.group = m_group;
        m_def.controls.append(d);
        return *this;
    }

private:
    TEntryFormDef& m_def;
    QString m_page;
    QString m_group;
};

TEntryFormDef Build()
{
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmRegTemplateEntryDlg");
    def.caption = QStringLiteral("Registration Template Entry");
    Builder b(def);

    b.Page(RegTemplateStatusPage, "", 0);
    b.Group(RegTemplateStatusPanel);
    // Max(9) and the validation together give a dealer number of exactly nine characters: 1 to 8
    // characters are refused with an error, and an empty field passes.
    b << Edit("odsfName", "Template Name:", "Name").Max(20).Upper()
      << Code("dblcbSaleType", "Sale Type:", "DealerSale", "MASALETYPETBL", 2).Combo("dblcbSaleTypeCloseUp")
      << Edit("odsfDealerNbr", "Dealer Number:", "DealerSaleNbr").Max(9).Digits()
             .Hint("|Enter dealer number. Must be 9 characters long.")
             .On(E::UserValidation, "odsfDealerNbrUserValidation");

    b.Page("tsVehicleSheet", "Vehicle", 810);
    b.Group("gbVehicle");
    // The upper limit of the gross weight check, 999999, is also the largest number that fits its
    // Max(6).
    b << Edit("odpfVehOdom", "Odometer:", "VehOdometer").Max(6).Digits().On(E::KeyPress, "odpfVehOdomKeyPress")
      << Code("dblcbOdomCode", "Odometer Code:", "VehOdometerStatus", "MAODOMETERBRANDTBL").Combo(nullptr)
      << Date("odpfVehPurchaseDate", "Date of Purchase:", "VehPurchaseDate")
      << Edit("odsfVehYear", "Year:", "VehYear").Max(4).Digits()
      << Lookup("dblcbVehMake", "Make:", "VehMake", "VehMakeTbl", "UserMakeCode", "MakeDescription").Combo(nullptr)
      << Lookup("dblcbVehBody", "Body:", "VehBody", "VehBodyTbl", "UserBodyCode", "BodyDescription").Combo(nullptr)
      << Code("dblcbVehMotive", "Fuel:", "VehFuelType", "MAFUELTYPETBL").Combo(nullptr)
      << Edit("odsfVehModel", "Model:", "VehModel").Upper()
      << Edit("odsfVehGW", "Gross Weight:", "VehGrossWeight").Max(6).Digits()
             .On(E::UserValidation, "odsfVehGWUserValidation")
      << Code("dblcbVehType", "New/Used:", "VehNewUsed", "MAVEHICLETYPETBL").Combo(nullptr)
      << Code("dblcbVehRegtType", "Vehicle Type:", "VehType", "MAREGTYPETBL").Combo(nullptr)
      << Code("dblcbVehPrimColor", "Primary Color:", "VehPrimColor", "MABODYCOLORTBL").Combo(nullptr)
      << Code("dblcbVehSecondColor", "Second Color:", "VehSecondColor", "MABODYCOLORTBL").Combo(nullptr)
      << Money("odnfVehPrice", "Gross Price:", "VehSalesPrice").On(E::Exit, "odnfVehPriceExit")
      << Number("odsfVehWheels", "Wheels:", "VehWheels")
      << Number("odsfVehPassenger", "Passengers:", "VehPassenger");

    b.Page("tsOwnerSheet", "Owner", 820);
    b.Group("gbOwner", " Owner ");
    // The owner type has its own close-up and exit handlers because the value "L" brings up the
    // Lessee page and hides the owner's garage field.
    b << Lookup("dblcbOwner1LastName", "Last/Business:", "Owner1LastName", "OwnerSelTbl", "LastName").Upper()
             .Combo("dblcbOwner1LastNameCloseUp")
      << Edit("odsfOwner1FirstName", "First:", "Owner1FirstName").Upper()
      << Code("dblcbOwner1Type", "Type:", "Owner1Type", "MAOWNERTYPETBL", 1)
             .Combo("dblcbOwner1TypeCloseUp", nullptr, "dblcbOwner1TypeExit")
      << Edit("odsfOwner1FID", "FID:", "Owner1FID").Upper();
    b.Group("gbOwnerAddress", " Mailing Address ");
    // These fields work together on exit: the zip fills city, state and garage, the city refills
    // the garage list, and the garage handler passes garage, city and zip on to AddGarageTown.
    b << Edit("odsfOwnerAddr1", "Address:", "OwnerAddr1").AddressKeys()
      << Edit("odsfOwnerAddr2", "", "OwnerAddr2").AddressKeys()
      << Text("cbxOwnerCity", "City:", "OwnerCity").AddressKeys().On(E::Exit, "cbxOwnerCityExit")
      << Text("dblcbOwnerState", "State:", "OwnerState").Max(2).Upper()
      << Text("dblcbOwner1Zip", "Zip:", "OwnerZip").Digits().On(E::Exit, "dblcbOwner1ZipExit")
      << Text("cbxOwnerCounty", "Garage:", "VehGarCounty").Upper().On(E::Exit, "cbxOwnerCountyExit");

    b.Page("tsLesseeSheet", "Lessee", 830);
    b.Group("gbLessee", " Lessee ");
    // The lessee's city is a plain edit where the owner's is a text combo. A zip look-up therefore
    // gives the owner a list of cities to choose from, but the lessee only the resulting text.
    b << Lookup("dblcbLesseeLastName", "Last/Business:", "LesseeLastName", "OwnerSelLseTbl", "LastName").Upper()
             .Combo("dblcbLesseeLastNameCloseUp")
      << Code("dblcbLesseeType", "Type:", "LesseeType", "MAOWNERTYPETBL", 4).Combo(nullptr)
      << Edit("odsfLesseeFirstName", "First:", "LesseeFirstName").Upper()
      << Edit("odsfLesseeMiddleName", "Middle:", "LesseeMiddleName").Upper()
      << Code("dblcbLesseeDLState", "DL State:", "LesseeDLState", "STATESTBL").Combo(nullptr)
      << Edit("odsfLesseeDL", "DL:", "LesseeDL").Upper()
      << Edit("odsfLesseeFID", "FID:", "LesseeFID").Upper()
      << Date("odpfLesseeDOB", "DOB:", "LesseeDOBCalc")
      << Edit("odsfLesseeAddr1", "Address:", "LesseeAddr1").AddressKeys()
      << Edit("odsfLesseeCity", "City:", "LesseeCity").AddressKeys().On(E::Exit, "odsfLesseeCityExit")
      << Code("dblcbLesseeState", "State:", "LesseeState", "STATESTBL").Combo(nullptr)
      << Text("dblcbLesseeZip", "Zip:", "LesseeZip").Digits().On(E::Exit, "dblcbLesseeZipExit")
      << Text("cbxLesseeCounty", "Garage:", "VehGarCounty").Upper().On(E::Exit, "cbxLesseeCountyExit");

    b.Page("tsLienSheet", "Insurance/Lien", 840);
    b.Group("gbLien1", " First Lienholder ");
    b << Lookup("dblcbLien1Name", "Name:", "Lien1Name", "LienSelTbl", "LastName").AddressKeys()
             .Combo("dblcbLien1NameCloseUp", nullptr, "dblcbLien1NameExit", "LienNamePress")
      << Edit("odsfLien1Addr1", "Address:", "Lien1Addr1").AddressKeys()
      << Edit("odsfLien1City", "City:", "Lien1City").AddressKeys()
      << Code("dblcbLien1State", "State:", "Lien1State", "STATESTBL").Combo(nullptr)
      << Text("dblcbLien1Zip", "Zip:", "Lien1Zip").Digits().On(E::Exit, "dblcbLien1ZipExit")
      << Edit("odpfLien1Code", "Code:", "Lien1Code").Mask(">A99999").Max(6).Upper()
             .On(E::UserValidation, "odpfLien1CodeUserValidation");
    b.Group("gbInsurance", " Insurance ");
    // Company and code are two ways to the same pair of columns: a choice in either combo writes
    // both InsCoName and InsCoCode.
    b << Lookup("dblcbInsCo", "Insurance Company:", "InsCoName", "InsSelTbl", "InsName").Upper()
             .Combo("dblcbInsCoCloseUp")
      << Edit("odsfInsCoAgent", "Agent:", "InsCoAgentName").Upper()
      << Lookup("dblcInsCode", "Insurance Code:", "InsCoCode", "InsCodeSelTbl", "InsNumber").Upper()
             .Combo("dblcInsCodeCloseUp");

    b.Page("tsPlateSheet", "Plate/Fees", 850);
    b.Group("gbPlate", " Plate ");
    // The plate type list depends on the transaction type that follows it: a new transaction type
    // filters InvTypeTbl again and refills this combo.
    b << Lookup("dblcbPlateType", "Plate Type:", "PlateTypeKELB", "InvTypeTbl", "Code", "Description").Combo(nullptr)
      << Code("dblcbTransType", "Transaction Type:", "TransType", "MATRANSTYPETBL")
             .Combo("dblcbTransTypeCloseUp", "dblcbTransTypeEnter", "dblcbTransTypeExit", "dblcbTransTypeKeyPress");
    return def;
}

} // namespace

const TEntryFormDef& RegTemplateFormDef()
{
    // The object lasts until the program ends, so a form may hold on to the reference. Being
    // constant, it cannot be changed by one dialog under another.
    static const TEntryFormDef def = Build();
    return def;
}
