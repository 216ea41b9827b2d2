#pragma once
// Reads comma-separated text as RFC 4180 writes it: records end with LF or CR LF, a field
// in double quotes may hold commas, line ends and doubled quotes (""), and an empty line
// is no record. The text is UTF-8 (a byte-order mark is skipped).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct CsvRecord {
    int Line = 0;        // line of the text where the record begins, from 1
    QStringList Fields;
};

// Text that is not well-formed CSV. what() reads "line <n>: <problem>".
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const QString& problem);
    int Line = 0;
    QString Problem;
};

class CsvReader {
public:
    // Every record of the text, in order. Throws CsvError for a quote inside an unquoted
    // field, text after a closing quote, a quote left open at the end, or text that is
    // not UTF-8.
    static QList<CsvRecord> Read(const QByteArray& text);
};
