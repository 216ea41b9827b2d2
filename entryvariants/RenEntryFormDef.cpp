/*
 * Builds the renewal dialog's form definition as data, one function per page, and returns the same
 * object on each call. Controls come either as copies of the registration form's controls or as
 * new ones, and a small builder appends them to the page and group opened last, so the order of
 * calls decides both placement and page order. Pages that repeat a block of controls tell them
 * apart by a name suffix such as "RI" or "Dup". The address panel list at the end applies the same
 * suffix, so its names match the controls built here.
 */
#include "RenEntryFormDef.h"

#include "TRenEntryRules.h"

#include <utility>

namespace {

using K = TEntryKind;
using E = TEntryEvent;
using Handlers = QList<TEntryHandlerRef>;

// Builder::Page gives this one value to every page.
constexpr int kHelpContext = 527;

// The registration's control of that name, under another name when given, with the
// renewal dialog's handlers.
TEntryControlDef Shared(const QString& name, const QString& newName = {}, Handlers handlers = {})
{
    // When the registration has no such control, the result carries only the name and default
    // properties, with no field or caption. With a new name given, "dblcbInsCo" becomes for
    // example "dblcbInsCoRI" while its field and other properties stay those of the registration.
    const TEntryControlDef* from = RegEntryFormDef().Control(name);
    TEntryControlDef d = from ? *from : TEntryControlDef{};
    if (!from)
        d.name = name;
    if (!newName.isEmpty())
        d.name = newName;
    // This replaces the registration's handlers and does not add to them: a call that passes none
    // leaves the control without handlers.
    d.handlers = std::move(handlers);
    return d;
}

// Nothing is looked up in the registration form here. The group stays unset until the builder's <<
// operator fills it in.
TEntryControlDef Own(TEntryKind kind, const QString& name, const QString& caption, const QString& field = {},
                     Handlers handlers = {})
{
    TEntryControlDef d;
    d.kind = kind;
    d.name = name;
    d.caption = caption;
    d.field = field;
    d.handlers = std::move(handlers);
    return d;
}

// Like the two helpers below, it takes a copy and returns it changed, so the calls can be nested,
// as in WithMax(Upper(Own(...)), 30).
TEntryControlDef Upper(TEntryControlDef d)
{
    d.charCase = TEntryCase::Upper;
    return d;
}

TEntryControlDef WithMax(TEntryControlDef d, int length)
{
    d.maxLength = length;
    return d;
}

TEntryControlDef WithCodes(TEntryControlDef d, const QString& list)
{
    d.codeList = list;
    return d;
}

// These lists are constructed during static initialisation, so the form must not be requested from
// another source file's static initialiser, where they may not exist yet.
const Handlers kNameKeys = {{E::KeyPress, QStringLiteral("NameKeyPress")}};
const Handlers kAddressKeys = {{E::KeyPress, QStringLiteral("AddressKeyPress")}};
const Handlers kDateHotKey = {{E::KeyPress, QStringLiteral("OvcDbDateFieldHotKeyPress")}};

// Works as a cursor: Page sets the current page, Group the current group within it, and << appends
// to that group. Call them in that order. Page does not reset the group, so a control added right
// after Page would land in the previous page's last group. The definition is held by reference and
// must outlive the builder.
class Builder {
public:
    explicit Builder(TEntryFormDef& def) : m_def(def) {}

    void Page(const char* name, const QString& caption)
    {
        m_def.pages.append({QString::fromLatin1(name), caption, kHelpContext});
        m_page = QString::fromLatin1(name);
    }
    void Group(const QString& name, const QString& caption, const QString& parent = {}, int tag = 0,
               Handlers handlers = {})
    {
        m_def.groups.append({name, m_page, parent, caption, tag, std::move(handlers)});
        m_group = name;
    }
    Builder& operator<<(TEntryControlDef d)
    {
        // Overwrites whatever group the control had, so a copied registration control leaves its
        // old group behind.
        d.group = m_group;
        m_def.controls.append(std::move(d));
        return *this;
    }

    // The insurance group of a page (suffix "" on "Renewal", "RI", "Dup").
    void Insurance(const QString& suffix)
    {
        // The suffix changes only the group and control names. Fields and handler names stay the
        // same, so odpEffDate, odpEffDateRI and odpEffDateDup all bind InsCoEffDate and share one
        // validation handler.
        Group(QStringLiteral("gbInsurance") + suffix, QStringLiteral(" Insurance "));
        *this << Shared(QStringLiteral("dblcbInsCo"), QStringLiteral("dblcbInsCo") + suffix,
                        {{E::CloseUp, QStringLiteral("dblcbInsCoCloseUp")}})
              << Shared(QStringLiteral("dblcInsCode"), QStringLiteral("dblcInsCode") + suffix,
                        {{E::CloseUp, QStringLiteral("dblcInsCodeCloseUp")}})
              << Own(K::Date, QStringLiteral("odpEffDate") + suffix, QStringLiteral("Effective Date:"),
                     QStringLiteral("InsCoEffDate"),
                     kDateHotKey + Handlers{{E::UserValidation, QStringLiteral("odpEffDateUserValidation")}})
              << Own(K::Date, QStringLiteral("odpChgDate") + suffix, QStringLiteral("Policy Change Date:"),
                     QStringLiteral("InsCoExpDate"), kDateHotKey)
              << Own(K::CheckBox, QStringLiteral("dbcbVerifyInsurance") + suffix,
                     QStringLiteral("Insurance Verification Required"), QStringLiteral("InsVerified"),
                     {{E::Click, QStringLiteral("VerifyInsuranceClick")}});
    }

    // The optional changes of a page (suffix "" or "Dup").
    void Options(const QString& suffix)
    {
        // Unlike the insurance group, the address box here also gets a suffixed handler:
        // dbchUpdateAddressClick for the empty suffix, dbchUpdateAddressDupClick for "Dup".
        Group(QStringLiteral("pnlOptions") + suffix, QStringLiteral(" Optional Changes"));
        *this << Shared(QStringLiteral("dblcbVehPrimColor"), QStringLiteral("dblcbVehPrimColor") + suffix)
              << Shared(QStringLiteral("dblcbVehSecondColor"), QStringLiteral("dblcbVehSecondColor") + suffix);
        // The weight, taxpayer, DOT and seat controls exist only under the empty suffix; with
        // "Dup" the group holds just the two colors and the address box.
        if (suffix.isEmpty()) {
            *this << Shared(QStringLiteral("odsfVehGW")) << Shared(QStringLiteral("odsfRegWeight"))
                  << Own(K::Button, QStringLiteral("btnGVWToRVW"), QStringLiteral("Use GVW"), {},
                         {{E::Click, QStringLiteral("btnGVWToRVWClick")}})
                  << Shared(QStringLiteral("dblcbTaxPayerType"))
                  << Shared(QStringLiteral("odsfTaxPayerID"), {}, kNameKeys) << Shared(QStringLiteral("odsfDOT"))
                  << Shared(QStringLiteral("odsfNoSeats"));
        }
        *this << Own(K::CheckBox, QStringLiteral("dbchUpdateAddress") + suffix, QStringLiteral("Update Owner Address"),
                     QStringLiteral("AddrChange"), {{E::Click, QStringLiteral("dbchUpdateAddress") + suffix + "Click"}});
    }

    // The owner's residential, mailing and garage panels of the registration's "Owner"
    // page with their "Use Residential" buttons.
    void OwnerAddresses(const QString& suffix)
    {
        Group(QStringLiteral("gbOwnerAddress") + suffix, QStringLiteral(" Owner Address "));
        // Saved because each Group call below replaces m_group; without it the second panel would
        // be nested in the first instead of in the address group.
        const QString holder = m_group;
        for (const char* panelName : {"pnlOwnerRes", "pnlOwnerMail", "pnlOwnerGarage"}) {
            const QString panel = QString::fromLatin1(panelName);
            // Caption and tag are taken from the registration's panel, or are empty and 0 if it
            // has none. The parent is not copied: it has to be the suffixed group opened above.
            const TEntryGroupDef* from = RegEntryFormDef().Group(panel);
            Group(panel + suffix, from ? from->caption : QString(), holder, from ? from->tag : 0,
                  {{E::Exit, QStringLiteral("pnlAddressExit")}});
            // Copies the panel's controls in registration order. The comparison uses the panel
            // name without suffix, since that is how the registration knows it.
            for (const TEntryControlDef& control : RegEntryFormDef().controls) {
                if (control.group != panel)
                    continue;
                TEntryControlDef d = control;
                d.name += suffix;
                // A button's handlers are replaced by one click handler built from its name and
                // the suffix: a button btnX under "Dup" gets btnXDupClick. Other controls keep
                // their registration handlers except odsfOwnerCityExit.
                if (d.kind == K::Button)
                    d.handlers = {{E::Click, control.name + suffix + QStringLiteral("Click")}};
                else
                    d.handlers.removeIf([](const TEntryHandlerRef& h) { return h.handler == QLatin1String("odsfOwnerCityExit"); });
                *this << d;
            }
        }
    }

private:
    TEntryFormDef& m_def;
    QString m_page;
    QString m_group;
};

void AddRenewalPage(Builder& b)
{
    b.Page(RenPage::Renewal, QStringLiteral("Renewal"));
    b.Group(QStringLiteral("gbPlate"), QStringLiteral(" Plate "));
    TEntryControlDef plate = Shared(QStringLiteral("odsfPlateNo"));
    plate.hint = QStringLiteral("Enter the plate number to be renewed.");
    // A local copy, so making it read-only does not touch the registration's expiry date.
    TEntryControlDef expiry = Shared(QStringLiteral("odpfExpDate"), {}, kDateHotKey);
    expiry.readOnly = true;
    b << plate
      << Shared(QStringLiteral("odpfIssDate"), {}, {{E::UserValidation, QStringLiteral("odpfIssDateUserValidation")}})
      << expiry << Shared(QStringLiteral("dblcbPlateType"));
    // The empty suffix keeps the plain control names for this page and selects the full set of
    // optional changes.
    b.Insurance({});
    b.Options({});
    b.OwnerAddresses({});
}

void AddRegCancelPage(Builder& b)
{
    b.Page(RenPage::RegCancel, QStringLiteral("Reg Cancellation"));
    b.Group(QStringLiteral("gbPlateCP"), QStringLiteral(" Plate Return "));
    // The controls of all pages share one list and are looked up by name, so this second plate
    // number and plate type need names of their own.
    b << Shared(QStringLiteral("odsfPlateNo"), QStringLiteral("odsfPlateNoCP"))
      << Shared(QStringLiteral("dblcbPlateType"), QStringLiteral("dblcbPlateTypeCP"));
}

void AddReinstatementPage(Builder& b)
{
    b.Page(RenPage::Reinstatement, QStringLiteral("Reinstatement"));
    b.Group(QStringLiteral("gbPlateRI"), QStringLiteral(" Plate "));
    b << Shared(QStringLiteral("odsfPlateNo"), QStringLiteral("odsfPlateNoRI"))
      << Shared(QStringLiteral("dblcbPlateType"), QStringLiteral("dblcbPlateTypeRI"))
      << Own(K::Button, QStringLiteral("btnGRD"), QStringLiteral("Get Reinstatement Details"), {},
             {{E::Click, QStringLiteral("btnGRDClick")}});
    // This group receives no controls: the next Group call moves the cursor on at once. It is
    // placed inside the plate group by its parent name.
    b.Group(QStringLiteral("pnlDetails"), QString(), QStringLiteral("gbPlateRI"));
    b.Group(QStringLiteral("gbFeesRI"), QStringLiteral(" Fees Collected "));
    // The page stores its amounts in fields with other names: the fee due is bound to TitleFee and
    // the fee collected, below, to PltTransFee.
    TEntryControlDef due = Own(K::Currency, QStringLiteral("odnfFeesDue"), QStringLiteral("Fees Due:"),
                               QStringLiteral("TitleFee"));
    due.readOnly = true;
    due.mask = QStringLiteral("$##,###.##");
    due.hint = QStringLiteral("The total fee due");
    // Has no field, so no record value is bound to it, and as it is read-only the clerk cannot
    // type one.
    TEntryControlDef ready = Own(K::Edit, QStringLiteral("edtReadyInstallYN"), QStringLiteral("Ready for Reinstatement"));
    ready.readOnly = true;
    b << due << Own(K::Currency, QStringLiteral("odnfFeesRI"), QStringLiteral("Fee collected"), QStringLiteral("PltTransFee"))
      << ready;
    b.Insurance(QStringLiteral("RI"));
}

void AddDupTitlePage(Builder& b)
{
    b.Page(RenPage::DupTitle, QStringLiteral("Duplicate Title"));
    b.Group(QStringLiteral("gbVehicleLR"), QStringLiteral(" Vehicle "));
    // This page takes nothing from the registration form; its controls are all declared here, with
    // the suffix "LR" on several names.
    b << Upper(Own(K::Edit, QStringLiteral("odsfPrevTitleLR"), QStringLiteral("Title Number:"), QStringLiteral("VehPrvTitleNbr")))
      << Own(K::Button, QStringLiteral("btnTitleInquiry"), QStringLiteral("Title Inquiry"), {},
             {{E::Click, QStringLiteral("actTitleInqExecute")}});
    b.Group(QStringLiteral("gbContactLR"), QStringLiteral(" Contact Information"));
    TEntryControlDef phone = Own(K::Edit, QStringLiteral("odpfOwner1PhoneLR"), QStringLiteral("Phone:"),
                                 QStringLiteral("Owner1Phone"));
    phone.mask = QStringLiteral("(999) 999-9999");
    // The contact's company is bound to Lien1Name and the alternate mailing company further down
    // to Lien2Name, so on this page the lien name fields hold companies to contact or mail to. The
    // person's name, email and phone use the Owner1 fields.
    b << Upper(Own(K::Edit, QStringLiteral("odsfConCompName"), QStringLiteral("Company:"), QStringLiteral("Lien1Name")))
      << Upper(Own(K::Edit, QStringLiteral("odsfOwner1FirstNameLR"), QStringLiteral("First Name:"),
                   QStringLiteral("Owner1FirstName"), kNameKeys))
      << Upper(Own(K::Edit, QStringLiteral("dblcbOwner1LastNameLR"), QStringLiteral("Last Name:"),
                   QStringLiteral("Owner1LastName"), kNameKeys))
      << Own(K::Edit, QStringLiteral("odsfOwner1EmailLR"), QStringLiteral("Email:"), QStringLiteral("Owner1Email"))
      << WithCodes(Own(K::CodeCombo, QStringLiteral("dblcbOwner1PhoneTypeLR"), QStringLiteral("Phone Type:"),
                       QStringLiteral("Owner1PhoneType")),
                   QStringLiteral("MAPHNTYPTBL"))
      << phone;
    b.Group(QStringLiteral("pnlAltMail"), QStringLiteral(" Alternate Mailing Address "), {}, 1,
            {{E::Exit, QStringLiteral("pnlAddressExit")}});
    // Bound to AddrChange, the same field as the "Update Owner Address" boxes of the renewal and
    // duplicate registration pages. The mail type and address controls that follow have no field,
    // so their values are not tied to the record by this definition.
    b << Own(K::CheckBox, QStringLiteral("dbcbAltMailAddr"), QStringLiteral("Use Alternate Mailing Address "),
             QStringLiteral("AddrChange"), {{E::Click, QStringLiteral("dbcbAltMailAddrClick")}})
      << Own(K::Button, QStringLiteral("btnEdit"), QStringLiteral("Edit"), {}, {{E::Click, QStringLiteral("btnEditClick")}})
      << Upper(Own(K::Edit, QStringLiteral("odsfAltCompName"), QStringLiteral("Company:"), QStringLiteral("Lien2Name"),
                   kNameKeys))
      << WithCodes(Own(K::CodeCombo, QStringLiteral("dblcbAltMailType"), QStringLiteral("Mail Type:")),
                   QStringLiteral("MAILTYPETBL"))
      << WithMax(Upper(Own(K::Edit, QStringLiteral("odsfAltStreetAddr1"), QStringLiteral("Address:"), {}, kAddressKeys)), 30)
      << WithMax(Upper(Own(K::Edit, QStringLiteral("odsfAltStreetAddr2"), QString(), {}, kAddressKeys)), 30)
      << WithCodes(Own(K::CodeCombo, QStringLiteral("dblcbAltUnitType"), QStringLiteral("Unit type/Unit:")),
                   QStringLiteral("MAADUNITTBL"))
      << WithMax(Upper(Own(K::TextCombo, QStringLiteral("dblcbAltUnit"), QString(), {}, kAddressKeys)), 5);
    // Nine characters with the digits filter hold a ZIP+4 written without its hyphen, for example
    // 019701234, as well as a plain five-digit zip.
    TEntryControlDef zip = WithMax(Own(K::TextCombo, QStringLiteral("dblcbAltZip"), QStringLiteral("Zip:"), {},
                                       {{E::Exit, QStringLiteral("dblcbAltZipExit")}}),
                                   9);
    zip.filter = TEntryFilter::Digits;
    b << zip << WithMax(Upper(Own(K::TextCombo, QStringLiteral("dblcbAltCity"), QStringLiteral("City:"))), 30)
      << WithMax(WithCodes(Own(K::CodeCombo, QStringLiteral("dblcbAltState"), QStringLiteral("State:")),
                           QStringLiteral("STATESTBL")),
                 2);
}

void AddDupRegPage(Builder& b)
{
    b.Page(RenPage::DupReg, QStringLiteral("Duplicate Registration"));
    b.Group(QStringLiteral("gbPlateDup"), QStringLiteral(" Plate "));
    b << Shared(QStringLiteral("odsfPlateNo"), QStringLiteral("odsfPlateNoDup"))
      << Shared(QStringLiteral("dblcbPlateType"), QStringLiteral("dblcbPlateTypeDup"))
      << Own(K::Button, QStringLiteral("btnPlateInq"), QStringLiteral("Plate Inquiry"), {},
             {{E::Click, QStringLiteral("actPlateInqExecute")}});
    b.Insurance(QStringLiteral("Dup"));
    b.Options(QStringLiteral("Dup"));
    // The same suffix must be passed to RenEntryAddressPanels to get the names of these panels and
    // their controls.
    b.OwnerAddresses(QStringLiteral("Dup"));
}

TEntryFormDef BuildRenEntryFormDef()
{
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmRenEntryDlg");
    def.caption = QStringLiteral("Renewal Entry");
    Builder b(def);
    // The order of these calls fixes the page indexes: Renewal 0, Reg Cancellation 1,
    // Reinstatement 2, Duplicate Title 3, Duplicate Registration 4, Documents 5. Moving a call
    // renumbers the pages.
    AddRenewalPage(b);
    AddRegCancelPage(b);
    AddReinstatementPage(b);
    AddDupTitlePage(b);
    AddDupRegPage(b);
    b.Page(RenPage::Documents, QStringLiteral("Documents"));
    // Left without controls in this definition; the documents page consists of this one named
    // group.
    b.Group(QStringLiteral("frameDocImaging"), QString());
    return def;
}

} // namespace

const TEntryFormDef& RenEntryFormDef()
{
    // Built on the first call, which C++ guarantees happens once even with several threads; the
    // reference stays valid until the program ends.
    static const TEntryFormDef def = BuildRenEntryFormDef();
    return def;
}

// Gives the registration's address panel descriptions renamed for one page of this form: an empty
// suffix matches the renewal page, "Dup" the duplicate registration page.
QList<RegEntryAddressPanel> RenEntryAddressPanels(const QString& suffix)
{
    QList<RegEntryAddressPanel> panels;
    // Taken by value, because the names are changed in place below and the registration's own
    // entries must stay as they are.
    for (RegEntryAddressPanel p : RegEntryAddressPanels()) {
        // Only the three panels that OwnerAddresses creates are kept; any other entry would name
        // controls that it does not build.
        if (p.panel != QLatin1String("pnlOwnerMail") && p.panel != QLatin1String("pnlOwnerRes")
            && p.panel != QLatin1String("pnlOwnerGarage"))
            continue;
        // Walks over pointers to the copy's own strings. With "Dup", pnlOwnerRes becomes
        // pnlOwnerResDup. An empty name stays empty, so a part the panel does not have never turns
        // into a control called just "Dup".
        for (QString* name : {&p.panel, &p.line1, &p.line2, &p.city, &p.state, &p.zip, &p.unitType, &p.unit})
            if (!name->isEmpty())
                *name += suffix;
        panels.append(p);
    }
    return panels;
}
