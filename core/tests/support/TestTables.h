#pragma once
// Small helpers for fixtures that build their own data root: the environment object,
// tables made from their layouts, statements with bound values and query rows as texts.

#include "db/Database.h"
#include "env/TKELBApplication.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <initializer_list>
#include <memory>


// Creates each named table in the database from its layout.
void CreateLayoutTables(db::Database& database, std::initializer_list<const char*> names);

// Remakes the table as an older release laid it out: the columns the field cipher
// enciphers as plain 20-character texts, the rest, the key and the indexes as they are.
// The table must be one the cipher knows; its rows are dropped.
void RemakeAsPlainTextTable(db::Database& database, const QString& table);

// Runs one statement through a db::Query with the values bound in order.
void ExecSql(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values = {});

// The rows of a query, each as its values joined by the separator.
QStringList QueryRows(const std::shared_ptr<db::Database>& database, const QString& sql,
                      QChar separator = QLatin1Char('/'));
