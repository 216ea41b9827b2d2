// Speed of receiving stock: one range of 10,000 plates received as the input dialog
// receives it (master and location range, every item with its history row, in one
// transaction, committed to disk), then the detail report over it; against the bare
// inserts of the same rows, each table's through one prepared statement in one
// transaction.
//   BM_PreparedInserts   the bare inserts (the yardstick)
//   BM_ReceiveRange      the range received; "x inserts" is its time over the yardstick's
//   BM_DetailReport      the detail report of the range: its selection table made, the
//                        range picked, its pages laid out
//   BM_ReceiveAndReport  both; "x inserts" is the figure to read
//   BM_RowsAndPdfText    the yardstick of the printed report: a prepared SELECT of the
//                        report's rows and QPdfWriter drawing their texts, 50 lines a page
//   BM_DetailReportPdf   the detail report made and written as PDF; "x rows and text" is
//                        its time over BM_RowsAndPdfText's

#include "BenchDataRoot.h"
#include "InvDetailSelection.h"
#include "InvSerialMasks.h"
#include "InvTblBuilder.h"
#include "TdmPELLOXInv.h"
#include "TrptInvDetail.h"

#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/AppContext.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/ScriptedPromptService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// This one constant sizes the range, leads to its last serial and is the number of MAIDET rows
// checked for after the runs, so the three cannot drift apart when the size is changed.
const int RangeSize = BenchSize(10000);
const QString FirstSerial = QStringLiteral("100AA");

// Mean seconds of one pass of BM_PreparedInserts, 0 until that has run. AgainstInserts leaves its
// ratio out while this is 0, for instance when a filter picks a single benchmark.
double g_insertSeconds = 0;

// The application state and stock that the benchmarks share. Members are destroyed in reverse
// order of declaration: the modules in context go before the prompts, settings and application
// declared above it, and the temporary folder, declared first, is removed last. Keep that order
// when adding a member.
struct Stock {
    QTemporaryDir dir;
    std::unique_ptr<TKELBApplication> app;
    std::unique_ptr<TGlobal> global;
    std::unique_ptr<ScriptedPromptService> prompts;
    // Owns the reference and inventory modules behind their names.
    AppContext context;
    // Both point to modules that context holds and are set at the end of the constructor; they
    // must not be deleted here.
    TdmPELLOXTbls* tbls = nullptr;
    TdmPELLOXInv* inv = nullptr;
    // Handed to InvMatchSerialMask in the constructor and passed on with every later serial step
    // and receipt, so it has to belong to the mask that FirstSerial matches.
    QString maskInfo;
    QString lastSerial;

    Stock()
    {
        app = MakeBenchApplication(dir);
        global = std::make_unique<TGlobal>();
        context.UseSettings(global.get());
        HostUserId() = QStringLiteral("BENCH");
        ActiveCompanyId() = 1;
        prompts = std::make_unique<ScriptedPromptService>();
        SetPromptService(prompts.get());

        // Two databases are filled: masks, codes and statuses in the one of TblsFolder, company
        // and location in the one of DataFolder. The detail report is later given both. One row is
        // enough where a table is filled, as the range has a single type, company and location.
        auto tblsDb = db::Database::ForFolder(app->TblsFolder());
        for (const char* table : {"MaIvMask", "Maivcode", "Maivstat"})
            tblsDb->CreateTable(TableDefFromLayout(*FindTableLayout(QLatin1String(table))));
        tblsDb->Execute(QStringLiteral("INSERT INTO MaIvMask (IvTagType, IvSeries, IvEditMask) VALUES ('PAN', 'PAN', 'nnnaa')"));
        tblsDb->Execute(QStringLiteral("INSERT INTO Maivcode (IvTagType, IvDescription) VALUES ('PAN', 'PASSENGER NORMAL')"));
        tblsDb->Execute(QStringLiteral("INSERT INTO Maivstat (IvStatCd, IvStatDesc) VALUES ('A', 'Available')"));
        auto data = db::Database::ForFolder(app->DataFolder());
        for (const char* table : {"MAREGT", "MACOMPNY", "MALOCATN"})
            data->CreateTable(TableDefFromLayout(*FindTableLayout(QLatin1String(table))));
        data->Execute(QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Name1) VALUES (1, 'BENCH MOTORS')"));
        data->Execute(QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyId, Name) VALUES (1, 1, 'MAIN')"));
        for (auto ensure : {InvEnsureMasterTable, InvEnsureLocMasterTable, InvEnsureDetailTable, InvEnsureHistoryTable})
            ensure(QString());

        // The reference module comes first because the inventory module is constructed with a
        // pointer to it.
        tbls = &context.CreateReferenceModule();
        inv = &context.Install(std::make_unique<TdmPELLOXInv>(tbls));
        InvOpenMasks(QStringLiteral("PAN"));
        InvMatchSerialMask(FirstSerial, 0, maskInfo);
        // Both ends belong to the range, so the last serial lies one step less than the count
        // away: 10,000 plates take 9,999 steps from the first.
        lastSerial = InvIncrementSerial(FirstSerial, RangeSize - 1, maskInfo);
    }

    // The body runs before the members are destroyed, so the prompt service is unregistered while
    // the object it points to still exists.
    ~Stock() { SetPromptService(nullptr); }

    // Deletes the rows and keeps the tables. It has to run before each receipt or bare insert,
    // since both write the same serials again and the count check expects exactly one range.
    void Empty()
    {
        for (const char* table : {"MAIMST", "MAILOCMST", "MAIDET", "MAIHST"})
            inv->MAInv()->Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // The count and the two serials describe the same range and must agree. Opening the masks
    // again is part of the measured receipt.
    void Receive()
    {
        InvOpenMasks(QStringLiteral("PAN"));
        inv->AddOrChangeRange(RangeSize, QString(), FirstSerial, lastSerial, maskInfo, QString(), 1, nullptr, 1);
    }

    // The rows the receipt writes, through one prepared statement per table in one
    // transaction.
    void BareInserts()
    {
        db::Database& data = *inv->MAInv();
        // Date and time are read once, so the rows all bear the same stamp and the clock is not
        // part of the cost per row.
        const QDate today = Clock::Today();
        const QDateTime now = Clock::Now();
        // One transaction around all the inserts pays for the commit to disk once instead of once
        // a row.
        db::Transaction job(data);
        const QString columns = QStringLiteral(
            "IvTagType, IvSeries, IvMonth, IvColor, IvSerialBeg, IvSerialEnd, IvCount, IvAvailable, IvIssued, IvDamaged, "
            "IvMissing, IvStolen, IvReserved, IvReturned, IvRcvdDate, IvModDate, IvClerk");
        // The values stand in the order of the names in columns, 17 of each. A column added to one
        // must be added to the other at the same place, for both master tables use the pair.
        const QVariantList values{QStringLiteral("PAN"), QStringLiteral("PAN"), 1, QStringLiteral("R"), FirstSerial,
                                  lastSerial, RangeSize, RangeSize, 0, 0, 0, 0, 0, 0, today, today, QStringLiteral("BENCH")};
        // The fixed ids are followed by as many placeholders as there are values: here 2 constants
        // and 17 question marks for 19 columns.
        data.Execute(QStringLiteral("INSERT INTO MAIMST (IvMasterID, IvCompanyID, %1) VALUES (1, 1%2)")
                         .arg(columns, QStringLiteral(", ?").repeated(values.size())),
                     values);
        data.Execute(QStringLiteral("INSERT INTO MAILOCMST (IvLocMasterID, IvMasterID, LocationID, %1) VALUES (1, 1, 1%2)")
                         .arg(columns, QStringLiteral(", ?").repeated(values.size())),
                     values);
        const QString itemSql = QStringLiteral("INSERT INTO MAIDET (IvDetailID, IvMasterID, IvLocMasterID, IvSerial, IvStat, "
                                               "IvModDate, IvClerk) VALUES (?, 1, 1, ?, 'A', ?, 'BENCH')");
        const QString historySql = QStringLiteral("INSERT INTO MAIHST (IvDetailID, IvDateTime, IvAction, IvOldStat, IvNewStat, "
                                                  "LocationID, IvClerk) VALUES (?, ?, 'A', '', 'A', 1, 'BENCH')");
        QSqlQuery& item = data.Prepare(itemSql);
        QSqlQuery& history = data.Prepare(historySql);
        // The serial is stepped after the row is written, so item i bears the serial i - 1 steps
        // after the first and item RangeSize bears lastSerial. Working out the serials therefore
        // counts in the yardstick's time as well.
        QString serial = FirstSerial;
        for (int i = 1; i <= RangeSize; ++i) {
            data.Run(item, {i, serial, today}, itemSql);
            data.Run(history, {i, now}, historySql);
            serial = InvIncrementSerial(serial, 1, maskInfo);
        }
        // Both statements are finished before the commit, so that neither is still active when the
        // transaction ends.
        item.finish();
        history.finish();
        job.Commit();
    }
};

// Handed to RunBenchmarksOn in main. Data() dereferences it, so it must hold a Stock before a
// benchmark body runs.
std::unique_ptr<Stock> g_stock;

Stock& Data()
{
    return *g_stock;
}

// Returns the first column of the first row as a number, and 0 if there is no row. MIN over an
// empty table gives one row holding NULL, which toInt also turns into 0.
int FirstValue(const QString& sql)
{
    QSqlQuery& query = Data().inv->MAInv()->Prepare(sql);
    query.exec();
    const int value = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return value;
}

int CountItems()
{
    return FirstValue(QStringLiteral("SELECT COUNT(*) FROM MAIDET"));
}

void BM_PreparedInserts(benchmark::State& state)
{
    Stock& stock = Data();
    double seconds = 0;
    for (auto _ : state) {
        // Emptying the tables is kept out of both clocks: the library's is paused, and the sum in
        // seconds starts after the deletion. That separate sum exists because later benchmarks
        // need the mean as a plain number.
        state.PauseTiming();
        stock.Empty();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        stock.BareInserts();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_insertSeconds = seconds / double(state.iterations());
    if (CountItems() != RangeSize)
        state.SkipWithError("the inserts wrote a different number of items");
}
// Registered ahead of the benchmarks that divide by its result, as they run in order of
// registration. Real time is used because waiting for the disk at the commit does not show up as
// processor time.
BENCHMARK(BM_PreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Runs the step against the yardstick: "x inserts" is its time over the bare inserts'.
void AgainstInserts(benchmark::State& state, bool receive, bool report)
{
    Stock& stock = Data();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Without a receipt the tables stay as they are, so BM_DetailReport works on the range an
        // earlier benchmark left behind. If there is none, the count check at the end reports an
        // error.
        if (receive)
            stock.Empty();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (receive)
            stock.Receive();
        if (report) {
            // The selection is made anew in each pass, and the master's id is looked up instead of
            // assumed, because the receipt assigns it. With a single range in the table the
            // smallest id is that range's.
            InvCreateSelection(stock.inv->MAInv(), 1);
            InvSetSelected(FirstValue(QStringLiteral("SELECT MIN(IvMasterID) FROM MAIMST")), true);
            TrptInvDetail detail(stock.inv->MAInv(), db::Database::ForFolder(stock.app->TblsFolder()), 1);
            benchmark::DoNotOptimize(detail.Prepare());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Five passes taking 1.5 s together make 0.3 s each; against a yardstick of 0.1 s the counter
    // shows 3.
    if (g_insertSeconds > 0)
        state.counters["x inserts"] = seconds / double(state.iterations()) / g_insertSeconds;
    // kIsRate divides the total by the elapsed time, so the plates of all passes are added up
    // first: 5 passes of 10,000 give 50,000 to divide.
    state.counters["plates/s"] = benchmark::Counter(double(RangeSize) * double(state.iterations()), benchmark::Counter::kIsRate);
    // A question put to the user counts as a failure too, since the receipt is meant to go through
    // without one.
    if (CountItems() != RangeSize || !stock.prompts->Asked().isEmpty())
        state.SkipWithError("the range was not received whole");
}

void BM_ReceiveRange(benchmark::State& state)
{
    AgainstInserts(state, true, false);
}
BENCHMARK(BM_ReceiveRange)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DetailReport(benchmark::State& state)
{
    AgainstInserts(state, false, true);
}
BENCHMARK(BM_DetailReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReceiveAndReport(benchmark::State& state)
{
    AgainstInserts(state, true, true);
}
BENCHMARK(BM_ReceiveAndReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

double g_rowsAndTextSeconds = 0;

// The stock with the range received (a benchmark run on its own receives it first).
Stock& EnsureRange()
{
    Stock& stock = Data();
    if (CountItems() != RangeSize) {
        stock.Empty();
        stock.Receive();
    }
    return stock;
}

// The report's rows: its SELECT over the received range, each row's detail texts drawn.
void BM_RowsAndPdfText(benchmark::State& state)
{
    Stock& stock = EnsureRange();
    db::Database& data = *stock.inv->MAInv();
    // The drawing loop reads these columns by position: 0, 2, 3 and 4. The others are fetched but
    // not drawn. The outer join keeps items whose location has no row in MALOCATN.
    const QString sql = QStringLiteral(
        "SELECT D.IvSerial, D.IvStat, D.IvModDate, D.IvControlID, D.IvClerk, L.IvSerialBeg, M.IvSerialBeg "
        "FROM MAIMST M JOIN MAILOCMST L ON L.IvMasterID = M.IvMasterID "
        "JOIN MAIDET D ON D.IvLocMasterID = L.IvLocMasterID "
        "LEFT JOIN MALOCATN N ON N.LocationID = L.LocationID "
        "WHERE M.IvCompanyID = ? ORDER BY M.IvTagType, M.IvSeries, M.IvSerialBeg, L.IvSerialBeg, D.IvDetailID");
    double seconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            // Painter and writer live in a block of their own: at its end the painter is destroyed
            // first, then the writer, which completes the document. The size read from the buffer
            // after the block is that of the whole PDF.
            QPdfWriter writer(&pdf);
            // At 72 dots an inch one unit is one point, so the positions below are in points.
            writer.setResolution(72);
            QPainter painter(&writer);
            QSqlQuery& rows = data.Prepare(sql);
            data.Run(rows, {1}, sql);
            int line = 0;
            while (rows.next()) {
                if (line == 50) {
                    writer.newPage();
                    line = 0;
                }
                const double y = 100 + 14 * line++;
                const double xs[] = {20, 90, 160, 230, 300, 480};
                const QString texts[] = {rows.value(0).toString(), QStringLiteral("Available"),
                                         rows.value(2).toDate().toString(QStringLiteral("MM/dd/yyyy")),
                                         rows.value(3).toString(), QString(), rows.value(4).toString()};
                for (int i = 0; i < 6; ++i)
                    painter.drawText(QRectF(xs[i], y, 68, 14), Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
            }
            rows.finish();
        }
        bytes = pdf.size();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_rowsAndTextSeconds = seconds / double(state.iterations());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RowsAndPdfText)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_DetailReportPdf(benchmark::State& state)
{
    Stock& stock = EnsureRange();
    double seconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Making the selection and picking the range are timed along with layout and writing, so
        // the ratio covers the whole way to the finished PDF, as the yardstick's time includes its
        // SELECT.
        InvCreateSelection(stock.inv->MAInv(), 1);
        InvSetSelected(FirstValue(QStringLiteral("SELECT MIN(IvMasterID) FROM MAIMST")), true);
        TrptInvDetail detail(stock.inv->MAInv(), db::Database::ForFolder(stock.app->TblsFolder()), 1);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        if (!rpt::WritePdf(detail.Prepare(), pdf, detail.ReportTitle()))
            state.SkipWithError("the report was not written");
        bytes = pdf.size();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (g_rowsAndTextSeconds > 0)
        state.counters["x rows and text"] = seconds / double(state.iterations()) / g_rowsAndTextSeconds;
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DetailReportPdf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

// A platform already set in the environment is kept. The default has to be in place before the
// application object is created, because Qt chooses its platform plugin then.
int main(int argc, char** argv)
{
    // The report draws its texts: a GUI application object, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunBenchmarksOn<Stock, QGuiApplication>(argc, argv, g_stock);
}
