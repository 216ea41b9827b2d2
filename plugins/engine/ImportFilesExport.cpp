// The one name a plug-in library exports: ImportFiles, with the four arguments every
// plug-in and the program agree on (a C interface, the same for every compiler).

#include "ImportFilesRunner.h"
#include "PluginProfile.h"

extern "C" __attribute__((visibility("default"))) void ImportFiles(void* reserved, const char* tblsFolder,
                                                                   const char* dataFolder, const char* dealerNumber)
{
    kelbplugin::RunImportFiles(kelbplugin::PluginProfile(), reserved, tblsFolder, dataFolder, dealerNumber);
}
