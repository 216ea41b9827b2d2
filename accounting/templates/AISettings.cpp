/*
 * Reads and writes single columns of one settings row, driven by a table of field descriptions
 * rather than by code per column. MakeQjv and MakeZz build the descriptions; Value and Store look
 * a column up there before they touch the database, and ItemIndex and StoreItem translate between
 * list positions and stored text on top of them. Store only notes that something changed. The
 * follow-up work is left to Leave, which stamps the version, and to ClearCashJournalSlots, which
 * acts on a changed transaction code, so callers run these after their edits.
 */
#include "AISettings.h"

#include "AccountingLayouts.h"
#include "crypto/TEncBase.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"

#include <QSqlQuery>

namespace accounting::templates {

namespace {

const QString kKelbSuffix = QStringLiteral("*KELB");
const QString kTransCode = QStringLiteral("TransCode");

SettingField Field(const char* column, const char* label, SettingKind kind = SettingKind::Text)
{
    return {QLatin1String(column), QLatin1String(label), kind, {}, {}, false};
}

// Items and letters are matched by position, and each letter must be the first character of its
// item: StoreItem writes that first character, while ItemIndex searches the letters for it. The
// letters within one choice must therefore differ, as in "SPV" for SAVE TO WIP, POST TO ACCOUNTING
// and VALIDATION ONLY.
SettingField Choice(const char* column, const char* label, const QStringList& items, const char* letters,
                    bool storeText = false)
{
    return {QLatin1String(column), QLatin1String(label), SettingKind::Choice, items, QLatin1String(letters), storeText};
}

const QStringList kGeneratePosting{QStringLiteral("OVERNIGHT PROCESSING"), QStringLiteral("MANUAL PROCESSING")};

SettingsConfig MakeQjv()
{
    return {QString::fromLatin1(kKindQjv),
            QString::fromLatin1(kQjvTable),
            {Field("UserID", "User ID"),
             Field("LoginName", "User Name"),
             Field("LoginPassword", "Login Password", SettingKind::Password),
             Field("HostDmsIpAddress", "Host DMS IP Address"),
             Field("TimeOut", "Time Out (seconds)", SettingKind::Number),
             Field("GroupName", "Group Name"),
             Field("ProductName", "Product Name", SettingKind::Product),
             Field("ProductServerName", "Product Server Name", SettingKind::Product),
             Field("ProductServerPassword", "Product Server Password", SettingKind::Product),
             Field("PortNumber", "Port Number", SettingKind::Product),
             Choice("PostingOption", "Posting Option",
                    {QStringLiteral("SAVE TO WIP"), QStringLiteral("POST TO ACCOUNTING"), QStringLiteral("VALIDATION ONLY")},
                    "SPV"),
             Choice("PostingTrigger", "Generate Posting", kGeneratePosting, "OM")}};
}

// TransCode is the one choice stored as its full text. Its letters "GC" still serve ItemIndex,
// which looks only at the first character of GEJ or CDJ.
SettingsConfig MakeZz()
{
    return {QString::fromLatin1(kKindZz),
            QString::fromLatin1(kZzTable),
            {Field("ProcSysID", "System Identifier"),
             Choice("TransCode", "Transaction Code", {QStringLiteral("GEJ"), QStringLiteral("CDJ")}, "GC", true),
             Field("HostDmsIpAddress", "Host DMS IP Address"),
             Field("TimeOut", "Time Out (seconds)", SettingKind::Number),
             Field("OrigSysID", "Origin Identifier", SettingKind::Display),
             Field("BranchNo", "Branch Number"),
             Choice("PostingTrigger", "Generate Posting", kGeneratePosting, "OM"),
             Field("VCFlag", "VC Flag", SettingKind::Display),
             Field("TransOptType", "Transaction Operation Type", SettingKind::Display),
             Field("ClientID", "Created By", SettingKind::Display),
             Field("LoginName", "User ID"),
             Field("LoginPassword", "Login Password", SettingKind::Password),
             Field("PortNumber", "Port Number"),
             Field("ScriptName", "Host Script Name")}};
}

QString Quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

constexpr int kTimeOutDigits = 4;

} // namespace

// The match is case-sensitive. The pointer leads into the config's own list and holds only while
// that list is unchanged.
const SettingField* SettingsConfig::Field(const QString& column) const
{
    for (const SettingField& field : fields)
        if (field.column == column)
            return &field;
    return nullptr;
}

// A required column that has no field in the config appears under its column name instead of a
// label.
QString InterfaceSwitchLine(const SettingsConfig& config)
{
    QStringList labels;
    for (const QString& column : TdmdAI::RequiredSettings(config.kind)) {
        const SettingField* field = config.Field(column);
        labels << (field ? field->label : column);
    }
    return QStringLiteral("The accounting interface is switched on once all of these are filled in: ")
           + labels.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Built on the first call and kept until the program ends, so an AISettings may hold a reference
// to it. That first call must come after kGeneratePosting is initialised, not from another static
// initialiser.
const SettingsConfig& QjvSettingsConfig()
{
    static const SettingsConfig config = MakeQjv();
    return config;
}

const SettingsConfig& ZzSettingsConfig()
{
    static const SettingsConfig config = MakeZz();
    return config;
}

// Both arguments are kept as references and must outlive this object.
AISettings::AISettings(TdmdAI& module, const SettingsConfig& config) : m_module(module), m_config(config) {}

void AISettings::Open()
{
    m_module.OpenTables();
}

// Enabled, Version and HostVersion can be read although no field describes them; any other column
// outside the config gives an empty text without a query. A missing row and a NULL also read as
// empty. Without a cipher, a password column comes back as it is stored.
QString AISettings::Value(const QString& column) const
{
    if (!m_config.Field(column) && column != QLatin1String("Enabled") && column != QLatin1String("Version")
        && column != QLatin1String("HostVersion"))
        return QString();
    auto database = m_module.Database();
    QSqlQuery& read = database->Prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1")
            .arg(Quoted(column), Quoted(m_config.table), db::SqlDialect::RowId()));
    database->Run(read, {}, m_config.table);
    QVariant value = read.next() ? read.value(0) : QVariant();
    read.finish();
    if (TdmdAI::IsPasswordColumn(column) && m_module.Cipher())
        value = m_module.Cipher()->Decrypt(value);
    return value.toString().trimmed();
}

void AISettings::Store(const QString& column, const QString& entered)
{
    const SettingField* field = m_config.Field(column);
    if (!field || field->kind == SettingKind::Display || field->kind == SettingKind::Product)
        throw ETemplateInput(QStringLiteral("%1 cannot be changed here.").arg(field ? field->label : column));
    QString text = entered;
    // The suffix is added before the width check, so its five characters count: SMITH needs room
    // for ten. The ZZ login name is left alone.
    if (m_config.kind == QLatin1String(kKindQjv) && column == QLatin1String("LoginName"))
        text = WithKelbSuffix(text);
    if (field->kind == SettingKind::Number)
        CheckWholeNumber(field->label, text, kTimeOutDigits);
    else if (field->kind == SettingKind::Choice && !text.isEmpty() && !field->items.contains(text)
             && !(field->letters.contains(text) && text.size() == 1))
        throw ETemplateInput(QStringLiteral("%1 is not a choice of %2.").arg(text, field->label));
    else if (field->kind != SettingKind::Password)
        CheckFitsColumn(m_config.table, column, field->label, text);
    // An entry equal to the stored value, compared in clear text for a password, writes nothing
    // and so causes no new version in Leave.
    if (Value(column) == text)
        return;
    // Clearing a field stores NULL rather than an empty text, except for a password, which goes
    // through the cipher below even when empty.
    QVariant stored = text.isEmpty() ? QVariant() : QVariant(text);
    if (field->kind == SettingKind::Number && !text.isEmpty())
        stored = text.toInt();
    if (field->kind == SettingKind::Password) {
        if (!m_module.Cipher())
            throw ETemplateInput(QStringLiteral("The interface password cannot be stored without the field cipher."));
        stored = m_module.Cipher()->Encrypt(text);
        // The cipher text must fit the column as the clear text would.
        CheckFitsColumn(m_config.table, column, field->label, text);
    }
    if (column == kTransCode)
        m_transCodeChanged = true;
    m_module.Database()->Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                     .arg(Quoted(m_config.table), Quoted(column),
                                          db::SqlDialect::FirstRowCondition(Quoted(m_config.table))),
                                 {stored});
    m_changed = true;
}

// Only the first character counts: a stored CDJ gives 'C', which is position 1 in "GC". A field
// that is not a choice has no letters and gives -1, as does a letter not in the list.
int AISettings::ItemIndex(const QString& column) const
{
    const SettingField* field = m_config.Field(column);
    const QString value = Value(column);
    if (!field || value.isEmpty())
        return -1;
    return int(field->letters.indexOf(value.at(0)));
}

// An index outside the list, such as the -1 of an empty selection, leaves the stored value alone.
// Index 2 of PostingOption stores "V"; index 1 of TransCode stores "CDJ".
void AISettings::StoreItem(const QString& column, int index)
{
    const SettingField* field = m_config.Field(column);
    if (!field || index < 0 || index >= field->items.size())
        return;
    const QString item = field->items.at(index);
    Store(column, field->storeText ? item : item.left(1));
}

// However many fields were changed, the row is stamped once. The enabled flags are worked out even
// when nothing changed here.
bool AISettings::Leave()
{
    if (m_changed) {
        m_module.StampVersion(m_config.table);
        m_changed = false;
    }
    m_module.UpdateEnabledFlags();
    return m_module.IsInterfaceEnabled();
}

void AISettings::ClearCashJournalSlots()
{
    if (!m_transCodeChanged)
        return;
    // The mark is used up whatever the code is now, so a change away from CDJ and back again
    // clears nothing.
    m_transCodeChanged = false;
    if (Value(kTransCode) == QLatin1String("CDJ"))
        return;
    auto database = m_module.Database();
    // The update has no condition and empties the slots in every header row. It shares one
    // transaction with the version stamp, so both are committed together.
    db::Transaction job(*database);
    database->Execute(QStringLiteral("UPDATE \"AIPostTmpltHdr\" SET BankCode = NULL, JournalNo = NULL, VendorNo = NULL"));
    m_module.StampVersion(QString::fromLatin1(kHdrTable));
    job.Commit();
}

// Applying it twice changes nothing, so posting a stored name again counts as no change. An empty
// name stays empty because the suffix alone would make the setting look filled in.
QString AISettings::WithKelbSuffix(const QString& name)
{
    if (name.isEmpty() || name.endsWith(kKelbSuffix))
        return name;
    return name + kKelbSuffix;
}

} // namespace accounting::templates
