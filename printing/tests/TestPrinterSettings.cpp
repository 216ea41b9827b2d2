// The printer settings per purpose: the settings file with its defaults, the shared
// settings object, the older MACONFIG.INI sections, the "Printer Setup" dialog and the
// check before the first print; and where a report goes when its printer is gone.

#include "ModalDriver.h"
#include "PrintingTest.h"

#include "BandReport.h"
#include "PrintJob.h"
#include "TPrinterRegistry.h"
#include "TZARNPrinterSetting.h"
#include "TfrmPrinterSetup.h"
#include "forms/TrptFeeNote.h"

#include "components/TPaperBinCombo.h"
#include "components/TPrinterCombo.h"
#include "env/TKELBApplication.h"
#include "settings/IniFile.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Every fixture and case of this file is local to it.
namespace {

namespace {

// Compared in full with the text of the recorded prompt, double space included, so this wording
// and the program's have to change together.
const QString kNotDefined = QStringLiteral("Printer was not defined.  Selecting default pritner.");

class PrinterSettingsTest : public PrintingTest {
protected:
    QString SettingsFile() const { return PrinterSettingsFileName(); }
    void WriteSettings(const QByteArray& content) { WriteFile(SettingsFile(), content); }
    // The name is appended directly, so DataRoot() has to end in a separator.
    void WriteConfig(const QByteArray& content) { WriteFile(DataRoot() + QStringLiteral("MACONFIG.INI"), content); }
};

// A one-line report.
class OneLine : public rpt::TBandReport {
public:
    // The label fills the title band exactly, and its text is what the paper case later reads back
    // from the PDF to prove that the page was drawn.
    OneLine() { Band(rpt::BandKind::Title, 20).AddLabel({0, 0, 200, 20}, QStringLiteral("ONELINE")); }
};

} // namespace

TEST_F(PrinterSettingsTest, TheFileIsNamedFromTheProgramAndLivesInTheDataRoot)
{
    // Only the first two characters of the program's file name count: a program whose name starts
    // with "AB" would use "ABPrinter.INI".
    EXPECT_EQ(SettingsFile(), DataRoot() + KELBApplication->ProgramFileName().left(2) + QStringLiteral("Printer.INI"));
}

TEST_F(PrinterSettingsTest, MissingValuesReadAsTheirDefaults)
{
    // No file at all, then a file whose section lacks every key.
    for (const QByteArray& content : {QByteArray(), QByteArray("[PrinterSetting4]\nOther=1\n")}) {
        // The empty content is never written, so the first round runs with no file on disk;
        // writing it would test an empty file instead.
        if (!content.isEmpty())
            WriteSettings(content);
        for (int purpose = 1; purpose <= 4; ++purpose) {
            TZARNPrinterSetting* setting = GetPrinterSetting(purpose);
            EXPECT_EQ(setting->GetPrinterName(), QStringLiteral("Office Laser"));
            EXPECT_EQ(setting->GetPaperIndex(), 0);
            EXPECT_EQ(setting->GetCopies(), 1);
            EXPECT_FALSE(setting->GetCustomerCopy());
            // The current printer, without a message.
            EXPECT_EQ(setting->GetPrinterIndex(), 0);
        }
    }
    // A missing PrinterName key falls back silently. A key that is present but empty is a
    // different case and does prompt, as a later case shows.
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
}

TEST_F(PrinterSettingsTest, ValuesAreWrittenAndReadPerPurposeWithNothingCached)
{
    // The setting is requested anew for each write; every request selects section 3 on the shared
    // object before the setter runs.
    GetPrinterSetting(3)->SetPrinterName(QStringLiteral("Label Printer"));
    GetPrinterSetting(3)->SetPaperIndex(2);
    GetPrinterSetting(3)->SetCopies(4);
    GetPrinterSetting(3)->SetCustomerCopy(true);
    // Read through IniFile as text, because this pins the stored form of true as "1", which a
    // boolean read would not show.
    EXPECT_TRUE(IniFile(SettingsFile()).ReadString(QStringLiteral("PrinterSetting3"), QStringLiteral("CustomerCopy"),
                                                   QString()) == QLatin1String("1"));
    // Another purpose reads its own section; a change on disk is read at once.
    EXPECT_EQ(GetPrinterSetting(4)->GetPrinterName(), QStringLiteral("Office Laser"));
    // Purpose 4 was requested just before, which switched the shared object away, so purpose 3 has
    // to be requested again before its values are read.
    TZARNPrinterSetting* setting = GetPrinterSetting(3);
    EXPECT_EQ(setting->GetPrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(setting->GetPrinterIndex(), 1);
    EXPECT_EQ(setting->GetPaperIndex(), 2);
    EXPECT_EQ(setting->GetCopies(), 4);
    EXPECT_TRUE(setting->GetCustomerCopy());
    // This write goes round the setting object. The getter must then give 2 and not the 4 it
    // returned a moment ago, which proves that it reads the file on each call.
    IniFile(SettingsFile()).WriteInteger(QStringLiteral("PrinterSetting3"), QStringLiteral("Copies"), 2);
    EXPECT_EQ(setting->GetCopies(), 2);
}

TEST_F(PrinterSettingsTest, EveryRequestGivesTheSameObjectSwitchedToItsPurpose)
{
    TZARNPrinterSetting* reports = GetPrinterSetting(4);
    EXPECT_EQ(reports->SectionName(), QStringLiteral("PrinterSetting4"));
    // This request also changes what the pointer taken for purpose 4 stands for. Code that keeps a
    // setting across another request would read and write the other purpose's section.
    TZARNPrinterSetting* forms = GetPrinterSetting(3);
    EXPECT_EQ(forms, reports);
    EXPECT_EQ(reports->SectionName(), QStringLiteral("PrinterSetting3"));
    EXPECT_EQ(reports->Purpose(), 3);
}

TEST_F(PrinterSettingsTest, AnEmptyPrinterNameSaysSoAndTakesTheCurrentPrinter)
{
    // The current printer is moved to index 1, so that the fallback cannot be mistaken for a plain
    // index of 0.
    m_printers.defaultPrinter = QStringLiteral("Label Printer");
    WriteSettings("[PrinterSetting4]\nPrinterName=\n");
    EXPECT_EQ(GetPrinterSetting(4)->GetPrinterIndex(), 1);
    ASSERT_EQ(m_prompts->Asked().size(), 1);
    EXPECT_EQ(m_prompts->Asked().first().text, kNotDefined);
    EXPECT_TRUE(m_prompts->Asked().first().plain);

    // Told once per purpose: the next prints of that purpose take the current printer
    // without a word; another purpose without a printer is told once too.
    WriteSettings("[PrinterSetting3]\nPrinterName=\n[PrinterSetting4]\nPrinterName=\n");
    // Purpose 4 was already told above, so its requests here are silent. The first 3 adds one
    // message and the second 3 adds none, which brings the total from one to two.
    const int purposes[] = {4, 4, 3, 4, 3};
    for (const int purpose : purposes)
        EXPECT_EQ(GetPrinterSetting(purpose)->GetPrinterIndex(), 1) << purpose;
    EXPECT_EQ(m_prompts->Asked().size(), 2);

    // A station without a printer saves its prints as PDF files: no printer is selected,
    // and nothing is said.
    m_printers.printers.clear();
    m_printers.defaultPrinter.clear();
    // Purpose 2 has not been told yet in this case. The count staying at two therefore comes from
    // the station having no printers, not from an earlier message.
    WriteSettings("[PrinterSetting2]\nPrinterName=\n");
    EXPECT_EQ(GetPrinterSetting(2)->GetPrinterIndex(), -1);
    EXPECT_EQ(m_prompts->Asked().size(), 2);
}

TEST_F(PrinterSettingsTest, AGarbageSettingsFileReadsAsDefaults)
{
    // The first entry passes its length because it begins with a zero byte, where a C string would
    // end. The second has a valid section whose values cannot be parsed, and the third is one very
    // long line with neither section nor key.
    const QList<QByteArray> garbage = {
        QByteArray("\x00\xff\xfe garbage \x01\x02\n[[[\n=\n", 22),
        QByteArray("[PrinterSetting4]\nPaperIndex=tray two\nCopies=many\nCustomerCopy=perhaps\n"),
        QByteArray(70000, 'x'),
    };
    for (const QByteArray& content : garbage) {
        WriteSettings(content);
        TZARNPrinterSetting* setting = GetPrinterSetting(4);
        EXPECT_EQ(setting->GetPrinterName(), QStringLiteral("Office Laser"));
        EXPECT_EQ(setting->GetPaperIndex(), 0);
        EXPECT_EQ(setting->GetCopies(), 1);
        EXPECT_FALSE(setting->GetCustomerCopy());
        OneLine report;
        // The fallback has to reach the report as well: the name it receives is the current
        // printer's, not an empty one.
        setting->ApplyToReport(report);
        EXPECT_EQ(report.Printer().printerName, QStringLiteral("Office Laser"));
    }
}

TEST_F(PrinterSettingsTest, AReportWhosePrinterIsGoneIsRefusedNamingItAndGoesToNoOtherPrinter)
{
    WriteSettings("[PrinterSetting4]\nPrinterName=Old Dot Matrix\nPaperIndex=2\nCopies=3\n");
    TZARNPrinterSetting* setting = GetPrinterSetting(4);
    // A stored name that matches no installed printer gives -1 and is not replaced by the current
    // printer, unlike an empty or missing name.
    EXPECT_EQ(setting->GetPrinterIndex(), -1);
    OneLine report;
    // The stored name is copied to the report although no such printer exists. The refusal below
    // depends on this, since PrintPages can name the missing printer only if the report still
    // carries it.
    setting->ApplyToReport(report);
    EXPECT_EQ(report.Printer().printerName, QStringLiteral("Old Dot Matrix"));
    EXPECT_EQ(report.Printer().paperBin, 2);
    EXPECT_EQ(report.Printer().copies, 3);

    const rpt::TPreparedReport pages = report.Prepare();
    QString error;
    EXPECT_FALSE(rpt::PrintPages(pages, report.Printer(), QStringLiteral("One line"), &error));
    EXPECT_TRUE(m_jobs.isEmpty()) << "not the default printer";
    EXPECT_EQ(error, rpt::PrinterNotInstalledText(QStringLiteral("Old Dot Matrix")));
    EXPECT_TRUE(error.contains(QStringLiteral("\"Old Dot Matrix\" is not installed")));

    // The setup dialog over these settings shows the current printer for the gone one.
    TfrmPrinterSetup dialog;
    EXPECT_EQ(dialog.PrinterCombo(4)->PrinterName(), QStringLiteral("Office Laser"));
}

TEST(PrintPaperTest, APageIsFittedToThePaperKeepingItsProportionsAndCentred)
{
    // Sizes are in points, 72 to the inch, so Letter at 8.5 by 11 inches is 612 by 792.
    const QSizeF letter(612, 792), a4(595, 842), legal(612, 1008);
    struct Case {
        QSizeF page, paper;
        QRectF expected;
    };
    // Letter on A4 is limited by the width: 595/612 is about 0.972 while 842/792 is above 1. The
    // height becomes 792 * 595 / 612 = 770, which leaves (842 - 770) / 2 = 36 points above and
    // below.
    const double a4Height = 792 * 595.0 / 612;
    // A4 on Letter is limited by the height: 595 * 792 / 842 is about 559.67 wide, leaving about
    // 26.17 points on each side.
    const double a4OnLetterWidth = 595 * 792.0 / 842;
    // In each case the smaller of the two ratios sets the scale and the other direction is
    // centred. Legal on Letter scales by 792/1008, about 0.786, giving a width near 480.86 and an
    // x near 65.57.
    for (const Case& c : {Case{letter, letter, QRectF(0, 0, 612, 792)},
                          Case{letter, a4, QRectF(0, (842 - a4Height) / 2, 595, a4Height)},
                          Case{a4, letter, QRectF((612 - a4OnLetterWidth) / 2, 0, a4OnLetterWidth, 792)},
                          Case{letter.transposed(), a4.transposed(), QRectF((842 - 792 * 595.0 / 612) / 2, 0,
                                                                             792 * 595.0 / 612, 595)},
                          Case{legal, letter, QRectF((612 - 612 * 792.0 / 1008) / 2, 0, 612 * 792.0 / 1008, 792)}}) {
        const QRectF fitted = rpt::FitPageOnPaper(c.page, c.paper);
        EXPECT_NEAR(fitted.x(), c.expected.x(), 0.01);
        EXPECT_NEAR(fitted.y(), c.expected.y(), 0.01);
        EXPECT_NEAR(fitted.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(fitted.height(), c.expected.height(), 0.01);
    }
}

TEST_F(PrinterSettingsTest, APrintGoesOnThePrintersPaperUnlessTheFormDemandsItsOwn)
{
    // The paper has to differ from the report's Letter layout, or both prints would come out the
    // same size and the formPaper flag would prove nothing.
    m_printers.paper = QPageSize(QPageSize::A4);
    GetPrinterSetting(4)->SetPrinterName(QStringLiteral("Office Laser"));
    OneLine report;  // laid out on Letter
    GetPrinterSetting(4)->ApplyToReport(report);
    ASSERT_TRUE(rpt::PrintPages(report.Prepare(), report.Printer(), QStringLiteral("One line")));
    OneLine form;
    GetPrinterSetting(4)->ApplyToReport(form);
    // The one difference between the two prints: with the flag set the page keeps its own Letter
    // size instead of being fitted to the printer's A4.
    form.Printer().formPaper = true;
    ASSERT_TRUE(rpt::PrintPages(form.Prepare(), form.Printer(), QStringLiteral("One form")));
    ASSERT_EQ(m_jobs.size(), 2);
    const QList<QSizeF> onA4 = PdfPageSizes(m_jobs.at(0).file);
    ASSERT_EQ(onA4.size(), 1);
    // A tolerance of one point is needed because A4 is not a whole number of points in either
    // direction.
    EXPECT_NEAR(onA4.first().width(), 595, 1);
    EXPECT_NEAR(onA4.first().height(), 842, 1);
    EXPECT_EQ(ReadPdf(m_jobs.at(0).file).PageText(0), QStringLiteral("ONELINE"));
    const QList<QSizeF> own = PdfPageSizes(m_jobs.at(1).file);
    ASSERT_EQ(own.size(), 1);
    EXPECT_NEAR(own.first().width(), 612, 1);
    EXPECT_NEAR(own.first().height(), 792, 1);
    // The fee note goes onto the RMV-1 application in the printer: its Legal paper stays.
    EXPECT_TRUE(TrptFeeNote().Printer().formPaper);
    // The flag is set by construction alone; the second check makes sure that choosing the printer
    // from the settings does not clear it.
    TrptFeeNote feeNote;
    SelectReportPrinter(&feeNote);
    EXPECT_TRUE(feeNote.Printer().formPaper);
}

TEST_F(PrinterSettingsTest, AStationWithoutPrintersRefusesThePrintAndSaysWhy)
{
    // Without the redirect the refusal has to come from the print code's own look at the installed
    // printers.
    rpt::SetPrinterRedirect(nullptr);
    m_printers.printers.clear();
    m_printers.defaultPrinter.clear();
    OneLine report;
    QString error;
    EXPECT_FALSE(rpt::PrintPages(report.Prepare(), report.Printer(), QString(), &error));
    EXPECT_EQ(error, QStringLiteral("No printer is installed."));
}

TEST_F(PrinterSettingsTest, TheOlderSectionsOfTheConfigurationAreReadOnly)
{
    // The sections are deliberately uneven: one lacks CustomerCopy, one lacks PaperBin and Copies,
    // and one has only an unparsable bin, so present, missing and bad values are all read.
    WriteConfig("[KELB Registration Printer]\nName=Label Printer\nPaperBin=2\nCopies=3\nDL=9\n"
                "[KELB Forms Printer]\nName=Office Laser\nCustomerCopy=1\nDL=4\n"
                "[KELB Report Printer]\nPaperBin=bad\n");
    const TPrinterRegistry first(TPrinterRegistry::SectionOfPurpose(1));
    EXPECT_EQ(first.PrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(first.PaperBin(), 2);
    EXPECT_EQ(first.Copies(), 3);
    const TPrinterRegistry forms(QStringLiteral("KELB Forms Printer"));
    EXPECT_TRUE(forms.CustomerCopy());
    EXPECT_EQ(forms.DL(), 4);
    const TPrinterRegistry reports(TPrinterRegistry::SectionOfPurpose(4));
    // A missing name stays empty here, whereas the newer settings file answers with the current
    // printer.
    EXPECT_TRUE(reports.PrinterName().isEmpty());
    EXPECT_EQ(reports.PaperBin(), 0);
    EXPECT_EQ(reports.Copies(), 1);

    EXPECT_EQ(GetPrinterSectionDL(QStringLiteral("KELB Forms Printer")), 4);
    // This section exists but has no DL, and the next one is not in the file at all; both give -1,
    // so the caller cannot tell them apart.
    EXPECT_EQ(GetPrinterSectionDL(QStringLiteral("KELB Report Printer")), -1);
    EXPECT_EQ(GetPrinterSectionDL(QStringLiteral("KELB Registration Printer 2")), -1);
    EXPECT_EQ(TPrinterRegistry::SectionOfPurpose(2), QStringLiteral("KELB Registration Printer 2"));
    EXPECT_EQ(TPrinterRegistry::SectionOfPurpose(3), QStringLiteral("KELB Forms Printer"));
}

TEST_F(PrinterSettingsTest, TheDialogShowsTheOlderValuesAndOkWritesAllFourPurposes)
{
    // The forms printer is spelled in lower case on purpose: the combo below must still find
    // "Label Printer".
    WriteConfig("[KELB Registration Printer]\nName=Label Printer\nPaperBin=2\nCopies=3\n"
                "[KELB Registration Printer 2]\nName=Label Printer\nPaperBin=1\n"
                "[KELB Forms Printer]\nName=label printer\nCustomerCopy=1\n");
    TfrmPrinterSetup dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Printer Setup"));
    EXPECT_EQ(dialog.PurposeGroup(1)->title(), QStringLiteral(" Registration Certificate Printer "));
    EXPECT_EQ(dialog.PurposeGroup(3)->title(), QStringLiteral(" Reg/Title Application Printer "));
    EXPECT_EQ(dialog.PurposeGroup(4)->title(), QStringLiteral(" Pull Ticket/Reports Printer "));
    // The dialog is never shown here, so isVisible would be false for every control; isHidden is
    // true only for those hidden on their own account.
    EXPECT_TRUE(dialog.PurposeGroup(2)->isHidden());
    EXPECT_TRUE(dialog.cbCustomerCopy->isHidden());
    EXPECT_TRUE(dialog.ControlPanelBtn->isHidden());
    EXPECT_FALSE(dialog.PurposeGroup(1)->isHidden());

    EXPECT_EQ(dialog.PrinterCombo(1)->PrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(dialog.PaperCombo(1)->PaperBin(), 2);
    EXPECT_EQ(dialog.edCopies->value(), 3);
    EXPECT_EQ(dialog.PrinterCombo(3)->PrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(dialog.cbCustomerCopy->currentText(), QStringLiteral("Y"));
    // A section without a printer: the current printer and its first bin.
    EXPECT_EQ(dialog.PrinterCombo(4)->PrinterName(), QStringLiteral("Office Laser"));
    // The bin is identified by its own number, 7, and not by its position in the list.
    EXPECT_EQ(dialog.PaperCombo(4)->PaperBin(), 7);
    // Opening the dialog with the older values must not write them; the file appears only after
    // OK.
    EXPECT_FALSE(QFile::exists(SettingsFile()));

    dialog.edCopies->setValue(5);
    QTest::mouseClick(dialog.CloseBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(QFile::exists(SettingsFile()));
    const IniFile ini(SettingsFile());
    for (int purpose = 1; purpose <= 4; ++purpose)
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("PrinterSetting%1").arg(purpose))) << purpose;
    EXPECT_EQ(ini.ReadString(QStringLiteral("PrinterSetting1"), QStringLiteral("PrinterName"), QString()),
              QStringLiteral("Label Printer"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PrinterSetting1"), QStringLiteral("PaperIndex"), 0), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PrinterSetting1"), QStringLiteral("Copies"), 0), 5);
    // The group of purpose 2 is hidden, yet its older bin is loaded and saved, so OK does not lose
    // settings the clerk cannot see.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PrinterSetting2"), QStringLiteral("PaperIndex"), 0), 1);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("PrinterSetting3"), QStringLiteral("CustomerCopy"), false));
    // Checked for existence because a read would only return the default. Copies and the customer
    // copy are not written for purpose 4.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("PrinterSetting4"), QStringLiteral("Copies")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("PrinterSetting4"), QStringLiteral("CustomerCopy")));

    // The next opening shows the file's values, not the older ones.
    GetPrinterSetting(4)->SetPrinterName(QStringLiteral("Label Printer"));
    GetPrinterSetting(4)->SetPaperIndex(1);
    // MACONFIG.INI is unchanged and still says 3 copies, so the 5 found below can only come from
    // the settings file.
    TfrmPrinterSetup again;
    EXPECT_EQ(again.PrinterCombo(4)->PrinterName(), QStringLiteral("Label Printer"));
    EXPECT_EQ(again.PaperCombo(4)->PaperBin(), 1);
    EXPECT_EQ(again.edCopies->value(), 5);
}

TEST_F(PrinterSettingsTest, CancelWritesNothing)
{
    TfrmPrinterSetup dialog;
    // A real change is made first, so that there is something for Cancel to discard.
    dialog.PrinterCombo(1)->SetPrinterName(QStringLiteral("Label Printer"));
    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(PrinterSettingsTest, TheFirstPrintOpensTheSetupOnlyWhileNoSettingsFileExists)
{
    // The driver has to be in place before EnsurePrinterSetup, because a modal dialog would
    // otherwise wait for a click that never comes.
    ModalDriver setup(QStringLiteral("frmPrinterSetup"));
    setup.Then([](QDialog& dialog) {
        // The cast is unchecked and relies on the driver handing over only the dialog of the name
        // given above. OK is the button that matters, since Cancel would leave no settings file.
        QTest::mouseClick(static_cast<TfrmPrinterSetup&>(dialog).CloseBtn, Qt::LeftButton);
    });
    EnsurePrinterSetup();
    EXPECT_EQ(setup.Showings(), 1);
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    // The file written by the first call is what keeps this one from opening the dialog, so the
    // count stays at one.
    EnsurePrinterSetup();
    EXPECT_EQ(setup.Showings(), 1);
}

} // namespace
