#pragma once
// A window's place on its screen, without widgets: the geometry a window asks for,
// brought within the screen's available area (its size bounded, then moved inside), with
// the frame the window system adds around it.

#include <QMargins>
#include <QRect>

// The client geometry for a window that wants `wanted` (client area, global coordinates)
// with that frame, on a screen whose available area is `available`: no larger than the
// area less the frame, and moved so that the frame lies wholly inside it.
QRect FitOnScreen(const QRect& wanted, const QMargins& frame, const QRect& available);
