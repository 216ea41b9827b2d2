// Runs the GoogleTest cases inside a QApplication, headless unless told otherwise, with
// the test doubles of the services installed.

#include "FakeServices.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The test command runs a program's cases a batch at a time (GoogleTest's sharding, told
// through the environment). Once the batch is chosen its variables go, so that a case
// which starts this program again (a second station, a worker) runs the case it names
// and not a share of it.
class BatchChosen : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
        qunsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Test programs are built into the program folder, beside the libraries and
    // helper programs the tests load or start.
    if (!qEnvironmentVariableIsSet("ZARN_BIN_DIR"))
        qputenv("ZARN_BIN_DIR", QApplication::applicationDirPath().toUtf8());
    InstallFakeServices();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new BatchChosen);
    return RUN_ALL_TESTS();
}
