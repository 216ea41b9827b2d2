/*
 * Forwards the address set calls of the table upgrade to a TBlobAddress; the installed factory
 * makes a new set on each call, so no addresses carry over between rows.
 */
#include "schema/RegistrationAddressSet.h"

#include <memory>

void RegistrationAddressSet::ClearAll()
{
    m_addresses.ClearAll();
}

void RegistrationAddressSet::LoadFromFields(db::DataSet& row)
{
    m_addresses.LoadFromFields(row);
}

void RegistrationAddressSet::WriteSection9(db::DataSet& row)
{
    m_addresses.WriteSection9(row);
}

void InstallRegistrationAddressSet()
{
    SetSchemaAddressSetFactory([] { return std::make_unique<RegistrationAddressSet>(); });
}
