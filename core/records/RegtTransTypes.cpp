#include "records/RegtTransTypes.h"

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
constexpr TTransPageSet ReinstatementPage{QLatin1StringView("tsReinstatement"),
                                          QLatin1StringView("Reinstatement Entry"), 2, QLatin1StringView("RI"),
                                          false, false, false, false};
constexpr TTransPageSet DupTitlePage{QLatin1StringView("tsDupTitle"), QLatin1StringView("Duplicate Title Entry"), 3,
                                     QLatin1StringView("LR"), true, true, false, true};
constexpr TTransPageSet DupRegPage{QLatin1StringView("tsDupReg"), QLatin1StringView("Duplicate Registration Entry"), 4,
                                   QLatin1StringView("Dup"), true, true, false, true};
constexpr TTransPageSet DesignedPages{};

// NA, TA and NR are made by the registration wizard (the type is chosen in the entry
// window); a salvage title opens without a mark; the scratch row of the
// document-destruction report opens, from the list, as any other registration.
constexpr TTransTypeInfo Table[] = {
    {RegCancel, QLatin1StringView("Reg Cancellation"), Family::Renewal, Wizard::Renewal, 2, Dialog::Renewal, true,
     Renewal, RegCancelPage},
    {NewIssue, QLatin1StringView("New Issue"), Family::Registration, Wizard::Registration, -1, Dialog::Registration,
     true, NewIssue, DesignedPages},
    {Renewal, QLatin1StringView("Renewal"), Family::Renewal, Wizard::Renewal, 0, Dialog::Renewal, true, Renewal,
     RenewalPage},
    {Transfer, QLatin1StringView("Transfer"), Family::Registration, Wizard::Registration, -1, Dialog::Registration, true,
     NewIssue, DesignedPages},
    {TransferReassign, QLatin1StringView("Transfer Reassign"), Family::Registration, Wizard::Registration, -1,
     Dialog::Registration, true, NewIssue, DesignedPages},
    {DuplicateTitle, QLatin1StringView("Duplicate Title"), Family::Renewal, Wizard::Renewal, 3, Dialog::Renewal, true,
     Renewal, DupTitlePage},
    {DuplicateReg, QLatin1StringView("Duplicate Registration"), Family::Renewal, Wizard::Renewal, 4, Dialog::Renewal,
     true, Renewal, DupRegPage},
    {Reinstatement, QLatin1StringView("Reinstatement"), Family::Renewal, Wizard::Renewal, 5, Dialog::Renewal, true,
     Renewal, ReinstatementPage},
    {TitleOnly, QLatin1StringView("Title Only"), Family::TitleOnly, Wizard::Title, -1, Dialog::TitleOnly, true, TitleOnly,
     DesignedPages},
    {SalvageTitle, QLatin1StringView("Salvage title"), Family::SalvageTitle, Wizard::Salvage, -1, Dialog::SalvageTitle,
     false, SalvageTitle, DesignedPages},
    {DocDestruction, QLatin1StringView(), Family::DocDestruction, Wizard::None, -1, Dialog::Registration, true, NewIssue,
     DesignedPages},
};

constexpr TTransTypeInfo Other{QLatin1StringView(), QLatin1StringView(), Family::Registration, Wizard::None, -1,
                           Dialog::Registration, true, NewIssue, DesignedPages};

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
    if (!type.entryMarked)
        return TEntryMark::None;
    return newRow ? TEntryMark::New : TEntryMark::Existing;
}

bool ConflictsWithRegistrationEntry(const TTransTypeInfo& type)
{
    return TransTypeOf(type.conflictGroup).family == TTransFamily::Renewal;
}

QLatin1StringView TransTypeOfRenewalMode(int mode)
{
    for (const TTransTypeInfo& type : Table)
        if (type.wizard == TTransWizard::Renewal && type.wizardMode == mode)
            return type.code;
    return Renewal;
}
