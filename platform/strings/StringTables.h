#pragma once
// The tables a string-resource library is made of. The resource compiler writes them
// from the library's text files; StringLibraryExports.cpp serves them.

struct KelbResourceEntry {
    const char* name;
    const char* type;
    const unsigned char* data;
    int size;
};

struct KelbStringEntry {
    int id;
    const unsigned char* text;
    int length;
};

extern const KelbResourceEntry kelbResources[];
extern const int kelbResourceCount;
extern const KelbStringEntry kelbStrings[];
extern const int kelbStringCount;
