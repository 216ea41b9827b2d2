// Runs the GoogleTest cases inside a QApplication, headless unless told otherwise, with
// the test doubles of the services installed.

#include "FakeServices.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vozorezodizid ZARN"));
    // Test programs are built into the program folder, beside the libraries and
    // helper programs the tests load or start.
    if (!qEnvironmentVariableIsSet("ZARN_BIN_DIR"))
        qputenv("ZARN_BIN_DIR", QApplication::applicationDirPath().toUtf8());
    InstallFakeServices();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
