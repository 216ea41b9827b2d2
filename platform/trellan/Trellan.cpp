/*
 * Puts the translation rules behind a plain C interface and keeps all state between calls in one
 * heap-allocated handle. Setting the translation file parses it at once, while the input and the
 * option are only stored. The translation itself runs anew on each request for the result, with
 * whatever the handle holds by then. Failure texts pass through Fail, which keeps them for
 * TrellanLastError; a later success empties them.
 */
#include "Trellan.h"

#include "TrellanTranslation.h"

#include <QFile>
#include <QString>

struct TrellanTranslator {
    trellan::Translation translation;
    // False until a file has parsed in full. A failed parse can leave the translation partly
    // filled, and this flag keeps TrellanGetResult from using it.
    bool translationRead = false;
    QString input;
    int option = 0;
    // Kept in the handle because TrellanGetResult hands out a pointer into it.
    QString result;
    QString error;

    int Fail(const QString& text)
    {
        error = text;
        return 1;
    }
    int Succeed()
    {
        error.clear();
        return 0;
    }
};

namespace {

// Copies the code units, so the caller's buffer need not outlive the call. A null pointer gives an
// empty string whatever the length.
QString Text(const char16_t* text, std::size_t length)
{
    return text ? QString(reinterpret_cast<const QChar*>(text), qsizetype(length)) : QString();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) TrellanTranslator* TrellanCreate()
{
    return new TrellanTranslator;
}

__attribute__((visibility("default"))) void TrellanDestroy(TrellanTranslator* translator)
{
    delete translator;
}

__attribute__((visibility("default"))) int TrellanSetTranslationFile(TrellanTranslator* translator,
                                                                     const char16_t* path, std::size_t length)
{
    if (!translator)
        return 1;
    const QString name = Text(path, length);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return translator->Fail(QStringLiteral("The translation file %1 cannot be read.").arg(name));
    // A translation file is a few dozen lines; anything far larger is not one.
    if (file.size() > trellan::MaxTranslationBytes)
        return translator->Fail(QStringLiteral("The translation file %1 is too large.").arg(name));
    QString problem;
    // Cleared before parsing because ReadTranslation overwrites the old translation even when it
    // fails. The refusals above return earlier, so a translation read before them stays in use.
    translator->translationRead = false;
    if (!trellan::ReadTranslation(QString::fromUtf8(file.readAll()), translator->translation, problem))
        return translator->Fail(name + QStringLiteral(": ") + problem);
    translator->translationRead = true;
    return translator->Succeed();
}

__attribute__((visibility("default"))) int TrellanSetInput(TrellanTranslator* translator, const char16_t* text,
                                                           std::size_t length)
{
    if (!translator)
        return 1;
    translator->input = Text(text, length);
    return translator->Succeed();
}

__attribute__((visibility("default"))) int TrellanSetOption(TrellanTranslator* translator, int option)
{
    if (!translator)
        return 1;
    translator->option = option;
    return translator->Succeed();
}

__attribute__((visibility("default"))) int TrellanGetResult(TrellanTranslator* translator, const char16_t** result,
                                                            std::size_t* length)
{
    if (!translator || !result || !length)
        return 1;
    *result = nullptr;
    *length = 0;
    if (!translator->translationRead)
        return translator->Fail(QStringLiteral("No translation file was given."));
    QString problem;
    if (!trellan::Translate(translator->translation, translator->input, translator->option, translator->result,
                            problem)) {
        // Translate stops at the first bad line with the earlier records already written; clearing
        // drops that partial document.
        translator->result.clear();
        return translator->Fail(problem);
    }
    *result = reinterpret_cast<const char16_t*>(translator->result.utf16());
    *length = std::size_t(translator->result.size());
    return translator->Succeed();
}

__attribute__((visibility("default"))) const char16_t* TrellanLastError(TrellanTranslator* translator,
                                                                        std::size_t* length)
{
    if (!translator) {
        if (length)
            *length = 0;
        return u"";
    }
    if (length)
        *length = std::size_t(translator->error.size());
    return reinterpret_cast<const char16_t*>(translator->error.utf16());
}
}
