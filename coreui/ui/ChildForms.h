#pragma once
// The main window's child windows as the windows of the subsystems see them: one window
// of a class at a time, shown in the main window's work area.
//
//   if (!ChildForms().FindChildForm("TfrmRegEntryDlg"))
//       ChildForms().ShowChildForm("TfrmRegEntryDlg");
//
// The main window installs itself; until it does (tests of a single window), no child
// window is open and showing one does nothing.

#include <QString>

class QWidget;

class IChildForms {
public:
    virtual ~IChildForms() = default;
    // Shows the one window of the class, creating it when it is not open; the window
    // (null when no window of the class is registered).
    virtual QWidget* ShowChildForm(const QString& formClass) = 0;
    // The open window of the class; null when none is open.
    virtual QWidget* FindChildForm(const QString& formClass) const = 0;
};

IChildForms& ChildForms();
// Not owned; nullptr puts the empty stand-in back.
void InstallChildForms(IChildForms* forms);
