/*
 * Runs the two ways by which staged deals become registrations: from deal files, and through the
 * direct import dialog. Both build one record import over the data module's tables and hand their
 * road a callback that ends in CopyDeal, which re-reads the tables when a deal fails and lets the
 * exception travel on. The callbacks capture that import by reference, so it is declared before
 * the road that calls them and outlives it.
 */
#include "TDealImportRoads.h"

#include "TStagedDealImport.h"
#include "TdmPELLOXRegt.h"
#include "TfrmImpProgress.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/DataSet.h"
#include "dealfile/TDealFileRoad.h"
#include "dealfile/TdlgImportXML.h"
#include "direct/TDVXDirectImport.h"
#include "direct/TfrmDVXDirectImport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>

#include <stdexcept>

namespace {

// The record import over the data module's MAREGT and MAREGTIMPORT.
TStagedDealImport ModuleImport()
{
    if (!dmPELLOXRegt)
        throw std::runtime_error("The registration data are not open.");
    db::DataSet& regt = *dmPELLOXRegt->RegtTbl();
    if (!regt.Active())
        regt.Open();
    db::DataSet& staged = *dmPELLOXRegt->RegtXMLImportTbl();
    if (!staged.Active())
        staged.Open();
    return TStagedDealImport(regt, *dmPELLOXRegt->Addresses(), *dmPELLOXRegt->RegtImportIndTbl(), &staged,
                             TStagedImportSettings::FromProgram());
}

// A staged deal into a registration; after a failure the tables are read again, as the
// deal's transaction was rolled back.
bool CopyDeal(TStagedDealImport& import, const QString& control, QString& reason)
{
    // The bare throw passes on the original exception with its type intact, after both tables have
    // dropped what they showed of the rolled-back deal.
    try {
        return import.CopyStagedDeal(control, &reason);
    } catch (...) {
        dmPELLOXRegt->RegtTbl()->Refresh();
        dmPELLOXRegt->RegtXMLImportTbl()->Refresh();
        throw;
    }
}

} // namespace

QStringList RunDealFileRoad()
{
    TStagedDealImport import = ModuleImport();
    TDealFileRoad road(TDealFileSettings::FromProgram(), *dmPELLOXRegt->RegtXMLImportTbl(),
                       [&import](const QString& control, QString& reason) { return CopyDeal(import, control, reason); });
    // The dialog's callbacks hold xml by reference. That works because exec() blocks until the
    // window closes, so the dialog is gone before this callback returns.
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
    TStagedDealImport import = ModuleImport();
    const TDealImportParams settings = TDealImportParams::FromProgram();
    TDVXDirectImport direct(settings, *dmPELLOXRegt->RegtXMLImportTbl());
    {
        // The inner scope destroys the dialog before the progress window is made, and
        // processEvents then lets the screen repaint.
        TfrmDVXDirectImport dialog(direct, settings.importBy, QApplication::activeWindow());
        dialog.exec();
    }
    QCoreApplication::processEvents();
    TfrmImpProgress progress(QApplication::activeWindow());
    // Read only now, because the dialog has to finish before the number of staged deals is known.
    progress.pbImportProgress->setMaximum(int(direct.StagedControls().size()));
    progress.show();
    direct.CopyStagedDeals(
        [&import](const QString& control, QString& reason) { return CopyDeal(import, control, reason); },
        [&progress](int n, int total, const QString& control) { progress.ShowDeal(n, total, control); });
    progress.close();
    direct.Outcome().Show();
    // This road reports through its outcome window only; the list is empty even when deals were
    // copied.
    return {};
}
