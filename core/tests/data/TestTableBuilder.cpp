/*
 * Checks the run that makes all tables at program start: the order of its steps, what happens when
 * one fails, and what happens when a hook is not set. The first tests replace every step with a
 * recorder, so no table is touched; the later ones use the default steps on real folders. A
 * failure ends the run, names the step, shows one message and writes the cause to the log. A
 * missing hook is only logged, and the run goes on.
 */
#include "DataTablesTest.h"
#include "data/TableBuilder.h"

#include <QDir>
#include <stdexcept>

namespace {

// Every step a recorder; the names as the calls are expected, in order.
struct Recorder {
    // Filled by the hooks as they run. The hooks write through a pointer to this object, so a
    // copied Recorder would still record into the original.
    QStringList calls;
    TableBuilderSteps steps;

    Recorder()
    {
        // Pairs a member pointer with a name, so one loop can fill every hook. A new step needs an
        // entry here and in Order.
        struct Slot {
            TableBuilderSteps::Step TableBuilderSteps::*step;
            const char* name;
        };
        const Slot hooks[] = {
            {&TableBuilderSteps::CompanyTable, "company"},
            {&TableBuilderSteps::LocationTable, "location"},
            {&TableBuilderSteps::LienholderTable, "lienholder"},
            {&TableBuilderSteps::InsuranceTable, "insurance"},
            {&TableBuilderSteps::OwnerTable, "owner"},
            {&TableBuilderSteps::DropRegSelTable, "regsel"},
            {&TableBuilderSteps::RegistrationTables, "registration"},
            {&TableBuilderSteps::RegMessageTable, "regmsg"},
            {&TableBuilderSteps::RegCertTable, "regcert"},
            {&TableBuilderSteps::RecoverTable, "recover"},
            {&TableBuilderSteps::TemplateTable, "template"},
            {&TableBuilderSteps::ImpExpTable, "impexp"},
            {&TableBuilderSteps::RegListTable, "reglist"},
            {&TableBuilderSteps::ListRequestTable, "listrequest"},
            {&TableBuilderSteps::SalvageBrandColumns, "salvage"},
            {&TableBuilderSteps::CompanyContactColumns, "contact"},
            {&TableBuilderSteps::InventoryTables, "inventory"},
            {&TableBuilderSteps::InquiryTable, "inquiry"},
            {&TableBuilderSteps::CommHeaderTable, "commhdr"},
            {&TableBuilderSteps::CommTable, "comm"},
            {&TableBuilderSteps::CommRegtTable, "commregt"},
            {&TableBuilderSteps::GarageTownTable, "garagetown"},
            {&TableBuilderSteps::DeleteRegCertMasters, "regcertmasters"},
        };
        for (const Slot& slot : hooks) {
            // Copied into each hook, because the table of slots is gone once the constructor ends.
            const QString name = QString::fromLatin1(slot.name);
            steps.*slot.step = [this, name] { calls << name; };
        }
    }
};

// Written out separately from the slots: this list is the expected order, while the order of the
// slots has no effect.
const QStringList Order{"company", "location", "lienholder", "insurance", "owner", "regsel",
                        "registration", "regmsg", "regcert", "recover", "template", "impexp",
                        "reglist", "listrequest", "salvage", "contact", "inventory", "inquiry",
                        "commhdr", "comm", "commregt", "garagetown", "regcertmasters"};

} // namespace

class TableBuilderTest : public DataTablesTest {};

TEST_F(TableBuilderTest, StepsRunInTheirFixedOrder)
{
    Recorder recorder;
    EXPECT_TRUE(EnsureTables(recorder.steps));
    EXPECT_EQ(recorder.calls, Order);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(TableBuilderTest, TheFirstFailingStepEndsTheRunAndIsReportedOnce)
{
    Recorder recorder;
    // Two steps are made to fail. The second comes later in the order, so any trace of it would
    // show that the run went on after the first failure.
    recorder.steps.InquiryTable = [] { throw std::runtime_error("inquiry table locked"); };
    recorder.steps.CommTable = [] { throw std::runtime_error("COMM damaged"); };

    QString failed;
    EXPECT_FALSE(EnsureTables(recorder.steps, &failed));
    // Nothing after the inquiry table runs.
    EXPECT_EQ(recorder.calls, Order.mid(0, Order.indexOf("inquiry")));
    // The step's readable label, not the short name the recorder uses.
    EXPECT_EQ(failed, QStringLiteral("inquiry table"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Error creating tables"});
    // ASSERT, since the next line reads the first prompt and must not run on an empty list.
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().kind, mtError);

    const QStringList logs = QDir(m_app->LogsFolder()).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = ReadFile(m_app->LogsFolder() + logs.first());
    // The log has the label and the text of the exception, while the user sees only the general
    // message.
    EXPECT_TRUE(log.contains("inquiry table failed: inquiry table locked"));
    EXPECT_FALSE(log.contains("COMM damaged"));

    // The next start, with the table in order again, makes the rest.
    recorder.calls.clear();
    // The failing hooks had replaced the recorders, so both are put back before the second run.
    recorder.steps.InquiryTable = [&recorder] { recorder.calls << "inquiry"; };
    recorder.steps.CommTable = [&recorder] { recorder.calls << "comm"; };
    EXPECT_TRUE(EnsureTables(recorder.steps, &failed));
    // The whole order again: a new run starts from the first step and doesn't resume at the one
    // that failed.
    EXPECT_EQ(recorder.calls, Order);
    // A successful run also clears the name left by the earlier failure.
    EXPECT_EQ(failed, QString());
}

TEST_F(TableBuilderTest, MissingHooksAreSkippedAndLogged)
{
    // The default set leaves some hooks empty. That is no failure: the run still answers true and
    // shows nothing.
    TableBuilderSteps steps = DefaultTableBuilderSteps();
    EXPECT_TRUE(EnsureTables(steps));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    const QStringList logs = QDir(m_app->LogsFolder()).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = ReadFile(m_app->LogsFolder() + logs.first());
    for (const char* skipped : {"inquiry table skipped", "communication header table skipped",
                                "registration certificate masters skipped"})
        EXPECT_TRUE(log.contains(skipped)) << skipped;
    // The opposite check, that steps with a hook are not reported as skipped.
    for (const char* ran : {"company table", "location table", "company contact columns", "garage town table"})
        EXPECT_FALSE(log.contains(QByteArray(ran) + " skipped")) << ran;
    // This table belongs to the tables folder, not to the data or base folder.
    EXPECT_TRUE(Db(TblsFolder())->TableExists("GarTown"));
}

TEST_F(TableBuilderTest, CompanyStepsMakeTheCompanyTablesWithTheirContactColumns)
{
    EXPECT_TRUE(EnsureTables(DefaultTableBuilderSteps()));
    for (const QString& folder : {DataFolder(), BaseFolder()}) {
        // The company table is first made without its contact columns, so the full layout is there
        // only if the later step ran too.
        ExpectLayout(folder, "MACOMPNY"); // with Email and PhoneType, added by step 16
        ExpectLayout(folder, "MALOCATN");
    }
}

TEST_F(TableBuilderTest, ARealStepFailureEndsTheRunBeforeTheLaterTables)
{
    // A locked or damaged certificate table: it cannot be made, and the run ends there.
    WriteFile(DataFolder() + "JQW", "not a folder");
    // With only CompanyId the table lacks its marker and has to be archived, but a plain file
    // occupies the name of the archive folder. The step therefore fails for real, without a
    // replaced hook.
    db::Database::ForFolder(DataFolder())->CreateTable(db::TableDef("MAREGCRT").AddColumns("CompanyId INTEGER"));
    TableBuilderSteps steps = DefaultTableBuilderSteps();
    QString failed;
    EXPECT_FALSE(EnsureTables(steps, &failed));
    EXPECT_EQ(failed, QStringLiteral("registration certificate table"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Error creating tables"});
    // A failed run is not undone: tables from earlier steps stay, and those of later steps are not
    // begun.
    EXPECT_TRUE(Db(DataFolder())->TableExists("MAREGMSG")) << "made before the failing step";
    for (const char* table : {"MARECOVR", "MAREGTLST", "MARLST"})
        EXPECT_FALSE(Db(DataFolder())->TableExists(table)) << table;
}
