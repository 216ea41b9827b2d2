/*
 * Builds the dialog from one table and moves day counts between its spin boxes and Global. The
 * constructor makes one box for each row of kFields, showEvent fills the boxes through the getters
 * and cmdOkClick writes them back through the setters. A box is tied to its row by index alone, so
 * m_fields must keep the order and length of kFields. Global must exist before the dialog is
 * built, since the constructor already reads it.
 */
#include "TfrmPurgeMaint.h"

#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/WebHelp.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kHelpTopic = 150;

struct FieldDef {
    const char* name;
    const char* label;
    TGlobal::DayLimits limits;
    const char* hint;
    int (TGlobal::*get)() const;
    void (TGlobal::*set)(int);
};

// The object names matter outside this table: the tests find the boxes by them and take the text
// after "spe" as the key in the settings file.
const FieldDef kFields[] = {
    {"speRegistrations", "Registrations:", TGlobal::kPurgeRegistrationsLimits,
     "Number of days before registration records are purged based on the processing date.",
     &TGlobal::GetPurgeRegistrations, &TGlobal::SetPurgeRegistrations},
    {"speInventory", "Inventory:", TGlobal::kPurgeInventoryLimits, "Number of days before inventory records are purged based on the status date.",
     &TGlobal::GetPurgeInventory, &TGlobal::SetPurgeInventory},
    {"speReports", "Reports:", TGlobal::kPurgeFileLimits, "Number of days before report files are purged based on the file date.",
     &TGlobal::GetPurgeReports, &TGlobal::SetPurgeReports},
    {"speLogs", "Logs:", TGlobal::kPurgeFileLimits, "Number of days before log files are purged based on the file date.",
     &TGlobal::GetPurgeLogs, &TGlobal::SetPurgeLogs},
    {"speBackupFiles", "Backups:", TGlobal::kPurgeFileLimits, "Number of days before backup files are purged based on the file date.",
     &TGlobal::GetPurgeBackupFiles, &TGlobal::SetPurgeBackupFiles},
    {"speInquiries", "Inquiries", TGlobal::kPurgeInquiriesLimits, "Number of days before incomplete inquiry records are purged.",
     &TGlobal::GetPurgeInquiries, &TGlobal::SetPurgeInquiries},
    {"speImports", "Imports:", TGlobal::kPurgeFileLimits, "Number of days before import files are purged based on the file date.",
     &TGlobal::GetPurgeImports, &TGlobal::SetPurgeImports},
    {"speAcctPurgeDays", "Accounting:", TGlobal::kPurgeFileLimits,
     "Number of days before accounting files are purged based on the transaction date.", &TGlobal::GetAcctPurgeDays,
     &TGlobal::SetAcctPurgeDays},
};

} // namespace

TfrmPurgeMaint::TfrmPurgeMaint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmPurgeMaint"));
    setWindowTitle(QStringLiteral("Purge Maintenance"));
    setProperty("helpContext", kHelpTopic);
    auto* form = new QFormLayout;
    const bool hints = Global->GetShowHints();
    for (const FieldDef& def : kFields) {
        // A value out of range is refused and the field keeps the one it had.
        auto* field = new QSpinBox(this);
        field->setObjectName(QLatin1String(def.name));
        // A digit that takes the number over the maximum is refused as it is typed. A number under
        // the minimum can stand for a while as unfinished input: with limits 5 to 365, a 4 may
        // still become 40.
        field->setRange(def.limits.minimum, def.limits.maximum);
        field->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        if (hints)
            field->setToolTip(QLatin1String(def.hint));
        form->addRow(QLatin1String(def.label), field);
        m_fields << field;
    }
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter would then
        // click the focused one instead of reaching keyPressEvent.
        b->setAutoDefault(false);
        return b;
    };
    cmdOk = button("cmdOk", QStringLiteral("&OK"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = button("cmdHelp", QStringLiteral("&Help"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &TfrmPurgeMaint::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowWebHelp(kHelpTopic); });
}

void TfrmPurgeMaint::showEvent(QShowEvent* event)
{
    // Loading on show instead of in the constructor means that a dialog shown again after Cancel
    // drops what was typed and starts from the stored days.
    QDialog::showEvent(event);
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setValue((Global->*kFields[i].get)());
}

void TfrmPurgeMaint::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next field.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPurgeMaint::cmdOkClick()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // Settles unfinished text before value() is read: a 4 left in a box with minimum 5 goes
        // back to the previous number, so that number is stored.
        m_fields[i]->interpretText();
        (Global->*kFields[i].set)(m_fields[i]->value());
    }
    accept();
}
