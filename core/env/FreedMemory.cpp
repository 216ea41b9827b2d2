/*
 * Hands free heap pages back to the system through glibc; with other C libraries the call does
 * nothing.
 */
#include "FreedMemory.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace {

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

void ReturnFreedMemorySoon()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ReturnFreedMemory();
        return;
    }
    // The zero timer fires only after the current event handler returns, so objects still being
    // destroyed are counted in.
    QTimer::singleShot(0, app, [] { ReturnFreedMemory(); });
}
