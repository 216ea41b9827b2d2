#pragma once
// The one table of transaction types (TransType): per code its text, its family, the
// wizard that starts a new one, the entry window that edits it and the mark that window
// is opened with, the conflict group of the entry windows, the page set the window
// shows, the host record it is sent as, its columns of the validation rules, its RMV
// class on the reports, whether it issues a plate from the inventory, and its place in
// the default import-type lists. The transaction list, its window, the entry windows,
// the transmission, the validation, the reports and the wiring ask here instead of
// telling the codes apart themselves.
//
//   const TTransTypeInfo& type = TransTypeOf(row.TransType);
//   if (!EntryDialogBusy(type.conflictGroup))
//       ShowEntryDialog(QString(type.dialog), EntryMarkOf(type, false), ...);

#include "records/RegtCodes.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

// How an entry window is opened: the list leaves the mark before it shows the window.
enum class TEntryMark {
    None,      // shown with no new-or-existing mark
    New,       // the wizard has just appended the row
    Existing,  // a row of the list
};

enum class TTransFamily {
    Registration,   // new issue, transfer, transfer reassign (and any code not in the table)
    TitleOnly,
    SalvageTitle,
    Renewal,        // renewal, registration cancellation, duplicate title and registration, reinstatement
    DocDestruction, // the document-destruction report's scratch row
};

// The wizard that makes a new transaction of the type.
enum class TTransWizard {
    None,
    Registration, // TfrmRegWizard
    Title,        // TfrmRegthWizard
    Salvage,      // TfrmSagWizard
    Renewal,      // TfrmRenWizard, in the type's mode
};

// The entry windows by their class names, under which the wiring registers them.
namespace RegtEntryDialog {
inline constexpr QLatin1StringView Registration{"TfrmRegEntryDlg"};
inline constexpr QLatin1StringView Renewal{"TfrmRenEntryDlg"};
inline constexpr QLatin1StringView TitleOnly{"TfrmRegTitleEntryDlg"};
inline constexpr QLatin1StringView SalvageTitle{"TfrmSagTitleEntryDlg"};
} // namespace RegtEntryDialog

// What the entry window shows for the type. The renewal window shows one page per type,
// with its caption; the other windows keep their designed set of pages (no page).
struct TTransPageSet {
    QLatin1StringView page;           // "tsRenewal" ...; empty: the designed set
    QLatin1StringView caption;        // the window caption
    int pageIndex = -1;               // the page's place among the type pages (message jump)
    QLatin1StringView controlSuffix;  // what the page's copies of a control end with
    bool vinShown = true;
    bool vinInquiryShown = false;
    bool stockShown = false;
    bool documentsShown = true;
};

// The columns of the validation rules (MarValid) that hold the type's requirement, its
// routine and the page its fields are on.
struct TRuleColumns {
    const char* req;
    const char* func;
    const char* page;
};

// The type's place (1, 2 ...) in each default list of import types; 0: not in it.
struct TImportPlaces {
    int file = 0;     // the file import's types
    int salvage = 0;  // the direct import of a salvage company
    int dealer = 0;   // the direct import of any other company
};

enum class TImportList { File, Salvage, Dealer };

// A class of the RMV's fee reports (TrType): its code, and the word after it on a
// bundle report's detail line and the caption of its footer line.
struct TRmvClass {
    QLatin1StringView code;
    QLatin1StringView bundleWord;
    QLatin1StringView bundleCaption;
};

struct TTransTypeInfo {
    QLatin1StringView code;
    QLatin1StringView text;  // TransTypeText; empty for a type without one
    TTransFamily family = TTransFamily::Registration;
    TTransWizard wizard = TTransWizard::None;
    int wizardMode = -1;     // the renewal wizard's mode; -1 for another wizard
    QLatin1StringView dialog;
    bool entryMarked = true; // the window shows whether the row is new or existing
    // The type whose conflict check applies: a group of the renewal family is refused
    // while the registration entry window is open, any other while the renewal window is.
    QLatin1StringView conflictGroup;
    TTransPageSet pages;
    QLatin1StringView hostRecord;  // the record type it is sent to the host as
    TRuleColumns ruleColumns;
    QLatin1StringView rmvClass;    // empty: none
    // Only a type that issues a plate takes one from the inventory, offers the plate types
    // the inventory issues, and is on the plate reports.
    bool issuesPlate = false;
    QLatin1StringView importCaption;  // its text in the import-type lists
    TImportPlaces importPlaces;
};

// The row of a code, compared exactly (no trimming, case counts); any other code, the
// empty one included, gets the row of a registration of no known type.
const TTransTypeInfo& TransTypeOf(QStringView code);
const TTransTypeInfo& TransTypeOf(QLatin1StringView code);
// Every row of the table.
std::span<const TTransTypeInfo> TransTypes();

// The mark of the type's entry window for a new row (after its wizard) or a row of the list.
TEntryMark EntryMarkOf(const TTransTypeInfo& type, bool newRow);
// True when the type's conflict group is the renewal family's.
bool ConflictsWithRegistrationEntry(const TTransTypeInfo& type);
// The type the renewal wizard makes in a mode (a renewal in modes 0 and 1 and any mode
// not in the table).
QLatin1StringView TransTypeOfRenewalMode(int mode);

// The RMV class of a row's type, trimmed first; a row without a type is an initial
// registration, a code without a class gets none (empty).
QLatin1StringView RmvClassOf(QStringView transType);
// The RMV classes in the order of the bundle report's lines.
std::span<const TRmvClass> RmvClasses();
// The types of a default import-type list, in its order.
QList<const TTransTypeInfo*> ImportTypes(TImportList list);

namespace RegtTransType {
// The renewal family: renewal, registration cancellation, duplicate title, duplicate
// registration and reinstatement, entered in their own wizard and window.
inline bool IsRenewalFamily(QStringView transType)
{
    return TransTypeOf(transType).family == TTransFamily::Renewal;
}
// True for a type that issues a new plate (a new issue).
inline bool IssuesPlate(QStringView transType)
{
    return TransTypeOf(transType).issuesPlate;
}
} // namespace RegtTransType
