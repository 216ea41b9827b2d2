// MA_HXQ: the HXQ exports, through the generic mapping.

#include "PluginProfile.h"

const kelbplugin::TPluginProfile& kelbplugin::PluginProfile()
{
    static const TPluginProfile profile = GenericMappingProfile(QStringLiteral("HXQ"), QStringLiteral("HXQ"));
    return profile;
}
