#pragma once
// The registration's address set (TBlobAddress) as the table upgrade's copy-back uses
// it to rebuild Section9 of rows that come from a layout without it.

#include "records/TBlobAddress.h"
#include "schema/RegistrationTables.h"

class RegistrationAddressSet : public SchemaAddressSet {
public:
    void ClearAll() override;
    void LoadFromFields(db::DataSet& row) override;
    void WriteSection9(db::DataSet& row) override;

    const TBlobAddress& Addresses() const { return m_addresses; }

private:
    TBlobAddress m_addresses;
};

// Installs RegistrationAddressSet as the address set of the table upgrade
// (SetSchemaAddressSetFactory). Start-up calls it before the tables are built.
void InstallRegistrationAddressSet();
