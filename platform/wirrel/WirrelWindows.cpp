/*
 * Connects the host library's window hooks to Qt: host texts go to a message box, and password
 * changes go to a modal dialog whose result returns to the library.
 */
#include "WirrelWindows.h"

#include "PasswordDialog.h"
#include "Wirrel.h"
#include "WirrelResults.h"

#include <QApplication>
#include <QMessageBox>

namespace wirrel {
namespace {

const char* const kTitle = "KELB Host Communications";

// The cast also gives null when no application object exists or only a console QCoreApplication
// runs, so both count as no GUI.
bool HasGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ShowInMessageBox(const QString&, const QString& text)
{
    if (!HasGui())
        return;
    const QString platform = QGuiApplication::platformName();
    // A modal box on these platforms would wait for a click nobody can give.
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QMessageBox::information(QApplication::activeWindow(), QString::fromLatin1(kTitle), text);
}

int AskPassword(const PasswordChange& change)
{
    // Without a window system there is nobody to ask.
    if (!HasGui())
        return kUserAborted;
    PasswordDialog dialog(change, QApplication::activeWindow());
    dialog.exec();
    return dialog.HostResult();
}

} // namespace

void InstallLibraryWindows()
{
    SetLibraryWindows(ShowInMessageBox, AskPassword);
}

} // namespace wirrel
