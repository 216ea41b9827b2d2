#pragma once
// The new registration the registration wizard appends: the row of the typed control
// number with its fixed defaults, the station's plate location, the company's dealer
// values, the chosen template's values and its lessee, the tax exemption of a lease and
// the odometer code. No window: the wizard asks the clerk, this builds the row.
//
//   if (TNewRegistration::ControlNumberIsFree(control))
//       const TEntryRowKey key = TNewRegistration::StoreNewRegistration(
//           control, [&](db::DataSet& regt, TBlobAddress* addresses) {
//               TNewRegistration::FillDefaults(regt, templateRow, templateChosen);
//               TNewRegistration::RebuildAddressSet(regt, addresses);
//               TNewRegistration::SetOdometerCode(regt);
//           });
//   ShowEntryDialog("TfrmRegEntryDlg", TEntryMark::New, key);
//
// The new row is written on a cursor of its own (TRegtRow) in one transaction, so an
// entry window open on another registration, the list and an import running meanwhile
// never see it half made, and none of them moves under it.
//
// The company is ActiveCompanyId; the company values come from dmMASS, the plate location
// from the settings file (DefaultLoc<company>), the odometer codes from the Lookup table.

#include "RegEntryOpening.h"

#include <QString>

#include <functional>

class TBlobAddress;

namespace db {
class DataSet;
} // namespace db

class TNewRegistration {
public:
    // True when MAREGT holds no row for (active company, control); otherwise shows
    // "Control # <control> already exists for company <Name1>" (error box).
    static bool ControlNumberIsFree(const QString& control);
    // Appends the row to the registration table (opened when closed) with the fixed
    // defaults: Status "A", StatDate today, the zero ProcDate, ProcTime and BundleDate,
    // Validated false, DMSCode "MANM", AddrChange and RegiConverted "N"; clears the
    // address set when one is given. The row stays in insert state.
    static void AppendNewRegistration(db::DataSet& regt, const QString& control, TBlobAddress* addresses = nullptr);
    // The new registration of the active company with the control number: appended with
    // the fixed defaults on a cursor of its own, completed by fill (the row and its address
    // set) and stored in one transaction. When fill or the post throws nothing is stored
    // and the error goes on. The key the entry window opens on (to be edited).
    using TFillNewRow = std::function<void(db::DataSet& regt, TBlobAddress* addresses)>;
    static TEntryRowKey StoreNewRegistration(const QString& control, const TFillNewRow& fill);
    // The plate location (the station's default location of the company, else the
    // company's), the odometer status "A", the dealer sale "D" (not for a company of type
    // "I") and number; the values of the template row when one was chosen (templateRow
    // not null and templateChosen); the template's lessee as the first lessee (empty
    // without a template row); TaxExemptCode "L" for a lease owner.
    static void FillDefaults(db::DataSet& regt, db::DataSet* templateRow, bool templateChosen);
    // The part of the defaults every new row takes, with or without a template: the plate
    // location, the odometer status "A", the dealer sale "D" (not for a company of type
    // "I") and the dealer number.
    static void FillCompanyDefaults(db::DataSet& regt);
    // Every column of the template that is set goes into the registration column of the
    // same name: a text when not empty, a date when not the zero date, others when not
    // null.
    static void CopyTemplate(db::DataSet& templ, db::DataSet& regt);
    // The template's lessee into the first lessee (emptied without a template).
    static void CopyLessee(db::DataSet* templ, db::DataSet& regt);
    // Clears the row's address set and loads it again from the row's address columns;
    // nothing without a set.
    static void RebuildAddressSet(db::DataSet& regt, TBlobAddress* addresses);
    // The registration keeps its odometer code in OwnerZip: the code of its odometer
    // status, which is emptied.
    static void SetOdometerCode(db::DataSet& regt);
    // The Code of the Lookup row of the ODOMETERCODE list whose Flag1 is the odometer
    // status; empty when there is none.
    static QString OdometerCodeFor(const QString& odometerStatus);
};
