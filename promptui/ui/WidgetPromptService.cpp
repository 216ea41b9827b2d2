#include "WidgetPromptService.h"

#include <QApplication>
#include <QInputDialog>
#include "ui/ProgramTitle.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The window and the control that had the focus when a box was asked for, given back when
// the box has closed: closing a box lets the main window activate another of its windows,
// and the clerk's next click would land there. A window opened after the box (by what
// asked it) keeps the front.
class FocusReturn {
public:
    FocusReturn()
        : m_window(QApplication::activeWindow())
        , m_focus(QApplication::focusWidget())
    {
        for (QWidget* w = m_focus; w; w = w->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                m_sub = sub;
                break;
            }
        }
        if (m_sub && m_sub->mdiArea()) {
            for (QMdiSubWindow* open : m_sub->mdiArea()->subWindowList())
                if (open->isVisible())
                    m_open.append(open);
        }
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    ~FocusReturn()
    {
        Give(m_window, m_sub, m_focus);
        // Once more after the activation the box's closing brings, unless a window opened
        // since has taken the front.
        QTimer::singleShot(0, qApp, [window = m_window, sub = m_sub, focus = m_focus, open = m_open] {
            QMdiSubWindow* active = sub && sub->mdiArea() ? sub->mdiArea()->activeSubWindow() : nullptr;
            if (active && !open.contains(QPointer<QMdiSubWindow>(active)))
                return;
            // What asked the box may have moved the focus on since (to the field the box
            // named): that control keeps it.
            QWidget* scope = sub ? static_cast<QWidget*>(sub.data()) : window.data();
            QWidget* chosen = scope ? scope->focusWidget() : nullptr;
            const QPointer<QWidget> keep = chosen && chosen != focus && scope->isAncestorOf(chosen) ? chosen : focus.data();
            Give(window, sub, keep);
        });
    }

private:
    static void Give(const QPointer<QWidget>& window, const QPointer<QMdiSubWindow>& sub, const QPointer<QWidget>& focus)
    {
        if (window && window->isVisible() && QApplication::activeModalWidget() == nullptr)
            window->activateWindow();
        if (sub && sub->isVisible() && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
            sub->mdiArea()->setActiveSubWindow(sub);
        if (focus && focus->isVisible() && focus->isEnabled() && focus->window() == window)
            focus->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    QPointer<QMdiSubWindow> m_sub;
    // The work area's windows open when the box was asked for.
    QList<QPointer<QMdiSubWindow>> m_open;
};

} // namespace

QString WidgetPromptService::CaptionFor(const PromptRequest& request)
{
    if (request.plain)
        return ProgramTitle();
    switch (request.kind) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    return ProgramTitle();
}

QString WidgetPromptService::ScreenText(const QString& text)
{
    QString screen = text;
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return screen;
}

int WidgetPromptService::Ask(const PromptRequest& request)
{
    const FocusReturn focusReturn;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(CaptionFor(request));
    box.setText(ScreenText(request.text));
    if (!request.plain) {
        switch (request.kind) {
        case mtWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case mtError:
            box.setIcon(QMessageBox::Critical);
            break;
        case mtInformation:
            box.setIcon(QMessageBox::Information);
            break;
        case mtConfirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case mtCustom:
            break;
        }
    }

    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    QList<Choice> choices;
    switch (request.buttons) {
    case PromptButtons::Ok:
        choices = {{QMessageBox::Ok, mrOk}};
        break;
    case PromptButtons::OkCancel:
        choices = {{QMessageBox::Ok, mrOk}, {QMessageBox::Cancel, mrCancel}};
        break;
    case PromptButtons::YesNo:
        choices = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}};
        break;
    case PromptButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, mrYes}, {QMessageBox::No, mrNo}, {QMessageBox::Cancel, mrCancel}};
        break;
    case PromptButtons::YesNoCancelAll:
        choices = {{QMessageBox::Yes, mrYes},
                   {QMessageBox::No, mrNo},
                   {QMessageBox::Cancel, mrCancel},
                   {QMessageBox::YesToAll, mrAll}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const auto& choice : choices)
        buttons |= choice.button;
    box.setStandardButtons(buttons);
    if (QAbstractButton* all = box.button(QMessageBox::YesToAll))
        all->setText(QStringLiteral("All"));
    const int opening = DefaultAnswer(request);
    for (const auto& choice : choices)
        if (choice.result == opening)
            box.setDefaultButton(choice.button);

    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& choice : choices)
        if (choice.button == pressed)
            return choice.result;
    // Closed with Escape or the window's close box.
    return request.buttons == PromptButtons::Ok ? mrOk
         : request.buttons == PromptButtons::YesNo ? mrNo
                                                   : mrCancel;
}

bool WidgetPromptService::Input(const InputRequest& request, QString& value)
{
    // The title bar's icon and its three buttons.
    constexpr int kTitleBarExtras = 140;
    const FocusReturn focusReturn;
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setLabelText(ScreenText(request.prompt));
    box.setTextEchoMode(request.password ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(request.value);
    // Wide enough for its caption beside the title bar's icon and buttons, so the window
    // manager does not cut it ("Verify First Trade In Amount"): the box keeps to its
    // layout's size, so the entry field carries the width.
    if (auto* edit = box.findChild<QLineEdit*>())
        edit->setMinimumWidth(box.fontMetrics().horizontalAdvance(request.caption) + kTitleBarExtras);
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

void WidgetPromptService::Beep()
{
    QApplication::beep();
}
