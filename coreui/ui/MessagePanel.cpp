/*
 * Keeps one unowned panel pointer, so a panel must be uninstalled before it is destroyed.
 */
#include "MessagePanel.h"

namespace {

IMessagePanel* installedPanel = nullptr;

} // namespace

IMessagePanel* InstalledMessagePanel()
{
    return installedPanel;
}

void InstallMessagePanel(IMessagePanel* panel)
{
    installedPanel = panel;
}

void RefreshMessagePanel()
{
    if (installedPanel)
        installedPanel->UpdateMessagePanel();
}
