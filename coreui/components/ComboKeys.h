#pragma once
// Key rules and the open-list width shared by the program's combo boxes.

class QComboBox;
class QKeyEvent;

namespace combokeys {

// Backspace or Delete: the keys that clear a box's selection.
bool IsClearKey(const QKeyEvent* event);
// Whether a key pressed in an empty box opens its list: every key but the modifiers and
// the keys that leave or close the box (Tab, Enter, Escape).
bool OpensList(const QKeyEvent* event);
// Width of the open list in pixels; -1 keeps the box's width.
void ApplyDroppedWidth(QComboBox* box, int width);

} // namespace combokeys
