/*
 * Prepares the DATA and DATA/BASE folders and routes the application's error log into a file that
 * ErrorLogLines reads back.
 */
#include "TablesTest.h"

#include "records/WriteErrorLog.h"

#include <QDir>

void TablesTest::SetUp()
{
    DataRootTest::SetUp();
    m_data = DataRoot() + QStringLiteral("DATA");
    m_base = m_data + QStringLiteral("/BASE");
    QDir().mkpath(m_base);
    m_errorLog = std::make_unique<TAutoLog>();
    m_errorLog->SetLogFilePath(m_dir->path() + QLatin1Char('/'));
    m_errorLog->SetLogFileName(QStringLiteral("Error.log"));
    m_errorLog->SetTimeStamp(false);
    SetApplicationErrorLog(m_errorLog.get());
}

void TablesTest::TearDown()
{
    // Detached before the log is freed, so that nothing can write through a dangling pointer.
    SetApplicationErrorLog(nullptr);
    m_errorLog.reset();
    DataRootTest::TearDown();
}

QStringList TablesTest::ErrorLogLines() const
{
    const QString text = QString::fromUtf8(ReadFile(m_errorLog->FullFileName()));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
