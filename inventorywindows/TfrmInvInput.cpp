/*
 * Runs the entry dialog for inventory ranges in two modes: N receives new stock and E changes an
 * existing master range. The first show calls FormActivate, which sets up the fields for the mode;
 * in mode N, choosing a type then decides which fields apply. The enabled and hidden states of the
 * fields carry that decision to cmdOKClick, which demands a value from the fields that apply and
 * hands the entry to SaveQuantity or SaveSerialRun. Both check before they write through m_inv. A
 * saved entry empties the dialog in mode N and closes it in mode E.
 */
#include "TfrmInvInput.h"

#include "InvSerialMasks.h"
#include "InvWindowParts.h"
#include "TInvRangeReads.h"
#include "TInvRangeReport.h"
#include "TInvRangeWork.h"
#include "TdmPELLOXInv.h"

#include "data/TdmPELLOXTbls.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These lists hold the texts shown in the type box, not the type codes, so they must match the
// wording of InvTypeChoices exactly. A type found here is saved by count alone.
const QString QuantityTypes[] = {QStringLiteral("REGISTRATION CERT"), QStringLiteral("DECAL"),
                                 QStringLiteral("MOTORCYCLE TEMP PLATE SLEEVES"), QStringLiteral("TEMPORARY PLATE SLEEVES")};
// The series box is enabled for these types; elsewhere it is disabled and cmdOKClick does not ask
// for it.
const QStringList SeriesTypes = {QStringLiteral("PASSENGER SPECIAL"), QStringLiteral("DECAL")};
const QStringList NoMonthTypes = {QStringLiteral("DECAL"),           QStringLiteral("TEMPORARY PLATE SLEEVES"),
                                  QStringLiteral("COMMERCIAL NORMAL"), QStringLiteral("MOTORCYCLE NORMAL"),
                                  QStringLiteral("MOTORCYCLE TEMP PLATE SLEEVES"), QStringLiteral("TRAILER NORMAL")};
const QStringList NoSerialTypes = {QStringLiteral("DECAL"), QStringLiteral("TEMPORARY PLATE SLEEVES"),
                                   QStringLiteral("MOTORCYCLE TEMP PLATE SLEEVES")};


// The master range the dialog works on; empty when it is gone.
TInvMasterRange ReadMaster(TdmPELLOXInv& inv, int masterId)
{
    return TInvRangeReads(inv).Master(masterId).value_or(TInvMasterRange());
}

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so both
// are tested.
bool IsEnterKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

TfrmInvInput::TfrmInvInput(QWidget* parent, QChar mode, int masterId, QProgressBar* progress,
                           std::function<void()> refresh)
    : QDialog(parent), m_inv(*dmPELLOXInv), m_mode(mode), m_masterId(masterId), m_progress(progress),
      m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("frmInvInput"));
    auto* group = new QGroupBox(QStringLiteral(" Inventory Entry "), this);
    auto* form = new QFormLayout(group);
    dblIvTagType = new QComboBox(group);
    dblIvTagType->setObjectName(QStringLiteral("dblIvTagType"));
    dblSeries = new QComboBox(group);
    dblSeries->setObjectName(QStringLiteral("dblSeries"));
    cmbMonth = new QComboBox(group);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    txtBegSerial = InvUpperEdit(group, "txtBegSerial", 10);
    txtEndSerial = InvUpperEdit(group, "txtEndSerial", 10);
    txtBatchCount = new QLineEdit(group);
    txtBatchCount->setObjectName(QStringLiteral("txtBatchCount"));
    txtBatchCount->setMaxLength(5);
    dblcbInvStatus = new QComboBox(group);
    dblcbInvStatus->setObjectName(QStringLiteral("dblcbInvStatus"));
    cbLocation = new QComboBox(group);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    lblStatus = new QLabel(QStringLiteral("Status"), group);
    lblLocation = new QLabel(QStringLiteral("Location"), group);
    form->addRow(QStringLiteral("Type"), dblIvTagType);
    form->addRow(QStringLiteral("Series"), dblSeries);
    form->addRow(QStringLiteral("Month"), cmbMonth);
    form->addRow(QStringLiteral("Beginning Serial"), txtBegSerial);
    form->addRow(QStringLiteral("Ending Serial"), txtEndSerial);
    form->addRow(QStringLiteral("Batch Count"), txtBatchCount);
    form->addRow(lblStatus, dblcbInvStatus);
    form->addRow(lblLocation, cbLocation);
    mmoIvMask = InvMasksBox(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Save changes"));
    // OK stays off until the clerk types or picks something. The values that FormActivate puts in
    // do not count, because they cause neither a key press nor an activated signal.
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(mmoIvMask);
    layout->addLayout(buttons);

    // FormCreate: the types; a company that keeps only sleeves receives only sleeves.
    QList<std::pair<QString, QString>> types = InvTypeChoices();
    // The test is on the codes, not the shown texts: whatever is not TMS or MTS is taken out
    // before the box is filled.
    if (InvCompanySleevesOnly(ActiveCompanyId()))
        types.removeIf([](const auto& choice) { return choice.first != QLatin1String("TMS") && choice.first != QLatin1String("MTS"); });
    InvFillChoices(dblIvTagType, types);
    InvFillChoices(dblcbInvStatus, InvStatusChoices());
    cmbMonth->addItems(InvMonthNames());
    // Adding items to an empty combo box selects the first one, so the month is set back to none;
    // otherwise January would look like the clerk's choice.
    cmbMonth->setCurrentIndex(-1);

    // Typing in a field, or a choice made in a drop-down, makes the entry worth saving.
    const auto enableOk = [this] { cmdOK->setEnabled(true); };
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the boxes in code leaves OK as it is.
    for (QComboBox* box : {dblIvTagType, dblSeries, dblcbInvStatus})
        connect(box, &QComboBox::activated, this, enableOk);
    // This one does react to changes made in code, and ClearForNext relies on that when it sets
    // the type back to none. It is connected after the box is filled, so the filling itself does
    // not set it off.
    connect(dblIvTagType, &QComboBox::currentIndexChanged, this, [this] { dblIvTagTypeChange(); });
    m_statusView = dblcbInvStatus->view();
    for (QWidget* field : std::initializer_list<QWidget*>{dblIvTagType, txtBegSerial, txtEndSerial, txtBatchCount, dblSeries,
                                                          dblcbInvStatus})
        field->installEventFilter(this);
    // Enter that closes the status drop-down moves on as Enter in the field does.
    m_statusView->installEventFilter(this);
    // The flag tells a choice made with Enter from one made with the mouse, after which the focus
    // stays put. The focus is set on the status box first because focusNextChild starts from the
    // widget that has it.
    connect(dblcbInvStatus, &QComboBox::activated, this, [this] {
        if (m_statusEnter) {
            m_statusEnter = false;
            dblcbInvStatus->setFocus();
            focusNextChild();
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QAbstractButton::clicked, this, [] { ShowWebHelp(); });
}

// Watches the entry fields and the status drop-down list for three things: Enter in the status
// field, keys that alter an entry, and focus on a serial field. Apart from Enter in the status
// field, events are passed on.
bool TfrmInvInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_statusView) {
        if (event->type() == QEvent::KeyPress && IsEnterKey(*static_cast<QKeyEvent*>(event)))
            m_statusEnter = true;
        // The key is noted but not swallowed, so the list can still make the choice and emit
        // activated, which then reads the flag.
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // The status field keeps its keys from the form: Enter in it moves on itself.
        if (watched == dblcbInvStatus && IsEnterKey(key)) {
            focusNextChild();
            // Returning true ends the event here. If it went on to the dialog, keyPressEvent could
            // move the focus a second time.
            return true;
        }
        const QString text = key.text();
        // Tab and the arrow keys give no letter, digit or space, so moving about does not enable
        // OK. Backspace gives none either, but it changes the text and is therefore tested by its
        // key code.
        if (key.key() == Qt::Key_Backspace || (text.size() == 1 && (text.at(0).isLetterOrNumber() || text.at(0) == QLatin1Char(' '))))
            cmdOK->setEnabled(true);
    }
    // The masks of the type are shown while a serial field has the focus.
    if (watched == txtBegSerial || watched == txtEndSerial) {
        if (event->type() == QEvent::FocusIn) {
            // The masks are opened for the type before they are shown for the month. When the
            // focus goes from one serial field to the other, the box is cleared by the first and
            // filled again by the second.
            InvOpenMasks(TypeCode());
            InvShowMasks(mmoIvMask, MonthNumber());
        } else if (event->type() == QEvent::FocusOut) {
            mmoIvMask->clear();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInvInput::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next field rather than pressing a button.
    if (IsEnterKey(*event)) {
        focusNextChild();
        event->accept();
        return;
    }
    // Other keys keep the normal dialog behaviour, such as Escape closing the window.
    QDialog::keyPressEvent(event);
}

// A dialog can be shown more than once, for instance after being hidden. The flag keeps
// FormActivate to the first time, so a later show does not overwrite what the clerk has entered.
void TfrmInvInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

// Gives an empty string when no type is selected, since the item data is then invalid.
QString TfrmInvInput::TypeCode() const
{
    return dblIvTagType->currentData().toString();
}

QString TfrmInvInput::TypeText() const
{
    return dblIvTagType->currentText();
}

// January, at index 0, gives 1, and no selection, at index -1, gives 0. FormActivate does the
// reverse with month - 1, so a stored month of 0 selects nothing.
int TfrmInvInput::MonthNumber() const
{
    return cmbMonth->currentIndex() + 1;
}

// The label is looked up through the form layout of the field's parent, which also finds the
// labels that the layout made itself from plain strings. A field outside a form layout is switched
// without a label.
void TfrmInvInput::SetEnabledWithLabel(QWidget* field, bool enabled)
{
    field->setEnabled(enabled);
    if (auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout()))
        if (QWidget* label = form->labelForField(field))
            label->setEnabled(enabled);
}

// Mode N hides the status and loads the locations; mode E hides the location, locks the type and
// fills the fields from the master range. Hidden and disabled fields are passed over by
// cmdOKClick.
void TfrmInvInput::FormActivate()
{
    if (m_mode == QLatin1Char('N')) {
        setWindowTitle(QStringLiteral("Add Inventory"));
        cmbMonth->setCurrentIndex(-1);
        dblcbInvStatus->setCurrentIndex(0);
        dblcbInvStatus->hide();
        lblStatus->hide();
        int defaultLocation = 0;
        const auto locations = InvLocationChoices(ActiveCompanyId(), &defaultLocation);
        for (const auto& [id, name] : locations) {
            cbLocation->addItem(name, id);
            // The item just added is the last one, so its index is the count less one: a default
            // location added third is selected at index 2. If none matches, the box stays on its
            // first item, selected when it was added.
            if (id == defaultLocation)
                cbLocation->setCurrentIndex(cbLocation->count() - 1);
        }
        SetEnabledWithLabel(dblSeries, false);
        SetEnabledWithLabel(cmbMonth, false);
        return;
    }
    setWindowTitle(QStringLiteral("Update Inventory"));
    SetEnabledWithLabel(dblIvTagType, false);
    cbLocation->hide();
    lblLocation->hide();
    const TInvMasterRange master = ReadMaster(m_inv, m_masterId);
    {
        // Blocks the type box's signals while the stored type is selected, so no change handler
        // runs during the filling.
        const QSignalBlocker quiet(dblIvTagType);
        dblIvTagType->setCurrentIndex(dblIvTagType->findData(master.type));
    }
    if (master.type == QLatin1String("UR1D")) {
        SetEnabledWithLabel(txtBegSerial, false);
        SetEnabledWithLabel(txtEndSerial, false);
        SetEnabledWithLabel(dblSeries, false);
        SetEnabledWithLabel(cmbMonth, false);
        txtBatchCount->setFocus();
    } else {
        // These types are kept by count, so their serial fields stay empty and disabled.
        if (master.type == QLatin1String("DEC") || master.type == QLatin1String("TMS") || master.type == QLatin1String("MTS")) {
            SetEnabledWithLabel(txtBegSerial, false);
            SetEnabledWithLabel(txtEndSerial, false);
        } else {
            txtBegSerial->setText(master.first);
            txtEndSerial->setText(master.last);
            txtBegSerial->setFocus();
        }
        cmbMonth->setCurrentIndex(master.month - 1);
        InvFillChoices(dblSeries, InvSeriesChoices(master.type));
        // A stored series that is no longer among the choices is added to the box with itself as
        // its data. SaveSerialRun takes the series from the selected item, so without this a
        // change could be saved under another series.
        const int series = dblSeries->findData(master.series);
        if (series >= 0)
            dblSeries->setCurrentIndex(series);
        else {
            dblSeries->addItem(master.series, master.series);
            dblSeries->setCurrentIndex(dblSeries->count() - 1);
        }
        SetEnabledWithLabel(dblSeries, false);
        SetEnabledWithLabel(cmbMonth, false);
        InvOpenMasks(master.type);
        InvShowMasks(mmoIvMask, master.month);
    }
    // Kept as the upper limit that SaveQuantity applies to some status changes, even after the
    // clerk has overwritten the count shown.
    m_available = master.available;
    txtBatchCount->setText(QString::number(master.available));
    // No status is preselected, so the clerk has to choose the new one before cmdOKClick goes on.
    dblcbInvStatus->setCurrentIndex(-1);
}

// Clears what belonged to the former type and enables the fields the new one needs. DECAL turns
// the series on and the month, serials and location off; PASSENGER SPECIAL turns all of them on.
// In mode E the type is fixed and FormActivate has already set the fields.
void TfrmInvInput::dblIvTagTypeChange()
{
    if (m_mode != QLatin1Char('N'))
        return;
    const QString type = TypeText();
    cmbMonth->setCurrentIndex(-1);
    txtBegSerial->clear();
    txtEndSerial->clear();
    InvFillChoices(dblSeries, InvSeriesChoices(TypeCode()));
    SetEnabledWithLabel(dblSeries, SeriesTypes.contains(type));
    // The empty text is tested separately because it is not in the list: with no type selected the
    // month must stay off.
    SetEnabledWithLabel(cmbMonth, !type.isEmpty() && !NoMonthTypes.contains(type));
    const bool serials = !NoSerialTypes.contains(type);
    SetEnabledWithLabel(txtBegSerial, serials);
    SetEnabledWithLabel(txtEndSerial, serials);
    // The location follows the serials, because SaveQuantity does not use one.
    SetEnabledWithLabel(cbLocation, serials);
}

void TfrmInvInput::cmdOKClick()
{
    // Every field the clerk must fill, in field order, with the name the clerk knows it by.
    struct Required {
        QWidget* field;
        bool empty;
        const char* name;
    };
    const Required fields[] = {
        {dblIvTagType, dblIvTagType->currentIndex() < 0, "Type"},
        {dblSeries, dblSeries->currentIndex() < 0, "Series"},
        {cmbMonth, cmbMonth->currentIndex() < 0, "Month"},
        {txtBegSerial, txtBegSerial->text().trimmed().isEmpty(), "Beginning Serial"},
        {txtEndSerial, txtEndSerial->text().trimmed().isEmpty(), "Ending Serial"},
        {txtBatchCount, txtBatchCount->text().trimmed().isEmpty(), "Batch Count"},
        {dblcbInvStatus, dblcbInvStatus->currentIndex() < 0, "Status"},
        {cbLocation, cbLocation->currentIndex() < 0, "Location"}};
    for (const Required& required : fields) {
        // A field counts as required when it is enabled and not hidden. In mode N the status is
        // therefore skipped although it is in the table, and in mode E the location is.
        if (required.field->isEnabled() && !required.field->isHidden() && required.empty) {
            // The clerk is told which field is missing before it takes the focus.
            ShowMessageOk(QStringLiteral("Please enter the %1.").arg(QLatin1String(required.name)), mtInformation);
            required.field->setFocus();
            return;
        }
    }
    // Opens the masks for the type about to be saved; CheckSerialRun is given the serials and
    // month but no type. Mode E takes the type from the stored range.
    InvOpenMasks(m_mode == QLatin1Char('N') ? TypeCode() : ReadMaster(m_inv, m_masterId).type);
    const QString type = TypeText();
    if (std::find(std::begin(QuantityTypes), std::end(QuantityTypes), type) != std::end(QuantityTypes))
        SaveQuantity();
    else
        SaveSerialRun();
}

void TfrmInvInput::SaveQuantity()
{
    // Tells InvShowFault which widget belongs to the field named in a fault.
    const QHash<TInvEntryField, QWidget*> focus{{TInvEntryField::BatchCount, txtBatchCount}};
    int count = 0;
    if (auto fault = TInvRangeWork::CheckBatchCount(txtBatchCount->text(), count)) {
        InvShowFault(*fault, focus);
        return;
    }
    const QString status = dblcbInvStatus->currentData().toString();
    // Applies to a status whose code starts with D, M, S or T. The empty status needs its own test
    // because any string contains the empty one. With 40 available, a count of 41 is refused and
    // 40 goes through.
    if (m_mode == QLatin1Char('E') && QStringLiteral("DMST").contains(status.left(1)) && !status.isEmpty()
        && count > m_available) {
        InvShowFault({QStringLiteral("The batch count must be less than quantity available."), TInvEntryField::BatchCount, false},
                     focus);
        return;
    }
    if (m_mode == QLatin1Char('E') && m_inv.Tbls()) {
        db::Table* choices = m_inv.Tbls()->IvStatusInvTbl();
        if (!choices->Active())
            choices->Open();
        // AdjustQuantity is passed no status, so the status table is placed on the chosen row
        // before the call. The table must be open for Locate to work.
        choices->Locate(QStringLiteral("IvStatCd"), {status});
    }
    QString code = TypeCode();
    const QString series = code == QLatin1String("DEC") ? dblSeries->currentText() : QString();
    // Codes other than the three count-only ones are saved as UR1D, and only DEC carries a series.
    if (code != QLatin1String("DEC") && code != QLatin1String("TMS") && code != QLatin1String("MTS"))
        code = QStringLiteral("UR1D");
    m_inv.AdjustQuantity(count, QString(m_mode), code, series);
    if (m_mode == QLatin1Char('N')) {
        // Calling an empty std::function throws, hence the test.
        if (m_refresh)
            m_refresh();
        ClearForNext();
    } else {
        accept();
    }
}

// Checks the serials against the masks and the count first, then the run against the inventory,
// and writes last. A failed check returns with the dialog open and the entry intact.
void TfrmInvInput::SaveSerialRun()
{
    const QHash<TInvEntryField, QWidget*> focus{{TInvEntryField::BegSerial, txtBegSerial},
                                                {TInvEntryField::EndSerial, txtEndSerial},
                                                {TInvEntryField::BatchCount, txtBatchCount}};
    const QString first = txtBegSerial->text().trimmed();
    const QString last = txtEndSerial->text().trimmed();
    if (dblSeries->currentText() == QLatin1String("UNITED WE STAND") && InvIsSkippedSerial(first)) {
        InvShowFault({QStringLiteral("The following serial numbers are exempt plates and cannot be issued:\r"
                                     "[US175, US911, US11AA, US93AA, US77AA]"),
                      TInvEntryField::BegSerial, false},
                     focus);
        return;
    }
    QString maskInfo;
    int count = 0;
    // Besides finding faults, this call fills maskInfo and count, which the later checks and the
    // write use.
    if (auto fault = TInvRangeWork::CheckSerialRun(first, last, txtBatchCount->text(), MonthNumber(), maskInfo, count)) {
        InvShowFault(*fault, focus);
        return;
    }
    TInvRangeWork work(m_inv);
    const QString status = m_mode == QLatin1Char('N') ? QString() : dblcbInvStatus->currentData().toString();
    const auto fault = m_mode == QLatin1Char('N') ? work.CheckNewRun(first, count, maskInfo)
                                                  : work.CheckChangeRun(m_masterId, 0, first, count, maskInfo, status);
    if (fault) {
        InvShowFault(*fault, focus);
        return;
    }
    // Stays 0 in mode E, where the location box is hidden. In mode N, 0 from the lookup means that
    // the name was not found.
    int locationId = 0;
    if (m_mode == QLatin1Char('N')) {
        locationId = work.LocationByName(ActiveCompanyId(), cbLocation->currentText());
        if (!locationId) {
            ShowMessageOk(QStringLiteral("Location not found."), mtError);
            return;
        }
    }
    const QString series = dblSeries->currentIndex() >= 0 ? dblSeries->currentData().toString() : QString();
    if (m_mode == QLatin1Char('N')) {
        // Checked again with the write: another station may have taken the range in
        // since the check above.
        if (!m_inv.AddNewRange(count, series, first, last, maskInfo, MonthNumber(), m_progress, locationId)) {
            txtBegSerial->setFocus();
            return;
        }
    } else {
        m_inv.AddOrChangeRange(count, series, first, last, maskInfo, status, MonthNumber(), m_progress, locationId);
    }
    work.RecountLocations(m_masterId);
    if (m_mode == QLatin1Char('N')) {
        if (m_refresh)
            m_refresh();
        // Must come before ClearForNext, which empties the type and, through the type's change
        // handler, the month that are read here.
        TInvRangeReport::Send(TypeCode(), MonthNumber(), first, last);
        ClearForNext();
    } else {
        accept();
    }
}

// Setting the type to none runs dblIvTagTypeChange, which also resets the month and the series.
// The location is kept for the next entry.
void TfrmInvInput::ClearForNext()
{
    dblIvTagType->setCurrentIndex(-1);
    txtBegSerial->clear();
    txtEndSerial->clear();
    txtBatchCount->clear();
    dblIvTagType->setFocus();
}
