#pragma once
// The communication tables of the data folder: COMMHDR (the header of the exchange in
// progress; one cursor for registration exchanges, one for inquiries), COMM (stored
// inquiry replies) and COMMREGT (stored registration replies).
//
// Several stations share these tables in one data folder. Every row carries the
// station's MachineCode, and a station only ever sees and deletes its own rows:
//
//   dmKELBTbls->ClearCommHeaders();
//   dmKELBTbls->FilterByMachine(true);      // COMMREGT and COMMHDR: this station only
//   ... exchange, store replies ...
//   dmKELBTbls->ClearMachineFilter(true);
//
// Reply records hold licence numbers, SSNs and dates of birth, so DataRec is never
// written in the clear: StoreReplyRecord and ReadReplyRecord encipher and decipher it.

#include "session/AppContext.h"
#include <QByteArray>
#include <QString>
#include <memory>

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db

class TdmKELBTbls {
public:
    // Sets the three database folders from KELBApplication (which must exist): KELBData
    // the data folder, KELBTbls the reference-table folder, KELBBase the program folder.
    // The tables live in KELBData; nothing is opened yet.
    TdmKELBTbls();
    ~TdmKELBTbls();
    TdmKELBTbls(const TdmKELBTbls&) = delete;
    TdmKELBTbls& operator=(const TdmKELBTbls&) = delete;

    const QString& KELBData() const { return m_dataFolder; }
    const QString& KELBTbls() const { return m_tblsFolder; }
    const QString& KELBBase() const { return m_baseFolder; }

    // COMMHDR for registration exchanges.
    db::Table* CommHdrTbl() const { return m_commHdr.get(); }
    // COMMHDR for inquiry exchanges.
    db::Table* CommHdrInqTbl() const { return m_commHdrInq.get(); }
    db::Table* CommTbl() const { return m_comm.get(); }
    db::Table* CommRegtTbl() const { return m_commRegt.get(); }

    // Open the table of the folder's database and close it again; when it does not exist
    // create it from its layout. True when the table was created. Any other error passes
    // to the caller.
    static bool EnsureCommHeaderTable(const QString& folder);
    static bool EnsureCommTable(const QString& folder);
    static bool EnsureCommRegtTable(const QString& folder);

    // Opens the tables and limits them to this station's rows: with registration true
    // COMMREGT and COMMHDR, else COMM and both COMMHDR cursors.
    void FilterByMachine(bool registration);
    // Removes those filters and closes the same tables.
    void ClearMachineFilter(bool registration);
    // Delete every row of this station from COMMREGT, respectively COMMHDR, and close the
    // table (its station filter stays set for the next open).
    void ClearRegtComm();
    void ClearCommHeaders();
    // Deletes this station's COMM rows whose InquiryID is "RCVR", then removes the filter
    // and closes the table.
    void ClearInquiryComm();

    // Reply records in COMM and COMMREGT. The row (in edit or insert state) gets the
    // record in DataRec and its length in bytes in BlobSize.
    //
    // Stored form of DataRec: the record bytes are written as standard Base64, that text
    // is enciphered with the field cipher (InitEnc; AES-128, Base64 cipher text with its
    // "=" marker, see TEncBase), and the ASCII bytes of the cipher text are the BLOB.
    // The Base64 step keeps every byte of the record (blanks and zero bytes included),
    // which the cipher, working on trimmed text, would not. An empty record stores null.
    //
    // Raise ECipherKeyError without InitEnc.
    static void StoreReplyRecord(db::DataSet& table, const QByteArray& record);
    // The plain record of the current row (empty for a null DataRec). A DataRec that does
    // not decipher under the installation key raises ECipherError: it is never handed on
    // as if it were a record.
    static QByteArray ReadReplyRecord(const db::DataSet& table);

private:
    std::shared_ptr<db::Database> m_data;
    QString m_dataFolder;
    QString m_tblsFolder;
    QString m_baseFolder;
    std::unique_ptr<db::Table> m_commHdr;
    std::unique_ptr<db::Table> m_commHdrInq;
    std::unique_ptr<db::Table> m_comm;
    std::unique_ptr<db::Table> m_commRegt;
};
