/*
 * Asks for the control number of a new renewal-family transaction and appends its row, with a mode
 * from 0 to 5 selecting the kind of transaction. The first show draws a proposed number and
 * reveals the controls of the mode; for modes 0 and 1 the radio buttons then keep m_mode in step
 * with the clerk's choice. OK checks the number, stores the row and only then records the
 * acceptance. Every ending through done(), or failing that the destructor, reaches FormClose once,
 * which uses that record to decide whether the proposed number is given back.
 */
#include "TfrmRenWizard.h"

#include "TdmPELLOXRegt.h"
#include "EntryDialogHelpers.h"
#include "TfrmRegWizard.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/RegtTransTypes.h"
#include "session/SessionState.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "wizard/TNewRegistration.h"
#include "data/CompanyRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString ControlRequired = QStringLiteral("Control number is required.");
constexpr int ControlMaxLength = 8;

// Reads the name of whichever company is active at the moment of the call; it becomes the lien
// holder name of a mode 3 row.
QString CompanyName1()
{
    return CompanyText(dmMASS->MASSData(), ActiveCompanyId(), "Name1");
}

void SetText(db::DataSet& regt, const char* field, const QString& value)
{
    regt.FieldByName(QString::fromLatin1(field))->SetAsString(value);
}

} // namespace

// The presets are copied, so the caller's object need not outlive the constructor. A null pointer
// leaves m_presets at its defaults.
TfrmRenWizard::TfrmRenWizard(int mode, const TRenewalPresets* presets, QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    if (presets)
        m_presets = *presets;
    Build();
    // FormCreate: the caption of the inquiry group is blanked, the hints follow ShowHints.
    gbInq->setTitle(QString());
    HideHintsWhenOff(this);
}

TfrmRenWizard::~TfrmRenWizard()
{
    // A wizard freed without being closed settles its number as a cancel would.
    if (!m_closed) {
        // A destructor must not let an exception out, as that would end the program, so a failure
        // to return the number is swallowed here.
        try {
            FormClose();
        } catch (...) {
            // Nothing more can be done on the way out.
        }
    }
}

QString TfrmRenWizard::TransTypeOfMode(int mode)
{
    return TransTypeOfRenewalMode(mode);
}

QString TfrmRenWizard::CaptionOfMode(int mode)
{
    // Modes 0 and 1, and any value outside 2 to 5, fall to the default caption.
    switch (mode) {
    case 2:
        return QStringLiteral("Reg Cancellation Wizard");
    case 3:
        return QStringLiteral("Duplicate Title Wizard");
    case 4:
        return QStringLiteral("Duplicate Registration Wizard");
    case 5:
        return QStringLiteral("Reinstatement Wizard");
    default:
        return QStringLiteral("Renewal Wizard");
    }
}

void TfrmRenWizard::Build()
{
    setObjectName(QStringLiteral("frmRenWizard"));
    // Modes 0 and 1 keep this caption; FormShow replaces it for the others.
    setWindowTitle(CaptionOfMode(0));
    // CustomizeWindowHint drops the default title bar buttons, leaving just the caption.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setProperty("helpContext", HelpContext);

    // Boxes for a control number share the length limit, the validator and the Enter handling. The
    // limit also cuts text set by code, so a longer number would not be shown whole.
    auto controlBox = [this](QWidget* parent, const QString& name) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setMaxLength(ControlMaxLength);
        edit->setValidator(TfrmRegWizard::CreateControlNumberValidator(edit));
        edit->installEventFilter(this);
        return edit;
    };
    // A read-only box can still hold the focus, so it needs the event filter too, or Enter in it
    // would press the default button.
    auto readOnlyBox = [this](QWidget* parent, const QString& name) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->installEventFilter(this);
        return edit;
    };

    gbInq = new QGroupBox(QStringLiteral(" Transaction Type"), this);
    gbInq->setObjectName(QStringLiteral("gbInq"));
    rbtNew = new QRadioButton(QStringLiteral("New Renewal"), gbInq);
    rbtNew->setObjectName(QStringLiteral("rbtNew"));
    rbtOld = new QRadioButton(QStringLiteral("Renewal from existing transaction"), gbInq);
    rbtOld->setObjectName(QStringLiteral("rbtOld"));
    edtControl = controlBox(gbInq, QStringLiteral("edtControl"));
    edtControl_II = controlBox(gbInq, QStringLiteral("edtControl_II"));
    // This number comes from the presets through rbtOldClick and is not typed by the clerk.
    edtControl_II->setReadOnly(true);
    edtName = readOnlyBox(gbInq, QStringLiteral("edtName"));
    SetHint(edtName, QStringLiteral("Owner name."));
    edtPlateNo = readOnlyBox(gbInq, QStringLiteral("edtPlateNo"));
    auto* inqGrid = new QGridLayout(gbInq);
    inqGrid->addWidget(rbtNew, 0, 0);
    inqGrid->addWidget(edtControl, 0, 1);
    inqGrid->addWidget(rbtOld, 1, 0);
    inqGrid->addWidget(edtControl_II, 1, 1);
    inqGrid->addWidget(new QLabel(QStringLiteral("Name:"), gbInq), 2, 0);
    inqGrid->addWidget(edtName, 2, 1);
    inqGrid->addWidget(new QLabel(QStringLiteral("Plate No:"), gbInq), 3, 0);
    inqGrid->addWidget(edtPlateNo, 3, 1);
    // Switching the choice toggles both buttons; testing checked runs just the handler of the one
    // newly chosen.
    connect(rbtNew, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbtNewClick();
    });
    connect(rbtOld, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbtOldClick();
    });

    gbPDR = new QGroupBox(QStringLiteral(" Control No. "), this);
    gbPDR->setObjectName(QStringLiteral("gbPDR"));
    edtControlPDR = controlBox(gbPDR, QStringLiteral("edtControlPDR"));
    auto* pdrLayout = new QHBoxLayout(gbPDR);
    pdrLayout->addWidget(new QLabel(QStringLiteral("Control Number:"), gbPDR));
    pdrLayout->addWidget(edtControlPDR);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmRenWizard::cmdOKClick);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Cancel from taking over as the default button when it gets the focus.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmRenWizard::cmdCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbInq);
    layout->addWidget(gbPDR);
    layout->addLayout(buttons);
}

// --- showing ------------------------------------------------------------------------------

void TfrmRenWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow must run once: a second run after hiding and showing again would draw another
    // number and overwrite m_proposed, so the first could no longer be given back.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmRenWizard::FormShow()
{
    gbInq->hide();
    gbPDR->hide();
    // The company's next number, when it numbers automatically.
    m_proposed.clear();
    if (dmMASS->NextControlNumber(m_proposed))
        (m_mode == 0 ? edtControl : edtControlPDR)->setText(m_proposed);

    // Checking a radio button emits toggled, so its click handler runs at once and fills or clears
    // the boxes. The number is placed in edtControl before that, which works because rbtNewClick
    // leaves that box's text alone.
    if (m_mode == 0) {
        gbInq->show();
        rbtNew->setChecked(true);
        rbtOld->setEnabled(false);
        edtControl->setFocus(Qt::OtherFocusReason);
    } else if (m_mode == 1) {
        gbInq->show();
        rbtOld->setChecked(true);
        edtControl_II->setFocus(Qt::OtherFocusReason);
    } else {
        gbPDR->show();
        setWindowTitle(CaptionOfMode(m_mode));
        edtControlPDR->setFocus(Qt::OtherFocusReason);
    }
    // The layout takes the place of the hidden group (the form is lower for modes 2 to 5).
    adjustSize();
}

void TfrmRenWizard::rbtOldClick()
{
    // The owner and plate boxes show the existing transaction's; they take no input, and a
    // new renewal has nothing to show in them.
    edtName->setEnabled(true);
    edtPlateNo->setEnabled(true);
    edtName->setText(m_presets.owner1LastName);
    edtPlateNo->setText(m_presets.plateNo);
    edtControl->clear();
    edtControl->setEnabled(false);
    edtControl_II->setText(m_presets.control);
    // cmdOKClick passes m_mode to StoreRenewalRow, so the value set here is what makes the new row
    // receive the presets.
    m_mode = 1;
}

void TfrmRenWizard::rbtNewClick()
{
    edtName->clear();
    edtPlateNo->clear();
    edtName->setEnabled(false);
    edtPlateNo->setEnabled(false);
    edtControl_II->clear();
    edtControl->setEnabled(true);
    // Going back to mode 0 also means that no preset is copied into the row, even if the wizard
    // was opened in mode 1.
    m_mode = 0;
}

// --- keys -----------------------------------------------------------------------------------

bool TfrmRenWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves to the next control.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so Enter in a box never reaches the dialog and
            // cannot press OK early.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- accepting ------------------------------------------------------------------------------

QLineEdit* TfrmRenWizard::ControlBox() const
{
    // Modes 2 to 5 have a single box; otherwise the checked radio button decides between the two.
    if (m_mode > 1)
        return edtControlPDR;
    return rbtNew->isChecked() ? edtControl : edtControl_II;
}

void TfrmRenWizard::cmdOKClick()
{
    QLineEdit* box = ControlBox();
    const QString control = box->text();
    if (control.isEmpty()) {
        ShowMessageOk(ControlRequired, mtError);
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A number that is not free leaves the dialog open, with nothing stored and the focus back in
    // the box.
    if (!TNewRegistration::ControlNumberIsFree(control)) {
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The row is stored before m_accepted is set, so if storing throws, the wizard still counts as
    // not accepted and closing returns the number. Both acceptance fields must be set before
    // accept(), because that call runs FormClose through done().
    m_newRow = StoreRenewalRow(m_mode, control, m_presets);
    m_accepted = true;
    m_acceptedControl = control;
    accept();
}

// Appends the row under the given number and fills its first fields by mode. Each mode sets
// InsVerified and TransType; mode 1 adds the presets, mode 2 the plate emission code and mode 3
// the lien holder, while 0, 4 and 5 add nothing. The callback holds presets by reference, so it
// must not be kept beyond this call.
TEntryRowKey TfrmRenWizard::StoreRenewalRow(int mode, const QString& control, const TRenewalPresets& presets)
{
    return TNewRegistration::StoreNewRegistration(control, [mode, &presets](db::DataSet& regt, TBlobAddress*) {
        SetText(regt, "InsVerified", QStringLiteral("N"));
        SetText(regt, "TransType", TransTypeOfMode(mode));
        if (mode == 2)
            SetText(regt, "PlateEmissionCode", QStringLiteral("P"));
        if (mode == 1) {
            SetText(regt, "VehVIN", presets.vinLastFour);
            SetText(regt, "PlateNo", presets.plateNo);
            SetText(regt, "PlateTypeKELB", presets.plateTypeKelb);
            SetText(regt, "PlateColor", presets.plateColor);
            SetText(regt, "InsCoCode", presets.insCoCode);
            SetText(regt, "InsCoName", presets.insCoName);
            SetText(regt, "Owner1LastName", presets.owner1LastName);
        }
        if (mode == 3)
            SetText(regt, "Lien1Name", CompanyName1());
    });
}

// --- cancelling and closing -----------------------------------------------------------------

void TfrmRenWizard::cmdCancelClick()
{
    // Nothing was appended yet: the row is stored only on OK.
    QDialog::reject();
}

// Escape arrives here as well and takes the same path as the button. cmdCancelClick names
// QDialog::reject() explicitly, since a plain reject() would call this override again without end.
void TfrmRenWizard::reject()
{
    cmdCancelClick();
}

// Both accept() and QDialog::reject() pass through here, which makes it the one place where a
// finished dialog settles its number.
void TfrmRenWizard::done(int result)
{
    QDialog::done(result);
    if (!m_closed)
        FormClose();
}

void TfrmRenWizard::FormClose()
{
    // Set before the number is returned, so that an exception below does not make the destructor
    // try again. For example, with 1001 proposed, accepting 1001 keeps it, while typing 2000 or
    // cancelling gives 1001 back.
    m_closed = true;
    // The number drawn goes back unless the new row took it.
    if (!m_proposed.isEmpty() && (!m_accepted || m_acceptedControl != m_proposed))
        dmMASS->SetControlNumber(m_proposed);
}
