#pragma once
// The window of the start-up's migration to enciphered fields: "Securing data please
// wait.." over a running indicator, shown for the whole run. RunMigration migrates,
// counts the attempt in the setting EncDBUpdtVer, validates, tells the clerk when a
// verdict failed, and clears logs older than seven days from LOGS/ENC.

#include <QWidget>

class TfrmEncDBMigrate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEncDBMigrate(QWidget* owner = nullptr);

    bool VerifyMigration() const { return m_verify; }
    void SetVerifyMigration(bool verify) { m_verify = verify; }
    // True unless the validation reached a failed verdict.
    bool Result() const { return m_result; }

    void RunMigration();

    // "EncUpdtDB_" + month, seconds, year, hour, minutes, seconds, milliseconds + ".Log".
    static QString LogFileName(const QDateTime& now);
    // Deletes the migration logs of the folder last written more than the days before now.
    static void DeleteOldLogs(const QString& folder, const QDateTime& now, int days = 7);

private:
    bool m_verify = false;
    bool m_result = true;
};

// The start-up's call: the window with verification on; false when the program must end.
bool RunEncDBMigration();
