#pragma once
// The table utility component: checks and repairs one table through the table-utility
// library. It verifies a table into an error table, reads the table's facts, takes the
// structure of a table so that another can be rebuilt from it (a borrowed structure),
// and rebuilds a table into a backup copy plus key-violation and problem tables.
// Progress goes to the verify and rebuild windows and to the events.
//
// A table is named by the path "<folder>/<NAME>.DB": the table NAME of the folder's
// database.

#include "TRebuildDlg.h"
#include "TVerifyDlg.h"
#include "TableUtil.h"
#include "db/TableDef.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace db {
class Table;
}

enum TVerifyOption {
    vTU_Append_Errors = 1,
    vTU_No_Secondary = 2,
    vTU_No_Warnings = 4,
    vTU_Header_Only = 8,
    vTU_Dialog_Hide = 16,
    vTU_No_Lock = 32,
};

// The facts of a table.
struct TTableInfo {
    QString TableType;
    int NumFields = 0;
    int RecordSize = 0;
    int AuxPasswords = 0;
    bool Protected = false;
    qint64 NumRecords = 0;   // -1 when the rows cannot be counted
    bool OwnStructure = false; // its facts are valid and its header check is below level 3
    int KeySize = 0;
    int IndexCount = 0;
};

class TTUtility : public QObject {
    Q_OBJECT

public:
    using VerifyEvent = std::function<void(TTUtility* sender, const tutil::VerifyProgress& data)>;
    using RebuildEvent = std::function<void(TTUtility* sender, const tutil::RebuildProgress& data)>;
    using VerRebEvent = std::function<void(TTUtility* sender, const QString& message, int process, bool& abort)>;
    using PasswordEvent = std::function<void(TTUtility* sender, QString& password)>;

    explicit TTUtility(QObject* parent = nullptr);
    ~TTUtility() override;

    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& path);
    // The table of a dataset: its database's folder and its table name.
    void SetTable(db::Table* table);
    db::Table* Table() const { return m_table; }
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    int Options() const { return m_options; }
    void SetOptions(int options) { m_options = options; }
    int OptionBits() const { return m_options; }
    bool Pack() const { return m_pack; }
    void SetPack(bool pack) { m_pack = pack; }
    bool CBActive() const { return m_cbActive; }
    void SetCBActive(bool active) { m_cbActive = active; }
    TVerifyDlg* CBVerifyDialog() const { return m_verifyDialog; }
    void SetCBVerifyDialog(TVerifyDlg* dialog);
    TRebuildDlg* CBRebuildDialog() const { return m_rebuildDialog; }
    void SetCBRebuildDialog(TRebuildDlg* dialog);

    const QString& tErrTableName() const { return m_errTableName; }
    void SettErrTableName(const QString& name);
    const QString& tBkUpTableName() const { return m_bkUpTableName; }
    void SettBkUpTableName(const QString& name);
    const QString& tKeyVTableName() const { return m_keyVTableName; }
    void SettKeyVTableName(const QString& name);
    const QString& tProbTableName() const { return m_probTableName; }
    void SettProbTableName(const QString& name);

    const QString& AltStructName() const { return m_altStructName; }
    void SetAltStructName(const QString& path);
    bool AltStructAlways() const { return m_altStructAlways; }
    void SetAltStructAlways(bool always) { m_altStructAlways = always; }
    bool AlwaysRebuild() const { return m_alwaysRebuild; }
    void SetAlwaysRebuild(bool always) { m_alwaysRebuild = always; }

    // The folder of the work tables named without one (the session's private folder);
    // the current folder unless set.
    const QString& PrivateFolder() const { return m_privateFolder; }
    void SetPrivateFolder(const QString& folder) { m_privateFolder = folder; }

    VerifyEvent OnInfoVerify;
    RebuildEvent OnInfoRebuild;
    VerRebEvent OnInfoVerReb;
    PasswordEvent OnPassWordReq;

    int VerifyStatus() const { return m_verifyStatus; }
    const TTableInfo& TableInfo() const { return m_tableInfo; }
    const TTableInfo& AltStructInfo() const { return m_altStructInfo; }
    // The header check level of the borrowed table.
    int AltStructStatus() const { return m_altStructStatus; }
    QString TUtilVersion() const;
    QString EngineVersion() const;

    // Effective paths of the work tables (the backup, key-violation and problem paths
    // without extension).
    QString ErrorTablePath() const;
    QString BackupTablePath() const;
    QString KeyViolTablePath() const;
    QString ProblemTablePath() const;

    void Verify();
    void Rebuild(const db::TableDef* descriptor);
    const db::TableDef* GetTableDesc(const QString& path);
    const db::TableDef* GetAltStructDesc();
    void SetTableDesc(const db::TableDef* descriptor);
    // Verifies and, when the verify calls for it, rebuilds; true when the table ends
    // sound (nothing needed or rebuilt), false when it could not be rebuilt or the
    // handler aborted.
    bool VerifyAndRebuild();
    // Fills the facts of the table; answers the header check's level.
    int ReadTableInfo(const QString& path, TTableInfo& info);

private:
    QString WorkPath(const QString& name, const QString& fallback) const;
    void CheckFolder(QString& name);
    void VerifyProgress(const tutil::VerifyProgress& data);
    void RebuildProgress(const tutil::RebuildProgress& data);
    // True when the handler asked to stop.
    bool Say(const QString& message, int process);

    QString m_tableName;
    db::Table* m_table = nullptr;
    QString m_password;
    int m_options = 0;
    bool m_pack = true;
    bool m_cbActive = false;
    QPointer<TVerifyDlg> m_verifyDialog;
    QPointer<TRebuildDlg> m_rebuildDialog;
    QString m_errTableName;
    QString m_bkUpTableName;
    QString m_keyVTableName;
    QString m_probTableName;
    QString m_altStructName;
    bool m_altStructAlways = false;
    bool m_alwaysRebuild = false;
    QString m_privateFolder;
    int m_verifyStatus = 0;
    int m_altStructStatus = 0;
    TTableInfo m_tableInfo;
    TTableInfo m_altStructInfo;
    std::unique_ptr<db::TableDef> m_descriptor;
};
