#pragma once
// The six web-service request objects: one object per call, created and freed by the
// caller. Each holds the numbered slots of its service (sentrum::Request); the named
// accessors below stand for the slots the callers use. Every constructor shows the
// hourglass and fills the common slots (test flag, proxy); the destructor restores the
// cursor.
//
// TVinParams, TJEXParams, TDVXParams and TDOCIMAGINGParams take their credentials from
// the credential cache and the host library and bring the cache in line with the
// library; TAuthenticateParams and TNMVTISParams take theirs from the caller.

#include "SentrumRequest.h"

#include <QString>
#include <QStringList>

// Where a request keeps its credentials.
struct CredentialSlots {
    int cmf;
    int jurisdiction;
    int user;
    int productCode;
    int password;
    int registryKey;
    int ticket;
    int token;
};

// The hourglass while it lives (when a GUI runs).
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
    // The normal cursor back (at most once).
    void Restore();

private:
    bool m_shown = false;
};

class TWebServiceParams : public sentrum::Request {
public:
    explicit TWebServiceParams(sentrum::Service service);
    ~TWebServiceParams() override;
    TWebServiceParams(const TWebServiceParams&) = delete;
    TWebServiceParams& operator=(const TWebServiceParams&) = delete;

    // The normal cursor back (at most once).
    void RestoreCursor() { m_cursor.Restore(); }

protected:
    // Slot 1: "0" when the host library's region is exactly "PROD", else "1"; slot 2 as
    // given (left alone when null); slots 3, 4, 5, 7, 8: the library's proxy settings.
    void FillCommonSlots(const QString& slot2);

private:
    TWaitCursor m_cursor;
};

class TAuthenticateParams : public TWebServiceParams {
public:
    TAuthenticateParams(const QString& cmf, const QString& productCode, const QString& state, const QString& userId,
                        const QString& password, const QString& pcId);

    // The inventory type; "PAN" gets the last digit of the current month number added.
    void SetInventoryType(const QString& type);
    QString InventoryType() const { return Slot(12); }
    void SetSerialRange(const QString& first, const QString& last);
    QString Message() const { return Slot(18); }
};

class TNMVTISParams : public TWebServiceParams {
public:
    // Deletes NMVTIS.PDF of the current folder first; the token slot gets the host
    // library's token, the ticket slot its "NMVTIS" ticket.
    TNMVTISParams(const QString& cmf, const QString& productCode, const QString& state, const QString& userId,
                  const QString& machineCode);

    void SetVin(const QString& vin) { SetSlot(17, vin); }
    void SetControl(const QString& control) { SetSlot(22, control); }
    void SetForceNew(bool forceNew) { SetSlot(21, forceNew ? QStringLiteral("Y") : QStringLiteral("N")); }
    // The access field (where the constructor put the token).
    void SetAccess(const QString& access) { SetSlot(14, access); }
    QString ReportAddress() const { return Slot(26); }
    QString StatusCode() const { return Slot(27); }
    void SetStatusCode(const QString& code) { SetSlot(27, code); }
    QString ErrorText() const { return Slot(28); }
};

// The requests that take their credentials from the cache.
class TCachedParams : public TWebServiceParams {
public:
    TCachedParams(sentrum::Service service, const CredentialSlots& layout);

    const CredentialSlots& Credentials() const { return m_slots; }
    QString CMF() const { return Slot(m_slots.cmf); }
    QString Jurisdiction() const { return Slot(m_slots.jurisdiction); }
    QString User() const { return Slot(m_slots.user); }
    QString ProductCode() const { return Slot(m_slots.productCode); }
    QString Password() const { return Slot(m_slots.password); }
    QString RegistryKey() const { return Slot(m_slots.registryKey); }
    QString Ticket() const { return Slot(m_slots.ticket); }
    QString Token() const { return Slot(m_slots.token); }
    void SetTicket(const QString& ticket) { SetSlot(m_slots.ticket, ticket); }
    void SetToken(const QString& token) { SetSlot(m_slots.token, token); }
    void SetCMF(const QString& cmf) { SetSlot(m_slots.cmf, cmf); }

protected:
    // The credential steps of the constructors; refetchTicket: an empty ticket or CMF is
    // fetched again (the VIN request) instead of emptying the ticket.
    void FillCredentials(bool refetchTicket);

private:
    CredentialSlots m_slots;
};

class TVinParams : public TCachedParams {
public:
    TVinParams();

    void SetVin(const QString& vin) { SetSlot(17, vin.trimmed()); }
    QString Vin() const { return Slot(17); }
    void SetShowXml(const QString& flag) { SetSlot(2, flag); }
    void SetLogEvent(const QString& flag) { SetSlot(15, flag); }
    QString ResultCode() const { return Slot(14); }
    QString StatusText() const { return Slot(35); }
    QString ErrorText() const { return Slot(43); }
};

class TJEXParams : public TCachedParams {
public:
    TJEXParams();

    void SetFiles(const QString& requestFile, const QString& replyFile)
    {
        SetSlot(20, requestFile);
        SetSlot(21, replyFile);
    }
    QString ResultCode() const { return Slot(18); }
    QString Message() const { return Slot(22); }
};

class TDVXParams : public TCachedParams {
public:
    // Deletes RESULTLIST.TXT and DVXMESSAGE.TXT of the current folder first.
    TDVXParams();

    void SetCompany(const QString& dmsCode, const QString& enterpriseId, const QString& storeId);
    // Deal or stock numbers (comma list) and their kind, "StockNumber" or "DealNumber".
    void SetNumbers(const QString& numbers, const QString& kind);
    QString ResultCode() const { return Slot(18); }
    QString Message() const { return Slot(29); }
    // Slots 31 and 32: the lines of RESULTLIST.TXT and DVXMESSAGE.TXT.
    QStringList& ResultList() { return m_resultList; }
    QStringList& MessageList() { return m_messageList; }

private:
    QStringList m_resultList;
    QStringList m_messageList;
};

class TDOCIMAGINGParams : public TCachedParams {
public:
    // Restores the cursor already at the end of the constructor.
    TDOCIMAGINGParams();

    void SetDocuments(const QString& types, const QString& fileNames)
    {
        SetSlot(21, types);
        SetSlot(22, fileNames);
    }
    QString DocumentTypes() const { return Slot(21); }
    QString FileNames() const { return Slot(22); }
    // The folder of the image files: image root + CMF + "/" + control number + "/".
    void SetFolder(const QString& folder) { SetSlot(23, folder); }
    void SetBundleId(const QString& bundleId) { SetSlot(24, bundleId); }
    QString BundleId() const { return Slot(24); }
    void SetControl(const QString& control) { SetSlot(29, control); }
    QString Message() const { return Slot(19); }
    QString ResultCode() const { return Slot(33); }

    // The three operations: each shows the hourglass, sends, restores the cursor and lets
    // pending window messages through.
    void UploadDocuments();
    void FetchDocuments();
    void ClearBundle();

private:
    void Run(sentrum::DocOperation operation);
};
