// The table maintenance window driven by its buttons, offscreen, on real damaged tables;
// and the library's export loaded by its file name.

#include "DamagedTables.h"
#include "DataRootTest.h"
#include "KELBTableMaintenance.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TTableMaintenance.h"
#include "TableUtil.h"
#include "TfrmTUMain.h"
#include "ui/WidgetPromptService.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Each test gets its own DATA, DATA/BASE and WORK folders below the fixture's folder and drives
// the window through the object names of its widgets. Questions are answered from the queue of
// m_prompts, and nested dialogs by a ModalDriver; both must be set up before the click, because
// the click returns only when the whole step is over.
class TableMaintenanceTest : public DataRootTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the paths below are built on its m_dir.
        DataRootTest::SetUp();
        m_data = m_dir->path() + QStringLiteral("/DATA");
        m_base = m_data + QStringLiteral("/BASE");
        m_work = m_dir->path() + QStringLiteral("/WORK");
        QDir().mkpath(m_base);
        QDir().mkpath(m_work);
    }
    void TearDown() override
    {
        // The window goes while the folders and the prompt service it works with are still there.
        m_window.reset();
        DataRootTest::TearDown();
    }

    // The window is made at the first use, so a test can lay out its tables before it. The helpers
    // below call this, so even a first look at a button creates and shows it.
    TfrmTUMain& Window()
    {
        if (!m_window) {
            m_window = std::make_unique<TfrmTUMain>(m_data, m_work);
            m_window->show();
        }
        return *m_window;
    }
    QPushButton* ButtonOf(const char* name) { return Window().findChild<QPushButton*>(QLatin1String(name)); }
    QString Shown(const char* label) { return Window().findChild<QLabel*>(QLatin1String(label))->text(); }
    void Click(const char* name) { QTest::mouseClick(ButtonOf(name), Qt::LeftButton); }
    bool Enabled(const char* name) { return ButtonOf(name)->isEnabled(); }

    // The file browser's step: the table in the folder, chosen and confirmed.
    static ModalDriver::Step Choose(const QString& folder, const QString& table)
    {
        return [folder, table](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EditFolder"));
            edit->setText(folder);
            // setText alone does not emit editingFinished, so the signal that a user's Return
            // would cause is sent by hand.
            emit edit->editingFinished();
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("TableList"));
            const QList<QListWidgetItem*> found = list->findItems(table, Qt::MatchExactly);
            // A failed ASSERT leaves only this lambda, so OK is not pressed on a wrong choice.
            ASSERT_EQ(found.size(), 1) << table.toStdString();
            list->setCurrentItem(found.first());
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        };
    }
    // Opens a table through Browse.
    void BrowseTo(const QString& folder, const QString& table)
    {
        // The driver stands ready before the click, which blocks in the browser's exec until the
        // step has pressed OK.
        ModalDriver browser(QStringLiteral("TfrmFileBrowser"));
        browser.Then(Choose(folder, table));
        Click("cmdBrowse");
        EXPECT_EQ(browser.Showings(), 1);
    }

    QString m_data;
    QString m_base;
    QString m_work;
    std::unique_ptr<TfrmTUMain> m_window;
};

TEST_F(TableMaintenanceTest, ABrowsedTableShowsItsFactsAndADamagedOneIsVerifiedAndRebuilt)
{
    // 3000 records spread the table over several leaf pages, so that one can be damaged later
    // while others stay readable.
    damage::MakeLienholders(m_data, 3000);
    EXPECT_FALSE(Enabled("cmdVerify"));
    BrowseTo(m_data, QStringLiteral("MALIENHD.DB"));
    EXPECT_EQ(Window().findChild<QLineEdit*>(QStringLiteral("EditFileName"))->text(), m_data + QStringLiteral("/MALIENHD.DB"));
    EXPECT_EQ(Shown("lblNumRecords"), QStringLiteral("3000"));
    EXPECT_EQ(Shown("lblNumFields"), QStringLiteral("11"));
    EXPECT_EQ(Shown("lblPassword"), QStringLiteral("False"));
    EXPECT_TRUE(Enabled("cmdVerify"));
    EXPECT_TRUE(Enabled("cmdRebuild"));

    // A sound table; the outcome stays in the window after its box.
    Click("cmdVerify");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Header and Data are OK."));
    EXPECT_EQ(Shown("lblResult"), QStringLiteral("Header and Data are OK."));

    // Its pages damaged: the problems are shown and the table rebuilt.
    const QList<int> leaves = damage::LeafPages(m_data, QStringLiteral("MALIENHD"));
    // The middle leaf is taken: of 7 leaves, 7 / 2 = 3 is the fourth. Records in the others stay
    // readable, which leaves the rebuild something to save.
    damage::OverwritePage(m_data, leaves[leaves.size() / 2]);
    // Yes to viewing the problems is what brings up the error list handled below.
    m_prompts->QueueAnswer(mrYes);
    // Filled by the step while the list is open; the row count cannot be read after Click has
    // returned, as the dialog is gone by then.
    int problems = 0;
    ModalDriver errorList(QStringLiteral("TfrmErrorList"));
    errorList.Then([&problems](QDialog& dialog) {
        QAbstractItemModel* grid = dialog.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model();
        const QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
        problems = grid->rowCount();
        EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Error Message"));
        // No help file is shipped: its Help cannot be pressed.
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("cmdHelp"))->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    Click("cmdVerify");
    EXPECT_EQ(m_prompts->Texts().last(), QStringLiteral("The table is corrupt and must be repaired. \n\rDo you want to view the problems?"));
    EXPECT_GT(problems, 0);
    EXPECT_TRUE(Enabled("cmdRebuild"));
    EXPECT_EQ(Shown("lblResult"), QStringLiteral("The table is corrupt and must be repaired."));

    // The rebuild asks first: No leaves the table as it is.
    const QString question = QStringLiteral("Rebuild the table %1/MALIENHD.DB?\nIts present copy is kept in %1/BACKUP.").arg(m_data);
    m_prompts->QueueAnswer(mrNo);
    Click("cmdRebuild");
    EXPECT_EQ(m_prompts->LastText(), question);
    EXPECT_EQ(Shown("lblResult"), QStringLiteral("The table %1/MALIENHD.DB was not rebuilt.").arg(m_data));
    // The file itself is verified, past the window: No must leave the damage in place.
    EXPECT_NE(tutil::VerifyTable(m_data + QStringLiteral("/MALIENHD.DB"), QString(), 0), tutil::LevelOk);

    m_prompts->QueueAnswer(mrYes);
    Click("cmdRebuild");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Table %1/MALIENHD.DB successfully rebuilt.").arg(m_data));
    EXPECT_EQ(Shown("lblResult"), QStringLiteral("Table %1/MALIENHD.DB successfully rebuilt.").arg(m_data));
    EXPECT_EQ(tutil::VerifyTable(m_data + QStringLiteral("/MALIENHD.DB"), QString(), 0), tutil::LevelOk);
    // The backup lies in the browse folder's BACKUP folder, the work tables in the work folder.
    const QStringList kept = damage::Column(m_data + QStringLiteral("/BACKUP"), QStringLiteral("MALIENHD_"), QStringLiteral("City"));
    const QStringList rebuilt = damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City"));
    // The backup is the damaged table, so reading it yields only the records that could still be
    // read, the same number the rebuild carried over.
    EXPECT_EQ(kept.size(), rebuilt.size());
    EXPECT_FALSE(damage::Column(m_work, QStringLiteral("PROBLEMS"), QStringLiteral("Problem")).isEmpty());
    // No record vanishes unseen: with 2960 rebuilt, PROBLEMS would have to hold the other 40 to
    // make 3000.
    EXPECT_EQ(rebuilt.size() + damage::Column(m_work, QStringLiteral("PROBLEMS"), QStringLiteral("Problem")).size(), 3000);

    // Closing removes the error table.
    Click("cmdClose");
    // The Close button ends in closeEvent, where the rules' Close is called.
    EXPECT_FALSE(tutil::TableExists(m_work + QStringLiteral("/__TUERR.DB")));
}

// Follows a table with a missing column through three states: rebuild refused, still refused after
// a damaged table is offered, allowed once a sound structure has been borrowed.
TEST_F(TableMaintenanceTest, HeaderDamageIsRebuiltOnlyFromABorrowedSoundStructure)
{
    damage::MakeLienholders(m_data, 12);
    // The empty twin in BASE supplies the structure only; its lack of records does not matter.
    damage::MakeEmptyLienholders(m_base);
    // The records stay readable, but the structure now lacks a column that the twin in BASE has.
    damage::Execute(m_data, QStringLiteral("ALTER TABLE MALIENHD DROP COLUMN Zip"));
    BrowseTo(m_data, QStringLiteral("MALIENHD.DB"));
    EXPECT_FALSE(Enabled("cmdRebuild"));

    m_prompts->QueueAnswer(mrYes);
    ModalDriver errorList(QStringLiteral("TfrmErrorList"));
    errorList.Then([](QDialog& dialog) { dialog.accept(); });
    Click("cmdVerify");
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("The table %1/MALIENHD.DB cannot be automatically rebuilt.\n\rDo you want to view the problems?").arg(m_data));
    EXPECT_FALSE(Enabled("cmdRebuild"));

    // A damaged table is no structure to borrow.
    ModalDriver corrupt(QStringLiteral("TfrmFileBrowser"));
    corrupt.Then(Choose(m_data, QStringLiteral("MALIENHD.DB")));
    Click("cmdBorrowStructure");
    EXPECT_EQ(m_prompts->LastText(),
              QStringLiteral("The table you chose to borrow the structure from is probably corrupt. Use a different table."));
    EXPECT_FALSE(Enabled("cmdRebuild"));

    ModalDriver sound(QStringLiteral("TfrmFileBrowser"));
    sound.Then(Choose(m_base, QStringLiteral("MALIENHD.DB")));
    Click("cmdBorrowStructure");
    EXPECT_TRUE(Enabled("cmdRebuild"));
    EXPECT_EQ(Shown("lblNumRecords"), QString()); // the borrowed table's facts, without a count
    m_prompts->QueueAnswer(mrYes);
    Click("cmdRebuild");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Table %1/MALIENHD.DB successfully rebuilt.").arg(m_data));
    // Zip had been dropped from the damaged table, so it can only have come from the borrowed
    // structure.
    EXPECT_TRUE(damage::Columns(m_data, QStringLiteral("MALIENHD")).contains(QStringLiteral("Zip")));
    // All 12 records survive, since only the structure was damaged.
    EXPECT_EQ(damage::Column(m_data, QStringLiteral("MALIENHD"), QStringLiteral("City")).size(), 12);
}

// Two tables in turn: one whose problems the user declines to see, and one whose data page is
// unreadable.
TEST_F(TableMaintenanceTest, NoToTheProblemsLeavesTheButtonsAndAnUnreadableTableCanNeverBeRebuilt)
{
    damage::MakeLienholders(m_data, 2);
    damage::Execute(m_data, QStringLiteral("DROP INDEX MALIENHD_LienLastNameKey"));
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MAODD (Code VARCHAR(4))"));
    damage::Execute(m_data, QStringLiteral("INSERT INTO MAODD VALUES ('A')"));
    BrowseTo(m_data, QStringLiteral("MALIENHD.DB"));
    // The state before is kept and compared, so the test holds whichever way the button stood.
    const bool rebuild = Enabled("cmdRebuild");
    m_prompts->QueueAnswer(mrNo);
    Click("cmdVerify");
    EXPECT_EQ(Enabled("cmdRebuild"), rebuild);
    EXPECT_TRUE(Enabled("cmdBorrowStructure"));

    // One short row needs one leaf page, so damaging the first leaves no record to read.
    damage::OverwritePage(m_data, damage::LeafPages(m_data, QStringLiteral("MAODD")).first());
    BrowseTo(m_data, QStringLiteral("MAODD.DB"));
    m_prompts->QueueAnswer(mrYes);
    ModalDriver errorList(QStringLiteral("TfrmErrorList"));
    errorList.Then([](QDialog& dialog) { dialog.accept(); });
    Click("cmdVerify");
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The table %1/MAODD.DB cannot be rebuilt.\n\rReload from backups.").arg(m_data));
    EXPECT_FALSE(Enabled("cmdBorrowStructure"));
    Click("cmdRebuild"); // enabled by its own structure; the level refuses it
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The table %1/MAODD.DB cannot be rebuilt.\n\rReload from backups.").arg(m_data));
}

// A dropped index counts as out of date; regenerating it must leave Primary alone when the user
// says No.
TEST_F(TableMaintenanceTest, TheIndexWindowChecksAndRegeneratesIndexes)
{
    damage::MakeLienholders(m_data, 20);
    damage::Execute(m_data, QStringLiteral("DROP INDEX MALIENHD_LienLastNameKey"));
    BrowseTo(m_data, QStringLiteral("MALIENHD.DB"));
    QStringList lines;
    // The answers are used up in the order the boxes appear.
    m_prompts->QueueAnswer(mrOk);  // the out-of-date warning
    m_prompts->QueueAnswer(mrNo);  // Primary is up to date: not regenerated
    ModalDriver indexes(QStringLiteral("TfrmIndexMaint"));
    QString caption;
    // Check, regenerate and check again add two lines each, one per index. The list is not cleared
    // between them, which gives the six lines expected below in this order.
    indexes.Then([&lines, &caption](QDialog& dialog) {
        caption = dialog.windowTitle();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCheck")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdRegen")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCheck")), Qt::LeftButton);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbStatus"));
        // The lines are copied before Close, because the list widget dies with the dialog.
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    Click("cmdVerIdx");
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Index Primary is up to date."),
                                  QStringLiteral("INDEX LIENLASTNAMEKEY IS OUT OF DATE."),
                                  QStringLiteral("Primary not out of date and not being regenerated."),
                                  QStringLiteral("LienLastNameKey is being regenerated."),
                                  QStringLiteral("Index Primary is up to date."),
                                  QStringLiteral("Index LienLastNameKey is up to date.")}));
    EXPECT_EQ(caption, QStringLiteral("Check & Regen Indexes - ") + m_data + QStringLiteral("/MALIENHD.DB"));
    EXPECT_TRUE(m_prompts->Texts().contains(QStringLiteral("Index(es) are out of date and should be regenerated.")));
    EXPECT_TRUE(m_prompts->Texts().contains(QStringLiteral("Primary is not out of date do you want to regenerate it anyway?")));
}

TEST_F(TableMaintenanceTest, EachTableChosenGetsItsOwnBackupAndForeignTablesAreRefused)
{
    damage::MakeLienholders(m_data, 2);
    damage::Execute(m_data, QStringLiteral("CREATE TABLE MAINSURE (InsNumber VARCHAR(8), InsName VARCHAR(30), PRIMARY KEY (InsNumber))"));
    BrowseTo(m_data, QStringLiteral("MALIENHD.DB"));
    // MALIENHD.DB gives the backup name MALIENHD_; the second table must give MAINSURE_ and not
    // keep the first one's.
    EXPECT_EQ(Window().Rules().Utility().BackupTablePath(), m_data + QStringLiteral("/BACKUP/MALIENHD_"));
    BrowseTo(m_data, QStringLiteral("MAINSURE.DB"));
    EXPECT_EQ(Window().Rules().Utility().BackupTablePath(), m_data + QStringLiteral("/BACKUP/MAINSURE_"));

    // A typed dBase file is refused and the buttons go off.
    auto* edit = Window().findChild<QLineEdit*>(QStringLiteral("EditFileName"));
    // With the focus in the field, ShowState does not overwrite the text being typed.
    edit->setFocus();
    // The selection makes the typed path replace the old one; without it the two would run
    // together.
    edit->selectAll();
    QTest::keyClicks(edit, m_data + QStringLiteral("/MALIENHD.DBF"));
    // Return ends the editing and so hands the text to TypePath; the failure comes back as a box.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("TUtility only currently supports the ttParadox table type."));
    EXPECT_FALSE(Enabled("cmdVerify"));
    EXPECT_FALSE(Enabled("cmdRebuild"));
}

TEST_F(TableMaintenanceTest, TheExportOpensTheWindowModallyAndAnswersTrue)
{
    // ZARN_BIN_DIR must name the folder that holds the library; when it is unset the path begins
    // at the root.
    const QString file = qEnvironmentVariable("ZARN_BIN_DIR") + QStringLiteral("/kelbtu32.so");
    QLibrary library(file);
    auto call = reinterpret_cast<KELBTableMaintenanceProc>(library.resolve("KELBTableMaintenance"));
    // An ASSERT, because going on would call through a null pointer.
    ASSERT_NE(call, nullptr) << library.errorString().toStdString();
    // Called with a prompt service of the caller's, the window's boxes go to it.
    ModalDriver window(QStringLiteral("TfrmTUMain"));
    QString caption;
    // What answers is looked at while the window is open: a service the call makes for
    // itself is gone once the call returns.
    const PromptService* answering = nullptr;
    bool answeredOnScreen = false;
    // The same step serves both calls and overwrites what the first one noted.
    const auto closeWindow = [&caption, &answering, &answeredOnScreen](QDialog& dialog) {
        caption = dialog.windowTitle();
        answering = &Prompts();
        answeredOnScreen = dynamic_cast<const WidgetPromptService*>(answering) != nullptr;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    };
    // The export returns only when the window has been closed, so the step is queued first.
    window.Then(closeWindow);
    EXPECT_TRUE(call(m_data.toUtf8().constData(), m_work.toUtf8().constData()));
    EXPECT_EQ(caption, QStringLiteral("KELB - Table Maintenance Utility"));
    // Only the address is compared here; the object behind it is not touched.
    EXPECT_EQ(answering, m_prompts.get());
    EXPECT_FALSE(answeredOnScreen);
    EXPECT_EQ(&Prompts(), m_prompts.get());

    // Called by the launcher, which has none, the boxes show on screen for the call (not
    // on the error output); afterwards the default is back.
    SetPromptService(nullptr);
    // Prompts still answers with no service set; what it gives then is kept to compare with after
    // the call.
    const PromptService* fallback = &Prompts();
    window.Then(closeWindow);
    EXPECT_TRUE(call(m_data.toUtf8().constData(), m_work.toUtf8().constData()));
    EXPECT_TRUE(answeredOnScreen);
    EXPECT_EQ(&Prompts(), fallback);
    // The fixture's own service is put back before TearDown runs.
    SetPromptService(m_prompts.get());
}

} // namespace
