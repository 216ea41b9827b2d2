// Speed of the staged-deal import: 5,000 deals claimed by this workstation in MAIMPEXP
// become registrations in MAREGT through the shipped import map, each normalised
// (identity numbers, plate type, colour, years, phones, addresses, DMS code, VIN
// description through the decoder library) and each in its own savepoint, the deals
// committed a thousand at a time. The table already holds 0, 100,000 or 1,000,000
// registrations of the same company.
//   BM_StagedDealImport/<rows>  the import of the 5,000 rows through the cursor the program
//                               gives it (staging them is untimed)
//   BM_CApiInsert/<rows>        baseline: the same 5,000 registrations, every column as the
//                               import stored it, inserted through the sqlite3 library's
//                               prepared statement into the same table, in the same journal
//                               mode and synchronous setting, committed a thousand at a time
// Reports deals per second.

#include "BenchDataRoot.h"
#include "TRegtRow.h"
#include "TStagedDealImport.h"
#include "TdmPELLOXPolk.h"
#include "crypto/TEncTable.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "reference/ReferenceData.h"
#include "schema/RegistrationTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

int DealCount()
{
    return BenchSize(5000);
}
constexpr int DealsPerCommit = 1000;
const QString Machine = QStringLiteral("BENCH001");
// The imported deals' control numbers sort after every registration already there.
const QString ImportedRows = QStringLiteral("Control >= 'B'");

struct Fixture {
    QTemporaryDir dir;
    AppContext context;
    std::unique_ptr<TKELBApplication> app;
    std::shared_ptr<db::Database> database;

    explicit Fixture(int existing)
    {
        app = MakeBenchApplication(dir);
        CreateInitEnc(dir.path() + QStringLiteral("/KEY/field.key"));
        SchemaCreateImpExpTable(app->DataFolder());
        SchemaCreateRegistrationTable(app->DataFolder(), QStringLiteral("MAREGT"));
        database = db::Database::ForFolder(app->DataFolder());
        QDir().mkpath(app->TblsFolder());
        QFile::copy(QStringLiteral(":/reference/%1").arg(QLatin1String(ImportMapFileName)),
                    app->TblsFolder() + QLatin1String(ImportMapFileName));
        // The registrations already there, of the same company.
        db::Transaction job(*database);
        QSqlQuery& insert = database->Prepare(QStringLiteral(
            "INSERT INTO MAREGT (CompanyId, Control, TransType, TransDesc, RegtType, Status, StatusText, StatDate, "
            "Validated, Selected, Errors, FullName, VehVIN, Owner1LastName) VALUES (1, ?, 'NA', "
            "'New Registration', 'P', ?, ?, '2024-03-01', 0, 0, 0, ?, ?, ?)"));
        for (int r = 0; r < existing; ++r) {
            const bool complete = r % 3 != 0;
            database->Run(insert,
                          {QStringLiteral("A%1").arg(r, 7, 10, QLatin1Char('0')),
                           complete ? QStringLiteral("Z") : QStringLiteral("A"),
                           complete ? QStringLiteral("Complete") : QStringLiteral("Incomplete"),
                           QStringLiteral("NAME%1, FIRST").arg(r, 7, 10, QLatin1Char('0')),
                           QStringLiteral("1HGCM8263%1").arg(r, 8, 10, QLatin1Char('0')),
                           QStringLiteral("NAME%1").arg(r, 7, 10, QLatin1Char('0'))},
                          QStringLiteral("bench data"));
        }
        insert.finish();
        job.Commit();
    }

    ~Fixture()
    {
        database.reset();
        FreeInitEnc();
        context.UseEnvironment(nullptr);
    }

    void Stage()
    {
        database->Execute(QStringLiteral("DELETE FROM MAREGT WHERE ") + ImportedRows);
        database->Execute(QStringLiteral("DELETE FROM MAIMPEXP"));
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        staged.Open();
        db::Transaction job(*database);
        const char* lasts[] = {"MARCHETTI", "OKAFOR", "NGUYEN", "OBRIEN", "SILVA", "KOWALSKI"};
        for (int i = 0; i < DealCount(); ++i) {
            staged.Append();
            const auto set = [&staged](const char* column, const QString& value) {
                staged.FieldByName(QLatin1String(column))->SetAsString(value);
            };
            set("Control", QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')));
            set("DlrNo", QStringLiteral("D1001"));
            set("HardwareID", Machine);
            set("Owner1Type", i % 5 == 0 ? QStringLiteral("L") : QStringLiteral("I"));
            set("Owner1LastName", QLatin1String(lasts[i % 6]));
            set("Owner1FirstName", QStringLiteral("MARY"));
            set("Owner2LastName", i % 3 == 0 ? QStringLiteral("SILVA") : QString());
            set("OwnerAddr1", QStringLiteral("%1 MAIN ST").arg(i % 900 + 1));
            set("OwnerCity", QStringLiteral("MILLBROOK"));
            set("OwnerState", QStringLiteral("MA"));
            set("OwnerZip", QStringLiteral("01757"));
            set("Owner1Phone", QStringLiteral("5085550142"));
            set("VehVIN", QStringLiteral("1HGCM8263MA100001"));
            set("VehYear", QStringLiteral("21"));
            set("VehPrimColor", QStringLiteral("BLACK METALLIC"));
            set("PlateTypeColor", QStringLiteral("PAS/WHT"));
            set("NumLiens", QStringLiteral("1"));
            set("VehStockNbr", QStringLiteral("MAS%1").arg(10000000 + i));
            set("MotorHomeBody", QStringLiteral("MAS%1").arg(20000000 + i));
            set("Batch", QStringLiteral("ST%1").arg(i));
            staged.Post();
        }
        job.Commit();
    }

    // The staged deals imported as the program imports them; the number imported.
    int Import()
    {
        TEncTable staged(database, QStringLiteral("MAIMPEXP"));
        // The program's VIN decoding on a station without the web service: the decoder
        // library (no look-up tables).
        TdmPELLOXPolk vin(app->ProgramFolder(), QStringLiteral(ZARN_POLK_DIR), nullptr);
        vin.CreateVinExplosion();
        TStagedImportSettings settings;
        settings.importExt = QStringLiteral("LZQ");
        settings.companyId = 1;
        settings.userId = QStringLiteral("BENCH");
        settings.machineCode = Machine;
        settings.tblsFolder = app->TblsFolder();
        settings.today = QDate(2026, 5, 15);
        const std::unique_ptr<TRegtRow> rows = TStagedDealImport::ImportCursor(database, settings.companyId);
        TStagedDealImport import(*rows, staged, nullptr, settings);
        import.vinServices = &vin;
        import.loadColourList = [] { return QStringList{QStringLiteral("BK\tBLACK"), QStringLiteral("WT\tWHITE")}; };
        return import.ImportStagedDeals();
    }
};

// One data root per table size, made at its first use and kept for the other benchmarks.
std::map<int, std::unique_ptr<Fixture>> fixtures;

Fixture& FixtureOf(int existing)
{
    std::unique_ptr<Fixture>& f = fixtures[existing];
    if (!f)
        f = std::make_unique<Fixture>(existing);
    return *f;
}

void BM_StagedDealImport(benchmark::State& state)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Stage();
        state.ResumeTiming();
        imported = f.Import();
    }
    if (imported != DealCount())
        state.SkipWithError("not every deal was imported");
    state.counters["deals_per_s"] = benchmark::Counter(DealCount(), benchmark::Counter::kIsIterationInvariantRate);
}

// A stored value as the sqlite3 library gives it back, to be bound again.
struct CValue {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
};

bool Check(sqlite3* db, int rc, benchmark::State& state)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return true;
    state.SkipWithError(sqlite3_errmsg(db));
    return false;
}

void BM_CApiInsert(benchmark::State& state)
{
    Fixture& f = FixtureOf(BenchSize(int(state.range(0))));
    // The registrations the import stores, read back whole and taken out again.
    f.Stage();
    if (f.Import() != DealCount()) {
        state.SkipWithError("not every deal was imported");
        return;
    }
    sqlite3* db = nullptr;
    const std::string file = f.database->FilePath().toStdString();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    // The program's connection: rollback journal, the default (full) synchronous setting.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    std::vector<std::vector<CValue>> rows;
    int columns = 0;
    {
        sqlite3_stmt* select = nullptr;
        const std::string sql = "SELECT * FROM MAREGT WHERE " + ImportedRows.toStdString() + " ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
        columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<CValue> row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                CValue& v = row[size_t(c)];
                v.type = sqlite3_column_type(select, c);
                if (v.type == SQLITE_INTEGER)
                    v.integer = sqlite3_column_int64(select, c);
                else if (v.type == SQLITE_FLOAT)
                    v.real = sqlite3_column_double(select, c);
                else if (v.type != SQLITE_NULL)
                    v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(select, c)),
                                   size_t(sqlite3_column_bytes(select, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
    }
    std::string insertSql = "INSERT INTO MAREGT VALUES (";
    for (int c = 0; c < columns; ++c)
        insertSql += c == 0 ? "?" : ", ?";
    insertSql += ")";
    const std::string removeSql = "DELETE FROM MAREGT WHERE " + ImportedRows.toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        Check(db, sqlite3_exec(db, removeSql.c_str(), nullptr, nullptr, nullptr), state);
        state.ResumeTiming();
        sqlite3_stmt* insert = nullptr;
        if (!Check(db, sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr), state))
            break;
        int inBatch = 0;
        for (const std::vector<CValue>& row : rows) {
            if (inBatch == 0)
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int c = 0; c < columns; ++c) {
                const CValue& v = row[size_t(c)];
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(insert, c + 1, v.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(insert, c + 1, v.real);
                    break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(insert, c + 1, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(insert, c + 1, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                default:
                    sqlite3_bind_null(insert, c + 1);
                }
            }
            Check(db, sqlite3_step(insert), state);
            sqlite3_reset(insert);
            if (++inBatch == DealsPerCommit) {
                Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), state);
                inBatch = 0;
            }
        }
        if (inBatch > 0)
            Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), state);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
    state.counters["deals_per_s"] = benchmark::Counter(double(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Rows already in the table.
void TableSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(100000)->Arg(1000000);
}

BENCHMARK(BM_StagedDealImport)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CApiInsert)->Apply(TableSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures.clear();
    return 0;
}
