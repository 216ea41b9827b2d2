/*
 * Creates and upgrades the company and location tables of a folder, and serves the program's reads
 * and edits of them. One database is shared by a set of table objects, each with its own position;
 * opening or closing a company table takes its location tables along. Control numbers are drawn
 * from the active company's row by an update that succeeds only if the counter still has the
 * expected value. A new location gets a provisional id when it is begun, a name check before the
 * post, and its final id inside the transaction that inserts it.
 */
#include "data/TdmMASS.h"

#include "data/DatabaseRoutines.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/RegistrationTables.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"
#include "ui/MessageBoxes.h"
#include "data/CompanyRow.h"

#include <QDir>

#include <utility>
#include <vector>


namespace {

// The SQL texts further down spell the table names out themselves, so a change here does not reach
// them.
const QString CompanyTableName = QStringLiteral("MACOMPNY");
const QString LocationTableName = QStringLiteral("MALOCATN");
// Shared by the check before a post and by the handler of a refused post, so the user reads the
// same text whichever of them finds the duplicate.
const QString LocationExists = QStringLiteral("Location already exists.");

// How often a control number is tried again when another station changed the counter
// between our read and our update. Inside the write transaction that cannot happen; the
// bound only keeps a damaged database from looping for ever.
constexpr int ControlNumberTries = 10;
// Characters of the ControlNo column and of the text the step works on.
constexpr int ControlNoWidth = 8;
constexpr int ControlStepWidth = 10;

// Throws a database error instead of dereferencing null, so callers that already catch
// EDatabaseError cover this case too.
const TKELBApplication& Environment()
{
    if (!KELBApplication)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The program's folders are not set."));
    return *KELBApplication;
}

// An empty name stands for the data folder; any other name gets a trailing slash.
QString FolderOrData(const QString& folder)
{
    return folder.isEmpty() ? Environment().DataFolder() : IncludeTrailingSlash(folder);
}

// Relative paths, doubled slashes and ".." are resolved before comparing. What remains is a plain
// text comparison, so letter case counts and symbolic links are not followed.
bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// Turns a missing layout into an exception, so callers can use the reference without a test.
const TableLayout& LayoutOf(const QString& tableName)
{
    const TableLayout* layout = FindTableLayout(tableName);
    if (!layout)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No layout for table %1.").arg(tableName));
    return *layout;
}

void CreateMassTable(const QString& folder, const QString& tableName)
{
    db::Database::ForFolder(folder)->CreateTable(TableDefFromLayout(LayoutOf(tableName), LayoutColumns::Created));
}

// Opens a table of a folder for the copy-back; null after the error box.
std::unique_ptr<db::Table> OpenForCopy(const QString& folder, const QString& tableName, const QString& failureText)
{
    try {
        auto table = std::make_unique<db::Table>(db::Database::ForFolder(folder), tableName);
        table->Open();
        return table;
    } catch (const EDatabaseError&) {
        ShowMessageOk(failureText, mtError);
        return nullptr;
    }
}

// Fills the new company table from its archived copy: every row, each column whose
// name and type both match. Runs inside the upgrade's transaction.
bool CopyCompanyRows(const QString& folder, const QString& archiveFolder)
{
    // Both tables are opened before anything is written, so a failed open returns false with the
    // new table still empty.
    std::unique_ptr<db::Table> archived =
        OpenForCopy(archiveFolder, CompanyTableName, QStringLiteral("Error opening archive company table."));
    if (!archived)
        return false;
    std::unique_ptr<db::Table> fresh =
        OpenForCopy(folder, CompanyTableName, QStringLiteral("Error opening new company table."));
    if (!fresh)
        return false;

    // The column pairs are worked out once and reused for every row. The pointers belong to the
    // two tables, which therefore have to outlive the loop. A column whose type has changed is
    // left out, not converted, and keeps what Append() gives it.
    std::vector<std::pair<db::Field*, db::Field*>> pairs;
    for (int i = 0; i < fresh->FieldCount(); ++i) {
        db::Field* to = fresh->FieldAt(i);
        db::Field* from = archived->FindField(to->FieldName());
        if (from && from->DataType() == to->DataType())
            pairs.emplace_back(from, to);
    }
    db::Transaction job(fresh->GetDatabase());
    for (archived->First(); !archived->Eof(); archived->Next()) {
        fresh->Append();
        for (const auto& [from, to] : pairs)
            to->SetValue(from->Value());
        fresh->Post();
    }
    // Reached only when every row was posted; an exception on the way leaves the block without a
    // commit.
    job.Commit();
    return true;
}

// Opens the folder's table, or, when the table is not there, makes it from its layout
// instead (true; the table stays closed). A table that is there but cannot be opened is
// not replaced: the error passes on.
bool CreatedInsteadOfOpened(db::Table& table, db::Database& database, const QString& folder,
                            const QString& name)
{
    try {
        table.Open();
    } catch (const EDatabaseError&) {
        // The existence test separates the two reasons for a failed open: a missing table is
        // created, while one that is present but damaged or locked must not be overwritten.
        if (database.TableExists(name))
            throw;
        CreateMassTable(folder, name);
        return true;
    }
    return false;
}

// The company table of one folder: created when it is not there, upgraded when its
// layout marker is missing. True when created.
bool EnsureCompanyTableIn(const QString& folder)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    db::Table table(database, CompanyTableName);
    if (CreatedInsteadOfOpened(table, *database, folder, CompanyTableName))
        return true;
    // A table just created already has the present layout, so only one that was found goes through
    // the upgrade. The upgrade receives the table open, along with one routine that makes a new
    // table and one that fills it from the archive.
    SchemaUpgradeTableLayout(
        table, folder, [](const QString& target) { CreateMassTable(target, CompanyTableName); }, CopyCompanyRows);
    return false;
}

// Unlike the company table, an existing location table is not upgraded: it is opened, which shows
// that it can be read, and closed again.
bool EnsureLocationTableIn(const QString& folder)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    db::Table table(database, LocationTableName);
    if (CreatedInsteadOfOpened(table, *database, folder, LocationTableName))
        return true;
    table.Close();
    return false;
}

// Runs the routine for the folder and then for the base folder (unless it is the base
// folder); the answer is the folder's.
bool ForMassFolderAndBase(const QString& folder, bool (*routine)(const QString&))
{
    // With an empty folder the data folder comes first. If its table exists but the base folder's
    // is missing, the latter is created and the answer is still false. An exception for the first
    // folder keeps the base folder from being treated.
    const QString target = FolderOrData(folder);
    const bool created = routine(target);
    const QString base = Environment().BaseFolder();
    if (!SameFolder(target, base))
        routine(base);
    return created;
}

// Only database errors are turned into a message and false; anything else passes on. The close
// after a failed open puts the table back into a defined closed state before the box appears.
bool OpenOrReport(db::Table& table, const QString& name)
{
    try {
        table.Open();
        return true;
    } catch (const EDatabaseError& error) {
        table.Close();
        ShowMessageOk(QStringLiteral("%1 - %2.").arg(QStringLiteral("Unable to open %1 ").arg(name), error.Message()),
                      mtError);
        return false;
    }
}

// An open table sees rows other datasets and stations posted since it opened.
void OpenOrRefresh(db::Table& table)
{
    // Refreshes only in browse state. A table in the middle of an edit or insert is left as it is,
    // so that the pending row is not disturbed.
    if (!table.Active())
        table.Open();
    else if (table.State() == db::DataSetState::Browse)
        table.Refresh();
}

// Cuts the number to the column's width and stores an empty one as NULL; StoreControlNumberIf()
// allows for that NULL when it compares.
QVariant StoredControlNumber(const QString& number)
{
    const QString text = number.left(ControlNoWidth);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

TdmMASS::TdmMASS()
{
    // Has to come first: the tables made below are all constructed with this database.
    SetDatabasePath(&m_database, Environment().DataFolder());

    const auto table = [this](const QString& name) { return std::make_unique<db::Table>(m_database, name); };
    const auto locations = [this] { return std::make_unique<TModuleTable>(m_database, LocationTableName); };
    const QString byName = QStringLiteral("byName");
    const QString byCompany = QStringLiteral("byCompany");

    // Several objects on the same table, each with its own index and position, so that a search
    // through one does not move the row another one stands on.
    m_companyMain = table(CompanyTableName);
    m_companyMain->SetIndexName(byName);
    m_company = table(CompanyTableName);
    m_company->SetIndexName(byName);
    m_compLU = table(CompanyTableName);
    m_compLU->SetIndexName(byName);
    m_companyFind = table(CompanyTableName);
    m_companyFind->SetIndexName(byName);
    // Gets no index name because CompanyField() searches it by CompanyId, not by name.
    m_compIdxFind = table(CompanyTableName);

    m_location = locations();
    m_location->SetIndexName(byCompany);
    m_location->SetMasterSource(m_company.get(), QStringLiteral("CompanyId"));
    m_locationMain = table(LocationTableName);
    m_locationFind = table(LocationTableName);
    m_locationFind->SetIndexName(byCompany);
    m_locDft = table(LocationTableName);
    m_locIdxFind = table(LocationTableName);
    m_locDftFind = table(LocationTableName);
    m_locDftFind->SetIndexName(byCompany);
    // Tied to the main company table, so it shows the locations of that table's current row.
    // GetDefaultLocationID() relies on this and sets no filter of its own.
    m_locDftFind->SetMasterSource(m_companyMain.get(), QStringLiteral("CompanyId"));
    m_locationInv = locations();
    m_locationInv->SetIndexName(byCompany);

    m_qLocation = std::make_unique<db::Query>(
        m_database, QStringLiteral("select * from malocatn\nwhere CompanyID = :company\norder by LocationID"));

    m_companyMain->SetAfterOpen([this](db::DataSet&) { CompanyMainTblAfterOpen(); });
    // The default-location table is not opened by the event above but on demand by
    // GetDefaultLocationID(); it still has to close together with its master.
    m_companyMain->SetBeforeClose([this](db::DataSet&) {
        m_locationMain->Close();
        m_locDftFind->Close();
    });
    m_company->SetAfterOpen([this](db::DataSet&) {
        m_location->Open();
        m_locationFind->Open();
    });
    m_company->SetBeforeClose([this](db::DataSet&) {
        m_location->Close();
        m_locationFind->Close();
    });

    // Only these two location tables carry the id and name rules. The other location objects are
    // plain tables, and a row posted through them would pass none of these checks.
    for (TModuleTable* locationTable : {m_location.get(), m_locationInv.get()}) {
        locationTable->SetOnNewRecord([this](db::DataSet& dataSet) { LocationTblNewRecord(dataSet); });
        locationTable->SetBeforePost([this](db::DataSet& dataSet) { LocationTblBeforePost(dataSet); });
        locationTable->SetOnPostError(
            [this](db::DataSet& dataSet, const EDatabaseError& error) { return LocationTblPostError(dataSet, error); });
        locationTable->SetOnClaimNewKey([this](TModuleTable& dataSet) { ClaimLocationId(dataSet); });
        // Every post commits at once: nothing is left to write to disk afterwards.
    }
}

TdmMASS::~TdmMASS()
{
    // The company tables close their location tables, so they close while those exist.
    for (db::Table* master : {m_companyMain.get(), m_company.get()}) {
        try {
            master->Close();
        } catch (...) {
            // Closing gives back a record lock; a failure must not escape a destructor.
        }
        // The handlers capture this and reach for other members. Clearing them keeps a later
        // close, during the destruction of the members, from touching a location table that is
        // already gone.
        master->SetAfterOpen(nullptr);
        master->SetBeforeClose(nullptr);
    }
}

// --- tables ----------------------------------------------------------------------------------

bool TdmMASS::EnsureCompanyTable(const QString& folder)
{
    return ForMassFolderAndBase(folder, EnsureCompanyTableIn);
}

bool TdmMASS::EnsureLocationTable(const QString& folder)
{
    return ForMassFolderAndBase(folder, EnsureLocationTableIn);
}

bool TdmMASS::OpenCompanyTable()
{
    return OpenOrReport(*m_company, QStringLiteral("CompanyTbl"));
}

bool TdmMASS::OpenCompanyMainTable()
{
    return OpenOrReport(*m_companyMain, QStringLiteral("CompanyMainTbl"));
}

// Walks through all companies, because the default location can only be asked for the company the
// main table stands on. For company 3 without a setting and with default location 12, it writes
// DefaultLoc3 = 12.
void TdmMASS::CompanyMainTblAfterOpen()
{
    m_locationMain->Open();
    // A station without a DefaultLoc<id> setting for a company takes the company's
    // default location; a setting already made is kept.
    TKELBIniFile* config = ConfigIniFile();
    for (m_companyMain->First(); !m_companyMain->Eof(); m_companyMain->Next()) {
        const QString key =
            QStringLiteral("DefaultLoc%1").arg(m_companyMain->FieldByName(QStringLiteral("CompanyId"))->AsInteger());
        // A missing setting reads as 0, so a stored 0 counts as missing as well. A company without
        // a default location gets 0 written and is looked at again on the next open.
        if (config->ReadValue(key, vkInteger, 0, QStringLiteral("APPLICATION")).toInt() == 0)
            config->WriteValue(key, GetDefaultLocationID(), vkInteger, QStringLiteral("APPLICATION"));
    }
    // The walk ended past the last row; whoever opened the table expects it on the first.
    m_companyMain->First();
}

// --- companies -----------------------------------------------------------------------------

QList<LogonCompany> TdmMASS::FillCompanyList()
{
    // Uses a table of its own, so filling the list does not move the module's company tables.
    // Freshly opened it stands on the first row, and the index puts the list in name order.
    QList<LogonCompany> list;
    db::Table companies(m_database, CompanyTableName);
    companies.SetIndexName(QStringLiteral("byName"));
    companies.Open();
    for (; !companies.Eof(); companies.Next())
        list << LogonCompany{companies.FieldByName(QStringLiteral("Name1"))->AsString(),
                             companies.FieldByName(QStringLiteral("CompanyId"))->AsInteger()};
    return list;
}

// Returns 0 when no company has the name. If several share it, the lowest CompanyId wins.
int TdmMASS::GetCompanyIdByName(const QString& name)
{
    db::Query query(m_database, QStringLiteral("SELECT CompanyId FROM MACOMPNY WHERE Name1 = :name ORDER BY CompanyId"));
    query.SetParam(QStringLiteral("name"), name);
    query.Open();
    return query.IsEmpty() ? 0 : query.FieldByName(QStringLiteral("CompanyId"))->AsInteger();
}

// Picks its row by the same order as GetCompanyIdByName(), so for a name used twice both answers
// come from the same company.
QString TdmMASS::GetKelbCodeByName(const QString& name)
{
    db::Query query(m_database, QStringLiteral("SELECT KELBCode FROM MACOMPNY WHERE Name1 = :name ORDER BY CompanyId"));
    query.SetParam(QStringLiteral("name"), name);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("KELBCode"))->AsString();
}

// Returns an empty text when the company does not exist. With keepOpen a series of lookups is
// spared the reopening; a call without it closes the table even if an earlier call left it open.
QString TdmMASS::CompanyField(int companyId, const QString& field, bool keepOpen)
{
    db::Table& table = *m_compIdxFind;
    OpenOrRefresh(table);
    QString value;
    if (table.FindKey({companyId}))
        value = table.FieldByName(field)->AsString();
    if (!keepOpen)
        table.Close();
    return value;
}

QString TdmMASS::GetCompanyKelbCode(int companyId, bool keepOpen)
{
    return CompanyField(companyId, QStringLiteral("KELBCode"), keepOpen);
}

QString TdmMASS::GetCompanyType(int companyId, bool keepOpen)
{
    return CompanyField(companyId, QStringLiteral("Type"), keepOpen);
}

// Answers for the current row of the main company table, which need not be the active company. 0
// means that the table is closed or empty, or that no location is marked; of several marked ones
// the first in index order counts.
int TdmMASS::GetDefaultLocationID()
{
    if (!m_companyMain->Active() || m_companyMain->IsEmpty())
        return 0;
    db::Table& locations = *m_locDftFind;
    OpenOrRefresh(locations);
    for (locations.First(); !locations.Eof(); locations.Next()) {
        if (locations.FieldByName(QStringLiteral("DefaultLoc"))->AsBoolean())
            return locations.FieldByName(QStringLiteral("LocationID"))->AsInteger();
    }
    return 0;
}

// --- control numbers ------------------------------------------------------------------------

QString TdmMASS::StepControlNumber(const QString& number)
{
    // Works from the right like an odometer with digits and letters: A199 becomes A200, and AZ99
    // becomes BA00. If the carry leaves the first character, the number grows by one place while
    // it has fewer than eight: 999 becomes 1000, ZZ becomes AAA. At eight places it wraps instead,
    // 99999999 to 00000000. An empty number stays empty.
    QString result = number.left(ControlStepWidth);
    enum class Carry { None, Digit, Letter } carry = Carry::None;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar c = result[i];
        if (c == QLatin1Char('9')) {
            result[i] = QLatin1Char('0');
            carry = Carry::Digit;
        } else if (c == QLatin1Char('Z')) {
            result[i] = QLatin1Char('A');
            carry = Carry::Letter;
        } else {
            // A character other than 9 or Z takes the carry and ends the step; everything to its
            // left stays unchanged.
            result[i] = QChar(char16_t(c.unicode() + 1));
            return result;
        }
    }
    // The carry went past the first character (an empty number never gets here with one).
    if (carry != Carry::None && result.size() < ControlNoWidth)
        result.prepend(carry == Carry::Letter ? QLatin1Char('A') : QLatin1Char('1'));
    return result;
}

// Compare and write are one statement, so no other station can get in between them. True means the
// active company's counter still held the expected number and was changed. The expected text is
// cut to the column's width, as the stored one was, and COALESCE makes a NULL counter compare as
// empty text.
bool TdmMASS::StoreControlNumberIf(const QString& expected, const QString& value)
{
    const QString current = expected.left(ControlNoWidth);
    return m_database->Execute(QStringLiteral("UPDATE MACOMPNY SET ControlNo = ? "
                                              "WHERE CompanyId = ? AND COALESCE(ControlNo, '') = ?"),
                               {StoredControlNumber(value), ActiveCompanyId(), current})
           > 0;
}

// The counter holds the next number to hand out: with 1005 stored, the caller gets 1005 and the
// counter moves to 1006. Returns false and leaves number untouched when the company is missing or
// does not use automatic numbers.
bool TdmMASS::NextControlNumber(QString& number)
{
    for (int attempt = 0; attempt < ControlNumberTries; ++attempt) {
        // Each try has its own transaction, so a repeated try reads the counter afresh instead of
        // comparing with the old value again.
        db::Transaction job(*m_database);
        const TCompanyRow company(m_database, ActiveCompanyId(), {"UseAutoControl", "ControlNo"});
        if (!company.Found() || !company.Flag("UseAutoControl"))
            return false;
        const QString current = company.Text("ControlNo");
        if (!IncrementControlNumber(current))
            continue; // another station drew it first: read again
        // Committed before the number is handed over, so a failed commit throws without the caller
        // ever holding a number that was not drawn.
        job.Commit();
        number = current;
        return true;
    }
    throw EDatabaseError(EDatabaseError::RecordLocked,
                         QStringLiteral("The control number of company %1 could not be taken.").arg(ActiveCompanyId()));
}

// Returns false when the counter no longer holds the given number; nothing is changed then.
bool TdmMASS::IncrementControlNumber(const QString& number)
{
    return StoreControlNumberIf(number, StepControlNumber(number));
}

// Undoes a draw only while nobody has drawn since. 1005 goes back while the counter stands at
// 1006; once another station has taken 1006 the counter is at 1007, no row matches, and 1005 stays
// used.
bool TdmMASS::GiveBackControlNumber(const QString& number)
{
    return StoreControlNumberIf(StepControlNumber(number), number);
}

// Does not overwrite the counter. It changes only if it holds the successor of the given number,
// and the caller is not told whether it did.
void TdmMASS::SetControlNumber(const QString& number)
{
    GiveBackControlNumber(number);
}

// --- locations ---------------------------------------------------------------------------------

int TdmMASS::FirstFreeLocationId()
{
    // The ids in order from 1: the first gap wins.
    db::Query ids(m_database, QStringLiteral("SELECT LocationID FROM MALOCATN WHERE LocationID > 0 ORDER BY LocationID"));
    ids.Open();
    // With ids 1, 2 and 4 next rises to 3, the 4 is greater, and 3 is returned; an empty table
    // gives 1. The ids of all companies are counted together, so a location id is unique across
    // companies.
    int next = 1;
    for (; !ids.Eof(); ids.Next()) {
        const int id = ids.FieldByName(QStringLiteral("LocationID"))->AsInteger();
        if (id > next)
            break;
        if (id == next)
            ++next;
    }
    return next;
}

void TdmMASS::LocationTblNewRecord(db::DataSet& dataSet)
{
    // Only a proposal, since nothing is reserved while the user fills in the row;
    // ClaimLocationId() checks it again when the row is inserted. Without a current company row
    // CompanyID is left unset.
    dataSet.FieldByName(QStringLiteral("LocationID"))->SetAsInteger(FirstFreeLocationId());
    if (m_company->Active() && !m_company->IsEmpty())
        dataSet.FieldByName(QStringLiteral("CompanyID"))
            ->SetAsInteger(m_company->FieldByName(QStringLiteral("CompanyId"))->AsInteger());
    dataSet.FieldByName(QStringLiteral("Version"))->SetAsString(QStringLiteral("1.00"));
    dataSet.FieldByName(QStringLiteral("DefaultLoc"))->SetAsBoolean(false);
}

// Looks for another location of the same company with the same name and stops the post with EAbort
// after telling the user. The search runs on a separate table, so the row being posted keeps its
// place.
void TdmMASS::LocationTblBeforePost(db::DataSet& dataSet)
{
    const int companyId = dataSet.FieldByName(QStringLiteral("CompanyID"))->AsInteger();
    const QString name = dataSet.FieldByName(QStringLiteral("Name"))->AsString();
    const int locationId = dataSet.FieldByName(QStringLiteral("LocationID"))->AsInteger();
    const bool inserting = dataSet.State() == db::DataSetState::Insert;

    db::Table& find = *m_locationFind;
    // Remembered so that the search table is left open or closed as it was found. The refresh
    // brings in names that other stations have posted meanwhile.
    const bool wasOpen = find.Active();
    OpenOrRefresh(find);
    bool taken = false;
    if (find.FindKey({companyId, name})) {
        // A row being edited may keep its own name.
        for (; !find.Eof() && !taken; find.Next()) {
            // Equal keys stand next to each other in the index, so the first row with another
            // company or name ends the walk.
            if (find.FieldByName(QStringLiteral("CompanyID"))->AsInteger() != companyId
                || find.FieldByName(QStringLiteral("Name"))->AsString() != name)
                break;
            // For an insert any hit is a duplicate. When location 5 is edited, finding row 5
            // itself is fine and the walk goes on, but a row 8 with the same name counts as taken.
            taken = inserting || find.FieldByName(QStringLiteral("LocationID"))->AsInteger() != locationId;
        }
    }
    if (!wasOpen)
        find.Close();
    if (taken) {
        ShowMessageOk(LocationExists, mtError);
        throw EAbort(LocationExists);
    }
}

// Covers what the check before the post cannot see: a row another station inserts between that
// check and the write. Only a key violation is reported as a duplicate; other errors reach the
// caller unchanged.
TDataAction TdmMASS::LocationTblPostError(db::DataSet&, const EDatabaseError& error)
{
    if (error.ErrorCode() != EDatabaseError::KeyViolation)
        return TDataAction::Fail;
    ShowMessageOk(LocationExists, mtError);
    return TDataAction::Abort;
}

void TdmMASS::ClaimLocationId(db::Table& table)
{
    // Inside the insert's write transaction: the number chosen when the row was begun
    // may have been taken by another station since.
    db::Field* locationId = table.FieldByName(QStringLiteral("LocationID"));
    // A missing, zero or negative id counts as not free and skips the query.
    bool free = !locationId->IsNull() && locationId->AsInteger() > 0;
    if (free) {
        db::Query used(m_database, QStringLiteral("SELECT 1 FROM MALOCATN WHERE LocationID = :id"));
        used.SetParam(QStringLiteral("id"), locationId->AsInteger());
        used.Open();
        free = used.IsEmpty();
    }
    // A proposal that is still free is kept, so the id seen while editing normally stays. If two
    // stations both began with 3, the first to post gets it, and the second finds 3 used and takes
    // the next gap.
    if (!free)
        locationId->SetAsInteger(FirstFreeLocationId());
}

// --- the settings object's view -------------------------------------------------------------

QList<CompanyListEntry> TdmMASS::Directory::FillCompanyList()
{
    // Opens a table of its own, so the owner's company tables keep their positions.
    QList<CompanyListEntry> list;
    db::Table companies(m_owner.m_database, CompanyTableName);
    companies.SetIndexName(QStringLiteral("byName"));
    companies.Open();
    for (; !companies.Eof(); companies.Next()) {
        CompanyListEntry entry;
        entry.CompanyId = companies.FieldByName(QStringLiteral("CompanyId"))->AsInteger();
        entry.KELBCode = companies.FieldByName(QStringLiteral("KELBCode"))->AsString();
        list << entry;
    }
    return list;
}

QString TdmMASS::Directory::GetCompanyKelbCode(int companyId)
{
    // Closes the lookup table after each call, so the settings object leaves no company table open
    // behind it.
    return m_owner.GetCompanyKelbCode(companyId, false);
}
