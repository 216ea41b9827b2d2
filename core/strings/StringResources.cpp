/*
 * Fetches strings and lists from a loaded string library and tells the user in a message box when
 * a step fails. The three list loaders share ReadListResource, which opens the resource, has its
 * bytes parsed, lets the caller's function fill the list and closes it again. LoadStringLibrary
 * comes first; a failed handle may be passed on, since the readers test it themselves.
 */
#include "StringResources.h"

#include "StringListFormat.h"
#include "ui/MessageBoxes.h"

#include <vector>

namespace {

const QString kNotInitialized = QStringLiteral("String resource table not initialized.");

// Opens the resource, hands its lines to fill and closes it again.
template <typename Fill>
bool ReadListResource(const StringLibrary& library, const QString& name, const QString& type, QStringList& list,
                      Fill fill)
{
    StringResource resource;
    QByteArray text;
    // Also empties list, so the entries that fill appends start from nothing and a failure leaves
    // no old ones.
    if (!OpenStringResource(library, resource, text, name, type, list))
        return false;
    fill(ParseStringListLines(text));
    CloseStringResource(resource);
    return true;
}

} // namespace

QString StringLibraryFileName(const QString& fileName)
{
    // The four characters cut are .DLL in either case; the rest keeps its case, which matters
    // where file names are case-sensitive.
    if (fileName.endsWith(QStringLiteral(".DLL"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4) + QStringLiteral(".so");
    return fileName;
}

StringLibrary LoadStringLibrary(const QString& folder, const QString& fileName)
{
    // No separator is put in, so folder must end with one.
    const QString path = folder + StringLibraryFileName(fileName);
    StringLibrary library;
    if (!library.Load(path))
        ShowMessageOk(QStringLiteral("Unable to load ") + path, mtError);
    return library;
}

int GetResourceString(const StringLibrary& library, int id, QString& buffer, int maxLength)
{
    buffer.clear();
    if (!library.IsLoaded()) {
        ShowMessage(kNotInitialized);
        return 0;
    }
    // No room even for the terminating NUL: an empty buffer and 0, this time without a box.
    if (maxLength < 1)
        return 0;
    std::vector<char> bytes(static_cast<size_t>(maxLength), '\0');
    int length = library.LoadString(id, bytes.data(), maxLength);
    // A length of 0 counts as missing, so an empty string would be reported too.
    if (length <= 0) {
        ShowMessage(QString::asprintf("String resource %d not found.", id));
        return 0;
    }
    // Never trust the library past the buffer it was given.
    if (length > maxLength - 1)
        length = maxLength - 1;
    buffer = DecodeWindows1252(QByteArray(bytes.data(), length));
    // Bytes and characters agree here, as Windows-1252 uses one byte for each.
    return length;
}

bool OpenStringResource(const StringLibrary& library, StringResource& resource, QByteArray& text,
                        const QString& name, const QString& type, QStringList& list)
{
    list.clear();
    text.clear();
    // Cleared before the first test, so on each failure the caller finds empty outputs rather than
    // those of an earlier call.
    resource = StringResource();
    if (!library.IsLoaded()) {
        ShowMessage(kNotInitialized);
        return false;
    }
    resource.resource = library.FindResource(name, type);
    if (resource.resource == 0) {
        ShowMessage(QStringLiteral("Could not find the string resource."));
        return false;
    }
    resource.size = library.SizeofResource(resource.resource);
    if (resource.size <= 0) {
        resource = StringResource();
        ShowMessage(QStringLiteral("No strings to load - size = 0."));
        return false;
    }
    resource.loaded = library.LoadResource(resource.resource);
    if (resource.loaded == 0) {
        resource = StringResource();
        ShowMessage(QStringLiteral("String resource load failure"));
        return false;
    }
    // Points into the library's own memory and holds only while the library stays loaded, unlike
    // text.
    resource.data = library.LockResource(resource.loaded);
    if (resource.data == nullptr) {
        CloseStringResource(resource);
        ShowMessage(QStringLiteral("String resource lock failure"));
        return false;
    }
    // A copy, so that the text outlives the library.
    text = QByteArray(reinterpret_cast<const char*>(resource.data), resource.size);
    return true;
}

void CloseStringResource(StringResource& resource)
{
    // The libraries keep their resources in their image: nothing to hand back.
    resource = StringResource();
}

bool LoadCodeListResource(const StringLibrary& library, const QString& name, const QString& type,
                          bool codeAndDescription, bool descriptionFirst, QChar separator, QStringList& list)
{
    return ReadListResource(library, name, type, list, [&](const QList<QByteArray>& lines) {
        // Flag column 0 is below 1, so the lines are read without flags. With a null separator
        // nothing is added, yet the result is true because the resource did open.
        AddCodeListEntries(lines, 0, codeAndDescription, descriptionFirst, separator, list);
    });
}

bool LoadCodeListResourceEx(const StringLibrary& library, const QString& name, const QString& type,
                            int flagColumn, bool codeAndDescription, bool descriptionFirst, QChar separator,
                            QStringList& list)
{
    return ReadListResource(library, name, type, list, [&](const QList<QByteArray>& lines) {
        AddCodeListEntries(lines, flagColumn, codeAndDescription, descriptionFirst, separator, list);
    });
}

bool LoadTextListResource(const StringLibrary& library, const QString& name, const QString& type,
                          QChar separator, QStringList& list)
{
    return ReadListResource(library, name, type, list,
                            [&](const QList<QByteArray>& lines) { AddTextListEntries(lines, separator, list); });
}

void FreeStringLibrary(StringLibrary& library)
{
    // Only this handle lets go; the library stays loaded while another copy holds it.
    library.Free();
}
