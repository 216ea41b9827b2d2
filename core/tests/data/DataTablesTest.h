#pragma once
// A fresh data root with the environment object and the field cipher in place, and
// helpers to look at the tables of its folders.

#include "DataRootTest.h"
#include "EncTestSupport.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"

#include <QStringList>
#include <memory>

class DataTablesTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return m_app->DataFolder(); }
    QString BaseFolder() const { return m_app->BaseFolder(); }
    QString TblsFolder() const { return m_app->TblsFolder(); }
    static std::shared_ptr<db::Database> Db(const QString& folder) { return db::Database::ForFolder(folder); }

    // Expects the table of the folder to have exactly the columns (in order, with types
    // and sizes), key and indexes of its layout.
    static void ExpectLayout(const QString& folder, const QString& table);
    // The values of one column, in key order.
    static QStringList Column(const QString& folder, const QString& table, const QString& column,
                              const QString& order);
    // MALIENHD rows as "LienCode/LastName/LienExtra/FAVOURITE", ordered by lien code.
    static QStringList LienRows(const QString& folder, const QString& table = QStringLiteral("MALIENHD"));
    static void AddLien(const QString& folder, const QString& code, const QString& name,
                        const QString& extra = QString(), const QString& favourite = QString());

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    std::unique_ptr<ScopedInitEnc> m_enc;
};
