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
    return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame, frame);
}
