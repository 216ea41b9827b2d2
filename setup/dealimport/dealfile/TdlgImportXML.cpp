/*
 * Lists staged deals and passes the clerk's Import and Delete choices to callbacks, so the window
 * itself touches no table. Each input line holds quoted name=value pairs that are read by
 * position, whatever their names. The status column is the window's memory of what was taken:
 * Import skips rows marked Successful and marks the others Pending while the callback runs. A
 * callback that is not set is skipped.
 */
#include "TdlgImportXML.h"

#include "TCommaText.h"

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order has to match the header labels and the texts FillDeals gives to each row.
enum Column { ColControl, ColName, ColVin, ColStatus };

const QString Available = QStringLiteral("Available");
const QString Pending = QStringLiteral("Pending");
const QString Successful = QStringLiteral("Successful");
const QString Failed = QStringLiteral("Failed");

// The values of the quoted pairs, by position.
QStringList PairValues(const QString& line)
{
    QStringList values;
    for (const QString& item : CommaTextItems(line)) {
        // The cut is at the first equals sign, so a value may contain others. An item without one
        // still adds an empty value, which keeps the later positions in place.
        const qsizetype equals = item.indexOf(u'=');
        values << (equals >= 0 ? item.mid(equals + 1) : QString());
    }
    return values;
}

QString JoinName(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + QStringLiteral(", ") + second;
}

} // namespace

TDealListEntry TDealListEntry::FromLine(const QString& line)
{
    const QStringList values = PairValues(line);
    // Positions count from 1, and one past the end gives an empty string, so a short line yields
    // empty fields.
    const auto at = [&values](int position) { return position <= values.size() ? values.at(position - 1) : QString(); };
    TDealListEntry entry;
    entry.control = at(1);
    // Type L, in either case, takes the name from positions 5 and 6; other types take it from 3
    // and 4.
    if (at(2).compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) {
        entry.name = JoinName(at(5), at(6));
        // The cut works on the joined name, so what follows the marker goes too: "CHEN LSE" and
        // "WEI" join to "CHEN LSE, WEI" and end as "CHEN".
        const qsizetype lse = entry.name.indexOf(QLatin1String(" LSE"));
        if (lse >= 0)
            entry.name.truncate(lse);
    } else {
        entry.name = JoinName(at(3), at(4));
    }
    entry.vin = at(7);
    return entry;
}

TdlgImportXML::TdlgImportXML(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImportXML"));
    setWindowTitle(QStringLiteral("Import Registration"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    actImport = tools->addAction(QStringLiteral("Import"));
    actImport->setToolTip(QStringLiteral("Import the selected import registrations"));
    actDelete = tools->addAction(QStringLiteral("Delete"));
    actDelete->setToolTip(QStringLiteral("Delete the selected import registrations"));
    actHelp = tools->addAction(QStringLiteral("Help"));
    actHelp->setToolTip(QStringLiteral("Instructions for import registration operations"));
    // There is nothing behind it: no help file is shipped.
    actHelp->setEnabled(false);
    actExit = tools->addAction(QStringLiteral("Exit"));
    actExit->setToolTip(QStringLiteral("Exit import registration function"));
    layout->addWidget(tools);
    lvImport = new QTreeWidget(this);
    lvImport->setObjectName(QStringLiteral("lvImport"));
    lvImport->setRootIsDecorated(false);
    lvImport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvImport->setHeaderLabels({QStringLiteral("Control"), QStringLiteral("Name"), QStringLiteral("VIN"),
                               QStringLiteral("Status")});
    lvImport->setColumnWidth(ColControl, 60);
    lvImport->setColumnWidth(ColName, 204);
    lvImport->setColumnWidth(ColVin, 155);
    lvImport->header()->setStretchLastSection(true);
    layout->addWidget(lvImport);
    resize(560, 360);
    connect(actImport, &QAction::triggered, this, &TdlgImportXML::ImportSelected);
    connect(actDelete, &QAction::triggered, this, &TdlgImportXML::DeleteSelected);
    connect(actExit, &QAction::triggered, this, &QDialog::accept);
}

void TdlgImportXML::FillDeals(const QStringList& lines)
{
    lvImport->clear();
    for (const QString& line : lines) {
        const TDealListEntry entry = TDealListEntry::FromLine(line);
        // The tree given to the constructor takes ownership of the item, so clear() frees it
        // later.
        new QTreeWidgetItem(lvImport, {entry.control, entry.name, entry.vin, Available});
    }
}

void TdlgImportXML::ImportSelected()
{
    QStringList controls;
    QList<QTreeWidgetItem*> collected;
    // Rows already imported may stay selected; skipping them keeps a deal from being handed over
    // twice.
    for (QTreeWidgetItem* item : lvImport->selectedItems()) {
        if (item->text(ColStatus) == Successful)
            continue;
        item->setText(ColStatus, Pending);
        collected << item;
        controls << item->text(ColControl);
    }
    if (!controls.isEmpty() && chooseDeals)
        chooseDeals(controls);
    // Statuses change only after the callback has returned. A row still Pending from an earlier
    // call that ended in an exception becomes Failed, unless it is part of this selection.
    for (int row = 0; row < lvImport->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvImport->topLevelItem(row);
        if (item->text(ColStatus) == Pending)
            item->setText(ColStatus, collected.contains(item) ? Successful : Failed);
    }
}

void TdlgImportXML::DeleteSelected()
{
    // The selection is copied first, because deleting an item takes it out of the tree and its
    // selection.
    const QList<QTreeWidgetItem*> selected = lvImport->selectedItems();
    for (QTreeWidgetItem* item : selected) {
        // Comes before the delete, as the control number is read from the item.
        if (deleteDeal)
            deleteDeal(item->text(ColControl));
        delete item;
    }
}
