/*
 * Lets the user pick the default location of the active company and stores its id in the
 * configuration file. Showing the form fills the list and sets m_chosen from the stored setting
 * or, without one, from the company's own default. A pick in the list changes m_chosen, and OK
 * writes it; Cancel writes nothing.
 */
#include "TfrmSysMaint.h"

#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSysMaint::TfrmSysMaint(TdmMASS& companies, QWidget* parent) : QDialog(parent), m_companies(companies)
{
    setObjectName(QStringLiteral("TfrmSysMaint"));
    setWindowTitle(QStringLiteral("Default Location Maintenance"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dblcbDefaultLoc = new QComboBox(this);
    dblcbDefaultLoc->setObjectName(QStringLiteral("dblcbDefaultLoc"));
    form->addRow(QStringLiteral("Default Location:"), dblcbDefaultLoc);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowWebHelp(); });
    for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp}) {
        // Works together with keyPressEvent: Enter moves the focus and must not press a button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSysMaint::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes only from a choice by the user. Filling the list and setCurrentIndex do not
    // emit it, so they cannot overwrite m_chosen.
    connect(dblcbDefaultLoc, &QComboBox::activated, this,
            [this](int index) { m_chosen = dblcbDefaultLoc->itemData(index).toInt(); });
}

QString TfrmSysMaint::SettingKey()
{
    // Each company has a key of its own; company 3 uses "DefaultLoc3".
    return QStringLiteral("DefaultLoc") + QString::number(ActiveCompanyId());
}

void TfrmSysMaint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    dblcbDefaultLoc->clear();
    db::Query& locations = *m_companies.qLocation();
    // The query is shared, so it is closed first; opening it again then runs it with the new
    // company.
    locations.Close();
    locations.SetParam(QStringLiteral("company"), ActiveCompanyId());
    locations.Open();
    for (; !locations.Eof(); locations.Next())
        dblcbDefaultLoc->addItem(locations.FieldByName(QStringLiteral("Name"))->AsString(),
                                 locations.FieldByName(QStringLiteral("LocationID"))->AsInteger());
    locations.Close();
    int stored = ConfigIniFile()->ReadValue(SettingKey(), vkInteger, 0, QStringLiteral("APPLICATION")).toInt();
    // 0 stands for no setting. If the company's default is 7, m_chosen becomes 7, and OK stores 7
    // even when the user picks nothing.
    if (stored == 0)
        stored = m_companies.GetDefaultLocationID();
    m_chosen = stored;
    // An id that is not in the list gives -1 and leaves the box without a selection, while
    // m_chosen keeps the id.
    dblcbDefaultLoc->setCurrentIndex(dblcbDefaultLoc->findData(stored));
}

void TfrmSysMaint::cmdOKClick()
{
    ConfigIniFile()->WriteValue(SettingKey(), m_chosen, vkInteger, QStringLiteral("APPLICATION"));
    accept();
}

void TfrmSysMaint::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
