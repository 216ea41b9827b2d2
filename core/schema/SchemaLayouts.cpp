/*
 * Turns schema text, one statement per line, into table layouts and serves them by name from a
 * registry built on first use. The registry reads each *.schema resource through its own Parser,
 * which gathers statements into one open block and checks that block as a whole when the next
 * LAYOUT or TABLE, or the end of the text, closes it. The first problem throws a SchemaError with
 * its line number; while the registry loads, that ends the program. Once built, the registry never
 * changes, so lookups hand out pointers into it. Table, column and index names are compared
 * without regard to case.
 */
#include "schema/SchemaLayouts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// The spellings a FOLDER statement accepts. The match is exact, so "data" or "DATA/" is refused.
const QStringList KnownFolders = {QStringLiteral("DATA"), QStringLiteral("DATA/BASE"),
                                  QStringLiteral("TBLS"), QStringLiteral("TEMP")};

// ASCII letters, digits and underscores, not starting with a digit; empty text fails.
bool IsName(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

// One Parser serves one text: layouts, table names and tables pile up in its members and Parse
// does not clear them, so another text needs a new object.
class Parser {
public:
    explicit Parser(const QString& source) : m_source(source) {}

    QList<TableLayout> Parse(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Fail takes its position from m_line, so it must be set before the statement runs.
            // Blank and comment lines count too.
            m_line = i + 1;
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            Statement(line);
        }
        // No further statement closes the last block, so it is closed here; otherwise the last
        // table would be neither checked nor returned.
        m_line = lines.size();
        CloseBlock();
        return m_tables;
    }

private:
    // The LAYOUT or TABLE being read. The has flags remember which statements it has seen, so that
    // repeats, a missing FOLDER and a COLUMN after ADD COLUMN can be refused.
    struct Block {
        bool isLayout = false;
        int startLine = 0;
        TableLayout table;
        bool hasFolder = false;
        bool hasKey = false;
        bool hasMarker = false;
        bool hasAdded = false;
    };

    // Never returns, which the callers rely on: the code after a failed test assumes that the test
    // passed.
    [[noreturn]] void Fail(const QString& problem) const { throw SchemaError(m_source, m_line, problem); }

    // Splits at white space, so a type must be written without blanks: "BLOB(10, 1)" gives two
    // words and Column refuses the line.
    static QStringList Words(const QString& line)
    {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        return line.split(space, Qt::SkipEmptyParts);
    }

    QString Name(const QString& text, const char* what) const
    {
        if (!IsName(text))
            Fail(QStringLiteral("%1 \"%2\" is not a valid name").arg(QLatin1String(what), text));
        return text;
    }

    // "a, b,c" -> [a, b, c]; every item must be a name and appear once.
    QStringList NameList(const QString& text, const char* what) const
    {
        QStringList names;
        QSet<QString> seen;
        for (const QString& part : text.split(QLatin1Char(','))) {
            // An empty item, as in "a,,b" or after a trailing comma, reaches Name as empty text
            // and fails there.
            const QString name = Name(part.trimmed(), what);
            if (seen.contains(name.toLower()))
                Fail(QStringLiteral("%1 \"%2\" listed twice").arg(QLatin1String(what), name));
            seen.insert(name.toLower());
            names << name;
        }
        return names;
    }

    // first is the position of the column's name in words: 1 after COLUMN, 2 after ADD COLUMN. The
    // exact count means that nothing may follow the type.
    ColumnLayout Column(const QStringList& words, int first) const
    {
        if (words.size() != first + 2)
            Fail(QStringLiteral("a column needs a name and a type"));
        ColumnLayout column;
        column.Name = Name(words[first], "column");
        const QString type = words[first + 1];
        // A subtype can only follow a size: "CHAR(15)" captures CHAR and 15, "BLOB(10,1)" captures
        // BLOB, 10 and 1. Type words must be upper case.
        static const QRegularExpression re(QStringLiteral("^([A-Z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
        const auto m = re.match(type);
        if (!m.hasMatch())
            Fail(QStringLiteral("unknown type %1").arg(type));
        column.DeclaredType = m.captured(1);
        const bool hasSize = m.hasCaptured(2);
        // toInt gives 0 for a number too large for an int, and the range tests for CHAR and BLOB
        // then refuse it.
        const int size = hasSize ? m.captured(2).toInt() : 0;
        const bool hasSubtype = m.hasCaptured(3);
        if (column.DeclaredType == QLatin1String("CHAR")) {
            if (hasSubtype || (hasSize && (size < 1 || size > 255)))
                Fail(QStringLiteral("CHAR takes a size from 1 to 255: %1").arg(type));
            column.Size = hasSize ? size : 1;
        } else if (column.DeclaredType == QLatin1String("BLOB")) {
            // A BLOB may omit its size; Size then stays 0, which TypeText writes as a plain BLOB.
            if (hasSize && (size < 1 || size > 240))
                Fail(QStringLiteral("BLOB keeps 1 to 240 bytes in the record: %1").arg(type));
            const int subtype = hasSubtype ? m.captured(3).toInt() : 2;
            if (subtype != 1 && subtype != 2)
                Fail(QStringLiteral("BLOB subtype is 1 (memo) or 2 (binary): %1").arg(type));
            column.Size = size;
            column.Memo = subtype == 1;
        } else {
            static const QStringList plain = {
                QStringLiteral("INTEGER"), QStringLiteral("AUTOINC"), QStringLiteral("DATE"),
                QStringLiteral("TIME"),    QStringLiteral("TIMESTAMP"), QStringLiteral("MONEY"),
                QStringLiteral("BOOLEAN")};
            if (!plain.contains(column.DeclaredType))
                Fail(QStringLiteral("unknown type %1").arg(type));
            if (hasSize)
                Fail(QStringLiteral("%1 takes no size").arg(column.DeclaredType));
        }
        return column;
    }

    // Columns copied in by USES are in the same list, so an ADD COLUMN that repeats one of them is
    // refused as well.
    void AddColumn(ColumnLayout column)
    {
        for (const ColumnLayout& c : m_block->table.Columns)
            if (c.Name.compare(column.Name, Qt::CaseInsensitive) == 0)
                Fail(QStringLiteral("column %1 declared twice").arg(column.Name));
        m_block->table.Columns << column;
    }

    // Guards the statements that only a TABLE may hold. COLUMN does not pass through here because
    // a LAYOUT takes it too.
    Block& Table(const QString& keyword)
    {
        if (!m_block || m_block->isLayout)
            Fail(QStringLiteral("%1 outside a TABLE").arg(keyword));
        return *m_block;
    }

    void Statement(const QString& line)
    {
        const QStringList words = Words(line);
        const QString& keyword = words[0];
        const QString rest = line.mid(keyword.size()).trimmed();

        if (keyword == QLatin1String("LAYOUT") || keyword == QLatin1String("TABLE")) {
            // The previous block is closed before this line is examined, so its problems are
            // reported first and its name is already recorded for the duplicate tests below.
            CloseBlock();
            if (words.size() != 2)
                Fail(QStringLiteral("%1 takes one name").arg(keyword));
            const bool isLayout = keyword == QLatin1String("LAYOUT");
            const QString name = Name(words[1], isLayout ? "layout" : "table");
            // Layout names are compared with their case, here and in USES; table names are
            // compared in lower case.
            if (isLayout && m_layouts.contains(name))
                Fail(QStringLiteral("layout %1 declared twice").arg(name));
            if (!isLayout && m_tableNames.contains(name.toLower()))
                Fail(QStringLiteral("table %1 declared twice").arg(name));
            m_block = std::make_unique<Block>();
            m_block->isLayout = isLayout;
            m_block->startLine = m_line;
            m_block->table.Name = name;
            return;
        }
        if (!m_block)
            Fail(QStringLiteral("%1 before the first TABLE or LAYOUT").arg(keyword));

        if (keyword == QLatin1String("COLUMN")) {
            // A table that uses a layout can be extended only by ADD COLUMN.
            if (!m_block->table.LayoutName.isEmpty())
                Fail(QStringLiteral("COLUMN in a table that USES a layout"));
            // Keeps the added columns behind the created ones in the table's column order.
            if (m_block->hasAdded)
                Fail(QStringLiteral("COLUMN after ADD COLUMN"));
            AddColumn(Column(words, 1));
        } else if (keyword == QLatin1String("ADD")) {
            Block& b = Table(keyword);
            if (words.size() < 2 || words[1] != QLatin1String("COLUMN"))
                Fail(QStringLiteral("ADD must be followed by COLUMN"));
            ColumnLayout column = Column(words, 2);
            column.AddedLater = true;
            b.hasAdded = true;
            AddColumn(column);
        } else if (keyword == QLatin1String("FOLDER")) {
            Block& b = Table(keyword);
            if (b.hasFolder)
                Fail(QStringLiteral("FOLDER given twice"));
            if (rest.isEmpty())
                Fail(QStringLiteral("FOLDER needs a folder"));
            for (const QString& part : rest.split(QLatin1Char(','))) {
                const QString folder = part.trimmed();
                if (!KnownFolders.contains(folder))
                    Fail(QStringLiteral("unknown folder \"%1\" (DATA, DATA/BASE, TBLS or TEMP)").arg(folder));
                if (b.table.Folders.contains(folder))
                    Fail(QStringLiteral("folder %1 listed twice").arg(folder));
                b.table.Folders << folder;
            }
            // The first folder listed becomes the table's single Folder; Folders keeps the whole
            // list in the order given.
            b.table.Folder = b.table.Folders.first();
            b.hasFolder = true;
        } else if (keyword == QLatin1String("USES")) {
            Block& b = Table(keyword);
            if (words.size() != 2)
                Fail(QStringLiteral("USES takes one layout name"));
            // This also refuses a second USES, since a stored layout has at least one column.
            if (!b.table.Columns.isEmpty())
                Fail(QStringLiteral("USES after the table's columns"));
            const auto it = m_layouts.constFind(words[1]);
            if (it == m_layouts.constEnd())
                Fail(QStringLiteral("unknown layout %1 (declare it above, in the same file)").arg(words[1]));
            // The columns are copied, so an ADD COLUMN in this table leaves the layout and its
            // other users unchanged.
            b.table.Columns = *it;
            b.table.LayoutName = words[1];
        } else if (keyword == QLatin1String("MARKER")) {
            Block& b = Table(keyword);
            if (b.hasMarker)
                Fail(QStringLiteral("MARKER given twice"));
            if (words.size() == 3 && words[2] != QLatin1String("UNTESTED"))
                Fail(QStringLiteral("MARKER takes a column and optionally UNTESTED"));
            if (words.size() < 2 || words.size() > 3)
                Fail(QStringLiteral("MARKER takes a column and optionally UNTESTED"));
            // Only the spelling is checked here. Whether the column exists is checked in
            // CloseBlock, so MARKER, KEY and INDEX may stand above the columns they name.
            b.table.Marker = Name(words[1], "marker");
            b.table.MarkerTested = words.size() == 2;
            b.hasMarker = true;
        } else if (keyword == QLatin1String("KEY")) {
            Block& b = Table(keyword);
            if (b.hasKey)
                Fail(QStringLiteral("KEY given twice"));
            if (rest.isEmpty())
                Fail(QStringLiteral("KEY needs at least one field"));
            b.table.Key = NameList(rest, "key field");
            b.hasKey = true;
        } else if (keyword == QLatin1String("INDEX")) {
            Block& b = Table(keyword);
            // Splits the line at the first ON: in "INDEX byName UNIQUE ON Name, Id" it is word 3,
            // so word 2 is an option and words 4 onwards are the fields. Requiring at least 2
            // leaves room for the index name.
            const int on = words.indexOf(QStringLiteral("ON"));
            if (words.size() < 2 || on < 2 || on == words.size() - 1)
                Fail(QStringLiteral("INDEX needs a name, ON and at least one field"));
            IndexLayout index;
            index.Name = Name(words[1], "index");
            for (int i = 2; i < on; ++i) {
                // An option given twice fails its second test and ends in the error branch.
                if (words[i] == QLatin1String("UNIQUE") && !index.Unique)
                    index.Unique = true;
                else if (words[i] == QLatin1String("CASEINSENSITIVE") && !index.CaseInsensitive)
                    index.CaseInsensitive = true;
                else
                    Fail(QStringLiteral("unknown index option %1").arg(words[i]));
            }
            if (b.table.FindIndex(index.Name))
                Fail(QStringLiteral("index %1 declared twice").arg(index.Name));
            // The words are joined again because the field list is separated by commas, with or
            // without blanks.
            index.Fields = NameList(words.mid(on + 1).join(QLatin1Char(' ')), "index field");
            b.table.Indexes << index;
        } else if (keyword == QLatin1String("SHIPPED")) {
            Block& b = Table(keyword);
            if (words.size() != 1)
                Fail(QStringLiteral("SHIPPED takes nothing"));
            b.table.Shipped = true;
        } else if (keyword == QLatin1String("RENAMED")) {
            Block& b = Table(keyword);
            if (words.size() != 3 || words[1] != QLatin1String("FROM"))
                Fail(QStringLiteral("RENAMED FROM takes one table name"));
            b.table.RenamedFrom = Name(words[2], "table");
        } else {
            Fail(QStringLiteral("unknown statement %1").arg(keyword));
        }
    }

    // Checks the finished block; reports at the block's first line.
    void CloseBlock()
    {
        if (!m_block)
            return;
        // Moving the block out leaves m_block empty, so no statement can add to a block already
        // closed.
        std::unique_ptr<Block> block = std::move(m_block);
        TableLayout& t = block->table;
        const int endLine = m_line;
        // Problems of the whole block point at its TABLE or LAYOUT line. The paths that succeed
        // put m_line back, so that later errors on the current statement show their own line.
        m_line = block->startLine;
        if (t.Columns.isEmpty())
            Fail(QStringLiteral("%1 has no columns").arg(t.Name));
        if (block->isLayout) {
            m_layouts.insert(t.Name, t.Columns);
            m_line = endLine;
            return;
        }
        if (!block->hasFolder)
            Fail(QStringLiteral("table %1 has no FOLDER").arg(t.Name));
        if (block->hasMarker) {
            const ColumnLayout* marker = t.FindColumn(t.Marker);
            // A marker has to be among the columns the table is created with; one from ADD COLUMN
            // is refused.
            if (!marker || marker->AddedLater)
                Fail(QStringLiteral("marker %1 is not a column of %2").arg(t.Marker, t.Name));
            if (marker->DeclaredType != QLatin1String("CHAR") || marker->Size != 1)
                Fail(QStringLiteral("marker %1 must be a one-character CHAR column").arg(t.Marker));
        }
        // The key must equal the leading columns in the same order: with columns CompanyId,
        // Control, Status the key "CompanyId, Control" passes and "Control, CompanyId" fails.
        for (int i = 0; i < t.Key.size(); ++i) {
            if (!t.FindColumn(t.Key[i]))
                Fail(QStringLiteral("key field %1 is not a column of %2").arg(t.Key[i], t.Name));
            // The index stays in range: NameList refused repeated key fields, so a key longer than
            // the column list would already have failed FindColumn.
            if (t.Columns[i].Name.compare(t.Key[i], Qt::CaseInsensitive) != 0)
                Fail(QStringLiteral("key field %1 must be column %2 of %3 (a key is the leading columns)")
                         .arg(t.Key[i]).arg(i + 1).arg(t.Name));
        }
        for (const IndexLayout& index : t.Indexes)
            for (const QString& field : index.Fields)
                if (!t.FindColumn(field))
                    Fail(QStringLiteral("index %1: %2 is not a column of %3").arg(index.Name, field, t.Name));
        m_tableNames.insert(t.Name.toLower());
        m_tables << t;
        m_line = endLine;
    }

    QString m_source;
    int m_line = 0;
    std::unique_ptr<Block> m_block;
    QHash<QString, QList<ColumnLayout>> m_layouts;
    QSet<QString> m_tableNames;
    QList<TableLayout> m_tables;
};

// Gives the registry key of a table name, so " MAREGT.DB " and "maregt" both find "maregt".
QString NormalisedTableName(const QString& name)
{
    QString n = name.trimmed().toLower();
    if (n.endsWith(QLatin1String(".db")))
        n.chop(3);
    return n;
}

// byName holds positions in tables rather than pointers, because the list may move its elements
// while it grows.
struct Registry {
    QList<TableLayout> tables;
    QHash<QString, int> byName;
};

// Built once, at the first call; C++ makes other threads wait for a static local that is being
// initialised. The files are read in name order, which fixes the order of the tables.
const Registry& LoadedRegistry()
{
    static const Registry registry = [] {
        Registry r;
        const QDir dir(QStringLiteral(":/schema"));
        const QStringList files = dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            qFatal("Table layouts: no schema files in the resource :/schema");
        for (const QString& fileName : files) {
            QFile file(dir.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("Table layouts: cannot read %s", qPrintable(file.fileName()));
            try {
                const QList<TableLayout> tables =
                    ParseSchemaText(QString::fromUtf8(file.readAll()), fileName);
                for (const TableLayout& t : tables) {
                    const QString key = NormalisedTableName(t.Name);
                    // A Parser knows only its own text, so a table declared in two files can be
                    // noticed only here.
                    if (r.byName.contains(key))
                        qFatal("Table layouts: %s: table %s is also declared in another file",
                               qPrintable(fileName), qPrintable(t.Name));
                    r.byName.insert(key, r.tables.size());
                    r.tables << t;
                }
            } catch (const SchemaError& e) {
                qFatal("Table layouts: %s", e.what());
            }
        }
        return r;
    }();
    return registry;
}

} // namespace

// Writes the type back in schema notation: a CHAR without a size becomes CHAR(1), and BLOB(10,2)
// becomes BLOB(10), as binary is the default subtype.
QString ColumnLayout::TypeText() const
{
    if (DeclaredType == QLatin1String("CHAR"))
        return QStringLiteral("CHAR(%1)").arg(Size);
    if (DeclaredType == QLatin1String("BLOB")) {
        if (Memo)
            return QStringLiteral("BLOB(%1,1)").arg(Size);
        return Size > 0 ? QStringLiteral("BLOB(%1)").arg(Size) : DeclaredType;
    }
    return DeclaredType;
}

// Null when there is no such column. The pointer leads into Columns and holds only while that list
// is unchanged.
const ColumnLayout* TableLayout::FindColumn(const QString& name) const
{
    const int i = ColumnIndex(name);
    return i < 0 ? nullptr : &Columns[i];
}

int TableLayout::ColumnIndex(const QString& name) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexLayout* TableLayout::FindIndex(const QString& name) const
{
    for (const IndexLayout& index : Indexes)
        if (index.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &index;
    return nullptr;
}

// Leaves out the ADD COLUMN columns and keeps the order of the rest.
QList<ColumnLayout> TableLayout::CreatedColumns() const
{
    QList<ColumnLayout> created;
    for (const ColumnLayout& c : Columns)
        if (!c.AddedLater)
            created << c;
    return created;
}

// Prefixes the table name, as in MAREGT_byVIN. Index names are checked for repeats only within one
// table, so two tables may both declare byLastName.
QString TableLayout::PhysicalIndexName(const IndexLayout& index) const
{
    return Name + QLatin1Char('_') + index.Name;
}

// what() reads source:line: problem, while the three parts stay available separately.
SchemaError::SchemaError(const QString& source, int line, const QString& problem)
    : std::runtime_error(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(problem).toStdString()),
      Source(source), Line(line), Problem(problem)
{
}

// Each call gets a fresh Parser, so no layout or table name carries over from an earlier text.
// Throws SchemaError and does not touch the registry.
QList<TableLayout> ParseSchemaText(const QString& text, const QString& sourceName)
{
    return Parser(sourceName).Parse(text);
}

// Accepts the name in any case, with or without ".DB"; null when no schema file declares it. The
// pointer stays valid as long as the registry, so callers need not copy the layout.
const TableLayout* FindTableLayout(const QString& name)
{
    const Registry& r = LoadedRegistry();
    const auto it = r.byName.constFind(NormalisedTableName(name));
    return it == r.byName.constEnd() ? nullptr : &r.tables[*it];
}

// Pointers to the registry's own entries, ordered by file name and then by declaration within the
// file.
QList<const TableLayout*> AllTableLayouts()
{
    const Registry& r = LoadedRegistry();
    QList<const TableLayout*> all;
    for (const TableLayout& t : r.tables)
        all << &t;
    return all;
}
