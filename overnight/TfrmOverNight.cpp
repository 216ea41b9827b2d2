/*
 * Shows the overnight run in a small dialog and drives it on the same thread. The process reports
 * through callbacks that update the labels and gauges and let pending events through, since no
 * event loop turns meanwhile. Closing the dialog also closes the process, which returns control to
 * the host.
 */
#include "TfrmOverNight.h"

#include "services/IOvernightHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

TfrmOverNight::TfrmOverNight(IOvernightHost& host, QWidget* parent)
    : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmOverNight"));
    setWindowTitle(QStringLiteral("MA ZARN Overnight Processing"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Currently running task:"), this);
    lblTask = new QLabel(this);
    lblTask->setObjectName(QStringLiteral("lblTask"));
    lblDetail = new QLabel(this);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    gBackup = new QProgressBar(this);
    gBackup->setObjectName(QStringLiteral("gBackup"));
    gBackup->setRange(0, 100);
    gBackup->setValue(0);
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->hide();
    layout->addWidget(caption);
    layout->addWidget(lblTask);
    layout->addWidget(lblDetail);
    layout->addWidget(ProgressBar);
    layout->addWidget(gBackup);
    resize(420, 150);

    const auto paint = [] { QCoreApplication::processEvents(); };
    OvernightView view;
    view.ShowTask = [this, paint](const QString& name) { lblTask->setText(name); paint(); };
    view.ShowDetail = [this, paint](const QString& text) { lblDetail->setText(text); paint(); };
    view.AdvanceProgress = [this, paint](int amount) {
        // Capped at the maximum because QProgressBar ignores a value outside its range and would
        // stay where it was.
        ProgressBar->setValue(std::min(ProgressBar->maximum(), ProgressBar->value() + amount));
        paint();
    };
    view.SetBackupGauge = [this, paint](int percent) { gBackup->setValue(std::clamp(percent, 0, 100)); paint(); };
    view.Busy = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    };
    m_process.SetView(std::move(view));
    m_process.Terminate = [&host] { host.TerminateProgram(); };
}

TfrmOverNight::~TfrmOverNight()
{
    m_host.RefreshCompanies();
}

void TfrmOverNight::Place()
{
    QWidget* main = parentWidget();
    if (!main)
        return;
    const QRect frame = main->frameGeometry();
    // Centred near the lower edge of the parent: with a frame at left 100 and 1000 wide, a 420
    // wide dialog goes to 100 + 290 = 390.
    move(frame.left() + (frame.width() - width()) / 2, frame.top() + frame.height() - height() - 25);
}

void TfrmOverNight::Execute()
{
    Place();
    show();
    QCoreApplication::processEvents();
    if (m_process.Prepare())
        m_process.Run();
    // Reached after a failed Prepare too, so the host's main window is enabled again.
    close();
}

void TfrmOverNight::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        // Set before the call, so a further close event, even one arriving during Close, does not
        // repeat the closing work.
        m_closed = true;
        m_process.Close(m_host);
    }
    QDialog::closeEvent(event);
}

void RunOvernightProcess(IOvernightHost& host)
{
    auto* form = new TfrmOverNight(host, host.OvernightWindowParent());
    form->Execute();
    // Execute returns after the run and the closing, so the form can go at once; its destructor
    // then has the host refresh the companies.
    delete form;
}
