#include "TDealImportRoads.h"

#include "TRegtRow.h"
#include "TStagedDealImport.h"
#include "TdmPELLOXRegt.h"
#include "TfrmImpProgress.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "session/SessionState.h"
#include "db/DataSet.h"
#include "dealfile/TDealFileRoad.h"
#include "dealfile/TdlgImportXML.h"
#include "direct/TDVXDirectImport.h"
#include "direct/TfrmDVXDirectImport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>

#include <memory>
#include <stdexcept>

namespace {

// The record import of the road over MAREGT (the active company's rows, on a cursor of
// the import's own) and the data module's MAREGTIMPORT, the road's staging table: the
// plug-in road's MAIMPEXP, wherever it stands, is never read.
TStagedDealImport ModuleImport(TRegtRow& rows, TImportRoad road)
{
    db::DataSet& staged = *dmPELLOXRegt->RegtXMLImportTbl();
    if (!staged.Active())
        staged.Open();
    return TStagedDealImport(rows, *dmPELLOXRegt->RegtImportIndTbl(), &staged, TStagedImportSettings::FromProgram(road));
}

// The import's own cursor over the active company's registrations.
std::unique_ptr<TRegtRow> ImportRows()
{
    if (!dmPELLOXRegt)
        throw std::runtime_error("The registration data are not open.");
    return TStagedDealImport::ImportCursor(dmPELLOXRegt->MARegt(), ActiveCompanyId());
}

// A staged deal into a registration; after a failure the tables are read again, as the
// deal's transaction was rolled back.
bool CopyDeal(TStagedDealImport& import, TRegtRow& rows, const QString& control, QString& reason)
{
    try {
        return import.CopyStagedDeal(control, &reason);
    } catch (...) {
        rows.Table().Refresh();
        dmPELLOXRegt->RegtXMLImportTbl()->Refresh();
        throw;
    }
}

} // namespace

QStringList RunDealFileRoad()
{
    const std::unique_ptr<TRegtRow> rows = ImportRows();
    TStagedDealImport import = ModuleImport(*rows, TImportRoad::DealFile);
    TDealFileRoad road(TDealFileSettings::FromProgram(), *dmPELLOXRegt->RegtXMLImportTbl(),
                       [&import, &rows](const QString& control, QString& reason) {
                           return CopyDeal(import, *rows, control, reason);
                       });
    road.dealList = [](TXMLImport& xml, const QStringList& lines) {
        TdlgImportXML dialog(QApplication::activeWindow());
        dialog.chooseDeals = [&xml](const QStringList& controls) { xml.ChooseDeals(controls); };
        dialog.deleteDeal = [&xml](const QString& control) { xml.DeleteDeal(control); };
        dialog.FillDeals(lines);
        dialog.exec();
    };
    const QStringList chosen = road.ImportDealFiles();
    road.Outcome().Show();
    return chosen;
}

QStringList RunDirectRoad()
{
    const std::unique_ptr<TRegtRow> rows = ImportRows();
    TStagedDealImport import = ModuleImport(*rows, TImportRoad::Direct);
    const TDealImportParams settings = TDealImportParams::FromProgram();
    TDVXDirectImport direct(settings, *dmPELLOXRegt->RegtXMLImportTbl());
    {
        TfrmDVXDirectImport dialog(direct, settings.importBy, QApplication::activeWindow());
        dialog.exec();
    }
    QCoreApplication::processEvents();
    TfrmImpProgress progress(QApplication::activeWindow());
    progress.pbImportProgress->setMaximum(int(direct.StagedControls().size()));
    progress.show();
    direct.CopyStagedDeals(
        [&import, &rows](const QString& control, QString& reason) { return CopyDeal(import, *rows, control, reason); },
        [&progress](int n, int total, const QString& control) { progress.ShowDeal(n, total, control); });
    progress.close();
    direct.Outcome().Show();
    return {};
}
