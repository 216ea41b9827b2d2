#pragma once
// "Title Wizard": the small modal dialog the transaction list shows when the clerk starts
// a title-only transaction. It asks for the control number only (proposed, reserved and
// given back as the registration wizard does), stores the new MAREGT row with its
// defaults and the title-only transaction type and closes with OK; the list then opens
// the title entry dialog on that row's key.
//
//   TfrmRegthWizard wizard(this);
//   if (wizard.exec() == QDialog::Accepted)
//       ... the title entry dialog on wizard.NewRow()
//
// There is no template choice and no preload: the row takes the fixed defaults, the
// company's dealer values and the station's plate location, keeps the odometer status
// "A" as it is, and never a template's values. The row is stored with TransType "L" from
// its first post, so that a title entry cancelled at once still leaves a row of its kind.
//
// Needs dmPELLOXRegt, dmMASS and Global; ActiveCompanyId is the company. The object name
// of the dialog is "frmRegthWizard".

#include "TfrmRegWizard.h"

class TfrmRegthWizard : public TfrmRegWizard {
    Q_OBJECT

public:
    explicit TfrmRegthWizard(QWidget* parent = nullptr);

    static constexpr int HelpContext = 210;

protected:
    void FillNewRow(db::DataSet& regt, TBlobAddress* addresses) override;

private:
    // Bound as the base's last template name, which a wizard without templates never uses.
    QString m_noTemplate;
};
