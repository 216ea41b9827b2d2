#include "TStatusBarPanels.h"

#include <QLabel>
#include <QStatusBar>

TStatusBarPanels::TStatusBarPanels(QStatusBar* statusBar) : m_statusBar(statusBar)
{
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(m_statusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        m_statusBar->addPermanentWidget(panel, i == 2 ? 1 : 0);
        m_panels.append(panel);
    }
    FitWidths();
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

void TStatusBarPanels::FitWidths()
{
    static const int fixedWidths[PanelCount] = {75, 75, 0, 90, 90};
    for (int i = 0; i < PanelCount; ++i) {
        if (i == 2)
            m_panels[i]->setMinimumWidth(qMax(0, m_statusBar->width() - 334));
        else
            m_panels[i]->setFixedWidth(fixedWidths[i]);
    }
}
