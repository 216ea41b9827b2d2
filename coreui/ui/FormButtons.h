#pragma once
// The push buttons of the small windows: named for the message jump and the tests, and
// never the dialog's default (Enter moves between fields there).

#include <QPushButton>
#include <QString>

inline QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}
