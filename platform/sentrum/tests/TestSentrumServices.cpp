// The simulator's six services through the client: the data it keeps and the files the
// client writes.

#include "Sentrum.h"
#include "SentrumProtocol.h"
#include "SentrumSimulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sentrum;

namespace {

// Runs the client's service calls over loopback HTTP against a simulator owned by the fixture and
// checks both the slots and the files that come back. A request is a row of numbered slots: a test
// fills the inputs, passes the request to the service's function and reads the answer from the
// same object. Refusals by the service come back as message text in a slot, while a missing
// posting file or an unacceptable document name raises SentrumError. The client writes some files
// under fixed names in the current folder, so each test runs inside its own temporary folder.
// Client settings are process-wide and are reset around each test.
class SentrumServicesTest : public ::testing::Test {
protected:
    // The simulator must be listening before its address is read, and the client is configured
    // last with that address. The old current folder is noted before the switch so that TearDown
    // can go back to it.
    void SetUp() override
    {
        Reset();
        ASSERT_TRUE(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        ASSERT_TRUE(m_simulator.Listen());
        ClientSettings settings;
        settings.address = m_simulator.Address();
        Configure(settings);
    }
    // Leaves the temporary folder before m_dir is destroyed and removes it; some platforms refuse
    // to delete a folder that is the current one of a process.
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        Reset();
    }

    // A request of the service with the credentials of the posting, deal and document
    // services filled.
    static Request Credentialed(Service service)
    {
        Request request(service, ServiceSlotCount(service));
        // Slot numbers belong to the service's own layout: the credentials sit in 9, 11, 12 and 13
        // here, while Range fills 9, 10 and 11 for the plate service.
        request.SetSlot(9, QStringLiteral("MA"));
        request.SetSlot(11, QStringLiteral("DEMO"));
        request.SetSlot(12, QStringLiteral("PRODUCT00000001"));
        request.SetSlot(13, QStringLiteral("KELB0001"));
        return request;
    }

    // A complete plate-range request: user ID, password and CMF in slots 9 to 11, then plate type,
    // first serial and last serial. Tests spoil one part of it at a time.
    static Request Range(const QString& type, const QString& first, const QString& last)
    {
        Request request(Service::Authentication, ServiceSlotCount(Service::Authentication));
        request.SetSlot(9, QStringLiteral("DEMO"));
        request.SetSlot(10, QStringLiteral("pw"));
        request.SetSlot(11, QStringLiteral("KELB0001"));
        request.SetSlot(12, type);
        request.SetSlot(13, first);
        request.SetSlot(14, last);
        return request;
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray Read(const QString& path)
    {
        // A file that is missing or cannot be opened reads as empty, so a test sees a failed
        // comparison.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
    SentrumSimulator m_simulator;
};

TEST_F(SentrumServicesTest, PlateRangesAreRegisteredOnceAndCheckedFirst)
{
    struct Case {
        const char* type;
        const char* first;
        const char* last;
        bool succeeded;
        const char* message;
    };
    // The rows share one inventory, so their order matters. 100BX ends the first range and begins
    // the second, and that one shared plate is enough for a refusal. AB1050 to AB1150 overlaps
    // AB1000 to AB1099 for PAS but is accepted for COM, so inventory is kept by plate type. C1000
    // to C2000 counts both ends, 1001 plates, and passes the limit of 999.
    const Case cases[] = {
        {"PAS", "100AA", "100BX", true, "Successfully Inserted."},
        {"PAS", "100BX", "100CA", false, "Inventory already exists"},
        {"PAS", "150AA", "150AJ", true, "Successfully Inserted."},
        {"PAS", "1-0AA", "1-0AJ", false, "Serial Begin is not valid."},
        {"PAS", "160AA", "16AAA", false, "Serial End is not valid."},
        {"PAS", "170AJ", "170AA", false, "Serial End is not valid."},
        {"PAS", "AB1000", "AB1099", true, "Successfully Inserted."},
        {"PAS", "AB1050", "AB1150", false, "Inventory already exists"},
        {"COM", "AB1050", "AB1150", true, "Successfully Inserted."},
        {"PAS", "C1", "C1000", false, "Serial End is not valid."},
        {"PAS", "C1000", "C2000", false, "Please change Series, not allowed to generate more than 999 plates."},
        {"XYZ", "C1000", "C1001", false, "Invalid Plate Type."},
        {"PAN3", "D0001", "D0010", true, "Successfully Inserted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.first);
        Request request = Range(QLatin1String(c.type), QLatin1String(c.first), QLatin1String(c.last));
        // A refused range is a normal return: the flag turns false and slot 18 holds the reason,
        // the same slot that holds the success text.
        Authentication(request);
        EXPECT_EQ(request.Succeeded(), c.succeeded);
        EXPECT_EQ(request.Slot(18), QLatin1String(c.message));
    }
}

TEST_F(SentrumServicesTest, APlateRangeWithoutACredentialNamesTheOneMissing)
{
    struct Case {
        int slot;
        const char* message;
    };
    const Case cases[] = {
        {11, "CMF is not valid."},
        {9, "Failed to authenticate: user ID missing."},
        {10, "Failed to authenticate: password missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Request request = Range(QStringLiteral("PAS"), QStringLiteral("AB1000"), QStringLiteral("AB1009"));
        // Only one credential is emptied in an otherwise valid request, so the message can come
        // from that slot alone.
        request.SetSlot(c.slot, QString());
        Authentication(request);
        EXPECT_FALSE(request.Succeeded());
        EXPECT_EQ(request.Slot(18), QLatin1String(c.message));
    }
}

TEST_F(SentrumServicesTest, TheTitleHistoryAsksForASecondCallThenWritesTheReport)
{
    Request request(Service::NMVTIS, ServiceSlotCount(Service::NMVTIS));
    request.SetSlot(10, QStringLiteral("KELB0001"));
    request.SetSlot(12, QStringLiteral("DEMO"));
    request.SetSlot(17, QStringLiteral("1HGCM82633A004352"));
    NMVTIS(request);
    EXPECT_EQ(request.Slot(27), QStringLiteral("D009"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("NMVTIS.PDF"))));
    // The same request object goes out again, still holding what the first answer wrote. Only this
    // second call may produce the report, hence the check above that no file exists yet.
    NMVTIS(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Slot(27), QStringLiteral("0000"));
    EXPECT_TRUE(Read(Path(QStringLiteral("NMVTIS.PDF"))).startsWith("%PDF-"));
}

TEST_F(SentrumServicesTest, APostingGetsItsReplyFile)
{
    QFile posting(Path(QStringLiteral("post.xml")));
    ASSERT_TRUE(posting.open(QIODevice::WriteOnly));
    posting.write("<Posting><Entry n=\"1\"/><Entry n=\"2\"/></Posting>");
    // Closing flushes the text to disk before the client opens the file by its path.
    posting.close();
    Request request = Credentialed(Service::JEXPostZnZ);
    request.SetSlot(20, Path(QStringLiteral("post.xml")));
    request.SetSlot(21, Path(QStringLiteral("reply.xml")));
    JEXPostZnZ(request);
    EXPECT_TRUE(request.Succeeded());
    const QByteArray reply = Read(Path(QStringLiteral("reply.xml")));
    EXPECT_TRUE(reply.contains("<Status>Accepted</Status>"));
    // The count comes from the posting itself, which holds two Entry elements.
    EXPECT_TRUE(reply.contains("<Entries>2</Entries>"));

    // A posting file that does not exist raises an error instead of filling a message slot.
    Request missing = Credentialed(Service::JEXPostZnZ);
    missing.SetSlot(20, Path(QStringLiteral("absent.xml")));
    EXPECT_THROW(JEXPostZnZ(missing), SentrumError);
}

TEST_F(SentrumServicesTest, DealsComeBackAsResultLinesAndMissingOnesAsMessages)
{
    Request request = Credentialed(Service::DVXDealImport);
    request.SetSlot(24, QStringLiteral("10001,99999,10003"));
    request.SetSlot(25, QStringLiteral("DealNumber"));
    DVXDealImport(request);
    // One unknown number among three does not fail the call: the two deals found go to one file
    // and 99999 to the other.
    EXPECT_TRUE(request.Succeeded());
    // Lines are separated by CRLF; skipping empty parts keeps a closing line break from counting
    // as a third result.
    const QStringList results = QString::fromUtf8(Read(Path(QStringLiteral("RESULTLIST.TXT")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results.at(0).contains(QLatin1String("VehVIN=1HGCM82633A004352")));
    EXPECT_TRUE(results.at(1).contains(QLatin1String("Owner1LastName=CHEN")));
    EXPECT_EQ(QString::fromUtf8(Read(Path(QStringLiteral("DVXMESSAGE.TXT")))).trimmed(),
              QStringLiteral("DealNumber 99999 was not found."));
}

TEST_F(SentrumServicesTest, DocumentsAreUploadedFetchedAndCleared)
{
    const QString upload = Path(QStringLiteral("up/"));
    QDir().mkpath(upload);
    for (const char* name : {"IMG_TITLE.TIF", "IMG_BOS.TIF"}) {
        QFile file(upload + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file's content ends in its own name, so swapped documents would show up in the
        // comparison after the fetch.
        file.write(QByteArray("SUkqAA") + name);
    }
    Request up = Credentialed(Service::DocImageService);
    up.SetOperation(static_cast<quint8>(DocOperation::Upload));
    // Slots 21 and 22 are parallel comma-separated lists: TITLE goes with IMG_TITLE.TIF and BOS
    // with IMG_BOS.TIF.
    up.SetSlot(21, QStringLiteral("TITLE,BOS"));
    up.SetSlot(22, QStringLiteral("IMG_TITLE.TIF,IMG_BOS.TIF"));
    up.SetSlot(23, upload);
    up.SetSlot(29, QStringLiteral("C100"));
    DocImageService(up);
    EXPECT_TRUE(up.Slot(19).isEmpty());
    // The upload returns the bundle's identifier in slot 24, the slot in which fetch and clear
    // expect it.
    const QString bundle = up.Slot(24);
    ASSERT_FALSE(bundle.isEmpty());

    // The test never creates this folder; the fetch has to do so.
    const QString down = Path(QStringLiteral("down/"));
    Request fetch = Credentialed(Service::DocImageService);
    fetch.SetOperation(static_cast<quint8>(DocOperation::Fetch));
    fetch.SetSlot(23, down);
    fetch.SetSlot(24, bundle);
    DocImageService(fetch);
    EXPECT_EQ(fetch.Slot(21), QStringLiteral("TITLE,BOS"));
    EXPECT_EQ(Read(down + QStringLiteral("IMG_BOS.TIF")), QByteArray("SUkqAAIMG_BOS.TIF"));

    Request clear = Credentialed(Service::DocImageService);
    clear.SetOperation(static_cast<quint8>(DocOperation::Clear));
    clear.SetSlot(24, bundle);
    DocImageService(clear);
    EXPECT_TRUE(clear.Slot(19).isEmpty());
    // Repeating the earlier fetch shows that the clear removed the bundle: the same identifier now
    // yields a message.
    DocImageService(fetch);
    EXPECT_EQ(fetch.Slot(19), QStringLiteral("Bundle ") + bundle + QStringLiteral(" was not found."));
}

TEST_F(SentrumServicesTest, AFetchedDocumentNamedOutsideItsFolderIsRefused)
{
    ScriptedAnswer answer;
    answer.succeeded = true;
    m_simulator.Script(Service::DocImageService,
                       ScriptedAnswer::Raw(R"({"protocol":"KELB-SENTRUM/1","service":"DocImageService","succeeded":true,)"
                                           R"("fields":{"message":""},"documents":[{"type":"T","name":"../evil","data":"AA=="}]})"));
    Request fetch = Credentialed(Service::DocImageService);
    fetch.SetSlot(23, Path(QStringLiteral("down/")));
    fetch.SetSlot(24, QStringLiteral("B1"));
    EXPECT_THROW(DocImageService(fetch), SentrumError);
    // From inside down/, the name ../evil resolves to this path in the temporary folder, which is
    // where a stray write would land.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("evil"))));
}

TEST_F(SentrumServicesTest, ARequestWithoutCredentialsIsRefused)
{
    Request request(Service::DVXDealImport, ServiceSlotCount(Service::DVXDealImport));
    request.SetSlot(24, QStringLiteral("10001"));
    request.SetSlot(25, QStringLiteral("DealNumber"));
    // Slots 9, 11, 12 and 13 are left empty. The refusal is no exception, and this service reports
    // it in slot 29, where the document service uses 19.
    DVXDealImport(request);
    EXPECT_FALSE(request.Succeeded());
    EXPECT_EQ(request.Slot(29), QStringLiteral("Failed to authenticate: credentials missing."));
}

} // namespace
