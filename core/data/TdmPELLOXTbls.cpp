/*
 * Serves the reference tables: it looks up plate types, towns, garages and validation rules, and
 * loads towns, ZIP codes and body types from text files. Look-ups share prepared queries that are
 * closed, given their parameters, opened, read and closed again, so no result survives the call;
 * only the validation query is left open for its caller. EnsureGarTownTable drives the file loads:
 * it creates the garage table if needed, then takes in the update file and the ZIP file. Each of
 * those loads runs in one transaction that ends in CommitAndRename, so a file is either stored and
 * renamed or left for another try. LoadBodyTable replaces its whole table and leaves its file in
 * place.
 */
#include "data/TdmPELLOXTbls.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/SqlDialect.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/EInOutError.h"
#include "env/FileUtils.h"
#include "records/RegtTransTypes.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <exception>
#include <vector>


namespace {

const QString GarTownName = QStringLiteral("GarTown");
const QString ZipCodesName = QStringLiteral("ZipCodes");
const QString BodyTypesName = QStringLiteral("Mabodtyp");

// The requirement, routine and page columns of a row's type in MarValid. The validation
// query is built from these names only.
const TRuleColumns& ColumnsOfType(const QString& transType)
{
    // Blanks around the type are dropped first, so a padded value finds the same columns.
    return TransTypeOf(QStringView(transType).trimmed()).ruleColumns;
}

// Upper case of the ASCII letters only, as the files are read.
QString AsciiUpper(const QString& text)
{
    // Letters outside a to z stay as they are: "é" is not changed, whatever the locale.
    QString upper = text;
    for (QChar& ch : upper)
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    return upper;
}

// The lines of a text file. Files written by this system's installations are ANSI
// (Windows-1252); a file that is valid UTF-8 is read as UTF-8. A final line break does
// not make an empty last line.
QStringList ReadFileLines(const QString& path)
{
    const QByteArray content = ReadWholeFile(path);

    // Decoding as UTF-8 comes first because its errors are telling: a lone Windows-1252 "é" (byte
    // E9) before a plain letter is not valid UTF-8, so hasError leads to the second decoding. A
    // purely ASCII file reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (utf8.hasError())
        text = DecodeWindows1252(content);
    // A byte-order mark left in place would stick to the first field of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty())
        return {};
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the empty piece is dropped and the
    // carriage returns are cut off, which leaves "a" and "b". Empty lines in the middle are kept.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Takes the text up to the next comma off the front of the line (all of it when there is
// no comma), trimmed.
QString CutField(QString& rest)
{
    // For "A, B" the first call returns "A" and leaves " B", the second returns "B" and leaves
    // nothing, and further calls return empty text. A short line therefore gives empty fields, not
    // an error. Quotes have no meaning here, unlike in CommaValues.
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    QString field;
    if (comma < 0) {
        field = rest;
        rest.clear();
    } else {
        field = rest.left(comma);
        rest.remove(0, comma + 1);
    }
    return field.trimmed();
}

// The values of a comma-separated line: separated by commas, a value in double quotes may
// hold commas (a doubled quote is one quote), blanks around a value are dropped.
QStringList CommaValues(const QString& line)
{
    // Each pass reads one value and stops on the comma after it or at the end of the line. The
    // line A, "B, C" , gives three values: A, then B, C with its inner comma, then an empty one
    // for the trailing comma. An empty line gives one empty value.
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        while (i < n && line.at(i) == u' ')
            ++i;
        QString value;
        if (i < n && line.at(i) == u'"') {
            ++i;
            while (i < n) {
                // Inside quotes, "" adds one quote and reading goes on; a single quote ends the
                // value. A quote that is never closed takes in the rest of the line.
                if (line.at(i) == u'"') {
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line.at(i++);
            }
            // Text between the closing quote and the next comma is dropped.
            while (i < n && line.at(i) != u',')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i) != u',')
                ++i;
            value = line.mid(start, i - start).trimmed();
        }
        values << value;
        // The test comes after the value is stored, so that a line ending in a comma still gets
        // its last, empty value.
        if (i >= n)
            break;
        ++i; // the comma
    }
    return values;
}

QString BakPath(const QString& file)
{
    // Only the last extension is replaced: "GAR_TOWN.CSV" becomes "GAR_TOWN.BAK", and "a.b.csv"
    // becomes "a.b.BAK".
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".BAK"));
}

// Commits a file's load together with the file's rename to its ".BAK" name (an earlier
// ".BAK" of that name, in any case, is deleted first). The rename comes before the commit
// so that a file that cannot be renamed is not loaded; a commit that fails renames it back.
void CommitAndRename(db::Transaction& job, const QString& file)
{
    const QFileInfo info(file);
    const QString bakName = info.completeBaseName() + QStringLiteral(".BAK");
    // QFile::rename does not overwrite an existing file, so an old backup would make the rename
    // below fail.
    for (const QString& existing : info.dir().entryList(QDir::Files))
        if (existing.compare(bakName, Qt::CaseInsensitive) == 0) {
            const QString path = info.dir().filePath(existing);
            if (!QFile::remove(path))
                throw EInOutError(5, QStringLiteral("Cannot delete file %1").arg(path));
        }
    const QString bak = BakPath(file);
    if (!QFile::rename(file, bak))
        throw EInOutError(5, QStringLiteral("Cannot rename file %1 to %2").arg(file, bak));
    // The file already bears its backup name here. If the commit fails it must get its old name
    // back, or the next search for it would find nothing and the rows would never be loaded.
    try {
        job.Commit();
    } catch (...) {
        QFile::rename(bak, file);
        throw;
    }
}

// Resets the source marker however the load ends.
class SourceMarkerScope {
public:
    // Holds a reference to the marker, which must outlive the scope. Clearing it in the destructor
    // also covers a load that throws; otherwise rows added later by StoreGarageTown would carry
    // the marker of the file load.
    SourceMarkerScope(QString& marker, const QString& value) : m_marker(marker) { m_marker = value; }
    ~SourceMarkerScope() { m_marker.clear(); }
    SourceMarkerScope(const SourceMarkerScope&) = delete;
    SourceMarkerScope& operator=(const SourceMarkerScope&) = delete;

private:
    QString& m_marker;
};

bool IsEditing(const db::DataSet& dataSet)
{
    return dataSet.State() == db::DataSetState::Edit || dataSet.State() == db::DataSetState::Insert;
}

} // namespace

// The database is opened from m_folder, not from the parameter, so m_folder has to be declared
// before m_database in the class: members are initialised in the order of declaration.
TdmPELLOXTbls::TdmPELLOXTbls(const QString& tblsFolder)
    : m_folder(tblsFolder), m_database(db::Database::ForFolder(m_folder))
{
    auto table = [this](const QString& name) { return std::make_unique<db::Table>(m_database, name); };
    auto query = [this](const QString& sql) { return std::make_unique<db::Query>(m_database, sql); };

    m_invDesc = table(QStringLiteral("Maivcode"));
    m_invDesc->SetIndexName(QStringLiteral("byTagType"));
    m_invInqDesc = table(QStringLiteral("Maivcode"));
    m_invInqDesc->SetIndexName(QStringLiteral("byDesc"));
    m_invDMVDesc = table(QStringLiteral("Maivcode"));
    m_invDMVDesc->SetIndexName(QStringLiteral("byDMVTag"));
    m_invDescInv = table(QStringLiteral("Maivcode"));
    m_invDescInv->SetIndexName(QStringLiteral("byTagType"));

    m_ivStatus = table(QStringLiteral("Maivstat"));
    m_ivStatusInv = table(QStringLiteral("Maivstat"));
    m_ivStatusInv->SetFilter({{QStringLiteral("IvStatCd"), db::FilterOp::NotEqual, QStringLiteral("R")},
                              {QStringLiteral("IvStatCd"), db::FilterOp::NotEqual, QStringLiteral("I")}});
    m_ivStatusInv->SetFiltered(true);

    // The issuable filter is kept on the table for the callers that switch it on.
    m_vehBody = table(BodyTypesName);
    m_vehBody->SetFilter({{QStringLiteral("Issuable"), db::FilterOp::Equal, true}});
    m_vehMake = table(QStringLiteral("Mamaktyp"));

    m_garCounty = table(GarTownName);
    m_garCounty->SetIndexName(QStringLiteral("UniqueGarage"));

    m_invType = query(QStringLiteral("Select * from Maivtype order by Description"));
    m_docType = query(QStringLiteral("SELECT * FROM Madoctyp ORDER BY SortOrder, Description"));
    m_unitTypes = table(QStringLiteral("MaUnitTypes"));

    m_ivCode = query(QStringLiteral("SELECT * FROM MaIvCode ORDER BY IvTagType"));
    m_ivSeries = table(QStringLiteral("MaIvSer"));
    // The index begins with IvTagType, the field that ties the series to the current row of the
    // tag type query, and sorts by IvSeries within it.
    m_ivSeries->SetIndexFieldNames(QStringLiteral("IvTagType;IvSeries"));
    m_ivSeries->SetMasterSource(m_ivCode.get(), QStringLiteral("IvTagType"));
    m_ivMask = query(QStringLiteral("SELECT * FROM MaIvMask WHERE IvTagType = :IvTagType AND IvSeries = :IvSeries "
                                    "ORDER BY IvEditMask"));

    m_zipExplosion = query(QStringLiteral("SELECT * FROM ZipCodes WHERE ZipCode = :ZipCode ORDER BY ZipSeq"));
    m_validation = query(QString()); // built per transaction type
    // All three page columns are fetched, so one fixed statement serves every transaction type;
    // GetScreenName then reads the one it needs.
    m_getScreenName = query(QStringLiteral(
        "select ScreenName, RegTab, TitTab, SalTab from MarValid where Section = :Section and FieldNum = :FieldNum"));
    m_rmvPlateType = query(QStringLiteral("SELECT RMVCode FROM MaIvType WHERE Code = :Code"));
    // Several codes can share one RMVCode. Ordering by row id makes the first row, the only one
    // LookUp reads, the same each time.
    m_kelbPlateType =
        query(QStringLiteral("SELECT Code FROM MaIvType WHERE RMVCode = :RMVCode ORDER BY %1").arg(db::SqlDialect::RowId()));
    // A blank Issuable is stored as NULL; it counts as issuable.
    m_vehType = query(
        QStringLiteral("select RegType from MaBodTyp where COALESCE(Issuable, '') <> 'X' and UserBodyCode = :Body"));
    m_cityAbbr = query(QStringLiteral("SELECT Abbr FROM MaTwnMap WHERE City = :City"));
    m_garageTown = query(QStringLiteral("SELECT * FROM GarTown WHERE City = :City ORDER BY GarageId"));
    m_addGarTown = query(QStringLiteral("INSERT INTO GARTOWN (City, Garage, Code, ZipCode, Source) "
                                        "Values (:City, :Garage, :Code, :ZipCode, :Source) "));
    m_lookup = query(
        QStringLiteral("SELECT * FROM Lookup WHERE TableName = :TableName and Code = :Code ORDER BY SortOrder"));
    m_odoCode = query(QStringLiteral("SELECT * FROM Lookup WHERE TableName ='ODOMETERCODE'  ORDER BY SortOrder"));
}

TdmPELLOXTbls::~TdmPELLOXTbls() = default;

// --- validation rules ---

QString TdmPELLOXTbls::ValidationRulesSql(const QString& transType)
{
    // The column names are put into the text because SQL parameters can stand for values only, not
    // for names. The placeholders are numbered anew for each line: %2 is the page column in the
    // select list but the routine column in the where clause. Requirement and routine are renamed
    // to Req and Func, so readers need not know the type; the page column keeps its own name.
    const TRuleColumns& c = ColumnsOfType(transType);
    const QString req = QLatin1String(c.req);
    const QString func = QLatin1String(c.func);
    const QString page = QLatin1String(c.page);
    return QStringList{
        QStringLiteral("SELECT FieldName, FieldDesc, %1 as Req, Section, FieldNum, ScreenName, %2, %3 as Func")
            .arg(req, page, func),
        QStringLiteral("from MarValid"),
        QStringLiteral("where %1 <> '' or %2 > 0").arg(req, func),
        QStringLiteral("order by %1, FieldDesc").arg(page),
    }
        .join(QLatin1Char('\n'));
}

db::Query* TdmPELLOXTbls::OpenValidationRules(const QString& transType)
{
    // The query belongs to the module and stays open for the caller. A second call replaces the
    // rows that an earlier caller may still be reading through the same pointer.
    m_validation->Close();
    m_validation->SetSQL(ValidationRulesSql(transType));
    m_validation->Open();
    return m_validation.get();
}

bool TdmPELLOXTbls::GetScreenName(int section, int fieldNum, const QString& transType, QString& screenName,
                                  int& pageIndex)
{
    m_getScreenName->Close();
    m_getScreenName->SetParam(QStringLiteral("Section"), section);
    m_getScreenName->SetParam(QStringLiteral("FieldNum"), fieldNum);
    m_getScreenName->Open();
    const bool found = !m_getScreenName->Eof();
    // When there is no such field, screenName and pageIndex keep the values the caller gave them,
    // so only the answer tells whether they were filled.
    if (found) {
        screenName = m_getScreenName->FieldByName(QStringLiteral("ScreenName"))->AsString();
        // The page column of the type must be one of the three tab columns that the statement
        // selects.
        pageIndex = m_getScreenName->FieldByName(QLatin1String(ColumnsOfType(transType).page))->AsInteger();
    }
    m_getScreenName->Close();
    return found;
}

// --- look-ups ---

namespace {

// The column of the first row the query gives for its one parameter; whenNone when it
// gives none. The query is left closed.
QString LookUp(db::Query& query, const QString& param, const QString& value, const QString& column,
               const QString& whenNone)
{
    query.Close();
    query.SetParam(param, value);
    query.Open();
    // The text is copied before the query is closed, since the row is gone afterwards.
    const QString result = query.Eof() ? whenNone : query.FieldByName(column)->AsString();
    query.Close();
    return result;
}

} // namespace

QString TdmPELLOXTbls::GetRMVPlateType(const QString& code)
{
    if (code.isEmpty())
        return QString();
    return LookUp(*m_rmvPlateType, QStringLiteral("Code"), code, QStringLiteral("RMVCode"), QString());
}

QString TdmPELLOXTbls::GetKELBPlateType(const QString& rmvType, const QString& sentCode)
{
    if (rmvType.isEmpty())
        return QString();
    // The code sent along wins if it belongs to the wanted type, because the way back is not
    // unique. If codes A and B both had the type T, asking for T with B gives B, while asking for
    // T with no code gives whichever of the two has the lower row id.
    if (!sentCode.isEmpty() && GetRMVPlateType(sentCode) == rmvType)
        return sentCode;
    return LookUp(*m_kelbPlateType, QStringLiteral("RMVCode"), rmvType, QStringLiteral("Code"), QString());
}

QString TdmPELLOXTbls::GetRegTypeForBody(const QString& body)
{
    // Bodies whose Issuable is "X" are left out by the query and so give an empty answer, like
    // unknown ones.
    return LookUp(*m_vehType, QStringLiteral("Body"), body, QStringLiteral("RegType"), QString());
}

QString TdmPELLOXTbls::GetCityAbbr(const QString& city)
{
    // A city without an abbreviation comes back unchanged, so the answer can be used as the town
    // name in either case.
    return LookUp(*m_cityAbbr, QStringLiteral("City"), city, QStringLiteral("Abbr"), city);
}

// --- zip codes and garages ---

QList<TdmPELLOXTbls::ZipTown> TdmPELLOXTbls::TownsOfZip(const QString& zip)
{
    QList<ZipTown> towns;
    m_zipExplosion->Close();
    // Only the five-digit part is looked up: "12345-6789" is searched as "12345".
    m_zipExplosion->SetParam(QStringLiteral("ZipCode"), zip.trimmed().left(5));
    m_zipExplosion->Open();
    for (m_zipExplosion->First(); !m_zipExplosion->Eof(); m_zipExplosion->Next())
        towns.append({m_zipExplosion->FieldByName(QStringLiteral("City"))->AsString(),
                      m_zipExplosion->FieldByName(QStringLiteral("State"))->AsString()});
    m_zipExplosion->Close();
    return towns;
}

QList<TdmPELLOXTbls::TownGarage> TdmPELLOXTbls::GaragesOfTown(const QString& city)
{
    QList<TownGarage> garages;
    m_garageTown->Close();
    // The city is matched as given. LoadGarTownRows stores towns in the form GetCityAbbr returns,
    // so the caller needs that form to find the loaded garages.
    m_garageTown->SetParam(QStringLiteral("City"), city);
    m_garageTown->Open();
    for (m_garageTown->First(); !m_garageTown->Eof(); m_garageTown->Next())
        garages.append({m_garageTown->FieldByName(QStringLiteral("Garage"))->AsString(),
                        m_garageTown->FieldByName(QStringLiteral("ZipCode"))->AsString()});
    m_garageTown->Close();
    return garages;
}

bool TdmPELLOXTbls::StoreGarageTown(const QString& garage, const QString& city, const QString& zip)
{
    db::Table& table = *m_garCounty;
    // The table is shared with the module's users, so it is left open or closed as it was found,
    // on success and on failure.
    const bool wasOpen = table.Active();
    try {
        if (!wasOpen)
            table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("City"))->SetAsString(city);
        table.FieldByName(QStringLiteral("Garage"))->SetAsString(garage);
        table.FieldByName(QStringLiteral("Code"))->SetAsInteger(0);
        table.FieldByName(QStringLiteral("ZipCode"))->SetAsString(zip);
        table.FieldByName(QStringLiteral("Source"))->SetAsString(m_source);
        table.Post();
    } catch (const std::exception&) {
        // A failed post leaves the new row in edit, and it has to be cancelled before the table
        // can be used again. Errors of this tidying are swallowed so that the caller gets the
        // plain answer false.
        try {
            if (table.Active() && IsEditing(table))
                table.Cancel();
            if (!wasOpen)
                table.Close();
        } catch (const std::exception&) {
        }
        return false;
    }
    if (!wasOpen)
        table.Close();
    return true;
}

// --- tables and files ---

QString TdmPELLOXTbls::FindTblsFile(const QString& name) const
{
    const QDir folder(m_folder);
    // Names are compared without regard to case because some file systems tell "gar_town.csv" from
    // "GAR_TOWN.CSV". The answer is empty when nothing matches, which the callers take as nothing
    // to load.
    for (const QString& file : folder.entryList(QDir::Files))
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return QString();
}

bool TdmPELLOXTbls::EnsureGarTownTable()
{
    bool created = false;
    {
        // Opening the table is the test for its existence. The inner block ends the probe before
        // the table is created.
        db::Table probe(m_database, GarTownName);
        try {
            probe.Open();
            probe.Close();
        } catch (const EDatabaseError& error) {
            // Only a missing table leads to its creation; a locked or damaged one must not be
            // taken for missing, so other errors go to the caller.
            if (error.ErrorCode() != EDatabaseError::TableNotFound)
                throw;
            created = true;
        }
    }
    if (created) {
        const TableLayout* layout = FindTableLayout(GarTownName);
        if (!layout)
            throw EDatabaseError(EDatabaseError::TableNotFound, QStringLiteral("No layout for table %1").arg(GarTownName));
        // The new table and its first load stand or fall together: a load that fails
        // leaves no table, so the next start creates it and loads the file again.
        db::Transaction job(*m_database);
        m_database->CreateTable(TableDefFromLayout(*layout));
        const QString file = FindTblsFile(QStringLiteral("GAR_TOWN.CSV"));
        if (file.isEmpty()) {
            // Without a file the empty table still has to be committed, or it would vanish with
            // the transaction.
            job.Commit();
        } else {
            LoadGarTownRows(file, false);
            CommitAndRename(job, file);
        }
    }
    // These run on every call, after the first load, so that changes apply to rows already there.
    // An error in the garage update goes to the caller and the ZIP file is then not reached,
    // whereas LoadZipCityCsv keeps its own errors to itself.
    LoadGarTownCsv(true);
    LoadZipCityCsv();
    return created;
}

void TdmPELLOXTbls::LoadGarTownCsv(bool update)
{
    const QString file = FindTblsFile(update ? QStringLiteral("GAR_TOWN_UP.CSV") : QStringLiteral("GAR_TOWN.CSV"));
    if (file.isEmpty())
        return;
    // LoadGarTownRows starts no transaction itself and relies on the one opened by its caller. One
    // bad row thus undoes the whole file, and a repeated load does not add the earlier rows twice.
    db::Transaction job(*m_database);
    LoadGarTownRows(file, update);
    CommitAndRename(job, file);
}

void TdmPELLOXTbls::LoadGarTownRows(const QString& file, bool update)
{
    const QStringList lines = ReadFileLines(file);
    const SourceMarkerScope marker(m_source, QStringLiteral("F"));

    db::Table garages(m_database, GarTownName);
    garages.Open();
    // The column widths are read from the open table and used to cut the values searched for; a
    // size of 0 counts as no limit.
    const int cityWidth = garages.FieldByName(QStringLiteral("City"))->Size();
    const int garageWidth = garages.FieldByName(QStringLiteral("Garage"))->Size();
    const int zipWidth = garages.FieldByName(QStringLiteral("ZipCode"))->Size();
    auto width = [](const QString& value, int size) { return size > 0 ? value.left(size) : value; };

    db::Query change(m_database,
                     QStringLiteral("UPDATE GarTown SET Garage = :Garage WHERE ZipCode = :ZipCode AND City = :City"));
    db::Query remove(
        m_database,
        QStringLiteral("DELETE FROM GarTown WHERE City = :City and Garage = :Garage and ZipCode = :ZipCode"));

    for (const QString& raw : lines) {
        QString rest = AsciiUpper(raw);
        if (rest.trimmed().isEmpty())
            continue;
        const QString city = CutField(rest);
        const QString garage = CutField(rest);
        const QString code = CutField(rest);
        const QString zip = CutField(rest);
        // The action is whatever follows the fourth comma. "BOSTON,MAIN,12,02101,D" gives the town
        // BOSTON, garage MAIN, code 12, ZIP code 02101 and action D; a line with only four fields
        // has an empty action.
        const QString action = rest.trimmed();
        if (city == QLatin1String("CITY") || garage == QLatin1String("GARAGE") || code == QLatin1String("CODE")
            || zip == QLatin1String("ZIPCODE"))
            continue; // the heading

        // Added rows are stored under this form of the town, so changes and deletions must search
        // with it too.
        const QString town = GetCityAbbr(city);
        // In an update file "A" adds a row, "D" deletes the row with the same town, garage and ZIP
        // code, and anything else, even an empty action, sets the garage name for that town and
        // ZIP code. In a first load the action is ignored and each line is added.
        if (update && action != QLatin1String("A")) {
            db::Query& statement = action == QLatin1String("D") ? remove : change;
            statement.SetParam(QStringLiteral("City"), width(town, cityWidth));
            statement.SetParam(QStringLiteral("Garage"), width(garage, garageWidth));
            statement.SetParam(QStringLiteral("ZipCode"), width(zip, zipWidth));
            statement.ExecSQL();
            continue;
        }
        bool isNumber = false;
        // A code that is not a whole number is stored as 0, the value StoreGarageTown also uses.
        const int codeValue = code.toInt(&isNumber);
        garages.Append();
        garages.FieldByName(QStringLiteral("City"))->SetAsString(town);
        garages.FieldByName(QStringLiteral("Garage"))->SetAsString(garage);
        garages.FieldByName(QStringLiteral("Code"))->SetAsInteger(isNumber ? codeValue : 0);
        garages.FieldByName(QStringLiteral("ZipCode"))->SetAsString(zip);
        garages.FieldByName(QStringLiteral("Source"))->SetAsString(m_source);
        garages.Post();
    }
    garages.Close();
}

void TdmPELLOXTbls::LoadZipCityCsv()
{
    const QString file = FindTblsFile(QStringLiteral("ZIP_CITY.CSV"));
    if (file.isEmpty())
        return;
    // Everything from reading the file to the rename is inside the try, so a bad ZIP file never
    // stops the start of the program.
    try {
        const QStringList lines = ReadFileLines(file);
        db::Transaction job(*m_database);
        db::Table zipCodes(m_database, ZipCodesName);
        zipCodes.Open();
        const int zipWidth = zipCodes.FieldByName(QStringLiteral("ZipCode"))->Size();

        for (const QString& raw : lines) {
            QString rest = AsciiUpper(raw);
            if (rest.trimmed().isEmpty())
                continue;
            QString zip = CutField(rest);
            const QString state = CutField(rest);
            const QString city = CutField(rest);
            const QString county = rest.trimmed();
            if (zip == QLatin1String("ZIPCODE") || state == QLatin1String("STATE") || city == QLatin1String("CITY")
                || county == QLatin1String("COUNTY"))
                continue; // the heading
            // The cut comes before the numbering, so that the sequence is counted for the same ZIP
            // code that is stored.
            if (zipWidth > 0)
                zip = zip.left(zipWidth);

            // Sequence numbers run separately within each ZIP code: if a code already has rows 1
            // and 2, its next town gets 3, while a new code starts at 1. Rows posted earlier in
            // this load count too, so each row must be posted before the next number is drawn.
            // TownsOfZip lists the towns in this order.
            const qint64 seq = m_database->NextNumber(ZipCodesName, QStringLiteral("ZipSeq"),
                                                      {QStringLiteral("ZipCode")}, {zip});
            zipCodes.Append();
            zipCodes.FieldByName(QStringLiteral("ZipCode"))->SetAsString(zip);
            zipCodes.FieldByName(QStringLiteral("ZipSeq"))->SetAsInteger(int(seq));
            zipCodes.FieldByName(QStringLiteral("State"))->SetAsString(state);
            zipCodes.FieldByName(QStringLiteral("City"))->SetAsString(city);
            zipCodes.FieldByName(QStringLiteral("County"))->SetAsString(county);
            zipCodes.Post();
        }
        zipCodes.Close();

        // The town's old name: never a choice.
        db::Query gayHead(m_database, QStringLiteral("DELETE FROM ZipCodes WHERE City = :City"));
        gayHead.SetParam(QStringLiteral("City"), QStringLiteral("GAY HEAD"));
        gayHead.ExecSQL();

        // The deletion above belongs to the same transaction, so the removed town is never visible
        // to others in between.
        CommitAndRename(job, file);
    } catch (const std::exception&) {
        // The file stays for the next start; nothing of it was kept.
    }
}

void TdmPELLOXTbls::LoadBodyTable(const QString& fileName)
{
    // The whole file is read and checked before the table is touched. An empty file ends the call
    // without any message.
    const QStringList lines = ReadFileLines(fileName);
    if (lines.isEmpty())
        return;
    std::vector<QStringList> bodies;
    for (const QString& line : lines) {
        QStringList values = CommaValues(line);
        // A line needs the four values stored below; shorter lines are skipped and values beyond
        // the fourth are ignored.
        if (values.size() >= 4)
            bodies.push_back(values);
    }
    if (bodies.empty()) {
        // Emptying the table for a file of nothing usable would leave the dialogs without
        // body types.
        ShowMessageOk(QStringLiteral("No body types were found in %1. The body table was not changed.").arg(fileName),
                      mtWarning);
        return;
    }

    db::Table& table = *m_vehBody;
    // The dialogs may have this table open, so its state is noted before it is closed for the
    // exchange of its rows.
    const bool wasOpen = table.Active();
    table.Close();
    try {
        // The transaction is declared inside the try so that it is gone, and its changes undone,
        // before the handler runs; the table is thus reopened on the old rows.
        db::Transaction job(*m_database);
        // Deleting and refilling share the transaction, so a failed row brings the old body types
        // back instead of leaving half a table.
        m_database->Execute(QStringLiteral("DELETE FROM Mabodtyp"));
        table.Open();
        for (const QStringList& values : bodies) {
            table.Append();
            table.FieldByName(QStringLiteral("RegType"))->SetAsString(values[0]);
            table.FieldByName(QStringLiteral("UserBodyCode"))->SetAsString(values[1]);
            table.FieldByName(QStringLiteral("BodyDescription"))->SetAsString(values[2]);
            table.FieldByName(QStringLiteral("DMVDesc"))->SetAsString(values[3]);
            table.Post();
        }
        job.Commit();
    } catch (...) {
        // The rows are back as they were; so is the table's open state.
        table.Close();
        if (wasOpen)
            table.Open();
        // The error still goes to the caller, and the "Completed" message is shown only after a
        // successful commit.
        throw;
    }
    if (!wasOpen)
        table.Close();
    ShowMessage(QStringLiteral("Completed"));
}
