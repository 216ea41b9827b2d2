/*
 * Builds the common part of a dialog for working on a run of serials within one location range.
 * The constructor loads the range and lays out the fields, ShowRange fills them and learns the tag
 * type, and CheckRun validates what was typed and points to the field at fault. The type kept by
 * ShowRange decides which serial masks are opened later, so ShowRange has to run before the masks
 * are shown or a run is checked.
 */
#include "InvRunDialog.h"

#include "InvSerialMasks.h"
#include "InvWindowParts.h"
#include "TdmPELLOXInv.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Binds the values in the order of the question marks and returns the first column of the first
// row. No row gives an empty text, which ShowRange uses to fall back to the raw series.
QString Lookup(const QString& sql, const QVariantList& values)
{
    db::Query query(db::Database::ForFolder(KELBApplication->TblsFolder()), sql);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldAt(0)->AsString();
}

} // namespace

TInvRunDialog::TInvRunDialog(QWidget* parent, int locMasterId) : QDialog(parent), m_inv(*dmPELLOXInv)
{
    // An id without a location range leaves a default range, so m_range can be read without a
    // further check.
    m_range = TInvRangeWork(m_inv).LocRange(locMasterId).value_or(TInvLocRange{});
    auto* group = new QGroupBox(QStringLiteral(" Inventory Entry "), this);
    m_form = new QFormLayout(group);
    txtType = new QLineEdit(group);
    txtType->setEnabled(false);
    txtSeries = new QLineEdit(group);
    txtSeries->setEnabled(false);
    cmbMonth = new QComboBox(group);
    cmbMonth->addItems(InvMonthNames());
    cmbMonth->setEnabled(false);
    txtBegSerial = InvUpperEdit(group, "txtBegSerial", 10);
    txtEndSerial = InvUpperEdit(group, "txtEndSerial", 10);
    txtBatchCount = new QLineEdit(group);
    txtBatchCount->setObjectName(QStringLiteral("txtBatchCount"));
    // Five characters keep the count at 99999 or less.
    txtBatchCount->setMaxLength(5);
    m_form->addRow(QStringLiteral("Type"), txtType);
    m_form->addRow(QStringLiteral("Series"), txtSeries);
    m_form->addRow(QStringLiteral("Month"), cmbMonth);
    m_form->addRow(QStringLiteral("Beginning Serial"), txtBegSerial);
    m_form->addRow(QStringLiteral("Ending Serial"), txtEndSerial);
    m_form->addRow(QStringLiteral("Batch Count"), txtBatchCount);
    mmoIvMask = InvMasksBox(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Save changes."));
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(mmoIvMask);
    layout->addLayout(buttons);

    // textEdited fires for typing but not for setText, so filling the fields in ShowRange leaves
    // OK disabled until the user changes something.
    for (QLineEdit* edit : {txtBegSerial, txtEndSerial, txtBatchCount})
        connect(edit, &QLineEdit::textEdited, this, [this] { cmdOK->setEnabled(true); });
    for (QLineEdit* edit : {txtBegSerial, txtEndSerial})
        edit->installEventFilter(this);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QAbstractButton::clicked, this, [] { ShowWebHelp(); });
    // Ties each kind of fault to its field, so that ShowFault can send the user to the right one.
    m_focus = {{TInvEntryField::BegSerial, txtBegSerial},
               {TInvEntryField::EndSerial, txtEndSerial},
               {TInvEntryField::BatchCount, txtBatchCount}};
}

// The masks are visible while a serial field has the focus. They are opened again on each entry,
// because they are held outside this dialog and may by then belong to another type. The event is
// passed on, so the field still handles its own focus change.
bool TInvRunDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        InvOpenMasks(m_type);
        InvShowMasks(mmoIvMask, MonthNumber());
    } else if (event->type() == QEvent::FocusOut) {
        mmoIvMask->clear();
    }
    return QDialog::eventFilter(watched, event);
}

// If the master range is missing, the serials and the count are still shown, but the type, the
// series and the month stay as they were.
void TInvRunDialog::ShowRange()
{
    txtBegSerial->setText(m_range.first);
    txtEndSerial->setText(m_range.last);
    txtBatchCount->setText(QString::number(m_range.count));
    db::Query master(m_inv.MAInv(), QStringLiteral("SELECT IvTagType, IvSeries, IvMonth FROM MAIMST WHERE IvMasterID = ?"));
    master.SetParam(0, m_range.masterId);
    master.Open();
    if (master.IsEmpty())
        return;
    m_type = master.FieldByName(QStringLiteral("IvTagType"))->AsString();
    const QString series = master.FieldByName(QStringLiteral("IvSeries"))->AsString();
    // The list counts from 0 and the table from 1, so March is stored as 3 and sits at index 2. A
    // stored 0 becomes index -1, no selection, which MonthNumber turns back into 0.
    cmbMonth->setCurrentIndex(master.FieldByName(QStringLiteral("IvMonth"))->AsInteger() - 1);
    txtType->setText(Lookup(QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"), {m_type}));
    const QString seriesText =
        Lookup(QStringLiteral("SELECT IvDescription FROM MaIvSer WHERE IvTagType = ? AND IvSeries = ?"), {m_type, series});
    txtSeries->setText(seriesText.isEmpty() ? series : seriesText);
    InvOpenMasks(m_type);
}

int TInvRunDialog::MonthNumber() const
{
    return cmbMonth->currentIndex() + 1;
}

void TInvRunDialog::ShowFault(const TInvEntryFault& fault)
{
    InvShowFault(fault, m_focus);
}

// The serials are checked without surrounding blanks, the count as typed. On success the mask and
// the count are handed back through the two references; on a fault the message is shown here, so
// the caller just has to stop.
bool TInvRunDialog::CheckRun(QString& maskInfo, int& count)
{
    InvOpenMasks(m_type);
    if (auto fault = TInvRangeWork::CheckSerialRun(txtBegSerial->text().trimmed(), txtEndSerial->text().trimmed(),
                                                   txtBatchCount->text(), MonthNumber(), maskInfo, count)) {
        ShowFault(*fault);
        return false;
    }
    return true;
}
