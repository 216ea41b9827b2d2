#pragma once
// The codes a registration row (MAREGT and the tables of its layout) carries, and the
// names of the columns the registration windows and their services read by name. One
// place, so that "Z" means "complete" in every file that asks.
//
//   if (regt.FieldByName(RegtColumn::Status)->AsString() == RegtStatus::Complete) ...

#include <QLatin1StringView>

// Status: how far a registration has come with the host.
namespace RegtStatus {
inline constexpr QLatin1StringView Incomplete{"A"};
inline constexpr QLatin1StringView Transmit{"B"};
inline constexpr QLatin1StringView Hold{"H"};
inline constexpr QLatin1StringView Pending{"P"};
inline constexpr QLatin1StringView Reserved{"R"};
inline constexpr QLatin1StringView Validated{"V"};
inline constexpr QLatin1StringView Complete{"Z"};
} // namespace RegtStatus

// TransType: the kind of transaction. What each type means to the windows (its family,
// wizard, entry window and pages) is in the table of RegtTransTypes.h.
namespace RegtTransType {
inline constexpr QLatin1StringView NewIssue{"NA"};
inline constexpr QLatin1StringView Transfer{"TA"};
inline constexpr QLatin1StringView TransferReassign{"NR"};
inline constexpr QLatin1StringView Renewal{"S"};
inline constexpr QLatin1StringView RegCancel{"CP"};
inline constexpr QLatin1StringView DuplicateTitle{"LR"};
inline constexpr QLatin1StringView DuplicateReg{"DR"};
inline constexpr QLatin1StringView Reinstatement{"RI"};
inline constexpr QLatin1StringView TitleOnly{"L"};
inline constexpr QLatin1StringView SalvageTitle{"LS"};
inline constexpr QLatin1StringView DocDestruction{"D"};
} // namespace RegtTransType

// Column names.
namespace RegtColumn {
inline constexpr QLatin1StringView CompanyId{"CompanyID"};
inline constexpr QLatin1StringView Control{"Control"};
inline constexpr QLatin1StringView TransType{"TransType"};
inline constexpr QLatin1StringView TransDesc{"TransDesc"};
inline constexpr QLatin1StringView Status{"Status"};
inline constexpr QLatin1StringView StatusText{"StatusText"};
inline constexpr QLatin1StringView StatDate{"StatDate"};
inline constexpr QLatin1StringView Validated{"Validated"};
inline constexpr QLatin1StringView Selected{"Selected"};
inline constexpr QLatin1StringView FullName{"FullName"};
inline constexpr QLatin1StringView PlateNo{"PlateNo"};
inline constexpr QLatin1StringView StickerNo{"StickerNo"};
inline constexpr QLatin1StringView PlateLocation{"PlateLocation"};
inline constexpr QLatin1StringView ProcDate{"ProcDate"};
inline constexpr QLatin1StringView Errors{"Errors"};
} // namespace RegtColumn
