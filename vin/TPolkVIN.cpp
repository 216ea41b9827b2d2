/*
 * Decodes a VIN by calling one of two functions of a library in the POLK folder, exchanging
 * fixed-width byte records with it. Decode loads the library at first use, builds the request,
 * makes the call and takes the answer apart into a TPolkVehicle. The library reads its settings
 * from the current folder, so the program folder is made current for that, either by Decode itself
 * or by a Run object held over several calls.
 */
#include "TPolkVIN.h"

#include "RlPolk.h"
#include "settings/IniFile.h"

#include "env/EInOutError.h"

#include <QFile>
#include <QLibrary>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRequestSize = kRlPolkRequestSize;
constexpr int kAnswerSize = kRlPolkAnswerSize;

// A value longer than its field is cut, a shorter one leaves the blanks already there, and a
// character above 255 becomes a question mark, so one character always takes one byte.
void PutField(QByteArray& bytes, int offset, const QString& value, int width)
{
    const qsizetype length = std::min<qsizetype>(value.size(), width);
    for (qsizetype i = 0; i < length; ++i)
        bytes[offset + i] = value.at(i).unicode() < 256 ? char(value.at(i).unicode()) : '?';
}

QString Field(const QByteArray& answer, int offset, int width)
{
    return QString::fromLatin1(answer.constData() + offset, width);
}

} // namespace

QByteArray BuildPolkRequest(const QString& type, const QString& make, const QString& year, const QString& vin)
{
    // The fields take bytes 0, 1 to 5, 6 to 7 and 8 to 24, with a zero byte at 25. A year of "98"
    // fits; "1998" would be cut to "19". The 26 extra bytes make index 25 valid whatever the size
    // constant is.
    QByteArray request(kRequestSize + 26, ' ');
    PutField(request, 0, type, 1);
    PutField(request, 1, make, 5);
    PutField(request, 6, year, 2);
    PutField(request, 8, vin, 17);
    request[25] = '\0';
    return request;
}

char ReturnInfoLetter(TReturnInfo info)
{
    switch (info) {
    case TReturnInfo::riIfNoErrors:
        return 'X';
    case TReturnInfo::riNever:
        return 'N';
    case TReturnInfo::riAlways:
        break;
    }
    return 'B';
}

void ReadPolkAnswer(const QByteArray& bytes, TPolkVehicle& vehicle)
{
    QByteArray answer = bytes.left(kAnswerSize);
    // A short answer is filled up with blanks, so fields past its end read as blanks.
    if (answer.size() < kAnswerSize)
        answer.append(QByteArray(kAnswerSize - answer.size(), ' '));
    vehicle.answer = answer;
    vehicle.type = Field(answer, 0, 1);
    vehicle.make = Field(answer, 1, 5);
    vehicle.year = Field(answer, 6, 2);
    vehicle.vin = Field(answer, 8, 17);
    vehicle.errorCode = Field(answer, 25, 20);
    vehicle.serialText = Field(answer, 46, 17);
    const char letter = answer.at(63);
    vehicle.returnInfo = letter == 'X' ? TReturnInfo::riIfNoErrors
                         : letter == 'N' ? TReturnInfo::riNever
                                         : TReturnInfo::riAlways;
    // Cleared first, so that nothing of an earlier vehicle is left when the type is unknown.
    vehicle.series.clear();
    vehicle.model.clear();
    vehicle.price.clear();
    vehicle.cylinders.clear();
    vehicle.body.clear();
    vehicle.fuel.clear();
    // The same bytes mean different things for each type: the price starts at 67 for P and M but
    // at 84 for T.
    if (vehicle.type == QLatin1String("P")) {
        vehicle.series = Field(answer, 64, 3);
        vehicle.model = vehicle.series;
        vehicle.price = Field(answer, 67, 5);
        vehicle.cylinders = Field(answer, 95, 2);
        vehicle.body = Field(answer, 90, 2);
        vehicle.fuel = Field(answer, 98, 1);
    } else if (vehicle.type == QLatin1String("T")) {
        vehicle.series = Field(answer, 78, 3);
        vehicle.model = Field(answer, 81, 3);
        vehicle.price = Field(answer, 84, 5);
        vehicle.cylinders = Field(answer, 72, 2);
        vehicle.body = Field(answer, 64, 2);
        vehicle.fuel = Field(answer, 74, 1);
    } else if (vehicle.type == QLatin1String("M")) {
        vehicle.model = Field(answer, 64, 3);
        vehicle.price = Field(answer, 67, 5);
        vehicle.cylinders = Field(answer, 82, 2);
        vehicle.body = Field(answer, 80, 2);
        vehicle.series = vehicle.body;
        vehicle.fuel = QStringLiteral("G");
    } else {
        // A kind the program does not know: nothing of the vehicle is taken.
        vehicle.make.clear();
        vehicle.year.clear();
    }
}

void WritePolkDataPath(const QString& programFolder, const QString& path)
{
    // The file name is appended directly, so programFolder must end with a slash.
    IniFile(programFolder + QStringLiteral("RLPOLK.INI")).WriteString(QStringLiteral("RLPOLK"), QStringLiteral("DataPath"), path);
}

TPolkVIN::TPolkVIN(const QString& programFolder, const QString& polkFolder)
    : m_programFolder(programFolder)
    , m_currentPath(polkFolder.isEmpty() ? programFolder + QStringLiteral("POLK/") : polkFolder)
    , m_programFolderName(QFile::encodeName(programFolder))
{
    WritePolkDataPath(m_programFolder, m_currentPath);
}

TPolkVIN::~TPolkVIN()
{
    // Deleting a QLibrary does not unload it, so this is done by hand.
    if (m_library)
        m_library->unload();
}

void TPolkVIN::Load()
{
    // m_microvin doubles as the mark of a loaded library. It is set only after both functions are
    // found, so a failed attempt leaves it unset and the next call tries again.
    if (m_microvin)
        return;
    auto library = std::make_unique<QLibrary>(m_currentPath + QStringLiteral("RLPOLK.so"));
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load())
        throw EDLLLoadError(QStringLiteral("Unable to load RLPOLK.DLL"));
    using Call = void (*)(const char*, char*, const char*);
    auto microvin = reinterpret_cast<Call>(library->resolve("microvin"));
    auto csub = reinterpret_cast<Call>(library->resolve("csub"));
    if (!microvin || !csub)
        throw EDLLLoadError(QStringLiteral("Unable to load RLPOLK.DLL"));
    m_library = std::move(library);
    m_microvin = microvin;
    m_settingsRead = false;
    m_csub = csub;
}

TPolkVIN::Folder::~Folder()
{
    if (fd >= 0)
        ::close(fd);
}

void TPolkVIN::Folder::Open(const char* path)
{
    if (fd >= 0)
        ::close(fd);
    fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool TPolkVIN::EnterProgramFolder(QByteArray& previous)
{
    // The library finds RLPOLK.INI in the current folder. Both folders are held open, so
    // that moving between them costs no path search.
    char name[PATH_MAX];
    if (!::getcwd(name, sizeof name))
        throw EInOutError(EInOutError::CodeFromErrno(errno, QString()), QStringLiteral("The current folder is unknown"));
    previous = name;
    if (m_previousName != previous) {
        m_previous.Open(name);
        m_previousName = previous;
    }
    if (m_program.fd < 0)
        m_program.Open(m_programFolderName.constData());
    // The way back is checked before moving. On false the current folder has not changed, and
    // LeaveProgramFolder must not be called.
    return m_previous.fd >= 0 && ::fchdir(m_program.fd) == 0;
}

void TPolkVIN::LeaveProgramFolder(const QByteArray& previous)
{
    if (::fchdir(m_previous.fd) != 0)
        throw EInOutError(EInOutError::CodeFromErrno(errno, QString::fromLocal8Bit(previous)),
                          QStringLiteral("Unable to return to the folder ") + QString::fromLocal8Bit(previous));
}

TPolkVIN::Run::Run(TPolkVIN& decoder) : m_decoder(decoder)
{
    QByteArray previous;
    // Only the outermost Run moves; an inner one finds m_runs above 0. The count rises after the
    // move, so an exception from it leaves the count as it was.
    m_moved = m_decoder.m_runs == 0 && m_decoder.EnterProgramFolder(previous);
    ++m_decoder.m_runs;
}

TPolkVIN::Run::~Run()
{
    --m_decoder.m_runs;
    if (m_moved)
        ::fchdir(m_decoder.m_previous.fd);
}

void TPolkVIN::Decode(const QString& type, const QString& make, TPolkVehicle& vehicle, TReturnInfo info,
                      const QString& vin, const QString& year)
{
    Load();
    const QByteArray request = BuildPolkRequest(type, make, year, vin);
    QByteArray answer(kAnswerSize, ' ');
    const char mode[2] = {ReturnInfoLetter(info), '\0'};
    // The library reads RLPOLK.INI from the current folder at its first call after it is
    // loaded; only that call needs the program folder current.
    QByteArray previous;
    // Without a Run, the first decode after loading moves; later ones skip it, as m_settingsRead
    // is set. If the move fails, the mark stays unset and the next decode tries again.
    const bool moved = m_runs == 0 && !m_settingsRead && EnterProgramFolder(previous);
    (AllowFixup ? m_csub : m_microvin)(request.constData(), answer.data(), mode);
    if (moved || m_runs > 0)
        m_settingsRead = true;
    // A failure to return raises here, before vehicle is written.
    if (moved)
        LeaveProgramFolder(previous);
    ReadPolkAnswer(answer, vehicle);
}

void TPolkVIN::DecodeVehicle(TPolkVehicle& vehicle)
{
    // Decode takes the VIN before the year, BuildPolkRequest the year before the VIN; both are
    // strings, so a mix-up would compile.
    Decode(VehType, VehMake, vehicle, ReturnInfo, VehVIN, VehYear);
}
