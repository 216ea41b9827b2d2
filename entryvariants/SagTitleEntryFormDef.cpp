/*
 * Describes the salvage entry form as a set of differences against the title entry form and
 * derives one shared table from them. Small factory functions fill control and group records, and
 * BuildSagTitleEntryFormDef gathers removals, new groups and new or altered controls before a
 * single Derive call turns them into a form. Controls that differ only slightly are copied from
 * the title table and then changed, so their other settings keep following that table. The
 * finished form is handed out by const reference and shared by its callers.
 */
#include "SagTitleEntryFormDef.h"

#include "RegTitleEntryFormDef.h"

namespace {

using K = TEntryKind;
using E = TEntryEvent;

// Returns a copy, so changing it leaves the title table untouched. A name the title table does not
// hold gives a default-constructed control instead of an error, so renaming a control there needs
// a matching change here.
TEntryControlDef Kept(const TEntryFormDef& from, const char* name)
{
    const TEntryControlDef* control = from.Control(QString::fromLatin1(name));
    return control ? *control : TEntryControlDef();
}

// Sets just the settings passed in; the rest keep the defaults of TEntryControlDef until the
// caller changes them. An empty field means the control is bound to no column.
TEntryControlDef Control(K kind, const char* name, const char* caption, const char* group, const char* field = "")
{
    TEntryControlDef d;
    d.kind = kind;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromLatin1(caption);
    d.group = QString::fromLatin1(group);
    d.field = QString::fromLatin1(field);
    return d;
}

// A code combo with the combo boxes' Enter protocol.
TEntryControlDef CodeCombo(const char* name, const char* caption, const char* group, const char* list,
                           const char* field = "")
{
    TEntryControlDef d = Control(K::CodeCombo, name, caption, group, field);
    d.codeList = QString::fromLatin1(list);
    d.charCase = TEntryCase::Upper;
    // This assignment replaces the whole handler list. A combo that needs one more event must
    // append to it afterwards, as dblcbPriBrand does with Change.
    d.handlers = {{E::Enter, QStringLiteral("CBEnter")},
                  {E::DropDown, QStringLiteral("CBDropDown")},
                  {E::KeyPress, QStringLiteral("CBKeyPress")},
                  {E::CloseUp, QStringLiteral("CBTblCloseUp")},
                  {E::Exit, QStringLiteral("CBExit")}};
    return d;
}

// The first character of keyPress is read, so it must not be null; "" means no key handler. The
// upper case setting comes with this function, so odsfContactEmail, built with Control, does not
// get it.
TEntryControlDef Typed(K kind, const char* name, const char* caption, const char* group, const char* field,
                       int maxLength, const char* keyPress)
{
    TEntryControlDef d = Control(kind, name, caption, group, field);
    d.maxLength = maxLength;
    d.charCase = TEntryCase::Upper;
    if (*keyPress)
        d.handlers.append({E::KeyPress, QString::fromLatin1(keyPress)});
    return d;
}

// An empty parent puts the group directly on its page, and an empty exit leaves it without
// handlers. For an address panel the tag is the number of its address entry, 9 for Panel3.
TEntryGroupDef Group(const char* name, const char* page, const char* parent, const char* caption, int tag = 0,
                     const char* exit = "")
{
    TEntryGroupDef g;
    g.name = QString::fromLatin1(name);
    g.page = QString::fromLatin1(page);
    g.parent = QString::fromLatin1(parent);
    g.caption = QString::fromLatin1(caption);
    g.tag = tag;
    if (*exit)
        g.handlers = {{E::Exit, QString::fromLatin1(exit)}};
    return g;
}

TEntryFormDef BuildSagTitleEntryFormDef()
{
    const TEntryFormDef& title = RegTitleEntryFormDef();

    TEntryFormDef::Differences d;
    d.name = QStringLiteral("frmSagTitleEntryDlg");
    d.caption = QStringLiteral("Salvage Entry");
    d.removePages = {QStringLiteral("tsLienSheet")};
    d.removeGroups = {QStringLiteral("gbTradeIn"), QStringLiteral("gbSecondaryOwner"),
                      QStringLiteral("pnlUpdateAddress")};

    d.addGroups = {
        Group("NewSalvageTitle", "tsVehicleSheet", "", "Salvage Title Brand"),
        Group("PnlSagBrang", "tsVehicleSheet", "NewSalvageTitle", "", 0, "PnlSagBrangExit"),
        Group("gbAltMailAddress", "tsOwnerSheet", "", " Alternate Mailing Address "),
        Group("Panel3", "tsOwnerSheet", "gbAltMailAddress", "", 9, "pnlAddressExit"),
        Group("gbContact", "tsOwnerSheet", "", " Contact Information"),
    };

    // A reference, so everything streamed into c lands in d.addControls in that order.
    QList<TEntryControlDef>& c = d.addControls;
    // The owner's Update Address stands in the mailing panel (and stays disabled).
    TEntryControlDef updateBox = Kept(title, "dbchOwnerUpdateAddress");
    // pnlUpdateAddress is among the groups removed above, so the box needs a group that still
    // exists.
    updateBox.group = QStringLiteral("pnlOwnerMail");
    TEntryControlDef owner1Type = Kept(title, "dblcbOwner1Type");
    owner1Type.codeList = QStringLiteral("MAOWNERTYPESAGTBL");
    owner1Type.variant = 2;
    TEntryControlDef sellerName = Kept(title, "odsfSellerName");
    sellerName.caption = QStringLiteral("Last/Business :");
    c << updateBox << owner1Type << sellerName;

    // The salvage title brands.
    TEntryControlDef primary = CodeCombo("dblcbPriBrand", "Primary Brand:", "PnlSagBrang", "MAPRIMBRANDTBL");
    primary.maxLength = 15;
    primary.handlers.append({E::Change, QStringLiteral("dblcbPriBrandChange")});
    c << primary;
    for (const auto& [name, caption] : {std::pair{"dblcbSecBrand", "Secondary Brand:"},
                                        std::pair{"dblcbSecBrand2", "Secondary Brand 2:"},
                                        std::pair{"dblcbSecBrand3", "Secondary Brand 3:"}}) {
        // Their list comes with the primary brand that allows them.
        TEntryControlDef secondary = CodeCombo(name, caption, "PnlSagBrang", "");
        secondary.maxLength = 15;
        c << secondary;
    }

    // The alternate mailing address (address entry 9).
    TEntryControlDef useAlt = Control(K::CheckBox, "dbcbAltMailAddr", "Use Alternate Mailing Address ", "Panel3", "InsType");
    useAlt.handlers = {{E::Click, QStringLiteral("cbAltMailAddrClick")}};
    TEntryControlDef altZip = Typed(K::TextCombo, "dblcbAltZip", "Zip:", "Panel3", "", 9, "");
    altZip.filter = TEntryFilter::Digits;
    // Typed added no key handler here because it was given "", so the Exit handler is the sole
    // one.
    altZip.handlers = {{E::Exit, QStringLiteral("dblcbAltZipExit")}};
    TEntryControlDef altState = Control(K::CodeCombo, "dblcbAltState", "State:", "Panel3");
    // The state, unit type and mailing type combos start from Control and not from CodeCombo, so
    // they carry none of the CB handlers.
    altState.codeList = QStringLiteral("STATESTBL");
    altState.maxLength = 2;
    TEntryControlDef altUnitType = Control(K::CodeCombo, "dblcbAltUnitType", "Unit type/Unit:", "Panel3");
    altUnitType.codeList = QStringLiteral("MAADUNITTBL");
    TEntryControlDef altMailType = Control(K::CodeCombo, "dblcbAltMailType", "Mailing Addr Type:", "Panel3");
    altMailType.codeList = QStringLiteral("MAILTYPETBL");
    // Within Panel3 just the check box (InsType) and the company name (Lien2Name) are bound to
    // columns; the address parts have an empty field.
    c << useAlt << Typed(K::Edit, "odsfAltCompName", "Company Name:", "Panel3", "Lien2Name", 30, "NameKeyPress")
      << Typed(K::Edit, "odsfAltStreetAddr1", "Street Addrress:", "Panel3", "", 30, "AddressKeyPress")
      << Typed(K::Edit, "odsfAltStreetAddr2", "", "Panel3", "", 30, "AddressKeyPress") << altUnitType
      << Typed(K::TextCombo, "dblcbAltUnit", "", "Panel3", "", 5, "AddressKeyPress") << altZip
      << Typed(K::TextCombo, "dblcbAltCity", "City:", "Panel3", "", 30, "") << altState << altMailType
      << Control(K::Button, "btnAltMailAddrEdit", "Edit", "Panel3");
    // Relies on the button being the last control streamed in. A control added after it in the
    // statement above would receive the click handler instead.
    c.last().handlers = {{E::Click, QStringLiteral("btnAltMailAddrEditClick")}};

    // The contact.
    TEntryControlDef phoneType = Control(K::CodeCombo, "dblcbContactPhoneType", "Phone Type/No:", "gbContact",
                                         "Owner2PhoneType");
    phoneType.codeList = QStringLiteral("MAPHNTYPTBL");
    TEntryControlDef phone = Control(K::Edit, "odpfContactPhone", "", "gbContact", "Owner2Phone");
    phone.mask = QStringLiteral("(999) 999-9999");
    TEntryControlDef email = Control(K::Edit, "odsfContactEmail", "Email:", "gbContact", "Owner2Email");
    email.maxLength = 50;
    TEntryControlDef company = Control(K::Edit, "odsfConCompName", "Company Name:", "gbContact", "Lien1Name");
    company.maxLength = 45;
    company.readOnly = true;
    // The contact is stored in columns named for the second owner, and its company in Lien1Name.
    // Code that reads those columns of a salvage row finds contact data there.
    c << Typed(K::Edit, "odsfContactFirstName", "First Name:", "gbContact", "Owner2FirstNameHost", 20, "NameKeyPress")
      << Typed(K::Edit, "dblcbContactLastName", "Last Name:", "gbContact", "Owner2LastNameHost", 45, "NameKeyPress")
      << email << phoneType << phone << company;

    return title.Derive(d);
}

} // namespace

const TEntryFormDef& SagTitleEntryFormDef()
{
    // Initialised inside the first call, so the title table it builds on is requested then and not
    // during program start-up, where the order between source files is not fixed.
    static const TEntryFormDef def = BuildSagTitleEntryFormDef();
    return def;
}
