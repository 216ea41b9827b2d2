#pragma once
// How the environment's routines tell the clerk of a failure they do not raise (a log
// file that does not open, a folder that cannot be made). The layer of the prompt service
// installs the teller, which shows the text in an error box; until one is installed the
// text goes to the standard error output.

#include <QString>

using EnvFailureTeller = void (*)(const QString& text);

// Installs the teller (null restores the standard error output).
void SetEnvFailureTeller(EnvFailureTeller teller);
void TellEnvFailure(const QString& text);
