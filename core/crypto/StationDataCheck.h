#pragma once
// The start-up key check. The setting StationData holds the marker word enciphered with
// the installation key; a station whose key does not decipher it must not touch the
// enciphered tables.

#include <QString>
#include <QStringList>

class TEncBase;

// The program's own marker word. Never shown to the user.
inline constexpr const char* StationDataMarkerWord = "ZarnFieldCipherOk";

struct TStationDataResult {
    bool Passed;
    // When StationData was empty: the enciphered marker word to store as StationData.
    // Empty otherwise.
    QString ValueToStore;
};

// An empty StationData passes, and gives the value to store, when every one of
// storedCipherTexts (enciphered values the tables hold, DataRootGuard::EncipheredValues)
// deciphers under this key. Any other value passes only when it is cipher text under this
// key that deciphers to the marker word. When it fails the caller names the key file
// (DataRootGuard::WrongKeyMessage) and ends the program.
TStationDataResult StationDataCheck(const TEncBase& cipher, const QString& stationData,
                                    const QStringList& storedCipherTexts = {});
