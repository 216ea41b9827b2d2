#pragma once
// The table repair: rebuilds the tables of one folder each from the structure of its
// clean namesake in an alternate folder (the base folder DATA/BASE keeps such empty,
// sound copies beside the data tables), so that a damaged header or index in the data
// folder is always rebuilt from a healthy structure. FixAll repairs the whole folder
// (Rebuild All, the overnight run); FixTableAndIndexes one table and its indexes.
//
// Folders are kept with a trailing "/". Setting failures raise EAbort; FixTable reports
// through the error log (WriteErrorLog) and its result.

#include "services/ITableRepair.h"

#include <QObject>
#include <QString>

#include <memory>

class TIdxUtl;
class TRebuildDlg;
class TTUtility;
class TVerifyDlg;

class TTableRepair : public QObject, public ITableRepair {
    Q_OBJECT

public:
    explicit TTableRepair(QObject* parent = nullptr);
    ~TTableRepair() override;

    const QString& SourceDirectory() const { return m_sourceDirectory; }
    void SetSourceDirectory(const QString& folder) override;
    const QString& AltSourceDirectory() const { return m_altSourceDirectory; }
    void SetAltSourceDirectory(const QString& folder) override;
    const QString& BackupDirectory() const { return m_backupDirectory; }
    void SetBackupDirectory(const QString& folder);
    const QString& RepairTempPath() const { return m_repairTempPath; }
    void SetRepairTempPath(const QString& folder) override;
    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& name) { m_tableName = name; }
    const QString& AltTableName() const { return m_altTableName; }
    void SetAltTableName(const QString& name) { m_altTableName = name; }
    bool RebuildDialog() const { return m_rebuildDialog != nullptr; }
    void SetRebuildDialog(bool show);
    bool VerifyDialog() const { return m_verifyDialog != nullptr; }
    void SetVerifyDialog(bool show);

    TTUtility& Utility() { return *m_utility; }
    TIdxUtl& IdxUtl() { return *m_idxUtl; }

    // True when every table was repaired or skipped.
    bool FixAll() override;
    // Act on TableName: true on success or skip, false on failure.
    bool FixTable();
    bool FixTableAndIndexes();

private:
    // The steps both repairs share: the alternate's checks and the table set on the
    // utility. Raises EAbort with the failure's text.
    void PrepareTable(const QString& source, const QString& alternate);

    QString m_sourceDirectory;
    QString m_altSourceDirectory;
    QString m_backupDirectory;
    QString m_repairTempPath;
    QString m_tableName;
    QString m_altTableName;
    TTUtility* m_utility;
    TIdxUtl* m_idxUtl;
    TRebuildDlg* m_rebuildDialog = nullptr;
    TVerifyDlg* m_verifyDialog = nullptr;
};

// Makes a table repair for Rebuild All and the overnight run.
std::unique_ptr<ITableRepair> MakeTableRepair();
