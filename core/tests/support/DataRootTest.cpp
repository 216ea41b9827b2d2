/*
 * Gives each test its own folder tree and points the program at it through environment variables,
 * then takes everything down again. SetUp and TearDown both reset the settings files, session
 * state and clock, which outlive a single test, so nothing is carried from one test to the next.
 */
#include "DataRootTest.h"

#include "settings/TKELBIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void DataRootTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("common"));
    QDir(m_dir->path()).mkpath(QStringLiteral("config"));
    QDir(m_dir->path()).mkpath(QStringLiteral("program"));
    qputenv("KELB_COMMON_APPDATA", CommonFolder().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir->path() + QStringLiteral("/config")).toUtf8());
    qputenv("KELB_STATION_SERIAL", "1234ABCD");
    FreeIniFiles();
    ResetSessionState();
    Clock::Reset();
    m_prompts = std::make_unique<ScriptedPromptService>();
}

void DataRootTest::TearDown()
{
    // The context goes first, while the prompts, settings and folder that its objects may still
    // use are there; the folder goes last.
    FreeContext();
    m_prompts.reset();
    FreeIniFiles();
    ResetSessionState();
    Clock::Reset();
    qunsetenv("KELB_COMMON_APPDATA");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("KELB_STATION_SERIAL");
    m_dir.reset();
}

QString DataRootTest::CommonFolder() const
{
    return m_dir->path() + QStringLiteral("/common");
}

QString DataRootTest::DataRoot() const
{
    return CommonFolder() + QStringLiteral("/PELLOX/");
}

QString DataRootTest::ProgramFolder() const
{
    return m_dir->path() + QStringLiteral("/program/");
}

void DataRootTest::WriteFile(const QString& path, const QByteArray& content)
{
    // Missing parent folders are made first, since QFile does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray DataRootTest::ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads like an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

AppContext& DataRootTest::Context()
{
    if (!m_context)
        m_context = std::make_unique<AppContext>();
    return *m_context;
}

void DataRootTest::FreeContext()
{
    m_context.reset();
}
