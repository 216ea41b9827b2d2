/*
 * Builds a one-item history report entirely in its constructor: it reads the item, turns stored
 * codes into descriptions, collects the history rows in memory and then lays out the bands that
 * print them. The item and its history come from one database and the type and status texts from
 * another, so the texts are fetched by separate queries instead of a join. The row names, the
 * values added and the column positions are parallel lists and must change together.
 */
#include "TrptInvHist.h"

#include "InvStatusRules.h"

#include "db/Database.h"
#include "db/Field.h"
#include "db/Query.h"

namespace {

QString OneValue(const std::shared_ptr<db::Database>& database, const QString& sql, const QVariant& value)
{
    // The first field of the first row is the answer, and no row gives an empty string, so a code
    // that has no description prints as a blank.
    db::Query query(database, sql);
    query.SetParam(0, value);
    query.Open();
    return query.IsEmpty() ? QString() : query.FieldAt(0)->AsString();
}

} // namespace

TrptInvHist::TrptInvHist(const std::shared_ptr<db::Database>& data, const std::shared_ptr<db::Database>& tbls,
                         qint64 detailId)
{
    SetReportTitle(QStringLiteral("KELB %1 Inventory History").arg(QStringLiteral("MA ZARN")));
    // The left join keeps the serial and control number of an item whose master range is gone;
    // just its type is then left without a match.
    db::Query item(data, QStringLiteral("SELECT D.IvSerial, D.IvControlID, M.IvTagType FROM MAIDET D "
                                        "LEFT JOIN MAIMST M ON M.IvMasterID = D.IvMasterID WHERE D.IvDetailID = ?"));
    item.SetParam(0, detailId);
    item.Open();
    // An unknown detailId does not stop the report: serial, control and type stay empty and the
    // layout is still built.
    const QString serial = item.IsEmpty() ? QString() : item.FieldByName(QStringLiteral("IvSerial"))->AsString();
    const QString control = item.IsEmpty() ? QString() : item.FieldByName(QStringLiteral("IvControlID"))->AsString();
    const QString type = item.IsEmpty()
                             ? QString()
                             : OneValue(tbls, QStringLiteral("SELECT IvDescription FROM Maivcode WHERE IvTagType = ?"),
                                   item.FieldByName(QStringLiteral("IvTagType"))->AsString());

    const QStringList names = {QStringLiteral("IvDateTime"), QStringLiteral("OldStat"), QStringLiteral("NewStat"),
                               QStringLiteral("Action"),     QStringLiteral("IvClerk"), QStringLiteral("Location")};
    m_rows = std::make_unique<rpt::TRowsData>(names);
    // The loop below reads these columns by position, 0 to 5, so a change in the select list must
    // be repeated there.
    db::Query history(data, QStringLiteral("SELECT H.IvDateTime, H.IvOldStat, H.IvNewStat, H.IvAction, H.IvClerk, L.Name "
                                           "FROM MAIHST H LEFT JOIN MALOCATN L ON L.LocationID = H.LocationID "
                                           "WHERE H.IvDetailID = ? ORDER BY H.IvHistoryID"));
    history.SetParam(0, detailId);
    history.Open();
    // An empty code is answered without a query; any other code costs one lookup, so a history row
    // makes at most two.
    const auto status = [&tbls](const QString& code) {
        return code.isEmpty() ? QString() : OneValue(tbls, QStringLiteral("SELECT IvStatDesc FROM Maivstat WHERE IvStatCd = ?"), code);
    };
    for (history.First(); !history.Eof(); history.Next())
        m_rows->AddRow({history.FieldAt(0)->Value(), status(history.FieldAt(1)->AsString()),
                        status(history.FieldAt(2)->AsString()), InvActionText(history.FieldAt(3)->AsString()),
                        history.FieldAt(4)->AsString(), history.FieldAt(5)->AsString()});
    // m_rows keeps ownership of the rows, so it must stay in place for as long as the report
    // prints from them.
    SetData(m_rows.get());

    rpt::TReportBand& header = Band(rpt::BandKind::PageHeader, 20);
    header.AddLabel({0, 0, 540, 16}, QStringLiteral("Inventory History"), Qt::AlignHCenter | Qt::AlignVCenter);
    header.AddPageNumber({440, 0, 100, 16}, QStringLiteral("PAGE %1"));
    rpt::TReportBand& title = Band(rpt::BandKind::Title, 56);
    title.AddLabel({0, 0, 300, 14}, QStringLiteral("Serial # ") + serial);
    title.AddLabel({300, 0, 240, 14}, QStringLiteral("Control: ") + control);
    title.AddLabel({0, 16, 540, 14}, QStringLiteral("Type: ") + type);
    // One entry for each of the six names above, in the same order; the last loop indexes this
    // list by the position in names, so a name added there without a column here would read past
    // the end.
    const QList<std::pair<QString, double>> columns = {{QStringLiteral("Action Date/Time"), 0}, {QStringLiteral("Old Status"), 120},
                                                        {QStringLiteral("New Status"), 200}, {QStringLiteral("Action"), 280},
                                                        {QStringLiteral("Clerk"), 360},      {QStringLiteral("Location"), 430}};
    for (const auto& [caption, x] : columns)
        title.AddLabel({x, 38, 110, 14}, caption);
    rpt::TReportBand& detail = Band(rpt::BandKind::Detail, 14);
    // The date and time get 118 of the 120 units before the next column; the other fields are 78
    // wide.
    for (int i = 0; i < names.size(); ++i)
        detail.AddField({columns[i].second, 0, i == 0 ? 118.0 : 78.0, 14}, names[i]);
}
