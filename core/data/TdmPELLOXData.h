#pragma once
// The data module of the saved owners, lienholders and insurance companies, and of the
// queries on the inventory masters. All datasets work on the data folder's database
// (MAData); nothing is open after construction.
//
//   MALIENHD  LienholderTbl (order LienLastNameKey); LienLUTbl and LienSelTbl, the look-up
//             and selection lists: "SELECT * FROM MALIENHD ORDER BY FAVOURITE DESC,
//             LIENEXTRA DESC, LASTNAME"
//   MAINSURE  InsuranceTbl (order byName), InsSelTbl (byName), InsCodeSelTbl (InsNumber)
//   MAOWNER   OwnerTbl, OwnerLUTbl, OwnerSelTbl (order byOwnerName); OwnerSelLseTbl the
//             same with the filter Type <> "L"
//   MAIMST    CompInvMstTbl: the inventory masters of the company in dmMASS's CompanyTbl
//   MAREGT    CompRegtTbl: the registrations of the company in CompanyTbl (enciphering)
//   queries   qInvDetailDelete, qInvLocMasterDelete, qInvHistoryDelete (parameter
//             "masterid")
//
// Editing errors (error box or warning box, then the action is abandoned with a silent
// EAbort and the dataset keeps its state):
//   InsuranceTbl post: key violation "Insurance number already exists."; record locked:
//     the engine's own message; any other error passes on
//   InsuranceTbl edit or delete: "This record is being edited or has been deleted by
//     another user." and "Please try again later after closing and reopening this form."
//     (two lines, warning)
//   LienholderTbl and OwnerTbl delete: "This record is being edited or has been deleted by
//     another user." (warning)

#include "session/AppContext.h"
#include "data/TModuleTable.h"
#include "data/TdmMASS.h"

#include <QString>

#include <memory>

class TEncTable;

namespace db {
class Database;
class DataSet;
class Query;
class Table;
} // namespace db

class TdmPELLOXData {
public:
    // MAData at the environment's data folder (EDatabaseError without an environment);
    // CompInvMstTbl and CompRegtTbl become details of the company module's CompanyTbl when
    // there is one.
    explicit TdmPELLOXData(const TKELBApplication* environment, TdmMASS* companies = dmMASS);
    ~TdmPELLOXData();
    TdmPELLOXData(const TdmPELLOXData&) = delete;
    TdmPELLOXData& operator=(const TdmPELLOXData&) = delete;

    const std::shared_ptr<db::Database>& MAData() const { return m_database; }

    db::Table* LienholderTbl() const { return m_lienholder.get(); }
    db::Query* LienLUTbl() const { return m_lienLU.get(); }
    db::Query* LienSelTbl() const { return m_lienSel.get(); }
    db::Table* InsuranceTbl() const { return m_insurance.get(); }
    db::Table* InsSelTbl() const { return m_insSel.get(); }
    db::Table* InsCodeSelTbl() const { return m_insCodeSel.get(); }
    db::Table* OwnerTbl() const { return m_owner.get(); }
    db::Table* OwnerLUTbl() const { return m_ownerLU.get(); }
    db::Table* OwnerSelTbl() const { return m_ownerSel.get(); }
    db::Table* OwnerSelLseTbl() const { return m_ownerSelLse.get(); }
    db::Table* CompInvMstTbl() const { return m_compInvMst.get(); }
    TEncTable* CompRegtTbl() const { return m_compRegt.get(); }
    db::Query* qInvDetailDelete() const { return m_invDetailDelete.get(); }
    db::Query* qInvLocMasterDelete() const { return m_invLocMasterDelete.get(); }
    db::Query* qInvHistoryDelete() const { return m_invHistoryDelete.get(); }

    // A dataset of the module by its name ("LienholderTbl", "InsuranceTbl", ...); null
    // when the module has none of that name. The reference-table update finds its target
    // tables this way.
    db::DataSet* FindDataSet(const QString& name) const;

    // The highest IvMasterID of MAIMST (respectively IvLocMasterID of MAILOCMST) plus
    // one; 1 for an empty table. Drawn inside the transaction that adds the row (outside
    // one it throws), so that no other station draws the same number.
    int NextIvMasterID();
    int NextIvLocMasterID();

    // The error handlers of the editing tables (public for tests and forms).
    TDataAction InsuranceTblPostError(db::DataSet& dataSet, const EDatabaseError& error);
    TDataAction InsuranceTblEditError(db::DataSet& dataSet, const EDatabaseError& error);
    TDataAction DeleteError(db::DataSet& dataSet, const EDatabaseError& error);

private:
    std::shared_ptr<db::Database> m_database;
    std::unique_ptr<TModuleTable> m_lienholder;
    std::unique_ptr<db::Query> m_lienLU;
    std::unique_ptr<db::Query> m_lienSel;
    std::unique_ptr<TModuleTable> m_insurance;
    std::unique_ptr<db::Table> m_insSel;
    std::unique_ptr<db::Table> m_insCodeSel;
    std::unique_ptr<TModuleTable> m_owner;
    std::unique_ptr<db::Table> m_ownerLU;
    std::unique_ptr<db::Table> m_ownerSel;
    std::unique_ptr<db::Table> m_ownerSelLse;
    std::unique_ptr<db::Table> m_compInvMst;
    std::unique_ptr<TEncTable> m_compRegt;
    std::unique_ptr<db::Query> m_invDetailDelete;
    std::unique_ptr<db::Query> m_invLocMasterDelete;
    std::unique_ptr<db::Query> m_invHistoryDelete;
};
