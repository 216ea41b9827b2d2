/*
 * Writes the header row of a request in one pass: the table is opened if needed, the previous
 * request's row removed, a new one appended, filled from the given fields and the session's
 * values, and posted. A database error in any of these steps ends in the one handler, which undoes
 * the unfinished row before passing it on.
 */
#include "host/CommHeaderWrite.h"

#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"

namespace {

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

} // namespace

void WriteCommHeaderRow(db::Table& header, bool firstHeader, const TCommHeaderFields& fields)
{
    try {
        if (!header.Active())
            header.Open();
        // The first request of a run leaves existing rows alone. Later ones delete the current
        // row, which needs the check that there is one.
        if (!firstHeader && !header.IsEmpty())
            header.Delete();
        header.Append();
        header.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(fields.companyId.value_or(ActiveCompanyId()));
        SetText(header, "MachineCode", KELBApplication ? KELBApplication->MachineCode() : QString());
        SetText(header, "StateCode", fields.stateCode);
        SetText(header, "CompCode", fields.compCode);
        SetText(header, "UserID", HostUserId());
        SetText(header, "TranType", fields.tranType);
        SetText(header, "Version", Global ? Global->GetHeaderVersion() : QString());
        SetText(header, "Reference", fields.reference);
        // An unset level leaves the column as Append made it; a set but empty one is written.
        if (fields.procLevel)
            SetText(header, "ProcLevel", *fields.procLevel);
        header.FieldByName(QStringLiteral("CreateDate"))->SetAsDate(Clock::Today());
        header.Post();
    } catch (const EDatabaseError&) {
        // Cancel is due only while a row is being edited or inserted; after a failed open there is
        // nothing to undo.
        if (header.Active()
            && (header.State() == db::DataSetState::Edit || header.State() == db::DataSetState::Insert))
            header.Cancel();
        ShowMessageOk(fields.failureText, mtError);
        throw;
    }
}
