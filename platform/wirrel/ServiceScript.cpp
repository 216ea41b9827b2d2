/*
 * Keeps one first-in, first-out queue of answers per call name, so different calls can be scripted
 * independently.
 */
#include "ServiceScript.h"

namespace wirrel {

void ServiceScript::Push(const QString& callName, const ServiceAnswer& answer)
{
    m_answers[callName].enqueue(answer);
}

bool ServiceScript::Take(const QString& callName, ServiceAnswer& answer)
{
    // A drained queue stays in the hash, hence the isEmpty check; looking up with find adds no
    // entry.
    auto found = m_answers.find(callName);
    if (found == m_answers.end() || found->isEmpty())
        return false;
    answer = found->dequeue();
    return true;
}

qsizetype ServiceScript::Count(const QString& callName) const
{
    const auto found = m_answers.constFind(callName);
    return found == m_answers.constEnd() ? 0 : found->size();
}

void ServiceScript::Clear()
{
    m_answers.clear();
    m_lastSocketWrite.clear();
}

} // namespace wirrel
