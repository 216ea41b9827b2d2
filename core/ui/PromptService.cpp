/*
 * Hands callers the installed prompt service, or a static headless one that writes questions to
 * stderr and answers without waiting. It also holds the two button choices, one for when nobody
 * can click and one for the default of an open box.
 */
#include "PromptService.h"

#include <QTextStream>

namespace {

class HeadlessPromptService final : public PromptService {
public:
    int Ask(const PromptRequest& request) override
    {
        QTextStream(stderr) << "[prompt] " << request.text << Qt::endl;
        return CautiousAnswer(request.buttons);
    }
    // Counts as a cancelled box, so the caller's value stays unchanged.
    bool Input(const InputRequest&, QString&) override { return false; }
};

HeadlessPromptService g_headless;
// Not owned, so it must be reset before the service is destroyed, or Prompts() would return a
// dangling reference.
PromptService* g_service = nullptr;

} // namespace

int CautiousAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return mrOk;
    case PromptButtons::YesNo:
        return mrNo;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::YesNoCancelAll:
        return mrCancel;
    }
    return mrCancel;
}

// This differs from CautiousAnswer: a destructive YesNoCancel gives mrNo here but mrCancel there.
int DefaultAnswer(const PromptRequest& request)
{
    switch (request.buttons) {
    case PromptButtons::Ok:
        return mrOk;
    case PromptButtons::OkCancel:
        return request.destructive ? mrCancel : mrOk;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
    case PromptButtons::YesNoCancelAll:
        return request.destructive ? mrNo : mrYes;
    }
    return mrOk;
}

PromptService& Prompts()
{
    return g_service ? *g_service : g_headless;
}

void SetPromptService(PromptService* service)
{
    g_service = service;
}
