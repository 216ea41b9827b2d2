// TESTSTR.so: a string-resource library whose resources fail at each step of opening,
// plus a resource without end mark and a few strings.
//   MISSING   not found          EMPTY    size 0
//   NOLOAD    cannot be loaded    NOLOCK   cannot be locked
//   NOENDMARK two lines, no byte 26 at the end

#include "KelbStringResources.h"

#include <cstring>

namespace {

enum Resource { kNone, kEmpty, kNoLoad, kNoLock, kNoEndMark };

const unsigned char kNoEndMarkText[] = {'A', 'A', ',', 'O', 'N', 'E', '\r', '\n', 'B', 'B', ',', 'T', 'W', 'O'};
const unsigned char kSomeText[] = {'X', 26};

struct String {
    int id;
    const char* text;
};
const String kStrings[] = {
    {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {2, "\x80 5 caf\xe9"},
};

} // namespace

extern "C" {

int kelb_find_resource(const char* name, const char* type)
{
    if (std::strcmp(type, "STRINGLIST") != 0)
        return kNone;
    if (std::strcmp(name, "EMPTY") == 0)
        return kEmpty;
    if (std::strcmp(name, "NOLOAD") == 0)
        return kNoLoad;
    if (std::strcmp(name, "NOLOCK") == 0)
        return kNoLock;
    if (std::strcmp(name, "NOENDMARK") == 0)
        return kNoEndMark;
    return kNone;
}

int kelb_sizeof_resource(int resource)
{
    switch (resource) {
    case kEmpty:
        return 0;
    case kNoEndMark:
        return static_cast<int>(sizeof kNoEndMarkText);
    default:
        return static_cast<int>(sizeof kSomeText);
    }
}

int kelb_load_resource(int resource)
{
    return resource == kNoLoad ? 0 : resource;
}

const unsigned char* kelb_lock_resource(int loaded)
{
    if (loaded == kNoLock)
        return nullptr;
    return loaded == kNoEndMark ? kNoEndMarkText : kSomeText;
}

int kelb_load_string(int id, char* buffer, int max)
{
    if (buffer == nullptr || max < 1)
        return 0;
    buffer[0] = '\0';
    for (const String& string : kStrings) {
        if (string.id != id)
            continue;
        int length = static_cast<int>(std::strlen(string.text));
        if (length > max - 1)
            length = max - 1;
        std::memcpy(buffer, string.text, static_cast<size_t>(length));
        buffer[length] = '\0';
        return length;
    }
    return 0;
}

} // extern "C"
