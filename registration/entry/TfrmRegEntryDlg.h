#pragma once
// "Registration Entry": the window in which a clerk edits one registration, on a cursor of
// its own (TRegtRow) that no other window moves. It is a child window of the main window;
// the transaction list opens it on the key of a row it chose or right after the wizard
// appended a new one (RegEntryOpening.h).
//
// Layout, top to bottom: the status panel pnlStatus (control number osfControl, dealer
// number odsfDealerNbr, sale type dblcbSaleType, deal status lblStatus, btnEdit), the
// toolbar ToolBar (btnNew, btnSave "Finish", btnCancel, btnSaveTemplate, btnPrint,
// btnTransmit, btnValidate, btnEForms, btnHelp), the main panel pnlMain with the pages
// pgcRegiEnt between the focus traps pnlPrior and pnlNext, and under the splitter
// splitMsg the message panel pnlMessages with lbMessages. The pages are built from the
// registration definition table (RegEntryFormDef) by TEntryForm; the dialog registers
// its handlers with the form by name.
//
// The dialog's cursor moves only through New (onto the wizard's row). What it remembers
// beside the row: the control number and the
// plate when the row was loaded (after creation, Transmit and New), the plate it holds
// reserved in the inventory, whether that plate was swapped (TPlateReservation), and
// whether Finish or Cancel closed it. Finish, Cancel and the window's close settle the
// plate reservation with the inventory; Finish settles and saves in one transaction.
//
// Closing the window any other way than Finish or Cancel saves like Finish. A closed
// dialog never leaves the row in edit state (which would keep the record lock without a
// window to release it).
//
// Services of later parts (print selection, help, the document imaging frame) are
// reached through RegEntryHooks(); a hook that is not set does nothing. eForms opens the
// page of the row through the inquiry services' host ticket and eForms link, as the
// reprint selection does.
//
// The title entry window ("Title Entry", entryvariants/) is this window built from the
// title's page table in the title-only family (TRegEntryFamily): the routines below
// leave out the plate, lessee and garage steps for it and take its wizard for New. The
// renewal window ("Renewal Entry") keeps this frame, toolbar, close and save, and brings
// its own header fields, pages, handlers and screen rules through the hooks below.

#include "EntryDialogHelpers.h"
#include "RegEntryFamily.h"
#include "RegEntryOpening.h"
#include "TRegEntryScreenState.h"
#include "ui/WebHelp.h"
#include "ui/WorkWindows.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TEntryController;
class TEntryForm;
class TMapComboBox;
class TPlateReservation;
class TRegEntryMessageJump;
class TRegEntryParties;
class TRegEntryLookups;
class TBlobAddress;
class TRegtRow;
struct TEntryEventArgs;
struct TRegPartyFacts;
struct TEntryFormDef;
class TfrmRegEntryDlg;

namespace db {
class DataSet;
class Table;
} // namespace db

// What the dialog asks of other parts of the program. Each one may be left empty.
struct TRegEntryHooks {
    // Print: the modal "Select Form to Print" for the window's registration (its control
    // number).
    std::function<void(QWidget* owner, const QString& control)> printSelect;
    // Template: asks the template's name; true with the name when left with OK. Not set:
    // the modal "Save to Template" (TfrmSaveTemplate) asks.
    std::function<bool(QWidget* owner, QString& name)> askTemplateName;
    // Help: the help topic of the context number; the program's web help unless a test
    // sets another.
    std::function<void(int context)> showHelp = ShowWebHelp;
    // The Documents page was shown: the imaging frame opens for the registration, on the
    // window's own row.
    std::function<void(QWidget* page, const QString& dataRoot, const QString& control, db::DataSet& regt)>
        openDocuments;
    // The required document types of the registration ("a,b,c") for the imaging frame.
    std::function<void(const QString& docTypes)> loadDocTypes;
    // The document types of the pages the imaging frame shows (the renewal family's
    // duplicate title hands them to its validation).
    std::function<QStringList()> shownDocTypes;
    // The imaging frame's Save: stores and uploads the pages and sets DocBundleID and
    // DocUploaded on the row.
    std::function<void()> saveImages;
    // The imaging frame's operations panel is enabled or disabled with the control number.
    std::function<void(bool enabled)> enableImagingOperations;
    // Activation: the lienholder favourites boxes are set from the lienholder codes.
    std::function<void(TfrmRegEntryDlg& dialog)> showLienFavourites;
};
// The process-wide hooks (the program sets them at start-up; tests set and reset them).
TRegEntryHooks& RegEntryHooks();

class TfrmRegEntryDlg : public QWidget, public IEntryRowWindow, public IHeldEdits {
    Q_OBJECT

public:
    // Creates the window on the registration the list left (TakeEntryRow) and takes the
    // mark it left (TakeEntryMark).
    explicit TfrmRegEntryDlg(QWidget* parent = nullptr);
    ~TfrmRegEntryDlg() override;

    // A window of the family was activated and has not been destroyed since (the handlers
    // of the salvage and renewal windows store no address entry before).
    static bool FamilyActivated(TRegEntryFamily family);

    // The row: the window's own cursor, and the address set of its row.
    db::DataSet& RegtTable() const;
    TBlobAddress* Addresses() const;
    TEntryRowKey EntryRow() const override;
    // The row is being edited and holds a change (what was typed in the field that has the
    // focus is taken into it first).
    bool HoldsEdits() override;
    TEntryForm& Form() const { return *m_form; }
    TRegEntryParties& Parties() const { return *m_parties; }
    TEntryMark Mark() const { return m_mark; }

    // --- the frame's own controls ---
    QWidget* pnlStatus = nullptr;
    QLineEdit* osfControl = nullptr;
    QLineEdit* odsfDealerNbr = nullptr;
    TMapComboBox* dblcbSaleType = nullptr;
    QLabel* lblStatus = nullptr;
    // The outcome of the last Validate ("No errors found."), cleared when the row is shown.
    QLabel* lblValidation = nullptr;
    QPushButton* btnEdit = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnSaveTemplate = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnTransmit = nullptr;
    QToolButton* btnValidate = nullptr;
    QToolButton* btnEForms = nullptr;
    QToolButton* btnHelp = nullptr;
    QSplitter* splitMsg = nullptr;
    QWidget* pnlMain = nullptr;
    QWidget* pnlPrior = nullptr;
    QWidget* pnlNext = nullptr;
    QTabWidget* pgcRegiEnt = nullptr;
    QWidget* pnlMessages = nullptr;
    QListWidget* lbMessages = nullptr;

    // --- life cycle ---
    void FormCreate();
    void Loaded();
    virtual void FormActivate();
    // The close path; false when the save on the way failed (the window then stays).
    void FormClose();

    // --- toolbar and status panel ---
    void btnSaveClick();
    void btnCancelClick();
    void btnValidateClick();
    void btnTransmitClick();
    void btnSaveTemplateClick();
    void btnPrintClick();
    void btnNewClick();
    void btnEFormsClick();
    void btnHelpClick();
    void btnEditClick();
    void osfControlExit();
    void dblcbSaleTypeCloseUp();
    void splitMsgMoved();

    // --- routines ---
    void SaveRegistration(bool close);
    void CancelRegistration(bool close);
    virtual void RefreshScreenState();
    void EnableEntryControls();
    void ApplyVehicleCondition(const QString& condition);
    void ApplyTransTypeToPlate(bool filter);
    void FilterPlateTypes();
    void ClearPlate(int mode);
    void SetPlateLocation(int location);
    void LoadMessageList();
    void LoadAddCheckBoxes();
    void ShowStatusCaption();
    void ApplySaleType(const QString& saleType, bool enable);
    void SetBirthDateEpoch();
    void FillPickLists();
    void RememberControlAndPlate();
    void MovePlateToControl(const QString& control, const QString& plate);
    void PriorPage();
    void NextPage();
    // Enables or disables the named controls (of the pages or of the status panel); each
    // visible one that is not a check box takes the window colour when enabled and the
    // button-face colour when disabled.
    void SetControlsEnabled(const QStringList& controls, bool enabled);

    // Routines of the field handlers that the frame calls.
    void FocusFirstControl();
    QString PartyTypeValue(const QString& comboName, const QString& fieldName) const;
    // What the party rules are decided from (TRegEntryPartyRules): the party types as the
    // window reads them, the row's tax exemption and the licence controls that hold a value.
    TRegPartyFacts PartyFacts() const;
    void ApplyLesseePageRule();
    void EnableLien2(bool enabled, bool force);
    void LoadRequiredDocTypes();
    // The combo exit rules the frame needs (tax exemption, vehicle type).
    void CBExit(QWidget* sender);
    // Applies a combo exit's plan: the row's fields, then the controls.
    void ApplyComboExit(const TRegComboExit& exit);
    // The Enter key in the combo boxes: Enter picks (or closes the list first) and moves
    // on; elsewhere in the dialog Enter moves to the next control like Tab.
    void CBEnter(QWidget* sender);
    void CBKeyPress(TEntryEventArgs& e);
    void CBCloseUp(QWidget* sender);
    void CBExitAndMoveOn(QWidget* sender);
    // The gross weight becomes the registered weight.
    void btnGVWToRVWClick();
    bool FormKeyPress(QObject* watched, QEvent* event);

    // --- the working state ---
    const QString& ControlAtLoad() const { return m_controlAtLoad; }
    // The plate bookkeeping with the inventory (plate at load, held plate, swapped mark).
    TPlateReservation& Plates() const { return *m_plates; }
    const QString& PlateAtLoad() const;
    const QString& HeldPlate() const;
    void SetHeldPlate(const QString& plate);
    bool PlateSwapped() const;
    void SetPlateSwapped(bool swapped);
    const QString& TransTypeAtLoad() const { return m_transTypeAtLoad; }
    bool Finished() const { return m_finished; }
    bool Cancelled() const { return m_cancelled; }

    // The combo boxes' Enter protocol, shared by every combo handler of the dialog: Enter
    // was pressed in a combo box, a combo box's list is open, the form's Enter-moves-on
    // handling (off while a combo box has the focus), and the value a combo held when it
    // was entered.
    bool EnterPressed() const { return m_combo.EnterPressed(); }
    void SetEnterPressed(bool pressed) { m_combo.SetEnterPressed(pressed); }
    bool ListDropped() const { return m_combo.ListDropped(); }
    void SetListDropped(bool dropped) { m_combo.SetListDropped(dropped); }
    void SetKeyPreview(bool on) { m_combo.SetKeyPreview(on); }
    const QString& RememberedComboValue() const { return m_rememberedComboValue; }
    void RememberComboValue(const QString& value) { m_rememberedComboValue = value; }
    // The duplicate licence test runs once at a time.
    bool LicenceCheckBusy() const { return m_licenceCheckBusy; }
    void SetLicenceCheckBusy(bool busy) { m_licenceCheckBusy = busy; }

    // The controller of the entry fields' errors (the program's shared one when there is
    // one).
    TEntryController* EntryController() const;

    // Row helpers the field handlers share.
    QString Text(const QString& field) const;
    void SetText(const QString& field, const QString& value);
    void ClearFieldValue(const QString& field);
    bool Browsing() const;
    bool Editing() const;
    // Puts a browsing row into edit state; false (and the row stays browsing) when another
    // station holds its record lock.
    bool EnsureEdit();
    // The names of the page controls bound to the field.
    QStringList ControlsOfField(const QString& field) const;
    QStringList ControlsOfFields(const QStringList& fields) const;
    // Returns a plate of the inventory to stock (a plate the inventory does not know is
    // skipped); the held plate is forgotten when it was that one.
    void ReturnPlateToStock(const QString& plate);
    // The inventory status of a plate; empty when the inventory does not know it.
    QString InventoryStatus(const QString& plate) const;
    // Shows the page and puts the focus on the named control.
    void FocusControlOnPage(const QString& controlName);
    QString CompanyField(const QString& field) const;

protected:
    // The row was appended by a wizard for this window (a window opened without the list's
    // mark that learns it otherwise): Cancel then tells the clerk the row is kept.
    void MarkRowNew() { m_newRow = true; }

    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A window of another family, built from its own page table (derived from the
    // registration's). A renewal window gets the frame only: it registers its own
    // handlers and runs its own creation.
    TfrmRegEntryDlg(const TEntryFormDef& definition, TRegEntryFamily family, QWidget* parent);
    TRegEntryFamily Family() const { return m_family; }
    // A title-only or salvage title window (no lessee, plate or garage).
    bool TitleOnly() const { return m_family != TRegEntryFamily::Registration; }
    bool SalvageTitle() const { return m_family == TRegEntryFamily::SalvageTitle; }
    // What a family adds to the screen state: after the open row's own rules of
    // RefreshScreenState (open: Status neither "V" nor "Z"), and at the end of
    // EnableEntryControls (editable as it computed it). The registration adds nothing.
    virtual void FamilyScreenState(bool open);
    virtual void FamilyEnabling(bool editable);
    // New: the family's wizard, modal; true when it appended (and posted) a new row, which
    // the window's cursor then moves to.
    virtual std::optional<TEntryRowKey> RunNewWizard();

    // The steps of the toolbar and the close where a family differs. The registration's
    // own are the defaults.
    // Validate may start (no field error pending, the row in edit state).
    virtual bool ReadyToValidate();
    // Transmit may start (no field error pending).
    virtual bool ReadyToTransmit();
    // Finish and Validate: commit, prepare, store the addresses, validate, show them.
    virtual void PrepareAndValidate();
    // Transmit: the header fields committed and the row made ready for the host.
    virtual void PrepareForTransmit();
    // Transmit: the row (posted) goes to the host.
    virtual void TransmitRow(db::DataSet& row);
    // Finish: the row, in edit state and not sent, is prepared, validated and posted.
    virtual void SaveRow(db::DataSet& row);
    // Cancel on an open row: the edit is dropped (the registration also settles its
    // plates and undoes a posted control-number change).
    virtual void CancelRow(db::DataSet& row);
    // The close, after the save and before the look-up tables close.
    virtual void FamilyClose();
    // Commits the control with the focus and runs its exit, as moving the focus to the
    // toolbar would.
    virtual void LeaveFocusedControl();
    // A focus trap took the focus (turned: a page was turned under a field).
    virtual void TrapEntered(QWidget* trap, bool turned);
    virtual void PageChanged(int index);
    // The page a taken control number sends the clerk back to.
    virtual int HomePageIndex() const { return 0; }
    // Help on a page without a topic of its own.
    virtual int DefaultHelpContext() const { return 0; }

    // Sets or clears the activation mark of the window's family.
    void MarkActivated(bool activated);
    bool Closing() const { return m_closing; }
    // The look-up tables the window opened (closed with the window).
    QList<db::DataSet*>& OpenedLookups() { return m_openedLookups; }
    // The status panel's row of widgets (a family inserts its header fields in it).
    QHBoxLayout* StatusRow() const;
    void FocusFirstAfter(QWidget* trap);
    void FocusLastBefore(QWidget* trap);

private:
    void BuildFrame(const TEntryFormDef& definition);
    void BuildStatusPanel();
    void BuildToolBar();
    void RegisterHandlers();
    void OpenLookupTables();
    void CloseLookupTables();
    void FillLookupCombos();
    void FillLookupCombo(const QString& controlName);
    db::DataSet* LookupDataSet(const QString& name) const;

    // Runs a handler as the program's general exception handler would (RunGuarded).
    bool Guarded(const std::function<void()>& handler) { return RunGuarded(handler); }

    // The status panel's two bound fields.
    void ShowStatusFields();
    void CommitStatusFields();
    bool DealerNumberAccepted();

    void FocusChanged(QWidget* old, QWidget* now);
    // The field that had the focus before a trap took it was hidden: its page was turned
    // under it (the trap was not reached by tabbing).
    bool PageTurnedUnderFocus() const;

    // Every bound control shows the row (the plate number keeps the read-only state the
    // transaction type gives it).
    void ShowRow();

    // What the screen state is computed from (TRegEntryScreenState).
    TRegScreenFacts ScreenFacts() const;

    // The names of the controls of a group (and its nested groups) whose caption is given.
    QStringList ControlsOfGroupCaption(const QString& caption, QWidget** group = nullptr) const;
    QString CompanyType() const;
    // The seven (Transmit: six) steps that make the row ready for the host.
    void PrepareForHost(bool withLesseeCount);
    // Validate and Transmit start alike: nothing runs while a field's error is pending; on
    // an Incomplete row the focus first goes to the page's first control (which may raise
    // one). True when no error is pending.
    bool NoFieldErrorPending();
    // The caption in front of a control (or the text of a label).
    void SetCaptionOf(const QString& controlName, const QString& caption);
    void CloseWindow();

    TRegEntryFamily m_family = TRegEntryFamily::Registration;
    std::unique_ptr<TEntryForm> m_form;
    std::unique_ptr<TRegEntryParties> m_parties;
    std::unique_ptr<TRegEntryLookups> m_lookups;
    std::unique_ptr<TEntryController> m_ownController;
    std::unique_ptr<TRegtRow> m_row;
    std::unique_ptr<db::Table> m_kelbCompany;
    std::unique_ptr<TPlateReservation> m_plates;
    QList<db::DataSet*> m_openedLookups;
    TRegEntryMessageJump* m_messageJump = nullptr;   // owned by the form
    TEntryMark m_mark = TEntryMark::None;
    bool m_newRow = false;         // the row was appended by a wizard for this window

    QString m_controlAtLoad;
    QString m_transTypeAtLoad;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_closing = false;
    bool m_licenceCheckBusy = false;
    TEntryComboKeys m_combo;       // the combo boxes' Enter protocol
    QString m_rememberedComboValue;
    QString m_lastTemplateName;
    QString m_shownDealerNbr;
    bool m_dealerNbrRefused = false;   // the dealer number's check refused what it holds
    QPointer<QWidget> m_lastField;
};
