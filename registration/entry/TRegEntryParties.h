#pragma once
// The parties and addresses of the registration entry dialog: owner 1, owner 2, lessee 1,
// lessee 2, and the address panels of the owners, lessees, lienholders, seller and
// garage.
//
// The party name and identity fields are bound to the registration row; the addresses
// are not: they live in the row's address set (TBlobAddress), which the row's cursor
// (TRegtRow) writes into Section9 before every post. The dialog copies entries of the set into the
// plain panel controls (ShowAddress) and back (StoreAddress).
//
//   TRegEntryParties parties(form, [&] { return &row.Table(); },
//                            [&] { return row.Addresses(); });
//   parties.loadAddCheckBoxes = [this] { LoadAddCheckBoxes(); };
//   parties.zipLookup = [this](const QString& zip) { RunZipLookup(zip); };
//   parties.RegisterHandlers();
//   parties.ShowAddress(0);                      // every panel shows the set
//
// Address entries and their panels (entry number in the panel's tag):
//   1 OMA pnlOwnerMail   2 ORA pnlOwnerRes   3 SEL pnlSeller   4 LN1 pnlLien1
//   5 LN2 pnlLien2       6 LMA pnlLesseeMail 7 LRA pnlLesseeRes
//   8 GAR pnlOwnerGarage while owner 1 is not a lessor ("L"), else pnlLesseeGarage
// The ninth entry (alternate mailing) is not shown here and keeps its content.
//
// Every routine that touches the address set does nothing to it while the module has
// none (no row loaded); the panels then keep what they show.
//
// Which party fields are reset or opened, what is written and what the lease question
// asks are decided without widgets by TRegEntryPartyRules; this class applies its plans
// to the form and the row.

#include "TRegEntryPartyRules.h"

#include <QString>
#include <QStringList>

#include <functional>

class TBlobAddress;
class TEntryForm;

namespace db {
class DataSet;
} // namespace db

class TRegEntryParties {
public:
    // form: the built dialog; row: the registration row (the window's own); addresses: the
    // row's address set (may return null: then address routines do nothing).
    TRegEntryParties(TEntryForm& form, std::function<db::DataSet*()> row,
                     std::function<TBlobAddress*()> addresses);

    // Registers with the form: pnlAddressExit, btnOwnerMailResidentialClick,
    // btnOwnerGarResidentialClick, btnLesseeMailResidentialClick,
    // btnLesseeGarResidentialClick, dbchOwnerUpdateAddressClick,
    // dbchLesseeUpdateAddressClick, dblcbLessee1TypeChange, odsfFIDUserValidation.
    void RegisterHandlers();

    // The handlers RegisterHandlers binds, callable by the dialog as well.
    void pnlAddressExit(const QString& panelName);   // the panel the focus left
    void btnOwnerMailResidentialClick();             // entry 2 onto 1
    void btnOwnerGarResidentialClick();              // entry 2 onto 8
    void btnLesseeMailResidentialClick();            // entry 7 onto 6
    void btnLesseeGarResidentialClick();             // entry 7 onto 8
    void dblcbLessee1TypeChange();
    // The SSN/FID check of owner 1, lessee 1 and lessee 2: 0 accepts, -32566 ("Invalid
    // FID number. Must be 9 characters long.") refuses a non-empty number shorter than 9.
    static int FIDError(const QString& text);

    // Entry 1..9 into its panel's controls (8 into the garage panel owner 1's type
    // chooses; 9 the salvage title's alternate mailing address with its mailing type);
    // any other number: all, in order 1..9. A panel the window lacks is passed over.
    void ShowAddress(int entry);
    // The reverse: the panel's controls into the set, same numbering and order.
    void StoreAddress(int entry);

    // Owner (entries 2 and 1) and lessee (entries 7 and 6) residence and mailing
    // controls: enabled exactly when the row is editable and Update Address or the
    // party's Add box is checked.
    void EnableOwnerAddresses();
    void EnableLesseeAddresses();

    // The individual-person fields of a party: Reset empties them (the row's fields only
    // while the row is not browsing) and disables them; Enable enables them.
    void ResetOwner1Individual();
    void EnableOwner1Individual();
    void ResetOwner2();
    void EnableOwner2();
    void ResetLessee1Individual();
    void EnableLessee1Individual();
    void ResetLessee2Individual();
    void EnableLessee2Individual();

    // Applies a plan of the party rules (TRegEntryPartyRules) in its order.
    void Apply(const TRegPartyPlan& plan);
    // Resets or enables one party's field group.
    void ApplyStep(TPartyGroup group, TPartyStep step);

    void ClearOwner1Fields();
    void ClearOwner2Fields();
    void ClearOwners();   // both owners and address entries 2 and 1
    void ClearLessees();  // both lessees and address entries 7 and 6

    // A registration turning into a lease moves the owners into the lessee section;
    // turning back moves the lessees into the owner section.
    void MoveOwnersToLessees();
    void MoveLesseesToOwners();

    bool OwnerIndividualEmpty() const;
    bool LesseeSectionEmpty() const;

    // Owner 1's type when the clerk entered its combo (the "old" type of a lease change).
    void SetOwner1TypeOnEntry(const QString& type);
    QString Owner1TypeOnEntry() const { return m_owner1TypeOnEntry; }

    // Asks what to do with the party data when owner 1's type changes to or from a lease
    // and does it; newType is the type combo's new code. A window without a Lessee page
    // has nowhere to move the parties: nothing is asked or moved.
    void ConfirmLeaseChange(const QString& newType);

    // owner: the owner's garage panel shows (owner 1 not a lessor), else the lessee's.
    void ShowGaragePanel(bool owner);
    // Shows or hides the Lessee page's tab.
    void SetLesseeTabVisible(bool visible);

    // What the dialog provides: reload of the Add boxes (LoadAddCheckBoxes) and the zip
    // look-up of an address zip control (either may be empty).
    std::function<void()> loadAddCheckBoxes;
    std::function<void(const QString& zipControlName)> zipLookup;
    // Owner 1's individual fields take the Update Address box with them (disabled with
    // them, enabled with them). A title-only window keeps it apart: its box stays enabled
    // and only follows AddrChange.
    bool updateAddressWithOwner1 = true;
    // Likewise Add Owner: a salvage title's owner is a business whose type the clerk
    // cannot change, and Add Owner is what opens its addresses; it stays open and keeps
    // its mark when the individual fields are reset.
    bool addOwnerWithOwner1 = true;

    // The controls these routines enable and disable, by name (for the dialog's own
    // enabling rules). Party controls are found in the form's definition by the row
    // column they show, buttons and unbound boxes by the click handler they run.
    QStringList Owner1IndividualControls() const;
    QStringList Owner2Controls() const;
    QStringList Lessee1IndividualControls() const;
    QStringList Lessee2IndividualControls() const;
    QStringList OwnerAddressControls() const;   // entries 2 and 1
    QStringList LesseeAddressControls() const;  // entries 7 and 6
    // What a validation message about an owner or lessee address control adds for the
    // clerk: those fields stay closed until "Add Owner" ("Add Lessee") is ticked, so the
    // message says so; empty for any other control.
    QString AddressHint(const QString& control) const;
    // The control showing a row column, or running a click handler; empty when none.
    QString ControlOfField(const QString& field) const;
    QString ControlOfClick(const QString& handler) const;

private:
    db::DataSet* Row() const;
    TBlobAddress* Set() const;
    bool RowBrowsing() const;  // no row, or the row is in browse (or inactive) state
    bool RowEditing() const;   // edit, insert or set-key state
    bool RowEditable() const;  // not browsing and Status neither "V" nor "Z"

    QString FieldText(const QString& field) const;
    QString FieldDisplay(const QString& field) const;
    void SetFieldText(const QString& field, const QString& value);
    void ClearField(const QString& field);

    void SetControl(const QString& control, const QString& value);
    QString ControlText(const QString& control) const;
    bool Checked(const QString& control) const;

    // One entry into or out of its panel; ownerGarage picks the garage panel for entry 8.
    void ShowEntry(int entry, bool ownerGarage);
    void StoreEntry(int entry, bool ownerGarage);
    void UseResidential(int fromEntry, int toEntry);
    void ApplyReset(TPartyGroup group);
    QStringList ControlsOf(TPartyGroup group) const;
    void ReloadAddBoxes();
    bool OwnerGarageShown() const;

    TEntryForm& m_form;
    std::function<db::DataSet*()> m_row;
    std::function<TBlobAddress*()> m_addresses;
    QString m_owner1TypeOnEntry;
};
