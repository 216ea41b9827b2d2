// The application context: the process-wide names point at what it made, whatever order a
// fixture made it in, and nothing of it is left once it goes; a second context inside the
// first (a second instance starting) leaves the first one's objects to it; what the session
// keeps goes with the first context.

#include "DataRootTest.h"

#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "host/TdmKELBTbls.h"
#include "data/DatabaseRoutines.h"
#include "session/AppContext.h"
#include "session/InquirySession.h"
#include "session/SessionState.h"
#include "session/Subsystem.h"
#include "settings/TGlobal.h"

#include <QObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using AppContextTest = DataRootTest;

TEST_F(AppContextTest, NamesPointAtTheContextsObjectsUntilItGoes)
{
    {
        AppContext context;
        context.CreateEnvironment(ProgramFolder());
        context.CreateSettings();
        // Out of the start-up's order, as a fixture needing only some may make them.
        context.CreateCommunicationModule();
        context.CreateReferenceModule();
        context.CreateCompanyModule();
        context.CreateCompanyDataModule();
        context.CreateMainModule();
        EXPECT_EQ(KELBApplication, context.Environment());
        EXPECT_EQ(Global, context.Settings());
        EXPECT_NE(dmMASS, nullptr);
        EXPECT_NE(dmPELLOX, nullptr);
        EXPECT_NE(dmPELLOXData, nullptr);
        EXPECT_NE(dmPELLOXTbls, nullptr);
        EXPECT_NE(dmKELBTbls, nullptr);

        // Renewed, the communication module's name takes the new one.
        TdmKELBTbls* const first = dmKELBTbls;
        context.RenewCommunicationModule();
        EXPECT_NE(dmKELBTbls, first);

        // Withheld, a module reads as missing and comes back.
        {
            const AppContext::Withheld withheld(context, AppContext::Module::References);
            EXPECT_EQ(dmPELLOXTbls, nullptr);
        }
        EXPECT_NE(dmPELLOXTbls, nullptr);

        context.Free(AppContext::Module::Company);
        EXPECT_EQ(dmMASS, nullptr);
        EXPECT_NE(dmPELLOXData, nullptr) << "the others stay";
    }
    EXPECT_EQ(KELBApplication, nullptr);
    EXPECT_EQ(Global, nullptr);
    EXPECT_EQ(dmPELLOX, nullptr);
    EXPECT_EQ(dmPELLOXData, nullptr);
    EXPECT_EQ(dmPELLOXTbls, nullptr);
    EXPECT_EQ(dmKELBTbls, nullptr);
}

TEST_F(AppContextTest, ASecondContextLeavesTheFirstOnesObjectsToIt)
{
    AppContext first;
    first.CreateEnvironment(ProgramFolder());
    first.CreateSettings();
    first.CreateCompanyModule();
    {
        AppContext second;
        second.CreateEnvironment(ProgramFolder());
        second.CreateSettings();
        EXPECT_EQ(KELBApplication, second.Environment());
        EXPECT_EQ(AppContext::Current(), &second);
    }
    EXPECT_EQ(AppContext::Current(), &first);
    EXPECT_EQ(KELBApplication, first.Environment());
    EXPECT_EQ(Global, first.Settings());
    EXPECT_NE(dmMASS, nullptr);
}

// What the session keeps (the inquiry session and its records, the meeting folder, the
// windows reached by reference) is shared by a context made inside the first and goes
// with the first: the next context starts without it.
TEST_F(AppContextTest, WhatTheSessionKeepsGoesWithItsContext)
{
    QObject window;
    {
        AppContext first;
        VehicleInquiryAnswer().ownerNameAndDL = QStringLiteral("SMITH JOHN S12345678");
        VehicleInquiryAnswer().ready = true;
        NameSearchRecord().searchValue = QStringLiteral("S12345678");
        InquirySession().companyId = 7;
        InquirySession().nameInquiryMode = QStringLiteral("Y");
        SetSessionNetDir(QStringLiteral("/data/PELLOX/"));
        SetOpenWindow(QStringLiteral("TfrmRegTitleEntryDlg"), &window);
        {
            AppContext second;
            EXPECT_TRUE(VehicleInquiryAnswer().ready);
            EXPECT_EQ(NameSearchRecord().searchValue, QStringLiteral("S12345678"));
            EXPECT_EQ(OpenWindow(QStringLiteral("TfrmRegTitleEntryDlg")), &window);
        }
        EXPECT_EQ(InquirySession().companyId, 7);
    }
    AppContext next;
    EXPECT_FALSE(VehicleInquiryAnswer().ready);
    EXPECT_TRUE(VehicleInquiryAnswer().ownerNameAndDL.isEmpty());
    EXPECT_TRUE(NameSearchRecord().searchValue.isEmpty());
    EXPECT_EQ(InquirySession().companyId, 0);
    EXPECT_TRUE(InquirySession().nameInquiryMode.isEmpty());
    EXPECT_TRUE(SessionNetDir().isEmpty());
    EXPECT_EQ(OpenWindow(QStringLiteral("TfrmRegTitleEntryDlg")), nullptr);
}

// A window reached by reference is the open one of its kind until it clears itself or goes;
// another window of the kind does not clear it.
TEST_F(AppContextTest, AnOpenWindowIsKeptUntilItClearsItselfOrGoes)
{
    AppContext context;
    const QString kind = QStringLiteral("TfrmSagWizard");
    QObject other;
    auto window = std::make_unique<QObject>();
    SetOpenWindow(kind, window.get());
    ClearOpenWindow(kind, &other);
    EXPECT_EQ(OpenWindow(kind), window.get());
    ClearOpenWindow(kind, window.get());
    EXPECT_EQ(OpenWindow(kind), nullptr);
    SetOpenWindow(kind, window.get());
    window.reset();
    EXPECT_EQ(OpenWindow(kind), nullptr);
}

TEST_F(AppContextTest, WithoutAContextTheSessionsNamesRaise)
{
    ASSERT_EQ(AppContext::Current(), nullptr);
    const std::pair<const char*, std::function<void()>> names[] = {
        {"VehicleInquiryAnswer", [] { VehicleInquiryAnswer(); }},
        {"NameSearchRecord", [] { NameSearchRecord(); }},
        {"InquirySession", [] { InquirySession(); }},
        {"SessionNetDir", [] { SessionNetDir(); }},
        {"SetSessionNetDir", [] { SetSessionNetDir(QStringLiteral("/data/")); }},
        {"OpenWindow", [] { OpenWindow(QStringLiteral("TfrmSagWizard")); }},
        {"SetOpenWindow", [] { SetOpenWindow(QStringLiteral("TfrmSagWizard"), nullptr); }},
    };
    for (const auto& [name, reach] : names)
        EXPECT_THROW(reach(), std::logic_error) << name;
    // A window that closes after its context went has nothing to clear.
    EXPECT_NO_THROW(ClearOpenWindow(QStringLiteral("TfrmSagWizard"), nullptr));
}

// Two subsystem modules that write down when they are made and freed, and what of the
// core stood when they were made.
struct ModuleLog {
    std::vector<QString> events;
};

template <int N>
struct FakeModule {
    FakeModule(ModuleLog& log, QString name) : m_log(log), m_name(std::move(name))
    {
        m_log.events.push_back(QStringLiteral("make ") + m_name + (dmKELBTbls ? QStringLiteral(" after communication")
                                                                                : QStringLiteral(" before communication")));
    }
    ~FakeModule() { m_log.events.push_back(QStringLiteral("free ") + m_name); }
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    ModuleLog& m_log;
    QString m_name;
};
using EarlyModule = FakeModule<1>;
using ClosingModule = FakeModule<2>;
using LateModule = FakeModule<3>;
inline constexpr SubsystemModule<EarlyModule> dmEarly{};
inline constexpr SubsystemModule<ClosingModule> dmClosing{};
inline constexpr SubsystemModule<LateModule> dmLate{};

// One subsystem with a module at each stage, and one whose module goes when the main
// window closes.
class FakeSubsystem final : public ISubsystem {
public:
    explicit FakeSubsystem(ModuleLog& log) : m_log(log) {}
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        if (stage == ModuleStage::AfterReferences && !context.Holds<EarlyModule>())
            context.Install(std::make_unique<EarlyModule>(m_log, QStringLiteral("early")));
        if (stage == ModuleStage::AfterCommunication && !context.Holds<LateModule>())
            context.Install(std::make_unique<LateModule>(m_log, QStringLiteral("late")),
                            {ModuleStage::AfterCommunication});
    }

private:
    ModuleLog& m_log;
};

class ClosingSubsystem final : public ISubsystem {
public:
    explicit ClosingSubsystem(ModuleLog& log) : m_log(log) {}
    void CreateModules(AppContext& context, ModuleStage stage) override
    {
        if (stage == ModuleStage::AfterReferences && !context.Holds<ClosingModule>())
            context.Install(std::make_unique<ClosingModule>(m_log, QStringLiteral("closing")),
                            {ModuleStage::AfterReferences, true});
    }

private:
    ModuleLog& m_log;
};

// The table of subsystems of one test, the program's given back after it.
class SubsystemTable {
public:
    explicit SubsystemTable(std::vector<ISubsystem*> table) : m_saved(AppContext::Subsystems())
    {
        AppContext::SetSubsystems(std::move(table));
    }
    ~SubsystemTable() { AppContext::SetSubsystems(m_saved); }
    SubsystemTable(const SubsystemTable&) = delete;
    SubsystemTable& operator=(const SubsystemTable&) = delete;

private:
    std::vector<ISubsystem*> m_saved;
};

// The subsystems make their modules at their stage, in the table's order; the context
// frees them in the reverse of the start-up's order whatever order they were made in, and
// the closing of the main window frees only those made to go with it.
TEST_F(AppContextTest, SubsystemModulesAreMadeAtTheirStageAndFreedInReverse)
{
    ModuleLog log;
    FakeSubsystem fake(log);
    ClosingSubsystem closing(log);
    const SubsystemTable table({&fake, &closing});
    const std::vector<QString> startUp = {
        QStringLiteral("make early before communication"), QStringLiteral("make closing before communication"),
        QStringLiteral("make late after communication")};
    {
        AppContext context;
        context.CreateEnvironment(ProgramFolder());
        context.CreateSettings();
        context.CreateDataModules();
        EXPECT_EQ(log.events, startUp);
        EXPECT_EQ(dmEarly.get(), context.Find<EarlyModule>());
        EXPECT_NE(dmLate, nullptr);
        {
            const AppContext::Withheld withheld(context, AppContext::KeyOf<LateModule>());
            EXPECT_EQ(dmLate, nullptr);
            EXPECT_TRUE(context.Holds<LateModule>());
        }
        EXPECT_NE(dmLate, nullptr);

        log.events.clear();
        context.FreeClosingModules();
        EXPECT_EQ(log.events, std::vector<QString>{QStringLiteral("free closing")});
        EXPECT_EQ(dmClosing, nullptr);
        EXPECT_NE(dmEarly, nullptr) << "the others stay";
        log.events.clear();
    }
    EXPECT_EQ(log.events, (std::vector<QString>{QStringLiteral("free late"), QStringLiteral("free early")}));
    EXPECT_EQ(dmEarly, nullptr);

    // Made out of the start-up's order by hand, they still go in its reverse.
    log.events.clear();
    {
        AppContext context;
        context.CreateEnvironment(ProgramFolder());
        context.CreateSettings();
        context.Install(std::make_unique<LateModule>(log, QStringLiteral("late")),
                        {AppContext::ModuleStage::AfterCommunication});
        context.Install(std::make_unique<EarlyModule>(log, QStringLiteral("early")));
        context.CreateCommunicationModule();
        context.CreateReferenceModule();
        log.events.clear();
    }
    EXPECT_EQ(log.events, (std::vector<QString>{QStringLiteral("free late"), QStringLiteral("free early")}));
}

// A context made inside the first reads the first one's subsystem module until it holds
// one of its own, and leaves the first one's alone when it goes.
TEST_F(AppContextTest, ASecondContextReadsTheFirstOnesSubsystemModules)
{
    ModuleLog log;
    AppContext first;
    EarlyModule& outer = first.Install(std::make_unique<EarlyModule>(log, QStringLiteral("first")));
    {
        AppContext second;
        EXPECT_EQ(dmEarly.get(), &outer);
        EarlyModule& inner = second.Install(std::make_unique<EarlyModule>(log, QStringLiteral("second")));
        EXPECT_EQ(dmEarly.get(), &inner);
        second.Free<EarlyModule>();
        EXPECT_EQ(dmEarly.get(), &outer);
    }
    EXPECT_EQ(dmEarly.get(), &outer);
    EXPECT_EQ(log.events.back(), QStringLiteral("free second"));
}

} // namespace
