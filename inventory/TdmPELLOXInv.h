#pragma once
// The inventory data module: the dealership's stock of RMV plates, decals, temporary
// plate sleeves and registration certificates, and every change of it.
//
// Stock lives in four tables of the DATA folder: master ranges (MAIMST, one per received
// range or per quantity-only type and series of a company), location ranges (MAILOCMST,
// the part of a master range held at one location), items (MAIDET, one per serial-
// numbered plate) and history (MAIHST, one row per change of an item). Each range counts
// its items: IvCount all of them, and one counter per status (see InvStatusRules.h).
// Quantity-only types (DEC decals with the year as series, TMS and MTS sleeves, UR1D
// registration certificates) have master rows and no items.
//
// Every change of stock writes its history row first and then the item, and moves the
// counters of the item's master and location range, all in one transaction; items and
// counters change through the conditional statements of TInvStock, so two stations
// never take the same item or lose a count. Every post is on disk when it returns.
//
// The datasets (all closed after construction; forms open and close them):
//   InvMasterTbl      MAIMST, index byCompanyTypeSer, the active company's ranges
//                     (calculated Description)
//   InvLocMasterTbl   MAILOCMST, index byMasterLocSer, detail of InvMasterTbl
//                     (calculated LocationName)
//   InvDetailTbl      MAIDET by IvMasterID, IvDetailID, detail of InvMasterTbl (StatusDesc)
//   InvLocDetailTbl   MAIDET, index byLocMaster, detail of InvLocMasterTbl (StatusDesc)
//   InvHistoryTbl     MAIHST, index byDetailID, detail of the item source
//   InvHstListTbl     MAIHST, index byDetailID, detail of the item source (calculated
//                     Action, OldStat, NewStat, Location)
//   InvHistoryRegtTbl MAIHST, index byDetailID
//   InvDetailSerialTbl, InvDetailRegtTbl  MAIDET, index bySerial: item look-up by serial
//                     (FindSerial, LocateRegtItem)
//   InvMstFindTbl, InvLocFindTbl (index byLocID), InvDtlFindTbl (IvLocMasterID, IvStat)
//   qInvMaster        one master range (parameter masterid; calculated Description)
//   sqInvFIFO         the first available item of each location range of a location, type
//                     and series, oldest range first (parameters LocationId, IvTagType,
//                     IvSeries, IvStat); InvFindNextAvailable reads the same first row
//                     through the stock store
//   qInvRegtSticker   items of a location, type, series, status and control number
//   convMaster        the DEC master rows (reused by DeleteRegCertMasters)
//   InvOdrMstTbl      MAIOMST (calculated DescStatus), InvOdrDtlTbl MAIODTL detail of
//                     InvOdrMstTbl by OrderID (calculated Series and InventoryType, the
//                     series filled before post), InvCommTbl MAI7COMM, MASHIP,
//                     qryInvOrderCopy (lines of the order OrderID)
//
// The clerk of every change is the logged-on user ID; new rows belong to the active
// company (ActiveCompanyId).

#include "InvModule.h"
#include "session/AppContext.h"
#include "TInvStock.h"

#include <QHash>
#include <QString>

#include <memory>

class QProgressBar;
class TdmPELLOXTbls;

namespace db {
class DataSet;
class Database;
class Query;
class Table;
} // namespace db

class TdmPELLOXInv {
public:
    // MAInv on KELBApplication->DataFolder() (KELBApplication must exist). The reference
    // module gives the mask query and the status choices of the range operations; it
    // may be null for the other operations.
    explicit TdmPELLOXInv(TdmPELLOXTbls* tbls);
    TdmPELLOXInv();
    ~TdmPELLOXInv();
    TdmPELLOXInv(const TdmPELLOXInv&) = delete;
    TdmPELLOXInv& operator=(const TdmPELLOXInv&) = delete;

    const std::shared_ptr<db::Database>& MAInv() const;
    TInvStock& Stock() { return m_stock; }
    TdmPELLOXTbls* Tbls() const { return m_tbls; }

    db::Table* InvMasterTbl() const { return m_invMaster.get(); }
    db::Table* InvLocMasterTbl() const { return m_invLocMaster.get(); }
    db::Table* InvDetailTbl() const { return m_invDetail.get(); }
    db::Table* InvLocDetailTbl() const { return m_invLocDetail.get(); }
    db::Table* InvHistoryTbl() const { return m_invHistory.get(); }
    db::Table* InvHstListTbl() const { return m_invHstList.get(); }
    db::Table* InvHistoryRegtTbl() const { return m_invHistoryRegt.get(); }
    db::Table* InvDetailSerialTbl() const { return m_invDetailSerial.get(); }
    db::Table* InvDetailRegtTbl() const { return m_invDetailRegt.get(); }
    db::Table* InvMstFindTbl() const { return m_invMstFind.get(); }
    db::Table* InvLocFindTbl() const { return m_invLocFind.get(); }
    db::Table* InvDtlFindTbl() const { return m_invDtlFind.get(); }
    db::Query* qInvMaster() const { return m_qInvMaster.get(); }
    db::Query* sqInvFIFO() const { return m_sqInvFIFO.get(); }
    db::Query* qInvRegtSticker() const { return m_qInvRegtSticker.get(); }
    db::Query* convMaster() const { return m_convMaster.get(); }
    db::Table* InvOdrMstTbl() const { return m_invOdrMst.get(); }
    db::Table* InvOdrDtlTbl() const { return m_invOdrDtl.get(); }
    db::Table* InvCommTbl() const { return m_invComm.get(); }
    db::Table* MASHIP() const { return m_maship.get(); }
    db::Query* qryInvOrderCopy() const { return m_qryInvOrderCopy.get(); }

    // The item dataset whose current row the two history datasets follow (InvDetailTbl
    // unless a window shows the items of a location range).
    void SetHistoryItemSource(db::DataSet* items);

    // --- operations ---

    // Adds a new received range, or changes the status of count consecutive items from
    // the first serial. The type is the IvTagType of the current row of the reference
    // module's mask query (opened for the type by the caller); an empty series is the
    // type; an empty status is "A"; the mask info steps the serials (empty: the first
    // serial is used count times); the location id serves new ranges only.
    //  - Status change (status not "A", or the first serial already in stock): every
    //    serial must exist ("Serial number " + serial + " not found during update." and
    //    false when one does not, nothing changed); a change to D or M is then reported
    //    to the RMV (false when refused, nothing changed); then, in one transaction, each
    //    item gets its history row (action InvActionFor), the new status, today and the
    //    clerk, and the master and location ranges of the items are recounted.
    //  - New range: AddNewRange.
    // The progress bar (may be null) shows the share done. True when done. A serial that
    // the mask info cannot step any further raises EInvSerialStep; database errors pass
    // on. Either leaves the tables unchanged.
    bool AddOrChangeRange(int count, const QString& series, const QString& firstSerial, const QString& lastSerial,
                          const QString& maskInfo, const QString& newStatus, int month, QProgressBar* progress,
                          int locationId);
    // A new range: in one write transaction, a check that none of its serials is in
    // stock ("Some items in range already exist." and false when one is: another station
    // may have taken the same range in since the window checked), then a master row, a
    // location row (counts = count, all available), and per serial an item "A" with its
    // history row (action "A"). True when added.
    bool AddNewRange(int count, const QString& series, const QString& firstSerial, const QString& lastSerial,
                     const QString& maskInfo, int month, QProgressBar* progress, int locationId);

    // Changes the counts of a quantity-only type of the active company, logging the
    // change (Pelloxtms.log for TMS, Pelloxur1d.log for UR1D, Pelloxdec.log for the
    // others). Mode "N" is stock received from an order: a missing master row is created
    // with the count, an existing one gains it as available. Any other mode applies the
    // status of the current row of the reference module's status choices (A adds to
    // IvCount and IvAvailable; D, M, S and T add to their counter and take from
    // IvAvailable; another letter only takes from IvAvailable). True when the stock
    // changed: false when the log cannot be opened (after its messages), when there is
    // no row to change (mode other than "N") or when the count is 0.
    bool AdjustQuantity(int count, const QString& mode, const QString& type, const QString& series);

    // Recount the current range of InvMasterTbl (respectively InvLocMasterTbl) from its
    // items, with today and the clerk. True when the recount failed, after "Unable to
    // resync inventory." (or "Unable to resync location inventory.").
    bool RecountMaster();
    bool RecountLocation();

    // Move the current item of the item dataset from the counter of the old status to
    // that of the new one in its master range (by IvMasterID) or location range (by
    // IvLocMasterID); see TInvStock::MoveCounter for the messages of unknown statuses. A
    // missing range: "Inventory master record not found." with the ids, nothing changed.
    void AdjustMasterCounts(db::DataSet& items, const QString& oldStatus, const QString& clerk,
                            const QString& newStatus);
    void AdjustLocCounts(db::DataSet& items, const QString& oldStatus, const QString& clerk,
                         const QString& newStatus);

    // Appends one history row for the current item of the item dataset, its old status
    // the item's IvStat now (so callers write the history before they change the item).
    void AddItemHistory(db::DataSet& items, const QString& action, const QString& clerk, int locationId,
                        const QString& newStatus);

    // Reports a status change to the RMV through the installed reporter; false, after
    // "Unable to update the inventory inventory status to RMV" and the exchange's lines,
    // when it was not accepted.
    bool ReportStatusToRMV(const QString& type, const QString& count, const QString& firstSerial,
                           const QString& lastSerial, const QString& newStatus);

    // True when an item with the serial exists; InvDetailSerialTbl is then on it.
    bool FindSerial(const QString& serial);
    // The same for the registration's view InvDetailRegtTbl: the registration entry
    // locates a plate with it before it reserves or returns it. The table shows the
    // rows of that serial, read afresh (items other stations added included).
    bool LocateRegtItem(const QString& serial);

    static QString ActionText(const QString& code);
    // True when the active company's ship-to row (MASHIP, located on CompanyId,
    // KELBCode and DMVCode of the company) holds a contact name.
    bool HasShipContact();
    // Deletes every UR1D master range.
    void DeleteRegCertMasters();

    // The description a master range shows: its type's, with the series of a DEC range.
    QString RangeDescription(const QString& type, const QString& series);
    // The Maivstat description of a status; empty when it has none.
    QString InvStatusDesc(const QString& code);
    static bool InvCanChangeStatus(const QString& newStatus, const QString& currentStatus);
    static QString InvActionFor(const QString& oldStatus, const QString& newStatus);
    // The LocationID of the location range of the current item of the item dataset.
    int InvItemLocation(db::DataSet& items);

    // Moves an item between the counters of its location and master range, collecting
    // the messages of AdjustLocCounts and AdjustMasterCounts instead of showing them, so
    // that a caller inside a transaction shows them once it has ended.
    void MoveItemCounters(const TInvItem& item, const QString& oldStatus, const QString& newStatus,
                          const QString& clerk, QStringList& problems);
    // Shows each text as an error box.
    static void ShowProblems(const QStringList& problems);

    // The clerk written into changed rows: the logged-on user ID.
    static QString Clerk();
    // The KELBCode of the active company; empty when there is none.
    QString ActiveCompanyKelbCode() const;

    // Reads the open datasets that show stock again (after a change by an operation).
    void RefreshStockDataSets();

    // --- event handlers ---
    void InvMasterTblCalcFields(db::DataSet& dataSet);
    void InvLocMasterTblCalcFields(db::DataSet& dataSet);
    void InvDetailTblCalcFields(db::DataSet& dataSet);
    void InvHstListTblCalcFields(db::DataSet& dataSet);
    void qInvMasterCalcFields(db::DataSet& dataSet);
    void InvOdrDtlTblBeforePost(db::DataSet& dataSet);
    void InvOdrDtlTblCalcFields(db::DataSet& dataSet);
    void InvOdrMstTblCalcFields(db::DataSet& dataSet);

private:
    void CreateDataSets();
    QString TypeDescription(const QString& type);
    QString LocationName(int locationId);
    QString MaskType() const;

    std::shared_ptr<db::Database> m_tblsDatabase;
    TInvStock m_stock;
    TdmPELLOXTbls* m_tbls = nullptr;
    QHash<QString, QString> m_statusTexts;
    bool m_statusTextsLoaded = false;

    std::unique_ptr<db::Table> m_invMaster, m_invLocMaster, m_invDetail, m_invLocDetail;
    std::unique_ptr<db::Table> m_invHistory, m_invHstList, m_invHistoryRegt;
    std::unique_ptr<db::Table> m_invDetailSerial, m_invDetailRegt;
    std::unique_ptr<db::Table> m_invMstFind, m_invLocFind, m_invDtlFind;
    std::unique_ptr<db::Query> m_qInvMaster, m_sqInvFIFO, m_qInvRegtSticker, m_convMaster;
    std::unique_ptr<db::Table> m_invOdrMst, m_invOdrDtl, m_invComm, m_maship;
    std::unique_ptr<db::Query> m_qryInvOrderCopy;
};


// Creates the inventory data module of the context, over its reference-table module.
void CreateInventoryModules(AppContext& context);
