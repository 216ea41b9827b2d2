#include "TDocDestructionReport.h"

#include "RegtMessageLines.h"
#include "TRegtRow.h"
#include "TTransRegt.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "db/RecordLocks.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "records/RegtCodes.h"
#include "records/RegtTexts.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

const QString TDocDestructionReport::ScratchControl = QStringLiteral("XXXXXXX!");

namespace {

const QString FromColumn = QStringLiteral("InsCoEffDate");
const QString ToColumn = QStringLiteral("InsCoExpDate");

// The company's report lock stands among the registrations' row locks, under a key no
// registration has.
const QString ReportLockTable = QStringLiteral("MAREGT");

} // namespace

TDocDestructionReport::TReportLock::TReportLock(std::shared_ptr<db::Database> data, int companyId)
    : m_data(std::move(data))
    , m_key(QStringLiteral("DocDestruction/%1").arg(companyId))
{
    db::RecordLocks::Take(*m_data, ReportLockTable, m_key);
    m_held = true;
}

TDocDestructionReport::TReportLock::~TReportLock()
{
    try {
        Release();
    } catch (...) {
        // Left standing, the lock is taken over as stale once this program has ended.
    }
}

void TDocDestructionReport::TReportLock::Release()
{
    if (!m_held)
        return;
    m_held = false;
    db::RecordLocks::Release(*m_data, ReportLockTable, m_key);
}

TDocDestructionReport::TDocDestructionReport(std::shared_ptr<db::Database> data, TGlobal* settings)
    : m_lock(data, ActiveCompanyId())
    , m_row(std::make_unique<TRegtRow>(data, ActiveCompanyId(), ScratchControl))
    , m_regt(m_row->Table())
    , m_settings(settings)
{
    db::Transaction job(*data);
    DeleteScratchRow();
    CreateScratchRow();
    job.Commit();
}

TDocDestructionReport::~TDocDestructionReport()
{
    try {
        Finish();
    } catch (...) {
        // A destructor passes nothing on; the next report deletes a leftover scratch row.
    }
}

bool TDocDestructionReport::LocateScratchRow() const
{
    return m_regt.Locate(QStringLiteral("CompanyId;Control"), {ActiveCompanyId(), ScratchControl});
}

void TDocDestructionReport::DeleteScratchRow()
{
    if (m_regt.State() != db::DataSetState::Browse)
        m_regt.Cancel();
    if (LocateScratchRow())
        m_regt.Delete();
}

void TDocDestructionReport::CreateScratchRow()
{
    m_regt.Append();
    m_regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(ActiveCompanyId());
    m_regt.FieldByName(QStringLiteral("Control"))->SetAsString(ScratchControl);
    m_regt.FieldByName(QStringLiteral("TransType"))->SetAsString(QString(RegtTransType::DocDestruction));
    m_regt.FieldByName(QStringLiteral("Status"))->SetAsString(QString(RegtStatus::Incomplete));
    m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
    const QString docDate = m_settings ? m_settings->GetDocDate() : QString();
    if (!docDate.isEmpty())
        m_regt.FieldByName(FromColumn)->SetAsDate(YyyymmddToDate(docDate));
    m_regt.Post();
}

QDate TDocDestructionReport::StoredDate(const QString& column) const
{
    return m_regt.FieldByName(column)->AsDate();
}

QDate TDocDestructionReport::FromDate() const
{
    return StoredDate(FromColumn);
}

QDate TDocDestructionReport::ToDate() const
{
    return StoredDate(ToColumn);
}

void TDocDestructionReport::SetFromDate(const QDate& date)
{
    StoreDate(FromColumn, date);
}

void TDocDestructionReport::SetToDate(const QDate& date)
{
    StoreDate(ToColumn, date);
}

void TDocDestructionReport::StoreDate(const QString& column, const QDate& date)
{
    if (m_finished || !LocateScratchRow())
        return;
    db::Field* field = m_regt.FieldByName(column);
    if (field->AsDate() == date && field->IsNull() == !date.isValid())
        return;
    m_regt.Edit();
    if (date.isValid())
        field->SetAsDate(date);
    else
        field->Clear();
}

TDocDestructionReport::TOutcome TDocDestructionReport::Transmit()
{
    if (m_finished || !LocateScratchRow())
        return TOutcome::Gone;
    const QDate from = FromDate();
    const QDate to = ToDate();
    if (!from.isValid() || !to.isValid()) {
        ShowMessageOk(QStringLiteral("The From date or the To date can't be empty\nPlease Re-Enter"), mtError);
        return TOutcome::Refused;
    }
    if (to < from) {
        ShowMessageOk(QStringLiteral("The From date can't be greater than the To date\nPlease Re-Enter"), mtError);
        return TOutcome::Refused;
    }
    if (m_regt.State() == db::DataSetState::Edit || m_regt.State() == db::DataSetState::Insert)
        m_regt.Post();
    TransmitRegistration(m_regt);
    return CheckResult();
}

TDocDestructionReport::TOutcome TDocDestructionReport::CheckResult()
{
    m_hostMessages.clear();
    if (m_finished || !LocateScratchRow())
        return TOutcome::Gone;
    if (m_regt.FieldByName(QStringLiteral("Validated"))->AsBoolean()) {
        ShowMessageOk(QStringLiteral("Document destruction has been recorded with the RMV"), mtInformation);
        const QDate next = ToDate().addDays(1);
        if (m_settings)
            m_settings->SetDocDate(next.toString(QStringLiteral("yyyyMMdd")));
        return TOutcome::Recorded;
    }
    m_hostMessages = TakeRegtMessageLines(m_regt.SharedDatabase(), ActiveCompanyId(), ScratchControl);
    return TOutcome::NotRecorded;
}

void TDocDestructionReport::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_regt.Active())
        DeleteScratchRow();
    m_lock.Release();
}
