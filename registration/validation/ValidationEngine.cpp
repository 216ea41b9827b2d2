/*
 * Checks a registration row against the rules of its transaction type and turns findings into
 * numbered message lines. A run first removes the lines of earlier validations, then walks the
 * rules, each of which can give a missing-field line and another from its routine. The row's
 * Errors field is the shared counter that picks the next message column, so clearing, opening and
 * adding must keep it in step with the columns in use. The message row stays in edit state between
 * findings and is posted at the end, or closed unposted when an error escapes.
 */
#include "ValidationEngine.h"

#include "ValidationMessages.h"
#include "ValidationRules.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Currency.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "db/Table.h"
#include "records/RegtCodes.h"

namespace {

QString MsgColumn(int number)
{
    return QStringLiteral("Msg") + QString::number(number);
}

} // namespace

TRegtValidator::TRegtValidator(TRegtValidationSources sources) : m_src(std::move(sources)) {}

int TRegtValidator::Errors() const
{
    return m_src.Regt->FieldByName(QStringLiteral("Errors"))->AsInteger();
}

void TRegtValidator::SetErrors(int errors)
{
    m_src.Regt->FieldByName(QStringLiteral("Errors"))->SetAsInteger(errors);
}

// Collects the lines to keep before rewriting the columns. With host lines in Msg1 and Msg3 and a
// validation line in Msg2, the host lines end up in Msg1 and Msg2, Errors becomes 2 and the next
// finding goes to Msg3.
void TRegtValidator::ClearValidationMessages()
{
    db::Table& messages = *m_src.Messages;
    int kept = 0;
    messages.Open();
    try {
        const QVariantList key = {m_src.Regt->FieldByName(QStringLiteral("CompanyId"))->AsInteger(),
                                  m_src.Regt->FieldByName(QStringLiteral("Control"))->AsString()};
        if (messages.FindKey(key)) {
            // Every line that is not a validation line moves to the front, in order; empty
            // columns in between close up too, so the kept lines are always the first
            // Errors columns and a new line never lands on one of them.
            QStringList lines;
            for (int i = 1; i <= MaxMessages; ++i) {
                const QString line = messages.FieldByName(MsgColumn(i))->AsString();
                if (!line.trimmed().isEmpty() && !IsValidationLine(line))
                    lines << line;
            }
            kept = int(lines.size());
            if (kept > 0) {
                messages.Edit();
                // All ten columns are written: those past the kept lines are cleared, or old text
                // would stay behind the count.
                for (int i = 1; i <= MaxMessages; ++i) {
                    db::Field* column = messages.FieldByName(MsgColumn(i));
                    if (i <= kept)
                        column->SetAsString(lines.at(i - 1));
                    else
                        column->Clear();
                }
                messages.Post();
            } else {
                messages.Delete();
            }
        }
    } catch (...) {
        messages.Close();
        throw;
    }
    messages.Close();
    // Reached only when the work on the message table succeeded; without a row, kept is still 0.
    // Validated starts out false, so a run that finds something or breaks off needs no further
    // write to it.
    SetErrors(kept);
    m_src.Regt->FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);
}

void TRegtValidator::OpenMessageRow()
{
    db::Table& messages = *m_src.Messages;
    messages.Open();
    const int companyId = m_src.Regt->FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    const QString control = m_src.Regt->FieldByName(QStringLiteral("Control"))->AsString();
    // An existing row is continued at the current Errors count. A new row has no lines, so the
    // count restarts at 0, whatever the registration held before.
    if (messages.FindKey({companyId, control})) {
        messages.Edit();
    } else {
        messages.Append();
        messages.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(companyId);
        messages.FieldByName(QStringLiteral("Control"))->SetAsString(control);
        SetErrors(0);
    }
}

bool TRegtValidator::MessageRowEditing() const
{
    const db::Table& messages = *m_src.Messages;
    return messages.State() == db::DataSetState::Edit || messages.State() == db::DataSetState::Insert;
}

void TRegtValidator::CloseMessageRow()
{
    db::Table& messages = *m_src.Messages;
    // Both steps are conditional because a run whose findings all came after the tenth line never
    // opened the table. Posting comes before closing, since an edit that is only closed is not
    // stored.
    if (MessageRowEditing())
        messages.Post();
    if (messages.Active())
        messages.Close();
}

void TRegtValidator::AddValidationMessage(const QString& description, int section, int fieldNum, bool& firstMessage,
                                          int code)
{
    // With ten lines in use the finding is dropped before the row is opened, and firstMessage
    // keeps its value. The validation still counts it as found.
    if (Errors() >= MaxMessages)
        return;
    const QString line = FormatValidationLine(section, fieldNum, code, description);
    // The second test also opens the row for a caller that passes false while no message row is
    // being edited.
    if (firstMessage || !MessageRowEditing())
        OpenMessageRow();
    firstMessage = false;
    // Read after OpenMessageRow, which may have reset the count. With Errors at 2 the line goes to
    // Msg3 and Errors becomes 3.
    const int errors = Errors();
    m_src.Messages->FieldByName(MsgColumn(errors + 1))->SetAsString(line);
    SetErrors(errors + 1);
}

int TRegtValidator::RunRegtRuleRoutine(int number, const QString& fieldName)
{
    // The routines object is built for each call, so it carries nothing of its own from one rule
    // to the next.
    return TRegtRuleRoutines(m_src).Run(number, fieldName);
}

// The requirement codes. "Y": missing when the value is empty or "0". Any other code: a
// field with a value is never missing, an empty one is missing when the code's condition
// holds:
//   cancellation (CP)            PlateEmissionCode equals the code
//   renewal (S), duplicate
//   registration (DR)            AC: AddrChange "Y"; IV: InsVerified "Y"
//   every other type             C: PlateType begins "CO"; OC/OI: Owner1Type C/I;
//                                I: the main company's Type is "I"; L: a lease whose
//                                lessee addresses are added (Lessee1Add or Lessee2Add
//                                "A"); LI: a lease with an individual first lessee;
//                                O2: a second owner type; TA1/TA2: that trade-in's
//                                amount above 0; VN/VU: a new/used vehicle
// Any other code never makes a field missing.
bool TRegtValidator::IsFieldMissing(const QString& fieldName, const QString& req) const
{
    const QString value = m_src.FieldValue(fieldName).trimmed();
    if (req == QLatin1String("Y"))
        return value.isEmpty() || value == QLatin1String("0");
    // A stored "0" counts as a value from here on; only code "Y" treats it as missing.
    if (!value.isEmpty())
        return false;

    const TRegtValidationSources& s = m_src;
    const QString transType = s.Text(QStringLiteral("TransType"));
    // This branch and the next one return in every case, so the general codes below never apply to
    // these types: "C" on a cancellation is compared with PlateEmissionCode, not with PlateType.
    // Without the test for an empty code, a rule without one would match an empty
    // PlateEmissionCode and report the field.
    if (transType == RegtTransType::RegCancel)
        return !req.isEmpty() && s.Text(QStringLiteral("PlateEmissionCode")) == req;
    if (transType == RegtTransType::Renewal || transType == RegtTransType::DuplicateReg) {
        if (req == QLatin1String("AC"))
            return s.Text(QStringLiteral("AddrChange")) == QLatin1String("Y");
        if (req == QLatin1String("IV"))
            return s.Text(QStringLiteral("InsVerified")) == QLatin1String("Y");
        return false;
    }

    const QString owner1Type = s.Text(QStringLiteral("Owner1Type"));
    const bool leased = owner1Type == QLatin1String("L");
    if (req == QLatin1String("C"))
        return s.Text(QStringLiteral("PlateType")).left(2) == QLatin1String("CO");
    if (req == QLatin1String("OC"))
        return owner1Type == QLatin1String("C");
    if (req == QLatin1String("OI"))
        return owner1Type == QLatin1String("I");
    if (req == QLatin1String("I"))
        return s.CompanyType() == QLatin1String("I");
    if (req == QLatin1String("L"))
        return leased
               && (s.Text(QStringLiteral("Lessee1Add")) == QLatin1String("A")
                   || s.Text(QStringLiteral("Lessee2Add")) == QLatin1String("A"));
    if (req == QLatin1String("LI"))
        return leased && s.Text(QStringLiteral("Lessee1Type")) == QLatin1String("I");
    if (req == QLatin1String("O2"))
        return !s.IsEmpty(QStringLiteral("Owner2Type"));
    if (req == QLatin1String("TA1"))
        return s.Amount(QStringLiteral("TradeInAmt")) > Currency();
    if (req == QLatin1String("TA2"))
        return s.Amount(QStringLiteral("TradeIn2Amt")) > Currency();
    if (req == QLatin1String("VN"))
        return s.Text(QStringLiteral("VehNewUsed")) == QLatin1String("N");
    if (req == QLatin1String("VU"))
        return s.Text(QStringLiteral("VehNewUsed")) == QLatin1String("U");
    return false;
}

void TRegtValidator::ValidateRegtRecord()
{
    ClearValidationMessages();
    bool firstMessage = true;
    // Kept apart from firstMessage, which stays true when a finding has no free column; judging by
    // it would mark such a record as validated.
    bool found = false;

    db::Query* rules = m_src.Tbls->OpenValidationRules(m_src.Text(QStringLiteral("TransType")));
    try {
        for (rules->First(); !rules->Eof(); rules->Next()) {
            const QString fieldName = rules->FieldByName(QStringLiteral("FieldName"))->AsString().trimmed();
            const QString req = rules->FieldByName(QStringLiteral("Req"))->AsString().trimmed();
            const QString description = rules->FieldByName(QStringLiteral("FieldDesc"))->AsString().trimmed();
            const int section = rules->FieldByName(QStringLiteral("Section"))->AsInteger();
            const int fieldNum = rules->FieldByName(QStringLiteral("FieldNum"))->AsInteger();
            const int func = rules->FieldByName(QStringLiteral("Func"))->AsInteger();

            if (IsFieldMissing(fieldName, req)) {
                found = true;
                AddValidationMessage(description, section, fieldNum, firstMessage, 1);
            }
            // Runs whether or not the field was missing, so one rule can give two lines, the first
            // with code 1 and the second with the routine's code.
            if (func != 0) {
                const int code = RunRegtRuleRoutine(func, fieldName);
                if (code != 0) {
                    found = true;
                    AddValidationMessage(description, section, fieldNum, firstMessage, code);
                }
            }
        }
    } catch (...) {
        rules->Close();
        if (m_src.Messages->Active())
            m_src.Messages->Close(); // an unfinished message row is not stored
        throw;
    }
    rules->Close();

    // Without a finding no message row was opened, so there is nothing to post or close. Host
    // lines may remain, so Validated can be true while Errors is above 0.
    if (!found) {
        m_src.Regt->FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
        return;
    }
    CloseMessageRow();
    // Tested first so that the field is written only when the registration is in fact selected.
    if (m_src.Regt->FieldByName(QStringLiteral("Selected"))->AsBoolean())
        m_src.Regt->FieldByName(QStringLiteral("Selected"))->SetAsBoolean(false);
}
