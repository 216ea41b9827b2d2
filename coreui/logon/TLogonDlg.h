#pragma once
// The sign-on component: asks for a user ID and/or a password in a small form built at
// each Execute, and lets its owner verify the password before the form closes. The
// access codes of the day are asked for through it (its OnPasswordVerify runs the check).
//
// It counts the passwords refused over its whole lifetime. With MaxRetries above 0 the
// form closes as cancelled once that count reaches MaxRetries, refusals of earlier
// showings included (and at every later refusal); with MaxRetries 0 or below the form
// stays open after every refusal until the clerk cancels.

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;

class TLogonDlg : public QObject {
    Q_OBJECT
public:
    explicit TLogonDlg(QObject* owner = nullptr);
    ~TLogonDlg() override;

    // Builds and shows the form modally. True when it was left with OK: UserID and
    // Password then hold what was entered (of the fields shown); otherwise both are
    // emptied.
    bool Execute();

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    QString CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString& name) { m_companyName = name; }
    int MaxRetries() const { return m_maxRetries; }
    void SetMaxRetries(int retries) { m_maxRetries = retries; }
    // The password is a secret: ClearPassword wipes it.
    QString Password() const { return m_password; }
    void SetPassword(const QString& password);
    void ClearPassword();
    bool ShowCompany() const { return m_showCompany; }
    void SetShowCompany(bool show) { m_showCompany = show; }
    bool ShowPassword() const { return m_showPassword; }
    void SetShowPassword(bool show) { m_showPassword = show; }
    bool ShowUserID() const { return m_showUserId; }
    void SetShowUserID(bool show) { m_showUserId = show; }
    QString UserID() const { return m_userId; }
    void SetUserID(const QString& userId) { m_userId = userId; }
    QString Version() const { return QStringLiteral("1.00.000"); }
    // Passwords refused since the component was created.
    int RefusalCount() const { return m_refusals; }

    // Every character typed in the form's fields passes here first; setting it to a null
    // character discards it, another character takes its place.
    std::function<void(QChar& key)> OnKeyPress;
    // Called on OK with the entered password when the password field is shown; sets
    // accepted to false to refuse it.
    std::function<void(const QString& password, bool& accepted)> OnPasswordVerify;

    // "Invalid password, please contact KELB Customer Support."
    static const QString kInvalidPassword;
    // "Invalid password, maximum reties exceeded, please contact KELB Customer Support."
    static const QString kRetriesExceeded;

    // An integer multiply-and-divide that rounds to the nearest integer (halves away from
    // zero); the form's measures are taken with it.
    static int MulDiv(int number, int numerator, int denominator);

    // Client height of the form: twice the top margin, 26 for the company row, 33 for each
    // edit row shown, and 14.
    static int ClientHeight(int topMargin, bool showCompany, bool showUserId, bool showPassword);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm(QDialog& form);
    void UpdateOkButton();
    void OkClicked();

    QString m_caption;
    QString m_companyName;
    int m_maxRetries = 0;
    QString m_password;
    bool m_showCompany = false;
    bool m_showPassword = false;
    bool m_showUserId = false;
    QString m_userId;
    int m_refusals = 0;

    // The form of the running Execute.
    QDialog* m_form = nullptr;
    QLineEdit* m_userIdEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
