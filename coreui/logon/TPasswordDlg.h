#pragma once
// The small "Password" dialog that asks for the second access code of the day (the
// price page of System Maintenance). It checks the code by itself: a wrong one is
// reported, emptied and asked again until the clerk cancels. Created for one showing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // reason: the one line above the fields that says why the code is asked for; empty:
    // the general one.
    explicit TPasswordDlg(QWidget* parent = nullptr, const QString& reason = QString());
    ~TPasswordDlg() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOkButton();
    void OKBtnClick();

    QLabel* lblReason;
    QLineEdit* UserID;
    QLineEdit* Password;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
