/*
 * Gives one status to a run of serials inside a single location range. The constructor adds the
 * status box to the inherited run form and shows the range. OK then works in stages: blank fields
 * first, then CheckRun, then the stock's own check. CheckRun fills in the count and mask that the
 * later check and the write both use, so it has to come before them.
 */
#include "TfrmInvLocInput.h"

#include "InvWindowParts.h"
#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "ui/Hints.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmInvLocInput::TfrmInvLocInput(QWidget* parent, int locMasterId, QProgressBar* progress)
    : TInvRunDialog(parent, locMasterId), m_progress(progress)
{
    setObjectName(QStringLiteral("frmInvLocInput"));
    dblcbInvStatus = new QComboBox(this);
    dblcbInvStatus->setObjectName(QStringLiteral("dblcbInvStatus"));
    SetHint(dblcbInvStatus, QStringLiteral("|Enter the inventory action."));
    m_form->insertRow(0, QStringLiteral("Status"), dblcbInvStatus);
    InvFillChoices(dblcbInvStatus, InvStatusChoices());
    // Qt sends activated only for a choice made by the user, so filling the box in code does not
    // enable OK.
    connect(dblcbInvStatus, &QComboBox::activated, this, [this] { cmdOK->setEnabled(true); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    m_focus.insert(TInvEntryField::Status, dblcbInvStatus);

    ShowRange();
    db::Query location(m_inv.MAInv(), QStringLiteral("SELECT Name FROM MALOCATN WHERE LocationID = ?"));
    location.SetParam(0, m_range.locationId);
    location.Open();
    const QString name = location.IsEmpty() ? QString() : location.FieldAt(0)->AsString();
    setWindowTitle(QStringLiteral("Update Inventory  ") + name + QStringLiteral("  ") + m_range.first + QStringLiteral(" - ")
                   + m_range.last);
    dblcbInvStatus->setFocus();
}

void TfrmInvLocInput::cmdOKClick()
{
    if (txtEndSerial->text().trimmed().isEmpty()) {
        txtEndSerial->setFocus();
        return;
    }
    if (txtBatchCount->text().trimmed().isEmpty()) {
        txtBatchCount->setFocus();
        return;
    }
    // The index is -1 while no status is chosen, and there would be no code to write.
    if (dblcbInvStatus->currentIndex() < 0) {
        dblcbInvStatus->setFocus();
        return;
    }
    QString maskInfo;
    int count = 0;
    if (!CheckRun(maskInfo, count))
        return;
    const QString status = dblcbInvStatus->currentData().toString();
    const QString first = txtBegSerial->text().trimmed();
    TInvRangeWork work(m_inv);
    if (auto fault = work.CheckChangeRun(m_range.masterId, m_range.locMasterId, first, count, maskInfo, status)) {
        ShowFault(*fault);
        return;
    }
    m_inv.AddOrChangeRange(count, QString(), first, txtEndSerial->text().trimmed(), maskInfo, status, MonthNumber(),
                           m_progress, 0);
    // The list behind this dialog rereads the range's counts once the dialog closes, so they are
    // recounted before accept.
    m_inv.Stock().Recount(TInvRange::Location, m_range.locMasterId, TdmPELLOXInv::Clerk());
    accept();
}
