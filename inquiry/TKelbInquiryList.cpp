/*
 * Runs the inquiry list and the rules of the input window over the table KelbInquiry. The list
 * keeps counts, not rows: Refilter counts the view, marks are written straight to the table, and
 * Transmit or Reprint then works on whatever is marked. The current row is a row id in the shared
 * session, through which the list and the input rules agree on what is edited. Marked VIN rows may
 * also ask for a title history, which is fetched before the host run. Input goes from CanSave to
 * Save, and a reserved control number is given back afterwards if no row used it.
 */
#include "TKelbInquiryList.h"

#include "session/InquirySession.h"
#include "InquiryDataHelpers.h"
#include "TInquiryServices.h"
#include "TWebServiceParams.h"
#include "TdmKelbData.h"
#include "WebServiceRequests.h"
#include "WebServiceSettings.h"
#include "Wirrel.h"
#include "crypto/TEncQuery.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Database.h"
#include "db/SqlDialect.h"
#include "db/TableDef.h"
#include "schema/LayoutTableDef.h"
#include "schema/SchemaLayouts.h"
#include "env/FileUtils.h"
#include "env/TKELBApplication.h"
#include "services/IInquiryServices.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "ui/MessageBoxes.h"
#include "records/RegtCodes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString().trimmed();
}

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

bool Flag(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsBoolean();
}

void SetFlag(db::DataSet& table, const char* column, bool value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsBoolean(value);
}

QString MachineCode()
{
    return KELBApplication ? KELBApplication->MachineCode() : QString();
}

void Beep()
{
    // The beep needs a full QApplication; under a plain core application or none this does
    // nothing.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace

// --- the list ---------------------------------------------------------------------------

namespace {

const QString InquiryTable = QStringLiteral("KelbInquiry");
// Positions in this list matter: Save fills them as company, clerk, inquiry key, control number
// and station, and other methods take the inquiry key from position 2 and the control number from
// 3.
const QStringList& KeyColumns = TdmKelbData::InquiryKeyColumns();

std::shared_ptr<db::Database> InquiryDatabase(const TdmKelbData& data)
{
    return data.KelbInquiryTbl()->SharedDatabase();
}

bool NameInquiryRuns()
{
    return InquirySession().nameInquiryMode == QLatin1String("Y");
}

// The rows of a query with its values bound, each as its columns' values.
QList<QVariantList> ReadRows(db::Database& database, const QString& sql, const QVariantList& values)
{
    QList<QVariantList> rows;
    // The statement belongs to the database object, so the rows are copied out and the statement
    // is finished before returning; a caller may then update the same table while walking the
    // copy.
    QSqlQuery& query = database.Prepare(sql);
    database.Run(query, values, QStringLiteral("Cannot read rows of %1").arg(InquiryTable));
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        rows << row;
    }
    query.finish();
    return rows;
}

// The key of an inquiry row (KeyColumns' texts, trimmed); empty when the row is gone.
QStringList KeyOf(db::Database& database, qint64 rowId)
{
    // The session uses -1 for no row, which is answered without a query.
    if (rowId < 0)
        return {};
    QStringList quoted;
    for (const QString& column : KeyColumns)
        quoted << db::SqlDialect::Quote(column);
    const QList<QVariantList> rows = ReadRows(
        database,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(quoted.join(QStringLiteral(", ")), db::SqlDialect::Quote(InquiryTable), db::SqlDialect::RowId()),
        {rowId});
    QStringList key;
    // With no row found, value(0) is an empty list and the key stays empty, which callers take as
    // a row that is gone.
    for (const QVariant& value : rows.value(0))
        key << value.toString().trimmed();
    return key;
}

// Sets columns of rows of KelbInquiry; the number of rows changed.
int Update(db::Database& database, const QString& set, const QString& where, const QVariantList& values)
{
    // Placeholders are filled in the order they stand in the statement, so values must list those
    // of the SET part first and those of the condition after them.
    return database.Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(db::SqlDialect::Quote(InquiryTable), set, where), values);
}

QString ByRowId()
{
    return db::SqlDialect::RowId() + QStringLiteral(" = ?");
}

} // namespace

TKelbInquiryList::TKelbInquiryList(TdmKelbData& data) : m_data(data) {}

void TKelbInquiryList::Open()
{
    // The session is reset before the company is loaded and the view counted, so nothing left from
    // an earlier list is used.
    InquirySession().companyId = ActiveCompanyId();
    InquirySession().inputIsNew = true;
    InquirySession().listRow = -1;
    m_data.LoadCompany();
    Refilter(false);
}

void TKelbInquiryList::Close()
{
    try {
        // Must come before m_open is cleared, as UnmarkOwnRows does nothing on a closed list. A
        // database error here must not keep the tables from being closed.
        UnmarkOwnRows();
    } catch (const EDatabaseError&) {
        // The rows stay marked; the next list unmarks them.
    }
    m_open = false;
    m_rows = 0;
    m_selected = 0;
    InquirySession().listRow = -1;
    m_data.KelbInquiryTbl()->Close();
    m_data.KelbInquiryInputTbl()->Close();
    m_data.MaRegtTbl()->Close();
    m_data.KelbCompanyTbl()->Close();
}

QString TKelbInquiryList::ViewWhere(QVariantList& values) const
{
    // Appends the values its placeholders need, so text and values have to be used together and in
    // this order.
    return m_data.InquiryViewWhere(m_printed, values);
}

QString TKelbInquiryList::ViewOrder() const
{
    // The columns of the table's index of that name.
    const QString name = m_byInquiry ? QStringLiteral("ByInquiry") : QStringLiteral("ByControl");
    // Taken from the table's layout so that the reprint order and the index used by Transmit
    // cannot drift apart.
    const TableLayout* layout = FindTableLayout(InquiryTable);
    const db::TableDef def = layout ? TableDefFromLayout(*layout) : db::TableDef();
    const db::IndexDef* index = def.FindIndex(name);
    return index ? index->fields.join(QStringLiteral(", ")) : QString();
}

void TKelbInquiryList::SetCurrent(qint64 rowId)
{
    // Kept in the session, not in the list, because the input rules read the same row when they
    // load or save an edit.
    InquirySession().listRow = rowId;
}

qint64 TKelbInquiryList::Current() const
{
    return InquirySession().listRow;
}

void TKelbInquiryList::Refilter(bool printed)
{
    m_printed = printed;
    m_open = true;
    QVariantList values;
    const QString where = ViewWhere(values);
    // COUNT skips nulls, and the CASE gives null for an unmarked row, so one query gives both
    // numbers: five rows with two marked answer 5 and 2.
    const QList<QVariantList> counts = ReadRows(
        *InquiryDatabase(m_data),
        QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN InqRecordSelected = 1 THEN 1 END) FROM %1 WHERE %2")
            .arg(db::SqlDialect::Quote(InquiryTable), where),
        values);
    m_rows = counts.value(0).value(0).toInt();
    // During a name inquiry no row counts as this station's mark.
    m_selected = NameInquiryRuns() ? 0 : counts.value(0).value(1).toInt();
}

int TKelbInquiryList::RowCount() const
{
    return m_rows;
}

TInquiryButtons TKelbInquiryList::Buttons() const
{
    TInquiryButtons buttons;
    // An empty view leaves the buttons as they are constructed.
    if (RowCount() == 0)
        return buttons;
    buttons.del = true;
    // In the printed view marked rows can be printed again; in the other one they can be sent and
    // the current row opened. Three unprinted rows without a mark give open and delete, but no
    // transmit.
    if (m_printed) {
        buttons.print = m_selected > 0;
    } else {
        buttons.open = true;
        buttons.transmit = m_selected > 0;
    }
    return buttons;
}

void TKelbInquiryList::ToggleMark()
{
    if (RowCount() == 0)
        return;
    db::Database& database = *InquiryDatabase(m_data);
    // The mark is read afresh from the table instead of from the display, since the row may have
    // been changed or removed in the meantime.
    const QList<QVariantList> row = ReadRows(
        database,
        QStringLiteral("SELECT InqRecordSelected, MachineCode FROM %1 WHERE %2").arg(db::SqlDialect::Quote(InquiryTable), ByRowId()),
        {Current()});
    if (row.isEmpty())
        return;
    const bool own = row.first().value(1).toString().trimmed() == MachineCode();
    const bool marked = !row.first().value(0).toBool();
    Update(database, QStringLiteral("InqRecordSelected = ?"), ByRowId(), {db::SqlDialect::BindableValue(marked), Current()});
    // The count follows this station's rows alone. A mark on another station's row is written but
    // does not enable a button, and during a name inquiry the count stays at 0.
    if (own && !NameInquiryRuns())
        m_selected += marked ? 1 : -1;
}

void TKelbInquiryList::DeleteCurrent()
{
    // The key is read before the question is put, and the row is later found by it; the question
    // shows position 2, the inquiry key.
    const QStringList key = RowCount() > 0 ? KeyOf(*InquiryDatabase(m_data), Current()) : QStringList();
    if (!key.isEmpty()) {
        Beep();
        if (ConfirmDestructive(QStringLiteral("About to delete ") + key.at(2) + QStringLiteral(" record. Ok to continue? "))
            == mrYes) {
            // On a cursor of the row alone, which refuses a row another station holds.
            TEncTable row(InquiryDatabase(m_data), InquiryTable);
            std::vector<db::FilterCondition> conditions;
            for (int i = 0; i < KeyColumns.size(); ++i)
                conditions.push_back({KeyColumns.at(i), db::FilterOp::Equal, key.at(i)});
            row.SetFilter(conditions);
            row.SetFiltered(true);
            row.Open();
            // The row may have vanished while the question was open.
            if (!row.IsEmpty())
                row.Delete();
        }
    }
    // Done on every path, also after a refusal, so the counts match the table again.
    Refilter(m_printed);
}

void TKelbInquiryList::Reprint(bool preview)
{
    if (m_selected < 1) {
        Beep();
        ShowMessageOk(QStringLiteral("No inquiries selected to reprint."), mtInformation);
        return;
    }
    // This station's marked, answered rows of every view, in the list's order.
    db::Database& database = *InquiryDatabase(m_data);
    // The whole list is read before the first row is printed, because the loop clears the marks
    // this query selects by.
    const QList<QVariantList> marked = ReadRows(
        database,
        QStringLiteral("SELECT %1, ControlNbr FROM %2 WHERE MachineCode = ? AND InqRecordSelected = 1 AND "
                       "InqRecordTransmitOK = 1 ORDER BY %3")
            .arg(db::SqlDialect::RowId(), db::SqlDialect::Quote(InquiryTable), ViewOrder()),
        {MachineCode()});
    for (const QVariantList& row : marked) {
        // Printed first and flagged after: if the printing throws, this row and those behind it
        // keep their marks and can be printed again.
        m_data.PrintInquiryReport(row.value(1).toString().trimmed(), preview);
        Update(database,
               QStringLiteral("PrintInqResponse = ?, InqRecordPrinted = ?, InqRecordPrintedDate = ?, InqRecordSelected = ?"),
               ByRowId(),
               {db::SqlDialect::BindableValue(false), QStringLiteral("Yes"), db::SqlDialect::BindableValue(Clock::Today()),
                db::SqlDialect::BindableValue(false), row.value(0)});
        --m_selected;
    }
    // The recount replaces the running count, and rows now flagged as printed may change view.
    Refilter(m_printed);
}

void TKelbInquiryList::RequestTitleHistories()
{
    TEncQuery rows(InquiryDatabase(m_data),
                   QStringLiteral("Select CompanyCode, ControlNbr, KELB1, KELB2, S3Request, InqRecordSelected "
                                  "From KelbInquiry Where DisplayType = 'VIN' And InqRecordSelected = 1"));
    rows.Open();
    for (; !rows.Eof(); rows.Next()) {
        // Save writes these two flags: KELB1 "Y" asks for a history and KELB2 "Y" forces a new
        // one. Rows made by TInquiryServices carry "N" in both and are passed over.
        if (Text(rows, "KELB1") == QLatin1String("Y") && Flag(rows, "InqRecordSelected"))
            RequestTitleHistory(Text(rows, "ControlNbr"), Text(rows, "S3Request"),
                                Text(rows, "KELB2") == QLatin1String("Y"));
    }
}

bool TKelbInquiryList::Transmit(bool preview)
{
    bool result = false;
    {
        // Held for the title histories and the host run, and released at the end of this block,
        // before the view is counted again.
        HostExchangeGuard exchange;
        // Comes before the run, while the marks still stand as they were set.
        RequestTitleHistories();
        // The run sends the view's marked rows in the list's order; its cursor goes with it.
        TEncTable& view = *m_data.KelbInquiryTbl();
        // Set before RunInquiry, which works on this table; the index decides the order in which
        // the marked rows are sent.
        view.SetIndexName(m_byInquiry ? QStringLiteral("ByInquiry") : QStringLiteral("ByControl"));
        QString name;
        QString code;
        try {
            // The last two arguments are filled by the run and not used here. Whether it returns
            // or throws, the cursor is closed.
            result = m_data.RunInquiry(preview, m_printed, false, name, code);
        } catch (...) {
            view.Close();
            throw;
        }
        view.Close();
    }
    Refilter(m_printed);
    return result;
}

void TKelbInquiryList::UnmarkOwnRows()
{
    // During a name inquiry the marks do not count as this station's, so they are left alone.
    if (!m_open || NameInquiryRuns())
        return;
    QVariantList values;
    const QString where = ViewWhere(values);
    // The new value comes before the view's own values, matching the order of the placeholders.
    // Marks in the other view are not touched.
    Update(*InquiryDatabase(m_data), QStringLiteral("InqRecordSelected = ?"),
           where + QStringLiteral(" AND InqRecordSelected = 1"), QVariantList{db::SqlDialect::BindableValue(false)} + values);
    m_selected = 0;
}

bool TKelbInquiryList::TransmitVehicleInquiry(const QString& control, const QString& value, VehicleInquiryKind kind,
                                              bool preview)
{
    // Earlier marks are cleared first; otherwise the run would send those rows along with this
    // one.
    UnmarkOwnRows();
    QVariantList values;
    const QString where = ViewWhere(values);
    // A row is found when the update changed at least one. That needs an open list, the view's
    // condition and the same control number and inquiry key under which the row was created.
    const bool found =
        m_open
        && Update(*InquiryDatabase(m_data), QStringLiteral("InqRecordSelected = ?"),
                  where + QStringLiteral(" AND ControlNbr = ? AND InqID = ?"),
                  QVariantList{db::SqlDialect::BindableValue(true)} + values
                      + QVariantList{control, TInquiryServices::InquiryId(value, kind)})
               > 0;
    if (found)
        ++m_selected;
    Transmit(preview);
    // The run is already over, so an error while clearing the mark must not hide its outcome. The
    // return value says whether the row was there; the caller judges the run itself by the
    // module's last result.
    try {
        UnmarkOwnRows();
    } catch (const EDatabaseError&) {
    }
    return found;
}

void TKelbInquiryList::SortByInquiry(bool byInquiry)
{
    m_byInquiry = byInquiry;
    // The order does not change the counts; this keeps the present view while the new order takes
    // effect in ViewOrder and Transmit.
    Refilter(m_printed);
}

// --- title histories --------------------------------------------------------------------

QString TitleHistoryFileName(const QString& vin, const QTime& time)
{
    // The time makes the name; no format of the program is changed for it.
    return vin + time.toString(QStringLiteral("hhmmsszzz")) + QStringLiteral(".PDF");
}

bool IsWebAddress(const QString& address)
{
    // Strict parsing refuses malformed text that Qt would otherwise repair. The scheme must be
    // http or https and a host must be present, so a file address or a bare scheme does not pass
    // on to the shell.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void RequestTitleHistory(const QString& control, const QString& vin, bool forceNew)
{
    QString cmf;
    WirrelGetCMF(cmf);
    const QString productCode = Global ? Global->GetProductCode() : QString();
    // Without the global settings the product code is empty and the clerk comes from the session
    // instead, so the request can still be put together.
    TNMVTISParams params(cmf, productCode, QStringLiteral("MA"), Global ? Global->GetUserId() : HostUserId(),
                         MachineCode());
    params.SetSlot(11, QStringLiteral("Kelb"));
    params.SetVin(vin);
    params.SetSlot(18, QStringLiteral("L"));
    params.SetSlot(19, QStringLiteral("L"));
    params.SetSlot(20, QStringLiteral("PDF"));
    params.SetControl(control);
    params.SetSlot(23, QStringLiteral("BRANNIC"));
    params.SetSlot(24, Global ? Global->GetLocalIPAddress() : QString());
    params.SetSlot(25, QStringLiteral("80"));
    params.SetAccess(WebServiceSettings::TitleHistoryAccess());
    params.SetStatusCode(QString());
    params.SetForceNew(forceNew);
    SendNmvtis(params);
    // This one status leads to a second request with the same parameters; what follows looks at
    // the outcome of the later one.
    if (params.StatusCode().trimmed() == QLatin1String("D009"))
        SendNmvtisQuiet(params);
    params.RestoreCursor();

    // The report has a fixed name in the current folder, so the next one would take its place. It
    // is therefore copied under a name made of the VIN and the time.
    const QString report = QDir::current().filePath(QStringLiteral("NMVTIS.PDF"));
    if (params.Succeeded() && QFile::exists(report) && KELBApplication) {
        const QString copy = QDir(KELBApplication->PdfFolder()).filePath(TitleHistoryFileName(vin, Clock::Now().time()));
        // QFile::copy does not overwrite, and an existing copy of that name is opened as it is.
        if (!QFile::exists(copy))
            QFile::copy(report, copy);
        ShellExecuteDocument(QStringLiteral("open"), copy);
    } else if (!params.ReportAddress().trimmed().isEmpty()) {
        // Without a local report the answer may name an address instead. It is opened after the
        // check, and shown as text when it fails.
        const QString address = params.ReportAddress().trimmed();
        if (IsWebAddress(address))
            ShellExecuteDocument(QStringLiteral("open"), address);
        else
            ShowMessageOk(QStringLiteral("The title history's address is not a web address: ") + address, mtError);
    } else {
        // Reached when there is neither a usable report nor an address, so the service's own text
        // is what the clerk sees.
        ShowMessageOk(params.ErrorText(), mtError);
    }
}

// --- the input --------------------------------------------------------------------------

bool TInquiryInputRules::KeyPasses(QChar key)
{
    // Editing keys arrive as control characters and must pass, or the field could not be
    // corrected: in ASCII 8 is backspace and 27 escape, while 3, 22 and 24 are Ctrl with C, V and
    // X.
    const ushort code = key.unicode();
    if (code == 3 || code == 8 || code == 22 || code == 24 || code == 27)
        return true;
    // Small letters pass but are not converted here; a blank or a hyphen is refused.
    const QChar upper = key.toUpper();
    return (upper >= QLatin1Char('A') && upper <= QLatin1Char('Z')) || (upper >= QLatin1Char('0') && upper <= QLatin1Char('9'));
}

bool TInquiryInputRules::CanSave(const TInquiryInput& input)
{
    if (input.control.trimmed().isEmpty())
        return false;
    // A plate counts only together with its type, so a plate alone without one cannot be saved.
    const bool plate = !input.plate.trimmed().isEmpty() && !input.plateType.trimmed().isEmpty();
    const bool vin = !input.vin.trimmed().isEmpty();
    const bool title = !input.title.trimmed().isEmpty();
    // Exactly one search value is allowed: a VIN and a title number add up to 2 and are refused,
    // and so is 0.
    if (int(plate) + int(vin) + int(title) != 1)
        return false;
    // A transfer needs the control number of the registration it goes to.
    return !input.transfer || !input.regControl.trimmed().isEmpty();
}

QString TInquiryInputRules::InquiryKey(const TInquiryInput& input)
{
    // The order plate, VIN, title is the same as in Save, so the key and the filled column belong
    // together. The text has the form TInquiryServices::InquiryId makes.
    if (!input.plate.trimmed().isEmpty())
        return QStringLiteral("LIC:") + input.plate.trimmed();
    if (!input.vin.trimmed().isEmpty())
        return QStringLiteral("VIN:") + input.vin.trimmed();
    return QStringLiteral("TLN:") + input.title.trimmed();
}

bool TInquiryInputRules::Save(TInquiryInput& input, bool adding)
{
    TEncTable& rows = *m_data.KelbInquiryInputTbl();
    const QString key = InquiryKey(input);
    const QString control = input.control.trimmed();
    const QString company = QString::number(InquirySession().companyId);
    // Only a new inquiry is checked for a duplicate. When one is found, rows stands on it, and the
    // message below reads its printed state from there.
    if (adding
        && inquiry::detail::OpenOn(rows, KeyColumns.join(QLatin1Char(';')),
                                   {company, HostUserId(), key, control, MachineCode()})) {
        Beep();
        m_data.LoadCompany();
        db::Table& companies = *m_data.KelbCompanyTbl();
        // The name is used only if the loaded company is really the session's one; otherwise a
        // wrong company would be shown.
        const QString name = companies.Active() && companies.FieldByName(QStringLiteral("CompanyId"))->AsInteger() == InquirySession().companyId
                                 ? Text(companies, "Name1")
                                 : QStringLiteral("Unknown");
        const QString printed = Text(rows, "InqRecordPrinted") == QLatin1String("Yes")
                                    ? rows.FieldByName(QStringLiteral("InqRecordPrintedDate"))->AsDate().toString(QStringLiteral("MM/dd/yyyy"))
                                    : QString();
        ShowMessageOk(QStringLiteral("Inquiry record exists on file for (") + input.plate.trimmed() + QStringLiteral(")\n\n")
                          + QStringLiteral("Control # : ") + control + QStringLiteral("\nCompany : ") + name
                          + QStringLiteral("\nPrinted ....: ") + printed,
                      mtInformation);
        return false;
    }
    if (adding) {
        rows.Append();
    } else {
        // For an edit the row is found again through the session's row id and then opened by its
        // full key. If it is gone, false is returned without a message.
        const QStringList current = KeyOf(*InquiryDatabase(m_data), InquirySession().listRow);
        if (current.isEmpty()
            || !inquiry::detail::OpenOn(rows, KeyColumns.join(QLatin1Char(';')),
                                        QVariantList(current.begin(), current.end())))
            return false;
        rows.Edit();
    }
    // After Append or Edit the table is in an editing state. If a step fails, the change is
    // cancelled before the error goes on, so the shared table is usable for the next caller.
    try {
        rows.FieldByName(QStringLiteral("InqRecordCreateDate"))->SetAsDateTime(Clock::Now());
        SetText(rows, "S3ReferenceNumber", control);
        SetText(rows, "ControlNbr", control);
        SetText(rows, "KELB1", input.nmvtis ? QStringLiteral("Y") : QStringLiteral("N"));
        SetText(rows, "KELB2", input.forceNmvtis ? QStringLiteral("Y") : QStringLiteral("N"));
        SetText(rows, "InqID", key);
        // All four are emptied first: when an edit turns a plate inquiry into a VIN inquiry, the
        // old plate must not stay in the row.
        for (const char* column : {"S2PlateNumber", "S2PlatetypeColor", "S2VIN", "S2TitleNumber"})
            SetText(rows, column, QString());
        QString value;
        QString kind;
        if (!input.plate.trimmed().isEmpty()) {
            value = input.plate.trimmed();
            kind = QStringLiteral("LIC");
            SetText(rows, "S2PlateNumber", value);
            SetText(rows, "S2PlatetypeColor", input.plateType.trimmed());
        } else if (!input.vin.trimmed().isEmpty()) {
            value = input.vin.trimmed();
            kind = QStringLiteral("VIN");
            SetText(rows, "S2VIN", value);
        } else {
            value = input.title.trimmed();
            kind = QStringLiteral("TLN");
            SetText(rows, "S2TitleNumber", value);
        }
        SetText(rows, "S3Request", value);
        SetText(rows, "DisplayType", kind);
        SetText(rows, "S2ReasonCode", input.reason.trimmed());
        SetFlag(rows, "TransferInqToReg", input.transfer);
        SetText(rows, "RegControlNumber", input.transfer ? input.regControl.trimmed() : QString());
        // An edited inquiry counts as unsent and unprinted again, since an earlier answer belongs
        // to the old values.
        SetFlag(rows, "InqRecordTransmitOK", false);
        SetText(rows, "InqRecordPrinted", QStringLiteral("No"));
        // Clerk and station are written on an edit too, so the row takes on the key of whoever
        // saves it.
        SetText(rows, "CompanyCode", company);
        SetText(rows, "UserID", HostUserId());
        SetText(rows, "MachineCode", MachineCode());
        rows.Post();
    } catch (...) {
        if (rows.State() != db::DataSetState::Browse)
            rows.Cancel();
        throw;
    }
    // The list's table is a separate cursor and would otherwise go on showing the old row.
    if (m_data.KelbInquiryTbl()->Active())
        m_data.KelbInquiryTbl()->Refresh();
    // After an edit the input window falls back to adding, so the next save does not change the
    // same row again.
    InquirySession().inputIsNew = true;
    return true;
}

void TInquiryInputRules::LoadRow(TInquiryInput& input, bool withTransfer)
{
    const TEncTable& row = *m_data.KelbInquiryInputTbl();
    const QString id = Text(row, "InqID");
    // "LIC:ABC123" splits into LIC and ABC123, position 3 being the colon. An unknown prefix fills
    // none of the three search values, and CanSave then refuses the input.
    const QString kind = id.left(3);
    const QString value = id.mid(4);
    // Starts from an empty input, so nothing typed or loaded before is mixed with this row.
    input = TInquiryInput();
    input.control = Text(row, "S3ReferenceNumber");
    input.nmvtis = Text(row, "KELB1") == QLatin1String("Y");
    input.forceNmvtis = Text(row, "KELB2") == QLatin1String("Y");
    if (kind == QLatin1String("LIC")) {
        input.plate = value;
        input.plateType = Text(row, "S2PlatetypeColor");
    } else if (kind == QLatin1String("VIN")) {
        input.vin = value;
    } else if (kind == QLatin1String("TLN")) {
        input.title = value;
    }
    input.reason = Text(row, "S2ReasonCode");
    // Without withTransfer, or when the row asks for none, the transfer stays off and its control
    // number empty.
    if (withTransfer && Flag(row, "TransferInqToReg")) {
        input.transfer = true;
        input.regControl = Text(row, "RegControlNumber");
    }
}

bool TInquiryInputRules::FindByControl(const QString& control, TInquiryInput& input, bool& printed)
{
    // The first row of the number in key order.
    const QList<QVariantList> keys =
        inquiry::detail::KeysWhere(*InquiryDatabase(m_data), InquiryTable, KeyColumns, QStringLiteral("CompanyCode;ControlNbr"),
                                   {QString::number(InquirySession().companyId), control.trimmed()});
    TEncTable& rows = *m_data.KelbInquiryInputTbl();
    if (keys.isEmpty() || !inquiry::detail::OpenOn(rows, KeyColumns.join(QLatin1Char(';')), keys.first()))
        return false;
    // Set only when a row is found; on false the caller's value is unchanged.
    printed = Text(rows, "InqRecordPrinted") == QLatin1String("Yes");
    // A printed inquiry is loaded without its transfer, so that has to be chosen anew.
    LoadRow(input, !printed);
    return true;
}

bool TInquiryInputRules::LoadCurrent(TInquiryInput& input)
{
    const QStringList current = KeyOf(*InquiryDatabase(m_data), InquirySession().listRow);
    if (current.isEmpty())
        return false;
    TEncTable& rows = *m_data.KelbInquiryInputTbl();
    // Inquiry key and control number come from the list's row, but company, clerk and station are
    // the present ones. A row of another clerk or station is therefore not loaded.
    if (!inquiry::detail::OpenOn(rows, KeyColumns.join(QLatin1Char(';')),
                                 {QString::number(InquirySession().companyId), HostUserId(), current.at(2),
                                  current.at(3), MachineCode()}))
        return false;
    LoadRow(input, true);
    return true;
}

QString TInquiryInputRules::RegistrationCheck(const QString& number, QString& status) const
{
    status.clear();
    db::Query regt(m_data.KelbInquiryTbl()->SharedDatabase(),
                   QStringLiteral("SELECT Status FROM MAREGT WHERE CompanyId = :CompanyId AND Control = :Control"));
    regt.SetParam(QStringLiteral("CompanyId"), InquirySession().companyId);
    regt.SetParam(QStringLiteral("Control"), number.trimmed());
    regt.Open();
    // No registration leaves both the answer and the status empty.
    if (regt.IsEmpty())
        return QString();
    status = Text(regt, "Status");
    // The two texts differ in weight: an incomplete registration is merely reported, while the
    // states below rule the transfer out.
    if (status == RegtStatus::Incomplete)
        return QStringLiteral("Registration record exist for Control #: ") + number.trimmed() + QStringLiteral(". ");
    if (status == RegtStatus::Complete || status == RegtStatus::Reserved || status == RegtStatus::Validated
        || status == RegtStatus::Transmit)
        return QStringLiteral("Pending registration record exist for Control #: ") + number.trimmed()
               + QStringLiteral(". Transfer not allowed. ");
    // For other states the text is empty, but the status is filled, which tells this case from a
    // missing registration.
    return QString();
}

QString TInquiryInputRules::ReserveControl()
{
    // Emptied first, so without the module an older number is not handed out a second time.
    InquirySession().reservedControl.clear();
    if (dmMASS)
        dmMASS->NextControlNumber(InquirySession().reservedControl);
    return InquirySession().reservedControl;
}

void TInquiryInputRules::ReturnReservedControl(const QString& shownControl, const QString& key)
{
    // Nothing to give back when no number was drawn or it was already returned.
    if (InquirySession().reservedControl.isEmpty() || !dmMASS)
        return;
    bool saved = false;
    // If the clerk typed a different number, the reserved one was not used by this input and the
    // query is skipped.
    if (shownControl.trimmed() == InquirySession().reservedControl) {
        db::Query rows(m_data.KelbInquiryTbl()->SharedDatabase(),
                       QStringLiteral("SELECT COUNT(*) AS N FROM KelbInquiry WHERE CompanyCode = :CompanyCode AND "
                                      "UserID = :UserID AND InqID = :InqID AND ControlNbr = :ControlNbr AND "
                                      "MachineCode = :MachineCode"));
        rows.SetParam(QStringLiteral("CompanyCode"), QString::number(InquirySession().companyId));
        rows.SetParam(QStringLiteral("UserID"), HostUserId());
        rows.SetParam(QStringLiteral("InqID"), key);
        rows.SetParam(QStringLiteral("ControlNbr"), InquirySession().reservedControl);
        rows.SetParam(QStringLiteral("MachineCode"), MachineCode());
        rows.Open();
        // COUNT gives a row even when nothing matches, so the field can be read without an empty
        // check.
        saved = rows.FieldByName(QStringLiteral("N"))->AsInteger() > 0;
    }
    // The number goes back only when no row holds it, so this has to run after Save; run earlier,
    // it would release a number about to be stored.
    if (!saved)
        dmMASS->SetControlNumber(InquirySession().reservedControl);
    // Forgotten on both paths, so a second call cannot return the number again.
    InquirySession().reservedControl.clear();
}
