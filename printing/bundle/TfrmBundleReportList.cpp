/*
 * Runs the dialog that lists saved report files and prints, views or recreates them, together with
 * its two small helper dialogs. The constructor builds the widgets and fills the list from the
 * report folder; the click handlers then work on the path that SelectedFile derives from the list.
 * Printing and viewing read the saved files, while recreating queries the database, writes new
 * files and fills the list again. A count of held registrations, taken when the dialog is shown,
 * decides whether recreating is allowed.
 */
#include "TfrmBundleReportList.h"

#include "PrintJob.h"
#include "ui/WebHelp.h"
#include "ReportFiles.h"
#include "TKrfDocument.h"
#include "TPrintout.h"
#include "TZARNPrinterSetting.h"
#include "TfrmBundleRpt.h"
#include "TfrmReportPreview.h"

#include "components/TDateMaskEdit.h"
#include "db/Database.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "ui/TextRowsModel.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives the database of the data folder, not the folder's path.
std::shared_ptr<db::Database> DataFolder()
{
    return db::Database::ForFolder(KELBApplication->DataFolder());
}

// The parent owns the button; the object name lets it be found by name.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Prints a saved report file on the printer of reports; false (after telling the clerk)
// when it cannot be read or printed.
bool PrintSavedReport(const QString& fileName)
{
    QString error;
    // A file that cannot be opened ends here with its reason, before a printer is set up.
    const std::unique_ptr<TKrfDocument> file = TKrfDocument::Open(fileName, error);
    if (!file) {
        ShowMessageOk(error, mtError);
        return false;
    }
    rpt::TReportPrinter printer;
    // The stored printer setting has to be on the printer before the pages are sent to it.
    GetPrinterSetting(4)->ApplyToQRPrinter(printer);
    if (!PrintOrSavePages(*file, printer, QStringLiteral("Bundle Report"), &error)) {
        ShowMessageOk(error, mtError);
        return false;
    }
    return true;
}

// The OK and Cancel row at the foot of a small dialog.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    // Both buttons are handed back through the references, so the dialog's own pointers are null
    // until this has run. The row has no parent of its own until the caller adds it to a layout.
    ok = Button(dialog, "btnOK", QStringLiteral("OK"));
    cancel = Button(dialog, "btnCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TfrmBundleReportList::TfrmBundleReportList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBundleReportList"));
    setWindowTitle(QStringLiteral("Bundle Reports"));
    // Without an application object the folder name stays empty, so the constructor does not
    // depend on it.
    m_folder = KELBApplication ? KELBApplication->KrfFolder() : QString();

    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setReadOnly(true);
    lstFiles = new QListView(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    m_files = new TextRowsModel({QStringLiteral("Report File")}, lstFiles);
    lstFiles->setModel(m_files);
    btnPrint = Button(this, "btnPrint", QStringLiteral("&Print"));
    btnView = Button(this, "btnView", QStringLiteral("&View"));
    btnRecreate = Button(this, "btnRecreate", QStringLiteral("&Recreate"));
    btnExit = Button(this, "btnExit", QStringLiteral("E&xit"));
    btnHelp = Button(this, "btnHelp", QStringLiteral("&Help"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnPrint, btnView, btnRecreate, btnExit, btnHelp})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* files = new QVBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Report &File:"), this);
    fileLabel->setObjectName(QStringLiteral("lblFileName"));
    fileLabel->setBuddy(edtFileName);
    files->addWidget(fileLabel);
    files->addWidget(edtFileName);
    files->addWidget(lstFiles);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(buttons);

    // The selection model belongs to the model set above, so this must come after setModel;
    // setting another model later would leave the connection on the old selection model. The line
    // edit is the context object, so the connection ends with it and no late signal can reach a
    // deleted edit.
    connect(lstFiles->selectionModel(), &QItemSelectionModel::currentChanged, edtFileName,
            [this](const QModelIndex& current) { edtFileName->setText(m_files->Text(current.row(), 0)); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(btnView, &QPushButton::clicked, this, [this] { ViewClick(); });
    connect(btnRecreate, &QPushButton::clicked, this, [this] { RecreateClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowWebHelp(HelpContext); });
    // Comes last because it needs the model and the line edit.
    RefreshList();
}

// The held registrations are counted again when the dialog is shown, not just when it is made, so
// a reopened dialog follows the current state. Print and View stay usable while registrations are
// held, as they work on files already saved.
void TfrmBundleReportList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const int held = HeldRegistrationCount(DataFolder());
    btnRecreate->setEnabled(held == 0);
    if (held > 0)
        ShowMessageOk(QStringLiteral("There are ") + QString::number(held) + QStringLiteral(" registration(s) on Hold.")
                          + QStringLiteral("\rYou will not be able to recreate Bundle Report until all registrations are "
                                           "completed."),
                      mtInformation);
}

void TfrmBundleReportList::RefreshList()
{
    QList<TextRowsModel::Row> rows;
    for (const QString& file : ListBundleReports(m_folder))
        rows.append({{file}});
    m_files->SetRows(std::move(rows));
    // The name shown may belong to a file of the old list, so it is cleared with the rows.
    edtFileName->clear();
}

QString TfrmBundleReportList::SelectedFile() const
{
    const QModelIndex current = lstFiles->currentIndex();
    // An item can be current, that is have the keyboard focus, without being selected, so both are
    // tested; otherwise a file the clerk has deselected would still be printed or viewed. The list
    // holds bare names, and the folder is put in front here.
    return current.isValid() && lstFiles->selectionModel()->isSelected(current)
               ? QDir(m_folder).filePath(m_files->Text(current.row(), 0))
               : QString();
}

// Print and View call this first, so the path they take from SelectedFile afterwards is not empty.
bool TfrmBundleReportList::CheckSelection()
{
    if (!SelectedFile().isEmpty())
        return true;
    ShowMessageOk(QStringLiteral("A file must be selected first."), mtError);
    return false;
}

// Prints the chosen bundle report and then the plate report of the same name. The second is tried
// only when the first was printed, so a printer failure is not reported twice; a plate report that
// does not exist is passed over without a message.
void TfrmBundleReportList::PrintClick()
{
    if (!CheckSelection())
        return;
    const QString file = SelectedFile();
    if (!PrintSavedReport(file))
        return;
    const QString plates = PlateReportOf(file);
    if (QFileInfo::exists(plates))
        PrintSavedReport(plates);
}

// The clerk chooses between the two reports after a file has been selected, and Cancel leaves
// without opening one. A missing plate report is reported here, unlike in printing, because it was
// asked for by name.
void TfrmBundleReportList::ViewClick()
{
    if (!CheckSelection())
        return;
    TfrmRptChoice choice(this);
    if (choice.exec() != QDialog::Accepted)
        return;
    QString file = SelectedFile();
    if (choice.PlateReportChosen()) {
        file = PlateReportOf(file);
        if (!QFileInfo::exists(file)) {
            ShowMessageOk(QStringLiteral("No report found for selected date."), mtInformation);
            return;
        }
    }
    OpenSavedReport(file, this, true, file);
}

// Asks for a date, makes sure it has completed registrations and writes both reports again. The
// new files take the next free letter, so with B240305A.KRF present the new one is B240305B.KRF;
// an existing file is written over only once the letters have run out.
void TfrmBundleReportList::RecreateClick()
{
    TfrmBundleInput input(this);
    if (input.exec() != QDialog::Accepted)
        return;
    const QDate date = input.WorkSetDate();
    const std::shared_ptr<db::Database> data = DataFolder();
    // The same mode as the reports written below, by processing date; without this test a date
    // with no activity would produce empty reports.
    if (!BundleHasRegistrations(data, date, true)) {
        ShowMessageOk(QStringLiteral("No registration activity for the selected date."), mtInformation);
        return;
    }
    QStringList written;
    QString error;
    bool done = false;
    {
        // The inner block ends the wait cursor before an error box can appear.
        ScopedWaitCursor wait;
        done = RecreateBundleReports(data, m_folder, date, written, error);
    }
    if (!done)
        ShowMessageOk(error, mtError);
    // The list is refreshed after a failure too, because the bundle report may have been written
    // before the plate report failed.
    RefreshList();
}

TfrmRptChoice::TfrmRptChoice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRptChoice"));
    setWindowTitle(QStringLiteral("Select Report"));
    // Both radio buttons have this group box as parent, which makes them exclude each other.
    auto* group = new QGroupBox(QStringLiteral(" Bundle Reports "), this);
    rbTransaction = new QRadioButton(QStringLiteral("Registration Transaction"), group);
    rbTransaction->setObjectName(QStringLiteral("rbTransaction"));
    // One choice is set from the start, so OK always has an answer.
    rbTransaction->setChecked(true);
    rbPlate = new QRadioButton(QStringLiteral("Inventory Plate"), group);
    rbPlate->setObjectName(QStringLiteral("rbPlate"));
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(rbTransaction);
    choices->addWidget(rbPlate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(OkCancelRow(this, btnOK, btnCancel));
}

bool TfrmRptChoice::PlateReportChosen() const
{
    return rbPlate->isChecked();
}

TfrmBundleInput::TfrmBundleInput(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBundleInput"));
    setWindowTitle(QStringLiteral("Enter Work Set Date"));
    auto* label = new QLabel(QStringLiteral("Enter work set date to process:"), this);
    edtDate = new TDateMaskEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtDate);
    layout->addLayout(OkCancelRow(this, btnOK, btnCancel));
    // The field starts without a date, so OK starts disabled; this must follow OkCancelRow, which
    // creates the button.
    btnOK->setEnabled(false);
    // Checked again at each change of the text, so a date that is made incomplete disables OK
    // again and an accepted dialog holds a valid date.
    connect(edtDate, &QLineEdit::textChanged, this, [this] { btnOK->setEnabled(WorkSetDate().isValid()); });
}

QDate TfrmBundleInput::WorkSetDate() const
{
    return edtDate->GetDate();
}

QString TfrmBundleInput::WorkSetDateText() const
{
    // 5 March 2024 gives 03/05/24; an invalid date gives an empty text.
    return WorkSetDate().toString(QStringLiteral("MM/dd/yy"));
}
