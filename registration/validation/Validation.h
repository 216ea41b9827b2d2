#pragma once
// The validation as the windows and services call it: on their own registration row and
// its address set, with the registration module's message table, the reference module
// and the main company row of the company module. See ValidationEngine.h for what a
// validation does and ValidationRules.h for the rule routines.
//
//   row.Table().Edit();
//   ValidateRegtRecord(row.Table(), row.Addresses());   // messages in MAREGMSG, Errors, Validated
//   row.Table().Post();

#include <QString>
#include <QStringList>

class TBlobAddress;

namespace db {
class DataSet;
} // namespace db

// Validates the registration row (in edit or insert state; the caller posts it) with its
// address set (null when none is loaded). The documents list (renewal family) goes to the
// rule routines that read it; callers without one pass nothing.
void ValidateRegtRecord(db::DataSet& regt, TBlobAddress* addresses, const QStringList* documents = nullptr);

// Forgets that the trade-ins of the registration were confirmed: the entry dialogs call
// it for their record when they are created and when a trade-in amount or the MSRP
// changes.
void ClearTradeInVerification(int companyId, const QString& control);
