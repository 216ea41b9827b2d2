/*
 * Checks the file helpers for drive letters, copying, emptying a folder, judging path parts and
 * opening documents. Files are made in the fixture's own folder, so each test builds the state it
 * needs and reads the result back. Failures are checked as closely as successes: the exception or
 * result code, and also that nothing was changed, left behind or opened. For documents, a recorder
 * takes the place of the desktop's URL handlers.
 */
#include "DataRootTest.h"
#include "FileSizeLimit.h"
#include "env/ConvertError.h"
#include "env/EInOutError.h"
#include "env/FileUtils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

class FileUtilsTest : public DataRootTest {
protected:
    // Creates the folder if needed and returns its path with a final "/", so that a file name can
    // be appended directly. Calling it again for the same name does no harm.
    QString Folder(const QString& name) const
    {
        const QString path = m_dir->path() + "/" + name + "/";
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(FileUtilsTest, IsDriveReadyChecksTheLetter)
{
    EXPECT_TRUE(IsDriveReady(QLatin1Char('C')));
    EXPECT_TRUE(IsDriveReady(QLatin1Char('c')));
    EXPECT_FALSE(IsDriveReady(QLatin1Char('D')));
    EXPECT_FALSE(IsDriveReady(QLatin1Char('z')));
    // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they catch a letter range that is
    // one too wide. A non-letter raises an error, whereas a letter without a drive just answers
    // false.
    for (const char bad : {'1', '@', '[', ' ', ':'}) {
        try {
            IsDriveReady(QLatin1Char(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Not a valid drive letter"));
        }
    }
}

TEST_F(FileUtilsTest, CopyFileToFolderCopiesIntoAFolderOrToAName)
{
    const QString from = Folder("from");
    const QString to = Folder("to");
    // Sizes around the chunk size.
    for (const int size : {0, 1, 8191, 8192, 8193, 3 * 8192 + 17}) {
        // The bytes vary with their position, so lost or shifted data shows up in the comparison.
        // Size 0 must still produce a file, which the count of seven at the end confirms: six
        // sizes plus renamed.DAT.
        QByteArray content(size, '\0');
        for (int i = 0; i < size; ++i)
            content[i] = char(i * 7 + size);
        const QString name = QStringLiteral("Deal%1.DAT").arg(size);
        WriteFile(from + name, content);
        CopyFileToFolder(from + name, to);
        EXPECT_EQ(ReadFile(to + name), content) << size;
        CopyFileToFolder(from + name, to + "renamed.DAT");
        EXPECT_EQ(ReadFile(to + "renamed.DAT"), content) << size;
    }
    // Folder given without a final "/"; the copy replaces an older file.
    WriteFile(to + "Deal1.DAT", "older and longer");
    CopyFileToFolder(from + "Deal1.DAT", m_dir->path() + "/to");
    // The old content had 16 bytes and the source has one, so a copy that wrote over the start
    // without shortening the file would fail here.
    EXPECT_EQ(ReadFile(to + "Deal1.DAT").size(), 1);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(to).entryList(QDir::Files).size(), 7);
}

TEST_F(FileUtilsTest, CopyFileToFolderFailuresNameTheFile)
{
    const QString from = Folder("from");
    const QString to = Folder("to");
    WriteFile(from + "Deal.DAT", "content");
    struct Case {
        QString source;
        QString destination;
        QString message;
        int code;
    };
    // An unreadable source and a destination that cannot be created differ in both message and
    // code, and the message gives the full path of the file at fault. The missing destination
    // folder is not created on the way.
    const Case cases[] = {
        {from + "Missing.DAT", to, "Cannot open file " + from + "Missing.DAT", 2},
        {from + "Deal.DAT", to + "missing/Deal.DAT", "Cannot create file " + to + "missing/Deal.DAT", 3},
    };
    for (const auto& c : cases) {
        try {
            CopyFileToFolder(c.source, c.destination);
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.ErrorCode(), c.code) << c.message.toStdString();
        }
    }
    EXPECT_TRUE(QDir(to).entryList(QDir::Files).isEmpty());
}

// The file-size limit stops root too: the copy breaks off half written.
TEST_F(FileUtilsTest, ACopyCutShortRaisesAndLeavesTheDestinationAsItWas)
{
    const QString source = m_dir->path() + "/big.bin";
    const QString destination = m_dir->path() + "/copy.bin";
    // Both files are written before the limit applies, since the 20000 bytes of the source would
    // not fit under 10000 themselves.
    WriteFile(source, QByteArray(20000, 'x'));
    WriteFile(destination, "the old copy");

    bool raised = false;
    {
        FileSizeLimit limit(10000);
        // Without a working limit the copy would succeed and the test would prove nothing, so it
        // stops here.
        ASSERT_TRUE(limit.Ok());
        try {
            CopyFileToFolder(source, destination);
        } catch (const EInOutError&) {
            raised = true;
        }
    }

    // The limit object is gone by now; the flag carries the outcome out of its block.
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFile(destination), QByteArray("the old copy"));
}

TEST_F(FileUtilsTest, DeleteFolderFilesLeavesSubfolders)
{
    const QString folder = Folder("work");
    for (const char* name : {"a.txt", "B.DAT", "noext", ".hidden"})
        WriteFile(folder + name, "x");
    WriteFile(folder + "sub/kept.txt", "x");
    DeleteFolderFiles(folder);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + "sub/kept.txt"));
    EXPECT_NO_THROW(DeleteFolderFiles(folder + "missing/"));
}

TEST(FileUtils, IsSafePathPart)
{
    struct Case {
        QString part;
        bool safe;
    };
    // Dots are accepted at the start of a name, but ".." is refused anywhere, even inside "a..b".
    // Both kinds of slash are refused, whatever the platform. The null character is added as a
    // QChar because a plain literal would end at it.
    const Case cases[] = {
        {"MA123456", true},
        {"deal 42.xml", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"../etc", false},
        {"a..b", false},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafePathPart(c.part), c.safe) << c.part.toStdString();
}

// Stands for the desktop: records the addresses it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot under exactly this name: setUrlHandler is given "Open" as text and calls it
    // through Qt's meta-object system.
    void Open(const QUrl& url) { opened << url; }
};

TEST_F(FileUtilsTest, ShellExecuteDocumentOpensOnlyWebAddressesAndLocalFiles)
{
    UrlRecorder recorder;
    // The schemes that must be refused get a handler too, so a wrong attempt to open one is
    // recorded here and does not start a program.
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp", "smb"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
    const QString document = Folder("docs") + "Notes.pdf";
    WriteFile(document, "%PDF");

    struct Case {
        QString verb;
        QString file;
        int result;
        QUrl opened;  // empty: nothing opened
    };
    const Case cases[] = {
        {"open", document, ShellOk, QUrl::fromLocalFile(document)},
        {"", QUrl::fromLocalFile(document).toString(), ShellOk, QUrl::fromLocalFile(document)},
        {"open", "https://www.mass.gov/rmv", ShellOk, QUrl("https://www.mass.gov/rmv")},
        {"OPEN", "http://example.com/a.pdf", ShellOk, QUrl("http://example.com/a.pdf")},
        {"open", Folder("docs") + "Missing.pdf", ShellFileNotFound, QUrl()},
        {"print", document, ShellNoAssociation, QUrl()},
        {"open", "mailto:clerk@example.com", ShellNoAssociation, QUrl()},
        {"open", "ftp://example.com/file", ShellNoAssociation, QUrl()},
        {"open", "smb://server/share/file", ShellNoAssociation, QUrl()},
        {"open", "https://", ShellNoAssociation, QUrl()},
        {"open", "", ShellNoAssociation, QUrl()},
    };
    for (const auto& c : cases) {
        recorder.opened.clear();
        EXPECT_EQ(ShellExecuteDocument(c.verb, c.file, 1), c.result) << c.file.toStdString();
        // The result code alone would not show that a refused address had been opened all the
        // same, so the recorder is checked as well.
        if (c.opened.isEmpty())
            EXPECT_TRUE(recorder.opened.isEmpty()) << c.file.toStdString();
        else
            EXPECT_EQ(recorder.opened, QList<QUrl>{c.opened}) << c.file.toStdString();
    }
    // Handlers are registered for the whole process, so they are removed before the local recorder
    // goes away.
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp", "smb"})
        QDesktopServices::unsetUrlHandler(scheme);
}

#include "TestFileUtils.moc"
