/*
 * Edits the two dates of one document-destruction report in a dialog and has it sent, leaving
 * storage and host work to the report object. The report is created before the widgets, so a
 * report that cannot be opened ends the construction before a window is built. Dates go from the
 * report into the fields once, and back after a finished edit and again before sending. Closing
 * through closeEvent or done reaches the same finishing step, which shows its errors instead of
 * passing them on.
 */
#include "TfrmDDChk.h"

#include "TDocDestructionReport.h"
#include "TdmPELLOXRegt.h"

#include "components/TDateMaskEdit.h"
#include "db/DatabaseError.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

std::shared_ptr<db::Database> RegistrationData()
{
    // Open(QWidget*) calls this outside a try block, so a missing data module reaches its caller
    // as an exception and not as a null window.
    if (dmPELLOXRegt == nullptr)
        throw std::logic_error("The registration data module is not available.");
    return dmPELLOXRegt->MARegt();
}

} // namespace

TfrmDDChk::TfrmDDChk(QWidget* parent)
    : TfrmDDChk(RegistrationData(), parent)
{
}

TfrmDDChk::TfrmDDChk(std::shared_ptr<db::Database> data, QWidget* parent)
    : QDialog(parent)
    , m_report(std::make_unique<TDocDestructionReport>(std::move(data), Global))
{
    // Build has to come first, since it creates the two date fields that are filled next.
    Build();
    m_from->SetDate(m_report->FromDate());
    m_to->SetDate(m_report->ToDate());
}

TfrmDDChk* TfrmDDChk::Open(std::shared_ptr<db::Database> data, QWidget* parent)
{
    // Only a record lock counts as an expected refusal: the clerk sees the error's text and the
    // caller gets null, which it must test before showing the window.
    try {
        return new TfrmDDChk(std::move(data), parent);
    } catch (const EDatabaseError& error) {
        if (error.ErrorCode() != EDatabaseError::RecordLocked)
            throw;
        ShowMessageOk(error.Message(), mtError);
        return nullptr;
    }
}

TfrmDDChk* TfrmDDChk::Open(QWidget* parent)
{
    return Open(RegistrationData(), parent);
}

// The report finishes itself (its scratch row deleted) when it goes.
TfrmDDChk::~TfrmDDChk() = default;

void TfrmDDChk::Build()
{
    setObjectName(QStringLiteral("frmDDChk"));
    setWindowTitle(QStringLiteral("Report Document Destruction to RMV"));
    auto* layout = new QVBoxLayout(this);
    auto* disposal = new QLabel(
        QStringLiteral("Original documents for completed transactions must be disposed of after 90 days"), this);
    disposal->setObjectName(QStringLiteral("lblDispose"));
    auto* report = new QLabel(
        QStringLiteral("Dealers must report the dates for which documents have been destroyed to RMV"), this);
    report->setObjectName(QStringLiteral("lblReport"));
    layout->addWidget(disposal);
    layout->addWidget(report);

    auto* dates = new QGroupBox(QStringLiteral("Work Dates Destroyed: "), this);
    dates->setObjectName(QStringLiteral("gbDates"));
    auto* grid = new QGridLayout(dates);
    m_from = new TDateMaskEdit(dates);
    m_from->setObjectName(QStringLiteral("edFromDate"));
    m_to = new TDateMaskEdit(dates);
    m_to->setObjectName(QStringLiteral("edToDate"));
    grid->addWidget(new QLabel(QStringLiteral("From:"), dates), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To:"), dates), 1, 0);
    grid->addWidget(m_to, 1, 1);
    layout->addWidget(dates);

    m_messages = new QListWidget(this);
    m_messages->setObjectName(QStringLiteral("lbMessages"));
    layout->addWidget(m_messages);

    auto* buttons = new QHBoxLayout;
    m_transmit = new QPushButton(QStringLiteral("Transmit"), this);
    m_transmit->setObjectName(QStringLiteral("btnTransmit"));
    // Enter in a QDialog clicks an auto-default button; with this off for both buttons, Enter in a
    // date field does not send the report.
    m_transmit->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_transmit);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // An exception must not leave a slot into Qt's event loop, so it ends in an error box here.
    connect(m_transmit, &QPushButton::clicked, this, [this] {
        try {
            btnTransmitClick();
        } catch (const std::exception& error) {
            ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
        }
    });
    connect(m_close, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(m_from, &QLineEdit::editingFinished, this, [this] { m_report->SetFromDate(m_from->GetDate()); });
    connect(m_to, &QLineEdit::editingFinished, this, [this] { m_report->SetToDate(m_to->GetDate()); });
}

void TfrmDDChk::btnTransmitClick()
{
    // The dates are stored again because editingFinished comes only on Enter or loss of focus;
    // text typed without either would otherwise be missed.
    m_report->SetFromDate(m_from->GetDate());
    m_report->SetToDate(m_to->GetDate());
    switch (m_report->Transmit()) {
    case TDocDestructionReport::TOutcome::Recorded:
        close();
        break;
    case TDocDestructionReport::TOutcome::NotRecorded:
        // Cleared first, so the list holds the messages of the latest attempt only.
        m_messages->clear();
        m_messages->addItems(m_report->HostMessages());
        break;
    case TDocDestructionReport::TOutcome::Refused:
    case TDocDestructionReport::TOutcome::Gone:
        break;
    }
}

void TfrmDDChk::btnCloseClick()
{
    close();
}

void TfrmDDChk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_from->setFocus(Qt::OtherFocusReason);
}

void TfrmDDChk::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent rejects a visible dialog, which leads to done and a second FinishReport,
    // so Finish must accept repeated calls.
    FinishReport();
    QDialog::closeEvent(event);
}

void TfrmDDChk::done(int result)
{
    // Escape and other direct rejects come here without a closeEvent, so the report has to be
    // finished on this path too.
    FinishReport();
    QDialog::done(result);
}

void TfrmDDChk::FinishReport()
{
    // Errors stop here so that the window still closes when the report cannot be finished.
    try {
        m_report->Finish();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromLocal8Bit(error.what()), mtError);
    }
}
