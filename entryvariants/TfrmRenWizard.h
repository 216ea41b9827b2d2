#pragma once
// The wizard of the renewal family: the small modal dialog the transaction list (and the
// entry dialog's New) shows to start a renewal, a registration cancellation, a duplicate
// title, a duplicate registration or a reinstatement. It asks for the control number,
// stores the new MAREGT row of the mode's transaction type (on a cursor of its own, in one
// transaction) and closes with OK; the caller then opens TfrmRenEntryDlg on that row's
// key.
//
//   TfrmRenWizard wizard(mode, &presets, this);      // presets: modes 0 and 1 only
//   if (wizard.exec() == QDialog::Accepted)
//       ShowEntryDialog("TfrmRenEntryDlg", TEntryMark::New, wizard.NewRow());
//
// Modes: 0 new renewal, 1 renewal of an earlier transaction (the presets: proposed number
// "R..." and the earlier row's plate, insurer and owner), 2 registration cancellation,
// 3 duplicate title, 4 duplicate registration, 5 reinstatement. Modes 0 and 1 show the
// group gbInq (radio buttons rbtNew / rbtOld, edtControl, the read-only edtControl_II,
// edtName and edtPlateNo); modes 2 to 5 show gbPDR with edtControlPDR.
//
// The control number. With the company's automatic numbering the next number is drawn
// when the wizard is shown and proposed (edtControl in mode 0, edtControlPDR otherwise).
// It is given back when the wizard is left unless the new row took it: a cancelled
// wizard, another number typed, and a renewal of an earlier transaction (whose row takes
// the proposed "R" number) all give it back, so no number is lost.
//
// Needs dmPELLOXRegt and dmMASS; ActiveCompanyId is the company. The object name of the
// dialog is "frmRenWizard".

#include "services/IRegistrationFamilies.h"
#include "RegEntryOpening.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class DataSet;
} // namespace db

class TfrmRenWizard : public QDialog {
    Q_OBJECT

public:
    TfrmRenWizard(int mode, const TRenewalPresets* presets, QWidget* parent = nullptr);
    ~TfrmRenWizard() override;

    static constexpr int HelpContext = 422;

    // The transaction type and the caption of a mode.
    static QString TransTypeOfMode(int mode);
    static QString CaptionOfMode(int mode);

    // Stores the new row of the mode for the control number (TNewRegistration::
    // StoreNewRegistration): the fixed defaults of a new registration, InsVerified "N", the
    // mode's TransType (and PlateEmissionCode "P" for a cancellation), mode 1 the presets,
    // mode 3 the company's Name1 as Lien1Name. The key of the row.
    static TEntryRowKey StoreRenewalRow(int mode, const QString& control, const TRenewalPresets& presets);

    int Mode() const { return m_mode; }
    // The key of the row stored on OK (to be edited); an empty control number before.
    const TEntryRowKey& NewRow() const { return m_newRow; }

    QGroupBox* gbInq = nullptr;
    QRadioButton* rbtNew = nullptr;
    QRadioButton* rbtOld = nullptr;
    QLineEdit* edtControl = nullptr;
    QLineEdit* edtControl_II = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtPlateNo = nullptr;
    QGroupBox* gbPDR = nullptr;
    QLineEdit* edtControlPDR = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Handlers.
    void FormShow();
    void rbtNewClick();
    void rbtOldClick();
    void cmdOKClick();
    void cmdCancelClick();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void Build();
    // The box the control number is read from on OK.
    QLineEdit* ControlBox() const;

    int m_mode = 0;
    TRenewalPresets m_presets;
    QString m_proposed;
    QString m_acceptedControl;
    TEntryRowKey m_newRow;
    bool m_shown = false;
    bool m_accepted = false;
    bool m_closed = false;
};
