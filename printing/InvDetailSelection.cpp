/*
 * Keeps a working copy of one company's master ranges so that ranges can be ticked without
 * touching MAIMST. InvCreateSelection replaces the table and fills it from the main database,
 * InvSetSelected flips one row's flag, InvSelectedMasters reads the ticked rows back, and
 * InvDropSelection removes the table. The functions share no variable: each asks
 * InvSelectionDatabase for the database again, and the state between calls is the table itself.
 */
#include "InvDetailSelection.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"

#include <exception>

namespace {

const QString kTable = QStringLiteral("IDRSEL");

// The counters and dates copied from MAIMST.
const QString kCopied = QStringLiteral(
    "IvMasterID, IvCompanyID, IvTagType, IvMonth, IvSeries, IvColor, IvSerialBeg, IvSerialEnd, IvCount, IvAvailable, "
    "IvIssued, IvDamaged, IvMissing, IvStolen, IvReserved, IvReturned, IvRcvdDate, IvModDate");

// The column names must cover those in kCopied, since the fill inserts by name. The primary key
// allows each master ID once, and the index has the columns that InvSelectedMasters sorts by, in
// the same order.
db::TableDef SelectionDef()
{
    return db::TableDef(kTable)
        .AddColumns(QStringLiteral(
            "IvMasterID INTEGER, Selected BOOLEAN, IvCompanyID INTEGER, IvTagType CHAR(4), IvMonth INTEGER, "
            "IvSeries CHAR(5), IvColor CHAR(1), ShortDesc CHAR(8), IvSerialBeg CHAR(10), IvSerialEnd CHAR(10), "
            "IvCount INTEGER, IvAvailable INTEGER, IvIssued INTEGER, IvDamaged INTEGER, IvMissing INTEGER, "
            "IvStolen INTEGER, IvReserved INTEGER, IvReturned INTEGER, IvRcvdDate DATE, IvModDate DATE"))
        .SetPrimaryKey({QStringLiteral("IvMasterID")})
        .AddIndex({QStringLiteral("byTagType"),
                   {QStringLiteral("IvCompanyID"), QStringLiteral("IvTagType"), QStringLiteral("IvSerialBeg")}});
}

} // namespace

std::shared_ptr<db::Database> InvSelectionDatabase()
{
    // TEMP is shared by every station: each keeps its selection in a database of its own
    // there, so that two stations choosing ranges at once never replace each other's.
    return db::Database::ForFolder(KELBApplication->TempFolder() + QStringLiteral("IDRSEL-")
                                   + KELBApplication->MachineCode());
}

void InvCreateSelection(const std::shared_ptr<db::Database>& data, int companyId)
{
    // Rows and ticks left from an earlier selection must go first, as the table holds one company
    // at a time.
    InvDropSelection();
    const std::shared_ptr<db::Database> temp = InvSelectionDatabase();
    temp->CreateTable(SelectionDef());
    db::Query masters(data, QStringLiteral("SELECT ") + kCopied + QStringLiteral(" FROM MAIMST WHERE IvCompanyID = ?"));
    masters.SetParam(0, companyId);
    masters.Open();
    // The same kCopied list builds the SELECT and the INSERT, so values line up by position. Its
    // 18 names have 17 commas, giving 17 + 1 = 18 placeholders after the literal 0 for Selected; a
    // column added to the list needs no change here.
    const QString insert = QStringLiteral("INSERT INTO IDRSEL (Selected, ") + kCopied + QStringLiteral(") VALUES (0")
                         + QStringLiteral(", ?").repeated(kCopied.count(QLatin1Char(',')) + 1) + QStringLiteral(")");
    // One transaction spans all the inserts, and Commit is reached only after the last row; an
    // exception on the way skips it.
    db::Transaction job(*temp);
    for (; !masters.Eof(); masters.Next()) {
        QVariantList values;
        for (int i = 0; i < masters.FieldCount(); ++i)
            values << masters.FieldAt(i)->Value();
        temp->Execute(insert, values);
    }
    job.Commit();
}

void InvSetSelected(int masterId, bool selected)
{
    // The flag is stored as 1 or 0 to match the 0 of the fill and the "Selected = 1" test of the
    // reader. An ID that is not in the table updates no row.
    InvSelectionDatabase()->Execute(QStringLiteral("UPDATE IDRSEL SET Selected = ? WHERE IvMasterID = ?"),
                                    {selected ? 1 : 0, masterId});
}

QList<int> InvSelectedMasters()
{
    QList<int> ids;
    const std::shared_ptr<db::Database> temp = InvSelectionDatabase();
    if (!temp->TableExists(kTable))
        return ids;
    db::Query selected(temp, QStringLiteral("SELECT IvMasterID FROM IDRSEL WHERE Selected = 1 "
                                            "ORDER BY IvCompanyID, IvTagType, IvSerialBeg"));
    selected.Open();
    for (; !selected.Eof(); selected.Next())
        ids << selected.FieldAt(0)->AsInteger();
    return ids;
}

bool InvDropSelection(QString* error)
{
    // Opening the database is inside the try too, so its exceptions also come back as false with a
    // reason. A table that is already missing counts as success.
    try {
        const std::shared_ptr<db::Database> temp = InvSelectionDatabase();
        if (temp->TableExists(kTable))
            temp->DropTable(kTable);
        return true;
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
}
