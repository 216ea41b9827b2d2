/*
 * Installs itself as the prompt service for its lifetime, answers from queues in first-in,
 * first-out order and records each request, even when no scripted answer is left.
 */
#include "ScriptedPromptService.h"

ScriptedPromptService::ScriptedPromptService()
{
    SetPromptService(this);
}

ScriptedPromptService::~ScriptedPromptService()
{
    // Another service may have been installed since, and that one must stay.
    if (&Prompts() == this)
        SetPromptService(nullptr);
}

int ScriptedPromptService::Ask(const PromptRequest& request)
{
    m_asked.append(request);
    if (m_answers.empty())
        return CautiousAnswer(request.buttons);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool ScriptedPromptService::Input(const InputRequest& request, QString& value)
{
    m_inputsAsked.append(request);
    if (m_inputs.empty())
        return false;
    const QString next = m_inputs.front();
    m_inputs.pop_front();
    // A null entry scripts a cancel: it uses up its turn and leaves value alone, whereas an empty
    // but non-null string is accepted as input.
    if (next.isNull())
        return false;
    value = next;
    return true;
}

QStringList ScriptedPromptService::Texts() const
{
    QStringList texts;
    for (const auto& request : m_asked)
        texts << request.text;
    return texts;
}

void ScriptedPromptService::Clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_asked.clear();
    m_inputsAsked.clear();
    m_beeps = 0;
}
