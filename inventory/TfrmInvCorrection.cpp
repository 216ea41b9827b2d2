/*
 * Runs a cycle of reporting, taking over and proposing around one reserved plate. The first show
 * copies the entry dialog's plate into Current Plate and reserves a successor. Each successful
 * save moves that successor into the registration and looks for another, and leaving gives back
 * the one still on offer. The text of txtNewPlate is the dialog's sole record of which plate is
 * held, so it has to be read before a new proposal overwrites it. m_shown and m_returned make the
 * opening steps and the giving back happen once per dialog.
 */
#include "TfrmInvCorrection.h"

#include "InvPlateAssignment.h"
#include "InvSerialMasks.h"
#include "TdmPELLOXInv.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "env/FileUtils.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/WebHelp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

// The maximum length also cuts text set from code, and the dialog reads serials back from these
// fields, so they suit serials of up to 8 characters. The width leaves room for one character
// more.
QLineEdit* PlateField(QWidget* owner, const char* name)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setMaxLength(8);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 9);
    return edit;
}

QPushButton* Button(QWidget* owner, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QLatin1String(name));
    // Enter moves to the next field; it never presses a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!hint.isEmpty())
        SetHint(button, hint);
    return button;
}

} // namespace

// The dialog has to live on the heap because it deletes itself on closing. It keeps only a pointer
// to plateEdit and a reference to regt, so both must outlive it.
TfrmInvCorrection* TfrmInvCorrection::CreateFor(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                                const QString& typeField, const QString& plateField)
{
    return new TfrmInvCorrection(owner, plateEdit, regt, typeField, plateField);
}

// The plate type is read once here, so a later change to the type field does not alter what is
// proposed. No plate is reserved yet; that waits for the first show.
TfrmInvCorrection::TfrmInvCorrection(QWidget* owner, QLineEdit* plateEdit, db::DataSet& regt,
                                     const QString& typeField, const QString& plateField)
    : QDialog(owner), m_plateEdit(plateEdit), m_regt(regt), m_typeField(typeField), m_plateField(plateField)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setObjectName(QStringLiteral("frmInvCorrection"));
    // Without a type field the dialog works on decals.
    m_plateType = m_typeField.isEmpty() ? QStringLiteral("DEC") : m_regt.FieldByName(m_typeField)->AsString();
    BuildControls();
}

void TfrmInvCorrection::BuildControls()
{
    setWindowTitle(QStringLiteral("Inventory Correction"));

    txtCurrentPlate = PlateField(this, "txtCurrentPlate");
    txtNewPlate = PlateField(this, "txtNewPlate");
    auto* lblCurrentPlate = new QLabel(QStringLiteral("Current Plate"), this);
    lblCurrentPlate->setObjectName(QStringLiteral("lblCurrentPlate"));
    lblCurrentPlate->setBuddy(txtCurrentPlate);
    auto* lblNewPlate = new QLabel(QStringLiteral("New Plate"), this);
    lblNewPlate->setObjectName(QStringLiteral("lblNewPlate"));
    lblNewPlate->setBuddy(txtNewPlate);

    grpStatus = new QGroupBox(this);
    grpStatus->setObjectName(QStringLiteral("grpStatus"));
    SetHint(grpStatus, QStringLiteral("|The status to change the above item to"));
    rbInvMissing = new QRadioButton(QStringLiteral("Missing"), grpStatus);
    rbInvMissing->setObjectName(QStringLiteral("rbInvMissing"));
    rbInvDamaged = new QRadioButton(QStringLiteral("Damaged"), grpStatus);
    rbInvDamaged->setObjectName(QStringLiteral("rbInvDamaged"));
    auto* statusLayout = new QHBoxLayout(grpStatus);
    statusLayout->addWidget(rbInvMissing);
    statusLayout->addWidget(rbInvDamaged);
    // clicked comes from the user's clicks and not from setChecked, so clearing the buttons after
    // a save does not run this handler. That is why cmdSaveClick disables Save itself.
    for (QRadioButton* button : {rbInvMissing, rbInvDamaged})
        connect(button, &QRadioButton::clicked, this, [this, button] { rbInvMissingClick(button); });

    cmdSave = Button(this, "cmdSave", QStringLiteral("&Save"), QStringLiteral("|Accept changes and close window"));
    cmdSave->setEnabled(false);
    cmdClose = Button(this, "cmdClose", QStringLiteral("&Close"), QStringLiteral("|Cancel changes and close window"));
    cmdHelp = Button(this, "cmdHelp", QStringLiteral("&Help"), QString());
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelpClick(); });

    auto* plates = new QGridLayout;
    plates->addWidget(lblCurrentPlate, 0, 0);
    plates->addWidget(txtCurrentPlate, 0, 1);
    plates->addWidget(lblNewPlate, 1, 0);
    plates->addWidget(txtNewPlate, 1, 1);
    // The empty third column takes the spare width, which keeps the plate fields next to their
    // labels.
    plates->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(plates);
    layout->addWidget(grpStatus);
    layout->addLayout(buttons);

    // Enter walks this same chain through keyPressEvent, so a control added to the dialog needs
    // its place here too.
    setTabOrder(txtCurrentPlate, txtNewPlate);
    setTabOrder(txtNewPlate, rbInvMissing);
    setTabOrder(rbInvMissing, rbInvDamaged);
    setTabOrder(rbInvDamaged, cmdSave);
    setTabOrder(cmdSave, cmdClose);
    setTabOrder(cmdClose, cmdHelp);
}

// --- showing ---------------------------------------------------------------------------

void TfrmInvCorrection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system also sends show events, for example when a minimised window is restored.
    // Running the steps again would overwrite the proposal with another plate, and the first would
    // stay reserved with nothing left to return it.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    FormShow();
    FormActivate();
}

void TfrmInvCorrection::FormShow()
{
    txtCurrentPlate->setText(m_plateEdit ? m_plateEdit->text() : QString());
    ProposeNextPlate();
}

void TfrmInvCorrection::FormActivate()
{
    txtCurrentPlate->setText(m_plateEdit ? m_plateEdit->text() : QString());
    // Nothing to mark without a plate.
    if (txtCurrentPlate->text().isEmpty())
        grpStatus->setEnabled(false);
}

// The next plate of the registration's plate type is shown in New Plate and held for the
// registration at once, so that no other registration takes it meanwhile.
void TfrmInvCorrection::ProposeNextPlate()
{
    // Once the stock has run out the search is not repeated, so NONE stays until the dialog is
    // closed.
    if (txtNewPlate->text() == NoPlate)
        return;
    QString serial;
    // A search result of 0 means there is no plate. The reservation is tried only on an item that
    // was located; otherwise serial is cleared, as the search may already have filled it.
    if (InvFindNextAvailable(m_regt, m_plateType, serial, false) != 0 && dmPELLOXInv->LocateRegtItem(serial))
        InvReserveRegtItem(m_regt, serial);
    else
        serial.clear();
    // A plate that could not be held (taken by another station in the meantime) is not
    // offered.
    txtNewPlate->setText(serial.isEmpty() ? NoPlate : serial);
}

// --- choosing the status ----------------------------------------------------------------

void TfrmInvCorrection::rbInvMissingClick(QRadioButton* button)
{
    if (txtCurrentPlate->text().isEmpty()) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for a moment. This matters after the last plate has been reported: Current Plate
        // is then empty while the group is still enabled.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    cmdSave->setEnabled(button->isChecked());
}

// --- saving -----------------------------------------------------------------------------

void TfrmInvCorrection::SetRegistrationPlate(const QString& plate)
{
    if (!m_plateField.isEmpty()) {
        // Only a browsing row needs Edit; one already being edited or inserted keeps its state and
        // its unsaved entries.
        if (m_regt.State() == db::DataSetState::Browse)
            m_regt.Edit();
        m_regt.FieldByName(m_plateField)->SetAsString(plate);
    }
    if (m_plateEdit)
        m_plateEdit->setText(plate);
}

// The stock is changed first and the registration only after that succeeded, so a "No" or an error
// leaves both plates and the chosen status as they were. Example: with 100A current and 101A
// proposed, Missing sends status M for 100A, puts 101A into the registration and proposes the next
// plate or NONE.
void TfrmInvCorrection::cmdSaveClick()
{
    if (!rbInvMissing->isChecked() && !rbInvDamaged->isChecked())
        return;
    const bool missing = rbInvMissing->isChecked();
    const QString status = missing ? QStringLiteral("M") : QStringLiteral("D");
    const QString statusText = missing ? QStringLiteral("Missing") : QStringLiteral("Damaged");
    const QString plate = txtCurrentPlate->text();

    if (ShowMessageYesNo(QStringLiteral("About to set serial ") + plate + QStringLiteral(" to ") + statusText
                         + QStringLiteral("\n\r OK to continue?"))
        != mrYes)
        return;

    // The masks name the type the RMV is told of.
    InvOpenMasks(dmPELLOXTbls->GetRMVPlateType(m_plateType));
    bool done = false;
    try {
        // The same plate is given as both ends, which makes this a range of one.
        done = dmPELLOXInv->AddOrChangeRange(1, QString(), plate, plate, QString(), status, 0, nullptr, 0);
    } catch (const std::exception&) {
        // The range operation leaves the stock as it was; the message below tells.
        done = false;
    }
    if (!done) {
        ShowMessageOk(QStringLiteral("Unable to set ") + plate + QStringLiteral(" to ") + statusText
                          + QStringLiteral(".") + QStringLiteral(" Error updating record."),
                      mtError);
        return;
    }

    SetRegistrationPlate(QString());
    // txtNewPlate still holds the earlier proposal here. Calling ProposeNextPlate before this
    // point would overwrite it, and the reserved plate would never reach the registration.
    if (txtNewPlate->text() == NoPlate) {
        cmdSave->setEnabled(false);
        txtCurrentPlate->clear();
        SetRegistrationPlate(QString());
    } else {
        txtCurrentPlate->setText(txtNewPlate->text());
        SetRegistrationPlate(txtNewPlate->text());
    }
    ProposeNextPlate();

    for (QRadioButton* button : {rbInvMissing, rbInvDamaged}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    cmdSave->setEnabled(false);
}

// --- closing ----------------------------------------------------------------------------

// The proposed plate that the registration did not take goes back to stock.
void TfrmInvCorrection::ReturnProposedPlate()
{
    if (m_returned)
        return;
    m_returned = true;
    QString serial = txtNewPlate->text();
    if (serial.isEmpty() || serial == NoPlate)
        return;
    if (dmPELLOXInv->LocateRegtItem(serial))
        InvReturnRegtItem(m_regt, serial);
}

void TfrmInvCorrection::cmdCloseClick()
{
    // close() on a visible QDialog ends in reject(), which calls ReturnProposedPlate again.
    // m_returned turns that second call into nothing, so the plate is not returned twice.
    ReturnProposedPlate();
    close();
}

void TfrmInvCorrection::reject()
{
    // Done while the dialog is still open, since the base call ends the modal loop and leads to
    // its deletion.
    ReturnProposedPlate();
    QDialog::reject();
}

void TfrmInvCorrection::cmdHelpClick()
{
    ShowWebHelp(HelpContext);
}

// --- keys -------------------------------------------------------------------------------

void TfrmInvCorrection::keyPressEvent(QKeyEvent* event)
{
    // Shift and the keypad flag still count as plain. Accepting the key here keeps it from
    // QDialog, which would otherwise look for a default button to press.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
