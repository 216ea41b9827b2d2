#pragma once
// The one-time move of an old installation's settings: the lines of KELBPELLOX.INI and
// then those of KELBPELLOX.SYS, both of the program folder, become MACONFIG.INI in the
// data root (a copy of lines, not a merge of keys), and the two old files are deleted.
//
// The move happens only while MACONFIG.INI does not exist: a settings file in use is
// never replaced by an old one. The new file is written whole and verified before the
// old files go, so a failed write loses nothing.

#include <QString>

class OldSettingsMove {
public:
    enum class Result {
        NothingToMove,      // no KELBPELLOX.INI in the program folder
        SettingsExist,      // MACONFIG.INI exists: nothing was touched
        Moved,
        Failed,             // MACONFIG.INI could not be written; the old files stay
    };

    static Result Run(const QString& programFolder, const QString& dataRoot);

    // The file of that name in the folder, found without regard to case; empty when none.
    static QString FindFileIgnoringCase(const QString& folder, const QString& fileName);
};
