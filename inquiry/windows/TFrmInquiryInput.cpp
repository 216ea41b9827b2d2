/*
 * Collects one inquiry in a form and hands it to m_rules, which decides whether it can be saved,
 * stores it and looks up control numbers. Input() packs the widgets into a TInquiryInput and
 * Show() spreads one back over them; the save test, saving and closing work from Input(). Plate,
 * VIN and title exclude one another: typing in one clears and disables the others.
 * InquirySession().inputIsNew, shared with the list window, must be set before the form is built,
 * because the constructor chooses by it between the current inquiry and a blank form.
 */
#include "TFrmInquiryInput.h"

#include "session/InquirySession.h"
#include "InquiryWindowParts.h"
#include "TdmKelbData.h"

#include "data/TdmPELLOXTbls.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Called from the constructor's initializer list, so a null module pointer throws before a single
// widget is made.
TdmKelbData& InputInquiryModule()
{
    if (!dmKelbData)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The inquiry module is not made."));
    return *dmKelbData;
}

QLineEdit* Box(QWidget* parent, const char* name, const QString& hint = QString())
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        KeepHint(box, hint);
    return box;
}

// The order matters: Input() and Show() take index 0 as NO and index 1 as YES.
QComboBox* YesNo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems({QStringLiteral("NO"), QStringLiteral("YES")});
    return box;
}

// The button takes its caption, enabled state and click from the action, so disabling actSave in
// actSaveUpdate also greys btnSave.
QToolButton* ActionButton(QToolBar* bar, QAction* action, const char* name)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

} // namespace

TFrmInquiryInput::TFrmInquiryInput(QWidget* parent) : QWidget(parent), m_rules(InputInquiryModule())
{
    setObjectName(QStringLiteral("FrmInquiryInput"));
    setWindowTitle(QStringLiteral("Inquiry Input "));
    // The list window refreshes itself on this window's destroyed signal, so closing has to delete
    // the form and not merely hide it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* tools = new QToolBar(this);
    actNew = new QAction(QStringLiteral("&New"), this);
    actNew->setObjectName(QStringLiteral("actNew"));
    KeepHint(actNew, QStringLiteral("New|Create a new inquiry"));
    actSave = new QAction(QStringLiteral("&Save"), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    KeepHint(actSave, QStringLiteral("Save|Save inquiry changes"));
    actExit = new QAction(QStringLiteral("E&xit"), this);
    actExit->setObjectName(QStringLiteral("actExit"));
    KeepHint(actExit, QStringLiteral("Exit|Close window"));
    btnNew = ActionButton(tools, actNew, "btnNew");
    btnSave = ActionButton(tools, actSave, "btnSave");
    btnExit = ActionButton(tools, actExit, "btnExit");

    txtControlNumber = Box(this, "txtControlNumber", QStringLiteral("|Enter the control number"));
    auto* transferGroup = new QGroupBox(this);
    cbTransferToReg = new QCheckBox(QStringLiteral("Transfer To Registration"), transferGroup);
    cbTransferToReg->setObjectName(QStringLiteral("cbTransferToReg"));
    KeepHint(cbTransferToReg, QStringLiteral("Transfer owner information to registration"));
    txtRegControlNbr = Box(transferGroup, "txtRegControlNbr", QStringLiteral("|Enter the registration control number"));
    auto* transferLayout = new QFormLayout(transferGroup);
    transferLayout->addRow(cbTransferToReg);
    transferLayout->addRow(QStringLiteral("Registration Control Number:"), txtRegControlNbr);

    auto* inquiryGroup = new QGroupBox(QStringLiteral(" Inquiry "), this);
    txtPlateNumber = Box(inquiryGroup, "txtPlateNumber");
    dblcPlateType = new QComboBox(inquiryGroup);
    dblcPlateType->setObjectName(QStringLiteral("dblcPlateType"));
    KeepHint(dblcPlateType, QStringLiteral("|Select the type of plate assigned to registration"));
    txtVINNumber = Box(inquiryGroup, "txtVINNumber");
    txtTitleNumber = Box(inquiryGroup, "txtTitleNumber");
    txtReasonCode = Box(inquiryGroup, "txtReasonCode");
    cbxNmvtis = YesNo(inquiryGroup, "cbxNmvtis");
    cbxForceNmvtis = YesNo(inquiryGroup, "cbxForceNmvtis");
    auto* inquiryLayout = new QFormLayout(inquiryGroup);
    inquiryLayout->addRow(QStringLiteral("Plate:"), txtPlateNumber);
    inquiryLayout->addRow(QStringLiteral("Plate Type:"), dblcPlateType);
    inquiryLayout->addRow(QStringLiteral("VIN Number:"), txtVINNumber);
    inquiryLayout->addRow(QStringLiteral("Title Number:"), txtTitleNumber);
    inquiryLayout->addRow(QStringLiteral("Reason Code:"), txtReasonCode);
    inquiryLayout->addRow(QStringLiteral("Add NMVTIS Report:"), cbxNmvtis);
    inquiryLayout->addRow(QStringLiteral("Force new NMVTIS Report:"), cbxForceNmvtis);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Control Number:"), txtControlNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(top);
    layout->addWidget(transferGroup);
    layout->addWidget(inquiryGroup);
    // Without a Global object hints count as switched on.
    ApplyHints(this, Global ? Global->GetShowHints() : true);

    // The plate types valid for inquiries.
    dblcPlateType->addItem(QString(), QString());
    // The types are filled in before Show() runs below, as Show() picks the entry by its code.
    // Without the tables module only the blank entry at index 0 exists, which stands for no type.
    if (dmPELLOXTbls) {
        db::Query& types = *dmPELLOXTbls->InvTypeTbl();
        if (!types.Active())
            types.Open();
        for (types.First(); !types.Eof(); types.Next())
            if (types.FieldByName(QStringLiteral("KELBInquiry"))->AsBoolean())
                dblcPlateType->addItem(types.FieldByName(QStringLiteral("Description"))->AsString().trimmed(),
                                       types.FieldByName(QStringLiteral("Code"))->AsString().trimmed());
    }
    // The filter makes Enter move to the next field and drops characters the rules refuse.
    for (QLineEdit* box : {txtControlNumber, txtRegControlNbr, txtPlateNumber, txtVINNumber, txtTitleNumber, txtReasonCode})
        box->installEventFilter(this);

    connect(actNew, &QAction::triggered, this, [this] {
        // The flag is set first, so that a later save or close treats the form as a new inquiry
        // even if an existing one was loaded before.
        InquirySession().inputIsNew = true;
        Clear();
    });
    connect(actSave, &QAction::triggered, this, [this] { btnSaveClick(); });
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    // clicked answers to the user alone; the setChecked calls in Show(), Clear() and the handler
    // itself do not run the registration check.
    connect(cbTransferToReg, &QCheckBox::clicked, this, [this] { cbTransferToRegClick(); });
    connect(txtControlNumber, &QLineEdit::editingFinished, this, [this] { txtControlNumberExit(); });
    connect(txtRegControlNbr, &QLineEdit::editingFinished, this, [this] { txtRegControlNbrExit(); });
    // textEdited leaves out changes made by code, so clearing the other boxes in SearchBoxEdited
    // does not call it again for them.
    for (QLineEdit* box : {txtPlateNumber, txtVINNumber, txtTitleNumber})
        connect(box, &QLineEdit::textEdited, this, [this, box] { SearchBoxEdited(box); });
    for (QLineEdit* box : {txtControlNumber, txtRegControlNbr, txtPlateNumber, txtVINNumber, txtTitleNumber})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // A change in one of these boxes, typed or set by code, lifts the block a failed
            // registration check put on saving. A handler that sets the block must therefore do so
            // after it has finished changing texts.
            m_saveBlocked = false;
            actSaveUpdate();
        });
    connect(dblcPlateType, &QComboBox::currentIndexChanged, this, [this] { actSaveUpdate(); });

    // The company is stored in the session before m_rules is asked to load or reserve anything.
    InquirySession().companyId = ActiveCompanyId();
    TInquiryInput input;
    // When the current inquiry cannot be loaded, the form falls back to a new one and sets the
    // flag to match, so that saving does not take it for a change to an existing row.
    if (!InquirySession().inputIsNew && m_rules.LoadCurrent(input)) {
        Show(input);
    } else {
        InquirySession().inputIsNew = true;
        setWindowTitle(QStringLiteral("Inquiry - by Vehicle License Plate"));
        Clear();
    }
    actSaveUpdate();
}

TFrmInquiryInput::~TFrmInquiryInput() = default;

void TFrmInquiryInput::closeEvent(QCloseEvent* event)
{
    // A new inquiry's control number was reserved by Clear(), so closing hands it to
    // ReturnReservedControl together with the key of what is typed. m_closed keeps a second close
    // event from doing this again, and m_rules, built on the inquiry module, is left alone once
    // that pointer is null.
    if (!m_closed && InquirySession().inputIsNew && dmKelbData)
        m_rules.ReturnReservedControl(txtControlNumber->text(), TInquiryInputRules::InquiryKey(Input()));
    m_closed = true;
    QWidget::closeEvent(event);
}

TInquiryInput TFrmInquiryInput::Input() const
{
    TInquiryInput input;
    input.control = txtControlNumber->text();
    input.regControl = txtRegControlNbr->text();
    input.transfer = cbTransferToReg->isChecked();
    input.plate = txtPlateNumber->text();
    // The code kept as item data is taken, not the description the clerk sees.
    input.plateType = dblcPlateType->currentData().toString();
    input.vin = txtVINNumber->text();
    input.title = txtTitleNumber->text();
    input.reason = txtReasonCode->text();
    input.nmvtis = cbxNmvtis->currentIndex() == 1;
    input.forceNmvtis = cbxForceNmvtis->currentIndex() == 1;
    return input;
}

void TFrmInquiryInput::Show(const TInquiryInput& input)
{
    txtControlNumber->setText(input.control);
    cbxNmvtis->setCurrentIndex(input.nmvtis ? 1 : 0);
    cbxForceNmvtis->setCurrentIndex(input.forceNmvtis ? 1 : 0);
    txtPlateNumber->setText(input.plate);
    // findData gives -1 for a code that is not in the list; qMax turns that into 0, the blank
    // entry.
    dblcPlateType->setCurrentIndex(qMax(0, dblcPlateType->findData(input.plateType)));
    txtVINNumber->setText(input.vin);
    txtTitleNumber->setText(input.title);
    // setText does not fire textEdited, so the exclusion is applied by hand. The boxes go in order
    // and each filled one clears the rest: with both plate and VIN filled, the plate stays and the
    // VIN is already empty when its turn comes.
    for (QLineEdit* box : {txtPlateNumber, txtVINNumber, txtTitleNumber})
        if (!box->text().isEmpty())
            SearchBoxEdited(box);
    txtReasonCode->setText(input.reason);
    cbTransferToReg->setChecked(input.transfer);
    // The registration number is shown only for a transfer; otherwise the box is emptied even if
    // the input carries one.
    txtRegControlNbr->setText(input.transfer ? input.regControl : QString());
}

void TFrmInquiryInput::Clear()
{
    for (QLineEdit* box : {txtControlNumber, txtRegControlNbr, txtPlateNumber, txtVINNumber, txtTitleNumber, txtReasonCode})
        box->clear();
    cbTransferToReg->setChecked(false);
    // clear() does not fire textEdited, so SearchBoxEdited does not run and the fields it disabled
    // have to be enabled here.
    for (QWidget* box : std::initializer_list<QWidget*>{txtPlateNumber, dblcPlateType, txtVINNumber, txtTitleNumber})
        box->setEnabled(true);
    dblcPlateType->setCurrentIndex(0);
    cbxNmvtis->setCurrentIndex(0);
    cbxForceNmvtis->setCurrentIndex(0);
    // Each call reserves a control number, so Clear() is more than a reset of the screen. Setting
    // the text also runs the textChanged handler, which lifts a save block.
    txtControlNumber->setText(m_rules.ReserveControl());
    txtControlNumber->setFocus();
}

// Keeps at most one search value. Typing a VIN empties and disables plate and title; deleting its
// last character enables them again, still empty.
void TFrmInquiryInput::SearchBoxEdited(QLineEdit* box)
{
    const bool empty = box->text().isEmpty();
    for (QLineEdit* other : {txtPlateNumber, txtVINNumber, txtTitleNumber}) {
        if (other == box)
            continue;
        if (!empty)
            other->clear();
        other->setEnabled(empty);
    }
    // The plate type belongs to the plate, so it stays usable while the plate is typed and is
    // reset and disabled for a VIN or title.
    if (box != txtPlateNumber) {
        if (!empty)
            dblcPlateType->setCurrentIndex(0);
        dblcPlateType->setEnabled(empty);
    }
    actSaveUpdate();
}

void TFrmInquiryInput::actSaveUpdate()
{
    // Two separate conditions: the fields must satisfy the rules, and no registration check may
    // have failed since the last text change.
    actSave->setEnabled(!m_saveBlocked && TInquiryInputRules::CanSave(Input()));
}

void TFrmInquiryInput::btnSaveClick()
{
    if (!TInquiryInputRules::CanSave(Input()))
        return;
    TInquiryInput input = Input();
    // After a refused save the typed values stay, with the focus on the control number. Only a
    // successful one clears the form and reserves the next number.
    if (!m_rules.Save(input, InquirySession().inputIsNew)) {
        txtControlNumber->setFocus();
        return;
    }
    Clear();
}

void TFrmInquiryInput::cbTransferToRegClick()
{
    // Unticking drops the registration number without a check.
    if (!cbTransferToReg->isChecked()) {
        txtRegControlNbr->clear();
        return;
    }
    const QString control = txtControlNumber->text().trimmed();
    QString status;
    const QString message = m_rules.RegistrationCheck(control, status);
    // An empty status lets the inquiry's own control number serve as the registration number. With
    // a status and a message the tick is taken back; a status without a message leaves the tick
    // and the number box as they are.
    if (status.isEmpty()) {
        txtRegControlNbr->setText(control);
    } else if (!message.isEmpty()) {
        ShowMessageOk(message, mtInformation);
        cbTransferToReg->setChecked(false);
        txtRegControlNbr->clear();
        (status == QLatin1String("A") ? txtControlNumber : txtRegControlNbr)->setFocus();
    }
}

void TFrmInquiryInput::txtControlNumberExit()
{
    const QString control = txtControlNumber->text().trimmed();
    if (control.isEmpty())
        return;
    TInquiryInput found;
    bool printed = false;
    // Typing the number of an existing inquiry switches the form to changing that one: its values
    // replace what was typed, and the flag makes saving update it instead of adding a row.
    if (m_rules.FindByControl(control, found, printed)) {
        InquirySession().inputIsNew = false;
        Show(found);
    }
    if (!cbTransferToReg->isChecked())
        return;
    QString status;
    const QString message = m_rules.RegistrationCheck(control, status);
    // The tick is read after Show(), so a loaded inquiry's own transfer setting counts. The block
    // comes after Show() too, as the texts it sets would lift it again.
    if (!message.isEmpty()) {
        ShowMessageOk(message, mtInformation);
        m_saveBlocked = true;
        actSaveUpdate();
        // A registration number already present, typed or loaded, is kept; the control number
        // fills only an empty box.
        txtControlNumber->setFocus();
    } else if (txtRegControlNbr->text().trimmed().isEmpty()) {
        txtRegControlNbr->setText(control);
    }
}

void TFrmInquiryInput::txtRegControlNbrExit()
{
    QString status;
    const QString message = m_rules.RegistrationCheck(txtRegControlNbr->text(), status);
    if (message.isEmpty())
        return;
    ShowMessageOk(message, mtInformation);
    // Status A sends the clerk to the control number and leaves saving as it was; another status
    // blocks saving until one of the watched boxes changes.
    if (status == QLatin1String("A")) {
        txtControlNumber->setFocus();
    } else {
        m_saveBlocked = true;
        actSaveUpdate();
        txtRegControlNbr->setFocus();
    }
}

bool TFrmInquiryInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is swallowed here; the box still reports editingFinished because it loses the
            // focus, so the checks on leaving a control number run as with Tab.
            focusNextChild();
            return true;
        }
        const QString text = key->text();
        // Keys without text, such as arrows, go through. For the others KeyPasses judges the first
        // character, and true stops the key before the box sees it.
        if (!text.isEmpty() && !TInquiryInputRules::KeyPasses(text.at(0)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
