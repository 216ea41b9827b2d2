/*
 * Lays out a fixed 335 by 60 window with a title bar only, holding captions, a gauge and a text
 * line. All are children of the dialog, which deletes them; callers drive the last two through the
 * accessors.
 */
#include "TFormRebuildStatus.h"

#include "TMeter.h"

#include <QLabel>

TFormRebuildStatus::TFormRebuildStatus(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormRebuildStatus"));
    setWindowTitle(QStringLiteral("TUtility Rebuild"));
    setFixedSize(335, 60);
    (new QLabel(QStringLiteral("Data    "), this))->move(8, 8);
    (new QLabel(QStringLiteral("Pack "), this))->move(8, 32);
    m_meter = new TMeter(this);
    m_meter->setObjectName(QStringLiteral("Meter"));
    m_meter->setGeometry(77, 8, 243, 15);
    m_labelNumPacked = new QLabel(this);
    m_labelNumPacked->setObjectName(QStringLiteral("LabelNumPacked"));
    m_labelNumPacked->setGeometry(77, 32, 243, 15);
}
