#pragma once
// Fixture of the host library tests: a fresh library and simulator, and a user list in
// the program folder's WIRREL32/hostsim.ini.

#include "DataRootTest.h"
#include "Wirrel.h"

#include <QDialog>
#include <span>

class WirrelTest : public DataRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString ConfigFolder() const;
    QString ConfigPath() const;
    // WirrelInitTerminal2 as the program calls it, with the company "KELB0001".
    void Init();
    // Pre-authenticates DEMO and opens a session; the host user ID comes back.
    QString SignOnAndOpen();
    // A request record of the given transaction code in a fresh 4,096-byte buffer.
    static QByteArray RequestBuffer(const QByteArray& transactionCode, quint16& length);

    static const QByteArray kUsers;
};

// The library's password window, played as the clerk would: one try is the old password,
// the new one and its confirmation typed in, then OK.
struct PasswordTry {
    const char* oldPassword;
    const char* newPassword;
    const char* confirmation;
    QString refusal; // what the window then shows; empty: it closed
};
extern const QString kPasswordDialog;
void Click(QDialog& window, const char* button);
// The refusal each try left shown, empty for a try that closed the window.
QStringList Try(QDialog& window, std::span<const PasswordTry> tries);

// One exchange of the buffer as the program sends it, for the company "KELB0001".
inline int SendRcv(QByteArray& buffer, quint16& length)
{
    return WirrelKelbHostSendRcv(buffer, length, QStringLiteral("KELB0001"), QStringLiteral("T03."));
}
