#pragma once
// The report to the RMV of the work dates whose original documents have been destroyed.
// It travels as a scratch registration row (Control "XXXXXXX!", TransType "D") of the
// active company, whose InsCoEffDate and InsCoExpDate hold the From and To dates; it is
// transmitted like every registration and deleted again when the report is finished.
//
// The report works on a cursor of its own (TRegtRow), so no window's row moves. Making
// it deletes a leftover scratch row and posts a new one, in one transaction: a report
// that never finished (its program killed) leaves its row behind, and the next report
// takes it away. A company has one scratch row, so a report holds the company's report
// lock (RecordLocks) from its making to its end: while one is open, a second report, at
// this station or another, is refused with the lock's message and cannot take the open
// one's row away. The lock of a killed program of this station is taken over.
//
// The From date starts at the company's docDate setting (the day after the last reported
// To date). When the host records the report, the day after To becomes the new docDate;
// otherwise the host's messages are read (and deleted) for the clerk.
//
//   TDocDestructionReport report(dmPELLOXRegt->MARegt());
//   report.SetFromDate(from);
//   report.SetToDate(to);
//   if (report.Transmit() == TDocDestructionReport::TOutcome::NotRecorded)
//       show(report.HostMessages());
//   report.Finish();
//
// Messages go through the prompt service.

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class TGlobal;
class TRegtRow;

namespace db {
class Database;
class DataSet;
} // namespace db

class TDocDestructionReport {
public:
    // The control number of the scratch row.
    static const QString ScratchControl;

    // data: the registration database (MARegt); settings: where the date the next report
    // starts from is kept (null: none is kept). Throws EDatabaseError RecordLocked while
    // another report of the active company is open.
    TDocDestructionReport(std::shared_ptr<db::Database> data, TGlobal* settings);
    // Finishes the report; a failure is passed on to nobody, and the next report deletes
    // the row.
    ~TDocDestructionReport();
    TDocDestructionReport(const TDocDestructionReport&) = delete;
    TDocDestructionReport& operator=(const TDocDestructionReport&) = delete;

    // The dates stored in the scratch row; an invalid date when empty.
    QDate FromDate() const;
    QDate ToDate() const;
    // Stores a date into the scratch row (an invalid date empties it); nothing once the
    // report is finished.
    void SetFromDate(const QDate& date);
    void SetToDate(const QDate& date);

    enum class TOutcome {
        Refused,     // the dates were wrong (the clerk was told); nothing was sent
        Recorded,    // the host recorded the report (the clerk was told; docDate moved on)
        NotRecorded, // the host did not record it: its messages are in HostMessages
        Gone,        // the scratch row is no longer there
    };
    // Checks the dates, posts the row and transmits it; then CheckResult.
    TOutcome Transmit();
    // After a transmission: a recorded report is told and moves docDate to the day after
    // To; otherwise the host's messages of the scratch row are read into HostMessages and
    // their row deleted.
    TOutcome CheckResult();
    // The host's messages read by the last CheckResult.
    const QStringList& HostMessages() const { return m_hostMessages; }

    // Deletes the scratch row and gives the report lock back; once.
    void Finish();
    bool Finished() const { return m_finished; }

private:
    // The company's report lock, taken when made and given back by Release or at the end.
    class TReportLock {
    public:
        TReportLock(std::shared_ptr<db::Database> data, int companyId);
        ~TReportLock();
        TReportLock(const TReportLock&) = delete;
        TReportLock& operator=(const TReportLock&) = delete;
        void Release();

    private:
        std::shared_ptr<db::Database> m_data;
        QString m_key;
        bool m_held = false;
    };

    // Deletes the active company's scratch row when there is one.
    void DeleteScratchRow();
    void CreateScratchRow();
    bool LocateScratchRow() const;
    void StoreDate(const QString& column, const QDate& date);
    QDate StoredDate(const QString& column) const;

    TReportLock m_lock;
    std::unique_ptr<TRegtRow> m_row;
    db::DataSet& m_regt;
    QStringList m_hostMessages;
    bool m_finished = false;
    TGlobal* m_settings;
};
