#pragma once
// Staged deals become registrations, and completed imported registrations go back to
// the dealer-management system.
//
// Import (the plug-in road): the rows of MAIMPEXP this workstation claimed (HardwareID
// its machine code, Status not "0") are taken one by one. An existing registration of
// the same Control is overwritten only while it is Incomplete and the clerk agrees; a new
// one is appended. The columns listed in TBLS\Maimpmap.csv (heading, then lines of
// description, MAREGT column, MAIMPEXP column) are copied, then the row is normalised
// (identity numbers, plate type, colour, years, phones, addresses, DMS code, VIN
// description) and posted, and the staged row is deleted. Each deal is one transaction
// (a savepoint within a batch of deals committed together): a deal whose import fails
// leaves neither a half-written registration nor a lost staged row. The deal-file and direct roads copy from MAREGTIMPORT and finish their rows
// through the same ImportDealRecord.
//
// Every line of the map after its heading is applied, the last one too. The map is read
// at the first deal of an import and kept for its other deals. A line naming a
// column that does not exist, or a registration column an earlier line already filled,
// is reported with its line number and skipped; the import goes on.
//
// Write-back: a row of MAIMPEXP with the registration's columns of the same name, DlrNo
// the DealerNbr, ControlNbr the Control, HardwareID the machine code and Status "0". A
// row already standing under the same key is replaced.

#include "TDealImport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class IVinServices;
class TBlobAddress;
class TRegtRow;

namespace db {
class Database;
class DataSet;
class Table;
} // namespace db

// What the record import reads of the settings and the session, gathered once per run.
struct TStagedImportSettings {
    TImportRoad road = TImportRoad::Plugin;
    QString importExt;
    int importType = 0;
    QString defaultImportTransType;        // DefaultImportTransType
    QString dirImpDefaultImportTransType;  // of the company's section
    QString directImportFileExt;           // DVXIMPFILEEXT of the host customer's section
    bool importFuel = false;
    int companyId = 0;
    QString userId;
    QString machineCode;
    QString tblsFolder;
    QDate today;

    // From the program's settings, environment, session and clock, for the road the
    // session noted at the last press of Import (the plug-in road's import and the
    // write-back).
    static TStagedImportSettings FromProgram();
    // The same for the road that runs: the deal-file and direct roads name their own.
    static TStagedImportSettings FromProgram(TImportRoad road);
};

class TStagedDealImport {
public:
    // regt: MAREGT (the company's rows); addresses: the address set kept for regt's
    // current row; staged: MAIMPEXP; xmlStaged: MAREGTIMPORT (may be null while only the
    // plug-in road runs). All of one database.
    TStagedDealImport(db::DataSet& regt, TBlobAddress& addresses, db::DataSet& staged, db::DataSet* xmlStaged,
                      TStagedImportSettings settings);
    // The program's import: rows is a cursor of the import's own over MAREGT
    // (ImportCursor), which holds only the registration of the deal in hand, so that
    // neither opening it nor appending through it reads the registrations already there.
    TStagedDealImport(TRegtRow& rows, db::DataSet& staged, db::DataSet* xmlStaged, TStagedImportSettings settings);
    ~TStagedDealImport();

    // The import's cursor over the company's registrations, open and empty.
    static std::unique_ptr<TRegtRow> ImportCursor(std::shared_ptr<db::Database> database, int companyId);

    // The next automatic control number of the company (spreadsheet imports).
    std::function<QString()> nextControlNumber;
    // The body-colour list (entries CODE, a tab, DESCRIPTION); loaded from the product
    // string library when not given.
    std::function<QStringList()> loadColourList;
    // The VIN decoder; the program's when not given.
    IVinServices* vinServices = nullptr;

    // The loop of the plug-in road; gives the number of registrations imported.
    int ImportStagedDeals();
    // 2: no registration of the company has the Control (append); 1: an Incomplete one
    // does and the clerk chose to override it (it is left current); 0: skip.
    int ConfirmImportOverwrite(const QString& control);
    // Fills and posts one registration from the current staged row (mode 2 append, 1
    // overwrite the current registration).
    void ImportDealRecord(int mode);
    // The deal-file and direct roads: the company's staged deal of MAREGTIMPORT with that
    // control number copied into a registration (appended, or over the Incomplete one the
    // clerk agreed to override) and finished by ImportDealRecord, all in one transaction,
    // and its staged row deleted. False, with the reason, when no such deal is staged or
    // its registration is not overridden (the staged row then stays for a later import);
    // an error of the copy passes to the caller (the staged row then stays).
    bool CopyStagedDeal(const QString& control, QString* reason = nullptr);
    // Appends (or replaces) the write-back row of regt's current row.
    void ExportDealRecord();
    // The same for a row of another dataset over MAREGT.
    void ExportDealRecord(const db::DataSet& regtRow);

    // The single steps, public for their tests.
    static QString ImportedPlateType(const QString& plateTypeColor, bool spreadsheet);
    // The colour code the list gives the imported colour text ("" when none).
    static QString MatchBodyColourCode(const QString& colour, const QStringList& colourList);
    // yy to a four-digit year by the date conversion's window around today.
    static QString ExpandTwoDigitYear(const QString& year, const QDate& today);
    static QString FormatPhone(const QString& phone);
    // The DMS code of the road letter ("C" plug-in, "X" deal file, "D" direct).
    static QString DmsCodeOf(const TStagedImportSettings& settings, QChar road);

private:
    db::DataSet& Source() const;
    // Goes to the company's registration of that control number; false when there is none.
    bool LocateRegistration(const QString& control);
    // ConfirmImportOverwrite of the current registration, which has that control number.
    int ConfirmOverwriteOf(const QString& control);
    void ApplyImportMap(const QString& drawnControl, int mode);
    void CopyVinAndWeights();
    void SetImportedPlateType();
    void SetLiensAttached();
    void MatchBodyColour();
    void CopyImportedInsurance();
    void StoreGarageAddress();
    void MoveOwnerToSeller();
    void SetInsurerAsOwner();
    void SplitImportedIds();
    void MoveBatchToStockNumber();
    void ApplyImportedVinDecode();
    void ExpandTwoDigitYears();
    void FormatImportedPhones();
    void RebuildAddressSet();
    QString LookupInsurerName(const QString& code) const;
    // The make code the make map gives a make name; the make itself when it has none.
    QString MakeCodeOf(const QString& make) const;
    QString Staged(const char* column) const;
    bool Spreadsheet() const;

    db::DataSet& m_regt;
    TBlobAddress& m_addresses;
    db::DataSet& m_staged;
    db::DataSet* m_xmlStaged;
    // The import's own cursor (ImportCursor), put on each deal's registration before it is
    // looked for; null when regt holds the company's rows.
    TRegtRow* m_rows = nullptr;
    TStagedImportSettings m_settings;
    QStringList m_colours;
    bool m_coloursLoaded = false;
    // The lines of the import map that name both columns, read once per import.
    struct MapLine {
        int lineNumber;
        QString target;
        QString from;
        // The fields each names (-1: none of that name), found at the first deal; twice: the
        // target was filled by an earlier line.
        int to = -1;
        int source = -1;
        bool twice = false;
    };
    std::vector<MapLine> m_mapLines;
    bool m_mapLoaded = false;
    bool m_mapResolved = false;
};

// The claimed deals of this workstation into the registration data module's MAREGT (the
// plug-in road of the Import button); gives the number imported.
int ImportClaimedDeals();
// The write-back row of the registration under regt's cursor into the data module's
// MAIMPEXP.
void ExportCompletedDeal(const db::DataSet& regt);
