#pragma once
// Shared pieces of the validating-form tests: a fixture with scripted prompts and an
// entry form of line edits (each with an item in one group) and an OK button.

#include "ui/ScriptedPromptService.h"
#include "valform/TValControlItem.h"
#include "valform/TValForm.h"
#include "valform/TValGroup.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

class ValFormTest : public ::testing::Test {
protected:
    ScriptedPromptService m_prompts;
};

// Colours the entry form paints with, one per status.
inline const QColor ValidColour{0xc0, 0xc0, 0xc0};
inline const QColor InvalidColour{0xff, 0xff, 0xff};
inline const QColor OptionalColour{0xff, 0xff, 0xc0};
inline const QColor DisabledColour{0x80, 0x80, 0x80};

// A form with one line edit per name (Tab order as named) and then the button btnOk;
// every edit has an item in the form's one group. ValidationJump is off unless a test
// turns it on.
class EntryForm : public TValForm {
public:
    explicit EntryForm(const QStringList& names);

    QLineEdit* Edit(const QString& name) const { return m_edits.at(name); }
    TValControlItem* Item(const QString& name) const { return TValControlItem::ItemOf(Edit(name)); }
    QPushButton* OkButton() const { return m_ok; }
    TValGroup* Group() const { return m_group; }
    int OkClicks() const { return m_okClicks; }

    // Shows the form and waits until it is the active window.
    void ShowActive();

private:
    std::map<QString, QLineEdit*> m_edits;
    QPushButton* m_ok = nullptr;
    TValGroup* m_group = nullptr;
    int m_okClicks = 0;
};

// The background colour a control is painted with.
QColor BaseColour(const QWidget* control);
// Name of the focused control of the application ("<none>" when nothing has focus).
QString FocusedName();
// Sends a key press and release to the focused control of the application.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
