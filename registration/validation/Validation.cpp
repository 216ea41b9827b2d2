/*
 * Passes validation calls to the engine, with sources built anew from the caller's row, and
 * clearing calls to the shared trade-in marks.
 */
#include "Validation.h"

#include "ValidationEngine.h"
#include "ValidationTradeInMarks.h"

void ValidateRegtRecord(db::DataSet& regt, TBlobAddress* addresses, const QStringList* documents)
{
    TRegtValidator(TRegtValidationSources::FromRow(regt, addresses, documents)).ValidateRegtRecord();
}

void ClearTradeInVerification(int companyId, const QString& control)
{
    TTradeInVerificationMarks::Instance().Clear(companyId, control);
}
