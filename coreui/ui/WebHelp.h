#pragma once
// The program's help. Every help request of the program - a window's Help button with
// its help topic, the help contents, F1 - opens the maker's web help: the address of the
// setting Webhelp (TGlobal::GetWebhelpURL). The topic numbers of the windows are not part
// of that address. There is no help file: a Help button whose window has only a help file
// behind it is disabled instead. When no browser can open it, the clerk is told the
// address to open by hand.

#include <QString>

// Opens the web help; helpContext is the asking window's help topic (0 for none).
// Nothing happens before the settings object exists.
void ShowWebHelp(int helpContext = 0);

// Opens the address in the browser; false, after telling the clerk the address, when
// none can open it.
bool OpenWebHelp(const QString& address);
// The clerk's message when the help cannot be opened.
QString WebHelpNotOpenedText(const QString& address);
