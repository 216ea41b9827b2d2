#pragma once
// The logon forms' password fields: what is typed is hidden, each character shown as the
// form's own mask character ("*" or "X").

#include <QChar>

class QLineEdit;

// Hides the field's text and shows each of its characters as shownAs.
void MakePasswordField(QLineEdit& edit, QChar shownAs);
