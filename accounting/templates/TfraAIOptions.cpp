/*
 * Builds a settings panel from a SettingsConfig and keeps its controls in step with m_settings.
 * LoadSettings opens the settings and fills the controls; a finished edit or a picked choice is
 * stored, after which ShowValues reloads the whole panel. When the focus leaves the panel,
 * SaveSettings closes the round and signals whether the interface is enabled. Two flags guard
 * this: m_loading keeps a refill from being stored, and m_busy keeps the panel's own prompts and
 * dialogs from counting as leaving it.
 */
#include "TfraAIOptions.h"

#include "AccountingTransfer.h"
#include "TemplateWindowParts.h"
#include "TfrmAIPostTmplt.h"
#include "TemplateWindows.h"
#include "logon/AccessCodes.h"
#include "logon/TLogonDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QVBoxLayout>

namespace accounting::templates {

namespace {

const QString kProductMask = QStringLiteral("***************");
constexpr int kTimeOutLength = 4;

} // namespace

TfraAIOptions::TfraAIOptions(TdmdAI& module, const SettingsConfig& config, QWidget* parent)
    : QWidget(parent), m_settings(module, config)
{
    const QString kind = KindName(config.kind);
    setObjectName(QStringLiteral("fra%1AIOptions").arg(kind));
    auto* layout = new QVBoxLayout(this);
    auto* switchLine = new QLabel(InterfaceSwitchLine(config), this);
    switchLine->setObjectName(QStringLiteral("lblInterfaceSwitch"));
    switchLine->setWordWrap(true);
    layout->addWidget(switchLine);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const SettingField& field : config.fields) {
        auto* label = new QLabel(field.label + QLatin1Char(':'), this);
        if (field.kind == SettingKind::Choice) {
            auto* combo = new QComboBox(this);
            combo->setObjectName(QStringLiteral("cb") + field.column);
            combo->addItems(field.items);
            m_choices.insert(field.column, combo);
            form->addRow(label, combo);
            // The field is captured by copy because the handler outlives the loop and perhaps the
            // caller's config. The activated signal comes from the user's pick only, so
            // setCurrentIndex in ShowValues does not trigger it.
            connect(combo, &QComboBox::activated, this, [this, field, combo] { StoreChoice(field, combo); });
            continue;
        }
        auto* edit = new QLineEdit(this);
        edit->setObjectName(field.Control());
        // Display and product fields stay disabled, and StoreEdit skips disabled edits; this keeps
        // the product mask from being written as a value.
        edit->setEnabled(field.kind != SettingKind::Display && field.kind != SettingKind::Product);
        if (field.kind == SettingKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (field.kind == SettingKind::Number)
            edit->setMaxLength(kTimeOutLength);
        m_edits.insert(field.column, edit);
        form->addRow(label, edit);
        connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] { StoreEdit(field, edit); });
    }

    auto* templates = new QGroupBox(QStringLiteral("Define Posting Templates"), this);
    auto* templatesLayout = new QHBoxLayout(templates);
    rbDefinitions = new QRadioButton(QStringLiteral("Posting Template Definitions"), templates);
    rbDefinitions->setObjectName(QStringLiteral("rbPostTmpltDef"));
    rbTemplate = new QRadioButton(QStringLiteral("Posting Template"), templates);
    rbTemplate->setObjectName(QStringLiteral("rbPostTmplt"));
    btnUpdate = new QPushButton(QStringLiteral("&Update"), templates);
    btnUpdate->setObjectName(QStringLiteral("btn%1DefinePostingTemplate").arg(kind));
    // Enabled by the first click on either radio button, so UpdateClick has a selection to act on.
    btnUpdate->setEnabled(false);
    templatesLayout->addWidget(rbDefinitions);
    templatesLayout->addWidget(rbTemplate);
    templatesLayout->addWidget(btnUpdate);
    layout->addWidget(templates);

    auto* buttons = new QHBoxLayout;
    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    btnSend->setObjectName(QStringLiteral("btn%1SendAccountingInfo").arg(kind));
    btnRecover = new QPushButton(QStringLiteral("&Recover"), this);
    btnRecover->setObjectName(QStringLiteral("btn%1RecoverAccountingInfo").arg(kind));
    buttons->addWidget(btnSend);
    buttons->addWidget(btnRecover);
    buttons->addStretch();
    layout->addLayout(buttons);

    const auto enableUpdate = [this] { btnUpdate->setEnabled(true); };
    connect(rbDefinitions, &QRadioButton::clicked, this, enableUpdate);
    connect(rbTemplate, &QRadioButton::clicked, this, enableUpdate);
    connect(btnUpdate, &QPushButton::clicked, this, &TfraAIOptions::UpdateClick);
    connect(btnSend, &QPushButton::clicked, this, &TfraAIOptions::SendClick);
    connect(btnRecover, &QPushButton::clicked, this, &TfraAIOptions::RecoverClick);
    if (config.Field(QStringLiteral("ProductName"))) {
        auto* reveal = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), this);
        // The keys work only while the focus is within this panel.
        reveal->setContext(Qt::WidgetWithChildrenShortcut);
        connect(reveal, &QShortcut::activated, this, &TfraAIOptions::ToggleProductFields);
    }
    connect(qApp, &QApplication::focusChanged, this, &TfraAIOptions::FocusChanged);

    // Default actions, replaceable by the owner. The module is captured by reference and must
    // outlive the panel.
    RunTransfer = [&module](int mode, bool sendAll) { RunTransferWithoutWindow(module, mode, sendAll); };
    AskDailyPassword = &TfraAIOptions::AskDailyPasswordDialog;
}

TfraAIOptions::~TfraAIOptions()
{
    // Cut by hand because the child widgets are destroyed after this body; a focus change they
    // cause would otherwise reach FocusChanged when the members are already gone.
    disconnect(qApp, &QApplication::focusChanged, this, &TfraAIOptions::FocusChanged);
}

void TfraAIOptions::LoadSettings()
{
    // A failed opening is shown to the user, and the controls are filled all the same.
    TryEntry([this] { m_settings.Open(); });
    ShowValues();
}

void TfraAIOptions::ShowValues()
{
    m_loading = true;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const SettingField* field = m_settings.Config().Field(it.key());
        // Stays empty when the value cannot be read, so one failing field does not stop the
        // others.
        QString text;
        TryEntry([&] { text = m_settings.Value(it.key()); });
        // Revealing the product fields unmasks all of them but the server password, which shows
        // the mask in either state.
        if (field->kind == SettingKind::Product
            && (!m_productShown || it.key() == QLatin1String("ProductServerPassword")))
            text = kProductMask;
        it.value()->setText(text);
    }
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it) {
        // With -1 the combo box shows no selection, which is also the result of a failed read.
        int index = -1;
        TryEntry([&] { index = m_settings.ItemIndex(it.key()); });
        it.value()->setCurrentIndex(index);
    }
    m_loading = false;
}

void TfraAIOptions::StoreEdit(const SettingField& field, QLineEdit* edit)
{
    // A prompt opened below takes the focus from the panel, which would otherwise start
    // SaveSettings in the middle of this entry. The rollback restores the former value, so a
    // nested call does not end its caller's busy state.
    const QScopedValueRollback busy(m_busy, true);
    if (m_loading || !edit->isEnabled())
        return;
    const QString text = edit->text();
    QString stored;
    TryEntry([&] { stored = m_settings.Value(field.column); });
    // Unchanged text is not stored, so merely tabbing through the fields writes nothing.
    if (text != stored)
        TryEntry([&] { m_settings.Store(field.column, text); });
    // Reloading after a refusal replaces the refused text with the stored value.
    ShowValues();
}

void TfraAIOptions::StoreChoice(const SettingField& field, QComboBox* combo)
{
    const QScopedValueRollback busy(m_busy, true);
    if (m_loading)
        return;
    const int index = combo->currentIndex();
    TryEntry([&] { m_settings.StoreItem(field.column, index); });
    ShowValues();
}

void TfraAIOptions::ToggleProductFields()
{
    m_productShown = !m_productShown;
    ShowValues();
}

bool TfraAIOptions::SaveSettings()
{
    const QScopedValueRollback busy(m_busy, true);
    for (const SettingField& field : m_settings.Config().fields)
        if (QLineEdit* edit = m_edits.value(field.column))
            StoreEdit(field, edit);
    // Read before Leave, so the decision to clear the slots rests on the state before leaving.
    const bool changed = m_settings.Changed();
    bool enabled = false;
    // If Leave throws, the slots are not cleared and enabled stays false, which the signal and the
    // return value then carry.
    TryEntry([&] {
        enabled = m_settings.Leave();
        if (changed)
            m_settings.ClearCashJournalSlots();
    });
    emit InterfaceEnabledChanged(enabled);
    return enabled;
}

void TfraAIOptions::FocusChanged(QWidget* old, QWidget* now)
{
    // Moving between two controls of the panel does not count as leaving. Moving to an outside
    // widget does, and so does a null now, as when the application loses the focus.
    if (!m_busy && old && isAncestorOf(old) && !(now && isAncestorOf(now)))
        SaveSettings();
}

void TfraAIOptions::UpdateClick()
{
    const QScopedValueRollback busy(m_busy, true);
    TdmdAI& module = m_settings.Module();
    if (rbDefinitions->isChecked()) {
        ShowPostingTemplateDefinitions(module, this);
    } else if (rbTemplate->isChecked()) {
        // An unset function counts as a refusal.
        if (!AskDailyPassword || !AskDailyPassword())
            return;
        // Done before the editor opens, whether or not anything is changed in it. A failure is
        // shown, and the editor still opens.
        TryEntry([this] { m_settings.ClearCashJournalSlots(); });
        TfrmAIPostTmplt editor(module, TemplateConfigFor(m_settings.Config().kind), this);
        editor.exec();
    }
}

void TfraAIOptions::SendClick()
{
    const QScopedValueRollback busy(m_busy, true);
    // The entries are stored before the question, so answering No does not undo them.
    for (const SettingField& field : m_settings.Config().fields)
        if (QLineEdit* edit = m_edits.value(field.column))
            StoreEdit(field, edit);
    if (Prompts().Ask({QStringLiteral("Are you sure you want to\rSEND all posting template files ?"), mtConfirmation,
                       PromptButtons::YesNo})
        != mrYes)
        return;
    if (RunTransfer)
        RunTransfer(0, true);
}

void TfraAIOptions::RecoverClick()
{
    const QScopedValueRollback busy(m_busy, true);
    for (const SettingField& field : m_settings.Config().fields)
        if (QLineEdit* edit = m_edits.value(field.column))
            StoreEdit(field, edit);
    if (ConfirmDestructive(QStringLiteral("Are you sure you want to\rREPLACE all posting template files ?"))
        != mrYes)
        return;
    if (RunTransfer)
        RunTransfer(1, false);
    // Shows the settings as they stand after the transfer.
    ShowValues();
}

void TfraAIOptions::RunTransferWithoutWindow(TdmdAI& module, int mode, bool sendAll)
{
    TransferReport report;
    AccountingTransfer transfer(module, report, false);
    TryEntry([&] {
        // Mode 0 sends; any other value recovers and ignores sendAll.
        if (mode == 0)
            transfer.SendTables(sendAll);
        else
            transfer.RecoverTables();
    });
    // Shown once the transfer has ended. If an exception stopped it, TryEntry has shown that first
    // and the boxes collected until then follow.
    for (const QString& box : report.errorBoxes)
        Prompts().Ask({box, mtError, PromptButtons::Ok});
}

bool TfraAIOptions::AskDailyPasswordDialog()
{
    TLogonDlg dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PasswordDlg"));
    dialog.SetCaption(QStringLiteral("Enter Daily password"));
    dialog.SetShowPassword(true);
    dialog.OnPasswordVerify = [](const QString& password, bool& accepted) { CheckAccessCode(password, accepted); };
    const bool accepted = dialog.Execute();
    // The result is already held in accepted, so the typed text can be cleared before returning.
    dialog.ClearPassword();
    return accepted;
}

} // namespace accounting::templates
