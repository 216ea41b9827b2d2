/*
 * Asks for a user ID and an access code and closes as accepted only when CheckRootAccessCode takes
 * the code. showEvent presets the fields, each text change runs UpdateOkButton, and OKBtnClick
 * makes the check, either closing the dialog or emptying the password for another try. The
 * password field is emptied on every way out: after a check, at the next show and in the
 * destructor.
 */
#include "TPasswordDlg.h"

#include "logon/AccessCodes.h"
#include "TLogonDlg.h"
#include "PasswordField.h"
#include "UpperCaseValidator.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kUserFieldMaxLength = 8;

} // namespace

TPasswordDlg::TPasswordDlg(QWidget* parent, const QString& reason) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setToolTip(QStringLiteral("Enter KELB password"));

    lblReason = new QLabel(reason.isEmpty() ? QStringLiteral("This step needs the second access code of the day, "
                                                             "which KELB Customer Support gives.")
                                            : reason,
                           this);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    lblReason->setWordWrap(true);
    UserID = new QLineEdit(this);
    UserID->setObjectName(QStringLiteral("UserID"));
    UserID->setMaxLength(kUserFieldMaxLength);
    UserID->setValidator(new UpperCaseValidator(UserID));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setMaxLength(kUserFieldMaxLength);
    MakePasswordField(*Password, QLatin1Char('X'));

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // OK stays off until UpdateOkButton finds both fields filled.
    OKBtn->setEnabled(false);
    OKBtn->setAutoDefault(false);
    OKBtn->setToolTip(QStringLiteral("Process password"));
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    CancelBtn->setToolTip(QStringLiteral("Cancel operation"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("User ID:"), UserID);
    fields->addRow(QStringLiteral("Password:"), Password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* form = new QVBoxLayout(this);
    form->addWidget(lblReason);
    form->addLayout(fields);
    form->addLayout(buttons);
    // The layout keeps the dialog at its size hint, so a longer reason enlarges it and the clerk
    // can't resize it.
    form->setSizeConstraint(QLayout::SetFixedSize);

    // Only the two fields are filtered; Enter on a button keeps its usual meaning.
    UserID->installEventFilter(this);
    Password->installEventFilter(this);
    connect(UserID, &QLineEdit::textChanged, this, &TPasswordDlg::UpdateOkButton);
    connect(Password, &QLineEdit::textChanged, this, &TPasswordDlg::UpdateOkButton);
    connect(OKBtn, &QPushButton::clicked, this, &TPasswordDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TPasswordDlg::~TPasswordDlg()
{
    // The child widgets still exist in the destructor's body, so clearing the field, and the
    // UpdateOkButton call it may cause, can still use them.
    Password->clear();
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    Password->clear();
    // Without a settings object the user ID starts empty and has to be typed before OK is enabled.
    UserID->setText(Global ? Global->GetUserId() : QString());
    // Needed because setting an unchanged text sends no textChanged.
    UpdateOkButton();
    QDialog::showEvent(event);
}

void TPasswordDlg::UpdateOkButton()
{
    const bool filled = !UserID->text().isEmpty() && !Password->text().isEmpty();
    OKBtn->setEnabled(filled);
    OKBtn->setDefault(filled);
}

bool TPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in either field moves to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming the key keeps it from the dialog, where Enter would press the default
            // button; the code is thus checked only once OK itself is pressed.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPasswordDlg::OKBtnClick()
{
    if (!OKBtn->isEnabled())
        return;
    bool accepted = false;
    // Only the password goes to the check; the user ID just has to be filled in. The flag starts
    // as false, so a check that leaves it alone counts as a refusal.
    CheckRootAccessCode(Password->text(), accepted);
    if (accepted) {
        Password->clear();
        accept();
        return;
    }
    ShowMessageOk(TLogonDlg::kInvalidPassword, mtInformation);
    // Emptying the field also disables OK through textChanged, so the same code can't be sent
    // again without retyping it.
    Password->clear();
    Password->setFocus();
}
