#pragma once
// What the overnight run needs of the main window: the overnight window closes by storing
// the next process date, scheduling the run again, opening the company table and enabling
// the main window; when it goes it refreshes the company list.

#include <QString>

class QWidget;

class IOvernightHost {
public:
    virtual ~IOvernightHost() = default;

    // The main window (the overnight window is placed near its bottom).
    virtual QWidget* OvernightWindowParent() = 0;
    // Arms the launcher for the end of the day (yyyymmdd).
    virtual void ScheduleOvernight(const QString& procDate) = 0;
    virtual void OpenCompanyTable() = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    virtual void RefreshCompanies() = 0;
    // Ends the program after a failed run.
    virtual void TerminateProgram() {}
};
