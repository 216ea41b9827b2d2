#pragma once
// "Registration Messages": the stored messages of the registration under the transaction
// list's cursor (qryRegt). Each activation shows the non-empty lines of its MAREGMSG row
// and names the control number and the number of lines in the caption. OK closes it;
// it frees itself when closed.

#include <QDialog>

namespace db {
class DataSet;
}

class QListWidget;
class QPushButton;

class TfrmRegtMsgs : public QDialog {
    Q_OBJECT

public:
    // On dmPELLOXRegt->qryRegt().
    explicit TfrmRegtMsgs(QWidget* parent = nullptr);
    // On another dataset with the columns CompanyID and Control.
    explicit TfrmRegtMsgs(db::DataSet& list, QWidget* parent = nullptr);

    QListWidget* MessageList() const { return m_messages; }
    // Fills the list and the caption from the list's current row.
    void ShowMessages();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    db::DataSet& m_list;
    QListWidget* m_messages = nullptr;
    QPushButton* m_ok = nullptr;
};
