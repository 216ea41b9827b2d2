#pragma once
// Test double of the prompt service: records every box and answers from a script.

#include "PromptService.h"

#include <QList>
#include <QString>
#include <deque>

class ScriptedPromptService : public PromptService {
public:
    // Installs itself on construction and restores the default on destruction.
    ScriptedPromptService();
    ~ScriptedPromptService() override;

    // Answers for the next boxes, in order. When the script runs out, each box gets
    // its cautious answer (see CautiousAnswer).
    void QueueAnswer(int result) { m_answers.push_back(result); }
    // Values for the next input boxes; an empty optional-like entry (isNull) cancels.
    void QueueInput(const QString& value) { m_inputs.push_back(value); }

    int Ask(const PromptRequest& request) override;
    bool Input(const InputRequest& request, QString& value) override;
    void Beep() override { ++m_beeps; }

    const QList<PromptRequest>& Asked() const { return m_asked; }
    const QList<InputRequest>& InputsAsked() const { return m_inputsAsked; }
    QStringList Texts() const;
    QString LastText() const { return m_asked.isEmpty() ? QString() : m_asked.last().text; }
    int Beeps() const { return m_beeps; }
    void Clear();

private:
    std::deque<int> m_answers;
    std::deque<QString> m_inputs;
    QList<PromptRequest> m_asked;
    QList<InputRequest> m_inputsAsked;
    int m_beeps = 0;
};
