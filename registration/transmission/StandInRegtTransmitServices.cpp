/*
 * Provides the fallback for printing, deal write-back and panel refresh, and the accessor that
 * prefers an installed object over it.
 */
#include "StandInRegtTransmitServices.h"

#include "ui/MessagePanel.h"

namespace {

IRegtTransmitServices* g_installed = nullptr;

} // namespace

void StandInRegtTransmitServices::PrintRmvDocuments(const QStringList& controls)
{
    Q_UNUSED(controls);
}

void StandInRegtTransmitServices::PrintRegtErrorReports(const QStringList& controls)
{
    Q_UNUSED(controls);
}

void StandInRegtTransmitServices::PrintPullTickets(const QStringList& controls)
{
    Q_UNUSED(controls);
}

void StandInRegtTransmitServices::PrintFeeNotes(const QStringList& controls)
{
    Q_UNUSED(controls);
}

void StandInRegtTransmitServices::ExportDealRecord(db::DataSet& regt)
{
    Q_UNUSED(regt);
}

void StandInRegtTransmitServices::UpdateMessagePanel()
{
    RefreshMessagePanel();
}

IRegtTransmitServices& RegtTransmitServices()
{
    static StandInRegtTransmitServices standIn;
    return g_installed ? *g_installed : standIn;
}

void InstallRegtTransmitServices(IRegtTransmitServices* services)
{
    g_installed = services;
}
