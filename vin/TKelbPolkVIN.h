#pragma once
// The low-level component of the VIN web service: it holds the VIN asked for and the
// 24 fields of the last answer (TKelbVINInfo), which whoever hangs on OnGetVinInfo fills
// (the VIN service asks the web service, TActiveVinExplosion).

#include <QString>
#include <array>
#include <functional>

#include "TPolkVIN.h"

// Fields numbered 1 to 24: 1 vehicle type, 2 make, 3 year, 4 the VIN asked for, 5 error
// code, 7 cylinders, 8 fuel code, 9 series code, 10 model code, 11 price, 13 body code,
// 14 doors, 15 wheels, 21 status text; the others are carried as received.
class TKelbVINInfo {
public:
    QString& operator[](int number) { return m_fields.at(size_t(number - 1)); }
    const QString& operator[](int number) const { return m_fields.at(size_t(number - 1)); }

private:
    std::array<QString, 24> m_fields;
};

class TKelbPolkVIN;
using TOnGetVinInfoEvent = std::function<void(TKelbPolkVIN& sender)>;

class TKelbPolkVIN {
public:
    // CurrentPath: the program folder's "POLK/" (or polkFolder), written as "DataPath"
    // into section "RLPOLK" of RLPOLK.INI in the program folder.
    explicit TKelbPolkVIN(const QString& programFolder, const QString& polkFolder = QString());

    QString VehType, VehMake, VehYear, VehVIN;
    TReturnInfo ReturnInfo = TReturnInfo::riAlways;
    bool AllowFixup = false;
    bool ForceVinRefresh = false;
    bool ShowXML = false;
    bool LogEvent = false;
    TOnGetVinInfoEvent OnGetVinInfo;
    const QString& CurrentPath() const { return m_currentPath; }

    TKelbVINInfo& Info() { return m_info; }
    // Raises OnGetVinInfo first when the trimmed VehVIN is not the VIN of the info
    // (field 4) or ForceVinRefresh is set.
    TKelbVINInfo& GetVinInfo();
    bool NeedsRefresh() const;

private:
    QString m_currentPath;
    TKelbVINInfo m_info;
};
