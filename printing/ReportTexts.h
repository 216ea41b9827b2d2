#pragma once
// Texts the reports print from codes and stored forms.

#include <QString>

// A date held as yyyymmdd text as mm/dd/yyyy; a text that already holds "/" (or is no
// such date) prints as it is.
QString YmdDateText(const QString& value);
// The text of a code-list entry of the product's string library (the text after the
// code); empty when the code is not in the list or the library is not loaded.
QString CodeListText(const QString& listName, const QString& code);
