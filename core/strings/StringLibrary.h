#pragma once
// A loaded string-resource library (KELBCOMST.so, PELLOXSTR.so): the handle the
// string-resource routines take. A default-constructed handle, or one whose load failed,
// is the failed handle (the original's handle value below 32). Copies share the loaded
// library; it is unloaded when the last copy is freed or destroyed.

#include <QString>
#include <memory>

class StringLibrary {
public:
    StringLibrary() = default;

    // Loads the library file and looks up its calls; false (and a failed handle) when
    // the file cannot be loaded or lacks one of the calls.
    bool Load(const QString& path);
    // Lets go of the library; the handle becomes a failed one.
    void Free();

    bool IsLoaded() const { return m_loaded != nullptr; }
    QString FileName() const;
    // Why the last Load failed.
    QString ErrorString() const { return m_error; }

    // The library's calls; each answers as a missing resource on a failed handle.
    int FindResource(const QString& name, const QString& type) const;
    int SizeofResource(int resource) const;
    int LoadResource(int resource) const;
    const unsigned char* LockResource(int loaded) const;
    int LoadString(int id, char* buffer, int max) const;

private:
    struct Loaded;
    std::shared_ptr<Loaded> m_loaded;
    QString m_error;
};
