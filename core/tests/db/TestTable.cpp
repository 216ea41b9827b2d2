/*
 * Checks a table cursor against a small database: row order, movement, edits, searches, ranges,
 * filters, master-detail links and events. The fixture stores five people; a test opens them
 * through OpenPeople, in Id order unless it names an index, and compares the Ids it meets with a
 * fixed list. Edits go through Edit, Append or Insert, then the field setters, then Post or
 * Cancel. Changes from outside the cursor are made with SQL on the shared m_db. The expected lists
 * rest on the exact names and cities in SetUp, so altering a row there shifts results in many
 * tests.
 */
#include "DbTest.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

using namespace db;

namespace {

const QString Id = QStringLiteral("Id");
const QString Name = QStringLiteral("Name");
const QString City = QStringLiteral("City");

} // namespace

// The rows are added in the order 3, 1, 5, 2, 4, which matches no index order checked below. Names
// mix capitals and small letters to tell the two kinds of sorting apart, and Eve has no city,
// which serves the blank-value cases.
class TableTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        AddPeople({{3, QStringLiteral("carol"), QStringLiteral("Boston")},
                   {1, QStringLiteral("Ann"), QStringLiteral("Salem")},
                   {5, QStringLiteral("Eve"), QString()},
                   {2, QStringLiteral("bob"), QStringLiteral("Boston")},
                   {4, QStringLiteral("Dan"), QStringLiteral("Salem")}});
    }
};

TEST_F(TableTest, NavigatesInIndexOrder)
{
    const struct {
        const char* index;
        std::vector<int> ids;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"byName", {1, 2, 3, 4, 5}},     // case-insensitive: Ann bob carol Dan Eve
        {"byCity", {5, 2, 3, 1, 4}},     // blank city first, then Boston bob carol, Salem Ann Dan
    };
    for (const auto& c : cases) {
        auto t = OpenPeople(QString::fromLatin1(c.index));
        EXPECT_EQ(Ids(*t), c.ids) << c.index;
        // Ids walks the cursor to the end, so a test that needs a certain row afterwards has to
        // position again.
        EXPECT_TRUE(t->Eof());
        EXPECT_EQ(t->RecordCount(), 5);
    }
    auto t = OpenPeople();
    // Naming fields re-sorts the open table by plain character order, where capitals come before
    // small letters: Eve (5) precedes bob (2).
    t->SetIndexFieldNames(QStringLiteral("Name"));
    EXPECT_EQ(Ids(*t), (std::vector<int>{1, 4, 5, 2, 3})); // case-sensitive: Ann Dan Eve bob carol
}

TEST_F(TableTest, FirstLastNextPriorAndBofEof)
{
    auto t = OpenPeople();
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 1);
    t->Last();
    // Last sets Eof at once although row 5 stays current and readable; the next Prior clears the
    // flag and lands on row 4.
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 5);
    t->Prior();
    EXPECT_FALSE(t->Eof());
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4);
    // MoveBy returns the signed number of steps really taken. Only three rows lie before row 4, so
    // -10 is cut to -3, and running into the start sets Bof.
    EXPECT_EQ(t->MoveBy(-10), -3);
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->MoveBy(2), 2);
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 3);
    // From row 3 two calls reach rows 4 and 5; the third finds nothing further, sets Eof and
    // leaves row 5 current.
    t->Next();
    t->Next();
    t->Next();
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 5);
}

// Post sorts the saved row into place under the active index and the cursor goes along. Zed lands
// behind Eve, from place 1 to 5; the appended Cy sorts between carol and Dan, so Append promises
// no last place.
TEST_F(TableTest, PostMovesTheRowToItsPlaceAndStaysOnIt)
{
    auto t = OpenPeople(QStringLiteral("byName"));
    ASSERT_TRUE(t->Locate(Name, {QStringLiteral("Ann")}));
    t->Edit();
    t->FieldByName(Name)->SetAsString(QStringLiteral("Zed"));
    t->Post();
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 1);
    EXPECT_EQ(t->RecNo(), 5);
    t->Append();
    t->FieldByName(Id)->SetAsInteger(9);
    t->FieldByName(Name)->SetAsString(QStringLiteral("Cy"));
    t->Post();
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 9);
    t->First();
    EXPECT_EQ(Ids(*t), (std::vector<int>{2, 3, 9, 4, 5, 1}));
    // The row set kept in step with the file.
    t->Refresh();
    t->First();
    EXPECT_EQ(Ids(*t), (std::vector<int>{2, 3, 9, 4, 5, 1}));
}

// Cancel after Edit brings back the stored values. After Insert it drops the new row and returns
// to the one that was current before, here bob with Id 2.
TEST_F(TableTest, CancelRestoresTheRow)
{
    auto t = OpenPeople();
    t->Next();
    t->Edit();
    t->FieldByName(Name)->SetAsString(QStringLiteral("Changed"));
    EXPECT_TRUE(t->Modified());
    t->Cancel();
    EXPECT_EQ(t->State(), DataSetState::Browse);
    EXPECT_EQ(t->FieldByName(Name)->AsString(), QStringLiteral("bob"));
    t->Insert();
    t->FieldByName(Id)->SetAsInteger(7);
    t->Cancel();
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 2);
    EXPECT_EQ(t->RecordCount(), 5);
}

// The following row becomes current after a delete; if there is none, the row before does.
// Deleting 3 lands on 4, and deleting 5 at the end lands on 4 again.
TEST_F(TableTest, DeleteStaysOnTheNextRow)
{
    auto t = OpenPeople();
    t->MoveBy(2);
    t->Delete();
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4);
    t->Last();
    t->Delete();
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4);
    EXPECT_EQ(t->RecordCount(), 3);
    // A second table on the same data shows that the rows have left the database, not just the
    // first table's row set.
    auto other = OpenPeople();
    EXPECT_EQ(Ids(*other), (std::vector<int>{1, 2, 4}));
}

TEST_F(TableTest, DuplicateKeyIsAKeyViolation)
{
    auto t = OpenPeople();
    t->Append();
    t->FieldByName(Id)->SetAsInteger(3);
    try {
        t->Post();
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below sees only errors raised by Post.
        FAIL() << "duplicate key posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), EDatabaseError::KeyViolation);
    }
    EXPECT_EQ(t->State(), DataSetState::Insert); // the row can be corrected
    t->FieldByName(Id)->SetAsInteger(6);
    t->Post();
    EXPECT_EQ(t->RecordCount(), 6);
}

// Blank counts as a value in a primary key. Control is left unset in both rows, so both have the
// key (1, blank) and the second Post is refused. Many SQL databases treat nulls in a unique key as
// distinct and would accept it.
TEST_F(TableTest, BlankKeyValuesCannotRepeat)
{
    m_db->CreateTable(TableDef(QStringLiteral("REGS"))
                          .AddColumns(QStringLiteral("CompanyId INTEGER, Control CHAR(8)"))
                          .SetPrimaryKey({QStringLiteral("CompanyId"), QStringLiteral("Control")}));
    Table t(m_db, QStringLiteral("REGS"));
    t.Open();
    for (int i = 0; i < 2; ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(1);
        if (i == 0) {
            t.Post();
            continue;
        }
        try {
            t.Post();
            FAIL() << "second blank control posted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), EDatabaseError::KeyViolation);
        }
    }
}

// The counter runs over the whole table and does not restart for each company. Posting for
// companies 1, 2, 1 gives the numbers 1, 2, 3; read back by key the rows are (1,1), (1,3), (2,2),
// hence 1, 3, 2.
TEST_F(TableTest, AutoIncInsideACompositeKeyTakesTheNextNumber)
{
    m_db->CreateTable(TableDef(QStringLiteral("ORDERS"))
                          .AddColumns(QStringLiteral("CompanyId INTEGER, OrderID AUTOINC, PoNumber CHAR(7)"))
                          .SetPrimaryKey({QStringLiteral("CompanyId"), QStringLiteral("OrderID")}));
    Table t(m_db, QStringLiteral("ORDERS"));
    t.Open();
    for (int company : {1, 2, 1}) {
        t.Append();
        t.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(company);
        t.Post();
    }
    t.First();
    std::vector<int> numbers;
    // Eof turns true when Next is called on the last row, not on reaching it, so the last order is
    // still collected.
    for (; !t.Eof(); t.Next())
        numbers.push_back(t.FieldByName(QStringLiteral("OrderID"))->AsInteger());
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 2}));
}

TEST_F(TableTest, LocateFindKeyAndFindNearest)
{
    auto t = OpenPeople(QStringLiteral("byCity"));
    const struct {
        const char* fields;
        QVariantList values;
        // The first flag ignores case, the second accepts a match on the beginning of the text.
        // "Ca" with only the second set misses carol because case still counts.
        LocateOptions options;
        int id; // 0: not found
    } cases[] = {
        {"City;Name", {QStringLiteral("Salem"), QStringLiteral("Dan")}, {}, 4},
        {"City", {QStringLiteral("Salem")}, {}, 1},                      // first in the current order
        {"City", {QStringLiteral("salem")}, {}, 0},
        {"City", {QStringLiteral("salem")}, {true, false}, 1},
        {"Name", {QStringLiteral("CA")}, {true, true}, 3},
        {"Name", {QStringLiteral("ca")}, {false, true}, 3},
        {"Name", {QStringLiteral("Ca")}, {false, true}, 0},
        {"City", {QString()}, {}, 5},                                     // blank matches blank
        {"Id", {4}, {}, 4},
    };
    for (const auto& c : cases) {
        // Each search starts from Id 5, the first row under byCity, which is why 5 is expected
        // when nothing is found.
        t->First();
        const bool found = t->Locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.id != 0) << c.fields;
        EXPECT_EQ(t->FieldByName(Id)->AsInteger(), c.id != 0 ? c.id : 5) << c.fields; // no move when not found
    }

    EXPECT_TRUE(t->FindKey({QStringLiteral("Boston"), QStringLiteral("carol")}));
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 3);
    // A key with fewer values than the index has fields matches on the leading ones and takes the
    // first such row: Ann before Dan.
    EXPECT_TRUE(t->FindKey({QStringLiteral("Salem")}));
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 1);
    EXPECT_FALSE(t->FindKey({QStringLiteral("Lynn")}));
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 1);
    t->FindNearest({QStringLiteral("Lynn")});
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 1); // Salem comes after Lynn
    t->FindNearest({QStringLiteral("Zz")});
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4); // past the end: the last row

    // In this state field writes build a search key and leave the current row alone. GotoKey
    // searches and returns to Browse; with Name unset, Boston alone finds bob.
    t->SetKey();
    t->FieldByName(City)->SetAsString(QStringLiteral("Boston"));
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 2);
    EXPECT_EQ(t->State(), DataSetState::Browse);
}

TEST_F(TableTest, RangesLimitTheRowsOnTheIndexFields)
{
    auto t = OpenPeople(QStringLiteral("byCity"));
    // Both ends are inclusive and compared in index order, City then Name. Boston/c to Salem/B
    // leaves out bob (below c) and Dan (above B), keeping carol and Ann. An empty list leaves that
    // end open, while a list holding a blank string is a real bound and selects only Eve.
    const struct {
        QVariantList start, end;
        std::vector<int> ids;
    } cases[] = {
        {{QStringLiteral("Salem")}, {QStringLiteral("Salem")}, {1, 4}},
        {{QStringLiteral("Boston"), QStringLiteral("c")}, {QStringLiteral("Salem"), QStringLiteral("B")}, {3, 1}},
        {{QStringLiteral("Boston"), QStringLiteral("c")}, {QStringLiteral("Salem"), QStringLiteral("Dan")}, {3, 1, 4}},
        {{QString()}, {QString()}, {5}},
        {{}, {QStringLiteral("Boston")}, {5, 2, 3}},
        {{QStringLiteral("Lynn")}, {QStringLiteral("Lynn")}, {}},
    };
    for (const auto& c : cases) {
        t->SetRange(c.start, c.end);
        EXPECT_EQ(Ids(*t), c.ids);
        EXPECT_EQ(t->RecordCount(), int(c.ids.size()));
    }
    t->SetRange({QStringLiteral("Salem")}, {QStringLiteral("Salem")});
    t->Edit();
    t->FieldByName(City)->SetAsString(QStringLiteral("Boston")); // leaves the range
    t->Post();
    // Ann drops out as soon as she is posted, and Dan, next in the range, becomes current. Lifting
    // the range brings back all five rows without moving off him.
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4);
    t->CancelRange();
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 4);
}

// The named columns of the row set, as walking the table would give them: in its order,
// within its range and record filter, without a row deleted behind its back.
TEST_F(TableTest, RowSetValuesFollowTheOrderRangeAndFilter)
{
    const auto values = [](Table& t) {
        QStringList rows;
        for (const QVariantList& row : t.RowSetValues({Id, City}))
            rows << row.at(0).toString() + u'/' + row.at(1).toString();
        return rows;
    };
    auto t = OpenPeople(QStringLiteral("byCity"));
    EXPECT_EQ(values(*t), (QStringList{"5/", "2/Boston", "3/Boston", "1/Salem", "4/Salem"}));
    t->SetRange({QStringLiteral("Boston")}, {QStringLiteral("Salem")});
    t->SetOnFilterRecord([](DataSet& ds) { return ds.FieldByName(Id)->AsInteger() != 3; });
    t->SetFiltered(true);
    // The range leaves 2, 3, 1, 4 and the predicate drops 3. Row 1 goes by SQL with no Refresh in
    // between, and RowSetValues must still leave it out.
    m_db->Execute(QStringLiteral("DELETE FROM PEOPLE WHERE Id = 1"));
    EXPECT_EQ(values(*t), (QStringList{"2/Boston", "4/Salem"}));
    EXPECT_EQ(ErrorCodeOf([&] { t->RowSetValues({QStringLiteral("NoSuchColumn")}); }), EDatabaseError::DataSetError);
}

TEST_F(TableTest, FiltersApplyWhileFiltered)
{
    auto t = OpenPeople();
    // SetFilter only stores the conditions, so the count stays 5 until SetFiltered turns them on.
    // From then on a new list takes effect at once, as the loop below relies on.
    t->SetFilter({{City, FilterOp::Equal, QStringLiteral("Salem")}});
    EXPECT_EQ(t->RecordCount(), 5);
    t->SetFiltered(true);
    EXPECT_EQ(Ids(*t), (std::vector<int>{1, 4}));
    // All conditions of a list must hold. Blank compares like a plain value: NotEqual Boston keeps
    // Eve, and NotEqual blank removes her, so with Id above 2 rows 3 and 4 remain.
    const struct {
        std::vector<FilterCondition> conditions;
        std::vector<int> ids;
    } cases[] = {
        {{{City, FilterOp::Equal, QString()}}, {5}},
        {{{City, FilterOp::NotEqual, QStringLiteral("Boston")}}, {1, 4, 5}},
        {{{City, FilterOp::NotEqual, QString()}, {Id, FilterOp::Greater, 2}}, {3, 4}},
        {{{Id, FilterOp::LessOrEqual, 2}, {Name, FilterOp::Equal, QStringLiteral("bob")}}, {2}},
    };
    for (const auto& c : cases) {
        t->SetFilter(c.conditions);
        EXPECT_EQ(Ids(*t), c.ids);
    }
    // The record predicate joins the column conditions.
    t->SetFilter({});
    t->SetOnFilterRecord([](DataSet& ds) { return ds.FieldByName(Name)->AsString().size() == 3; });
    t->First();
    EXPECT_EQ(Ids(*t), (std::vector<int>{1, 2, 4, 5}));
    t->Locate(Id, {4});
    t->Edit();
    // Six letters fail the predicate, so Post drops row 4 from view and row 5 becomes current.
    // Hidden rows are out of reach for Locate too, hence the failed search for Id 3.
    t->FieldByName(Name)->SetAsString(QStringLiteral("Daniel"));
    t->Post();
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 5);
    EXPECT_FALSE(t->Locate(Id, {3}));
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_F(TableTest, DetailFollowsItsMaster)
{
    m_db->CreateTable(TableDef(QStringLiteral("PETS"))
                          .AddColumns(QStringLiteral("OwnerId INTEGER, PetNo INTEGER, Pet CHAR(10)"))
                          .SetPrimaryKey({QStringLiteral("OwnerId"), QStringLiteral("PetNo")}));
    for (const auto& [owner, no, pet] : std::vector<std::tuple<int, int, const char*>>{
             {1, 1, "cat"}, {1, 2, "dog"}, {3, 1, "fish"}, {4, 1, "owl"}})
        m_db->Execute(QStringLiteral("INSERT INTO PETS (OwnerId, PetNo, Pet) VALUES (?, ?, ?)"),
                      {owner, no, QString::fromLatin1(pet)});

    auto people = OpenPeople();
    Table pets(m_db, QStringLiteral("PETS"));
    pets.SetIndexFieldNames(QStringLiteral("OwnerId;PetNo"));
    // OwnerId, the first index field, is matched with the master's key. The link says ID where the
    // column is Id, so case does not matter in field names. people is passed as a raw pointer and
    // declared first, so it outlives pets.
    pets.SetMasterSource(people.get(), QStringLiteral("ID"));
    int scrolls = 0;
    pets.SetAfterScroll([&](DataSet&) { ++scrolls; });
    pets.Open();
    std::vector<int> counts;
    for (people->First(); !people->Eof(); people->Next())
        counts.push_back(pets.RecordCount());
    EXPECT_EQ(counts, (std::vector<int>{2, 0, 1, 1, 0}));
    EXPECT_GE(scrolls, 5);

    // A new detail row takes the master's key.
    people->First();
    pets.Append();
    pets.FieldByName(QStringLiteral("PetNo"))->SetAsInteger(3);
    pets.Post();
    EXPECT_EQ(pets.RecordCount(), 3);
    EXPECT_EQ(pets.FieldByName(QStringLiteral("OwnerId"))->AsInteger(), 1);

    // While the master's controls are disabled the detail does not follow.
    people->DisableControls();
    // The count of 3 still belongs to owner 1 although the master stands on 5. EnableControls
    // brings the detail up to date, and owner 5 has no pets.
    people->Last();
    EXPECT_EQ(pets.RecordCount(), 3);
    people->EnableControls();
    EXPECT_EQ(pets.RecordCount(), 0);
}

TEST_F(TableTest, EventsAndCalculatedFields)
{
    Table t(m_db, QStringLiteral("PEOPLE"));
    t.AddCalcField(QStringLiteral("Label"), FieldType::String, 40);
    QStringList log;
    // Label is no column of PEOPLE: this handler works it out from the other fields, without the
    // table being put into Edit state.
    t.SetOnCalcFields([](DataSet& ds) {
        ds.FieldByName(QStringLiteral("Label"))->SetAsString(ds.FieldByName(Name)->AsString() + QStringLiteral(" of ") +
                                                             ds.FieldByName(City)->AsString());
    });
    t.SetOnNewRecord([&](DataSet& ds) {
        log << QStringLiteral("new");
        ds.FieldByName(City)->SetAsString(QStringLiteral("Lowell"));
    });
    // BeforePost may still change the row. The empty name becomes "(none)", and Label, read after
    // Post, shows it together with the city from OnNewRecord.
    t.SetBeforePost([&](DataSet& ds) {
        log << QStringLiteral("before post");
        if (ds.FieldByName(Name)->AsString().isEmpty())
            ds.FieldByName(Name)->SetAsString(QStringLiteral("(none)"));
    });
    t.SetAfterPost([&](DataSet&) { log << QStringLiteral("after post"); });
    t.SetBeforeDelete([&](DataSet&) { log << QStringLiteral("before delete"); });
    t.SetAfterDelete([&](DataSet&) { log << QStringLiteral("after delete"); });
    t.SetAfterCancel([&](DataSet&) { log << QStringLiteral("after cancel"); });
    t.SetBeforeEdit([&](DataSet&) { log << QStringLiteral("before edit"); });
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Label"))->AsString(), QStringLiteral("Ann of Salem"));
    t.Append();
    EXPECT_FALSE(t.Modified()); // values set by OnNewRecord do not count
    t.FieldByName(Id)->SetAsInteger(8);
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Label"))->AsString(), QStringLiteral("(none) of Lowell"));
    t.Edit();
    t.Cancel();
    t.Delete();
    EXPECT_EQ(log, (QStringList{QStringLiteral("new"), QStringLiteral("before post"), QStringLiteral("after post"),
                                QStringLiteral("before edit"), QStringLiteral("after cancel"),
                                QStringLiteral("before delete"), QStringLiteral("after delete")}));
    // A failing BeforePost keeps the row in edit state.
    t.SetBeforePost([](DataSet&) { throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("refused")); });
    t.Edit();
    t.FieldByName(Name)->SetAsString(QStringLiteral("X"));
    // The handler's exception passes through Post to the caller, and the Cancel below is what ends
    // the Edit state.
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(t.State(), DataSetState::Edit);
    t.Cancel();
}

// A bookmark follows the row, not its position. Renaming Ann to zz sends her to the end, so carol
// moves from place 3 to 2 and the mark still finds her.
TEST_F(TableTest, BookmarksSurviveEditsOfOtherRows)
{
    auto t = OpenPeople(QStringLiteral("byName"));
    t->Locate(Id, {3});
    const Bookmark mark = t->GetBookmark();
    t->First();
    t->Edit();
    t->FieldByName(Name)->SetAsString(QStringLiteral("zz"));
    t->Post();
    t->GotoBookmark(mark);
    EXPECT_EQ(t->FieldByName(Id)->AsInteger(), 3);
    t->Delete();
    EXPECT_FALSE(t->BookmarkValid(mark));
    EXPECT_THROW(t->GotoBookmark(mark), EDatabaseError);
}

// Changes made by SQL reach the open table at two points: Refresh reads the row set again, and
// Edit reads the current row again.
TEST_F(TableTest, RefreshShowsChangesOfOtherStations)
{
    auto t = OpenPeople();
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET Name = ? WHERE Id = ?"), {QStringLiteral("Ada"), 1});
    m_db->Execute(QStringLiteral("INSERT INTO PEOPLE (Id) VALUES (?)"), {0});
    t->Refresh();
    // The new row 0 sorts before row 1, yet the cursor stays on the record it had and does not
    // slip to the first place.
    EXPECT_EQ(t->FieldByName(Name)->AsString(), QStringLiteral("Ada"));
    EXPECT_EQ(t->RecordCount(), 6);
    // Edit reads the row afresh.
    m_db->Execute(QStringLiteral("UPDATE PEOPLE SET City = ? WHERE Id = ?"), {QStringLiteral("Lynn"), 1});
    t->Edit();
    EXPECT_EQ(t->FieldByName(City)->AsString(), QStringLiteral("Lynn"));
    t->Cancel();
}
