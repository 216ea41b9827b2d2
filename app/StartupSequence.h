#pragma once
// The program's start-up: the steps that build the process-wide objects, in their fixed
// order, into an application context; the main window is then made with what they
// built (TPelloxMain takes the sequence).
//
// A step that ends the program (a second instance, a missing or unusable key, a data root
// whose database has gone, the key check, the migration, the F&I control file, a settings
// file or a database that cannot be used) leaves Failed() set: its message has been shown
// and written to the error log (a second instance and maintenance under way end without
// one). The caller then ends the program (exit code 1, 0 for a second instance) without
// showing a window.

#include "session/AppContext.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <memory>

class SingleInstance;
class TAutoLog;
class TfrmAboutBox;

class StartupSequence {
public:
    // programFolder empty: the folder of the running executable.
    explicit StartupSequence(const QString& programFolder = QString());
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // Runs the steps; false when start-up ended.
    bool Run();

    bool Failed() const { return m_failed; }
    // The single-instance test found a running instance of this station.
    bool SecondInstance() const { return m_secondInstance; }
    // The text start-up ended with (empty when it ended without a message or did not end).
    const QString& FailureText() const { return m_failureText; }

    AppContext& Context() { return *m_context; }
    // Listens for later instances of this station while the program runs.
    SingleInstance* Instance() const { return m_instance.get(); }
    // The splash window, shown until the main window comes up (null once taken).
    TfrmAboutBox* TakeSplash();
    // An F&I station created its control file (the main window then watches for the
    // billing station's maintenance).
    bool StationFileCreated() const { return m_stationFileCreated; }

private:
    void CreateObjects();
    bool CheckDataRoot();
    bool CheckEncryption();
    bool CreateStationControlFile();
    void ReportSettingsFileDamage();
    void Fail(const QString& text);
    void FailWith(const std::exception_ptr& error);
    void WriteLog(const QString& text);
    // Removes what a killed backup or restore of this station left behind.
    void RemoveStaleScratch();

    QString m_programFolder;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<SingleInstance> m_instance;
    QPointer<TfrmAboutBox> m_splash;
    bool m_failed = false;
    bool m_secondInstance = false;
    bool m_stationFileCreated = false;
    QString m_failureText;
    QString m_stationDataToStore;
};
