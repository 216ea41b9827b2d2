#pragma once
// A log component of a window or job: a header line when the file is created, then one
// line per entry with a level letter. Input/output errors pass on as EInOutError.

#include <QFile>
#include <QObject>
#include <QString>

class TLogFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LogFileName READ LogFileName WRITE SetLogFileName)
    Q_PROPERTY(QString LogFileRoot READ LogFileRoot WRITE SetLogFileRoot)
    Q_PROPERTY(bool Verbose READ Verbose WRITE SetVerbose)

public:
    explicit TLogFile(QObject* parent = nullptr);
    ~TLogFile() override;

    const QString& LogFileName() const { return m_logFileName; }
    void SetLogFileName(const QString& name) { m_logFileName = name; }
    const QString& LogFileRoot() const { return m_logFileRoot; }
    // Adds a final "/".
    void SetLogFileRoot(const QString& folder);
    bool Verbose() const { return m_verbose; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    bool IsOpen() const { return m_isOpen; }

    // The log file name with ".LOG" when it has no extension, in its own folder when it
    // names one, else in the log folder. No name raises EAbort("No LogFileName").
    QString FullName() const;

    // Appends to the file when it exists; otherwise creates it with a first line:
    // header + " - " + date and time, or "Log File - " + date and time when the header
    // is empty or "Log File".
    void Open(const QString& header = QString());
    // Writes one entry: [date and time, tab | three tabs] level letter, tab, text.
    // Levels 0 to 3 have the letters "A", "I", "E" and " ".
    // Verbose-only entries are skipped unless Verbose is set. A log that is not open is
    // opened (header "Log File") for the entry and closed again.
    void Log(const QString& text, int level, bool withTime = true, bool verboseOnly = false);
    void Close();

    // The letter of a level (a blank for any level outside 0..3).
    static QString LevelLetter(int level);

private:
    void WriteText(const QString& line);

    QString m_logFileName;
    QString m_logFileRoot;
    bool m_verbose = false;
    bool m_isOpen = false;
    QFile m_file;
};
