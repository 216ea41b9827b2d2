#include "TfrmRegthWizard.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "records/RegtCodes.h"
#include "wizard/TNewRegistration.h"

TfrmRegthWizard::TfrmRegthWizard(QWidget* parent)
    : TfrmRegWizard(Templates::None, m_noTemplate, parent)
{
    setObjectName(QStringLiteral("frmRegthWizard"));
    setWindowTitle(QStringLiteral("Title Wizard"));
}

void TfrmRegthWizard::FillNewRow(db::DataSet& regt, TBlobAddress* addresses)
{
    TNewRegistration::FillCompanyDefaults(regt);
    // The kind goes in with the first post: every stored row says what it is.
    regt.FieldByName(RegtColumn::TransType)->SetAsString(QString(RegtTransType::TitleOnly));
    TNewRegistration::RebuildAddressSet(regt, addresses);
}
