#pragma once
// Hint texts "short|long": the short part is a control's tool tip, the long part its
// status-bar text; a text without the bar is both.
//
//   SetHint(button, "Open|Open selected registration template");
//
// Windows whose tool tips follow the ShowHints setting keep each hint in the "hint"
// property of the control (or action) and apply them all at once:
//
//   KeepHint(button, "Open|Open selected registration template");
//   ApplyHints(this, Global->GetShowHints());

#include <QString>

class QObject;
class QWidget;

inline constexpr const char* HintProperty = "hint";

struct THintParts {
    QString shortHint;
    QString longHint;
};
THintParts SplitHint(const QString& hint);

// Tool tip and status-bar text of a widget.
void SetHint(QWidget* widget, const QString& hint);

// Keeps the hint in the object's hint property for ApplyHints.
void KeepHint(QObject* object, const QString& hint);

// Every widget and action under root with a hint property: the status-bar text is the long
// hint; the tool tip is the short hint (the long one when the short part is empty) when
// showToolTips, else none.
void ApplyHints(QObject* root, bool showToolTips);
