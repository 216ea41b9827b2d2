#pragma once
// Points SANE at its "test" backend alone (a configuration folder of the test's own: the
// backend list naming "test" and the test device's settings: grey, 75 to 150 dpi, a page
// of 80 by 100 millimetres). Must run before the first scanner call of the process.
// False when the backend is not installed.
//
// The backend is also pinned in memory: SANE unloads its backends at exit, and a buffer the
// test backend's reader sometimes leaves behind would then be reported as a leak of an
// unknown module, which no suppression can name (the test program suppresses it by the
// backend's name).

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

inline bool UseSaneTestDevice()
{
    static QTemporaryDir folder;
    static bool ready = false;
    if (ready)
        return true;
    bool installed = false;
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/sane", "/usr/lib/sane", "/usr/lib64/sane", "/usr/local/lib/sane"}) {
        const QString backend = QLatin1String(dir) + QStringLiteral("/libsane-test.so.1");
        if (!installed && QFile::exists(backend)) {
            installed = true;
            dlopen(backend.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
        }
    }
    if (!installed || !folder.isValid())
        return false;
    QFile dll(folder.filePath(QStringLiteral("dll.conf")));
    QFile test(folder.filePath(QStringLiteral("test.conf")));
    if (!dll.open(QIODevice::WriteOnly) || !test.open(QIODevice::WriteOnly))
        return false;
    dll.write("test\n");
    test.write("number_of_devices 1\nmode Gray\ndepth 8\nresolution_min 75.0\nresolution_max 150.0\n"
               "resolution_quant 1.0\nresolution 100.0\ntest-picture \"Solid black\"\n"
               "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
    dll.close();
    test.close();
    qputenv("SANE_CONFIG_DIR", folder.path().toLocal8Bit());
    ready = true;
    return true;
}
