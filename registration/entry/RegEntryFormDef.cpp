/*
 * Describes the registration entry window as data: its pages, groups and controls, with the
 * column, code list, look-up table, key filter and handler names of each control. One function per
 * page streams its controls through a shared Builder, which remembers the page and group opened
 * last, so the order of calls decides where a control lands. Party blocks and address panels
 * recur, so AddParty and Builder::Address produce them from a set of names. The finished
 * definition is built on the first request and then shared as a constant. Handlers appear here by
 * name, so a renamed control or handler has to be matched wherever that name is used.
 */
#include "RegEntryFormDef.h"

#include <utility>

namespace {

using K = TEntryKind;
using E = TEntryEvent;

// One control, written as a chain: Edit("odsfVehVIN", "VIN:", "VehVIN").Upper().On(...).
struct Ctl {
    // Collects the settings of the chain; its group stays unset until the Builder copies the
    // definition and fills it in.
    TEntryControlDef d;

    // An empty field means the control is not bound to a column of the row, as with labels,
    // buttons and the address controls.
    Ctl(TEntryKind kind, const QString& name, const QString& caption, const QString& field)
    {
        d.kind = kind;
        d.name = name;
        d.caption = caption;
        d.field = field;
    }
    // The setters return a reference to the same object. A chain started on a temporary must
    // therefore be streamed or copied within the same statement; code that adds handlers
    // conditionally first copies it into a local Ctl.
    Ctl& Mask(const QString& mask) { d.mask = mask; return *this; }
    Ctl& Max(int length) { d.maxLength = length; return *this; }
    Ctl& Upper() { d.charCase = TEntryCase::Upper; return *this; }
    // Digits and YesNo write the same filter, so the later call in a chain wins.
    Ctl& Digits() { d.filter = TEntryFilter::Digits; return *this; }
    Ctl& YesNo() { d.filter = TEntryFilter::YesNo; return *this; }
    // Sets list and variant together: a second call without a variant puts the variant back to 0.
    Ctl& Codes(const QString& list, int variant = 0)
    {
        d.codeList = list;
        d.variant = variant;
        return *this;
    }
    // Without a display column, lookupDisplay stays empty, as for the last-name and lienholder
    // combos, which name just a key column.
    Ctl& Lookup(const QString& table, const QString& key, const QString& display = QString())
    {
        d.lookupTable = table;
        d.lookupKey = key;
        d.lookupDisplay = display;
        return *this;
    }
    Ctl& ReadOnly() { d.readOnly = true; return *this; }
    Ctl& RowLabel(const QString& label) { d.rowLabel = label; return *this; }
    Ctl& RowOrder() { d.rowOrder = true; return *this; }
    // Appends to the list and does not replace an earlier entry for the same event, so naming an
    // event twice leaves two handlers on it, in chain order.
    Ctl& On(TEntryEvent event, const QString& handler)
    {
        d.handlers.append({event, handler});
        return *this;
    }
    // The combo-box Enter protocol shared by the fixed-list and look-up combos: Enter,
    // drop-down, Enter key and close-up, and (unless exit is empty) the exit logic.
    Ctl& ComboProtocol(const QString& closeUp, const QString& exit = QStringLiteral("CBExit"),
                        bool keyPress = true)
    {
        // Because handlers are appended, a combo with a key handler of its own passes keyPress as
        // false; otherwise CBKeyPress would be listed beside it. The lienholder combos do this.
        d.handlers.append({E::Enter, QStringLiteral("CBEnter")});
        d.handlers.append({E::DropDown, QStringLiteral("CBDropDown")});
        if (keyPress)
            d.handlers.append({E::KeyPress, QStringLiteral("CBKeyPress")});
        d.handlers.append({E::CloseUp, closeUp});
        if (!exit.isEmpty())
            d.handlers.append({E::Exit, exit});
        return *this;
    }
    // A fixed-list code combo (CBTblCloseUp) or a table look-up combo (CBCloseUp).
    Ctl& FixedList() { return ComboProtocol(QStringLiteral("CBTblCloseUp")); }
    // Differs from FixedList in the close-up handler alone; Enter, drop-down, key and exit
    // handlers are the same.
    Ctl& TableList() { return ComboProtocol(QStringLiteral("CBCloseUp")); }
    // The key filters of names, addresses and codes.
    Ctl& NameKeys() { return Upper().On(E::KeyPress, QStringLiteral("NameKeyPress")); }
    Ctl& AddressKeys() { return Upper().On(E::KeyPress, QStringLiteral("AddressKeyPress")); }
    // Unlike NameKeys and AddressKeys, this leaves the letter case setting alone, so a model or
    // e-mail address is not marked for upper case.
    Ctl& ControlKeys() { return On(E::KeyPress, QStringLiteral("ControlKeyPress")); }
};

// These short functions fix the control kind and the order of name, caption and column. An edit,
// text combo or check box may omit the column and is then unbound.
Ctl Label(const QString& name, const QString& caption) { return Ctl(K::Label, name, caption, {}); }
Ctl Edit(const QString& name, const QString& caption, const QString& field = {}) { return Ctl(K::Edit, name, caption, field); }
Ctl Date(const QString& name, const QString& caption, const QString& field) { return Ctl(K::Date, name, caption, field); }
Ctl Money(const QString& name, const QString& caption, const QString& field) { return Ctl(K::Currency, name, caption, field); }
Ctl Number(const QString& name, const QString& caption, const QString& field) { return Ctl(K::Number, name, caption, field); }
// Gives the combo its code list but no handlers. A combo that needs the Enter protocol must add
// FixedList or ComboProtocol; the suffix and state combos go without it.
Ctl Code(const QString& name, const QString& caption, const QString& field, const QString& list, int variant = 0)
{
    return Ctl(K::CodeCombo, name, caption, field).Codes(list, variant);
}
Ctl LookupCombo(const QString& name, const QString& caption, const QString& field)
{
    return Ctl(K::LookupCombo, name, caption, field);
}
Ctl TextCombo(const QString& name, const QString& caption, const QString& field = {}) { return Ctl(K::TextCombo, name, caption, field); }
Ctl Check(const QString& name, const QString& caption, const QString& field = {}) { return Ctl(K::CheckBox, name, caption, field); }
// The click handler is a required argument, so a button can't be declared without one.
Ctl Button(const QString& name, const QString& caption, const QString& click)
{
    return Ctl(K::Button, name, caption, {}).On(E::Click, click);
}

// Appends pages, groups and controls; a control goes into the group opened last.
class Builder {
public:
    // Keeps a reference to the definition, which must outlive the Builder.
    explicit Builder(TEntryFormDef& def) : m_def(def) {}

    // Opening a page does not close the current group: m_group still names the last group of the
    // previous page. Each page function therefore opens a group before it streams its first
    // control.
    void Page(const QString& name, const QString& caption, int helpContext)
    {
        m_def.pages.append({name, caption, helpContext});
        m_page = name;
    }
    // Files the group under the current page and makes it the target of the controls that follow.
    // A nested group becomes the target too, so further controls of its parent need a call to Into
    // first. The parent is held by name.
    void Group(const QString& name, const QString& caption, const QString& parent = {}, int tag = 0,
               QList<TEntryHandlerRef> handlers = {})
    {
        TEntryGroupDef group;
        group.name = name;
        group.page = m_page;
        group.parent = parent;
        group.caption = caption;
        group.tag = tag;
        group.handlers = std::move(handlers);
        m_def.groups.append(group);
        m_group = name;
    }
    // Switches the target without adding a group. The name is not checked against the groups, so
    // it must be spelled exactly as it was given to Group.
    void Into(const QString& group) { m_group = group; }

    Builder& operator<<(const Ctl& control)
    {
        // Works on a copy, so the group is stamped on the stored definition and the caller's Ctl
        // stays as it was.
        TEntryControlDef d = control.d;
        d.group = m_group;
        m_def.controls.append(d);
        return *this;
    }

    // One address panel of the address set: line 1, line 2, unit type and unit, zip, city,
    // state, each control only where the panel has it. Address controls are not bound.
    void Address(const RegEntryAddressPanel& p, const QString& parent, const QString& caption,
                 const QString& zipExit, const QString& cityKeyPress, const QString& cityExit)
    {
        // Group below makes the panel the current target. The previous target is remembered here
        // and put back at the end, so the caller goes on adding to the group it had open.
        const QString keepGroup = m_group;
        // The tag is the panel's entry number, except that entries 3, 4 and 5 (seller and both
        // lienholders) get 0. The owner's residential panel thus gets 2, the seller panel 0, and
        // both garage panels 8.
        Group(p.panel, caption, parent, p.entry == 3 || p.entry == 4 || p.entry == 5 ? 0 : p.entry,
              {{E::Exit, QStringLiteral("pnlAddressExit")}});
        *this << Edit(p.line1, QStringLiteral("Address:")).Max(30).AddressKeys();
        // An empty name in the panel table means the panel lacks that control. The seller panel
        // has no second line; the lienholder panels have neither a second line nor the unit
        // controls.
        if (!p.line2.isEmpty())
            *this << Edit(p.line2, QString()).Max(30).AddressKeys();
        if (!p.unitType.isEmpty())
            *this << Code(p.unitType, QStringLiteral("Unit type/Unit:"), {}, QStringLiteral("MAADUNITTBL"));
        if (!p.unit.isEmpty())
            *this << TextCombo(p.unit, QString()).Max(5).AddressKeys();
        *this << TextCombo(p.zip, QStringLiteral("Zip:")).Max(9).Digits().On(E::Exit, zipExit);
        // Held in a local so that the two handlers can be left out. Passing an empty name straight
        // to On would list a handler without a name.
        Ctl city = TextCombo(p.city, QStringLiteral("City:")).Max(30).Upper();
        if (!cityKeyPress.isEmpty())
            city.On(E::KeyPress, cityKeyPress);
        if (!cityExit.isEmpty())
            city.On(E::Exit, cityExit);
        *this << city;
        *this << Code(p.state, QStringLiteral("State:"), {}, QStringLiteral("STATESTBL")).Max(2);
        m_group = keepGroup;
    }

private:
    TEntryFormDef& m_def;
    QString m_page;
    QString m_group;
};

// Finds a panel by its name, since entry 8 occurs twice and can't identify one. An unknown name
// yields an empty panel, from which Address would build a group and controls without names, so the
// argument must match the table exactly. The reference stays valid because both the table and the
// empty panel are static.
const RegEntryAddressPanel& PanelOf(const QString& panel)
{
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
        if (p.panel == panel)
            return p;
    }
    static const RegEntryAddressPanel none;
    return none;
}

// Covers the vehicle, its title and up to two trade-ins. The gross weight edit has two separate
// steps: its validation handler runs under UserValidation and its exit logic under Exit.
void AddVehiclePage(Builder& b)
{
    b.Page(QStringLiteral("tsVehicleSheet"), QStringLiteral("Vehicle"), 204);

    b.Group(QStringLiteral("gbDescription"), QStringLiteral(" Description "));
    // Names and columns cross here: dblcbVehType edits VehNewUsed, the column the odometer and
    // price checks compare with "N", while dblcbVehRegtType edits VehType. Its close-up and exit
    // handlers are its own, though Enter, drop-down and key handling follow the shared protocol.
    b << Code("dblcbVehType", "Vehicle Condition:", "VehNewUsed", "MAVEHICLETYPETBL")
             .ComboProtocol("dblcbVehTypeCloseUp", "dblcbVehTypeExit")
      << Code("dblcbVehRegtType", "Vehicle Type:", "VehType", "MAVEHTYPETBL").FixedList()
      << Label("lblVin", "VIN:")
      << Edit("odsfVehVIN", QString(), "VehVIN").Upper()
             .On(E::Enter, "odsfVehVINEnter").On(E::Change, "odsfVehVINChange").On(E::Exit, "odsfVehVINExit")
      << Button("btnVehVINInquiry", "Inquiry", "btnVehVINInquiryClick")
      << Edit("odsfVehYear", "Year:", "VehYear").Max(4).Digits()
             .On(E::UserValidation, "odsfVehYearUserValidation")
      << LookupCombo("dblcbVehMake", "Make:", "VehMake").Upper()
             .Lookup("VehMakeTbl", "UserMakeCode", "MakeDescription").TableList()
      << Edit("odsfVehModel", "Model:", "VehModel").ControlKeys()
      << Edit("odsfVehModelNbr", "Model Number:", "VehModelNbr").Upper()
      << Edit("odsfVehicleTrim", "Trim:", "VehicleTrim")
      << LookupCombo("dblcbVehBody", "Body:", "VehBody").Upper()
             .Lookup("VehBodyTbl", "UserBodyCode", "BodyDescription").TableList()
      << Code("dblcbVehPrimColor", "Primary Color:", "VehPrimColor", "MABODYCOLORTBL").FixedList()
      << Code("dblcbVehSecondColor", "Second Color:", "VehSecondColor", "MABODYCOLORTBL").FixedList()
      << Edit("odsfVehCyl", "Cylinders:", "VehCyl").Digits()
      << Edit("odsfVehDoors", "Doors:", "VehDoors").Digits()
      << Code("dblcbVehTransmission", "Transmission:", "VehTransmission", "MAVEHICLETRANSTBL").FixedList()
      << Edit("odsfVehGW", "Gross Weight:", "VehGrossWeight").Digits()
             .On(E::UserValidation, "odsfVehGWUserValidation").On(E::Exit, "odsfVehGWExit")
      << Code("dblcbVehMotive", "Fuel:", "VehFuelType", "MAFUELTYPETBL").FixedList()
      << Edit("odsfVehStock", "Stock Number:", "VehStockNbr")
      << Edit("odsfNoSeats", "Seats:", "VehSeats").Digits()
      << Number("odsfVehPassenger", "Passengers:", "VehPassenger")
      << Edit("odpfVehOdom", "Odometer:", "VehOdometer").Digits()
             .On(E::KeyPress, "odpfVehOdomKeyPress").On(E::Exit, "odpfVehOdomExit")
      << LookupCombo("dblcbOdomCode", "Odometer Code:", "OwnerZip")
             .Lookup("qryOdoCode", "Code", "Description").RowOrder().TableList().On(E::Change, "dblcbOdomCodeChange");

    b.Group(QStringLiteral("gbTitle"), QStringLiteral(" Title "));
    // The two brand combos and the title type use the fixed-list protocol. The previous title
    // state carries just an exit handler of its own, and the previous title number has one as
    // well.
    b << Code("dblcbTitle1Brand", "Title Brand:", "Title1Brand", "MATLBRANDTBL").FixedList()
      << Code("dblcbPrevTitleSt", "Previous Title State:", "VehPrvTitleSt", "STATESTBL")
             .On(E::Exit, "dblcbPrevTitleStExit")
      << Edit("odsfPrevTitle", "Previous Title Number:", "VehPrvTitleNbr").Upper()
             .On(E::Exit, "odsfPrevTitleExit")
      << Date("odpfTitleIssueDate", "Title Issue Date:", "TitleIssueDate")
      << Code("dblcbTitle2Brand", "Title Brand 2:", "Title2Brand", "MATLBRANDTBL").FixedList()
      << Code("dblcbTitleType", "Title Type:", "TitleType", "MATLTYPETBL").FixedList();

    // Holds no controls itself; it is the parent of the two panels that follow, one for each
    // trade-in.
    b.Group(QStringLiteral("gbTradeIn"), QStringLiteral(" Trade-In "));
    b.Group(QStringLiteral("pnlTradeIn1"), QString(), QStringLiteral("gbTradeIn"));
    // TradeInAmt is also edited on the Plate/Fees page by odnfPlateTradeInAmt. Both edits name the
    // same change and exit handlers, so a change to either handler affects both pages. The year
    // shares its validation handler with the vehicle's own year.
    b << Edit("odsfTradeInVIN", "VIN:", "TradeInVIN").Upper()
             .On(E::Enter, "odsfTradeInVINEnter").On(E::Change, "odsfTradeInVINChange").On(E::Exit, "odsfTradeInVINExit")
      << Button("btnVINInq", "Inquiry", "btnVINInqClick")
      << Edit("odsfTradeInYear", "Year:", "TradeInYear").Max(4).Digits()
             .On(E::UserValidation, "odsfVehYearUserValidation")
      << LookupCombo("dblcbTradeInMake", "Make:", "TradeInMake").Upper()
             .Lookup("VehMakeTbl", "UserMakeCode", "MakeDescription").TableList()
      << Edit("odsfTradeInModel", "Model:", "TradeInBody")
      << Code("dblcbTradeIn1VehType", "Vehicle Type:", "TradeIn1VehicleType", "MAVEHTYPETBL").FixedList()
      << Money("odnfVehTradeInAmt", "Trade Allowance:", "TradeInAmt")
             .On(E::Change, "odnfPlateTradeInAmtChange").On(E::Exit, "odnfPlateTradeInAmtExit");
    b.Group(QStringLiteral("pnlTradeIn2"), QString(), QStringLiteral("gbTradeIn"));
    // Mirrors the first trade-in with its own VIN handlers. The second allowance has the shared
    // exit handler but no change handler, and its column TradeIn2Amt also appears again on the
    // Plate/Fees page.
    b << Edit("odsfTradeInVIN2", "VIN:", "TradeIn2VIN").Upper()
             .On(E::Enter, "odsfTradeInVIN2Enter").On(E::Change, "odsfTradeInVIN2Change").On(E::Exit, "odsfTradeInVIN2Exit")
      << Button("btnVINInq2", "Inquiry", "btnVINInq2Click")
      << Edit("odsfTradeInYear2", "Year:", "TradeIn2Year").Max(4).Digits()
             .On(E::UserValidation, "odsfVehYearUserValidation")
      << LookupCombo("dblcbTradeInMake2", "Make:", "TradeIn2Make").Upper()
             .Lookup("VehMakeTbl", "UserMakeCode", "MakeDescription").TableList()
      << Edit("odsfTradeInModel2", "Model:", "TradeIn2Model")
      << Code("dblcbTradeIn2VehType", "Vehicle Type:", "TradeIn2VehicleType", "MAVEHTYPETBL").FixedList()
      << Money("odnfVehTradeIn2Amt", "Trade Allowance 2:", "TradeIn2Amt")
             .On(E::Exit, "odnfPlateTradeInAmtExit");
}

// The controls of one individual or business party (owner 1, owner 2, lessee 1, lessee 2).
struct PartyNames {
    // Ctl has no default constructor, so the last-name control must be supplied when the block is
    // created; the remaining members can be assigned one by one.
    explicit PartyNames(const Ctl& last) : lastName(last) {}
    Ctl lastName;          // built by the caller (combo or edit)
    QString prefix;        // field prefix: "Owner1", "Owner2", "Lessee1", "Lessee2"
    QString typeCombo;     // dblcbOwner1Type ...
    // Each party selects its own variant of the owner type list: 2 and 3 for owners 1 and 2, 4 and
    // 5 for lessees 1 and 2.
    int typeVariant = 0;   // MAOWNERTYPETBL variant
    // Adds a change handler to the type combo. Lessee 2 leaves it off; the other three parties
    // turn it on.
    bool typeChange = false;
    bool typeCloseUpOwn = true;   // a close-up handler of its own
    // Control names and captions. An empty fidSearch drops the FID search button, as for owner 2
    // and lessee 2; the other names here are used without a test and must be filled in.
    QString firstName, middleName, suffix, dob, dlState, dl, dlSearch, fid, fidCaption, fidSearch, add, addCaption;
    // When false, the names are still set to upper case but get no key filter; lessee 2 uses this.
    bool namesFiltered = true;    // first and middle name run NameKeyPress
    QString fidValidation;        // odsfFIDUserValidation or empty
    QString fidKeyPress;          // PhoneKeyPress for the owner 2 SSN
    QString dlValidation;         // odsfOwnerDLUserValidation or empty
};

// Adds one party to the group that is open, without opening one. Columns come from the prefix and
// handlers from the control name: prefix "Owner1" gives the column "Owner1DOBCalc", and the button
// "btnOwner1DLSearch" gets the handler "btnOwner1DLSearchClick". Renaming a type combo, search
// button or add box therefore renames its handlers too.
void AddParty(Builder& b, const PartyNames& p)
{
    const QString t = p.typeCombo;
    // The type combo takes handlers named after itself in place of the shared combo protocol, so
    // dblcbOwner1Type enters through "dblcbOwner1TypeEnter".
    Ctl type = Code(t, "Type:", p.prefix + "Type", "MAOWNERTYPETBL", p.typeVariant)
                   .On(E::Enter, t + "Enter").On(E::DropDown, t + "DropDown").On(E::KeyPress, t + "KeyPress");
    if (p.typeCloseUpOwn)
        type.On(E::CloseUp, t + "CloseUp");
    if (p.typeChange)
        type.On(E::Change, t + "Change");
    type.On(E::Exit, t + "Exit");
    b << type << p.lastName;
    // Upper case is set here, outside the condition, so it also holds for a party whose names run
    // without NameKeyPress.
    Ctl first = Edit(p.firstName, "First:", p.prefix + "FirstName").Upper();
    Ctl middle = Edit(p.middleName, "Middle:", p.prefix + "MiddleName").Upper();
    if (p.namesFiltered) {
        first.NameKeys();
        middle.NameKeys();
    }
    b << first << middle
      << Code(p.suffix, "Suffix:", p.prefix + "Suffix", "MASUFFIXTBL")
      << Date(p.dob, "Date of Birth:", p.prefix + "DOBCalc")
      << Code(p.dlState, "DL State:", p.prefix + "DLState", "STATESTBL");
    // The licence number takes at most 17 characters; the validation handler is added just for a
    // party that names one, which here means the two owners.
    Ctl dl = Edit(p.dl, "DL Number:", p.prefix + "DL").Max(17).Upper();
    if (!p.dlValidation.isEmpty())
        dl.On(E::UserValidation, p.dlValidation);
    b << dl << Button(p.dlSearch, "DL Search", p.dlSearch + "Click");
    // Validation and key handler are independent options: owner 2 sets the key handler alone, the
    // other parties the validation alone.
    Ctl fid = Edit(p.fid, p.fidCaption, p.prefix + "FID").Upper();
    if (!p.fidValidation.isEmpty())
        fid.On(E::UserValidation, p.fidValidation);
    if (!p.fidKeyPress.isEmpty())
        fid.On(E::KeyPress, p.fidKeyPress);
    b << fid;
    if (!p.fidSearch.isEmpty())
        b << Button(p.fidSearch, "FID Search", p.fidSearch + "Click");
    // The add box has no column, so ticking it reaches the program through its click handler and
    // not through the row.
    b << Check(p.add, p.addCaption).On(E::Click, p.add + "Click");
}

// Both owners go through AddParty, followed by their contact controls and the three owner address
// panels.
void AddOwnerPage(Builder& b)
{
    b.Page(QStringLiteral("tsOwnerSheet"), QStringLiteral("Owner"), 202);

    b.Group(QStringLiteral("gbPrimaryOwner"), QStringLiteral(" Owner 1 "));
    {
        // Picking from OwnerSelTbl is handled by a close-up handler of its own; the combo does not
        // take the shared Enter and drop-down protocol. Its key is the LastName column.
        PartyNames p(LookupCombo("dblcbOwner1LastName", "Last/Business:", "Owner1LastName")
                         .Lookup("OwnerSelTbl", "LastName").NameKeys()
                         .On(E::CloseUp, "dblcbOwner1LastNameCloseUp"));
        p.prefix = "Owner1";
        p.typeCombo = "dblcbOwner1Type";
        p.typeVariant = 2;
        p.typeChange = true;
        p.firstName = "odsfOwner1FirstName";
        p.middleName = "odsfOwner1MiddleName";
        p.suffix = "dblcbOwner1Suffix";
        p.dob = "odpfOwner1DOB";
        p.dlState = "dblcbOwner1DLState";
        p.dl = "odsfOwner1DL";
        p.dlSearch = "btnOwner1DLSearch";
        p.fid = "odsfOwner1FID";
        p.fidCaption = "SSN/FID:";
        p.fidSearch = "btnOwner1FIDSearch";
        p.add = "cbAddOwner1";
        p.addCaption = "Add Owner";
        p.fidValidation = "odsfFIDUserValidation";
        p.dlValidation = "odsfOwnerDLUserValidation";
        AddParty(b, p);
    }
    // AddParty leaves the group as it was, so these contact controls still land in gbPrimaryOwner.
    b << Edit("odsfCustomerNbr", "Customer Number:", "CustomerNbr").ControlKeys()
      << Edit("odsfOwner1Email", "Email:", "Owner1Email").ControlKeys().On(E::Exit, "ValidateEmailAddress")
      << Code("dblcbOwner1PhoneType", "Phone Type/No:", "Owner1PhoneType", "MAPHNTYPTBL")
      << Edit("odpfOwner1Phone", QString(), "Owner1Phone").Mask("(999) 999-9999").On(E::KeyPress, "PhoneKeyPress");

    b.Group(QStringLiteral("gbSecondaryOwner"), QStringLiteral(" Owner 2 "));
    {
        // A plain edit, so owner 2 offers no look-up list and needs no close-up handler. Its FID
        // is captioned as an SSN and comes without a search button.
        PartyNames p(Edit("odsfOwner2LastName", "Last Name:", "Owner2LastName").NameKeys());
        p.prefix = "Owner2";
        p.typeCombo = "dblcbOwner2Type";
        p.typeVariant = 3;
        p.typeChange = true;
        p.firstName = "odsfOwner2FirstName";
        p.middleName = "odsfOwner2MiddleName";
        p.suffix = "dblcbOwner2Suffix";
        p.dob = "odpfOwner2DOB";
        p.dlState = "dblcbOwner2DLState";
        p.dl = "odsfOwner2DL";
        p.dlSearch = "btnOwner2DLSearch";
        p.fid = "odsfOwner2FID";
        p.fidCaption = "SSN:";
        p.add = "cbAddOwner2";
        p.addCaption = "Add Owner";
        p.fidKeyPress = "PhoneKeyPress";
        p.dlValidation = "odsfOwnerDLUserValidation";
        AddParty(b, p);
    }
    b << Edit("odsfOwner2Email", "Email:", "Owner2Email").ControlKeys().On(E::Exit, "ValidateEmailAddress")
      << Code("dblcbOwner2PhoneType", "Phone Type/No:", "Owner2PhoneType", "MAPHNTYPTBL")
      << Edit("odpfOwner2Phone", QString(), "Owner2Phone").Mask("(999) 999-9999");

    b.Group(QStringLiteral("gbOwnerAddress"), QStringLiteral(" Owner Address "));
    // The panel supplies the control names and the call supplies the behaviour: zip exit, city key
    // handler, city exit. An empty argument leaves that city handler out, as the key handler is
    // here.
    b.Address(PanelOf("pnlOwnerMail"), "gbOwnerAddress", "Mailing:", "dblcbOwnerZipExit", {}, "odsfOwnerCityExit");
    // Address has put gbOwnerAddress back as the target, so the panel must be reopened for the
    // button to sit inside it. The garage panel below needs the same step.
    b.Into("pnlOwnerMail");
    b << Button("btnOwnerMailResidential", "Use Residential", "btnOwnerMailResidentialClick");
    b.Address(PanelOf("pnlOwnerRes"), "gbOwnerAddress", "Residential /Physical:", "dblcbDwellZipExit",
              "NameKeyPress", {});
    b.Address(PanelOf("pnlOwnerGarage"), "gbOwnerAddress", "Garage:", "dblcbOwnGarZipExit", {}, {});
    b.Into("pnlOwnerGarage");
    b << Button("btnOwnerGarResidential", "Use Residential", "btnOwnerGarResidentialClick");
    // Back to the parent; otherwise the check box would become part of the garage panel.
    b.Into("gbOwnerAddress");
    // Bound to AddrChange, the same column as the lessee page's box, so the owner and lessee boxes
    // share one value in the row.
    b << Check("dbchOwnerUpdateAddress", "Update Address", "AddrChange")
             .On(E::Click, "dbchOwnerUpdateAddressClick");
}

// Follows the owner page's pattern, with both last names looked up in OwnerSelLseTbl and without
// contact controls.
void AddLesseePage(Builder& b)
{
    b.Page(QStringLiteral("tsLesseeSheet"), QStringLiteral("Lessee"), 203);

    b.Group(QStringLiteral("gbLessee1"), QStringLiteral(" Lessee 1"));
    {
        // Lessee 1 has the FID search and the type change handler like owner 1, but names no
        // licence validation handler.
        PartyNames p(LookupCombo("dblcbLesseeLastName", "Last/Business:", "Lessee1LastName")
                         .Lookup("OwnerSelLseTbl", "LastName").NameKeys()
                         .On(E::CloseUp, "dblcbLesseeLastNameCloseUp"));
        p.prefix = "Lessee1";
        p.typeCombo = "dblcbLessee1Type";
        p.typeVariant = 4;
        p.typeChange = true;
        p.firstName = "odsfLessee1FirstName";
        p.middleName = "odsfLessee1MiddleName";
        p.suffix = "dblcbLessee1Suffix";
        p.dob = "odpfLessee1DOB";
        p.dlState = "dblcbLessee1DLState";
        p.dl = "odsfLessee1DL";
        p.dlSearch = "btnLessee1DLSearch";
        p.fid = "odsfLessee1FID";
        p.fidCaption = "SSN/FID:";
        p.fidSearch = "btnLessee1FIDSearch";
        p.add = "cbAddLessee1";
        p.addCaption = "Add Lessee";
        p.fidValidation = "odsfFIDUserValidation";
        AddParty(b, p);
    }

    b.Group(QStringLiteral("gbLessee2"), QStringLiteral(" Lessee 2"));
    {
        // Unlike owner 2, the second lessee has a last-name look-up with its own close-up handler.
        // The type change handler, the FID search and the name key filter are left off, while the
        // FID validation stays on.
        PartyNames p(LookupCombo("dblcbLessee2LastName", "Last/Business:", "Lessee2LastName")
                         .Lookup("OwnerSelLseTbl", "LastName").NameKeys()
                         .On(E::CloseUp, "dblcbLessee2LastNameCloseUp"));
        p.prefix = "Lessee2";
        p.typeCombo = "dblcbLessee2Type";
        p.typeVariant = 5;
        p.firstName = "odsfLessee2FirstName";
        p.middleName = "odsfLessee2MiddleName";
        p.suffix = "dblcbLessee2Suffix";
        p.dob = "odpfLessee2DOB";
        p.dlState = "dblcbLessee2DLState";
        p.dl = "odsfLessee2DL";
        p.dlSearch = "btnLessee2DLSearch";
        p.fid = "odsfLessee2FID";
        p.fidCaption = "SSN/FID:";
        p.add = "cbAddLessee2";
        p.addCaption = "Add Lessee";
        p.namesFiltered = false;
        p.fidValidation = "odsfFIDUserValidation";
        AddParty(b, p);
    }

    b.Group(QStringLiteral("gbLesseeAddress"), QStringLiteral(" Lessee Address:"));
    // The mailing and residential cities filter their keys through NameKeyPress and the garage
    // city does not; the mailing city alone has exit logic.
    b.Address(PanelOf("pnlLesseeMail"), "gbLesseeAddress", "Mailing:", "dblcbLesseeMailZipExit", "NameKeyPress",
              "odsfLesseeCityExit");
    b.Into("pnlLesseeMail");
    b << Button("btnLesseeMailResidential", "Use Residential", "btnLesseeMailResidentialClick");
    b.Address(PanelOf("pnlLesseeRes"), "gbLesseeAddress", "Residential:", "dblcbLesseeResZipExit", "NameKeyPress", {});
    b.Address(PanelOf("pnlLesseeGarage"), "gbLesseeAddress", "Garage:", "dblcbLesseeGarZipExit", {}, {});
    b.Into("pnlLesseeGarage");
    b << Button("btnLesseeGarResidential", "Use Residential", "btnLesseeGarResidentialClick");
    b.Into("gbLesseeAddress");
    b << Check("dbchLesseeUpdateAddress", "Update Address", "AddrChange")
             .On(E::Click, "dbchLesseeUpdateAddressClick");
}

void AddLienPage(Builder& b)
{
    b.Page(QStringLiteral("tsLienSheet"), QStringLiteral("Lien/Insurance"), 205);

    // The lienholder combos: Enter and drop-down of the shared protocol, their own key,
    // close-up and exit handlers.
    const auto lienCombos = [&b](const QString& n, const QString& keyPress, const QString& closeUp, const QString& exit) {
        // Control names and columns are built from n: "Lien1" gives dblcLien1Code, dblcbLien1Name
        // and odsfLien1Code. The code combo and the code edit are bound to the same column. The
        // close-up, exit and key handlers serve both combos of a lienholder. The edit's mask has
        // one letter and five digit places, which agrees with its maximum of six and the length
        // LienCodeError demands.
        b << LookupCombo("dblc" + n + "Code", "Code:", n + "Code").Upper()
                 .Lookup("LienSelTbl", "LienCode")
                 .ComboProtocol(closeUp, exit, false).On(E::KeyPress, keyPress)
          << LookupCombo("dblcb" + n + "Name", "Name:", n + "Name").Upper()
                 .Lookup("LienSelTbl", "LastName")
                 .ComboProtocol(closeUp, exit, false).On(E::KeyPress, keyPress)
          << Edit("odsf" + n + "Code", "Lien Code:", n + "Code").Mask(">A99999").Max(6).Upper()
                 .On(E::UserValidation, "odsfLienCodeUserValidation");
    };

    b.Group(QStringLiteral("gbLien1"), QStringLiteral(" First Lienholder "));
    // A single character under the yes/no filter; each change also runs xmitDisable.
    b << Edit("odsfLiensAttached", "Lien Attached?  ( Y/N )", "LiensAttached").Max(1).Upper().YesNo()
             .On(E::Change, "xmitDisable");
    lienCombos("Lien1", "LienNamePress", "dblcbLien1NameCloseUp", "dblcbLien1NameExit");
    // The panel is nested in gbLien1, which is the open group again afterwards, so the favorites
    // box belongs to the lienholder and not to its address.
    b.Address(PanelOf("pnlLien1"), "gbLien1", "Address:", "dblcbLien1ZipExit", "NameKeyPress", {});
    b << Check("cbLien1Favourites", "Add to/Remove from - Favorites").On(E::Click, "cbLien1FavouritesClick");

    b.Group(QStringLiteral("gbLien2"), QStringLiteral(" Second Lienholder "));
    lienCombos("Lien2", "dblcbLien2NameKeyPress", "dblcbLien2NameCloseUp", "dblcbLien2NameExit");
    b.Address(PanelOf("pnlLien2"), "gbLien2", "Address:", "dblcbLien2ZipExit", "NameKeyPress", {});
    b << Check("cbLien2Favourites", "Add to/Remove from - Favorites").On(E::Click, "cbLien2FavouritesClick");

    b.Group(QStringLiteral("gbInsurance"), QStringLiteral(" Insurance "));
    // Company and code are looked up in different tables, InsSelTbl and InsCodeSelTbl, each with
    // its own close-up handler and the shared exit. Both dates have hot keys and validation, but
    // the effective date also has exit logic. The verified box uses dbcblienverifiedClick, which
    // the registration-converted box on the Plate/Fees page runs too.
    b << LookupCombo("dblcbInsCo", "Insurance Company:", "InsCoName").Upper()
             .Lookup("InsSelTbl", "InsName").ComboProtocol("dblcbInsCoCloseUp")
      << LookupCombo("dblcInsCode", "Code:", "InsCoCode").Upper()
             .Lookup("InsCodeSelTbl", "InsNumber").ComboProtocol("dblcInsCodeCloseUp")
      << Date("odpfInsEffDate", "Effective Date:", "InsCoEffDate")
             .On(E::KeyPress, "odpfDateFieldHotKeyPress").On(E::UserValidation, "odpfInsEffDateUserValidation")
             .On(E::Exit, "odpfInsEffDateExit")
      << Date("odpfInsExpDate", "Policy Change Date", "InsCoExpDate")
             .On(E::KeyPress, "odpfDateFieldHotKeyPress").On(E::UserValidation, "odpfInsExpDateUserValidation")
      << Check("dbcbInsVerified", "Insurance Verified", "InsVerified").On(E::Click, "dbcblienverifiedClick");
}

// The longest page: plate, purchase date, fees, seller, state of sale and tax. Several columns
// appear in more than one edit, so look for the other edits of a column before changing one.
void AddPlatePage(Builder& b)
{
    b.Page(QStringLiteral("tsPlateSheet"), QStringLiteral("Plate/Fees"), 206);

    b.Group(QStringLiteral("gbPlate"), QStringLiteral(" Plate "));
    // Takes just CBDropDown from the shared protocol; the remaining events go to handlers of its
    // own.
    b << Code("dblcbTransType", "Transaction Type:", "TransType", "MATRANSTYPETBL")
             .On(E::Enter, "dblcbTransTypeEnter").On(E::DropDown, "CBDropDown")
             .On(E::KeyPress, "dblcbTransTypeKeyPress").On(E::Change, "dblcbTransTypeChange")
             .On(E::CloseUp, "dblcbTransTypeCloseUp").On(E::Exit, "dblcbTransTypeExit");
    // The focus trap after the transaction type: its first Tab passes through once.
    b.Group(QStringLiteral("pnlCheat"), QString(), QStringLiteral("gbPlate"), 0,
            {{E::Enter, QStringLiteral("pnlCheatEnter")}});
    // Opening pnlCheat made it the current group. Without this step the location, plate and weight
    // controls would be filed inside the focus trap.
    b.Into(QStringLiteral("gbPlate"));
    // The registered weight edit names the vehicle gross weight's validation and exit handlers
    // although it is bound to RegisteredWeight, so those two handlers serve edits on two pages.
    // The plate type combo has its own handlers apart from drop-down.
    b << LookupCombo("dblcbLocation", "Location:", "PlateLocation")
             .Lookup("LocationMainTbl", "LocationID", "Name")
             .On(E::CloseUp, "dblcbLocationCloseUp").On(E::Exit, "dblcbLocationExit")
      << LookupCombo("dblcbPlateType", "Plate Type:", "PlateTypeKELB").Upper()
             .Lookup("InvTypeTbl", "Code", "Description")
             .On(E::Enter, "dblcbPlateTypeEnter").On(E::DropDown, "CBDropDown")
             .On(E::KeyPress, "dblcbPlateTypeKeyPress").On(E::Change, "dblcbPlateTypeChange")
             .On(E::CloseUp, "dblcbPlateTypeCloseUp").On(E::Exit, "dblcbPlateTypeExit")
      << Edit("odsfPlateNo", "Plate Number:", "PlateNo").Upper()
             .On(E::Enter, "odsfPlateNoEnter").On(E::Exit, "odsfPlateNoExit")
      << Button("sbPlateChange", "...", "sbPlateChangeClick").RowLabel(QStringLiteral("Change Plate:"))
      << Date("odpfIssDate", "Issue Date:", "PlateIssDate").On(E::UserValidation, "odpfIssDateUserValidation")
      << Date("odpfExpDate", "Expiration Date:", "PlateExpDate").On(E::Enter, "odpfExpDateEnter")
      << Code("dblcbTaxPayerType", "Tax Payer Type:", "TaxpayerType", "MATAXPAYERTYPETBL")
      << Edit("odsfTaxPayerID", "Tax Payer ID:", "TaxpayerID").NameKeys()
      << Edit("odsfDOT", "USDOT:", "USDOT").Upper()
      << Edit("odsfRegWeight", "Registered Weight:", "RegisteredWeight").Digits()
             .On(E::UserValidation, "odsfVehGWUserValidation").On(E::Exit, "odsfVehGWExit")
      << Button("btnGVWToRVW", "Use GVW", "btnGVWToRVWClick");

    b.Group(QStringLiteral("pnlPurchaseDate"), QString());
    // Sits in a group without a parent, separate from the plate and fee boxes, and shares the date
    // hot keys with the insurance dates.
    b << Date("odpfVehPurchaseDate", "Date of Purchase:", "VehPurchaseDate")
             .On(E::KeyPress, "odpfDateFieldHotKeyPress")
             .On(E::UserValidation, "odpfVehPurchaseDateUserValidation");

    b.Group(QStringLiteral("gbFees"), QStringLiteral(" Fees "));
    // odnfSalesPrice edits VehSalesPrice, as odnfVehPrice does in the tax group below, and both
    // leave through odnfVehPriceExit. The title and registration fees are read-only, while the
    // collected fee can be typed.
    b << Label("lblSalesPrice", "Gross Price:")
      << Money("odnfSalesPrice", QString(), "VehSalesPrice").On(E::Exit, "odnfVehPriceExit")
      << Money("odnfTitleFee", "Title Fee:", "TitleFee").ReadOnly()
      << Money("odnfRegtFee", "Registration Fee:", "RegtFee").ReadOnly()
      << Money("odnfFees", "Fee Collected:", "PltTransFee");

    b.Group(QStringLiteral("gbSeller"), QStringLiteral(" Seller "));
    // The last or business name is set to upper case without the name key filter; the first and
    // middle names have both.
    b << Edit("odsfSellerName", "Last/Business:", "SellerName").Upper()
      << Edit("odsfSellerFirstName", "First:", "SellerFirstName").NameKeys()
      << Edit("odsfSellerMiddleName", "Middle:", "SellerMiddleName").NameKeys();
    // The seller's city reuses the owner's exit handler, odsfOwnerCityExit, so that handler serves
    // both the owner's mailing panel and this one.
    b.Address(PanelOf("pnlSeller"), "gbSeller", "Address:", "dblcbSellerZipExit", "NameKeyPress", "odsfOwnerCityExit");

    b.Group(QStringLiteral("gbStateOfSale"), QStringLiteral(" State of Sale "));
    // The three questions are combos over the list MAYESNOTBL and so store a code, while the
    // converted box is a check box with a click handler.
    b << Code("dblcbStateOfSale", "State of Sale:", "StateofSale", "STATESTBL")
      << Code("dblcbResidentPurchase", "MA Resident at Time of Purchase:", "ResidentPurchase", "MAYESNOTBL")
      << Code("dblcbSalesTaxPaid", "MA Sales Tax Previously Paid:", "SalesTaxPaid", "MAYESNOTBL")
      << Code("dblcbProofLetter", "Proof of No Tax or Delivery Letter:", "ProofLetter", "MAYESNOTBL")
      << Money("odnfNonSalesTaxPaid", "Non-MA Sales Tax Previously Paid:", "NonSalesTaxPaid")
      << Check("dbcbRegiConverted", "Registration is Converted from Another State with Same Owner", "RegiConverted")
             .On(E::Click, "dbcblienverifiedClick");

    b.Group(QStringLiteral("gbPurchase"), QStringLiteral(" Sales or Use Tax "));
    // Sales tax and taxable price are read-only. The trade allowances edit the same columns as the
    // Vehicle page, and the MSRP runs the first allowance's change and exit handlers, so a change
    // there also touches the MSRP. The exemption combo uses variant 2 of its list and replaces the
    // close-up handler alone.
    b << Money("odnfVehPrice", "Total Sales Price:", "VehSalesPrice").On(E::Exit, "odnfVehPriceExit")
      << Money("odnfSalesTax", "Sales Tax:", "VehSalesTax").ReadOnly()
      << Code("dblcbTaxExCode", "Tax Exempt:", "TaxExemptCode", "MATAXEXEMPTTBL", 2)
             .ComboProtocol("dblcbTaxExCodeCloseUp")
      << Money("odnfPlateTradeInAmt", "Trade Allowance:", "TradeInAmt")
             .On(E::Change, "odnfPlateTradeInAmtChange").On(E::Exit, "odnfPlateTradeInAmtExit")
      << Money("odnfPlateTradeIn2Amt", "Trade Allowance 2:", "TradeIn2Amt").On(E::Exit, "odnfPlateTradeInAmtExit")
      << Money("odnfTaxableAmt", "Taxable Sales Price:", "VehTaxableAmt").ReadOnly()
      << Money("odnfVehMSRP", "MSRP:", "VehMSRP")
             .On(E::Change, "odnfPlateTradeInAmtChange").On(E::Exit, "odnfPlateTradeInAmtExit");
}

// Declares an empty group as the page's content; no control is described for it here.
void AddDocumentsPage(Builder& b)
{
    b.Page(QStringLiteral("tsDocSheet"), QStringLiteral("Documents"), 0);
    b.Group(QStringLiteral("frameDocImaging"), QString());
}

// Pages are stored in the order of these calls, and groups and controls follow the same order. No
// family is passed in, so the definition always holds all six pages.
TEntryFormDef BuildRegEntryFormDef()
{
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmRegEntryDlg");
    def.caption = QStringLiteral("Registration Entry");
    Builder b(def);
    AddVehiclePage(b);
    AddOwnerPage(b);
    AddLesseePage(b);
    AddLienPage(b);
    AddPlatePage(b);
    AddDocumentsPage(b);
    return def;
}

} // namespace

const QList<RegEntryAddressPanel>& RegEntryAddressPanels()
{
    static const QList<RegEntryAddressPanel> panels = {
        {1, "pnlOwnerMail", "odsfOwnerAddr1", "odsfOwnerAddr2", "odsfOwnerCity", "dblcbOwnerState", "dblcbOwnerZip",
         "dblcbMailUnitType", "dblcbMailUnit"},
        {2, "pnlOwnerRes", "odsfDwellAddr1", "odsfDwellAddr2", "odsfDwellCity", "dblcbDwellState", "dblcbDwellZip",
         "dblcbResUnitType", "dblcbResUnit"},
        {3, "pnlSeller", "odsfSellerAddr", {}, "odsfSellerCity", "dblcbSellerState", "dblcbSellerZip",
         "dblcbSellerUnitType", "dblcbSellerUnit"},
        {4, "pnlLien1", "odsfLien1Addr1", {}, "odsfLien1City", "dblcbLien1State", "dblcbLien1Zip", {}, {}},
        {5, "pnlLien2", "odsfLien2Addr1", {}, "odsfLien2City", "dblcbLien2State", "dblcbLien2Zip", {}, {}},
        {6, "pnlLesseeMail", "odsfLesseeMailAddr1", "odsfLesseeMailAddr2", "odsfLesseeMailCity", "dblcbLesseeMailState",
         "dblcbLesseeMailZip", "dblcbLesseeMailUnitType", "dblcbLesseeMailUnit"},
        {7, "pnlLesseeRes", "odsfLesseeResAddr1", "odsfLesseeResAddr2", "odsfLesseeResCity", "dblcbLesseeResState",
         "dblcbLesseeResZip", "dblcbLesseeResUnitType", "dblcbLesseeResUnit"},
        {8, "pnlOwnerGarage", "odsfOwnGarAddr1", "odsfOwnGarAddr2", "odsfOwnGarCity", "dblcbOwnGarState",
         "dblcbOwnGarZip", "dblcbOwnGarUnitType", "dblcbOwnGarUnit"},
        {8, "pnlLesseeGarage", "odsfLesseeGarAddr1", "odsfLesseeGarAddr2", "odsfLesseeGarCity", "dblcbLesseeGarState",
         "dblcbLesseeGarZip", "dblcbLesseeGarUnitType", "dblcbLesseeGarUnit"},
    };
    return panels;
}

const TEntryFormDef& RegEntryFormDef()
{
    // A static local is initialised once, even if several threads make the first call together,
    // and the reference stays valid until the program ends. Callers share this one constant and
    // must copy it to alter anything.
    static const TEntryFormDef def = BuildRegEntryFormDef();
    return def;
}
