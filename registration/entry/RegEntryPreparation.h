#pragma once
// The record preparation of the registration entry dialog and the rules of its screen
// that need no widgets. Every routine works on the registration row (the current row of
// a window's own cursor, or any dataset over MAREGT) and on plain
// values the dialog reads from its controls; what the dialog then does with its controls
// is written beside each routine.
//
// Before a registration is validated and saved (Finish, Validate) the dialog runs, in
// this order:
//     ComputeTaxableAmount, SetDealerAndOwnerCount, SetLienCount, SetLesseeCount,
//     SetHostVehicleFields, PackPartiesForHost, SetRmvPlateType
// Transmit runs the same steps without SetLesseeCount. PrepareRegtRecord runs them in
// that order. None of them posts the row.
//
// The reference look-ups (registration type of a body code, RMV plate type) go through
// the reference-table module given, normally dmPELLOXTbls.

#include "RegEntryFamily.h"

#include <QString>
#include <QStringList>

#include <vector>

class TdmPELLOXTbls;
struct TRegComboExit;

namespace db {
class DataSet;
class Table;
} // namespace db

// ---------------------------------------------------------------------------------------
// The seven preparation steps.

// Puts the row into edit state (nothing when it is already being edited or inserted);
// VehTaxableAmt := VehSalesPrice - (TradeIn2Amt + TradeInAmt) in currency arithmetic (an
// overflow gives 0). A result above zero empties a TaxExemptCode of "O"; otherwise
// VehTaxableAmt := 0 and an empty TaxExemptCode becomes "O". A salvage title keeps the
// amount when above zero and 0 otherwise, and leaves TaxExemptCode alone.
void ComputeTaxableAmount(db::DataSet& row, TRegEntryFamily family = TRegEntryFamily::Registration);

// DealerNbr := dmvCode (the main company's DMVCode, see MainCompanyDMVCode); NumOwners :=
// the number of non-empty Owner1LastName / Owner2LastName as a digit ("0", "1", "2").
void SetDealerAndOwnerCount(db::DataSet& row, const QString& dmvCode);
// DMVCode of the main company row (dmMASS->CompanyMainTbl()); empty when there is none.
QString MainCompanyDMVCode();

// NumLiens := (1 when Lien1Name is neither empty nor "NO") + (1 when Lien2Name is not
// empty) as a digit; zero is written as "N".
void SetLienCount(db::DataSet& row);

// Puts a browsing row into edit state; NumLessees := the number of non-empty
// Lessee1LastName / Lessee2LastName as a digit; zero empties it.
void SetLesseeCount(db::DataSet& row);

// VehColors := HostColorCode(VehPrimColor) + HostColorCode(VehSecondColor). A VehType
// blank after trimming becomes the registration type of the body code VehBody (empty when
// the body is unknown). VehPrvTitleSt "MA" empties VehPrvTitleStHost and VehPrvTitleHost;
// any other state copies VehPrvTitleSt and VehPrvTitleNbr into them.
void SetHostVehicleFields(db::DataSet& row, TdmPELLOXTbls& tbls);
// A colour code in the host's two-character form: the last two characters of "00"
// followed by the code ("3" gives "03", "12" stays, "123" gives "23").
QString HostColorCode(const QString& color);

// The four "Add Owner" / "Add Lessee" check boxes of the dialog.
struct TPartyAddMarks {
    bool owner1 = false;
    bool owner2 = false;
    bool lessee1 = false;
    bool lessee2 = false;
};
// The four party types as the dialog reads them (PartyTypeValue).
struct TPartyTypes {
    QString owner1;
    QString owner2;
    QString lessee1;
    QString lessee2;
};
// The party types stored in the row (Owner1Type, Owner2Type, Lessee1Type, Lessee2Type).
TPartyTypes PartyTypesOfRow(const db::DataSet& row);

// Turns the parties into the host's two-party form (owner 1 and a second party; for a
// lease the lessees stand in those places):
//   1. Owner1Add, Owner2Add, Lessee1Add, Lessee2Add := "A" when marked, else empty.
//   2. Owner1ID, Owner2ID, Lessee1ID, Owner1DLStSSNHost, Owner2DLStSSNHost and the
//      second party's host fields (Owner2FirstNameHost ... Owner2SuffixHost) are cleared.
//   3. Owner 1 type "L": Owner1ID := Owner1FID; lessee 1 "C": Lessee1ID := Lessee1FID;
//      lessee 1 "I": Lessee1ID := Lessee1DL, Owner1AddHost := Lessee1Add,
//      Owner1DLStSSNHost := Lessee1DLState + Lessee1FID; in both cases an "I" lessee 2
//      becomes the second party.
//   4. Owner 1 type "C" or "F": Owner1ID := Owner1FID; an "I" owner 2 becomes the second
//      party.
//   5. Owner 1 type "I": Owner1ID := Owner1DL, Owner1AddHost := Owner1Add,
//      Owner1DLStSSNHost := Owner1DLState + Owner1FID; an "I" owner 2 becomes the second
//      party.
// The second party P fills Owner2FirstNameHost, Owner2MiddleNameHost, Owner2LastNameHost,
// Owner2TypeHost, Owner2DOBHost (P's date of birth as a date), Owner2ID (P's licence),
// Owner2AddHost, Owner2SuffixHost and Owner2DLStSSNHost (P's licence state + P's FID).
// A title-only row (family TitleOnly) has no lessees: step 1 leaves Lessee1Add and
// Lessee2Add, step 2 Lessee1ID as they are, and an owner 1 of type "L" (the leasing
// company) gets nothing more: Owner1ID stays empty and there is no second party.
// A salvage title (SalvageTitle) packs owner 1 alone: Owner1Add, Owner1ID (the FID of a
// "C" or "F", the licence of an "I") and for an "I" Owner1AddHost and Owner1DLStSSNHost;
// no other column is touched (its second-party host columns hold the contact person).
void PackPartiesForHost(db::DataSet& row, const TPartyAddMarks& marks, const TPartyTypes& types,
                        TRegEntryFamily family = TRegEntryFamily::Registration);

// PlateType := the RMV code of PlateTypeKELB (empty for an empty or unknown type).
// PlateType "PAS" on a New Issue (TransType "NA"): PlateTypeColor := "PAS" followed by
// characters 2 and 3 of PlateTypeKELB; otherwise PlateTypeColor := PlateType.
void SetRmvPlateType(db::DataSet& row, TdmPELLOXTbls& tbls);

// The seven steps in order; withLesseeCount false leaves out SetLesseeCount (Transmit).
// A title-only row takes neither SetLesseeCount nor SetRmvPlateType and packs its parties
// as a title (PackPartiesForHost); a salvage title also leaves out SetLienCount.
void PrepareRegtRecord(db::DataSet& row, TdmPELLOXTbls& tbls, const QString& dmvCode,
                       const TPartyAddMarks& marks, const TPartyTypes& types, bool withLesseeCount,
                       TRegEntryFamily family = TRegEntryFamily::Registration);

// ---------------------------------------------------------------------------------------
// Rules of the screen.

// A party type as the dialog reads it: the combo's code while the "Owner" page is the
// active page, otherwise the row's field the combo is bound to.
QString PartyTypeValue(bool ownerPageActive, const QString& comboCode, const db::DataSet& row,
                       const QString& fieldName);

// What the lessee page rule decided.
enum class TLesseePageAction {
    Show,               // show the "Lessee" tab
    Hide,               // hide it
    ClearLesseesAndHide // the clerk chose to delete the lessee data: put the row into edit
                        // state unless it is already being edited, ClearLessees, post when
                        // the row was modified, then hide the tab
};
// Owner 1 type (PartyTypeValue) "L": Show. Otherwise an empty lessee section
// (LesseeSectionEmpty): Hide. Otherwise asks "There is information on the lessee page,
// however, owner 1 type is "<type>".<CR>Would you like to delete lessee information?"
// (Yes/No): Yes ClearLesseesAndHide, No Show.
TLesseePageAction LesseePageRule(const QString& owner1Type, bool lesseeSectionEmpty);

// Writes a combo exit's row fields (TRegEntryScreenState::TaxExemptionExit,
// VehicleTypeExit) to the row.
void ApplyComboExitToRow(db::DataSet& row, const TRegComboExit& exit);

// The tax exemption combo's exit rule. "GIFT": TradeInAmt, TradeIn2Amt, VehSalesPrice and
// VehTaxableAmt are emptied (only while the row is being edited or inserted; a browsing
// row is read-only and stays as it is) and the answer is false: the dialog disables
// odnfVehTradeInAmt and odnfVehPrice. Any other code answers true: the dialog enables
// those two controls.
bool ApplyTaxExemptionRule(db::DataSet& row, const QString& comboCode);

// The vehicle type rule (the vehicle type combo's exit; once at dialog creation). Status
// "A" with VehType "TL": VehFuelType, VehOdometer and OwnerZip (the odometer code) are
// emptied (only while the row is being edited or inserted) and the answer is false: the
// dialog disables dblcbVehMotive, odpfVehOdom and dblcbOdomCode. Otherwise true: it
// enables them. The dialog then runs ApplyBodyFilterForVehType on the body pick table.
bool ApplyVehicleTypeRule(db::DataSet& row);

// The Issuable classes of the bodies offered for a vehicle type: "AH", "AM", "BU", "CM",
// "EQ", "FT", "LS", "PS" give P and PC; "TK" PC; "ST" T1 and T2; "TL" T2 and T3; "MC" and
// "MP" M. Any other type (also the empty one) gives an empty list.
QStringList BodyClassesForVehType(const QString& vehType);
// Unfilters the body pick table (Mabodtyp), sets its filter for the vehicle type (the
// rows whose Issuable is one of BodyClassesForVehType) and filters it again; a type
// without classes leaves the filter that was in force.
void ApplyBodyFilterForVehType(db::Table& bodies, const QString& vehType);

// The six lienholder 2 controls and the row fields they show.
struct TLien2Control {
    const char* control;
    const char* field;
};
extern const TLien2Control Lien2Controls[6];
// EnableLien2: the names of the lienholder 2 controls that take the new enabled state.
// With force, or while the dialog itself is enabled, all six; otherwise only those whose
// row field is empty.
QStringList Lien2ControlsToSet(const db::DataSet& row, bool force, bool dialogEnabled);

// LoadRequiredDocTypes: DocType1, DocType2 and DocType3 one after the other with every
// "|" turned into ","; the dialog hands it to the document frame (LoadDocTypes).
QString RequiredDocTypes(const db::DataSet& row);

// FocusFirstControl: the controls tried, in order, on the active page ("Vehicle",
// "Owner", "Lessee", "Lien/Insurance", "Plate/Fees"); the dialog focuses the first
// enabled one. Other pages give an empty list (nothing is focused). A title-only window
// has the pages "Lien" (the first lienholder's code combo) and "Plate/Fees" (the group
// " Sales or Use Tax ", gbPurchase) instead.
QStringList FirstControlsOfPage(const QString& pageCaption, TRegEntryFamily family = TRegEntryFamily::Registration);
