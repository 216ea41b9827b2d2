#pragma once
// The calls of the two string-resource libraries (KELBCOMST, PELLOXSTR). Both export the
// same plain C functions; the program loads each library on its own and looks the
// functions up by name. The steps mirror the resource calls of the program's original
// platform: find a resource, ask its size, load it, lock it to reach its bytes.

#if defined(__GNUC__)
#define KELB_STRINGS_EXPORT __attribute__((visibility("default")))
#else
#define KELB_STRINGS_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The resource of that name and type (ASCII, case ignored): a resource number above 0,
// or 0 when the library holds none.
KELB_STRINGS_EXPORT int kelb_find_resource(const char* name, const char* type);

// The size in bytes of a found resource; 0 for an unknown number.
KELB_STRINGS_EXPORT int kelb_sizeof_resource(int resource);

// Loads a found resource: a loaded handle above 0, or 0 when it cannot be loaded.
KELB_STRINGS_EXPORT int kelb_load_resource(int resource);

// The bytes of a loaded resource (valid while the library stays loaded), or a null
// pointer when it cannot be locked.
KELB_STRINGS_EXPORT const unsigned char* kelb_lock_resource(int loaded);

// Copies string id into buffer: at most max - 1 bytes followed by a NUL. Returns the
// number of bytes copied, 0 when the string does not exist (or max is below 1).
KELB_STRINGS_EXPORT int kelb_load_string(int id, char* buffer, int max);

#ifdef __cplusplus
}
#endif

// Names of the functions, for the look-up.
#define KELB_FIND_RESOURCE_NAME "kelb_find_resource"
#define KELB_SIZEOF_RESOURCE_NAME "kelb_sizeof_resource"
#define KELB_LOAD_RESOURCE_NAME "kelb_load_resource"
#define KELB_LOCK_RESOURCE_NAME "kelb_lock_resource"
#define KELB_LOAD_STRING_NAME "kelb_load_string"

typedef int (*KelbFindResourceFn)(const char*, const char*);
typedef int (*KelbSizeofResourceFn)(int);
typedef int (*KelbLoadResourceFn)(int);
typedef const unsigned char* (*KelbLockResourceFn)(int);
typedef int (*KelbLoadStringFn)(int, char*, int);
