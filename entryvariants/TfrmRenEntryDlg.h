#pragma once
// "Renewal Entry": the window in which a clerk edits one transaction of the renewal
// family (renewal "S", registration cancellation "CP", duplicate title "LR", duplicate
// registration "DR", reinstatement "RI"), on a cursor of its own (TRegtRow) that no other
// window moves. A child window of the main window; the transaction list opens it on the
// key of a row of the family or right after the wizard (TfrmRenWizard) appended one.
//
// Layout: the status panel pnlStatus (osfControl, the VIN odsfVehVin with btnVINInquiry,
// the stock number odsfVehStock, lblStatus), the toolbar (New, Finish, Cancel, Print,
// Transmit, Validate, Help), the pages pgcRenEntry built from RenEntryFormDef by
// TEntryForm (only the page of the row's type is shown, and "Documents" for "S", "DR"
// and "LR"), and under the splitter the message list lbMessages.
//
// The window is the registration window in the renewal family (TRegEntryFamily::Renewal):
// the frame, the status panel, the toolbar, Finish, Cancel, the close and the message list
// are the registration window's, and this class adds the vehicle header fields, the pages'
// handlers and the renewal's screen rules through the registration window's hooks. As
// there, the row stays in edit state while the window is open, and is saved when closed
// any other way than Finish or Cancel. There is no plate reservation in the inventory and
// no party pick list.

#include "TfrmRegEntryDlg.h"
#include "TRenEntryRules.h"
#include "TRenEntryScreenState.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfrmRenEntryDlg : public TfrmRegEntryDlg {
    Q_OBJECT

public:
    explicit TfrmRenEntryDlg(QWidget* parent = nullptr);
    ~TfrmRenEntryDlg() override;

    static constexpr int HelpContext = 527;

    // Set from the first activation of a renewal dialog until it is destroyed.
    static bool RenewalDialogActive();

    // --- the renewal's own header fields and controls ---
    QLineEdit* odsfVehVin = nullptr;
    QLineEdit* odsfVehStock = nullptr;
    QPushButton* btnVINInquiry = nullptr;
    // The pages (the registration window's pgcRegiEnt, named for the renewal).
    QTabWidget* pgcRenEntry = nullptr;
    QTreeWidget* lvListGrid = nullptr;
    QAction* actVINInq = nullptr;
    QAction* actTitleInq = nullptr;
    QAction* actPlateInq = nullptr;

    void FormActivate() override;
    void RefreshScreenState() override;

    // --- routines ---
    void RefreshRenewalScreen();
    void EnableRenewalControls();
    void EnableInsuranceControls();
    // suffix "" ("Renewal" page) or "Dup".
    void EnableAddressControls(const QString& suffix);
    void ShowRenewalAddresses(int entry);
    void StoreRenewalAddresses(int entry);
    // Refills lvListGrid from Section9; with codes, the validation codes of the
    // conditions are added to it.
    void ShowReinstatementDetails(QStringList* codes);
    // The vehicle inquiry of the family: kind 0 VIN, 1 title number, 2 plate.
    void RunRenewalInquiry(const QString& value, const QString& plateType, int kind);
    void SetControlsEnabled(const QStringList& controls, bool enabled);

    // --- page handlers ---
    void VerifyInsuranceClick();
    void dbchUpdateAddressDupClick();
    void ZipExit(const QString& zipControl);
    void UseResidential(int toEntry, const QString& suffix);
    void odsfVehVinEdited();
    void dbcbAltMailAddrClick();
    void btnEditClick();
    void btnGRDClick();
    void UpdateInquiryActions();

protected:
    void showEvent(QShowEvent* event) override;

    std::optional<TEntryRowKey> RunNewWizard() override;
    bool ReadyToValidate() override;
    bool ReadyToTransmit() override;
    void PrepareAndValidate() override;
    void PrepareForTransmit() override;
    void TransmitRow(db::DataSet& row) override;
    void SaveRow(db::DataSet& row) override;
    void CancelRow(db::DataSet& row) override;
    void FamilyClose() override;
    void LeaveFocusedControl() override;
    void TrapEntered(QWidget* trap, bool turned) override;
    void PageChanged(int index) override;
    int HomePageIndex() const override;
    int DefaultHelpContext() const override { return HelpContext; }

private:
    void BuildHeader();
    void BuildRenewalControls();
    void RegisterHandlers();
    void FormCreate();
    void ApplyPageSet();
    void FilterPlateTypes();
    void FillLookupCombos();

    bool Checked(const QString& box) const;
    QString TransType() const;
    // What the screen state is computed from, and its enabling applied in its order.
    TRenScreenFacts ScreenFacts() const;
    void ApplyEnabling(const TRenEnabling& enabling);

    // Visits each address control of the entry (0: all) on the type's page with its
    // address set entry and field.
    void WalkRenewalAddresses(int entry, const std::function<void(const QString& control, int entry, int field)>& visit);
    void ShowHeader();
    void CommitHeader();
    void PrepareForHost();

    TRenPageSet m_pageSet;
    bool m_activated = false;
};

// Registers "TfrmRenEntryDlg" with the main window's registry of child windows.
void RegisterRenewalForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
