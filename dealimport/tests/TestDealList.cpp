// The deal list of the deal-file road: the lines it is given, the name it shows, and its
// Import and Delete actions.

#include "TdlgImportXML.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds one deal line of quoted Name=Value fields. The five-argument arg() substitutes in a
// single pass, so a value that held %2 would not be replaced again. Nothing is escaped here: a
// quote inside a value has to arrive already doubled.
QString Line(const char* type, const char* owner1, const char* owner2, const char* lessee1, const char* lessee2)
{
    return QStringLiteral("\"Control=C1\",\"Owner1Type=%1\",\"Owner1LastName=%2\",\"Owner1FirstName=%3\","
                          "\"Lessee1LastName=%4\",\"Lessee1FirstName=%5\",\"VehVIN=V1\"")
        .arg(QLatin1String(type), QLatin1String(owner1), QLatin1String(owner2), QLatin1String(lessee1),
             QLatin1String(lessee2));
}

// Reads the display text. An index outside the model gives an invalid QVariant and so an empty
// string, not a crash.
QString Cell(const QTreeView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// Adds the row to whatever is already selected, because the flag is Select and not ClearAndSelect.
// Tests that need a fresh selection must clear it first.
void Select(QTreeView* list, int row)
{
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST(DealList, TheNameIsTheOwnersOrOnALeaseTheLesseesCutBeforeLSE)
{
    // The type letter is matched in either case, and on a lease the owner BANK is ignored. In
    // "CHEN LSE" with first name WEI, the cut drops LSE and also the first name, leaving CHEN.
    // Without LSE the two names are joined as CHEN, WEI.
    const struct {
        QString line;
        const char* name;
    } cases[] = {
        {Line("I", "DOE", "JANE", "", ""), "DOE, JANE"},
        {Line("C", "ACME LLC", "", "", ""), "ACME LLC"},
        {Line("I", "", "JANE", "", ""), "JANE"},
        {Line("l", "BANK", "", "CHEN LSE", "WEI"), "CHEN"},
        {Line("L", "BANK", "", "", "WEI"), "WEI"},
        {Line("L", "BANK", "", "CHEN", "WEI"), "CHEN, WEI"},
        {QStringLiteral("\"Control=C1\",\"TEMP=\""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const TDealListEntry entry = TDealListEntry::FromLine(c.line);
        EXPECT_EQ(entry.control, QStringLiteral("C1"));
        EXPECT_EQ(entry.name, QLatin1String(c.name));
    }
    // A doubled quote inside a quoted field stands for one quote in the value.
    EXPECT_EQ(TDealListEntry::FromLine(Line("I", "O\"\"BRIEN", "", "", "")).name, QStringLiteral("O\"BRIEN"));
    EXPECT_EQ(TDealListEntry::FromLine(Line("I", "DOE", "", "", "")).vin, QStringLiteral("V1"));
}

TEST(DealList, ImportTakesTheSelectedDealsOnceAndDeleteRemovesThem)
{
    TdlgImportXML dialog;
    QStringList chosen;
    QStringList deleted;
    // Both actions hand their work to these callbacks, so they are set before any action is
    // triggered.
    dialog.chooseDeals = [&chosen](const QStringList& controls) { chosen << controls; };
    dialog.deleteDeal = [&deleted](const QString& control) { deleted << control; };
    QStringList lines;
    for (const char* control : {"C1", "C2", "C3"})
        lines << QStringLiteral("\"Control=%1\",\"Owner1Type=I\",\"Owner1LastName=DOE\"").arg(QLatin1String(control));
    dialog.FillDeals(lines);
    QTreeView* list = dialog.lvImport;
    // Watches the model from here on and aborts the run as soon as a status change or row removal
    // breaks the model's rules.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("Available"));

    Select(list, 0);
    Select(list, 2);
    dialog.actImport->trigger();
    EXPECT_EQ(chosen, (QStringList{"C1", "C3"}));
    EXPECT_EQ(Cell(list, 0, 3), QStringLiteral("Successful"));
    EXPECT_EQ(Cell(list, 1, 3), QStringLiteral("Available"));

    // A deal already taken is not taken twice.
    Select(list, 1);
    // Rows 0 and 2 were never deselected here, yet the list grows by C2 alone.
    dialog.actImport->trigger();
    EXPECT_EQ(chosen, (QStringList{"C1", "C3", "C2"}));

    // Without this, rows selected earlier could be deleted along with C2.
    list->clearSelection();
    Select(list, 1);
    dialog.actDelete->trigger();
    // C2 was imported just above, so an imported deal can still be deleted.
    EXPECT_EQ(deleted, QStringList{QStringLiteral("C2")});
    EXPECT_EQ(list->model()->rowCount(), 2);
}

} // namespace
