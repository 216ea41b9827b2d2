#pragma once
// The inquiry data module: the inquiry table KelbInquiry of the data folder, the inquiry
// run that sends this station's marked inquiry rows to the host inside the
// Communications dialog, keeps the raw replies in COMM and decodes them back into their
// rows, prints the inquiry report, leaves the answer values for the entry dialogs
// (VehicleInquiryAnswer) and, when asked, turns an answer into a new Incomplete
// registration; and the insurance verification of a registration.
//
// One instance (dmKelbData) lives for the program run; the answer values and the
// inquiry session (InquirySession.h) outlive every run.
//
// Shared by every station of the dealership: each row carries the machine code of the
// station that made it, and a run sends, decodes and deletes only its own station's rows.

#include "session/AppContext.h"
#include "db/FilterCondition.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db
class TEncTable;
class TParse;
class THostExchange;
class TfrmCommInfo;

class TdmKelbData {
public:
    // The tables of the data folder's database; nothing is open yet. machineCode: the
    // station's, which keys this station's inquiries and replies.
    TdmKelbData(std::shared_ptr<db::Database> data, QString machineCode);
    ~TdmKelbData();
    TdmKelbData(const TdmKelbData&) = delete;
    TdmKelbData& operator=(const TdmKelbData&) = delete;

    // Opens KelbInquiry and closes it again; only when it cannot be opened is the table
    // created with its indexes. True exactly when it was created.
    static bool CreateInquiryTable(const std::shared_ptr<db::Database>& data);

    TEncTable* KelbInquiryTbl() const { return m_inquiry.get(); }
    const QString& MachineCode() const { return m_machineCode; }
    TEncTable* KelbInquiryInputTbl() const { return m_inquiryInput.get(); }
    TEncTable* MaRegtTbl() const { return m_regt.get(); }
    db::Table* KelbCompanyTbl() const { return m_company.get(); }

    // Finds the inquiry session's company; when found the session takes its Type.
    void LoadCompany();
    bool IsOwnInquirySelected() const;
    bool IsNamePlaceholderRow() const;
    // This clerk's rows of this station and company, printed or not yet printed; the
    // values are bound, never pasted into the filter's text.
    void FilterInquiries(bool printed);
    // The conditions of that view (each an Equal on a text column).
    std::vector<db::FilterCondition> InquiryViewFilter(bool printed) const;
    // The columns of an inquiry row's key, in the table's key order.
    static const QStringList& InquiryKeyColumns();
    // That view as an SQL condition on KelbInquiry (values bound in order).
    QString InquiryViewWhere(bool printed, QVariantList& values) const;
    // Whether the active company has an inquiry row of the control number.
    bool InquiryExists(const QString& control) const;

    // The whole inquiry run; true when the last decoded reply was answered with status
    // "0". insuranceName and insuranceCode: the insurer of the row current afterwards.
    bool RunInquiry(bool preview, bool printedFilter, bool keepNameMode, QString& insuranceName,
                    QString& insuranceCode);
    // Runs a VIN inquiry for the registration the dataset is on and stores the insurer
    // the RMV knows (Flag1 emptied). An answer naming another insurer than the one the
    // registration gives is reported and not stored.
    bool VerifyInsurance(db::DataSet& regt);
    // Prints (or previews) the inquiry report of the control number.
    void PrintInquiryReport(const QString& control, bool preview);

    // The derived columns of a registration row about to be posted.
    static void MaRegtTblBeforePost(db::DataSet& regt);

    // Receives the texts of the inquiry list's status bar while a run sends, decodes and
    // prints ("Processing Inquiry (...)"); the open list hands its bar over and takes it
    // back (nullptr) when it closes.
    void SetStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }

    // What the last send ended with (kept between runs).
    const QString& LastHostStatus() const { return m_hostStatus; }
    int LastReturnCode() const { return m_returnCode; }
    int LastOpenResult() const { return m_openResult; }

private:
    void SendLoop(TfrmCommInfo& dialog, THostExchange& exchange);
    void WriteCommHeader(THostExchange& exchange, bool nameRequest);
    void SendReceive(THostExchange& exchange, quint16 length);
    bool DecodeReplies(TParse& parse, bool preview);
    // The reply of the current row, its record loaded into m_buffer (length bytes).
    bool DecodeReply(db::Table& replies, quint16 length, TParse& parse, bool preview);
    // The answer of the current inquiry row into the registration of RegControlNumber.
    void TransferToRegistration();
    // Puts the run's cursor on the rows it sends: the view's marked rows (during a name
    // inquiry its placeholder rows); the rest of the view is only counted.
    void OpenRunRows(bool printed);
    int ViewCount(bool printed) const;
    void Status(const QString& text) const;

    std::shared_ptr<db::Database> m_data;
    std::unique_ptr<TEncTable> m_inquiry;
    std::unique_ptr<TEncTable> m_inquiryInput;
    std::unique_ptr<TEncTable> m_regt;
    std::unique_ptr<db::Table> m_company;
    QByteArray m_buffer;
    QString m_machineCode;
    QString m_hostStatus;
    int m_returnCode = 0;
    int m_openResult = -1;
    bool m_runPrinted = false;
    std::function<void(const QString&)> m_status;
};

// The inquiry module of the current context (null when none holds it).
inline constexpr SubsystemModule<TdmKelbData> dmKelbData{};
