// MA_JQW: the JQW exports, through the generic mapping.

#include "PluginProfile.h"

const kelbplugin::TPluginProfile& kelbplugin::PluginProfile()
{
    static const TPluginProfile profile = GenericMappingProfile(QStringLiteral("JQW"), QStringLiteral("JQW"));
    return profile;
}
