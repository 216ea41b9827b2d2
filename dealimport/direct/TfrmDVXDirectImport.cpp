/*
 * Asks for stock or deal numbers, checks them and runs the request on the TDVXDirectImport it was
 * given, with a progress bar while deals are stored. The constructor builds the controls and hooks
 * ShowProgress into that object's progress callback; the Import button leads to ImportClicked,
 * which calls Run. Copying the staged deals into registrations is not started here.
 */
#include "TfrmDVXDirectImport.h"

#include "TDVXDirectImport.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TfrmDVXDirectImport::TfrmDVXDirectImport(TDVXDirectImport& import, const QString& importBy, QWidget* parent)
    : QDialog(parent), m_import(import)
{
    setObjectName(QStringLiteral("frmDVXDirectImport"));
    setWindowTitle(QStringLiteral("Direct Import Request"));
    QString word;
    NumberKindOf(importBy, m_kind, word);
    auto* layout = new QVBoxLayout(this);
    lblDealNum = new QLabel(QStringLiteral("%1 Number(s) separated by comma or  New line").arg(word), this);
    lblDealNum->setObjectName(QStringLiteral("lblDealNum"));
    layout->addWidget(lblDealNum);
    memStockNum = new QPlainTextEdit(this);
    memStockNum->setObjectName(QStringLiteral("memStockNum"));
    memStockNum->setToolTip(QStringLiteral("Please Enter Stock/Deal number(s)"));
    layout->addWidget(memStockNum);
    lblErrInfo = new QLabel(this);
    lblErrInfo->setObjectName(QStringLiteral("lblErrInfo"));
    lblErrInfo->hide();
    layout->addWidget(lblErrInfo);
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->hide();
    layout->addWidget(lblProgress);
    pbImportBar = new QProgressBar(this);
    pbImportBar->setObjectName(QStringLiteral("pbImportBar"));
    pbImportBar->setValue(0);
    pbImportBar->hide();
    layout->addWidget(pbImportBar);
    auto* buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("&Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one. With this off on both buttons, the request needs a deliberate click.
    btnImport->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnImport, &QPushButton::clicked, this, &TfrmDVXDirectImport::ImportClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_import.progress = [this](int n, int total) { ShowProgress(n, total); };
}

TfrmDVXDirectImport::~TfrmDVXDirectImport()
{
    // The callback captured this dialog, while the import object lives on: left in place, a later
    // StoreDeals would call into a destroyed window. The import object must therefore outlive the
    // dialog.
    m_import.progress = nullptr;
}

void TfrmDVXDirectImport::ShowProgress(int n, int total)
{
    lblProgress->show();
    pbImportBar->show();
    lblProgress->setText(QString::asprintf("Importing %d of %d Deal(s)", n, total));
    // The maximum goes first because QProgressBar ignores a value above its range, which ends at
    // 100 by default.
    pbImportBar->setMaximum(total);
    pbImportBar->setValue(n);
    QCoreApplication::processEvents();
}

void TfrmDVXDirectImport::ImportClicked()
{
    QString numbers;
    switch (CollectNumbers(memStockNum->toPlainText(), numbers)) {
    case TNumberInput::Empty:
        lblErrInfo->setText(QStringLiteral("Stock/Deal Number(s) is not entered."));
        lblErrInfo->show();
        // The dialog stays open with the typed text, so it can be corrected and sent again.
        return;
    case TNumberInput::Invalid:
        lblErrInfo->setText(QStringLiteral("Stock/Deal Number(s) entered not valid."));
        lblErrInfo->show();
        return;
    case TNumberInput::Valid:
        break;
    }
    lblErrInfo->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!m_import.Run(numbers, m_kind))
            ShowMessageOk(QStringLiteral("Direct import Failed!"), mtError);
    } catch (const std::exception& error) {
        ShowMessageOk(QStringLiteral("Direct import Failed!\n\r") + QString::fromUtf8(error.what()), mtError);
    }
    // Override cursors stack, so the one set above needs its own restore, after a reported error
    // too.
    QApplication::restoreOverrideCursor();
    // The dialog is accepted after a failed request as well, so its result code does not tell
    // whether deals were staged.
    accept();
}
