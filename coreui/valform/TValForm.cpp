/*
 * Steers the focus through a form by keyboard and paints controls by their validation status. The
 * application-wide event filter passes key presses of the focused control to DialogKey, which
 * decides whether the form takes the key; TabKey then tries the fixed target, the item's handler
 * and the Required check before it moves on. JumpToNextInvalid continues from the new focus and
 * trusts the flags stored by earlier checks, so the groups need validating before a jump can mean
 * anything. Steps started from key, show and activation events run inside Guarded.
 */
#include "TValForm.h"

#include "TValControlItem.h"
#include "TValGroup.h"
#include "TValMasterGroup.h"
#include "env/EAbort.h"
#include "ui/MessageBoxes.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTextEdit>
#include <stdexcept>

namespace {

// True when the control uses the key itself, as a text editor uses Enter (and Tab unless
// told that Tab changes the focus) and a grid uses Tab to move between its cells.
bool TakesKeyItself(const QWidget* control, int key)
{
    if (key == Qt::Key_Tab) {
        if (const auto* edit = qobject_cast<const QTextEdit*>(control))
            return !edit->tabChangesFocus();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control))
            return !edit->tabChangesFocus();
        if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            return view->tabKeyNavigation();
        return false;
    }
    // A read-only editor has no use for Enter, so there the key may move the focus.
    if (const auto* edit = qobject_cast<const QTextEdit*>(control))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control))
        return !edit->isReadOnly();
    return false;
}

// Draws the control with or without its sunken border.
void SetFlat(QWidget* control, bool flat)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setFrame(!flat);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setFrame(!flat);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setFrame(!flat);
    else if (auto* frame = qobject_cast<QFrame*>(control))
        frame->setFrameShadow(flat ? QFrame::Plain : QFrame::Sunken);
}

} // namespace

TValForm::TValForm(QWidget* parent) : QDialog(parent)
{
    qApp->installEventFilter(this);
}

TValForm::~TValForm()
{
    // qApp is null once the application object is gone, which a form may outlive.
    if (qApp)
        qApp->removeEventFilter(this);
}

TValForm* TValForm::FormOf(const QObject* object)
{
    for (QObject* o = const_cast<QObject*>(object); o; o = o->parent())
        if (auto* form = qobject_cast<TValForm*>(o))
            return form;
    return nullptr;
}

template <typename Step>
void TValForm::Guarded(Step step)
{
    try {
        step();
    } catch (const EAbort&) {
        // A silent abort ends the step without a message.
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromStdString(error.what()), mtError);
    }
}

void TValForm::ColorValControl(TValStatus status, QWidget* control)
{
    try {
        if (!control)
            throw std::invalid_argument("no control to colour");
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        // Set for each status, so that a control leaving vsDisabled gets its border back.
        SetFlat(control, status == vsDisabled);
        switch (status) {
        case vsValid:
            palette.setColor(QPalette::Base, m_colorValid);
            break;
        case vsInvalid:
            palette.setColor(QPalette::Base, m_colorInvalid);
            break;
        case vsOptional:
            palette.setColor(QPalette::Base, m_colorOptional);
            break;
        case vsDisabled:
            palette.setColor(QPalette::Base, m_colorDisabled);
            break;
        default:
            control->setPalette(palette);
            ShowMessage(QStringLiteral("Status = ") + QString::number(static_cast<int>(status)));
            return;
        }
        control->setPalette(palette);
    } catch (const std::exception&) {
        ShowMessageOk(QStringLiteral("Error in TValForm.ColorValControl!"), mtError);
    }
}

bool TValForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf is true only within one window, so the keys of a separate dialog opened from
    // this form are left alone.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // Only the key's delivery to the focused control, not its passing on to the parents
    // of a control that left it unused.
    QWidget* focused = focusWidget() ? focusWidget() : this;
    if (widget != focused)
        return false;
    return DialogKey(focused, *static_cast<QKeyEvent*>(event));
}

bool TValForm::DialogKey(QWidget* focused, const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // Ctrl+Tab and the like keep their ordinary meaning.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    bool forward = !(modifiers & Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stands for Tab, except on a push button, which it presses.
        if (!m_enterToTab || qobject_cast<QPushButton*>(focused) || TakesKeyItself(focused, Qt::Key_Return))
            return false;
        break;
    // Shift+Tab normally arrives as a key of its own, so the direction is set here whatever the
    // modifiers say.
    case Qt::Key_Backtab:
        forward = false;
        [[fallthrough]];
    case Qt::Key_Tab:
        if (TakesKeyItself(focused, Qt::Key_Tab))
            return false;
        break;
    default:
        return false;
    }
    Guarded([&] { TabKey(focused, forward); });
    // The key is used up even when the focus had to stay; passed on, Enter could still press the
    // dialog's default button.
    return true;
}

void TValForm::TabKey(QWidget* focused, bool forward)
{
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget* target = forward ? m_forwardTabTarget : m_backwardTabTarget;
    // A usable fixed target wins before the item is looked up, so neither OnValTab nor the
    // Required check runs on this path.
    if (target && target->isEnabled() && target->isVisible()) {
        target->setFocus(reason);
        return;
    }

    const TValTabEvent direction = forward ? vteForward : vteBackward;
    if (TValControlItem* item = TValControlItem::ItemOf(focused)) {
        if (item->TakesTab(direction)) {
            bool done = false;
            item->OnValTab(item, direction, done);
            if (done)
                return;
        }
        // The field is checked as it stands now: the flag of the last check may be older
        // than what the clerk has since typed.
        if (item->Required() && !item->ValidateItem(true, true))
            return;
    }

    // The qualified call goes straight to the QDialog behaviour, past any override in a derived
    // form.
    QDialog::focusNextPrevChild(forward);
    if (m_validationJump)
        JumpToNextInvalid(forward);
}

QWidget* TValForm::NextTabControl(QWidget* from, bool forward) const
{
    QWidget* widget = from;
    for (;;) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        // Coming back to the starting widget means the whole focus chain was searched in vain.
        if (!widget || widget == from)
            return nullptr;
        // The chain also holds the form itself and widgets that Tab must not reach. The policy is
        // compared with the full TabFocus value, so StrongFocus passes and ClickFocus alone does
        // not. isVisibleTo accepts controls of a form not yet on screen, and a widget with a focus
        // proxy is skipped because its proxy would take the focus.
        if (widget != this && isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && widget->isEnabled() && widget->isVisibleTo(this) && !widget->focusProxy())
            return widget;
    }
}

void TValForm::JumpToNextInvalid(bool forward)
{
    if (!forward && !m_backwardJumps)
        return;
    QWidget* start = focusWidget();
    if (!start)
        return;

    m_jumping = true;
    // Lowers the flag on each way out, an exception from OnValTab included.
    const auto jumpEnds = qScopeGuard([this] { m_jumping = false; });
    const TValTabEvent direction = forward ? vteForward : vteBackward;
    QSet<QWidget*> passed;
    QWidget* stop = start;
    // With A focused, A and B valid and C invalid, the loop passes A and B, ends with stop at C,
    // and the focus moves once, straight to C.
    for (;;) {
        TValControlItem* item = TValControlItem::ItemOf(stop);
        // Valid() is the stored flag; nothing is checked again during the jump.
        if (!item || !item->Valid())
            break;
        if (item->TakesTab(direction)) {
            bool done = false;
            item->OnValTab(item, direction, done);
            if (done)
                break;
        }
        passed.insert(stop);
        QWidget* next = NextTabControl(stop, forward);
        // If A, B and C are all valid, the step after C gives A again, which is in passed; without
        // this test the loop would not end.
        if (!next || passed.contains(next)) {
            // Round the whole form without a place to stop: the focus stays.
            stop = start;
            break;
        }
        stop = next;
    }
    // Controls jumped over never receive the focus, so they see no focus events.
    if (stop != start)
        stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TValForm::ValidateGroups()
{
    // Cleared first, so that a run that finds no master group leaves MasterGroup() null.
    m_masterGroup = nullptr;
    for (TValMasterGroup* master : findChildren<TValMasterGroup*>()) {
        // findChildren searches all levels, so it can also find groups that belong to another
        // TValForm nested inside this one.
        if (FormOf(master) != this)
            continue;
        m_masterGroup = master;
        master->Validate();
        return;
    }
    for (TValGroup* group : findChildren<TValGroup*>())
        if (FormOf(group) == this)
            group->Validate();
}

void TValForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // does not validate again.
    if (!event->spontaneous() && m_validateOnShow)
        Guarded([this] { ValidateGroups(); });
    QDialog::showEvent(event);
}

void TValForm::FirstActivation()
{
    // The jump needs a focused control to start from; without one it would return at once.
    if (!focusWidget())
        if (QWidget* first = NextTabControl(this, true))
            first->setFocus(Qt::ActiveWindowFocusReason);
    JumpToNextInvalid(true);
}

bool TValForm::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        // Lowered even when ValidationJump is off, so switching it on later brings no jump at the
        // next activation.
        m_firstActivation = false;
        if (m_validationJump)
            Guarded([this] { FirstActivation(); });
    }
    return handled;
}

TValMasterGroup* TValForm::MasterGroup() const
{
    return m_masterGroup;
}
