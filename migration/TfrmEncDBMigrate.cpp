/*
 * Shows a small window while the migration runs on the same thread, and keeps the count of
 * attempts that picks the failure message. RunMigration opens the log, migrates, raises the count,
 * validates if asked to, and only then clears old logs and hides the window. RunEncDBMigration is
 * the entry that turns validation on and passes the result to the caller. Trouble with the log
 * does not stop the migration.
 */
#include "TfrmEncDBMigrate.h"

#include "EncDBMigration.h"
#include "crypto/TInitEnc.h"
#include "env/TKELBApplication.h"
#include "env/TLogFile.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmEncDBMigrate::TfrmEncDBMigrate(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmEncDBMigrate"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Securing data please wait.."), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* running = new QProgressBar(this);
    running->setObjectName(QStringLiteral("Animate"));
    // An empty range makes Qt show a busy indicator instead of a percentage.
    running->setRange(0, 0);
    layout->addWidget(title);
    layout->addWidget(running);
    resize(320, 90);
}

QString TfrmEncDBMigrate::LogFileName(const QDateTime& now)
{
    return QStringLiteral("EncUpdtDB_") + now.toString(QStringLiteral("MMssyyyyHHmmss"))
        + QString::number(now.time().msec()).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".Log");
}

// The pattern limits this to migration logs, with or without a prefix before "EncUpdtDB_". A log
// exactly the given number of days old stays, as the comparison is strict.
void TfrmEncDBMigrate::DeleteOldLogs(const QString& folder, const QDateTime& now, int days)
{
    const QFileInfoList logs = QDir(folder).entryInfoList({QStringLiteral("*EncUpdtDB_*.Log")}, QDir::Files);
    for (const QFileInfo& log : logs)
        if (log.lastModified() < now.addDays(-days))
            QFile::remove(log.absoluteFilePath());
}

void TfrmEncDBMigrate::RunMigration()
{
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    // The migration blocks the event loop, so the window has to get its chance to paint before it
    // starts.
    QCoreApplication::processEvents();

    const QString logFolder = KELBApplication->LogsFolder() + QStringLiteral("ENC");
    QDir().mkpath(logFolder);
    // Declared before the migration object, which keeps a pointer to it.
    TLogFile log;
    log.SetLogFileRoot(logFolder);
    log.SetLogFileName(LogFileName(Clock::Now()));
    try {
        log.Open(QStringLiteral("Encryption DB Upgrade Log"));
    } catch (const std::exception&) {
        // Logged entries open the file themselves; the migration goes on.
    }
    const auto write = [&log](const QString& text) {
        try {
            log.Log(text, 3);
        } catch (const std::exception&) {
        }
    };
    write(m_verify ? QStringLiteral("VerifyMigration is ON") : QStringLiteral("VerifyMigration is OFF"));

    EncDBMigration migration({KELBApplication->DataFolder(), KELBApplication->BaseFolder()}, InitEnc->Cipher(), &log);
    migration.EncDBUpdtVer = Global->GetEncDBUpdtVer();
    migration.MigrateAll();
    QCoreApplication::processEvents();

    // Raised before validating, because FailureMessage is chosen by the new count: 1 becomes 2 and
    // asks for a relaunch, 2 becomes 3 and asks for a restart. Without verification the count goes
    // straight to 1.
    Global->SetEncDBUpdtVer(m_verify ? Global->GetEncDBUpdtVer() + 1 : 1);
    if (m_verify) {
        bool verdict = false;
        m_result = migration.ValidateAll(&verdict);
        if (verdict) {
            // A failed verdict leaves the raised count for the next start, a passed one sets it
            // back to 1. With no verdict the count stays raised and m_result is true.
            if (!m_result)
                ShowMessageOk(EncDBMigration::FailureMessage(Global->GetEncDBUpdtVer()), mtInformation);
            else
                Global->SetEncDBUpdtVer(1);
            write(QStringLiteral("End ValidateMigrateTableForEncryption"));
        }
    }
    DeleteOldLogs(logFolder, Clock::Now());
    try {
        log.Close();
    } catch (const std::exception&) {
    }
    hide();
}

bool RunEncDBMigration()
{
    TfrmEncDBMigrate form(nullptr);
    form.SetVerifyMigration(true);
    form.RunMigration();
    return form.Result();
}
