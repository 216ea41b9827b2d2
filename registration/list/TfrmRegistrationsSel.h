#pragma once
// "Registration Selection": the clerk's list of the active company's transactions (a
// child window of the main window). From it the clerk selects rows for the batch
// transmission, starts every kind of new transaction through its wizard, opens a
// transaction in the entry dialog of its family, validates, shows and prints messages,
// deletes incomplete transactions (giving their reserved plate and decal back) and
// reaches the deal import.
//
// The rows come from TRegtListModel (read lazily; see there for the selection and the
// sort); the list reads nothing else, so that opening and scrolling it cost pages of the
// model only. The list's "current row" is the grid's current row; the commands on it are
// TRegistrationsSelService's, which finds the transaction by CompanyID and Control on the
// list's own cursor and works there; the window then rebuilds the list (RefreshList),
// which keeps the current row. The wizards store their new rows on cursors of their own
// and hand the new key to the entry dialog; each entry dialog works on its own row.
//
// An entry dialog that has its row in edit state holds the row's record lock: a command
// that would write or delete that row is refused with the message of the open entry,
// every other row stays free. The batch transmission and the import, which may write any
// row, are refused while an entry dialog is open. Sorting, Show All and printing only
// read the list and stay available.
//
// Selecting. A double click, the menu's "&Select/Deselect" and the space bar deselect a
// selected row, or try to select any other: a complete ("Z") or held ("H") transaction
// is refused with its message, before any validation; a row that is not validated is
// validated first; a validated row is selected, one whose validation failed opens in its
// entry dialog (mouse and menu only; the space bar then only rebuilds the list and moves
// to the next row). Select All selects every row it can without messages; its caption
// then reads "Deselect All" and the next press deselects every selected row.
//
// Opening. One entry dialog per family is open at a time (single-instance windows: a
// dialog open on another row refuses the command with its message), and the
// registration-side dialogs (registration, title only, salvage) and the renewal-family
// dialog exclude each other (EntryDialogBusy); an entry dialog that stands on the very row
// asked for is only brought to the front. The row's record lock is tried first: when
// another station holds it the clerk is told and the dialog opens read-only; only an
// incomplete ("A") transaction is opened for editing, the dialog taking the lock on its
// own row.
//
// Deleting. Only an incomplete transaction, after the question. A plate or decal of the
// row goes back to stock only when it is reserved for this very control number; the
// row's messages and the row itself are deleted in the same transaction.
//
// The other families' wizards, the deal import and printing come through
// IRegistrationFamilies; a button of what is not available stays disabled.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolButton;
class TRegistrationsSelService;
class TRegtListModel;
struct TRegtKey;

namespace db {
class DataSet;
} // namespace db

class TfrmRegistrationsSel : public QWidget {
    Q_OBJECT

public:
    // The help topic of the window.
    static constexpr int HelpContext = 201;

    // Needs dmPELLOXRegt and Global; dmMASS (the main company row) when there is one.
    explicit TfrmRegistrationsSel(QWidget* parent = nullptr);
    ~TfrmRegistrationsSel() override;

    // --- controls (object names as shown) ---
    QToolButton* btnRegistration = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnRenewal = nullptr;
    QToolButton* btnDupTitle = nullptr;
    QToolButton* btnDuplicateReg = nullptr;
    QToolButton* btnReinstatement = nullptr;
    QToolButton* btnTitleOnly = nullptr;
    QToolButton* btnSalvge = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnImport = nullptr;
    QToolButton* btnExport = nullptr;
    QToolButton* btnTransmit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;
    QAction* actOpen = nullptr;
    QAction* actTransmit = nullptr;
    QAction* actDelete = nullptr;
    QAction* actReinstatement = nullptr;
    QAction* actSelectAll = nullptr;
    QGroupBox* gbOptions = nullptr;
    QToolButton* btnSelectAll = nullptr;
    QCheckBox* cbShowAll = nullptr;
    QTableView* dbgRegSel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* smSelect = nullptr;
    QAction* smOpen = nullptr;
    QAction* smValidate = nullptr;
    QAction* smShowErrors = nullptr;
    QAction* smPrint = nullptr;
    QAction* smPrintErrors = nullptr;
    QMenu* smSort = nullptr;
    QAction* ssmControl = nullptr;
    QAction* ssmName = nullptr;
    QAction* ssmPlate = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    TRegtListModel* Model() const { return m_model; }
    // The text of a status panel (0: the sort, 1: progress).
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);

    // The number of the company's selected rows that are not complete.
    int SelCount() const;
    // The list's commands on the registration table.
    TRegistrationsSelService& Service();
    // The last template name the wizards preselect (empty when the window opens).
    QString& LastTemplateName() { return m_lastTemplateName; }

    // The grid's current row (-1 when the list is empty); moving it.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The Selected flag of a list row.
    bool IsRowSelected(int row) const;

    // --- the list ---
    // Reads the list again and stays on the current row (the first row when it is gone).
    void RefreshList();
    // Counts the company's selected rows that are not complete.
    void RecountSelection();

    // --- commands on the current row ---
    // True when the row could not be selected because its validation failed; false when
    // it was selected, refused for its status (told when showMessages), or not found.
    bool SelectForTransmit(bool showMessages);

    // Where a select/deselect command came from: the space bar never opens the dialog.
    enum class TCommandSource { Mouse, Menu, Key };
    void SelectDeselect(TCommandSource source);

    // --- handlers ---
    void FormActivate();
    void dbgRegSelDblClick();
    void dbgRegSelKeyDown(int key);
    void dbgRegSelTitleButtonClick(int column);
    void cbShowAllClick();
    void PopupMenu1Popup();
    void smSelectClick();
    void smOpenClick();
    void smValidateClick();
    void smShowErrorsClick();
    // The registration report (errorReport false) or the RMV error report of the grid's
    // selected rows (the current row when none is marked).
    void smPrintClick(bool errorReport);
    void ssmControlClick();
    void ssmNameClick();
    void ssmPlateClick();
    void actSelectAllExecute();
    void btnOpenClick();
    void btnDeleteClick();
    void btnRegistrationClick();
    void btnRenewalClick();
    // Reg Cancel (2), Duplicate Title (3), Duplicate Reg (4), Reinstatement (5).
    void btnPDRClick(int tag);
    void actReinstatementExecute();
    void btnTitleOnlyClick();
    void btnSalvgeClick();
    void btnImportClick();
    // The write-back of the current registration into the import staging table.
    void btnExportClick();
    void btnTransmitClick();
    void btnHelpClick();
    void btnExitClick();
    // Enables the actions by the list's state (Open, Delete, Transmit, Reinstatement).
    void UpdateActions();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void BuildToolBar();
    void BuildOptions();
    void BuildGrid();
    void BuildPopupMenu();
    void FormCreate();
    void FormClose();
    void ApplyHints();
    void ApplyCompanyType();
    QString MainCompanyType() const;
    int MainCompanyId() const;
    // The transaction of a list row (empty outside the rows).
    TRegtKey KeyOf(int row) const;
    // Opens a list row in the entry dialog of its family.
    void OpenRow(int row);
    // The checks before a new transaction of the type starts.
    static bool RefuseNew(QLatin1StringView transType);
    void StoreSort(int sort);
    QStringList MarkedControls();

    std::unique_ptr<TRegistrationsSelService> m_service;
    TRegtListModel* m_model = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};
    bool m_refreshAllowed = false;
    bool m_activatedOnce = false;
    bool m_firstShow = false; // while the window is shown for the first time
    bool m_closed = false;
    QString m_lastTemplateName;
};
