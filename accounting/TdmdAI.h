#pragma once
// The accounting data module: the six accounting tables of the work company, kept in its
// company folder DATA/COMPANY <n>/, the DMS kind the company posts into, the tests of
// whether its interface is enabled and when it posts, the version stamps of its settings
// and templates, and the purge of old posting status rows. No widgets.
//
// The interface passwords (LoginPassword of both settings tables) are kept enciphered
// with the installation's field cipher; SettingsValue deciphers them for the one request
// that needs them.

#include "db/Database.h"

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

// The shipped defaults of the QJV vendor's product server (installation data).
struct AiInstallation {
    QString productServerName = QStringLiteral("QJVPS");
    QString productServerPassword = QStringLiteral("3F9A0C7B1E");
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
    void OpenTables();
    bool TableExists(const QString& table) const;

    bool IsInterfaceEnabled() const;
    // True when the kind's postings run overnight (PostingTrigger "O" or empty).
    bool IsOvernightPosting() const;
    // Recomputes Enabled of the settings rows from their required columns.
    void UpdateEnabledFlags();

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

private:
    void CreateDefinitionTable(db::Database& database);
    void TrimColumns(const QString& table, const QStringList& columns);
    void FillSettingsDefaults(db::Database& database, const QString& table);
    QString FirstRowCondition(const QString& table) const;
    // The column of the table's first row; nothing when the table is empty.
    std::optional<QVariant> FirstRowValue(const QString& table, const QString& column) const;

    QString m_dataFolder;
    QString m_tblsFolder;
    QString m_programFolder;
    AiCompany m_company;
    QString m_kind;
    AiInstallation m_installation;
    const TEncBase* m_cipher = nullptr;
};

} // namespace accounting
