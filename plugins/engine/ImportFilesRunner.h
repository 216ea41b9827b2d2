#pragma once
// The body of ImportFiles, shared by every plug-in:
//   1. the settings: ImportDir (section APPLICATION, default empty) and ImportVersion
//      (default 1) of MACONFIG.INI, read through the program's settings object;
//   2. the engine set up on the import folder, the plug-in's extension, its definition
//      file (program folder + IMPORT/MA_<code>.CSV), the DATA folder and MAIMPEXP;
//   3. the hooks installed (defaults, conversion, mapping with the replacement of an
//      older staged copy, descrambling) and Execute.
// Nothing passes back; the engine reports its failures itself, and at the end the clerk
// is told in one box which deals were staged and which not (and why). No exception leaves.

#include "ImportEngine.h"
#include "PluginProfile.h"

#include <QString>

namespace kelbplugin {

// The signature of the export, for whoever loads a plug-in.
using ImportFilesFn = void (*)(void* reserved, const char* tblsFolder, const char* dataFolder,
                               const char* dealerNumber);

void RunImportFiles(const TPluginProfile& profile, void* reserved, const char* tblsFolder, const char* dataFolder,
                    const char* dealerNumber);

// The same import set up once and run as often as its owner likes (RunImportFiles is one
// run of a new one). Each Run reads the settings again and imports what the import folder
// holds; between runs the engine keeps its view of the staging table and the reading of
// the definition file (see TKELBImport::Execute).
class TImportFilesRun {
public:
    TImportFilesRun(TPluginProfile profile, const QString& dataFolder, const QString& dealerNumber);
    TImportFilesRun(const TImportFilesRun&) = delete;
    TImportFilesRun& operator=(const TImportFilesRun&) = delete;

    // One ImportFiles. No exception leaves.
    void Run();

private:
    TPluginProfile m_profile;
    TMappingInputs m_inputs;
    // The fields the mapping uses, of the view the engine opened for the current run.
    TMappingFields m_mappingFields;
    TKELBImport m_engine;
};

// The settings step (TImpGlobal): ImportDir with a trailing "/" when not empty, and
// ImportVersion.
struct TImpGlobal {
    TImpGlobal();
    QString importDir;
    int importVersion = 1;
};

// program folder + "IMPORT/MA_" + code + ".CSV" (the entry of that name in any case
// when one exists).
QString DefinitionFilePath(const QString& code);

} // namespace kelbplugin
