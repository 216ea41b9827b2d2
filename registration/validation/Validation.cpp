#include "Validation.h"

#include "ValidationEngine.h"
#include "ValidationTradeInMarks.h"

void ValidateRegtRecord(const QStringList* documents)
{
    TRegtValidator(TRegtValidationSources::FromModules(documents)).ValidateRegtRecord();
}

void ValidateRegtRecord(db::DataSet& regt, TBlobAddress* addresses, const QStringList* documents)
{
    TRegtValidator(TRegtValidationSources::FromRow(regt, addresses, documents)).ValidateRegtRecord();
}

void ClearValidationMessages()
{
    TRegtValidator(TRegtValidationSources::FromModules()).ClearValidationMessages();
}

void AddValidationMessage(const QString& description, int section, int fieldNum, bool& firstMessage, int code)
{
    TRegtValidator(TRegtValidationSources::FromModules()).AddValidationMessage(description, section, fieldNum,
                                                                                firstMessage, code);
}

int RunRegtRuleRoutine(int number, const QString& fieldName, const QStringList* documents)
{
    return TRegtValidator(TRegtValidationSources::FromModules(documents)).RunRegtRuleRoutine(number, fieldName);
}

QString GetRegtFieldValue(const QString& fieldName)
{
    return TRegtValidationSources::FromModules().FieldValue(fieldName);
}

bool IsRegtAddressEmpty(int entry)
{
    return TRegtValidationSources::FromModules().IsAddressEmpty(entry);
}

void ClearTradeInVerification(int companyId, const QString& control)
{
    TTradeInVerificationMarks::Instance().Clear(companyId, control);
}
