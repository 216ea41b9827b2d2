// The exported calls of a string-resource library, over the tables its resource
// compiler wrote (StringTables.h).

#include "KelbStringResources.h"
#include "StringTables.h"

#include <cstring>

namespace {

// Serves resources and strings from constant tables by linear search. A resource number is its
// table position plus one, which leaves 0 to mean "none"; find yields the number, load hands the
// same number back as the handle, and lock turns it into a pointer into the table's data. Strings
// are instead copied into the caller's buffer.
bool SameAsciiName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

// The shared range check: with three resources, 1 to 3 give entries 0 to 2, and 0 or 4 gives null.
const KelbResourceEntry* Entry(int resource)
{
    if (resource < 1 || resource > kelbResourceCount)
        return nullptr;
    return &kelbResources[resource - 1];
}

} // namespace

extern "C" {

int kelb_find_resource(const char* name, const char* type)
{
    if (name == nullptr || type == nullptr)
        return 0;
    for (int i = 0; i < kelbResourceCount; ++i) {
        if (SameAsciiName(kelbResources[i].name, name) && SameAsciiName(kelbResources[i].type, type))
            return i + 1;
    }
    return 0;
}

int kelb_sizeof_resource(int resource)
{
    const KelbResourceEntry* entry = Entry(resource);
    return entry != nullptr ? entry->size : 0;
}

int kelb_load_resource(int resource)
{
    // The bytes lie in the library image; loading only checks the number.
    return Entry(resource) != nullptr ? resource : 0;
}

const unsigned char* kelb_lock_resource(int loaded)
{
    const KelbResourceEntry* entry = Entry(loaded);
    return entry != nullptr ? entry->data : nullptr;
}

int kelb_load_string(int id, char* buffer, int max)
{
    if (buffer == nullptr || max < 1)
        return 0;
    // Leaves an empty string behind when the id is not found.
    buffer[0] = '\0';
    for (int i = 0; i < kelbStringCount; ++i) {
        if (kelbStrings[i].id != id)
            continue;
        int length = kelbStrings[i].length;
        // Keeps room for the NUL: nine bytes with max 5 are cut to four, and 4 is returned.
        if (length > max - 1)
            length = max - 1;
        std::memcpy(buffer, kelbStrings[i].text, static_cast<size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    return 0;
}

} // extern "C"
