#pragma once
// The interface settings of a company's DMS (the first row of QjvAcctgIntrfc or
// ZzAcctgIntrfc) as the settings frames edit them: one model, a SettingsConfig per kind.
// Every entry is checked against its column before it is posted; a refused entry changes
// nothing. No widgets.

#include "TdmdAI.h"
#include "TemplateInput.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace accounting::templates {

enum class SettingKind {
    Text,     // free text of its column's width
    Number,   // a whole number of at most four digits
    Password, // shown masked, kept enciphered
    Display,  // shown only
    Product,  // shown only, as asterisks until revealed (QJV product fields)
    Choice,   // a list whose item is stored as a letter or as its text
};

struct SettingField {
    QString column;
    QString label; // caption without the colon
    SettingKind kind = SettingKind::Text;
    QStringList items;    // Choice: the list
    QString letters;      // Choice: the letter of each item, for the item's position
    bool storeText = false; // Choice: the item's text is stored, not its letter
    QString Control() const { return QStringLiteral("dbed") + column; }
};

struct SettingsConfig {
    QString kind;  // "QJV" or "ZZ"
    QString table; // its settings table
    QList<SettingField> fields;
    const SettingField* Field(const QString& column) const;
};

// The frame's line on what switches the kind's interface on: the labels of the settings
// that must all be filled in.
QString InterfaceSwitchLine(const SettingsConfig& config);

const SettingsConfig& QjvSettingsConfig();
const SettingsConfig& ZzSettingsConfig();

class AISettings {
public:
    AISettings(TdmdAI& module, const SettingsConfig& config);

    const SettingsConfig& Config() const { return m_config; }
    TdmdAI& Module() { return m_module; }

    // Opens the company's accounting tables (an empty settings table gets its defaults).
    void Open();

    // The stored value; a password deciphered.
    QString Value(const QString& column) const;
    // Stores one entry; the QJV user name gets "*KELB" at its end. Refuses an entry the
    // column cannot hold.
    void Store(const QString& column, const QString& text);
    // A choice's item: the position of the stored letter (or text); -1 when none.
    int ItemIndex(const QString& column) const;
    void StoreItem(const QString& column, int index);

    // The settings-changed mark: set by every change of the row.
    bool Changed() const { return m_changed; }
    // Leaving the frame: a changed row gets a new version, the enabled flags are worked
    // out again; the result tells whether the company's interface is now enabled.
    bool Leave();

    // ZZ: whether the transaction code was changed, and the emptying of the cash-journal
    // slots of the template header when it moved away from "CDJ".
    bool TransCodeChanged() const { return m_transCodeChanged; }
    void ClearCashJournalSlots();

    // "SMITH" becomes "SMITH*KELB"; a name already ending so, or empty, stays.
    static QString WithKelbSuffix(const QString& name);

private:
    TdmdAI& m_module;
    const SettingsConfig& m_config;
    bool m_changed = false;
    bool m_transCodeChanged = false;
};

} // namespace accounting::templates
