#pragma once
// The reference tables of the TBLS folder (database MATbls): the RMV's vocabulary of
// inventory kinds and statuses, body types, makes, zip codes, towns and their garages,
// document and unit types, lookup lists, and the validation rules of every transaction
// type (MarValid). The tables come with the installation and are only read, except:
//   - GarTown (garages by town), which this module creates, fills from the shipped garage
//     files and extends with the garages clerks type;
//   - ZipCodes, which takes the rows of a shipped zip file;
//   - Mabodtyp, which "Load Body Table" replaces from a file.
//
// Every dataset is created when the module is, closed; the callers open and close them.
// Queries take their values as bound parameters only.
//
// Shipped files (GAR_TOWN.CSV, GAR_TOWN_UP.CSV, ZIP_CITY.CSV) are found in the TBLS folder
// whatever the case of their names. A file is loaded in one transaction and renamed to
// its ".BAK" name together with the commit, so a load that fails leaves the table and the
// file as they were and a load that succeeded never runs twice.

#include "session/AppContext.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
class Query;
class Table;
} // namespace db

class TdmPELLOXTbls {
public:
    // MATbls on the tables folder; the source marker empty. Nothing is opened.
    explicit TdmPELLOXTbls(const QString& tblsFolder);
    ~TdmPELLOXTbls();
    TdmPELLOXTbls(const TdmPELLOXTbls&) = delete;
    TdmPELLOXTbls& operator=(const TdmPELLOXTbls&) = delete;

    // The TBLS folder (ends with "/") and its database.
    const QString& TblsFolder() const { return m_folder; }
    const std::shared_ptr<db::Database>& MATbls() const { return m_database; }

    // --- datasets ---
    // Maivcode in the orders byTagType, byDesc, byDMVTag, byTagType.
    db::Table* InvDescTbl() const { return m_invDesc.get(); }
    db::Table* InvInqDescTbl() const { return m_invInqDesc.get(); }
    db::Table* InvDMVDescTbl() const { return m_invDMVDesc.get(); }
    db::Table* InvDescInvTbl() const { return m_invDescInv.get(); }
    // Maivstat; IvStatusInvTbl leaves out "R" and "I" (filtered), the statuses a clerk
    // may set by hand.
    db::Table* IvStatusTbl() const { return m_ivStatus.get(); }
    db::Table* IvStatusInvTbl() const { return m_ivStatusInv.get(); }
    // Mabodtyp, with the filter Issuable = true set (not switched on).
    db::Table* VehBodyTbl() const { return m_vehBody.get(); }
    db::Table* VehMakeTbl() const { return m_vehMake.get(); }
    // GarTown in the order UniqueGarage.
    db::Table* GarCountyTbl() const { return m_garCounty.get(); }
    // "Select * from Maivtype order by Description".
    db::Query* InvTypeTbl() const { return m_invType.get(); }
    // Madoctyp ordered by SortOrder, Description.
    db::Query* DocTypeTbl() const { return m_docType.get(); }
    db::Table* MaUnitTypes() const { return m_unitTypes.get(); }
    // MaIvCode ordered by IvTagType.
    db::Query* sqIvCode() const { return m_ivCode.get(); }
    // MaIvSer rows of the IvTagType of sqIvCode's current row, ordered by IvSeries: a
    // detail of sqIvCode that follows its moves.
    db::Table* sqIvSeries() const { return m_ivSeries.get(); }
    // MaIvMask rows of the parameters IvTagType and IvSeries, ordered by IvEditMask.
    db::Query* sqIvMask() const { return m_ivMask.get(); }
    // ZipCodes rows of the parameter ZipCode, ordered by ZipSeq.
    db::Query* sqlZipExplosion() const { return m_zipExplosion.get(); }
    // MarValid rules of one transaction type (see OpenValidationRules).
    db::Query* qryValidation() const { return m_validation.get(); }
    db::Query* qryGetScreenName() const { return m_getScreenName.get(); }
    db::Query* qryRMVPlateType() const { return m_rmvPlateType.get(); }
    db::Query* qryVehType() const { return m_vehType.get(); }
    db::Query* sqlCityAbbr() const { return m_cityAbbr.get(); }
    db::Query* qryGarageTown() const { return m_garageTown.get(); }
    db::Query* qryAddGarTown() const { return m_addGarTown.get(); }
    // Lookup rows of the parameters TableName and Code, by SortOrder.
    db::Query* qryLookup() const { return m_lookup.get(); }
    // The odometer codes of Lookup, by SortOrder.
    db::Query* qryOdoCode() const { return m_odoCode.get(); }

    // "F" while the shipped garage file is loaded, else empty; written into Source of
    // every GarTown row this module inserts.
    const QString& SourceMarker() const { return m_source; }

    // --- validation rules ---
    // The SQL of the rules of a transaction type: the family's requirement, routine and
    // page columns (S renewal, CP cancellation, RI reinstatement, DR duplicate
    // registration, LR duplicate title, L title only, LS salvage title, any other type
    // the registration columns). The column names come only from that fixed table.
    static QString ValidationRulesSql(const QString& transType);
    // Opens qryValidation on the rules of the type: FieldName, FieldDesc, Req, Section,
    // FieldNum, ScreenName, the family's page column and Func, in the order of the page
    // column and FieldDesc. A field with neither a requirement nor a routine is absent.
    db::Query* OpenValidationRules(const QString& transType);
    // True when MarValid has a row for the section and field number: its ScreenName and
    // page index (TitTab for "L", SalTab for "LS", RegTab for every other type).
    bool GetScreenName(int section, int fieldNum, const QString& transType, QString& screenName,
                       int& pageIndex);

    // --- look-ups ---
    // RMVCode of the MaIvType row of the code; empty when none (also for an empty code).
    QString GetRMVPlateType(const QString& code);
    // The inventory type code the host's RMV plate type stands for: the row's own code when
    // that is what the RMV type was sent for (several codes share one RMV type), else the
    // table's first code of that RMV type; empty when the table has none.
    QString GetKELBPlateType(const QString& rmvType, const QString& sentCode);
    // RegType of the issuable body type with that UserBodyCode; empty when none.
    QString GetRegTypeForBody(const QString& body);
    // The Abbr MaTwnMap gives the city, or the city unchanged.
    QString GetCityAbbr(const QString& city);

    // --- zip codes and garages ---
    struct ZipTown {
        QString city;
        QString state;
    };
    // The rows of a zip code (its first five characters): town and state, in the table's
    // order; none for an unknown zip code.
    QList<ZipTown> TownsOfZip(const QString& zip);
    struct TownGarage {
        QString garage;
        QString zip;
    };
    // The GarTown rows of a town: garage and zip code, in the table's order.
    QList<TownGarage> GaragesOfTown(const QString& city);
    // Stores a garage typed by the clerk as a GarTown row of the town (city and zip
    // given). False when the row cannot be stored; nothing is kept then.
    bool StoreGarageTown(const QString& garage, const QString& city, const QString& zip);

    // --- tables and files ---
    // Creates GarTown when it cannot be opened and loads the full garage file into it
    // (true); other errors pass to the caller. Then, in every case, the garage update
    // file and the zip file are loaded.
    bool EnsureGarTownTable();
    // The full garage file GAR_TOWN.CSV (update false) or the update file GAR_TOWN_UP.CSV
    // (update true): lines "city,garage,code,zip,action", upper-cased. Errors pass to the
    // caller (EInOutError, EDatabaseError).
    void LoadGarTownCsv(bool update);
    // ZIP_CITY.CSV: lines "zip,state,city,county", appended with the next ZipSeq of their
    // zip code; rows of the town "GAY HEAD" are removed afterwards. Errors end the load
    // without a message, the file left for the next start.
    void LoadZipCityCsv();
    // Replaces the body types with the lines of the file that hold at least four
    // comma-separated values (RegType, UserBodyCode, BodyDescription, DMVDesc) and shows
    // "Completed". A file without such a line leaves the table as it was and says so.
    void LoadBodyTable(const QString& fileName);

private:
    // Loads the lines of a garage file into GarTown inside the open transaction.
    void LoadGarTownRows(const QString& file, bool update);
    // The folder's file of that name, matched ignoring case; empty when there is none.
    QString FindTblsFile(const QString& name) const;

    QString m_folder;
    std::shared_ptr<db::Database> m_database;
    QString m_source;

    std::unique_ptr<db::Table> m_invDesc;
    std::unique_ptr<db::Table> m_invInqDesc;
    std::unique_ptr<db::Table> m_invDMVDesc;
    std::unique_ptr<db::Table> m_invDescInv;
    std::unique_ptr<db::Table> m_ivStatus;
    std::unique_ptr<db::Table> m_ivStatusInv;
    std::unique_ptr<db::Table> m_vehBody;
    std::unique_ptr<db::Table> m_vehMake;
    std::unique_ptr<db::Table> m_garCounty;
    std::unique_ptr<db::Query> m_invType;
    std::unique_ptr<db::Query> m_docType;
    std::unique_ptr<db::Table> m_unitTypes;
    std::unique_ptr<db::Query> m_ivCode;
    std::unique_ptr<db::Table> m_ivSeries;
    std::unique_ptr<db::Query> m_ivMask;
    std::unique_ptr<db::Query> m_zipExplosion;
    std::unique_ptr<db::Query> m_validation;
    std::unique_ptr<db::Query> m_getScreenName;
    std::unique_ptr<db::Query> m_rmvPlateType;
    std::unique_ptr<db::Query> m_kelbPlateType;
    std::unique_ptr<db::Query> m_vehType;
    std::unique_ptr<db::Query> m_cityAbbr;
    std::unique_ptr<db::Query> m_garageTown;
    std::unique_ptr<db::Query> m_addGarTown;
    std::unique_ptr<db::Query> m_lookup;
    std::unique_ptr<db::Query> m_odoCode;
};
