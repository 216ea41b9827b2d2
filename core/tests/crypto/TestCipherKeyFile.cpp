/*
 * Runs LoadOrCreateCipherKey against real files under the fixture's data root: first creation,
 * reuse, eight threads racing for one path, and paths or contents that must raise ECipherKeyError.
 * The tests compare the returned key with the bytes on disk, so a key that was returned but never
 * stored, or a file altered by a failed call, shows up as a difference. The folder listing adds a
 * check that nothing but the key file is left behind.
 */
#include "DataRootTest.h"
#include "crypto/CipherErrors.h"
#include "crypto/CipherKeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <latch>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class CipherKeyFileTest : public DataRootTest {
protected:
    QString KeyPath() const { return DefaultCipherKeyFilePath(DataRoot()); }

    // Lists the files beside the given path, hidden and system ones included, so that a leftover
    // temporary or lock file shows up as an extra entry.
    static QStringList FolderEntries(const QString& path)
    {
        return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

} // namespace

TEST_F(CipherKeyFileTest, FirstStartCreatesTheKeyFileOnceAndLaterStartsReuseIt)
{
    // cleanPath folds the doubled slash that arises when DataRoot() already ends in one; the other
    // paths here are appended to it without a slash.
    EXPECT_EQ(KeyPath(), QDir::cleanPath(DataRoot() + QStringLiteral("/KEY/field.key")));
    // The folder itself must be absent, so that the first call has to make KEY as well as the
    // file.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(KeyPath()).absolutePath()));

    const QByteArray key = LoadOrCreateCipherKey(KeyPath());
    EXPECT_EQ(key.size(), 16);
    EXPECT_EQ(ReadFile(KeyPath()), key);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(KeyPath()).constData(), &status), 0);
    // Masked to the permission bits, the mode must be 0600: read and write for the owner, nothing
    // for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(FolderEntries(KeyPath()), QStringList{QStringLiteral("field.key")});

    EXPECT_EQ(LoadOrCreateCipherKey(KeyPath()), key);
    EXPECT_EQ(ReadFile(KeyPath()), key);

    // Another installation gets a key of its own.
    EXPECT_NE(LoadOrCreateCipherKey(DataRoot() + QStringLiteral("OTHER/field.key")), key);
}

TEST_F(CipherKeyFileTest, StationsStartingAtOnceAllGetTheOneKeyOnFile)
{
    constexpr int Stations = 8;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A new folder in each round, KEY0 to KEY19, makes every round a first start with neither
        // folder nor file in place.
        const QString path = DataRoot() + QStringLiteral("KEY%1/field.key").arg(round);
        std::vector<QByteArray> keys(Stations);
        std::vector<std::string> errors(Stations);
        // Holds each thread until all eight have arrived, so that their calls overlap as much as
        // possible.
        std::latch start(Stations);
        std::vector<std::thread> stations;
        for (int i = 0; i < Stations; ++i) {
            stations.emplace_back([&, i] {
                start.arrive_and_wait();
                // An exception that leaves a thread function ends the whole process, so its text
                // is kept and compared after the join. Each thread writes only the elements at its
                // own index, which is why the vectors need no lock.
                try {
                    keys[i] = LoadOrCreateCipherKey(path);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        for (std::thread& station : stations)
            station.join();
        const QByteArray onFile = ReadFile(path);
        ASSERT_EQ(onFile.size(), 16);
        for (int i = 0; i < Stations; ++i) {
            EXPECT_EQ(errors[i], std::string());
            EXPECT_EQ(keys[i], onFile);
        }
        EXPECT_EQ(FolderEntries(path), QStringList{QStringLiteral("field.key")});
    }
}

TEST_F(CipherKeyFileTest, AnUnusableKeyFileIsAnErrorAndIsLeftAsItIs)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    // A key file must hold exactly 16 bytes: 15 and 17 stand on either side of that, and the text
    // has 33.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"short", QByteArray(15, 'k')},
        {"long", QByteArray(17, 'k')},
        {"text", QByteArray("not a key at all, just some text\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = DataRoot() + QStringLiteral("KEY/") + QLatin1String(c.name) + QStringLiteral(".key");
        WriteFile(path, c.content);
        EXPECT_THROW(LoadOrCreateCipherKey(path), ECipherKeyError);
        EXPECT_EQ(ReadFile(path), c.content);
    }

    // A folder where the key file should be, a folder that cannot be made, no path.
    const QString folder = DataRoot() + QStringLiteral("KEY/folder.key");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(LoadOrCreateCipherKey(folder), ECipherKeyError);
    // FILE is a regular file, so no folder of that name can be made to hold field.key.
    WriteFile(DataRoot() + QStringLiteral("FILE"), "x");
    EXPECT_THROW(LoadOrCreateCipherKey(DataRoot() + QStringLiteral("FILE/field.key")), ECipherKeyError);
    EXPECT_THROW(LoadOrCreateCipherKey(QString()), ECipherKeyError);
}

TEST_F(CipherKeyFileTest, AKeyFileThatCannotBeReadIsAnError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind the super-user";
    const QByteArray key = LoadOrCreateCipherKey(KeyPath());
    ASSERT_TRUE(QFile::setPermissions(KeyPath(), QFileDevice::Permissions()));
    EXPECT_THROW(LoadOrCreateCipherKey(KeyPath()), ECipherKeyError);
    // The owner's access is given back so that ReadFile can show the failed call left the key
    // unchanged.
    QFile::setPermissions(KeyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadFile(KeyPath()), key);
}

} // namespace
