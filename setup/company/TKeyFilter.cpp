/*
 * Watches key presses before the widget gets them: returning true swallows the key, returning
 * false lets the widget handle it. Keys without a single printable character, such as arrows, pass
 * untouched.
 */
#include "TKeyFilter.h"

#include "ui/PromptService.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

TKeyFilter::TKeyFilter(QObject* parent, QString refused, std::function<void()> accepted)
    : QObject(parent), m_refused(std::move(refused)), m_accepted(std::move(accepted))
{
}

TKeyFilter* TKeyFilter::Install(QWidget* widget, const QString& refused, std::function<void()> accepted)
{
    QWidget* target = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        target = combo->lineEdit();
    // The widget is the parent and frees the filter; installEventFilter itself takes no ownership.
    auto* filter = new TKeyFilter(widget, refused, std::move(accepted));
    target->installEventFilter(filter);
    return filter;
}

bool TKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        if (m_accepted)
            m_accepted();
        return false;
    }
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    const QChar typed = text.at(0).toUpper();
    if (m_refused.contains(typed)) {
        Prompts().Beep();
        return true;
    }
    if (typed != text.at(0)) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // The capital is inserted by hand and the original key swallowed, otherwise "a" would
            // follow "A". insert also replaces a selection and keeps to the maximum length.
            edit->insert(QString(typed));
            if (m_accepted)
                m_accepted();
            return true;
        }
    }
    if (m_accepted && (typed.isLetterOrNumber() || typed == QLatin1Char(' ')))
        m_accepted();
    return false;
}
