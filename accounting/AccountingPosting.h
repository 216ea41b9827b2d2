#pragma once
// The posting of one accounting date into the company's DMS, without widgets: the
// changed templates go to the host, the host library writes the posting requests, and
// the journal entry is delivered to a QJV DMS over its socket dialogue (user check,
// header, detail, error messages, removal; every message closed by ETX) or to a ZZ DMS
// through the web-service posting request. The replies are read into the XML value
// table and the outcome is kept in AIPostStatus, one row per accounting date.
//
// A date already posted is not posted again unless the clerk re-posts it.

#include "AccountingTransfer.h"
#include "XmlValueTable.h"

#include <functional>
#include <optional>

namespace accounting {

inline constexpr char kEtx = '\x03';

class AccountingPosting {
public:
    // askRetain answers the question whether an entry with errors stays on the DMS.
    AccountingPosting(TdmdAI& module, TransferReport& report, bool silent,
                      std::function<bool(const QString& question)> askRetain = {});

    // The ZZ journal voucher's delivery: request file, reply file; true when delivered.
    // By default the web-service posting request (TJEXParams) carries it.
    using ZzDelivery = std::function<bool(const QString& requestFile, const QString& replyFile)>;
    void SetZzDelivery(ZzDelivery delivery) { m_zzDelivery = std::move(delivery); }

    // The whole job of one date (mm/dd/yyyy); repost: post a date already posted.
    void PostAccountingDate(const QString& mdyDate, bool sendAll, bool repost);

    bool ValidateQjvUser(const QString& mdyDate);
    void PostQjv(const QString& mdyDate);
    void PostZz(const QString& mdyDate);

    // True when the date's status row says it was posted.
    bool IsPosted(const QString& mdyDate) const;
    // Replaces the placeholder (any letter case) on every line but the first; false when
    // the file cannot be read or written or holds no such placeholder.
    static bool ReplaceInRequest(const QString& placeholder, const QString& value, const QString& path);

    const XmlValueTable& Values() const { return m_values; }
    int ResultCode() const { return m_resultCode; }

private:
    bool ExchangeMessage(const QString& stem, QByteArray& reply);
    void RemoveEntry(const QString& address, int port, const QString& transId);
    void UpdateQjvPostingStatus(const QString& mdyDate, const QString& transId, bool dropOnly, const QString& errorText);
    void UpdateZzPostingStatus(const QString& mdyDate, const QString& status, bool dropOnly, const QString& message,
                               const QString& statusCode);
    void WriteStatusRow(const QString& mdyDate, const QVariantMap& columns);
    void Panel(const QString& text);
    void Failure(const QString& text);
    // True, after telling "No XML Values Loaded" (error log, and an error box unless
    // silent), when the reply just read gave no value at all.
    bool NoValuesLoaded();
    QString ErrorMessagesOfReply() const;
    // The status a failed job records by its result code or lost connection; nothing
    // when neither applies.
    std::optional<QString> FailureStatus() const;
    void DropStatusRow(const QString& mdyDate);
    QString ReadExchangeFile(const QString& name) const;

    TdmdAI& m_module;
    TransferReport& m_report;
    bool m_silent;
    std::function<bool(const QString&)> m_askRetain;
    ZzDelivery m_zzDelivery;
    XmlValueTable m_values;
    int m_resultCode = 0;
    QString m_option;
    bool m_validating = false;
    bool m_connectionFailed = false;
    bool m_invalidGroup = false;
    bool m_notRetained = false;
    bool m_validatedWithErrors = false;
};

} // namespace accounting
