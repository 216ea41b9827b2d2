// Speed of the paged grids of the inventory and inquiry list windows, each against the
// raw query of the same page in the same run, over selections of 100,000 and 1,000,000
// rows in one table:
//   BM_ItemsFirstScreenful/<rows>   the items grid of a range (MAIDET by IvMasterID,
//                                   IvDetailID; the status shown as its description) built
//                                   and its first screenful read
//   BM_RawItemsPage/<rows>          the same page by one hand-written LIMIT query
//   BM_InquiriesFirstScreenful/<rows>  the inquiry list's grid (KelbInquiry of a company,
//                                   clerk and station, not printed, by control number)
//                                   built and its first screenful read, marks included
//   BM_RawInquiriesPage/<rows>      the same page by one LIMIT query
//   BM_ItemsLastScreenful/<rows>    the grid built, counted and its last screenful read
//   BM_RawItemsLastPage/<rows>      the same page by LIMIT and OFFSET
//   BM_ItemsScrollMemory            over the million: every screenful from the first to
//                                   the last read; counters: MB the process grew while
//                                   scrolling and MB it kept once the grid was cleared

#include "BenchDataRoot.h"

#include "db/Database.h"
#include "db/PagedListModel.h"
#include "db/TableDef.h"
#include "db/Transaction.h"

#include <QBrush>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>

namespace {

// Rows read as one screenful by the grids, and the LIMIT of the raw queries, so both sides of a
// comparison fetch the same number of rows.
constexpr int Screenful = 40;
// The two sizes of selection measured: 100,000 and 1,000,000 rows.
const int MediumRows = BenchSize(100000);
// The two sizes must differ: RangeOf and ClerkOf tell the selections apart by comparing with
// MediumRows, and equal sizes would put all rows into one selection.
const int LargeRows = BenchSize(1000000);

// The placeholders are the range, the page size and the rows to skip, in that order. IvDetailID is
// the primary key, so the order has no ties and an offset names a definite page.
const QString RawItems = QStringLiteral(
    "SELECT IvStat, IvSerial, IvDetailID FROM MAIDET WHERE IvMasterID = ? ORDER BY IvMasterID, IvDetailID, rowid "
    "LIMIT ? OFFSET ?");
// The seven columns include the mark and the station, which the grid needs for its row colour and
// not as columns to show. ReadRaw is told to read all seven.
const QString RawInquiries = QStringLiteral(
    "SELECT ControlNbr, InqID, DisplayType, UserID, InqRecordPrinted, InqRecordSelected, MachineCode FROM KelbInquiry "
    "WHERE CompanyCode = ? AND UserID = ? AND MachineCode = ? AND InqRecordPrinted = ? "
    "ORDER BY CompanyCode, UserID, ControlNbr, rowid LIMIT ?");

// The range (IvMasterID) and the clerk of a selection of that many rows.
int RangeOf(int rows)
{
    return rows == MediumRows ? 1 : 2;
}
QString ClerkOf(int rows)
{
    return rows == MediumRows ? QStringLiteral("CLERK1") : QStringLiteral("CLERK2");
}

// The database both kinds of grid read from. Models made by Items() keep a pointer to this object
// for their status texts, so they must not outlive it.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TKELBApplication> app;
    std::shared_ptr<db::Database> database;
    QHash<QString, QString> statusTexts{{QStringLiteral("A"), QStringLiteral("Available")},
                                        {QStringLiteral("I"), QStringLiteral("Issued")},
                                        {QStringLiteral("D"), QStringLiteral("Damaged")}};

    Fixture()
    {
        app = MakeBenchApplication(dir);
        database = db::Database::ForFolder(app->DataFolder());
        // The index byMaster holds the range first and the item id second, which is the filter and
        // the order of the items grid, so a page can be read from it without sorting the range.
        database->CreateTable(db::TableDef(QStringLiteral("MAIDET"))
                                  .AddColumns(QStringLiteral("IvDetailID INTEGER, IvMasterID INTEGER, IvLocMasterID "
                                                             "INTEGER, IvSerial CHAR(10), IvStat CHAR(1)"))
                                  .SetPrimaryKey({QStringLiteral("IvDetailID")})
                                  .AddIndex({QStringLiteral("byMaster"),
                                             {QStringLiteral("IvMasterID"), QStringLiteral("IvDetailID")}}));
        // The index ByControl serves the company, the clerk and the order by control number.
        // Station and printed state are not in it and have to be tested on the rows.
        database->CreateTable(
            db::TableDef(QStringLiteral("KelbInquiry"))
                .AddColumns(QStringLiteral("CompanyCode CHAR(8), UserID CHAR(8), InqID CHAR(30), ControlNbr CHAR(25), "
                                           "MachineCode CHAR(10), DisplayType CHAR(8), InqRecordSelected BOOLEAN, "
                                           "InqRecordPrinted CHAR(3)"))
                .SetPrimaryKey({QStringLiteral("CompanyCode"), QStringLiteral("UserID"), QStringLiteral("InqID"),
                                QStringLiteral("ControlNbr"), QStringLiteral("MachineCode")})
                .AddIndex({QStringLiteral("ByControl"),
                           {QStringLiteral("CompanyCode"), QStringLiteral("UserID"), QStringLiteral("ControlNbr")}}));
        // Both selections of both tables are written in one transaction, which saves a commit for
        // each of the rows.
        db::Transaction job(*database);
        QSqlQuery& item = database->Prepare(
            QStringLiteral("INSERT INTO MAIDET (IvDetailID, IvMasterID, IvLocMasterID, IvSerial, IvStat) VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery& inquiry = database->Prepare(QStringLiteral(
            "INSERT INTO KelbInquiry (CompanyCode, UserID, InqID, ControlNbr, MachineCode, DisplayType, InqRecordSelected, "
            "InqRecordPrinted) VALUES ('1', ?, ?, ?, ?, 'VIN', ?, ?)"));
        // The ids run on across the two selections, as they are the primary key: at full size the
        // first takes 1 to 100,000 and the second 100,001 to 1,100,000. Seven digits are enough
        // for them, and with AB the serial fits its ten characters.
        qint64 id = 0;
        for (int rows : {MediumRows, LargeRows}) {
            for (int r = 0; r < rows; ++r) {
                ++id;
                // The remainder by 4 picks the status from a list with A twice, so half of the
                // items are available, a quarter issued and a quarter damaged.
                database->Run(item, {id, RangeOf(rows), RangeOf(rows), QStringLiteral("%1AB").arg(id, 7, 10, QLatin1Char('0')),
                                     QStringList{"A", "A", "I", "D"}.at(r % 4)},
                              QStringLiteral("bench data"));
                // Control numbers in an order of their own, unlike the rows' identities;
                // every tenth printed, every seventh marked, a few of another station.
                const int scrambled = int((qint64(r) * 7919) % rows);
                // 7919 is prime and divides neither full size, so the scrambled numbers are all
                // different: row 13 of 100,000 gives 102,947 and thus A0002947. The product is
                // formed in 64 bits because it passes the 32-bit range in the large selection. Of
                // every 130 rows, 108 are neither printed nor of the other station and so pass the
                // inquiry filter.
                database->Run(inquiry,
                              {ClerkOf(rows), QStringLiteral("VIN:1HGCM8263%1").arg(r, 8, 10, QLatin1Char('0')),
                               QStringLiteral("A%1").arg(scrambled, 7, 10, QLatin1Char('0')),
                               r % 13 == 0 ? QStringLiteral("OTHER") : QStringLiteral("1234ABCD"), r % 7 == 0 ? 1 : 0,
                               r % 10 == 0 ? QStringLiteral("Yes") : QStringLiteral("No")},
                              QStringLiteral("bench data"));
            }
        }
        // Finishes both statements before the commit, so that none is active when the transaction
        // ends.
        item.finish();
        inquiry.finish();
        job.Commit();
    }

    // Builds the grid without a selection; ShowItems supplies that. The status is translated as
    // the cell is read, and a code missing from statusTexts comes out as an empty text. IvDetailID
    // is named besides the two columns shown.
    std::unique_ptr<db::PagedListModel> Items()
    {
        return std::make_unique<db::PagedListModel>(
            database, QStringLiteral("MAIDET"),
            std::vector<db::PagedListModel::Column>{
                {QStringLiteral("Status"), QStringLiteral("IvStat"),
                 [this](const QVariant& status, int) { return statusTexts.value(status.toString()); }},
                {QStringLiteral("Serial"), QStringLiteral("IvSerial")}},
            QStringList{QStringLiteral("IvDetailID")});
    }
    std::unique_ptr<db::PagedListModel> Inquiries()
    {
        const auto trimmed = [](const QVariant& value, int) { return value.toString().trimmed(); };
        // The inquiry column drops the first four characters, the VIN: prefix, so
        // VIN:1HGCM826300000012 is shown as 1HGCM826300000012. The list at the end names the
        // fields the row look reads though no column shows them.
        auto model = std::make_unique<db::PagedListModel>(
            database, QStringLiteral("KelbInquiry"),
            std::vector<db::PagedListModel::Column>{
                {QStringLiteral("Control"), QStringLiteral("ControlNbr"), trimmed},
                {QStringLiteral("Inquiry"), QStringLiteral("InqID"),
                 [](const QVariant& value, int) { return value.toString().trimmed().mid(4, 30); }},
                {QStringLiteral("Type"), QStringLiteral("DisplayType"), trimmed},
                {QStringLiteral("User ID"), QStringLiteral("UserID"), trimmed},
                {QStringLiteral("Record Found  "), QStringLiteral("InqRecordPrinted"), trimmed}},
            QStringList{QStringLiteral("InqRecordSelected"), QStringLiteral("MachineCode")});
        // The row look is stored in the model it asks, so it holds a plain pointer: a reference to
        // the local owner would dangle after the return, while the model itself stays at its
        // address when the owner is moved out.
        db::PagedListModel* rows = model.get();
        model->SetRowLook([rows](int row, int role) -> QVariant {
            if (role != Qt::BackgroundRole)
                return QVariant();
            // A row is coloured when it is selected and belongs to this station; a row selected at
            // another station stays plain. Both fields must remain in the model's list of extra
            // fields.
            const bool marked = rows->Value(row, QStringLiteral("InqRecordSelected")).toBool()
                                && rows->Value(row, QStringLiteral("MachineCode")).toString().trimmed()
                                       == QLatin1String("1234ABCD");
            return marked ? QVariant(QBrush(Qt::cyan)) : QVariant();
        });
        return model;
    }
};

std::unique_ptr<Fixture> g_data;

// Reads what a window would ask for: text and background of each cell in up to Screenful rows,
// stopping early at the end of the model. The length is returned so the reads have a result the
// compiler cannot drop.
qint64 ReadScreenful(db::PagedListModel& model, int first)
{
    qint64 length = 0;
    for (int row = first; row < std::min(first + Screenful, model.rowCount()); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            length += model.data(model.index(row, column)).toString().size()
                      + int(model.data(model.index(row, column), Qt::BackgroundRole).isValid());
    return length;
}

// Reads the given number of leading columns of every row and returns the total length of their
// texts. With 0 columns the rows are still stepped through, but the result is 0.
qint64 ReadRaw(const QString& sql, const QVariantList& values, int columns)
{
    QSqlQuery& query = g_data->database->Prepare(sql);
    g_data->database->Run(query, values, QStringLiteral("raw page"));
    qint64 length = 0;
    while (query.next())
        for (int column = 0; column < columns; ++column)
            length += query.value(column).toString().size();
    query.finish();
    return length;
}

// The condition and order are those of RawItems, so the grid and the raw query yield the same
// page. Change them together.
void ShowItems(db::PagedListModel& model, int rows)
{
    model.Rebuild(QStringLiteral("IvMasterID = ?"), {RangeOf(rows)}, QStringLiteral("IvMasterID, IvDetailID"));
}

void BM_ItemsFirstScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        // The model is made anew in each pass, so no page kept by an earlier one can shorten the
        // time.
        auto model = g_data->Items();
        ShowItems(*model, rows);
        benchmark::DoNotOptimize(ReadScreenful(*model, 0));
    }
}

void BM_RawItemsPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(RawItems, {RangeOf(rows), Screenful, 0}, 3));
}

void BM_InquiriesFirstScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        auto model = g_data->Inquiries();
        // The values follow the order of the question marks and match those bound in
        // BM_RawInquiriesPage; the comparison holds as long as both name the same rows.
        model->Rebuild(QStringLiteral("CompanyCode = ? AND UserID = ? AND MachineCode = ? AND InqRecordPrinted = ?"),
                       {QStringLiteral("1"), ClerkOf(rows), QStringLiteral("1234ABCD"), QStringLiteral("No")},
                       QStringLiteral("CompanyCode, UserID, ControlNbr"));
        benchmark::DoNotOptimize(ReadScreenful(*model, 0));
    }
}

void BM_RawInquiriesPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRaw(
            RawInquiries, {QStringLiteral("1"), ClerkOf(rows), QStringLiteral("1234ABCD"), QStringLiteral("No"), Screenful},
            7));
}

void BM_ItemsLastScreenful(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        auto model = g_data->Items();
        ShowItems(*model, rows);
        // The rows are counted first so that rowCount() covers the whole selection and the start
        // of the last screenful can be taken from it: 100,000 rows give row 99,960.
        model->CountRows();
        benchmark::DoNotOptimize(ReadScreenful(*model, model->rowCount() - Screenful));
    }
}

void BM_RawItemsLastPage(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        // The count stands against the grid's CountRows(). No column is read, so the value kept is
        // 0; what matters is the time of the query. The offset below comes from the known size
        // instead.
        const qint64 count = ReadRaw(QStringLiteral("SELECT COUNT(*) FROM MAIDET WHERE IvMasterID = ?"), {RangeOf(rows)}, 0);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(ReadRaw(RawItems, {RangeOf(rows), Screenful, rows - Screenful}, 3));
    }
}

// The resident set in MB.
double ResidentMb()
{
    // The second number in statm is the resident set in pages: 25,600 pages of 4,096 bytes are 100
    // MB. Where the file cannot be opened the result is 0, and so are the counters built from it.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void BM_ItemsScrollMemory(benchmark::State& state)
{
    for (auto _ : state) {
        // Taken before the model exists, so the growth includes the model itself and its count as
        // well as the pages read.
        const double before = ResidentMb();
        auto model = g_data->Items();
        ShowItems(*model, LargeRows);
        model->CountRows();
        qint64 length = 0;
        // The start moves on by whole screenfuls, 25,000 of them over a million rows;
        // ReadScreenful cuts a last one that is not full.
        for (int first = 0; first < model->rowCount(); first += Screenful)
            length += ReadScreenful(*model, first);
        benchmark::DoNotOptimize(length);
        const double scrolled = ResidentMb();
        // The model is cleared but still alive at the second measurement, so the kept figure shows
        // what remains of its pages and not the effect of destroying it.
        model->Clear();
        state.counters["grewMB"] = scrolled - before;
        state.counters["keptMB"] = ResidentMb() - before;
    }
}

} // namespace

BENCHMARK(BM_ItemsFirstScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawItemsPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InquiriesFirstScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInquiriesPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsLastScreenful)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawItemsLastPage)->Arg(MediumRows)->Arg(LargeRows)->Unit(benchmark::kMillisecond);
// A single pass, because the counters are overwritten and not averaged, and a second pass would
// start from memory the first had already claimed.
BENCHMARK(BM_ItemsScrollMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksOn(argc, argv, g_data);
}
