#pragma once
// MapStagedDeal: the mapping a plug-in runs on every new MAIMPEXP row once all record
// fields are stored and before it is posted. It stamps the DMS code and the dealer
// number, folds the scratch columns (StrField1.., FlagField1..) into real ones, sets the
// owner types and rearranges owners, co-owners, lessees and the leasing company of lease
// deals. Steps S1 to S13 are shared; each plug-in's TMappingSteps says which it takes.
//
//   S1  DMSCode := DMSCodeFor(code)          S8  StrField2: company buyer (Owner1Type "C")
//   S2  DlrNo := dealer number               S9  first word of Owner2FirstName
//   S3  Owner1Type := "I"                    S10 MotorHomeBody := StrField5 + MotorHomeBody
//   S4  first word of Owner1FirstName        S11 ImportVersion: prices cleared or summed
//   S5  VehStockNbr := StrField4 + it        S12 non-lease: FlagField2 "C" / "B"
//   S6  StrField1 appended to Owner1LastName S13 lease (FlagField1 "L"): S13a to S13e
//   S7  Owner2LastName given: Owner2Type "I"

#include <QString>
#include <unordered_map>

namespace db {
class DataSet;
class Field;
} // namespace db

namespace kelbplugin {

struct TMappingSteps {
    // What S11 does with ImportVersion.
    enum class Version {
        Unused,        // the generic mapping: read, not used
        ClearOrSum,    // LZQ: version 1 clears the prices, any other sums price and trade-in
        ClearOnly,     // QJV: version 1 clears, any other changes nothing
    };

    bool ownerType = true;        // S3
    bool firstWordOwner1 = true;  // S4
    bool companyBuyer = true;     // S8
    bool firstWordOwner2 = true;  // S9
    Version version = Version::Unused;
    bool secondOwner = true;      // S12
    bool leaseClearsPrices = false; // S13a: VehSalesPrice and TradeInAmt cleared
    bool lesseeTypeFromOwner = true; // S13b: Lessee1Type := Owner1Type
};

// What a mapping gets from ImportFiles.
struct TMappingInputs {
    QString dmsCode;       // for DMSCodeFor
    QString dealerNumber;  // the third argument of ImportFiles
    int importVersion = 1; // the ImportVersion setting
};

// The fields the steps use, found once for the rows of one open view. The caller keeps
// it no longer than the view stays open.
class TMappingFields {
public:
    db::Field* Get(db::DataSet& row, const char* column);

private:
    const db::DataSet* m_for = nullptr;
    std::unordered_map<const char*, db::Field*> m_fields;
};

// Runs the steps on the row of the dataset (in insert or edit state); with fields, the
// columns are looked up through it.
void MapStagedDeal(db::DataSet& row, const TMappingSteps& steps, const TMappingInputs& inputs,
                   TMappingFields* fields = nullptr);

// S13d and S13e alone: the leasing company of Lien1 becomes the owner; the Lien1 name and
// address and Owner1DOB are cleared.
void LeasingCompanyFromLien1(db::DataSet& row);

} // namespace kelbplugin
