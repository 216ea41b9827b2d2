/*
 * Shows the logon form and holds the entry for its caller, which may show the same form several
 * times. The constructor builds the widgets, fills the company list and presets the user ID; each
 * showing then picks the focus in showEvent. Text changes in the three fields run
 * UpdateLogonButton, and done relies on that button's state to decide whether an acceptance may
 * close the form. The event filter sees keys before the widgets do, to discard unwanted characters
 * and to feed the Caps Lock watch that drives the balloon.
 */
#include "TfrmLogonDlg.h"

#include "PasswordField.h"
#include "UpperCaseValidator.h"
#include "components/TCombo2Box.h"

#include "Wirrel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The allowed lengths, both ends included, which LogonAllowed tests. The company limit of 30
// leaves room for names chosen from the list, while a typed company is held to kCmfMaxTyped.
constexpr int kCompanyMinLength = 2;
constexpr int kCompanyMaxLength = 30;
constexpr int kUserIdMinLength = 2;
constexpr int kUserIdMaxLength = 8;
constexpr int kPasswordMinLength = 3;
constexpr int kPasswordMaxLength = 8;
constexpr int kCmfMaxTyped = 8;

} // namespace

const QString TfrmLogonDlg::kCapsLockTitle = QStringLiteral("Caps Lock On");
const QString TfrmLogonDlg::kCapsLockText =
    QStringLiteral("Caps Lock may make you enter your\rpassword incorrectly.\r\rPlease press the "
                   "Caps Lock button to turn\rit off before entering your password.");

TfrmLogonDlg::TfrmLogonDlg(const QList<LogonCompany>& companies, const QString& currentCompanyName,
                           const QString& userId, const QString& rejectedKeys, QWidget* parent)
    : QDialog(parent), m_companies(companies), m_rejectedKeys(rejectedKeys)
{
    setObjectName(QStringLiteral("frmLogonDlg"));
    // Has to come first, since the lines below use the widgets it creates.
    BuildForm(!companies.isEmpty());

    // The companies on file, each item carrying its CompanyID; the current one chosen.
    for (const LogonCompany& company : m_companies)
        cbCMF->addItem(company.Name, company.CompanyId);
    cbCMF->SetText(currentCompanyName);
    edtUserId->setText(userId);
    // Setting an empty or unchanged text sends no signal, so the button is brought up to date by
    // hand.
    UpdateLogonButton();
}

TfrmLogonDlg::~TfrmLogonDlg()
{
    ClearPassword();
}

void TfrmLogonDlg::BuildForm(bool hasCompanies)
{
    setWindowTitle(QStringLiteral("User Logon"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    cbCMF = new TCombo2Box(this);
    cbCMF->setObjectName(QStringLiteral("cbCMF"));
    // With companies on file the clerk picks a name from a list; with none, a CMF is typed, and
    // the label changes to match.
    cbCMF->SetStyle(hasCompanies ? TCombo2Box::csDropDownList : TCombo2Box::csSimple);
    cbCMF->SetCharCase(TCombo2Box::ecUpperCase);
    cbCMF->SetMaxLength(kCmfMaxTyped);
    cbCMF->SetDelimiter(QStringLiteral("|"));
    cbCMF->setToolTip(QStringLiteral("Enter company CMF number"));
    lblCMF = new QLabel(hasCompanies ? QStringLiteral("Name") : QStringLiteral("CMF"), this);
    lblCMF->setObjectName(QStringLiteral("lblCMF"));
    lblCMF->setBuddy(cbCMF);

    edtUserId = new QLineEdit(this);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    edtUserId->setMaxLength(kUserIdMaxLength);
    edtUserId->setValidator(new UpperCaseValidator(edtUserId));
    edtUserId->setToolTip(QStringLiteral("Enter user ID"));
    lblUserId = new QLabel(QStringLiteral("User ID"), this);
    lblUserId->setObjectName(QStringLiteral("lblUserId"));
    lblUserId->setBuddy(edtUserId);

    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(kPasswordMaxLength);
    MakePasswordField(*edtPassword, QLatin1Char('X'));
    edtPassword->setToolTip(QStringLiteral("Enter password"));
    lblPassword = new QLabel(QStringLiteral("Password"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setBuddy(edtPassword);

    lblWirrelSetup = new QLabel(QStringLiteral("Setup Communication"), this);
    lblWirrelSetup->setObjectName(QStringLiteral("lblWirrelSetup"));
    lblWirrelSetup->hide();

    LogonBtn = new QPushButton(QStringLiteral("&Logon"), this);
    LogonBtn->setObjectName(QStringLiteral("LogonBtn"));
    // As the default button, Logon is also pressed by Enter in a field.
    LogonBtn->setDefault(true);
    LogonBtn->setEnabled(false);
    LogonBtn->setToolTip(QStringLiteral("Accept user ID"));
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    CancelBtn->setToolTip(QStringLiteral("Skip logon - functionality disabled"));

    // The balloon hint over the password field.
    jbhCapsLock = new QLabel(this, Qt::ToolTip);
    jbhCapsLock->setObjectName(QStringLiteral("jbhCapsLock"));
    QString balloon = kCapsLockText;
    // The text separates its lines with carriage returns; the label needs line feeds to break
    // them.
    balloon.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    jbhCapsLock->setText(kCapsLockTitle + QStringLiteral("\n\n") + balloon);
    jbhCapsLock->setMargin(6);
    jbhCapsLock->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(lblCMF, 0, 0);
    fields->addWidget(cbCMF, 0, 1);
    fields->addWidget(lblUserId, 1, 0);
    fields->addWidget(edtUserId, 1, 1);
    fields->addWidget(lblPassword, 2, 0);
    fields->addWidget(edtPassword, 2, 1);
    fields->addWidget(lblWirrelSetup, 3, 1);
    fields->setColumnMinimumWidth(1, 200);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LogonBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();

    auto* form = new QVBoxLayout(this);
    form->addLayout(fields);
    form->addLayout(buttons);
    // The form follows its size hint, so it grows by itself when ShowSetupLink makes the hidden
    // row visible.
    form->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cbCMF, edtUserId);
    setTabOrder(edtUserId, edtPassword);
    setTabOrder(edtPassword, LogonBtn);
    setTabOrder(LogonBtn, CancelBtn);
    // The control that has the focus when nothing else is chosen.
    edtPassword->setFocus();

    // Both buttons end in done, which is overridden below and may refuse to close.
    connect(LogonBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtUserId, &QLineEdit::textChanged, this, &TfrmLogonDlg::UpdateLogonButton);
    connect(edtPassword, &QLineEdit::textChanged, this, &TfrmLogonDlg::UpdateLogonButton);
    // Also on the company: a CMF typed last must not leave Logon disabled.
    connect(cbCMF, &QComboBox::currentTextChanged, this, &TfrmLogonDlg::UpdateLogonButton);

    // The form sees every key first.
    QList<QWidget*> watched{cbCMF, edtUserId, edtPassword, LogonBtn, CancelBtn};
    // An editable combo box hands the typing to an inner line edit, which needs the filter too; a
    // pure list has none, and lineEdit is then null.
    if (cbCMF->lineEdit())
        watched.append(cbCMF->lineEdit());
    for (QWidget* widget : watched)
        widget->installEventFilter(this);
    lblWirrelSetup->installEventFilter(this);
}

QString TfrmLogonDlg::CompanyText() const
{
    return cbCMF->Text();
}

QString TfrmLogonDlg::CompanyName() const
{
    // The list shows names in upper case; the host is given the name as it is on file.
    const int index = cbCMF->ItemIndex();
    // The items were added in the order of m_companies, so item 2 is m_companies.at(2); sorting
    // the list on its own would pick the wrong company. Text that matches no item falls through to
    // what the box shows.
    if (index >= 0 && index < m_companies.size())
        return m_companies.at(index).Name;
    return cbCMF->Text();
}

QString TfrmLogonDlg::UserId() const
{
    return edtUserId->text();
}

QString TfrmLogonDlg::Password() const
{
    return edtPassword->text();
}

void TfrmLogonDlg::ShowSetupLink()
{
    // Nothing hides the link again, so it stays for all later showings of this form.
    lblWirrelSetup->show();
}

void TfrmLogonDlg::ClearPassword()
{
    edtPassword->clear();
    // An already empty field sends no textChanged, so the update is made here in any case.
    UpdateLogonButton();
}

// Works on lengths alone: 2, 2 and 3 are just enough, 2, 2 and 2 fail on the password, and 31, 8
// and 8 fail on the company.
bool TfrmLogonDlg::LogonAllowed(qsizetype companyLength, qsizetype userIdLength, qsizetype passwordLength)
{
    return companyLength >= kCompanyMinLength && companyLength <= kCompanyMaxLength
        && userIdLength >= kUserIdMinLength && userIdLength <= kUserIdMaxLength
        && passwordLength >= kPasswordMinLength && passwordLength <= kPasswordMaxLength;
}

void TfrmLogonDlg::UpdateLogonButton()
{
    LogonBtn->setEnabled(LogonAllowed(CompanyText().size(), edtUserId->text().size(),
                                      edtPassword->text().size()));
}

void TfrmLogonDlg::done(int result)
{
    // An acceptance that arrives while Logon is disabled is dropped and the form stays open; a
    // rejection passes whatever the fields hold.
    if (result != QDialog::Rejected && !LogonBtn->isEnabled())
        return;
    jbhCapsLock->hide();
    QDialog::done(result);
}

void TfrmLogonDlg::showEvent(QShowEvent* event)
{
    // Runs at each exec, so after a refusal, with company and user ID still filled, the focus
    // returns to the emptied password.
    QDialog::showEvent(event);
    UpdateLogonButton();
    if (CompanyText().isEmpty())
        cbCMF->setFocus();
    else if (edtUserId->text().isEmpty())
        edtUserId->setFocus();
    else
        edtPassword->setFocus();
}

bool TfrmLogonDlg::DiscardsKey(const QString& text) const
{
    // A key event may carry several characters; a single unwanted one discards them all.
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || m_rejectedKeys.contains(c))
            return true;
    }
    return false;
}

bool TfrmLogonDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The link has a branch of its own that returns early, so its events never reach the key and
    // focus handling below.
    if (watched == lblWirrelSetup) {
        switch (event->type()) {
        case QEvent::Enter:
            SetLinkHot(true);
            break;
        case QEvent::Leave:
            SetLinkHot(false);
            break;
        case QEvent::MouseButtonRelease:
            // Only a left button let go inside the label counts as a click; dragging off before
            // the release opens nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                && lblWirrelSetup->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                WirrelConfiguration();
            break;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The watch sees the key before it may be discarded, so a rejected character still tells
        // the state of the lock. The balloon itself is updated at the release.
        m_capsLock.Observe(*key);
        // The buttons are exempt because Space presses a focused button. Keys without text, such
        // as the arrows, pass as well.
        const bool isButton = watched == LogonBtn || watched == CancelBtn;
        if (!isButton && !key->text().isEmpty() && DiscardsKey(key->text()))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        m_capsLock.Observe(*static_cast<QKeyEvent*>(event));
        // Any release refreshes the balloon, so pressing Caps Lock in the password field shows or
        // hides it when the key is let go.
        UpdateCapsLockHint();
        break;
    // The balloon depends on the focus as well as the lock, so both entering and leaving the
    // password field recompute it.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == edtPassword)
            UpdateCapsLockHint();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogonDlg::UpdateCapsLockHint()
{
    if (CapsLockHintShown(edtPassword->hasFocus(), m_capsLock.IsOn())) {
        jbhCapsLock->adjustSize();
        // The balloon is a window of its own and is placed in screen coordinates. Its top left
        // corner goes to the middle of the field's lower edge: for a field 200 wide and 24 high,
        // to the point (100, 24) within the field.
        jbhCapsLock->move(edtPassword->mapToGlobal(QPoint(edtPassword->width() / 2, edtPassword->height())));
        jbhCapsLock->show();
    } else {
        jbhCapsLock->hide();
    }
}

void TfrmLogonDlg::SetLinkHot(bool hot)
{
    // Font and palette are changed as copies and set back, which leaves the label's other
    // attributes as they were.
    QFont font = lblWirrelSetup->font();
    font.setUnderline(hot);
    lblWirrelSetup->setFont(font);
    QPalette palette = lblWirrelSetup->palette();
    // The normal colour is taken from the form's palette, as the label's own may still hold the
    // blue set on entering.
    palette.setColor(QPalette::WindowText, hot ? QColor(Qt::blue) : this->palette().color(QPalette::WindowText));
    lblWirrelSetup->setPalette(palette);
    if (hot)
        lblWirrelSetup->setCursor(Qt::PointingHandCursor);
    else
        lblWirrelSetup->unsetCursor();
}
