/*
 * Sets up the databases, queries and linked tables that the reports read, and answers questions
 * about single registrations. OpenRegtForReport comes first: the status, plate and fee methods
 * read the row it leaves open and give empty, zero or false without one. HasRmvErrorMessages and
 * CountTransTypes run on queries of their own, so they do not disturb that row. The inventory
 * tables form a chain of master and detail, and handlers fill their calculated columns from small
 * look-up queries made for each call.
 */
#include "TdmPELLOXRpts.h"

#include "crypto/TEncQuery.h"
#include "data/DatabaseRoutines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/AppContext.h"
#include "session/SessionState.h"

#include "InvDetailSelection.h"
#include "TdmPELLOXInv.h"
#include "records/RegtTransTypes.h"


namespace {

const QString kCompanyId = QStringLiteral("CompanyId");
const QString kControl = QStringLiteral("Control");

const char* const RegtRptSql = "SELECT * FROM MAREGT WHERE CompanyId = :CompanyId AND Control = :Control";
const char* const RegtMsgsSql = "SELECT * FROM MAREGMSG WHERE CompanyId = :CompanyId AND Control = :Control";
const char* const TransTypeSql = "SELECT TransType FROM MAREGT WHERE CompanyId = :CompanyId AND Control = :Control";
const char* const RegtPlateSql = "SELECT CompanyID, ProcDate, PlateType FROM MAREGT";
const char* const RegtListSql = "SELECT * FROM MAREGTLST";
const char* const BodyTypeSql =
    "SELECT DMVDesc FROM Mabodtyp WHERE UserBodyCode = :UserBodyCode AND RegType = :RegType";
const char* const LookupFlagSql = "SELECT Flag1 FROM Lookup WHERE TableName = :TableName AND Code = :Code";
const char* const TagDescSql = "SELECT IvDescription FROM Maivcode WHERE IvTagType = :IvTagType";
const char* const LocationSql = "SELECT Name FROM MALOCATN WHERE LocationID = :LocationID";

QString Sql(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

TdmPELLOXRpts::TdmPELLOXRpts()
{
    // Tested before anything else because the folders are read through this pointer. The exception
    // leaves the constructor, so a module without its databases never exists.
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    SetDatabasePath(&m_data, KELBApplication->DataFolder());
    SetDatabasePath(&m_tbls, KELBApplication->TblsFolder());
    m_temp = InvSelectionDatabase();

    // The queries that take whole registration rows are TEncQuery, which reads enciphered fields
    // in clear; those that name a few MAREGT columns are plain queries.
    m_regtRpt = std::make_unique<TEncQuery>(m_data, Sql(RegtRptSql));
    m_regtMsgs = std::make_unique<db::Query>(m_data, Sql(RegtMsgsSql));
    m_transType = std::make_unique<db::Query>(m_data, Sql(TransTypeSql));
    m_makeTbl = std::make_unique<db::Table>(m_tbls, QStringLiteral("Mamaktyp"));

    m_brRegt = std::make_unique<TEncQuery>(m_data);
    m_brRegtComp = std::make_unique<db::Query>(m_data);
    m_brRegtPlate = std::make_unique<db::Query>(m_data, Sql(RegtPlateSql));
    m_brRegtList = std::make_unique<TEncQuery>(m_data, Sql(RegtListSql));
    // Both fee queries share FeesCalcFields, which reads RegtFee, TitleFee, PltTransFee,
    // VehSalesTax and TransType. Any text later set on the bundle query has to select these five
    // columns.
    for (db::DataSet* fees : {static_cast<db::DataSet*>(m_brRegt.get()), static_cast<db::DataSet*>(m_brRegtList.get())}) {
        fees->AddCalcField(QStringLiteral("CalcRegFee"), db::FieldType::Currency);
        fees->AddCalcField(QStringLiteral("TotalFees"), db::FieldType::Currency);
        fees->AddCalcField(QStringLiteral("TrType"), db::FieldType::String, 2);
        // The handler holds this module's address; that stays right because the module can be
        // neither copied nor assigned.
        fees->SetOnCalcFields([this](db::DataSet& ds) { FeesCalcFields(ds); });
    }

    m_companyMain = std::make_unique<db::Table>(m_data, QStringLiteral("MACOMPNY"));
    m_invMst = std::make_unique<db::Table>(m_data, QStringLiteral("MAIMST"));
    m_invMst->SetIndexName(QStringLiteral("byCompanyTypeSer"));
    // Limits the list to the master's current company. The destructor takes this link away again.
    m_invMst->SetMasterSource(m_companyMain.get(), QStringLiteral("CompanyId"));
    m_invMst->AddCalcField(QStringLiteral("Description"), db::FieldType::String, 30);
    m_invMst->AddCalcField(QStringLiteral("DescShort"), db::FieldType::String, 8);
    m_invMst->AddCalcField(QStringLiteral("CompanyName"), db::FieldType::String, 30);
    // Works record by record, with one look-up in the other database each time. A type that
    // Maivcode does not hold leaves both descriptions unset.
    m_invMst->SetOnCalcFields([this](db::DataSet& ds) {
        db::Query type(m_tbls, QStringLiteral("SELECT IvDescription, IvDescShort FROM Maivcode WHERE IvTagType = :IvTagType"));
        type.SetParam(QStringLiteral("IvTagType"), ds.FieldByName(QStringLiteral("IvTagType"))->AsString());
        type.Open();
        if (!type.IsEmpty()) {
            ds.FieldByName(QStringLiteral("Description"))->SetAsString(type.FieldByName(QStringLiteral("IvDescription"))->AsString());
            ds.FieldByName(QStringLiteral("DescShort"))->SetAsString(type.FieldByName(QStringLiteral("IvDescShort"))->AsString());
        }
        // The company table may be closed or empty while this one is read; the name then stays
        // unset.
        if (m_companyMain->Active() && !m_companyMain->IsEmpty())
            ds.FieldByName(QStringLiteral("CompanyName"))->SetAsString(m_companyMain->FieldByName(QStringLiteral("Name1"))->AsString());
    });

    m_invMasterList = std::make_unique<db::Table>(m_temp, QStringLiteral("IDRSEL"));
    m_invMasterList->AddCalcField(QStringLiteral("Description"), db::FieldType::String, 40);
    m_invMasterList->SetOnCalcFields([this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("Description"))
            ->SetAsString(InventoryDescription(ds.FieldByName(QStringLiteral("IvTagType"))->AsString(),
                                               ds.FieldByName(QStringLiteral("IvSeries"))->AsString()));
    });
    // Second step of the chain: the selection's current IvMasterID picks the location rows here,
    // and the current location row's IvLocMasterID picks the detail rows below. Moving in the
    // selection therefore decides what both lower tables show.
    m_invLocMaster = std::make_unique<db::Table>(m_data, QStringLiteral("MAILOCMST"));
    m_invLocMaster->SetIndexName(QStringLiteral("byMasterLocSer"));
    m_invLocMaster->SetMasterSource(m_invMasterList.get(), QStringLiteral("IvMasterID"));
    m_invLocMaster->AddCalcField(QStringLiteral("LocationName"), db::FieldType::String, 20);
    m_invLocMaster->SetOnCalcFields([this](db::DataSet& ds) {
        ds.FieldByName(QStringLiteral("LocationName"))
            ->SetAsString(LocationName(ds.FieldByName(QStringLiteral("LocationID"))->AsInteger()));
    });
    m_invDetail = std::make_unique<db::Table>(m_data, QStringLiteral("MAIDET"));
    m_invDetail->SetIndexName(QStringLiteral("byLocMaster"));
    m_invDetail->SetMasterSource(m_invLocMaster.get(), QStringLiteral("IvLocMasterID"));
    m_invDetail->AddCalcField(QStringLiteral("Status"), db::FieldType::String, 12);
    m_invDetail->SetOnCalcFields([](db::DataSet& ds) {
        // The description comes from another data module, looked for at each record and not at
        // construction. While there is none, Status stays unset.
        if (dmPELLOXInv)
            ds.FieldByName(QStringLiteral("Status"))
                ->SetAsString(dmPELLOXInv->InvStatusDesc(ds.FieldByName(QStringLiteral("IvStat"))->AsString()));
    });
    m_invDesc = std::make_unique<db::Table>(m_tbls, QStringLiteral("Maivcode"));
    m_invDesc->SetIndexName(QStringLiteral("byTagType"));
    m_location = std::make_unique<db::Table>(m_data, QStringLiteral("MALOCATN"));
    m_location->SetIndexName(QStringLiteral("byCompany"));
}

TdmPELLOXRpts::~TdmPELLOXRpts()
{
    // Details first, so that no link outlives its master.
    for (db::Table* table : {m_invDetail.get(), m_invLocMaster.get(), m_invMst.get()}) {
        // An exception that left a destructor would end the program, so each Close is guarded on
        // its own and a failure does not keep the remaining tables from being closed.
        try {
            table->Close();
        } catch (...) {
            // Closing on the way out: nothing more to do with it.
        }
        // Outside the try, so the link is cut even when Close failed.
        table->SetMasterSource(nullptr, QString());
    }
}

// --- the registration of a report --------------------------------------------------

bool TdmPELLOXRpts::OpenRegtForReport(int companyId, const QString& control)
{
    // Closed first so that the query runs anew with the new values. It stays open on return, also
    // when nothing was found, which is why the readers below test both for an open query and for
    // an empty one.
    m_regtRpt->Close();
    m_regtRpt->SetParam(kCompanyId, companyId);
    m_regtRpt->SetParam(kControl, control);
    m_regtRpt->Open();
    return !m_regtRpt->IsEmpty();
}

QString TdmPELLOXRpts::RegtText(const QString& field) const
{
    if (!m_regtRpt->Active() || m_regtRpt->IsEmpty())
        return {};
    // Trimmed so that a value padded with blanks still equals the status and type constants it is
    // compared with.
    return m_regtRpt->FieldByName(field)->AsString().trimmed();
}

double TdmPELLOXRpts::RegtAmount(const QString& field) const
{
    if (!m_regtRpt->Active() || m_regtRpt->IsEmpty())
        return 0;
    return m_regtRpt->FieldByName(field)->AsFloat();
}

bool TdmPELLOXRpts::IsRegtComplete() const { return RegtText(QStringLiteral("Status")) == RegtStatus::Complete; }

bool TdmPELLOXRpts::TransTakesPlate() const
{
    // Needs its own test: without a row the type would be empty, and the negation below could turn
    // that into a registration that takes a plate.
    if (!m_regtRpt->Active() || m_regtRpt->IsEmpty())
        return false;
    // The renewal family takes no plate.
    return !RegtTransType::IsRenewalFamily(ReportTransType());
}

QString TdmPELLOXRpts::ReportTransType() const { return RegtText(QStringLiteral("TransType")); }
bool TdmPELLOXRpts::HasTitleFee() const { return RegtAmount(QStringLiteral("TitleFee")) > 0; }

double TdmPELLOXRpts::GetRegistrationFees() const
{
    // Leaves out the title fee, unlike the calculated CalcRegFee. With RegtFee 60, PltTransFee 25,
    // TitleFee 75 and VehSalesTax 500 this gives 85, GetTotalFees 660, and CalcRegFee 160.
    return RegtAmount(QStringLiteral("RegtFee")) + RegtAmount(QStringLiteral("PltTransFee"));
}

double TdmPELLOXRpts::GetTotalFees() const
{
    return GetRegistrationFees() + RegtAmount(QStringLiteral("TitleFee")) + RegtAmount(QStringLiteral("VehSalesTax"));
}

bool TdmPELLOXRpts::HasRmvErrorMessages(int companyId, const QString& control)
{
    // Uses the query that qryRegtMsgs hands out and closes it at the end, so a caller that had it
    // open loses its rows and position.
    m_regtMsgs->Close();
    m_regtMsgs->SetParam(kCompanyId, companyId);
    m_regtMsgs->SetParam(kControl, control);
    m_regtMsgs->Open();
    bool found = false;
    // The first hit ends both loops. Each row has the columns Msg1 to Msg10, and the code may
    // stand anywhere within the text.
    for (m_regtMsgs->First(); !found && !m_regtMsgs->Eof(); m_regtMsgs->Next()) {
        for (int i = 1; i <= 10 && !found; ++i) {
            const QString message = m_regtMsgs->FieldByName(QStringLiteral("Msg%1").arg(i))->AsString();
            found = message.contains(QLatin1String("9998F")) || message.contains(QLatin1String("9999F"));
        }
    }
    m_regtMsgs->Close();
    return found;
}

void TdmPELLOXRpts::CountTransTypes(const QStringList& controls, int& renewals, int& cancellations, int& others)
{
    // Set to zero here, so the counts are those of this call alone. Four numbers, one a renewal,
    // one a cancellation, one of another type and one without a registration, give 1, 1 and 1. A
    // number listed twice counts twice.
    renewals = 0;
    cancellations = 0;
    others = 0;
    for (const QString& control : controls) {
        m_transType->Close();
        // The company comes from the session here, while the other registration methods are handed
        // theirs.
        m_transType->SetParam(kCompanyId, ActiveCompanyId());
        m_transType->SetParam(kControl, control);
        m_transType->Open();
        if (m_transType->IsEmpty())
            continue;
        const QString type = m_transType->FieldByName(QStringLiteral("TransType"))->AsString().trimmed();
        // Compared with the one renewal type, not with the whole family as in TransTakesPlate: a
        // different type of that family is not counted as a renewal.
        if (type == RegtTransType::Renewal)
            ++renewals;
        else if (type == RegtTransType::RegCancel)
            ++cancellations;
        else
            ++others;
    }
    m_transType->Close();
}

QString TdmPELLOXRpts::GetBodyTypeDesc(const QString& userBodyCode, const QString& regType)
{
    db::Query query(m_tbls, Sql(BodyTypeSql));
    query.SetParam(QStringLiteral("UserBodyCode"), userBodyCode);
    query.SetParam(QStringLiteral("RegType"), regType);
    query.Open();
    // Code and registration type must both match. A code known only under another registration
    // type comes back as it was given, so the caller still has something to print.
    return query.IsEmpty() ? userBodyCode : query.FieldByName(QStringLiteral("DMVDesc"))->AsString();
}

QString TdmPELLOXRpts::GetVehInqFlag(const QString& code)
{
    db::Query query(m_tbls, Sql(LookupFlagSql));
    // Lookup rows are told apart by table name and code together; the fixed name keeps an equal
    // code of another list from matching.
    query.SetParam(QStringLiteral("TableName"), QStringLiteral("VEHINQTABLE"));
    query.SetParam(QStringLiteral("Code"), code);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("Flag1"))->AsString();
}

// --- calculated fields -------------------------------------------------------------

void TdmPELLOXRpts::FeesCalcFields(db::DataSet& dataSet)
{
    // Sums in Currency, whereas GetTotalFees adds the same four amounts as double.
    const auto amount = [&dataSet](const char* name) {
        return dataSet.FieldByName(QString::fromLatin1(name))->AsCurrency();
    };
    const Currency regFee = amount("RegtFee") + amount("TitleFee") + amount("PltTransFee");
    dataSet.FieldByName(QStringLiteral("CalcRegFee"))->SetAsCurrency(regFee);
    dataSet.FieldByName(QStringLiteral("TotalFees"))->SetAsCurrency(regFee + amount("VehSalesTax"));
    dataSet.FieldByName(QStringLiteral("TrType"))
        ->SetAsString(QString(RmvClassOf(dataSet.FieldByName(QStringLiteral("TransType"))->AsString())));
}

QString TdmPELLOXRpts::InventoryDescription(const QString& tagType, const QString& series)
{
    db::Query query(m_tbls, Sql(TagDescSql));
    query.SetParam(QStringLiteral("IvTagType"), tagType);
    query.Open();
    if (query.IsEmpty())
        return QStringLiteral("UNKNOWN");
    QString description = query.FieldByName(QStringLiteral("IvDescription"))->AsString();
    // Only this type carries its series: the description "DECAL" with series "24" becomes "DECAL
    // 24", while other types return the description alone.
    if (tagType.trimmed() == QLatin1String("DEC"))
        description += QLatin1Char(' ') + series;
    return description;
}

QString TdmPELLOXRpts::LocationName(int locationId)
{
    // Runs a query on every call, and the location table's handler calls it for each record it
    // calculates.
    db::Query query(m_data, Sql(LocationSql));
    query.SetParam(QStringLiteral("LocationID"), locationId);
    query.Open();
    return query.IsEmpty() ? QStringLiteral("Unknown") : query.FieldByName(QStringLiteral("Name"))->AsString();
}

// --- the module in the start-up ----------------------------------------------------

void CreateReportModules(AppContext& context)
{
    // A second call keeps the module already there, and with it the datasets that others may be
    // using. The program's folders must be set before the first call, since the constructor throws
    // without them.
    if (!context.Holds<TdmPELLOXRpts>())
        context.Install(std::make_unique<TdmPELLOXRpts>());
}
