#pragma once
// The frame of the owner and lienholder windows: one record of a table shown at a time
// and always in edit (or, for a new one, append) state, a toolbar (New, Finish, Cancel,
// Delete, Help), the navigation buttons and the name selection, and a status bar with
// "Record %d of %d" and the engine's message of a failed edit.
//
// Every move to another record (navigation, selection, New, closing) first asks whether
// a changed record is to be saved; Cancel at that question keeps the window on it. The
// windows fill their own fields (LoadControls, StoreControls) and add their own checks
// (CheckRecord) and marks (BeforePost).

#include <QDialog>
#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db {
class Table;
}

class TfrmRecordMaint : public QDialog {
public:
    // table: the edit cursor; lookup: the cursor the selection lists (both in name order,
    // opened on activation and closed when the window closes). noun names the record in
    // the questions ("owner", "lienholder").
    TfrmRecordMaint(db::Table& table, db::Table& lookup, const QString& noun, QWidget* parent);
    ~TfrmRecordMaint() override;

    bool IsChanged() const { return m_changed; }
    bool IsNew() const { return m_new; }

protected:
    // Builds the toolbar, selection and status bar around the grid the window fills.
    void BuildFrame();
    QGridLayout* Fields() const { return m_fields; }
    // A text field in the next row of the grid, with the key filter of its kind.
    QLineEdit* AddEdit(const char* name, const QString& caption, int maxLength, bool nameField);
    // A control in the next row of the grid.
    void AddRow(const QString& caption, QWidget* control);
    // The field that must not be blank when the record is saved.
    void SetRequired(QLineEdit* edit) { m_name = edit; }
    // Marks the record changed (typed characters, a changed choice).
    void MarkChanged();
    // A filter that upper-cases typed letters, refuses the set with a beep and marks the
    // record changed.
    void InstallKeyFilter(QWidget* control, bool nameField);

    virtual void LoadControls() = 0;
    virtual void StoreControls() = 0;
    // The text the selection shows for the lookup cursor's record.
    virtual QString SelectionText() const = 0;
    // A check of its own before the save; false has told the clerk and set the focus.
    virtual bool CheckRecord() { return true; }
    // Marks a record gets as it is posted (new is true for an appended one).
    virtual void BeforePost(bool /*isNew*/) {}
    // After each move (and after activation) the window shows what depends on the record.
    virtual void AfterMove() {}
    // Activation: the empty table's first record (the lienholder window starts a new one).
    virtual bool StartNewWhenEmpty() const { return false; }
    virtual QWidget* FirstControl() const = 0;
    QLineEdit* NameEdit() const { return m_name; }
    db::Table& Table() const { return m_table; }
    db::Table& Lookup() const { return m_lookup; }

    void showEvent(class QShowEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    void reject() override;

private:
    enum MoveKind { kFirst, kPrior, kNext, kLast };

    void FormActivate();
    // The save question; true when the caller may go on.
    bool SaveQuestion();
    bool SaveRecord();
    void DropChanges();
    void StartEdit(bool append);
    void Show();
    void RefreshStatus();
    void RefreshSelection();
    void SetNavigation(bool firstPair, bool lastPair);
    void UpdateNavigation();
    void Move(MoveKind how);

    void btnNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void cbSelectActivated(int index);

    db::Table& m_table;
    db::Table& m_lookup;
    QString m_noun;
    bool m_changed = false;
    bool m_new = false;
    bool m_loading = false;
    bool m_activated = false;
    bool m_closed = false;
    QString m_lastError;

    QGridLayout* m_fields = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrior = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QComboBox* cbSelect = nullptr;
    QLabel* m_recordPanel = nullptr;
    QLabel* m_errorPanel = nullptr;
};
