#pragma once
// The accounting settings frame of a DMS kind, for a page of the system options: the
// interface settings of the company, the entry to the template editors and the buttons
// that send the accounting tables to the host or recover them. One frame for both kinds,
// built from the kind's SettingsConfig.
//
// The dialog that embeds it calls LoadSettings when it shows the page and SaveSettings
// when the page is left (the frame also saves itself when the focus leaves it), and
// wires InterfaceEnabledChanged to the main window's Accounting button. Send and Recover
// run through RunTransfer, which the dialog may point at the transfer window; by default
// the transfer runs without a window and shows its error boxes.

#include "AISettings.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace accounting::templates {

class TfraAIOptions : public QWidget {
    Q_OBJECT
public:
    TfraAIOptions(TdmdAI& module, const SettingsConfig& config, QWidget* parent = nullptr);
    ~TfraAIOptions() override;

    AISettings& Settings() { return m_settings; }

    // Opens the settings (a new company gets its defaults row) and shows them.
    void LoadSettings();
    // Posts a pending entry; a changed row gets a new version, the enabled flags are worked
    // out again and InterfaceEnabledChanged is raised. The result: the interface enabled.
    bool SaveSettings();

    // Mode 0 sends (every table with sendAll), mode 1 recovers.
    std::function<void(int mode, bool sendAll)> RunTransfer;
    // Asks for the access code of the day before the posting template opens.
    std::function<bool()> AskDailyPassword;

    static void RunTransferWithoutWindow(TdmdAI& module, int mode, bool sendAll);
    static bool AskDailyPasswordDialog();

signals:
    void InterfaceEnabledChanged(bool enabled);

private:
    void ShowValues();
    void StoreEdit(const SettingField& field, QLineEdit* edit);
    void StoreChoice(const SettingField& field, QComboBox* combo);
    void ToggleProductFields();
    void UpdateClick();
    void SendClick();
    void RecoverClick();
    void FocusChanged(QWidget* old, QWidget* now);

    AISettings m_settings;
    bool m_loading = false;
    // Set while the frame itself stores, saves or shows a window or box, when the focus
    // moving away is no leaving of the frame.
    bool m_busy = false;
    bool m_productShown = false;
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QComboBox*> m_choices;
    QRadioButton* rbDefinitions = nullptr;
    QRadioButton* rbTemplate = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnRecover = nullptr;
};

class TfraQjvAIOptions : public TfraAIOptions {
public:
    explicit TfraQjvAIOptions(TdmdAI& module, QWidget* parent = nullptr)
        : TfraAIOptions(module, QjvSettingsConfig(), parent)
    {
    }
};

class TfraZzAIOptions : public TfraAIOptions {
public:
    explicit TfraZzAIOptions(TdmdAI& module, QWidget* parent = nullptr)
        : TfraAIOptions(module, ZzSettingsConfig(), parent)
    {
    }
};

} // namespace accounting::templates
