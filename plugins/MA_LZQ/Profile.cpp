// MA_LZQ: the LZQ exports, through the LZQ mapping.

#include "PluginProfile.h"

const kelbplugin::TPluginProfile& kelbplugin::PluginProfile()
{
    static const TPluginProfile profile = LzqMappingProfile(QStringLiteral("LZQ"), QStringLiteral("LZQ"));
    return profile;
}
