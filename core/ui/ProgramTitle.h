#pragma once
// The program's title, as its message boxes and Help entries show it. It is not the
// application's display name: Qt would add that to the end of every window's title, and a
// window manager that shortens titles would then cut the window's own name.

#include <QString>

QString ProgramTitle();
