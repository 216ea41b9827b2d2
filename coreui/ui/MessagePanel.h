#pragma once
// The main window's message panel ("Click for Messages") as the host exchanges see it:
// once a transmission, a recover run or the completed-deal report has closed its host
// session, the panel is refreshed (shown, flashing, while the host library holds
// messages for the clerk).
//
//   WirrelKelbHostClose();
//   RefreshMessagePanel();
//
// The main window installs itself; until it does (tests of a single window), a refresh
// does nothing.

class IMessagePanel {
public:
    virtual ~IMessagePanel() = default;
    // Asks the host library whether messages wait and shows or hides the panel.
    virtual void UpdateMessagePanel() = 0;
};

// The installed panel, or null.
IMessagePanel* InstalledMessagePanel();
// Not owned; nullptr removes it.
void InstallMessagePanel(IMessagePanel* panel);
// Refreshes the installed panel, if any.
void RefreshMessagePanel();
