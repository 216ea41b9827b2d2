#pragma once
// The loader of the two outside string-resource libraries, KELBCOMST and PELLOXSTR,
// which lie in the program folder: numbered strings and the STRINGLIST code and text
// lists (line forms in StringListFormat.h). Failures are reported in message boxes and
// leave the text or list empty; none of them stops the caller.

#include "StringLibrary.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// The resource type of every list.
inline constexpr char kStringListType[] = "STRINGLIST";

// An opened resource (OpenStringResource until CloseStringResource).
struct StringResource {
    int resource = 0;
    int loaded = 0;
    const unsigned char* data = nullptr;
    int size = 0;
};

// The file that stands for a library's Windows name in the program folder: a final
// ".DLL" becomes ".so" ("KELBCOMST.DLL" -> "KELBCOMST.so"); any other name is kept.
QString StringLibraryFileName(const QString& fileName);

// Loads folder + file name (mapped as above). On failure shows "Unable to load "
// followed by the folder and the file that was tried (error box) and returns the failed
// handle; the caller goes on either way.
StringLibrary LoadStringLibrary(const QString& folder, const QString& fileName);

// Loads string id into buffer, reading at most maxLength - 1 characters (maxLength counts
// the terminating NUL of the original buffer), and returns its length. A failed handle
// shows "String resource table not initialized.", a missing string "String resource %d
// not found." (plain boxes); both return 0 with an empty buffer.
int GetResourceString(const StringLibrary& library, int id, QString& buffer, int maxLength);

// Empties list, then finds, loads and locks the resource and copies its bytes into text.
// Each failure shows its plain box, leaves text empty and returns false:
// "String resource table not initialized.", "Could not find the string resource.",
// "No strings to load - size = 0.", "String resource load failure",
// "String resource lock failure".
bool OpenStringResource(const StringLibrary& library, StringResource& resource, QByteArray& text,
                        const QString& name, const QString& type, QStringList& list);
// Unlocks and releases an opened resource.
void CloseStringResource(StringResource& resource);

// Fills list from a code-list resource (CODE separator DESCRIPTION); false when the
// resource could not be opened (the list is then empty).
bool LoadCodeListResource(const StringLibrary& library, const QString& name, const QString& type,
                          bool codeAndDescription, bool descriptionFirst, QChar separator, QStringList& list);
// The same for a resource whose lines carry flag letters (FLAGS "-" CODE separator
// DESCRIPTION), taking the lines whose letter in flagColumn (1 = first) is "Y".
bool LoadCodeListResourceEx(const StringLibrary& library, const QString& name, const QString& type,
                            int flagColumn, bool codeAndDescription, bool descriptionFirst, QChar separator,
                            QStringList& list);
// Fills list with one entry per line (LEFT, a tab, RIGHT with a separator).
bool LoadTextListResource(const StringLibrary& library, const QString& name, const QString& type,
                          QChar separator, QStringList& list);

// Unloads a library; the handle becomes a failed one.
void FreeStringLibrary(StringLibrary& library);
