#pragma once
// "Registration Template": the list of the active company's registration templates
// (MAREGTPT rows of dmPELLOXRegt->RegtTemplateTbl(), the detail of the main company),
// shown modally by the main window's Templates command. From it the clerk makes a new
// template, opens one in the template entry dialog (TfrmRegTemplateEntryDlg, modal, on
// the table's current row) and deletes one.
//
// The grid (dbgRegSel, read-only, one column Name) lists the table's rows in its order;
// its current row is the table's current row. Moving in the grid moves the table, which
// posts a row left in edit or insert state with changes (and cancels one without); the
// entry dialog's Save leaves its row in edit state, so that row keeps its record lock
// until the list moves or closes.
//
//   New     appends a row (CompanyId the active company, DefaultTemplate false) and shows
//           the entry dialog on it.
//   Open    (button, double click, space bar; the space bar then moves to the next row)
//           puts the row into edit state; when another station holds its record lock the
//           clerk is told ("This template is being edited by another workstation.\r
//           Opening in read-only mode.") and the dialog shows it in browse state.
//   Delete  refuses the default template ("The default template cannot be deleted.") and
//           deletes another after the Yes/No question "About to delete registration
//           template <Name>. OK to Continue?". A delete the database refuses is reported
//           by the data module and leaves the row.
// Open and Delete are enabled only while the company has templates. Closing the window
// closes the table (a row left in edit or insert state is cancelled).

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QTableView;
class TextRowsModel;
class QToolBar;
class QToolButton;

namespace db {
class DataSet;
} // namespace db

class TfrmRegTemplatesSel : public QDialog {
    Q_OBJECT

public:
    // The help topic of the window.
    static constexpr int HelpContext = 508;

    // Needs dmPELLOXRegt; opens the template table (FormCreate).
    explicit TfrmRegTemplatesSel(QWidget* parent = nullptr);
    ~TfrmRegTemplatesSel() override;

    // --- controls (object names as the members) ---
    QToolBar* ToolBar = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnExit = nullptr;
    QToolButton* btnHelp = nullptr;
    QTableView* dbgRegSel = nullptr;

    // --- handlers ---
    void FormCreate();
    void FormActivate();
    void FormClose();
    void btnNewClick();
    void btnOpenClick();
    void btnDeleteClick();
    void btnExitClick();
    void btnHelpClick();
    void dbgRegSelDblClick();
    // The space bar opens the current template and moves to the next row; true when the
    // key was handled.
    bool dbgRegSelKeyDown(int key);

    // The grid's rows again from the table, and the buttons' enabling.
    void RefreshList();
    // The grid's current row (-1 when the list is empty); moving it moves the table.
    int CurrentRow() const;
    void SetCurrentRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static db::DataSet& Templates();
    void BuildControls();
    void ApplyHints();
    void EnableButtons();
    void SetLine(int row, const QString& name);
    // The grid's lines become the names: one line at a time while their number stays.
    void ShowNames(const QStringList& names);
    void ShowEntryDialog();
    // The grid's current row was moved by the clerk: the table follows.
    void GridRowChanged(int row);
    // Runs a handler as the program's general exception handler would: a database error
    // is shown as an error box, a silent abort is not shown.
    void Guarded(const std::function<void()>& handler);

    TextRowsModel* m_names = nullptr;
    bool m_activated = false;
    bool m_closed = false;
    bool m_refreshing = false;
};
