/*
 * Holds what the program knows about each transaction type as rows of one constant table, and
 * answers lookups from it. A code goes through Find, which gives its row or a fallback row, so
 * callers get a usable reference for any code. Some columns refer to other data here: the conflict
 * group is itself a code looked up in the table, and the RMV class is a code of the separate class
 * list. The tables are compile-time constants, so the references, spans and pointers handed out
 * stay valid for the whole run.
 */
#include "records/RegtTransTypes.h"

#include <algorithm>

namespace {

using namespace RegtTransType;
using Family = TTransFamily;
using Wizard = TTransWizard;
namespace Dialog = RegtEntryDialog;

// The pages of the renewal window, one per type of the family, in the order of its
// page control.
constexpr TTransPageSet RenewalPage{QLatin1StringView("tsRenewal"), QLatin1StringView("Renewal Entry"), 0,
                                    QLatin1StringView(), true, false, true, true};
constexpr TTransPageSet RegCancelPage{QLatin1StringView("tsRegCancel"), QLatin1StringView("Reg Cancellation Entry"),
                                      1, QLatin1StringView("CP"), true, false, false, false};
// Index 2 is the page's place in the window and not the wizard mode, which is 5 for this type in
// the table below. The two numbers also differ for the cancellation (page 1, mode 2), so neither
// can stand in for the other.
constexpr TTransPageSet ReinstatementPage{QLatin1StringView("tsReinstatement"),
                                          QLatin1StringView("Reinstatement Entry"), 2, QLatin1StringView("RI"),
                                          false, false, false, false};
constexpr TTransPageSet DupTitlePage{QLatin1StringView("tsDupTitle"), QLatin1StringView("Duplicate Title Entry"), 3,
                                     QLatin1StringView("LR"), true, true, false, true};
constexpr TTransPageSet DupRegPage{QLatin1StringView("tsDupReg"), QLatin1StringView("Duplicate Registration Entry"), 4,
                                   QLatin1StringView("Dup"), true, true, false, true};
// All defaults: no page name, no caption and page index -1, with the VIN and the documents shown.
constexpr TTransPageSet DesignedPages{};

// The host record types.
constexpr QLatin1StringView Regt{"REGT"};
// Within the renewal family only the renewal itself is sent as RENC; its cancellations, duplicates
// and reinstatements go as REGT, like a registration. DDOC is used by the document-destruction row
// alone.
constexpr QLatin1StringView Renc{"RENC"};
constexpr QLatin1StringView Ddoc{"DDOC"};

// The columns of the validation rules: each family has its own; new issue, transfer,
// transfer reassign and the rest share the registration's.
constexpr TRuleColumns RegRules{"RegReq", "RegFunc", "RegTab"};
constexpr TRuleColumns RenewalRules{"RenReq", "RenFunc", "RegTab"};
constexpr TRuleColumns CancelRules{"PCReq", "PCFunc", "RegTab"};
constexpr TRuleColumns ReinstatementRules{"ReiReq", "ReiFunc", "RegTab"};
constexpr TRuleColumns DupRegRules{"DupRegReq", "DupRegFunc", "RegTab"};
constexpr TRuleColumns DupTitleRules{"DupReq", "DupFunc", "RegTab"};
// Title only and salvage title name a page column of their own; the sets above all take the page
// from RegTab and differ only in the requirement and routine columns.
constexpr TRuleColumns TitleRules{"TitleReq", "TitleFunc", "TitTab"};
constexpr TRuleColumns SalvageRules{"SalReq", "SalFunc", "SalTab"};

// NA, TA and NR are made by the registration wizard (the type is chosen in the entry
// window); a salvage title opens without a mark; the scratch row of the
// document-destruction report opens, from the list, as any other registration.
constexpr TTransTypeInfo Table[] = {
    {RegCancel, QLatin1StringView("Reg Cancellation"), Family::Renewal, Wizard::Renewal, 2, Dialog::Renewal, true,
     Renewal, RegCancelPage,
     Regt, CancelRules, QLatin1StringView("RC"), false, QLatin1StringView("Registration Cancellation"), {3, 0, 0}},
    {NewIssue, QLatin1StringView("New Issue"), Family::Registration, Wizard::Registration, -1, Dialog::Registration,
     true, NewIssue, DesignedPages,
     Regt, RegRules, QLatin1StringView("RI"), true, QLatin1StringView("Title and Registration"), {1, 0, 1}},
    {Renewal, QLatin1StringView("Renewal"), Family::Renewal, Wizard::Renewal, 0, Dialog::Renewal, true, Renewal,
     RenewalPage,
     Renc, RenewalRules, QLatin1StringView("ZZ"), false, QLatin1StringView("Renewal"), {2, 0, 0}},
    {Transfer, QLatin1StringView("Transfer"), Family::Registration, Wizard::Registration, -1, Dialog::Registration, true,
     NewIssue, DesignedPages,
     Regt, RegRules, QLatin1StringView("RA"), false, QLatin1StringView(), {}},
    {TransferReassign, QLatin1StringView("Transfer Reassign"), Family::Registration, Wizard::Registration, -1,
     Dialog::Registration, true, NewIssue, DesignedPages,
     Regt, RegRules, QLatin1StringView("RI"), false, QLatin1StringView(), {}},
    {DuplicateTitle, QLatin1StringView("Duplicate Title"), Family::Renewal, Wizard::Renewal, 3, Dialog::Renewal, true,
     Renewal, DupTitlePage,
     Regt, DupTitleRules, QLatin1StringView("RD"), false, QLatin1StringView("Duplicate Title"), {4, 2, 0}},
    {DuplicateReg, QLatin1StringView("Duplicate Registration"), Family::Renewal, Wizard::Renewal, 4, Dialog::Renewal,
     true, Renewal, DupRegPage,
     Regt, DupRegRules, QLatin1StringView("RP"), false, QLatin1StringView(), {}},
    {Reinstatement, QLatin1StringView("Reinstatement"), Family::Renewal, Wizard::Renewal, 5, Dialog::Renewal, true,
     Renewal, ReinstatementPage,
     Regt, ReinstatementRules, QLatin1StringView("RT"), false, QLatin1StringView(), {}},
    {TitleOnly, QLatin1StringView("Title Only"), Family::TitleOnly, Wizard::Title, -1, Dialog::TitleOnly, true, TitleOnly,
     DesignedPages,
     Regt, TitleRules, QLatin1StringView("R"), false, QLatin1StringView(), {}},
    {SalvageTitle, QLatin1StringView("Salvage title"), Family::SalvageTitle, Wizard::Salvage, -1, Dialog::SalvageTitle,
     false, SalvageTitle, DesignedPages,
     Regt, SalvageRules, QLatin1StringView("SA"), false, QLatin1StringView("Salvage Title"), {0, 1, 0}},
    {DocDestruction, QLatin1StringView(), Family::DocDestruction, Wizard::None, -1, Dialog::Registration, true, NewIssue,
     DesignedPages,
     Ddoc, RegRules, QLatin1StringView(""), false, QLatin1StringView(), {}},
};

// The row for a code that Table does not have. It behaves as a registration in family, window,
// conflict group and rules, but has no text, no wizard and no RMV class, and it issues no plate.
// Its code is empty, so a caller can tell it from a table row.
constexpr TTransTypeInfo Other{QLatin1StringView(), QLatin1StringView(), Family::Registration, Wizard::None, -1,
                               Dialog::Registration, true, NewIssue, DesignedPages, Regt, RegRules,
                               QLatin1StringView(), false, QLatin1StringView(), {}};

// The order here is the order of the report lines. Each code must match the rmvClass of a row in
// Table; "RI" serves two of them, new issue and transfer reassign. The extra blanks in captions
// such as "CANCELS  (RC)" bring them to the same 13 characters as "TITLE REG(RI)".
constexpr TRmvClass Classes[] = {
    {QLatin1StringView("RI"), QLatin1StringView("-INITIAL"), QLatin1StringView("TITLE REG(RI)")},
    {QLatin1StringView("RA"), QLatin1StringView("-TRANSFER"), QLatin1StringView("TRANSFERS(RA)")},
    {QLatin1StringView("ZZ"), QLatin1StringView("-RENEWAL"), QLatin1StringView("RENEWALS (ZZ)")},
    {QLatin1StringView("RC"), QLatin1StringView("-CANCEL"), QLatin1StringView("CANCELS  (RC)")},
    {QLatin1StringView("RT"), QLatin1StringView("-REINSTATEMENT"), QLatin1StringView("REINSTATE(RT)")},
    {QLatin1StringView("RD"), QLatin1StringView("-DUP TITLE"), QLatin1StringView("DUP TITLE(RD)")},
    {QLatin1StringView("RP"), QLatin1StringView("-DUP REGT"), QLatin1StringView("DUP REGT (RP)")},
    {QLatin1StringView("R"), QLatin1StringView("-TIT ONLY"), QLatin1StringView("TITLE ONLY(R)")},
    {QLatin1StringView("SA"), QLatin1StringView("-SALVAGE TRANS"), QLatin1StringView("SAL ONLY(SA)")},
};

// One body for both kinds of string view, so the two TransTypeOf overloads cannot drift apart. The
// first row that matches wins, so a second row with the same code would never be found.
template <class Code> const TTransTypeInfo& Find(Code code)
{
    for (const TTransTypeInfo& type : Table)
        if (code == type.code)
            return type;
    return Other;
}

} // namespace

const TTransTypeInfo& TransTypeOf(QStringView code)
{
    return Find(code);
}

const TTransTypeInfo& TransTypeOf(QLatin1StringView code)
{
    return Find(code);
}

std::span<const TTransTypeInfo> TransTypes()
{
    return Table;
}

TEntryMark EntryMarkOf(const TTransTypeInfo& type, bool newRow)
{
    // This test comes first, so a type opened without a mark gets None even for a new row.
    if (!type.entryMarked)
        return TEntryMark::None;
    return newRow ? TEntryMark::New : TEntryMark::Existing;
}

bool ConflictsWithRegistrationEntry(const TTransTypeInfo& type)
{
    // The group is a type code, so its family comes from a second lookup: a reinstatement's group
    // is Renewal, which gives true, and a transfer's is NewIssue, which gives false. A group that
    // is not in the table would count as a registration and give false.
    return TransTypeOf(type.conflictGroup).family == TTransFamily::Renewal;
}

QLatin1StringView TransTypeOfRenewalMode(int mode)
{
    // The wizard has to be tested along with the mode, because the types of the other wizards
    // carry mode -1 and would otherwise answer a call with -1. Mode 1 has no row and falls through
    // to Renewal.
    for (const TTransTypeInfo& type : Table)
        if (type.wizard == TTransWizard::Renewal && type.wizardMode == mode)
            return type.code;
    return Renewal;
}

QLatin1StringView RmvClassOf(QStringView transType)
{
    // The lookup is exact, so " TA " untrimmed would reach the fallback row and get no class
    // instead of "RA". The view returned points into the table and does not depend on the
    // argument's lifetime.
    const QStringView code = transType.trimmed();
    return code.isEmpty() ? TransTypeOf(NewIssue).rmvClass : TransTypeOf(code).rmvClass;
}

std::span<const TRmvClass> RmvClasses()
{
    return Classes;
}

QList<const TTransTypeInfo*> ImportTypes(TImportList list)
{
    // Picks the one place number that belongs to the requested list, so the filter and the sort
    // below read the same column.
    const auto place = [list](const TTransTypeInfo& type) {
        switch (list) {
        case TImportList::File:
            return type.importPlaces.file;
        case TImportList::Salvage:
            return type.importPlaces.salvage;
        case TImportList::Dealer:
            return type.importPlaces.dealer;
        }
        // Reached only for a value outside the enumeration, for which the resulting list is empty.
        return 0;
    };
    // The pointers refer to rows of the constant table; the caller must not delete them.
    QList<const TTransTypeInfo*> types;
    for (const TTransTypeInfo& type : Table)
        if (place(type) > 0)
            types << &type;
    // Table order is not list order: the file list comes out as new issue, renewal, cancellation,
    // duplicate title (places 1 to 4). The sort does not keep the order of equal places, so each
    // place must be used once per list.
    std::sort(types.begin(), types.end(),
              [&place](const TTransTypeInfo* a, const TTransTypeInfo* b) { return place(*a) < place(*b); });
    return types;
}
