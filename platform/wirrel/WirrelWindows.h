#pragma once
// The host library's own windows in the program's Qt windows: a window's text in a plain
// message box while a visible window system runs (nothing offscreen or without a GUI),
// and the password change in PasswordDialog.

namespace wirrel {

// Hands the windows to the library (SetLibraryWindows).
void InstallLibraryWindows();

} // namespace wirrel
