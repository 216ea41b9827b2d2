/*
 * Builds a modal notice whose one button copies the state of a hidden check box into m_printRta
 * and then accepts. The caller reads the answer after the dialog has closed.
 */
#include "TfrmRTAChk.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmRTAChk::TfrmRTAChk(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRTAChk"));
    setWindowTitle(QStringLiteral("Print Registration & Title Application ( RTA)"));
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* label1 = new QLabel(QStringLiteral("Registration details have been validated by RMV"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(QStringLiteral("Scan required documents then Transmit to process this registration"), this);
    label2->setObjectName(QStringLiteral("Label2"));

    // "&&" shows a single "&".
    m_chkPrint = new QCheckBox(QStringLiteral("Print Registration && Title Application (RTA)"), this);
    m_chkPrint->setObjectName(QStringLiteral("chkPrint"));
    m_chkPrint->setChecked(true);
    // Hiding the box does not change its checked state, so OK yields true unless code unchecks it
    // through chkPrint().
    m_chkPrint->setVisible(false);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmRTAChk::btnOKClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(label2);
    layout->addWidget(m_chkPrint);
    layout->addLayout(buttons);

    // Centred on the screen.
    adjustSize();
    // rect() is relative to the dialog itself, so its centre is the offset from corner to middle.
    // With a 1920 x 1040 area at 0,0 and a 400 x 150 dialog, (959,519) minus (199,74) puts the
    // corner at (760,445).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmRTAChk::btnOKClick()
{
    // Stored before accept() ends the modal loop, so the answer is in place when the caller looks.
    m_printRta = m_chkPrint->isChecked();
    accept();
}
