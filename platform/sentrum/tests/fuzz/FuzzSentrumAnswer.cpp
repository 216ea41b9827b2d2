// Fuzz target: any bytes as the body of a web service's answer, taken by the client's
// export of one of the six services (the first byte picks the service, modulo 6). The
// answer comes from the simulator over loopback HTTP, so the whole client reads it.
// Whatever the bytes:
// - the call ends normally or with SentrumError, never another way;
// - a call that fails leaves the request's slots as they were;
// - every file the answer brings lies where the program expects it: the named files in
//   the current folder, fetched documents straight inside the request's folder.

#include "FuzzSupport.h"

#include "Sentrum.h"
#include "SentrumProtocol.h"
#include "SentrumSimulator.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace sentrum;

namespace {

struct Harness {
    QTemporaryDir folder{FuzzScratchTemplate(QStringLiteral("fuzz_sentrum_answer"))};
    SentrumSimulator simulator;

    Harness()
    {
        Check(folder.isValid() && simulator.Listen(0));
        ClientSettings settings;
        settings.address = simulator.Address();
        settings.timeoutMs = 10000;
        // The reader takes a buffer of the cap's size for every answer; a cap above the
        // longest input keeps the fuzzing fast and reads every input whole.
        settings.maxAnswerBytes = 1 << 20;
        Configure(settings);
        Check(QDir::setCurrent(folder.path()));
    }

    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
};

constexpr Service kServices[] = {Service::Authentication, Service::NMVTIS,        Service::Vintelligence,
                                 Service::JEXPostZnZ,     Service::DVXDealImport, Service::DocImageService};

void Call(Request& request)
{
    switch (request.GetService()) {
    case Service::Authentication:
        return Authentication(request);
    case Service::NMVTIS:
        return NMVTIS(request);
    case Service::Vintelligence:
        return Vintelligence(request);
    case Service::JEXPostZnZ:
        return JEXPostZnZ(request);
    case Service::DVXDealImport:
        return DVXDealImport(request);
    case Service::DocImageService:
        return DocImageService(request);
    }
}

QStringList SlotValues(const Request& request)
{
    QStringList values;
    for (int n = 1; n <= request.SlotCount(); ++n)
        values << request.Slot(n);
    return values;
}

// True when every file lies in the folder itself or straight inside its "bundle" folder.
bool FilesInPlace(const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString parent = QFileInfo(it.next()).canonicalPath();
        if (parent != root && parent != root + QStringLiteral("/bundle"))
            return false;
    }
    return true;
}

void Empty(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    static Harness harness;
    if (size == 0)
        return 0;
    const Service service = kServices[bytes[0] % std::size(kServices)];
    harness.simulator.Script(service, ScriptedAnswer::Raw(FuzzBytes(bytes + 1, size - 1)));

    Request request(service, ServiceSlotCount(service));
    for (int n = 1; n <= request.SlotCount(); ++n)
        request.SetSlot(n, QStringLiteral("S%1").arg(n));
    if (service == Service::JEXPostZnZ) {
        Check(WriteFuzzFile(harness.Path(QStringLiteral("posting.xml")), "<posting/>"));
        request.SetSlot(20, harness.Path(QStringLiteral("posting.xml")));
        request.SetSlot(21, harness.Path(QStringLiteral("reply.xml")));
    } else if (service == Service::DocImageService) {
        request.SetOperation(static_cast<quint8>(DocOperation::Fetch));
        request.SetSlot(23, harness.Path(QStringLiteral("bundle")));
    }
    const QStringList before = SlotValues(request);
    try {
        Call(request);
    } catch (const SentrumError&) {
        Check(SlotValues(request) == before);
    }
    Check(FilesInPlace(harness.folder.path()));
    Empty(harness.folder.path());
    // No event loop runs between calls: the closed connections are freed here.
    harness.simulator.ClearReceived();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
