/*
 * Lists the serials of the selected inventory ranges of one company. The constructor does all the
 * reading: one joined query gives master range, location range and serial together, rows of
 * masters not selected are dropped, and codes and owners are turned into text. The results go into
 * m_rows, which feeds the bands laid out afterwards, grouped by master and then by location. The
 * destructor drops the selection.
 */
#include "TrptInvDetail.h"

#include "InvDetailSelection.h"
#include "TrptInvSum.h"

#include "crypto/TEncQuery.h"
#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"
#include "session/Clock.h"
#include "ui/MessageBoxes.h"
#include "data/CompanyRow.h"

#include <QHash>

namespace {

// The counters of a range, each under its caption.
const std::pair<const char*, const char*> Counters[] = {{"TTL", "IvCount"},    {"AVL", "IvAvailable"}, {"ISS", "IvIssued"},
                                                        {"MIS", "IvMissing"},  {"DMG", "IvDamaged"},  {"RET", "IvReturned"},
                                                        {"RES", "IvReserved"}, {"STL", "IvStolen"}};

// Answers the first column of the first row, or an empty text when there is no row. The values
// fill the statement's question marks in order.
QString One(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariantList& values)
{
    db::Query query(database, sql);
    for (int i = 0; i < values.size(); ++i)
        query.SetParam(i, values[i]);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldAt(0)->AsString();
}

// A range's line: serials, received date and counters, read from a query row with the prefix.
void AddRangeLine(rpt::TReportBand& band, double y, const QString& prefix)
{
    // The prefix, M for the master range or L for the location range, picks the set of columns, so
    // both headers share this layout.
    band.AddField({100, y, 60, 14}, prefix + QStringLiteral("IvSerialBeg"));
    band.AddField({160, y, 60, 14}, prefix + QStringLiteral("IvSerialEnd"));
    band.AddField({222, y, 60, 14}, prefix + QStringLiteral("IvRcvdDate"));
    double x = 290;
    // Eight counters in steps of 31 from 290: the last starts at 507 and ends at 537.
    for (const auto& counter : Counters) {
        band.AddField({x, y, 30, 14}, prefix + QString::fromLatin1(counter.second), Qt::AlignRight | Qt::AlignVCenter);
        x += 31;
    }
}

// Uses the same positions as AddRangeLine, so a column moved in one has to be moved in the other.
// One title covers both serials, from 100 to 220.
void AddRangeTitles(rpt::TReportBand& band, double y)
{
    band.AddLabel({100, y, 120, 14}, QStringLiteral("INVENTORY RANGE"));
    band.AddLabel({222, y, 60, 14}, QStringLiteral("REC. DATE"));
    double x = 290;
    for (const auto& counter : Counters) {
        band.AddLabel({x, y, 30, 14}, QString::fromLatin1(counter.first), Qt::AlignRight | Qt::AlignVCenter);
        x += 31;
    }
}

} // namespace

QString TrptInvDetail::OwnerName(const QString& status, bool found, const QString& ownerType, const QString& ownerLast,
                                 const QString& ownerFirst, const QString& lesseeLast, const QString& lesseeFirst)
{
    if (status != QLatin1String("I") && status != QLatin1String("R"))
        return QString();
    if (!found)
        return status == QLatin1String("I") ? QStringLiteral("Purged") : QStringLiteral("*");
    // Type L prints the lessee, and type C the last name field alone. Any other type, an empty one
    // included, prints last and first name, as in "Doe, Jane".
    if (ownerType == QLatin1String("L"))
        return lesseeLast + QStringLiteral(", ") + lesseeFirst;
    if (ownerType == QLatin1String("C"))
        return ownerLast;
    return ownerLast + QStringLiteral(", ") + ownerFirst;
}

// A destructor has no way to answer a failure, so it is shown in a message box here.
TrptInvDetail::~TrptInvDetail()
{
    QString error;
    if (!InvDropSelection(&error))
        ShowMessageOk(error, mtError);
}

// Reads inventory and registrations from data, and the texts of types and statuses from tbls. What
// is printed is the state at construction; later changes to the tables do not show.
TrptInvDetail::TrptInvDetail(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls,
                             int companyId)
{
    const QList<int> masterIds = InvSelectedMasters();
    SetReportTitle(QStringLiteral("INVENTORY DETAIL"));
    // The order of these names is the order in which each row's values are put together below: 10
    // columns, then 11 for each of the two prefixes, 32 in all. Change both places together.
    QStringList names = {QStringLiteral("IvMasterID"), QStringLiteral("Description"), QStringLiteral("IvLocMasterID"),
                         QStringLiteral("LocationName"), QStringLiteral("IvSerial"), QStringLiteral("Status"),
                         QStringLiteral("ItemModDate"), QStringLiteral("IvControlID"), QStringLiteral("OwnerName"),
                         QStringLiteral("IvClerk")};
    // Makes names such as MIvSerialBeg and LIvCount, the ones AddRangeLine puts together again.
    for (const QString& prefix : {QStringLiteral("M"), QStringLiteral("L")}) {
        for (const char* field : {"IvSerialBeg", "IvSerialEnd", "IvRcvdDate"})
            names << prefix + QString::fromLatin1(field);
        for (const auto& counter : Counters)
            names << prefix + QString::fromLatin1(counter.second);
    }
    m_rows = std::make_unique<rpt::TRowsData>(names);

    // The inner joins leave out ranges without serials, while the left join keeps serials whose
    // location has no row in MALOCATN. The groups rely on the sort order, which goes from master
    // to location range to serial.
    db::Query rows(data, QStringLiteral("SELECT L.IvSerialBeg AS LBeg, D.IvSerial, D.IvStat, D.IvModDate AS DMod, "
                                        "D.IvControlID, D.IvClerk AS DClerk, N.Name AS LocationName, "
                                        "M.IvSerialBeg AS MBeg, M.IvSerialEnd AS MEnd, M.IvRcvdDate AS MRcvd, "
                                        "L.IvSerialEnd AS LEnd, L.IvRcvdDate AS LRcvd, "
                                        "M.IvCount AS MIvCount, M.IvAvailable AS MIvAvailable, M.IvIssued AS MIvIssued, "
                                        "M.IvMissing AS MIvMissing, M.IvDamaged AS MIvDamaged, M.IvReturned AS MIvReturned, "
                                        "M.IvReserved AS MIvReserved, M.IvStolen AS MIvStolen, "
                                        "L.IvCount AS LIvCount, L.IvAvailable AS LIvAvailable, L.IvIssued AS LIvIssued, "
                                        "L.IvMissing AS LIvMissing, L.IvDamaged AS LIvDamaged, L.IvReturned AS LIvReturned, "
                                        "L.IvReserved AS LIvReserved, L.IvStolen AS LIvStolen, "
                                        "M.IvMasterID AS MId, L.IvLocMasterID AS LId, M.IvTagType AS MType, M.IvSeries AS MSeries "
                                        "FROM MAIMST M JOIN MAILOCMST L ON L.IvMasterID = M.IvMasterID "
                                        "JOIN MAIDET D ON D.IvLocMasterID = L.IvLocMasterID "
                                        "LEFT JOIN MALOCATN N ON N.LocationID = L.LocationID "
                                        "WHERE M.IvCompanyID = ? ORDER BY M.IvTagType, M.IvSeries, M.IvSerialBeg, "
                                        "L.IvSerialBeg, D.IvDetailID"));
    rows.SetParam(0, companyId);
    rows.Open();
    // Opened again for each serial that needs an owner, with the company and its control number.
    TEncQuery regt(data, QStringLiteral("SELECT Owner1Type, Owner1LastName, Owner1FirstName, Lessee1LastName, "
                                        "Lessee1FirstName FROM MAREGT WHERE CompanyId = :CompanyId AND Control = :Control"));
    // Reads from whatever row the query stands on, so it is of use only inside the loop.
    const auto text = [&rows](const char* name) { return rows.FieldByName(QString::fromLatin1(name))->AsString(); };
    // The descriptions of the types and statuses, each read once.
    QHash<QString, QString> typeTexts;
    QHash<QString, QString> statusTexts;
    // Looks a code up at its first use and keeps the answer, even an empty one, so an unknown code
    // is not queried again for every serial.
    const auto described = [&tbls](QHash<QString, QString>& texts, const QString& sql, const QString& code) {
        auto found = texts.find(code);
        if (found == texts.end())
            found = texts.insert(code, One(tbls, sql, {code}));
        return *found;
    };
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int masterId = rows.FieldByName(QStringLiteral("MId"))->AsInteger();
        // Checked before the owner and the texts are looked up, so rows not selected cost no
        // further queries. With nothing selected the report has no rows.
        if (!masterIds.contains(masterId))
            continue;
        const QString status = text("IvStat");
        QString owner;
        // The same two statuses for which OwnerName gives a name; for the others the query is
        // spared and the owner stays empty.
        if (status == QLatin1String("I") || status == QLatin1String("R")) {
            // Closed before the new values are bound, so that Open runs the statement for this
            // serial and not the one before.
            regt.Close();
            regt.SetParam(QStringLiteral("CompanyId"), companyId);
            regt.SetParam(QStringLiteral("Control"), text("IvControlID"));
            regt.Open();
            const auto field = [&regt](const char* name) { return regt.FieldByName(QString::fromLatin1(name))->AsString(); };
            // The fields are read only when a registration was found; otherwise the status alone
            // decides the text.
            owner = regt.IsEmpty() ? OwnerName(status, false, {}, {}, {}, {}, {})
                                   : OwnerName(status, true, field("Owner1Type"), field("Owner1LastName"),
                                               field("Owner1FirstName"), field("Lessee1LastName"), field("Lessee1FirstName"));
        }
        const QString type = text("MType");
        // Matched to the names by position. The modification date is passed as a date and the two
        // ids as integers, not as texts.
        QVariantList row{masterId,
                         TrptInvSum::RangeDescription(
                             described(typeTexts, QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"), type), type,
                             text("MSeries")),
                         rows.FieldByName(QStringLiteral("LId"))->AsInteger(), text("LocationName"), text("IvSerial"),
                         described(statusTexts, QStringLiteral("SELECT IvStatDesc FROM Maivstat WHERE IvStatCd = ?"), status),
                         rows.FieldByName(QStringLiteral("DMod"))->AsDate(), text("IvControlID"), owner, text("DClerk")};
        // The same order as the prefixed names: first serial, last serial, received date, then the
        // counters in the order of Counters.
        for (const char* prefix : {"M", "L"}) {
            const QString p = QString::fromLatin1(prefix);
            row << rows.FieldByName(p + QStringLiteral("Beg"))->AsString() << rows.FieldByName(p + QStringLiteral("End"))->AsString()
                << rows.FieldByName(p + QStringLiteral("Rcvd"))->AsDate();
            for (const auto& counter : Counters)
                row << rows.FieldByName(p + QString::fromLatin1(counter.second))->AsInteger();
        }
        m_rows->AddRow(row);
    }
    SetData(m_rows.get());

    // Taken once, so that date and time belong to the same moment even when the report is built
    // around midnight.
    const QDateTime now = Clock::Now();
    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 34);
    // The company name and the title are centred over the full width, on the same lines as the run
    // date and time at the left and the page number at the right.
    header.AddLabel({0, 0, 540, 16}, CompanyText(data, companyId, "Name1"),
                    Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({0, 16, 540, 14}, ReportTitle(), Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddLabel({0, 0, 160, 14}, QStringLiteral("RUN DATE: ") + now.date().toString(QStringLiteral("MM/dd/yyyy")));
    header.AddLabel({0, 14, 160, 14}, QStringLiteral("RUN TIME: ") + now.time().toString(QStringLiteral("hh:mm:ss")));
    header.AddPageNumber({440, 0, 100, 14}, QStringLiteral("PAGE %1"));

    rpt::TReportGroup& masterGroup = AddGroup(QStringLiteral("Master"), QStringLiteral("IvMasterID"));
    masterGroup.SetNewPage(true);
    // Three lines of 14 at 0, 16 and 32 end at 46, which leaves 6 below them.
    rpt::TReportBand& master = masterGroup.Header(52);
    // The type beside the caption: on the titles' line a description runs into
    // "INVENTORY RANGE".
    master.AddLabel({0, 0, 100, 14}, QStringLiteral("MASTER RANGE:"));
    master.AddLabel({100, 0, 40, 14}, QStringLiteral("TYPE:"));
    master.AddField({140, 0, 300, 14}, QStringLiteral("Description"));
    AddRangeTitles(master, 16);
    AddRangeLine(master, 32, QStringLiteral("M"));
    rpt::TReportBand& location = AddGroup(QStringLiteral("Location"), QStringLiteral("IvLocMasterID")).Header(50);
    location.AddLabel({0, 0, 66, 14}, QStringLiteral("LOCATION:"));
    location.AddField({68, 0, 200, 14}, QStringLiteral("LocationName"));
    location.AddLabel({0, 16, 60, 14}, QStringLiteral("DETAIL:"));
    AddRangeTitles(location, 16);
    AddRangeLine(location, 32, QStringLiteral("L"));
    // Each caption with its left edge; the detail fields take their positions from the same list.
    const QList<std::pair<QString, double>> columns = {{QStringLiteral("SERIAL"), 20},     {QStringLiteral("STATUS"), 90},
                                                        {QStringLiteral("MOD. DATE"), 160}, {QStringLiteral("CONTROL"), 230},
                                                        {QStringLiteral("OWNER NAME"), 300}, {QStringLiteral("USER ID"), 480}};
    // The column titles of the serials, again on each page their list runs onto.
    rpt::TReportGroup& items = AddGroup(QStringLiteral("Items"), QStringLiteral("IvLocMasterID"));
    // Goes by the same field as the location group, so both start together, but as a group of its
    // own it repeats the titles without the location's name and counters.
    items.SetRepeatOnNewPage(true);
    rpt::TReportBand& titles = items.Header(16);
    for (const auto& [caption, x] : columns)
        titles.AddLabel({x, 0, 70, 14}, caption);
    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, 14);
    const QStringList fields = {QStringLiteral("IvSerial"),    QStringLiteral("Status"),    QStringLiteral("ItemModDate"),
                                QStringLiteral("IvControlID"), QStringLiteral("OwnerName"), QStringLiteral("IvClerk")};
    // Fields and columns are paired by index, so their order and number have to agree. The owner
    // name, index 4, gets 178 and ends at 478, just before the user id at 480; the others get 68.
    for (int i = 0; i < fields.size(); ++i)
        detail.AddField({columns[i].second, 0, i == 4 ? 178.0 : 68.0, 14}, fields[i]);
}
