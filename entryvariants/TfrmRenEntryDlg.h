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
// As the registration dialog, the window keeps the row in edit state while it is open, and saves when closed any other way than
// Finish or Cancel. There is no plate reservation in the inventory and no party pick list.
// The services of later parts (print selection, help, the imaging frame) are the
// registration dialog's hooks (RegEntryHooks()).

#include "EntryDialogHelpers.h"
#include "RegEntryOpening.h"
#include "TRenEntryRules.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TEntryController;
class TEntryForm;
class TBlobAddress;
class TRegtRow;
struct TEntryEventArgs;

namespace db {
class DataSet;
} // namespace db

class TfrmRenEntryDlg : public QWidget, public IEntryRowWindow {
    Q_OBJECT

public:
    explicit TfrmRenEntryDlg(QWidget* parent = nullptr);
    ~TfrmRenEntryDlg() override;

    static constexpr int HelpContext = 527;

    // Set from the first activation of a renewal dialog until it is destroyed.
    static bool RenewalDialogActive();

    // The row: the window's own cursor, and the address set of its row.
    db::DataSet& RegtTable() const;
    TBlobAddress* Addresses() const;
    TEntryRowKey EntryRow() const override;
    TEntryForm& Form() const { return *m_form; }
    TEntryMark Mark() const { return m_mark; }

    // --- the frame's own controls ---
    QWidget* pnlStatus = nullptr;
    QLineEdit* osfControl = nullptr;
    QLineEdit* odsfVehVin = nullptr;
    QLineEdit* odsfVehStock = nullptr;
    QPushButton* btnVINInquiry = nullptr;
    QLabel* lblStatus = nullptr;
    // The outcome of the last Validate ("No errors found."), cleared when the status is shown.
    QLabel* lblValidation = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnTransmit = nullptr;
    QToolButton* btnValidate = nullptr;
    QToolButton* btnHelp = nullptr;
    QSplitter* splitMsg = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlPrior = nullptr;
    QWidget* pnlNext = nullptr;
    QTabWidget* pgcRenEntry = nullptr;
    QListWidget* lbMessages = nullptr;
    QTreeWidget* lvListGrid = nullptr;
    QAction* actVINInq = nullptr;
    QAction* actTitleInq = nullptr;
    QAction* actPlateInq = nullptr;

    // --- life cycle and toolbar ---
    void FormCreate();
    void FormActivate();
    void FormClose();
    void btnSaveClick();
    void btnCancelClick();
    void btnValidateClick();
    void btnTransmitClick();
    void btnNewClick();
    void btnPrintClick();
    void btnHelpClick();
    void osfControlExit();
    void splitMsgMoved();

    // --- routines ---
    void SaveRenewal(bool close);
    void CancelRenewal(bool close);
    void RefreshRenewalScreen();
    void EnableRenewalControls();
    void EnableInsuranceControls();
    // suffix "" ("Renewal" page) or "Dup".
    void EnableAddressControls(const QString& suffix);
    void ShowRenewalAddresses(int entry);
    void StoreRenewalAddresses(int entry);
    void ShowRenewalMessages();
    void ShowRenewalStatus();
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
    void btnGVWToRVWClick();
    void odsfVehVinEdited();
    void dbcbAltMailAddrClick();
    void btnEditClick();
    void btnGRDClick();
    void UpdateInquiryActions();

    bool Finished() const { return m_finished; }
    bool Cancelled() const { return m_cancelled; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFrame();
    void BuildStatusPanel();
    void BuildToolBar();
    void RegisterHandlers();
    void ApplyPageSet();
    void FilterPlateTypes();
    void FillLookupCombos();

    QString Text(const QString& field) const;
    void SetText(const QString& field, const QString& value);
    bool Browsing() const;
    bool Editing() const;
    bool Editable() const;
    bool EnsureEdit();
    bool Checked(const QString& box) const;
    QString CompanyField(const QString& field) const;
    QString TransType() const;
    // The suffix of the page with the insurance group of the type ("", "RI", "Dup"); null
    // for a type without one.
    QString InsuranceSuffix() const;

    // Visits each address control of the entry (0: all) on the type's page with its
    // address set entry and field.
    void WalkRenewalAddresses(int entry, const std::function<void(const QString& control, int entry, int field)>& visit);
    void ShowHeader();
    void CommitHeader();
    void LeaveFocusedControl();
    // Finish and Validate: the three first steps, the addresses stored, the validation,
    // the addresses shown again.
    void PrepareAndValidate();
    void PrepareForHost();
    void CloseWindow();
    void TurnPage(int step);

    bool Guarded(const std::function<void()>& handler) { return RunGuarded(handler); }

    std::unique_ptr<TEntryForm> m_form;
    std::unique_ptr<TEntryController> m_ownController;
    std::unique_ptr<TRegtRow> m_row;
    QList<db::DataSet*> m_openedLookups;
    TEntryMark m_mark = TEntryMark::None;
    bool m_newRow = false;         // the row was appended by a wizard for this window
    TRenPageSet m_pageSet;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_closing = false;
    bool m_activated = false;
};

// Registers "TfrmRenEntryDlg" with the main window's registry of child windows.
void RegisterRenewalForms(
    const std::function<void(const QString&, std::function<QWidget*(QWidget*)>)>& registerForm);
