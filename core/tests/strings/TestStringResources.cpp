/*
 * Checks the path from a library's Windows file name to entries in a list, with the message boxes
 * the user would see on the way. The fixture loads TESTSTR for each test, whose resources each
 * stop at a different step of opening, and the scripted prompt service records the boxes.
 * ExpectOneBox compares the single box shown and then clears the record, so it has to follow each
 * failing call before the next one. Some tests also load the real libraries from the build's
 * program folder, which must therefore be built first.
 */
#include "DataRootTest.h"
#include "strings/StringResources.h"

#include <QCoreApplication>

namespace {

// The test runs from the program folder of the build, where the libraries lie.
QString ProgramFolderOfTheBuild()
{
    // The slash belongs to the folder, as with ProgramFolder(): the expected messages join folder
    // and file name directly.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

class StringResourcesTest : public DataRootTest {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the prompt service that records a box if loading
        // fails.
        DataRootTest::SetUp();
        m_testLibrary = LoadStringLibrary(QStringLiteral(TESTSTR_FOLDER), QStringLiteral("TESTSTR.DLL"));
        // A failure here ends the set-up, and GoogleTest then skips the test body, so no test runs
        // on a library that is not loaded.
        ASSERT_TRUE(m_testLibrary.IsLoaded()) << m_testLibrary.ErrorString().toStdString();
    }

    // The one box shown since the last call, as plain or error box.
    void ExpectOneBox(const QString& text, bool plain, TMsgDlgType kind = mtInformation)
    {
        // Stops the helper when the count is wrong, so that first() below is not called on an
        // empty list.
        ASSERT_EQ(m_prompts->Asked().size(), 1) << m_prompts->Texts().join(" | ").toStdString();
        EXPECT_EQ(m_prompts->LastText(), text);
        EXPECT_EQ(m_prompts->Asked().first().plain, plain);
        // The kind is compared only for a box that is not plain; for plain ones the kind argument
        // is ignored.
        if (!plain) {
            EXPECT_EQ(m_prompts->Asked().first().kind, kind);
        }
        m_prompts->Clear();
    }

    StringLibrary m_testLibrary;
};

TEST_F(StringResourcesTest, TheWindowsNameMapsToTheSharedLibraryInTheFolder)
{
    // The ending .DLL is replaced whatever its case, the rest of the name keeps its case, and a
    // name that already ends in .so stays as it is.
    EXPECT_EQ(StringLibraryFileName(QStringLiteral("KELBCOMST.DLL")), QStringLiteral("KELBCOMST.so"));
    EXPECT_EQ(StringLibraryFileName(QStringLiteral("pelloxstr.dll")), QStringLiteral("pelloxstr.so"));
    EXPECT_EQ(StringLibraryFileName(QStringLiteral("PELLOXSTR.so")), QStringLiteral("PELLOXSTR.so"));

    StringLibrary library = LoadStringLibrary(ProgramFolderOfTheBuild(), QStringLiteral("KELBCOMST.DLL"));
    EXPECT_TRUE(library.IsLoaded()) << library.ErrorString().toStdString();
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(StringResourcesTest, AMissingLibraryIsReportedAndGivesTheFailedHandle)
{
    // The program folder inside the temporary folder is created empty, so the library cannot be
    // there. The message names the mapped file, KELBCOMST.so, and not the name asked for.
    const StringLibrary library = LoadStringLibrary(ProgramFolder(), QStringLiteral("KELBCOMST.DLL"));
    EXPECT_FALSE(library.IsLoaded());
    ExpectOneBox(QStringLiteral("Unable to load ") + ProgramFolder() + QStringLiteral("KELBCOMST.so"), false, mtError);
}

TEST_F(StringResourcesTest, AFileThatIsNoStringLibraryCountsAsNotLoaded)
{
    // The file exists under the right name but its content is plain text, so it is the loading
    // itself that fails, not the search for the file.
    WriteFile(ProgramFolder() + QStringLiteral("PELLOXSTR.so"), "not a library");
    const StringLibrary library = LoadStringLibrary(ProgramFolder(), QStringLiteral("PELLOXSTR.DLL"));
    EXPECT_FALSE(library.IsLoaded());
    ExpectOneBox(QStringLiteral("Unable to load ") + ProgramFolder() + QStringLiteral("PELLOXSTR.so"), false, mtError);

    // A real library without the string-resource calls.
    const StringLibrary core = LoadStringLibrary(ProgramFolderOfTheBuild(), QStringLiteral("libcore.so"));
    EXPECT_FALSE(core.IsLoaded());
    ExpectOneBox(QStringLiteral("Unable to load ") + ProgramFolderOfTheBuild() + QStringLiteral("libcore.so"), false,
                 mtError);
}

TEST_F(StringResourcesTest, EveryWayOpeningFailsHasItsPlainBoxAndLeavesTheListEmpty)
{
    struct Case {
        bool failedHandle;
        const char* resource;
        const char* text;
    };
    // The first case names a resource that exists, so only the missing library can stop it. The
    // others follow the steps of the test library: the search returns 0 for MISSING, the size of
    // EMPTY is 0, loading NOLOAD returns 0 and locking NOLOCK returns null. NOLOAD and NOLOCK
    // report a size of 2, which takes them past the size check to their own step.
    const Case cases[] = {
        {true, "NOENDMARK", "String resource table not initialized."},
        {false, "MISSING", "Could not find the string resource."},
        {false, "EMPTY", "No strings to load - size = 0."},
        {false, "NOLOAD", "String resource load failure"},
        {false, "NOLOCK", "String resource lock failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        // A default-made StringLibrary stands for the handle that a failed load leaves behind.
        const StringLibrary library = c.failedHandle ? StringLibrary() : m_testLibrary;
        StringResource resource;
        // The text and the list start with old content, so the checks below show that a failed
        // opening empties both.
        QByteArray text("old");
        QStringList list{QStringLiteral("old entry")};
        EXPECT_FALSE(OpenStringResource(library, resource, text, QString::fromLatin1(c.resource),
                                        QString::fromLatin1(kStringListType), list));
        EXPECT_TRUE(list.isEmpty());
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(resource.data, nullptr);
        ExpectOneBox(QString::fromLatin1(c.text), true);

        // The list loaders go through the same steps.
        list = QStringList{QStringLiteral("old entry")};
        // The list is filled again before this call, because the opening above has already emptied
        // it.
        EXPECT_FALSE(LoadCodeListResource(library, QString::fromLatin1(c.resource), QString::fromLatin1(kStringListType),
                                          true, false, QChar(u','), list));
        EXPECT_TRUE(list.isEmpty());
        ExpectOneBox(QString::fromLatin1(c.text), true);
    }
}

TEST_F(StringResourcesTest, AResourceOfAnotherTypeIsNotFound)
{
    StringResource resource;
    QByteArray text;
    QStringList list;
    // NOENDMARK exists, but only under the type STRINGLIST; the test library compares the type
    // before the name, so the message is the same as for an unknown name.
    EXPECT_FALSE(OpenStringResource(m_testLibrary, resource, text, QStringLiteral("NOENDMARK"),
                                    QStringLiteral("RCDATA"), list));
    ExpectOneBox(QStringLiteral("Could not find the string resource."), true);
}

TEST_F(StringResourcesTest, AResourceWithoutEndMarkIsReadUpToItsSize)
{
    QStringList list;
    // The resource is 14 bytes long: "AA,ONE", CR, LF and "BB,TWO". No end mark follows, so only
    // the size ends the second line.
    EXPECT_TRUE(LoadCodeListResource(m_testLibrary, QStringLiteral("NOENDMARK"), QString::fromLatin1(kStringListType),
                                      true, false, QChar(u','), list));
    EXPECT_EQ(list, QStringList({QStringLiteral("AA\tONE"), QStringLiteral("BB\tTWO")}));
    // The list still holds the two entries of the call before; that just two come back shows that
    // the loader replaces the content and does not append.
    EXPECT_TRUE(LoadTextListResource(m_testLibrary, QStringLiteral("NOENDMARK"), QString::fromLatin1(kStringListType),
                                     QChar(), list));
    EXPECT_EQ(list, QStringList({QStringLiteral("AA,ONE"), QStringLiteral("BB,TWO")}));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(StringResourcesTest, GetResourceStringReadsWithinTheBufferLength)
{
    QString buffer = QStringLiteral("old");
    // The length includes the closing zero byte, so 11 leaves room for 10 of the 26 letters, and
    // the count returned leaves the zero out.
    EXPECT_EQ(GetResourceString(m_testLibrary, 1, buffer, 11), 10);
    EXPECT_EQ(buffer, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(GetResourceString(m_testLibrary, 1, buffer, 101), 26);
    EXPECT_EQ(buffer, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Eight bytes become eight characters: byte 0x80 is decoded to the euro sign and 0xE9 to e
    // with an acute accent.
    EXPECT_EQ(GetResourceString(m_testLibrary, 2, buffer, 101), 8);
    EXPECT_EQ(buffer, QString::fromUtf8("\u20ac 5 caf\u00e9"));
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(StringResourcesTest, GetResourceStringFailuresAreReportedWithAnEmptyText)
{
    QString buffer = QStringLiteral("old");
    // The test library knows only the ids 1 and 2, so it returns a length of 0, which is reported
    // as not found.
    EXPECT_EQ(GetResourceString(m_testLibrary, 4711, buffer, 101), 0);
    EXPECT_TRUE(buffer.isEmpty());
    ExpectOneBox(QStringLiteral("String resource 4711 not found."), true);

    buffer = QStringLiteral("old");
    EXPECT_EQ(GetResourceString(StringLibrary(), 1, buffer, 101), 0);
    EXPECT_TRUE(buffer.isEmpty());
    ExpectOneBox(QStringLiteral("String resource table not initialized."), true);
}

TEST_F(StringResourcesTest, AFreedLibraryIsNoLongerInitialized)
{
    StringLibrary library = LoadStringLibrary(ProgramFolderOfTheBuild(), QStringLiteral("PELLOXSTR.DLL"));
    ASSERT_TRUE(library.IsLoaded());
    QString buffer;
    // Shows that the string can be read before the library is freed, so the 0 further down comes
    // from the freeing and not from a missing id.
    EXPECT_GT(GetResourceString(library, 19003, buffer, 16), 0);
    FreeStringLibrary(library);
    EXPECT_FALSE(library.IsLoaded());
    // The freed handle must give the same message as one that was never loaded.
    EXPECT_EQ(GetResourceString(library, 19003, buffer, 16), 0);
    ExpectOneBox(QStringLiteral("String resource table not initialized."), true);
}

} // namespace
