/*
 * Builds a row of framed labels in the status bar once, then reads and writes them by position. An
 * index outside the row is ignored on writing and reads back as an empty string.
 */
#include "TStatusBarPanels.h"

#include <QLabel>
#include <QStatusBar>

TStatusBarPanels::TStatusBarPanels(QStatusBar* statusBar)
{
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    static const int fixedWidths[PanelCount] = {75, 75, 0, 90, 90};
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        if (fixedWidths[i] > 0)
            panel->setFixedWidth(fixedWidths[i]);
        // Stretch 0 holds a panel at its fixed width; the one with width 0 gets stretch 1 and so
        // takes the slack.
        statusBar->addPermanentWidget(panel, fixedWidths[i] > 0 ? 0 : 1);
        m_panels.append(panel);
    }
}

void TStatusBarPanels::SetPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
}

QString TStatusBarPanels::PanelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}
