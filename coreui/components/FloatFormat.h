#pragma once
// Number display formats in the program's picture notation, as the currency edit uses
// them: up to three sections "positive;negative;zero" separated by ";". In a section "0"
// is a digit always shown, "#" a digit shown when needed, "." the decimal point, "," (in
// the integer part) turns on thousands grouping; any other character, and text in single
// or double quotes, is shown as it stands. A negative value with an empty or missing
// second section is shown with the first section and a leading "-"; the second section
// shows the value without its sign. Halves round away from zero. Examples:
//     "$,0.00;($,0.00)"  1234.5 -> "$1,234.50"    -1234.5 -> "($1,234.50)"
//     ",0;(,0)"          26000  -> "26,000"

#include "db/Currency.h"

#include <QString>

QString FormatCurrency(const QString& format, Currency value);
