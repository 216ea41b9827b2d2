/*
 * Fits the outer rectangle, frame included, and takes the frame off again at the end.
 */
#include "ScreenFit.h"

#include <algorithm>

QRect FitOnScreen(const QRect& wanted, const QMargins& frame, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    const QSize room = available.marginsRemoved(frame).size();
    QRect framed(wanted.topLeft() - QPoint(frame.left(), frame.top()),
                 wanted.size().boundedTo(room).grownBy(frame));
    // QRect's right() is left + width - 1, hence the + 1. The size is bounded first because clamp
    // needs its upper limit no lower than its lower one.
    framed.moveLeft(std::clamp(framed.left(), available.left(), available.right() - framed.width() + 1));
    framed.moveTop(std::clamp(framed.top(), available.top(), available.bottom() - framed.height() + 1));
    return framed.marginsRemoved(frame);
}
