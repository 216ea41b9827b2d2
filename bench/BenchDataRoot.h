#pragma once
// A data root of a benchmark's own below a temporary folder: the environment variables
// that point the program at it and the environment object with its folders made.

#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>

// KELBApplication points at the object made (the caller keeps it alive while it runs).
inline std::unique_ptr<TKELBApplication> MakeBenchApplication(const QTemporaryDir& dir)
{
    qputenv("KELB_COMMON_APPDATA", dir.path().toUtf8());
    qputenv("KELB_STATION_SERIAL", "1234ABCD");
    auto app = std::make_unique<TKELBApplication>(dir.path() + QStringLiteral("/program/"));
    app->SetDataRoot();
    app->CreateFolders();
    KELBApplication = app.get();
    return app;
}
