#pragma once
// The frame of the program's dialogs: a title, a close button and the system menu, never
// minimise or maximise (a minimised modal dialog could take its owner off the screen with
// it, with nothing left to bring either back).
//
//   DialogFrames frames;    // while the program's windows live (the main window holds it)

#include <QObject>

class QDialog;

// The window flags a dialog shows with: its own, less minimise and maximise, with the
// title, close button and system menu asked for explicitly.
Qt::WindowFlags DialogFrameFlags(Qt::WindowFlags flags);

// Gives every dialog of the application that frame as it is first shown; a dialog made
// without a parent stays with the window that was active when it opened, and a modal
// dialog that the window manager minimised comes straight back with its owner.
class DialogFrames : public QObject {
public:
    DialogFrames();
    ~DialogFrames() override;
    DialogFrames(const DialogFrames&) = delete;
    DialogFrames& operator=(const DialogFrames&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void KeepWithOwner(QDialog& dialog);
    static void BringBack(QDialog* dialog);
};
