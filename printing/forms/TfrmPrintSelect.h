#pragma once
// "Select Form to Print": the forms of the registration an entry dialog shows. The clerk
// presses down the forms wanted (the registration and title application, the full
// transaction information, the RMV error information) and prints them; the choices are
// released afterwards. The application is hidden when the older forms printer section
// names a printer whose DL value is 0.

#include <QDialog>

class QPushButton;
class QToolButton;

class TfrmPrintSelect : public QDialog {
    Q_OBJECT
public:
    // control: the registration's control number.
    explicit TfrmPrintSelect(const QString& control, QWidget* parent = nullptr);

    const QString& Control() const { return m_control; }

    QToolButton* sbRTA = nullptr;
    QToolButton* sbDisclosure = nullptr;
    QToolButton* sbErrorReport = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void PrintClick();

    QString m_control;
};

// Opens the dialog modally for the registration of the control number (an entry window's).
void ShowPrintSelect(QWidget* owner, const QString& control);
