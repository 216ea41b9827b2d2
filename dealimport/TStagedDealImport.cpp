/*
 * Turns staged deals into registrations and writes completed registrations back to the staging
 * table. ImportStagedDeals takes the rows this workstation claimed, CopyStagedDeal one deal by its
 * control number; both place the cursors, settle whether an existing registration may be
 * overwritten, and call ImportDealRecord inside a transaction. That method fills one row in a
 * fixed order: source values, defaults, fields of the road, VIN decode, formats, addresses, post.
 * Later steps read what earlier ones put into the row, so their order matters, and they rely on
 * both cursors staying where the caller put them.
 */
#include "TStagedDealImport.h"

#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "Wirrel.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "env/TextUtils.h"
#include "records/TBlobAddress.h"
#include "records/TRecUtils.h"
#include "reference/ReferenceData.h"
#include "services/IVinServices.h"
#include "services/Services.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QFile>
#include <QSet>

#include <optional>

#include <stdexcept>

namespace {

const QString MapFileName = QString::fromLatin1(ImportMapFileName);
const QString SpreadsheetExt = QStringLiteral("XLS");
// Deals written to the disk together.
constexpr int DealsPerCommit = 1000;

QString Get(const db::DataSet& set, const char* column)
{
    return set.FieldByName(QLatin1String(column))->AsString();
}

void Put(db::DataSet& set, const char* column, const QString& value)
{
    set.FieldByName(QLatin1String(column))->SetAsString(value);
}

void Clear(db::DataSet& set, std::initializer_list<const char*> columns)
{
    for (const char* column : columns)
        set.FieldByName(QLatin1String(column))->Clear();
}

// A value copied with its type; text through the fields, so enciphered columns are read
// and written in clear.
void CopyValue(const db::Field& from, db::Field& to)
{
    // Equal types other than text are copied as values. Text and differing types go through their
    // string form, where a null is cleared instead of becoming empty text.
    if (from.DataType() == to.DataType() && from.DataType() != db::FieldType::String
        && from.DataType() != db::FieldType::Memo)
        to.SetValue(from.Value());
    else if (from.IsNull())
        to.Clear();
    else
        to.SetAsString(from.AsString());
}

// The state letters and identification number an identity carrier holds: of 10 or more
// characters the first two are the state and the rest the number; of exactly two the
// state only; otherwise (not empty) the number only.
void SplitId(db::DataSet& regt, const QString& carrier, const char* stateColumn, const char* idColumn)
{
    // "MA12345678" has 10 characters and gives state "MA" and number "12345678"; "123456789" has 9
    // and goes whole into the number. An empty carrier leaves both columns as they were.
    if (carrier.size() >= 10) {
        Put(regt, stateColumn, carrier.left(2));
        Put(regt, idColumn, carrier.mid(2));
    } else if (carrier.size() == 2) {
        Put(regt, stateColumn, carrier);
    } else if (!carrier.isEmpty()) {
        Put(regt, idColumn, carrier);
    }
}

} // namespace

TStagedImportSettings TStagedImportSettings::FromProgram()
{
    // The deal-file road is tested first, so it wins if both roads are active.
    return FromProgram(DealFileRoadActive() ? TImportRoad::DealFile
                       : DirectRoadActive() ? TImportRoad::Direct
                                            : TImportRoad::Plugin);
}

TStagedImportSettings TStagedImportSettings::FromProgram(TImportRoad road)
{
    TStagedImportSettings settings;
    settings.road = road;
    settings.companyId = ActiveCompanyId();
    settings.today = Clock::Today();
    // Without the global settings or the application object, the fields they would fill keep their
    // defaults.
    if (Global) {
        settings.importExt = Global->GetImportExt();
        settings.importType = Global->GetImportType();
        settings.defaultImportTransType = Global->GetDefaultImportTransType();
        settings.dirImpDefaultImportTransType = Global->GetDirImpDefaultImportTransType(Global->GetCompanyKelbCode());
        settings.importFuel = Global->GetImportFuel();
        settings.userId = Global->GetUserId();
        // The file extension is looked up for the direct road alone; on the other roads the field
        // keeps its default.
        if (settings.road == TImportRoad::Direct) {
            QString cmf;
            WirrelGetCMF(cmf);
            settings.directImportFileExt = Global->GetDirectImportFileExt(cmf);
        }
    }
    if (KELBApplication) {
        settings.machineCode = KELBApplication->MachineCode();
        settings.tblsFolder = KELBApplication->TblsFolder();
    }
    return settings;
}

// The data sets and the address set are held by reference and must outlive the import.
TStagedDealImport::TStagedDealImport(db::DataSet& regt, TBlobAddress& addresses, db::DataSet& staged,
                                     db::DataSet* xmlStaged, TStagedImportSettings settings)
    : m_regt(regt)
    , m_addresses(addresses)
    , m_staged(staged)
    , m_xmlStaged(xmlStaged)
    , m_settings(std::move(settings))
{
}

TStagedDealImport::TStagedDealImport(TRegtRow& rows, db::DataSet& staged, db::DataSet* xmlStaged,
                                     TStagedImportSettings settings)
    : TStagedDealImport(rows.Table(), *rows.Addresses(), staged, xmlStaged, std::move(settings))
{
    // With m_rows set, LocateRegistration reads the row by its key instead of searching the data
    // set.
    m_rows = &rows;
}

TStagedDealImport::~TStagedDealImport() = default;

std::unique_ptr<TRegtRow> TStagedDealImport::ImportCursor(std::shared_ptr<db::Database> database, int companyId)
{
    return TRegtRow::OnKey(std::move(database), companyId, QString());
}

bool TStagedDealImport::LocateRegistration(const QString& control)
{
    // Either way a hit leaves m_regt on the registration, which the overwrite question and the
    // later Edit depend on.
    if (m_rows)
        return m_rows->ReadKey(m_settings.companyId, control);
    return m_regt.Locate(QStringLiteral("CompanyId;Control"), {m_settings.companyId, control});
}

bool TStagedDealImport::Spreadsheet() const
{
    return m_settings.importExt == SpreadsheetExt;
}

db::DataSet& TStagedDealImport::Source() const
{
    // The plug-in road reads m_staged even when an XML table was given, and the other roads fall
    // back to it when none was.
    if (m_settings.road != TImportRoad::Plugin && m_xmlStaged)
        return *m_xmlStaged;
    return m_staged;
}

QString TStagedDealImport::Staged(const char* column) const
{
    // A missing column reads as empty text, so a caller that must tell missing from blank has to
    // ask FindField itself.
    const db::Field* field = Source().FindField(QLatin1String(column));
    return field ? field->AsString() : QString();
}

int TStagedDealImport::ImportStagedDeals()
{
    // The table is closed again at the end only if it was opened here.
    const bool wasActive = m_staged.Active();
    if (!wasActive)
        m_staged.Open();
    // The claimed rows are gathered first: the import deletes rows as it goes. Of a table
    // only the four columns are read, not every staged deal whole.
    std::vector<std::pair<QString, QString>> keys;
    const auto gather = [this, &keys](const QString& hardwareId, const QString& status, const QString& control,
                                      const QString& dealer) {
        // ExportDealRecord also stamps its rows with this machine code, but with Status "0"; the
        // second test keeps those write-backs from being imported again.
        if (hardwareId == m_settings.machineCode && status != QLatin1String("0"))
            keys.emplace_back(control, dealer);
    };
    if (auto* table = dynamic_cast<db::Table*>(&m_staged)) {
        const QStringList columns{QStringLiteral("HardwareID"), QStringLiteral("Status"), QStringLiteral("Control"),
                                  QStringLiteral("DlrNo")};
        for (const QVariantList& row : table->RowSetValues(columns))
            gather(row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString());
    } else {
        for (m_staged.First(); !m_staged.Eof(); m_staged.Next())
            gather(Get(m_staged, "HardwareID"), Get(m_staged, "Status"), Get(m_staged, "Control"),
                   Get(m_staged, "DlrNo"));
    }
    int imported = 0;
    db::Database& database = m_regt.GetDatabase();
    // Each deal is one savepoint, so a failing deal leaves nothing half-written; the
    // deals reach the disk in batches, as one commit per deal would leave the import
    // waiting on the disk, and the savepoints are kept in memory, as a deal's are
    // released before the next begins. A batch is committed before anything is asked or shown, so
    // that no other workstation waits on a clerk.
    std::optional<db::Transaction> batch;
    int inBatch = 0;
    const auto commitBatch = [&batch, &inBatch] {
        if (batch)
            batch->Commit();
        batch.reset();
        inBatch = 0;
    };
    for (const auto& key : keys) {
        // A row that has left the table since the keys were gathered is skipped.
        if (!m_staged.Locate(QStringLiteral("Control;DlrNo"), {key.first, key.second}))
            continue;
        // A registration already there is asked about, outside the batch.
        const bool exists = LocateRegistration(key.first);
        if (exists)
            commitBatch();
        // The mode is 2 for a new registration, 1 for overwriting the one the cursor stands on,
        // and 0 for leaving the deal staged.
        const int mode = exists ? ConfirmOverwriteOf(key.first) : 2;
        if (mode == 0)
            continue;
        // The batch begins only after the question has been answered, and only when there is a
        // deal to write.
        if (!batch)
            batch.emplace(database, db::Transaction::SavepointScratch::Memory);
        try {
            db::Transaction deal(database);
            ImportDealRecord(mode);
            // Deleted after the registration has been posted but before the savepoint is released,
            // so a failed import does not reach this line and the deal stays staged.
            m_staged.Delete();
            deal.Commit();
            ++imported;
        } catch (const std::exception& error) {
            // An exception can leave the row in edit or insert state; this ends that state before
            // the data sets are read again.
            if (m_regt.State() != db::DataSetState::Browse)
                m_regt.Cancel();
            commitBatch();
            // The failed deal was rolled back beneath the open data sets, so both are read again
            // before the next key is located.
            m_regt.Refresh();
            m_staged.Refresh();
            ShowMessageOk(QString::fromUtf8(error.what()), mtError);
        }
        // Skipped deals do not count towards the batch, and the count starts again after every
        // commit.
        if (++inBatch == DealsPerCommit)
            commitBatch();
    }
    // Takes the rest: of 2500 new deals without a failure, 2000 were committed in the loop and 500
    // are committed here.
    commitBatch();
    if (!wasActive)
        m_staged.Close();
    return imported;
}

int TStagedDealImport::ConfirmImportOverwrite(const QString& control)
{
    // Gives 2 when there is nothing to overwrite; otherwise the cursor stands on the existing
    // registration for the question.
    if (!LocateRegistration(control))
        return 2;
    return ConfirmOverwriteOf(control);
}

int TStagedDealImport::ConfirmOverwriteOf(const QString& control)
{
    // Expects m_regt on the registration. Only Status "A", which ImportDealRecord itself sets, may
    // be overwritten, and only on the clerk's OK; any other status is refused without a choice.
    if (Get(m_regt, "Status") == QLatin1String("A")) {
        const QString text = QStringLiteral("Record %1 exists.  Do you want to override? %2%3")
                                 .arg(control, QStringLiteral("\n\r"),
                                      QStringLiteral("Press OK to override or press Cancel to skip current record."));
        return ConfirmDestructive(text, PromptButtons::OkCancel, mtWarning) == mrOk ? 1 : 0;
    }
    ShowMessageOk(QStringLiteral("Unable to import record %1.%2%3")
                      .arg(control, QStringLiteral("\n\r"), QStringLiteral("Registration exists and is not Incomplete.")),
                  mtError);
    return 0;
}

bool TStagedDealImport::CopyStagedDeal(const QString& control, QString* reason)
{
    // Stores the reason if the caller wants one and gives false, so each refusal is a single
    // return.
    const auto refused = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!m_xmlStaged)
        return refused(QStringLiteral("no deal of this control number is staged."));
    db::DataSet& staged = *m_xmlStaged;
    const QVariantList key{m_settings.companyId, control};
    if (!staged.Locate(QStringLiteral("CompanyId;Control"), key))
        return refused(QStringLiteral("no deal of this control number is staged."));
    // Asked before the transaction begins, so that none is held open while the clerk decides.
    const int mode = ConfirmImportOverwrite(control);
    // A deal that is not imported is not deleted: it stays staged for a later import.
    if (mode == 0)
        return refused(QStringLiteral("its registration exists and was not overridden; the deal stays staged."));
    db::Transaction deal(m_regt.GetDatabase());
    try {
        // The staged record is first copied whole, as a new row or over the existing one;
        // ImportDealRecord then edits the result.
        TRecUtils copier;
        if (mode == 2)
            copier.InsertRecordCopy(staged, m_regt);
        else
            copier.CopyRecordFields(staged, m_regt);
        // The row is located again after the copy. Once found it is edited with mode 1, even for a
        // new deal, because appending would add a second row.
        const bool found = LocateRegistration(control);
        ImportDealRecord(found ? 1 : 2);
    } catch (...) {
        // Pending edits are dropped before the exception passes on; the transaction is left
        // without a commit.
        if (m_regt.State() != db::DataSetState::Browse)
            m_regt.Cancel();
        throw;
    }
    // The deal is sought again by its key, so the deletion does not depend on where the staged
    // cursor stands after the import. It belongs to the same transaction as the registration.
    if (staged.Locate(QStringLiteral("CompanyId;Control"), key))
        staged.Delete();
    deal.Commit();
    return true;
}

void TStagedDealImport::ImportDealRecord(int mode)
{
    const bool spreadsheet = Spreadsheet();
    QString drawn;
    // Drawn for spreadsheets only, and only if a source of numbers is set; otherwise it stays
    // empty and the map uses the staged control number.
    if (spreadsheet && nextControlNumber)
        drawn = nextControlNumber();

    // For modes other than 2 the cursor must already stand on the registration to be changed.
    if (mode == 2)
        m_regt.Append();
    else
        m_regt.Edit();
    // The row's addresses are loaded before any step alters them; later steps change this set, and
    // it is written back just before the post.
    m_addresses.ReadSection9(m_regt);

    const TImportRoad road = m_settings.road;
    // On the other roads CopyStagedDeal has already copied the columns, so no map is applied and
    // only the control number is put again.
    if (road == TImportRoad::Plugin)
        ApplyImportMap(drawn, mode);
    else
        Put(m_regt, "Control", Staged("Control"));

    // These fixed values follow the map, so a mapped column cannot replace the company, the user
    // or the status of a fresh import.
    m_regt.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(m_settings.companyId);
    Put(m_regt, "UserID", m_settings.userId);
    m_regt.FieldByName(QStringLiteral("Selected"))->SetAsBoolean(false);
    Put(m_regt, "Status", QStringLiteral("A"));
    Put(m_regt, "AddrChange", QStringLiteral("N"));
    Put(m_regt, "RegiConverted", QStringLiteral("N"));
    m_regt.FieldByName(QStringLiteral("StatDate"))->SetAsDate(m_settings.today);
    m_regt.FieldByName(QStringLiteral("Errors"))->SetAsInteger(0);
    m_regt.FieldByName(QStringLiteral("Validated"))->SetAsBoolean(false);

    // Import type 0 takes the general default and 1 the direct import's default; with any other
    // type TransType is set to empty text.
    QString transType;
    if (m_settings.importType == 0)
        transType = m_settings.defaultImportTransType;
    else if (m_settings.importType == 1)
        transType = m_settings.dirImpDefaultImportTransType;
    Put(m_regt, "TransType", transType);

    // The owner has to move to the seller first, because SetInsurerAsOwner overwrites
    // Owner1LastName.
    if (transType == RegtTransType::SalvageTitle) {
        Clear(m_regt, {"VehPurchaseDate"});
        Put(m_regt, "InsType", QStringLiteral("Y"));
        MoveOwnerToSeller();
        SetInsurerAsOwner();
    }

    switch (road) {
    case TImportRoad::DealFile:
        SetImportedPlateType();
        SetLiensAttached();
        MatchBodyColour();
        Put(m_regt, "DMSCode", DmsCodeOf(m_settings, u'X'));
        break;
    case TImportRoad::Direct:
        SetImportedPlateType();
        // For this extension the staged lien count does not mark the registration.
        if (m_settings.directImportFileExt != QLatin1String("XPJ"))
            SetLiensAttached();
        Put(m_regt, "DMSCode", DmsCodeOf(m_settings, u'D'));
        break;
    case TImportRoad::Plugin:
        if (!spreadsheet) {
            CopyVinAndWeights();
            SetImportedPlateType();
            SetLiensAttached();
            MatchBodyColour();
        } else {
            // A spreadsheet deal brings insurance and garage columns, while its lien count and
            // body colour are not evaluated here.
            CopyVinAndWeights();
            CopyImportedInsurance();
            StoreGarageAddress();
            SetImportedPlateType();
        }
        Put(m_regt, "DMSCode", DmsCodeOf(m_settings, u'C'));
        break;
    }

    // Must run before the batch is moved: it clears VehStockNbr, and in the reverse order it would
    // wipe out the stock number just stored.
    if (road == TImportRoad::Plugin && !spreadsheet)
        SplitImportedIds();
    if (!spreadsheet)
        MoveBatchToStockNumber();

    // Decoding comes before the year expansion because it may write VehYear and TradeInYear, and
    // an undecoded vehicle can still carry a two-digit year.
    ApplyImportedVinDecode();
    ExpandTwoDigitYears();
    FormatImportedPhones();

    // A new spreadsheet deal keeps its address set, including the garage address stored above,
    // which clearing the set would lose. In the other cases the set is rebuilt from the row's
    // columns.
    if (!spreadsheet || mode == 1)
        RebuildAddressSet();
    if (road != TImportRoad::Direct)
        Clear(m_regt, {"VehGarCounty"});
    // Clears a fuel type that came with the staged values; the decode step writes none when this
    // setting is off.
    if (!m_settings.importFuel)
        Clear(m_regt, {"VehFuelType"});

    // The address set goes into the row's own fields, so it must be written while the row is still
    // being edited.
    m_addresses.WriteSection9(m_regt);
    m_regt.Post();
}

void TStagedDealImport::ApplyImportMap(const QString& drawnControl, int mode)
{
    const QString path = m_settings.tblsFolder + MapFileName;
    // The file is read once for each import object. If it cannot be opened the flag stays false,
    // and the next deal tries again.
    if (!m_mapLoaded) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Unable to open import map file\r%1.").arg(path).toStdString());
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        file.close();
        // Starts at 1 to skip the first line; index + 1 is the line number counted from one, as
        // the messages show it.
        for (int index = 1; index < lines.size(); ++index) {
            QString line = lines.at(index);
            // Splitting at the line feed leaves the carriage return of a CRLF file on the last
            // item.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString target = ExtractDelimitedItem(line, 2, u',').trimmed();
            const QString from = ExtractDelimitedItem(line, 3, u',').trimmed();
            // A line without a target or without a source name is left out with no message.
            if (!target.isEmpty() && !from.isEmpty())
                m_mapLines.push_back({index + 1, target, from});
        }
        m_mapLoaded = true;
    }

    const db::DataSet& source = Source();
    // Names are turned into field positions once, as each deal uses the same two tables; their
    // column order must not change while this object lives. A missing field gets -1.
    if (!m_mapResolved) {
        QSet<QString> filled;
        for (MapLine& line : m_mapLines) {
            const db::Field* to = m_regt.FindField(line.target);
            const db::Field* value = source.FindField(line.from);
            line.to = to ? to->Index() : -1;
            line.source = value ? value->Index() : -1;
            if (!to || !value)
                continue;
            // Upper case makes "VehMake" and "VEHMAKE" the same target. The first line for a
            // target is applied and later ones are only reported.
            line.twice = filled.contains(to->FieldName().toUpper());
            filled.insert(to->FieldName().toUpper());
        }
        m_mapResolved = true;
    }
    // Unusable lines stay in the list, so their messages appear for each deal, while the remaining
    // lines are still applied.
    for (const MapLine& line : m_mapLines) {
        const auto where = [&] { return QStringLiteral(" (line %1 of %2)").arg(line.lineNumber).arg(path); };
        if (line.to < 0) {
            ShowMessageOk(QStringLiteral("Registration table field not found - ") + line.target + where(), mtError);
            continue;
        }
        if (line.source < 0) {
            ShowMessageOk(QStringLiteral("Import table field not found - ") + line.from + where(), mtError);
            continue;
        }
        if (line.twice) {
            ShowMessageOk(QStringLiteral("Registration table field mapped twice - ") + line.target + where(), mtError);
            continue;
        }
        db::Field* to = m_regt.FieldAt(line.to);
        // A new spreadsheet deal takes the drawn number wherever the map reads the staged Control
        // column; an overwritten registration takes the staged value.
        if (line.from.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0 && Spreadsheet()
            && !drawnControl.isEmpty() && mode == 2)
            to->SetAsString(drawnControl);
        else
            CopyValue(*source.FieldAt(line.source), *to);
    }
}

void TStagedDealImport::CopyVinAndWeights()
{
    Put(m_regt, "VehVIN", Staged("VehVIN"));
    Put(m_regt, "VehGrossWeight", Staged("VehGrossWeight"));
    // The weight changes its column name here: the staged VehWeight becomes RegisteredWeight.
    Put(m_regt, "RegisteredWeight", Staged("VehWeight"));
}

QString TStagedDealImport::ImportedPlateType(const QString& plateTypeColor, bool spreadsheet)
{
    if (spreadsheet)
        return plateTypeColor;
    // "PAN/RED" gives "PAN", the part before the slash; without a slash the first three characters
    // are taken, so "PASSENGER" gives "PAS". A spreadsheet's value is used whole.
    const qsizetype slash = plateTypeColor.indexOf(QLatin1Char('/'));
    return slash >= 0 ? plateTypeColor.left(slash) : plateTypeColor.left(3);
}

void TStagedDealImport::SetImportedPlateType()
{
    const QString plateTypeColor = Staged("PlateTypeColor");
    QString plateType;
    // The separate PlateType column is used only when the combined one is blank and the source has
    // such a column.
    if (!plateTypeColor.isEmpty() || !Source().FindField(QStringLiteral("PlateType"))) {
        plateType = ImportedPlateType(plateTypeColor, Spreadsheet());
        // A spreadsheet also supplies the plate number, and the issue date becomes the import's
        // day.
        if (Spreadsheet()) {
            Put(m_regt, "PlateNo", Staged("PlateNo"));
            m_regt.FieldByName(QStringLiteral("PlateIssDate"))->SetAsDate(m_settings.today);
        }
    } else {
        plateType = Staged("PlateType");
    }
    // The three columns receive the same value, so they must be changed together.
    Put(m_regt, "PlateTypeColor", plateType);
    Put(m_regt, "PlateType", plateType);
    Put(m_regt, "PlateTypeKELB", plateType);
}

void TStagedDealImport::SetLiensAttached()
{
    bool ok = false;
    // "2" sets the mark; "0", blank or text that is not a number leaves LiensAttached as it was,
    // without writing an "N".
    const int liens = Staged("NumLiens").trimmed().toInt(&ok);
    if (ok && liens > 0)
        Put(m_regt, "LiensAttached", QStringLiteral("Y"));
}

QString TStagedDealImport::MatchBodyColourCode(const QString& colour, const QStringList& colourList)
{
    // Only the first four characters are compared, with regard to case, and the first entry
    // containing them wins: "Silver" looks for "Silv", and an entry "SI,Silver" gives "SI". No
    // match gives an empty code.
    const QString key = colour.trimmed().left(4);
    for (const QString& entry : colourList) {
        if (entry.contains(key))
            return entry.left(2);
    }
    return QString();
}

void TStagedDealImport::MatchBodyColour()
{
    // The list is fetched once. The flag is set even if neither source supplied one, so loading is
    // not tried again and no colour finds a code.
    if (!m_coloursLoaded) {
        if (loadColourList) {
            m_colours = loadColourList();
        } else if (ProductStringLibrary().IsLoaded()) {
            LoadTextListResource(ProductStringLibrary(), QStringLiteral("MABODYCOLORTBL"),
                                 QString::fromLatin1(kStringListType), u',', m_colours);
        }
        m_coloursLoaded = true;
    }
    Put(m_regt, "VehPrimColor", MatchBodyColourCode(Staged("VehPrimColor"), m_colours));
}

QString TStagedDealImport::LookupInsurerName(const QString& code) const
{
    // A separate table object on the same database, so the lookup moves none of the import's
    // cursors. An unknown code gives an empty name.
    db::Table insurers(m_regt.SharedDatabase(), QStringLiteral("MAINSURE"));
    insurers.Open();
    return insurers.Locate(QStringLiteral("InsNumber"), {code}) ? Get(insurers, "InsName") : QString();
}

void TStagedDealImport::CopyImportedInsurance()
{
    // The staged InsType is stored as InsVerified, not in the column of its own name.
    Put(m_regt, "InsVerified", Staged("InsType"));
    const QString code = Staged("InsCoCode");
    Put(m_regt, "InsCoCode", code);
    Put(m_regt, "InsCoName", code.isEmpty() ? QString() : LookupInsurerName(code));
    for (const char* column : {"InsCoEffDate", "InsCoExpDate"}) {
        // A date column the source lacks leaves the registration's date untouched.
        if (const db::Field* from = Source().FindField(QLatin1String(column)))
            CopyValue(*from, *m_regt.FieldByName(QLatin1String(column)));
    }
}

void TStagedDealImport::StoreGarageAddress()
{
    // The order is that of the address set's field numbers from Address1 upward, as the loop only
    // counts on; moving a name would store it under the wrong part.
    const char* columns[] = {"GarAddr1", "StrField9", "GarCity", "GarState", "GarZip", "StrField10", "StrField11"};
    int field = TBlobAddress::Address1;
    for (const char* column : columns)
        m_addresses.SetField(TBlobAddress::Garage, field++, Staged(column));
    m_addresses.WriteSection9(m_regt);
}

void TStagedDealImport::MoveOwnerToSeller()
{
    // The owner's values are copied before the Clear below empties them. The two address lines
    // become one: "1 Main St" and "Apt 2" give "1 Main St Apt 2".
    Put(m_regt, "SellerFirstName", Get(m_regt, "Owner1FirstName"));
    Put(m_regt, "SellerMiddleName", Get(m_regt, "Owner1MiddleName"));
    Put(m_regt, "SellerName", Get(m_regt, "Owner1LastName"));
    Put(m_regt, "SellerAddr", Get(m_regt, "OwnerAddr1") + QLatin1Char(' ') + Get(m_regt, "OwnerAddr2"));
    Put(m_regt, "SellerCity", Get(m_regt, "OwnerCity"));
    Put(m_regt, "SellerState", Get(m_regt, "OwnerState"));
    Put(m_regt, "SellerZip", Get(m_regt, "OwnerZip"));
    Clear(m_regt, {"Owner1FirstName", "Owner1LastName", "Owner1MiddleName", "OwnerAddr1", "OwnerCity", "OwnerState",
                   "OwnerZip", "OwnerAddr2", "Owner1Phone"});
    // The address set is moved like the columns: the seller's old entry is emptied, the fields
    // from Address1 to Zip are copied, and then the owner's mailing address is cleared.
    m_addresses.ClearAddress(TBlobAddress::Seller);
    for (int field = TBlobAddress::Address1; field <= TBlobAddress::Zip; ++field)
        m_addresses.SetField(TBlobAddress::Seller, field,
                             m_addresses.GetField(TBlobAddress::OwnerMailing, field));
    m_addresses.ClearAddress(TBlobAddress::OwnerMailing);
    m_addresses.WriteSection9(m_regt);
}

void TStagedDealImport::SetInsurerAsOwner()
{
    Put(m_regt, "Owner1Type", QStringLiteral("C"));
    // The insurer's name comes from the row itself. MoveOwnerToSeller has already cleared the
    // first and middle names, so no part of the former owner's name remains.
    Put(m_regt, "Owner1LastName", Get(m_regt, "InsCoName"));
}

QString TStagedDealImport::DmsCodeOf(const TStagedImportSettings& settings, QChar road)
{
    const QString fallback = QStringLiteral("MANM");
    // The fallback fills a short extension up to four characters: "XLS" gives "XLSM" and "AB"
    // gives "ABMA".
    if (road == u'C' || road == u'X')
        return (settings.importExt + fallback).left(4);
    if (road == u'D') {
        // Three known extensions get a "D" added, so "QJV" gives "QJVD"; any other extension gives
        // the fallback.
        const QString ext = settings.directImportFileExt;
        if (ext == QLatin1String("QJV") || ext == QLatin1String("ZJR") || ext == QLatin1String("XPJ"))
            return ext + QLatin1Char('D');
    }
    return fallback;
}

void TStagedDealImport::SplitImportedIds()
{
    // In these deals the stock number and motor home columns carry identification values, which
    // are split here for the first and second person.
    const QString first = Staged("VehStockNbr").trimmed();
    const QString second = Staged("MotorHomeBody").trimmed();
    const QString lessee = Staged("Lessee1FID").trimmed();
    const QString ownerType = Get(m_regt, "Owner1Type");
    // Owner type "L" sends the identification to the lessees; with any other type it belongs to
    // the owners.
    if (ownerType != QLatin1String("L")) {
        SplitId(m_regt, first, "Owner1DLState", "Owner1FID");
        SplitId(m_regt, second, "Owner2DLState", "Owner2FID");
    } else {
        SplitId(m_regt, first, "Lessee1DLState", "Lessee1FID");
        // Without a first carrier the lessee's own staged number is used.
        if (first.isEmpty())
            Put(m_regt, "Lessee1FID", lessee);
        SplitId(m_regt, second, "Lessee2DLState", "Lessee2FID");
        // A second owner named on such a deal becomes the second lessee. The values are copied
        // before the Owner2 columns are cleared below.
        if (!Get(m_regt, "Owner2LastName").isEmpty()) {
            Put(m_regt, "Lessee2Type", QStringLiteral("I"));
            Put(m_regt, "Lessee2FirstName", Get(m_regt, "Owner2FirstName"));
            Put(m_regt, "Lessee2MiddleName", Get(m_regt, "Owner2MiddleName"));
            Put(m_regt, "Lessee2LastName", Get(m_regt, "Owner2LastName"));
            Put(m_regt, "Lessee2DL", Get(m_regt, "Owner2DL"));
            // The date of birth is stored in Owner2DOB / Lessee2DOB (the DOBCalc columns
            // are its display).
            CopyValue(*m_regt.FieldByName(QStringLiteral("Owner2DOB")), *m_regt.FieldByName(QStringLiteral("Lessee2DOB")));
            Put(m_regt, "Lessee2Add", Get(m_regt, "Owner2Add"));
        }
        Clear(m_regt, {"Owner2Type", "Owner2FirstName", "Owner2MiddleName", "Owner2LastName", "Owner2DL", "Owner2ID",
                       "Owner2DOB", "Owner2Add"});
    }
    // The host columns keep the carrier unsplit, with the state letters still in front.
    if (ownerType == QLatin1String("I"))
        Put(m_regt, "Owner1DLStSSNHost", first);
    Put(m_regt, "Owner2DLStSSNHost", second);
    // Otherwise an identification value could remain as the vehicle's stock number;
    // MoveBatchToStockNumber fills the column afterwards.
    Clear(m_regt, {"VehStockNbr"});
}

void TStagedDealImport::MoveBatchToStockNumber()
{
    // Batch is read before it is cleared, and whatever VehStockNbr held is replaced even when
    // Batch is blank.
    Put(m_regt, "VehStockNbr", Get(m_regt, "Batch"));
    Clear(m_regt, {"Batch"});
}

void TStagedDealImport::ApplyImportedVinDecode()
{
    // A VIN service set on this object takes precedence over the program's own.
    IVinServices& vin = vinServices ? *vinServices : VinServices();
    const QString vehicle = Get(m_regt, "VehVIN").trimmed();
    // An empty VIN is not sent to the decoder: there is nothing to decode.
    if (!vehicle.isEmpty() && vin.DecodeVin(vehicle)) {
        Put(m_regt, "VehBody", vin.GetVinValue(QStringLiteral("Body")));
        Put(m_regt, "VehMake", vin.GetVinValue(QStringLiteral("Make")));
        Put(m_regt, "VehModel", vin.GetVinValue(QStringLiteral("FullModel")));
        Put(m_regt, "VehYear", vin.GetVinValue(QStringLiteral("Year")));
        if (m_settings.importFuel)
            Put(m_regt, "VehFuelType", vin.GetVinValue(QStringLiteral("Fuel")));
    } else {
        // Undecoded, the DMS's make stays; a name the make map knows ("TOYOTA") becomes
        // the make's code, the value the make list shows.
        const QString make = Get(m_regt, "VehMake").trimmed();
        const QString code = MakeCodeOf(make);
        if (code != make)
            Put(m_regt, "VehMake", code);
    }
    // The trade-in is decoded only now because GetVinValue names no VIN: the vehicle's values have
    // to be read before the next decode. A missing column, an empty VIN or a failed decode leaves
    // the trade-in columns as they are.
    const db::Field* tradeInField = m_regt.FindField(QStringLiteral("TradeInVIN"));
    const QString tradeIn = tradeInField ? tradeInField->AsString().trimmed() : QString();
    if (!tradeIn.isEmpty() && vin.DecodeVin(tradeIn)) {
        Put(m_regt, "TradeInBody", vin.GetVinValue(QStringLiteral("FullModel")));
        Put(m_regt, "TradeInMake", vin.GetVinValue(QStringLiteral("Make")));
        Put(m_regt, "TradeInYear", vin.GetVinValue(QStringLiteral("Year")));
    }
}

QString TStagedDealImport::MakeCodeOf(const QString& make) const
{
    // Whenever no code can be found the make comes back unchanged, so the caller can tell by
    // comparison whether there is anything to write.
    if (make.isEmpty() || m_settings.tblsFolder.isEmpty())
        return make;
    const std::shared_ptr<db::Database> tables = db::Database::ForFolder(m_settings.tblsFolder);
    if (!tables || !tables->TableExists(QStringLiteral("Mamakmap")))
        return make;
    db::Query query(tables, QStringLiteral("SELECT UserMakeCode FROM Mamakmap WHERE MakeCode = :MakeCode"));
    // The make is looked up in capitals, so "Toyota" and "TOYOTA" ask for the same entry.
    query.SetParam(QStringLiteral("MakeCode"), make.toUpper());
    query.Open();
    const QString code = query.IsEmpty() ? QString() : query.FieldAt(0)->AsString().trimmed();
    return code.isEmpty() ? make : code;
}

QString TStagedDealImport::ExpandTwoDigitYear(const QString& year, const QDate& today)
{
    bool ok = false;
    const int yy = year.toInt(&ok);
    // Four-digit years, blanks and text pass unchanged; the sign test catches two characters such
    // as "-5", which do convert to a number.
    if (year.size() != 2 || !ok || yy < 0)
        return year;
    // The date conversion's window: a two-digit year lies within the 50 years before or
    // after today.
    const int base = today.year() - 50;
    // With today in 2024 the base is 1974: "74" gives 1974, while "73" first gives 1973, lies
    // below the base and becomes 2073. "05" becomes 2005 in the same way.
    int full = base / 100 * 100 + yy;
    if (full < base)
        full += 100;
    return QString::number(full);
}

void TStagedDealImport::ExpandTwoDigitYears()
{
    for (const char* column : {"VehYear", "TradeInYear"})
        Put(m_regt, column, ExpandTwoDigitYear(Get(m_regt, column), m_settings.today));
}

QString TStagedDealImport::FormatPhone(const QString& phone)
{
    // "0123456789" becomes "(012) 345-6789". Only the length is tested, so a number already in
    // this form has 14 characters and is not formatted twice.
    if (phone.size() != 10)
        return phone;
    return QStringLiteral("(%1) %2-%3").arg(phone.left(3), phone.mid(3, 3), phone.mid(6, 4));
}

void TStagedDealImport::FormatImportedPhones()
{
    for (const char* column : {"Owner1Phone", "Owner2Phone"})
        Put(m_regt, column, FormatPhone(Get(m_regt, column)));
}

void TStagedDealImport::RebuildAddressSet()
{
    // Cleared first, so that no address part from before the import survives where the row's
    // columns have none.
    m_addresses.ClearAll();
    m_addresses.LoadFromFields(m_regt);
}

void TStagedDealImport::ExportDealRecord()
{
    ExportDealRecord(m_regt);
}

void TStagedDealImport::ExportDealRecord(const db::DataSet& regtRow)
{
    const bool wasActive = m_staged.Active();
    if (!wasActive)
        m_staged.Open();
    // The dealer is called DealerNbr in the registration and DlrNo in the staging table, so the
    // copy by equal names below cannot be relied on for it.
    const QString dealer = Get(regtRow, "DealerNbr");
    const QString control = Get(regtRow, "Control");
    // Deletion and new row share one transaction, so a failure in between does not lose the
    // earlier write-back.
    db::Transaction writeBack(m_staged.GetDatabase());
    // A write-back of the same deal already standing (an earlier completion) is
    // replaced, not refused.
    if (m_staged.Locate(QStringLiteral("Control;DlrNo"), {control, dealer}))
        m_staged.Delete();
    m_staged.Append();
    Put(m_staged, "DlrNo", dealer);
    Put(m_staged, "ControlNbr", control);
    Put(m_staged, "HardwareID", m_settings.machineCode);
    for (int index = 0; index < regtRow.FieldCount(); ++index) {
        const db::Field* from = regtRow.FieldAt(index);
        // Calculated fields are skipped on both sides, as they hold no stored value; columns the
        // staging table lacks are passed over.
        if (from->Calculated())
            continue;
        const QString& name = from->FieldName();
        // Skipped so that the copy does not replace this workstation's machine code set above.
        if (name.compare(QLatin1String("HardwareID"), Qt::CaseInsensitive) == 0)
            continue;
        if (db::Field* to = m_staged.FindField(name); to && !to->Calculated())
            CopyValue(*from, *to);
    }
    // Set after the loop, which may have copied the registration's own Status. "0" keeps the row
    // out of the claim list and out of ImportStagedDeals.
    Put(m_staged, "Status", QStringLiteral("0"));
    m_staged.Post();
    writeBack.Commit();
    if (!wasActive)
        m_staged.Close();
}

namespace {

// The import over the registration data module's views.
template <typename Step>
auto WithModuleImport(Step step)
{
    // Checked first because the lines below use the data module without a further test.
    if (!dmPELLOXRegt)
        throw std::runtime_error("The registration data are not open.");
    // The active company's registrations on a cursor of the import's own.
    const std::unique_ptr<TRegtRow> rows = TStagedDealImport::ImportCursor(dmPELLOXRegt->MARegt(), ActiveCompanyId());
    TStagedDealImport import(*rows, *dmPELLOXRegt->RegtImportIndTbl(), dmPELLOXRegt->RegtXMLImportTbl(),
                             TStagedImportSettings::FromProgram());
    import.nextControlNumber = [] {
        // Without the main data module the number stays empty, and the import then keeps the
        // staged control number.
        QString number;
        if (dmMASS)
            dmMASS->NextControlNumber(number);
        return number;
    };
    // The step runs while the cursor and the import still exist; both are gone once its result is
    // returned, so a step must not keep a reference to the import.
    return step(import);
}

} // namespace

int ImportClaimedDeals()
{
    return WithModuleImport([](TStagedDealImport& import) { return import.ImportStagedDeals(); });
}

void ExportCompletedDeal(const db::DataSet& regt)
{
    // The row exported is the one the caller's data set stands on; the import's own registration
    // cursor is not read for it.
    WithModuleImport([&regt](TStagedDealImport& import) { import.ExportDealRecord(regt); });
}
