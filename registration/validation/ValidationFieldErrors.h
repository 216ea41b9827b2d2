#pragma once
// The texts of the entry fields' own error codes (user error codes counted from 32768)
// and the jump from a message line to the control it names.

#include <QString>

class QTabWidget;
class QWidget;
class TEntryController;

// The text of an entry-field error code (32768 "Date cannot be in the future." ...);
// "An unknown error has occurred." for any other code. Codes given as signed 16-bit
// values (-32768 + n) mean the same as 32768 + n.
QString EntryFieldErrorText(int code);

// Puts the text of the code into the controller's error text (which the controller
// shows with the field error) and returns true. A null controller only returns true.
bool SetEntryFieldErrorText(int code, TEntryController* controller);

// Brings the page forward (when the index is 0 or more and below the page count) and
// gives the focus to the form's control of that object name when it can take it. Every
// failure on the way (no such control, a control that cannot be focused, a page index out
// of range, no page control) is ignored.
void ShowPageAndFocusControl(QWidget* form, const QString& controlName, QTabWidget* pages, int pageIndex);
