/*
 * Wraps a shared library opened at run time and passes resource calls on to five functions looked
 * up in it by name. Load fills one Loaded block, which copies of the handle share; without it each
 * resource call answers 0 or null. A list is fetched by FindResource, then LoadResource with its
 * number, then LockResource with what that gave.
 */
#include "StringLibrary.h"

#include "KelbStringResources.h"

#include <QLibrary>

struct StringLibrary::Loaded {
    QLibrary library;
    KelbFindResourceFn findResource = nullptr;
    KelbSizeofResourceFn sizeofResource = nullptr;
    KelbLoadResourceFn loadResource = nullptr;
    KelbLockResourceFn lockResource = nullptr;
    KelbLoadStringFn loadString = nullptr;

    // QLibrary does not unload by itself when destroyed, so it is done here, once the last handle
    // lets go or Load gives up. Pointers into the library, such as those from LockResource, are
    // then invalid.
    ~Loaded() { library.unload(); }
};

bool StringLibrary::Load(const QString& path)
{
    // Dropped first, so a failed Load never leaves the old library in this handle; other copies
    // keep it.
    m_loaded.reset();
    m_error.clear();
    auto loaded = std::make_shared<Loaded>();
    loaded->library.setFileName(path);
    if (!loaded->library.load()) {
        m_error = loaded->library.errorString();
        return false;
    }
    loaded->findResource = reinterpret_cast<KelbFindResourceFn>(loaded->library.resolve(KELB_FIND_RESOURCE_NAME));
    loaded->sizeofResource =
        reinterpret_cast<KelbSizeofResourceFn>(loaded->library.resolve(KELB_SIZEOF_RESOURCE_NAME));
    loaded->loadResource = reinterpret_cast<KelbLoadResourceFn>(loaded->library.resolve(KELB_LOAD_RESOURCE_NAME));
    loaded->lockResource = reinterpret_cast<KelbLockResourceFn>(loaded->library.resolve(KELB_LOCK_RESOURCE_NAME));
    loaded->loadString = reinterpret_cast<KelbLoadStringFn>(loaded->library.resolve(KELB_LOAD_STRING_NAME));
    if (!loaded->findResource || !loaded->sizeofResource || !loaded->loadResource || !loaded->lockResource
        || !loaded->loadString) {
        m_error = QStringLiteral("not a string-resource library");
        return false;
    }
    // Set only once all five functions are found, so the calls below need to test m_loaded alone.
    m_loaded = std::move(loaded);
    return true;
}

void StringLibrary::Free()
{
    m_loaded.reset();
}

QString StringLibrary::FileName() const
{
    return m_loaded ? m_loaded->library.fileName() : QString();
}

int StringLibrary::FindResource(const QString& name, const QString& type) const
{
    if (!m_loaded)
        return 0;
    const QByteArray nameBytes = name.toLatin1();
    const QByteArray typeBytes = type.toLatin1();
    return m_loaded->findResource(nameBytes.constData(), typeBytes.constData());
}

int StringLibrary::SizeofResource(int resource) const
{
    return m_loaded ? m_loaded->sizeofResource(resource) : 0;
}

int StringLibrary::LoadResource(int resource) const
{
    return m_loaded ? m_loaded->loadResource(resource) : 0;
}

const unsigned char* StringLibrary::LockResource(int loaded) const
{
    return m_loaded ? m_loaded->lockResource(loaded) : nullptr;
}

int StringLibrary::LoadString(int id, char* buffer, int max) const
{
    return m_loaded ? m_loaded->loadString(id, buffer, max) : 0;
}
