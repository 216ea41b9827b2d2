#pragma once
// One registration's own cursor over MAREGT, for a window or a service that works on that
// registration alone: the rows of its company in CompanyId;Control order (after ReadKey,
// that one registration alone), standing on the registration of the key. No other window
// moves it, so what it writes is always its own row; several of them may be open on
// different registrations at once.
//
//   TRegtRow row(dmPELLOXRegt->MARegt(), companyId, control);
//   if (row.Found()) {
//       row.Table().Edit();
//       row.Addresses()->SetField(1, 2, street);   // reaches Section9 at the post
//       row.Table().Post();
//   }
//
// The cursor keeps its own address set (TBlobAddress), mirroring the Section9 of its
// current row: read again whenever the current row changes (scroll, a new row, a
// cancelled edit or insert) and written back into Section9 before every post, followed by
// the row rules of the registration module (TdmPELLOXRegt::SetStatusTextAndFullName).
// A changed control number stays on the cursor (the row is still its company's).

#include <QString>
#include <QVariantList>

#include <memory>

class TBlobAddress;
class TEncTable;

namespace db {
class Database;
class DataSet;
} // namespace db

class TRegtRow {
public:
    // Opens the company's rows and goes to the registration (Found() says whether it is
    // there).
    TRegtRow(std::shared_ptr<db::Database> database, int companyId, const QString& control);
    // Opens the company's rows, on the first of them (Found() says whether there is one),
    // for a service that moves over them itself, as the deal import does.
    TRegtRow(std::shared_ptr<db::Database> database, int companyId);
    // The cursor on the registration of the key alone (ReadKey); Found() says whether it
    // is there.
    static std::unique_ptr<TRegtRow> OnKey(std::shared_ptr<db::Database> database, int companyId,
                                           const QString& control);
    ~TRegtRow();
    TRegtRow(const TRegtRow&) = delete;
    TRegtRow& operator=(const TRegtRow&) = delete;

    TEncTable& Table() const { return *m_table; }
    // The address set of the current row; null while the cursor is closed.
    TBlobAddress* Addresses() const { return m_addresses.get(); }
    int CompanyId() const { return m_companyId; }
    bool Found() const { return m_found; }
    // The control number of the current row; empty when the cursor holds none.
    QString Control() const;

    // Goes to another registration (of another company too), the cursor opened when it
    // is closed; false when there is none of that key. Pending edits are settled as any
    // move does.
    bool MoveTo(int companyId, const QString& control);
    // Puts the cursor on the registration of the key alone, read as it is stored now: no
    // other row is read. False, the cursor then empty, when there is none. A later MoveTo
    // holds the company's rows again.
    bool ReadKey(int companyId, const QString& control);

    // Gives a cursor over MAREGT the address set and the row rules described above; the
    // set lives in `set` while the cursor is open.
    static void KeepAddressSet(db::DataSet& table, std::unique_ptr<TBlobAddress>& set);

private:
    explicit TRegtRow(std::shared_ptr<db::Database> database);
    // Opens the cursor on the rows whose first order fields equal the key, reading no other.
    void OpenOnRange(const QVariantList& key);

    std::unique_ptr<TEncTable> m_table;
    std::unique_ptr<TBlobAddress> m_addresses;
    int m_companyId = 0;
    bool m_found = false;
    bool m_keyOnly = false; // holding one registration (ReadKey), not the company's rows
};
