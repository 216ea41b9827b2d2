// The application context: the process-wide names point at what it made, whatever order a
// fixture made it in, and nothing of it is left once it goes; a second context inside the
// first (a second instance starting) leaves the first one's objects to it.

#include "DataRootTest.h"

#include "data/TdmMASS.h"
#include "data/TdmPELLOX.h"
#include "data/TdmPELLOXData.h"
#include "data/TdmPELLOXTbls.h"
#include "host/TdmKELBTbls.h"
#include "session/AppContext.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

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

} // namespace
