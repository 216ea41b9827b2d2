/*
 * Lets several workstations share one table of staged deals by marking rows with a machine code. A
 * claim, release or deletion is a single conditional statement whose count of changed rows tells
 * whether it took effect, so nothing is locked between looking and taking. When no row was
 * changed, the row is read again to learn why. The keyed statements share one condition builder,
 * which appends its values to the caller's list; values for earlier placeholders must be in that
 * list first.
 */
#include "TRegtImportClaims.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncQuery.h"
#include "db/Database.h"
#include "db/Field.h"
#include "records/WriteErrorLog.h"

namespace {

// The row's key as a condition; a blank key column is stored as NULL.
QString KeyCondition(const QString& control, const QString& dlrNo, QVariantList& values)
{
    // Control "123" with a blank DlrNo gives "Control = ? AND DlrNo IS NULL" and appends only
    // "123", as "= NULL" would match no row.
    QString where;
    for (const auto& [column, value] : {std::pair{QStringLiteral("Control"), control},
                                        std::pair{QStringLiteral("DlrNo"), dlrNo}}) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        if (value.isEmpty()) {
            where += column + QStringLiteral(" IS NULL");
        } else {
            where += column + QStringLiteral(" = ?");
            values << value;
        }
    }
    return where;
}

// Without COALESCE a row whose Status is NULL would drop out, since comparing NULL with '0' is not
// true.
const QString Listed = QStringLiteral("COALESCE(Status, '') <> '0'");

} // namespace

TRegtImportClaims::TRegtImportClaims(const QString& dataFolder, const QString& machineCode)
    : m_database(db::Database::ForFolder(dataFolder))
    , m_machineCode(machineCode)
{
}

TRegtImportClaims::~TRegtImportClaims() = default;

std::vector<TStagedDeal> TRegtImportClaims::Rows() const
{
    TEncQuery query(m_database, QStringLiteral("SELECT Control, DlrNo, Owner1Type, Owner1LastName, Lessee1LastName, "
                                               "VehVIN, HardwareID FROM MAIMPEXP WHERE ")
                                    + Listed + QStringLiteral(" ORDER BY Owner1LastName, Control, DlrNo"));
    query.Open();
    std::vector<TStagedDeal> rows;
    const auto text = [&query](const char* column) { return query.FieldByName(QLatin1String(column))->AsString(); };
    for (; !query.Eof(); query.Next()) {
        // The values are in the order of TStagedDeal's members; a change to one needs the same
        // change to the other.
        rows.push_back({text("Control"), text("DlrNo"),
                        TdmPELLOXRegt::ImportListName(text("Owner1Type"), text("Owner1LastName"), text("Lessee1LastName")),
                        text("VehVIN"), text("HardwareID")});
    }
    return rows;
}

int TRegtImportClaims::CountOwnSelections() const
{
    TEncQuery query(m_database, QStringLiteral("SELECT COUNT(*) AS Own FROM MAIMPEXP WHERE HardwareID = ? AND ") + Listed);
    query.SetParam(0, m_machineCode);
    query.Open();
    return query.FieldByName(QStringLiteral("Own"))->AsInteger();
}

std::optional<QString> TRegtImportClaims::HolderOf(const QString& control, const QString& dlrNo) const
{
    QVariantList values;
    const QString where = KeyCondition(control, dlrNo, values);
    TEncQuery query(m_database, QStringLiteral("SELECT COALESCE(HardwareID, '') AS Holder FROM MAIMPEXP WHERE ") + where);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values.at(i));
    query.Open();
    // No row and a row without a holder are different answers: the first gives nothing, the second
    // an empty string.
    if (query.Eof())
        return std::nullopt;
    return query.FieldByName(QStringLiteral("Holder"))->AsString();
}

TRegtImportClaims::Outcome TRegtImportClaims::Reread(const QString& control, const QString& dlrNo) const
{
    const std::optional<QString> holder = HolderOf(control, dlrNo);
    if (!holder)
        return Outcome::Gone;
    if (holder->isEmpty())
        return Outcome::Released;
    return *holder == m_machineCode ? Outcome::Claimed : Outcome::HeldElsewhere;
}

TRegtImportClaims::Outcome TRegtImportClaims::Toggle(const QString& control, const QString& dlrNo)
{
    // The machine code comes first because its placeholder stands before those of the key.
    QVariantList values{m_machineCode};
    const QString where = KeyCondition(control, dlrNo, values);
    // Release when it is this workstation's.
    if (m_database->Execute(QStringLiteral("UPDATE MAIMPEXP SET HardwareID = NULL WHERE HardwareID = ? AND ") + where,
                            values)
        == 1)
        return Outcome::Released;
    // Otherwise claim it while it is still free.
    values = {m_machineCode};
    // The list was reset to the machine code alone, so the key's values have to be appended again.
    const QString whereClaim = KeyCondition(control, dlrNo, values);
    if (m_database->Execute(QStringLiteral("UPDATE MAIMPEXP SET HardwareID = ? WHERE HardwareID IS NULL AND ") + whereClaim,
                            values)
        == 1)
        return Outcome::Claimed;
    // Neither update matched, so the row is held elsewhere, is gone, or changed between the two
    // statements; the answer is its state now.
    return Reread(control, dlrNo);
}

QStringList TRegtImportClaims::SelectAll()
{
    QStringList heldElsewhere;
    // The list is a snapshot and each row is claimed by its own update, so a row taken meanwhile
    // is simply not matched.
    for (const TStagedDeal& row : Rows()) {
        if (row.hardwareId == m_machineCode)
            continue;
        QVariantList values{m_machineCode};
        const QString where = KeyCondition(row.control, row.dlrNo, values);
        if (m_database->Execute(QStringLiteral("UPDATE MAIMPEXP SET HardwareID = ? WHERE HardwareID IS NULL AND ") + where,
                                values)
            == 1)
            continue;
        // Only rows held by another workstation are reported; one that has disappeared is passed
        // over silently.
        if (Reread(row.control, row.dlrNo) == Outcome::HeldElsewhere)
            heldElsewhere << row.control;
    }
    return heldElsewhere;
}

TRegtImportClaims::Outcome TRegtImportClaims::Delete(const QString& control, const QString& dlrNo)
{
    QVariantList values{m_machineCode};
    const QString where = KeyCondition(control, dlrNo, values);
    if (m_database->Execute(QStringLiteral("DELETE FROM MAIMPEXP WHERE (HardwareID IS NULL OR HardwareID = ?) AND ") + where,
                            values)
        == 1) {
        // The log entry is written only once the deletion has taken effect.
        WriteErrorLog(QStringLiteral("Import Registration: staged deal %1 of dealer %2 deleted from the import file on "
                                     "station %3.")
                          .arg(control, dlrNo, m_machineCode));
        return Outcome::Deleted;
    }
    const Outcome now = Reread(control, dlrNo);
    // A row that is still there was not deleted, and is reported as held elsewhere.
    return now == Outcome::Gone ? Outcome::Gone : Outcome::HeldElsewhere;
}
