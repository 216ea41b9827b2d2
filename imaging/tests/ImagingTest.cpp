/*
 * Builds a data root in which one company (CompanyId 1) owns one registration, C100, and takes it
 * down again after each test. SetUp logs on first, then creates the tables, fills them and opens
 * the modules over them, so each step finds what the one before it made. The row object comes last
 * because it reads the MAREGT record inserted just above it. The query helpers read the same
 * database afresh, beside that row, and the image helpers make pages and their expected server
 * form.
 */
#include "ImagingTest.h"

#include "DocImageFile.h"
#include "RegistrationWiring.h"
#include "SaneTestDevice.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TestTables.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "reference/ReferenceData.h"
#include "session/SessionState.h"
#include "strings/StringResources.h"

#include <QCoreApplication>

void ImagingTest::SetUp()
{
    UseSaneTestDevice();
    WebServiceTest::SetUp();
    LogOn();
    m_enc = std::make_unique<ScopedInitEnc>(Context());
    EnsureReferenceTables(KELBApplication->TblsFolder());
    CreateLayoutTables(*Data(), {"MACOMPNY", "MALOCATN", "MAREGT", "MAREGTPT", "MAIMST"});
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    CommonStringLibrary() = LoadStringLibrary(folder, QStringLiteral("KELBCOMST.DLL"));
    ProductStringLibrary() = LoadStringLibrary(folder, QStringLiteral("PELLOXSTR.DLL"));
    ExecSql(Data(), QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Version, KELBCode, Name1, Address1, City, Zip, Type) "
                                   "VALUES (1, '1.00', 'KELB0001', 'NORTH SHORE MOTORS', '1 MAIN ST', 'SALEM', '01970', 'D')"));
    ActiveCompanyId() = 1;
    // A failure here leaves SetUp at once with m_row still null; TearDown runs all the same, and
    // resetting a null pointer does nothing.
    ASSERT_TRUE(Context().CreateCompanyModule().OpenCompanyMainTable());
    Context().CreateReferenceModule();
    CreateRegistrationModules(Context());
    ExecSql(Data(), QStringLiteral("INSERT INTO MAREGT (Control, CompanyId, Status) VALUES ('C100', 1, 'A')"));
    m_row = std::make_unique<TRegtRow>(dmPELLOXRegt->MARegt(), 1, QStringLiteral("C100"));
    m_prompts->Clear();
}

void ImagingTest::TearDown()
{
    // The row works on a table of the registration module, so it goes before the context does.
    m_row.reset();
    FreeContext();
    m_enc.reset();
    WebServiceTest::TearDown();
}

db::DataSet& ImagingTest::Row() const
{
    return m_row->Table();
}

std::shared_ptr<db::Database> ImagingTest::Data() const
{
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

QStringList ImagingTest::Rows(const QString& sql) const
{
    return QueryRows(Data(), sql);
}

QString ImagingTest::ImageFolder() const
{
    return KELBApplication->DataFolder() + QStringLiteral("IMAGE/KELB0001/C100/");
}

// The two columns come joined by a slash: "/0" before the first save, an id and "/1" after one.
QString ImagingTest::Bundle() const
{
    return Rows(QStringLiteral("SELECT COALESCE(DocBundleID, ''), COALESCE(DocUploaded, 0) FROM MAREGT WHERE Control = 'C100'"))
        .value(0);
}

QImage ServerForm(const QImage& page)
{
    return docimage::PagesOfTiff(docimage::TiffOfPages({page})).first();
}

QImage Shade(int grey, int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(grey, grey, grey));
    return page;
}

// SANE's test backend leaves its reader's buffer behind when a scan ends before the reader
// does; that is the backend's, not ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libsane-test.so";
}
