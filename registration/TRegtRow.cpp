#include "TRegtRow.h"

#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/FilterCondition.h"
#include "db/Table.h"
#include "records/TBlobAddress.h"

namespace {

// The order of the cursor, which its key ranges are on.
const QString RowKeyOrder = QStringLiteral("CompanyId;Control");

} // namespace

TRegtRow::TRegtRow(std::shared_ptr<db::Database> database, int companyId, const QString& control)
    : m_table(std::make_unique<TEncTable>(std::move(database), QStringLiteral("MAREGT")))
{
    m_table->SetIndexFieldNames(RowKeyOrder);
    KeepAddressSet(*m_table, m_addresses);
    MoveTo(companyId, control);
}

TRegtRow::TRegtRow(std::shared_ptr<db::Database> database, int companyId)
    : m_table(std::make_unique<TEncTable>(std::move(database), QStringLiteral("MAREGT"))), m_companyId(companyId)
{
    m_table->SetIndexFieldNames(RowKeyOrder);
    KeepAddressSet(*m_table, m_addresses);
    OpenOnRange({companyId});
    m_found = !m_table->IsEmpty();
}

TRegtRow::TRegtRow(std::shared_ptr<db::Database> database)
    : m_table(std::make_unique<TEncTable>(std::move(database), QStringLiteral("MAREGT")))
{
    m_table->SetIndexFieldNames(RowKeyOrder);
    KeepAddressSet(*m_table, m_addresses);
}

std::unique_ptr<TRegtRow> TRegtRow::OnKey(std::shared_ptr<db::Database> database, int companyId, const QString& control)
{
    std::unique_ptr<TRegtRow> row(new TRegtRow(std::move(database)));
    row->ReadKey(companyId, control);
    return row;
}

void TRegtRow::OpenOnRange(const QVariantList& key)
{
    // Opened on the key's rows as a filter, so that no other row is read, then held to
    // them by a range, which moves and posts keep.
    const QStringList fields = RowKeyOrder.split(QLatin1Char(';'));
    std::vector<db::FilterCondition> conditions;
    for (int i = 0; i < key.size(); ++i)
        conditions.push_back({fields.at(i), db::FilterOp::Equal, key.at(i)});
    m_table->SetFilter(conditions);
    m_table->SetFiltered(true);
    m_table->Open();
    m_table->SetRange(key, key);
    m_table->SetFiltered(false);
    m_table->SetFilter({});
    m_table->First();
}

TRegtRow::~TRegtRow()
{
    try {
        m_table->Close();
    } catch (...) {
        // Closing on the way out: nothing more to do with it.
    }
}

QString TRegtRow::Control() const
{
    if (!m_table->Active() || m_table->IsEmpty())
        return QString();
    return m_table->FieldByName(QStringLiteral("Control"))->AsString();
}

bool TRegtRow::MoveTo(int companyId, const QString& control)
{
    if (!m_table->Active()) {
        m_companyId = companyId;
        OpenOnRange({companyId});
    }
    m_table->CheckBrowseMode();
    if (companyId != m_companyId || !m_found || m_keyOnly) {
        m_companyId = companyId;
        m_keyOnly = false;
        m_table->SetRange({companyId}, {companyId});
    }
    m_found = !control.isEmpty() && m_table->FindKey({companyId, control});
    // Never another registration in its place: a key that is not there leaves the cursor
    // empty.
    if (!m_found)
        m_table->SetRange({companyId, control}, {companyId, control});
    return m_found;
}

bool TRegtRow::ReadKey(int companyId, const QString& control)
{
    const QVariantList key{companyId, control};
    if (!m_table->Active()) {
        OpenOnRange(key);
    } else {
        m_table->CheckBrowseMode();
        m_table->SetRange(key, key);
    }
    m_companyId = companyId;
    m_keyOnly = true;
    m_found = !control.isEmpty() && !m_table->IsEmpty();
    return m_found;
}

void TRegtRow::KeepAddressSet(db::DataSet& table, std::unique_ptr<TBlobAddress>& set)
{
    table.SetAfterOpen([&set](db::DataSet&) {
        set = std::make_unique<TBlobAddress>();
        set->ClearAll();
    });
    table.SetBeforeClose([&set](db::DataSet&) { set.reset(); });
    const auto follow = [&set](db::DataSet& ds) {
        if (set)
            set->ReadSection9(ds);
    };
    table.SetAfterScroll(follow);
    // A new row and a cancelled edit or insert change what the current row holds without
    // a scroll: the set follows them too.
    table.SetOnNewRecord(follow);
    table.SetAfterCancel(follow);
    table.SetBeforePost([&set](db::DataSet& ds) {
        if (set)
            set->WriteSection9(ds);
        TdmPELLOXRegt::SetStatusTextAndFullName(ds);
    });
}
