/*
 * Routes failure texts through one process-wide function pointer, which is null until a teller is
 * installed.
 */
#include "EnvFailures.h"

#include <QTextStream>

namespace {

EnvFailureTeller teller = nullptr;

} // namespace

void SetEnvFailureTeller(EnvFailureTeller newTeller)
{
    teller = newTeller;
}

void TellEnvFailure(const QString& text)
{
    if (teller)
        teller(text);
    else
        QTextStream(stderr) << text << Qt::endl;
}
