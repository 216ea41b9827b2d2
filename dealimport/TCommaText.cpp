/*
 * Scans left to right, one item per round, ending each round after at most one comma. So a,,b
 * gives three items with an empty middle one, while a trailing comma adds none.
 */
#include "TCommaText.h"

QStringList CommaTextItems(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const auto separator = [](QChar c) { return c == u',' || c.unicode() <= u' '; };
    while (i < text.size()) {
        while (i < text.size() && text.at(i).unicode() <= u' ')
            ++i;
        if (i >= text.size())
            break;
        QString item;
        if (text.at(i) == u'"') {
            for (++i; i < text.size(); ++i) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row add one and skip the second; a single quote ends the
                    // quoted part.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        item += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i);
            }
        }
        // Text directly after a closing quote joins the same item: "a"b gives ab.
        while (i < text.size() && !separator(text.at(i)))
            item += text.at(i++);
        items << item;
        while (i < text.size() && text.at(i).unicode() <= u' ')
            ++i;
        if (i < text.size() && text.at(i) == u',')
            ++i;
    }
    return items;
}
