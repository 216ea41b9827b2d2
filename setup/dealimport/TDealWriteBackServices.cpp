/*
 * Passes the printing and message panel calls on to another service object and handles one task
 * itself, the export of a deal record through ExportCompletedDeal. Without another object the
 * calls go to a shared fallback.
 */
#include "TDealWriteBackServices.h"

#include "StandInRegtTransmitServices.h"
#include "TStagedDealImport.h"

TDealWriteBackServices::TDealWriteBackServices(IRegtTransmitServices* others)
    : m_others(others)
{
}

IRegtTransmitServices& TDealWriteBackServices::Others() const
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static StandInRegtTransmitServices standIn;
    return m_others ? *m_others : standIn;
}

void TDealWriteBackServices::PrintRmvDocuments(const QStringList& controls)
{
    Others().PrintRmvDocuments(controls);
}

void TDealWriteBackServices::PrintRegtErrorReports(const QStringList& controls)
{
    Others().PrintRegtErrorReports(controls);
}

void TDealWriteBackServices::PrintPullTickets(const QStringList& controls)
{
    Others().PrintPullTickets(controls);
}

void TDealWriteBackServices::PrintFeeNotes(const QStringList& controls)
{
    Others().PrintFeeNotes(controls);
}

void TDealWriteBackServices::ExportDealRecord(db::DataSet& regt)
{
    ExportCompletedDeal(regt);
}

void TDealWriteBackServices::UpdateMessagePanel()
{
    Others().UpdateMessagePanel();
}
