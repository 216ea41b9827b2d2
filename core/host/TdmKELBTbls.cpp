/*
 * Gives one station its own view of the shared communication tables and keeps their reply records
 * enciphered. An exchange opens its cursors through FilterByMachine and releases them through
 * ClearMachineFilter with the same flag; the clearing methods set their own filter, delete what it
 * shows and close the table. The Ensure functions work on a folder, apart from the object's
 * cursors. Storing and reading a reply share only InitEnc and the row passed in.
 */
#include "host/TdmKELBTbls.h"

#include "crypto/CipherErrors.h"
#include "crypto/TEncBase.h"
#include "crypto/TInitEnc.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "session/SessionState.h"

#include <vector>


namespace {

const QString CommHdrName = QStringLiteral("COMMHDR");
const QString CommName = QStringLiteral("COMM");
const QString CommRegtName = QStringLiteral("COMMREGT");

QString StationMachineCode()
{
    return KELBApplication->MachineCode();
}

std::vector<db::FilterCondition> StationFilter()
{
    return {{QStringLiteral("MachineCode"), db::FilterOp::Equal, StationMachineCode()}};
}

void OpenForStation(db::Table& table)
{
    // The filter is set before the open, so the cursor does not start out on other stations' rows.
    table.SetFilter(StationFilter());
    table.SetFiltered(true);
    table.Open();
}

void CloseUnfiltered(db::Table& table)
{
    // Closed first, so that dropping the filter cannot bring other stations' rows into an open
    // cursor.
    table.Close();
    table.SetFiltered(false);
    table.SetFilter({});
}

// Deletes every row the table shows (under its filter) in one job, then closes it.
void DeleteAllShown(db::Table& table)
{
    table.Open();
    {
        // The inner block ends the job before the table closes; a Delete that throws skips the
        // Commit.
        db::Transaction job(table.GetDatabase());
        table.First();
        // Each Delete shrinks the set shown, so the loop waits for an empty table instead of
        // stepping forward.
        while (!table.IsEmpty())
            table.Delete();
        job.Commit();
    }
    table.Close();
}

bool EnsureTable(const QString& folder, const QString& name)
{
    const std::shared_ptr<db::Database> database = db::Database::ForFolder(folder);
    db::Table table(database, name);
    try {
        table.Open();
    } catch (const EDatabaseError& error) {
        // Only a missing table may lead to creation; after any other failure the table may well
        // exist.
        if (error.ErrorCode() != EDatabaseError::TableNotFound)
            throw;
        const TableLayout* layout = FindTableLayout(name);
        if (!layout)
            throw EDatabaseError(EDatabaseError::TableNotFound, QStringLiteral("No layout for table %1").arg(name));
        database->CreateTable(TableDefFromLayout(*layout));
        return true;
    }
    table.Close();
    return false;
}

} // namespace

TdmKELBTbls::TdmKELBTbls()
    : m_dataFolder(KELBApplication->DataFolder())
    , m_tblsFolder(KELBApplication->TblsFolder())
    , m_baseFolder(KELBApplication->ProgramFolder())
{
    // Set in the body because m_data is declared before m_dataFolder: in the initializer list it
    // would read the folder before that is constructed.
    m_data = db::Database::ForFolder(m_dataFolder);
    m_commHdr = std::make_unique<db::Table>(m_data, CommHdrName);
    // A second cursor on COMMHDR, with its own filter and open state.
    m_commHdrInq = std::make_unique<db::Table>(m_data, CommHdrName);
    m_comm = std::make_unique<db::Table>(m_data, CommName);
    m_commRegt = std::make_unique<db::Table>(m_data, CommRegtName);
}

// Defined here, where db::Table is a complete type, as the unique_ptr members need for deletion.
TdmKELBTbls::~TdmKELBTbls() = default;

bool TdmKELBTbls::EnsureCommHeaderTable(const QString& folder)
{
    return EnsureTable(folder, CommHdrName);
}

bool TdmKELBTbls::EnsureCommTable(const QString& folder)
{
    return EnsureTable(folder, CommName);
}

bool TdmKELBTbls::EnsureCommRegtTable(const QString& folder)
{
    return EnsureTable(folder, CommRegtName);
}

void TdmKELBTbls::FilterByMachine(bool registration)
{
    if (registration) {
        OpenForStation(*m_commRegt);
        OpenForStation(*m_commHdr);
    } else {
        OpenForStation(*m_comm);
        OpenForStation(*m_commHdr);
        OpenForStation(*m_commHdrInq);
    }
}

// The flag must match the one given to FilterByMachine: true after false would leave COMM and the
// inquiry cursor open and filtered.
void TdmKELBTbls::ClearMachineFilter(bool registration)
{
    if (registration) {
        CloseUnfiltered(*m_commRegt);
        CloseUnfiltered(*m_commHdr);
    } else {
        CloseUnfiltered(*m_comm);
        CloseUnfiltered(*m_commHdr);
        CloseUnfiltered(*m_commHdrInq);
    }
}

void TdmKELBTbls::ClearRegtComm()
{
    // The table may still be open from an exchange; DeleteAllShown opens it itself under the new
    // filter.
    m_commRegt->Close();
    m_commRegt->SetFilter(StationFilter());
    m_commRegt->SetFiltered(true);
    DeleteAllShown(*m_commRegt);
}

// Both header cursors read the same table, so this station's inquiry headers go too, though
// m_commHdrInq itself is not touched.
void TdmKELBTbls::ClearCommHeaders()
{
    m_commHdr->Close();
    m_commHdr->SetFilter(StationFilter());
    m_commHdr->SetFiltered(true);
    DeleteAllShown(*m_commHdr);
}

void TdmKELBTbls::ClearInquiryComm()
{
    m_comm->Close();
    std::vector<db::FilterCondition> conditions = StationFilter();
    conditions.push_back({QStringLiteral("InquiryID"), db::FilterOp::Equal, QStringLiteral("RCVR")});
    m_comm->SetFilter(conditions);
    m_comm->SetFiltered(true);
    DeleteAllShown(*m_comm);
    // Left in place, the InquiryID condition would narrow a later open that sets no filter of its
    // own.
    CloseUnfiltered(*m_comm);
}

void TdmKELBTbls::StoreReplyRecord(db::DataSet& table, const QByteArray& record)
{
    // Checked before the row is touched, so a missing cipher leaves both fields as they were.
    if (!InitEnc)
        throw ECipherKeyError("No field cipher: a reply record cannot be stored.");
    // The length is that of the plain record: 5 bytes give BlobSize 5, although their Base64 text
    // already has 8 characters.
    table.FieldByName(QStringLiteral("BlobSize"))->SetAsInteger(int(record.size()));
    db::Field* dataRec = table.FieldByName(QStringLiteral("DataRec"));
    if (record.isEmpty()) {
        dataRec->Clear();
        return;
    }
    const QString plain = QString::fromLatin1(record.toBase64());
    const QString cipher = InitEnc->Cipher().Encrypt(plain).toString();
    dataRec->SetAsBytes(cipher.toLatin1());
}

QByteArray TdmKELBTbls::ReadReplyRecord(const db::DataSet& table)
{
    if (!InitEnc)
        throw ECipherKeyError("No field cipher: a reply record cannot be read.");
    const db::Field* dataRec = table.FieldByName(QStringLiteral("DataRec"));
    if (dataRec->IsNull())
        return {};
    const QString cipher = QString::fromLatin1(dataRec->AsBytes());
    const TEncBase& cipherObject = InitEnc->Cipher();
    // Tested before deciphering, so text that is not cipher text ends in an error, not in a
    // made-up record.
    if (!cipherObject.IsCipherText(cipher))
        throw ECipherError("A stored reply record does not decipher under the installation key.");
    const QByteArray base64 = cipherObject.Decrypt(cipher).toString().toLatin1();
    // Strict decoding matters: by default Qt skips invalid characters, and wrongly deciphered text
    // would come back as bytes.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ECipherError("A stored reply record does not decipher under the installation key.");
    return *decoded;
}
