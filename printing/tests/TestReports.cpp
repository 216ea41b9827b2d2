// The reports of this subsystem: the vehicle inquiry report against the inquiry table's
// layout, the company report, and the text lister with the main window's log-file viewer.

#include "ModalDriver.h"
#include "PrintingTest.h"

#include "TReportServices.h"
#include "TrepInqReport.h"
#include "TrptCompanyReport.h"
#include "TfrmReportPreview.h"
#include "TfrmTextLister.h"

#include "EncTestSupport.h"
#include "TestTables.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Table.h"
#include "db/TableDef.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <algorithm>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// These tests print reports to PDF and judge them by what the file says when it is read back. Data
// reaches a report as rows built in memory, as an opened table or query, or as a text file. Print
// then prepares the report, writes the PDF and reads it again, and the test searches the page text
// for what must and must not be there. The layout helper further down also measures the prepared
// page items, because page text alone does not show a line that is cut off or overprinted. The
// log-file viewer's test instead drives the modal preview and inspects the recorded print job.
class ReportsTest : public PrintingTest {
protected:
    PdfFile Print(rpt::TBandReport& report)
    {
        // The counter is raised before use, so a test's first print is report1.pdf and a second
        // print in the same test gets report2.pdf instead of overwriting the first.
        const QString file = TestFile(QStringLiteral("report%1.pdf").arg(++m_files));
        // This is an EXPECT because a fatal assertion cannot stand in a function that returns a
        // value. After a failed write the function still goes on to read, so callers check the
        // result's loaded flag or page count before relying on the pages.
        EXPECT_TRUE(rpt::WritePdf(report.Prepare(), file, report.ReportTitle()));
        return ReadPdf(file);
    }
    int m_files = 0;
};

// One inquiry answer as the inquiry table holds it (enciphered fields in clear).
rpt::TRowsData InquiryRows(const QList<QMap<QString, QString>>& answers)
{
    // These three columns come first and exist even when no answer names them. The other columns
    // follow as the union of the answers' keys, each name once, in the order first met.
    QStringList names = {QStringLiteral("CompanyCode"), QStringLiteral("ControlNbr"), QStringLiteral("UserID")};
    for (const auto& answer : answers)
        for (const QString& key : answer.keys())
            if (!names.contains(key))
                names.append(key);
    rpt::TRowsData rows(names);
    for (const auto& answer : answers) {
        QVariantList values;
        // A field an answer does not have is filled with an empty string, so every row has one
        // value per column. In the first test the second answer has no S2VIN, and its row holds an
        // empty value there.
        for (const QString& name : names)
            values.append(answer.value(name));
        rows.AddRow(values);
    }
    return rows;
}

} // namespace

// Two answers go through one report so that a full one and a sparse one are both covered: codes
// that have a description, a code that has none, and dates in two notations.
TEST_F(ReportsTest, TheInquiryReportPrintsTheAnswerWithItsLookUpsAndDates)
{
    CreateLayoutTables(*Tbls(), {"MaIvType", "Lookup"});
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Maivtype (Code, Description) VALUES ('PAN', 'PASSENGERPLATE')"));
    // Both rows have the code A, under different TableName values. A look-up by code alone could
    // pick either; the report has to match the table name too, which the ACTUALMILEAGE and
    // WRONGLIST checks below tell apart.
    ExecSql(Tbls(), QStringLiteral("INSERT INTO Lookup (TableName, Code, Description) VALUES ('ODOMETERCODE', 'A', "
                                   "'ACTUALMILEAGE'), ('VEHINQTABLE', 'A', 'WRONGLIST')"));
    // The two date notations must print alike: 20240315 is turned round to 03/15/2024, while
    // 12/31/2026 is already in the printed form and stays as it is. The value in S4AddressA1 is
    // the code that has to come out as the odometer's description.
    rpt::TRowsData rows = InquiryRows({
        {{QStringLiteral("ControlNbr"), QStringLiteral("INQ00001")},
         {QStringLiteral("UserID"), QStringLiteral("CLERK1")},
         {QStringLiteral("S3ReportTitle"), QStringLiteral("VEHICLEINQUIRY")},
         {QStringLiteral("S3ReferenceNumber"), QStringLiteral("REF00001")},
         // The demo's first vehicle as a VIN inquiry gets it: no type asked, the plate
         // and its type in the answer.
         {QStringLiteral("S2VIN"), QStringLiteral("1FAXK2DE9FU159083")},
         {QStringLiteral("S4AddressA1"), QStringLiteral("A")},
         {QStringLiteral("S4AddressD1"), QStringLiteral("1AB10")},
         {QStringLiteral("S4AddresState1"), QStringLiteral("PAN")},
         {QStringLiteral("S4DateTitleEstablished"), QStringLiteral("20240315")},
         {QStringLiteral("S4EntityKeyA2"), QStringLiteral("12/31/2026")},
         {QStringLiteral("S5FirstOwnerDOB"), QStringLiteral("19800102")},
         {QStringLiteral("S5ResidStreet1"), QStringLiteral("GARAGESTREET")},
         {QStringLiteral("S7DescCondition1"), QStringLiteral("NOCONDITION")}},
        {{QStringLiteral("ControlNbr"), QStringLiteral("INQ00002")},
         {QStringLiteral("S3ReferenceNumber"), QStringLiteral("REF00002")},
         {QStringLiteral("S2PlatetypeColor"), QStringLiteral("ZZZ")},
         {QStringLiteral("S6LesseAddress"), QStringLiteral("LESSEESTREET")},
         {QStringLiteral("S5ResidStreet1"), QStringLiteral("GARAGESTREET2")}},
    });
    TrepInqReport report(rows, Tbls());
    const PdfFile pdf = Print(report);
    ASSERT_TRUE(pdf.loaded);
    // The answers may fall on different pages, so all pages are searched as one text. The space
    // keeps the last word of a page from joining the first word of the next.
    QString text;
    for (int page = 0; page < pdf.PageCount(); ++page)
        text += pdf.PageText(page) + QLatin1Char(' ');
    // Most entries include their printed label, so a value that lands beside the wrong label fails
    // as well as a missing one.
    for (const char* expected : {"VEHICLEINQUIRY", "Control Number: REF00001", "Request By: CLERK1",
                                 "Plate Number: 1AB10", "Plate Type: PASSENGERPLATE", "VIN: 1FAXK2DE9FU159083",
                                 "Odometer Status: ACTUALMILEAGE",
                                 "Title Date: 03/15/2024", "Expiration Date: 12/31/2026", "01/02/1980",
                                 "Garage Address", "GARAGESTREET", "Lessee Address", "LESSEESTREET", "NOCONDITION",
                                 "Control Number: REF00002"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // An unknown plate type prints empty; the lessee's street stands for the garage's.
    EXPECT_FALSE(text.contains(QStringLiteral("ZZZ")));
    // PAN is the first answer's plate type code. It must be looked up for the type and must not be
    // taken for the plate number.
    EXPECT_FALSE(text.contains(QStringLiteral("Plate Number: PAN")));
    // GARAGESTREET is also the beginning of GARAGESTREET2, so the search above would be met by
    // either. With this text absent, the match can come from the first answer alone.
    EXPECT_FALSE(text.contains(QStringLiteral("GARAGESTREET2")));
    EXPECT_FALSE(text.contains(QStringLiteral("WRONGLIST")));
    // The total is left out of the expected text because this test does not fix how many pages the
    // two answers take.
    EXPECT_TRUE(pdf.PageText(0).contains(QStringLiteral("Page 1 Of")));
}

// Each of the texts prints whole on the one page of the report, in a box that holds it (at
// the page's 72 points an inch, wrapped where its box wraps) and that no other text
// crosses; the PDF file holds it.
void ExpectPrintedWhole(rpt::TBandReport& report, const PdfFile& pdf, const QStringList& texts)
{
    // The caller's Print has already prepared the report once to write the PDF, so the report and
    // its rows must stand being run through a second time. The items measured here come from this
    // second run.
    const rpt::TPreparedReport prepared = report.Prepare();
    // A failed ASSERT leaves this helper but not the calling test. It also guards the first()
    // below, which needs a page to exist.
    ASSERT_EQ(prepared.PageCount(), 1);
    ASSERT_TRUE(pdf.loaded);
    // Font metrics depend on the resolution of the paint device. This one-pixel image is never
    // drawn on; it serves as a device of 72 dots an inch, 72 / 0.0254 rounded to 2835 dots a
    // metre, so that a measured pixel is one point, the unit of the item rectangles.
    QImage points(1, 1, QImage::Format_RGB32);
    points.setDotsPerMeterX(qRound(72 / 0.0254));
    points.setDotsPerMeterY(qRound(72 / 0.0254));
    const QList<rpt::TPageItem>& items = prepared.Pages().first().items;
    // Why the item does not print the text whole, or nothing.
    const auto fault = [&items, &points](const rpt::TPageItem& item) -> QString {
        // The item's own flags are passed on, so a wrapping item is measured as wrapped in its box
        // and an aligned one where its alignment puts it. The result is the area the text really
        // takes, which may be larger than the box.
        const QRectF painted = QFontMetricsF(item.font, &points).boundingRect(item.rect, item.flags, item.text);
        if (painted.width() > item.rect.width() || painted.height() > item.rect.height())
            return QStringLiteral("needs %1 x %2, has %3 x %4")
                .arg(painted.width()).arg(painted.height()).arg(item.rect.width()).arg(item.rect.height());
        // The comparison uses the area the text takes against the other items' whole boxes, so
        // even a box whose own text is short counts as crossing. Blank texts are passed over,
        // since they leave no mark.
        for (const rpt::TPageItem& other : items) {
            // An item is told from itself by its address, which works because the caller passes
            // references into this same list. Both areas lose a point at top and bottom, so
            // neighbouring lines may overlap by up to two points: a text ending at 112 and a box
            // starting at 110.5 become 111 and 111.5 and do not meet.
            if (&other != &item && other.kind == rpt::TPageItem::Text && !other.text.trimmed().isEmpty() &&
                painted.adjusted(0, 1, 0, -1).intersects(other.rect.adjusted(0, 1, 0, -1)))
                return QStringLiteral("crossed by ") + other.text;
        }
        return {};
    };
    const QString page = pdf.PageText(0);
    for (const QString& text : texts) {
        // One entry is gathered for each item with this exact text, and an empty entry means it
        // printed well. The same text may stand in several places, and one good place is enough.
        // With no such item the list stays empty, which is reported as not printed.
        QStringList faults;
        for (const rpt::TPageItem& item : items) {
            if (item.kind == rpt::TPageItem::Text && item.text == text)
                faults.append(fault(item));
        }
        EXPECT_TRUE(faults.contains(QString())) << text.toStdString() << ": "
                                                << (faults.isEmpty() ? QStringLiteral("not printed") : faults.join(QStringLiteral("; "))).toStdString();
        // The items show what was laid out; this shows that the text also reached the written file
        // as one unbroken run of words.
        EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
    }
}

// The lienholders' lines hold up to 60 characters and the insurer's name 35: each prints
// whole, on a line no other text crosses.
TEST_F(ReportsTest, TheInquiryReportPrintsLienholdersAndTheInsurerWhole)
{
    CreateLayoutTables(*Tbls(), {"MaIvType", "Lookup"});
    // These are the texts to be checked, kept apart from the rest of the answer. Items are
    // compared by their exact text, so the insurer's code 101 has to be printed as an item of its
    // own and not joined to the name.
    const QMap<QString, QString> full = {
        {QStringLiteral("S6CodeName1stLienholder"), QStringLiteral("HARBORVIEW CREDIT UNION OF GREATER NEW ENGLAND AND THE ISLES")},
        {QStringLiteral("S62ndline1stLienholder"), QStringLiteral("1200 ATLANTIC AVENUE SUITE 400 ATTN LIEN DEPARTMEN")},
        {QStringLiteral("S63rdline1stLienholder"), QStringLiteral("GLOUCESTER MA 01930 UNITED STATES OF AMERICA 000001")},
        {QStringLiteral("S6CodeName2ndLienholder"), QStringLiteral("MASSACHUSETTS MUTUAL TEACHERS AND MUNICIPAL EMPLOYEES CU WES")},
        {QStringLiteral("S6InsuranceCompanyCode"), QStringLiteral("101")},
        {QStringLiteral("S6InsuranceCompanyName"), QStringLiteral("COMMONWEALTH CASUALTY AND INDEMNITY")},
    };
    // The answer is a copy with more fields added, so that full.values() below still holds just
    // the lienholder and insurer texts. The two conditions add content to the page without being
    // checked here.
    QMap<QString, QString> answer = full;
    answer.insert(QStringLiteral("ControlNbr"), QStringLiteral("INQ00001"));
    answer.insert(QStringLiteral("S7DescCondition1"), QStringLiteral("REGISTRATION REVOKED FOR UNPAID EXCISE X"));
    answer.insert(QStringLiteral("S7DescCondition2"), QStringLiteral("TITLE BRANDED REBUILT SALVAGE VEHICLE XX"));
    rpt::TRowsData rows = InquiryRows({answer});
    TrepInqReport report(rows, Tbls());
    ExpectPrintedWhole(report, Print(report), full.values());
}

// Conditions hold up to 40 characters, the host's messages 90 and the program's error
// message 200: with every one of them at its longest and the liens filled, each prints
// whole on the one page.
TEST_F(ReportsTest, TheInquiryReportPrintsConditionsAndMessagesWhole)
{
    CreateLayoutTables(*Tbls(), {"MaIvType", "Lookup"});
    const QStringList conditions = {
        QStringLiteral("REGISTRATION REVOKED FOR UNPAID EXCISE X"), QStringLiteral("TITLE BRANDED REBUILT SALVAGE VEHICLE XX"),
        QStringLiteral("REGISTRATION ACTIVE VALID THROUGH EXPIRY"), QStringLiteral("TITLE ACTIVE CLEAR NO OUTSTANDING BRANDS"),
        QStringLiteral("OUTSTANDING PARKING TICKETS BOSTON MA 12"), QStringLiteral("INSURANCE CANCELLATION NOTICE RECEIVED 1"),
        QStringLiteral("EMISSIONS INSPECTION OVERDUE SINCE MARCH"), QStringLiteral("SAFETY RECALL OPEN CONTACT MANUFACTURERS"),
        QStringLiteral("LIEN RECORDED ELECTRONICALLY CHECK TITLE"), QStringLiteral("ADDRESS CONFIRMATION REQUIRED BEFORE ISS"),
    };
    QMap<QString, QString> notes;
    // The list counts from 0 and the fields from 1, so the ten conditions go to S7DescCondition1
    // through S7DescCondition10.
    for (int i = 0; i < conditions.size(); ++i)
        notes.insert(QStringLiteral("S7DescCondition%1").arg(i + 1), conditions.at(i));
    // The number makes the four messages distinct, so one printed message cannot stand in for
    // another. With it filled in the sentence has 93 characters, and left(90) cuts it to exactly
    // 90, ending in "PAID IN F".
    for (int i = 1; i <= 4; ++i) {
        notes.insert(QStringLiteral("S8Message%1").arg(i),
                     QStringLiteral("MESSAGE %1 THE REGISTRATION CANNOT BE RENEWED UNTIL THE OUTSTANDING EXCISE TAX IS PAID IN FULL")
                         .arg(i).left(90));
    }
    notes.insert(QStringLiteral("DMVErrorMessage"),
                 QStringLiteral("0605E THE HOST REFUSED THE TRANSACTION BECAUSE THE VEHICLE IDENTIFICATION NUMBER FAILED ITS "
                                "CHECK DIGIT TEST; CORRECT THE VIN ON THE VEHICLE PAGE, VALIDATE THE REGISTRATION AGAIN AND "
                                "SEND IT AGAIN"));
    // The test proves nothing about the longest texts if an edit of the samples shortens them, so
    // their lengths are checked before the report is run.
    for (const QString& condition : conditions)
        ASSERT_EQ(condition.size(), 40) << condition.toStdString();
    ASSERT_EQ(notes.value(QStringLiteral("S8Message1")).size(), 90);
    ASSERT_LE(notes.value(QStringLiteral("DMVErrorMessage")).size(), 200);

    QMap<QString, QString> answer = notes;
    answer.insert(QStringLiteral("ControlNbr"), QStringLiteral("INQ00001"));
    // The lienholder names take up their space on the page but stay out of notes, so the final
    // check covers the conditions and messages alone.
    answer.insert(QStringLiteral("S6CodeName1stLienholder"), QStringLiteral("HARBORVIEW CREDIT UNION OF GREATER NEW ENGLAND AND THE ISLES"));
    answer.insert(QStringLiteral("S6CodeName2ndLienholder"), QStringLiteral("MASSACHUSETTS MUTUAL TEACHERS AND MUNICIPAL EMPLOYEES CU WES"));
    rpt::TRowsData rows = InquiryRows({answer});
    TrepInqReport report(rows, Tbls());
    ExpectPrintedWhole(report, Print(report), notes.values());
}

// The records are written through the enciphering table, looked at through a plain query, and then
// read back through the deciphering query that feeds the report. The cipher object comes first and
// lasts to the end of the test, so it is in place for both the writing and the reading.
TEST_F(ReportsTest, TheInquiryReportRunsOnTheInquiryTablesQueryWithItsPersonalFieldsInClear)
{
    // The inquiry table's layout (the columns this report reads), its personal fields
    // enciphered on disk.
    const ScopedInitEnc cipher(Context());
    // The two BLOB columns hold the enciphered fields and the CHAR columns stay readable. The
    // records added below share four of the five key columns, so ControlNbr alone keeps their keys
    // apart.
    Data()->CreateTable(db::TableDef(QStringLiteral("KelbInquiry"))
                            .AddColumns(QStringLiteral(
                                "CompanyCode CHAR(8), UserID CHAR(8), InqID CHAR(30), ControlNbr CHAR(25), "
                                "MachineCode CHAR(10), S2PlatetypeColor CHAR(8), S3ReferenceNumber CHAR(25), "
                                "S3ReportTitle CHAR(100), S4AddressD1 CHAR(22), S4DateTitleEstablished CHAR(10), "
                                "S5FirstOwnerDOB BLOB(1,1), S5OwnerNameAndDL BLOB(1,1)"))
                            .SetPrimaryKey({QStringLiteral("CompanyCode"), QStringLiteral("UserID"),
                                            QStringLiteral("InqID"), QStringLiteral("ControlNbr"),
                                            QStringLiteral("MachineCode")}));
    TEncTable table(Data(), QStringLiteral("KelbInquiry"));
    table.Open();
    // Two records differ in control number, title and reference, so the report can show that the
    // query picked one of them.
    for (const char* control : {"INQ1", "INQ2"}) {
        table.Append();
        // The values go to the record that Append has just opened and are stored by Post. Calls to
        // set therefore belong between those two.
        const auto set = [&table](const char* field, const QString& value) {
            table.FieldByName(QString::fromLatin1(field))->SetAsString(value);
        };
        set("CompanyCode", QStringLiteral("1"));
        set("UserID", QStringLiteral("CLERK1"));
        set("InqID", QStringLiteral("VIN:1HGCM82633A004352"));
        set("ControlNbr", QString::fromLatin1(control));
        set("MachineCode", QStringLiteral("AB12CD34"));
        set("S3ReportTitle", QStringLiteral("INQUIRYOF") + QString::fromLatin1(control));
        set("S3ReferenceNumber", QString::fromLatin1(control));
        set("S4DateTitleEstablished", QStringLiteral("20240315"));
        set("S5FirstOwnerDOB", QStringLiteral("19800102"));
        set("S5OwnerNameAndDL", QStringLiteral("DOE JANE S12345678"));
        table.Post();
    }
    table.Close();
    // On disk the name and licence are no clear text.
    EXPECT_FALSE(QueryRows(Data(), QStringLiteral("SELECT S5OwnerNameAndDL FROM KelbInquiry")).join(QString())
                     .contains(QStringLiteral("DOE JANE")));

    // The company and control number select the second record, so a report that simply took the
    // table's first record would fail the checks below.
    TEncQuery inquiry(Data(), QStringLiteral("SELECT * FROM KelbInquiry WHERE CompanyCode = :CompanyCode AND "
                                             "ControlNbr = :ControlNbr"));
    inquiry.SetParam(QStringLiteral("CompanyCode"), QStringLiteral("1"));
    inquiry.SetParam(QStringLiteral("ControlNbr"), QStringLiteral("INQ2"));
    inquiry.Open();
    ASSERT_EQ(inquiry.RecordCount(), 1);
    // The query stays open while the report is printed and again while it is previewed. Declared
    // in this order, the report is destroyed before its rows, and the rows before the query.
    rpt::TDataSetData rows(inquiry);
    TrepInqReport report(rows, Tbls());
    const PdfFile pdf = Print(report);
    ASSERT_EQ(pdf.PageCount(), 1);
    const QString text = pdf.PageText(0);
    for (const char* expected : {"INQUIRYOFINQ2", "Control Number: INQ2", "Request By: CLERK1", "DOE JANE S12345678",
                                 "Date of Birth: 01/02/1980", "Title Date: 03/15/2024"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // The first record's title and reference both contain INQ1, so any of its data running into
    // this page would show here.
    EXPECT_FALSE(text.contains(QStringLiteral("INQ1")));

    // A picture of the previewed page for review.
    TfrmReportPreview preview;
    // The report is attached before the window is shown, so that there is a page to grab.
    preview.AttachReport(report);
    preview.show();
    const QString pictures = QDir::current().filePath(QStringLiteral("preview-review"));
    // Saving an image does not create folders, so the folder is made first; mkpath also succeeds
    // when it already exists. The picture goes under the directory the tests run in and is not
    // compared with anything: the check is that it could be written.
    QDir().mkpath(pictures);
    EXPECT_TRUE(preview.PageView()->grab().save(pictures + QStringLiteral("/TrepInqReport-page1.png")));
}

TEST_F(ReportsTest, TheCompanyReportIsOnePageOfTheCompanysFields)
{
    CreateLayoutTables(*Data(), {"MACOMPNY"});
    // Each column has its own value, so a field printed under the wrong label is noticed. The
    // labels do not always follow the column names: County is expected after Garage and DMVCode
    // after FID.
    ExecSql(Data(), QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Stamp, Name1, Name2, City, "
                                   "State, Zip, County, Phone, Type) VALUES (1, 'KELB0001', 'D1234', 'S77', 'FIRST', "
                                   "'MOTORS', 'BOSTON', 'MA', '02110', 'SUFFOLK', '6175550100', 'D')"));
    db::Table company(Data(), QStringLiteral("MACOMPNY"));
    company.Open();
    TrptCompanyReport report(company);
    const PdfFile pdf = Print(report);
    ASSERT_EQ(pdf.PageCount(), 1);
    const QString text = pdf.PageText(0);
    // Name1 and Name2 are expected as one name with a single space between them, FIRST MOTORS.
    for (const char* expected : {"KELB#: KELB0001", "FID: D1234", "Stamp#: S77", "Name: FIRST MOTORS", "City: BOSTON",
                                 "St: MA", "Zip: 02110", "Garage: SUFFOLK", "Phone: 6175550100"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(ReportsTest, TheTextListerPrintsEveryLineOfTheFileUnderItsTitle)
{
    const QString file = TestFile(QStringLiteral("Error.log"));
    QByteArray content;
    // 130 entries are enough to need a second page, and the carriage return and line feed at each
    // end must count as one line break.
    for (int i = 1; i <= 130; ++i)
        content += "ENTRY" + QByteArray::number(i) + " something happened\r\n";
    WriteFile(file, content);
    TfrmTextLister lister(file);
    const PdfFile pdf = Print(lister);
    ASSERT_GE(pdf.PageCount(), 2);
    // The first page has to open with the file's name and go straight on to the first two entries,
    // with nothing between them. The last entry is then looked for on the last page, which shows
    // that the listing does not stop at a page's end.
    EXPECT_TRUE(pdf.PageText(0).startsWith(QStringLiteral("Error.log ENTRY1 something happened ENTRY2")));
    EXPECT_TRUE(pdf.PageText(pdf.PageCount() - 1).contains(QStringLiteral("ENTRY130 something happened")));
    // Printed again, the file is read from its start.
    const PdfFile again = Print(lister);
    // A lister that went on from where the first print ended would find no lines left and give
    // fewer pages.
    EXPECT_EQ(again.PageCount(), pdf.PageCount());
    lister.CloseFile();
    EXPECT_FALSE(lister.FileOpen());

    // A file that cannot be read lists nothing but its title.
    TfrmTextLister missing(TestFile(QStringLiteral("missing.log")));
    // The whole page text is compared, not searched, so an error message or a stray line would
    // fail. A missing file still gives one numbered page.
    EXPECT_EQ(Print(missing).PageText(0), QStringLiteral("missing.log Page 1 Of 1"));
}

TEST_F(ReportsTest, TheLogFileViewerListsTheFileInTheModalPreviewOnTheDefaultPrinter)
{
    const QString file = TestFile(QStringLiteral("Error.Log"));
    WriteFile(file, "12/17/2026 09:30:00 Unhandled exception.\n");
    TReportServices services;
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    // PreviewTextFile does not return until the modal window closes, so these steps must be set up
    // before the call. The cast relies on the driver having been given the preview's object name.
    preview.Then([](QDialog& dialog) {
        auto& window = static_cast<TfrmReportPreview&>(dialog);
        EXPECT_EQ(window.lblPage->text(), QStringLiteral("Page 1 Of 1"));
        // The words "Default Printer" become an empty printer name in the window's target; the
        // actual printer appears in the recorded job, checked below as Office Laser.
        EXPECT_TRUE(window.PrinterTarget().printerName.isEmpty());
        // Print is pressed before Close, since closing ends the modal call and with it the chance
        // to print.
        QTest::mouseClick(window.btnPrint, Qt::LeftButton);
        QTest::mouseClick(window.btnClose, Qt::LeftButton);
    });
    services.PreviewTextFile(file, QStringLiteral("PELLOX"), QStringLiteral("Default Printer"));
    EXPECT_EQ(preview.Showings(), 1);
    ASSERT_EQ(m_jobs.size(), 1);
    EXPECT_EQ(m_jobs.first().target.printerName, QStringLiteral("Office Laser"));
    EXPECT_TRUE(ReadPdf(m_jobs.first().file).PageText(0).contains(QStringLiteral("Unhandled exception.")));
}

} // namespace
