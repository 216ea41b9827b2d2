// The launcher of the table maintenance library: loads kelbtu32 from the program folder
// by its file name and calls its export with the browse folder and the work folder
// (arguments 1 and 2; the current folder and the system's temporary folder when not
// given).

#include "KELBTableMaintenance.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("KELB - Table Maintenance Utility"));
    const QStringList arguments = QApplication::arguments();
    const QString browse = arguments.value(1, QDir::currentPath());
    const QString work = arguments.value(2, QDir::tempPath());
    const QString file = QApplication::applicationDirPath() + QStringLiteral("/kelbtu32.so");
    QLibrary library(file);
    auto call = reinterpret_cast<KELBTableMaintenanceProc>(library.resolve("KELBTableMaintenance"));
    if (!call) {
        QMessageBox::critical(nullptr, QString(), file + QStringLiteral(" not found."));
        return 1;
    }
    return call(browse.toUtf8().constData(), work.toUtf8().constData()) ? 0 : 1;
}
