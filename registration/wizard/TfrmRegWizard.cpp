/*
 * Takes a control number and a template from the clerk and stores a new registration row when OK
 * is pressed. Opening reserves the company's next number, filters the shared template table to the
 * company and leaves its cursor on the template to preselect. From then on that cursor is the link
 * between combo and row: each pick moves it, and the filling of the new row is handed the table,
 * not a name. Every way out, including plain destruction, ends in one closing step, which releases
 * the table and settles the reserved number. That step relies on the accepted state being recorded
 * before the dialog is closed.
 */
#include "TfrmRegWizard.h"

#include "TdmPELLOXRegt.h"
#include "wizard/TNewRegistration.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "records/TBlobAddress.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TKELBIniFile.h"
#include "ui/Hints.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Registration Wizard");
const QString WizardControlRequired = QStringLiteral("Control number is required.");
constexpr int ControlMaxLength = 8;

// The number handed out by the company's automatic numbering when the wizard opened.
QString g_reservedControl;

bool IsEnter(QChar key)
{
    return key == QLatin1Char('\r') || key == QLatin1Char('\n');
}

// Works on key codes where IsEnter works on characters. Key_Return is the main key and Key_Enter
// the one on the keypad, so both have to be tested.
bool IsEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Keeps a control number free of the refused characters and in upper case whatever way
// the text arrives (typed, pasted, dropped): refused characters are taken out with a beep.
class ControlNumberValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the text instead of rejecting it, so a paste keeps its usable part. The cursor
    // moves back by the number of characters removed before it: "ab-1" with the cursor at 3
    // becomes "AB1" with the cursor at 2. However many characters are refused, one call beeps
    // once. The answer is Acceptable even for an empty text; cmdOKClick is what insists on a
    // number.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        bool refused = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (!TfrmRegWizard::IsControlCharAllowed(c)) {
                refused = true;
                continue;
            }
            kept.append(c.toUpper());
            if (i < pos)
                ++keptBeforeCursor;
        }
        if (refused)
            Prompts().Beep();
        input = kept;
        pos = keptBeforeCursor;
        return Acceptable;
    }
};

// The table belongs to the data module, not to the wizard, so its filter, open state and cursor
// are shared state that FormClose has to put back.
db::Table* TemplateTable()
{
    return dmPELLOXRegt->RegtTemplateRegtTbl();
}

} // namespace

const QString TfrmRegWizard::RefusedControlChars = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\ ");

TfrmRegWizard::TfrmRegWizard(QString& lastTemplateName, QWidget* parent)
    : TfrmRegWizard(Templates::Offered, lastTemplateName, parent)
{
}

TfrmRegWizard::TfrmRegWizard(Templates templates, QString& lastTemplateName, QWidget* parent)
    : QDialog(parent), m_lastTemplateName(lastTemplateName), m_withTemplates(templates == Templates::Offered)
{
    // The controls must exist first: FormCreate writes the reserved number into edtControl and
    // fills the combo.
    Build();
    FormCreate();
}

TfrmRegWizard::~TfrmRegWizard()
{
    // A wizard destroyed without being closed still closes its tables and settles the
    // reserved number as a cancel would.
    if (!m_closed) {
        try {
            FormClose();
        } catch (...) {
            // Nothing more can be done on the way out.
        }
    }
}

QString TfrmRegWizard::ReservedControlNumber()
{
    // FormClose does not clear the number, so it can still be read after the wizard has closed,
    // until the next one opens.
    return g_reservedControl;
}

QValidator* TfrmRegWizard::CreateControlNumberValidator(QObject* parent)
{
    return new ControlNumberValidator(parent);
}

bool TfrmRegWizard::IsControlCharAllowed(QChar c)
{
    // The fixed list alone would let tabs, other kinds of blank and control characters through;
    // isSpace and isPrint shut those out.
    return !RefusedControlChars.contains(c) && !c.isSpace() && c.isPrint();
}

void TfrmRegWizard::Build()
{
    setObjectName(QStringLiteral("frmRegWizard"));
    setWindowTitle(Caption);
    // A dialog border with no system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    m_group = new QGroupBox(QStringLiteral(" Control No. "), this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));

    edtControl = new QLineEdit(m_group);
    edtControl->setObjectName(QStringLiteral("edtControl"));
    edtControl->setMaxLength(ControlMaxLength);
    edtControl->setValidator(new ControlNumberValidator(edtControl));
    edtControl->installEventFilter(this);

    m_controlLabel = new QLabel(QStringLiteral("Control Number:"), m_group);
    m_controlLabel->setObjectName(QStringLiteral("Label1"));
    m_controlLabel->setBuddy(edtControl);

    dblcbTemplate = new QComboBox(m_group);
    dblcbTemplate->setObjectName(QStringLiteral("dblcbTemplate"));
    dblcbTemplate->setEditable(false);
    SetHint(dblcbTemplate, QStringLiteral("|List of templates."));
    dblcbTemplate->installEventFilter(this);
    // While the list is open the keys go to its view and not to the combo, so Enter has to be
    // caught there as well.
    dblcbTemplate->view()->installEventFilter(this);
    // Two signals with different reach: currentIndexChanged follows a change made by code too and
    // moves the table's cursor, while activated comes just from the clerk's own choice and records
    // the last template name.
    connect(dblcbTemplate, &QComboBox::currentIndexChanged, this, &TfrmRegWizard::TemplateSelected);
    connect(dblcbTemplate, &QComboBox::activated, this, [this](int) { dblcbTemplateCloseUp(); });

    m_templateLabel = new QLabel(QStringLiteral("Template:"), m_group);
    m_templateLabel->setObjectName(QStringLiteral("Label2"));
    m_templateLabel->setBuddy(dblcbTemplate);

    auto* grid = new QGridLayout(m_group);
    grid->addWidget(m_controlLabel, 0, 0);
    grid->addWidget(edtControl, 0, 1);
    grid->addWidget(m_templateLabel, 1, 0);
    grid->addWidget(dblcbTemplate, 1, 1);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    SetHint(cmdOK, QStringLiteral("|Save changes and disply registration dialog form."));
    connect(cmdOK, &QPushButton::clicked, this, &TfrmRegWizard::cmdOKClick);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // As an auto-default button, Cancel would take over Enter from OK whenever it had the focus.
    cmdCancel->setAutoDefault(false);
    SetHint(cmdCancel, QStringLiteral("|Cancel registration Wizard and go back to registration selection."));
    connect(cmdCancel, &QPushButton::clicked, this, &TfrmRegWizard::cmdCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    // A dialog border that does not resize: the window keeps the size of its content, and
    // the window manager draws no resize handle under it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The template controls are hidden rather than left out, so the pointers and the tab order
    // below hold for both kinds of wizard.
    if (!m_withTemplates) {
        m_templateLabel->hide();
        dblcbTemplate->hide();
    }

    setTabOrder(edtControl, dblcbTemplate);
    setTabOrder(dblcbTemplate, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
}

// --- opening -----------------------------------------------------------------------------

void TfrmRegWizard::FormCreate()
{
    m_templateChosen = false;

    // 1. The company's next number, when it numbers automatically.
    g_reservedControl.clear();
    // Without a number handed out the field starts empty and the clerk has to type one.
    if (dmMASS->NextControlNumber(g_reservedControl))
        edtControl->setText(g_reservedControl);
    if (!m_withTemplates)
        return;

    // 2. The company's templates.
    db::Table* templates = TemplateTable();
    // The table may still be open from an earlier use, so it is closed before its filter is
    // changed.
    templates->Close();
    templates->SetFilter({db::FilterCondition{QStringLiteral("CompanyID"), db::FilterOp::Equal, ActiveCompanyId()}});
    templates->SetFiltered(true);
    templates->Open();
    FillTemplateList();

    // 3. The list's last template, when it is still there.
    if (!m_lastTemplateName.isEmpty()
        && templates->Locate(QStringLiteral("CompanyId;Name"), {ActiveCompanyId(), m_lastTemplateName})) {
        // Locate has left the cursor on the remembered template, and FormActivate reads the name
        // from there.
        m_templateChosen = true;
        return;
    }

    // 4. Otherwise the default template, or the last one when none is the default.
    if (templates->IsEmpty())
        return;
    // The loop stops with the cursor on the default row. With rows A, B and C and B the default,
    // it stays on B; with no default it runs to the end and Last steps back to C. A company
    // without templates has returned above, with m_templateChosen still false and the caller's
    // name unchanged.
    bool foundDefault = false;
    for (templates->First(); !templates->Eof(); templates->Next()) {
        if (templates->FieldByName(QStringLiteral("DefaultTemplate"))->AsBoolean()) {
            foundDefault = true;
            break;
        }
    }
    if (!foundDefault)
        templates->Last();
    m_templateChosen = true;
    m_lastTemplateName = templates->FieldByName(QStringLiteral("Name"))->AsString();
}

void TfrmRegWizard::FillTemplateList()
{
    db::Table* templates = TemplateTable();
    // Adding the first item to an empty combo selects it. Unblocked, that would call
    // TemplateSelected, which runs Locate on the very table this loop is walking.
    const QSignalBlocker quiet(dblcbTemplate);
    dblcbTemplate->clear();
    for (templates->First(); !templates->Eof(); templates->Next())
        dblcbTemplate->addItem(templates->FieldByName(QStringLiteral("Name"))->AsString());
    dblcbTemplate->setCurrentIndex(-1);
}

void TfrmRegWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being hidden. Running FormActivate
    // again would take the focus away from where the clerk left it.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmRegWizard::FormActivate()
{
    if (!m_withTemplates)
        return;
    if (m_templateChosen) {
        db::Table* templates = TemplateTable();
        const QString name = templates->FieldByName(QStringLiteral("Name"))->AsString();
        // The cursor already stands on this row, so the selection need not send TemplateSelected
        // to look for it again.
        const QSignalBlocker quiet(dblcbTemplate);
        dblcbTemplate->setCurrentIndex(dblcbTemplate->findText(name, Qt::MatchExactly));
    }
    edtControl->setFocus(Qt::OtherFocusReason);
}

// --- templates ----------------------------------------------------------------------------

void TfrmRegWizard::TemplateSelected(int index)
{
    // An index of -1 means that no item is selected; the cursor then stays where it is.
    if (index < 0)
        return;
    db::Table* templates = TemplateTable();
    // The combo outlives the open table, which FormClose closes, so a late change of selection
    // must not search it.
    if (templates->Active())
        templates->Locate(QStringLiteral("CompanyId;Name"), {ActiveCompanyId(), dblcbTemplate->itemText(index)});
}

void TfrmRegWizard::dblcbTemplateCloseUp()
{
    const QString name = dblcbTemplate->currentText();
    // This writes straight into the caller's string, so a picked name is remembered even when the
    // wizard is cancelled afterwards.
    if (!name.isEmpty())
        m_lastTemplateName = name;
}

// --- keys ---------------------------------------------------------------------------------

void TfrmRegWizard::FormKeyPress(QChar& key)
{
    // A null character tells the caller that the key has been used up; ControlKeyPress answers in
    // the same way.
    if (IsEnter(key)) {
        focusNextChild();
        key = QChar();
    }
}

void TfrmRegWizard::ControlKeyPress(QChar& key)
{
    // Backspace and other control characters are not printable and pass through to the edit. A
    // refused key is stopped here, before the validator sees it, so it beeps once and not twice.
    if (!key.isNull() && key.isPrint() && !IsControlCharAllowed(key)) {
        Prompts().Beep();
        key = QChar();
    }
}

void TfrmRegWizard::CBKeyPress()
{
    QAbstractItemView* list = dblcbTemplate->view();
    if (list->isVisible()) {
        // The highlighted row is read before the popup is hidden. It can differ from the combo's
        // current item, which serves as the fallback when nothing is highlighted.
        const int row = list->currentIndex().isValid() ? list->currentIndex().row() : dblcbTemplate->currentIndex();
        dblcbTemplate->hidePopup();
        if (row >= 0)
            dblcbTemplate->setCurrentIndex(row);
        // Setting the index from code does not emit activated, so the name has to be recorded by a
        // direct call.
        dblcbTemplateCloseUp();
    }
    QChar key = QLatin1Char('\r');
    FormKeyPress(key);
}

bool TfrmRegWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Shift is left out on purpose: a shifted character such as "!" is still typed text and has to
    // be checked. Ctrl+V and other shortcuts skip the key check, and the validator deals with what
    // they insert.
    const bool plainKey = !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));

    if (watched == edtControl) {
        // The control number takes no Enter of its own: Enter there presses the default
        // button, OK, as in any dialog.
        if (IsEnterKey(keyEvent))
            return QDialog::eventFilter(watched, event);
        const QString text = keyEvent->text();
        if (plainKey && text.size() == 1) {
            QChar key = text.at(0);
            ControlKeyPress(key);
            if (key.isNull())
                return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    if (watched == dblcbTemplate || watched == dblcbTemplate->view()) {
        if (IsEnterKey(keyEvent)) {
            CBKeyPress();
            return true;
        }
        if (watched == dblcbTemplate) {
            // The clear keys do nothing; typing opens the list.
            if (keyEvent->key() == Qt::Key_Backspace || keyEvent->key() == Qt::Key_Delete)
                return true;
            // The key is not consumed: once the list is open it goes on to the combo, whose own
            // search by typed letters can use it.
            if (plainKey && !keyEvent->text().isEmpty() && keyEvent->text().at(0).isPrint()
                && !dblcbTemplate->view()->isVisible() && dblcbTemplate->count() > 0)
                dblcbTemplate->showPopup();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- accepting ----------------------------------------------------------------------------

void TfrmRegWizard::cmdOKClick()
{
    const QString control = edtControl->text();
    // A control number is required and must be free in the company.
    if (control.isEmpty()) {
        ShowMessageOk(WizardControlRequired, mtError);
        edtControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    // This check comes before the insert and holds nothing, so another station may store the same
    // number in between. The key violation caught below covers that case.
    if (!TNewRegistration::ControlNumberIsFree(control)) {
        edtControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // The lambda calls the virtual FillNewRow, so a derived wizard completes its own kind of
        // row within the same storing step. If storing throws, m_newRow keeps its former value.
        m_newRow = TNewRegistration::StoreNewRegistration(
            control, [this](db::DataSet& regt, TBlobAddress* addresses) { FillNewRow(regt, addresses); });
    } catch (const EDatabaseError& error) {
        // A number already in use leaves the wizard open for another try; other database errors go
        // on to the caller.
        if (error.ErrorCode() != EDatabaseError::KeyViolation)
            throw;
        ShowMessageOk(error.Message(), mtError);
        edtControl->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both values must be set before accept, which runs done and through it FormClose. Set later,
    // they would make FormClose treat the wizard as cancelled and give back a number that the
    // stored row uses.
    m_accepted = true;
    m_acceptedControl = control;
    accept();
}

void TfrmRegWizard::FillNewRow(db::DataSet& regt, TBlobAddress* addresses)
{
    // The defaults and the template shown in the combo.
    TNewRegistration::FillDefaults(regt, TemplateTable(), m_templateChosen);
    TNewRegistration::RebuildAddressSet(regt, addresses);
    TNewRegistration::SetOdometerCode(regt);
}

// --- cancelling and closing ---------------------------------------------------------------

void TfrmRegWizard::cmdCancelClick()
{
    // Nothing was appended yet: the row is stored only on OK.
    QDialog::reject();
}

// cmdCancelClick names QDialog::reject explicitly; an unqualified call there would come back to
// this override without end.
void TfrmRegWizard::reject()
{
    // Escape closes the wizard as Cancel does.
    cmdCancelClick();
}

void TfrmRegWizard::done(int result)
{
    // Accepting and rejecting both pass through here, so the closing work needs no call in either
    // handler. The flag below covers a FormClose that has already run.
    QDialog::done(result);
    if (!m_closed)
        FormClose();
}

void TfrmRegWizard::FormClose()
{
    // Set first, so that an error further down does not make the destructor run the closing a
    // second time. For the number: with "1041" reserved, accepting "1041" keeps it, while
    // accepting "2000" or cancelling hands "1041" to SetControlNumber.
    m_closed = true;
    if (m_withTemplates) {
        db::Table* templates = TemplateTable();
        templates->Close();
        templates->SetFiltered(false);
        templates->SetFilter({});
    }

    // The reserved number goes back unless the new registration took it.
    if (!g_reservedControl.isEmpty() && (!m_accepted || m_acceptedControl != g_reservedControl))
        dmMASS->SetControlNumber(g_reservedControl);
}
