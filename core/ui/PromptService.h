#pragma once
// Every message box, question and input box of the program goes through one prompt
// service. The program installs the widget service; tests install a scripted double.

#include <QString>

// Dialog kinds, numbered as the message-box functions take them.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoCancelAll };

// Button results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;

struct PromptRequest {
    QString text;
    TMsgDlgType kind = mtInformation;
    PromptButtons buttons = PromptButtons::Ok;
    int helpContext = 0;
    // A plain box: no icon, caption the application title (the original's ShowMessage).
    bool plain = false;
    // A question whose Yes (or OK) deletes, clears, purges or overwrites: the button that
    // changes nothing has the focus, so that Enter or Space never destroys.
    bool destructive = false;
};

struct InputRequest {
    QString caption;
    QString prompt;
    QString value;
    bool password = false;
};

class PromptService {
public:
    virtual ~PromptService() = default;
    // Shows a modal box and returns the button pressed (mrOk, mrYes, ...).
    virtual int Ask(const PromptRequest& request) = 0;
    // Shows an input box; true with the entered value when confirmed.
    virtual bool Input(const InputRequest& request, QString& value) = 0;
    // The refusal sound of the character filters.
    virtual void Beep() {}
};

// The installed service; without one, a headless service that answers every box with
// its most cautious button (OK where it is the only one, else Cancel or No).
PromptService& Prompts();
// Installs a service (not owned); nullptr restores the default.
void SetPromptService(PromptService* service);

// The answer a headless service gives when nobody can click.
int CautiousAnswer(PromptButtons buttons);
// The button a box opens with as its default: the first one, or for a destructive
// question No (Cancel where the box has no No).
int DefaultAnswer(const PromptRequest& request);
