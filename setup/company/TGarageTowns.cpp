/*
 * Lists, changes and deletes garage towns through the one table the caller hands in. The table's
 * cursor and state are the only state: Locate moves the cursor and Current copies the row under
 * it. BeginNew or BeginEdit leaves a row open, which Save posts or Cancel drops. The table has to
 * be open before rows are read or changed.
 */
#include "TGarageTowns.h"

#include "db/Field.h"
#include "db/Table.h"

namespace {

QString Text(db::Table& table, const char* field)
{
    return table.FieldByName(QLatin1String(field))->AsString();
}

} // namespace

bool TGarageTowns::Matches(const QString& filter, const QString& city, const QString& garage)
{
    return filter.isEmpty() || city.contains(filter, Qt::CaseSensitive) || garage.contains(filter, Qt::CaseSensitive);
}

void TGarageTowns::Open()
{
    if (!m_towns.Active())
        m_towns.Open();
}

void TGarageTowns::Close()
{
    if (m_towns.Active()) {
        m_towns.Cancel();
        m_towns.Close();
    }
}

QList<GarageTown> TGarageTowns::Rows(const QString& filter)
{
    // Reading runs the cursor to the end of the table, so a town picked from the list is located
    // again by its id.
    QList<GarageTown> rows;
    m_towns.Refresh();
    for (m_towns.First(); !m_towns.Eof(); m_towns.Next()) {
        GarageTown town = Current();
        if (Matches(filter, town.city, town.garage))
            rows << std::move(town);
    }
    return rows;
}

bool TGarageTowns::Editing() const
{
    return m_towns.State() == db::DataSetState::Edit || m_towns.State() == db::DataSetState::Insert;
}

void TGarageTowns::BeginNew()
{
    m_towns.Append();
    m_towns.FieldByName(QStringLiteral("Code"))->SetAsInteger(0);
}

bool TGarageTowns::BeginEdit(int garageId, GarageTown& town)
{
    if (!Locate(garageId))
        return false;
    m_towns.Edit();
    town = Current();
    return true;
}

void TGarageTowns::Save(const QString& zip, const QString& city, const QString& garage)
{
    // Without an open entry there is no row to write to, so the call does nothing.
    if (!Editing())
        return;
    m_towns.FieldByName(QStringLiteral("ZipCode"))->SetAsString(zip.trimmed());
    m_towns.FieldByName(QStringLiteral("City"))->SetAsString(city.trimmed().toUpper());
    m_towns.FieldByName(QStringLiteral("Garage"))->SetAsString(garage.trimmed().toUpper());
    m_towns.Post();
}

void TGarageTowns::Cancel()
{
    m_towns.Cancel();
}

bool TGarageTowns::MayDelete(int garageId)
{
    // An open entry is refused first, because Locate would move the cursor off it; Locate comes
    // before Current, which reads the row under the cursor.
    return !Editing() && Locate(garageId) && !Current().Shipped();
}

bool TGarageTowns::Delete(int garageId)
{
    if (!MayDelete(garageId))
        return false;
    // MayDelete left the cursor on this town, so the current row is the right one.
    m_towns.Delete();
    return true;
}

GarageTown TGarageTowns::Current()
{
    GarageTown town;
    town.garageId = m_towns.FieldByName(QStringLiteral("GarageId"))->AsInteger();
    town.city = Text(m_towns, "City");
    town.garage = Text(m_towns, "Garage");
    town.code = Text(m_towns, "Code");
    town.zipCode = Text(m_towns, "ZipCode");
    town.source = Text(m_towns, "Source");
    return town;
}

bool TGarageTowns::Locate(int garageId)
{
    return m_towns.Locate(QStringLiteral("GarageId"), {garageId});
}
