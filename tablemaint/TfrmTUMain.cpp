/*
 * Builds the maintenance window and turns its clicks into steps of TTableMaintenance, which
 * decides what happens and which buttons can be used. A click goes through Run, which calls one
 * method of the rules, shows a failure in a box and then redraws with ShowState. In the other
 * direction the rules call back through function members when they need a table chosen or another
 * window opened, and emit StateChanged when the display must follow.
 */
#include "TfrmTUMain.h"

#include "TTableMaintenance.h"
#include "TfrmErrorList.h"
#include "TfrmFileBrowser.h"
#include "TfrmIndexMaint.h"
#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The rules object is a QObject child of the window, so Qt deletes it with the window. The
// callbacks and connections below capture this and rest on that shared lifetime.
TfrmTUMain::TfrmTUMain(const QString& browseFolder, const QString& workFolder, QWidget* parent)
    : QDialog(parent), m_rules(new TTableMaintenance(browseFolder, workFolder, this))
{
    setObjectName(QStringLiteral("TfrmTUMain"));
    setWindowTitle(QStringLiteral("KELB - Table Maintenance Utility"));
    auto* layout = new QVBoxLayout(this);

    auto* select = new QGroupBox(QStringLiteral(" 1. Select Table to Repair "), this);
    auto* selectRow = new QHBoxLayout(select);
    m_editFileName = new QLineEdit(select);
    m_editFileName->setObjectName(QStringLiteral("EditFileName"));
    m_editFileName->setMinimumWidth(320);
    selectRow->addWidget(m_editFileName);
    m_browse = Button(QStringLiteral("Browse"), QStringLiteral("cmdBrowse"), select);
    selectRow->addWidget(m_browse);
    layout->addWidget(select);

    auto* info = new QGroupBox(QStringLiteral(" 2. View Table Info "), this);
    auto* infoLayout = new QVBoxLayout(info);
    auto* form = new QFormLayout;
    m_records = Fact(form, QStringLiteral("Number of Records:"), QStringLiteral("lblNumRecords"));
    m_fields = Fact(form, QStringLiteral("Number of Fields:"), QStringLiteral("lblNumFields"));
    m_recordSize = Fact(form, QStringLiteral("Record Size (bytes):"), QStringLiteral("lblRecordSize"));
    m_password = Fact(form, QStringLiteral("Password:"), QStringLiteral("lblPassword"));
    m_auxPasswords = Fact(form, QStringLiteral("Number of Aux. Passwords:"), QStringLiteral("lblAuxPasswords"));
    infoLayout->addLayout(form);
    m_borrow = Button(QStringLiteral("Borrow Structure ..."), QStringLiteral("cmdBorrowStructure"), info);
    infoLayout->addWidget(m_borrow);
    layout->addWidget(info);

    auto* repair = new QGroupBox(QStringLiteral(" 3. Repair Table "), this);
    auto* repairRow = new QHBoxLayout(repair);
    m_verify = Button(QStringLiteral("Verify Table Integrity"), QStringLiteral("cmdVerify"), repair);
    m_rebuild = Button(QStringLiteral("Rebuild Table"), QStringLiteral("cmdRebuild"), repair);
    m_verIdx = Button(QStringLiteral("Verify Indexes"), QStringLiteral("cmdVerIdx"), repair);
    repairRow->addWidget(m_verify);
    repairRow->addWidget(m_rebuild);
    repairRow->addWidget(m_verIdx);
    layout->addWidget(repair);

    // The outcome of the last step stays on show after its box is gone.
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lblResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* close = Button(QStringLiteral("&Close"), QStringLiteral("cmdClose"), this);
    QPushButton* help = Button(QStringLiteral("&Help"), QStringLiteral("cmdHelp"), this);
    help->setVisible(false);
    bottom->addWidget(close);
    bottom->addWidget(help);
    layout->addLayout(bottom);

    // The caller waits here, since exec returns only once the browser is closed. A cancelled
    // browser gives an empty path, which stands for no choice.
    m_rules->ChooseTable = [this](const QString& folder) {
        TfrmFileBrowser browser(folder, this);
        return browser.exec() == QDialog::Accepted ? browser.ChosenPath() : QString();
    };
    m_rules->ShowErrorList = [this] {
        TfrmErrorList list(m_rules->ErrorTablePath(), this);
        list.exec();
    };
    m_rules->ShowIndexWindow = [this] {
        TfrmIndexMaint window(m_rules->Utility().TableName(), this);
        window.exec();
    };
    connect(m_rules, &TTableMaintenance::StateChanged, this, &TfrmTUMain::ShowState);
    connect(m_browse, &QPushButton::clicked, this, [this] { Run(&TTableMaintenance::Browse); });
    connect(m_borrow, &QPushButton::clicked, this, [this] { Run(&TTableMaintenance::BorrowStructure); });
    connect(m_verify, &QPushButton::clicked, this, [this] { Run(&TTableMaintenance::VerifyTable); });
    connect(m_rebuild, &QPushButton::clicked, this, [this] { Run(&TTableMaintenance::RebuildTable); });
    connect(m_verIdx, &QPushButton::clicked, this, [this] { Run(&TTableMaintenance::VerifyIndexes); });
    // Return and loss of focus both end the editing. TypePath needs the text as an argument, so it
    // cannot go through Run and repeats its handling of failures here.
    connect(m_editFileName, &QLineEdit::editingFinished, this, [this] {
        try {
            m_rules->TypePath(m_editFileName->text());
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromUtf8(error.what()), mtError);
        }
        ShowState();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The first display comes last, as ShowState writes to labels and buttons made above.
    ShowState();
}

TfrmTUMain::~TfrmTUMain() = default;

QPushButton* TfrmTUMain::Button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and Return in the path
    // field could then also press one.
    button->setAutoDefault(false);
    return button;
}

QLabel* TfrmTUMain::Fact(QFormLayout* form, const QString& caption, const QString& name)
{
    auto* value = new QLabel(this);
    value->setObjectName(name);
    form->addRow(caption, value);
    return value;
}

// An exception must not travel out of a slot into Qt's event loop, so it ends here as a message.
// ShowState runs after success and failure alike, because a step may have changed something before
// it failed.
void TfrmTUMain::Run(void (TTableMaintenance::*step)())
{
    try {
        (m_rules->*step)();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    }
    ShowState();
}

void TfrmTUMain::ShowState()
{
    const TTableMaintenance::Facts& facts = m_rules->ShownFacts();
    m_records->setText(facts.records);
    m_fields->setText(facts.fields);
    m_recordSize->setText(facts.recordSize);
    m_password->setText(facts.password);
    m_auxPasswords->setText(facts.auxPasswords);
    // simplified turns line breaks and runs of blanks into single blanks, so a message of several
    // lines becomes one paragraph that the label wraps itself.
    m_result->setText(m_rules->LastResult().simplified());
    // The field is left alone while the user is typing in it, and an empty path does not wipe out
    // what it shows.
    if (!m_rules->ShownPath().isEmpty() && !m_editFileName->hasFocus())
        m_editFileName->setText(m_rules->ShownPath());
    m_borrow->setEnabled(m_rules->BorrowEnabled());
    m_verify->setEnabled(m_rules->VerifyEnabled());
    m_rebuild->setEnabled(m_rules->RebuildEnabled());
    m_verIdx->setEnabled(m_rules->VerIdxEnabled());
}

// The rules' Close runs before the dialog handles the event. The Close button comes through here
// too, being connected to close and not to accept or reject.
void TfrmTUMain::closeEvent(QCloseEvent* event)
{
    m_rules->Close();
    QDialog::closeEvent(event);
}
