#pragma once
// Trellan: the deal-file translator. It turns a deal file of the line-oriented format
// described in README.md into an XML document, following a translation file that names
// the document, the record and the fields of each line.
//
// The library Trellan.so lies in the program folder and is loaded at run time; these are
// its exports. A translator is used by four calls in this order: the translation file,
// the deal file's text, the option, the result. Texts are UTF-16 (wide) and not
// zero-terminated: each comes with its length in code units.
//
// Every call gives 0 on success and a number above 0 on failure; TrellanLastError then
// tells why (valid until the next call on the same translator).

#include <cstddef>

extern "C" {

struct TrellanTranslator;

// Option: blanks around each value are removed.
inline constexpr int TrellanOptionTrim = 1;

TrellanTranslator* TrellanCreate();
void TrellanDestroy(TrellanTranslator* translator);
// The translation file by its path; it is read at once.
int TrellanSetTranslationFile(TrellanTranslator* translator, const char16_t* path, std::size_t length);
int TrellanSetInput(TrellanTranslator* translator, const char16_t* text, std::size_t length);
int TrellanSetOption(TrellanTranslator* translator, int option);
// The XML document; *result is the translator's own and stays valid until the next call.
int TrellanGetResult(TrellanTranslator* translator, const char16_t** result, std::size_t* length);
// Why the last call failed; an empty text after a success.
const char16_t* TrellanLastError(TrellanTranslator* translator, std::size_t* length);

using TrellanCreateFn = TrellanTranslator* (*)();
using TrellanDestroyFn = void (*)(TrellanTranslator*);
using TrellanSetTextFn = int (*)(TrellanTranslator*, const char16_t*, std::size_t);
using TrellanSetOptionFn = int (*)(TrellanTranslator*, int);
using TrellanGetResultFn = int (*)(TrellanTranslator*, const char16_t**, std::size_t*);
using TrellanLastErrorFn = const char16_t* (*)(TrellanTranslator*, std::size_t*);
}
