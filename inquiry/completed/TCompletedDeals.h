#pragma once

#include "RegtModule.h"
// The completed deals of a date range: the host is asked for the control numbers of every
// transaction it recorded as completed for the active company (the list request RLST,
// through the request row of MARLST), page by page while it answers "more to come", and
// the registrations of those numbers are fetched back from the host into MAREGTLST
// through the recover list in list mode.
//
//   TCompletedDeals deals(*dmPELLOXRegt);
//   if (const QString error = TCompletedDeals::CheckRange(from, to); !error.isEmpty()) ...
//   const QStringList controls = deals.RequestList(from, to);
//   if (!controls.isEmpty())
//       deals.RefillList(controls);

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class TdmPELLOXRegt;
class THostExchange;
class TfrmCommInfo;

class TCompletedDeals {
public:
    explicit TCompletedDeals(TdmPELLOXRegt& regt);

    // The longest range one report covers, in days from From to To.
    static constexpr int MaxRangeDays = 366;
    // The most control numbers read from one reply.
    static constexpr int MaxControlsPerReply = 255;
    // The most replies one list follows: a host that keeps answering "more to come" is
    // not followed further.
    static constexpr int DefaultPageLimit = 40;

    // The error text of a date range that cannot be reported; empty when it can.
    static QString CheckRange(const QDate& from, const QDate& to);
    // "No completed deal(s) found ranging between <from> and <to> to display".
    static QString NoDealsText(const QDate& from, const QDate& to);
    // The control numbers of a reply's ControlBlob: 8 characters each, up to "*", at most
    // MaxControlsPerReply of them.
    static QStringList ReadControlBlob(const QByteArray& blob);
    // Whether the range asks for the summary: more than one whole day between From and To.
    static bool WantsSummary(const QDate& from, const QDate& to) { return from.daysTo(to) > 1; }

    void SetPageLimit(int pages) { m_pageLimit = pages > 0 ? pages : DefaultPageLimit; }

    // Asks the host for the completed control numbers of the range inside the
    // Communications dialog; those collected before a failure, a cancel or the page limit
    // are kept. Reaching the page limit shows its message.
    QStringList RequestList(const QDate& from, const QDate& to);
    // The continuation keys the requests of the last RequestList carried, in order.
    const QStringList& SentKeys() const { return m_sentKeys; }
    // Whether the last RequestList stopped at the page limit.
    bool PageLimitReached() const { return m_pageLimitReached; }

    // Empties MAREGTLST and fetches the registrations of the control numbers into it.
    void RefillList(const QStringList& controls);

    static QString PageLimitText(int pages);

private:
    bool Exchange(TfrmCommInfo& dialog, THostExchange& exchange);
    void WriteRequest(const QDate& from, const QDate& to, const QString& key);

    TdmPELLOXRegt& m_regt;
    int m_pageLimit = DefaultPageLimit;
    QStringList m_sentKeys;
    bool m_pageLimitReached = false;
};
