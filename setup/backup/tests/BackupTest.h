#pragma once
// Fixture of the backup and restore tests: a data root whose DATA folder holds the
// company, registration and message tables (and a table the backup leaves out) with a
// few registrations, and helpers that write zip archives of any content.

#include "DataRootTest.h"
#include "db/Database.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

// The comment the program writes into a backup archive.
inline const QString kComment = QStringLiteral("PELLOX Backup created 06/30/2024 11:59:59 PM");

class BackupTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString DataFolder() const;
    QString BackupFolder() const;
    // Adds n completed registrations of company 1, each with a message row.
    void AddRegistrations(int count, int first = 1);
    // Makes a backup table (Maship) with a row whose stored definition names a function
    // no connection knows: the table reads, but cannot be copied into a database of its own.
    void AddTableThatCannotBeCopied();
    // Every row of the tables the tests look at, as text, for comparing states.
    QStringList DataState();
    // The entry names of an archive.
    static QStringList EntryNames(const QString& archivePath);
    // The content of an archive's entry (empty when it cannot be read).
    static QByteArray EntryContent(const QString& archivePath, const QString& name);
    // Writes a zip archive with the comment and the entries (name, content).
    static void WriteZip(const QString& path, const QString& comment,
                        const QList<QPair<QString, QByteArray>>& entries);

    std::shared_ptr<db::Database> m_data;
};
