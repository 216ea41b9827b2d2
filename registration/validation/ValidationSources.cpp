/*
 * Gathers what the validation rules read and gives them one way to fetch field text, amounts and
 * address parts. FromModules collects the program-wide tables, and FromRow adds the record and its
 * addresses on top. The record is held by pointer, so it must outlive the sources, and it must be
 * set before a column is read.
 */
#include "ValidationSources.h"

#include "TdmPELLOXRegt.h"
#include "ValidationTradeInMarks.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Table.h"
#include "records/TBlobAddress.h"

TRegtValidationSources TRegtValidationSources::FromModules(const QStringList* documents)
{
    TRegtValidationSources sources;
    if (dmPELLOXRegt)
        sources.Messages = dmPELLOXRegt->RegtMsgTbl();
    sources.Tbls = dmPELLOXTbls;
    // A closed or empty company table is not taken over, so the company checks below can read the
    // current row without testing for one.
    if (dmMASS && dmMASS->CompanyMainTbl()->Active() && !dmMASS->CompanyMainTbl()->IsEmpty())
        sources.Company = dmMASS->CompanyMainTbl();
    if (documents)
        sources.Documents = *documents;
    return sources;
}

TRegtValidationSources TRegtValidationSources::FromRow(db::DataSet& regt, TBlobAddress* addresses,
                                                       const QStringList* documents)
{
    TRegtValidationSources sources = FromModules(documents);
    sources.Regt = &regt;
    sources.Addresses = addresses;
    return sources;
}

QString TRegtValidationSources::Text(const QString& column) const
{
    return Regt->FieldByName(column)->AsString().trimmed();
}

Currency TRegtValidationSources::Amount(const QString& column) const
{
    return Regt->FieldByName(column)->AsCurrency();
}

// A name with an underscore addresses a part of the address object by two digits: one ending in
// "_23" reads entry 2, part 3. Names without one are columns, returned untrimmed, so callers trim
// before testing for blanks.
QString TRegtValidationSources::FieldValue(const QString& name) const
{
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 0)
        return Regt->FieldByName(name)->AsString();
    if (!Addresses)
        return QString();
    bool ok = false;
    const int number = name.mid(underscore + 1, 2).toInt(&ok);
    if (!ok)
        return QString();
    return Addresses->GetField(number / 10, number % 10);
}

bool TRegtValidationSources::IsAddressEmpty(int entry) const
{
    return !Addresses || Addresses->IsEmptyAddress(entry);
}

QString TRegtValidationSources::CompanyType() const
{
    return Company ? Company->FieldByName(QStringLiteral("Type"))->AsString().trimmed() : QString();
}

bool TRegtValidationSources::CompanyKeepsNoStock() const
{
    // CompL2 holds the text "True" or "False".
    return Company && Company->FieldByName(QStringLiteral("CompL2"))->AsBoolean();
}

TTradeInVerificationMarks& TRegtValidationSources::TradeInMarks() const
{
    // Marks supplied with the sources take precedence over the shared instance. The reference lets
    // a rule store its confirmation where later runs find it.
    return Marks ? *Marks : TTradeInVerificationMarks::Instance();
}
