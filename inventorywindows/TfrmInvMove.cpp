/*
 * Moves a run of serials out of one location range into another location of the active company.
 * The constructor lists the company's locations and starts on the one the range is in. OK requires
 * the serials and count, has CheckRun supply the mask and count, finds the target and has
 * CheckMove judge the run before Move writes it. A failure at one of these stages leaves the
 * dialog open for correction.
 */
#include "TfrmInvMove.h"

#include "InvWindowParts.h"

#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmInvMove::TfrmInvMove(QWidget* parent, int locMasterId) : TInvRunDialog(parent, locMasterId)
{
    setObjectName(QStringLiteral("frmInvMove"));
    setWindowTitle(QStringLiteral("Move Inventory"));
    cbLocation = new QComboBox(this);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    m_form->insertRow(3, QStringLiteral("Location"), cbLocation);
    connect(cbLocation, &QComboBox::activated, this, [this] { cmdOK->setEnabled(true); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });

    ShowRange();
    for (const auto& [id, name] : InvLocationChoices(ActiveCompanyId())) {
        cbLocation->addItem(name, id);
        // The item just added is the last one, hence count minus one as its index.
        if (id == m_range.locationId)
            cbLocation->setCurrentIndex(cbLocation->count() - 1);
    }
    cbLocation->setFocus();
}

void TfrmInvMove::cmdOKClick()
{
    for (QLineEdit* field : {txtBegSerial, txtEndSerial, txtBatchCount}) {
        if (field->text().trimmed().isEmpty()) {
            field->setFocus();
            return;
        }
    }
    QString maskInfo;
    int count = 0;
    if (!CheckRun(maskInfo, count))
        return;
    TInvRangeWork work(m_inv);
    const int target = work.LocationByName(ActiveCompanyId(), cbLocation->currentText());
    // An id of 0 means that no location of the company has the chosen name.
    if (!target) {
        ShowMessageOk(QStringLiteral("Location not found."), mtError);
        return;
    }
    const QString first = txtBegSerial->text().trimmed();
    const QString last = txtEndSerial->text().trimmed();
    if (auto fault = work.CheckMove(m_range, first, last, count, maskInfo)) {
        ShowFault(*fault);
        return;
    }
    work.Move(m_range, first, last, maskInfo, target);
    accept();
}
