/*
 * Runs a password change from a small dialog: OK compares the two new entries, then hands the old
 * and new password to the callback given at construction, whose code decides whether the window
 * closes. The stored result starts as an abort and returns to it after a refusal, so Cancel
 * reports an abort however many tries came before. A mismatch and a host refusal share one label,
 * hidden until the first of them.
 */
#include "PasswordDialog.h"

#include "WirrelResults.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wirrel {

const QString PasswordDialog::kMismatchText = QStringLiteral("The new password and its confirmation differ.");

namespace {

// The edit is a child of owner, so Qt deletes it with the dialog; the object name lets findChild
// reach it.
QLineEdit* PasswordEdit(QWidget* owner, const char* name)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kPasswordMaxLength);
    return edit;
}

} // namespace

PasswordDialog::PasswordDialog(Change change, QWidget* parent)
    : QDialog(parent), m_change(std::move(change)), m_result(kUserAborted)
{
    setObjectName(QStringLiteral("WirrelPasswordDialog"));
    setWindowTitle(QStringLiteral("KELB Host Communications - Password Update"));
    edOldPassword = PasswordEdit(this, "edOldPassword");
    edNewPassword = PasswordEdit(this, "edNewPassword");
    edConfirmPassword = PasswordEdit(this, "edConfirmPassword");
    lblRefusal = new QLabel(this);
    lblRefusal->setObjectName(QStringLiteral("lblRefusal"));
    lblRefusal->setWordWrap(true);
    lblRefusal->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblRefusal->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old password"), edOldPassword);
    form->addRow(QStringLiteral("New password"), edNewPassword);
    form->addRow(QStringLiteral("Confirm new password"), edConfirmPassword);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblRefusal);
    layout->addWidget(buttons);
}

void PasswordDialog::Refuse(const QString& text)
{
    lblRefusal->setText(text);
    lblRefusal->show();
}

void PasswordDialog::OkClick()
{
    // A mismatch is settled before m_change runs, so the host sees no request and the other two
    // entries stay as typed.
    if (edNewPassword->text() != edConfirmPassword->text()) {
        Refuse(kMismatchText);
        edConfirmPassword->clear();
        edConfirmPassword->setFocus();
        return;
    }
    QString refusal;
    // Codes other than kPasswordRefused, link failures included, fall through to accept(), so an
    // accepted dialog means the change ended, not that it succeeded; HostResult() tells which.
    m_result = m_change(edOldPassword->text(), edNewPassword->text(), refusal);
    if (m_result == kPasswordRefused) {
        // The host said no: the user may try again or cancel.
        m_result = kUserAborted;
        Refuse(refusal);
        edOldPassword->selectAll();
        edOldPassword->setFocus();
        return;
    }
    accept();
}

} // namespace wirrel
