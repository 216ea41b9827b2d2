#pragma once
// The registration data module: every dataset the registration windows, the validation
// and the transmission work through, the address set of the current registration, the
// row rules that run before every save and the copy of host-returned values into a row.
//
// All datasets work on the data folder's database (MARegt); nothing is open after
// construction. Enciphering datasets (TEncTable/TEncQuery) read and write the listed
// personal fields in clear through their fields.
//
//   RegtRcvrTbl         MAREGT by CompanyId;Control, detail of the active company; the
//                       rows rebuilt by the recover list
//   RegtFindTbl         MAREGT on its primary key (find cursor)
//   RegtListTbl         MAREGTLST by CompanyId;Control, detail of the active company
//   RegtMsgTbl          MAREGMSG on its primary key (CompanyId, Control)
//   RecoverTbl          MARECOVR by CompanyId, detail of the active company
//   RegtTemplateTbl     MAREGTPT by CompanyId, detail of the active company
//   RegtTemplateMaintTbl MAREGTPT by CompanyId, detail of dmMASS->CompanyTbl (the company
//                       in maintenance)
//   RegtTemplateRegtTbl MAREGTPT, index byName
//   RegtImportTbl       MAIMPEXP, index byLastName, calculated text column Name
//   RegtImportIndTbl    MAIMPEXP on its primary key
//   RegtXMLImportTbl    MAREGTIMPORT by CompanyId;Control
//   RlstTbll            MARLST on its primary key
//   qryRegt             the list selection ("SELECT CompanyID, Control,
//                       RegtType, TransDesc, Status, StatusText, StatDate, Validated,
//                       Selected, ProcDate, PlateNo, StickerNo, Errors, TransType,
//                       FullName FROM MaRegt" until a window sets its own text)
//   sqDecal             CompanyId, Control and Status of the rows of the company given
//                       as parameter CompId whose Status is "H"
//
// The module has no cursor for working on one registration: the entry windows, the
// wizards, the list's commands, the imports, the imaging store and the
// document-destruction report each have a cursor of their own on their registration
// (TRegtRow, with the address set of its row and the row rules), so no window moves
// another's row.
//
// Row rules before every post of RegtRcvrTbl (and of every TRegtRow): see
// SetStatusTextAndFullName.
//
// Recover list (RecoverTbl): a new row gets DealerNbr = the active company's DMVCode and
// Msg1 "Ready"; a save with an empty Control shows "Control number must have a value."
// (error box) and is abandoned; a key violation shows "Control number already exists."
// (error box) and is abandoned (silent EAbort, the row stays in edit or insert state).
// After every post the recover list window, when one is registered, is told whether
// MARECOVR has rows (SetOnRecoverListChanged).
//
// Templates (RegtTemplateTbl): a delete the database refuses shows "This template is
// being edited or has been deleted by another user." (warning box) and is abandoned.
//
// Every post is on disk when Post returns (each post commits at once).

#include "RegtModule.h"
#include "session/AppContext.h"
#include "data/TModuleTable.h"

#include <QString>

#include <functional>
#include <memory>

class TBlobAddress;
class TdmMASS;
class TEncQuery;
class TEncTable;
class TRegtEncTable;

namespace db {
class Database;
class DataSet;
class Query;
class Table;
} // namespace db

class TdmPELLOXRegt {
public:
    // Called after each post of RecoverTbl with whether MARECOVR holds rows: the recover
    // list window enables its Delete and Transmit buttons by it.
    using RecoverListChanged = std::function<void(bool hasRows)>;

    // The display width of the licence columns (Owner1DL, Owner2DL, Lessee1DL, Lessee2DL)
    // in the registration grids.
    static constexpr int LicenceDisplayWidth = 17;

    // MARegt at KELBApplication->DataFolder() (KELBApplication must exist). The
    // company-linked datasets follow companies' CompanyMainTbl (templates in maintenance
    // follow its CompanyTbl); without a company module they are not linked.
    explicit TdmPELLOXRegt(TdmMASS* companies);
    TdmPELLOXRegt();
    ~TdmPELLOXRegt();
    TdmPELLOXRegt(const TdmPELLOXRegt&) = delete;
    TdmPELLOXRegt& operator=(const TdmPELLOXRegt&) = delete;

    const std::shared_ptr<db::Database>& MARegt() const { return m_database; }

    TEncTable* RegtRcvrTbl() const;
    TEncTable* RegtFindTbl() const;
    TEncTable* RegtListTbl() const;
    db::Table* RegtMsgTbl() const;
    TModuleTable* RecoverTbl() const;
    TEncTable* RegtTemplateTbl() const;
    TEncTable* RegtTemplateMaintTbl() const;
    TEncTable* RegtTemplateRegtTbl() const;
    TEncTable* RegtImportTbl() const;
    TEncTable* RegtImportIndTbl() const;
    TEncTable* RegtXMLImportTbl() const;
    db::Table* RlstTbll() const;
    TEncQuery* qryRegt() const;
    TEncQuery* sqDecal() const;

    // A dataset of the module by its name ("RegtRcvrTbl", "RegtMsgTbl", ...); null when the
    // module has none of that name.
    db::DataSet* FindDataSet(const QString& name) const;

    // The row rules, in this order, on the row in edit or insert state:
    //   1. an empty Status becomes "A";
    //   2. Status "Z" with Selected true: Selected becomes false;
    //   3. StatusText = RegtStatusText(Status), TransDesc = TransTypeText(TransType);
    //   4. FullName by the first character of Owner1Type: "C" Owner1LastName immediately
    //      followed by Owner1FirstName; "I" Owner1LastName, ", ", Owner1FirstName; "L"
    //      Lessee1LastName, ", ", Lessee1FirstName; anything else "".
    static void SetStatusTextAndFullName(db::DataSet& table);

    // Copies the values a registration reply brought into the row's own columns (the
    // party identifiers, the host's second party, licence state and FID pairs, colours,
    // previous title, plate type). The row must be in edit or insert state; the post is
    // the caller's. A leased registration is one whose Owner1Type is "L".
    static void ApplyHostFields(db::DataSet& table);

    // The calculated Name of the import list: for Owner1Type "L" the first word of
    // Owner1LastName, "/" and Lessee1LastName; otherwise Owner1LastName.
    static QString ImportListName(const QString& owner1Type, const QString& owner1LastName,
                                  const QString& lessee1LastName);

    void SetOnRecoverListChanged(RecoverListChanged handler) { m_onRecoverListChanged = std::move(handler); }
    // True when MARECOVR holds rows (any company).
    bool RecoverListHasRows() const;

    // The handlers of the datasets (public for tests and the windows that drive them).
    void RecoverTblNewRecord(db::DataSet& dataSet);
    void RecoverTblBeforePost(db::DataSet& dataSet);
    TDataAction RecoverTblPostError(db::DataSet& dataSet, const EDatabaseError& error);
    void RecoverTblAfterPost(db::DataSet& dataSet);
    TDataAction RegtTemplateTblDeleteError(db::DataSet& dataSet, const EDatabaseError& error);
    void RegtImportTblCalcFields(db::DataSet& dataSet);

private:
    void Build(TdmMASS* companies);

    std::shared_ptr<db::Database> m_database;
    std::unique_ptr<TEncTable> m_regtRcvr;
    std::unique_ptr<TEncTable> m_regtFind;
    std::unique_ptr<TEncTable> m_regtList;
    std::unique_ptr<db::Table> m_regtMsg;
    std::unique_ptr<TModuleTable> m_recover;
    std::unique_ptr<TRegtEncTable> m_regtTemplate;
    std::unique_ptr<TEncTable> m_regtTemplateMaint;
    std::unique_ptr<TEncTable> m_regtTemplateRegt;
    std::unique_ptr<TEncTable> m_regtImport;
    std::unique_ptr<TEncTable> m_regtImportInd;
    std::unique_ptr<TEncTable> m_regtXMLImport;
    std::unique_ptr<db::Table> m_rlst;
    std::unique_ptr<TEncQuery> m_qryRegt;
    std::unique_ptr<TEncQuery> m_sqDecal;
    RecoverListChanged m_onRecoverListChanged;
};

