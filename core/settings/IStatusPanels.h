#pragma once
// The panels of the main window's status bar, by index (0 shows the user ID, 1 the
// station kind). The main window implements it over its status bar.

#include <QString>

class IStatusPanels {
public:
    virtual ~IStatusPanels() = default;
    virtual void SetPanelText(int panel, const QString& text) = 0;
};
