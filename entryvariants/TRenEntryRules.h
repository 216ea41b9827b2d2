#pragma once
// The rules of the renewal-family entry (renewal "S", registration cancellation "CP",
// duplicate title "LR", duplicate registration "DR", reinstatement "RI") that need no
// widgets: which page and header a transaction type shows, the record preparation before
// validation and transmission, the reinstatement details kept behind "@@" in Section9,
// the insurance test of a reinstatement condition and how an inquiry's answer fills the
// row. The dialog (TfrmRenEntryDlg) hands them the row and applies what they answer to
// its controls.

#include <QList>
#include <QString>
#include <QStringList>

class TdmPELLOXTbls;
struct TVehicleInquiryAnswer;

namespace db {
class DataSet;
} // namespace db

// What the dialog shows for a transaction type (set once when it is created).
struct TRenPageSet {
    QString page;          // the one page shown ("tsRenewal" ...); empty: the designed set
    QString caption;       // the window caption
    bool vinShown = true;
    bool vinInquiryShown = false;
    bool stockShown = false;
    bool documentsShown = false;
};
TRenPageSet RenPageSetOf(const QString& transType);

// The page names of the dialog, in the order of its page control.
namespace RenPage {
inline constexpr const char* Renewal = "tsRenewal";
inline constexpr const char* RegCancel = "tsRegCancel";
inline constexpr const char* Reinstatement = "tsReinstatement";
inline constexpr const char* DupTitle = "tsDupTitle";
inline constexpr const char* DupReg = "tsDupReg";
inline constexpr const char* Documents = "tsDocSheet";
} // namespace RenPage

// The page index the validation's message jump uses for a type ("S" 0, "CP" 1, "RI" 2,
// "LR" 3, "DR" 4); -1 for another type.
int RenMessagePageIndex(const QString& transType);

// The suffix the page of a type gives its copies of a control ("S" none, "CP" "CP",
// "RI" "RI", "LR" "LR", "DR" "Dup").
QString RenControlSuffix(const QString& transType);

// The wizard mode that makes a new transaction of the type ("S" 0, "CP" 2, "LR" 3, "DR" 4,
// "RI" 5); -1 for another type.
int RenWizardModeOf(const QString& transType);

// The plate-type flag column the plate pick list is filtered on: "KELBInquiry" for a
// duplicate registration, "KELBCancel" for every other type.
QString RenPlateTypeFlag(const QString& transType);

// The three first preparation steps (Finish, Validate and Transmit): DealerNbr := dmvCode;
// PlateType := the RMV code of PlateTypeKELB and, when that is not empty, PlateTypeColor
// (PlateType followed by characters 2 and 3 of PlateTypeKELB for "PAS" on a new issue,
// else PlateType); VehColors := the two colours right-aligned to two characters with "0"
// when VehPrimColor is set, else emptied. The row must be in edit state.
void PrepareRenewalRecord(db::DataSet& row, TdmPELLOXTbls& tbls, const QString& dmvCode);

// One condition of a reinstatement: reason code, amount in cents, requirement code,
// satisfied flag and date (yyyymmdd).
struct TReinstatementCondition {
    QString reason;
    QString amountCents;
    QString requirement;
    QString satisfied;
    QString date;
};
// The conditions kept in Section9 after the first "@@" (its last character, the closing
// "@", dropped); none when Section9 holds no "@@". The text is read as comma text, "|"
// standing for ",": commas and blanks separate values, double quotes group them; values
// are taken in groups of five (a last incomplete group is dropped).
QList<TReinstatementCondition> ReinstatementConditions(const QString& section9);

// The insurance predates a condition date (yyyymmdd): false for an empty date; with an
// empty effective date true when the change date is empty or earlier; otherwise true when
// the effective date is earlier, or the change date is set and earlier. Dates are
// yyyymmdd texts, an empty one being "18991230".
bool InsurancePredatesCondition(const QString& conditionDate, const QString& effectiveDate,
                                const QString& changeDate);
// The validation codes the conditions add: "1" (once) when a condition "IPMCANCEL" or
// "IPMEXPIRE" falls after the insurance (InsurancePredatesCondition), "2" (once) when any
// other condition is not satisfied.
QStringList ReinstatementValidationCodes(const QList<TReinstatementCondition>& conditions,
                                         const QString& effectiveDate, const QString& changeDate);

// Section9 after a plate inquiry: its text before the first "@@" (when it holds none,
// all but its last character), "@@", the answer's conditions and a closing "@".
QString Section9WithConditions(const QString& section9, const QString& conditions);

// How an inquiry's answer fills the row (in edit state). kind 0 VIN, 1 title number,
// 2 plate. The owner's name goes into Owner2LastName without the licence number.
void ApplyRenewalInquiryAnswer(db::DataSet& row, int kind, const TVehicleInquiryAnswer& answer);

// A yyyymmdd text of a date column ("18991230" for an empty one).
QString RenDateText(const db::DataSet& row, const QString& field);
