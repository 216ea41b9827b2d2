/*
 * Keeps the path of one table and walks its index list, either to report on the indexes or to
 * regenerate them. A table is given by path or as an open table object, and both ways lead to
 * Take, which refuses an unsupported type. The list is read afresh for each walk, and the optional
 * handlers are called during it.
 */
#include "TIdxUtl.h"

#include "ETUtilityError.h"
#include "TableUtil.h"
#include "db/Database.h"
#include "db/Table.h"

#include <QFileInfo>

namespace {

QString Shown(const QString& indexName)
{
    return indexName.isEmpty() ? QStringLiteral("Primary") : indexName;
}

} // namespace

TIdxUtl::TIdxUtl(QObject* parent) : QObject(parent) {}

void TIdxUtl::Take(const QString& path)
{
    if (!tutil::TableExists(path)) {
        m_tableName.clear();
        throw ETUtilityError(QStringLiteral("Table not found."));
    }
    m_tableName = path;
    m_tableType = tutil::FillCurProps(path).tableType;
    if (m_tableType.compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) != 0)
        throw ETUtilityError(QStringLiteral("TUtility only currently supports the ttParadox table type."));
}

void TIdxUtl::SetTableName(const QString& path)
{
    if (path.isEmpty())
        return;
    m_table = nullptr;
    // The extension of the file name becomes ".DB"; dots in folder names (a data root
    // under a hidden folder) are left alone.
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = int(normal.lastIndexOf(QLatin1Char('/')));
    // Without a slash the search starts at 0. The first dot counts, so A.B.C becomes A.DB.
    const int dot = int(normal.indexOf(QLatin1Char('.'), slash + 1));
    Take((dot < 0 ? normal : normal.left(dot)) + QStringLiteral(".DB"));
}

void TIdxUtl::SetTable(db::Table* table)
{
    m_table = table;
    if (!table)
        return;
    const QString path = table->GetDatabase().Folder() + QLatin1Char('/') + table->TableName() + QStringLiteral(".DB");
    if (tutil::TableExists(path))
        Take(path);
}

bool TIdxUtl::CheckIndexes()
{
    bool allUpToDate = true;
    for (const tutil::IndexState& index : tutil::ReadIndexList(m_tableName)) {
        // An out-of-date index does not end the walk, so the handler still hears of the later
        // ones. An empty list gives true.
        allUpToDate = allUpToDate && index.upToDate;
        if (onInfoIdxCheck)
            onInfoIdxCheck(this, Shown(index.name), index.upToDate);
    }
    return allUpToDate;
}

void TIdxUtl::RegenIndexes()
{
    if (m_tableName.isEmpty())
        throw ETUtilityError(QStringLiteral("Either the TableName or Table must be specified"));
    for (const tutil::IndexState& index : tutil::ReadIndexList(m_tableName)) {
        // The handler gets skip by reference and may also set it to leave out an out-of-date
        // index, unless m_regenAll overrides it.
        bool skip = index.upToDate;
        if (onInfoIdxRegen)
            onInfoIdxRegen(this, Shown(index.name), index.upToDate, skip);
        if (skip && !m_regenAll)
            continue;
        tutil::RegenerateIndex(m_tableName, index.name);
    }
}
