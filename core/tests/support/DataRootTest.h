#pragma once
// Fixture for every test that touches files: a fresh temporary data root, a private
// registry stand-in, a fixed station serial, a scripted prompt service and a clean
// session state. Nothing outside the temporary folder is touched.
//
// The process-wide objects a test needs (environment, settings, data modules) come from
// its application context, Context(), which frees them in the program's order when the
// test ends.

#include "ContextHeld.h"
#include "session/AppContext.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "ui/ScriptedPromptService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder that stands for the common application-data folder.
    QString CommonFolder() const;
    // The data root (CommonFolder() + "/PELLOX/").
    QString DataRoot() const;
    // A program folder of its own inside the temporary folder.
    QString ProgramFolder() const;
    // Writes a file (creating its folders).
    static void WriteFile(const QString& path, const QByteArray& content);
    static QByteArray ReadFile(const QString& path);

    // The test's application context, made on first use; freed before the data root goes.
    AppContext& Context();
    // Frees the context and everything it made (a fixture may do so before its own parts go).
    void FreeContext();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedPromptService> m_prompts;
    std::unique_ptr<AppContext> m_context;
};
