#pragma once
// A registration row around its host record. Some values are longer than the host
// fields that carry them; their overflow travels in columns the registration does not
// otherwise send:
//   - Owner1Email characters 31 to 50 in OwnerAddr1, Owner2Email's in OwnerAddr2;
//   - Owner1ID beyond 15 characters, Lessee1ID beyond 10 and Owner2ID beyond 15 in
//     Lien2Zip, as "owner 1|lessee 1|owner 2" ("ABC||" when only Owner1ID overflows);
//   - VehSalesTax travels less TaxOverflowAmount, which travels in its own field.
//
//   PackRegtForHost(RegtTbl);                 // then BuildHostRecord with the request map
//   ...
//   ParseHostRecord(...);  UnpackRegtFromHost(RegtTbl);  RegtTbl.Post();
//
// Both put the current row in edit state (a row already being edited or inserted stays
// so) and leave the post to the caller. Database errors pass to the caller.

namespace db {
class DataSet;
}

// Characters of the host fields that carry the values with an overflow.
constexpr int HostEmailWidth = 30;
constexpr int HostEmailOverflowWidth = 20;
constexpr int HostOwnerIdWidth = 15;
constexpr int HostLesseeIdWidth = 10;

// Before the request record is built:
//   1. TaxOverflowAmount above 0 is taken off VehSalesTax;
//   2. OwnerAddr1 and OwnerAddr2 become the e-mail overflows (empty when there is none);
//   3. Lien2Zip becomes the three identifier overflows joined by "|";
//   4. Title1Brand and Title2Brand are cleared when shorter than 4 characters.
void PackRegtForHost(db::DataSet& table);

// After a registration reply has been parsed into the row:
//   1. TaxOverflowAmount above 0 is added back to VehSalesTax;
//   2. Owner1Email becomes the trimmed Owner1Email followed by the trimmed OwnerAddr1,
//      Owner2Email the same with OwnerAddr2;
//   3. a Lien2Zip holding "|" is split there: a non-empty first part is appended to
//      Owner1ID, a non-empty second part to Lessee1ID and a non-empty third part to
//      Owner2ID. A Lien2Zip without "|" is not an overflow and appends nothing.
// The host field of a value with an overflow holds at most the host width; when the
// reply sends a longer value back (the whole value the request carried), only its first
// host-width characters are kept before the overflow, so the value is never doubled.
void UnpackRegtFromHost(db::DataSet& table);
