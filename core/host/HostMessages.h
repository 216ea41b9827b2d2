#pragma once
// The message boxes for what a host exchange ends with: the host's status, the host
// library's return code and a text reply of the host.

#include <QByteArray>
#include <QString>

// An error box for a host status that means failure; nothing for the statuses of a
// transaction that went through ("0...", "1..." and "2R").
void ShowHostStatusMessage(const QString& status);

// An error box for a return code of the host library; nothing for 0.
void ShowHostLinkError(int code);

// An information box with the text of a reply with return code 2: the bytes from the
// seventh byte of the exchange buffer up to the first zero byte, read only inside the
// buffer (and at most its 4,096 bytes), as Windows-1252.
void ShowHostTextReply(const QByteArray& buffer);
