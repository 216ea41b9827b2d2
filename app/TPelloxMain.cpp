#include "TPelloxMain.h"

#include <QMdiArea>

TPelloxMain::TPelloxMain(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("PelloxMain"));
    setWindowTitle(QStringLiteral("KELB Vozorezodizid ZARN"));
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    resize(1024, 720);
}
