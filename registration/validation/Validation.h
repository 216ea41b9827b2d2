#pragma once
// The validation as the windows call it: on the current row of the registration module
// (dmPELLOXRegt->RegtTbl), with its address set and message table, the reference module
// and the main company row of the company module. See ValidationEngine.h for what a
// validation does and ValidationRules.h for the rule routines.
//
//   RegtTbl->Edit();
//   ValidateRegtRecord();          // messages in MAREGMSG, Errors, Validated
//   RegtTbl->Post();

#include <QString>
#include <QStringList>

class TBlobAddress;

namespace db {
class DataSet;
} // namespace db

// Validates the current registration row (in edit or insert state; the caller posts it).
// The documents list (renewal family) goes to the rule routines that read it; callers
// without one pass nothing.
void ValidateRegtRecord(const QStringList* documents = nullptr);
// The same on a window's own registration row and its address set.
void ValidateRegtRecord(db::DataSet& regt, TBlobAddress* addresses, const QStringList* documents = nullptr);

// The steps of ValidateRegtRecord on the current registration row.
void ClearValidationMessages();
void AddValidationMessage(const QString& description, int section, int fieldNum, bool& firstMessage, int code);
int RunRegtRuleRoutine(int number, const QString& fieldName, const QStringList* documents = nullptr);

// A field of the current registration as text: a column by name, or a field of the
// address set for a name with "_" (OMA_14: entry 1, field 4; empty without a set).
QString GetRegtFieldValue(const QString& fieldName);
// Whether an address entry of the current registration is empty (true without a set).
bool IsRegtAddressEmpty(int entry);

// Forgets that the trade-ins of the registration were confirmed: the entry dialogs call
// it for their record when they are created and when a trade-in amount or the MSRP
// changes.
void ClearTradeInVerification(int companyId, const QString& control);
