/*
 * Sets up the tables and queries for saved owners, lienholders, insurance companies and inventory
 * masters on one shared database handle, and turns their editing errors into message boxes. The
 * constructor does all the wiring: index orders, the filter, the links to the company table and
 * the error handlers. Lists and look-ups are datasets apart from the editing tables, so moving
 * through a list does not move the record being edited. A handler that has shown its own message
 * answers Abort; Fail lets the error go on to the caller.
 */
#include "data/TdmPELLOXData.h"

#include "crypto/TEncTable.h"
#include "data/DatabaseRoutines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <utility>


namespace {

const QString LienholderTableName = QStringLiteral("MALIENHD");
const QString InsuranceTableName = QStringLiteral("MAINSURE");
const QString OwnerTableName = QStringLiteral("MAOWNER");
const QString LienListSql = QStringLiteral("SELECT * FROM MALIENHD ORDER BY FAVOURITE DESC, LIENEXTRA DESC, LASTNAME");
const QString EditedOrDeleted = QStringLiteral("This record is being edited or has been deleted by another user.");
const QString TryAgainLater = QStringLiteral("Please try again later after closing and reopening this form.");

} // namespace

TdmPELLOXData::TdmPELLOXData(const TKELBApplication* environment, TdmMASS* companies)
{
    // The check has to come before the folder is read through the pointer.
    if (!environment)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    SetDatabasePath(&m_database, environment->DataFolder());

    const auto table = [this](const QString& name, const QString& index) {
        auto t = std::make_unique<db::Table>(m_database, name);
        t->SetIndexName(index);
        return t;
    };
    // These are TModuleTable objects because the error handlers at the end of the constructor are
    // set on them; the plain tables made by the helper above get none.
    const auto editTable = [this](const QString& name, const QString& index) {
        auto t = std::make_unique<TModuleTable>(m_database, name);
        t->SetIndexName(index);
        return t;
    };
    const auto query = [this](const QString& sql) { return std::make_unique<db::Query>(m_database, sql); };

    const QString lienOrder = QStringLiteral("LienLastNameKey");
    m_lienholder = editTable(LienholderTableName, lienOrder);
    m_lienLU = query(LienListSql);
    m_lienSel = query(LienListSql);

    const QString insuranceOrder = QStringLiteral("byName");
    m_insurance = editTable(InsuranceTableName, insuranceOrder);
    m_insSel = table(InsuranceTableName, insuranceOrder);
    m_insCodeSel = table(InsuranceTableName, QString());

    const QString ownerOrder = QStringLiteral("byOwnerName");
    m_owner = editTable(OwnerTableName, ownerOrder);
    m_ownerLU = table(OwnerTableName, ownerOrder);
    m_ownerSel = table(OwnerTableName, ownerOrder);
    m_ownerSelLse = table(OwnerTableName, ownerOrder);
    // The filter only takes effect with SetFiltered(true) on the next line; the other owner tables
    // show every type.
    m_ownerSelLse->SetFilter({{QStringLiteral("Type"), db::FilterOp::NotEqual, QStringLiteral("L")}});
    m_ownerSelLse->SetFiltered(true);

    m_compInvMst = std::make_unique<db::Table>(m_database, QStringLiteral("MAIMST"));
    // IvCompanyID is the detail side of the link made below: its value is matched with CompanyId
    // of the company table's current row.
    m_compInvMst->SetIndexFieldNames(QStringLiteral("IvCompanyID"));
    m_compRegt = std::make_unique<TEncTable>(m_database, QStringLiteral("MAREGT"));
    // Without a company module both tables stay unlinked and are not narrowed to one company. With
    // one, they are tied to its CompanyTbl, so that module has to outlive the use of these two
    // tables.
    if (companies) {
        m_compInvMst->SetMasterSource(companies->CompanyTbl(), QStringLiteral("CompanyId"));
        m_compRegt->SetMasterSource(companies->CompanyTbl(), QStringLiteral("CompanyId"));
    }

    m_invDetailDelete = query(QStringLiteral("delete from maidet\nwhere IvMasterID = :masterid"));
    m_invLocMasterDelete = query(QStringLiteral("delete from mailocmst\nwhere IvMasterID = :masterid"));
    // The history rows are found through the detail rows in maidet, so this statement has to run
    // before qInvDetailDelete for the same master. Once the details are gone the inner select is
    // empty and no history row is deleted.
    m_invHistoryDelete = query(QStringLiteral("delete from maihst\nwhere IvDetailID in (select IvDetailID from maidet\n"
                                              "where IvMasterID = :masterid)"));

    m_insurance->SetOnPostError(
        [this](db::DataSet& dataSet, const EDatabaseError& error) { return InsuranceTblPostError(dataSet, error); });
    m_insurance->SetOnEditError(
        [this](db::DataSet& dataSet, const EDatabaseError& error) { return InsuranceTblEditError(dataSet, error); });
    // Deleting shares the edit handler, since both failures call for the same two-line warning.
    m_insurance->SetOnDeleteError(
        [this](db::DataSet& dataSet, const EDatabaseError& error) { return InsuranceTblEditError(dataSet, error); });
    // Only the delete handler is set here; errors on editing or posting owners and lienholders
    // keep the table's own treatment.
    for (TModuleTable* deleting : {m_lienholder.get(), m_owner.get()})
        deleting->SetOnDeleteError(
            [this](db::DataSet& dataSet, const EDatabaseError& error) { return DeleteError(dataSet, error); });
    // Every post commits at once: nothing is left to write to disk afterwards.
}

TdmPELLOXData::~TdmPELLOXData() = default;

db::DataSet* TdmPELLOXData::FindDataSet(const QString& name) const
{
    // The names match those of the accessors. A dataset added to the module has to be entered here
    // as well, or a search by name answers null for it.
    const std::pair<const char*, db::DataSet*> dataSets[] = {
        {"LienholderTbl", m_lienholder.get()},
        {"LienLUTbl", m_lienLU.get()},
        {"LienSelTbl", m_lienSel.get()},
        {"InsuranceTbl", m_insurance.get()},
        {"InsSelTbl", m_insSel.get()},
        {"InsCodeSelTbl", m_insCodeSel.get()},
        {"OwnerTbl", m_owner.get()},
        {"OwnerLUTbl", m_ownerLU.get()},
        {"OwnerSelTbl", m_ownerSel.get()},
        {"OwnerSelLseTbl", m_ownerSelLse.get()},
        {"CompInvMstTbl", m_compInvMst.get()},
        {"CompRegtTbl", m_compRegt.get()},
        {"qInvDetailDelete", m_invDetailDelete.get()},
        {"qInvLocMasterDelete", m_invLocMasterDelete.get()},
        {"qInvHistoryDelete", m_invHistoryDelete.get()},
    };
    for (const auto& [dataSetName, dataSet] : dataSets) {
        if (name.compare(QLatin1String(dataSetName), Qt::CaseInsensitive) == 0)
            return dataSet;
    }
    return nullptr;
}

int TdmPELLOXData::NextIvMasterID()
{
    // The result is narrowed to int, the type in which the callers receive the number.
    return int(m_database->NextNumber(QStringLiteral("MAIMST"), QStringLiteral("IvMasterID")));
}

int TdmPELLOXData::NextIvLocMasterID()
{
    return int(m_database->NextNumber(QStringLiteral("MAILOCMST"), QStringLiteral("IvLocMasterID")));
}

TDataAction TdmPELLOXData::InsuranceTblPostError(db::DataSet&, const EDatabaseError& error)
{
    switch (error.ErrorCode()) {
    case EDatabaseError::KeyViolation:
        ShowMessageOk(QStringLiteral("Insurance number already exists."), mtError);
        return TDataAction::Abort;
    case EDatabaseError::RecordLocked:
        ShowMessageOk(error.Message(), mtError);
        return TDataAction::Abort;
    // Errors other than these two are not shown here, so the caller has to deal with them.
    default:
        return TDataAction::Fail;
    }
}

TDataAction TdmPELLOXData::InsuranceTblEditError(db::DataSet&, const EDatabaseError&)
{
    ShowMessageOk(EditedOrDeleted + QLatin1Char('\n') + TryAgainLater, mtWarning);
    return TDataAction::Abort;
}

TDataAction TdmPELLOXData::DeleteError(db::DataSet&, const EDatabaseError&)
{
    ShowMessageOk(EditedOrDeleted, mtWarning);
    return TDataAction::Abort;
}
