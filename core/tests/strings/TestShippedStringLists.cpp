// The lists and texts the program reads from KELBCOMST and PELLOXSTR: each is there, in
// the form it is read in, and holds the codes the program compares.

#include "DataRootTest.h"
#include "strings/StringResources.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kType = QString::fromLatin1(kStringListType);
const QChar kListComma(u',');

class ShippedStringListsTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The test runs from the program folder of the build, where the libraries lie.
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        m_common = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
        m_product = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
        ASSERT_TRUE(m_common.IsLoaded() && m_product.IsLoaded()) << m_prompts->Texts().join(" | ").toStdString();
    }

    const StringLibrary& Library(const char* name) const
    {
        return QByteArray(name) == "KELBCOMST" ? m_common : m_product;
    }

    StringLibrary m_common;
    StringLibrary m_product;
};

// Every list, with the form of its lines: the number of flag letters (0 for none) and
// the codes it may hold (the column the code is stored into sets the length).
struct ListForm {
    const char* library;
    const char* name;
    int flagLetters;
    const char* codePattern;
};

const ListForm kListForms[] = {
    {"KELBCOMST", "STATESTBL", 0, "[A-Z]{2}"},
    {"PELLOXSTR", "MAPHNTYPTBL", 0, "[A-Z]{1,4}"},
    {"PELLOXSTR", "MAYESNOTBL", 0, "[YN]"},
    {"PELLOXSTR", "MAOWNERTYPETBL", 5, "[A-Z]"},
    {"PELLOXSTR", "MAOWNERTYPETITTBL", 3, "[A-Z]"},
    {"PELLOXSTR", "MAOWNERTYPESAGTBL", 3, "[A-Z]"},
    {"PELLOXSTR", "MASALETYPETBL", 2, "[A-Z]"},
    // GIFT is compared as a whole although the column keeps two characters.
    {"PELLOXSTR", "MATAXEXEMPTTBL", 3, "[A-Z]{1,2}|GIFT"},
    {"PELLOXSTR", "MABODYCOLORTBL", 0, "[A-Z]{2}"},
    {"PELLOXSTR", "MAFUELTYPETBL", 0, "[A-Z]"},
    {"PELLOXSTR", "MATLTYPETBL", 0, "[A-Z]{1,6}"},
    {"PELLOXSTR", "MATRANSTYPETBL", 0, "[A-Z]{2}"},
    {"PELLOXSTR", "MAVEHTYPETBL", 0, "[A-Z]{2}"},
    {"PELLOXSTR", "MAVEHICLETYPETBL", 0, "[A-Z]"},
    {"PELLOXSTR", "MAVEHICLETRANSTBL", 0, "[A-Z]"},
    {"PELLOXSTR", "MACOMPTYPETBL", 0, "[A-Z]"},
    {"PELLOXSTR", "MASECBRANDTBL", 0, "[A-Z]{1,7}"},
    {"PELLOXSTR", "MAPRIMBRANDTBL", 0, "[A-Z]{1,7}"},
    {"PELLOXSTR", "MAILTYPETBL", 0, "[A-Z]{1,6}"},
    {"PELLOXSTR", "MASUFFIXTBL", 0, "[A-Z]{1,4}"},
    {"PELLOXSTR", "MATLBRANDTBL", 0, "[A-Z]{1,6}"},
    {"PELLOXSTR", "MATAXPAYERTYPETBL", 0, "[A-Z]"},
    {"PELLOXSTR", "MAADUNITTBL", 0, "[A-Z]{1,4}"},
    {"PELLOXSTR", "MAREGTYPETBL", 0, "[A-Z]{2}"},
    {"PELLOXSTR", "MAODOMETERBRANDTBL", 0, "[A-Z]{1,12}"},
};

TEST_F(ShippedStringListsTest, EveryListIsThereInTheFormItIsReadIn)
{
    for (const ListForm& form : kListForms) {
        SCOPED_TRACE(form.name);
        QStringList lines;
        ASSERT_TRUE(LoadTextListResource(Library(form.library), QString::fromLatin1(form.name), kType, QChar(), lines));
        EXPECT_FALSE(lines.isEmpty());
        const QString flags = form.flagLetters > 0 ? QStringLiteral("[YN]{%1}-").arg(form.flagLetters) : QString();
        const QRegularExpression line(QStringLiteral("^%1(%2),([!-~]|[!-~].*[!-~])$").arg(flags, form.codePattern));
        QSet<QString> codes;
        for (const QString& text : lines) {
            const QRegularExpressionMatch match = line.match(text);
            ASSERT_TRUE(match.hasMatch()) << text.toStdString();
            EXPECT_FALSE(codes.contains(match.captured(1))) << "code twice: " << text.toStdString();
            codes.insert(match.captured(1));
        }
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->Texts().join(" | ").toStdString();
}

// The clerk picks from these lists by their texts: no text stands twice, and a list long
// enough to be searched by eye (20 entries or more) is in the order of its texts. The
// short lists keep the order of use they are written in.
TEST_F(ShippedStringListsTest, NoListRepeatsATextAndTheLongListsAreInTheOrderOfTheirTexts)
{
    for (const ListForm& form : kListForms) {
        SCOPED_TRACE(form.name);
        QStringList lines;
        ASSERT_TRUE(LoadTextListResource(Library(form.library), QString::fromLatin1(form.name), kType, QChar(), lines));
        QStringList texts;
        for (const QString& line : lines)
            texts << line.mid(line.indexOf(kListComma) + 1);
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(u'|').toStdString();
        if (texts.size() >= 20) {
            QStringList sorted = texts;
            sorted.sort();
            EXPECT_EQ(texts, sorted);
        }
    }
}

// The codes the program compares, per list and the way it reads it (flag column 0: a
// plain code list; -1: a text list with "," whose entries begin with the code).
struct ComparedCodes {
    const char* library;
    const char* name;
    int flagColumn;
    QStringList codes;
};

const QStringList kVehicleTypes{"AH", "AM", "BU", "CM", "EQ", "FT", "LS", "MC", "MP", "PS", "ST", "TK", "TL"};

const ComparedCodes kComparedCodes[] = {
    {"KELBCOMST", "STATESTBL", 0, {"MA"}},
    {"PELLOXSTR", "MAPHNTYPTBL", 0, {"CELL", "HOM", "BSN"}},
    {"PELLOXSTR", "MAYESNOTBL", 0, {"Y", "N"}},
    // Party types: template owner, registration owner 1 and 2, lessee 1 and 2.
    {"PELLOXSTR", "MAOWNERTYPETBL", 1, {"I", "C", "F", "L"}},
    {"PELLOXSTR", "MAOWNERTYPETBL", 2, {"I", "C", "F", "L"}},
    {"PELLOXSTR", "MAOWNERTYPETBL", 3, {"I", "C", "F"}},
    {"PELLOXSTR", "MAOWNERTYPETBL", 4, {"I", "C"}},
    {"PELLOXSTR", "MAOWNERTYPETBL", 5, {"I", "C"}},
    {"PELLOXSTR", "MAOWNERTYPETITTBL", 2, {"I", "C", "F", "L"}},
    {"PELLOXSTR", "MAOWNERTYPETITTBL", 3, {"I", "C", "F"}},
    {"PELLOXSTR", "MAOWNERTYPESAGTBL", 2, {"I", "C", "F", "L"}},
    // Sale types: insurance agencies, every other company (salvage companies get "C").
    {"PELLOXSTR", "MASALETYPETBL", 1, {"D", "C"}},
    {"PELLOXSTR", "MASALETYPETBL", 2, {"D", "C"}},
    // Tax exemptions: types B and I and every salvage title (which gets "A"), other
    // companies, leasing companies.
    {"PELLOXSTR", "MATAXEXEMPTTBL", 1, {"L", "O", "GIFT", "A"}},
    {"PELLOXSTR", "MATAXEXEMPTTBL", 2, {"L", "O", "GIFT"}},
    {"PELLOXSTR", "MATAXEXEMPTTBL", 3, {"L", "O"}},
    {"PELLOXSTR", "MAVEHICLETYPETBL", -1, {"N", "U"}},
    {"PELLOXSTR", "MAVEHTYPETBL", -1, kVehicleTypes},
    {"PELLOXSTR", "MAREGTYPETBL", 0, kVehicleTypes},
    {"PELLOXSTR", "MAFUELTYPETBL", -1, {"G", "B"}},
    {"PELLOXSTR", "MATRANSTYPETBL", -1, {"NA", "TA", "NR"}},
    {"PELLOXSTR", "MACOMPTYPETBL", 0, {"B", "C", "I", "L", "R", "S"}},
    {"PELLOXSTR", "MAPRIMBRANDTBL", 0, {"RPRB", "PART"}},
    {"PELLOXSTR", "MAILTYPETBL", 0, {"SLVYRD", "INSDLR", "INS"}},
};

TEST_F(ShippedStringListsTest, TheComparedCodesAreOffered)
{
    for (const ComparedCodes& compared : kComparedCodes) {
        SCOPED_TRACE(std::string(compared.name) + " column " + std::to_string(compared.flagColumn));
        const StringLibrary& library = Library(compared.library);
        const QString name = QString::fromLatin1(compared.name);
        QStringList entries;
        if (compared.flagColumn < 0) {
            ASSERT_TRUE(LoadTextListResource(library, name, kType, kListComma, entries));
            for (QString& entry : entries)
                entry = entry.section(QLatin1Char('\t'), 0, 0);
        } else if (compared.flagColumn == 0) {
            ASSERT_TRUE(LoadCodeListResource(library, name, kType, false, false, kListComma, entries));
        } else {
            ASSERT_TRUE(LoadCodeListResourceEx(library, name, kType, compared.flagColumn, false, false, kListComma, entries));
        }
        for (const QString& code : compared.codes)
            EXPECT_TRUE(entries.contains(code)) << code.toStdString();
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->Texts().join(" | ").toStdString();
}

TEST_F(ShippedStringListsTest, TheLessorTypeIsOfferedForTheFirstOwnerOnly)
{
    for (const auto& [name, column] : {std::pair{"MAOWNERTYPETBL", 3}, {"MAOWNERTYPETBL", 4},
                                       {"MAOWNERTYPETBL", 5}, {"MAOWNERTYPETITTBL", 3}}) {
        QStringList codes;
        ASSERT_TRUE(LoadCodeListResourceEx(m_product, QString::fromLatin1(name), kType, column, false, false, kListComma, codes));
        EXPECT_FALSE(codes.contains(QStringLiteral("L"))) << name << " column " << column;
    }
}

TEST_F(ShippedStringListsTest, OwnerTypeTextsSitWhereTheReportsLookForThem)
{
    // Text-list entries: the code is character 7, its text begins at character 9.
    QStringList entries;
    ASSERT_TRUE(LoadTextListResource(m_product, QStringLiteral("MAOWNERTYPETBL"), kType, kListComma, entries));
    QStringList codes;
    for (const QString& entry : entries) {
        ASSERT_GE(entry.size(), 9) << entry.toStdString();
        EXPECT_EQ(entry.at(5), QLatin1Char('-'));
        EXPECT_EQ(entry.at(7), QLatin1Char('\t'));
        codes.append(entry.at(6));
    }
    EXPECT_EQ(codes, QStringList({"I", "C", "F", "L"}));
}

TEST_F(ShippedStringListsTest, EveryColourTextFindsItsOwnEntryFirst)
{
    // A staged colour is matched by its first four characters against the entries in
    // order; each colour's own text must not be caught by an earlier entry.
    QStringList entries;
    ASSERT_TRUE(LoadTextListResource(m_product, QStringLiteral("MABODYCOLORTBL"), kType, kListComma, entries));
    for (const QString& entry : entries) {
        const QString probe = entry.section(QLatin1Char('\t'), 1).left(4);
        const auto first = std::find_if(entries.begin(), entries.end(),
                                        [&](const QString& other) { return other.contains(probe); });
        EXPECT_EQ(*first, entry) << probe.toStdString();
    }
}

TEST_F(ShippedStringListsTest, TheProductTextsFitTheirBuffers)
{
    struct Text {
        int id;
        int maxLength;
    };
    for (const Text& text : {Text{19002, 100}, Text{19003, 16}, Text{19004, 101}, Text{19005, 6}, Text{19007, 11}}) {
        SCOPED_TRACE(text.id);
        QString inBuffer;
        QString whole;
        EXPECT_GT(GetResourceString(m_product, text.id, inBuffer, text.maxLength), 0);
        GetResourceString(m_product, text.id, whole, 1000);
        EXPECT_EQ(inBuffer, whole) << "cut by its buffer";
        EXPECT_EQ(whole, whole.trimmed());
    }
    EXPECT_TRUE(m_prompts->Asked().isEmpty()) << m_prompts->Texts().join(" | ").toStdString();
}

TEST_F(ShippedStringListsTest, TheVersionTextNamesAReleaseNotesDocument)
{
    // Second word: major number, a point, the minor number and one character more.
    QString version;
    GetResourceString(m_product, 19002, version, 100);
    const QString word = version.section(QLatin1Char(' '), 1, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\D$")).match(word).hasMatch()) << word.toStdString();
}

} // namespace
