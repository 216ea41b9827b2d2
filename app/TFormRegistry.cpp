/*
 * Maps window class names to factories in one process-wide hash, which the static methods share
 * through Factories().
 */
#include "TFormRegistry.h"

#include <QHash>

namespace {

QHash<QString, TFormRegistry::Factory>& Factories()
{
    // Built on first use, so registering during static initialisation works too.
    static QHash<QString, TFormRegistry::Factory> factories;
    return factories;
}

} // namespace

void TFormRegistry::Register(const QString& formClass, Factory factory)
{
    Factories().insert(formClass, std::move(factory));
}

void TFormRegistry::Unregister(const QString& formClass)
{
    Factories().remove(formClass);
}

bool TFormRegistry::IsAvailable(const QString& formClass)
{
    return Factories().contains(formClass);
}

QWidget* TFormRegistry::Create(const QString& formClass, QWidget* parent)
{
    const auto found = Factories().constFind(formClass);
    // Calling an empty std::function would throw, so one counts as unregistered here.
    if (found == Factories().constEnd() || !*found)
        return nullptr;
    return (*found)(parent);
}

void TFormRegistry::Clear()
{
    Factories().clear();
}
