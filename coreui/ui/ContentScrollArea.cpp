#include "ContentScrollArea.h"

#include <QScrollBar>

ContentScrollArea::ContentScrollArea(QWidget* body, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(body);
}

QSize ContentScrollArea::sizeHint() const
{
    const QWidget* body = widget();
    if (body == nullptr)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // Room for the vertical scroll bar beside the body: on a short screen it shows, and
    // the body keeps its whole width (no horizontal bar, nothing cut at the right).
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame + bar, frame);
}
