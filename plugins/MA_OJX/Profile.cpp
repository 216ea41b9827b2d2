// MA_OJX: the OJX exports, through the LZQ mapping.

#include "PluginProfile.h"

const kelbplugin::TPluginProfile& kelbplugin::PluginProfile()
{
    static const TPluginProfile profile = LzqMappingProfile(QStringLiteral("OJX"), QStringLiteral("OJX"));
    return profile;
}
