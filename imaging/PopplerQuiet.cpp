#include "PopplerQuiet.h"

#include <poppler-qt6.h>
#include <poppler-version.h>

#include <memory>

// Poppler's core library, underneath its Qt binding, installs no headers of its own here.
// These are its declarations of the few names used below (Error.h and GlobalParams.h);
// a changed signature of a function no longer links, but a changed type of the global
// would not be seen. They are used only with the releases whose declarations these are
// (the global has been a std::unique_ptr since 0.83; 22.12 is the one built and tested
// here): with any other, messages go to the binding's debug function, as before, which
// is slower with a broken file but safe.
#define ZARN_POPPLER_CORE_KNOWN (POPPLER_VERSION_MAJOR >= 21 && POPPLER_VERSION_MAJOR <= 25)

#if ZARN_POPPLER_CORE_KNOWN
enum ErrorCategory : int;
using ErrorCallback = void (*)(ErrorCategory category, long long pos, const char* message);
void setErrorCallback(ErrorCallback callback);

class GlobalParams {
public:
    void setErrQuiet(bool quiet);
};
extern std::unique_ptr<GlobalParams> globalParams;
#endif

namespace docimage {

namespace {

void Discard(const QString&, const QVariant&) {}

// A document of no pages.
const char kEmptyPdf[] = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                         "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
                         "trailer<</Root 1 0 R>>\n%%EOF\n";

} // namespace

void QuietPoppler()
{
    // The binding gives each message to its debug function, after Poppler has formatted it
    // and the binding has made a QString of it: with no callback and the quiet flag,
    // Poppler drops a message before formatting it. Both live as long as the parameters,
    // which Poppler frees with its last open document: one held open keeps them.
    static const std::unique_ptr<Poppler::Document> held = [] {
        Poppler::setDebugErrorFunction(Discard, QVariant());
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(QByteArray(kEmptyPdf));
#if ZARN_POPPLER_CORE_KNOWN
        if (document && globalParams) {
            setErrorCallback(nullptr);
            globalParams->setErrQuiet(true);
        }
#endif
        return document;
    }();
}

} // namespace docimage
