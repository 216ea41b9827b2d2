#pragma once
// The prompt service of the running program: modal Qt message and input boxes.

#include "ui/PromptService.h"

class QWidget;

class WidgetPromptService final : public PromptService {
public:
    int Ask(const PromptRequest& request) override;
    bool Input(const InputRequest& request, QString& value) override;
    void Beep() override;

    // The caption a box of the given kind carries.
    static QString CaptionFor(const PromptRequest& request);
    // A "\r" in a system text is a line break on screen.
    static QString ScreenText(const QString& text);
};
