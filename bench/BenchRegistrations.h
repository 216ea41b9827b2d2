#pragma once
// The registrations already in MAREGT when an import benchmark runs: existing rows of
// company 1, control numbers "A0000000" upwards (imported deals are numbered to sort
// after them), one in three Incomplete.

#include "db/Database.h"
#include "db/Transaction.h"

#include <QSqlQuery>
#include <QString>

inline void FillRegistrations(db::Database& database, int existing)
{
    db::Transaction job(database);
    QSqlQuery& insert = database.Prepare(QStringLiteral(
        "INSERT INTO MAREGT (CompanyId, Control, TransType, TransDesc, RegtType, Status, StatusText, StatDate, "
        "Validated, Selected, Errors, FullName, VehVIN, Owner1LastName) VALUES (1, ?, 'NA', "
        "'New Registration', 'P', ?, ?, '2024-03-01', 0, 0, 0, ?, ?, ?)"));
    for (int r = 0; r < existing; ++r) {
        const bool complete = r % 3 != 0;
        database.Run(insert,
                     {QStringLiteral("A%1").arg(r, 7, 10, QLatin1Char('0')),
                      complete ? QStringLiteral("Z") : QStringLiteral("A"),
                      complete ? QStringLiteral("Complete") : QStringLiteral("Incomplete"),
                      QStringLiteral("NAME%1, FIRST").arg(r, 7, 10, QLatin1Char('0')),
                      QStringLiteral("1HGCM8263%1").arg(r, 8, 10, QLatin1Char('0')),
                      QStringLiteral("NAME%1").arg(r, 7, 10, QLatin1Char('0'))},
                     QStringLiteral("bench data"));
    }
    insert.finish();
    job.Commit();
}
