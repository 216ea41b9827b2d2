#pragma once
// The accounting data module: the six accounting tables of the work company, kept in its
// company folder DATA/COMPANY <n>/, the DMS kind the company posts into, the tests of
// whether its interface is enabled and when it posts, the version stamps of its settings
// and templates, and the purge of old posting status rows. No widgets.
//
// The interface passwords (LoginPassword of both settings tables, the QJV product-server
// password) are kept enciphered
// with the installation's field cipher; SettingsValue deciphers them for the one request
// that needs them.

#include "db/Database.h"
#include "session/AppContext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class TEncBase;

namespace accounting {

// The company row fields the module reads.
struct AiCompany {
    int companyId = 0;
    QString kelbCode;
    QString state;
    QString name1;
};

// The QJV vendor's product server a new QJV settings row takes over (installation
// settings, see AccountingSettings.h).
struct AiInstallation {
    QString productServerName;
    QString productServerPassword;
};

inline constexpr char kKindQjv[] = "QJV";
inline constexpr char kKindZz[] = "ZZ";

class TdmdAI {
public:
    // dataFolder holds the COMPANY <n> folders, tblsFolder the seed file, programFolder
    // the exchange folder AcctgIntrfc.
    TdmdAI(const QString& dataFolder, const QString& tblsFolder, const QString& programFolder);

    // The work company with its DMS kind (the setting AcctIntrfcType<CompanyId>).
    void SetCompany(const AiCompany& company, const QString& interfaceKind);
    const AiCompany& Company() const { return m_company; }
    void SetInstallation(const AiInstallation& installation) { m_installation = installation; }
    // The field cipher the passwords are kept under (required before a password is written).
    void SetCipher(const TEncBase* cipher) { m_cipher = cipher; }
    const TEncBase* Cipher() const { return m_cipher; }

    // "QJV", "ZZ" or what else the setting holds.
    QString GetInterfaceKind() const { return m_kind; }
    // The settings table of the kind; empty for any kind but QJV and ZZ.
    QString SettingsTable() const;

    QString CompanyPath() const;
    // The exchange folder beside the program, created when missing (trailing "/").
    QString WSXMLPath() const;
    // The company folder's database (created with the folder when missing).
    std::shared_ptr<db::Database> Database() const;

    // Creates the missing tables (the definitions seeded from the tables folder), stamps
    // the tables without a FileVersion and gives an empty settings table its defaults row.
    // Without the seed file the definitions table is not made: an error box names the
    // file, EAbort ends the opening, and the next opening tries again.
    void OpenTables();
    bool TableExists(const QString& table) const;

    bool IsInterfaceEnabled() const;
    // True when the kind's postings run overnight (PostingTrigger "O" or empty).
    bool IsOvernightPosting() const;
    // Recomputes Enabled of the settings rows from their required columns.
    void UpdateEnabledFlags();
    // The settings columns of a kind ("QJV", "ZZ") that must all be filled for its
    // interface to be enabled.
    static QStringList RequiredSettings(const QString& kind);

    // Stamps CMF, Version and FileVersion on the table's first row (SeqNo 1 for the
    // definitions), appending it when the table is empty.
    void StampVersion(const QString& table);
    void StampIfNoFileVersion(const QString& table);
    // Empty the template columns the company's kind does not use; a table changed so
    // gets a new Version.
    void TrimHeaderFields();
    void TrimDetailFields();
    // True when the ZZ settings post into the cash journal (TransCode "CDJ").
    bool IsCashJournal() const;

    // The first row's column of the kind's settings table; a password comes deciphered.
    QString SettingsValue(const QString& column) const;
    // Writes one column of the kind's settings row; a password is enciphered first.
    void SetSettingsValue(const QString& column, const QVariant& value);
    static bool IsPasswordColumn(const QString& column);

    // Deletes the status rows whose TransactionDate is not after today minus `days`
    // (rows without a date included); the lines it logs are added to `log`.
    void PurgePostStatus(int days, QStringList& log);

    // Small text routines shared by the transfer and the posting.
    static QString ExtractField(const QString& text, int n, QChar delimiter);
    static bool ListContains(const QString& list, const QString& value);
    static QString FormatAmount(const QString& cents);
    static QString MdyToYmd(const QString& mdy);
    static QStringList ExtractElementTexts(const QString& text, const QString& openTag,
                                           const QString& closeTag);
    // The next Version after `current` made today.
    static int NextVersion(const QVariant& current, const QDate& today);

    // --- the posting template elements ---------------------------------------------
    // True when a header or detail column refers to the definition number (a "|" list
    // in a detail column counts when it holds the number).
    bool IsDefinitionUsed(int seqNo) const;
    // The highest definition SeqNo plus one (1 for an empty table), drawn inside the
    // transaction that stores the definition (outside one it throws).
    int NextDefinitionSeqNo() const;
    // DisplayDescription of the definition with that SeqNo; empty when none.
    QString DefinitionDescription(const QString& seqNo) const;
    // The descriptions of a "|" list of definition numbers joined by ", "; the list ends
    // at its first empty field, a number without a definition is left out.
    QString DefinitionListDescription(const QString& list) const;
    // The caption of an element type ("AccountNo" "Account Number"); empty for others.
    static QString ElementTypeCaption(const QString& elementType);
    // The display columns of a detail row (TargetCoCalc, AccountNoCalc, ...), computed
    // from the row's definition numbers and the company's kind.
    QVariantMap DetailDisplayColumns(const QVariantMap& detailRow) const;
    // What a template row gets before it is stored: the company's code, and an empty
    // SeqNo (definitions: drawn inside the transaction that stores the row), M13Flag
    // (header) or Accrual (detail) its default.
    void PrepareDefinitionRow(QVariantMap& row) const;
    void PrepareHeaderRow(QVariantMap& row) const;
    void PrepareDetailRow(QVariantMap& row) const;

private:
    void CreateDefinitionTable(db::Database& database);
    void TrimColumns(const QString& table, const QStringList& columns);
    void FillSettingsDefaults(db::Database& database, const QString& table);
    QString FirstRowCondition(const QString& table) const;
    // The column of the table's first row; nothing when the table is empty.
    std::optional<QVariant> FirstRowValue(const QString& table, const QString& column) const;
    // The SeqNo of the definition of an element type, as text; empty when none.
    QString DefinitionOfElementType(const QString& elementType) const;

    QString m_dataFolder;
    QString m_tblsFolder;
    QString m_programFolder;
    AiCompany m_company;
    QString m_kind;
    AiInstallation m_installation;
    const TEncBase* m_cipher = nullptr;
};

} // namespace accounting

// The accounting module of the current context (null when none holds it).
inline constexpr SubsystemModule<accounting::TdmdAI> dmdAI{};
