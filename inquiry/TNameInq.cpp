/*
 * Runs a name search by posting one placeholder row to the inquiry input table, letting the
 * ordinary inquiry run send it, and reading the answer back from KelbInquiry. Execute loops over
 * pages: RequestPage replaces the placeholder and runs the exchange, then ShowPage either copies a
 * licence answer or offers the page to the chooser. NameSearchRecord is both input and output, so
 * it is written only once an answer is accepted, and a further page is asked for with the same
 * search values. The session's company must be set before any placeholder is queried, written or
 * deleted, because each of these steps uses it.
 */
#include "TNameInq.h"

#include "EntryDialogHelpers.h"
#include "InquiryDataHelpers.h"
#include "session/InquirySession.h"
#include "TdmKelbData.h"
#include "components/TDateMaskEdit.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "env/TKELBApplication.h"
#include "env/TextUtils.h"
#include "services/IInquiryServices.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <memory>

const QString TNameInq::PlaceholderControl = QStringLiteral("XXXXXXX!");

namespace {

// The answer row of the placeholder: this company's, this clerk's and this station's
// only, so that no clerk reads another's answers.
std::unique_ptr<TEncQuery> AnswerQuery(TdmKelbData& data, bool answeredOnly)
{
    QString sql = QStringLiteral("select * from KelbInquiry where ControlNbr = :ControlNbr and CompanyCode = "
                                 ":CompanyCode and UserID = :UserID and MachineCode = :MachineCode");
    // ShowPage takes only rows with Status "0"; RequestPage leaves the condition out so that it
    // can read the message of a row that was not answered.
    if (answeredOnly)
        sql += QStringLiteral(" and Status = :RStatus");
    auto query = std::make_unique<TEncQuery>(data.KelbInquiryTbl()->SharedDatabase(), sql);
    query->SetParam(QStringLiteral("ControlNbr"), TNameInq::PlaceholderControl);
    query->SetParam(QStringLiteral("CompanyCode"), QString::number(InquirySession().companyId));
    query->SetParam(QStringLiteral("UserID"), HostUserId());
    query->SetParam(QStringLiteral("MachineCode"), data.MachineCode());
    if (answeredOnly)
        query->SetParam(QStringLiteral("RStatus"), QStringLiteral("0"));
    query->Open();
    return query;
}

QString Column(const db::DataSet& row, const QString& column)
{
    return row.FieldByName(column)->AsString().trimmed();
}

// The condition leaves out the InqID part of the key, so a placeholder left by a search for
// another value is removed too. The keys are collected first and each row is then opened by its
// full key; with no match nothing happens.
void DeletePlaceholder(TdmKelbData& data)
{
    TEncTable& input = *data.KelbInquiryInputTbl();
    const QStringList& key = TdmKelbData::InquiryKeyColumns();
    const QList<QVariantList> rows = inquiry::detail::KeysWhere(
        *input.SharedDatabase(), input.TableName(), key, QStringLiteral("CompanyCode;ControlNbr;UserID;MachineCode"),
        {QString::number(InquirySession().companyId), TNameInq::PlaceholderControl, HostUserId(), data.MachineCode()});
    for (const QVariantList& row : rows)
        if (inquiry::detail::OpenOn(input, key.join(QLatin1Char(';')), row))
            input.Delete();
}

void AppendPlaceholder(TdmKelbData& data, int page)
{
    const TNameSearchRecord& r = NameSearchRecord();
    TEncTable& input = *data.KelbInquiryInputTbl();
    const QString key = r.searchValue.trimmed();
    // The cursor holds the new row only.
    inquiry::detail::OpenOn(input, TdmKelbData::InquiryKeyColumns().join(QLatin1Char(';')),
                            {QString::number(InquirySession().companyId), HostUserId(), key.left(8),
                             TNameInq::PlaceholderControl, data.MachineCode()});
    input.Append();
    const auto set = [&input](const char* column, const QString& value) {
        input.FieldByName(QString::fromLatin1(column))->SetAsString(value);
    };
    set("S2ReasonCode", QStringLiteral("PB"));
    set("InqRecordPrinted", QStringLiteral("No"));
    set("S2PlatetypeColor", QString::number(page));
    set("InqID", key.left(8));
    set("ControlNbr", TNameInq::PlaceholderControl);
    // A key of 11 characters or more travels in two fields.
    set("S2PlateNumber", key.size() < 11 ? key : key.left(10));
    // A 10-character key fits in S2PlateNumber whole. For "123456789012" that column gets
    // "1234567890" and S4BusinessName1 gets "12", while InqID holds only "12345678".
    if (key.size() >= 11)
        set("S4BusinessName1", key.mid(10));
    set("S2VehicleMake", r.residenceState);
    set("S2Name", r.searchKind);
    input.FieldByName(QStringLiteral("TransferInqToReg"))->SetAsBoolean(false);
    input.FieldByName(QStringLiteral("InqRecordTransmitOK"))->SetAsBoolean(false);
    input.FieldByName(QStringLiteral("InqRecordSelected"))->SetAsBoolean(true);
    set("MachineCode", data.MachineCode());
    set("CompanyCode", QString::number(InquirySession().companyId));
    set("UserID", HostUserId());
    input.Post();
}

// Asks the host for one page; true when it was answered.
bool RequestPage(TdmKelbData& data, int page)
{
    // The old row must go before the new one is added, otherwise the previous page's answer could
    // be read as this one's.
    DeletePlaceholder(data);
    AppendPlaceholder(data, page);
    InquirySession().nameInquiryMode = QStringLiteral("Y");
    QString name;
    QString code;
    bool answered = false;
    {
        // The block ends the guard before any message box is shown, so it covers the exchange
        // alone.
        HostExchangeGuard exchange;
        answered = data.RunInquiry(false, false, true, name, code);
    }
    // A refusal shows the row's S8Message1 when there is one; with no row or a blank message the
    // search ends silently.
    if (!answered) {
        const auto row = AnswerQuery(data, false);
        const QString message = row->IsEmpty() ? QString() : Column(*row, QStringLiteral("S8Message1"));
        if (!message.isEmpty())
            ShowMessageOk(message, mtInformation);
    }
    return answered;
}

// The column names do not describe what a licence answer carries: the states and zips, for
// example, come from the lienholder status columns. Change a pairing only against the answer's
// layout, not by the names.
void CopyLicenceAnswer(const db::DataSet& row)
{
    TNameSearchRecord& r = NameSearchRecord();
    const auto c = [&row](const char* column) { return Column(row, QString::fromLatin1(column)); };
    r.mailingLine1 = c("S5OwnerStreet1");
    r.mailingLine2 = c("S5OwnerStreet2");
    r.mailingCity = c("S5OwnerCityStateZip");
    r.mailingState = c("S6Status1stLienholder");
    r.mailingZip = c("S6Status2ndLienholder");
    r.mailingUnitType = c("S7DescCondition1");
    r.mailingUnit = c("S7DescCondition2");
    r.residenceLine1 = c("S5ResidStreet1");
    r.residenceLine2 = c("S5ResidStreet2");
    r.residenceCity = c("S5ResidCityStateZip");
    r.residenceState = c("S6Status3rdLienholder");
    r.residenceZip = c("S6Status4thLienHolder");
    r.residenceUnitType = c("S7DescCondition4");
    r.residenceUnit = c("S7DescCondition5");
    r.lastName = c("S6CodeName1stLienholder");
    r.firstName = c("S62ndline1stLienholder");
    r.middleName = c("S63rdline1stLienholder");
    r.suffix = c("S6CodeName2ndLienholder");
    // A missing or unreadable birth date becomes an empty text, replacing whatever the record held
    // before.
    const QDate birth = TDateMaskEdit::YmdToDate(c("S5FirstOwnerDOB"));
    r.birthDate = birth.isValid() ? birth.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    r.CutToWidths();
}

// Splits the address that PageOfAnswer built: "12 MAIN ST/APT 4/BOSTON/02101/MA" fills the two
// mailing lines, city, zip and state in that order. The whole caption goes into lastName; the
// first name, birth date and residence address are left as they were.
void CopyChosenEntry(const TNameEntry& entry)
{
    TNameSearchRecord& r = NameSearchRecord();
    r.entityKey = entry.entityKey.trimmed();
    r.entityLocKey = entry.entityLocKey.trimmed();
    r.mailingLine1 = ExtractNthField(entry.address, 1, QLatin1Char('/')).trimmed();
    r.mailingLine2 = ExtractNthField(entry.address, 2, QLatin1Char('/')).trimmed();
    r.mailingCity = ExtractNthField(entry.address, 3, QLatin1Char('/')).trimmed();
    r.mailingZip = ExtractNthField(entry.address, 4, QLatin1Char('/')).trimmed();
    r.mailingState = ExtractNthField(entry.address, 5, QLatin1Char('/')).trimmed();
    r.reserved2 = entry.ownerType.trimmed();
    r.lastName = entry.caption.trimmed();
    r.CutToWidths();
}

TNameChoice ShowPage(TdmKelbData& data, const TNameInq::Chooser& chooser)
{
    const auto answer = AnswerQuery(data, true);
    if (answer->IsEmpty())
        return TNameChoice::None;
    if (InquirySession().nameInquiryKind == QLatin1String("D")) {
        // An answered row without a last name counts as nothing found, and the record stays
        // untouched.
        if (Column(*answer, QStringLiteral("S6CodeName1stLienholder")).isEmpty())
            return TNameChoice::None;
        CopyLicenceAnswer(*answer);
        return TNameChoice::Chosen;
    }
    const TNamePage page =
        TNameInq::PageOfAnswer([&answer](const QString& column) { return answer->FieldByName(column)->AsString(); });
    int chosen = -1;
    const TNameChoice choice = chooser ? chooser(page, chosen) : TNameChoice::None;
    if (choice != TNameChoice::Chosen)
        return choice;
    // The index starts at -1, so a chooser that answers Chosen without setting it ends as None
    // instead of reading outside the list.
    if (chosen < 0 || chosen >= page.entries.size())
        return TNameChoice::None;
    CopyChosenEntry(page.entries.at(chosen));
    return TNameChoice::Chosen;
}

} // namespace

// List items have the form text|code, so an item "LESSEE|02" turns the code "02" into "LESSEE". A
// blank code never matches and is returned as it came.
QString TNameInq::OwnerTypeText(const QString& code)
{
    const QString wanted = code.trimmed();
    for (const QString& item : EntryCodeListItems(QStringLiteral("MAOWNERTYPETBL"), 0)) {
        const QString left = item.section(QLatin1Char('|'), 0, 0).trimmed();
        const QString right = item.section(QLatin1Char('|'), 1).trimmed();
        if (right == wanted && !wanted.isEmpty())
            return left;
    }
    return code;
}

TNamePage TNameInq::PageOfAnswer(const std::function<QString(const QString& column)>& column)
{
    TNamePage page;
    const QString pages = column(QStringLiteral("S2PlatetypeColor")).trimmed();
    // Only the first character counts: "3" announces a further page, while "1", "0", a blank or a
    // letter does not.
    page.more = !pages.isEmpty() && pages.at(0).isDigit() && pages.at(0).digitValue() > 1;
    for (int n = 1; n <= 10; ++n) {
        const auto c = [&column, n](const char* name) { return column(QString::fromLatin1(name) + QString::number(n)); };
        const QString caption = c("S4BusinessName");
        // A blank group is skipped without ending the loop, so later groups still appear. The
        // chooser's index therefore counts entries, not groups: with groups 1, 2 and 4 filled,
        // index 2 is group 4.
        if (n > 1 && caption.trimmed().isEmpty())
            continue;
        TNameEntry entry;
        entry.caption = caption.trimmed();
        // The four address parts are joined without a separator; only the state gets its own
        // slash, which CopyChosenEntry relies on to find it as the fifth field.
        entry.address = c("S4AddressA").trimmed() + c("S4AddressB").trimmed() + c("S4AddressC").trimmed()
                        + c("S4AddressD").trimmed() + QLatin1Char('/') + c("S4AddresState").trimmed();
        entry.searchedKey = column(QStringLiteral("S2PlateNumber")).trimmed();
        entry.ownerType = OwnerTypeText(c("S4LocationType").trimmed());
        entry.entityKey = c("S4EntityKeyA").trimmed() + c("S4EntityKeyB").trimmed();
        entry.entityLocKey = c("S4EntityLocKeyA").trimmed() + c("S4EntityLocKeyB").trimmed();
        page.entries.append(entry);
    }
    return page;
}

bool TNameInq::Execute(TdmKelbData& data, const Chooser& chooser)
{
    InquirySession().companyId = ActiveCompanyId();
    data.LoadCompany();
    InquirySession().nameInquiryKind = NameSearchRecord().searchKind.trimmed();
    TEncTable& inquiries = *data.KelbInquiryTbl();
    // Remembered before the search uses the table, so that the caller gets it back open or closed
    // as it was.
    const bool wasOpen = inquiries.Active();
    TNameChoice outcome = TNameChoice::None;
    try {
        for (int page = 1;; ++page) {
            if (!RequestPage(data, page)) {
                outcome = TNameChoice::None;
                break;
            }
            outcome = ShowPage(data, chooser);
            // Only More asks for another page; Chosen and None both end the loop.
            if (outcome != TNameChoice::More)
                break;
        }
    } catch (const std::exception&) {
        // The search ends without an answer; the placeholder still goes.
        outcome = TNameChoice::None;
    }
    // Cleared after the loop on both paths, normal end or exception, so that later inquiry runs do
    // not start in name-search mode.
    InquirySession().nameInquiryMode.clear();
    // The cleanup has its own try because the outcome is already settled: a failure here must not
    // turn a copied answer into an error for the caller.
    try {
        DeletePlaceholder(data);
        if (!wasOpen)
            inquiries.Close();
        else
            inquiries.Refresh();
    } catch (const std::exception&) {
    }
    return outcome == TNameChoice::Chosen;
}
