#pragma once
// A fresh data root with what the inventory works on: the environment and settings
// objects, the inventory tables, the company 1 ("KELB0001") with the locations 1 MAIN and
// 2 ANNEX, the registrations table, a small set of reference tables (inventory types,
// statuses, masks and series) and the reference and inventory data modules. The clerk is
// "CLERK1"; today is fixed (15 May 2024 unless a test sets another day).

#include "DataRootTest.h"

#include "IInvStatusReporter.h"
#include "TdmPELLOXInv.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "settings/TGlobal.h"

#include <QStringList>
#include <memory>

class InventoryTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const { return m_app->DataFolder(); }
    QString TblsFolder() const { return m_app->TblsFolder(); }
    std::shared_ptr<db::Database> Data() const { return db::Database::ForFolder(DataFolder()); }
    std::shared_ptr<db::Database> Tbls() const { return db::Database::ForFolder(TblsFolder()); }
    TdmPELLOXInv& Inv() { return *m_inv; }

    // Receives a range of plates of the type (masks opened for the type) as the range
    // input does: count serials from the first, at the location, month series and date.
    void Receive(const QString& type, const QString& series, const QString& first, int count, int location = 1,
                 int month = 0, const QDate& received = QDate());
    // A MAREGT row of the company (posted) and the table standing on it.
    db::Table& Registration(const QString& control, const QString& plateType = QStringLiteral("PAN"),
                            int plateLocation = 1, const QString& transType = QStringLiteral("NA"));
    // Positions InvDetailRegtTbl on the serial (must exist) and reserves or returns it
    // for the registration; the answer of the routine.
    QString Reserve(db::Table& regt, const QString& serial);
    QString Return(db::Table& regt, const QString& serial);

    // One item as "serial/status/control".
    QString Item(const QString& serial) const;
    // The counters of a range as "count avail issued damaged missing stolen reserved returned".
    QString MasterCounts(int masterId) const;
    QString LocationCounts(int locMasterId) const;
    // The history of an item as "action:old>new@location", oldest first.
    QStringList History(const QString& serial) const;
    // Rows of a query as "a/b/c" texts.
    QStringList Rows(const std::shared_ptr<db::Database>& database, const QString& sql) const;

    // Made by the test's application context.
    ContextHeld<TKELBApplication> m_app;
    ContextHeld<TGlobal> m_global;
    ContextHeld<TdmPELLOXTbls> m_tbls;
    ContextHeld<TdmPELLOXInv> m_inv;
    std::unique_ptr<db::Table> m_regt;
};

// A status reporter that lets every status change through.
class AcceptingReporter : public IInvStatusReporter {
public:
    bool UpdateStatus(const QString&, const QString&, const QString&, const QString&, const QString&,
                      QStringList&) override
    {
        return true;
    }
};

// The fixture with the test's own status reporter installed for the inventory's status
// updates while a test runs.
template <class Reporter>
class InventoryReporterTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        InstallInvStatusReporter(&m_reporter);
    }
    void TearDown() override
    {
        InstallInvStatusReporter(nullptr);
        InventoryTest::TearDown();
    }

    Reporter m_reporter;
};
