// The deal-file road: deal files translated, transformed and scanned into MAREGTIMPORT,
// the deals taken or listed, failed files set aside, the bad input refused, and the
// flush that removes only what the run offered.

#include "DealFileTest.h"

#include "Descramblers.h"
#include "TDealFileRoad.h"
#include "TXMLImport.h"
#include "db/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const char* const Sample = ZARN_TRELLAN_DATA "/DEMO1216.ZDF";

// A sample that cannot be opened gives an empty array, so the trouble shows in the expectations of
// the calling test and not here.
QByteArray SampleDeals()
{
    QFile file(QString::fromLatin1(Sample));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A style sheet that passes REGT elements through (for deal files that are XML already),
// with extra markup in the template.
QByteArray StyleSheet(const char* extra = "")
{
    // The extra markup stands before REGTS inside the root template, so it is carried out even for
    // a document without any REGT. The select finds REGT elements at any depth, whatever the
    // element around them is called.
    return QByteArray("<?xml version=\"1.0\"?>\n"
                      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                      "<xsl:template match=\"/\">")
           + extra
           + "<REGTS><xsl:copy-of select=\"//REGT\"/></REGTS></xsl:template>\n</xsl:stylesheet>\n";
}

TEST_F(DealFileTest, TheDealsOfADealFileAreStagedForTheCompanyAndAllAreTakenWithoutTheList)
{
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());
    // The same control number under company 2 shows that a deal is known by company and number
    // together: Z26001 of company 1 is not refused as staged already, and the other company's row
    // keeps its name.
    StageXml(2, QStringLiteral("Z26001"), QStringLiteral("OTHER COMPANY"));
    TDealFileSettings settings = Settings();
    // Without a choice of list columns the control numbers are taken from Control.
    settings.importDialogSelection.clear();

    const QStringList chosen = RunRoad(settings);

    EXPECT_EQ(chosen, (QStringList{"Z26001", "Z26002", "Z26003"}));
    EXPECT_EQ(m_copied, chosen);
    // The flush is off in these settings, so the deals remain staged after they have been copied.
    EXPECT_EQ(StagedControls(1), chosen);
    EXPECT_FALSE(ImportFileExists(QStringLiteral("DEMO1216.ZDF")));
    // Folders are listed too: a clean run leaves no log, no work folder and no folder of failed
    // files.
    EXPECT_EQ(QDir(ImportFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(m_prompts->Texts(), QStringList());
    // The quoted comma became a blank before the quotes went; punctuation is removed.
    EXPECT_EQ(StagedValue(1, "Z26001", "Owner1LastName"), "MARCHETTI JR");
    EXPECT_EQ(StagedValue(1, "Z26001", "OwnerAddr1"), "12 MAIN ST");
    EXPECT_EQ(StagedValue(1, "Z26002", "OwnerAddr1"), "400 CANAL ST UNIT 4");
    EXPECT_EQ(StagedValue(1, "Z26001", "VehSalesPrice"), "23500.00");
    EXPECT_EQ(StagedValue(1, "Z26001", "VehPurchaseDate"), "2024-03-15");
    EXPECT_EQ(StagedValue(1, "Z26001", "NumLiens"), "1");
    EXPECT_EQ(StagedValue(1, "Z26001", "Batch"), "ST4411");
    EXPECT_EQ(StagedValue(1, "Z26003", "Owner1LastName"), "TESLA LEASE TRUST");
    EXPECT_EQ(StagedValue(1, "Z26003", "Lessee1LastName"), "CHEN LSE");
    // The lease deal has a trust as owner, so the first name is expected empty while the lessee's
    // columns are filled.
    EXPECT_EQ(StagedValue(1, "Z26003", "Owner1FirstName"), "");
    EXPECT_EQ(StagedValue(2, "Z26001", "Owner1LastName"), "OTHER COMPANY");
}

TEST_F(DealFileTest, ElementValuesAreStoredByTheirColumnsType)
{
    // The column's type decides the conversion. For Errors, NaN in either spelling reads back
    // empty, while other text becomes 0. An amount without a point counts cents, so 12345 gives
    // 123.45, and one with a point is taken as it stands. Names and addresses lose punctuation
    // without a blank in its place, but keep the ampersand.
    const struct {
        const char* column;
        const char* value;
        const char* stored;
    } cases[] = {
        {"Errors", "NaN", ""},
        {"Errors", "nan", ""},
        {"Errors", "12", "12"},
        {"Errors", "twelve", "0"},
        {"VehSalesPrice", "12345", "123.45"},
        {"VehSalesPrice", "123.45", "123.45"},
        {"VehPurchaseDate", "03052024", "2024-03-05"},
        {"VehPurchaseDate", "3/5/2024", "2024-03-05"},
        {"OwnerAddr1", "12 MAIN ST., APT #4", "12 MAIN ST APT 4"},
        {"Owner1LastName", "O'BRIEN-SMITH", "OBRIENSMITH"},
        {"Owner1LastName", "CAPE ANN PLUMBING & HEATING, LLC", "CAPE ANN PLUMBING & HEATING LLC"},
    };
    QByteArray document("<DEALS>");
    int n = 0;
    // The cases become deals C1 to C11 in table order. Values are escaped because the bare
    // ampersand of one name would make the document malformed. The two-argument arg fills the
    // column and the value in one step, so a percent sign in a value could not be taken for a
    // place marker.
    for (const auto& c : cases)
        document += QStringLiteral("<REGT><Control>C%1</Control><%2>%3</%2></REGT>")
                        .arg(++n)
                        .arg(QLatin1String(c.column), QString(QLatin1String(c.value)).toHtmlEscaped())
                        .toUtf8();
    // C99 carries an element with no column of its own, beside a valid control number.
    document += "<REGT><Control>C99</Control><Bogus>1</Bogus></REGT>";
    document += "</DEALS>";
    PutDealFile(QStringLiteral("VALUES.ZDF"), document);
    WriteFile(m_dir->path() + QStringLiteral("/pass.xsl"), StyleSheet());
    TDealFileSettings settings = Settings();
    // Without a translation file the deal file is taken as XML already and goes straight to the
    // style sheet.
    settings.importXMLFile.clear();
    settings.importXSLTFile = m_dir->path() + QStringLiteral("/pass.xsl");

    RunRoad(settings);

    // Counting starts again so that the numbers run in step with the loop that built the document.
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.value);
        EXPECT_EQ(StagedValue(1, QStringLiteral("C%1").arg(++n), QLatin1String(c.column)), QLatin1String(c.stored));
    }
    // An element the staging table has no column for is logged; the deal stays.
    EXPECT_EQ(StagedValue(1, "C99", "Control"), "C99");
    const QStringList log = LogLines();
    // Exactly one line: the converted values, even the text stored as 0, leave nothing in the log.
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("VALUES.ZDF "))) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(0).endsWith(QStringLiteral(" Field 'Bogus' not found"))) << log.at(0).toStdString();
}

// A deal that cannot be staged whole is refused with its reason, and so is its file: the
// file's other deals are not staged either, the file is set aside as it came, and the
// outcome names each deal.
TEST_F(DealFileTest, ADealThatCannotBeStagedWholeRefusesItsFileWithTheReason)
{
    WriteFile(m_dir->path() + QStringLiteral("/pass.xsl"), StyleSheet());
    TDealFileSettings settings = Settings();
    settings.importXMLFile.clear();
    settings.importXSLTFile = m_dir->path() + QStringLiteral("/pass.xsl");
    // Staged for the same company, this row is what the case "control number staged already" runs
    // into. Its last name shows later that the refused deal did not overwrite it.
    StageXml(1, QStringLiteral("S1"), QStringLiteral("STAGED BEFORE"));
    // The date fails because 13452024 would be month 13, day 45, and the amount because it has a
    // letter O among its digits. A deal without a control number is named by file and position: G1
    // is deal 1, so the bad one is "BAD.ZDF, deal 2".
    const struct {
        const char* name;
        const char* bad;    // the REGT element beside the good deal G1
        const char* deal;   // how the outcome names the bad deal
        const char* reason;
    } cases[] = {
        {"bad date", "<REGT><Control>B1</Control><VehPurchaseDate>13452024</VehPurchaseDate></REGT>", "B1",
         "'13452024' is not a valid date for VehPurchaseDate"},
        {"bad amount", "<REGT><Control>B2</Control><VehSalesPrice>12O0</VehSalesPrice></REGT>", "B2",
         "'12O0' is not a valid amount for VehSalesPrice"},
        {"control number twice", "<REGT><Control>G1</Control><Owner1LastName>SECOND</Owner1LastName></REGT>", "G1",
         "the control number comes twice in the deal file."},
        {"control number staged already", "<REGT><Control>S1</Control></REGT>", "S1",
         "a deal with this control number is staged already; import or delete it first."},
        {"no control number", "<REGT><Owner1LastName>NOBODY</Owner1LastName></REGT>", "BAD.ZDF, deal 2",
         "the deal has no control number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The set-aside file of the previous case has to go, because a second BAD.ZDF would be
        // given a number after its name and the path checked below would hold the old content.
        QDir(TDealFileRoad::FailedFolder(ImportFolder())).removeRecursively();
        // The good deal comes first, so it has already been read when the bad one is met. Only
        // then does its absence from the table show that the file is staged whole or not at all.
        const QByteArray content =
            QByteArray("<DEALS><REGT><Control>G1</Control><Owner1LastName>GOOD</Owner1LastName></REGT>") + c.bad
            + "</DEALS>";
        PutDealFile(QStringLiteral("BAD.ZDF"), content);
        m_copied.clear();
        // The road is built here and not through RunRoad, because its outcome is read after the
        // run.
        TDealFileRoad road(settings, *m_staged, [this](const QString& control, QString&) {
            m_copied << control;
            return true;
        });

        EXPECT_EQ(road.ImportDealFiles(), QStringList());

        // Only the row from before the loop is left; G1 must not have stayed behind.
        EXPECT_EQ(StagedControls(1), QStringList{QStringLiteral("S1")});
        EXPECT_EQ(StagedValue(1, "S1", "Owner1LastName"), "STAGED BEFORE");
        EXPECT_EQ(m_copied, QStringList());
        EXPECT_FALSE(ImportFileExists(QStringLiteral("BAD.ZDF")));
        EXPECT_EQ(ReadFile(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("BAD.ZDF")), content);
        const TDealImportOutcome& outcome = road.Outcome();
        EXPECT_EQ(outcome.ImportedCount(), 0);
        const TDealImportOutcome::TEntry* bad = outcome.Find(QLatin1String(c.deal));
        ASSERT_TRUE(bad) << outcome.Text().toStdString();
        EXPECT_FALSE(bad->imported);
        EXPECT_TRUE(bad->reason.contains(QLatin1String(c.reason))) << bad->reason.toStdString();
        const TDealImportOutcome::TEntry* file = outcome.Find(QStringLiteral("BAD.ZDF"));
        ASSERT_TRUE(file) << outcome.Text().toStdString();
        EXPECT_TRUE(file->reason.endsWith(QStringLiteral(" The file is set aside as ")
                                          + TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("BAD.ZDF.")))
            << file->reason.toStdString();
        // In the case of the repeated number the bad deal is G1 itself and carries its own reason.
        // In the other cases G1 is the innocent neighbour, refused only because its file was.
        if (QLatin1String(c.deal) != QLatin1String("G1")) {
            ASSERT_TRUE(outcome.Find(QStringLiteral("G1")));
            EXPECT_EQ(outcome.Find(QStringLiteral("G1"))->reason, QStringLiteral("BAD.ZDF was refused as a whole (see "
                                                                                 "its reason)."));
        }
    }
}

// Deal files that are XML already may carry the extension "xml", the name the converted
// document of a file has: a file that fails is still set aside as it came, and one that
// converts leaves no work document behind.
TEST_F(DealFileTest, AnXmlDealFileNamedLikeItsConvertedDocumentIsKeptWhenItFails)
{
    WriteFile(m_dir->path() + QStringLiteral("/pass.xsl"), StyleSheet());
    TDealFileSettings settings = Settings();
    settings.importXMLFile.clear();
    settings.importXSLTFile = m_dir->path() + QStringLiteral("/pass.xsl");
    // With this extension deals.xml and its converted document would have the same name, so
    // writing the one beside the other would destroy the clerk's file.
    settings.importExt = QStringLiteral("xml");
    const QByteArray bad = "<DEALS><REGT><Control>B1</Control><VehPurchaseDate>13452024</VehPurchaseDate></REGT></DEALS>";
    PutDealFile(QStringLiteral("deals.xml"), bad);

    EXPECT_EQ(RunRoad(settings), QStringList());
    EXPECT_EQ(ReadFile(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("deals.xml")), bad);
    EXPECT_EQ(StagedControls(1), QStringList());

    PutDealFile(QStringLiteral("good.xml"), "<DEALS><REGT><Control>G1</Control></REGT></DEALS>");
    EXPECT_EQ(RunRoad(settings), QStringList{QStringLiteral("G1")});
    // The log comes from the failed first run. The folder of failed files does not appear because
    // only files are listed, and neither good.xml nor a converted document is left.
    EXPECT_EQ(QDir(ImportFolder()).entryList(QDir::Files), QStringList{QStringLiteral("ImpError.log")});
}

// The copy of a chosen deal into a registration that fails or is refused leaves the deal
// staged, also with the flush on, and the others go on; the outcome says which is which.
TEST_F(DealFileTest, AChosenDealThatIsNotImportedStaysStagedWithItsReason)
{
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());
    TDealFileSettings settings = Settings();
    // With the flush on, a deal that remains staged does so because its copy did not succeed, not
    // because nothing was removed.
    settings.importFlushAfter = true;
    // The copy step can end in three ways: true for a deal that is imported, an exception, or
    // false with a reason. Z26001, Z26002 and Z26003 take one way each.
    TDealFileRoad road(settings, *m_staged, [this](const QString& control, QString& reason) {
        m_copied << control;
        if (control == QLatin1String("Z26002"))
            throw std::runtime_error("the registration cannot be written.");
        if (control == QLatin1String("Z26003")) {
            reason = QStringLiteral("its registration exists and was not overridden; the deal stays staged.");
            return false;
        }
        return true;
    });

    // The road returns the deals that were chosen, including those whose copy failed; which of
    // them were imported is told by the outcome.
    EXPECT_EQ(road.ImportDealFiles(), (QStringList{"Z26001", "Z26002", "Z26003"}));

    EXPECT_EQ(m_copied, (QStringList{"Z26001", "Z26002", "Z26003"}));
    EXPECT_EQ(StagedControls(1), (QStringList{"Z26002", "Z26003"}));
    // The text of an exception gets "The deal stays staged." added to it, while a reason set by
    // the copy step is shown as given. The lines are separated by carriage return and line feed.
    EXPECT_EQ(road.Outcome().Text().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Deals imported: 1, not imported: 2."), QStringLiteral("Z26001: imported"),
                           QStringLiteral("Z26002: not imported - the registration cannot be written. The deal stays "
                                          "staged."),
                           QStringLiteral("Z26003: not imported - its registration exists and was not overridden; the "
                                          "deal stays staged.")}));
}

// A HEADER: deal file is unpacked in a work copy: one whose deal lines are misspelled
// converts to nothing and is set aside byte for byte as it came.
TEST_F(DealFileTest, AHeaderDealFileThatFailsIsSetAsideAsItCame)
{
    // Neither line begins with the exact mark "DEAL DATA:": the first lacks the last letter, the
    // second the blank. Unpacking therefore yields no deal lines at all.
    const QByteArray content = "HEADER:\"x\",\"D1001\",\"y\"\r\nDEAL DAT:Z1,A\r\nDEALDATA:Z2,B\r\n";
    PutDealFile(QStringLiteral("H.ZDF"), content);
    TDealFileRoad road(Settings(), *m_staged, [](const QString&, QString&) { return true; });

    EXPECT_EQ(road.ImportDealFiles(), QStringList());

    EXPECT_FALSE(ImportFileExists(QStringLiteral("H.ZDF")));
    EXPECT_EQ(ReadFile(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("H.ZDF")), content);
    // The work folder has to be gone after a failed file too, not only after a good one.
    EXPECT_FALSE(QFileInfo::exists(TDealFileRoad::WorkFolder(ImportFolder())));
    // No deal was recognised, so the only entry is named after the file.
    ASSERT_EQ(road.Outcome().Entries().size(), 1);
    EXPECT_EQ(road.Outcome().Entries().first().deal, QStringLiteral("H.ZDF"));
    EXPECT_TRUE(road.Outcome().Entries().first().reason.startsWith(QStringLiteral("Error translating: ")))
        << road.Outcome().Entries().first().reason.toStdString();
}

TEST_F(DealFileTest, BadDealFilesAreRefusedWithTheirReasonAndSetAsideUntouchedOutsideTheImportFolder)
{
    // This folder lies beside the import folder under the same temporary root, so a file written
    // there would show up in FilesOutsideImportFolder.
    const QString outside = m_dir->path() + QStringLiteral("/outside/");
    QDir().mkpath(outside);
    WriteFile(outside + QStringLiteral("secret.txt"), "TOP SECRET");
    const QString writtenBySheet = outside + QStringLiteral("written.txt");
    // Each entity holds ten of the one before it, so lol2 stands for 10 times "lol" and lol9 for
    // 100,000,000 times, or 300 million characters from a few lines. The document has to be
    // refused before anything is expanded.
    const QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                              "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                              "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
                              "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
                              "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
                              "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
                              "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
                              "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
                              "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>\n"
                              "<DEALS><REGT><Control>&lol9;</Control></REGT></DEALS>";
    // If the entity were resolved, the text of secret.txt would be staged as the owner's last
    // name.
    const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE DEALS [<!ENTITY secret SYSTEM \"file://"
                                + outside.toUtf8()
                                + "secret.txt\">]>\n<DEALS><REGT><Control>X1</Control>"
                                  "<Owner1LastName>&secret;</Owner1LastName></REGT></DEALS>";
    // xsl:document directs output to a second file, here one outside the import folder. The joined
    // byte array lives until the end of the whole expression, so its constData stays valid during
    // the call.
    const QByteArray writer = StyleSheet(("<xsl:document href=\"" + writtenBySheet.toUtf8()
                                          + "\" method=\"text\">PWNED</xsl:document>")
                                             .constData());
    // The sheet makes up a deal R1 whose last name is read from another file, so a read that went
    // through would be visible in the staging table. document() needs well-formed XML, hence
    // secret.xml beside the text file.
    const QByteArray reader =
        StyleSheet(("<REGTS><REGT><Control>R1</Control><Owner1LastName><xsl:value-of select=\"document('"
                    + outside.toUtf8() + "secret.xml')\"/></Owner1LastName></REGT></REGTS>")
                       .constData());
    WriteFile(outside + QStringLiteral("secret.xml"), "<s>TOP SECRET</s>");
    // An import is resolved while the style sheet is being loaded, before any template runs, so it
    // is a separate way to reach a file from document().
    const QByteArray importer = "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                                "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:import href=\"file://"
                                + outside.toUtf8() + "other.xsl\"/></xsl:stylesheet>";
    // The imported sheet exists and is usable, so the refusal cannot come from a missing or broken
    // file.
    WriteFile(outside + QStringLiteral("other.xsl"), StyleSheet());

    // The cases follow the path of a file: reading, translation, parsing the XML, and the style
    // sheet. The first "not text" case gives its length because a plain C string would end at the
    // zero byte; the second has no zero byte and gets as far as the translator. "Z1,A,B" is
    // refused as truncated because it has 3 values where the translation expects 20.
    const struct {
        const char* name;
        QByteArray content;
        bool translated;       // through the translator (else the file is XML itself)
        QByteArray styleSheet; // the shipped one when empty
        const char* reason;    // the end of the log line
    } cases[] = {
        {"empty", QByteArray(), true, {}, "Error translating: The deal file holds no deals."},
        {"truncated", "Z1,A,B\n", true, {}, "Error translating: Line 1 is truncated: 3 of 20 values."},
        {"not text", QByteArray("Z1,\x01\x02\x03\x00\xff", 9), true, {}, "Import file is not text: "},
        {"not text either", QByteArray("Z1,\x01\x02\x03,\xff\xfe"), true, {},
         "Error translating: Line 1 holds characters that are not text."},
        {"truncated XML", "<DEALS><REGT><Control>T1</Con", false, StyleSheet(),
         "XML document: line 1: Premature end of data"},
        {"billion laughs", laughs, false, StyleSheet(), "XML document: document type declarations are not accepted"},
        {"external entity", external, false, StyleSheet(), "XML document: document type declarations are not accepted"},
        {"style sheet writing a file", SampleDeals(), true, writer, "write rights for"},
        {"style sheet reading a file", SampleDeals(), true, reader, "read rights for"},
        {"style sheet importing another", SampleDeals(), true, importer, "xsl:import: read rights for"},
    };
    // Taken once before the first case and compared after the last, so a file that any case adds
    // or removes outside the import folder is noticed.
    const QStringList before = FilesOutsideImportFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts->Clear();
        // Log and failed files of the previous case are removed, so that the two log lines counted
        // below belong to this case and BAD.ZDF is set aside under its plain name.
        QFile::remove(ImportFolder() + QStringLiteral("ImpError.log"));
        QDir(TDealFileRoad::FailedFolder(ImportFolder())).removeRecursively();
        const QString file = QStringLiteral("BAD.ZDF");
        PutDealFile(file, c.content);
        TDealFileSettings settings = Settings();
        if (!c.translated)
            settings.importXMLFile.clear();
        if (!c.styleSheet.isEmpty()) {
            // The sheet lies in the import folder, so the snapshot of the other folders is not
            // changed by it. Its ending makes it neither a deal file of the run nor a match for
            // the *.xml check below.
            settings.importXSLTFile = ImportFolder() + QStringLiteral("sheet.xsl.txt");
            WriteFile(settings.importXSLTFile, c.styleSheet);
        }

        EXPECT_EQ(RunRoad(settings), QStringList());

        EXPECT_EQ(StagedControls(1), QStringList());
        const QStringList log = LogLines();
        // A refused file leaves two lines: first the reason, then where the file was moved.
        ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
        EXPECT_TRUE(log.at(0).contains(QLatin1String(c.reason))) << log.at(0).toStdString();
        EXPECT_TRUE(log.at(1).endsWith(QStringLiteral("BAD.ZDF moved to ") + TDealFileRoad::FailedFolder(ImportFolder())
                                       + file))
            << log.at(1).toStdString();
        EXPECT_FALSE(ImportFileExists(file));
        // Set aside as it came, not as it was cleaned for the translator.
        EXPECT_EQ(ReadFile(TDealFileRoad::FailedFolder(ImportFolder()) + file), c.content);
        // A conversion that stops halfway must not leave its XML document in the import folder.
        EXPECT_EQ(QDir(ImportFolder()).entryList({QStringLiteral("*.xml")}, QDir::Files), QStringList());
        EXPECT_FALSE(QFileInfo::exists(writtenBySheet));
        if (!c.styleSheet.isEmpty())
            QFile::remove(settings.importXSLTFile);
        // Refusals by the translator also show the clerk a message. What the other cases show is
        // not checked here.
        if (c.translated && QByteArray(c.reason).startsWith("Error translating")) {
            EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("Error translating")});
        }
    }
    EXPECT_EQ(FilesOutsideImportFolder(), before);
}

TEST_F(DealFileTest, ATranslatorThatIsNoLibraryIsToldAndTheFileSetAside)
{
    TDealFileSettings settings = Settings();
    // Settings() has already taken the translation file and the style sheet from the real program
    // folder. Changing the folder afterwards affects only where the translator library is looked
    // for.
    settings.programFolder = m_dir->path() + QStringLiteral("/program/");
    WriteFile(settings.programFolder + QStringLiteral("Trellan.so"), "not a library");
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());

    EXPECT_EQ(RunRoad(settings), QStringList());

    // The comparison stops at the bracket, because the loader's own explanation follows it and its
    // wording depends on the system.
    const QString prefix = QStringLiteral("DLL Load Error: ") + settings.programFolder + QStringLiteral("Trellan.so (");
    ASSERT_EQ(m_prompts->Texts().size(), 1);
    EXPECT_TRUE(m_prompts->LastText().startsWith(prefix)) << m_prompts->LastText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("DEMO1216.ZDF")));
}

TEST_F(DealFileTest, AHugeDealFileIsRefusedUnreadWithBoundedMemory)
{
    const QString name = QStringLiteral("HUGE.ZDF");
    {
        // The block closes the file, so all buffered bytes are on disk before the road looks at
        // its size.
        QFile file(ImportFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Whole lines of a real deal are repeated up to a chunk of at least 1 MiB, and chunks are
        // written until 100 MiB are reached. The content would pass as deal lines, so size is the
        // only ground for refusal.
        const QByteArray line = SampleDeals().split('\n').first() + '\n';
        QByteArray chunk;
        while (chunk.size() < 1024 * 1024)
            chunk += line;
        for (qint64 written = 0; written < 100LL * 1024 * 1024; written += chunk.size())
            ASSERT_EQ(file.write(chunk), chunk.size());
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the highest memory use of the process so far, in kilobytes on Linux, and it
    // never falls. The difference after the run is what the run added to that peak: at most 32768
    // are allowed, while holding the whole file would take about 102400.
    const long peakBefore = usage.ru_maxrss;

    EXPECT_EQ(RunRoad(Settings()), QStringList());

    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 32L * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(StagedControls(1), QStringList());
    ASSERT_FALSE(LogLines().isEmpty());
    EXPECT_TRUE(LogLines().first().contains(QStringLiteral("Import file too large: "))) << LogLines().first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(TDealFileRoad::FailedFolder(ImportFolder()) + name));
    // Removed at once, so that the 100 MiB do not stay on the disk until the data root is torn
    // down.
    QFile::remove(TDealFileRoad::FailedFolder(ImportFolder()) + name);
}

TEST_F(DealFileTest, WhenOneFileFailsNothingIsChosenAndTheNextRunWithoutFilesTakesWhatWasStaged)
{
    // A1216 is good and B1216 is truncated, so the run has both a file that stages its deals and
    // one that fails.
    PutDealFile(QStringLiteral("A1216.ZDF"), SampleDeals());
    PutDealFile(QStringLiteral("B1216.ZDF"), "Z27001,TRUNCATED\n");
    TDealFileSettings settings = Settings();
    settings.importFlushAfter = true;

    EXPECT_EQ(RunRoad(settings), QStringList());
    // The deals of the good file wait for the next run, also with the flush on.
    EXPECT_EQ(StagedControls(1), (QStringList{"Z26001", "Z26002", "Z26003"}));
    EXPECT_FALSE(ImportFileExists(QStringLiteral("A1216.ZDF")));
    EXPECT_FALSE(ImportFileExists(QStringLiteral("B1216.ZDF")));
    EXPECT_TRUE(QFileInfo::exists(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("B1216.ZDF")));
    // One failed file holds back the copying for the entire run, including the deals of the good
    // file.
    EXPECT_EQ(m_copied, QStringList());

    // A second failure of the same name does not overwrite the first one set aside.
    PutDealFile(QStringLiteral("B1216.ZDF"), "Z27001,TRUNCATED AGAIN\n");
    settings.importFlushAfter = false;
    // This run fails as well, so the three deals staged by the first one are still waiting
    // afterwards.
    RunRoad(settings);
    EXPECT_TRUE(QFileInfo::exists(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("B1216.ZDF.1")));

    m_prompts->Clear();
    StageXml(2, QStringLiteral("Y1"), QStringLiteral("OTHER COMPANY"));
    settings.importFlushAfter = true;
    // No deal file is left in the folder, so the run goes on with the deals staged earlier for the
    // company. It tells the clerk so in the message checked next.
    EXPECT_EQ(RunRoad(settings), (QStringList{"Z26001", "Z26002", "Z26003"}));
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{QStringLiteral("No additional file was imported.\rRetrieving records previously imported.")});
    // The flush removed what this run offered, not the other company's deal.
    EXPECT_EQ(StagedControls(1), QStringList());
    EXPECT_EQ(StagedControls(2), QStringList{QStringLiteral("Y1")});
}

// A deal file of a run that repeats a control number an earlier file of the same run
// staged is refused with that reason; the earlier file's deal stays as it was staged.
TEST_F(DealFileTest, AControlNumberStagedByAnEarlierFileOfTheRunRefusesTheLaterFile)
{
    PutDealFile(QStringLiteral("A1216.ZDF"), SampleDeals());
    // Two control numbers are changed and Z26003 is kept, so only the third deal collides. Its
    // owner is renamed to tell the two files apart: the row must still read TESLA LEASE TRUST
    // after the run.
    const QByteArray later = SampleDeals().replace("Z26001", "Z28001").replace("Z26002", "Z28002").replace(
        "TESLA LEASE TRUST", "SECOND TRUST");
    PutDealFile(QStringLiteral("B1216.ZDF"), later);
    TDealFileRoad road(Settings(), *m_staged, [this](const QString& control, QString&) {
        m_copied << control;
        return true;
    });

    // The first file was staged without trouble, but the failure of the second keeps the run from
    // choosing anything.
    EXPECT_EQ(road.ImportDealFiles(), QStringList());

    EXPECT_EQ(StagedControls(1), (QStringList{"Z26001", "Z26002", "Z26003"}));
    EXPECT_EQ(StagedValue(1, "Z26003", "Owner1LastName"), "TESLA LEASE TRUST");
    EXPECT_FALSE(ImportFileExists(QStringLiteral("A1216.ZDF")));
    EXPECT_EQ(ReadFile(TDealFileRoad::FailedFolder(ImportFolder()) + QStringLiteral("B1216.ZDF")), later);
    EXPECT_TRUE(LogLines().join(u'\n').contains(
        QStringLiteral("Control: Z26003 a deal with this control number is staged already; import or delete it first.")))
        << LogLines().join(u'\n').toStdString();
    // Z28001 would be acceptable alone and is refused only with its file, so its reason points to
    // the file's own entry.
    const TDealImportOutcome::TEntry* refused = road.Outcome().Find(QStringLiteral("Z28001"));
    ASSERT_TRUE(refused) << road.Outcome().Text().toStdString();
    EXPECT_EQ(refused->reason, QStringLiteral("B1216.ZDF was refused as a whole (see its reason)."));
    EXPECT_EQ(m_copied, QStringList());
    // The table is left closed as the road found it.
    EXPECT_FALSE(m_staged->Active());
}

TEST_F(DealFileTest, TheDealListOffersTheCompanysDealsAndOnlyThoseChosenAreCopiedAndFlushed)
{
    // Staged before the run, E1 has to be offered together with the deals of the new file.
    StageXml(1, QStringLiteral("E1"), QStringLiteral("EARLIER"));
    StageXml(2, QStringLiteral("Y1"), QStringLiteral("OTHER COMPANY"));
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());
    TDealFileSettings settings = Settings();
    settings.importDialogSetting = true;
    settings.importFlushAfter = true;
    QStringList offered;
    TDealFileRoad road(settings, *m_staged, [this](const QString& control, QString&) {
        m_copied << control;
        return true;
    });
    // This function takes the place of the dialog. It may change the table through the import
    // object while the list is shown: E1 is deleted, and one of the other three deals is chosen.
    road.dealList = [&offered](TXMLImport& import, const QStringList& lines) {
        offered = lines;
        import.DeleteDeal(QStringLiteral("E1"));
        import.ChooseDeals({QStringLiteral("Z26003")});
    };

    EXPECT_EQ(road.ImportDealFiles(), QStringList{QStringLiteral("Z26003")});
    EXPECT_EQ(LogLines(), QStringList());

    // Four lines: E1 and the three deals of the file. They come in order of control number, so
    // Z26003 is the last. A line holds a quoted name=value pair for each column of
    // importDialogSelection, in that order, and an empty column keeps its place.
    ASSERT_EQ(offered.size(), 4) << offered.join(u'\n').toStdString();
    EXPECT_EQ(offered.at(3), QStringLiteral("\"Control=Z26003\",\"Owner1Type=L\",\"Owner1LastName=TESLA LEASE TRUST\","
                                            "\"Owner1FirstName=\",\"Lessee1LastName=CHEN LSE\",\"Lessee1FirstName=WEI\","
                                            "\"VehVIN=5YJ3E1EA7KF317000\""));
    EXPECT_EQ(m_copied, QStringList{QStringLiteral("Z26003")});
    // The flush covers the deals that were offered, not just the chosen one: Z26001 and Z26002 go
    // although they were not copied. E1 had already been deleted in the list.
    EXPECT_EQ(StagedControls(1), QStringList());
    EXPECT_EQ(StagedControls(2), QStringList{QStringLiteral("Y1")});
}

// The staging table stays open while the files of a run are converted: the list offers
// the deals as they are staged when it opens, a deal another station staged meanwhile too.
TEST_F(DealFileTest, TheDealListOffersWhatAnotherStationStagedWhileTheTableWasOpen)
{
    // The table is opened before E2 is written through another table object, so the list can show
    // E2 only if the road reads the rows afresh.
    m_staged->Open();
    StageXml(1, QStringLiteral("E2"), QStringLiteral("OTHER STATION"));
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());
    TDealFileSettings settings = Settings();
    settings.importDialogSetting = true;
    QStringList offered;
    TDealFileRoad road(settings, *m_staged, [](const QString&, QString&) { return true; });
    road.dealList = [&offered](TXMLImport&, const QStringList& lines) { offered = lines; };

    road.ImportDealFiles();

    // E2 and the three deals of the file; E2 sorts first.
    ASSERT_EQ(offered.size(), 4) << offered.join(u'\n').toStdString();
    EXPECT_TRUE(offered.at(0).startsWith(QStringLiteral("\"Control=E2\""))) << offered.at(0).toStdString();
    // The road leaves the table as it found it, here open. A table that was closed before the run
    // is closed again.
    EXPECT_TRUE(m_staged->Active());
}

TEST_F(DealFileTest, TheLoggingFolderKeepsTheWorkFilesOnlyWhileLoggingIsOn)
{
    const QString logging = ImportFolder() + QStringLiteral("Logging/");
    PutDealFile(QStringLiteral("DEMO1216.ZDF"), SampleDeals());
    TDealFileSettings settings = Settings();
    settings.importXMLLogging = true;
    RunRoad(settings);
    EXPECT_EQ(LogLines(), QStringList());
    QStringList kept = QDir(logging).entryList(QDir::Files);
    kept.sort();
    // One file for each stage: the deal file, the document translated from it, and the result of
    // the style sheet.
    EXPECT_EQ(kept, (QStringList{"DEMO1216.ZDF", "DEMO1216.xml", "DEMO1216XSLT.xml"}));
    // The two blanks show that the kept deal file is the cleaned work copy: the quoted comma
    // became a blank next to the one already there, and the quotes are gone. In the staged value
    // only one blank is left.
    EXPECT_TRUE(ReadFile(logging + QStringLiteral("DEMO1216.ZDF")).contains("MARCHETTI  JR,PAUL"));
    EXPECT_TRUE(ReadFile(logging + QStringLiteral("DEMO1216XSLT.xml")).contains("<Control>Z26003</Control>"));

    // The first run's deals are still staged, so the same numbers would have the file refused.
    // Replacing the common beginning turns them into Z27001 to Z27003.
    PutDealFile(QStringLiteral("NEXT.ZDF"), SampleDeals().replace("Z2600", "Z2700"));
    settings.importXMLLogging = false;
    RunRoad(settings);
    // A run with logging off removes the folder that the earlier run left behind.
    EXPECT_FALSE(QFileInfo::exists(logging));
}

TEST(DealFileSteps, DescramblingFollowsTheFilesExtension)
{
    const QByteArray plain("Z26001,ST4411,1HGCM82633A004352\nZ26002,ST4412\n");
    const QByteArray keyBlock("KEYBLOCK1234");
    // The key is the file name read backwards: DEMO1216.ZDF gives FDZ.6121OMED. The flag for upper
    // case decides whether the name is put into capitals first, so the same file name needs a
    // different key in each of the two cases below.
    const QByteArray byName = kelbplugin::XorCyclic(plain, QByteArray("FDZ.6121OMED"));
    const QByteArray byLowerName = kelbplugin::XorCyclic(plain, QByteArray("fdz.6121omed"));
    // The extension selects the method, and for QJV the presence of a translation file does too:
    // with one the fixed key is used, without one the reversed name. For zjr the key block remains
    // in front of the plain text in the result.
    const struct {
        const char* name;
        QByteArray scrambled;
        bool upper;
        bool translation;
        QByteArray expected;
    } cases[] = {
        {"DEALS.zjr", kelbplugin::ScrambleHeaderKey(plain, keyBlock), true, false, keyBlock + plain},
        {"DEALS.QJV", kelbplugin::XorFixedKey(plain), true, true, plain},
        {"demo1216.zdf", byName, true, true, plain},
        {"demo1216.zdf", byLowerName, false, true, plain},
        // Without a translation file a QJV file is keyed by its name.
        {"DEALS.QJV", kelbplugin::XorCyclic(plain, QByteArray("VJQ.SLAED")), true, false, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TXMLImport::Descramble(c.scrambled, QLatin1String(c.name), c.upper, c.translation), c.expected);
    }
}

TEST(DealFileSteps, QuotedDelimitersBecomeBlanksAndEightDigitDatesAreMonthDayYear)
{
    // Each quoted comma is replaced by one blank, so "A, B, C" gets double blanks and the text
    // keeps its length. Commas outside quotes still separate values. With the last argument false
    // the text comes back unchanged.
    EXPECT_EQ(TXMLImport::BlankQuotedDelimiters(QStringLiteral("1,\"A, B, C\",\"D\",E,F"), u',', u'\n', true),
              QStringLiteral("1,\"A  B  C\",\"D\",E,F"));
    EXPECT_EQ(TXMLImport::BlankQuotedDelimiters(QStringLiteral("1,\"A, B\""), u',', u'\n', false),
              QStringLiteral("1,\"A, B\""));
    EXPECT_EQ(TXMLImport::ParseImportDate(QStringLiteral("12252023")), QDate(2023, 12, 25));
    EXPECT_EQ(TXMLImport::ParseImportDate(QStringLiteral("12/25/2023")), QDate(2023, 12, 25));
    // Four digits do not make a date; the result is an invalid QDate rather than a guess at the
    // missing parts.
    EXPECT_FALSE(TXMLImport::ParseImportDate(QStringLiteral("2023")).isValid());
}

TEST_F(DealFileTest, AHeaderDealFileIsUnpackedIntoDealLinesWithTheHeaderValueInFront)
{
    const QString path = ImportFolder() + QStringLiteral("H.ZDF");
    // The second value of a HEADER line is put in front of the deal lines that follow, until the
    // next HEADER line replaces it: Z1 gets D1001 and Z2 gets D1002. Lines of neither kind, such
    // as NOISE, are dropped, and a header with only two values is enough.
    WriteFile(path, "HEADER:\"x\",\"D1001\",\"y\"\r\nDEAL DATA:Z1,A\r\nNOISE\r\nHEADER:\"x\",\"D1002\"\r\n"
                    "DEAL DATA:Z2,B\r\n");
    TDealFileRoad::UnpackHeaderDealFile(path);
    EXPECT_EQ(ReadFile(path), QByteArray("D1001,Z1,A\r\nD1002,Z2,B\r\n"));
    // A file without a HEADER line must come through byte for byte, including its bare line feed.
    WriteFile(path, "Z1,A\n");
    TDealFileRoad::UnpackHeaderDealFile(path);
    EXPECT_EQ(ReadFile(path), QByteArray("Z1,A\n"));
}

} // namespace
