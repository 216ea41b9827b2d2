/*
 * Runs a modal sign-on form that lives on the stack of Execute. BuildForm creates the widgets and
 * leaves pointers to them in members, which Execute sets back to null once exec returns. Text
 * changes lead to UpdateOkButton, and the OK button to OkClicked, which stores the shown fields,
 * asks OnPasswordVerify and then accepts, rejects or keeps the form open. The event filter sits in
 * front of the fields and their labels. The refusal count belongs to the component, not the form,
 * so it carries over from one Execute to the next.
 */
#include "TLogonDlg.h"

#include "PasswordField.h"
#include "UpperCaseValidator.h"
#include "logon/WipeSecret.h"
#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixed pixel measures; only the top margin and the buttons are scaled from the font, in
// BuildForm.
constexpr int kClientWidth = 322;
constexpr int kLabelLeft = 60;
constexpr int kFieldLeft = 124;
constexpr int kFieldWidth = 97;
constexpr int kFieldHeight = 21;
constexpr int kCompanyRowHeight = 26;
constexpr int kEditRowHeight = 33;
constexpr int kBottomExtra = 14;
constexpr int kMaxLength = 8;

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

} // namespace

const QString TLogonDlg::kInvalidPassword =
    QStringLiteral("Invalid password, please contact KELB Customer Support.");
const QString TLogonDlg::kRetriesExceeded =
    QStringLiteral("Invalid password, maximum reties exceeded, please contact KELB Customer Support.");

TLogonDlg::TLogonDlg(QObject* owner) : QObject(owner) {}

TLogonDlg::~TLogonDlg()
{
    ClearPassword();
}

void TLogonDlg::SetPassword(const QString& password)
{
    // The old value is wiped before the assignment, since afterwards m_password no longer leads to
    // it.
    WipeSecret(m_password);
    m_password = password;
}

void TLogonDlg::ClearPassword()
{
    WipeSecret(m_password);
}

// The rounding is done on magnitudes and the sign put back last, so halves go away from zero on
// both sides: 50 * 7 / 4 is (350 + 2) / 4 = 88, and -50 * 7 / 4 gives -88. A zero denominator
// answers -1, which a caller can't tell from a true result of -1.
int TLogonDlg::MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product of two ints fits in 64 bits, so it can't overflow here; the final cast expects a
    // quotient within int.
    const qint64 product = qint64(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const qint64 magnitude = product < 0 ? -product : product;
    const qint64 divisor = denominator < 0 ? -qint64(denominator) : qint64(denominator);
    const qint64 quotient = (magnitude + divisor / 2) / divisor;
    return static_cast<int>(negative ? -quotient : quotient);
}

// With a top margin of 29 and both edit rows but no company row this is 58 + 33 + 33 + 14 = 138.
// The row heights must match the steps by which BuildForm advances top.
int TLogonDlg::ClientHeight(int topMargin, bool showCompany, bool showUserId, bool showPassword)
{
    return 2 * topMargin + (showCompany ? kCompanyRowHeight : 0) + (showUserId ? kEditRowHeight : 0)
         + (showPassword ? kEditRowHeight : 0) + kBottomExtra;
}

bool TLogonDlg::Execute()
{
    QWidget* parentWindow = nullptr;
    // An owner that is null or no widget leaves the form without a parent window.
    if (auto* ownerWidget = qobject_cast<QWidget*>(parent()))
        parentWindow = ownerWidget->window();
    QDialog form(parentWindow);
    m_form = &form;
    BuildForm(form);

    // On show: the user ID as the component holds it; with one, the password is asked.
    m_userIdEdit->setText(m_userId);
    m_passwordEdit->clear();
    // A preset user ID sends the focus to the password; otherwise the first shown field gets it.
    if (!m_userId.isEmpty() && m_showPassword)
        m_passwordEdit->setFocus();
    else if (m_showUserId)
        m_userIdEdit->setFocus();
    else if (m_showPassword)
        m_passwordEdit->setFocus();
    // Called by hand because setText and clear send no textChanged when the text stays the same,
    // as with an empty user ID.
    UpdateOkButton();

    const bool ok = form.exec() == QDialog::Accepted;
    // Clearing can send textChanged and so run UpdateOkButton, which reads the widget pointers; it
    // therefore comes before they are set to null.
    m_passwordEdit->clear();
    m_form = nullptr;
    m_userIdEdit = nullptr;
    m_passwordEdit = nullptr;
    m_okButton = nullptr;
    m_cancelButton = nullptr;
    // Cancelling also drops a user ID that was preset before Execute, and a password stored by a
    // refused OK.
    if (!ok) {
        m_userId.clear();
        ClearPassword();
    }
    return ok;
}

void TLogonDlg::BuildForm(QDialog& form)
{
    form.setObjectName(QStringLiteral("LogonDlgForm"));
    form.setWindowTitle(m_caption);
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                        | Qt::WindowCloseButtonHint);

    // Measures from the font: the average width of the letters and the line height.
    const QFontMetrics metrics = form.fontMetrics();
    // kLetters holds 52 letters; the integer division drops the fraction of the average.
    const int charWidth = metrics.horizontalAdvance(kLetters) / 52;
    const int lineHeight = metrics.height();
    const int topMargin = MulDiv(18, lineHeight, 8);
    // With a character width of 7 the buttons are 88 wide and the gap is 7, so the pair takes 183
    // of the 322 pixels and starts at (322 - 183) / 2 = 69.
    const int buttonWidth = MulDiv(50, charWidth, 4);
    const int buttonHeight = MulDiv(14, lineHeight, 8);
    const int buttonGap = MulDiv(4, charWidth, 4);
    form.setFixedSize(kClientWidth, ClientHeight(topMargin, m_showCompany, m_showUserId, m_showPassword));

    int top = topMargin;
    auto addLabel = [&](const QString& name, const QString& text, int rowTop) {
        auto* label = new QLabel(text, &form);
        label->setObjectName(name);
        label->setGeometry(kLabelLeft, rowTop + 3, kFieldLeft - kLabelLeft - 4, kFieldHeight - 6);
        return label;
    };

    if (m_showCompany) {
        addLabel(QStringLiteral("lblCompany"), QStringLiteral("Company:"), top);
        auto* name = new QLabel(m_companyName, &form);
        name->setObjectName(QStringLiteral("lblCompanyName"));
        name->setWordWrap(true);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        name->setGeometry(kFieldLeft, top + 3, kClientWidth - kFieldLeft - 8, kCompanyRowHeight - 3);
        top += kCompanyRowHeight;
    }

    // Both edits are created even when hidden, so the other methods can use their pointers without
    // a null check while the form exists. A hidden edit takes no room, as top advances only for
    // shown rows.
    auto makeEdit = [&](const QString& name, int rowTop, bool visible) {
        auto* edit = new QLineEdit(&form);
        edit->setObjectName(name);
        edit->setMaxLength(kMaxLength);
        edit->setValidator(new UpperCaseValidator(edit));
        edit->setGeometry(kFieldLeft, rowTop, kFieldWidth, kFieldHeight);
        edit->setVisible(visible);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &TLogonDlg::UpdateOkButton);
        return edit;
    };

    m_userIdEdit = makeEdit(QStringLiteral("edtUserID"), top, m_showUserId);
    if (m_showUserId) {
        QLabel* label = addLabel(QStringLiteral("lblUserID"), QStringLiteral("User ID:"), top);
        // The label carries its field as a property, which eventFilter reads to find where a click
        // should put the focus.
        label->setProperty("focusField", QVariant::fromValue<QObject*>(m_userIdEdit));
        label->installEventFilter(this);
        top += kEditRowHeight;
    }
    m_passwordEdit = makeEdit(QStringLiteral("edtPassword"), top, m_showPassword);
    MakePasswordField(*m_passwordEdit, QLatin1Char('*'));
    if (m_showPassword) {
        QLabel* label = addLabel(QStringLiteral("lblPassword"), QStringLiteral("Password:"), top);
        label->setProperty("focusField", QVariant::fromValue<QObject*>(m_passwordEdit));
        label->installEventFilter(this);
        top += kEditRowHeight;
    }

    // The two buttons, centred as a pair below the rows.
    const int pairLeft = (kClientWidth - (2 * buttonWidth + buttonGap)) / 2;
    m_okButton = new QPushButton(QStringLiteral("OK"), &form);
    m_okButton->setObjectName(QStringLiteral("btnOK"));
    m_okButton->setGeometry(pairLeft, top, buttonWidth, buttonHeight);
    m_okButton->setEnabled(false);
    m_okButton->setAutoDefault(false); // default only while every shown field is filled
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), &form);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setGeometry(pairLeft + buttonWidth + buttonGap, top, buttonWidth, buttonHeight);
    m_cancelButton->setAutoDefault(false);

    connect(m_okButton, &QPushButton::clicked, this, &TLogonDlg::OkClicked);
    connect(m_cancelButton, &QPushButton::clicked, &form, &QDialog::reject);
}

void TLogonDlg::UpdateOkButton()
{
    // The edits are connected before the OK button is created, so a text change may arrive while
    // this pointer is still null.
    if (!m_okButton)
        return;
    // A hidden field counts as filled; with neither field shown, OK is enabled from the start.
    const bool filled = (!m_showUserId || !m_userIdEdit->text().isEmpty())
                     && (!m_showPassword || !m_passwordEdit->text().isEmpty());
    m_okButton->setEnabled(filled);
    m_okButton->setDefault(filled);
}

void TLogonDlg::OkClicked()
{
    if (!m_form || !m_okButton->isEnabled())
        return;
    m_okButton->setFocus();
    // A hidden field leaves its member as the owner set it.
    if (m_showUserId)
        m_userId = m_userIdEdit->text();
    if (m_showPassword)
        SetPassword(m_passwordEdit->text());

    // Without a handler, or with the password field hidden, nothing is checked and the form is
    // accepted.
    if (OnPasswordVerify && m_showPassword) {
        // A handler that does not answer refuses.
        bool accepted = false;
        OnPasswordVerify(m_password, accepted);
        if (!accepted) {
            // With a maximum of 3, the first two refusals fall through to the ordinary message and
            // the third closes the form. At 0 or below refusals are not counted at all.
            if (m_maxRetries > 0) {
                ++m_refusals;
                if (m_refusals >= m_maxRetries) {
                    ShowMessageOk(kRetriesExceeded, mtInformation);
                    m_form->reject();
                    return;
                }
            }
            ShowMessageOk(kInvalidPassword, mtInformation);
            m_passwordEdit->setFocus();
            // The refused text stays but is selected, so the next typed character replaces it.
            m_passwordEdit->selectAll();
            return;
        }
    }
    m_form->accept();
}

bool TLogonDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a label focuses its field.
    if (event->type() == QEvent::MouseButtonPress) {
        // An object without the property gives a null field, so a click inside an edit goes on to
        // the edit as usual.
        if (auto* field = qobject_cast<QWidget*>(watched->property("focusField").value<QObject*>())) {
            field->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && OnKeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a single printable character is offered to the handler; keys such as Backspace or
        // Enter skip it and reach the edit unchanged.
        if (edit && key->text().size() == 1 && key->text().at(0).isPrint()) {
            QChar typed = key->text().at(0);
            const QChar original = typed;
            OnKeyPress(typed);
            if (typed.isNull())
                return true;
            if (typed != original) {
                // The replacement is inserted directly and the event consumed, otherwise the
                // original character would be typed as well.
                edit->insert(QString(typed));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
