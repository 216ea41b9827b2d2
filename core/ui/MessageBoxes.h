#pragma once
// The message-box functions every window and routine uses. Each takes the text, the
// dialog kind and a help context and returns the button pressed.

#include "PromptService.h"

int ShowMessageOk(const QString& text, TMsgDlgType kind = mtInformation, int helpContext = 0);
int ShowMessageOkCancel(const QString& text, TMsgDlgType kind = mtConfirmation, int helpContext = 0);
int ShowMessageYesNo(const QString& text, TMsgDlgType kind = mtConfirmation, int helpContext = 0);
int ShowMessageYesNoCancel(const QString& text, TMsgDlgType kind = mtConfirmation, int helpContext = 0);
int ShowMessageYesNoCancelAll(const QString& text, TMsgDlgType kind = mtConfirmation, int helpContext = 0);

// A question whose Yes (or OK) deletes, clears, purges or overwrites; the box opens with
// No (Cancel where it has no No) as its default button.
int ConfirmDestructive(const QString& text, PromptButtons buttons = PromptButtons::YesNo,
                       TMsgDlgType kind = mtConfirmation, int helpContext = 0);

// A plain message box with an OK button and no icon.
void ShowMessage(const QString& text);

// An input box; true with the entered value when the clerk confirms.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password = false);
