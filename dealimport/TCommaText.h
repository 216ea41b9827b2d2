#pragma once
// The items of a comma text (the list form of deal values and of the deal list's
// lines): separated by commas or blanks; an item in double quotes may hold both, and a
// doubled quote in it stands for one quote.

#include <QString>
#include <QStringList>

QStringList CommaTextItems(const QString& text);
