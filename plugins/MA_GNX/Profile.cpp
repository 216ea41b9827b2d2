// MA_GNX: the Gnx exports, through the generic mapping.

#include "PluginProfile.h"

const kelbplugin::TPluginProfile& kelbplugin::PluginProfile()
{
    static const TPluginProfile profile = GenericMappingProfile(QStringLiteral("Gnx"), QStringLiteral("GNX"));
    return profile;
}
