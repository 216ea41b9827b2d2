/*
 * Creates the data root the inventory tests run on and gives them helpers to stock plates,
 * register, reserve and return them, and read the result back. SetUp goes from the environment and
 * settings through the reference and company tables to the data modules, and TearDown releases
 * them backwards. The helpers that change stock go through the inventory's own routines, while the
 * ones that check it query the tables directly, so a test compares what was really stored.
 */
#include "InventoryTest.h"
#include "TestTables.h"

#include "InvPlateAssignment.h"
#include "InvSerialMasks.h"
#include "InvTblBuilder.h"

#include "db/Query.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include <tuple>


void InventoryTest::SetUp()
{
    DataRootTest::SetUp();
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 30)));
    m_app = &Context().CreateEnvironment(ProgramFolder());
    m_global = &Context().CreateSettings();
    HostUserId() = QStringLiteral("CLERK1");
    ActiveCompanyId() = 1;

    const auto tbls = Tbls();
    CreateLayoutTables(*tbls, {"Maivcode", "Maivstat", "MaIvMask", "MaIvSer"});
    // The first entry names its type so that the list gets an element type; the braced entries
    // after it are converted to that pair.
    for (const auto& [type, description] : {std::pair{"PAN", "PASSENGER NORMAL"}, {"PAS", "PASSENGER SPECIAL"},
                                             {"CON", "COMMERCIAL NORMAL"}, {"DEC", "DECAL"}, {"TMS", "TEMPORARY PLATE SLEEVES"},
                                             {"MTS", "MOTORCYCLE TEMP PLATE SLEEVES"}, {"MCN", "MOTORCYCLE NORMAL"}})
        ExecSql(tbls, "INSERT INTO Maivcode (IvTagType, IvDescription) VALUES (?, ?)", {type, description});
    for (const auto& [code, text] : {std::pair{"A", "Available"}, {"I", "Issued"}, {"R", "Reserved"}, {"D", "Damaged"},
                                     {"M", "Missing"}, {"S", "Stolen"}, {"T", "Returned"}})
        ExecSql(tbls, "INSERT INTO Maivstat (IvStatCd, IvStatDesc) VALUES (?, ?)", {code, text});
    // PAN gets two masks, so matching a PAN serial has to pick between them. An empty order is
    // stored as NULL, not as an empty text, which here applies to every row.
    for (const auto& [type, mask, order] : {std::tuple{"PAN", "#nnaa", ""}, {"PAN", "nnnaa", ""}, {"PAS", "USnnn", ""},
                                            {"CON", "#nnnn", ""}, {"MCN", "[nnnn", ""}})
        ExecSql(tbls, "INSERT INTO MaIvMask (IvTagType, IvSeries, IvEditMask, IvIncOrder) VALUES (?, ?, ?, ?)",
               {type, type, mask, QString::fromLatin1(order).isEmpty() ? QVariant() : QVariant(order)});

    const auto data = Data();
    CreateLayoutTables(*data, {"MACOMPNY", "MALOCATN", "MAREGT"});
    ExecSql(data, "INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1) VALUES (1, 'KELB0001', 'D1234', 'FIRST MOTORS')",
           {});
    // A second company beside the active one; both locations below belong to company 1.
    ExecSql(data, "INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1) VALUES (2, 'KELB0002', 'D5678', 'SECOND AUTO')",
           {});
    ExecSql(data, "INSERT INTO MALOCATN (LocationID, CompanyID, Name) VALUES (1, 1, 'MAIN'), (2, 1, 'ANNEX')", {});
    InvEnsureInventoryTables();

    m_tbls = &Context().CreateReferenceModule();
    CreateInventoryModules(Context());
    // CreateInventoryModules hands nothing back here, so the module it made is picked up from
    // dmPELLOXInv.
    m_inv = dmPELLOXInv.get();
}

// Releases in the reverse order of creation: the MAREGT table a test may have opened, the modules,
// the settings, the environment, and last the data root underneath them.
void InventoryTest::TearDown()
{
    m_regt.reset();
    m_inv.reset();
    m_tbls.reset();
    m_global.reset();
    m_app.reset();
    DataRootTest::TearDown();
}

// Matches the first serial to a mask, counts up to the last one and adds the range. With a valid
// received date the clock stands at 9:00 of that day meanwhile and is then put back; without one
// the range is received at the current fixed time.
void InventoryTest::Receive(const QString& type, const QString& series, const QString& first, int count, int location,
                            int month, const QDate& received)
{
    const QDateTime now = Clock::Now();
    if (received.isValid())
        Clock::SetFixed(QDateTime(received, QTime(9, 0)));
    // InvMatchSerialMask is not given the type, so the masks of the type have to be opened before
    // it is called.
    InvOpenMasks(type);
    QString maskInfo;
    ASSERT_TRUE(InvMatchSerialMask(first, month, maskInfo)) << qPrintable(first);
    // The first serial counts as one, hence count - 1 steps: 3 plates from 100AA end at 100AC.
    const QString last = InvIncrementSerial(first, count - 1, maskInfo);
    ASSERT_TRUE(Inv().AddOrChangeRange(count, series, first, last, maskInfo, QString(), month, nullptr, location));
    Clock::SetFixed(now);
}

// Opens MAREGT on the first call and keeps it for the rest of the test. Further calls append to
// the same table object, so a reference returned earlier then stands on the newest row.
db::Table& InventoryTest::Registration(const QString& control, const QString& plateType, int plateLocation,
                                       const QString& transType)
{
    if (!m_regt) {
        m_regt = std::make_unique<db::Table>(Data(), QStringLiteral("MAREGT"));
        m_regt->Open();
    }
    m_regt->Append();
    m_regt->FieldByName("CompanyId")->SetAsInteger(1);
    m_regt->FieldByName("Control")->SetAsString(control);
    m_regt->FieldByName("TransType")->SetAsString(transType);
    m_regt->FieldByName("Status")->SetAsString("A");
    m_regt->FieldByName("PlateTypeKELB")->SetAsString(plateType);
    m_regt->FieldByName("PlateLocation")->SetAsInteger(plateLocation);
    m_regt->FieldByName("PlateExpDate")->SetAsDate(QDate(2026, 5, 31));
    m_regt->Post();
    return *m_regt;
}

QString InventoryTest::Reserve(db::Table& regt, const QString& serial)
{
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(Inv().LocateRegtItem(serial)) << qPrintable(serial);
    QString answer;
    InvReserveRegtItem(regt, answer);
    return answer;
}

QString InventoryTest::Return(db::Table& regt, const QString& serial)
{
    EXPECT_TRUE(Inv().LocateRegtItem(serial)) << qPrintable(serial);
    // The starting text lets a test tell a routine that left the answer alone from one that
    // emptied it.
    QString answer = QStringLiteral("unchanged");
    InvReturnRegtItem(regt, answer);
    return answer;
}

// An item without a registration ends in a bare slash, as in "100AB/A/"; a serial not in stock
// gives "none".
QString InventoryTest::Item(const QString& serial) const
{
    const QStringList rows =
        Rows(Data(), QStringLiteral("SELECT IvSerial, IvStat, IvControlID FROM MAIDET WHERE IvSerial = '%1'").arg(serial));
    return rows.value(0, QStringLiteral("none"));
}

QStringList InventoryTest::Rows(const std::shared_ptr<db::Database>& database, const QString& sql) const
{
    return QueryRows(database, sql);
}

namespace {

// Shared by the range and the location counters, so both read alike: "3 0 0 2 1 0 0 0" is three
// plates, two damaged and one missing. COALESCE makes an unset counter 0, as a single NULL would
// otherwise blank the whole text.
const char* CounterList = "COALESCE(IvCount,0)||' '||COALESCE(IvAvailable,0)||' '||COALESCE(IvIssued,0)||' '||"
                          "COALESCE(IvDamaged,0)||' '||COALESCE(IvMissing,0)||' '||COALESCE(IvStolen,0)||' '||"
                          "COALESCE(IvReserved,0)||' '||COALESCE(IvReturned,0)";

} // namespace

QString InventoryTest::MasterCounts(int masterId) const
{
    return Rows(Data(), QStringLiteral("SELECT %1 FROM MAIMST WHERE IvMasterID = %2").arg(QLatin1String(CounterList)).arg(masterId))
        .value(0, QStringLiteral("none"));
}

QString InventoryTest::LocationCounts(int locMasterId) const
{
    return Rows(Data(), QStringLiteral("SELECT %1 FROM MAILOCMST WHERE IvLocMasterID = %2")
                            .arg(QLatin1String(CounterList))
                            .arg(locMasterId))
        .value(0, QStringLiteral("none"));
}

// The serial is found through MAIDET, since the history rows are tied to the item by IvDetailID.
// Sorting by IvHistoryID puts the latest change last, so tests look at last(): "L:R>M@1" is a
// change from R to M at location 1.
QStringList InventoryTest::History(const QString& serial) const
{
    return Rows(Data(), QStringLiteral("SELECT COALESCE(H.IvAction,'')||':'||COALESCE(H.IvOldStat,'')||'>'||"
                                       "COALESCE(H.IvNewStat,'')||'@'||H.LocationID FROM MAIHST H JOIN MAIDET D ON "
                                       "D.IvDetailID = H.IvDetailID WHERE D.IvSerial = '%1' ORDER BY H.IvHistoryID")
                            .arg(serial));
}
