/*
 * Masks a line edit; the style sheet takes the mask as a character code, so '*' goes in as 42.
 */
#include "PasswordField.h"

#include <QLineEdit>
#include <QString>

void MakePasswordField(QLineEdit& edit, QChar shownAs)
{
    edit.setEchoMode(QLineEdit::Password);
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(shownAs.unicode()));
}
