#pragma once
// The migration of the personal fields to enciphered memo fields, run at every start
// before the tables open: in the six enciphered tables of every company folder, of DATA
// and of DATA/BASE, each listed field still held as a plain text column becomes a memo
// column and its values are written back enciphered. A table with nothing left to do is
// not touched.
//
// Each table is migrated in one transaction of its folder's database: the table is
// copied, rebuilt with the memo columns, refilled, enciphered and checked against the
// copy, and the working copy is dropped before the commit. A backup copy of the table as
// it was (Bkp_<time>_<table>TableCopy, its values in clear) is kept in the same database.
// A run that is killed half-way leaves every table either migrated or as it was; the
// next start finishes the rest.
//
// The fields migrated are the listed ones held as plain text, or as memo fields of 240
// bytes (TEXT(240)), as older releases kept them.
//
// A validation pass then logs whether every listed field is a memo field; it gives a
// verdict only when the DATA folder holds a table named "Company".

#include <QString>
#include <QStringList>
#include <functional>

class TEncBase;
class TLogFile;

class EncDBMigration {
public:
    struct Folders {
        QString Data; // with a final "/"
        QString Base;
    };
    EncDBMigration(const Folders& folders, const TEncBase& cipher, TLogFile* log);

    // The six tables, in order.
    static const QStringList& MigrationTables();

    void MigrateAll();
    void MigrateTable(const QString& folder, const QString& table);
    // The verdict: false only when a "Company" table exists and a listed field is not
    // a memo field. failedVerdict tells whether a verdict was reached and failed;
    // verdictReached whether there was a verdict at all.
    bool ValidateAll(bool* verdictReached = nullptr);

    // The message shown after a failed verdict, by the setting EncDBUpdtVer.
    static QString FailureMessage(int encDbUpdtVer);

    // The setting's value, for the log.
    int EncDBUpdtVer = 0;

    // Called at the stages of a table's migration: "altered" inside its transaction,
    // "done" after the commit.
    std::function<void(const QString& folder, const QString& table, const QString& stage)> OnStage;

private:
    void Log(const QString& text);
    void MigrateTableOnce(const QString& folder, const QString& table);
    void ForceTableFix(const QString& folder, const QString& table);
    bool CheckTable(const QString& folder, const QString& table);
    QStringList CompanyFolders(const QString& companyTable);

    Folders m_folders;
    const TEncBase& m_cipher;
    TLogFile* m_log;
    int m_retry = 0;
};
