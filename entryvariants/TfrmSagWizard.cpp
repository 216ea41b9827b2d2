#include "TfrmSagWizard.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtCodes.h"
#include "session/SessionState.h"
#include "wizard/TNewRegistration.h"
#include "data/CompanyRow.h"

#include <utility>

namespace {
QString CompanyType()
{
    return CompanyText(dmMASS->MASSData(), ActiveCompanyId(), "Type");
}
} // namespace

TfrmSagWizard::TfrmSagWizard(QString& lastTemplateName, QWidget* parent) : TfrmRegWizard(lastTemplateName, parent)
{
    setObjectName(QStringLiteral("frmSagWizard"));
    setWindowTitle(QStringLiteral("Salvage Wizard"));
}

namespace {
QString appendedControl;
} // namespace

QString TfrmSagWizard::TakeAppendedControl()
{
    return std::exchange(appendedControl, QString());
}

void TfrmSagWizard::FillNewRow(db::DataSet& regt, TBlobAddress* addresses)
{
    regt.FieldByName(QStringLiteral("TaxExemptCode"))->SetAsString(QStringLiteral("A"));
    TNewRegistration::FillCompanyDefaults(regt);
    regt.FieldByName(QStringLiteral("InsType"))->SetAsString(QStringLiteral("Y"));
    // A salvage yard sells as a company; no other company has a sale type of its own.
    regt.FieldByName(QStringLiteral("DealerSale"))
        ->SetAsString(CompanyType() == QLatin1String("S") ? QStringLiteral("C") : QString());
    db::DataSet* templ = dmPELLOXRegt->RegtTemplateRegtTbl();
    const bool haveTemplate = templ && templ->Active() && !templ->IsEmpty();
    if (TemplateChosen() && haveTemplate)
        TNewRegistration::CopyTemplate(*templ, regt);
    TNewRegistration::CopyLessee(haveTemplate ? templ : nullptr, regt);
    // The kind goes in with the first post (whatever a template holds): every stored row
    // says what it is.
    regt.FieldByName(RegtColumn::TransType)->SetAsString(QString(RegtTransType::SalvageTitle));
    TNewRegistration::RebuildAddressSet(regt, addresses);
    TNewRegistration::SetOdometerCode(regt);
    appendedControl = regt.FieldByName(RegtColumn::Control)->AsString();
}
