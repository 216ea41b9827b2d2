#pragma once
// The windows of the other subsystems that the main window opens, by the class name the
// menus and actions name them with ("TfrmRegistrationsSel", "TfrmCompany", ...). Each
// subsystem registers a factory for its windows when the program starts; an entry whose
// window is not registered stays disabled.
//
// The factory creates the window with the given parent; the main window shows it as an
// MDI child or, for a dialog, modally, as the entry says.

#include <QString>
#include <functional>

class QWidget;

class TFormRegistry {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    static void Register(const QString& formClass, Factory factory);
    static void Unregister(const QString& formClass);
    static bool IsAvailable(const QString& formClass);
    // A new window of the class; nullptr when none is registered.
    static QWidget* Create(const QString& formClass, QWidget* parent);
    // Forgets every registration (tests).
    static void Clear();
};
