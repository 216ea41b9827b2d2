/*
 * Decides which datasets carry enciphered fields and hands them the shared cipher. A table name or
 * SQL text is matched against fixed groups, and the first match supplies the field list. The
 * cipher itself is reached through an installed home, so SetCipherHome must run before
 * CreateInitEnc or FreeInitEnc. While there is no cipher the same matching still runs, so that a
 * listed table is refused and other datasets open plain.
 */
#include "TInitEnc.h"

#include "CipherErrors.h"
#include "CipherKeyFile.h"
#include "TEncBase.h"

#include <stdexcept>
#include <openssl/crypto.h>

#include <algorithm>


namespace {

// Upper case is required here, because SqlName and NormalizeSql compare it with text they have
// already upper-cased.
const QString DbExtension = QStringLiteral(".DB");

QList<TEncField> ParseFields(const char* list)
{
    QList<TEncField> fields;
    for (const QString& entry : QString::fromLatin1(list).split(QLatin1Char(','))) {
        const QStringList parts = entry.trimmed().split(QLatin1Char('='));
        // Each entry must read Name=K with a kind after the '=', since both indexes are taken
        // without a check; a trailing comma in a list would break this.
        fields.append({parts.at(0), parts.at(1).at(0).toLatin1()});
    }
    return fields;
}

QList<TEncFieldGroup> BuildGroups()
{
    // The order of the groups matters because both lookups stop at the first match: SQL that joins
    // MAIMPEXP with MAREGT gets the field list of group 1 only.
    return {
        {1,
         {QStringLiteral("MAREGT.DB"), QStringLiteral("MAREGTIMPORT.DB"), QStringLiteral("MAREGTLST.DB")},
         ParseFields("Owner1DL=S, Owner1FID=S, Owner1DOB=D, Owner1ID=S, Owner1DLStSSNHost=S, "
                     "Owner2DL=S, Owner2FID=S, Owner2DOB=D, Owner2ID=S, Owner2DLStSSNHost=S, "
                     "Owner2DOBHost=D, Lessee1ID=S, Lessee1DL=S, Lessee1FID=S, Lessee1DOB=D, "
                     "Lessee2DL=S, Lessee2FID=S, Lessee2DOB=D")},
        {2,
         {QStringLiteral("MAREGTPT.DB")},
         ParseFields("Owner1DL=S, Owner1FID=S, Owner1DOB=D, Owner1ID=S, LesseeDL=S, LesseeFID=S, "
                     "LesseeDOB=D")},
        {3,
         {QStringLiteral("MAIMPEXP.DB")},
         ParseFields("Owner1FID=S, Owner1DL=S, Owner1DOB=D, Owner2FID=S, Owner2DL=S, Owner2DOB=D, "
                     "Lessee1FID=S, Lessee1DL=S, Lessee1DOB=D, Lessee2FID=S, Lessee2DL=S, "
                     "Lessee2DOB=D")},
        {4,
         {QStringLiteral("KelbInquiry.DB")},
         ParseFields("S2DLNumber=S, S5FirstOwnerDOB=S, S5OwnerNameAndDL=S, S5CoOwnerNameAndDL=S, "
                     "S5SecondOwnerDOB=S")},
    };
}

bool IsNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Quotes, brackets, dots and slashes are not name characters, so they end a table name in SQL
    // text.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// The table name as it stands in upper-cased SQL text with ".DB" removed.
QString SqlName(const QString& tableName)
{
    QString name = tableName.toUpper();
    if (name.endsWith(DbExtension))
        name.chop(DbExtension.size());
    return name;
}

// Removes every ".DB" that ends a name and upper-cases the text.
QString NormalizeSql(const QString& sqlText)
{
    QString text = sqlText.toUpper();
    qsizetype at = 0;
    while ((at = text.indexOf(DbExtension, at)) >= 0) {
        // After a removal the search resumes at the same index, because the rest of the text has
        // moved left. A longer extension such as ".DBF" is stepped over and kept.
        const qsizetype after = at + DbExtension.size();
        if (after < text.size() && IsNameCharacter(text.at(after)))
            at = after;
        else
            text.remove(at, DbExtension.size());
    }
    return text;
}

// True when name occurs in text as a whole name, not as part of a longer one.
bool NamesWhole(const QString& text, const QString& name)
{
    // A rejected hit does not end the search. In "MAREGTPT, MAREGT" the hit at 0 fails because P
    // follows it, and the one at 10 succeeds.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype after = at + name.size();
        const bool startsName = at == 0 || !IsNameCharacter(text.at(at - 1));
        const bool endsName = after == text.size() || !IsNameCharacter(text.at(after));
        if (startsName && endsName)
            return true;
    }
    return false;
}

} // namespace

const QList<TEncFieldGroup>& EncFieldGroups()
{
    static const QList<TEncFieldGroup> groups = BuildGroups();
    return groups;
}

const QStringList& EncTableList()
{
    // This list is written out separately from BuildGroups, so a table added to one must be added
    // to the other as well.
    static const QStringList tables = {
        QStringLiteral("MAREGT.DB"),      QStringLiteral("MAREGTPT.DB"),    QStringLiteral("MAIMPEXP.DB"),
        QStringLiteral("MAREGTIMPORT.DB"), QStringLiteral("KelbInquiry.DB"), QStringLiteral("MAREGTLST.DB"),
    };
    return tables;
}

const TEncFieldGroup* IsTableInList(const QString& tableName)
{
    if (tableName.trimmed().isEmpty())
        return nullptr;
    QString name = tableName;
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastFolder =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // A bare name has neither dot nor folder, so both positions are -1 and the test holds:
    // "MAREGT" becomes "MAREGT.DB", while "MAREGT.DB" is left as it is.
    if (lastDot <= lastFolder)
        name.append(DbExtension);
    for (const TEncFieldGroup& group : EncFieldGroups()) {
        for (const QString& table : group.Tables) {
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                return &group;
        }
    }
    return nullptr;
}

const TEncFieldGroup* IsQueryOnList(const QString& sqlText)
{
    if (sqlText.trimmed().isEmpty())
        return nullptr;
    const QString text = NormalizeSql(sqlText);
    for (const TEncFieldGroup& group : EncFieldGroups()) {
        for (const QString& table : group.Tables) {
            if (NamesWhole(text, SqlName(table)))
                return &group;
        }
    }
    return nullptr;
}

TInitEnc::TInitEnc(const QByteArray& key) : m_cipher(std::make_unique<TEncBase>())
{
    m_cipher->SetKey(key);
}

TInitEnc::~TInitEnc() = default;

std::optional<TEncAssignment> TInitEnc::EncryptionFor(bool isQuery, const QString& tableNameOrSql) const
{
    const TEncFieldGroup* group = isQuery ? IsQueryOnList(tableNameOrSql) : IsTableInList(tableNameOrSql);
    if (!group)
        return std::nullopt;
    // The cipher pointer is borrowed. This object keeps ownership and must outlive the datasets
    // that hold the assignment.
    return TEncAssignment{m_cipher.get(), group->Fields};
}

std::unique_ptr<TInitEnc> MakeInitEnc(const QString& keyFilePath)
{
    QByteArray key = LoadOrCreateCipherKey(keyFilePath);
    std::unique_ptr<TInitEnc> made;
    // The catch is there because a throwing constructor would skip the wipe below. OPENSSL_cleanse
    // is used since a compiler may drop a plain memset on a buffer that is about to be freed.
    try {
        made = std::make_unique<TInitEnc>(key);
    } catch (...) {
        OPENSSL_cleanse(key.data(), key.size());
        throw;
    }
    OPENSSL_cleanse(key.data(), key.size());
    return made;
}

namespace {

ICipherHome* cipherHome = nullptr;

ICipherHome& RequireHome()
{
    if (!cipherHome)
        throw std::logic_error("The field cipher was reached without an application context");
    return *cipherHome;
}

} // namespace

void SetCipherHome(ICipherHome* home)
{
    cipherHome = home;
}

TInitEnc* CurrentInitEnc()
{
    // Reading without a home gives null instead of throwing as RequireHome does, which lets
    // EncryptionFor choose between refusing and opening plain.
    return cipherHome ? cipherHome->CipherNow() : nullptr;
}

void CreateInitEnc(const QString& keyFilePath)
{
    RequireHome().MakeCipher(keyFilePath);
}

void FreeInitEnc()
{
    RequireHome().DropCipher();
}

std::optional<TEncAssignment> EncryptionFor(bool isQuery, const QString& tableNameOrSql)
{
    if (const TInitEnc* cipher = CurrentInitEnc())
        return cipher->EncryptionFor(isQuery, tableNameOrSql);
    const TEncFieldGroup* group = isQuery ? IsQueryOnList(tableNameOrSql) : IsTableInList(tableNameOrSql);
    if (group)
        throw ECipherKeyError("The field cipher is not set up; a table with enciphered fields cannot be opened");
    return std::nullopt;
}
