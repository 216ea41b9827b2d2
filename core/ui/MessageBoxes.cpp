/*
 * Turns message-box calls into requests for whichever prompt service is installed, so no widget is
 * touched here. The calls with a choice of buttons share one helper that fills the request and
 * passes back the service's answer, while the plain box and the input box fill their own. The
 * service is looked up on each call, so a replacement takes effect from the next box.
 */
#include "MessageBoxes.h"

namespace {
int Show(const QString& text, TMsgDlgType kind, PromptButtons buttons, int helpContext, bool destructive = false)
{
    PromptRequest request;
    request.text = text;
    request.kind = kind;
    request.buttons = buttons;
    request.helpContext = helpContext;
    request.destructive = destructive;
    return Prompts().Ask(request);
}
} // namespace

int ShowMessageOk(const QString& text, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, PromptButtons::Ok, helpContext);
}

int ShowMessageOkCancel(const QString& text, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, PromptButtons::OkCancel, helpContext);
}

int ShowMessageYesNo(const QString& text, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, PromptButtons::YesNo, helpContext);
}

int ShowMessageYesNoCancel(const QString& text, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, PromptButtons::YesNoCancel, helpContext);
}

int ShowMessageYesNoCancelAll(const QString& text, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, PromptButtons::YesNoCancelAll, helpContext);
}

// The flag changes the default button: for YesNo, DefaultAnswer gives mrNo instead of mrYes.
int ConfirmDestructive(const QString& text, PromptButtons buttons, TMsgDlgType kind, int helpContext)
{
    return Show(text, kind, buttons, helpContext, true);
}

void ShowMessage(const QString& text)
{
    PromptRequest request;
    request.text = text;
    request.plain = true;
    Prompts().Ask(request);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password)
{
    InputRequest request;
    request.caption = caption;
    request.prompt = prompt;
    request.value = value;
    request.password = password;
    // The request carries a copy of value as the starting text; value itself receives the answer.
    return Prompts().Input(request, value);
}
