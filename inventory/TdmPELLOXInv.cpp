/*
 * Sets up the linked inventory tables and queries and carries out range operations on the stock
 * store. The current master range drives its location ranges and items, the current item drives
 * its history, and calculated-field handlers add the display texts. Adding or changing a range and
 * adjusting a quantity each run in one transaction on the database the datasets share with
 * m_stock; open datasets are refreshed after the commit. Failures are mostly told in message
 * boxes. Mind the results: the range operations return true for success, but RecountMaster and
 * RecountLocation return true for failure.
 */
#include "TdmPELLOXInv.h"

#include "IInvStatusReporter.h"
#include "InvSerialMasks.h"
#include "InvStatusRules.h"

#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "env/TLog.h"
#include "session/AppContext.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "data/CompanyRow.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QtMath>

#include <set>
#include <vector>


namespace {

// Shown to the user and also tested for: InvOdrDtlTblCalcFields turns this very text into a blank.
const QString Unknown = QStringLiteral("UNKNOWN");

// The constructor calls this in its initialiser list, so the module cannot be created before the
// program's folders are set.
const TKELBApplication& Environment()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return *KELBApplication;
}

// The oldest available item of a location, type and series: the location ranges in the
// order they were received (date, then first serial), each with its first item of the
// status by item id. Its first row is the first row of the full list of items in that
// order, without reading every available item.
const QString FifoSql = QStringLiteral(
    "SELECT L.IvLocMasterID, L.IvTagType, L.IvSeries, L.IvRcvdDate, L.IvSerialBeg, "
    "D.IvSerial, D.IvStat, D.IvDetailID "
    "FROM MAILOCMST L JOIN MAIDET D ON D.IvDetailID = "
    "(SELECT MIN(F.IvDetailID) FROM MAIDET F WHERE F.IvLocMasterID = L.IvLocMasterID AND F.IvStat = :IvStat) "
    "WHERE L.LocationID = :LocationId AND L.IvTagType = :IvTagType AND L.IvSeries = :IvSeries "
    "ORDER BY L.IvRcvdDate, L.IvSerialBeg, D.IvDetailID");

// Lists every item of the given status held by one control number, unlike FifoSql, which takes one
// item from each location range.
const QString StickerSql = QStringLiteral(
    "SELECT L.IvLocMasterID, L.IvTagType, L.IvSeries, D.IvSerial, D.IvStat, D.IvControlID "
    "FROM MAILOCMST L JOIN MAIDET D ON D.IvLocMasterID = L.IvLocMasterID "
    "WHERE L.LocationID = :LocationId AND L.IvTagType = :IvTagType AND L.IvSeries = :IvSeries "
    "AND D.IvStat = :IvStat AND D.IvControlID = :IvControlID "
    "ORDER BY L.IvLocMasterID, D.IvSerial");

// A constant because DeleteRegCertMasters borrows m_convMaster for another statement and must put
// this text back.
const QString ConvMasterSql = QStringLiteral("SELECT * FROM maimst WHERE IvTagType = 'DEC'");

// A text as the dataset layer stores it: a blank one is NULL.
QVariant Blank(const QString& text)
{
    // Nothing is cut here, unlike in the stock's Text; callers apply left() with the column width
    // first.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// INSERT INTO table (columns) VALUES (?, ...) with the values bound in order.
void InsertRow(const std::shared_ptr<db::Database>& database, const QString& table, const QString& columns,
               const QVariantList& values)
{
    // Three values give "VALUES (?, ?, ?)". The column text must name as many columns in the same
    // order, and like the table name it becomes part of the SQL, so pass constants only.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db::Query insert(database, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QStringLiteral(", "))));
    for (int i = 0; i < values.size(); ++i)
        insert.SetParam(i, values[i]);
    insert.ExecSQL();
}

void ShowProgress(QProgressBar* progress, int done, int count)
{
    // The test of count avoids a division by zero. Step 3 of 8 is 37.5 percent and shows as 38.
    if (progress && count > 0)
        progress->setValue(qRound(done * 100.0 / count));
}

// Shows the progress bar from 0 while it lives; reset and hidden again at the end, an
// ending by error included.
class ProgressShown {
public:
    explicit ProgressShown(QProgressBar* progress) : m_progress(progress)
    {
        if (!m_progress)
            return;
        m_progress->setValue(0);
        m_progress->show();
    }
    ~ProgressShown()
    {
        if (!m_progress)
            return;
        m_progress->reset();
        m_progress->hide();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    QProgressBar* m_progress;
};

// Gives the log file name as its result and the heading through label. Every type other than TMS
// and UR1D is logged as a decal.
QString QuantityLogName(const QString& type, QString& label)
{
    if (type == QLatin1String("TMS")) {
        label = QStringLiteral("Temporary Plate Sleeves");
        return QStringLiteral("Pelloxtms.log");
    }
    if (type == QLatin1String("UR1D")) {
        label = QStringLiteral("Registration certificate");
        return QStringLiteral("Pelloxur1d.log");
    }
    label = QStringLiteral("Decal");
    return QStringLiteral("Pelloxdec.log");
}


// The next serial of a run: the mask info steps it (without mask info the same serial
// serves again); a serial past the mask's last one ends the operation.
QString NextRunSerial(const QString& serial, const QString& maskInfo)
{
    const QString next = InvIncrementSerial(serial, 1, maskInfo);
    // The exception carries the serial that could not be stepped. Callers step either before they
    // change anything or inside an uncommitted transaction, so no part of a run stays behind.
    if (next.isEmpty())
        throw EInvSerialStep(serial);
    return next;
}
} // namespace

// --- creation ----------------------------------------------------------------------------------

TdmPELLOXInv::TdmPELLOXInv(TdmPELLOXTbls* tbls)
    : m_tblsDatabase(db::Database::ForFolder(Environment().TblsFolder())),
      m_stock(db::Database::ForFolder(Environment().DataFolder())), m_tbls(tbls)
{
    // Must wait until m_stock exists, because the datasets are created on its database.
    CreateDataSets();
}

// The global tables module may be null; MaskType then answers with a blank type.
TdmPELLOXInv::TdmPELLOXInv() : TdmPELLOXInv(dmPELLOXTbls) {}

TdmPELLOXInv::~TdmPELLOXInv()
{
    // Details before their masters.
    for (db::DataSet* d : std::initializer_list<db::DataSet*>{
             m_invHstList.get(), m_invHistory.get(), m_invLocDetail.get(), m_invDetail.get(), m_invLocMaster.get(),
             m_invMaster.get(), m_invOdrDtl.get(), m_invOdrMst.get()}) {
        // Only datasets tied together as master and detail are closed here; the free-standing
        // lookups go with their members.
        if (d && d->Active())
            d->Close();
    }
}

const std::shared_ptr<db::Database>& TdmPELLOXInv::MAInv() const
{
    // Datasets, InsertRow and the transactions all take this one object, so direct inserts and
    // changes through m_stock fall into the same transaction.
    return m_stock.SharedDatabase();
}

void TdmPELLOXInv::CreateDataSets()
{
    // Each master is created before the details that take its pointer. No dataset is opened here;
    // that is left to their users.
    const std::shared_ptr<db::Database>& data = MAInv();
    auto table = [&data](const char* name) { return std::make_unique<db::Table>(data, QString::fromLatin1(name)); };
    auto query = [&data](const QString& sql) { return std::make_unique<db::Query>(data, sql); };

    m_invMaster = table("MAIMST");
    m_invMaster->SetIndexName(QStringLiteral("byCompanyTypeSer"));
    // RangeDescription adds a blank and a series of up to 5 characters to the type text, so this
    // is 6 wider than the field of m_qInvMaster: 30 + 1 + 5 = 36.
    m_invMaster->AddCalcField(QStringLiteral("Description"), db::FieldType::String, 36);
    m_invMaster->SetOnCalcFields([this](db::DataSet& d) { InvMasterTblCalcFields(d); });
    // The ranges of the active company only.
    m_invMaster->SetAfterOpen([](db::DataSet& d) {
        // The company is read when the table opens, so after a change of company the table has to
        // be reopened. The cast holds because this handler is set on a db::Table only.
        static_cast<db::Table&>(d).SetRange({ActiveCompanyId()}, {ActiveCompanyId()});
    });

    m_invLocMaster = table("MAILOCMST");
    m_invLocMaster->SetIndexName(QStringLiteral("byMasterLocSer"));
    m_invLocMaster->SetMasterSource(m_invMaster.get(), QStringLiteral("IvMasterID"));
    m_invLocMaster->AddCalcField(QStringLiteral("LocationName"), db::FieldType::String, 20);
    m_invLocMaster->SetOnCalcFields([this](db::DataSet& d) { InvLocMasterTblCalcFields(d); });

    m_invDetail = table("MAIDET");
    // With IvDetailID second, the items of a range appear in the order of their ids.
    m_invDetail->SetIndexFieldNames(QStringLiteral("IvMasterID;IvDetailID"));
    m_invDetail->SetMasterSource(m_invMaster.get(), QStringLiteral("IvMasterID"));
    m_invDetail->AddCalcField(QStringLiteral("StatusDesc"), db::FieldType::String, 12);
    m_invDetail->SetOnCalcFields([this](db::DataSet& d) { InvDetailTblCalcFields(d); });

    // A second view of the items, following the current location range where m_invDetail follows
    // the master range. Both use the same status text handler.
    m_invLocDetail = table("MAIDET");
    m_invLocDetail->SetIndexName(QStringLiteral("byLocMaster"));
    m_invLocDetail->SetMasterSource(m_invLocMaster.get(), QStringLiteral("IvLocMasterID"));
    m_invLocDetail->AddCalcField(QStringLiteral("StatusDesc"), db::FieldType::String, 12);
    m_invLocDetail->SetOnCalcFields([this](db::DataSet& d) { InvDetailTblCalcFields(d); });

    // Two views of one item's history: m_invHistory has the stored codes alone, m_invHstList adds
    // readable texts for them.
    m_invHistory = table("MAIHST");
    m_invHistory->SetIndexName(QStringLiteral("byDetailID"));
    m_invHstList = table("MAIHST");
    m_invHstList->SetIndexName(QStringLiteral("byDetailID"));
    for (const char* name : {"Action", "OldStat", "NewStat", "Location"})
        m_invHstList->AddCalcField(QString::fromLatin1(name), db::FieldType::String, 20);
    m_invHstList->SetOnCalcFields([this](db::DataSet& d) { InvHstListTblCalcFields(d); });
    // The items of the master range are the starting source; SetHistoryItemSource can later point
    // the history at another item dataset.
    SetHistoryItemSource(m_invDetail.get());
    m_invHistoryRegt = table("MAIHST");
    m_invHistoryRegt->SetIndexName(QStringLiteral("byDetailID"));

    // Two separate cursors by serial, so that FindSerial and LocateRegtItem do not move each
    // other's position.
    m_invDetailSerial = table("MAIDET");
    m_invDetailSerial->SetIndexName(QStringLiteral("bySerial"));
    m_invDetailRegt = table("MAIDET");
    m_invDetailRegt->SetIndexName(QStringLiteral("bySerial"));

    // These lookup tables have no master source and are therefore not narrowed to the range
    // currently shown.
    m_invMstFind = table("MAIMST");
    m_invLocFind = table("MAILOCMST");
    m_invLocFind->SetIndexName(QStringLiteral("byLocID"));
    m_invDtlFind = table("MAIDET");
    m_invDtlFind->SetIndexFieldNames(QStringLiteral("IvLocMasterID;IvStat"));

    m_qInvMaster = query(QStringLiteral("select * from maimst where IvMasterID = :masterid"));
    m_qInvMaster->AddCalcField(QStringLiteral("Description"), db::FieldType::String, 30);
    m_qInvMaster->SetOnCalcFields([this](db::DataSet& d) { qInvMasterCalcFields(d); });
    m_sqInvFIFO = query(FifoSql);
    m_qInvRegtSticker = query(StickerSql);
    m_convMaster = query(ConvMasterSql);

    m_invOdrMst = table("MAIOMST");
    m_invOdrMst->SetIndexName(QStringLiteral("byOrderIDDesc"));
    m_invOdrMst->AddCalcField(QStringLiteral("DescStatus"), db::FieldType::String, 10);
    m_invOdrMst->SetOnCalcFields([this](db::DataSet& d) { InvOdrMstTblCalcFields(d); });
    m_invOdrDtl = table("MAIODTL");
    m_invOdrDtl->SetIndexFieldNames(QStringLiteral("MasterId;DetailId"));
    m_invOdrDtl->SetMasterSource(m_invOdrMst.get(), QStringLiteral("OrderID"));
    m_invOdrDtl->AddCalcField(QStringLiteral("Series"), db::FieldType::String, 10);
    m_invOdrDtl->AddCalcField(QStringLiteral("InventoryType"), db::FieldType::String, 30);
    // Runs before each order line is saved and fills in IvSeries for everything but decals.
    m_invOdrDtl->SetBeforePost([this](db::DataSet& d) { InvOdrDtlTblBeforePost(d); });
    m_invOdrDtl->SetOnCalcFields([this](db::DataSet& d) { InvOdrDtlTblCalcFields(d); });
    m_invComm = table("MAI7COMM");
    m_maship = table("MASHIP");
    m_qryInvOrderCopy = query(QStringLiteral("SELECT * FROM MAIODTL WHERE MasterID = :OrderID"));
}

void TdmPELLOXInv::SetHistoryItemSource(db::DataSet* items)
{
    // Both history views must change together, or the list would show one item and the raw rows
    // another. The given dataset needs an IvDetailID field.
    m_invHistory->SetMasterSource(items, QStringLiteral("IvDetailID"));
    m_invHstList->SetMasterSource(items, QStringLiteral("IvDetailID"));
}

// --- small helpers -------------------------------------------------------------------------------

QString TdmPELLOXInv::Clerk()
{
    // Asked anew for each operation; without the Global object the user id of the host is taken.
    return Global ? Global->GetUserId() : HostUserId();
}

QString TdmPELLOXInv::ActiveCompanyKelbCode() const
{
    return CompanyText(MAInv(), ActiveCompanyId(), "KELBCode");
}

QString TdmPELLOXInv::MaskType() const
{
    // The type comes from the current row of the mask query, so that query must stand on the
    // wanted type before a range operation starts. Without a module, an open query or a row, the
    // type is blank.
    if (!m_tbls)
        return QString();
    db::Query* masks = m_tbls->sqIvMask();
    if (!masks->Active() || masks->IsEmpty())
        return QString();
    return masks->FieldByName(QStringLiteral("IvTagType"))->AsString();
}

void TdmPELLOXInv::ShowProblems(const QStringList& problems)
{
    // One box for each problem, in the order found; an empty list shows nothing.
    for (const QString& text : problems)
        ShowMessageOk(text, mtError);
}

void TdmPELLOXInv::RefreshStockDataSets()
{
    for (db::DataSet* d : std::initializer_list<db::DataSet*>{
             m_invMaster.get(), m_invLocMaster.get(), m_invDetail.get(), m_invLocDetail.get(), m_invHistory.get(),
             m_invHstList.get(), m_invDetailSerial.get(), m_invDetailRegt.get()}) {
        // A dataset being edited is skipped so that the user's pending input is not disturbed; it
        // keeps its old figures until a later refresh.
        if (d->Active() && d->State() == db::DataSetState::Browse)
            d->Refresh();
    }
}

QString TdmPELLOXInv::TypeDescription(const QString& type)
{
    // Reads the tables folder on every call, with no cache such as InvStatusDesc has. Calculated
    // fields call it for their records, so keep it light.
    db::Query codes(m_tblsDatabase, QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = :type"));
    codes.SetParam(QStringLiteral("type"), type);
    codes.Open();
    return codes.IsEmpty() ? Unknown : codes.FieldAt(0)->AsString();
}

QString TdmPELLOXInv::LocationName(int locationId)
{
    db::Query locations(MAInv(), QStringLiteral("SELECT Name FROM MALOCATN WHERE LocationID = :id"));
    locations.SetParam(QStringLiteral("id"), locationId);
    locations.Open();
    return locations.IsEmpty() ? Unknown : locations.FieldAt(0)->AsString();
}

QString TdmPELLOXInv::InvStatusDesc(const QString& code)
{
    // A flag instead of a test for an empty map, so that an empty status table is not read again
    // each time. Texts changed later are seen only by a new module.
    if (!m_statusTextsLoaded) {
        db::Query statuses(m_tblsDatabase, QStringLiteral("SELECT IvStatCd, IvStatDesc FROM Maivstat"));
        statuses.Open();
        for (; !statuses.Eof(); statuses.Next())
            m_statusTexts.insert(statuses.FieldAt(0)->AsString(), statuses.FieldAt(1)->AsString());
        // Set after the loop, so a read that fails with an exception is tried again at the next
        // call.
        m_statusTextsLoaded = true;
    }
    // An unknown code gives a blank text, not "UNKNOWN" as the type and location lookups do.
    return m_statusTexts.value(code);
}

bool TdmPELLOXInv::InvCanChangeStatus(const QString& newStatus, const QString& currentStatus)
{
    return ::InvCanChangeStatus(newStatus, currentStatus);
}

QString TdmPELLOXInv::InvActionFor(const QString& oldStatus, const QString& newStatus)
{
    return ::InvActionFor(oldStatus, newStatus);
}

QString TdmPELLOXInv::ActionText(const QString& code)
{
    return InvActionText(code);
}

int TdmPELLOXInv::InvItemLocation(db::DataSet& items)
{
    // The location is taken from the item's location range; 0 means that no such range was found.
    return m_stock.LocationOfRange(items.FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger());
}

// --- the range operations ------------------------------------------------------------------------

bool TdmPELLOXInv::AddOrChangeRange(int count, const QString& series, const QString& firstSerial,
                                    const QString& lastSerial, const QString& maskInfo, const QString& newStatus,
                                    int month, QProgressBar* progress, int locationId)
{
    // A blank status is a request for available items.
    const QString status = newStatus.isEmpty() ? QStringLiteral("A") : newStatus;
    const QString type = MaskType();
    const QString clerk = Clerk();

    // Only status A with a first serial not yet in stock adds a range. Any other status, or A for
    // a known serial, changes items that already exist.
    if (status != QLatin1String("A") || m_stock.ItemBySerial(firstSerial)) {
        // Every item of the run must be there before anything is told or changed.
        std::vector<qint64> items;
        QString serial = firstSerial;
        for (int i = 0; i < count; ++i) {
            const std::optional<TInvItem> item = m_stock.ItemBySerial(serial);
            if (!item) {
                ShowMessageOk(QStringLiteral("Serial number ") + serial + QStringLiteral(" not found during update."),
                              mtError);
                return false;
            }
            items.push_back(item->detailId);
            // The serial is not stepped after the last item, because a run may end on the mask's
            // last serial and one more step would throw. A count of 3 steps twice.
            if (i + 1 < count)
                serial = NextRunSerial(serial, maskInfo);
        }
        // Only statuses starting with D or M are reported. This happens before the transaction
        // opens, so a refusal leaves the stock as it was and no other station waits for the
        // answer.
        if ((status.startsWith(QLatin1Char('D')) || status.startsWith(QLatin1Char('M')))
            && !ReportStatusToRMV(type, QString::number(count), firstSerial, lastSerial, status))
            return false;

        {
            // These three end in reverse order: the transaction first, then the shared moment, and
            // the progress bar last, also when an exception ends the block.
            ProgressShown shown(progress);
            TInvStock::MomentScope moment(m_stock);
            db::Transaction job(*MAInv());
            // Sets, because many items share a range: a run of 50 items in one range leads to one
            // recount of it, not 50.
            std::set<int> masters;
            std::set<int> locations;
            int location = 0;
            for (int i = 0; i < int(items.size()); ++i) {
                // Read again inside the transaction, since another station may have changed the
                // item after the search above. The history needs the status held now.
                const std::optional<TInvItem> item = m_stock.ItemById(items[i]);
                if (!item)
                    throw EDatabaseError(EDatabaseError::RecordDeleted,
                                         QStringLiteral("Record/Key deleted.\nTable: MAIDET"));
                // The location of the first item goes into every history row of this run.
                if (i == 0)
                    location = m_stock.LocationOfRange(item->locMasterId);
                m_stock.AppendHistory(item->detailId, ::InvActionFor(item->stat, status), item->stat, status, location,
                                      clerk);
                // False means that the item no longer has the status just read. The exception
                // leaves without a commit, so the whole run is given up, history rows included.
                if (!m_stock.SetItemStatus(item->detailId, item->stat, status, clerk))
                    throw EDatabaseError(EDatabaseError::RecordLocked,
                                         QStringLiteral("Record changed by another user.\nTable: MAIDET"));
                masters.insert(item->masterId);
                locations.insert(item->locMasterId);
                ShowProgress(progress, i + 1, count);
            }
            // Runs after all items have their new status, because Recount counts the items as they
            // stand, and before the commit, so counters and items change together.
            for (int id : masters)
                m_stock.Recount(TInvRange::Master, id, clerk);
            for (int id : locations)
                m_stock.Recount(TInvRange::Location, id, clerk);
            job.Commit();
        }
        // Comes after the commit, so the open datasets read the final figures.
        RefreshStockDataSets();
        return true;
    }

    return AddNewRange(count, series, firstSerial, lastSerial, maskInfo, month, progress, locationId);
}

bool TdmPELLOXInv::AddNewRange(int count, const QString& series, const QString& firstSerial,
                               const QString& lastSerial, const QString& maskInfo, int month, QProgressBar* progress,
                               int locationId)
{
    const QString type = MaskType();
    // A range without a series takes its type as the series, the same value InvOdrDtlTblBeforePost
    // gives order lines that are not decals.
    const QString rangeSeries = series.isEmpty() ? type : series;
    const QString clerk = Clerk();
    // CON and DEC ranges have no colour, which Blank stores as NULL.
    const QString color = type == QLatin1String("CON") || type == QLatin1String("DEC") ? QString() : QStringLiteral("R");
    bool taken = false;
    {
        // A new range, whole or not at all. The write transaction holds the file from
        // the check to the commit, so no other station adds a serial in between.
        ProgressShown shown(progress);
        TInvStock::MomentScope moment(m_stock);
        db::Transaction job(*MAInv());
        QString serial = firstSerial;
        // Looks at the whole run before any insert and stops at the first serial already in stock.
        for (int i = 0; i < count && !taken; ++i) {
            taken = m_stock.ItemBySerial(serial).has_value();
            // Stepping here also proves that the mask can supply the whole run; if it cannot, the
            // exception comes before a row is written.
            if (i + 1 < count)
                serial = NextRunSerial(serial, maskInfo);
        }
        if (!taken) {
            const int masterId = m_stock.NextMasterId();
            const int locMasterId = m_stock.NextLocMasterId();
            const QDate today = Clock::Today();
            // Both range rows share these 17 columns; only their key columns differ. The values
            // below follow the same order, so change the two lists together.
            const QString columns = QStringLiteral(
                "IvTagType, IvSeries, IvMonth, IvColor, IvSerialBeg, IvSerialEnd, IvCount, IvAvailable, IvIssued, "
                "IvDamaged, IvMissing, IvStolen, IvReserved, IvReturned, IvRcvdDate, IvModDate, IvClerk");
            // Every item starts as available, so count stands for both IvCount and IvAvailable,
            // and the six other status counters start at 0.
            const QVariantList values{Blank(type.left(4)), Blank(rangeSeries.left(5)), month, Blank(color),
                                      Blank(firstSerial.left(10)), Blank(lastSerial.left(10)), count, count, 0, 0, 0,
                                      0, 0, 0, today, today, Blank(clerk.left(8))};
            InsertRow(MAInv(), QStringLiteral("MAIMST"), QStringLiteral("IvMasterID, IvCompanyID, ") + columns,
                      QVariantList{masterId, ActiveCompanyId()} + values);
            InsertRow(MAInv(), QStringLiteral("MAILOCMST"),
                      QStringLiteral("IvLocMasterID, IvMasterID, LocationID, ") + columns,
                      QVariantList{locMasterId, masterId, locationId} + values);

            // Back to the start, because the check above moved serial to the end of the run.
            serial = firstSerial;
            for (int i = 0; i < count; ++i) {
                // No counter is moved for the new item: both range rows already hold the full
                // count, and moving it would count the item twice.
                const qint64 detailId = m_stock.AddItem(masterId, locMasterId, serial, QStringLiteral("A"), clerk);
                m_stock.AppendHistory(detailId, QStringLiteral("A"), QString(), QStringLiteral("A"), locationId,
                                      clerk);
                ShowProgress(progress, i + 1, count);
                if (i + 1 < count)
                    serial = NextRunSerial(serial, maskInfo);
            }
            job.Commit();
        }
    }
    // Told only after the block has ended the transaction, so that an open message box does not
    // keep other stations waiting.
    if (taken) {
        ShowMessageOk(QStringLiteral("Some items in range already exist."), mtError);
        return false;
    }
    RefreshStockDataSets();
    return true;
}

bool TdmPELLOXInv::AdjustQuantity(int count, const QString& mode, const QString& type, const QString& series)
{
    QString label;
    // This method changes only the counters of a master row; it creates no items, history or
    // location range. The log is opened first, so if it cannot be written the quantity stays as it
    // was.
    const QString logName = Environment().LogsFolder() + QuantityLogName(type, label);
    TLog log;
    // An existing log is continued, a missing one started.
    log.SetAppend(QFileInfo::exists(logName));
    if (!log.Open(logName)) {
        ShowMessageOk(QStringLiteral("Log file could not be opened.\rLog file \"") + logName
                          + QStringLiteral("\" could be damaged or locked.\rPlease close all the reports and try again."),
                      mtError);
        return false;
    }

    // Mode "N" books received stock as available. In any other mode the status chosen in the
    // tables module decides, and without a choice the letter is blank.
    const bool received = mode == QLatin1String("N");
    QString letter = QStringLiteral("A");
    if (!received) {
        db::Table* choices = m_tbls ? m_tbls->IvStatusInvTbl() : nullptr;
        letter = choices && choices->Active() && !choices->IsEmpty()
                     ? choices->FieldByName(QStringLiteral("IvStatCd"))->AsString().left(1)
                     : QString();
    }
    const QString clerk = Clerk();
    QString action;
    QString quantity;
    int available = 0;
    bool written = false; // a master row was created or its counters moved
    // The result of the method. A count of 0 on an existing row is still logged but gives false.
    bool changed = false;
    {
        db::Transaction job(*MAInv());
        // If several rows fit, the one with the lowest IvMasterID is used each time. The series is
        // cut to 5 characters, the width it is stored with.
        db::Query find(MAInv(), QStringLiteral("SELECT IvMasterID FROM MAIMST WHERE IvCompanyID = :company AND "
                                               "IvTagType = :type AND COALESCE(IvSeries, '') = :series "
                                               "ORDER BY IvMasterID"));
        find.SetParam(QStringLiteral("company"), ActiveCompanyId());
        find.SetParam(QStringLiteral("type"), type);
        find.SetParam(QStringLiteral("series"), series.left(5));
        find.Open();
        int masterId = find.IsEmpty() ? 0 : find.FieldAt(0)->AsInteger();
        find.Close();

        // Received stock without a master row creates one; with a row, the counters move below.
        // When nothing was received and there is no row, nothing is written and the result is
        // false.
        if (received && masterId == 0) {
            masterId = m_stock.NextMasterId();
            InsertRow(MAInv(), QStringLiteral("MAIMST"),
                      QStringLiteral("IvMasterID, IvCompanyID, IvTagType, IvSeries, IvCount, IvAvailable, IvRcvdDate, "
                                     "IvModDate, IvClerk"),
                      {masterId, ActiveCompanyId(), Blank(type.left(4)), Blank(series.left(5)), count, count,
                       Clock::Today(), Clock::Today(), Blank(clerk.left(8))});
            action = QStringLiteral("Created");
            quantity = QString::number(count);
            written = true;
            changed = count != 0;
        } else if (masterId != 0) {
            QList<std::pair<QString, int>> deltas;
            if (letter == QLatin1String("A")) {
                action = QStringLiteral("Available");
                // Receiving 10 raises both the total and the available counter by 10.
                deltas = {{QStringLiteral("IvCount"), count}, {QStringLiteral("IvAvailable"), count}};
                quantity = QString::number(count);
            } else {
                static const QHash<QString, QString> actions{{QStringLiteral("D"), QStringLiteral("Damaged")},
                                                             {QStringLiteral("M"), QStringLiteral("Missing")},
                                                             {QStringLiteral("S"), QStringLiteral("Stolen")},
                                                             {QStringLiteral("T"), QStringLiteral("Returned")}};
                // Of D, M, S and T, each moves stock from available to its own counter and leaves
                // IvCount alone: D with 5 gives damaged +5 and available -5. With another letter
                // the action is blank and only IvAvailable falls. The log shows -5 in both cases.
                action = actions.value(letter);
                if (!action.isEmpty())
                    deltas.append({InvCounterColumn(letter), count});
                deltas.append({QStringLiteral("IvAvailable"), -count});
                quantity = QString::number(-count);
            }
            written = m_stock.AddToMasterCounters(masterId, deltas, clerk);
            changed = written && count != 0;
        }
        if (masterId != 0) {
            // Read back before the commit, so the logged figure includes this change and no later
            // one by another station.
            db::Query read(MAInv(), QStringLiteral("SELECT IvAvailable FROM MAIMST WHERE IvMasterID = :id"));
            read.SetParam(QStringLiteral("id"), masterId);
            read.Open();
            available = read.IsEmpty() ? 0 : read.FieldAt(0)->AsInteger();
        }
        job.Commit();
    }

    // Written after the commit, so the log never tells of an adjustment that was not kept.
    if (written) {
        log.WriteLine(label + QStringLiteral(" update: ") + Clock::Now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP")));
        log.WriteLine(QString());
        log.WriteLine(QStringLiteral("CMF# : ") + ActiveCompanyKelbCode());
        log.WriteLine(QStringLiteral("Applied Action : ") + action);
        log.WriteLine(QStringLiteral("Applied QTY    : ") + quantity);
        log.WriteLine(QStringLiteral("QTY Available  : ") + QString::number(available));
        log.WriteLine(QString());
    }
    log.Close();

    if (m_invMaster->Active() && m_invMaster->State() == db::DataSetState::Browse) {
        m_invMaster->Refresh();
        // Brings the cursor to the adjusted row, as a refresh alone does not choose it.
        m_invMaster->Locate(QStringLiteral("IvCompanyID;IvTagType;IvSeries"), {ActiveCompanyId(), type, series});
    }
    return changed;
}

bool TdmPELLOXInv::RecountMaster()
{
    // A closed or empty table, a vanished row and a database error all end in the same message.
    // The refresh is inside the try, so its failure is reported as a failed recount too.
    try {
        if (!m_invMaster->Active() || m_invMaster->IsEmpty()
            || !m_stock.Recount(TInvRange::Master, m_invMaster->FieldByName(QStringLiteral("IvMasterID"))->AsInteger(),
                                Clerk()))
            throw EDatabaseError(EDatabaseError::RecordDeleted, QStringLiteral("No master range."));
        m_invMaster->Refresh();
        return false;
    } catch (const std::exception&) {
        ShowMessageOk(QStringLiteral("Unable to resync inventory."), mtInformation);
        return true;
    }
}

bool TdmPELLOXInv::RecountLocation()
{
    // Works like RecountMaster, for the current location range; here too true means failure.
    try {
        if (!m_invLocMaster->Active() || m_invLocMaster->IsEmpty()
            || !m_stock.Recount(TInvRange::Location,
                                m_invLocMaster->FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger(), Clerk()))
            throw EDatabaseError(EDatabaseError::RecordDeleted, QStringLiteral("No location range."));
        m_invLocMaster->Refresh();
        return false;
    } catch (const std::exception&) {
        ShowMessageOk(QStringLiteral("Unable to resync location inventory."), mtInformation);
        return true;
    }
}

// --- items and their counters --------------------------------------------------------------------

namespace {

// Copies the current record, so the dataset must stand on an item and have all six fields. The id
// goes through Value() to keep its 64 bits, which AsInteger() may not.
TInvItem StockItemOf(db::DataSet& items)
{
    TInvItem item;
    item.detailId = items.FieldByName(QStringLiteral("IvDetailID"))->Value().toLongLong();
    item.masterId = items.FieldByName(QStringLiteral("IvMasterID"))->AsInteger();
    item.locMasterId = items.FieldByName(QStringLiteral("IvLocMasterID"))->AsInteger();
    item.serial = items.FieldByName(QStringLiteral("IvSerial"))->AsString();
    item.stat = items.FieldByName(QStringLiteral("IvStat"))->AsString();
    item.controlId = items.FieldByName(QStringLiteral("IvControlID"))->AsString();
    return item;
}

QString MasterNotFound(int id, const QString& serial, bool location)
{
    const QString lfcr = QStringLiteral("\n\r");
    QString text = QStringLiteral("Inventory master record not found.") + lfcr + lfcr
                   + QStringLiteral("Master ID = %1").arg(id) + lfcr + QStringLiteral("Serial number = ") + serial;
    // The line about the index appears only for a master range.
    if (!location)
        text += lfcr + QStringLiteral("Index Names = IvMasterID");
    return text;
}

} // namespace

void TdmPELLOXInv::MoveItemCounters(const TInvItem& item, const QString& oldStatus, const QString& newStatus,
                                    const QString& clerk, QStringList& problems)
{
    // A missing location range does not stop the master counter from moving; both problems are
    // collected. Nothing is shown and no transaction is opened here, so the caller has to do both.
    if (!m_stock.MoveCounter(TInvRange::Location, item.locMasterId, oldStatus, newStatus, clerk, problems))
        problems << MasterNotFound(item.locMasterId, item.serial, true);
    if (!m_stock.MoveCounter(TInvRange::Master, item.masterId, oldStatus, newStatus, clerk, problems))
        problems << MasterNotFound(item.masterId, item.serial, false);
}

void TdmPELLOXInv::AdjustMasterCounts(db::DataSet& items, const QString& oldStatus, const QString& clerk,
                                      const QString& newStatus)
{
    const TInvItem item = StockItemOf(items);
    QStringList problems;
    // Changes the master range alone and shows problems at once. For both ranges of an item use
    // MoveItemCounters, or call AdjustLocCounts as well.
    if (!m_stock.MoveCounter(TInvRange::Master, item.masterId, oldStatus, newStatus, clerk, problems))
        problems << MasterNotFound(item.masterId, item.serial, false);
    ShowProblems(problems);
}

void TdmPELLOXInv::AdjustLocCounts(db::DataSet& items, const QString& oldStatus, const QString& clerk,
                                   const QString& newStatus)
{
    const TInvItem item = StockItemOf(items);
    QStringList problems;
    if (!m_stock.MoveCounter(TInvRange::Location, item.locMasterId, oldStatus, newStatus, clerk, problems))
        problems << MasterNotFound(item.locMasterId, item.serial, true);
    // The counter has already been handled at this point; the messages inform and undo nothing.
    ShowProblems(problems);
}

void TdmPELLOXInv::AddItemHistory(db::DataSet& items, const QString& action, const QString& clerk, int locationId,
                                  const QString& newStatus)
{
    // The old status is what the dataset holds now, so call this before IvStat is changed, or the
    // row would show the new status twice.
    const TInvItem item = StockItemOf(items);
    m_stock.AppendHistory(item.detailId, action, item.stat, newStatus, locationId, clerk);
}

bool TdmPELLOXInv::ReportStatusToRMV(const QString& type, const QString& count, const QString& firstSerial,
                                     const QString& lastSerial, const QString& newStatus)
{
    QStringList messages;
    IInvStatusReporter* reporter = InvStatusReporter();
    // Having no reporter counts as a failure, so AddOrChangeRange then refuses statuses starting
    // with D or M. The reporter may explain a refusal through messages, which follow the fixed
    // first line.
    if (reporter && reporter->UpdateStatus(type, count, firstSerial, lastSerial, newStatus, messages))
        return true;
    QString text = QStringLiteral("Unable to update the inventory inventory status to RMV\r\n");
    for (const QString& line : messages)
        text += line + QStringLiteral("\r\n");
    ShowMessageOk(text, mtError);
    return false;
}

namespace {

// Shows the rows of one serial, read afresh.
bool LocateSerial(db::Table& table, const QString& serial)
{
    // Setting the index and opening happen once; later calls only move the range. An edit left
    // open is cancelled first, and its input is lost.
    if (!table.Active()) {
        table.SetIndexName(QStringLiteral("bySerial"));
        table.Open();
    } else if (table.State() != db::DataSetState::Browse) {
        table.Cancel();
    }
    // The same value as lower and upper bound leaves just the rows of this serial.
    table.SetRange({serial}, {serial});
    return !table.IsEmpty();
}

} // namespace

bool TdmPELLOXInv::FindSerial(const QString& serial)
{
    return LocateSerial(*m_invDetailSerial, serial);
}

bool TdmPELLOXInv::LocateRegtItem(const QString& serial)
{
    return LocateSerial(*m_invDetailRegt, serial);
}

bool TdmPELLOXInv::HasShipContact()
{
    const TCompanyRow company(MAInv(), ActiveCompanyId(), {"KELBCode", "DMVCode"});
    if (!company.Found())
        return false;
    // The contact must match the company number and both of its codes. COALESCE is needed because
    // a NULL code would never equal a blank one.
    db::Query ship(MAInv(), QStringLiteral("SELECT LastName, FirstName FROM MASHIP WHERE CompanyId = :id AND "
                                           "COALESCE(KELBCode, '') = :kelb AND COALESCE(DMVCode, '') = :dmv"));
    ship.SetParam(QStringLiteral("id"), ActiveCompanyId());
    ship.SetParam(QStringLiteral("kelb"), company.Text("KELBCode"));
    ship.SetParam(QStringLiteral("dmv"), company.Text("DMVCode"));
    ship.Open();
    if (ship.IsEmpty())
        return false;
    // Only the first row counts, and one of the two names is enough; names made of spaces count as
    // missing.
    return !ship.FieldAt(0)->AsString().trimmed().isEmpty() || !ship.FieldAt(1)->AsString().trimmed().isEmpty();
}

void TdmPELLOXInv::DeleteRegCertMasters()
{
    // Closed before its SQL is replaced, and not reopened: whoever reads m_convMaster afterwards
    // must open it again.
    m_convMaster->Close();
    // Names no company, so it removes the UR1D master rows of all companies in this database.
    // Location ranges and items are not deleted here.
    m_convMaster->SetSQL(QStringLiteral("DELETE FROM MAIMST WHERE IvTagType = 'UR1D'"));
    try {
        m_convMaster->ExecSQL();
    } catch (...) {
        // Restored on failure as well; otherwise the next user of m_convMaster would run the
        // DELETE instead of its SELECT.
        m_convMaster->SetSQL(ConvMasterSql);
        throw;
    }
    m_convMaster->SetSQL(ConvMasterSql);
}

// --- calculated fields and events ----------------------------------------------------------------

void TdmPELLOXInv::InvMasterTblCalcFields(db::DataSet& dataSet)
{
    // Type and series together make the text; qInvMasterCalcFields below shows the type alone.
    dataSet.FieldByName(QStringLiteral("Description"))
        ->SetAsString(RangeDescription(dataSet.FieldByName(QStringLiteral("IvTagType"))->AsString(),
                                       dataSet.FieldByName(QStringLiteral("IvSeries"))->AsString()));
}

QString TdmPELLOXInv::RangeDescription(const QString& type, const QString& series)
{
    QString description = TypeDescription(type);
    // Decal ranges differ by series, so it is added: a type text "Decal" with series "Y25" gives
    // "Decal Y25".
    if (type == QLatin1String("DEC"))
        description += QLatin1Char(' ') + series;
    return description;
}

void TdmPELLOXInv::qInvMasterCalcFields(db::DataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("Description"))
        ->SetAsString(TypeDescription(dataSet.FieldByName(QStringLiteral("IvTagType"))->AsString()));
}

void TdmPELLOXInv::InvLocMasterTblCalcFields(db::DataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("LocationName"))
        ->SetAsString(LocationName(dataSet.FieldByName(QStringLiteral("LocationID"))->AsInteger()));
}

void TdmPELLOXInv::InvDetailTblCalcFields(db::DataSet& dataSet)
{
    // Serves both m_invDetail and m_invLocDetail, so it may use only fields the two have in
    // common.
    dataSet.FieldByName(QStringLiteral("StatusDesc"))
        ->SetAsString(InvStatusDesc(dataSet.FieldByName(QStringLiteral("IvStat"))->AsString()));
}

void TdmPELLOXInv::InvHstListTblCalcFields(db::DataSet& dataSet)
{
    // Runs for every history row shown. The status texts come from the map filled once, while the
    // location name takes a query each time.
    dataSet.FieldByName(QStringLiteral("Action"))
        ->SetAsString(ActionText(dataSet.FieldByName(QStringLiteral("IvAction"))->AsString()));
    dataSet.FieldByName(QStringLiteral("OldStat"))
        ->SetAsString(InvStatusDesc(dataSet.FieldByName(QStringLiteral("IvOldStat"))->AsString()));
    dataSet.FieldByName(QStringLiteral("NewStat"))
        ->SetAsString(InvStatusDesc(dataSet.FieldByName(QStringLiteral("IvNewStat"))->AsString()));
    dataSet.FieldByName(QStringLiteral("Location"))
        ->SetAsString(LocationName(dataSet.FieldByName(QStringLiteral("LocationID"))->AsInteger()));
}

void TdmPELLOXInv::InvOdrDtlTblBeforePost(db::DataSet& dataSet)
{
    const QString type = dataSet.FieldByName(QStringLiteral("IvTagType"))->AsString();
    // Overwrites whatever was entered as the series unless the line is for decals.
    if (type != QLatin1String("DEC"))
        dataSet.FieldByName(QStringLiteral("IvSeries"))->SetAsString(type);
}

void TdmPELLOXInv::InvOdrDtlTblCalcFields(db::DataSet& dataSet)
{
    const QString type = dataSet.FieldByName(QStringLiteral("IvTagType"))->AsString();
    QString series;
    if (type == QLatin1String("DEC")) {
        series = dataSet.FieldByName(QStringLiteral("IvSeries"))->AsString();
        // Turns a short year into a full one for display: "Y25" becomes "2025". Each Y in the text
        // is replaced, in either case; the stored IvSeries stays as it is.
        series.replace(QStringLiteral("Y"), QStringLiteral("20"), Qt::CaseInsensitive);
    }
    dataSet.FieldByName(QStringLiteral("Series"))->SetAsString(series);
    // PAS has a fixed text and does not ask the code table.
    const QString description = type == QLatin1String("PAS") ? QStringLiteral("ELECTRIC VEHICLE") : TypeDescription(type);
    // A type missing from the code table shows as blank on an order line, not as "UNKNOWN".
    dataSet.FieldByName(QStringLiteral("InventoryType"))->SetAsString(description == Unknown ? QString() : description);
}

void TdmPELLOXInv::InvOdrMstTblCalcFields(db::DataSet& dataSet)
{
    const QString status = dataSet.FieldByName(QStringLiteral("Status"))->AsString();
    QString text;
    // S and R look the same to the user. A status other than S, R or C leaves the text blank.
    if (status == QLatin1String("S") || status == QLatin1String("R"))
        text = QStringLiteral("Submitted");
    else if (status == QLatin1String("C"))
        text = QStringLiteral("Completed");
    dataSet.FieldByName(QStringLiteral("DescStatus"))->SetAsString(text);
}

void CreateInventoryModules(AppContext& context)
{
    // Freed when the main window closes, before the registration module.
    if (!context.Holds<TdmPELLOXInv>())
        context.Install(std::make_unique<TdmPELLOXInv>(dmPELLOXTbls), {AppContext::ModuleStage::AfterReferences, true});
}
