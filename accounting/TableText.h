#pragma once
// The table text an accounting table travels in to and from the host: every row's column
// texts in column order separated by "@", each row closed by "^", no line break; a detail
// row carries one more "@" and its row number (from 1) after its last column.
//
// A value holding "@" or "^" would shift every later value, so those characters are
// replaced by a blank as a value enters the text, as the host records are cleaned. The
// enciphered password travels as its cipher text, which may hold "^": there "%", "@" and
// "^" are written as %25, %40 and %5E so that it comes back whole.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace accounting {

// One value as it stands in the text: booleans "True"/"False", integers decimal, null empty.
QString ValueText(const QVariant& value);
QString CleanValue(const QString& value);
QString EscapeProtected(const QString& value);
QString UnescapeProtected(const QString& value);

// Builds the text of the rows; protectedColumns are the positions escaped instead of cleaned.
QString RowsToText(const std::vector<QVariantList>& rows, bool numberRows, const QList<int>& protectedColumns);
// The rows of a text (an empty text gives none); protected positions come back unescaped.
std::vector<QStringList> TextToRows(const QString& text, const QList<int>& protectedColumns);

} // namespace accounting
