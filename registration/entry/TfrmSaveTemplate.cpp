/*
 * Asks for a template name and accepts only one that is filled in and not yet used by the active
 * company. Keys reach the dialog's event filter before the edit, where a letter or digit enables
 * OK; the validator then turns the text to upper case. OK checks for an empty name first and
 * queries the database second, and the caller reads TemplateName after exec returns Accepted.
 */
#include "TfrmSaveTemplate.h"

#include "TdmPELLOXRegt.h"
#include "db/Query.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr int NameMaxLength = 20;
const QString NameTaken = QStringLiteral("A registration template with that name already exists.");

// Template names are kept in upper case, however they are entered.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Changes the input in place and accepts it, so typing "fleet1" leaves "FLEET1" in the edit
    // and the name query compares the upper-case form.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TfrmSaveTemplate::TfrmSaveTemplate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveTemplate"));
    setWindowTitle(QStringLiteral("Save to Template"));
    setModal(true);

    m_prompt = new QLabel(QStringLiteral("Enter name of the new template to save registration to:"), this);
    m_prompt->setObjectName(QStringLiteral("Label1"));

    osfTemplateName = new QLineEdit(this);
    osfTemplateName->setObjectName(QStringLiteral("osfTemplateName"));
    osfTemplateName->setMaxLength(NameMaxLength);
    osfTemplateName->setValidator(new UpperCaseValidator(osfTemplateName));
    osfTemplateName->installEventFilter(this);
    m_prompt->setBuddy(osfTemplateName);

    OKbtn = new QPushButton(QStringLiteral("&OK"), this);
    OKbtn->setObjectName(QStringLiteral("OKbtn"));
    OKbtn->setDefault(true);
    connect(OKbtn, &QPushButton::clicked, this, &TfrmSaveTemplate::OKbtnClick);

    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Without autoDefault, Cancel does not take the default role from OK when it gets the focus.
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(osfTemplateName);
    layout->addLayout(buttons);
}

TfrmSaveTemplate::~TfrmSaveTemplate() = default;

QString TfrmSaveTemplate::TemplateName() const
{
    return osfTemplateName->text();
}

void TfrmSaveTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs the first-time setup once; hiding and showing the dialog again leaves the focus and the
    // state of OK alone.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TfrmSaveTemplate::FormActivate()
{
    osfTemplateName->setFocus(Qt::OtherFocusReason);
    // A name put into the edit before the dialog is shown keeps OK enabled.
    if (osfTemplateName->text().isEmpty())
        OKbtn->setEnabled(false);
}

// Only ever enables OK. Clearing the name afterwards does not disable it, which is why OKbtnClick
// checks for an empty name itself.
void TfrmSaveTemplate::osfTemplateNameKeyPress(QChar key)
{
    if (key.isLetterOrNumber())
        OKbtn->setEnabled(true);
}

bool TfrmSaveTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == osfTemplateName && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, are skipped here; Backspace carries one control
        // character, which the letter-or-digit test turns down.
        if (text.size() == 1)
            osfTemplateNameKeyPress(text.at(0));
    }
    // The key is passed on, so the edit still receives it after OK has been enabled.
    return QDialog::eventFilter(watched, event);
}

// Needs dmPELLOXRegt to exist. The name is matched within the active company only, so another
// company may use the same one.
bool TfrmSaveTemplate::TemplateNameExists(const QString& name)
{
    db::Query existing(dmPELLOXRegt->MARegt(),
                       QStringLiteral("SELECT Name FROM MAREGTPT WHERE CompanyId = :company AND Name = :name"));
    existing.SetParam(QStringLiteral("company"), ActiveCompanyId());
    existing.SetParam(QStringLiteral("name"), name);
    existing.Open();
    return !existing.IsEmpty();
}

void TfrmSaveTemplate::OKbtnClick()
{
    const QString name = TemplateName();
    if (name.isEmpty()) {
        osfTemplateName->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TemplateNameExists(name)) {
        ShowMessageOk(NameTaken, mtError);
        osfTemplateName->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}
