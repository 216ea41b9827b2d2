#pragma once
// Overwrites a secret (password, access code, installation secret) before it is let go.
// Text shared with another copy is overwritten in this copy only: the holder of every
// copy wipes its own.

#include <QByteArray>
#include <QString>

inline void WipeSecret(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        volatile char* data = bytes.data(); // detaches a shared copy
        for (qsizetype i = 0; i < bytes.size(); ++i)
            data[i] = 0;
    }
    bytes.clear();
}

inline void WipeSecret(QString& text)
{
    if (!text.isEmpty()) {
        // data() detaches a shared copy.
        volatile char16_t* data = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            data[i] = 0;
    }
    text.clear();
}
