#pragma once
// Whether Caps Lock is on, as the key events of a window tell it. Qt reports no lock
// state of its own; the native modifiers of a key event on X11 and Wayland carry the
// lock in bit 1, as it stood before that key. The Caps Lock key changes the lock: its
// press turns it on when it was off and off (at its release) when it was on, so for that
// key the press decides and the release, which still shows the old lock, is passed over.
// Before any key has been seen the lock counts as off.

class QKeyEvent;

class CapsLockWatch {
public:
    void Observe(const QKeyEvent& event);
    bool IsOn() const { return m_on; }

    // The lock bit of the native modifiers.
    static constexpr unsigned kNativeLockBit = 0x2;

private:
    bool m_on = false;
};

// The Caps Lock warning is shown exactly when the password field has the focus and
// Caps Lock is on.
inline bool CapsLockHintShown(bool passwordHasFocus, bool capsLockOn)
{
    return passwordHasFocus && capsLockOn;
}
