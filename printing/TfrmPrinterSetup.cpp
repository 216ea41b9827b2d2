/*
 * Lets the user choose a printer and a paper bin for four purposes and stores the choice. The
 * constructor builds one group per purpose, ties the printer chooser to its paper chooser and then
 * calls FormCreate to load the stored values; CloseBtnClick writes the controls back. Purposes
 * count from 1 while the arrays start at 0, hence the "purpose - 1" throughout. The load and save
 * loops rely on the constructor having filled the chooser arrays completely, hidden groups
 * included.
 */
#include "TfrmPrinterSetup.h"

#include "ui/WebHelp.h"
#include "TPrinterRegistry.h"
#include "TPrintout.h"
#include "TZARNPrinterSetting.h"

#include "components/TPaperBinCombo.h"
#include "components/TPrinterCombo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

namespace {

// Indexed by purpose - 1, so the order of the titles is the numbering of the purposes: purpose 4
// is the reports printer.
const char* const kGroupTitles[TfrmPrinterSetup::PurposeCount] = {
    " Registration Certificate Printer ", " RMV3 Printer ", " Reg/Title Application Printer ",
    " Pull Ticket/Reports Printer "};

} // namespace

TfrmPrinterSetup::TfrmPrinterSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinterSetup"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    auto* layout = new QVBoxLayout(this);
    const bool noPrinter = NoPrinterInstalled();
    lblNoPrinter = new QLabel(NoPrinterReason() + QStringLiteral(" Every print is saved as a PDF file in ")
                                  + QDir::toNativeSeparators(PrintoutFolder()),
                              this);
    lblNoPrinter->setObjectName(QStringLiteral("lblNoPrinter"));
    lblNoPrinter->setWordWrap(true);
    lblNoPrinter->setVisible(noPrinter);
    layout->addWidget(lblNoPrinter);
    for (int purpose = 1; purpose <= PurposeCount; ++purpose) {
        auto* group = new QGroupBox(QString::fromLatin1(kGroupTitles[purpose - 1]), this);
        group->setObjectName(QStringLiteral("gbPrinter%1").arg(purpose));
        auto* form = new QFormLayout(group);
        auto* printer = new TPrinterCombo(group);
        printer->setObjectName(QStringLiteral("cbPrinter%1").arg(purpose));
        auto* paper = new TPaperBinCombo(group);
        paper->setObjectName(QStringLiteral("cbPaper%1").arg(purpose));
        // The choosers are disabled rather than left out, so loading and saving run the same way
        // with or without a printer.
        if (noPrinter) {
            printer->setPlaceholderText(QStringLiteral("PDF file"));
            printer->setEnabled(false);
            paper->setEnabled(false);
        }
        form->addRow(QStringLiteral("Printer:"), printer);
        form->addRow(QStringLiteral("Paper:"), paper);
        if (purpose == 1) {
            edCopies = new QSpinBox(group);
            edCopies->setObjectName(QStringLiteral("edCopies"));
            // The spin box clamps what is loaded into it: a stored 0 shows as 1 and a stored 25 as
            // 10, and "&OK" then writes the clamped number.
            edCopies->setRange(1, 10);
            form->addRow(QStringLiteral("Copies:"), edCopies);
        }
        if (purpose == 3) {
            cbCustomerCopy = new QComboBox(group);
            cbCustomerCopy->setObjectName(QStringLiteral("cbCustomerCopy"));
            // The order matters: FormCreate selects by index, 0 for no and 1 for yes, while
            // CloseBtnClick compares the text with "Y".
            cbCustomerCopy->addItems({QStringLiteral("N"), QStringLiteral("Y")});
            cbCustomerCopy->setCurrentIndex(0);
            // The label is made by hand so that it can be hidden together with its field; hiding
            // just the combo box would leave the caption standing in the form.
            auto* label = new QLabel(QStringLiteral("Customer Copy?"), group);
            form->addRow(label, cbCustomerCopy);
            label->setVisible(false);
            cbCustomerCopy->setVisible(false);
        }
        layout->addWidget(group);
        // Purpose 2 is built like the others and merely hidden, so its array entries are valid
        // pointers.
        group->setVisible(purpose != 2);
        m_groups[purpose - 1] = group;
        m_printers[purpose - 1] = printer;
        m_papers[purpose - 1] = paper;
    }
    auto* buttons = new QHBoxLayout;
    // Buttons join the row in the order of the calls, which is why the stretch is added between
    // two of them.
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off, Enter goes to "&OK", the default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    ControlPanelBtn = button("ControlPanelBtn", QStringLiteral("Control &Panel"));
    ControlPanelBtn->setVisible(false);
    buttons->addStretch();
    CloseBtn = button("CloseBtn", QStringLiteral("&OK"));
    CloseBtn->setDefault(true);
    CancelBtn = button("CancelBtn", QStringLiteral("&Cancel"));
    HelpBtn = button("HelpBtn", QStringLiteral("&Help"));
    layout->addLayout(buttons);
    connect(CloseBtn, &QPushButton::clicked, this, &TfrmPrinterSetup::CloseBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TfrmPrinterSetup::HelpBtnClick);

    // Each printer chooser fills its own paper chooser.
    for (int purpose = 1; purpose <= PurposeCount; ++purpose) {
        // The try block sits inside the loop so that one failing printer does not keep the
        // remaining purposes from being connected.
        try {
            m_printers[purpose - 1]->SetPaperBinCombo(m_papers[purpose - 1]);
        } catch (const std::exception&) {
            // A printer whose device cannot be loaded leaves its bins empty.
        }
    }
    // Comes last: it needs the controls to exist and the paper choosers to be connected, since a
    // bin can be selected only once the printer has filled the list.
    FormCreate();
}

void TfrmPrinterSetup::LoadPurpose(int purpose, const QString& printerName, int paperBin)
{
    // The printer goes first because it determines which bins the paper chooser offers; a bin set
    // earlier would be looked up in the previous printer's list.
    m_printers[purpose - 1]->SetPrinterName(printerName);
    m_papers[purpose - 1]->SetPaperBin(paperBin);
}

void TfrmPrinterSetup::FormCreate()
{
    // One try block spans the whole load: if purpose 3 throws, purposes 1 and 2 keep their loaded
    // values and purpose 4 is not reached.
    try {
        if (QFile::exists(PrinterSettingsFileName())) {
            for (int purpose = 1; purpose <= PurposeCount; ++purpose) {
                TZARNPrinterSetting* setting = GetPrinterSetting(purpose);
                LoadPurpose(purpose, setting->GetPrinterName(), setting->GetPaperIndex());
                if (purpose == 1)
                    edCopies->setValue(setting->GetCopies());
                if (purpose == 3)
                    cbCustomerCopy->setCurrentIndex(setting->GetCustomerCopy() ? 1 : 0);
            }
        } else {
            for (int purpose = 1; purpose <= PurposeCount; ++purpose) {
                // A registry object reads the section of one purpose, so a new one is made on each
                // pass.
                const TPrinterRegistry registry(TPrinterRegistry::SectionOfPurpose(purpose));
                LoadPurpose(purpose, registry.PrinterName(), registry.PaperBin());
                if (purpose == 1)
                    edCopies->setValue(registry.Copies());
                if (purpose == 3)
                    cbCustomerCopy->setCurrentIndex(registry.CustomerCopy() ? 1 : 0);
            }
        }
    } catch (const std::exception&) {
        // The controls keep what they had.
    }
}

void TfrmPrinterSetup::CloseBtnClick()
{
    // The purposes are written in turn, so an exception ends the writing at that purpose and the
    // ones before it stay written.
    try {
        for (int purpose = 1; purpose <= PurposeCount; ++purpose) {
            TZARNPrinterSetting* setting = GetPrinterSetting(purpose);
            setting->SetPrinterName(m_printers[purpose - 1]->PrinterName());
            setting->SetPaperIndex(m_papers[purpose - 1]->PaperBin());
            if (purpose == 1)
                setting->SetCopies(edCopies->value());
            if (purpose == 3)
                setting->SetCustomerCopy(cbCustomerCopy->currentText() == QLatin1String("Y"));
        }
    } catch (const std::exception&) {
        // What could be written is kept.
    }
    // Reached after an exception as well: the dialog closes as accepted either way, so its result
    // tells a caller that OK was pressed, not that the values were written.
    accept();
}

void TfrmPrinterSetup::HelpBtnClick()
{
    ShowWebHelp(HelpContext);
}
