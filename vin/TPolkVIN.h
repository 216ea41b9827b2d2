#pragma once
// The low-level component of the decoder library RLPOLK.so (POLK/ under the program
// folder): it builds the library's request, calls "microvin" (or "csub", which mends a
// mistyped VIN first) and reads the answer into a decoded-vehicle record.
//
// The library is loaded on the first decode, not when the component is made, so that a
// station without it still starts; a library that cannot be loaded raises
// EDLLLoadError "Unable to load RLPOLK.DLL" to that decode's caller.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

class QLibrary;

enum class TReturnInfo { riAlways, riIfNoErrors, riNever };

class EDLLLoadError : public std::runtime_error {
public:
    explicit EDLLLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

inline constexpr char kNoVinErrors[] = "00000000000000000000";

// The fields of the library's answer that the program reads, each cut to its width;
// answer keeps all 108 bytes as received (the fields nothing reads live there).
struct TPolkVehicle {
    QString type;      // 1
    QString make;      // 5
    QString year;      // 2
    QString vin;       // 17
    QString errorCode; // 20
    QString serialText; // 17
    TReturnInfo returnInfo = TReturnInfo::riAlways;
    QString cylinders; // 2
    QString fuel;      // 1
    QString series;    // 3
    QString model;     // 3
    QString price;     // 5
    QString body;      // 2
    QByteArray answer;
};

// The 26-byte request (type, make, year, VIN at their widths, blank padded, a zero byte
// at offset 25) followed by the first 26 bytes of the answer area, all blank.
QByteArray BuildPolkRequest(const QString& type, const QString& make, const QString& year, const QString& vin);
// The mode letter of a return-info value: "B", "X" or "N".
char ReturnInfoLetter(TReturnInfo info);
// Reads a 108-byte answer into the record by the answer's vehicle type.
void ReadPolkAnswer(const QByteArray& answer, TPolkVehicle& vehicle);

class TPolkVIN {
public:
    // programFolder ends with "/"; CurrentPath is its "POLK/" (or polkFolder when given).
    // Writes "DataPath" into section "RLPOLK" of RLPOLK.INI in the program folder.
    explicit TPolkVIN(const QString& programFolder, const QString& polkFolder = QString());
    ~TPolkVIN();
    TPolkVIN(const TPolkVIN&) = delete;
    TPolkVIN& operator=(const TPolkVIN&) = delete;

    QString VehType, VehMake, VehYear, VehVIN;
    TReturnInfo ReturnInfo = TReturnInfo::riAlways;
    bool AllowFixup = false;
    const QString& CurrentPath() const { return m_currentPath; }
    const QString& ProgramFolder() const { return m_programFolder; }

    // One library call; the first after loading with the program folder current, where
    // the library finds its settings file (restored afterwards, unless a run holds it
    // current).
    void Decode(const QString& type, const QString& make, TPolkVehicle& vehicle, TReturnInfo info,
                const QString& vin, const QString& year);
    void DecodeVehicle(TPolkVehicle& vehicle);

    // Many decodes in a row: the program folder becomes current when the run starts and the
    // previous folder returns when it ends, instead of both moves around every decode.
    class Run {
    public:
        explicit Run(TPolkVIN& decoder);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        TPolkVIN& m_decoder;
        bool m_moved = false;
    };

private:
    // Makes the program folder current; false when it could not (the call then runs where
    // the process stands).
    bool EnterProgramFolder(QByteArray& previous);
    void LeaveProgramFolder(const QByteArray& previous);

    void Load();

    QString m_programFolder;
    QString m_currentPath;
    QByteArray m_programFolderName;
    // A folder held open (descriptor -1 when it is not).
    struct Folder {
        int fd = -1;
        ~Folder();
        void Open(const char* path);
    };
    Folder m_program;
    Folder m_previous;
    QByteArray m_previousName;
    int m_runs = 0;
    // The loaded library has been called with the program folder current (it has read its
    // settings file).
    bool m_settingsRead = false;
    std::unique_ptr<QLibrary> m_library;
    void (*m_microvin)(const char*, char*, const char*) = nullptr;
    void (*m_csub)(const char*, char*, const char*) = nullptr;
};

// Writes key "DataPath" = path into section "RLPOLK" of RLPOLK.INI in the program folder.
void WritePolkDataPath(const QString& programFolder, const QString& path);
