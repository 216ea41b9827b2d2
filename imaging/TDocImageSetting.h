#pragma once
// The scanner settings of the station: section [SCANNER] of DOCIMAGESCAN.INI in the data
// root. One process-wide instance (DocImageSetting()), read again whenever a document
// page opens for a registration and after the options dialog. Without [SCANNER], or with
// an empty NAME, the instance stays empty (no scanner name, zeros).

#include <QString>

// Where new pages go in the page list.
enum class TInsertPlace { BeforeCurrent = 0, AfterCurrent = 1, ReplaceCurrent = 2, AtTop = 3, AtBottom = 4 };

struct TDocImageSetting {
    QString scannerName;
    int pixelType = 0;       // position in the list of pixel types the scanner offers
    int resolution = 0;      // dots per inch
    bool duplex = false;
    bool showDialog = false;
    bool deleteBlank = false;
    int insertPlace = 0;     // TInsertPlace

    bool IsEmpty() const { return scannerName.isEmpty(); }
};

namespace docimage {

// "DOCIMAGESCAN.INI" in the folder (the data root).
QString SettingsFile(const QString& folder);

// The settings as the imaging frame reads them (defaults: pixel type -1, resolution 0,
// blank pages deleted, new pages at the bottom); empty without a scanner name.
TDocImageSetting ReadFrameSettings(const QString& iniPath);

// Writes all seven keys of [SCANNER].
void WriteSettings(const QString& iniPath, const TDocImageSetting& setting);

} // namespace docimage

// The process-wide settings.
TDocImageSetting& DocImageSetting();
// Reads them again from the file.
void ReloadDocImageSetting(const QString& iniPath);
