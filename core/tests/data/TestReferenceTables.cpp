/*
 * Exercises the reference module TdmPELLOXTbls, the address combos filled from it and the loading
 * of its files, over small tables in the TBLS folder. The fixture creates those tables first, then
 * a one-row Regt table for the combos to write to, and the module last. Tests insert rows by SQL
 * or write files, call the module or a combo helper, and read back table rows, combo state, Regt
 * fields and file names. GarTown is not created by the fixture, because making and loading it is
 * itself under test; tests that need it call EnsureGarTownTable or the start-up step first.
 */
#include "DataTablesTest.h"
#include "QStringPrinter.h"
#include "TestTables.h"
#include "components/TDBComboBox.h"
#include "components/ZipCodeCombos.h"
#include "data/TableBuilder.h"
#include "data/TdmPELLOXTbls.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/EInOutError.h"

#include <QDir>
#include <QFile>

// The reference module over a TBLS folder holding small tables of its own making (the
// shipped data are not used here), and a registration-like row in the data folder for
// the combos to be bound to.
class ReferenceModuleTest : public DataTablesTest {
protected:
    void SetUp() override
    {
        DataTablesTest::SetUp();
        auto tbls = Db(TblsFolder());
        // The table has no key, so nothing in it refuses a repeated ZipCode and ZipSeq pair. The
        // sequence numbers checked in the load tests come from the loader alone.
        tbls->CreateTable(db::TableDef("ZipCodes").AddColumns(
            "ZipCode CHAR(10), ZipSeq INTEGER, State CHAR(2), City CHAR(30), County CHAR(30)"));
        tbls->CreateTable(db::TableDef("MaTwnMap").AddColumns("City CHAR(50), Abbr CHAR(50)"));
        tbls->CreateTable(db::TableDef("MaIvType").AddColumns("Code CHAR(4), Description CHAR(30), RMVCode CHAR(4)"));
        tbls->CreateTable(db::TableDef("Mabodtyp").AddColumns(
            "RegType CHAR(3), UserBodyCode CHAR(4), BodyDescription CHAR(30), DMVDesc CHAR(30), Issuable CHAR(1)"));
        // Each transaction family has its own Req and Func pair, while the page columns RegTab,
        // TitTab and SalTab are shared between families. ValidationRulesSql picks one pair and one
        // page column.
        tbls->CreateTable(db::TableDef("MarValid").AddColumns(
            "FieldName CHAR(30), FieldDesc CHAR(40), Section INTEGER, FieldNum INTEGER, ScreenName CHAR(40), "
            "RegTab INTEGER, TitTab INTEGER, SalTab INTEGER, RegReq CHAR(2), RegFunc INTEGER, RenReq CHAR(2), "
            "RenFunc INTEGER, PCReq CHAR(2), PCFunc INTEGER, ReiReq CHAR(2), ReiFunc INTEGER, DupRegReq CHAR(2), "
            "DupRegFunc INTEGER, DupReq CHAR(2), DupFunc INTEGER, TitleReq CHAR(2), TitleFunc INTEGER, "
            "SalReq CHAR(2), SalFunc INTEGER"));
        // The only mapped town. GetCityAbbr and the garage files turn the long name into the short
        // one; a town without a row here keeps its name.
        Exec("INSERT INTO MaTwnMap VALUES ('MANCHESTER BY THE SEA', 'MANCHESTER')");

        Db(DataFolder())->CreateTable(db::TableDef("Regt")
                                          .AddColumns("RegtId AUTOINC, City CHAR(50), State CHAR(2), Garage CHAR(50)")
                                          .SetPrimaryKey({"RegtId"}));
        m_regt = std::make_unique<db::Table>(Db(DataFolder()), "Regt");
        m_regt->Open();
        // One empty row is posted, which leaves the table in Browse state. Tests can then tell
        // whether a helper has put the row into Edit state.
        m_regt->Append();
        m_regt->Post();

        m_tbls = std::make_unique<TdmPELLOXTbls>(TblsFolder());
    }
    void TearDown() override
    {
        // The module and the Regt table work on databases in the base fixture's folders, so both
        // are released before its TearDown runs.
        m_tbls.reset();
        m_regt.reset();
        DataTablesTest::TearDown();
    }

    // Runs on the TBLS database, not on the data folder where Regt lives. Values are bound to the
    // question marks in order.
    void Exec(const QString& sql, const QVariantList& values = {}) { Db(TblsFolder())->Execute(sql, values); }
    int Count(const QString& table)
    {
        db::Query q(Db(TblsFolder()), "SELECT COUNT(*) FROM " + table);
        q.Open();
        // COUNT(*) gives one row even for an empty table, so the field is read without checking
        // for the end.
        return q.FieldAt(0)->AsInteger();
    }
    // Rows of a query, the columns of each joined by "|".
    QStringList Rows(const QString& sql) { return QueryRows(Db(TblsFolder()), sql, QLatin1Char('|')); }
    QStringList GarTownRows()
    {
        // Ordering by GarageId lists rows as they were added, and a renamed garage keeps its
        // place. An empty Source shows as a trailing "|".
        return Rows("SELECT City, Garage, Code, ZipCode, Source FROM GarTown ORDER BY GarageId");
    }
    void AddGarTown(const QString& city, const QString& garage, const QString& zip, int code = 1)
    {
        // Source 'F' is the marker that loaded files leave, so these rows look like loaded ones.
        // The default code of 1 differs from the codes in the update file, which shows whether a
        // rename touches it.
        Exec("INSERT INTO GarTown (City, Garage, Code, ZipCode, Source) VALUES (?, ?, ?, ?, 'F')",
             {city, garage, code, zip});
    }
    void AddZip(const QString& zip, int seq, const QString& state, const QString& city)
    {
        // The fixed county tells these rows from loaded ones, which bring their county from the
        // file.
        Exec("INSERT INTO ZipCodes VALUES (?, ?, ?, ?, 'COUNTY')", {zip, seq, state, city});
    }
    // Aborts every insert into the table whose column holds the value.
    void FailInsertsOf(const QString& table, const QString& column, const QString& value)
    {
        // RAISE(ABORT) undoes the refused statement but not the earlier ones of the same
        // transaction, so rows loaded before it vanish only if the loader rolls back. The names
        // and the value are pasted in because a trigger cannot hold bound parameters. The trigger
        // is named after its table, so a second call for the same table would clash.
        Exec(QStringLiteral("CREATE TRIGGER Fail%1 BEFORE INSERT ON %1 WHEN NEW.%2 = '%3' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(table, column, value));
    }
    QStringList TblsFiles() const
    {
        // QDir::Files leaves out folders, such as one that a test puts in the way of a backup
        // name.
        QStringList files = QDir(TblsFolder()).entryList({"*.CSV", "*.csv", "*.BAK", "*.bak"}, QDir::Files);
        files.sort();
        return files;
    }
    QString Value(const QString& field) const { return m_regt->FieldByName(field)->AsString(); }
    void SetValue(const QString& field, const QString& value)
    {
        // Edit is called from Browse only, so several fields can be set in one pending edit.
        // Nothing is posted here: the caller must Post or Cancel.
        if (m_regt->State() == db::DataSetState::Browse)
            m_regt->Edit();
        m_regt->FieldByName(field)->SetAsString(value);
    }

    std::unique_ptr<db::Table> m_regt;
    std::unique_ptr<TdmPELLOXTbls> m_tbls;
};

namespace {

// The combos of one address panel, bound to the test row.
struct AddressCombos {
    TDBComboBox city, state, garage;
    // A null row gives combos without fields. Otherwise the combos are bound to the caller's
    // dataset, which they do not own.
    explicit AddressCombos(db::DataSet* row)
    {
        city.SetDataSource(row, "City");
        state.SetDataSource(row, "State");
        garage.SetDataSource(row, "Garage");
    }
};

} // namespace

// --- validation rules ---

TEST_F(ReferenceModuleTest, ValidationQueryTakesTheColumnsOfTheTransactionFamily)
{
    struct Case {
        QString transType, req, func, page;
    };
    // A type with no family of its own, including an empty one, falls back to the Reg columns. The
    // last case shows that the type only selects column names and never becomes part of the SQL.
    const Case cases[] = {
        {"S", "RenReq", "RenFunc", "RegTab"},      {"CP", "PCReq", "PCFunc", "RegTab"},
        {"RI", "ReiReq", "ReiFunc", "RegTab"},     {"DR", "DupRegReq", "DupRegFunc", "RegTab"},
        {"LR", "DupReq", "DupFunc", "RegTab"},     {"L", "TitleReq", "TitleFunc", "TitTab"},
        {"LS", "SalReq", "SalFunc", "SalTab"},     {"NA", "RegReq", "RegFunc", "RegTab"},
        {"TA", "RegReq", "RegFunc", "RegTab"},     {"NR", "RegReq", "RegFunc", "RegTab"},
        {"", "RegReq", "RegFunc", "RegTab"},       {"S; DROP TABLE MarValid", "RegReq", "RegFunc", "RegTab"},
    };
    // The renewal's text, as every family has it with its own columns.
    const QString renewal = "SELECT FieldName, FieldDesc, RenReq as Req, Section, FieldNum, ScreenName, RegTab, "
                            "RenFunc as Func\n"
                            "from MarValid\n"
                            "where RenReq <> '' or RenFunc > 0\n"
                            "order by RegTab, FieldDesc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType.toStdString());
        QString expected = renewal;
        // Every occurrence is replaced, in the WHERE and ORDER BY as well. For "L" the text ends
        // up with TitleReq, TitleFunc and TitTab, sorted by TitTab. No replacement contains a
        // later search text, so the order of the three calls does not matter.
        expected.replace("RenReq", c.req).replace("RenFunc", c.func).replace("RegTab", c.page);
        EXPECT_EQ(TdmPELLOXTbls::ValidationRulesSql(c.transType), expected);
    }
}

TEST_F(ReferenceModuleTest, ValidationRulesListTheFamilysFieldsInPageOrder)
{
    // FieldName, FieldDesc, Section, FieldNum, RegTab/TitTab/SalTab, RegReq/RegFunc,
    // RenReq/RenFunc, TitleReq/TitleFunc, SalReq/SalFunc.
    Exec("INSERT INTO MarValid (FieldName, FieldDesc, Section, FieldNum, ScreenName, RegTab, TitTab, SalTab, "
         "RegReq, RegFunc, RenReq, RenFunc, TitleReq, TitleFunc, SalReq, SalFunc) VALUES "
         "('OwnerCity', 'Owner city', 1, 5, 'odsfOwnerCity', 1, 2, 3, 'R', 0, NULL, 12, 'R', 0, NULL, 0),"
         "('VehVIN', 'VIN', 3, 1, 'odsfVehVIN', 0, 0, 0, 'R', 7, NULL, 0, NULL, 7, 'R', 0),"
         "('PlateNo', 'Plate', 4, 2, 'odsfPlateNo', 0, 1, 0, NULL, 49, NULL, 0, NULL, 0, NULL, 0),"
         "('Spare', 'Aaa unused', 9, 9, 'odsfSpare', 0, 0, 0, NULL, 0, NULL, NULL, NULL, 0, '', 0)");
    struct Case {
        QString transType;
        QString page;
        QStringList rows; // FieldName|Req|Func|page, in order
    };
    // A field is listed when its Req is not blank or its Func is above 0; NULL satisfies neither
    // test. For "NA", Plate (49) and VIN (R) share page 0 and sort by description, then Owner city
    // follows on page 1. Spare meets neither condition in any family, although its description
    // would sort first. "CP" has only NULLs, which gives an open but empty result.
    const Case cases[] = {
        {"NA", "RegTab", {"PlateNo||49|0", "VehVIN|R|7|0", "OwnerCity|R|0|1"}},
        {"S", "RegTab", {"OwnerCity||12|1"}},
        {"L", "TitTab", {"VehVIN||7|0", "OwnerCity|R|0|2"}},
        {"LS", "SalTab", {"VehVIN|R|0|0"}},
        {"CP", "RegTab", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transType.toStdString());
        db::Query* rules = m_tbls->OpenValidationRules(c.transType);
        // The result is the module's own query, reopened for each type. A pointer kept from an
        // earlier call therefore shows the rules of the latest one.
        ASSERT_EQ(rules, m_tbls->qryValidation());
        QStringList columns;
        for (int i = 0; i < rules->FieldCount(); ++i)
            columns << rules->FieldAt(i)->FieldName();
        // Req and Func are aliases, so a caller reads them the same way for every family. The page
        // column keeps its own name and has to be asked for by it.
        EXPECT_EQ(columns, (QStringList{"FieldName", "FieldDesc", "Req", "Section", "FieldNum", "ScreenName", c.page, "Func"}));
        QStringList rows;
        for (; !rules->Eof(); rules->Next())
            rows << QStringList{rules->FieldByName("FieldName")->AsString(), rules->FieldByName("Req")->AsString(),
                                rules->FieldByName("Func")->AsString(), rules->FieldByName(c.page)->AsString()}
                        .join('|');
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ReferenceModuleTest, ScreenNameAndPageComeFromTheFamilysPageColumn)
{
    // One field with a different page number in each page column, so the number returned tells
    // which column was read.
    Exec("INSERT INTO MarValid (FieldName, Section, FieldNum, ScreenName, RegTab, TitTab, SalTab) "
         "VALUES ('OwnerCity', 1, 5, 'odsfOwnerCity', 1, 2, 3)");
    struct Case {
        QString transType;
        int page;
    };
    for (const Case& c : {Case{"NA", 1}, Case{"S", 1}, Case{"LR", 1}, Case{"L", 2}, Case{"LS", 3}}) {
        SCOPED_TRACE(c.transType.toStdString());
        QString screen;
        // Neither this value nor the empty screen name can pass for an answer, so both must have
        // been set by the call.
        int page = -1;
        EXPECT_TRUE(m_tbls->GetScreenName(1, 5, c.transType, screen, page));
        EXPECT_EQ(screen, "odsfOwnerCity");
        EXPECT_EQ(page, c.page);
    }
    QString screen = "untouched";
    int page = 7;
    // Section 1 has no field 6. A failed search returns false and leaves both output arguments as
    // the caller had set them.
    EXPECT_FALSE(m_tbls->GetScreenName(1, 6, "NA", screen, page));
    EXPECT_EQ(screen, "untouched");
    EXPECT_EQ(page, 7);
}

// --- look-ups ---

TEST_F(ReferenceModuleTest, LookUpsGiveTheirValueOrTheirFallback)
{
    Exec("INSERT INTO MaIvType VALUES ('PASW', 'Passenger white', 'PAS'), ('CMB', 'Combination', 'CMB')");
    // The three rows cover Issuable as 'Y', as NULL and as another letter.
    Exec("INSERT INTO Mabodtyp (RegType, UserBodyCode, Issuable) VALUES "
         "('PAS', 'SEDN', 'Y'), ('COM', 'PKUP', NULL), ('TRL', 'BOAT', 'X')");

    EXPECT_EQ(m_tbls->GetRMVPlateType("PASW"), "PAS");
    EXPECT_EQ(m_tbls->GetRMVPlateType("ZZZ"), "");
    EXPECT_EQ(m_tbls->GetRMVPlateType(""), "");
    EXPECT_EQ(m_tbls->GetRMVPlateType("' OR ''='"), ""); // a value, never SQL

    // Back from the RMV's type: the code it was sent for, else the type's first code.
    Exec("INSERT INTO MaIvType VALUES ('PASX', 'Passenger special', 'PAS')");
    // Two codes now share the RMV type PAS, and the one it was sent for is preferred even though
    // PASW was entered first.
    EXPECT_EQ(m_tbls->GetKELBPlateType("PAS", "PASX"), "PASX");
    // CMB is a known code but belongs to another RMV type, so it does not count and the first code
    // of PAS is taken.
    EXPECT_EQ(m_tbls->GetKELBPlateType("PAS", "CMB"), "PASW");
    EXPECT_EQ(m_tbls->GetKELBPlateType("PAS", ""), "PASW");
    // Without a row for the RMV type there is no fallback: the code it was sent for is not handed
    // back.
    EXPECT_EQ(m_tbls->GetKELBPlateType("ZZZ", "PASW"), "");
    EXPECT_EQ(m_tbls->GetKELBPlateType("", "PASW"), "");

    EXPECT_EQ(m_tbls->GetRegTypeForBody("SEDN"), "PAS");
    EXPECT_EQ(m_tbls->GetRegTypeForBody("PKUP"), "COM"); // a blank Issuable is issuable
    EXPECT_EQ(m_tbls->GetRegTypeForBody("BOAT"), "");    // not issuable
    EXPECT_EQ(m_tbls->GetRegTypeForBody("NONE"), "");

    EXPECT_EQ(m_tbls->GetCityAbbr("MANCHESTER BY THE SEA"), "MANCHESTER");
    // A town that is not mapped comes back unchanged.
    EXPECT_EQ(m_tbls->GetCityAbbr("BOSTON"), "BOSTON");
}

TEST_F(ReferenceModuleTest, DatasetsKeepTheirOrderFilterAndMaster)
{
    auto tbls = Db(TblsFolder());
    // These tables are created after the module was constructed. That is early enough because the
    // datasets on them are opened further down.
    tbls->CreateTable(db::TableDef("Maivstat").AddColumns("IvStatCd CHAR(1), IvStatDesc CHAR(12)"));
    tbls->CreateTable(db::TableDef("MaIvCode").AddColumns("IvTagType CHAR(4), IvDescription CHAR(30)"));
    tbls->CreateTable(db::TableDef("MaIvSer").AddColumns("IvTagType CHAR(4), IvSeries CHAR(5), IvDescription CHAR(30)"));
    Exec("INSERT INTO Maivstat VALUES ('A','Available'), ('I','Issued'), ('R','Reserved'), ('D','Damaged'), "
         "('M','Missing')");
    Exec("INSERT INTO MaIvCode VALUES ('PAS', 'Passenger'), ('DEC', 'Decal')");
    Exec("INSERT INTO MaIvSer VALUES ('PAS', 'PAS', 'Passenger'), ('DEC', '2025', 'Decal 2025'), "
         "('DEC', '2024', 'Decal 2024')");

    // The statuses a clerk may set: reserved and issued are the program's own.
    db::Table* statuses = m_tbls->IvStatusInvTbl();
    statuses->Open();
    QStringList codes;
    for (; !statuses->Eof(); statuses->Next())
        codes << statuses->FieldByName("IvStatCd")->AsString();
    // Sorted here because the test is about which statuses pass the filter, not about their order.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A", "D", "M"}));
    statuses->Close();

    // The series follow the kind chosen.
    db::Query* kinds = m_tbls->sqIvCode();
    db::Table* series = m_tbls->sqIvSeries();
    kinds->Open();
    series->Open();
    auto seriesShown = [&] {
        QStringList shown;
        // Each pass starts with First, because the previous one left the table at its end.
        for (series->First(); !series->Eof(); series->Next())
            shown << series->FieldByName("IvSeries")->AsString();
        return shown;
    };
    // PAS was inserted before DEC, so DEC coming first shows that the query sorts its rows.
    EXPECT_EQ(kinds->FieldByName("IvTagType")->AsString(), "DEC");
    // Only the series of the current kind appear, and in order: 2025 was inserted before 2024.
    EXPECT_EQ(seriesShown(), (QStringList{"2024", "2025"}));
    // Moving the master is enough. The series table is not reopened, yet its next reading shows
    // the rows of PAS.
    kinds->Next();
    EXPECT_EQ(seriesShown(), QStringList{"PAS"});
    series->Close();
    kinds->Close();
}

// --- combos ---

TEST_F(ReferenceModuleTest, ZipCodeFillsTheTownsAndStatesOfTheZip)
{
    // Stored out of ZipSeq order on purpose.
    AddZip("02467", 3, "MA", "NEWTON");
    AddZip("02467", 1, "MA", "CHESTNUT HILL");
    AddZip("02467", 2, "MA", "BROOKLINE");
    AddZip("01001", 1, "MA", "AGAWAM");
    // This zip code lies in two states, which makes the state a choice of its own.
    AddZip("02861", 1, "RI", "PAWTUCKET");
    AddZip("02861", 2, "MA", "ATTLEBORO");

    struct Case {
        const char* name;
        QString zip, earlierCity, earlierState;
        QStringList cities;
        QString city;
        TDBComboBox::TComboBoxStyle cityStyle;
        QStringList states;
        QString state;
        TDBComboBox::TComboBoxStyle stateStyle;
    };
    const auto DD = TDBComboBox::csDropDown;
    // The expected style depends on the number of choices: csSimple when there is exactly one,
    // csDropDown when there are several.
    const auto SI = TDBComboBox::csSimple;
    const QStringList newton{"CHESTNUT HILL", "BROOKLINE", "NEWTON"};
    // An earlier value is kept if the zip code has it. Otherwise the town falls back to the first
    // by ZipSeq, but the state is left blank when there are several: 02861 gives PAWTUCKET with no
    // state unless MA was there before. For " 01001-1234" the blanks and the part after the hyphen
    // do not count, and 01001 is looked up.
    const Case cases[] = {
        {"first town by ZipSeq", "02467", "", "", newton, "CHESTNUT HILL", DD, {"MA"}, "MA", SI},
        {"earlier town kept", "02467", "NEWTON", "MA", newton, "NEWTON", DD, {"MA"}, "MA", SI},
        {"earlier town not of the zip", "02467", "BOSTON", "", newton, "CHESTNUT HILL", DD, {"MA"}, "MA", SI},
        {"one town", "01001", "", "", {"AGAWAM"}, "AGAWAM", SI, {"MA"}, "MA", SI},
        {"zip+4 and blanks", " 01001-1234", "", "", {"AGAWAM"}, "AGAWAM", SI, {"MA"}, "MA", SI},
        {"two states, earlier one", "02861", "", "MA", {"PAWTUCKET", "ATTLEBORO"}, "PAWTUCKET", DD, {"RI", "MA"}, "MA", DD},
        {"two states, none earlier", "02861", "", "", {"PAWTUCKET", "ATTLEBORO"}, "PAWTUCKET", DD, {"RI", "MA"}, "", DD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddressCombos form(m_regt.get());
        SetValue("City", c.earlierCity);
        SetValue("State", c.earlierState);
        // The earlier values are put into the combos as well as the fields, so both agree before
        // the call.
        form.city.SetText(c.earlierCity);
        form.state.SetText(c.earlierState);

        // The garage combo is left out here: a null combo is allowed and its part is skipped.
        EXPECT_TRUE(FillFromZipCode(*m_tbls, c.zip, &form.city, nullptr, &form.state));
        EXPECT_EQ(form.city.Items(), c.cities);
        EXPECT_EQ(Value("City"), c.city);
        EXPECT_EQ(form.city.Text(), c.city);
        EXPECT_EQ(form.city.Style(), c.cityStyle);
        EXPECT_EQ(form.state.Items(), c.states);
        EXPECT_EQ(Value("State"), c.state);
        EXPECT_EQ(form.state.Style(), c.stateStyle);
        // Drops the pending edit so that the next case starts from the stored, empty row.
        m_regt->Cancel();
    }
}

TEST_F(ReferenceModuleTest, UnknownZipClearsEveryChoiceAndField)
{
    m_tbls->EnsureGarTownTable();
    AddZip("01001", 1, "MA", "AGAWAM");
    AddGarTown("AGAWAM", "FEEDING HILLS", "01030");
    // AGAWAM has two garages, and this one carries the zip code looked up below, so it is the one
    // chosen.
    AddGarTown("AGAWAM", "AGAWAM", "01001");
    AddressCombos form(m_regt.get());
    ASSERT_TRUE(FillFromZipCode(*m_tbls, "01001", &form.city, &form.garage, &form.state));
    ASSERT_EQ(Value("Garage"), "AGAWAM");
    // The values are posted so that the unknown zip code has stored values to clear, not just a
    // pending edit.
    m_regt->Post();

    EXPECT_FALSE(FillFromZipCode(*m_tbls, "99999", &form.city, &form.garage, &form.state));
    // All three combos return to an empty drop-down, including town and state, which had a single
    // choice each before.
    for (TDBComboBox* combo : {&form.city, &form.state, &form.garage}) {
        SCOPED_TRACE(combo->DataField().toStdString());
        EXPECT_TRUE(combo->Items().isEmpty());
        EXPECT_EQ(combo->Text(), "");
        EXPECT_EQ(combo->Style(), TDBComboBox::csDropDown);
        EXPECT_EQ(Value(combo->DataField()), "");
    }

    // An empty zip code does nothing at all.
    m_regt->Cancel();
    // The clearing above was never posted. After the cancel the row holds its stored values again,
    // and the town is replaced by one that can be recognised.
    SetValue("City", "KEPT");
    m_regt->Post();
    EXPECT_FALSE(FillFromZipCode(*m_tbls, "   ", &form.city, &form.garage, &form.state));
    EXPECT_EQ(Value("City"), "KEPT");
    // The row is still browsing, so the call did not even begin an edit.
    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
}

TEST_F(ReferenceModuleTest, ZipOfATownWithOneGarageChoosesIt)
{
    m_tbls->EnsureGarTownTable();
    AddZip("01060", 1, "MA", "NORTHAMPTON");
    // The zip code has two towns. NORTHAMPTON comes first by ZipSeq, and the garages are those of
    // the town chosen, so FLORENCE is not offered as a garage.
    AddZip("01060", 2, "MA", "FLORENCE");
    AddGarTown("NORTHAMPTON", "NORTHAMPTON", "01060");
    AddGarTown("FLORENCE", "FLORENCE", "01062");
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "without fields");
        // With a null row the combos must still take their lists and texts, although there is no
        // field to write to.
        AddressCombos form(bound ? m_regt.get() : nullptr);
        EXPECT_TRUE(FillFromZipCode(*m_tbls, "01060", &form.city, &form.garage, &form.state));
        EXPECT_EQ(form.city.Text(), "NORTHAMPTON");
        EXPECT_EQ(form.garage.Items(), QStringList{"NORTHAMPTON"});
        EXPECT_EQ(form.garage.Style(), TDBComboBox::csSimple);
        EXPECT_EQ(form.garage.Text(), "NORTHAMPTON");
        // In the pass without fields the row in Regt must stay untouched.
        EXPECT_EQ(Value("Garage"), bound ? "NORTHAMPTON" : "");
        m_regt->Cancel();
    }
}

TEST_F(ReferenceModuleTest, GaragesOfATownChooseCurrentThenZipThenTheOnlyOne)
{
    m_tbls->EnsureGarTownTable();
    AddGarTown("SPRINGFIELD", "HAMPDEN", "01101");
    AddGarTown("SPRINGFIELD", "EAST SPRINGFIELD", "01151");
    // HAMPDEN appears twice with different zip codes. The list offers it once, at its first
    // position, but both zip codes must still lead to it.
    AddGarTown("SPRINGFIELD", "HAMPDEN", "01109");
    AddGarTown("SPRINGFIELD", "INDIAN ORCHARD", "01151");
    AddGarTown("WORCESTER", "WORCESTER", "01601");

    struct Case {
        const char* name;
        QString city, zip, current;
        bool found;
        QStringList items;
        QString chosen;
        TDBComboBox::TComboBoxStyle style;
    };
    const QStringList springfield{"HAMPDEN", "EAST SPRINGFIELD", "INDIAN ORCHARD"};
    const auto DD = TDBComboBox::csDropDown;
    // The current garage wins if it belongs to the town, then the garage of the zip code, then an
    // only garage. For 01151 both EAST SPRINGFIELD and INDIAN ORCHARD match and the later one is
    // taken. With 09999 nothing matches and several remain, so the field is cleared. In a town
    // without garages the old value goes as well.
    const Case cases[] = {
        {"current garage kept", "SPRINGFIELD", "01101", "INDIAN ORCHARD", true, springfield, "INDIAN ORCHARD", DD},
        {"last garage of the zip", "SPRINGFIELD", "01151", "", true, springfield, "INDIAN ORCHARD", DD},
        // The zip's row repeats a garage listed earlier: that garage, not the last listed.
        {"zip of a repeated garage", "SPRINGFIELD", "01109", "", true, springfield, "HAMPDEN", DD},
        {"no garage of the zip", "SPRINGFIELD", "09999", "", true, springfield, "", DD},
        {"current not a garage of the town", "SPRINGFIELD", "01101", "ELSEWHERE", true, springfield, "HAMPDEN", DD},
        {"only garage", "WORCESTER", "", "", true, {"WORCESTER"}, "WORCESTER", TDBComboBox::csSimple},
        {"town without garages", "NOWHERE", "01101", "OLD", false, {}, "", DD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddressCombos form(m_regt.get());
        // The current garage is supplied through the posted field alone; the test sets no text in
        // the combo.
        SetValue("Garage", c.current);
        m_regt->Post();
        // The result says whether the town has garages, not whether one was chosen: it is true for
        // zip 09999, where the field ends up empty.
        EXPECT_EQ(FillGaragesForCity(*m_tbls, c.city, c.zip, &form.garage), c.found);
        EXPECT_EQ(form.garage.Items(), c.items);
        EXPECT_EQ(Value("Garage"), c.chosen);
        EXPECT_EQ(form.garage.Style(), c.style);
        m_regt->Cancel();
    }
}

TEST_F(ReferenceModuleTest, ComboChoiceReachesItsFieldOnlyWhenItDiffers)
{
    struct Case {
        const char* name;
        TDBComboBox::TComboBoxStyle style;
        int index;
        QString typed;
        bool clear;
        QString field;
    };
    // In csSimple the text counts, in the list styles only the selected item. The clear case has
    // ALPHA selected and still empties the field, so the flag overrides the choice.
    const Case cases[] = {
        {"simple: the text", TDBComboBox::csSimple, -1, "TYPED", false, "TYPED"},
        {"drop-down: the selected item", TDBComboBox::csDropDown, 1, "", false, "BETA"},
        {"drop-down: typed text is no choice", TDBComboBox::csDropDown, -1, "TYPED", false, ""},
        {"list: the selected item", TDBComboBox::csDropDownList, 0, "", false, "ALPHA"},
        {"clear", TDBComboBox::csSimple, 0, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue("Garage", "BEFORE");
        m_regt->Post();
        TDBComboBox combo;
        combo.SetDataSource(m_regt.get(), "Garage");
        combo.AddItem("ALPHA");
        combo.AddItem("BETA");
        combo.SetStyle(c.style);
        combo.SetItemIndex(c.index);
        // The text is set for the typed cases only, so the other cases keep the item selected by
        // index.
        if (!c.typed.isEmpty())
            combo.SetText(c.typed);
        SyncComboField(&combo, c.clear);
        EXPECT_EQ(Value("Garage"), c.field);
        // Every expected value differs from "BEFORE", so each case has to begin an edit.
        // SyncComboField leaves the posting to its caller.
        EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);
        m_regt->Cancel();
    }

    // The same value: the row is not put into edit state.
    SetValue("Garage", "ALPHA");
    m_regt->Post();
    TDBComboBox combo;
    combo.SetDataSource(m_regt.get(), "Garage");
    combo.AddItem("ALPHA");
    combo.SetItemIndex(0);
    // Field and selected item are both ALPHA, so there is nothing to write.
    SyncComboField(&combo, false);
    EXPECT_EQ(m_regt->State(), db::DataSetState::Browse);
}

TEST_F(ReferenceModuleTest, TypedGarageBecomesAChoiceOfItsTown)
{
    m_tbls->EnsureGarTownTable();
    struct Case {
        const char* name;
        QStringList items;
        QString typed, city, zip;
        bool stored;
        TDBComboBox::TComboBoxStyle style;
    };
    // A garage is stored only if a name, a town and a zip code are all given and the name is not
    // yet in the list. The style turns to csSimple when the new garage is the only choice; in the
    // refused cases it stays as it was.
    const Case cases[] = {
        {"new beside others", {"HAMPDEN"}, "FOREST PARK", "SPRINGFIELD", "01108", true, TDBComboBox::csDropDown},
        {"first of the town", {}, "AGAWAM", "AGAWAM", "01001", true, TDBComboBox::csSimple},
        {"already a choice", {"HAMPDEN"}, "HAMPDEN", "SPRINGFIELD", "01108", false, TDBComboBox::csDropDown},
        {"nothing typed", {"HAMPDEN"}, "", "SPRINGFIELD", "01108", false, TDBComboBox::csDropDown},
        {"no town", {}, "FOREST PARK", "", "01108", false, TDBComboBox::csDropDown},
        {"no zip", {}, "FOREST PARK", "SPRINGFIELD", "", false, TDBComboBox::csDropDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case. "Already a choice" is therefore decided by the items
        // of the combo, not by a row in GarTown.
        Exec("DELETE FROM GarTown");
        TDBComboBox garage;
        for (const QString& item : c.items)
            garage.AddItem(item);
        garage.SetText(c.typed);
        AddGarageTown(*m_tbls, &garage, c.city, c.zip);
        if (c.stored) {
            // A typed garage gets code 0 and an empty source marker.
            EXPECT_EQ(GarTownRows(), QStringList{c.city + "|" + c.typed + "|0|" + c.zip + "|"});
            EXPECT_EQ(garage.Items(), c.items + QStringList{c.typed});
            EXPECT_EQ(garage.Text(), c.typed);
            // The new garage is appended at the end of the list and selected there.
            EXPECT_EQ(garage.ItemIndex(), garage.ItemCount() - 1);
        } else {
            EXPECT_TRUE(GarTownRows().isEmpty());
            EXPECT_EQ(garage.Items(), c.items);
        }
        EXPECT_EQ(garage.Style(), c.style);
        // The garage table was closed before the call and must be closed again afterwards, whether
        // or not a row was stored.
        EXPECT_FALSE(m_tbls->GarCountyTbl()->Active());
    }

    // An open garage table stays open and shows the new row.
    Exec("DELETE FROM GarTown");
    m_tbls->GarCountyTbl()->Open();
    TDBComboBox garage;
    garage.SetText("FOREST PARK");
    AddGarageTown(*m_tbls, &garage, "SPRINGFIELD", "01108");
    EXPECT_TRUE(m_tbls->GarCountyTbl()->Active());
    // The open table counts the new row without being reopened by the caller.
    EXPECT_EQ(m_tbls->GarCountyTbl()->RecordCount(), 1);
    m_tbls->GarCountyTbl()->Close();
}

TEST_F(ReferenceModuleTest, GarageThatCannotBeStoredIsNotOffered)
{
    m_tbls->EnsureGarTownTable();
    // The trigger makes the database refuse this one name, so the failure comes from the insert
    // itself and not from a check on the input.
    FailInsertsOf("GarTown", "Garage", "REFUSED");
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "table open" : "table closed");
        if (open)
            m_tbls->GarCountyTbl()->Open();
        TDBComboBox garage;
        garage.AddItem("HAMPDEN");
        garage.SetText("REFUSED");
        // The refused insert must not come out as an exception, which would fail the test here.
        AddGarageTown(*m_tbls, &garage, "SPRINGFIELD", "01108");
        EXPECT_EQ(garage.Items(), QStringList{"HAMPDEN"});
        EXPECT_TRUE(GarTownRows().isEmpty());
        EXPECT_EQ(m_tbls->GarCountyTbl()->Active(), open);
        if (open) {
            // A row left half-inserted would keep the table in Insert state, so the failed row has
            // to be cancelled as well.
            EXPECT_EQ(m_tbls->GarCountyTbl()->State(), db::DataSetState::Browse);
        }
        m_tbls->GarCountyTbl()->Close();
    }
    // The clerk is not asked or told anything about the failure.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// --- GarTown and its files ---

TEST_F(ReferenceModuleTest, MissingGarTownIsCreatedAndTakesTheGarageFileOnce)
{
    WriteFile(TblsFolder() + "Gar_Town.csv", // the name is matched ignoring case
              "CITY,GARAGE,CODE,ZIPCODE,ACTION\r\n"
              "Springfield,Hampden,12,01101,A\r\n"
              "\r\n"
              "MANCHESTER BY THE SEA,MANCHESTER, x7 ,01944\r\n" // town mapped, code not a number
              "BOSTON,ROXBURY,3,02119,D\r\n");                // the full file adds every line
    WriteFile(TblsFolder() + "GAR_TOWN.bak", "an earlier file");

    // True means that the table was created by this call.
    EXPECT_TRUE(m_tbls->EnsureGarTownTable());
    ExpectLayout(TblsFolder(), "GarTown");
    // The heading and the blank line give no rows, names are stored in upper case, and a code that
    // is not a number becomes 0. A line without an action is accepted, and the D of the last line
    // is ignored.
    EXPECT_EQ(GarTownRows(), (QStringList{"SPRINGFIELD|HAMPDEN|12|01101|F", "MANCHESTER|MANCHESTER|0|01944|F",
                                          "BOSTON|ROXBURY|3|02119|F"}));
    // The backup keeps the spelling of the loaded file and replaces the older one, whose name
    // differs only in case.
    EXPECT_EQ(TblsFiles(), QStringList{"Gar_Town.BAK"});
    EXPECT_TRUE(ReadFile(TblsFolder() + "Gar_Town.BAK").startsWith("CITY,GARAGE"));
    // The marker 'F' applies during the load only. Left set, it would also mark garages typed
    // later.
    EXPECT_EQ(m_tbls->SourceMarker(), "");

    // The table exists now: the full file is not loaded again.
    WriteFile(TblsFolder() + "GAR_TOWN.CSV", "WORCESTER,WORCESTER,1,01601\r\n");
    // The result is false because the table was already there, and the WORCESTER line stays
    // unread.
    EXPECT_FALSE(m_tbls->EnsureGarTownTable());
    EXPECT_EQ(Count("GarTown"), 3);

    // A clerk's garage carries no source marker.
    TDBComboBox garage;
    garage.SetText("FOREST PARK");
    AddGarageTown(*m_tbls, &garage, "SPRINGFIELD", "01108");
    EXPECT_EQ(GarTownRows().last(), "SPRINGFIELD|FOREST PARK|0|01108|");
}

TEST_F(ReferenceModuleTest, UpdateFileDeletesChangesAndAddsGarages)
{
    // Without a garage file in the folder this makes an empty table, which the rows below then
    // fill.
    m_tbls->EnsureGarTownTable();
    AddGarTown("BOSTON", "ROXBURY", "02119");
    AddGarTown("BOSTON", "DORCHESTER", "02121");
    AddGarTown("BOSTON", "DORCHESTER", "02122");
    AddGarTown("QUINCY", "WOLLASTON", "02170");
    AddGarTown("MANCHESTER", "OLD NAME", "01944");
    WriteFile(TblsFolder() + "GAR_TOWN_UP.CSV",
              "City,Garage,Code,ZipCode,Action\n"
              "BOSTON,DORCHESTER,5,02121,D\n"            // deletes that town, garage and zip only
              "boston,mattapan,7,02119,U\n"              // renames the garages of that town and zip
              "QUINCY,NORTH QUINCY,9,02170,X\n"          // any letter but A and D renames
              "MANCHESTER BY THE SEA,MANCHESTER,1,01944,U\n" // the town is mapped first
              "CHELSEA,CHELSEA,12,02150,A\n"             // adds
              "QUINCY,WOLLASTON,1,02171,D\n");           // nothing of that zip: nothing happens

    // The update is applied although the result is false: the result tells of the table's creation
    // only.
    EXPECT_FALSE(m_tbls->EnsureGarTownTable());
    // The deletion takes DORCHESTER at 02121 and leaves the one at 02122. ROXBURY becomes MATTAPAN
    // in upper case and keeps its code 1, not the 7 of the file, since a rename changes the name
    // alone. The added CHELSEA does take its code, 12, from the file.
    EXPECT_EQ(GarTownRows(),
              (QStringList{"BOSTON|MATTAPAN|1|02119|F", "BOSTON|DORCHESTER|1|02122|F", "QUINCY|NORTH QUINCY|1|02170|F",
                           "MANCHESTER|MANCHESTER|1|01944|F", "CHELSEA|CHELSEA|12|02150|F"}));
    // The update file is set aside under its own name, so the next start does not apply it again.
    EXPECT_EQ(TblsFiles(), QStringList{"GAR_TOWN_UP.BAK"});
}

TEST_F(ReferenceModuleTest, GarageFileFailingHalfWayChangesNothing)
{
    m_tbls->EnsureGarTownTable();
    AddGarTown("BOSTON", "ROXBURY", "02119");
    FailInsertsOf("GarTown", "Garage", "REFUSED");
    // The first two lines succeed and the third is refused, so both a deletion and an insert have
    // to be undone.
    const QByteArray update = "BOSTON,ROXBURY,1,02119,D\n"
                              "CHELSEA,CHELSEA,12,02150,A\n"
                              "REVERE,REFUSED,13,02151,A\n";
    WriteFile(TblsFolder() + "GAR_TOWN_UP.CSV", update);
    WriteFile(TblsFolder() + "GAR_TOWN_UP.BAK", "the earlier update");

    EXPECT_THROW(m_tbls->EnsureGarTownTable(), EDatabaseError);
    EXPECT_EQ(GarTownRows(), QStringList{"BOSTON|ROXBURY|1|02119|F"});
    EXPECT_EQ(ReadFile(TblsFolder() + "GAR_TOWN_UP.CSV"), update);
    // The earlier backup survives because a file is set aside only after it has been loaded.
    EXPECT_EQ(ReadFile(TblsFolder() + "GAR_TOWN_UP.BAK"), "the earlier update");
    // The marker has to be reset on the way out of a failed load too.
    EXPECT_EQ(m_tbls->SourceMarker(), "");
}

TEST_F(ReferenceModuleTest, NewGarTownWhoseFileCannotBeSetAsideIsNotKept)
{
    // A folder in the way of the ".BAK" name: the file cannot be renamed, so it must not
    // count as loaded, and the table it was loaded into must not stay behind either
    // (the next start would never load the full file into an existing table).
    WriteFile(TblsFolder() + "GAR_TOWN.CSV", "SPRINGFIELD,HAMPDEN,12,01101\n");
    // The folder contains another one, so it cannot be removed as an empty folder to make room for
    // the backup.
    ASSERT_TRUE(QDir(TblsFolder()).mkpath("GAR_TOWN.BAK/keep"));

    EXPECT_THROW(m_tbls->EnsureGarTownTable(), EInOutError);
    EXPECT_FALSE(Db(TblsFolder())->TableExists("GarTown"));
    EXPECT_TRUE(QFile::exists(TblsFolder() + "GAR_TOWN.CSV"));

    ASSERT_TRUE(QDir(TblsFolder() + "GAR_TOWN.BAK").removeRecursively());
    // With the obstacle gone the next call starts afresh: it creates the table, loads the file and
    // reports true.
    EXPECT_TRUE(m_tbls->EnsureGarTownTable());
    EXPECT_EQ(GarTownRows(), QStringList{"SPRINGFIELD|HAMPDEN|12|01101|F"});
}

TEST_F(ReferenceModuleTest, ZipFileAppendsWithTheNextSequenceAndDropsGayHead)
{
    AddZip("01002", 1, "MA", "AMHERST");
    AddZip("01002", 2, "MA", "PELHAM");
    AddZip("02535", 1, "MA", "CHILMARK");
    // The old town name takes part in the numbering before it is dropped, which the expected
    // numbers below depend on.
    AddZip("02535", 2, "MA", "GAY HEAD");
    const QByteArray file = "ZipCode,State,City,County\r\n"
                            "01002,ma,  cushman ,Hampshire\r\n"
                            "01003,MA,AMHERST,HAMPSHIRE\r\n"
                            "01003,MA,UMASS,HAMPSHIRE\r\n"
                            "02535,MA,GAY HEAD,DUKES\r\n"
                            "02535,MA,AQUINNAH,DUKES, MARTHA'S VINEYARD\r\n"; // the rest is the county
    WriteFile(TblsFolder() + "zip_city.csv", file);

    m_tbls->LoadZipCityCsv();
    const QString all = "SELECT ZipCode, ZipSeq, State, City, County FROM ZipCodes ORDER BY ZipCode, ZipSeq";
    // Each new row gets the highest ZipSeq of its zip code plus one, starting at 1 for a new zip
    // code. For 02535 the highest is 2, so GAY HEAD from the file takes 3 and AQUINNAH 4. Both GAY
    // HEAD rows are then deleted, and the gap between 1 and 4 stays. State, town and county are
    // stored in upper case, and blanks around the town are removed.
    const QStringList loaded{"01002|1|MA|AMHERST|COUNTY",
                             "01002|2|MA|PELHAM|COUNTY",
                             "01002|3|MA|CUSHMAN|HAMPSHIRE",
                             "01003|1|MA|AMHERST|HAMPSHIRE",
                             "01003|2|MA|UMASS|HAMPSHIRE",
                             "02535|1|MA|CHILMARK|COUNTY",
                             "02535|4|MA|AQUINNAH|DUKES, MARTHA'S VINEYARD"};
    EXPECT_EQ(Rows(all), loaded);
    EXPECT_EQ(TblsFiles(), QStringList{"zip_city.BAK"});

    // The same file again under the shipped name: its rows are appended once more.
    WriteFile(TblsFolder() + "ZIP_CITY.CSV", file);
    m_tbls->LoadZipCityCsv();
    const QStringList twice = Rows(all);
    // The file has five data lines, but its GAY HEAD row is dropped again, so four remain.
    EXPECT_EQ(twice.size(), loaded.size() + 4);
    EXPECT_TRUE(twice.contains("01003|3|MA|AMHERST|HAMPSHIRE"));
    EXPECT_TRUE(twice.contains("01003|4|MA|UMASS|HAMPSHIRE"));
    // Counting goes on from 4: GAY HEAD takes 5 and is deleted, AQUINNAH gets 6.
    EXPECT_TRUE(twice.contains("02535|6|MA|AQUINNAH|DUKES, MARTHA'S VINEYARD"));
    EXPECT_TRUE(Rows("SELECT City FROM ZipCodes WHERE City = 'GAY HEAD'").isEmpty());
}

TEST_F(ReferenceModuleTest, ZipFileThatFailsLeavesTableAndFileForTheNextStart)
{
    AddZip("01002", 1, "MA", "AMHERST");
    FailInsertsOf("ZipCodes", "City", "REFUSED");
    const QByteArray file = "01003,MA,UMASS,HAMPSHIRE\n"
                            "01004,MA,REFUSED,HAMPSHIRE\n";
    WriteFile(TblsFolder() + "ZIP_CITY.CSV", file);

    // Unlike a failing garage file, which throws out of EnsureGarTownTable, a failing zip file is
    // given up without an exception.
    EXPECT_NO_THROW(m_tbls->LoadZipCityCsv());
    // UMASS had been accepted before the refusal and must be gone again.
    EXPECT_EQ(Rows("SELECT ZipCode, City FROM ZipCodes"), QStringList{"01002|AMHERST"});
    // The file keeps its name, which is what lets the next start try it again.
    EXPECT_EQ(TblsFiles(), QStringList{"ZIP_CITY.CSV"});
    EXPECT_EQ(ReadFile(TblsFolder() + "ZIP_CITY.CSV"), file);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// --- body types ---

TEST_F(ReferenceModuleTest, BodyFileReplacesTheBodyTypes)
{
    // This row is in neither line of the file, so its absence afterwards shows that the table was
    // replaced and not added to.
    Exec("INSERT INTO Mabodtyp (RegType, UserBodyCode) VALUES ('OLD', 'OLD')");
    const QString file = DataRoot() + "bodies.txt";
    // The first line has a comma inside quotes, which belongs to the description. The second has a
    // fifth value, which is ignored, and blanks around a value, which are removed.
    WriteFile(file, "PAS,SEDN,\"SEDAN, 4 DOOR\",SEDAN\r\n"
                    "COM,PKUP, PICKUP ,TRUCK,EXTRA\r\n"
                    "TRL,BOAT,BOAT TRAILER\r\n" // three values: not a body type
                    "\r\n");
    // The second pass loads the same file over its own result. The count stays at two, and the
    // file was not set aside by the first pass.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "table open" : "table closed");
        m_prompts->Clear();
        if (open)
            m_tbls->VehBodyTbl()->Open();
        m_tbls->LoadBodyTable(file);
        EXPECT_EQ(Rows("SELECT RegType, UserBodyCode, BodyDescription, DMVDesc FROM Mabodtyp ORDER BY RegType"),
                  (QStringList{"COM|PKUP|PICKUP|TRUCK", "PAS|SEDN|SEDAN, 4 DOOR|SEDAN"}));
        EXPECT_EQ(m_prompts->Texts(), QStringList{"Completed"});
        // The table is left open or closed as the caller had it.
        EXPECT_EQ(m_tbls->VehBodyTbl()->Active(), open);
        if (open) {
            // An open table must show the new rows, not those it held when it was opened.
            EXPECT_EQ(m_tbls->VehBodyTbl()->RecordCount(), 2);
        }
        m_tbls->VehBodyTbl()->Close();
    }
}

TEST_F(ReferenceModuleTest, BodyFileWithoutBodyTypesLeavesTheTable)
{
    Exec("INSERT INTO Mabodtyp (RegType, UserBodyCode) VALUES ('PAS', 'SEDN')");
    const QString unusable = DataRoot() + "three.txt";
    // No line has the four values needed. The old body types must not be deleted before at least
    // one usable line is known.
    WriteFile(unusable, "PAS,SEDN,SEDAN\nCOM,PKUP\n");
    m_tbls->LoadBodyTable(unusable);
    EXPECT_EQ(Rows("SELECT RegType, UserBodyCode FROM Mabodtyp"), QStringList{"PAS|SEDN"});
    // The user gets one warning and no message of completion.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().kind, mtWarning);
    EXPECT_NE(m_prompts->LastText(), "Completed");

    // An empty file: nothing happens, nothing is said.
    m_prompts->Clear();
    const QString empty = DataRoot() + "empty.txt";
    WriteFile(empty, "");
    m_tbls->LoadBodyTable(empty);
    EXPECT_EQ(Count("Mabodtyp"), 1);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

// --- the combo itself ---

TEST_F(ReferenceModuleTest, ComboShowsAndStoresItsFieldWhateverItsStyle)
{
    TDBComboBox combo;
    combo.SetDataSource(m_regt.get(), "City");
    combo.AddItem("BOSTON");
    combo.AddItem("QUINCY");
    // The index is -1 for "no item", which also holds for a text that is not in the list.
    EXPECT_EQ(combo.ItemIndex(), -1); // adding items chooses nothing

    SetValue("City", "QUINCY");
    m_regt->Post();
    combo.ShowFieldValue();
    // Showing the field selects the item with the same text: QUINCY is the second item, index 1.
    EXPECT_EQ(combo.ItemIndex(), 1);

    // A value that is no item: the typing styles show it, the list style shows nothing.
    SetValue("City", "SALEM");
    m_regt->Post();
    combo.ShowFieldValue();
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), "SALEM");
    combo.SetStyle(TDBComboBox::csSimple); // the text stays
    EXPECT_EQ(combo.Text(), "SALEM");
    combo.SetStyle(TDBComboBox::csDropDownList);
    combo.ShowFieldValue();
    // The field still holds SALEM; the list style cannot show a text that is not among its items.
    EXPECT_EQ(combo.Text(), "");

    combo.SetItemIndex(0);
    combo.UpdateRecord();
    // UpdateRecord begins the edit itself and leaves it unposted, so the test posts it afterwards.
    EXPECT_EQ(m_regt->State(), db::DataSetState::Edit);
    EXPECT_EQ(Value("City"), "BOSTON");
    m_regt->Post();

    // Without an open dataset the combo reads and writes nothing.
    m_regt->Close();
    combo.SetItemIndex(1);
    EXPECT_NO_THROW(combo.UpdateRecord());
    EXPECT_NO_THROW(combo.ShowFieldValue());
    // The item chosen while the dataset was closed is still shown: ShowFieldValue did not replace
    // it with an empty text.
    EXPECT_EQ(combo.Text(), "QUINCY");
}

// --- start-up ---

TEST_F(ReferenceModuleTest, TableBuilderMakesGarTownThroughTheModule)
{
    WriteFile(TblsFolder() + "GAR_TOWN.CSV", "SPRINGFIELD,HAMPDEN,12,01101\n");
    TableBuilderSteps steps;
    // Only the garage step is taken from the defaults, which keeps this test to GarTown.
    steps.GarageTownTable = DefaultTableBuilderSteps().GarageTownTable;
    ASSERT_TRUE(steps.GarageTownTable);

    // Before start-up has made the module, and with the program's module.
    EXPECT_TRUE(EnsureTables(steps));
    // The full file was loaded although the context had not been given a reference module by this
    // test yet.
    EXPECT_EQ(GarTownRows(), QStringList{"SPRINGFIELD|HAMPDEN|12|01101|F"});

    WriteFile(TblsFolder() + "GAR_TOWN_UP.CSV", "CHELSEA,CHELSEA,3,02150,A\n");
    Context().CreateReferenceModule();
    EXPECT_TRUE(EnsureTables(steps));
    // The module made for the second run is freed here, before the fixture is torn down.
    Context().Free(AppContext::Module::References);
    // One garage came from the full file in the first run and one from the update file in the
    // second.
    EXPECT_EQ(Count("GarTown"), 2);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}
