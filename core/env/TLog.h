#pragma once
// A job log: one per job, in the LOGS folder, named after the job with an optional date
// and either appended to or given the next free letter A to Z.

#include <QFile>
#include <QString>

class TLog {
public:
    TLog() = default;
    ~TLog();
    TLog(const TLog&) = delete;
    TLog& operator=(const TLog&) = delete;

    // LOGS folder + base name [+ today as yyyyMMdd]; in append mode + ".LOG", else + the
    // first letter A..Z whose file does not exist yet + ".LOG" ("Z" when all exist).
    // The name is stored and returned.
    QString MakeFileName(const QString& baseName, bool withDate, bool appendMode);

    // Opens the file, appending when Append() is set, else creating or emptying it.
    // A failure shows "Error opening log file: "<name>". " and the system's message
    // on a new line (error box) and answers false.
    bool Open(const QString& fileName);
    // Writes the line and flushes it to disk; a failure raises EInOutError.
    void WriteLine(const QString& text);
    // Closes the file; a failure to write what is pending raises EInOutError.
    void Close();

    const QString& FileName() const { return m_fileName; }
    // The caller sets it, usually to whether the file already exists.
    bool Append() const { return m_append; }
    void SetAppend(bool append) { m_append = append; }
    bool IsOpen() const { return m_file.isOpen(); }

private:
    QString m_fileName;
    QFile m_file;
    bool m_append = false;
};
