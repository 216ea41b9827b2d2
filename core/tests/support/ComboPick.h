#pragma once
// Plays the clerk at a combo box's list: opens it, chooses an item and closes it again, in
// the order of a mouse pick (drop-down, activation, close-up), so that the box's handlers
// see what they see in the program.

#include <QString>

#include <functional>

class QComboBox;

// The index of the first item of a code list ("BOS  Bill of Sale|BOS") whose code is the
// given one; -1 when there is none.
int CodeItemIndex(const QComboBox& combo, const QString& code);

// Opens the list, makes the item at index current and activates it (-1 empties the box),
// then closes the list. settle runs after the opening and after the closing to let the
// queued events and focus moves happen; without one the events are processed a few times.
void PickComboItem(QComboBox& combo, int index, const std::function<void()>& settle = {});
