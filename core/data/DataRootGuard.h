#pragma once
// What start-up checks on the data root before it makes a cipher key or opens a table.
//
// The installation key is the only way to the enciphered personal data: a new key made
// where data were enciphered with another one turns every stored licence number, FID and
// birth date into text nobody can read. And a data root that has been set up (its settings
// file and its key file exist) whose database has gone must not be filled with new empty
// tables: that hides the loss and writes other settings over the real ones. A data root
// counts as set up once a start-up has run to its end there: the settings file then holds
// StationData (stored at that point) and the key file exists.

#include <QString>

class DataRootGuard {
public:
    // dataRoot ends with "/"; keyFilePath is the setting CipherKeyFile's file.
    DataRootGuard(const QString& dataRoot, const QString& keyFilePath);

    // When the key file is missing: what on the data root was enciphered with the lost key
    // (StationData or another value of the settings file of cipher-text form, or cipher
    // text in a table); empty when nothing was, and a new key may be made. Empty too when
    // the key file exists.
    QString EncipheredDataWithoutKey(const QString& stationData) const;
    // The message that ends start-up for it: names the key file and says to restore it.
    QString MissingKeyMessage(const QString& foundData) const;

    // Up to limit enciphered values the tables of the data root hold (cipher text in the
    // enciphered columns); where names the first table and file they were found in.
    QStringList EncipheredValues(int limit, QString* where = nullptr) const;
    // The message that ends start-up when there is no StationData yet and the key file does
    // not decipher the values found (where): names the key file and says to restore it.
    QString TablesNotDecipheredMessage(const QString& where) const;

    // The message that ends start-up when the key file does not decipher StationData:
    // names both files and says to restore the key.
    QString WrongKeyMessage() const;

    // True when the key file exists and the settings file holds StationData.
    bool IsSetUp(const QString& stationData) const;
    // The message naming the first database file of DATA, DATA/BASE or TBLS that is no
    // database or is damaged (with what was found), or, on a data root that has been set
    // up, one of DATA or DATA/BASE that is missing, empty or cannot be read (with why), else
    // the first of DATA, DATA/BASE and TBLS that cannot be written, with the reason and what
    // to do (a full disk told from a file that may not be written); empty when all are
    // sound. A journal left by a cut-short write is rolled back first: that file is whole.
    QString DatabaseProblem(const QString& stationData) const;

private:
    QString m_dataRoot;
    QString m_keyFilePath;
};
