#pragma once
// Pieces of the mappings of their own shape (MA_UXJ, MA_VQX, MA_DQJ, MA_XRZ): reading
// and setting columns of the new staging row by name, names that arrive as one text,
// six-digit dates, and the UXJ files in header form.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <initializer_list>

namespace db {
class DataSet;
}

namespace kelbplugin {

QString Str(const db::DataSet& row, const char* column);
void Set(db::DataSet& row, const char* column, const QString& value);
void Clear(db::DataSet& row, std::initializer_list<const char*> columns);
// The text of each from column into the matching to column.
void CopyColumns(db::DataSet& row, std::initializer_list<const char*> from, std::initializer_list<const char*> to);

// "LAST, FIRST MIDDLE": last before the first comma; of the rest, first before its
// first blank and middle the trimmed remainder. Without a comma the whole text is the
// last name.
struct TPersonName {
    QString last;
    QString first;
    QString middle;
};
TPersonName SplitPersonName(const QString& text);

// MMDDYY as MM/DD/YYYY: the century "20" when YY is at most pivot, else "19". Any other
// value stays as it is.
QString SixDigitDate(const QString& value, int pivot);
// The pivot of dates that may lie far back (dates of birth): the two-digit year of
// today, so that no date lies in the future.
int PastDatePivot(const QDate& today);

// A data file that begins with a "HEADER:" line as plain deal lines: each "DEAL DATA:"
// line without those 10 characters, the current header value (the second field of the
// last "HEADER:" line, in double quotes, and a comma) in front and CR LF after; every
// other line dropped. A file of another shape is returned as it is.
QByteArray RewriteHeaderDealFile(const QByteArray& data);

} // namespace kelbplugin
