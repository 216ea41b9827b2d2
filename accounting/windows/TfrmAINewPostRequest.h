#pragma once
// "New Posting Request": the clerk enters the accounting date whose registrations are to
// be posted. "&OK" keeps the date (none when the field is empty), "&Cancel" none.

#include <QDialog>

class QPushButton;
class TDateMaskEdit;

class TfrmAINewPostRequest : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAINewPostRequest(QWidget* parent = nullptr);

    // mm/dd/yyyy; empty when none was entered or the dialog was cancelled.
    const QString& AccountingDate() const { return m_date; }

    TDateMaskEdit* deAccountingDate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void btnOKClick();
    void btnCancelClick();

    QString m_date;
};
