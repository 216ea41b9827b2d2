/*
 * Builds and stores the first version of a registration row. The caller checks the control number,
 * then StoreNewRegistration appends the row with its fixed values, lets the fill callback complete
 * it and posts it inside one transaction. Within the callback the order counts: FillDefaults
 * writes the company, template and lessee values, RebuildAddressSet then reads the address columns
 * from the row, and SetOdometerCode turns the odometer status into a code. The methods share no
 * state of their own; they work on the row they are given and on the program's data modules.
 */
#include "wizard/TNewRegistration.h"

#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "records/RegtCodes.h"
#include "records/TBlobAddress.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"
#include "ui/MessageBoxes.h"
#include "data/CompanyRow.h"

namespace {

const QString ControlExists = QStringLiteral("Control # %1 already exists for company %2");

// An unreadable date and day 0 both count as "not set"; AppendNewRegistration writes day 0 for the
// dates it leaves open.
bool IsZeroMoment(const QDateTime& moment)
{
    return !moment.isValid() || db::Field::DaysFromDateTime(moment) == 0.0;
}

} // namespace

// The answer holds only for the moment of the query. Another station can still take the number
// before the row is posted, which StoreNewRegistration handles as a key violation.
bool TNewRegistration::ControlNumberIsFree(const QString& control)
{
    db::Query existing(dmPELLOXRegt->MARegt(),
                       QStringLiteral("SELECT Control FROM MAREGT WHERE CompanyId = :company AND Control = :control"));
    existing.SetParam(QStringLiteral("company"), ActiveCompanyId());
    existing.SetParam(QStringLiteral("control"), control);
    existing.Open();
    if (existing.IsEmpty())
        return true;

    const QString companyName = CompanyText(dmMASS->MASSData(), ActiveCompanyId(), "Name1");
    ShowMessageOk(ControlExists.arg(control, companyName), mtError);
    return false;
}

void TNewRegistration::AppendNewRegistration(db::DataSet& regt, const QString& control, TBlobAddress* addresses)
{
    if (!regt.Active())
        regt.Open();
    regt.Append();
    const QDateTime zero = db::Field::DateTimeFromDays(0);
    regt.FieldByName(RegtColumn::Control)->SetAsString(control);
    regt.FieldByName(RegtColumn::CompanyId)->SetAsInteger(ActiveCompanyId());
    regt.FieldByName(RegtColumn::Status)->SetAsString(RegtStatus::Incomplete);
    regt.FieldByName(RegtColumn::StatDate)->SetAsDate(Clock::Today());
    regt.FieldByName(QStringLiteral("ProcDate"))->SetAsDateTime(zero);
    regt.FieldByName(QStringLiteral("ProcTime"))->SetAsDateTime(zero);
    regt.FieldByName(QStringLiteral("BundleDate"))->SetAsDateTime(zero);
    regt.FieldByName(RegtColumn::Validated)->SetAsBoolean(false);
    regt.FieldByName(QStringLiteral("DMSCode"))->SetAsString(QStringLiteral("MANM"));
    regt.FieldByName(QStringLiteral("AddrChange"))->SetAsString(QStringLiteral("N"));
    regt.FieldByName(QStringLiteral("RegiConverted"))->SetAsString(QStringLiteral("N"));
    if (addresses)
        addresses->ClearAll();
}

// The number is not tested again here: the table's key decides at the post, and a collision is
// turned into a message the clerk can act on.
TEntryRowKey TNewRegistration::StoreNewRegistration(const QString& control, const TFillNewRow& fill)
{
    const int company = ActiveCompanyId();
    TRegtRow row(dmPELLOXRegt->MARegt(), company, control);
    db::DataSet& regt = row.Table();
    db::Transaction job(*dmPELLOXRegt->MARegt());
    try {
        AppendNewRegistration(regt, control, row.Addresses());
        if (fill)
            fill(regt, row.Addresses());
        regt.Post();
    } catch (const EDatabaseError& error) {
        // Leaves insert state before the error goes on, whichever error it is. Errors other than a
        // key violation are thrown on unchanged.
        regt.Cancel();
        // Free when it was checked, taken since: another station saved the number first.
        if (error.ErrorCode() != EDatabaseError::KeyViolation)
            throw;
        throw EDatabaseError(EDatabaseError::KeyViolation,
                             QStringLiteral("Control # %1 was saved for this company by another station a moment "
                                            "ago.\nEnter another control number.")
                                 .arg(control));
    } catch (...) {
        regt.Cancel();
        throw;
    }
    // Reached only when the fill and the post both succeeded; a failure leaves the method before
    // the commit.
    job.Commit();
    return TEntryRowKey{company, control, true};
}

// Later steps overwrite earlier ones, so the order must stay. With a station plate location of 3
// and a chosen template whose own plate location column holds 5, the row ends with 5. The lease
// test comes last because the owner type may have come from the template.
void TNewRegistration::FillDefaults(db::DataSet& regt, db::DataSet* templateRow, bool templateChosen)
{
    FillCompanyDefaults(regt);

    // The chosen template's values; its lessee becomes the first lessee.
    const bool haveTemplateRow = templateRow && templateRow->Active() && !templateRow->IsEmpty();
    if (templateChosen && haveTemplateRow)
        CopyTemplate(*templateRow, regt);
    // Does not depend on templateChosen: an open template row with a record gives its lessee even
    // when its other values were not copied.
    CopyLessee(haveTemplateRow ? templateRow : nullptr, regt);

    // A lease is exempt from the sales tax as a lease.
    if (regt.FieldByName(QStringLiteral("Owner1Type"))->AsString() == QLatin1String("L"))
        regt.FieldByName(QStringLiteral("TaxExemptCode"))->SetAsString(QStringLiteral("L"));
}

void TNewRegistration::FillCompanyDefaults(db::DataSet& regt)
{
    // The station's default plate location of the company, else the company's.
    int location =
        ConfigIniFile()->ReadValue(QStringLiteral("DefaultLoc%1").arg(ActiveCompanyId()), vkInteger, 0).toInt();
    // 0 means the station has no setting; for company 2 the setting read is DefaultLoc2.
    if (location == 0)
        location = dmMASS->GetDefaultLocationID();
    regt.FieldByName(RegtColumn::PlateLocation)->SetAsInteger(location);

    // The vehicle and dealer defaults.
    const TCompanyRow company(dmMASS->MASSData(), ActiveCompanyId(), {"Type", "DMVCode"});
    regt.FieldByName(QStringLiteral("VehOdometerStatus"))->SetAsString(QStringLiteral("A"));
    // Without a company row the dealer columns stay as they are, while the plate location and
    // odometer status are already set.
    if (company.Found()) {
        if (company.Text("Type") != QLatin1String("I"))
            regt.FieldByName(QStringLiteral("DealerSale"))->SetAsString(QStringLiteral("D"));
        regt.FieldByName(QStringLiteral("DealerNbr"))->SetAsString(company.Text("DMVCode"));
    }
}

// A template value replaces what the row already holds, and a column that is not set leaves the
// default standing. What counts as "not set" depends on the column's type.
void TNewRegistration::CopyTemplate(db::DataSet& templ, db::DataSet& regt)
{
    for (int i = 0; i < templ.FieldCount(); ++i) {
        db::Field* from = templ.FieldAt(i);
        if (from->Calculated() || from->IsNull())
            continue;
        // A template column with no namesake in the registration is skipped; the lessee columns
        // have other names there and are left to CopyLessee.
        db::Field* to = regt.FindField(from->FieldName());
        if (!to || to->Calculated())
            continue;
        switch (from->DataType()) {
        case db::FieldType::String: {
            const QString text = from->AsString();
            // An empty text is not null but still counts as not set: an empty DealerSale in the
            // template leaves the "D" from the company defaults.
            if (!text.isEmpty())
                to->SetAsString(text);
            break;
        }
        case db::FieldType::Date:
        case db::FieldType::DateTime: {
            const QDateTime moment = from->AsDateTime();
            if (!IsZeroMoment(moment))
                to->SetAsDateTime(moment);
            break;
        }
        // From here on only null counts as not set, so a 0 in the template is copied and replaces
        // the default.
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
            to->SetAsInteger(from->AsInteger());
            break;
        case db::FieldType::Currency:
            to->SetAsCurrency(from->AsCurrency());
            break;
        case db::FieldType::Float:
            to->SetAsFloat(from->AsFloat());
            break;
        case db::FieldType::Boolean:
            to->SetAsBoolean(from->AsBoolean());
            break;
        case db::FieldType::Blob:
            to->SetAsBytes(from->AsBytes());
            break;
        // No zero test as for dates, so midnight is copied as a real time.
        case db::FieldType::Time:
            to->SetAsDateTime(from->AsDateTime());
            break;
        case db::FieldType::Memo:
        case db::FieldType::Unknown:
            // Through the text, so that enciphered columns stay enciphered on both sides.
            to->SetAsString(from->AsString());
            break;
        }
    }
}

// Unlike CopyTemplate this also writes empty values, so lessee texts that were in the row before
// do not survive a template without them.
void TNewRegistration::CopyLessee(db::DataSet* templ, db::DataSet& regt)
{
    static const struct {
        const char* from;
        const char* to;
    } texts[] = {
        {"LesseeFirstName", "Lessee1FirstName"}, {"LesseeMiddleName", "Lessee1MiddleName"},
        {"LesseeLastName", "Lessee1LastName"},   {"LesseeDLState", "Lessee1DLState"},
        {"LesseeDL", "Lessee1DL"},               {"LesseeFID", "Lessee1FID"},
    };
    for (const auto& column : texts) {
        const QString value = templ ? templ->FieldByName(QLatin1String(column.from))->AsString() : QString();
        regt.FieldByName(QLatin1String(column.to))->SetAsString(value);
    }
    // The date of birth through its date companions when the columns are enciphered,
    // else as the stored text.
    db::Field* fromDate = templ ? templ->FindField(QStringLiteral("LesseeDOBCalc")) : nullptr;
    db::Field* toDate = regt.FindField(QStringLiteral("Lessee1DOBCalc"));
    // The companions are used only when both rows have one. Without a template fromDate is null,
    // so the other branch runs and stores an empty text.
    if (fromDate && toDate) {
        const QDateTime dob = fromDate->AsDateTime();
        if (dob.isValid())
            toDate->SetAsDateTime(dob);
        else
            regt.FieldByName(QStringLiteral("Lessee1DOB"))->Clear();
    } else {
        const QString dob = templ ? templ->FieldByName(QStringLiteral("LesseeDOB"))->AsString() : QString();
        regt.FieldByName(QStringLiteral("Lessee1DOB"))->SetAsString(dob);
    }
}

// Call it after the template is copied: the set is loaded from what the row's columns hold at that
// moment.
void TNewRegistration::RebuildAddressSet(db::DataSet& regt, TBlobAddress* addresses)
{
    if (!addresses)
        return;
    addresses->ClearAll();
    addresses->LoadFromFields(regt);
}

// Run once for a row, after FillDefaults. The status is read for the lookup before it is emptied,
// so a second call would look up an empty status and overwrite the code.
void TNewRegistration::SetOdometerCode(db::DataSet& regt)
{
    db::Field* odometerStatus = regt.FieldByName(QStringLiteral("VehOdometerStatus"));
    regt.FieldByName(QStringLiteral("OwnerZip"))->SetAsString(OdometerCodeFor(odometerStatus->AsString()));
    odometerStatus->Clear();
}

QString TNewRegistration::OdometerCodeFor(const QString& odometerStatus)
{
    // Without the reference module the tables folder is opened directly. The pointer is declared
    // before the query and so outlives it.
    const std::shared_ptr<db::Database> tables =
        dmPELLOXTbls ? dmPELLOXTbls->MATbls() : db::Database::ForFolder(KELBApplication->TblsFolder());
    db::Query lookup(tables,
                     QStringLiteral("SELECT Code FROM Lookup WHERE TableName = 'ODOMETERCODE' AND Flag1 = :status"));
    lookup.SetParam(QStringLiteral("status"), odometerStatus);
    lookup.Open();
    return lookup.IsEmpty() ? QString() : lookup.FieldByName(QStringLiteral("Code"))->AsString();
}
