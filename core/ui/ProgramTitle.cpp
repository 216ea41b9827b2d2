/*
 * Supplies the title as a fixed literal, the same on every call.
 */
#include "ProgramTitle.h"

QString ProgramTitle()
{
    return QStringLiteral("Vozorezodizid ZARN");
}
