/*
 * Gives a folder's database its reference tables from CSV resources compiled into the program, and
 * puts the loose files that belong beside them into the folder. EnsureReferenceTables goes through
 * the shipped layouts, fetches the rows of each and passes both to CreateReferenceTable, which
 * parses the text, checks the header, creates the table and inserts the rows. StoredValue converts
 * each field by the declared type of its column. Bad rows surface as a ReferenceDataError that
 * carries the table and the line of the CSV text.
 */
#include "reference/ReferenceData.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "env/EInOutError.h"
#include "env/FileUtils.h"
#include "reference/CsvReader.h"
#include "schema/LayoutTableDef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace {

const QString kTbls = QStringLiteral("TBLS");
const QString kGarageTable = QStringLiteral("GarTown");

QString ResourceOf(const QString& table)
{
    return QStringLiteral(":/reference/%1.csv").arg(table);
}

// A resource that cannot be opened gives an empty array, just as an empty one does;
// EnsureReferenceTables turns that into an error for a table.
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The stored form of one shipped value, by the column's declared type.
QVariant StoredValue(const ColumnLayout& column, const QString& text, QString& problem)
{
    // Callers have to test problem and not the result: a null result is also the proper value of
    // an empty text. A CHAR text keeps its blanks.
    if (column.DeclaredType == QLatin1String("CHAR")) {
        // A CHAR without a size holds one character. With size 3, "ab " is stored as it stands and
        // "abcd" is refused.
        const int size = column.Size > 0 ? column.Size : 1;
        if (text.size() > size) {
            problem = QStringLiteral("%1 holds %2 characters, more than its %3").arg(column.Name).arg(text.size()).arg(size);
            return QVariant();
        }
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    const QString t = text.trimmed();
    // For the other types blanks are refused, not trimmed away: " 5" is an error, and so is a text
    // of blanks alone, while an empty text becomes null below.
    if (t != text) {
        problem = QStringLiteral("%1 has blanks around \"%2\"").arg(column.Name, text);
        return QVariant();
    }
    if (t.isEmpty())
        return QVariant();
    if (column.DeclaredType == QLatin1String("INTEGER")) {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            problem = QStringLiteral("%1 \"%2\" is not a whole number").arg(column.Name, text);
        // After a failed conversion this is 0, and problem is what tells it from a real 0.
        return QVariant(n);
    }
    if (column.DeclaredType == QLatin1String("BOOLEAN")) {
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(qint64(1));
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(qint64(0));
        problem = QStringLiteral("%1 \"%2\" is neither True nor False").arg(column.Name, text);
        return QVariant();
    }
    problem = QStringLiteral("%1 is a %2 column, which shipped rows do not fill").arg(column.Name, column.TypeText());
    return QVariant();
}

bool HasFileNamed(const QString& folder, const QString& name)
{
    // The folder is listed and the names compared, because asking for the path would follow the
    // file system's own rule on case: "Gar_Town.csv" has to count as "GAR_TOWN.CSV" everywhere.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// The problem text is filled in last, so a percent sign with a digit inside it is not taken for a
// placeholder.
ReferenceDataError::ReferenceDataError(const QString& table, int line, const QString& problem)
    : std::runtime_error(QStringLiteral("%1, line %2: %3").arg(table).arg(line).arg(problem).toStdString()),
      Table(table), Line(line), Problem(problem)
{
}

QList<const TableLayout*> ShippedReferenceLayouts()
{
    QList<const TableLayout*> layouts;
    for (const TableLayout* layout : AllTableLayouts()) {
        if (layout->Shipped && layout->Folders.contains(kTbls))
            layouts << layout;
    }
    return layouts;
}

QByteArray ShippedReferenceRows(const QString& table)
{
    return ReadResource(ResourceOf(table));
}

QByteArray ShippedGarageFile()
{
    return ReadResource(QStringLiteral(":/reference/%1").arg(QLatin1String(GarageTownFileName)));
}

bool CreateReferenceTable(db::Database& database, const TableLayout& layout, const QByteArray& csv)
{
    const QString& table = layout.Name;
    QList<CsvRecord> records;
    try {
        records = CsvReader::Read(csv);
    } catch (const CsvError& e) {
        throw ReferenceDataError(table, e.Line, e.Problem);
    }
    if (records.isEmpty())
        throw ReferenceDataError(table, 0, QStringLiteral("no header line"));
    QStringList names;
    for (const ColumnLayout& column : layout.Columns)
        names << column.Name;
    // Names, their spelling and their order must all agree, because the values below are matched
    // to the layout's columns by position. For columns A and B the header "B,A" is refused.
    if (records.first().Fields != names) {
        throw ReferenceDataError(table, records.first().Line,
                                 QStringLiteral("the header is not \"%1\"").arg(names.join(QLatin1Char(','))));
    }

    db::Transaction job(database);
    if (database.TableExists(table))
        return false; // made meanwhile by another station: leave it as it is
    // Takes all columns of the layout, including those that other tables get after creation, since
    // the header and the INSERT name them all.
    database.CreateTable(TableDefFromLayout(layout));

    QStringList quoted;
    QStringList marks;
    for (const QString& name : names) {
        quoted << db::SqlDialect::Quote(name);
        marks << QStringLiteral("?");
    }
    // For a table T with columns A and B this gives INSERT INTO T (A, B) VALUES (?, ?), with the
    // names quoted as the dialect does it.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::SqlDialect::Quote(table), quoted.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    QSqlQuery& insert = database.Prepare(sql);
    try {
        // Record 0 is the header, so a file of three records inserts two rows.
        for (qsizetype r = 1; r < records.size(); ++r) {
            const CsvRecord& record = records[r];
            if (record.Fields.size() != names.size()) {
                throw ReferenceDataError(table, record.Line,
                                         QStringLiteral("%1 fields where the layout has %2")
                                             .arg(record.Fields.size())
                                             .arg(names.size()));
            }
            QVariantList values;
            values.reserve(names.size());
            for (qsizetype c = 0; c < names.size(); ++c) {
                QString problem;
                values << StoredValue(layout.Columns[int(c)], record.Fields[c], problem);
                if (!problem.isEmpty())
                    throw ReferenceDataError(table, record.Line, problem);
            }
            try {
                database.Run(insert, values, sql);
            } catch (const EDatabaseError& e) {
                // What the database refuses is reported again with the line of the CSV text, which
                // the database does not know.
                throw ReferenceDataError(table, record.Line, e.Message());
            }
        }
    } catch (...) {
        insert.finish(); // the rollback of the guard then takes the new table away
        throw;
    }
    // Prepare hands out a reference, so leaving this function does not end the statement; it is
    // finished here before the transaction commits.
    insert.finish();
    job.Commit();
    return true;
}

bool EnsureReferenceTables(const QString& tblsFolder, QStringList* created)
{
    std::shared_ptr<db::Database> database = db::Database::ForFolder(tblsFolder);
    bool any = false;
    // Each table has a transaction of its own. If the third one fails, the first two stay, and the
    // next start finds them and goes on from there.
    for (const TableLayout* layout : ShippedReferenceLayouts()) {
        const QByteArray rows = ShippedReferenceRows(layout->Name);
        if (rows.isEmpty())
            throw ReferenceDataError(layout->Name, 0, QStringLiteral("no rows are shipped for it"));
        if (CreateReferenceTable(*database, *layout, rows)) {
            any = true;
            if (created)
                created->append(layout->Name);
        }
    }

    // The garage towns are not shipped as a table: their module makes GarTown and loads
    // the garage file it finds beside it.
    if (!database->TableExists(kGarageTable)) {
        const QString fileName = QString::fromLatin1(GarageTownFileName);
        if (!HasFileNamed(tblsFolder, fileName))
            CopyFileToFolder(QStringLiteral(":/reference/%1").arg(fileName), tblsFolder);
    }
    // The deal import's column map is the dealership's to edit: shipped once.
    const QString mapName = QString::fromLatin1(ImportMapFileName);
    if (!HasFileNamed(tblsFolder, mapName))
        CopyFileToFolder(QStringLiteral(":/reference/%1").arg(mapName), tblsFolder);
    // The accounting seed is read under its exact name.
    const QString elementsName = QString::fromLatin1(PostingElementsFileName);
    // Unlike the two files above, a copy whose name differs in case does not count on a file
    // system that tells case apart.
    if (!QFileInfo::exists(QDir(tblsFolder).filePath(elementsName)))
        CopyFileToFolder(QStringLiteral(":/reference/%1").arg(elementsName), tblsFolder);
    // Speaks of tables only; files copied into the folder do not make it true.
    return any;
}
