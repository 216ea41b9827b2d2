/*
 * Builds a modal dialog with a fixed text, a grid of received lines and an Ok and Cancel pair. The
 * grid starts empty: the caller fills it through ReceivedLines() before exec() and learns the
 * clerk's choice from the dialog's result. The dialog itself changes no order or stock. The button
 * panel is in no layout, so an event filter on the bottom panel moves it at each resize.
 */
#include "TfrmConfirmPOReceipt.h"

#include "ui/TextRowsModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmConfirmPOReceipt::TfrmConfirmPOReceipt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfirmPOReceipt"));
    setWindowTitle(QStringLiteral("Confirm Inventory Receipt"));
    setModal(true);

    memoInfo = new QPlainTextEdit(this);
    memoInfo->setObjectName(QStringLiteral("memoInfo"));
    memoInfo->setReadOnly(true);
    memoInfo->setPlainText(QStringLiteral("\nPlease review and confirm the following inventory has been received.\n"
                                          "If any items are missing or damaged, you can update their statuses after "
                                          "confirmation."));
    // Alignment belongs to the text blocks, so it is merged over a selection of the whole
    // document, after the text has been set.
    QTextCursor cursor(memoInfo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    memoInfo->setMaximumHeight(memoInfo->fontMetrics().height() * 5);

    sgReceivedLines = new QTableView(this);
    sgReceivedLines->setObjectName(QStringLiteral("sgReceivedLines"));
    // A view does not own its model, so the grid is also handed over as the model's parent.
    sgReceivedLines->setModel(new TextRowsModel(
        {QStringLiteral("Series"), QStringLiteral("Item Count"), QStringLiteral("Beginning Range"), QStringLiteral("Ending Range")},
        sgReceivedLines));
    sgReceivedLines->verticalHeader()->hide();
    sgReceivedLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgReceivedLines->horizontalHeader()->setStretchLastSection(true);
    // Each column as wide as its caption and its values: "Beginning Range" shows whole.
    sgReceivedLines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setMinimumHeight(40);
    pnlBottom->installEventFilter(this);
    pnlButtons = new QWidget(pnlBottom);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOk = new QPushButton(QStringLiteral("Ok"), pnlButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    // With no layout around it, the panel has to be given its size here; CenterButtons measures
    // that size.
    pnlButtons->adjustSize();
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memoInfo);
    layout->addWidget(sgReceivedLines, 1);
    layout->addWidget(pnlBottom);
    resize(560, 320);
}

TextRowsModel* TfrmConfirmPOReceipt::ReceivedLines() const
{
    // Holds only while the grid keeps the model set in the constructor; a proxy model in between
    // would break this cast.
    return static_cast<TextRowsModel*>(sgReceivedLines->model());
}

bool TfrmConfirmPOReceipt::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons stay centred in the bottom panel whatever its width.
    if (watched == pnlBottom && event->type() == QEvent::Resize)
        CenterButtons();
    // The resize is passed on, not consumed, so the panel still handles it itself.
    return QDialog::eventFilter(watched, event);
}

// For a panel of 560 by 40 and buttons of 161 by 25, x is 280 - 80 = 200 and y is 15 / 2 = 7.
void TfrmConfirmPOReceipt::CenterButtons()
{
    // Each half an integer division, the remainder dropped.
    pnlButtons->move(pnlBottom->width() / 2 - pnlButtons->width() / 2,
                     (pnlBottom->height() - pnlButtons->height()) / 2);
}
