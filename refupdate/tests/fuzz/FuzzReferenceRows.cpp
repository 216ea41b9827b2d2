// Fuzz target: any bytes as a reference file fetched from the maker's server (the first
// byte picks the lienholder or the insurance list), read and loaded into its table with
// the shipped field descriptions, in one transaction as the updater loads it. Whatever
// the bytes, the file is loaded or refused with an error, and a refused file leaves the
// table as it was. Every input starts from the same rows (the harness puts them back after
// each), so the rows a refused file must leave are read once, when the harness is made,
// and the database writes without waiting for the disk: what a run leaves is thrown away.

#include "FuzzSupport.h"

#include "ReferenceRows.h"
#include "TKelbDataUpdater.h"
#include "db/Database.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

struct ReferenceFile {
    QString type;
    QString fileName;
    QString table;
    QList<TKelbFieldInfo> fields;
    // The table's rows as each input finds them.
    QStringList initial;
};

struct Harness {
    QTemporaryDir folder{FuzzScratchTemplate(QStringLiteral("fuzz_reference_rows"))};
    std::shared_ptr<db::Database> data;
    QList<ReferenceFile> files;

    Harness()
    {
        Check(folder.isValid());
        data = db::Database::ForFolder(folder.filePath(QStringLiteral("DATA")));
        data->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        const QString shipped = QStringLiteral(ZARN_SHIPPED_KELBFILES);
        files = {{QStringLiteral("Lienholder"), QStringLiteral("MALien.txt"), QStringLiteral("MALIENHD"), {}, {}},
                 {QStringLiteral("Insurance"), QStringLiteral("MAInsu.txt"), QStringLiteral("MAINSURE"), {}, {}}};
        for (ReferenceFile& file : files) {
            file.fields = TExecuteUpdate::Fields(shipped, file.type);
            Check(!file.fields.isEmpty());
            data->CreateTable(TableDefFromLayout(*FindTableLayout(file.table)));
        }
        // A row of the user's own that a load keeps or replaces.
        data->Execute(QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) VALUES ('999', 'OWN INSURER')"));
        for (ReferenceFile& file : files)
            file.initial = Rows(file.table);
    }

    QStringList Rows(const QString& table)
    {
        QStringList rows;
        QSqlQuery& query = data->Prepare(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
        data->Exec(query, QStringLiteral("rows"));
        // The record is built once: each record() makes every column's field anew.
        const int columns = query.record().count();
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i)
                row << query.value(i).toString();
            rows << row.join(QLatin1Char('\x1f'));
        }
        query.finish();
        return rows;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static Harness harness;
    if (size == 0)
        return 0;
    const ReferenceFile& file = harness.files.at(bytes[0] % harness.files.size());
    const QString path = harness.folder.filePath(file.fileName);
    Check(WriteFuzzFile(path, FuzzBytes(bytes + 1, size - 1)));

    try {
        const QStringList lines = TExecuteUpdate::ReadLines(path);
        db::Table table(harness.data, file.table);
        db::Transaction job(*harness.data);
        LoadReferenceRows(table, lines, file.fields, TKelbTableLoad());
        job.Commit();
    } catch (const std::exception&) {
        Check(harness.Rows(file.table) == file.initial);
    }
    // The next input starts from the same rows.
    harness.data->Execute(QStringLiteral("DELETE FROM %1").arg(file.table));
    harness.data->Execute(QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) SELECT '999', 'OWN INSURER' "
                                         "WHERE NOT EXISTS (SELECT 1 FROM MAINSURE)"));
    return 0;
}
