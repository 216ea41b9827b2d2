/*
 * Creates, stamps, reads and changes the accounting tables in the database of the selected
 * company's folder. SetCompany comes first: the database is looked up from m_company on each
 * access, and m_kind decides which settings table and which template columns apply. OpenTables
 * then makes what is missing, seeds it and stamps it, and the settings methods work on the first
 * row of the table that SettingsTable names. Changes to template columns go through TrimColumns,
 * which raises the Version through StampVersion. The remaining methods purge old status rows, cut
 * and format texts, and resolve the definition numbers that header and detail rows hold.
 */
#include "TdmdAI.h"

#include "AccountingLayouts.h"
#include "crypto/TEncBase.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "env/EAbort.h"
#include "session/Clock.h"
#include "ui/PromptService.h"

#include <QDir>
#include <QHash>
#include <QSqlRecord>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

namespace accounting {

namespace {

// The Version that NextVersion falls back to when the date is invalid or the composed number does
// not fit an int.
constexpr int kFailedVersion = 200702281;
constexpr int kSeedValueLimit = 21;

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Cuts a seed line at the separator: a separator at the very end adds no empty value,
// and no more than the limit of values is taken.
QStringList SplitSeedLine(const QString& line, QChar separator)
{
    // No quoting is known here, so a seed value cannot itself hold the separator. Only one closing
    // separator is dropped: "a,b," gives two values, "a,b,," gives three, the last one empty.
    QStringList values = line.split(separator);
    if (line.endsWith(separator))
        values.removeLast();
    if (values.size() > kSeedValueLimit)
        values = values.mid(0, kSeedValueLimit);
    return values;
}

} // namespace

TdmdAI::TdmdAI(const QString& dataFolder, const QString& tblsFolder, const QString& programFolder)
    : m_dataFolder(dataFolder), m_tblsFolder(tblsFolder), m_programFolder(programFolder)
{
}

// Only stores the two values and opens nothing. Paths and tables are derived from them at each
// call, so a later call switches every following access to the other company.
void TdmdAI::SetCompany(const AiCompany& company, const QString& interfaceKind)
{
    m_company = company;
    m_kind = interfaceKind;
}

// Callers take the empty name as "this company has no interface settings" and must test it before
// building a statement with it.
QString TdmdAI::SettingsTable() const
{
    if (m_kind == QLatin1String(kKindQjv))
        return QString::fromLatin1(kQjvTable);
    if (m_kind == QLatin1String(kKindZz))
        return QString::fromLatin1(kZzTable);
    return QString();
}

// Company number 0 stands for no company and gives an empty path. Otherwise the path ends in a
// slash so that a file name can be appended directly: number 3 under DATA gives "DATA/COMPANY 3/".
QString TdmdAI::CompanyPath() const
{
    if (m_company.companyId == 0)
        return QString();
    return QDir(m_dataFolder).filePath(QStringLiteral("COMPANY %1").arg(m_company.companyId)) + QLatin1Char('/');
}

QString TdmdAI::WSXMLPath() const
{
    const QString path = QDir(m_programFolder).filePath(QStringLiteral("AcctgIntrfc"));
    QDir().mkpath(path);
    return path + QLatin1Char('/');
}

// Throws without a company, whereas TableExists answers false. Methods that must stay quiet
// without a company therefore ask TableExists before they come here.
std::shared_ptr<db::Database> TdmdAI::Database() const
{
    if (CompanyPath().isEmpty())
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("No company is selected."));
    return db::Database::ForFolder(CompanyPath());
}

bool TdmdAI::TableExists(const QString& table) const
{
    const QString path = CompanyPath();
    // The file is looked for first because Database() would create the folder and the database,
    // and a mere question must not do that.
    if (path.isEmpty() || !QFile::exists(path + QStringLiteral("tables.sqlite")))
        return false;
    return Database()->TableExists(table);
}

// Can be called at each start: existing tables are kept, a settings table with a row keeps its
// values, and a table with a FileVersion keeps its stamp. Company, installation and cipher must be
// set before, since the default rows take their values from them.
void TdmdAI::OpenTables()
{
    auto database = Database();
    for (const db::TableDef& def : AllLayouts()) {
        if (!database->TableExists(def.Name())) {
            if (def.Name() == QLatin1String(kDefTable))
                CreateDefinitionTable(*database);
            else
                database->CreateTable(def);
        }
        // The defaults must come before the stamp. StampVersion appends a bare row to an empty
        // table, and FillSettingsDefaults would then find the table filled and leave the defaults
        // out.
        if (def.Name() == QLatin1String(kQjvTable) || def.Name() == QLatin1String(kZzTable))
            FillSettingsDefaults(*database, def.Name());
        // The status table is left out, because stamping it while empty would append a row that
        // belongs to no posting.
        if (def.Name() != QLatin1String(kStatusTable) && def.Name() != QLatin1String(kDefTable))
            StampIfNoFileVersion(def.Name());
    }
    StampIfNoFileVersion(QString::fromLatin1(kDefTable));
}

void TdmdAI::CreateDefinitionTable(db::Database& database)
{
    // Without its seed the table is not made: an empty one would never be seeded again,
    // and every template would lack the shipped elements.
    const QString seedPath = QDir(m_tblsFolder).filePath(QString::fromLatin1(kDefTable) + QStringLiteral(".txt"));
    QFile seed(seedPath);
    if (!seed.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString message = seed.exists()
            ? QStringLiteral("%1 cannot be read (%2).  Contact KELB").arg(seedPath, seed.errorString())
            : seedPath + QStringLiteral(" not found!  Contact KELB");
        Prompts().Ask({message, mtError, PromptButtons::Ok});
        throw EAbort(message);
    }
    // Made and seeded at once: a start cut short leaves no table that is seeded no more.
    db::Transaction job(database);
    database.CreateTable(DefinitionLayout());
    QTextStream in(&seed);
    // The first seed line names the columns, and the values of each later line are matched to them
    // by position. Surplus names or values on either side are ignored.
    const QStringList names = SplitSeedLine(in.readLine(), QLatin1Char(','));
    const QStringList known = database.ColumnNames(QString::fromLatin1(kDefTable));
    const db::TableDef layout = DefinitionLayout();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        const QStringList values = SplitSeedLine(line, QLatin1Char(','));
        QStringList columns;
        QVariantList bound;
        for (int i = 0; i < names.size() && i < values.size(); ++i) {
            const QString name = names.at(i).trimmed();
            // A column the table does not have is skipped without losing the rest of the line. An
            // empty value is left out of the INSERT, so the column gets the table's own default
            // instead of an empty text.
            if (!known.contains(name, Qt::CaseInsensitive) || values.at(i).isEmpty())
                continue;
            columns << Quoted(name);
            // A boolean is kept as 0 or 1 whatever the seed spells it ("True", "False").
            const db::ColumnDef* column = layout.FindColumn(name);
            // Only the word True, in any case, is stored as true; every other filled value of a
            // boolean column becomes false.
            if (column && column->type == db::FieldType::Boolean)
                bound << (values.at(i).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            else
                bound << values.at(i);
        }
        if (columns.isEmpty())
            continue;
        // A row the table refuses is left out; the rows already posted stay.
        try {
            database.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(Quoted(QString::fromLatin1(kDefTable)), columns.join(QLatin1Char(',')),
                                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                             bound);
        } catch (const EDatabaseError&) {
        }
    }
    // Every definition row carries the company's code.
    database.Execute(QStringLiteral("UPDATE \"AIPostTmpltDef\" SET CMF = ?"), {m_company.kelbCode});
    StampVersion(QString::fromLatin1(kDefTable));
    job.Commit();
}

// Adds one row to an empty settings table and never touches a filled one. A QJV row made while no
// cipher is set therefore keeps its empty password on later openings, until SetSettingsValue
// writes one.
void TdmdAI::FillSettingsDefaults(db::Database& database, const QString& table)
{
    QSqlQuery& count = database.Prepare(QStringLiteral("SELECT count(*) FROM %1").arg(Quoted(table)));
    database.Run(count, {}, table);
    const bool empty = count.next() && count.value(0).toInt() == 0;
    // Ends the SELECT before the INSERT goes to the same table.
    count.finish();
    if (!empty)
        return;
    if (table == QLatin1String(kQjvTable)) {
        // Without the field cipher the row gets no password rather than one in clear.
        const QVariant password = m_cipher ? m_cipher->Encrypt(m_installation.productServerPassword) : QVariant();
        database.Execute(QStringLiteral("INSERT INTO \"QjvAcctgIntrfc\" (CMF, Enabled, TimeOut, ProductName, "
                                        "ProductServerName, ProductServerPassword, PortNumber, PostingOption, "
                                        "PostingTrigger) VALUES (?, 0, 30, 'KELB', ?, ?, '10224', 'S', 'O')"),
                         {m_company.kelbCode, m_installation.productServerName, password});
    } else {
        database.Execute(QStringLiteral("INSERT INTO \"ZzAcctgIntrfc\" (CMF, Enabled, TimeOut, OrigSysID, ClientID, "
                                        "VCFlag, TransOptType, ScriptName, TransCode, PostingTrigger) VALUES "
                                        "(?, 1, 30, 'KELB', 'KELB', 'V', 'Insert', 'acctg/ServerGenJrnlAdd', "
                                        "'GEJ', 'O')"),
                         {m_company.kelbCode});
    }
}

// Stamps and settings live in one row per table, and this condition picks it for reading and for
// updating alike. The definitions are addressed by their number rather than by position, so
// deleting element 1 leaves them without a stamped row.
QString TdmdAI::FirstRowCondition(const QString& table) const
{
    if (table == QLatin1String(kDefTable))
        return QStringLiteral("SeqNo = 1");
    return db::SqlDialect::FirstRowCondition(Quoted(table));
}

// The result tells two cases apart: nothing when no row matches, and a null value when the row is
// there but the column is empty. StampVersion chooses between UPDATE and INSERT by this.
std::optional<QVariant> TdmdAI::FirstRowValue(const QString& table, const QString& column) const
{
    auto database = Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(Quoted(column), Quoted(table), FirstRowCondition(table)));
    database->Run(read, {}, table);
    std::optional<QVariant> value;
    if (read.next())
        value = read.value(0);
    read.finish();
    return value;
}

// Writes the date followed by a running number, taken from what follows the first eight digits of
// the current value. On 15 May 2024, 202405153 becomes 202405154 and 202405159 becomes 2024051510.
// The old date is not compared, so the number also runs on across days.
int TdmdAI::NextVersion(const QVariant& current, const QDate& today)
{
    const QString date = today.toString(QStringLiteral("yyyyMMdd"));
    if (date.isEmpty())
        return kFailedVersion;
    const QString previous = current.toString().mid(8, 2);
    int sequence = 0;
    // A missing current value leaves an empty text, which sorts before "0", so numbering starts at
    // 1. It also starts again at 1 after 99, which keeps the number at two digits and the whole
    // within an int.
    if (!(previous < QLatin1String("0")) && previous != QLatin1String("99"))
        sequence = previous.toInt();
    bool ok = false;
    const int version = (date + QString::number(sequence + 1)).toInt(&ok);
    return ok ? version : kFailedVersion;
}

// Needs the company to be set, since its code and state go into the row: state "TX" gives the
// FileVersion "TX01". An UPDATE reaches only the first row and leaves the others as they are.
void TdmdAI::StampVersion(const QString& table)
{
    auto database = Database();
    const std::optional<QVariant> first = FirstRowValue(table, QStringLiteral("Version"));
    const bool found = first.has_value();
    const QVariant current = first.value_or(QVariant());
    const int version = NextVersion(current, Clock::Today());
    const QString fileVersion = m_company.state + QStringLiteral("01");
    if (found) {
        database->Execute(QStringLiteral("UPDATE %1 SET CMF = ?, Version = ?, FileVersion = ? WHERE %2")
                              .arg(Quoted(table), FirstRowCondition(table)),
                          {m_company.kelbCode, version, fileVersion});
    } else if (table == QLatin1String(kDefTable)) {
        // The definitions are stamped on their first element; an empty table stays empty.
    } else {
        database->Execute(QStringLiteral("INSERT INTO %1 (CMF, Version, FileVersion) VALUES (?, ?, ?)").arg(Quoted(table)),
                          {m_company.kelbCode, version, fileVersion});
    }
}

void TdmdAI::StampIfNoFileVersion(const QString& table)
{
    const std::optional<QVariant> first = FirstRowValue(table, QStringLiteral("FileVersion"));
    // With a row present, a blank FileVersion decides. With no row, every table but the
    // definitions gets stamped, which appends its first row.
    const bool stamp = first ? first->toString().trimmed().isEmpty() : table != QLatin1String(kDefTable);
    if (stamp)
        StampVersion(table);
}

// Sets the named columns to NULL in every row that still holds something in one of them.
void TdmdAI::TrimColumns(const QString& table, const QStringList& columns)
{
    if (columns.isEmpty() || !TableExists(table))
        return;
    auto database = Database();
    QStringList sets;
    QStringList filled;
    for (const QString& column : columns) {
        sets << QStringLiteral("%1 = NULL").arg(Quoted(column));
        filled << QStringLiteral("%1 IS NOT NULL").arg(Quoted(column));
    }
    // The WHERE clause keeps rows that are already empty out of the count. Without it each call
    // would report all rows as changed and raise the Version although nothing was trimmed.
    const int changed = database->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                              .arg(Quoted(table), sets.join(QLatin1Char(',')),
                                                   filled.join(QStringLiteral(" OR "))));
    if (changed > 0)
        StampVersion(table);
}

// Reads the ZZ table whatever the current kind is; TrimHeaderFields asks only under ZZ. A missing
// table or an empty TransCode means no cash journal.
bool TdmdAI::IsCashJournal() const
{
    if (!TableExists(QString::fromLatin1(kZzTable)))
        return false;
    return FirstRowValue(QString::fromLatin1(kZzTable), QStringLiteral("TransCode")).value_or(QVariant()).toString()
           == QLatin1String("CDJ");
}

// For a kind other than QJV and ZZ the list stays empty and TrimColumns returns at once. The
// trimmed values are gone for good: a later change of TransCode to "CDJ" does not bring back the
// bank, vendor and journal columns.
void TdmdAI::TrimHeaderFields()
{
    QStringList columns;
    if (m_kind == QLatin1String(kKindQjv)) {
        columns = {QStringLiteral("BankCode"), QStringLiteral("VendorNo")};
    } else if (m_kind == QLatin1String(kKindZz)) {
        columns = {QStringLiteral("DocType"), QStringLiteral("JrnlDescPrefix"), QStringLiteral("JrnlDesc"),
                   QStringLiteral("JrnlDescSuffix"), QStringLiteral("M13Flag")};
        if (!IsCashJournal())
            columns << QStringLiteral("BankCode") << QStringLiteral("VendorNo") << QStringLiteral("JournalNo");
    }
    TrimColumns(QString::fromLatin1(kHdrTable), columns);
}

// The columns emptied here are those DetailDisplayColumns does not resolve for the kind: AllocID
// under QJV, ControlNo2 under ZZ.
void TdmdAI::TrimDetailFields()
{
    QStringList columns;
    if (m_kind == QLatin1String(kKindQjv))
        columns = {QStringLiteral("AllocID")};
    else if (m_kind == QLatin1String(kKindZz))
        columns = {QStringLiteral("TargetCo"), QStringLiteral("ControlNo2"), QStringLiteral("Productivity"),
                   QStringLiteral("StatCount")};
    TrimColumns(QString::fromLatin1(kDtlTable), columns);
}

// An empty text can mean no settings table, no such column, no row or an empty value. A caller
// that needs to tell these apart has to test for the table itself, as IsOvernightPosting does.
QString TdmdAI::SettingsValue(const QString& column) const
{
    const QString table = SettingsTable();
    if (table.isEmpty() || !TableExists(table))
        return QString();
    if (!Database()->ColumnNames(table).contains(column, Qt::CaseInsensitive))
        return QString();
    QVariant value = FirstRowValue(table, column).value_or(QVariant());
    if (IsPasswordColumn(column) && m_cipher)
        value = m_cipher->Decrypt(value);
    return value.toString();
}

// Updates the existing first row only, so the defaults row from OpenTables must be there; on an
// empty table nothing is written. Neither Enabled nor the Version is refreshed here:
// UpdateEnabledFlags and StampVersion do that.
void TdmdAI::SetSettingsValue(const QString& column, const QVariant& value)
{
    const QString table = SettingsTable();
    auto database = Database();
    // The column name is joined into the statement as text, so it must be a real column of the
    // table before it gets there.
    if (table.isEmpty() || !database->ColumnNames(table).contains(column, Qt::CaseInsensitive))
        throw EDatabaseError(EDatabaseError::DataSetError,
                                 QStringLiteral("Field '%1' not found.").arg(column));
    QVariant stored = value;
    if (IsPasswordColumn(column)) {
        if (!m_cipher)
            throw EDatabaseError(EDatabaseError::DataSetError,
                                     QStringLiteral("The interface password cannot be stored without the field cipher."));
        stored = m_cipher->Encrypt(value);
    }
    database->Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(Quoted(table), Quoted(column), FirstRowCondition(table)),
                      {stored});
}

bool TdmdAI::IsPasswordColumn(const QString& column)
{
    return column.compare(QLatin1String("LoginPassword"), Qt::CaseInsensitive) == 0
           || column.compare(QLatin1String("ProductServerPassword"), Qt::CaseInsensitive) == 0;
}

bool TdmdAI::IsInterfaceEnabled() const
{
    const QString table = SettingsTable();
    if (table.isEmpty() || !TableExists(table))
        return false;
    return FirstRowValue(table, QStringLiteral("Enabled")).value_or(false).toBool();
}

bool TdmdAI::IsOvernightPosting() const
{
    const QString trigger = SettingsValue(QStringLiteral("PostingTrigger"));
    // SettingsValue also returns an empty text when the table is missing, and an empty trigger
    // counts as overnight below. Without this test a company with no interface would be taken for
    // one that posts overnight.
    if (SettingsTable().isEmpty() || !TableExists(SettingsTable()))
        return false;
    return trigger == QLatin1String("O") || trigger.isEmpty();
}

// Handles both settings tables, whatever the current kind. The stored flag is overwritten by the
// result of the tests, so an Enabled set by hand, or the 1 of the ZZ defaults row, lasts only
// until the next call.
void TdmdAI::UpdateEnabledFlags()
{
    auto database = Database();
    const auto update = [&](const QString& table, const QStringList& required) {
        if (!database->TableExists(table))
            return;
        QStringList tests;
        // coalesce turns NULL into an empty text; a bare comparison with NULL would give NULL and
        // leave Enabled without a value. Blanks alone count as not filled.
        for (const QString& column : required)
            tests << QStringLiteral("coalesce(trim(%1), '') <> ''").arg(Quoted(column));
        database->Execute(QStringLiteral("UPDATE %1 SET Enabled = (%2) WHERE %3")
                              .arg(Quoted(table), tests.join(QStringLiteral(" AND ")), FirstRowCondition(table)));
    };
    update(QString::fromLatin1(kQjvTable), RequiredSettings(QString::fromLatin1(kKindQjv)));
    update(QString::fromLatin1(kZzTable), RequiredSettings(QString::fromLatin1(kKindZz)));
}

// The names are placed in the statement of UpdateEnabledFlags, so each must be a column of the
// kind's settings table, and a list used there must not be empty.
QStringList TdmdAI::RequiredSettings(const QString& kind)
{
    if (kind == QLatin1String(kKindQjv))
        return {QStringLiteral("UserID"), QStringLiteral("LoginPassword"), QStringLiteral("HostDmsIpAddress"),
                QStringLiteral("GroupName")};
    if (kind == QLatin1String(kKindZz))
        return {QStringLiteral("ProcSysID"), QStringLiteral("TransCode"), QStringLiteral("BranchNo"),
                QStringLiteral("TransOptType"), QStringLiteral("HostDmsIpAddress"), QStringLiteral("ScriptName"),
                QStringLiteral("ClientID"), QStringLiteral("PostingTrigger")};
    return {};
}

void TdmdAI::PurgePostStatus(int days, QStringList& log)
{
    if (!TableExists(QString::fromLatin1(kStatusTable)))
        return;
    // Dates are compared as yyyyMMdd texts, whose alphabetical order is the order in time. With 30
    // days on 15 May 2024 the cut-off is 20240415: a row of 04/15/2024 goes, one of 04/16/2024
    // stays.
    const QString cutOff = Clock::Today().addDays(-days).toString(QStringLiteral("yyyyMMdd"));
    log << QStringLiteral("Purging accounting transactions (> %1 days) from %2").arg(days).arg(CompanyPath());
    auto database = Database();
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT VoucherSeqDate, TransactionDate FROM \"AIPostStatus\""));
    database->Run(read, {}, QString::fromLatin1(kStatusTable));
    QStringList doomed;
    while (read.next()) {
        const QString ymd = MdyToYmd(read.value(1).toString());
        // A date that does not convert to eight characters cannot be placed in time, and its row
        // is deleted as well.
        if (!(ymd.size() == 8 && ymd > cutOff))
            doomed << read.value(0).toString();
    }
    // The keys are collected first and the SELECT is ended here, so no row is deleted from the
    // table while it is still being read.
    read.finish();
    // Each row is tried once, so a row that keeps failing cannot hold the purge up.
    for (const QString& key : doomed) {
        try {
            database->Execute(QStringLiteral("DELETE FROM \"AIPostStatus\" WHERE VoucherSeqDate = ?"), {key});
        } catch (const EDatabaseError& error) {
            log << QStringLiteral("Database error: ") + error.Message();
        }
    }
}

// Fields count from 1: field 2 of "a|b|c" is "b". A number outside the text gives an empty result,
// which looks the same as an empty field.
QString TdmdAI::ExtractField(const QString& text, int n, QChar delimiter)
{
    const QStringList fields = text.split(delimiter);
    if (n < 1 || n > fields.size())
        return QString();
    return fields.at(n - 1);
}

// Compares whole fields, so "12|3" contains "3" but not "1".
bool TdmdAI::ListContains(const QString& list, const QString& value)
{
    return list.split(QLatin1Char('|')).contains(value);
}

// Turns a text of cents into a decimal amount with a point and no grouping: "123456789" becomes
// "1234567.89". A text that is not a whole number, also an empty one, gives "0.00".
QString TdmdAI::FormatAmount(const QString& cents)
{
    bool ok = false;
    qint64 value = cents.trimmed().toLongLong(&ok);
    if (!ok)
        value = 0;
    const qint64 thousands = value / 100000;
    const qint64 units = (value / 100) % 1000;
    QString text;
    // Behind a thousands part the units need three digits: 100005 cents splits into 1 and 0, and
    // only the padding makes it "1000.05" instead of "10.05".
    if (thousands != 0)
        text = QString::number(thousands) + QStringLiteral("%1").arg(units, 3, 10, QLatin1Char('0'));
    else
        text = QString::number(units);
    return text + QLatin1Char('.') + QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0'));
}

// Picks the parts by position and does not look at the separators: "05/15/2024" gives "20240515".
// A shorter text gives fewer than eight characters, which PurgePostStatus uses to spot unusable
// dates.
QString TdmdAI::MdyToYmd(const QString& mdy)
{
    return mdy.mid(6, 4) + mdy.mid(0, 2) + mdy.mid(3, 2);
}

// Returns the texts between each opening and closing mark in order. The search goes on behind the
// closing mark, so an opening mark inside an element stays part of its text.
QStringList TdmdAI::ExtractElementTexts(const QString& text, const QString& openTag, const QString& closeTag)
{
    QStringList texts;
    qsizetype from = 0;
    while ((from = text.indexOf(openTag, from)) >= 0) {
        const qsizetype start = from + openTag.size();
        const qsizetype end = text.indexOf(closeTag, start);
        // Without a closing mark the rest of the text is taken as the last element and the loop
        // ends: with "[" and "]", "[1][2" gives "1" and "2".
        texts << text.mid(start, end < 0 ? -1 : end - start);
        from = end < 0 ? text.size() : end + closeTag.size();
    }
    return texts;
}

namespace {

// A column missing from the row, a null and a text of blanks all count as blank; the number 0 does
// not.
bool IsBlank(const QVariantMap& row, const QString& column)
{
    return row.value(column).toString().trimmed().isEmpty();
}

// Every value of every row of a table, as text.
std::vector<QStringList> TableTexts(db::Database& database, const QString& table)
{
    QSqlQuery& read = database.Prepare(QStringLiteral("SELECT * FROM %1").arg(Quoted(table)));
    database.Run(read, {}, table);
    std::vector<QStringList> rows;
    while (read.next()) {
        QStringList row;
        for (int i = 0; i < read.record().count(); ++i)
            row << read.value(i).toString();
        rows.push_back(row);
    }
    read.finish();
    return rows;
}

} // namespace

// Compares the number with the value of every column, so no list of referring columns has to be
// kept up. An equal number in a column that refers to no definition therefore counts as a use too.
bool TdmdAI::IsDefinitionUsed(int seqNo) const
{
    const QString number = QString::number(seqNo);
    auto database = Database();
    if (database->TableExists(QString::fromLatin1(kHdrTable)))
        for (const QStringList& row : TableTexts(*database, QString::fromLatin1(kHdrTable)))
            if (row.contains(number))
                return true;
    if (database->TableExists(QString::fromLatin1(kDtlTable)))
        for (const QStringList& row : TableTexts(*database, QString::fromLatin1(kDtlTable)))
            for (const QString& value : row)
                if (value.contains(QLatin1Char('|')) ? ListContains(value, number) : value == number)
                    return true;
    return false;
}

int TdmdAI::NextDefinitionSeqNo() const
{
    auto database = Database();
    if (!database->TableExists(QString::fromLatin1(kDefTable)))
        return 1;
    return int(database->NextNumber(QString::fromLatin1(kDefTable), QStringLiteral("SeqNo")));
}

QString TdmdAI::DefinitionDescription(const QString& seqNo) const
{
    bool ok = false;
    const int number = seqNo.trimmed().toInt(&ok);
    // TableExists comes before Database(), so without a company the answer is an empty text and
    // not an exception. A text that is no number ends here too.
    if (!ok || !TableExists(QString::fromLatin1(kDefTable)))
        return QString();
    auto database = Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT DisplayDescription FROM \"AIPostTmpltDef\" WHERE SeqNo = ?"));
    database->Run(read, {number}, QString::fromLatin1(kDefTable));
    const QString description = read.next() ? read.value(0).toString() : QString();
    read.finish();
    return description;
}

QString TdmdAI::DefinitionListDescription(const QString& list) const
{
    QStringList descriptions;
    for (const QString& field : list.split(QLatin1Char('|'))) {
        // An empty field ends the list, so in "3||5" definition 5 is not looked up.
        if (field.isEmpty())
            break;
        const QString description = DefinitionDescription(field);
        if (!description.isEmpty())
            descriptions << description;
    }
    return descriptions.join(QStringLiteral(", "));
}

// The table is built at the first call and kept for later ones. Its keys are matched with their
// exact case.
QString TdmdAI::ElementTypeCaption(const QString& elementType)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("AccountNo"), QStringLiteral("Account Number")},
        {QStringLiteral("Accrual"), QStringLiteral("Accrual")},
        {QStringLiteral("Amount"), QStringLiteral("Amount")},
        {QStringLiteral("CompanyNo"), QStringLiteral("Company Number")},
        {QStringLiteral("ControlNo"), QStringLiteral("Control Number")},
        {QStringLiteral("Date"), QStringLiteral("Date")},
        {QStringLiteral("DocType"), QStringLiteral("Document Type")},
        {QStringLiteral("JournalNo"), QStringLiteral("Journal Number")},
        {QStringLiteral("Misc"), QStringLiteral("Miscellaneous")},
        {QStringLiteral("M13Flag"), QStringLiteral("Month-13")},
        {QStringLiteral("Qualifier"), QStringLiteral("Qualifier")},
        {QStringLiteral("QualifierValue"), QStringLiteral("Qualifier Value")},
        {QStringLiteral("ReferPrefix"), QStringLiteral("Reference Prefix")},
        {QStringLiteral("Refer"), QStringLiteral("Reference")},
        {QStringLiteral("ReferSuffix"), QStringLiteral("Reference Suffix")},
        {QStringLiteral("Sign"), QStringLiteral("Sign")},
        {QStringLiteral("StatCnt"), QStringLiteral("Stat Count")}};
    return captions.value(elementType);
}

QVariantMap TdmdAI::DetailDisplayColumns(const QVariantMap& detailRow) const
{
    QVariantMap display;
    for (const char* column : {"TargetCo", "AccountNo", "Accrual", "Sign1", "ControlNo", "PostDesc"})
        display.insert(QString::fromLatin1(column) + QStringLiteral("Calc"),
                       DefinitionDescription(detailRow.value(QString::fromLatin1(column)).toString()));
    display.insert(QStringLiteral("Amount1Calc"), DefinitionListDescription(detailRow.value(QStringLiteral("Amount1")).toString()));
    // The second control column shows a different field for each kind, under the same display
    // name. For other kinds it is still inserted, but empty, so the set of display columns does
    // not vary.
    QString second;
    if (m_kind == QLatin1String(kKindQjv))
        second = DefinitionDescription(detailRow.value(QStringLiteral("ControlNo2")).toString());
    else if (m_kind == QLatin1String(kKindZz))
        second = DefinitionDescription(detailRow.value(QStringLiteral("AllocID")).toString());
    display.insert(QStringLiteral("ControlNo2Calc"), second);
    return display;
}

// Several definitions may share an element type; the one with the lowest SeqNo is taken, so the
// default is the same at each call.
QString TdmdAI::DefinitionOfElementType(const QString& elementType) const
{
    if (!TableExists(QString::fromLatin1(kDefTable)))
        return QString();
    auto database = Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT SeqNo FROM \"AIPostTmpltDef\" WHERE ElementType = ? ORDER BY SeqNo LIMIT 1"));
    database->Run(read, {elementType}, QString::fromLatin1(kDefTable));
    const QString seqNo = read.next() ? read.value(0).toString() : QString();
    read.finish();
    return seqNo;
}

// A number already in the row is kept, so an existing definition can pass through here again
// before it is stored. The company code is overwritten in any case.
void TdmdAI::PrepareDefinitionRow(QVariantMap& row) const
{
    if (IsBlank(row, QStringLiteral("SeqNo")))
        row.insert(QStringLiteral("SeqNo"), NextDefinitionSeqNo());
    row.insert(QStringLiteral("CMF"), m_company.kelbCode);
}

// M13Flag is filled for any kind, and only when blank. If no definition of that type exists it
// stays blank, as a 0 would refer to no element. Under ZZ a call of TrimHeaderFields empties the
// column again.
void TdmdAI::PrepareHeaderRow(QVariantMap& row) const
{
    row.insert(QStringLiteral("CMF"), m_company.kelbCode);
    if (IsBlank(row, QStringLiteral("M13Flag"))) {
        const QString seqNo = DefinitionOfElementType(QStringLiteral("M13Flag"));
        if (!seqNo.isEmpty())
            row.insert(QStringLiteral("M13Flag"), seqNo.toInt());
    }
}

// Works like PrepareHeaderRow, for the Accrual column: a choice already made is kept, and without
// a matching definition the column stays blank.
void TdmdAI::PrepareDetailRow(QVariantMap& row) const
{
    row.insert(QStringLiteral("CMF"), m_company.kelbCode);
    if (IsBlank(row, QStringLiteral("Accrual"))) {
        const QString seqNo = DefinitionOfElementType(QStringLiteral("Accrual"));
        if (!seqNo.isEmpty())
            row.insert(QStringLiteral("Accrual"), seqNo.toInt());
    }
}

} // namespace accounting
