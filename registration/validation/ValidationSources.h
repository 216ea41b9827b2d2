#pragma once
// What a validation reads and writes: the registration row, its address set, the message
// table, the reference tables, the main company row and the documents list, with the
// small readers the engine and the rule routines share.
//
// The program validates a window's or a service's own registration row (FromRow); tests
// and other callers may hand their own datasets.

#include <QString>
#include <QStringList>

class TBlobAddress;
class TdmPELLOXTbls;
class TTradeInVerificationMarks;
class Currency;

namespace db {
class DataSet;
class Table;
} // namespace db

class TRegtValidationSources {
public:
    // The registration row (MAREGT layout; in edit or insert state while it is
    // validated; an enciphering table gives the Owner1DOBCalc date).
    db::DataSet* Regt = nullptr;
    // The row's address set; null when none is loaded.
    TBlobAddress* Addresses = nullptr;
    // MAREGMSG on its primary key (CompanyId, Control); opened and closed by the engine.
    db::Table* Messages = nullptr;
    // The reference tables (validation rules, RMV plate types).
    TdmPELLOXTbls* Tbls = nullptr;
    // The main company row (Type, CompL2); null when there is none.
    db::DataSet* Company = nullptr;
    // The documents list of the renewal family (scanned document types, reinstatement
    // requirement codes); empty for every other caller.
    QStringList Documents;
    // The trade-in confirmation marks; null means the process's marks.
    TTradeInVerificationMarks* Marks = nullptr;

    // The registration module's message table, the reference module and the company
    // module's main company row (each null when its module does not exist); no
    // registration row.
    static TRegtValidationSources FromModules(const QStringList* documents = nullptr);
    // The same with the registration row and address set given.
    static TRegtValidationSources FromRow(db::DataSet& regt, TBlobAddress* addresses,
                                          const QStringList* documents = nullptr);

    // --- readers of the registration row ---
    // A column as text, blanks trimmed.
    QString Text(const QString& column) const;
    // A column as an amount (0 when blank).
    Currency Amount(const QString& column) const;
    bool IsEmpty(const QString& column) const { return Text(column).isEmpty(); }
    // A field as the rules name it: a column name, or "<code>_<entry><field>" for a
    // field of the address set (OMA_14: entry 1, field 4); empty for an address field
    // when no set is loaded. Not trimmed.
    QString FieldValue(const QString& name) const;
    // TBlobAddress::IsEmptyAddress of the entry; true when no set is loaded.
    bool IsAddressEmpty(int entry) const;

    // --- the main company ---
    QString CompanyType() const;
    // The company's CompL2 flag ("True": it keeps no plate and decal stock).
    bool CompanyKeepsNoStock() const;

    TTradeInVerificationMarks& TradeInMarks() const;
};
