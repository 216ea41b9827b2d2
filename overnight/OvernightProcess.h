#pragma once
// The overnight run of the billing station, without widgets: the steps in their order
// (inquiry purge, backup, table repair, inventory recount, bundle and plate reports, the
// purges, each company's accounting posting), the new process date, the reference-table
// update, and what closing the run does. Everything is written to the job log
// LOGS/ON<yymmdd>.LOG. The window (TfrmOverNight) hands in what it shows.
//
// A step that fails ends the run: its text is logged and shown, the process date stays
// and the program is told to end. A backup that did not succeed does not end it: the
// steps that rely on a fresh backup (table repair, purges) are left out, the rest runs,
// and the failure is logged and reported at the end.

#include <QString>
#include <functional>
#include <memory>

class IOvernightAccounting;
class IOvernightHost;
class IOvernightReports;
class TLog;

struct OvernightView {
    std::function<void(const QString&)> ShowTask;
    std::function<void(const QString&)> ShowDetail;
    std::function<void(int)> AdvanceProgress; // by percent points
    std::function<void(int)> SetBackupGauge;  // percent
    std::function<void(bool)> Busy;           // hourglass on / off
};

class OvernightProcess {
public:
    explicit OvernightProcess(OvernightView view = {});
    ~OvernightProcess();
    OvernightProcess(const OvernightProcess&) = delete;
    OvernightProcess& operator=(const OvernightProcess&) = delete;

    void SetView(OvernightView view) { m_view = std::move(view); }

    // Clears the failed flag, reads the process date and opens the job log. False (after
    // the message) when the log cannot be made or opened; the run must not go on.
    bool Prepare();
    // The sequence, the new process date and the reference-table update. A failure is
    // shown and logged and sets Failed().
    void Run();
    // Closing: closes the log, stores today as the process date unless the run failed,
    // schedules the next run, deletes TEMP/PELLOXMaint.ccf, opens the company table and
    // enables the main window.
    void Close(IOvernightHost& host);

    bool Failed() const { return m_failed; }
    // The backup's failure text; empty when the backup succeeded.
    const QString& BackupFailure() const { return m_backupFailure; }
    const QString& ProcDate() const { return m_procDate; }
    const QString& TaskName() const { return m_task; }
    QString LogFileName() const;

    // Tells the program to end (after a failure).
    std::function<void()> Terminate;

private:
    void Sequence();
    void Backup();
    void TableRepair();
    void BundleReports();
    void Purges();
    void Accounting();
    void ReferenceUpdate();
    void Fail(const QString& text);

    void Line(const QString& text);
    void Task(const QString& name);
    void Detail(const QString& text);
    void Advance(int amount);

    OvernightView m_view;
    std::unique_ptr<IOvernightReports> m_reports;
    std::unique_ptr<IOvernightAccounting> m_accounting;
    std::unique_ptr<TLog> m_log;
    QString m_procDate;
    QString m_task;
    QString m_backupFailure;
    bool m_failed = false;
};
