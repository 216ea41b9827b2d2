#pragma once
// The report data module: the datasets the reports and the RMV document rules read, with
// their calculated fields, the record tests on one registration and two look-ups. One
// instance (dmPELLOXRpts), made at start-up with the other data modules; nothing is open
// after construction. Every query takes its values as bound parameters.
//
// Datasets (database MARpts on the DATA folder, MARptsTbls on the TBLS folder):
//   qryRegtRpt          the MAREGT row of a company id and a control number (enciphered
//                       fields read in clear); OpenRegtForReport opens it
//   qryRegtMsgs         the MAREGMSG rows of a company id and a control number
//   qryTransType        TransType of a company id and a control number
//   ptMakeTbl           Mamaktyp (TBLS), keyed by make code
//   brRegtQry           registrations of a bundle (the bundle report sets its text)
//   brRegtCompQry       companies with registrations of a given status (idem)
//   brRegtPlateQry      CompanyID, ProcDate and PlateType of MAREGT
//   brRegtListQry       the rows of MAREGTLST
//   CompanyMainTbl      MACOMPNY, the master of the inventory lists
//   InvMstTbl           MAIMST rows of the company, with the type's description and
//                       short description and the company's name
//   InvMasterListTbl    IDRSEL (the inventory detail selection, the station's own) with
//                       Description
//   InvLocMasterTbl     MAILOCMST by byMasterLocSer, detail of InvMasterListTbl by
//                       IvMasterID, with LocationName
//   InvDetailTbl        MAIDET by byLocMaster, detail of InvLocMasterTbl by
//                       IvLocMasterID, with Status (the status's description)
//   InvDescTbl          Maivcode (TBLS) by byTagType
//   LocationTbl         MALOCATN by byCompany
// brRegtQry and brRegtListQry carry CalcRegFee (RegtFee + TitleFee + PltTransFee),
// TotalFees (CalcRegFee + VehSalesTax) and TrType (the host's code of the TransType).

#include "session/AppContext.h"
#include <QString>
#include <QStringList>
#include <memory>

class TEncQuery;
namespace db {
class Database;
class DataSet;
class Query;
class Table;
} // namespace db

class TdmPELLOXRpts {
public:
    TdmPELLOXRpts();
    ~TdmPELLOXRpts();
    TdmPELLOXRpts(const TdmPELLOXRpts&) = delete;
    TdmPELLOXRpts& operator=(const TdmPELLOXRpts&) = delete;

    const std::shared_ptr<db::Database>& MARpts() const { return m_data; }
    const std::shared_ptr<db::Database>& MARptsTbls() const { return m_tbls; }

    TEncQuery* qryRegtRpt() const { return m_regtRpt.get(); }
    db::Query* qryRegtMsgs() const { return m_regtMsgs.get(); }
    db::Query* qryTransType() const { return m_transType.get(); }
    db::Table* ptMakeTbl() const { return m_makeTbl.get(); }
    TEncQuery* brRegtQry() const { return m_brRegt.get(); }
    db::Query* brRegtCompQry() const { return m_brRegtComp.get(); }
    db::Query* brRegtPlateQry() const { return m_brRegtPlate.get(); }
    TEncQuery* brRegtListQry() const { return m_brRegtList.get(); }
    db::Table* CompanyMainTbl() const { return m_companyMain.get(); }
    db::Table* InvMstTbl() const { return m_invMst.get(); }
    db::Table* InvMasterListTbl() const { return m_invMasterList.get(); }
    db::Table* InvLocMasterTbl() const { return m_invLocMaster.get(); }
    db::Table* InvDetailTbl() const { return m_invDetail.get(); }
    db::Table* InvDescTbl() const { return m_invDesc.get(); }
    db::Table* LocationTbl() const { return m_location.get(); }

    // Reopens qryRegtRpt on the registration; true when it was found. The tests below
    // read the row it opened (false, or 0, when none is open).
    bool OpenRegtForReport(int companyId, const QString& control);
    bool IsRegtComplete() const;
    bool TransTakesPlate() const;
    // The row's TransType, for the table of transaction types (RegtTransTypes.h).
    QString ReportTransType() const;
    bool HasTitleFee() const;
    // RegtFee + PltTransFee; and with TitleFee and VehSalesTax.
    double GetRegistrationFees() const;
    double GetTotalFees() const;

    // True when a message of the registration's MAREGMSG rows holds "9998F" or "9999F".
    bool HasRmvErrorMessages(int companyId, const QString& control);
    // Counts the active company's registrations of the control numbers by TransType: S,
    // CP and any other (a number without a registration counts nowhere).
    void CountTransTypes(const QStringList& controls, int& renewals, int& cancellations, int& others);
    // The DMVDesc of the body type of that code and registration type; the code itself
    // when there is none.
    QString GetBodyTypeDesc(const QString& userBodyCode, const QString& regType);
    // Flag1 of the VEHINQTABLE look-up row of the code; empty when there is none.
    QString GetVehInqFlag(const QString& code);
    // The description of an inventory type as the detail list prints it: the type's
    // description (a DEC range: a blank and the series after it), "UNKNOWN" for a type
    // Maivcode does not hold.
    QString InventoryDescription(const QString& tagType, const QString& series);
    // The name of a location; "Unknown" when there is none.
    QString LocationName(int locationId);

private:
    QString RegtText(const QString& field) const;
    double RegtAmount(const QString& field) const;
    void FeesCalcFields(db::DataSet& dataSet);

    std::shared_ptr<db::Database> m_data;
    std::shared_ptr<db::Database> m_tbls;
    std::shared_ptr<db::Database> m_temp;
    std::unique_ptr<TEncQuery> m_regtRpt;
    std::unique_ptr<db::Query> m_regtMsgs;
    std::unique_ptr<db::Query> m_transType;
    std::unique_ptr<db::Table> m_makeTbl;
    std::unique_ptr<TEncQuery> m_brRegt;
    std::unique_ptr<db::Query> m_brRegtComp;
    std::unique_ptr<db::Query> m_brRegtPlate;
    std::unique_ptr<TEncQuery> m_brRegtList;
    std::unique_ptr<db::Table> m_companyMain;
    std::unique_ptr<db::Table> m_invMst;
    std::unique_ptr<db::Table> m_invMasterList;
    std::unique_ptr<db::Table> m_invLocMaster;
    std::unique_ptr<db::Table> m_invDetail;
    std::unique_ptr<db::Table> m_invDesc;
    std::unique_ptr<db::Table> m_location;
};

// The report module of the current context (null when none holds it).
inline constexpr SubsystemModule<TdmPELLOXRpts> dmPELLOXRpts{};

// Makes the report module of the context unless it holds one.
void CreateReportModules(AppContext& context);
