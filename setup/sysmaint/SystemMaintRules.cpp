/*
 * Checks, formats and stores the station's maintenance options and works out the lists and control
 * states the dialog shows, without touching a widget. Entries pass through CheckOptions, which
 * reports the first refusal; WriteOptions then parses the limits again and hands everything to
 * TGlobal, so the check has to come first. A limit goes in through ParseLimit and LimitToStored
 * and comes back through StoredToLimit and FormatLimit. The DMS type and extension are one
 * comma-joined code in the dialog and two values in storage. Nothing is remembered here between
 * calls: lasting state is in TGlobal, the accounting module and the database.
 */
#include "SystemMaintRules.h"

#include "AccountingLayouts.h"
#include "TdmdAI.h"
#include "db/Database.h"
#include "db/SqlDialect.h"
#include "settings/TGlobal.h"
#include "records/RegtTransTypes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTextStream>
#include <cmath>
#include <exception>

namespace sysmaint {

const QString kIncompleteDirectImport = QStringLiteral("Please Enter all the configuaration data for Direct Import");
const QString kDirectImportSaved = QStringLiteral("Direct Import Configuration is Saved!");
const QString kDirectImportDeleted = QStringLiteral("Direct Import Configuration is Deleted!");
const QString kImportByEmpty = QStringLiteral("Import by can not be empty.");
// WriteOptions stores this same field list at each OK, whatever the setting held before.
const QString kImportDialogSelection =
    QStringLiteral("Control,Owner1Type,Owner1LastName,Owner1FirstName,Lessee1LastName,Lessee1FirstName,VehVIN");

namespace {

// The largest limit whose hundredths the setting holds with room to spare.
constexpr double kLimitMax = 9999999.99;

// Fixed to US conventions so that the text FormatLimit produces can be read back by ParseLimit,
// which strips commas and expects a decimal point, whatever the regional settings of the station.
QLocale Us()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

// A data folder without the MACOMPNY table gives an empty list instead of a database error. The
// values are read by position, so the column order of the SELECT and the member order of
// CompanyItem have to change together.
QList<CompanyItem> Companies(const QString& dataFolder)
{
    QList<CompanyItem> companies;
    auto database = db::Database::ForFolder(dataFolder);
    if (!database->TableExists(QStringLiteral("MACOMPNY")))
        return companies;
    QSqlQuery& read = database->Prepare(QStringLiteral("SELECT CompanyId, Name1, KELBCode, Type, State FROM MACOMPNY ORDER BY Name1"));
    database->Run(read, {}, QStringLiteral("MACOMPNY"));
    while (read.next())
        companies << CompanyItem{read.value(0).toInt(), read.value(1).toString().trimmed(),
                                 read.value(2).toString().trimmed(), read.value(3).toString().trimmed(),
                                 read.value(4).toString().trimmed()};
    // The query is only borrowed by reference, so no destructor ends it here; finish() releases
    // its result set.
    read.finish();
    return companies;
}

// --- General page ---------------------------------------------------------------------

QString IdleIntervalError(int minutes)
{
    // Zero is tested apart because it lies outside the range but means never: 0 and 5 pass, 4 and
    // 61 are refused.
    if (minutes == 0 || (minutes >= kIdleLeast && minutes <= kIdleMax))
        return QString();
    return QStringLiteral("Log off after %1 minutes is not allowed: enter 0 (never) or from %2 to %3 minutes.")
        .arg(minutes)
        .arg(kIdleLeast)
        .arg(kIdleMax);
}

QString DecalIntervalError(int count)
{
    if (count >= 1 && count <= kDecalMax)
        return QString();
    return QStringLiteral("A decal warning level of %1 is not allowed: enter from 1 to %2.").arg(count).arg(kDecalMax);
}

// Any press below the least interval lands on it, whatever the direction: 0 with a step of -1
// gives 5. From 5 upwards the step is added and held at the top, so 58 with a step of 10 gives 60.
int IdleSpinnerStep(int value, int steps)
{
    if (value < kIdleLeast)
        return kIdleLeast;
    return std::clamp(value + steps, 0, kIdleMax);
}

// Commas are dropped wherever they stand, then one leading dollar sign: "$1,250.50" becomes
// "1250.50" and gives 1250.5. Blank text counts as 0, not as an error; LimitError refuses it later
// for being under 1.
std::optional<double> ParseLimit(const QString& text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    if (plain.startsWith(QLatin1Char('$')))
        plain.remove(0, 1);
    if (plain.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // The conversion also accepts words such as "inf" and "nan", which could be neither compared
    // with the limits nor stored.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The weight is rounded to a whole number, so 26000.6 shows as "26,001"; 1250.5 as a price shows
// as "$1,250.50".
QString FormatLimit(LimitKind kind, double value)
{
    if (kind == LimitKind::GrossWeight)
        return Us().toString(std::round(value), 'f', 0);
    return QLatin1Char('$') + Us().toString(value, 'f', 2);
}

QString LimitError(LimitKind kind, const QString& text)
{
    const bool weight = kind == LimitKind::GrossWeight;
    const std::optional<double> value = ParseLimit(text);
    // Text that is no number is reported as 0 in the message.
    const double shown = value ? *value : 0.0;
    // The message shows the whole part only: 0.75 appears as 0. The cap at 1e15 keeps an entry
    // such as 1e300 from overflowing the conversion to an integer.
    const QString head = (weight ? QStringLiteral("Invalid Gross Weight Limit: ") : QStringLiteral("Invalid Price Limit: "))
                         + QString::number(static_cast<long long>(std::trunc(std::min(shown, 1e15))));
    if (!value || *value < 1)
        return head + QLatin1Char('\r')
               + (weight ? QStringLiteral("A value of 1 or more must be entered.")
                         : QStringLiteral("A value of $1.00 or more must be entered."));
    if (*value > kLimitMax)
        return head + QLatin1Char('\r')
               + (weight ? QStringLiteral("A value of no more than 9,999,999 must be entered.")
                         : QStringLiteral("A value of no more than $9,999,999.99 must be entered."));
    return QString();
}

// Rounding matters because 19.99 * 100 comes out slightly below 1999 in binary and a plain cast
// would store 1998. The largest accepted limit, 9,999,999.99, becomes 999,999,999 and fits an int;
// a value that has not passed LimitError may not.
int LimitToStored(double value)
{
    return static_cast<int>(std::llround(value * 100));
}

double StoredToLimit(int stored)
{
    return stored / 100.0;
}

// --- Choice lists -----------------------------------------------------------------------

namespace {

QList<MapItem> ImportTypeItems(TImportList list)
{
    QList<MapItem> items;
    for (const TTransTypeInfo* type : ImportTypes(list))
        items.push_back({QString(type->importCaption), QString(type->code)});
    return items;
}

} // namespace

QList<MapItem> FileImportTypes()
{
    return ImportTypeItems(TImportList::File);
}

// Only an exact "S" selects the salvage list. Any other type, including the empty one passed when
// no company is chosen, gets the dealer list.
QList<MapItem> DirectImportTypes(const QString& companyType)
{
    return ImportTypeItems(companyType == QLatin1String("S") ? TImportList::Salvage : TImportList::Dealer);
}

// The dialog falls back on the code "SN" when no choice is stored or left, so that item has to
// stay in the list.
QList<MapItem> ImportByItems()
{
    return {{QStringLiteral("Stock Number"), QStringLiteral("SN")}, {QStringLiteral("Deal Number"), QStringLiteral("DN")}};
}

QStringList ImportExtensions(const QString& importFolder)
{
    QStringList codes;
    const QDir folder(importFolder);
    // An empty path has to be caught separately: QDir takes it as the current directory, which
    // exists.
    if (importFolder.isEmpty() || !folder.exists())
        return codes;
    const QDir::Filters files = QDir::Files | QDir::Readable;
    for (const QString& name : folder.entryList({QStringLiteral("MA_*.CSV")}, files | QDir::CaseSensitive, QDir::Name)) {
        // The code is what stands between the prefix and the first dot, of any length:
        // "MA_ABCD.CSV" gives "ABCD".
        const QString code = name.mid(3).section(QLatin1Char('.'), 0, 0).toUpper();
        if (!codes.contains(code))
            codes << code;
    }
    // The mappings' files are looked up whatever the case of their names.
    for (const QString& name : folder.entryList({QStringLiteral("MA_*.xslt")}, files, QDir::Name)) {
        if (!name.startsWith(QLatin1String("MA_"), Qt::CaseInsensitive))
            continue;
        // Mapping names may carry more text after the code, so just three characters are taken:
        // "MA_abc_new.xslt" gives "ABC", the same code as "MA_ABC.CSV", and is listed once.
        const QString code = name.mid(3, 3).toUpper();
        if (!codes.contains(code))
            codes << code;
    }
    // The two passes are each in file-name order, so the joined list needs its own sort.
    codes.sort();
    return codes;
}

QList<MapItem> DirectImportDmsItems(const QString& tblsFolder)
{
    QList<MapItem> items;
    const QDir folder(tblsFolder);
    // The name filter ignores case, so the file is found however its name is written, and is then
    // opened under the name the folder reports.
    const QStringList found = folder.entryList({QStringLiteral("DVXDirectImportExtn.txt")}, QDir::Files);
    if (tblsFolder.isEmpty() || found.isEmpty())
        return items;
    QFile file(folder.filePath(found.first()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        // Declared inside the loop so that a key absent from one line does not inherit the value
        // of the line before.
        QString desc, type, ext;
        for (const QString& pair : line.split(QLatin1Char(','))) {
            const QString name = pair.section(QLatin1Char('='), 0, 0).trimmed();
            // Everything after the first equals sign is the value, so a value may itself contain
            // one. A line "DVXDealImportDesc=Abc,DVXDealImportType=7,Extn=XYZ" yields the text
            // "Abc" and the code "7,XYZ".
            const QString value = pair.section(QLatin1Char('='), 1).trimmed();
            if (name.compare(QLatin1String("DVXDealImportDesc"), Qt::CaseInsensitive) == 0)
                desc = value;
            else if (name.compare(QLatin1String("DVXDealImportType"), Qt::CaseInsensitive) == 0)
                type = value;
            else if (name.compare(QLatin1String("Extn"), Qt::CaseInsensitive) == 0)
                ext = value;
        }
        items << MapItem{desc, type + QLatin1Char(',') + ext};
    }
    return items;
}

// --- File-import controls ---------------------------------------------------------------

FileImportState FileImportControls(const TGlobal& global, const FileImportInputs& inputs)
{
    FileImportState state;
    // The comparison is with the file shown when the dialog opened. A different one ticks both the
    // list and the retain box below, whatever the stored settings say.
    const bool xsltChanged = inputs.xsltFile != inputs.openingXsltFile;
    // The enabling is a chain: extension and path open the mapping fields, an XSLT file then opens
    // logging and the list box, and a ticked list box opens the retain box.
    state.mappingEnabled = !inputs.extension.isEmpty() && !inputs.importPath.isEmpty();
    state.xmlLoggingEnabled = state.mappingEnabled && !inputs.xsltFile.isEmpty();
    state.xmlLoggingChecked = state.xmlLoggingEnabled && global.GetImportXMLLogging();
    state.showListEnabled = state.xmlLoggingEnabled;
    state.showListChecked = (state.xmlLoggingEnabled && global.GetImportDialogSetting()) || xsltChanged;
    state.retainEnabled = state.xmlLoggingEnabled && state.showListChecked;
    // The setting says the opposite of the box: flushing after the import means the deals are not
    // retained. WriteOptions inverts it in the same way.
    state.retainChecked = (state.retainEnabled && !global.GetImportFlushAfter()) || xsltChanged;
    return state;
}

// Of the incoming state only xmlLoggingEnabled is read, so a caller may leave the other members at
// their defaults. Unticking the list disables and unticks the retain box; ticking it again brings
// back the stored setting.
void ShowListClicked(const TGlobal& global, bool showListChecked, FileImportState& state)
{
    state.showListChecked = showListChecked;
    state.retainEnabled = state.xmlLoggingEnabled && showListChecked;
    state.retainChecked = state.retainEnabled && !global.GetImportFlushAfter();
}

// --- Direct import ----------------------------------------------------------------------

DirectImportEntry LoadDirectImport(const TGlobal& global, const QString& section)
{
    DirectImportEntry entry;
    // Joined exactly as DirectImportDmsItems builds its codes; otherwise the dialog could not find
    // the stored DMS in its list.
    entry.dmsCode = global.GetDirectImportDMS(section) + QLatin1Char(',') + global.GetDirectImportFileExt(section);
    entry.enterpriseId = global.GetDirectImportEnterpriseID(section);
    entry.storeId = global.GetDirectImportStoreID(section);
    entry.importBy = global.GetDirImpDefaultImportBy(section);
    entry.transType = global.GetDirImpDefaultImportTransType(section);
    return entry;
}

// "7,XYZ" gives "7" and "XYZ"; "7,X,Y" gives "7" and "X,Y". Without a comma the type is empty,
// which SaveDirectImport refuses as incomplete.
std::pair<QString, QString> SplitDmsCode(const QString& dmsCode)
{
    const qsizetype comma = dmsCode.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {QString(), dmsCode};
    return {dmsCode.left(comma), dmsCode.mid(comma + 1)};
}

SaveResult SaveDirectImport(TGlobal& global, const QString& section, const DirectImportEntry& entry)
{
    const auto [dms, ext] = SplitDmsCode(entry.dmsCode);
    // Trimming serves the test only: a part made of spaces is refused, while an accepted part is
    // stored with its spaces as entered.
    for (const QString& part : {dms, entry.enterpriseId, entry.storeId, entry.transType, entry.importBy})
        if (part.trimmed().isEmpty())
            return SaveResult::Incomplete;
    return global.SaveDirectImport(section, dms, entry.enterpriseId, entry.storeId, ext, entry.importBy, entry.transType)
               ? SaveResult::Saved
               : SaveResult::Failed;
}

// Deleting means writing six empty values through the same call that saves them.
bool DeleteDirectImport(TGlobal& global, const QString& section)
{
    return global.SaveDirectImport(section, QString(), QString(), QString(), QString(), QString(), QString());
}

// --- Accounting interface ---------------------------------------------------------------

bool RefreshAccountingInterface(accounting::TdmdAI* module, const QString& kind)
{
    if (!module || module->Company().companyId == 0)
        return false;
    // The module keeps the company it already has; only the interface kind is replaced.
    module->SetCompany(module->Company(), kind);
    if (kind.isEmpty()) {
        for (const char* table : {accounting::kQjvTable, accounting::kZzTable}) {
            const QString name = QString::fromLatin1(table);
            // The try block sits inside the loop so that a failure on one table still lets the
            // other be switched off.
            try {
                if (!module->TableExists(name))
                    continue;
                auto database = module->Database();
                const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
                // Only the first row is updated. When the update reports 0 rows, a row with the
                // mark off is inserted instead.
                if (database->Execute(QStringLiteral("UPDATE %1 SET Enabled = 0 WHERE %2")
                                          .arg(quoted, db::SqlDialect::FirstRowCondition(quoted)))
                    == 0)
                    database->Execute(QStringLiteral("INSERT INTO %1 (Enabled) VALUES (0)").arg(quoted));
            } catch (const std::exception&) {
                // The switch-off is a courtesy to the posting: the choice itself is stored.
            }
        }
    }
    // Outside the try block above: an error here reaches the caller, which shows it. It has to
    // follow the switch-off so that the flags are worked out from the new marks.
    module->UpdateEnabledFlags();
    return module->IsInterfaceEnabled();
}

// --- OK and closing ----------------------------------------------------------------------

QString CheckOptions(const SystemOptions& options)
{
    // A limit is checked only while its box is ticked, because the dialog puts "0" in the field of
    // an unticked one and LimitError would refuse that.
    QString error = IdleIntervalError(options.idleInterval);
    if (error.isEmpty())
        error = DecalIntervalError(options.decalInterval);
    if (error.isEmpty() && options.limitGrossWgt)
        error = LimitError(LimitKind::GrossWeight, options.grossWeightLimit);
    if (error.isEmpty() && options.limitPrice)
        error = LimitError(LimitKind::Price, options.priceLimit);
    return error;
}

QString WelcomeLine(const TGlobal& global)
{
    // The dialog also uses the empty text as its signal to hide the line and to leave OK without
    // the default mark.
    if (!global.IsNewVersion())
        return QString();
    return QStringLiteral("This version runs on this station for the first time: check the station's options and "
                          "confirm them with OK.");
}

void WriteOptions(TGlobal& global, const SystemOptions& options)
{
    global.SetPlateMethod(options.plateMethod);
    global.SetImportExt(options.importExt);
    global.SetImportDir(options.importDir);
    global.SetIdleInterval(options.idleInterval);
    global.SetDecalInterval(options.decalInterval);
    global.SetImportFuel(options.importFuel);
    global.SetImportVersion(options.importVersion);
    if (global.IsNewVersion())
        global.SetDoWelcome(global.GetProductCode());
    global.SetAutoPrintErrorReport(options.autoPrintErrorReport);

    global.SetImportXMLFile(options.importXmlFile);
    global.SetImportXSLTFile(options.importXsltFile);
    global.SetImportXMLLogging(options.xmlLogging);
    global.SetImportDialogSelection(kImportDialogSelection);
    global.SetImportDialogSetting(options.showImportList);
    global.SetImportFlushAfter(!options.retainDeals);
    global.SetLimitGrossWgt(options.limitGrossWgt);
    // Without the tick the stored number is left as it was. The fallback 0 would only apply to
    // text that is no number, which CheckOptions has refused before.
    if (options.limitGrossWgt)
        global.SetGrossWeightLimit(LimitToStored(ParseLimit(options.grossWeightLimit).value_or(0)));
    global.SetLimitPrice(options.limitPrice);
    if (options.limitPrice)
        global.SetPriceLimit(LimitToStored(ParseLimit(options.priceLimit).value_or(0)));
    global.SetImportType(options.importType);
    global.SetDefaultImportTransType(options.defaultImportTransType);
}

} // namespace sysmaint
