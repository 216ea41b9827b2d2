#pragma once
// A log the program appends to without ever reporting a failure (the main window's
// ErrorLog). The complete file name is LogFilePath + LogFileName; the path ends with "/".

#include <QObject>
#include <QString>

class TAutoLog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString LogFileName READ LogFileName WRITE SetLogFileName)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool TimeStamp READ TimeStamp WRITE SetTimeStamp)

public:
    // Enabled and timestamped; the path is the program folder and the name the
    // program file's name + ".LOG".
    explicit TAutoLog(QObject* parent = nullptr);

    const QString& LogFileName() const { return m_logFileName; }
    void SetLogFileName(const QString& name) { m_logFileName = name; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(bool timeStamp) { m_timeStamp = timeStamp; }
    const QString& LogFilePath() const { return m_logFilePath; }
    void SetLogFilePath(const QString& path) { m_logFilePath = path; }

    // The complete file name.
    QString FullFileName() const { return m_logFilePath + m_logFileName; }
    // True when the complete file exists.
    bool LogExists() const;

    // When enabled, appends one line (creating the file when missing): with TimeStamp
    // the current date and time (DateTimeToStr), a blank and the text; else the text.
    // Every failure is swallowed.
    void WriteLine(const QString& text) noexcept;

private:
    QString m_logFileName;
    QString m_logFilePath;
    bool m_enabled = true;
    bool m_timeStamp = true;
};
