/*
 * Runs one exchange of accounting data with the host and shows how it went. The first showEvent
 * queues Execute, which calls RunJob and then ShowOutcome, so the caller sets Mode and the other
 * public members before showing the window or calling Execute itself. The job classes write into
 * m_report, and ShowOutcome turns that into the label texts, the day's log and the error boxes.
 */
#include "TdlgAIAcctgTrans.h"

#include "AccountingModule.h"
#include "AccountingPosting.h"

#include "db/DatabaseError.h"
#include "env/EAbort.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TdlgAIAcctgTrans::TdlgAIAcctgTrans(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAIAcctgTrans"));
    setWindowTitle(QStringLiteral("Accounting Interface"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    lbldlgAIAcctgTransAction = new QLabel(this);
    lbldlgAIAcctgTransAction->setObjectName(QStringLiteral("lbldlgAIAcctgTransAction"));
    CommPanel = new QLabel(QStringLiteral("Temporary Message Goes Here"), this);
    CommPanel->setObjectName(QStringLiteral("CommPanel"));
    CommPanel->setFrameShape(QFrame::Panel);
    CommPanel->setFrameShadow(QFrame::Sunken);
    CommPanel->setMinimumWidth(360);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(lbldlgAIAcctgTransAction);
    layout->addWidget(CommPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Taken last, when the layout knows the widgets it has to hold.
    setFixedSize(sizeHint());
}

QString TdlgAIAcctgTrans::GetKind(const QString& interfaceKind)
{
    return interfaceKind == QLatin1String(accounting::kKindQjv) ? QStringLiteral("QJV") : QStringLiteral("ZZ");
}

void TdlgAIAcctgTrans::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown again, for instance after being hidden, but the job must not run
    // twice.
    if (m_executed)
        return;
    m_executed = true;
    try {
        // A failure here costs the title its prefix and nothing more: the job is still queued
        // below.
        const QString kind = accounting::WorkCompanyModule().GetInterfaceKind();
        setWindowTitle((GetKind(kind) == QLatin1String("QJV") ? QStringLiteral("QJV ") : QStringLiteral("Z&Z "))
                       + QStringLiteral("Accounting Interface"));
    } catch (const EDatabaseError& error) {
        ShowMessageOk(error.Message(), mtError);
    }
    // The job runs once the window is on the screen.
    QTimer::singleShot(0, this, &TdlgAIAcctgTrans::Execute);
}

void TdlgAIAcctgTrans::keyPressEvent(QKeyEvent* event)
{
    // The window's keys work in capitals.
    if (!event->text().isEmpty() && event->text() != event->text().toUpper()) {
        // QKeyEvent offers no way to change its text, so a copy carries the capitals on.
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), event->text().toUpper());
        QDialog::keyPressEvent(&upper);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgAIAcctgTrans::Execute()
{
    // Set here too, so that a dialog run silently and shown afterwards does not run its job again.
    m_executed = true;
    // m_report keeps the boxes of earlier runs. With two already there, firstBox is 2 and the
    // boxes shown start with the third.
    const qsizetype firstBox = m_report.errorBoxes.size();
    try {
        RunJob();
    } catch (const EDatabaseError& error) {
        m_report.errorLog << error.Message();
        if (!Silent)
            m_report.errorBoxes << error.Message();
    } catch (const std::exception& error) {
        // A job that fails otherwise (the field cipher, the files) ends with its reason.
        m_report.errorLog << QString::fromUtf8(error.what());
        if (!Silent)
            m_report.errorBoxes << QString::fromUtf8(error.what());
    }
    ShowOutcome(firstBox);
}

void TdlgAIAcctgTrans::RunJob()
{
    accounting::TdmdAI& module = accounting::WorkCompanyModule();
    if (module.GetInterfaceKind().isEmpty())
        return;
    try {
        module.OpenTables();
    } catch (const EDatabaseError&) {
        // The tables that opened are used; the job reports what it misses.
    } catch (const EAbort&) {
        // The clerk has been told why the tables cannot be made.
        return;
    }
    const bool enabled = module.IsInterfaceEnabled();
    // Sending and recovering go ahead with the interface disabled as well; posting needs it
    // enabled.
    if (Mode == ModeSend) {
        accounting::AccountingTransfer(module, m_report, Silent).SendTables(SendAll);
    } else if (Mode == ModeRecover) {
        accounting::AccountingTransfer(module, m_report, Silent).RecoverTables();
    } else if (Mode == ModePost && enabled) {
        // Lets the posting put its questions to the clerk; an answer other than Yes counts as no.
        accounting::AccountingPosting posting(module, m_report, Silent, [](const QString& question) {
            return ShowMessageYesNo(question) == mrYes;
        });
        posting.PostAccountingDate(AccountingDate, SendAll, Repost);
    } else {
        return;
    }
    btnOK->setEnabled(true);
}

void TdlgAIAcctgTrans::ShowOutcome(qsizetype firstBox)
{
    lbldlgAIAcctgTransAction->setText(m_report.action);
    if (!m_report.panel.isEmpty())
        CommPanel->setText(m_report.panel.last());
    // Silent jobs are logged too, which is why this comes before the Silent check.
    if (KELBApplication)
        accounting::WriteAccountingErrorLog(m_report, KELBApplication->LogsFolder());
    if (Silent)
        return;
    // The boxes wait until the job has ended and the panel behind them has its text.
    for (qsizetype i = firstBox; i < m_report.errorBoxes.size(); ++i)
        ShowMessageOk(m_report.errorBoxes.at(i), mtError);
}
