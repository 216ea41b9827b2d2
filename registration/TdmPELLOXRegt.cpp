/*
 * Builds the datasets of the registration module on one shared database and holds the rules that
 * keep their rows consistent. Build creates each dataset, gives most of them an order, links some
 * to a company table and hooks the handlers in; it leaves them all closed, and the destructor
 * undoes the links. SetStatusTextAndFullName and ApplyHostFields are static and work on whatever
 * row they are handed, so a cursor outside the module can use them too; both write into the row
 * without posting it. The recover list has its own chain around a post: defaults for a new row, a
 * check before, a message on a key clash and a notice after.
 */
#include "TdmPELLOXRegt.h"

#include "TRegtEncTable.h"
#include "TRegtRow.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "data/DatabaseRoutines.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "records/RegtTexts.h"
#include "records/TBlobAddress.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"
#include "records/RegtTransTypes.h"
#include "data/CompanyRow.h"

#include <exception>
#include <utility>


namespace {

const QString RegtTableName = QStringLiteral("MAREGT");
const QString TemplateTableName = QStringLiteral("MAREGTPT");
const QString ImportTableName = QStringLiteral("MAIMPEXP");
const QString CompanyControlOrder = QStringLiteral("CompanyId;Control");
const QString CompanyIdField = QStringLiteral("CompanyId");
const QString ListSql = QStringLiteral("SELECT CompanyID, Control, RegtType, TransDesc, Status, StatusText, StatDate, "
                                       "Validated, Selected, ProcDate, PlateNo, StickerNo, Errors, TransType, FullName "
                                       "FROM MaRegt");
const QString DecalSql = QStringLiteral("SELECT CompanyId, Control, Status FROM MAREGT "
                                        "WHERE CompanyId = :CompId AND Status = 'H'");
const QString TemplateInUse = QStringLiteral("This template is being edited or has been deleted by another user.");
const QString ControlRequired = QStringLiteral("Control number must have a value.");
const QString ControlExists = QStringLiteral("Control number already exists.");

// The field is used without a null check, so the column must exist in the table; CopyDate uses
// FindField for names that may be absent.
QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QLatin1String(column))->AsString();
}

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QLatin1String(column))->SetAsString(value);
}

void CopyText(db::DataSet& table, const char* from, const char* to)
{
    SetText(table, to, Text(table, from));
}

// A date of an enciphered date column goes through its companion ("Owner2DOBCalc" for
// Owner2DOB), which reads and writes the text of the base column as a date; without a
// cipher (no companions) the base text is copied as it stands.
void CopyDate(db::DataSet& table, const char* fromBase, const char* toBase)
{
    const QString suffix = QStringLiteral("Calc");
    db::Field* from = table.FindField(QLatin1String(fromBase) + suffix);
    db::Field* to = table.FindField(QLatin1String(toBase) + suffix);
    // Both companions are needed. If just one of them exists, the base text is copied as when
    // there is none.
    if (from && to)
        to->SetAsDateTime(from->AsDateTime());
    else
        CopyText(table, fromBase, toBase);
}

// A colour pair of the host: "0B" is the one-letter code B, anything else stays as sent.
QString ColourOfPair(const QString& pair)
{
    // "0B" gives "B" and "12" stays "12". A lone "0" gives an empty text, because nothing follows
    // it.
    return pair.startsWith(QLatin1Char('0')) ? pair.mid(1, 1) : pair;
}

} // namespace

TdmPELLOXRegt::TdmPELLOXRegt(TdmMASS* companies)
{
    Build(companies);
}

TdmPELLOXRegt::TdmPELLOXRegt()
{
    // Takes the company module as it is at this moment: if dmMASS is null now, the datasets stay
    // unlinked, and setting it later does not link them.
    Build(dmMASS);
}

TdmPELLOXRegt::~TdmPELLOXRegt()
{
    // Detail links point at the company module's tables: let go of them first.
    for (db::DataSet* dataSet : {static_cast<db::DataSet*>(m_regtRcvr.get()),
                                 static_cast<db::DataSet*>(m_regtList.get()), static_cast<db::DataSet*>(m_recover.get()),
                                 static_cast<db::DataSet*>(m_regtTemplate.get()),
                                 static_cast<db::DataSet*>(m_regtTemplateMaint.get())}) {
        // Each dataset has its own try, so one that fails to close does not keep the others open,
        // and no exception leaves the destructor, which would end the program.
        try {
            if (dataSet)
                dataSet->Close();
        } catch (...) {
            // Closing on the way out: nothing more to do with it.
        }
    }
    // A second pass, so that all five are closed before the first link is cut. A dataset that
    // Build newly links to a company table has to be added to both lists.
    for (db::Table* table : {static_cast<db::Table*>(m_regtRcvr.get()),
                             static_cast<db::Table*>(m_regtList.get()), static_cast<db::Table*>(m_recover.get()),
                             static_cast<db::Table*>(m_regtTemplate.get()),
                             static_cast<db::Table*>(m_regtTemplateMaint.get())}) {
        if (table)
            table->SetMasterSource(nullptr, QString());
    }
}

void TdmPELLOXRegt::Build(TdmMASS* companies)
{
    // Checked first, because the next statement reads the data folder through this pointer.
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    // Has to come before any dataset is made: each one is constructed with m_database.
    SetDatabasePath(&m_database, KELBApplication->DataFolder());

    const auto encTable = [this](const QString& name) { return std::make_unique<TEncTable>(m_database, name); };
    db::Table* activeCompany = companies ? companies->CompanyMainTbl() : nullptr;
    // Does nothing without a company table. The tables passed to it are ordered by CompanyId
    // first, the column the link matches on.
    const auto followActive = [activeCompany](db::Table& table) {
        if (activeCompany)
            table.SetMasterSource(activeCompany, CompanyIdField);
    };

    m_regtRcvr = encTable(RegtTableName);
    m_regtRcvr->SetIndexFieldNames(CompanyControlOrder);
    followActive(*m_regtRcvr);
    // Among the datasets made here, this is the one that gets the row rules. RegtFindTbl is on the
    // same table without the handler, so Build gives a post through it no derived StatusText,
    // TransDesc or FullName.
    m_regtRcvr->SetBeforePost([](db::DataSet& ds) { SetStatusTextAndFullName(ds); });

    m_regtFind = encTable(RegtTableName);

    m_regtList = encTable(QStringLiteral("MAREGTLST"));
    m_regtList->SetIndexFieldNames(CompanyControlOrder);
    followActive(*m_regtList);

    m_regtMsg = std::make_unique<db::Table>(m_database, QStringLiteral("MAREGMSG"));

    m_recover = std::make_unique<TModuleTable>(m_database, QStringLiteral("MARECOVR"));
    m_recover->SetIndexFieldNames(CompanyIdField);
    followActive(*m_recover);
    // These handlers keep a pointer to the module, so the dataset must not outlive it; the module
    // owns the dataset and cannot be copied, which keeps that true.
    m_recover->SetOnNewRecord([this](db::DataSet& ds) { RecoverTblNewRecord(ds); });
    m_recover->SetBeforePost([this](db::DataSet& ds) { RecoverTblBeforePost(ds); });
    m_recover->SetOnPostError(
        [this](db::DataSet& ds, const EDatabaseError& e) { return RecoverTblPostError(ds, e); });
    m_recover->SetAfterPost([this](db::DataSet& ds) { RecoverTblAfterPost(ds); });

    m_regtTemplate = std::make_unique<TRegtEncTable>(m_database, TemplateTableName);
    m_regtTemplate->SetIndexFieldNames(CompanyIdField);
    followActive(*m_regtTemplate);
    m_regtTemplate->SetOnDeleteError(
        [this](db::DataSet& ds, const EDatabaseError& e) { return RegtTemplateTblDeleteError(ds, e); });

    m_regtTemplateMaint = encTable(TemplateTableName);
    m_regtTemplateMaint->SetIndexFieldNames(CompanyIdField);
    if (companies)
        m_regtTemplateMaint->SetMasterSource(companies->CompanyTbl(), CompanyIdField);
    m_regtTemplateRegt = encTable(TemplateTableName);
    m_regtTemplateRegt->SetIndexName(QStringLiteral("byName"));

    m_regtImport = encTable(ImportTableName);
    m_regtImport->SetIndexName(QStringLiteral("byLastName"));
    // Name is no stored column: it has to be added here so that the handler set on the next line
    // has a field to write to.
    m_regtImport->AddCalcField(QStringLiteral("Name"), db::FieldType::String, 60);
    m_regtImport->SetOnCalcFields([this](db::DataSet& ds) { RegtImportTblCalcFields(ds); });
    m_regtImportInd = encTable(ImportTableName);

    m_regtXMLImport = encTable(QStringLiteral("MAREGTIMPORT"));
    m_regtXMLImport->SetIndexFieldNames(CompanyControlOrder);

    m_rlst = std::make_unique<db::Table>(m_database, QStringLiteral("MARLST"));

    m_qryRegt = std::make_unique<TEncQuery>(m_database, ListSql);
    m_sqDecal = std::make_unique<TEncQuery>(m_database, DecalSql);
}

// The module keeps ownership of what these return; the pointers end with the module and must not
// be deleted by a caller.
TEncTable* TdmPELLOXRegt::RegtRcvrTbl() const { return m_regtRcvr.get(); }
TEncTable* TdmPELLOXRegt::RegtFindTbl() const { return m_regtFind.get(); }
TEncTable* TdmPELLOXRegt::RegtListTbl() const { return m_regtList.get(); }
db::Table* TdmPELLOXRegt::RegtMsgTbl() const { return m_regtMsg.get(); }
TModuleTable* TdmPELLOXRegt::RecoverTbl() const { return m_recover.get(); }
TEncTable* TdmPELLOXRegt::RegtTemplateTbl() const { return m_regtTemplate.get(); }
TEncTable* TdmPELLOXRegt::RegtTemplateMaintTbl() const { return m_regtTemplateMaint.get(); }
TEncTable* TdmPELLOXRegt::RegtTemplateRegtTbl() const { return m_regtTemplateRegt.get(); }
TEncTable* TdmPELLOXRegt::RegtImportTbl() const { return m_regtImport.get(); }
TEncTable* TdmPELLOXRegt::RegtImportIndTbl() const { return m_regtImportInd.get(); }
TEncTable* TdmPELLOXRegt::RegtXMLImportTbl() const { return m_regtXMLImport.get(); }
db::Table* TdmPELLOXRegt::RlstTbll() const { return m_rlst.get(); }
TEncQuery* TdmPELLOXRegt::qryRegt() const { return m_qryRegt.get(); }
TEncQuery* TdmPELLOXRegt::sqDecal() const { return m_sqDecal.get(); }

db::DataSet* TdmPELLOXRegt::FindDataSet(const QString& name) const
{
    // The names are matched whole but in any case, so "regtrcvrtbl" finds RegtRcvrTbl. A new
    // dataset needs an entry here to be found by name.
    const std::pair<const char*, db::DataSet*> dataSets[] = {
        {"RegtRcvrTbl", m_regtRcvr.get()},
        {"RegtFindTbl", m_regtFind.get()},
        {"RegtListTbl", m_regtList.get()},
        {"RegtMsgTbl", m_regtMsg.get()},
        {"RecoverTbl", m_recover.get()},
        {"RegtTemplateTbl", m_regtTemplate.get()},
        {"RegtTemplateMaintTbl", m_regtTemplateMaint.get()},
        {"RegtTemplateRegtTbl", m_regtTemplateRegt.get()},
        {"RegtImportTbl", m_regtImport.get()},
        {"RegtImportIndTbl", m_regtImportInd.get()},
        {"RegtXMLImportTbl", m_regtXMLImport.get()},
        {"RlstTbll", m_rlst.get()},
        {"qryRegt", m_qryRegt.get()},
        {"sqDecal", m_sqDecal.get()},
    };
    for (const auto& [dataSetName, dataSet] : dataSets)
        if (name.compare(QLatin1String(dataSetName), Qt::CaseInsensitive) == 0)
            return dataSet;
    return nullptr;
}

// --- row rules ---------------------------------------------------------------------

void TdmPELLOXRegt::SetStatusTextAndFullName(db::DataSet& table)
{
    // The default comes before everything that reads the status: a row saved with an empty Status
    // gets the StatusText of "A", not that of an empty code.
    db::Field* status = table.FieldByName(QStringLiteral("Status"));
    if (status->AsString().isEmpty())
        status->SetAsString(QStringLiteral("A"));
    db::Field* selected = table.FieldByName(QStringLiteral("Selected"));
    if (status->AsString() == RegtStatus::Complete && selected->AsBoolean())
        selected->SetAsBoolean(false);

    // Both texts are derived again at each run, so a value written into StatusText or TransDesc by
    // hand does not survive the rules.
    SetText(table, "StatusText", RegtStatusText(status->AsString()));
    SetText(table, "TransDesc", TransTypeText(Text(table, "TransType")));

    // The first character alone decides here, whereas ApplyHostFields takes a row as leased only
    // when the whole Owner1Type is "L".
    const QString ownerType = Text(table, "Owner1Type").left(1);
    QString fullName;
    // A company name runs on from one column into the other with no separator: "ACME MOTOR" and "S
    // INC" give "ACME MOTORS INC". The other two types get a comma even when a part is empty, so
    // "SMITH" without a first name gives "SMITH, ".
    if (ownerType == QLatin1String("C"))
        fullName = Text(table, "Owner1LastName") + Text(table, "Owner1FirstName");
    else if (ownerType == QLatin1String("I"))
        fullName = Text(table, "Owner1LastName") + QStringLiteral(", ") + Text(table, "Owner1FirstName");
    else if (ownerType == QLatin1String("L"))
        fullName = Text(table, "Lessee1LastName") + QStringLiteral(", ") + Text(table, "Lessee1FirstName");
    // Written in every case: for another owner type fullName is still empty and clears the name
    // left from before.
    SetText(table, "FullName", fullName);
}

// --- host values into the row -------------------------------------------------------

void TdmPELLOXRegt::ApplyHostFields(db::DataSet& table)
{
    // Settled once at the start, since it picks between the owner and lessee columns in most of
    // the steps below.
    const bool leased = Text(table, "Owner1Type") == QLatin1String("L");
    const auto individual = [&table](const char* typeColumn) { return Text(table, typeColumn) == QLatin1String("I"); };

    // 1-3. The identifiers the host returned go to the licence or the FID column by the
    // party's type.
    const QString owner1Id = Text(table, "Owner1ID");
    // An empty identifier is skipped, so a reply without one keeps the number the row already has.
    // The same holds for the other two.
    if (!owner1Id.isEmpty())
        SetText(table, individual("Owner1Type") ? "Owner1DL" : "Owner1FID", owner1Id);
    const QString owner2Id = Text(table, "Owner2ID");
    if (!owner2Id.isEmpty()) {
        if (!leased)
            SetText(table, individual("Owner2TypeHost") ? "Owner2DL" : "Owner2FID", owner2Id);
        else
            SetText(table, individual("Lessee2Type") ? "Lessee2DL" : "Lessee2FID", owner2Id);
    }
    const QString lessee1Id = Text(table, "Lessee1ID");
    if (!lessee1Id.isEmpty())
        SetText(table, individual("Lessee1Type") ? "Lessee1DL" : "Lessee1FID", lessee1Id);

    // 4. Address change and the first party's address flag.
    CopyText(table, "AddrChangeHost", "AddrChange");
    // This copy and the one above have no test for empty, so an empty host value blanks the row's
    // own flag.
    CopyText(table, "Owner1AddHost", leased ? "Lessee1Add" : "Owner1Add");

    // 5. The second party as the host knows it.
    if (!Text(table, "Owner2TypeHost").isEmpty()) {
        // A filled Owner2TypeHost stands for the whole party: once it is there, all parts are
        // copied, and an empty host part clears the matching column of the row.
        const char* prefix = leased ? "Lessee2" : "Owner2";
        // Joins the column name, as "Lessee2" and "DOB" to "Lessee2DOB". The result is a
        // temporary, so its constData may be used only within the statement that makes it.
        const auto to = [prefix](const char* part) { return QByteArray(prefix) + part; };
        const struct {
            const char* from;
            const char* part;
        } party[] = {
            {"Owner2TypeHost", "Type"},         {"Owner2FirstNameHost", "FirstName"},
            {"Owner2MiddleNameHost", "MiddleName"}, {"Owner2LastNameHost", "LastName"},
            {"Owner2AddHost", "Add"},           {"Owner2SuffixHost", "Suffix"},
        };
        for (const auto& p : party)
            CopyText(table, p.from, to(p.part).constData());
        // Kept out of the list above because a date may have to go through its companion field,
        // which CopyText does not do.
        CopyDate(table, "Owner2DOBHost", to("DOB").constData());
    }

    // 6. Licence state and FID pairs: characters 1-2 the state, 3-11 the number.
    const auto splitStateAndFid = [&table](const char* host, const char* state, const char* fid) {
        // "MAABCDEFGHI" gives the state "MA" and the number "ABCDEFGHI". Anything after character
        // 11 is dropped, and a value of just two characters sets the number to empty.
        const QString value = Text(table, host);
        if (value.isEmpty())
            return;
        SetText(table, state, value.left(2));
        SetText(table, fid, value.mid(2, 9));
    };
    // Runs after the identifiers were stored, so where both steps fill the same FID column, the
    // number from this pair is the one that stays.
    splitStateAndFid("Owner1DLStSSNHost", leased ? "Lessee1DLState" : "Owner1DLState",
                     leased ? "Lessee1FID" : "Owner1FID");
    splitStateAndFid("Owner2DLStSSNHost", leased ? "Lessee2DLState" : "Owner2DLState",
                     leased ? "Lessee2FID" : "Owner2FID");

    // 7. Two colour pairs.
    const QString colours = Text(table, "VehColors");
    // "0B12" splits into "0B" and "12" and is stored as "B" and "12". With "0B" alone the second
    // pair is empty and VehSecondColor keeps its value.
    const QString primary = colours.mid(0, 2);
    if (!primary.isEmpty())
        SetText(table, "VehPrimColor", ColourOfPair(primary));
    const QString second = colours.mid(2, 2);
    if (!second.isEmpty())
        SetText(table, "VehSecondColor", ColourOfPair(second));

    // 8. Previous title: a two-letter state with its number, or a Vozorezodizid number
    // alone in the state field.
    const QString previousState = Text(table, "VehPrvTitleStHost");
    // The length tells the two forms apart: "NH" is a state, and its number comes from
    // VehPrvTitleHost; any other length is itself the number, filed under "MA" without reading
    // VehPrvTitleHost. An empty field leaves both columns alone.
    if (previousState.size() == 2) {
        SetText(table, "VehPrvTitleSt", previousState);
        CopyText(table, "VehPrvTitleHost", "VehPrvTitleNbr");
    } else if (!previousState.isEmpty()) {
        SetText(table, "VehPrvTitleSt", QStringLiteral("MA"));
        SetText(table, "VehPrvTitleNbr", previousState);
    }

    // 9. Plate type from the host's type and colour. The host names the RMV's type; the
    // row's own type is the inventory code that type stands for (a PASSENGER plate goes out
    // as "PAS", which in the inventory's codes is PASSENGER SPECIAL).
    const QString typeColour = Text(table, "PlateTypeColor");
    // The position is -1 when there is no slash, which the branches below test together with
    // newIssue.
    const qsizetype slash = typeColour.indexOf(QLatin1Char('/'));
    const bool newIssue = RegtTransType::IssuesPlate(Text(table, "TransType"));
    // Without the reference tables the host's text stands as it came: the reply is taken
    // all the same.
    const auto kelbTypeOf = [&table](const QString& rmvType) {
        // The lookup also takes the row's present PlateTypeKELB, so it has to run before that
        // column is overwritten; below, the call is evaluated before SetText writes its result.
        QString code;
        if (dmPELLOXTbls) {
            try {
                code = dmPELLOXTbls->GetKELBPlateType(rmvType, Text(table, "PlateTypeKELB"));
            } catch (const std::exception&) {
                // A failed lookup is treated like one that found nothing: the code is empty and
                // the host's own text is returned.
                code.clear();
            }
        }
        return code.isEmpty() ? rmvType : code;
    };
    // With "PAN/RED" the type is "PAN", and PlateTypeColor is cut down to it too, so the colour is
    // no longer in the row afterwards. Without a slash the whole text is the type.
    if (!newIssue || slash >= 0) {
        const QString type = slash >= 0 ? typeColour.left(slash) : typeColour;
        SetText(table, "PlateTypeColor", type);
        SetText(table, "PlateType", type);
        SetText(table, "PlateTypeKELB", kelbTypeOf(type));
    } else if (typeColour.left(3) != QLatin1String("PAS")) {
        // A new plate of another type: the whole text is taken as the type, and PlateTypeColor
        // stays as it came.
        SetText(table, "PlateType", typeColour);
        SetText(table, "PlateTypeKELB", kelbTypeOf(typeColour));
    } else {
        SetText(table, "PlateType", QStringLiteral("PAS"));
        // The code is put together here without the lookup, from "P" and the two characters after
        // "PAS": "PASXY" gives "PXY". "PASRW" would give "PRW", which is replaced by "PRT".
        QString kelbType = QStringLiteral("P") + typeColour.mid(3, 2);
        if (kelbType == QLatin1String("PRW"))
            kelbType = QStringLiteral("PRT");
        SetText(table, "PlateTypeKELB", kelbType);
    }
}

QString TdmPELLOXRegt::ImportListName(const QString& owner1Type, const QString& owner1LastName,
                                      const QString& lessee1LastName)
{
    if (owner1Type != QLatin1String("L"))
        return owner1LastName;
    // "ACME LEASING" with lessee "JONES" gives "ACME/JONES". A name without a blank is used whole,
    // and one that starts with a blank leaves nothing before the slash.
    const qsizetype blank = owner1LastName.indexOf(QLatin1Char(' '));
    return (blank >= 0 ? owner1LastName.left(blank) : owner1LastName) + QLatin1Char('/') + lessee1LastName;
}

// --- recover list -----------------------------------------------------------------------

void TdmPELLOXRegt::RecoverTblNewRecord(db::DataSet& dataSet)
{
    // Stays empty when no company is active (id 0), and DealerNbr is then set to empty without a
    // lookup.
    QString dmvCode;
    if (ActiveCompanyId() != 0)
        dmvCode = CompanyText(m_database, ActiveCompanyId(), "DMVCode");
    SetText(dataSet, "DealerNbr", dmvCode);
    SetText(dataSet, "Msg1", QStringLiteral("Ready"));
}

void TdmPELLOXRegt::RecoverTblBeforePost(db::DataSet& dataSet)
{
    // A control number of blanks alone counts as empty.
    if (Text(dataSet, "Control").trimmed().isEmpty()) {
        ShowMessageOk(ControlRequired, mtError);
        // The throw is what stops the post. The clerk has been told by then, and EAbort itself is
        // silent.
        throw EAbort(QStringLiteral("Post of MARECOVR abandoned"));
    }
}

TDataAction TdmPELLOXRegt::RecoverTblPostError(db::DataSet&, const EDatabaseError& error)
{
    // Only a duplicate key is explained here. Any other error is handed back to the dataset with
    // Fail, so that it is not hidden behind a wrong message.
    if (error.ErrorCode() != EDatabaseError::KeyViolation)
        return TDataAction::Fail;
    ShowMessageOk(ControlExists, mtError);
    return TDataAction::Abort;
}

bool TdmPELLOXRegt::RecoverListHasRows() const
{
    // Asks the database itself, because RecoverTbl follows the active company and would miss the
    // rows of others. EXISTS returns one row with 0 or 1 in any case, so N can be read without a
    // test for an empty result.
    db::Query rows(m_database, QStringLiteral("SELECT EXISTS (SELECT 1 FROM MARECOVR) AS N"));
    rows.Open();
    const bool any = rows.FieldByName(QStringLiteral("N"))->AsInteger() > 0;
    rows.Close();
    return any;
}

void TdmPELLOXRegt::RecoverTblAfterPost(db::DataSet&)
{
    // The test is needed because calling an empty std::function throws; it also saves the query
    // when nobody listens.
    if (m_onRecoverListChanged)
        m_onRecoverListChanged(RecoverListHasRows());
}

// --- templates and the import list ----------------------------------------------------------

TDataAction TdmPELLOXRegt::RegtTemplateTblDeleteError(db::DataSet&, const EDatabaseError&)
{
    // The error is not looked at: whatever made the delete fail, the clerk sees this one text.
    ShowMessageOk(TemplateInUse, mtWarning);
    return TDataAction::Abort;
}

void TdmPELLOXRegt::RegtImportTblCalcFields(db::DataSet& dataSet)
{
    // Computed from three columns of the same row and written to the calculated field alone, so
    // nothing stored in MAIMPEXP changes.
    SetText(dataSet, "Name",
            ImportListName(Text(dataSet, "Owner1Type"), Text(dataSet, "Owner1LastName"),
                           Text(dataSet, "Lessee1LastName")));
}
