/*
 * These tests pin down how an entry form definition is searched, how a variant is derived from a
 * master, and how typed text is filtered. Master() builds one small form in which controls name
 * their group, groups name a page or a parent group, and pages stand on their own. The derivation
 * tests pass a set of differences to Derive and compare the resulting names, in order, with the
 * expected lists. The links are plain names, so a lookup can meet a name that does not exist or a
 * chain that never reaches a page, and both cases are covered.
 */
#include "entryform/TEntryControlDef.h"

#include <gtest/gtest.h>

namespace {

TEntryControlDef Control(const char* name, const char* group, TEntryKind kind = TEntryKind::Edit)
{
    TEntryControlDef c;
    c.name = QString::fromLatin1(name);
    c.group = QString::fromLatin1(group);
    c.kind = kind;
    return c;
}

// A nested panel passes an empty page and names its parent instead, so its page can only be found
// by climbing to the enclosing group.
TEntryGroupDef Group(const char* name, const char* page, const char* parent = "", const char* caption = "")
{
    TEntryGroupDef g;
    g.name = QString::fromLatin1(name);
    g.page = QString::fromLatin1(page);
    g.parent = QString::fromLatin1(parent);
    g.caption = QString::fromLatin1(caption);
    return g;
}

// Two pages; a group with a nested panel on the first, a group on the second.
TEntryFormDef Master()
{
    TEntryFormDef def;
    def.name = QStringLiteral("TfrmMaster");
    def.caption = QStringLiteral("Master Entry");
    // Each page is given as name, caption and help context; the lookup test relies on tsTwo
    // carrying 2.
    def.pages = {{QStringLiteral("tsOne"), QStringLiteral("One"), 1}, {QStringLiteral("tsTwo"), QStringLiteral("Two"), 2}};
    def.groups = {Group("gbA", "tsOne", "", " A "), Group("pnlA", "", "gbA"), Group("gbB", "tsTwo", "", " B ")};
    // The order matters as much as the content, because the tests compare whole name lists and a
    // derived form is expected to keep this sequence.
    def.controls = {Control("edA1", "gbA"), Control("edA2", "pnlA"), Control("edB1", "gbB"), Control("edB2", "gbB")};
    return def;
}

QStringList Names(const QList<TEntryControlDef>& controls)
{
    QStringList names;
    for (const auto& c : controls)
        names << c.name;
    return names;
}

QStringList Names(const QList<TEntryGroupDef>& groups)
{
    QStringList names;
    for (const auto& g : groups)
        names << g.name;
    return names;
}

QStringList Names(const QList<TEntryPageDef>& pages)
{
    QStringList names;
    for (const auto& p : pages)
        names << p.name;
    return names;
}

} // namespace

TEST(EntryFormDef, FindsControlsGroupsPagesAndTheirPage)
{
    TEntryFormDef def = Master();
    // A control whose group is unknown, and two panels that enclose each other.
    def.controls << Control("edLost", "gbNone") << Control("edLoop", "pnlLoop1");
    // Neither panel has a page and each names the other as parent, so a climb from edLoop goes
    // pnlLoop1, pnlLoop2, pnlLoop1 and so on unless the lookup detects the cycle or limits its
    // steps.
    def.groups << Group("pnlLoop1", "", "pnlLoop2") << Group("pnlLoop2", "", "pnlLoop1");

    // ASSERT_NE ends the test on a null result, so the dereference on the next line is never
    // reached with one.
    ASSERT_NE(def.Control(QStringLiteral("edA2")), nullptr);
    EXPECT_EQ(def.Control(QStringLiteral("edA2"))->group, QStringLiteral("pnlA"));
    EXPECT_EQ(def.Control(QStringLiteral("nothing")), nullptr);
    ASSERT_NE(def.Group(QStringLiteral("pnlA")), nullptr);
    EXPECT_EQ(def.Group(QStringLiteral("pnlA"))->parent, QStringLiteral("gbA"));
    EXPECT_EQ(def.Group(QStringLiteral("nothing")), nullptr);
    ASSERT_NE(def.Page(QStringLiteral("tsTwo")), nullptr);
    EXPECT_EQ(def.Page(QStringLiteral("tsTwo"))->helpContext, 2);
    EXPECT_EQ(def.Page(QStringLiteral("nothing")), nullptr);

    // An empty page is the expected answer for an unknown control, an unknown group and a cycle
    // alike. QString compares null and empty as equal, so these rows do not tell the two apart.
    const struct {
        const char* control;
        const char* page;
    } cases[] = {
        {"edA1", "tsOne"},
        {"edA2", "tsOne"},   // through the enclosing group
        {"edB2", "tsTwo"},
        {"nothing", ""},
        {"edLost", ""},
        {"edLoop", ""},      // the climb ends instead of running forever
    };
    for (const auto& c : cases)
        EXPECT_EQ(def.PageOfControl(QString::fromLatin1(c.control)), QString::fromLatin1(c.page)) << c.control;
}

TEST(EntryFormDef, DeriveRemovesWithEverythingInside)
{
    const TEntryFormDef master = Master();
    // The differences are filled by position: the third, fourth and fifth braces hold the pages,
    // groups and controls to remove. Inserting or reordering members of Differences shifts every
    // row here.
    const struct {
        const char* what;
        TEntryFormDef::Differences diff;
        QStringList pages, groups, controls;
    } cases[] = {
        {"page", {{}, {}, {QStringLiteral("tsOne")}, {}, {}, {}, {}, {}},
         {QStringLiteral("tsTwo")}, {QStringLiteral("gbB")}, {QStringLiteral("edB1"), QStringLiteral("edB2")}},
        {"group with its panel", {{}, {}, {}, {QStringLiteral("gbA")}, {}, {}, {}, {}},
         {QStringLiteral("tsOne"), QStringLiteral("tsTwo")}, {QStringLiteral("gbB")},
         {QStringLiteral("edB1"), QStringLiteral("edB2")}},
        {"nested panel only", {{}, {}, {}, {QStringLiteral("pnlA")}, {}, {}, {}, {}},
         {QStringLiteral("tsOne"), QStringLiteral("tsTwo")}, {QStringLiteral("gbA"), QStringLiteral("gbB")},
         {QStringLiteral("edA1"), QStringLiteral("edB1"), QStringLiteral("edB2")}},
        {"controls", {{}, {}, {}, {}, {QStringLiteral("edB1"), QStringLiteral("nothing")}, {}, {}, {}},
         {QStringLiteral("tsOne"), QStringLiteral("tsTwo")}, {QStringLiteral("gbA"), QStringLiteral("pnlA"), QStringLiteral("gbB")},
         {QStringLiteral("edA1"), QStringLiteral("edA2"), QStringLiteral("edB2")}},
    };
    for (const auto& c : cases) {
        // Removal follows the links downwards. Taking out tsOne drops gbA, then pnlA through its
        // parent although its own page is empty, then edA1 and edA2, which leaves only gbB with
        // its two controls. The unknown name in the last row is ignored.
        const TEntryFormDef derived = master.Derive(c.diff);
        EXPECT_EQ(Names(derived.pages), c.pages) << c.what;
        EXPECT_EQ(Names(derived.groups), c.groups) << c.what;
        EXPECT_EQ(Names(derived.controls), c.controls) << c.what;
    }
    // The master itself is untouched.
    EXPECT_EQ(Names(master.controls), (QStringList{QStringLiteral("edA1"), QStringLiteral("edA2"), QStringLiteral("edB1"), QStringLiteral("edB2")}));
}

TEST(EntryFormDef, DeriveReplacesInPlaceOrAppends)
{
    TEntryFormDef::Differences diff;
    diff.name = QStringLiteral("TfrmDerived");
    // The name matches an existing control, so this is a replacement: edA2 moves from pnlA to gbA
    // and becomes a date field.
    TEntryControlDef a2 = Control("edA2", "gbA", TEntryKind::Date);
    a2.caption = QStringLiteral("Date:");
    // edNew depends on the other two additions: its group gbC is added below and sits on tsThree,
    // also added. The final PageOfControl check resolves through all of them.
    diff.addControls = {a2, Control("edNew", "gbC")};
    TEntryGroupDef b = Group("gbB", "tsTwo", "", " Other B ");
    diff.addGroups = {b, Group("gbC", "tsThree", "", " C ")};
    // Pages differ from groups and controls here: tsOne already exists, so its new caption and
    // help context are dropped, and only tsThree is appended.
    diff.addPages = {{QStringLiteral("tsOne"), QStringLiteral("Again"), 9}, {QStringLiteral("tsThree"), QStringLiteral("Three"), 3}};

    const TEntryFormDef derived = Master().Derive(diff);
    EXPECT_EQ(derived.name, QStringLiteral("TfrmDerived"));
    EXPECT_EQ(derived.caption, QStringLiteral("Master Entry")) << "an empty caption keeps the master's";
    EXPECT_EQ(Names(derived.pages), (QStringList{QStringLiteral("tsOne"), QStringLiteral("tsTwo"), QStringLiteral("tsThree")}));
    EXPECT_EQ(derived.Page(QStringLiteral("tsOne"))->caption, QStringLiteral("One")) << "an existing page stays as it is";
    EXPECT_EQ(Names(derived.groups), (QStringList{QStringLiteral("gbA"), QStringLiteral("pnlA"), QStringLiteral("gbB"), QStringLiteral("gbC")}));
    EXPECT_EQ(derived.Group(QStringLiteral("gbB"))->caption, QStringLiteral(" Other B "));
    EXPECT_EQ(Names(derived.controls), (QStringList{QStringLiteral("edA1"), QStringLiteral("edA2"), QStringLiteral("edB1"),
                                                    QStringLiteral("edB2"), QStringLiteral("edNew")}))
        << "a replaced control keeps its place in the tab order";
    EXPECT_EQ(derived.Control(QStringLiteral("edA2"))->kind, TEntryKind::Date);
    EXPECT_EQ(derived.Control(QStringLiteral("edA2"))->group, QStringLiteral("gbA"));
    EXPECT_EQ(derived.PageOfControl(QStringLiteral("edNew")), QStringLiteral("tsThree"));
}

TEST(EntryFormDef, TextRulesFilterAndCase)
{
    // Alpha keeps spaces while AlphaNumeric and Digits drop them. Vin drops I, O and Q in either
    // case, so "abiIoOqQz" becomes "abz", but it does not enforce a length: the first Vin row
    // yields 16 characters. In the last row the literal is split because "a1" would otherwise be
    // read as part of the hex escape.
    const struct {
        TEntryFilter filter;
        TEntryCase charCase;
        const char* input;
        const char* expected;
    } cases[] = {
        {TEntryFilter::None, TEntryCase::Normal, "a b!1", "a b!1"},
        {TEntryFilter::None, TEntryCase::Upper, "abc def", "ABC DEF"},
        {TEntryFilter::None, TEntryCase::Lower, "ABC", "abc"},
        {TEntryFilter::Digits, TEntryCase::Normal, "12a-3 4.5", "12345"},
        {TEntryFilter::Alpha, TEntryCase::Normal, "Ab c1-d", "Ab cd"},
        {TEntryFilter::AlphaNumeric, TEntryCase::Upper, "ab 1-c", "AB1C"},
        {TEntryFilter::Name, TEntryCase::Upper, "o'brien-smith, jr. & co!@#", "O'BRIEN-SMITH, JR. & CO"},
        {TEntryFilter::Vin, TEntryCase::Upper, "1hgcm82633a0o4352iq", "1HGCM82633A04352"},
        {TEntryFilter::Vin, TEntryCase::Normal, "abiIoOqQz", "abz"},
        {TEntryFilter::AlphaNumeric, TEntryCase::Normal, "\xc3\xa9" "a1", "a1"},   // letters are ASCII letters
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyEntryTextRules(QString::fromUtf8(c.input), c.filter, c.charCase), QString::fromUtf8(c.expected))
            << c.input;
}
