#pragma once
// "Salvage Wizard": the small modal dialog the transaction list shows when the clerk
// starts a salvage title. It is the registration wizard (control number and template,
// the list's last template preselected and kept) with the salvage title's own new row:
// the type "LS" from the first post, the tax exemption "A", the alternate mailing address
// in use (InsType "Y"), the sale type "C" for a salvage yard (company Type "S") and none
// for any other company; nothing is derived from the owner type. The template's values
// are copied after these defaults (a template's DealerSale wins).
//
//   TfrmSagWizard wizard(lastTemplateName);
//   if (wizard.exec() == QDialog::Accepted)
//       ... the salvage entry window on wizard.NewRow()
//
// The object name of the dialog is "frmSagWizard".

#include "TfrmRegWizard.h"

class TfrmSagWizard : public TfrmRegWizard {
    Q_OBJECT

public:
    explicit TfrmSagWizard(QString& lastTemplateName, QWidget* parent = nullptr);

    static constexpr int HelpContext = 210;

    // The control number of the row the last salvage wizard appended, for the salvage
    // window the list opens on it (the list gives that window no new-or-existing mark);
    // empty afterwards.
    static QString TakeAppendedControl();

protected:
    void FillNewRow(db::DataSet& regt, TBlobAddress* addresses) override;
};
