#pragma once
// The RTA print prompt, shown modally by the RMV document printing after a registration
// has been validated. The caller prints the Registration and Title Application only when
// the dialog returns OK and PrintRta() is set; OK sets it to the (hidden, checked) box.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TfrmRTAChk : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRTAChk(QWidget* parent = nullptr);

    // False until OK is pressed; then the state of chkPrint.
    bool PrintRta() const { return m_printRta; }

    QPushButton* btnOK() const { return m_btnOK; }
    QCheckBox* chkPrint() const { return m_chkPrint; }

public slots:
    // The dialog has no Cancel: Escape does not close it.
    void reject() override {}

private:
    void btnOKClick();

    QPushButton* m_btnOK = nullptr;
    QCheckBox* m_chkPrint = nullptr;
    bool m_printRta = false;
};
