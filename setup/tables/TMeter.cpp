/*
 * Paints a percentage from stored state: SetProgress clamps the value and requests a repaint, and
 * paintEvent draws background, bar, text and frame in that order.
 */
#include "TMeter.h"

#include <QPainter>

TMeter::TMeter(QWidget* parent) : QWidget(parent), m_backColor(palette().color(QPalette::Button))
{
}

void TMeter::SetProgress(int value)
{
    m_progress = qBound(0, value, 100);
    update();
}

QString TMeter::Text() const
{
    return QString::asprintf("%d%%", m_progress);
}

void TMeter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect whole = rect();
    painter.fillRect(whole, m_backColor);
    QRect bar = whole;
    // Integer division rounds down: a width of 243 at 50 gives 121.
    bar.setWidth(whole.width() * m_progress / 100);
    painter.fillRect(bar, m_foreColor);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(whole, Qt::AlignCenter, Text());
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk to stay
    // inside.
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
}
