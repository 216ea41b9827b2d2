/*
 * Runs a table through the shared open sequence, matching its table name against the enciphered
 * ones.
 */
#include "crypto/TEncTable.h"

#include "crypto/TEncMemoField.h"

TEncTable::TEncTable(std::shared_ptr<db::Database> database, const QString& tableName)
    : Table(std::move(database), tableName)
{
}

TEncTable::~TEncTable() = default;

void TEncTable::OpenCursor()
{
    m_enc.Open(*this, false, TableName(), [this] { Table::OpenCursor(); }, [this] { Table::CloseCursor(); });
}

void TEncTable::CloseCursor()
{
    // The base closes first, so the cipher and list stay in place until its close has finished.
    Table::CloseCursor();
    m_enc.Drop();
}

std::unique_ptr<db::Field> TEncTable::CreateField(const db::ColumnDef& column)
{
    if (column.type == db::FieldType::Memo || column.type == db::FieldType::Unknown)
        return std::make_unique<TEncMemoField>(*this, column, m_enc);
    return Table::CreateField(column);
}
