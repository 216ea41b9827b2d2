/*
 * Stands in front of another transmission service object: printing and message-panel calls are
 * forwarded unchanged, while a deal record goes to the staged import's write-back.
 */
#include "TDealWriteBackServices.h"

#include "TStagedDealImport.h"

// Only the reference is kept, so the other services must outlive this object.
TDealWriteBackServices::TDealWriteBackServices(IRegtTransmitServices& others)
    : m_others(others)
{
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
