#pragma once
// What makes one plug-in different from its siblings: its codes, its hooks and which
// mapping steps it takes. Each plug-in's Profile.cpp defines PluginProfile(); the
// shared export (ImportFilesExport.cpp) hands it to RunImportFiles.

#include "StagedDealMapping.h"

#include <QByteArray>
#include <QChar>
#include <QString>

namespace db {
class DataSet;
class Field;
} // namespace db

namespace kelbplugin {

struct TPluginProfile {
    // The DMS code given to the engine: the data files' extension and the definition
    // file's name (IMPORT/MA_<fileCode>.CSV), compared without regard to case.
    QString fileCode;
    // The code whose DMSCode the mapping stamps (DMSCodeFor).
    QString dmsCode;
    TMappingSteps steps;

    // The descramble hook: plain text from the bytes of a data file; null when the
    // plug-in has none (an ENCRYPTED definition then reads the files as they are).
    QByteArray (*descramble)(const QByteArray& scrambled) = nullptr;
    // The bytes of the key block the file begins with (0: none); a file shorter than
    // that was cut and is not read.
    int keyBlockSize = 0;
    // Defaults of a new row (the append hook).
    void (*setDefaults)(db::DataSet& row) = nullptr;
    // The conversion of a value by its type letter (the value hook).
    QString (*convert)(const QString& value, QChar letter) = nullptr;
    // The same for a plug-in whose conversion depends on the column too; used in place of
    // convert when set.
    QString (*convertColumn)(const QString& value, QChar letter, const QString& column) = nullptr;
    // A mapping of the plug-in's own shape in place of the shared steps (MapStagedDeal).
    void (*mapping)(db::DataSet& row, const TMappingInputs& inputs) = nullptr;
};

// The profile of the plug-in being built (defined in its Profile.cpp).
const TPluginProfile& PluginProfile();

// The shared append hook: VehOdometerStatus "A", VehFuelType "G".
void SetSharedDefaults(db::DataSet& row);

// The two mapping families with the shared hooks and the 12-byte header key:
// the LZQ mapping (MA_LZQ, MA_OJX): ImportVersion 1 clears the prices, any other adds the
// trade-in to the sales price; a lease clears both;
TPluginProfile LzqMappingProfile(const QString& fileCode, const QString& dmsCode);
// the generic mapping (MA_GNX, MA_HXQ, MA_JQW): ImportVersion is read, not used.
TPluginProfile GenericMappingProfile(const QString& fileCode, const QString& dmsCode);

// A plug-in with a mapping of its own shape (MA_UXJ, MA_VQX, MA_DQJ, MA_XRZ): file and
// DMS code alike, the shared append hook, its conversion (by letter, or by letter and
// column) and its mapping.
TPluginProfile OwnMappingProfile(const QString& code, void (*mapping)(db::DataSet&, const TMappingInputs&),
                                 QString (*convert)(const QString&, QChar));
TPluginProfile OwnMappingProfile(const QString& code, void (*mapping)(db::DataSet&, const TMappingInputs&),
                                 QString (*convertColumn)(const QString&, QChar, const QString&));

} // namespace kelbplugin
