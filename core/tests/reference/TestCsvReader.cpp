/*
 * Runs the CSV parser over two tables of literal texts, those it must read and those it must
 * refuse. What it reads is flattened into one string holding each record's line number and fields,
 * so a wrong line fails a case just as a wrong field does. A refused text must throw CsvError with
 * the expected line and some problem text, whose wording stays free.
 */
#include "reference/CsvReader.h"

#include <gtest/gtest.h>

namespace {

// Records written as "line:field|field" joined by " / ".
QString Written(const QList<CsvRecord>& records)
{
    QStringList out;
    for (const CsvRecord& r : records)
        out << QStringLiteral("%1:%2").arg(r.Line).arg(r.Fields.join(QLatin1Char('|')));
    return out.join(QStringLiteral(" / "));
}

TEST(CsvReader, ReadsRecordsAsRfc4180WritesThem)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* records;
    };
    const Case cases[] = {
        {"plain lines", "a,b\n1,2\n", "1:a|b / 2:1|2"},
        {"CR LF line ends and no end at the last line", "a,b\r\n1,2", "1:a|b / 2:1|2"},
        {"empty fields are kept", "a,,c\n,,\n", "1:a||c / 2:||"},
        {"quoted comma and doubled quote", "\"x, y\",\"say \"\"hi\"\"\"\n", "1:x, y|say \"hi\""},
        {"a quoted line end stays in the field", "\"two\nlines\",z\nnext,1\n", "1:two\nlines|z / 3:next|1"},
        {"an empty quoted field", "\"\",a\n", "1:|a"},
        {"blank lines are no records", "a\n\n\nb\n", "1:a / 4:b"},
        {"byte-order mark", "\xEF\xBB\xBF" "a,b\n", "1:a|b"},
        {"UTF-8 text", "Caf\xC3\xA9,x\n", "1:Caf\u00E9|x"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(CsvReader::Read(c.text)), QString::fromUtf8(c.records));
    }
}

TEST(CsvReader, RefusesTextThatIsNotCsvNamingTheLine)
{
    struct Case {
        const char* name;
        QByteArray text;
        int line;
    };
    const Case cases[] = {
        {"a quote inside an unquoted field", "ok\nab\"c\n", 2},
        {"text after a closing quote", "\"ab\"c,d\n", 1},
        {"a quote left open reports the line it opened on", "a\n\"open\nstill\n", 2},
        {"a lone carriage return", "a\rb\n", 1},
        {"bytes that are not UTF-8", "a,\xFF\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CsvReader::Read(c.text);
            // Reached only if Read returns; without it a text accepted by mistake would pass.
            ADD_FAILURE() << "no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(e.Line, c.line);
            EXPECT_FALSE(e.Problem.isEmpty());
        }
    }
}

} // namespace
