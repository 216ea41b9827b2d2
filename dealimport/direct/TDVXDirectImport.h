#pragma once
// The direct road of the Import button: stock or deal numbers sent to the deal-import
// web service; each deal returned is mapped through DVXImport.ini (TDVXImportParser) into
// a staged row of MAREGTIMPORT, and the rows this run staged are then copied into
// registrations one by one; a row leaves the staging only when its deal was imported.
// Rows staged by other runs, files or companies are left alone; a deal fetched again
// replaces the company's staged row of the same control number (the older row goes only
// together with the posting of the new one). The outcome tells each deal returned
// imported or not, with the reason.

#include "TDVXImportParser.h"
#include "ui/TDealImportOutcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TDVXParams;

namespace db {
class DataSet;
}

// The request's parameters: what the direct road reads of the company's settings and the
// session, gathered once per run.
struct TDealImportParams {
    int companyId = 0;
    QString dms;           // DVXIMPDMS of the company's section
    QString enterpriseId;  // EnterpriseID
    QString storeId;       // StoreID
    QString importBy;      // DirImpDefaultImportBy
    QString fileExt;       // DVXIMPFILEEXT
    QString mapFile;       // DVXImport.ini of the program folder
    QDate today;

    static TDealImportParams FromProgram();
};

// The numbers typed, one or more a line, lines joined by commas.
enum class TNumberInput { Valid, Empty, Invalid };
TNumberInput CollectNumbers(const QString& text, QString& numbers);

// The number kind and its word for DirImpDefaultImportBy: "SN" (or empty) stock
// numbers, "DN" deal numbers; anything else stock numbers with no word.
void NumberKindOf(const QString& importBy, QString& kind, QString& word);

class TDVXDirectImport {
public:
    // target: MAREGTIMPORT.
    TDVXDirectImport(TDealImportParams settings, db::DataSet& target);

    // The request to the service; the program's web-service call when not given.
    std::function<void(TDVXParams&)> send;
    // Deal n of total stored.
    std::function<void(int n, int total)> progress;
    // The body-colour list for the field map; the product string library's when not given.
    std::function<QStringList()> colours;

    // Sends the request for the numbers of the kind ("StockNumber" or "DealNumber") and
    // stores the deals returned; the service's succeeded flag. The service's messages are
    // shown.
    bool Run(const QString& numbers, const QString& kind);
    // Maps and stages each deal (a comma text) of the result list; a deal that cannot be
    // mapped or posted, or has no control number, is not staged and told in the outcome.
    void StoreDeals(const QStringList& deals);
    // Before each staged row is posted: a lessee's fields only on a lease, a buyer's
    // price and trade-in only on a sale; the odometer status "A".
    static void CleanLeaseFields(db::DataSet& row);

    // The control numbers this run staged, in order.
    const QStringList& StagedControls() const { return m_staged; }

    // The staged deals of this run into registrations: copyDeal imports one and removes
    // its staged row, or gives the reason why not (an error raised tells its own); a deal
    // not imported stays staged. step tells each deal (n of total).
    void CopyStagedDeals(const std::function<bool(const QString& control, QString& reason)>& copyDeal,
                         const std::function<void(int n, int total, const QString& control)>& step);

    // Each deal returned imported or not, and why not.
    const TDealImportOutcome& Outcome() const { return m_outcome; }

private:
    TDealImportParams m_settings;
    db::DataSet& m_target;
    QStringList m_staged;
    TDealImportOutcome m_outcome;
};
