#pragma once
// The Import button of the transaction list: one of three roads, chosen from the
// settings at every press:
//   deal-file road  XmlImportReady: a translated deal file (MAREGTIMPORT)
//   direct road     ImportType 1: the deal-import web service (MAREGTIMPORT)
//   plug-in road    otherwise: IMPORT/MA_<ImportExt>.so fills MAIMPEXP through
//                   ImportFiles, then "Import Registration" lets the clerk claim deals
// The claimed deals of the plug-in road become registrations (TStagedDealImport); the
// other two roads copy their staged deals themselves (TDealImportRoads).
//
// One TDealImport lives with the transaction list: made (and its plug-in loaded) when
// the list opens, freed (the plug-in unloaded) when it closes.

#include "TKELBImport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class DataSet;
}

struct TSessionState;

enum class TImportRoad { DealFile, Direct, Plugin };

// The session's flags the record import reads to choose its source table: the deal-file
// road (set when the list opens and at every Import press) and the direct road (set at
// every Import press). Like the override below, std::logic_error without an application
// context.
bool DealFileRoadActive();
bool DirectRoadActive();

// ImportDialogSetting as the deal-file road reads it: while a TImportDialogOverride
// lives, its value (kept in memory, never written into the shared MACONFIG.INI, which
// other workstations read too); otherwise the setting.
bool ImportDialogSetting();
class TImportDialogOverride {
public:
    explicit TImportDialogOverride(bool value);
    ~TImportDialogOverride();
    TImportDialogOverride(const TImportDialogOverride&) = delete;
    TImportDialogOverride& operator=(const TImportDialogOverride&) = delete;

private:
    TSessionState& m_session;
    std::optional<bool> m_previous;
};

class TDealImport {
public:
    // Reads the environment, the settings (Global) and the company (dmMASS).
    TDealImport();
    ~TDealImport();

    // True when all hold: ImportXSLTFile is set; ImportType is 0; when ImportXMLFile is
    // set, it and ImportXSLTFile exist; the translator library lies in the program folder.
    static bool XmlImportReady();
    // The road a press of Import takes now.
    static TImportRoad ChooseRoad();
    // The translator library's file name in the program folder.
    static const QString& TranslatorLibrary();

    // The importer's folders, staging table, dealer number and plug-in (unless the
    // deal-file road is active), from the settings.
    void PrepareImporter();
    // ImportExt set: the plug-in's ImportFiles, with the waiting cursor.
    void RunImportPlugin();
    // The Import button (the list is refreshed by the caller).
    void Import();

    TKELBImport& Importer() { return m_importer; }

    // The steps of later parts and the windows, replaceable by tests. Each road gives the
    // comma list of the control numbers it imported.
    std::function<QStringList()> dealFileRoad;
    std::function<QStringList()> directRoad;
    // "Import Registration", modal; true when closed with Import.
    std::function<bool()> showRegtImport;
    // The claimed deals into registrations.
    std::function<void()> importStagedDeals;
    // The QFV follow-up of the imported control numbers.
    std::function<void(const QStringList&)> submitImportedDeals;

private:
    TKELBImport m_importer;
};

// The QFV follow-up: every listed registration of the company is flagged as imported
// (Flag1 "I"), stamped with the dealer number and validated; one that fails validation
// gets its insurance verified and, when that succeeds, is transmitted at once. Validated
// ones are left for the clerk. An error ends the run (it passes to the caller).
struct TSubmitSteps {
    std::function<void()> clearListSelection;
    std::function<void(db::DataSet& regt)> validate;
    std::function<bool(db::DataSet& regt)> verifyInsurance;
    std::function<void(db::DataSet& regt)> transmit;
};
void SubmitImportedDeals(const QStringList& controls, db::DataSet& regt, int companyId, const QString& dealerNumber,
                         const TSubmitSteps& steps);
