// Saving a registration's pages to the image server and fetching them back: the files
// per document type, the bundle kept on the registration, an upload that fails, an
// answer that says nothing, the document types offered.

#include "DocImageFile.h"
#include "DocTypes.h"
#include "IScanner.h"
#include "ImagingTest.h"
#include "SaneTestDevice.h"
#include "TDocImagingStore.h"
#include "TDocPageList.h"
#include "TWebServiceParams.h"
#include "TdmPELLOXRegt.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using sentrum::ScriptedAnswer;
using sentrum::Service;

namespace {

class DocImagingStoreTest : public ImagingTest {
protected:
    // Each call makes a new store over the same row and folder. What a later fetch finds can
    // therefore come only from the registration, the disk or the server, not from a store that
    // remembers its last save.
    TDocImagingStore Store() { return TDocImagingStore(Row(), KELBApplication->DataFolder()); }

    // Pages of those types, in that order.
    static TDocPageList Typed(const QList<std::pair<int, const char*>>& pages)
    {
        TDocPageList list;
        // Each page is appended by itself, so pages of one type need not stand together and the
        // given order is kept.
        for (const auto& [grey, type] : pages)
            list.Append({Shade(grey)}, QLatin1String(type), QString());
        return list;
    }
    bool Save(const TDocPageList& pages)
    {
        // The answer to the confirmation is queued before the save asks for it. Tests that expect
        // a refusal before that question call the store directly, so that no unused answer is left
        // for a later prompt.
        m_prompts->QueueAnswer(mrOk);
        return Store().Save(QStringLiteral("C100"), pages);
    }
    int Calls() const { return m_simulator.CallCount(Service::DocImageService); }
};

TEST_F(DocImagingStoreTest, PagesTypedBosTitleBosGoUpAsTwoFilesAndComeBackByType)
{
    ASSERT_TRUE(Save(Typed({{0, "BOS"}, {128, "TITLE"}, {255, "BOS"}})));
    EXPECT_EQ(m_prompts->Texts(),
              (QStringList{QStringLiteral("About to save the documents to the Image Server\rThis could take a few minutes"),
                           QStringLiteral("Documents saved successfully")}));
    EXPECT_EQ(docimage::ReadServerFile(ImageFolder() + QStringLiteral("IMG_BOS.TIF")).size(), 2);
    EXPECT_EQ(docimage::ReadServerFile(ImageFolder() + QStringLiteral("IMG_TITLE.TIF")).size(), 1);
    const QString bundle = Bundle();
    EXPECT_TRUE(bundle.startsWith(QLatin1Char('B'))) << bundle.toStdString();
    EXPECT_TRUE(bundle.endsWith(QStringLiteral("/1")));

    // With the local files gone, the pages fetched next must come from the server.
    QDir(ImageFolder()).removeRecursively();
    TDocPageList back;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), back));
    ASSERT_EQ(back.Count(), 3);
    QStringList types;
    for (const TDocPage& page : back.Pages())
        types << page.docType + QLatin1Char(':') + QString::number(qGray(page.image.pixel(5, 5)));
    // Pages come back grouped by type, so the two BOS pages now stand together in their own order.
    // The 16 greys are multiples of 17: 0 and 255 survive unchanged, while 128 lies between 119
    // and 136 and comes back as 136.
    EXPECT_EQ(types, (QStringList{"BOS:0", "BOS:255", "TITLE:136"}));
    EXPECT_EQ(back.Current(), 0);
}

TEST_F(DocImagingStoreTest, RetypedPagesLeaveNoFileOfTheirOldTypeAndAnOldFileLeftBesideTheSetIsNeverRead)
{
    ASSERT_TRUE(Save(Typed({{0, "BOS"}, {128, "TITLE"}})));
    const QString titleFile = ImageFolder() + QStringLiteral("IMG_TITLE.TIF");
    ASSERT_TRUE(QFileInfo::exists(titleFile));
    // A file of the folder that is not a document file stays.
    QFile other(ImageFolder() + QStringLiteral("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // The TITLE page becomes a REG page: the save leaves the BOS and REG files only.
    ASSERT_TRUE(Save(Typed({{0, "BOS"}, {128, "REG"}})));
    // The folder is cleared by document file and not as a whole, so notes.txt outlives the save
    // that removes IMG_TITLE.TIF.
    QStringList files = QDir(ImageFolder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"IMG_BOS.TIF", "IMG_REG.TIF", "notes.txt"}));

    // A save cut short after the new files were written and before the old one went: the
    // old type's file lies beside the set. A fetch reads the set the server lists, and the
    // next save clears the old file.
    docimage::WriteServerFile(ImageFolder(), QStringLiteral("IMG_TITLE.TIF"), {Shade(255)});
    TDocPageList back;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), back));
    QStringList types;
    for (const TDocPage& page : back.Pages())
        types << page.docType + QLatin1Char(':') + QString::number(qGray(page.image.pixel(5, 5)));
    EXPECT_EQ(types, (QStringList{"BOS:0", "REG:136"}));
    // Saving what was just fetched must also work: the set holds BOS and REG, so the stray TITLE
    // file belongs to no page and goes.
    ASSERT_TRUE(Save(back));
    EXPECT_FALSE(QFileInfo::exists(titleFile));

    // A save the server refused removes nothing.
    m_simulator.Script(Service::DocImageService,
                       ScriptedAnswer::Message(QStringLiteral("message"), QStringLiteral("Image store is full.")));
    EXPECT_FALSE(Save(Typed({{0, "TITLE"}})));
    files = QDir(ImageFolder()).entryList({QStringLiteral("IMG_*")}, QDir::Files, QDir::Name);
    // IMG_TITLE.TIF is back because the new files are written before the server is asked. The
    // files of other types are removed only once the server has accepted the set, so a refusal
    // leaves BOS and REG in place.
    EXPECT_EQ(files, (QStringList{"IMG_BOS.TIF", "IMG_REG.TIF", "IMG_TITLE.TIF"}));
}

TEST_F(DocImagingStoreTest, ASetThatFetchWouldRefuseIsNotSavedAndTheEarlierSetStays)
{
    ASSERT_TRUE(Save(Typed({{0, "TITLE"}})));
    const QString bundle = Bundle();
    const int calls = Calls();

    // 103 pages of one document: fetch would refuse its file ("more than 100 pages").
    TDocPageList many = Typed({{0, "BOS"}});
    // With a limit of 100, i runs from 1 to 102, which gives TITLE 102 pages beside the single BOS
    // page. The limit counts the pages of each document, not of the whole set.
    for (int i = 1; i < docimage::kMaxPages + 3; ++i)
        many.Append({Shade(i % 256)}, QStringLiteral("TITLE"), QString());
    m_prompts->Clear();
    EXPECT_FALSE(Store().Save(QStringLiteral("C100"), many));
    // This message is the only prompt: the check comes before the question whether to save.
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{QStringLiteral("The document TITLE has 102 pages; a document on the Image Server holds at most 100.\r"
                                         "Nothing was saved. Remove pages or give some of them another Document Type.")});
    EXPECT_EQ(Calls(), calls);
    EXPECT_EQ(Bundle(), bundle);
    // The BOS page was within the limit, yet its file is not written either: the whole set is
    // checked before the first file is made.
    EXPECT_FALSE(QFileInfo::exists(ImageFolder() + QStringLiteral("IMG_BOS.TIF")));

    // The set saved before still comes back.
    TDocPageList back;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), back));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Page(0).image, ServerForm(Shade(0)));
}

TEST_F(DocImagingStoreTest, APageScannedFromTheTestDeviceComesBackEqual)
{
    if (!UseSaneTestDevice())
        GTEST_SKIP() << "SANE's test backend is not installed";
    TScanRequest request;
    const TScanCapabilities caps = Scanner().Capabilities(QStringLiteral("test:0"));
    // The pixel type is a position in the list this device reports, so it is looked up by name and
    // not given as a fixed number.
    request.pixelType = int(caps.pixelTypes.indexOf(QStringLiteral("GrayScale")));
    request.resolution = 150;
    const QList<QImage> scanned = Scanner().Acquire(QStringLiteral("test:0"), request);
    ASSERT_EQ(scanned.size(), 1);
    TDocPageList pages;
    pages.Append(scanned, QStringLiteral("TITLE"), QString());
    ASSERT_TRUE(Save(pages));
    TDocPageList back;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), back));
    ASSERT_EQ(back.Count(), 1);
    // The scan went through the server's size and its 16 greys, so it is compared with a page put
    // through the same conversion; the raw scan would differ.
    EXPECT_EQ(back.Page(0).image, ServerForm(scanned.first()));
}

TEST_F(DocImagingStoreTest, AFailedUploadKeepsTheDocumentsOnTheServerAndTheRegistrationAsItWas)
{
    ASSERT_TRUE(Save(Typed({{0, "BOS"}})));
    const QString first = Bundle();

    // The scripted answer serves one call only; the fetch further down gets the simulator's normal
    // answer again.
    m_simulator.Script(Service::DocImageService,
                       ScriptedAnswer::Message(QStringLiteral("message"), QStringLiteral("Image store is full.")));
    EXPECT_FALSE(Save(Typed({{255, "TITLE"}})));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("Image store is full."));
    // The registration takes a new bundle only after the upload succeeds, so it still points to
    // the documents that the server holds.
    EXPECT_EQ(Bundle(), first);
    TDocPageList kept;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), kept));
    EXPECT_EQ(kept.Page(0).docType, QStringLiteral("BOS"));

    // A save that succeeds replaces the bundle: the new one holds the new set and the
    // old one is gone from the server.
    ASSERT_TRUE(Save(Typed({{255, "TITLE"}})));
    const QString second = Bundle();
    EXPECT_NE(second, first);
    // The store fetches only the bundle named on the registration, so the old one is asked for
    // directly. Its id is the part of "id/flag" before the slash. The files would go to the work
    // folder, away from the registration's images.
    TDOCIMAGINGParams old;
    old.SetBundleId(first.section(QLatin1Char('/'), 0, 0));
    old.SetFolder(WorkFolder() + QLatin1Char('/'));
    old.FetchDocuments();
    EXPECT_TRUE(old.Message().contains(QStringLiteral("was not found"))) << old.Message().toStdString();
    TDocPageList now;
    ASSERT_TRUE(Store().Fetch(QStringLiteral("C100"), now));
    ASSERT_EQ(now.Count(), 1);
    EXPECT_EQ(now.Page(0).docType, QStringLiteral("TITLE"));
}

TEST_F(DocImagingStoreTest, AnAnswerThatSaysNothingIsAFailure)
{
    ScriptedAnswer silent;
    // The answer reports failure but carries no message, so the store must supply a text of its
    // own; otherwise the user would see an empty prompt or none.
    silent.succeeded = false;
    m_simulator.Script(Service::DocImageService, silent);
    EXPECT_FALSE(Save(Typed({{0, "BOS"}})));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("The Image Server gave no answer."));
    EXPECT_EQ(Bundle(), QStringLiteral("/0"));
}

TEST_F(DocImagingStoreTest, UntypedPagesAndARegistrationWithoutBundleMakeNoServerCall)
{
    // Three ways to stop before the server is called: a page without a type, refused before any
    // question is asked; a user who cancels the confirmation; and a fetch for a registration whose
    // bundle id is still empty. The single count at the end covers all three.
    EXPECT_FALSE(Store().Save(QStringLiteral("C100"), Typed({{0, "BOS"}, {0, ""}})));
    EXPECT_EQ(m_prompts->LastText(), QStringLiteral("One or more documents is missing a Document Type\r"
                                                     "Please set the Document Type for all documents"));
    m_prompts->QueueAnswer(mrCancel);
    EXPECT_FALSE(Store().Save(QStringLiteral("C100"), Typed({{0, "BOS"}})));
    TDocPageList pages;
    EXPECT_FALSE(Store().Fetch(QStringLiteral("C100"), pages));
    EXPECT_EQ(Calls(), 0);
}

TEST_F(DocImagingStoreTest, AFetchedFileThatIsNoImageLoadsNoPage)
{
    ASSERT_TRUE(Save(Typed({{0, "BOS"}, {0, "TITLE"}})));
    // The server reports success and lists both documents, so the failure can come only from
    // reading the files it sent.
    m_simulator.Script(Service::DocImageService,
                       ScriptedAnswer::Raw(R"({"protocol":"KELB-SENTRUM/1","service":"DocImageService","succeeded":true,)"
                                           R"("fields":{"message":"","fileNames":"IMG_BOS.TIF,IMG_TITLE.TIF",)"
                                           R"("documentTypes":"BOS,TITLE"},"documents":[)"
                                           R"({"type":"BOS","name":"IMG_BOS.TIF","data":"U0dWc2JHOD0="},)"
                                           R"({"type":"TITLE","name":"IMG_TITLE.TIF","data":"SGVsbG8="}]})"));
    TDocPageList pages;
    // The list starts with a page in it, so the count of 0 below shows that a failed fetch leaves
    // neither the old page nor part of a new set. The error reaches the caller as an exception,
    // while a missing bundle is answered with false.
    pages.Append({Shade(9)}, QStringLiteral("X"), QString());
    EXPECT_THROW(Store().Fetch(QStringLiteral("C100"), pages), EImageError);
    EXPECT_EQ(pages.Count(), 0);
}

TEST_F(DocImagingStoreTest, TheTypeListOffersInboundTypesAndNumberedVariants)
{
    const auto tbls = db::Database::ForFolder(KELBApplication->TblsFolder());
    QStringList codes;
    for (const TDocTypeItem& item : docimage::DocTypeItems(tbls))
        codes << item.code;
    // One type can be offered several times with a two-digit number, here two for RTACMP and five
    // for OTHER, so that several documents of that type can be kept apart.
    EXPECT_EQ(codes.filter(QStringLiteral("RTACMP")), (QStringList{"RTACMP-01", "RTACMP-02"}));
    EXPECT_EQ(codes.filter(QStringLiteral("OTHER")),
              (QStringList{"OTHER-01", "OTHER-02", "OTHER-03", "OTHER-04", "OTHER-05"}));
    // The list is split at its commas: the unknown NOSUCH drops out, the blank before OTHER is
    // ignored, and the comma at the end adds no empty line. Two lines remain, in the order asked
    // for and with the plain code, without a number.
    const QStringList required = docimage::RequiredDocLines(tbls, QStringLiteral("RTACMP,NOSUCH, OTHER,"));
    ASSERT_EQ(required.size(), 2);
    EXPECT_TRUE(required.at(0).startsWith(QStringLiteral("RTACMP - ")));
    EXPECT_TRUE(required.at(1).startsWith(QStringLiteral("OTHER - ")));
}

} // namespace
