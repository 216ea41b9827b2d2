// The bundle report read back from its saved file: detail lines, class sums and company
// totals, recreating a day, the file names, a folder that cannot be written, and the
// list window's print, view and recreate.

#include "RegtPrintTest.h"

#include "ModalDriver.h"
#include "TZARNPrinterSetting.h"
#include "bundle/ReportFiles.h"
#include "bundle/TfrmBundleReportList.h"
#include "WindowChecks.h"
#include "bundle/TfrmBundleRpt.h"
#include "TfrmPlateRpt.h"
#include "TfrmReportPreview.h"

#include "components/TDateMaskEdit.h"
#include "env/TKELBApplication.h"
#include "records/RegtTexts.h"
#include "settings/TGlobal.h"
#include "session/Clock.h"
#include "ui/PromptService.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

// Every fixture and case of this file is local to it.
namespace {

namespace {

const QDate Day(2024, 5, 15);

class BundleReportTest : public RegtPrintTest {
protected:
    void SetUp() override
    {
        RegtPrintTest::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 5, 16), QTime(2, 0)));
        ExecSql(Data(), QStringLiteral("INSERT INTO MACOMPNY (CompanyId, KELBCode, DMVCode, Name1) VALUES "
                                       "(2, 'KELB0002', 'D5678', 'SECOND MOTORS')"));
        m_krf = KELBApplication->KrfFolder();
        QDir().mkpath(m_krf);
    }
    void TearDown() override
    {
        Clock::SetFixed(QDateTime());
        RegtPrintTest::TearDown();
    }

    // A completed registration processed on the day.
    void AddDone(int company, const char* control, const char* type, int minute, double regtFee, double titleFee,
                 double plateFee, double salesTax, const char* owner2 = "")
    {
        ExecSql(Data(),
                QStringLiteral("INSERT INTO MAREGT (CompanyId, Control, TransType, Status, ProcDate, ProcTime, "
                               "EFTDate, RegtFee, TitleFee, PltTransFee, VehSalesTax, PlateNo, PlateType) "
                               "VALUES (?, ?, ?, 'Z', ?, ?, ?, ?, ?, ?, ?, 'P1', 'PAN')"),
                {company, QString::fromLatin1(control), QString::fromLatin1(type), Day,
                 QTime(9, minute).toString(QStringLiteral("HH:mm:ss.zzz")), QDate(2024, 5, 17), regtFee, titleFee, plateFee, salesTax});
        SetColumns(QString::fromLatin1(control), {{"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"},
                                                  {"Owner2LastName", QString::fromLatin1(owner2)}});
    }
    void AddDay()
    {
        AddDone(1, "N1", "NA", 1, 60, 75, 10, 1000);
        AddDone(1, "T1", "TA", 2, 50, 75, 0, 500);
        AddDone(1, "S1", "S", 3, 60, 0, 0, 0);
        AddDone(1, "C1", "CP", 4, 0, 0, 0, 0);
        AddDone(1, "D1", "LR", 5, 0, 25, 0, 0, "SMITH/JOHN");
        AddDone(2, "N2", "NA", 6, 60, 75, 0, 300);
    }
    // The text of every page of a report file.
    static QStringList Pages(const QString& file)
    {
        const PdfFile pdf = ReadPdf(file);
        QStringList pages;
        for (int i = 0; i < pdf.PageCount(); ++i)
            pages << pdf.PageText(i);
        return pages;
    }

    QString m_krf;
};

} // namespace

TEST_F(BundleReportTest, ARecreatedDayPrintsItsRowsClassSumsAndCompanyTotals)
{
    AddDay();
    ASSERT_TRUE(BundleHasRegistrations(Data(), Day, true));
    EXPECT_FALSE(BundleHasRegistrations(Data(), Day.addDays(1), true));

    QStringList written;
    QString error;
    ASSERT_TRUE(RecreateBundleReports(Data(), m_krf, Day, written, error)) << error.toStdString();
    EXPECT_EQ(written, (QStringList{QDir(m_krf).filePath("B240515A.KRF"), QDir(m_krf).filePath("I240515A.KRF")}));
    const QString text = Pages(written.first()).join(QLatin1Char('\n'));
    const char* const expected[] = {
        "TRANSACTION REPORT FOR 05/15/2024",
        "RUN DATE: 05/16/24",
        "DEALER : D1234-FIRST MOTORS",
        "DRAWER DATE : 05/15/24",
        "DEPOSIT DATE : 05/17/24",
        // Detail lines: the reg fee is the registration and plate fees as the class line
        // counts them; the total adds the title fee and the tax.
        "09:01 RI-INITIAL N1 DOE JANE P1/PAN 70.00 1,000.00 1,145.00",
        "09:02 RA-TRANSFER T1 DOE JANE P1/PAN 50.00 500.00 625.00",
        // A renewal has no sales tax; a cancellation no amounts; a duplicate title the
        // second owner's last name.
        "09:03 ZZ-RENEWAL S1 DOE JANE P1/PAN 60.00 60.00",
        "09:04 RC-CANCEL C1 DOE JANE P1/PAN",
        "09:05 RD-DUP TITLE D1 SMITH P1/PAN 0.00 0.00 25.00",
        // Class lines: count and amount of reg fee, title fee, sales tax and total.
        "TITLE REG(RI) 1 70.00 1 75.00 1 1,000.00 3 1,145.00",
        "TRANSFERS(RA) 1 50.00 1 75.00 1 500.00 3 625.00",
        "RENEWALS (ZZ) 1 60.00 0 0.00 0 0.00 1 60.00",
        "CANCELS (RC) 1 0.00 0 0.00 0 0.00 1 0.00",
        "DUP TITLE(RD) 0 0.00 1 25.00 0 0.00 1 25.00",
        // Company totals: fees of every class, the sales tax of RI, RA and R.
        "TOTAL FEES : 355.00",
        "TOTAL SALES TAX: 1,500.00",
        "TOTAL : 1,855.00",
        "DEALER : D5678-SECOND MOTORS",
        // A new issue at the demo host's fees: registration 60, title 75.
        "09:06 RI-INITIAL N2 DOE JANE P1/PAN 60.00 300.00 435.00",
        "TITLE REG(RI) 1 60.00 1 75.00 1 300.00 3 435.00",
        "TOTAL FEES : 135.00",
        "TOTAL : 435.00",
    };
    for (const char* line : expected)
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();

    // Recreating the day again gives the same report under the next letter.
    ASSERT_TRUE(RecreateBundleReports(Data(), m_krf, Day, written, error));
    EXPECT_EQ(QFileInfo(written.first()).fileName(), "B240515B.KRF");
    EXPECT_EQ(Pages(written.first()), Pages(QDir(m_krf).filePath("B240515A.KRF")));
    EXPECT_EQ(QFileInfo(written.last()).fileName(), "I240515B.KRF");
}

// The plate report lists the completed rows of the day that issued a plate (new issues
// with a plate type), and no row of another type.
TEST_F(BundleReportTest, ThePlateReportListsTheDaysNewIssuesOnly)
{
    AddDay();
    AddDone(1, "X1", "NR", 7, 60, 0, 0, 0);
    TfrmPlateRpt plates(Data());
    plates.SetMode(true, Day);
    const QStringList words = Pages(plates.Save(m_krf)).join(QLatin1Char('\n')).split(QRegularExpression(QStringLiteral("\\s+")));
    for (const char* control : {"N1", "N2"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(control))) << control;
    for (const char* control : {"T1", "S1", "C1", "D1", "X1"})
        EXPECT_FALSE(words.contains(QString::fromLatin1(control))) << control;
}

TEST_F(BundleReportTest, TheOvernightBundleTakesTheRowsNoBundleHoldsAndADayWithoutRowsSaysSo)
{
    AddDay();
    ExecSql(Data(), QStringLiteral("UPDATE MAREGT SET BundleDate = ? WHERE Control <> 'S1'"), {Day});
    ExecSql(Data(), QStringLiteral("UPDATE MAREGT SET BundleDate = ? WHERE Control = 'S1'"), {RegtZeroDate()});
    Global->SetOverNightProcDate(QStringLiteral("20240516"));
    EXPECT_TRUE(BundleHasRegistrations(Data(), QDate(), false));
    TfrmBundleRpt bundle(Data());
    bundle.SetMode(false);
    const QString file = bundle.Save(m_krf);
    EXPECT_EQ(QFileInfo(file).fileName(), "B240516A.KRF");
    const QString text = Pages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("TRANSACTION REPORT FOR 05/16/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("S1 DOE JANE")));
    EXPECT_FALSE(text.contains(QStringLiteral("N1 DOE JANE")));
    ASSERT_EQ(bundle.Registrations().size(), 1u);
    EXPECT_EQ(bundle.Registrations().front().companyId, 1);
    EXPECT_EQ(bundle.Registrations().front().control, QStringLiteral("S1"));
    // The plate report beside it takes the same date.
    TfrmPlateRpt plates(Data());
    plates.SetMode(false);
    EXPECT_EQ(QFileInfo(plates.Save(m_krf)).fileName(), "I240516A.KRF");

    TfrmBundleRpt empty(Data());
    empty.SetMode(true, Day.addDays(-1));
    EXPECT_EQ(Pages(empty.Save(m_krf)), QStringList{"NO REGISTRATION ACTIVITY"});
}

TEST_F(BundleReportTest, FileNamesTakeTheFirstFreeLetterAndZOnceAllAreTaken)
{
    const auto touch = [this](const char* name) {
        QFile file(QDir(m_krf).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(QFileInfo(ChooseReportFileName(m_krf, "B", Day)).fileName(), "B240515A.KRF");
    touch("B240515A.KRF");
    touch("B240515B.KRF");
    touch("B240515D.KRF");
    EXPECT_EQ(QFileInfo(ChooseReportFileName(m_krf, "B", Day)).fileName(), "B240515C.KRF");
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        touch(QStringLiteral("B240515%1.KRF").arg(QLatin1Char(letter)).toLatin1().constData());
    EXPECT_EQ(QFileInfo(ChooseReportFileName(m_krf, "B", Day)).fileName(), "B240515Z.KRF");
    // The plate report chooses its letters by its own files.
    EXPECT_EQ(QFileInfo(ChooseReportFileName(m_krf, "I", Day)).fileName(), "I240515A.KRF");
    EXPECT_EQ(PlateReportOf(QDir(m_krf).filePath("B240515C.KRF")), QDir(m_krf).filePath("I240515C.KRF"));
}

TEST_F(BundleReportTest, AFolderThatCannotBeWrittenLeavesNoFileAndSaysWhy)
{
    AddDay();
    // A folder below a plain file can never be created.
    const QString blocker = TestFile(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = blocker + QStringLiteral("/KRF");
    QStringList written;
    QString error;
    EXPECT_FALSE(RecreateBundleReports(Data(), folder, Day, written, error));
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to write the report file "))) << error.toStdString();

    // Over an existing report the old file stays whole when the new one cannot be written.
    QStringList first;
    ASSERT_TRUE(RecreateBundleReports(Data(), m_krf, Day, first, error));
    const QByteArray before = ReadFile(first.first());
    QFile::setPermissions(m_krf, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool folderLocked = !QFile(QDir(m_krf).filePath("probe")).open(QIODevice::WriteOnly);
    if (folderLocked) {
        TfrmBundleRpt again(Data());
        again.SetMode(true, Day);
        EXPECT_TRUE(again.Save(m_krf).isEmpty());
    }
    QFile::setPermissions(m_krf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(QDir(m_krf).filePath("probe"));
    EXPECT_EQ(ReadFile(first.first()), before);
    EXPECT_EQ(QDir(m_krf).entryList(QDir::Files), (QStringList{"B240515A.KRF", "I240515A.KRF"}));
}

TEST_F(BundleReportTest, TheListPrintsViewsAndRecreatesTheDaysReports)
{
    AddDay();
    QStringList written;
    QString error;
    ASSERT_TRUE(RecreateBundleReports(Data(), m_krf, Day, written, error));
    {
        QFile older(QDir(m_krf).filePath("B240514A.KRF"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(ReadFile(written.first()));
    }
    TfrmBundleReportList list;
    QAbstractItemModelTester tester(list.lstFiles->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto file = [&list](int row) { return list.lstFiles->model()->index(row, 0).data().toString(); };
    const auto choose = [&list](int row) { list.lstFiles->setCurrentIndex(list.lstFiles->model()->index(row, 0)); };
    list.show();
    EXPECT_EQ(m_prompts->Texts(), QStringList());
    ASSERT_NE(BuddyLabel(list.edtFileName), nullptr) << "the file box is named";
    EXPECT_TRUE(list.btnRecreate->isEnabled());
    ASSERT_EQ(list.lstFiles->model()->rowCount(), 2);
    EXPECT_EQ(file(0), "B240515A.KRF");

    // Nothing chosen.
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), "A file must be selected first.");

    // Print: the day's report and its plate report, on the printer of reports.
    choose(0);
    EXPECT_EQ(list.edtFileName->text(), "B240515A.KRF");
    QTest::mouseClick(list.btnPrint, Qt::LeftButton);
    ASSERT_EQ(m_jobs.size(), 2);
    EXPECT_EQ(m_jobs.at(0).target.printerName, "Office Laser");
    EXPECT_EQ(ReadPdf(m_jobs.at(0).file).PageCount(), ReadPdf(written.first()).PageCount());
    EXPECT_EQ(ReadPdf(m_jobs.at(1).file).PageCount(), ReadPdf(written.last()).PageCount());

    // View the plate report of a day that has none.
    choose(1);
    ModalDriver choice(QStringLiteral("frmRptChoice"));
    choice.Then([](QDialog& dialog) {
        auto& c = static_cast<TfrmRptChoice&>(dialog);
        QTest::mouseClick(c.rbPlate, Qt::LeftButton);
        QTest::mouseClick(c.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list.btnView, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), "No report found for selected date.");

    // View the transaction report: the modal preview captioned with the file.
    QString caption;
    choice.Then([](QDialog& dialog) { QTest::mouseClick(static_cast<TfrmRptChoice&>(dialog).btnOK, Qt::LeftButton); });
    ModalDriver preview(QStringLiteral("frmReportPreview"));
    preview.Then([&caption](QDialog& dialog) {
        caption = dialog.windowTitle();
        dialog.close();
    });
    QTest::mouseClick(list.btnView, Qt::LeftButton);
    EXPECT_EQ(caption, QDir(m_krf).filePath("B240514A.KRF"));

    // Recreate: OK only with a valid date; a day without completed registrations writes
    // nothing.
    ModalDriver input(QStringLiteral("frmBundleInput"));
    const auto typeDate = [](const char* date) {
        return [date](QDialog& dialog) {
            auto& d = static_cast<TfrmBundleInput&>(dialog);
            EXPECT_FALSE(d.btnOK->isEnabled());
            QTest::keyClicks(d.edtDate, QString::fromLatin1(date));
            ASSERT_TRUE(d.btnOK->isEnabled());
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
        };
    };
    input.Then(typeDate("05142024"));
    QTest::mouseClick(list.btnRecreate, Qt::LeftButton);
    EXPECT_EQ(m_prompts->LastText(), "No registration activity for the selected date.");
    EXPECT_EQ(list.lstFiles->model()->rowCount(), 2);
    input.Then(typeDate("05152024"));
    QTest::mouseClick(list.btnRecreate, Qt::LeftButton);
    EXPECT_TRUE(input.AllStepsRun());
    ASSERT_EQ(list.lstFiles->model()->rowCount(), 3);
    EXPECT_EQ(file(0), "B240515B.KRF");
    EXPECT_TRUE(QFile::exists(QDir(m_krf).filePath("I240515B.KRF")));
}

TEST_F(BundleReportTest, RegistrationsOnHoldStopTheRecreate)
{
    AddRegt({"H1", "NA", "H"});
    AddRegt({"H2", "S", "H"});
    TfrmBundleReportList list;
    list.show();
    EXPECT_FALSE(list.btnRecreate->isEnabled());
    EXPECT_EQ(m_prompts->Texts(), QStringList{"There are 2 registration(s) on Hold.\rYou will not be able to recreate "
                                              "Bundle Report until all registrations are completed."});
}

} // namespace
