#pragma once
// The main window's five status-bar panels: user ID, station kind, hint, date, time.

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
    // Panel widths follow the bar: 75, 75, the rest less 334, 90, 90.
    void FitWidths();

private:
    QStatusBar* m_statusBar;
    QList<QLabel*> m_panels;
};
