/*
 * Runs a query through the shared open sequence, matching its SQL text against the listed tables.
 */
#include "crypto/TEncQuery.h"

#include "crypto/TEncMemoField.h"

TEncQuery::TEncQuery(std::shared_ptr<db::Database> database, const QString& sql)
    : Query(std::move(database), sql)
{
}

TEncQuery::~TEncQuery() = default;

void TEncQuery::OpenCursor()
{
    m_enc.Open(*this, true, SQL(), [this] { Query::OpenCursor(); }, [this] { Query::CloseCursor(); });
}

void TEncQuery::CloseCursor()
{
    Query::CloseCursor();
    m_enc.Drop();
}

std::unique_ptr<db::Field> TEncQuery::CreateField(const db::ColumnDef& column)
{
    // Unlisted memo columns get this class too, because the field consults the list at each
    // access.
    if (column.type == db::FieldType::Memo || column.type == db::FieldType::Unknown)
        return std::make_unique<TEncMemoField>(*this, column, m_enc);
    return Query::CreateField(column);
}
