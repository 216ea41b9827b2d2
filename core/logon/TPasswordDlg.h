#pragma once
// The small "Password" dialog that asks for the second access code of the day (the
// price page of System Maintenance). It checks the code by itself: a wrong one is
// reported, emptied and asked again until the clerk cancels. Created for one showing.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);
    ~TPasswordDlg() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOkButton();
    void OKBtnClick();

    QLineEdit* UserID;
    QLineEdit* Password;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};
