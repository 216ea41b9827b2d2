#pragma once
// The boxes a plug-in shows over the program. The text is copied into memory of its own
// first: the program may keep a shown text (a log, a test's record) after the plug-in
// library, which holds the constant texts, has been unloaded.

#include "ui/MessageBoxes.h"

#include <QString>

namespace kelbplugin {

inline void ShowPluginError(QString text)
{
    text.detach();
    ShowMessageOk(text, mtError);
}

} // namespace kelbplugin
