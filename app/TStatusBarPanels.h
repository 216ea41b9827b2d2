#pragma once
// The main window's five status-bar panels: user ID, station kind, hint, date, time.
// Widths 75, 75, 90 and 90; the hint panel takes the rest of the bar at every size.

#include "settings/IStatusPanels.h"

#include <QList>

class QLabel;
class QStatusBar;

class TStatusBarPanels final : public IStatusPanels {
public:
    static constexpr int PanelCount = 5;

    explicit TStatusBarPanels(QStatusBar* statusBar);

    void SetPanelText(int panel, const QString& text) override;
    QString PanelText(int panel) const;

private:
    QList<QLabel*> m_panels;
};
