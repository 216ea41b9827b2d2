#include "data/SharedTables.h"

#include "data/InsuranceDefaults.h"
#include "data/LienholderRefresh.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/RegistrationTables.h"
#include "session/SessionState.h"

#include <QDir>
#include <functional>

namespace {

const QString RegCertTable = QStringLiteral("MAREGCRT");

QString BaseFolder()
{
    return KELBApplication->BaseFolder();
}

// The columns of the creating statement; columns added later come from their own steps.
void CreateFromLayout(db::Database& database, const QString& table)
{
    const TableLayout* layout = FindTableLayout(table);
    if (!layout)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table %1").arg(table));
    database.CreateTable(TableDefFromLayout(*layout, LayoutColumns::Created));
}

// The ensure pattern on one folder: the upgrade step when the table is there, else the
// table is created. True when created.
bool EnsureInFolder(const QString& folder, const QString& table,
                    const std::function<void(const QString&)>& upgrade,
                    const std::function<void(const QString&)>& create)
{
    auto database = db::Database::ForFolder(folder);
    if (database->TableExists(table)) {
        if (upgrade)
            upgrade(folder);
        return false;
    }
    if (create)
        create(folder);
    else
        CreateFromLayout(*database, table);
    return true;
}

// Runs the routine for the folder and then for the base folder.
bool ForFolderAndBase(const QString& folder, const std::function<bool(const QString&)>& routine)
{
    const QString first = SchemaFolderOrData(folder);
    const bool created = routine(first);
    if (first != BaseFolder())
        routine(BaseFolder());
    return created;
}

bool EnsurePlain(const QString& folder, const QString& table)
{
    return ForFolderAndBase(folder, [&](const QString& f) { return EnsureInFolder(f, table, {}, {}); });
}

// Adds the indexes of the table's layout that a table made before them lacks, each built
// once from the rows; a second station that built the same index first is no failure.
void AddMissingIndexes(const QString& folder, const QString& table)
{
    auto database = db::Database::ForFolder(folder);
    const db::TableDef wanted = TableDefFromLayout(*FindTableLayout(table), LayoutColumns::Created);
    for (const db::IndexDef& index : wanted.Indexes()) {
        if (database->ReadTableDef(table).FindIndex(index.name))
            continue;
        try {
            database->CreateIndex(table, index);
        } catch (const EDatabaseError&) {
            if (!database->ReadTableDef(table).FindIndex(index.name))
                throw;
        }
    }
}

} // namespace

QString SchemaFolderOrData(const QString& folder)
{
    return folder.isEmpty() ? KELBApplication->DataFolder() : folder;
}

bool SchemaCreateLienholderTable(const QString& folder)
{
    CreateFromLayout(*db::Database::ForFolder(folder), QStringLiteral("MALIENHD"));
    return true;
}

void SchemaCreateRegCertTable(const QString& folder)
{
    CreateFromLayout(*db::Database::ForFolder(folder), RegCertTable);
}

bool SchemaEnsureLienholderTable(const QString& folder, LienholderTable use)
{
    // The replacement serves the base-folder pass too.
    return ForFolderAndBase(folder, [use](const QString& f) {
        const bool created = EnsureInFolder(
            f, QStringLiteral("MALIENHD"),
            [use](const QString& g) {
                if (use == LienholderTable::Replace)
                    SchemaBackupLienholderTable(g);
            },
            [](const QString& g) { SchemaCreateLienholderTable(g); });
        SchemaAddLienholderFavourite(f, QStringLiteral("MALIENHD"));
        return created;
    });
}

bool SchemaEnsureInsuranceTable(const QString& folder)
{
    const bool created = EnsurePlain(folder, QStringLiteral("MAINSURE"));
    if (SchemaFolderOrData(folder) == KELBApplication->DataFolder())
        SchemaImportInsuranceDefaults(KELBApplication->TblsFolder(), KELBApplication->DataFolder());
    return created;
}

bool SchemaEnsureOwnerTable(const QString& folder)
{
    return EnsurePlain(folder, QStringLiteral("MAOWNER"));
}

bool SchemaDropRegSelTable(const QString& folder)
{
    ForFolderAndBase(folder, [](const QString& f) {
        auto database = db::Database::ForFolder(f);
        if (database->TableExists(QStringLiteral("MAREGSEL")))
            database->DropTable(QStringLiteral("MAREGSEL"));
        return false;
    });
    return false;
}

bool SchemaEnsureRegMessageTable(const QString& folder)
{
    return EnsurePlain(folder, QStringLiteral("MAREGMSG"));
}

bool SchemaEnsureRegCertTable(const QString& folder)
{
    return ForFolderAndBase(folder, [](const QString& f) {
        return EnsureInFolder(f, RegCertTable, [](const QString& g) { SchemaUpgradeRegCertTable(g); },
                              [](const QString& g) { SchemaCreateRegCertTable(g); });
    });
}

bool SchemaEnsureRecoverTable(const QString& folder)
{
    const QString table = QStringLiteral("MARECOVR");
    return ForFolderAndBase(folder, [&](const QString& f) {
        return EnsureInFolder(f, table, [&](const QString& g) { AddMissingIndexes(g, table); }, {});
    });
}

bool SchemaEnsureRegListTable(const QString& folder)
{
    return EnsurePlain(folder, QStringLiteral("MAREGTLST"));
}

bool SchemaEnsureListRequestTable(const QString& folder)
{
    return EnsurePlain(folder, QStringLiteral("MARLST"));
}

bool SchemaUpgradeRegCertTable(const QString& folder)
{
    // The shared all-or-nothing step of the registration tables: archive to JQW, then
    // the new empty table; nothing is copied back.
    db::Table table(db::Database::ForFolder(folder), RegCertTable);
    table.Open();
    return SchemaUpgradeTableLayout(table, folder, [](const QString& f) { SchemaCreateRegCertTable(f); });
}
