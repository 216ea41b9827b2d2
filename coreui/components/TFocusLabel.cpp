/*
 * Forwards clicks, enabling and visibility from a label to one linked field, held by a pointer
 * that turns null when the field is destroyed.
 */
#include "TFocusLabel.h"

#include <QMouseEvent>

TFocusLabel::TFocusLabel(QWidget* parent) : QLabel(parent) {}

TFocusLabel::TFocusLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TFocusLabel::SetFocusControl(QWidget* control)
{
    m_focusControl = control;
    setBuddy(control);
}

// Unlike setVisible this is no override: a direct call of setEnabled changes the label alone.
void TFocusLabel::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    if (m_linkEnabled && m_focusControl)
        m_focusControl->setEnabled(enabled);
}

void TFocusLabel::setVisible(bool visible)
{
    if (m_linkVisibility && m_focusControl)
        m_focusControl->setVisible(visible);
    QLabel::setVisible(visible);
}

void TFocusLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_focusControl && m_focusControl->isEnabled())
        m_focusControl->setFocus(Qt::MouseFocusReason);
    emit Clicked();
}
