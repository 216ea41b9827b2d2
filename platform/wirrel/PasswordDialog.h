#pragma once
// The library's own small window of a password change: the old password and the new one
// twice. OK hands the pair to the host; a refusal (the host's, or a confirmation that
// differs) is shown in the window, which stays open for another try. Its result is the
// host's code: kPasswordUpdated, a link result that ended the change, or kUserAborted
// when the user cancelled.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wirrel {

class PasswordDialog : public QDialog {
public:
    // Asks the host to change the password: its result code, and its text when refused.
    using Change = std::function<int(const QString& oldPassword, const QString& newPassword, QString& refusal)>;

    explicit PasswordDialog(Change change, QWidget* parent = nullptr);

    int HostResult() const { return m_result; }

    static const QString kMismatchText;

private:
    void OkClick();
    void Refuse(const QString& text);

    Change m_change;
    int m_result;
    QLineEdit* edOldPassword = nullptr;
    QLineEdit* edNewPassword = nullptr;
    QLineEdit* edConfirmPassword = nullptr;
    QLabel* lblRefusal = nullptr;
    QPushButton* btnOk = nullptr;
};

} // namespace wirrel
