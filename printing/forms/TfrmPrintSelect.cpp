/*
 * Builds a small modal dialog with three toggle buttons and passes their state to
 * PrintRegistrationForms for one control number. The constructor creates the widgets and may hide
 * the application choice; PrintClick reads the buttons, prints and releases them, leaving the
 * dialog open for another selection. ShowPrintSelect is the entry point and returns once the
 * dialog is closed.
 */
#include "TfrmPrintSelect.h"

#include "ReprintRules.h"
#include "TZARNPrinterSetting.h"


#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPrintSelect::TfrmPrintSelect(const QString& control, QWidget* parent) : QDialog(parent), m_control(control)
{
    setObjectName(QStringLiteral("frmPrintSelect"));
    setWindowTitle(QStringLiteral("Select Form to Print"));
    auto* grid = new QGridLayout;
    const auto choice = [this, grid](const char* name, const QString& caption, const QString& label) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setCheckable(true);
        // The label names its button; as a buddy's label its "&&" shows as one "&".
        auto* text = new QLabel(label, this);
        text->setBuddy(button);
        // The row is read once, before either widget is added, because adding the button makes
        // rowCount() grow and the label would land one row lower.
        const int row = grid->rowCount();
        grid->addWidget(button, row, 0);
        grid->addWidget(text, row, 1);
        return std::make_pair(button, text);
    };
    const auto [rta, rtaLabel] = choice("sbRTA", QStringLiteral("RTA"), QStringLiteral("Print Reg && Title Application"));
    sbRTA = rta;
    sbDisclosure = choice("sbDisclosure", QStringLiteral("Disclosure"), QStringLiteral("Print Full Transaction Information")).first;
    sbErrorReport = choice("sbErrorReport", QStringLiteral("Error Report"), QStringLiteral("Print RMV Error Information")).first;
    // The button and its label are hidden together. The button still exists, so PrintClick can go
    // on using sbRTA without a null check.
    if (GetPrinterSectionDL(QStringLiteral("KELB Forms Printer")) == 0) {
        sbRTA->hide();
        rtaLabel->hide();
    }
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    // Closing ends the dialog as accepted, but ShowPrintSelect ignores the result, so this differs
    // in nothing from dismissing it.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmPrintSelect::PrintClick()
{
    // Printing can show message boxes, which run their own event loop; the disabled button keeps a
    // second click from starting another print meanwhile.
    btnPrint->setEnabled(false);
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also depend
    // on the dialog being shown.
    PrintRegistrationForms(m_control, !sbRTA->isHidden() && sbRTA->isChecked(), sbDisclosure->isChecked(),
                           sbErrorReport->isChecked());
    // The buttons are released whatever was printed, so the next print starts from an empty
    // selection.
    for (QToolButton* button : {sbRTA, sbDisclosure, sbErrorReport})
        button->setChecked(false);
    btnPrint->setEnabled(true);
}

void ShowPrintSelect(QWidget* owner, const QString& control)
{
    // The dialog lives on the stack and keeps its own copy of the control number; exec() blocks
    // until it closes.
    TfrmPrintSelect dialog(control, owner);
    dialog.exec();
}
