#pragma once
// A scroll area for a window's body that asks for the whole size of what it holds: on a
// screen with room the window opens at that size with no scroll bar; on a short one the
// window is bounded by the screen, the body scrolls and the buttons below it stay in sight.

#include <QScrollArea>

class ContentScrollArea : public QScrollArea {
public:
    // Takes the body (reparented into the area).
    ContentScrollArea(QWidget* body, QWidget* parent);
    QSize sizeHint() const override;
};
