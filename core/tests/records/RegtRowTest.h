#pragma once
// Fixture for tests on registration rows: a fresh data root with the field cipher, the
// registration tables MAREGT and MAREGTLST of the full layout (enciphering tables, as the
// program opens them) and the communication header table.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "QStringPrinter.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

class RegtRowTest : public DataRootTest {
protected:
    using Values = QList<std::pair<QString, QVariant>>;

    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return DataRoot() + QStringLiteral("DATA/"); }

    // An open enciphering table of a layout created in the data folder.
    std::unique_ptr<TEncTable> OpenTable(const QString& name);
    // Appends a row to the table (left in insert state) and sets the values: a QDate
    // through SetAsDate, a QByteArray through SetAsBytes, anything else as text.
    static void AppendRow(db::DataSet& table, const Values& values);
    static void SetValues(db::DataSet& table, const Values& values);
    static QString Text(const db::DataSet& table, const QString& column);

    std::unique_ptr<ScopedInitEnc> m_enc;
    std::shared_ptr<db::Database> m_db;
    std::unique_ptr<TEncTable> m_regt; // MAREGT, open
};
