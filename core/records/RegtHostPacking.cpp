/*
 * Fits a registration row to the narrower fields of the host and restores it afterwards. Packing
 * puts the ends of long e-mail addresses and identifiers into OwnerAddr1, OwnerAddr2 and Lien2Zip,
 * and takes the overflow amount out of the sales tax; unpacking reads the same columns back. Both
 * put the row into edit state and leave posting to the caller.
 */
#include "records/RegtHostPacking.h"

#include "db/DataSet.h"

#include <QStringList>

namespace {

db::Field* Column(const db::DataSet& table, const char* name)
{
    return table.FieldByName(QLatin1String(name));
}

QString FieldText(const db::DataSet& table, const char* name)
{
    return Column(table, name)->AsString();
}

void SetText(const db::DataSet& table, const char* name, const QString& value)
{
    Column(table, name)->SetAsString(value);
}

// The part of a value after the characters its host field carries.
QString Overflow(const QString& value, int hostWidth)
{
    return value.size() > hostWidth ? value.mid(hostWidth) : QString();
}

// An e-mail address joined again with its overflow, both trimmed; the address is cut
// to the host width first when an overflow follows.
QString JoinEmail(const QString& address, const QString& overflow)
{
    const QString tail = overflow.trimmed();
    if (tail.isEmpty())
        return address.trimmed();
    return address.left(HostEmailWidth).trimmed() + tail;
}

// Appends a non-empty overflow part to the identifier (cut to the host width first).
void AppendIdOverflow(const db::DataSet& table, const char* name, const QString& part, int hostWidth)
{
    if (part.isEmpty())
        return;
    // The cut also makes a repeated unpacking harmless for identifiers.
    SetText(table, name, FieldText(table, name).left(hostWidth) + part);
}

} // namespace

void PackRegtForHost(db::DataSet& table)
{
    table.Edit();

    const Currency overflowTax = Column(table, "TaxOverflowAmount")->AsCurrency();
    // Not repeatable: each call subtracts again, so one packing needs exactly one unpacking. A tax
    // of 120 with an overflow of 20 is packed as 100 and unpacked as 120.
    if (overflowTax > Currency()) {
        db::Field* salesTax = Column(table, "VehSalesTax");
        salesTax->SetAsCurrency(salesTax->AsCurrency() - overflowTax);
    }

    SetText(table, "OwnerAddr1", FieldText(table, "Owner1Email").mid(HostEmailWidth, HostEmailOverflowWidth));
    SetText(table, "OwnerAddr2", FieldText(table, "Owner2Email").mid(HostEmailWidth, HostEmailOverflowWidth));

    // Both bars are written even when nothing overflows ("||"), since they mark the column as
    // packed; a lessee identifier too long by "7" alone gives "|7|".
    SetText(table, "Lien2Zip",
            Overflow(FieldText(table, "Owner1ID"), HostOwnerIdWidth) + QLatin1Char('|') +
                Overflow(FieldText(table, "Lessee1ID"), HostLesseeIdWidth) + QLatin1Char('|') +
                Overflow(FieldText(table, "Owner2ID"), HostOwnerIdWidth));

    // Brands under four characters become null, and unpacking does not bring them back.
    for (const char* brand : {"Title1Brand", "Title2Brand"}) {
        if (FieldText(table, brand).size() < 4)
            Column(table, brand)->Clear();
    }
}

void UnpackRegtFromHost(db::DataSet& table)
{
    table.Edit();

    const Currency overflowTax = Column(table, "TaxOverflowAmount")->AsCurrency();
    if (overflowTax > Currency()) {
        db::Field* salesTax = Column(table, "VehSalesTax");
        salesTax->SetAsCurrency(salesTax->AsCurrency() + overflowTax);
    }

    SetText(table, "Owner1Email", JoinEmail(FieldText(table, "Owner1Email"), FieldText(table, "OwnerAddr1")));
    SetText(table, "Owner2Email", JoinEmail(FieldText(table, "Owner2Email"), FieldText(table, "OwnerAddr2")));

    const QString carried = FieldText(table, "Lien2Zip");
    // Without a bar the column holds no packed parts, and the identifiers stay as they are.
    if (!carried.contains(QLatin1Char('|')))
        return;
    const QStringList parts = carried.split(QLatin1Char('|'));
    AppendIdOverflow(table, "Owner1ID", parts.value(0), HostOwnerIdWidth);
    AppendIdOverflow(table, "Lessee1ID", parts.value(1), HostLesseeIdWidth);
    // A single bar gives only two parts; Owner2ID is then left alone.
    if (parts.size() == 3)
        AppendIdOverflow(table, "Owner2ID", parts.value(2), HostOwnerIdWidth);
}
