#pragma once
// File and drive helpers.

#include <QByteArray>
#include <QChar>
#include <QString>

class QSaveFile;

// Every file the program rewrites is saved whole through a QSaveFile opened with
// QIODevice::Unbuffered (so a short write shows in the count written) and committed by
// CommitVerified, which renames it over the old file only when the bytes on disk are
// the bytes written. A buffered QSaveFile can report a write cut short by a full disk
// or a size limit as done and rename the truncated file over the good one.
// False (the old file untouched, the temporary file still to be cancelled) when the
// size is off or the rename fails.
bool CommitVerified(QSaveFile& file, qint64 bytesWritten);

// True when the drive can be read. Drive letters stand for Windows drives: "C" is the
// root file system; every other letter is a drive this station does not have (false).
// A letter outside A..Z (after upper-casing) raises EConvertError("Not a valid drive
// letter"). Lets window messages through before and after.
bool IsDriveReady(QChar drive);

// Copies the file; when the destination is a folder, the source's file name is added
// to it. Copies in chunks of 8192 bytes and lets window messages through between them.
// The copy is written to a temporary file beside the destination and renamed over it
// when complete, so a failed copy leaves the destination as it was. Failures raise
// EInOutError: "Cannot open file <source>", "Cannot create file <destination>", or the
// system's message when a read or write fails.
void CopyFileToFolder(const QString& sourceFile, const QString& destination);

// The whole content of the file. Failures raise EInOutError: "Cannot open file <path>"
// (code 2 when the file does not exist, else 5), or "Cannot read file <path>: <reason>"
// (code 1000).
QByteArray ReadWholeFile(const QString& path);

// Deletes every file of the folder (not its subfolders); failures are ignored.
void DeleteFolderFiles(const QString& folder);

// Results of ShellExecuteDocument: above 32 on success, else the reason.
constexpr int ShellFileNotFound = 2;
constexpr int ShellNoAssociation = 31;
constexpr int ShellOk = 33;

// Opens the document with the desktop's handler. Only the verb "open" (or none) and
// only http/https addresses and existing local files are opened; anything else is
// refused (ShellNoAssociation; ShellFileNotFound for a missing local file). The show
// command is left to the desktop.
int ShellExecuteDocument(const QString& verb, const QString& file, int showCommand = 0);

// True when a name taken from data can be used as one part of a path: not empty, not
// ".", and without "/", "\", ".." or NUL.
bool IsSafePathPart(const QString& part);
