#pragma once
// Which tables hold enciphered fields, which fields, and the one shared cipher that the
// enciphering datasets get when they open.
//
// How the dataset layer uses it: at every open, before a TEncTable or TEncQuery creates
// its fields, it calls EncryptionFor(isQuery, table name or SQL text). A result gives the
// cipher and the field list to use until the dataset closes; no result leaves it plain.
// When EncryptionFor throws, the open must fail with that exception (close what was
// opened, pass the exception on): a table that may hold enciphered fields is never opened
// plain, where it would show cipher text and write personal data in clear.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TEncBase;

// One enciphered field: its name and its kind, 'S' for text or 'D' for a date held as
// text (which also gets a companion date field named <name>Calc).
struct TEncField {
    QString Name;
    char Kind;

    bool operator==(const TEncField&) const = default;
};

// One group of tables that share a field list.
struct TEncFieldGroup {
    int Number;          // 1 to 4, the order in which the groups are tried
    QStringList Tables;  // table names with ".DB"
    QList<TEncField> Fields;
};

// The four groups, in the order they are tried.
const QList<TEncFieldGroup>& EncFieldGroups();
// The six enciphered tables, in the order the migration to enciphered fields walks them.
const QStringList& EncTableList();

// The group of a table name: a name with no extension gets ".DB"; equal ignoring case;
// a blank name matches nothing. Null when no group holds the table.
const TEncFieldGroup* IsTableInList(const QString& tableName);
// The first group one of whose tables the SQL text names, as a whole name (".DB" after
// it, quotes, brackets and a folder before it are allowed; MAREGTPT does not name
// MAREGT). Blank text matches nothing. Null when none does.
const TEncFieldGroup* IsQueryOnList(const QString& sqlText);

// What an opening dataset gets: the shared cipher and the fields to encipher.
struct TEncAssignment {
    TEncBase* Cipher;
    QList<TEncField> Fields;
};

class TInitEnc {
public:
    // Takes the installation key (16 bytes); the caller wipes its copy afterwards.
    explicit TInitEnc(const QByteArray& key);
    ~TInitEnc();
    TInitEnc(const TInitEnc&) = delete;
    TInitEnc& operator=(const TInitEnc&) = delete;

    TEncBase& Cipher() const { return *m_cipher; }

    // The cipher and field list for a dataset about to open: by table name for a table,
    // by SQL text for a query. Nothing when the dataset stays plain. Errors are thrown
    // to the caller, whose open must then fail.
    std::optional<TEncAssignment> EncryptionFor(bool isQuery, const QString& tableNameOrSql) const;

private:
    std::unique_ptr<TEncBase> m_cipher;
};

// The installation key (16 bytes) read from the key file (created there at the first
// start) into a new instance. Raises ECipherKeyError when the key file is unusable.
std::unique_ptr<TInitEnc> MakeInitEnc(const QString& keyFilePath);

// Where the program keeps its field cipher. The application context, a layer above this
// one, installs itself as the home when it is made (SetCipherHome); the names below ask
// the home that is installed.
class ICipherHome {
public:
    virtual ~ICipherHome() = default;
    // The cipher that stands for InitEnc now; null while there is none.
    virtual TInitEnc* CipherNow() const = 0;
    virtual void MakeCipher(const QString& keyFilePath) = 0;
    virtual void DropCipher() = 0;
};
// Installs the home (null removes it); the caller keeps it alive while it is installed.
void SetCipherHome(ICipherHome* home);

// The field cipher of the current application context: the innermost context that made
// one, else the enclosing one's; null while none has, or without a home. Contexts make
// and free it (AppContext::CreateCipher); the name is read anew at each use.
TInitEnc* CurrentInitEnc();
struct TInitEncName {
    TInitEnc* get() const { return CurrentInitEnc(); }
    operator TInitEnc*() const { return CurrentInitEnc(); } // NOLINT: stands for the pointer it reads
    TInitEnc* operator->() const { return CurrentInitEnc(); }
};
inline constexpr TInitEncName InitEnc{};

// Start-up: the current context's field cipher from the key file (MakeInitEnc); frees the
// one it had. std::logic_error without a context.
void CreateInitEnc(const QString& keyFilePath);
// Program end (and tests): frees the current context's field cipher, wiping the key.
// std::logic_error without a context.
void FreeInitEnc();

// The entry point of the datasets: InitEnc's answer. Without InitEnc (no context, or none
// that made a cipher) a dataset over a listed table raises ECipherKeyError (it must not
// open plain); any other stays plain.
std::optional<TEncAssignment> EncryptionFor(bool isQuery, const QString& tableNameOrSql);
