/*
 * Shows the stored messages of the registration its dataset stands on. The show and activation
 * handlers both run ShowMessages, which takes the key from the current row, fetches the lines and
 * rewrites the caption; no key is kept, so a cursor moved meanwhile is followed. The dataset is
 * held by reference and has to outlive the dialog.
 */
#include "TfrmRegtMsgs.h"

#include "RegtMessageLines.h"
#include "TdmPELLOXRegt.h"

#include "crypto/TEncQuery.h"
#include "db/Field.h"
#include "ui/MessageBoxes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Throws rather than hand out a null dataset; as a constructor argument it runs before the QDialog
// base is built.
db::DataSet& ListDataSet()
{
    if (dmPELLOXRegt == nullptr || dmPELLOXRegt->qryRegt() == nullptr)
        throw std::logic_error("The registration data module is not available.");
    return *dmPELLOXRegt->qryRegt();
}

} // namespace

TfrmRegtMsgs::TfrmRegtMsgs(QWidget* parent)
    : TfrmRegtMsgs(ListDataSet(), parent)
{
}

TfrmRegtMsgs::TfrmRegtMsgs(db::DataSet& list, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("frmRegtMsgs"));
    setWindowTitle(QStringLiteral("Registration Messages"));
    // Qt deletes the dialog on close, so it has to be created with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Messages"), this));
    m_messages = new QListWidget(this);
    m_messages->setObjectName(QStringLiteral("lbMessages"));
    layout->addWidget(m_messages);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmRegtMsgs::ShowMessages()
{
    // Cleared before the check, so a closed or empty dataset leaves no lines of an earlier
    // registration on screen.
    m_messages->clear();
    if (!m_list.Active() || m_list.IsEmpty())
        return;
    const int companyId = m_list.FieldByName(QStringLiteral("CompanyID"))->AsInteger();
    const QString control = m_list.FieldByName(QStringLiteral("Control"))->AsString();
    m_messages->addItems(RegtMessageLines(m_list.SharedDatabase(), companyId, control));
    setWindowTitle(QStringLiteral("Registration Messages - %1 - %2 Errors").arg(control).arg(m_messages->count()));
}

void TfrmRegtMsgs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An exception must not escape a Qt event handler, so a failed read ends in a message box.
    try {
        ShowMessages();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
}

void TfrmRegtMsgs::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses activation; only gaining it reloads.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        try {
            ShowMessages();
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        }
    }
}
