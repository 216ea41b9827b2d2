#pragma once
// The "User Logon" form: company, user ID and password for the host's check. It lives
// for one user logon (TUserLogon), which may show it up to three times.
//
// The company field lists the companies on file (a drop-down list labelled "Name"); with
// no company on file it is a plain entry field for the CMF (labelled "CMF"). Logon is
// enabled exactly when the company text has 2 to 30 characters, the user ID 2 to 8 and
// the password 3 to 8; the form cannot be left with any result but Cancel while it is
// disabled. A blank, and every character of the rejected keys, is discarded wherever it
// is typed in the form.

#include "CapsLockWatch.h"
#include "logon/ILogonHost.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TCombo2Box;

class TfrmLogonDlg : public QDialog {
    Q_OBJECT
public:
    TfrmLogonDlg(const QList<LogonCompany>& companies, const QString& currentCompanyName,
                 const QString& userId, const QString& rejectedKeys, QWidget* parent);
    ~TfrmLogonDlg() override;

    // The company field's text as shown.
    QString CompanyText() const;
    // The chosen company's name as the company list gave it, else the typed text.
    QString CompanyName() const;
    QString UserId() const;
    // The entered password. The caller wipes its copy when done.
    QString Password() const;

    // After a refusal: the "Setup Communication" link is shown, the password emptied.
    void ShowSetupLink();
    void ClearPassword();

    // The rule of the Logon button, by the lengths of the three texts.
    static bool LogonAllowed(qsizetype companyLength, qsizetype userIdLength,
                             qsizetype passwordLength);

    static const QString kCapsLockTitle;
    static const QString kCapsLockText;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm(bool hasCompanies);
    void UpdateLogonButton();
    void UpdateCapsLockHint();
    void SetLinkHot(bool hot);
    bool DiscardsKey(const QString& text) const;

    TCombo2Box* cbCMF;
    QLabel* lblCMF;
    QLabel* lblUserId;
    QLineEdit* edtUserId;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QLabel* lblWirrelSetup;
    QPushButton* LogonBtn;
    QPushButton* CancelBtn;
    QLabel* jbhCapsLock;

    QList<LogonCompany> m_companies;
    QString m_rejectedKeys;
    CapsLockWatch m_capsLock;
};
