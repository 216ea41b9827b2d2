// Speed of the paged grids of the recover list and the accounting list, each against the
// raw query of the same page in the same run, over selections of 100,000 and 1,000,000
// rows:
//   BM_RecoverFirstScreenful/<rows>    the recover list's grid (MARECOVR of a company, in
//                                      the order the numbers were added, and the empty row
//                                      for the next number) read afresh and its first
//                                      screenful read
//   BM_RawRecoverPage/<rows>           the same page (the rows and columns the grid reads:
//                                      51 rows) by one hand-written LIMIT query
//   BM_AccountingFirstScreenful/<rows> the accounting list's grid (a company's posting
//                                      status table by accounting date) built and its first
//                                      screenful read
//   BM_RawAccountingPage/<rows>        the same page (51 rows) by one LIMIT query
//   BM_RecoverLastScreenful/<rows>     the recover grid read afresh, counted and its last
//                                      screenful read
//   BM_RawRecoverLastPage/<rows>       the count and the same page by LIMIT and OFFSET
//   BM_SelectAndDeselect/<rows>        the list commands' step of Select All and Deselect
//                                      All: one registration, by its key, selected for
//                                      transmission and deselected again
//   BM_RawSelectAndDeselect/<rows>     the same by hand: the row read by its key and its
//                                      Selected set, twice
//   BM_InquiryFindByControl/<rows>     the inquiry input's look-up of a typed control
//                                      number (the row read into the input)
//   BM_RawInquiryByControl/<rows>      the same row by one keyed query
//   BM_RecoverOpenAndGoTo/<rows>       the recover list opened (the finished rows of an
//                                      earlier run deleted, the list's cursor opened), its
//                                      cursor put on one number, closed
//   BM_RawRecoverOpen/<rows>           the same delete and the row by one keyed query
// The rows of both sizes share one table each (company 1: 100,000, company 2: a
// million): the recover list, the registrations and the inquiries; the accounting rows of
// each size are a company folder of their own. The recover list's opening deletes its
// finished rows, so it runs last.

#include "AccountingLayouts.h"
#include "AccountingStatusList.h"
#include "BenchDataRoot.h"
#include "session/InquirySession.h"
#include "TKelbInquiryList.h"
#include "TRecoverList.h"
#include "TRecoverListModel.h"
#include "TRegistrationsSelService.h"
#include "TdmKelbData.h"
#include "TdmPELLOXRegt.h"

#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int Screenful = 40;
// The two sizes of selection measured: 100,000 and 1,000,000 rows.
const int MediumRows = BenchSize(100000);
const int LargeRows = BenchSize(1000000);
// The rows a grid reads at its first screenful: a page of 50 and one more (which tells
// whether the page holds them all).
constexpr int FirstRead = 51;

// The recover grid's page: the row identity, its columns, its company and order.
const QString RawRecover = QStringLiteral(
    "SELECT rowid, Control, Msg1 FROM MARECOVR WHERE CompanyId = ? ORDER BY CompanyId, rowid LIMIT ? OFFSET ?");
const QString RawAccounting = QStringLiteral(
    "SELECT rowid, VoucherSeqDate, SourceCo, Reference, VoucherDate, DebitAmount, TransactionDate, Status, "
    "ErrorMessage FROM \"AIPostStatus\" ORDER BY VoucherSeqDate, rowid LIMIT ?");

int CompanyOf(int rows)
{
    return rows == MediumRows ? 1 : 2;
}

// The key of the n-th row of a size (the recover list's, the registrations' and the
// inquiries' rows are numbered alike).
QString ControlOf(int n)
{
    return QStringLiteral("R%1").arg(n, 7, 10, QLatin1Char('0'));
}

// A row of the selection spread over it, the next each time.
int Spread(int& step, int rows)
{
    return int((qint64(step++) * 7919) % rows);
}

struct Fixture {
    QTemporaryDir dir;
    // Owns the session and the modules; made before the station, which signs on in it.
    AppContext context;
    BenchStation station{dir};
    std::shared_ptr<db::Database> database;
    std::map<int, std::shared_ptr<db::Database>> accounting; // by rows

    Fixture()
    {
        database = db::Database::ForFolder(station.app->DataFolder());
        for (const char* table : {"MAREGT", "MAREGMSG", "MARECOVR"})
            database->CreateTable(TableDefFromLayout(*FindTableLayout(QString::fromLatin1(table))));
        {
            db::Transaction job(*database);
            QSqlQuery& insert =
                database->Prepare(QStringLiteral("INSERT INTO MARECOVR (CompanyId, Control, Msg1) VALUES (?, ?, ?)"));
            for (int rows : {MediumRows, LargeRows})
                for (int r = 0; r < rows; ++r)
                    database->Run(insert,
                                  {CompanyOf(rows), ControlOf(r),
                                   r % 5 == 0 ? QStringLiteral("Failure - NO RECORD FOUND") : QStringLiteral("Ready")},
                                  QStringLiteral("bench data"));
            insert.finish();
            job.Commit();
        }
        TdmKelbData::CreateInquiryTable(database);
        HostUserId() = QStringLiteral("DEMO");
        {
            db::Transaction job(*database);
            QSqlQuery& regt = database->Prepare(QStringLiteral(
                "INSERT INTO MAREGT (CompanyId, Control, Status, Validated, Selected, TransType) VALUES (?, ?, 'V', 1, 0, 'NI')"));
            QSqlQuery& inquiry = database->Prepare(QStringLiteral(
                "INSERT INTO KelbInquiry (CompanyCode, UserID, InqID, ControlNbr, MachineCode, InqRecordPrinted, "
                "S3ReferenceNumber, DisplayType) VALUES (?, 'DEMO', ?, ?, ?, 'No', ?, 'VIN')"));
            for (int rows : {MediumRows, LargeRows})
                for (int r = 0; r < rows; ++r) {
                    database->Run(regt, {CompanyOf(rows), ControlOf(r)}, QStringLiteral("bench data"));
                    database->Run(inquiry,
                                  {QString::number(CompanyOf(rows)), QStringLiteral("VIN:1FTRX18W1XKA%1").arg(r, 5, 10, QLatin1Char('0')),
                                   ControlOf(r), station.app->MachineCode(), ControlOf(r)},
                                  QStringLiteral("bench data"));
                }
            regt.finish();
            inquiry.finish();
            job.Commit();
        }
        for (int rows : {MediumRows, LargeRows}) {
            auto company = db::Database::ForFolder(dir.path() + QStringLiteral("/company%1").arg(rows));
            company->CreateTable(accounting::StatusLayout());
            db::Transaction job(*company);
            QSqlQuery& insert = company->Prepare(QStringLiteral(
                "INSERT INTO \"AIPostStatus\" (VoucherSeqDate, Reference, SourceCo, VoucherDate, TransactionDate, "
                "DebitAmount, Status) VALUES (?, ?, 'C1', ?, ?, ?, 'Posted to G/L')"));
            // One row a day, the years back from the first day of 2026 (a million days
            // reach past year 1: the text of a day's number stands in for those).
            for (int r = 0; r < rows; ++r) {
                const QDate day = QDate(2026, 1, 1).addDays(-r);
                const QString key = r < LargeRows / 10 * 7 ? day.toString(QStringLiteral("yyyyMMdd"))
                                               : QStringLiteral("0%1").arg(r, 7, 10, QLatin1Char('0'));
                const QString mdy = day.toString(QStringLiteral("MM/dd/yyyy"));
                company->Run(insert, {key, QStringLiteral("JE%1").arg(r), mdy, mdy, QStringLiteral("%1.00").arg(r % 997)},
                             QStringLiteral("bench data"));
            }
            insert.finish();
            job.Commit();
            accounting[rows] = company;
        }
        context.Install(std::make_unique<TdmPELLOXRegt>());
    }
};

std::unique_ptr<Fixture> g_data;

qint64 ReadScreenful(const QAbstractItemModel& model, int first)
{
    qint64 length = 0;
    for (int row = first; row < std::min(first + Screenful, model.rowCount()); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            length += model.data(model.index(row, column)).toString().size();
    return length;
}

qint64 ReadRaw(db::Database& database, const QString& sql, const QVariantList& values)
{
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, QStringLiteral("raw page"));
    qint64 length = 0;
    const int columns = query.record().count();
    while (query.next())
        for (int column = 0; column < columns; ++column)
            length += query.value(column).toString().size();
    query.finish();
    return length;
}

void ShowRecover(TRecoverListModel& model, int rows)
{
    ActiveCompanyId() = CompanyOf(rows);
    model.Refresh();
}

void BM_RecoverFirstScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        TRecoverListModel model(*dmPELLOXRegt);
        ShowRecover(model, rows);
        benchmark::DoNotOptimize(ReadScreenful(model, 0));
    }
}

void BM_RawRecoverPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(*g_data->database, RawRecover, {CompanyOf(rows), FirstRead, 0}));
}

void BM_AccountingFirstScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        accounting::PostStatusModel model(g_data->accounting.at(rows), QStringLiteral("QJV"));
        model.Rebuild(QString(), {}, QStringLiteral("VoucherSeqDate"));
        benchmark::DoNotOptimize(ReadScreenful(model, 0));
    }
}

void BM_RawAccountingPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(*g_data->accounting.at(rows), RawAccounting, {FirstRead}));
}

void BM_RecoverLastScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        TRecoverListModel model(*dmPELLOXRegt);
        ShowRecover(model, rows);
        model.CountRows();
        benchmark::DoNotOptimize(ReadScreenful(model, model.rowCount() - 1 - Screenful));
    }
}

void BM_RawRecoverLastPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    db::Database& database = *g_data->database;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReadRaw(database, QStringLiteral("SELECT COUNT(*) FROM MARECOVR WHERE CompanyId = ?"), {CompanyOf(rows)}));
        benchmark::DoNotOptimize(ReadRaw(database, RawRecover, {CompanyOf(rows), Screenful, rows - Screenful}));
    }
}

void BM_SelectAndDeselect(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TRegistrationsSelService service(g_data->database);
    int step = 0;
    for (auto _ : state) {
        const TRegtKey key{CompanyOf(rows), ControlOf(Spread(step, rows))};
        service.SelectForTransmit(key, false);
        service.Deselect(key, false);
    }
}

void BM_RawSelectAndDeselect(benchmark::State& state)
{
    const int rows = int(state.range(0));
    db::Database& database = *g_data->database;
    const QString read = QStringLiteral("SELECT rowid, * FROM MAREGT WHERE CompanyId = ? AND Control = ?");
    const QString set = QStringLiteral("UPDATE MAREGT SET Selected = ? WHERE CompanyId = ? AND Control = ?");
    int step = 0;
    for (auto _ : state) {
        const QString control = ControlOf(Spread(step, rows));
        for (const int selected : {1, 0}) {
            benchmark::DoNotOptimize(ReadRaw(database, read, {CompanyOf(rows), control}));
            database.Execute(set, {selected, CompanyOf(rows), control});
        }
    }
}

void BM_InquiryFindByControl(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TdmKelbData data(g_data->database, g_data->station.app->MachineCode());
    TInquiryInputRules rules(data);
    InquirySession().companyId = CompanyOf(rows);
    int step = 0;
    for (auto _ : state) {
        TInquiryInput input;
        bool printed = false;
        if (!rules.FindByControl(ControlOf(Spread(step, rows)), input, printed))
            state.SkipWithError("inquiry row not found");
        benchmark::DoNotOptimize(input.vin);
    }
}

void BM_RawInquiryByControl(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString read = QStringLiteral("SELECT rowid, * FROM KelbInquiry WHERE CompanyCode = ? AND ControlNbr = ?");
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ReadRaw(*g_data->database, read, {QString::number(CompanyOf(rows)), ControlOf(Spread(step, rows))}));
}

void BM_RecoverOpenAndGoTo(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ActiveCompanyId() = CompanyOf(rows);
    int step = 0;
    for (auto _ : state) {
        TRecoverList recover(*dmPELLOXRegt);
        recover.Open();
        TRecoverListModel model(*dmPELLOXRegt);
        // Every fifth number was finished and went at the first opening.
        const int n = Spread(step, rows);
        if (!model.GoTo(ControlOf(n % 5 == 0 ? n + 1 : n)))
            state.SkipWithError("recover row not found");
        recover.Close();
    }
}

void BM_RawRecoverOpen(benchmark::State& state)
{
    const int rows = int(state.range(0));
    db::Database& database = *g_data->database;
    int step = 0;
    for (auto _ : state) {
        database.Execute(QStringLiteral("DELETE FROM MARECOVR WHERE Msg1 IS NULL OR Msg1 <> ?"), {QStringLiteral("Ready")});
        const int n = Spread(step, rows);
        benchmark::DoNotOptimize(
            ReadRaw(database, QStringLiteral("SELECT rowid, * FROM MARECOVR WHERE CompanyId = ? AND Control = ?"),
                    {CompanyOf(rows), ControlOf(n % 5 == 0 ? n + 1 : n)}));
    }
}

} // namespace

BENCHMARK(BM_RecoverFirstScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRecoverPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountingFirstScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawAccountingPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoverLastScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRecoverLastPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAndDeselect)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSelectAndDeselect)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InquiryFindByControl)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInquiryByControl)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoverOpenAndGoTo)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRecoverOpen)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, g_data);
}
