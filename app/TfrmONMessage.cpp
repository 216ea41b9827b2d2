/*
 * Waits in a dialog until the other stations have left the program. Construction shows the dialog
 * and showing it starts a repeating timer; a tick that finds no station file closes the dialog and
 * hands the stored host on to the overnight run. Cancel instead removes the maintenance file and
 * calls the callback given at construction.
 */
#include "TfrmONMessage.h"

#include "StationControlFiles.h"
#include "env/TKELBApplication.h"
#include "services/IHostServices.h"
#include "services/Services.h"
#include "session/SessionState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmONMessage::TfrmONMessage(IOvernightHost& host, std::function<void()> terminate, QWidget* parent)
    : QDialog(parent), m_host(host), m_terminate(std::move(terminate))
{
    setObjectName(QStringLiteral("frmONMessage"));
    setWindowTitle(QStringLiteral("Overnight Process"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);

    lblONMsg1 = new QLabel(this);
    lblONMsg1->setObjectName(QStringLiteral("lblONMsg1"));
    lblONMsg2 = new QLabel(this);
    lblONMsg2->setObjectName(QStringLiteral("lblONMsg2"));
    lblONMsg3 = new QLabel(this);
    lblONMsg3->setObjectName(QStringLiteral("lblONMsg3"));
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(btCancel, &QPushButton::clicked, this, &TfrmONMessage::btCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(lblONMsg1);
    layout->addWidget(lblONMsg2);
    layout->addSpacing(8);
    layout->addWidget(lblONMsg3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_checkTimer = new QTimer(this);
    m_checkTimer->setObjectName(QStringLiteral("tmCheckFandI"));
    m_checkTimer->setInterval(kCheckInterval);
    connect(m_checkTimer, &QTimer::timeout, this, &TfrmONMessage::tmCheckFandITimer);

    // Must stay last: show() leads to showEvent, which fills the labels and starts the timer
    // created above.
    show();
}

void TfrmONMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    lblONMsg1->setText(QStringLiteral("Vozorezodizid ZARN is running on one or more F&I stations."));
    lblONMsg2->setText(QStringLiteral("Please, exit from these programs so the Overnight Process can begin."));
    lblONMsg3->setText(QStringLiteral("Pressing the Cancel button will terminate this application."));
    if (KELBApplication)
        m_tempFolder = KELBApplication->TempFolder();
    m_checkTimer->start();
}

void TfrmONMessage::tmCheckFandITimer()
{
    if (StationControlFiles::AnyStationFile(m_tempFolder))
        return;
    // Stopped before anything else, so that no further tick can start the overnight run a second
    // time.
    m_checkTimer->stop();
    // close() schedules the deletion of this dialog because of WA_DeleteOnClose, so the host is
    // taken out first and the run does not depend on the member.
    IOvernightHost& host = m_host;
    close();
    HostServices().RunOvernightProcess(host);
}

void TfrmONMessage::btCancelClick()
{
    m_checkTimer->stop();
    // The file goes before the callback, which may end the program. No separator is added between
    // folder and file name here.
    StationControlFiles::Delete(m_tempFolder + StationControlFiles::kMaintenanceFile);
    if (m_terminate)
        m_terminate();
}
