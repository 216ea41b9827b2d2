/*
 * Keeps the last VIN answer and has the OnGetVinInfo handler renew it when it no longer fits the
 * VIN asked for.
 */
#include "TKelbPolkVIN.h"

TKelbPolkVIN::TKelbPolkVIN(const QString& programFolder, const QString& polkFolder)
    : m_currentPath(polkFolder.isEmpty() ? programFolder + QStringLiteral("POLK/") : polkFolder)
{
    WritePolkDataPath(programFolder, m_currentPath);
}

bool TKelbPolkVIN::NeedsRefresh() const
{
    return VehVIN.trimmed() != m_info[4] || ForceVinRefresh;
}

TKelbVINInfo& TKelbPolkVIN::GetVinInfo()
{
    // Without a handler the kept fields are returned as they are, even when a refresh is due.
    if (NeedsRefresh() && OnGetVinInfo)
        OnGetVinInfo(*this);
    return m_info;
}
