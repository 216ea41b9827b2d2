#pragma once
// The overnight window "MA ZARN Overnight Processing": the task running, a detail line,
// the overall gauge and the backup gauge, placed near the bottom of the main window for
// the run. The run itself is OvernightProcess.

#include "OvernightProcess.h"

#include <QDialog>

class IOvernightHost;
class QLabel;
class QListWidget;
class QProgressBar;

class TfrmOverNight : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOverNight(IOvernightHost& host, QWidget* parent = nullptr);
    ~TfrmOverNight() override;

    OvernightProcess& Process() { return m_process; }
    // Shows the window, prepares the run and runs it; the window closes at the end.
    void Execute();

    QLabel* lblTask = nullptr;
    QLabel* lblDetail = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* gBackup = nullptr;
    QListWidget* FileList = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Place();

    IOvernightHost& m_host;
    OvernightProcess m_process;
    bool m_closed = false;
};

// The overnight run in its window, as the launcher calls it.
void RunOvernightProcess(IOvernightHost& host);
