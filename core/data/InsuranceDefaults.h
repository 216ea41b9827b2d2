#pragma once
// The default insurance list: the file MA_ins.tbl in the tables folder, one company a
// line, the first three characters its number and the rest of the line its name.

#include <QString>

// The default list of the tables folder (name matched ignoring case); empty when there
// is none.
QString InsuranceDefaultsFile(const QString& tblsFolder);

// When MA_ins.tbl is in the tables folder (name matched ignoring case), loads it into the
// data folder's MAINSURE and renames it to MA_ins.old (replacing an earlier one). Errors
// pass to the caller; the file is renamed only after the load has been committed.
void SchemaImportInsuranceDefaults(const QString& tblsFolder, const QString& dataFolder);

// Replaces the rows of the data folder's MAINSURE with the lines of the file: each line
// trimmed, lines of three characters or fewer skipped, InsNumber = the first three
// characters, InsName = the rest (cut to the column's size). One transaction: a file that
// cannot be read or a row that cannot be posted leaves the table as it was and passes the
// error on (EInOutError for the file, EDatabaseError for the table).
void SchemaLoadInsuranceFile(const QString& path, const QString& dataFolder);
