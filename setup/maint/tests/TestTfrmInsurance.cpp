// The insurance companies' grid: a new row, delete, and the reset to the default list:
// the tables folder's list, used up by the reset that loads it, else the one shipped
// beside the program, which every reset finds; without either the reset is refused and
// the list kept.

#include "MaintTest.h"
#include "TfrmInsurance.h"

#include "env/TKELBApplication.h"
#include "settings/IniFile.h"
#include "data/SharedTables.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>

namespace {

class InsuranceFormTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        const QString insurer = QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) VALUES (?,?)");
        ExecSql(Data(), insurer, {"456", "ACME INSURANCE"});
        ExecSql(Data(), insurer, {"123", "ZETA MUTUAL"});
    }
    void TearDown() override
    {
        m_form.reset();
        MaintTest::TearDown();
    }
    TfrmInsurance& Show()
    {
        m_form = std::make_unique<TfrmInsurance>(*m_data);
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }
    QStringList Insurers() const
    {
        return Rows(QStringLiteral("SELECT InsNumber, InsName FROM MAINSURE ORDER BY InsNumber"));
    }
    std::unique_ptr<TfrmInsurance> m_form;
};

TEST_F(InsuranceFormTest, ANewRowIsTypedInUpperCaseAndSavedWhileTheOtherActionsWait)
{
    TfrmInsurance& form = Show();
    auto* grid = Find<QTableWidget>(form, "grdInsurance");
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("ACME INSURANCE")) << "in name order";
    EXPECT_FALSE(Find<QPushButton>(form, "btnSave")->isEnabled());
    Click(form, "btnNew");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("789"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mid mutual"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form.IsEditing());
    for (const char* waiting : {"btnNew", "btnDelete", "btnReset", "btnExit"})
        EXPECT_FALSE(Find<QPushButton>(form, waiting)->isEnabled()) << waiting;
    Click(form, "btnSave");
    EXPECT_FALSE(form.IsEditing());
    EXPECT_EQ(Insurers(), (QStringList{QStringLiteral("123/ZETA MUTUAL"), QStringLiteral("456/ACME INSURANCE"),
                                       QStringLiteral("789/MID MUTUAL")}));
}

TEST_F(InsuranceFormTest, SortByOrdersTheGridByTheChosenIndex)
{
    TfrmInsurance& form = Show();
    auto* grid = Find<QTableWidget>(form, "grdInsurance");
    auto* sort = Find<QComboBox>(form, "cbSortBy");
    const auto firstRow = [grid] { return grid->item(0, 0)->text() + QLatin1Char('/') + grid->item(0, 1)->text(); };
    EXPECT_EQ(firstRow(), QStringLiteral("456/ACME INSURANCE"));
    const int byNumber = sort->findText(QStringLiteral("Number"));
    sort->setCurrentIndex(byNumber);
    emit sort->activated(byNumber);
    EXPECT_EQ(firstRow(), QStringLiteral("123/ZETA MUTUAL"));
}

TEST_F(InsuranceFormTest, DeleteRemovesTheCurrentRowOnOk)
{
    TfrmInsurance& form = Show();
    auto* grid = Find<QTableWidget>(form, "grdInsurance");
    grid->setCurrentCell(1, 0);
    m_prompts->QueueAnswer(mrCancel);
    Click(form, "btnDelete");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to delete record. OK to continue?"));
    EXPECT_EQ(Insurers().size(), 2);
    m_prompts->QueueAnswer(mrOk);
    Click(form, "btnDelete");
    EXPECT_EQ(Insurers(), QStringList{QStringLiteral("456/ACME INSURANCE")});
}

TEST_F(InsuranceFormTest, ResetLoadsTheDefaultListOnceAndAsksTheUpdaterForANewOne)
{
    const QString tbls = KELBApplication->TblsFolder();
    WriteFile(tbls + QStringLiteral("/MA_ins.tbl"), "001ALLSTATE\r\n002ARBELLA\r\n");
    // The updater's record lies in the data root; the description beside the program is
    // not written.
    const QString updater = KELBApplication->DataRoot() + QStringLiteral("/KELBFiles.ini");
    WriteFile(updater, "[Insurance]\r\nSourceFileDateTime=2026-01-01\r\nLastUpdate=2026-01-02\r\n");
    const QString description = KELBApplication->ProgramFolder() + QStringLiteral("/KELBFiles.ini");
    const QByteArray described = "[Insurance]\r\nSourceFileName=MAInsu.txt\r\nSourceFileDateTime=2026-01-01\r\n";
    WriteFile(description, described);

    TfrmInsurance& form = Show();
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnReset");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("About to reset insurance table to the defaults. OK to continue?"));
    EXPECT_EQ(Insurers(), (QStringList{QStringLiteral("001/ALLSTATE"), QStringLiteral("002/ARBELLA")}));
    EXPECT_EQ(Find<QTableWidget>(form, "grdInsurance")->rowCount(), 2);
    EXPECT_FALSE(QFile::exists(tbls + QStringLiteral("/MA_ins.tbl")));
    IniFile ini(updater);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Insurance"), QStringLiteral("SourceFileDateTime"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Insurance"), QStringLiteral("LastUpdate"), QStringLiteral("x")), QString());
    EXPECT_EQ(ReadFile(description), described);

    // The default file has been used (it is MA_ins.old now): a second reset is refused
    // with a message naming the file, and the list stays as it is.
    EXPECT_TRUE(QFile::exists(tbls + QStringLiteral("/MA_ins.old")));
    WriteFile(updater, "[Insurance]\r\nSourceFileDateTime=2026-02-01\r\n");
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnReset");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The insurance table has not been reset: its default list %1 is not there.")
                                         .arg(QDir(tbls).filePath(QStringLiteral("MA_ins.tbl"))));
    EXPECT_EQ(m_prompts->Asked().last().kind, mtError);
    EXPECT_EQ(Insurers(), (QStringList{QStringLiteral("001/ALLSTATE"), QStringLiteral("002/ARBELLA")}));
    EXPECT_EQ(Find<QTableWidget>(form, "grdInsurance")->rowCount(), 2);
    EXPECT_EQ(IniFile(updater).ReadString(QStringLiteral("Insurance"), QStringLiteral("SourceFileDateTime"), QString()),
              QStringLiteral("2026-02-01"));
}

TEST_F(InsuranceFormTest, EveryResetFindsTheListShippedBesideTheProgramAndTheStartLeavesItAlone)
{
    // The build's list, beside the program.
    const QByteArray shipped = ReadFile(QCoreApplication::applicationDirPath() + QStringLiteral("/MA_ins.tbl"));
    ASSERT_FALSE(shipped.isEmpty()) << "the build ships the default insurance list";
    const QString beside = KELBApplication->ProgramFolder() + QStringLiteral("MA_ins.tbl");
    WriteFile(beside, shipped);
    const QString tbls = KELBApplication->TblsFolder();
    const QString updater = KELBApplication->DataRoot() + QStringLiteral("/KELBFiles.ini");

    // A start loads only a list placed in the tables folder: the shipped one stays where it
    // is and the table keeps its rows.
    SchemaEnsureInsuranceTable();
    EXPECT_EQ(Insurers(), (QStringList{QStringLiteral("123/ZETA MUTUAL"), QStringLiteral("456/ACME INSURANCE")}));
    EXPECT_EQ(ReadFile(beside), shipped);

    TfrmInsurance& form = Show();
    const QStringList defaults = {QStringLiteral("101/NORTH SHORE MUTUAL"), QStringLiteral("102/BAY STATE CASUALTY"),
                                  QStringLiteral("103/CAPE ANN INSURANCE"), QStringLiteral("104/BERKSHIRE HILLS ASSURANCE")};
    for (int reset = 1; reset <= 2; ++reset) {
        SCOPED_TRACE(reset);
        WriteFile(updater, "[Insurance]\r\nSourceFileDateTime=2026-01-01\r\nLastUpdate=2026-01-02\r\n");
        ExecSql(Data(), QStringLiteral("INSERT INTO MAINSURE (InsNumber, InsName) VALUES ('999', 'ADDED BY HAND')"));
        m_prompts->Clear();
        m_prompts->QueueAnswer(mrYes);
        Click(form, "btnReset");
        EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("About to reset insurance table to the defaults. OK to continue?")});
        EXPECT_EQ(Insurers(), defaults);
        EXPECT_EQ(Find<QTableWidget>(form, "grdInsurance")->rowCount(), 4);
        IniFile ini(updater);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Insurance"), QStringLiteral("SourceFileDateTime"), QStringLiteral("x")), QString());
        EXPECT_EQ(ini.ReadString(QStringLiteral("Insurance"), QStringLiteral("LastUpdate"), QStringLiteral("x")), QString());
        // The copy was used up; the shipped list was not.
        EXPECT_FALSE(QFile::exists(tbls + QStringLiteral("/MA_ins.tbl")));
        EXPECT_EQ(ReadFile(tbls + QStringLiteral("/MA_ins.old")), shipped);
        EXPECT_EQ(ReadFile(beside), shipped);
    }

    // A list placed in the tables folder comes before the shipped one.
    WriteFile(tbls + QStringLiteral("/ma_INS.TBL"), "201OWN LIST\r\n");
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnReset");
    EXPECT_EQ(Insurers(), QStringList{QStringLiteral("201/OWN LIST")});
}

// A shipped list that cannot be read is told and changes nothing; a reset killed after
// placing its copy leaves that copy whole in TBLS, and the next start loads it.
TEST_F(InsuranceFormTest, AnUnreadableShippedListChangesNothingAndAPlacedCopyIsLoadedAtTheNextStart)
{
    const QString beside = KELBApplication->ProgramFolder() + QStringLiteral("MA_ins.tbl");
    ASSERT_TRUE(QDir().mkpath(beside)); // a folder where the list should be
    const QString tbls = KELBApplication->TblsFolder();
    TfrmInsurance& form = Show();
    m_prompts->QueueAnswer(mrYes);
    Click(form, "btnReset");
    EXPECT_EQ(m_prompts->Asked().last().kind, mtError);
    EXPECT_EQ(Insurers(), (QStringList{QStringLiteral("123/ZETA MUTUAL"), QStringLiteral("456/ACME INSURANCE")}));
    EXPECT_EQ(QDir(tbls).entryList({QStringLiteral("MA_ins*")}, QDir::Files), QStringList());

    m_form.reset();
    WriteFile(tbls + QStringLiteral("/MA_ins.tbl"), "101NORTH SHORE MUTUAL\r\n");
    SchemaEnsureInsuranceTable();
    EXPECT_EQ(Insurers(), QStringList{QStringLiteral("101/NORTH SHORE MUTUAL")});
    EXPECT_TRUE(QFile::exists(tbls + QStringLiteral("/MA_ins.old")));
}

} // namespace
