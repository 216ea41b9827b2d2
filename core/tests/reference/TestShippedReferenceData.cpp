// The shipped reference data as the program reads it: the codes the program compares are
// there, the validation rules fit the validation engine, the registration record and the
// entry dialogs, the zip codes, towns and garages answer one another, and the codes agree
// with the code lists of the string libraries.

#include "DataRootTest.h"
#include "db/Database.h"
#include "db/Query.h"
#include "host/HostLayouts.h"
#include "reference/ReferenceData.h"
#include "strings/StringResources.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

class ShippedReferenceDataTest : public DataRootTest {
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_tbls = m_dir->path() + QStringLiteral("/TBLS");
        EnsureReferenceTables(m_tbls);
        m_db = db::Database::ForFolder(m_tbls);
    }
    void TearDown() override
    {
        m_db.reset();
        DataRootTest::TearDown();
    }

    // The rows of a query, the columns of each joined by "|".
    QStringList Rows(const QString& sql) const
    {
        db::Query q(m_db, sql);
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i)
                values << q.FieldAt(i)->AsString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    QSet<QString> Values(const QString& sql) const
    {
        const QStringList rows = Rows(sql);
        return QSet<QString>(rows.begin(), rows.end());
    }

    // The codes of a code list of a shipped string library (flag column 0: every line).
    QSet<QString> CodeList(const char* libraryFile, const char* list, int flagColumn = 0)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        StringLibrary library = LoadStringLibrary(folder, QString::fromLatin1(libraryFile));
        QStringList codes;
        const QString type = QString::fromLatin1(kStringListType);
        if (flagColumn > 0)
            LoadCodeListResourceEx(library, QString::fromLatin1(list), type, flagColumn, false, false, u',', codes);
        else
            LoadCodeListResource(library, QString::fromLatin1(list), type, false, false, u',', codes);
        FreeStringLibrary(library);
        return QSet<QString>(codes.begin(), codes.end());
    }

    QString m_tbls;
    std::shared_ptr<db::Database> m_db;
};

// Every code that the program compares by value, or that a shipped list must offer for
// the program to work, is among the shipped rows.
TEST_F(ShippedReferenceDataTest, EveryCodeTheProgramComparesIsShipped)
{
    struct Case {
        const char* what;
        const char* sql; // one column
        QStringList codes;
    };
    const Case cases[] = {
        {"standard plate types, taken from the inventory", "SELECT Code FROM MaIvType",
         {"CON", "PAS", "LVN", "MCN", "PAN", "TRN", "PEV"}},
        {"special passenger plates of the plate assignment", "SELECT Code FROM MaIvType",
         {"PBV", "PCI", "PCL", "PFW", "PTC", "PRT", "PUS", "PBR", "PRS", "PNE"}},
        {"commercial and trailer plates the transmission and the rules name", "SELECT Code FROM MaIvType",
         {"COR", "COV", "TRR"}},
        {"the registry's passenger plate type", "SELECT RMVCode FROM MaIvType WHERE Code IN ('PAN', 'PEV')", {"PAS"}},
        {"inventory kinds", "SELECT IvTagType FROM Maivcode",
         {"PAN", "PAS", "CON", "MCN", "TRN", "LVN", "DEC", "TMS", "MTS", "UR1D"}},
        {"kinds the inventory dialog tells apart by their description", "SELECT IvDescription FROM Maivcode",
         {"DECAL", "TEMPORARY PLATE SLEEVES", "MOTORCYCLE TEMP PLATE SLEEVES", "REGISTRATION CERT",
          "PASSENGER SPECIAL", "COMMERCIAL NORMAL", "MOTORCYCLE NORMAL", "TRAILER NORMAL"}},
        {"item statuses", "SELECT IvStatCd FROM Maivstat", {"A", "I", "R", "D", "M", "S", "T"}},
        {"series of the special passenger plates", "SELECT IvSeries FROM MaIvSer WHERE IvTagType = 'PAS'",
         {"PBV", "PCI", "PCL", "PFW", "PTC", "PRT", "PUS", "PEV", "PBR", "PRS", "PNE"}},
        {"the odometer code of a new registration (status A)",
         "SELECT Flag1 FROM Lookup WHERE TableName = 'ODOMETERCODE'", {"A"}},
        {"reinstatement reasons of the insurance test", "SELECT Code FROM Lookup WHERE TableName = 'REASON'",
         {"IPMCANCEL", "IPMEXPIRE"}},
        {"lookup lists", "SELECT DISTINCT TableName FROM Lookup",
         {"ODOMETERCODE", "REASON", "REQUIREMENT", "VEHINQTABLE"}},
        {"document types", "SELECT Code FROM Madoctyp", {"RTACMP", "OTHER", "DUPTTL"}},
        {"trailer bodies of the weight rule", "SELECT UserBodyCode FROM Mabodtyp WHERE Issuable <> 'X'", {"TL", "TV"}},
        {"body classes of the body filter", "SELECT DISTINCT Issuable FROM Mabodtyp",
         {"P", "PC", "T1", "T2", "T3", "M", "X"}},
        // (VN, a new vehicle, is read too, but no shipped rule needs it: the sales price,
        // which a lease leaves empty, is not required of every new vehicle.)
        {"requirement codes of the registration family", "SELECT DISTINCT RegReq FROM MarValid",
         {"Y", "C", "OC", "OI", "I", "L", "LI", "O2", "TA1", "TA2", "VU"}},
        {"requirement codes of the renewal", "SELECT DISTINCT RenReq FROM MarValid", {"Y", "AC", "IV"}},
        {"requirement codes of the duplicate registration", "SELECT DISTINCT DupRegReq FROM MarValid", {"AC", "IV"}},
        {"the cancellation's plate emission code", "SELECT DISTINCT PCReq FROM MarValid", {"P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSet<QString> shipped = Values(QString::fromLatin1(c.sql));
        for (const QString& code : c.codes)
            EXPECT_TRUE(shipped.contains(code)) << code.toStdString();
    }
}

// The numbers of the rule routines.
const QSet<int> kRuleRoutines{1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 15, 16, 17, 18, 19,  20,  21,  22, 23, 24, 25, 26,
                              27, 28, 29, 30, 31, 32, 40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 101, 102, 103};

// Per family: its requirement, routine and page columns, its transaction type and the
// requirement codes the engine reads for it.
struct Family {
    const char* req;
    const char* func;
    const char* page;
    const char* transType;
    QStringList codes;
};
const QStringList kRegistrationCodes{"Y", "C", "OC", "OI", "I", "L", "LI", "O2", "TA1", "TA2", "VN", "VU"};
const Family kFamilies[] = {
    {"RenReq", "RenFunc", "RegTab", "S", {"Y", "AC", "IV"}},
    {"PCReq", "PCFunc", "RegTab", "CP", {"Y", "P"}},
    {"ReiReq", "ReiFunc", "RegTab", "RI", kRegistrationCodes},
    {"DupRegReq", "DupRegFunc", "RegTab", "DR", {"Y", "AC", "IV"}},
    {"DupReq", "DupFunc", "RegTab", "LR", kRegistrationCodes},
    {"TitleReq", "TitleFunc", "TitTab", "L", kRegistrationCodes},
    {"SalReq", "SalFunc", "SalTab", "LS", kRegistrationCodes},
    {"RegReq", "RegFunc", "RegTab", "NA", kRegistrationCodes},
};

TEST_F(ShippedReferenceDataTest, EveryFamilysRulesUseTheEnginesCodesAndRoutines)
{
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.transType);
        // The query the validation opens for the family.
        const QString sql = QStringLiteral("SELECT FieldName, FieldDesc, %1 as Req, Section, FieldNum, ScreenName, %3, "
                                           "%2 as Func\nfrom MarValid\nwhere %1 <> '' or %2 > 0\norder by %3, FieldDesc")
                                .arg(QLatin1String(f.req), QLatin1String(f.func), QLatin1String(f.page));
        const QStringList rules = Rows(sql);
        EXPECT_GT(rules.size(), 0);
        for (const QString& rule : rules) {
            const QStringList v = rule.split(QLatin1Char('|'));
            ASSERT_EQ(v.size(), 8);
            const QString& req = v[2];
            EXPECT_TRUE(req.isEmpty() || f.codes.contains(req)) << rule.toStdString();
            bool ok = false;
            const int func = v[7].toInt(&ok);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(func == 0 || kRuleRoutines.contains(func)) << rule.toStdString();
        }
    }
    // No row without a family.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT FieldName FROM MarValid WHERE "
                                    "COALESCE(RegReq,'') = '' AND RegFunc = 0 AND COALESCE(RenReq,'') = '' AND RenFunc = 0 "
                                    "AND COALESCE(PCReq,'') = '' AND PCFunc = 0 AND COALESCE(ReiReq,'') = '' AND ReiFunc = 0 "
                                    "AND COALESCE(DupRegReq,'') = '' AND DupRegFunc = 0 AND COALESCE(DupReq,'') = '' "
                                    "AND DupFunc = 0 AND COALESCE(TitleReq,'') = '' AND TitleFunc = 0 "
                                    "AND COALESCE(SalReq,'') = '' AND SalFunc = 0"))
                    .isEmpty());
}

// A rule names a registration column at its place in the registration record, or an
// address of the address set at its entry and field number; rules at one place name one
// control, on pages the dialogs have.
TEST_F(ShippedReferenceDataTest, EveryRuleNamesItsFieldWhereTheRecordAndTheDialogsHaveIt)
{
    const TableLayout* regt = FindTableLayout(QStringLiteral("MAREGT"));
    ASSERT_NE(regt, nullptr);
    QSet<QString> places; // "section/field" of map 2
    for (const TFieldMapEntry& e : HostLayout(HostMapRegtRequest))
        places.insert(QStringLiteral("%1/%2").arg(e.Section).arg(e.Field));
    const QStringList entryCodes{"OMA", "ORA", "SEL", "LN1", "LN2", "LMA", "LRA", "GAR", "AML"};
    const QRegularExpression address(QStringLiteral("^([A-Z0-9]{3})_([1-9])([2-9])$"));
    const QRegularExpression control(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));

    QMap<QString, QString> screenOfPlace;
    const QStringList rules =
        Rows(QStringLiteral("SELECT FieldName, Section, FieldNum, ScreenName, RegTab, TitTab, SalTab FROM MarValid"));
    ASSERT_FALSE(rules.isEmpty());
    for (const QString& rule : rules) {
        SCOPED_TRACE(rule.toStdString());
        const QStringList v = rule.split(QLatin1Char('|'));
        const QString& name = v[0];
        const int section = v[1].toInt();
        const int field = v[2].toInt();
        const QRegularExpressionMatch m = address.match(name);
        if (m.hasMatch()) {
            const int entry = m.captured(2).toInt();
            EXPECT_EQ(m.captured(1), entryCodes[entry - 1]);
            EXPECT_EQ(section, 9);
            EXPECT_EQ(field, entry * 10 + m.captured(3).toInt());
        } else {
            EXPECT_NE(regt->FindColumn(name), nullptr) << "not a registration column";
            EXPECT_TRUE(places.contains(QStringLiteral("%1/%2").arg(section).arg(field))) << "not in the record";
        }

        const QStringList names = v[3].split(QLatin1Char(','));
        ASSERT_LE(names.size(), 2);
        for (const QString& n : names)
            EXPECT_TRUE(control.match(n).hasMatch()) << n.toStdString();
        // Pages: registration dialog 0-5, title dialog 0-4, salvage dialog 0-3, -1 none;
        // with two controls each page column holds the owner's page in its tens and the
        // lessee's in its units (-11: none for either).
        const int lastPage[] = {5, 4, 3};
        for (int d = 0; d < 3; ++d) {
            const int tab = v[4 + d].toInt();
            if (names.size() == 2) {
                EXPECT_TRUE(tab == -11 || (tab >= 10 && tab / 10 <= lastPage[d] && tab % 10 <= lastPage[d]))
                    << "page " << tab;
            } else {
                EXPECT_TRUE(tab >= -1 && tab <= lastPage[d]) << "page " << tab;
            }
        }
        const QString place = QStringLiteral("%1/%2").arg(section).arg(field);
        const QString screen = v.mid(3).join(QLatin1Char('|'));
        if (screenOfPlace.contains(place)) {
            EXPECT_EQ(screen, screenOfPlace[place]) << "another control at the same place";
        }
        screenOfPlace.insert(place, screen);
    }
}

TEST_F(ShippedReferenceDataTest, ZipCodesNumberTheirTownsAndKnowTheState)
{
    const QSet<QString> counties{"BARNSTABLE", "BERKSHIRE", "BRISTOL", "DUKES", "ESSEX", "FRANKLIN", "HAMPDEN",
                                 "HAMPSHIRE", "MIDDLESEX", "NANTUCKET", "NORFOLK", "PLYMOUTH", "SUFFOLK", "WORCESTER"};
    EXPECT_EQ(Values(QStringLiteral("SELECT DISTINCT County FROM ZipCodes")), counties);
    EXPECT_EQ(Values(QStringLiteral("SELECT DISTINCT State FROM ZipCodes")), QSet<QString>{"MA"});
    EXPECT_TRUE(CodeList("KELBCOMST.DLL", "STATESTBL").contains(QStringLiteral("MA")));
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ZipCode FROM ZipCodes WHERE City = 'GAY HEAD'")).isEmpty());

    // The towns of each zip code are numbered 1, 2, ... without a gap, each named once.
    const QStringList bad = Rows(QStringLiteral(
        "SELECT ZipCode FROM ZipCodes GROUP BY ZipCode "
        "HAVING MIN(ZipSeq) <> 1 OR MAX(ZipSeq) <> COUNT(*) OR COUNT(DISTINCT City) <> COUNT(*)"));
    EXPECT_TRUE(bad.isEmpty()) << bad.join(' ').toStdString();
    const QRegularExpression zip(QStringLiteral("^(0[12][0-9]{3}|055[0-9]{2})$"));
    for (const QString& z : Values(QStringLiteral("SELECT DISTINCT ZipCode FROM ZipCodes")))
        EXPECT_TRUE(zip.match(z).hasMatch()) << z.toStdString();

    struct Case {
        const char* zip;
        const char* towns; // in ZipSeq order
    };
    const Case cases[] = {
        {"02108", "BOSTON"},
        {"02134", "ALLSTON|BOSTON"},
        {"02601", "HYANNIS|BARNSTABLE"},
        {"02535", "CHILMARK|AQUINNAH"},
        {"01002", "AMHERST|PELHAM"},
        {"01608", "WORCESTER"},
        {"01103", "SPRINGFIELD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        EXPECT_EQ(Rows(QStringLiteral("SELECT City FROM ZipCodes WHERE ZipCode = '%1' ORDER BY ZipSeq")
                           .arg(QLatin1String(c.zip)))
                      .join(QLatin1Char('|')),
                  QString::fromLatin1(c.towns));
    }
}

// A town chosen from a zip code finds its garages: the garage file's towns are the zip
// list's towns (mapped by MaTwnMap to themselves), every town of a zip has a garage, and
// every other spelling MaTwnMap knows leads to a town of the zip list.
TEST_F(ShippedReferenceDataTest, TheGarageFileAndTheTownMapAnswerTheZipCodes)
{
    const QSet<QString> zipTowns = Values(QStringLiteral("SELECT ZipCode || '|' || City FROM ZipCodes"));
    const QSet<QString> towns = Values(QStringLiteral("SELECT City FROM ZipCodes"));
    const QSet<QString> mapped = Values(QStringLiteral("SELECT City FROM MaTwnMap"));
    for (const QString& abbr : Values(QStringLiteral("SELECT Abbr FROM MaTwnMap")))
        EXPECT_TRUE(towns.contains(abbr)) << abbr.toStdString();
    EXPECT_TRUE((mapped & towns).isEmpty()) << "a town of the zip list would be renamed";
    EXPECT_TRUE(mapped.contains(QStringLiteral("GAY HEAD")));

    const QStringList lines = QString::fromLatin1(ShippedGarageFile()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("CITY,GARAGE,CODE,ZIPCODE,ACTION"));
    QSet<QString> garaged;
    QMap<QString, int> codeOfGarage;
    for (const QString& line : lines.mid(1)) {
        SCOPED_TRACE(line.toStdString());
        const QStringList f = line.split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 5);
        EXPECT_EQ(line, line.toUpper());
        EXPECT_TRUE(zipTowns.contains(f[3] + QLatin1Char('|') + f[0])) << "no such town of the zip code";
        bool ok = false;
        const int code = f[2].toInt(&ok);
        EXPECT_TRUE(ok && code >= 1 && code <= 351);
        if (codeOfGarage.contains(f[1])) {
            EXPECT_EQ(codeOfGarage[f[1]], code) << "one code per garage";
        }
        codeOfGarage.insert(f[1], code);
        EXPECT_EQ(f[4], QStringLiteral("A"));
        garaged.insert(f[3] + QLatin1Char('|') + f[0]);
    }
    EXPECT_EQ(garaged, zipTowns) << "a town of a zip code without a garage";
    EXPECT_EQ(codeOfGarage.size(), 351) << "every city and town of the state is a garage";
}

// Codes shared with the string libraries' lists and between the tables.
TEST_F(ShippedReferenceDataTest, CodesAgreeWithTheCodeListsAndWithOneAnother)
{
    struct Case {
        const char* what;
        const char* sql;                   // the shipped codes
        const char* library;               // a code list, or nullptr for the second query
        const char* list;
    };
    const Case cases[] = {
        {"registration types of the body types", "SELECT DISTINCT RegType FROM Mabodtyp", "PELLOXSTR.DLL", "MAREGTYPETBL"},
        {"colours an inquiry answer turns into", "SELECT Flag1 FROM Lookup WHERE TableName = 'VEHINQTABLE'",
         "PELLOXSTR.DLL", "MABODYCOLORTBL"},
        {"odometer statuses of the odometer codes", "SELECT Flag1 FROM Lookup WHERE TableName = 'ODOMETERCODE'",
         "PELLOXSTR.DLL", "MAODOMETERBRANDTBL"},
        {"makes of the decoder's make map", "SELECT UserMakeCode FROM Mamakmap", nullptr,
         "SELECT UserMakeCode FROM Mamaktyp"},
        {"kinds with an order unit", "SELECT Type FROM MaUnitTypes", nullptr, "SELECT IvTagType FROM Maivcode"},
        {"kinds with series", "SELECT IvTagType FROM MaIvSer", nullptr, "SELECT IvTagType FROM Maivcode"},
        {"kinds with serial masks", "SELECT IvTagType FROM MaIvMask", nullptr, "SELECT IvTagType FROM Maivcode"},
        {"the decoder's body codes turn into offered ones", "SELECT MaBodyCode FROM Mabodtyp", nullptr,
         "SELECT UserBodyCode FROM Mabodtyp WHERE Issuable <> 'X'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSet<QString> shipped = Values(QString::fromLatin1(c.sql));
        const QSet<QString> known = c.library ? CodeList(c.library, c.list) : Values(QString::fromLatin1(c.list));
        EXPECT_FALSE(shipped.isEmpty());
        EXPECT_FALSE(known.isEmpty());
        const QSet<QString> unknown = shipped - known;
        EXPECT_TRUE(unknown.isEmpty()) << QStringList(unknown.begin(), unknown.end()).join(' ').toStdString();
    }
    // Every inventory kind can be ordered.
    EXPECT_EQ(Values(QStringLiteral("SELECT Type FROM MaUnitTypes")),
              Values(QStringLiteral("SELECT IvTagType FROM Maivcode")));
    // An offered body translates to itself.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT UserBodyCode FROM Mabodtyp WHERE Issuable <> 'X' AND MaBodyCode <> UserBodyCode"))
                    .isEmpty());
}

// Each vehicle type of the entry dialogs offers bodies through its body filter, and each
// transaction's plate-type filter offers plate types.
TEST_F(ShippedReferenceDataTest, EveryVehicleTypeAndTransactionIsOfferedSomething)
{
    struct Filter {
        const char* vehicleTypes;
        const char* issuable;
    };
    const Filter filters[] = {
        {"AH AM BU CM EQ FT LS PS", "'P', 'PC'"},
        {"TK", "'PC'"},
        {"ST", "'T1', 'T2'"},
        {"TL", "'T2', 'T3'"},
        {"MC MP", "'M'"},
    };
    QSet<QString> covered;
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.vehicleTypes);
        EXPECT_FALSE(
            Rows(QStringLiteral("SELECT UserBodyCode FROM Mabodtyp WHERE Issuable IN (%1)").arg(QLatin1String(f.issuable)))
                .isEmpty());
        for (const QString& t : QString::fromLatin1(f.vehicleTypes).split(QLatin1Char(' ')))
            covered.insert(t);
    }
    EXPECT_EQ(covered, CodeList("PELLOXSTR.DLL", "MAVEHTYPETBL"));

    for (const char* flag : {"KELBIssue", "KELBReassign", "KELBTransfer", "KELBInquiry", "KELBCancel"}) {
        SCOPED_TRACE(flag);
        EXPECT_FALSE(Rows(QStringLiteral("SELECT Code FROM MaIvType WHERE %1 = 1").arg(QLatin1String(flag))).isEmpty());
    }
    // A new issue takes its plate from stock: every standard type can be issued.
    EXPECT_EQ(Values(QStringLiteral("SELECT Code FROM MaIvType WHERE KELBIssue = 1 AND Code IN "
                                    "('CON', 'PAS', 'LVN', 'MCN', 'PAN', 'TRN', 'PEV')"))
                  .size(),
              7);
    // Commercial plates are the registry's "CO" types.
    EXPECT_EQ(Values(QStringLiteral("SELECT substr(RMVCode, 1, 2) FROM MaIvType WHERE Code IN ('CON', 'COR', 'COV')")),
              QSet<QString>{"CO"});
}

// A serial matches a mask as the inventory reads masks (n digit, [ digit 1-9, a and c
// letter, x letter without I O Q U, # the month digit, anything else itself).
bool MatchesMask(const QString& serial, QString mask, int month)
{
    const int digit = month >= 1 && month <= 9 ? month : 0;
    const int hash = int(mask.indexOf(QLatin1Char('#')));
    if (hash >= 0)
        mask[hash] = QChar(u'0' + digit);
    if (mask.size() != serial.size())
        return false;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        const QChar s = serial[i];
        bool ok = false;
        if (m == u'n')
            ok = s >= u'0' && s <= u'9';
        else if (m == u'[')
            ok = s >= u'1' && s <= u'9';
        else if (m == u'a' || m == u'c')
            ok = s >= u'A' && s <= u'Z';
        else if (m == u'x')
            ok = QStringLiteral("ABCDEFGHJKLMNPRSTVWXYZ").contains(s);
        else
            ok = s == m;
        if (!ok)
            return false;
    }
    return true;
}

TEST_F(ShippedReferenceDataTest, SerialMasksAreOnesTheInventoryReads)
{
    const QStringList masks = Rows(QStringLiteral("SELECT IvTagType, IvSeries, IvEditMask, IvIncOrder FROM MaIvMask"));
    for (const QString& row : masks) {
        SCOPED_TRACE(row.toStdString());
        const QStringList v = row.split(QLatin1Char('|'));
        EXPECT_EQ(v[0], v[1]) << "the masks of a kind carry the kind as their series";
        const QString& mask = v[2];
        EXPECT_LE(mask.count(QLatin1Char('#')), 1);
        int stepped = 0;
        for (int i = 0; i < mask.size(); ++i) {
            const QChar m = mask[i];
            if (QStringLiteral("n[ax").contains(m)) {
                ++stepped;
                EXPECT_LE(i + 1, 9) << "a stepped place the increment order cannot name";
            } else {
                EXPECT_TRUE(QStringLiteral("c#").contains(m) || m.isUpper() || m.isDigit()) << int(m.unicode());
            }
        }
        EXPECT_GT(stepped, 0);
        for (const QChar p : v[3]) {
            const int place = p.digitValue();
            ASSERT_TRUE(place >= 1 && place <= mask.size());
            EXPECT_TRUE(QStringLiteral("n[ax").contains(mask[place - 1])) << "order names a place that does not step";
        }
    }
    struct Case {
        const char* kind;
        const char* serial;
        int month;
    };
    const Case serials[] = {
        {"PAN", "123AB", 1}, {"PAN", "5AB12", 5}, {"PAN", "0123AB", 10}, {"PAN", "3ABC12", 3},
        {"CON", "41234", 4}, {"MCN", "12345", 0},  {"TRN", "T12345", 0}, {"LVN", "L1234", 0},
        // the serials the increment steps over belong to the United We Stand masks
        {"PAS", "US175", 0}, {"PAS", "US911", 0}, {"PAS", "US11AA", 0}, {"PAS", "US93AA", 0}, {"PAS", "US77AA", 0},
    };
    for (const Case& c : serials) {
        SCOPED_TRACE(c.serial);
        bool matched = false;
        for (const QString& mask :
             Rows(QStringLiteral("SELECT IvEditMask FROM MaIvMask WHERE IvTagType = '%1' AND IvSeries = '%1' "
                                 "ORDER BY IvEditMask")
                      .arg(QLatin1String(c.kind))))
            matched = matched || MatchesMask(QString::fromLatin1(c.serial), mask, c.month);
        EXPECT_TRUE(matched);
    }
    // Every serial-numbered kind has masks; the kinds counted by quantity have none.
    EXPECT_EQ(Values(QStringLiteral("SELECT DISTINCT IvTagType FROM MaIvMask")),
              (QSet<QString>{"PAN", "PAS", "CON", "MCN", "TRN", "LVN"}));
}

} // namespace
