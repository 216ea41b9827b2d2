#pragma once
// The rules of "System Maintenance" without widgets: the entry checks of the general
// options, the choice lists, the file-import controls' enabling and ticking, the
// direct-import settings of a company, the accounting interface choice, and what OK and
// the closing write to MACONFIG.INI (through TGlobal). The dialog wires its controls to
// these.

#include <QList>
#include <QString>
#include <optional>

class TGlobal;

namespace accounting {
class TdmdAI;
}

namespace sysmaint {

// An item of a code list: shown text and stored code ("Renewal|S").
struct MapItem {
    QString text;
    QString code;
    QString Item() const { return text + QLatin1Char('|') + code; }
    bool operator==(const MapItem&) const = default;
};

struct CompanyItem {
    int companyId = 0;
    QString name;
    QString kelbCode;
    QString type;
    QString state;
};

// Every company of the data folder (MACOMPNY) by name.
QList<CompanyItem> Companies(const QString& dataFolder);

// --- General page ---------------------------------------------------------------------

inline constexpr int kIdleMax = 60;
inline constexpr int kIdleLeast = 5;
inline constexpr int kDecalMax = 20;

// Empty when accepted, else the message of the refusal. The idle interval is 0 (never) or
// 5 to 60 minutes; the decal interval 1 to 20.
QString IdleIntervalError(int minutes);
QString DecalIntervalError(int count);
// The spinner of the idle interval: a value under 5 is raised to 5; else the step.
int IdleSpinnerStep(int value, int steps);

enum class LimitKind { GrossWeight, Price };
// The limit as entered ("26,000", "$1,250.50"); nothing when it is no number.
std::optional<double> ParseLimit(const QString& text);
// The limit as shown: the weight with thousands separators and no decimals, the price as
// dollars and cents.
QString FormatLimit(LimitKind kind, double value);
// Empty when the limit is accepted (1 or more, and small enough for its stored hundredths),
// else the message.
QString LimitError(LimitKind kind, const QString& text);
// The stored hundredths of an accepted limit, and back.
int LimitToStored(double value);
double StoredToLimit(int stored);

// --- Choice lists -----------------------------------------------------------------------

QList<MapItem> FileImportTypes();
// By the company's Type: a salvage company ("S") imports salvage titles.
QList<MapItem> DirectImportTypes(const QString& companyType);
QList<MapItem> ImportByItems();
// The DMS codes of the import folder's plug-ins (MA_*.CSV) and mappings (MA_*.xslt),
// upper-cased, each once, sorted.
QStringList ImportExtensions(const QString& importFolder);
// The DMS list of the tables folder's DVXDirectImportExtn.txt: the text of
// DVXDealImportDesc, the code DVXDealImportType "," Extn. Empty when the file is missing.
QList<MapItem> DirectImportDmsItems(const QString& tblsFolder);

// --- File-import controls ---------------------------------------------------------------

struct FileImportInputs {
    QString extension;
    QString importPath;
    QString xsltFile;
    QString openingXsltFile;
};

struct FileImportState {
    bool mappingEnabled = false;
    bool xmlLoggingEnabled = false;
    bool xmlLoggingChecked = false;
    bool showListEnabled = false;
    bool showListChecked = false;
    bool retainEnabled = false;
    bool retainChecked = false;
};

// The enabling and ticking of the mapping fields and the three boxes, from the stored
// ImportXMLLogging, ImportDialogSetting and ImportFlushAfter.
FileImportState FileImportControls(const TGlobal& global, const FileImportInputs& inputs);
// A click on "Show Import Registration List": "Retain Deals" follows it.
void ShowListClicked(const TGlobal& global, bool showListChecked, FileImportState& state);

// --- Direct import ----------------------------------------------------------------------

struct DirectImportEntry {
    QString dmsCode; // the DMS item's code: type "," extension
    QString enterpriseId;
    QString storeId;
    QString importBy;
    QString transType;
};

// The stored values of the company's section; dmsCode is rebuilt from DVXIMPDMS and
// DVXIMPFILEEXT.
DirectImportEntry LoadDirectImport(const TGlobal& global, const QString& section);
// The DMS type before the first comma, the extension after; no comma: all extension.
std::pair<QString, QString> SplitDmsCode(const QString& dmsCode);

enum class SaveResult { Incomplete, Saved, Failed };
// Refuses an entry with a blank part (nothing written); else writes the six values.
SaveResult SaveDirectImport(TGlobal& global, const QString& section, const DirectImportEntry& entry);
bool DeleteDirectImport(TGlobal& global, const QString& section);

extern const QString kIncompleteDirectImport;
extern const QString kDirectImportSaved;
extern const QString kDirectImportDeleted;
extern const QString kImportByEmpty;

// --- Accounting interface ---------------------------------------------------------------

// The module takes the company's interface kind. A choice of none switches off the
// Enabled mark of both settings tables that exist (errors ignored); then the enabled
// flags are worked out again. The result: the company's interface is enabled (the
// Accounting button shows). False without a module or a company.
bool RefreshAccountingInterface(accounting::TdmdAI* module, const QString& kind);

// --- OK and closing ----------------------------------------------------------------------

struct SystemOptions {
    // Written by OK.
    int plateMethod = 0;
    QString importExt;
    QString importDir;
    int idleInterval = 15;
    int decalInterval = 20;
    bool importFuel = false;
    int importVersion = 1;
    bool autoPrintErrorReport = false;
    // Written when the dialog closes with OK.
    QString importXmlFile;
    QString importXsltFile;
    bool xmlLogging = false;
    bool showImportList = false;
    bool retainDeals = false;
    bool limitGrossWgt = false;
    QString grossWeightLimit; // as entered
    bool limitPrice = false;
    QString priceLimit; // as entered
    int importType = 0;
    QString defaultImportTransType;
};

extern const QString kImportDialogSelection;

// The first refusal of the options; empty when every value may be stored.
QString CheckOptions(const SystemOptions& options);

// The line that tells why System Maintenance is shown while this version has not been
// welcomed (the logon opens it then); empty otherwise.
QString WelcomeLine(const TGlobal& global);
// OK: the values OK writes, the welcome mark of a new version, then what the closing
// writes. The caller has checked the options.
void WriteOptions(TGlobal& global, const SystemOptions& options);

} // namespace sysmaint
