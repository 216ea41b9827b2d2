/*
 * Asks for one accounting date in a dialog whose controls are built in the constructor, and keeps
 * it as text for the caller to read once the dialog has closed. OK has the edit check its own
 * content first and leaves the dialog open when that throws. Cancel empties the kept text before
 * closing.
 */
#include "TfrmAINewPostRequest.h"

#include "components/TDateMaskEdit.h"
#include "components/EDBEditError.h"
#include "ui/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAINewPostRequest::TfrmAINewPostRequest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAINewPostRequest"));
    setWindowTitle(QStringLiteral("New Posting Request"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    deAccountingDate = new TDateMaskEdit(this);
    deAccountingDate->setObjectName(QStringLiteral("deAccountingDate"));
    deAccountingDate->SetEpoch(1910);
    deAccountingDate->setToolTip(QStringLiteral("Enter the date of the registration records to be posted to accounting."));
    form->addRow(QStringLiteral("Accounting Date:"), deAccountingDate);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAINewPostRequest::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAINewPostRequest::btnCancelClick);
}

void TfrmAINewPostRequest::btnOKClick()
{
    try {
        deAccountingDate->ValidateEdit();
    } catch (const EDBEditError& error) {
        ShowMessageOk(error.Message(), mtError);
        deAccountingDate->setFocus();
        // Leaving before accept() keeps the dialog open, with the clerk back in the field to
        // correct the entry.
        return;
    }
    const QDate date = deAccountingDate->GetDate();
    // A text with a leading blank or an invalid date is kept as an empty string, yet the dialog is
    // still accepted. Callers must therefore test AccountingDate() for emptiness and not rely on
    // the dialog result alone.
    m_date = deAccountingDate->EditText().startsWith(QLatin1Char(' ')) || !date.isValid()
                 ? QString()
                 : date.toString(QStringLiteral("MM/dd/yyyy"));
    accept();
}

void TfrmAINewPostRequest::btnCancelClick()
{
    m_date.clear();
    reject();
}
