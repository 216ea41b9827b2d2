#pragma once
// Fixture of the table utility tests: a data folder and its base folder of clean copies
// on a fresh data root, and the application's error log caught in a file.

#include "DataRootTest.h"
#include "env/TAutoLog.h"

#include <QString>
#include <QStringList>
#include <memory>

class TablesTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Data() const { return m_data; }   // without a trailing "/"
    QString Base() const { return m_base; }
    QString Path(const QString& folder, const char* table) const { return folder + QLatin1Char('/') + QLatin1String(table); }
    // Lines written to the application's error log so far (without their time stamps).
    QStringList ErrorLogLines() const;

    QString m_data;
    QString m_base;
    std::unique_ptr<TAutoLog> m_errorLog;
};
