/*
 * Keeps a pointer to the installed panel, without owning it, and forwards refreshes while it is
 * set.
 */
#include "MessagePanel.h"

namespace {

IMessagePanel* installed = nullptr;

} // namespace

IMessagePanel* InstalledMessagePanel()
{
    return installed;
}

void InstallMessagePanel(IMessagePanel* panel)
{
    installed = panel;
}

void RefreshMessagePanel()
{
    if (installed)
        installed->UpdateMessagePanel();
}
