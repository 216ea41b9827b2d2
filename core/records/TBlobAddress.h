#pragma once
// The address set of a registration: nine party addresses kept as text in the row's
// Section9 column.
//
//   entry  code  party                         field  content               width
//   1      OMA   owner mailing address         1      entry code            3
//   2      ORA   owner residential address     2      address line 1        30
//   3      SEL   seller                        3      address line 2        30
//   4      LN1   first lienholder              4      city                  30
//   5      LN2   second lienholder             5      state                 2
//   6      LMA   lessee mailing address        6      zip                   9
//   7      LRA   lessee residential address    7      unit type             5
//   8      GAR   garaging address              8      unit                  5
//   9      AML   alternate mailing address     9      mailing-address type  6
//
// Text form: the nine entries in order, each its code and eight fields joined by "|"
// and followed by "@" ("ORA||||||||@" for an empty one). Anything after a double "@@"
// belongs to the renewal entry and survives every rewrite unchanged: the set is then
// followed by "@" and that text. Section9 holds the text as Windows-1252 bytes.
//
// A value is cut to its field's width when it is set, and "|" and "@" in it become
// blanks, so no value can shift the entries and fields after it.
//
//   TBlobAddress addresses;
//   addresses.ClearAll();
//   addresses.ReadSection9(RegtTbl);
//   addresses.SetField(TBlobAddress::OwnerMailing, TBlobAddress::City, "BOSTON");
//   RegtTbl.Edit();
//   addresses.WriteSection9(RegtTbl);
//   RegtTbl.Post();
//
// Entry numbers outside 1 to 9 and field numbers outside 1 to 9 are ignored (reads give
// "").

#include <QString>

#include <array>

namespace db {
class DataSet;
}

class TBlobAddress {
public:
    static constexpr int EntryCount = 9;
    static constexpr int FieldCount = 9;

    // Entry numbers.
    enum Entry {
        OwnerMailing = 1,
        OwnerResidential = 2,
        Seller = 3,
        Lien1 = 4,
        Lien2 = 5,
        LesseeMailing = 6,
        LesseeResidential = 7,
        Garage = 8,
        AlternateMailing = 9,
    };

    // Field numbers within an entry.
    enum Field {
        Code = 1,
        Address1 = 2,
        Address2 = 3,
        City = 4,
        State = 5,
        Zip = 6,
        UnitType = 7,
        Unit = 8,
        MailType = 9,
    };

    // Every entry empty, codes included; owners call ClearAll before use.
    TBlobAddress() = default;

    // The fixed code of an entry ("OMA" for 1 ... "AML" for 9), "" for another number.
    static QString EntryCode(int entry);
    // The width of a field, 0 for another number.
    static int FieldWidth(int field);

    // Sets the entry's code (its fixed code, or the given one) and empties its eight
    // fields.
    void ClearAddress(int entry);
    void ClearAddress(int entry, const QString& code);
    // ClearAddress for entries 1 to 9.
    void ClearAll();
    // True when the eight fields are all empty after trimming (the code does not count).
    bool IsEmptyAddress(int entry) const;
    // Copies the eight fields; the target keeps its own code.
    void CopyAddress(int fromEntry, int toEntry);

    QString GetField(int entry, int field) const;
    // Cut to the field's width, "|" and "@" replaced by blanks.
    void SetField(int entry, int field, const QString& text);

    // Clears the set and reads it from the current row's Section9 (trimmed; only the
    // part before a "@@" counts). Each piece between "@" names its entry by its code,
    // without regard to case (a piece with none of the nine codes is skipped), and
    // fills the code as written and the fields; the mailing-address type only when the
    // piece has it. A piece with fewer than eight parts ends the reading: the entries
    // read before it stay, the rest stay cleared. Other failures end it the same way.
    void ReadSection9(const db::DataSet& table);

    // Writes the set into the current row's Section9 (the row must be in edit or insert
    // state), followed by what followed "@@" in the row's Section9. Any failure is
    // ignored and leaves Section9 as it was.
    void WriteSection9(db::DataSet& table) const;

    // For a row that arrives with separate address columns: copies them into the set
    // (line 1, line 2, city, state, zip; entries 2, 1, 7, 4, 5, 3 and 8), writes the set
    // into Section9 and clears the columns read. The lessee residential entry gets an
    // empty line 2; the lienholder, seller and garage entries keep their line 2.
    // Errors reading or clearing a column pass to the caller.
    void LoadFromFields(db::DataSet& table);

    // The text form of the nine entries (without anything kept after "@@").
    QString Text() const;

private:
    using Fields = std::array<QString, FieldCount>;
    static bool ValidEntry(int entry) { return entry >= 1 && entry <= EntryCount; }
    static bool ValidField(int field) { return field >= 1 && field <= FieldCount; }
    // The entry whose code matches without regard to case; 0 for none.
    static int EntryOfCode(const QString& code);

    std::array<Fields, EntryCount> m_entries;
};
