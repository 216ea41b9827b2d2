/*
 * Holds the rules behind company set-up: which entries are acceptable, which id comes next, and
 * what is written or removed along with a company. The field checks work on the typed entry alone,
 * while the rest query or change the tables through the shared data module. Saving and deleting
 * each run in one transaction, so the company row and its dependent rows change together. Settings
 * and files lie outside that transaction and are cleared by a separate call.
 */
#include "TCompanyRules.h"

#include "StandardTemplate.h"

#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TextUtils.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The station settings that carry a company id at the end of their key.
struct CompanyKey {
    const char* section;
    const char* prefix;
};
// The id is appended to the prefix: company 3 has DefaultLoc3 under APPLICATION. A per-company key
// left out of this list stays behind when the company's leftovers are cleared.
constexpr CompanyKey kCompanyKeys[] = {
    {"APPLICATION", "DefaultLoc"},
    {"Defaults", "AcctIntrfcType"},
};

// The statement must have an :id parameter and return its number in the first column; a COUNT(*)
// gives a row even when nothing matches, so no end-of-data test is needed.
int Count(TdmMASS& companies, const QString& sql, int companyId)
{
    db::Query query(companies.MASSData(), sql);
    query.SetParam(QStringLiteral("id"), companyId);
    query.Open();
    const int count = query.FieldAt(0)->AsInteger();
    query.Close();
    return count;
}

void Execute(TdmMASS& companies, const QString& sql, int companyId)
{
    db::Query query(companies.MASSData(), sql);
    query.SetParam(QStringLiteral("id"), companyId);
    query.ExecSQL();
}

} // namespace

const QString& TCompanyRules::CodeSet()
{
    static const QString set = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\");
    return set;
}

const QString& TCompanyRules::TextSet()
{
    static const QString set = [] {
        // Derived from the code set, so a character added there is in this set too, unless it is
        // one of the three removed here.
        QString text = CodeSet();
        text.remove(QLatin1Char('*')).remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
        return text;
    }();
    return set;
}

int TCompanyRules::CompanyCount()
{
    // The :id parameter serves as a lower bound here: with 0, only rows with a positive id are
    // counted.
    return Count(m_companies, QStringLiteral("SELECT COUNT(*) FROM MACOMPNY WHERE CompanyId > :id"), 0);
}

int TCompanyRules::NextCompanyId()
{
    db::Table& table = *m_companies.CompIdxFindTbl();
    const bool wasOpen = table.Active();
    if (!wasOpen)
        table.Open();
    // Finds the lowest free id by walking the rows until one differs from the expected number: ids
    // 1, 2, 4 give 3, ids 1, 2 give 3, and an empty table gives 1. This needs the rows in
    // ascending id order. An id freed by a deletion is therefore handed out again.
    int expected = 1;
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.FieldByName(QStringLiteral("CompanyId"))->AsInteger() != expected)
            break;
        ++expected;
    }
    if (!wasOpen)
        table.Close();
    return expected;
}

CompanyField TCompanyRules::FirstMissingField(const CompanyEntry& entry)
{
    // The order of this list decides which field is reported when several are blank.
    const std::pair<CompanyField, const QString*> required[] = {
        {CompanyField::KelbCode, &entry.kelbCode}, {CompanyField::Name1, &entry.name1},
        {CompanyField::Address1, &entry.address1}, {CompanyField::City, &entry.city},
        {CompanyField::Zip, &entry.zip},           {CompanyField::Type, &entry.type},
    };
    for (const auto& [field, text] : required) {
        if (IsBlankText(*text))
            return field;
    }
    // A control number is asked for only when automatic numbering is on, and only after the other
    // required fields are filled.
    if (entry.useAutoControl && IsBlankText(entry.controlNo))
        return CompanyField::ControlNo;
    return CompanyField::None;
}

CompanyField TCompanyRules::FirstMalformedField(const CompanyEntry& entry, QString& message)
{
    // Anchored at both ends, so 12345 and 123456789 pass, while 12345-6789 fails because of its
    // dash.
    static const QRegularExpression kZip(QStringLiteral("^(\\d{5}|\\d{9})$"));
    const QString dmv = entry.dmvCode.trimmed();
    if (dmv.size() > 9 || std::any_of(dmv.cbegin(), dmv.cend(), [](QChar c) { return CodeSet().contains(c); })) {
        message = QStringLiteral("The FID may hold at most 9 letters and digits.");
        return CompanyField::DmvCode;
    }
    if (!kZip.match(entry.zip.trimmed()).hasMatch()) {
        message = QStringLiteral("The zip code must be 5 or 9 digits.");
        return CompanyField::Zip;
    }
    // Phone and fax are optional: blank passes, but text from which no ten digits can be read is
    // refused.
    if (!entry.phone.trimmed().isEmpty() && PhoneDigits(entry.phone).isEmpty()) {
        message = QStringLiteral("The phone number must be 10 digits: (999) 999-9999.");
        return CompanyField::Phone;
    }
    if (!entry.fax.trimmed().isEmpty() && PhoneDigits(entry.fax).isEmpty()) {
        message = QStringLiteral("The fax number must be 10 digits: (999) 999-9999.");
        return CompanyField::Fax;
    }
    message.clear();
    return CompanyField::None;
}

QString TCompanyRules::PhoneDigits(const QString& typed)
{
    // The brackets and a single space or dash between the groups are optional: "(555) 010-1234",
    // "555-010-1234" and "5550101234" all give 5550101234. Anything else gives an empty string,
    // which callers take as "not a phone number".
    static const QRegularExpression kPhone(QStringLiteral("^\\(?(\\d{3})\\)?[ -]?(\\d{3})[ -]?(\\d{4})$"));
    const QRegularExpressionMatch match = kPhone.match(typed.trimmed());
    return match.hasMatch() ? match.captured(1) + match.captured(2) + match.captured(3) : QString();
}

QString TCompanyRules::PhoneShown(const QString& stored)
{
    const QString digits = PhoneDigits(stored);
    // Text that does not read as ten digits is shown as stored rather than lost; 5550101234
    // becomes (555) 010-1234.
    return digits.isEmpty() ? stored
                            : QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.right(4));
}

bool TCompanyRules::KelbCodeInUse(const QString& kelbCode, int companyId)
{
    // The company's own row is left out, so saving it again with an unchanged code is not taken as
    // a clash.
    db::Query query(m_companies.MASSData(),
                    QStringLiteral("SELECT COUNT(*) FROM MACOMPNY WHERE KELBCode = :code AND CompanyId <> :id"));
    query.SetParam(QStringLiteral("code"), kelbCode.trimmed());
    query.SetParam(QStringLiteral("id"), companyId);
    query.Open();
    const bool inUse = query.FieldAt(0)->AsInteger() > 0;
    query.Close();
    return inUse;
}

bool TCompanyRules::EnsureDefaultLocation(int companyId)
{
    // Returns true only when a location was added. An existing default is left alone, so repeated
    // saves do not add a second one.
    if (Count(m_companies, QStringLiteral("SELECT COUNT(*) FROM MALOCATN WHERE CompanyID = :id AND DefaultLoc = 1"),
              companyId)
        > 0)
        return false;
    db::Table& locations = *m_companies.LocationTbl();
    const bool wasOpen = locations.Active();
    if (!wasOpen)
        locations.Open();
    locations.Append();
    locations.FieldByName(QStringLiteral("CompanyID"))->SetAsInteger(companyId);
    locations.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("BILLING CLERK"));
    locations.FieldByName(QStringLiteral("DefaultLoc"))->SetAsBoolean(true);
    locations.Post();
    if (!wasOpen)
        locations.Close();
    return true;
}

void TCompanyRules::SaveCompany(db::DataSet& company, TdmPELLOXRegt* registrations)
{
    // The id must already be set in the unposted row, because the location and the template are
    // written under it before the row itself is posted.
    const int companyId = company.FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    db::Table& locations = *m_companies.LocationTbl();
    try {
        db::Transaction transaction(*m_companies.MASSData());
        // The company row goes last: when a write fails the row is still in edit, and the
        // clerk may save it again.
        EnsureDefaultLocation(companyId);
        // Without a registrations module the template step is skipped and the company is still
        // saved.
        if (registrations)
            EnsureStandardTemplate(companyId, registrations);
        company.Post();
        transaction.Commit();
    } catch (...) {
        // A location that failed to post is dropped, one posted before the failure went
        // with the transaction: the table shows what is on file, ready for the next save.
        if (locations.Active()) {
            locations.Cancel();
            locations.Refresh();
        }
        // The caller still gets the original error, after the location table has been brought back
        // in line.
        throw;
    }
}

QStringList TCompanyRules::DeleteRefusals(int companyId, const QString& name1)
{
    const QString head = QStringLiteral("Unable to delete ") + name1 + QStringLiteral(".\n\r");
    // Both checks run, so a company with inventory and registrations gives two messages. An empty
    // list means neither was found; DeleteCompany does not ask again, so this must be called
    // before it.
    QStringList refusals;
    if (Count(m_companies, QStringLiteral("SELECT COUNT(*) FROM MAIMST WHERE IvCompanyID = :id"), companyId) > 0)
        refusals << head + QStringLiteral("This company has inventory.");
    if (Count(m_companies, QStringLiteral("SELECT COUNT(*) FROM MAREGT WHERE CompanyId = :id"), companyId) > 0)
        refusals << head + QStringLiteral("This company has registrations.");
    return refusals;
}

void TCompanyRules::DeleteCompany(int companyId)
{
    // The locations and MAREGTPT rows go before the company row, and nothing is final until the
    // commit, so a failure partway does not leave a company stripped of them.
    db::Transaction transaction(*m_companies.MASSData());
    Execute(m_companies, QStringLiteral("DELETE FROM MALOCATN WHERE CompanyID = :id"), companyId);
    Execute(m_companies, QStringLiteral("DELETE FROM MAREGTPT WHERE CompanyID = :id"), companyId);
    Execute(m_companies, QStringLiteral("DELETE FROM MACOMPNY WHERE CompanyId = :id"), companyId);
    transaction.Commit();
}

void TCompanyRules::ForgetCompanyLeftovers(int companyId, const QString& dataFolder)
{
    // Ids start at 1, so zero or less names no company and nothing is touched.
    if (companyId <= 0)
        return;
    if (TKELBIniFile* config = ConfigIniFile()) {
        // Since NextCompanyId reuses freed ids, a key left here would be picked up by the next
        // company given the same number.
        for (const CompanyKey& key : kCompanyKeys) {
            const QString section = QLatin1String(key.section);
            const QString name = QLatin1String(key.prefix) + QString::number(companyId);
            if (config->ValueExists(section, name))
                config->DeleteKey(section, name);
        }
    }
    if (!dataFolder.isEmpty()) {
        // The folder name is joined without a separator, so dataFolder must end with one: "DATA/"
        // and 3 give "DATA/COMPANY 3". The folder is removed with all its contents, and this
        // cannot be rolled back.
        QDir folder(dataFolder + QStringLiteral("COMPANY ") + QString::number(companyId));
        if (folder.exists())
            folder.removeRecursively();
    }
}
