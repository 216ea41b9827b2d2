// The deal list of the deal-file road: the lines it is given, the name it shows, and its
// Import and Delete actions.

#include "TdlgImportXML.h"

#include <QAction>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds a line with the pairs in the positions FromLine reads: control first, type second, two
// owner names, two lessee names, VIN seventh. Values go in unescaped, so a quote inside one has to
// be passed doubled.
QString Line(const char* type, const char* owner1, const char* owner2, const char* lessee1, const char* lessee2)
{
    return QStringLiteral("\"Control=C1\",\"Owner1Type=%1\",\"Owner1LastName=%2\",\"Owner1FirstName=%3\","
                          "\"Lessee1LastName=%4\",\"Lessee1FirstName=%5\",\"VehVIN=V1\"")
        .arg(QLatin1String(type), QLatin1String(owner1), QLatin1String(owner2), QLatin1String(lessee1),
             QLatin1String(lessee2));
}

TEST(DealList, TheNameIsTheOwnersOrOnALeaseTheLesseesCutBeforeLSE)
{
    // The cases cover both names, one name without a stray comma, a lower-case lease type, the cut
    // that also drops the first name, and a line with too few pairs, whose name is empty.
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
        // Adds the input line to a failure message, since the cases share the same expectations.
        SCOPED_TRACE(c.line.toStdString());
        const TDealListEntry entry = TDealListEntry::FromLine(c.line);
        EXPECT_EQ(entry.control, QStringLiteral("C1"));
        EXPECT_EQ(entry.name, QLatin1String(c.name));
    }
    // A doubled quote inside a quoted item stands for a single one, so O""BRIEN is read as
    // O"BRIEN.
    EXPECT_EQ(TDealListEntry::FromLine(Line("I", "O\"\"BRIEN", "", "", "")).name, QStringLiteral("O\"BRIEN"));
    EXPECT_EQ(TDealListEntry::FromLine(Line("I", "DOE", "", "", "")).vin, QStringLiteral("V1"));
}

TEST(DealList, ImportTakesTheSelectedDealsOnceAndDeleteRemovesThem)
{
    // The dialog is never shown; triggering its actions runs the same slots as a click.
    TdlgImportXML dialog;
    QStringList chosen;
    QStringList deleted;
    dialog.chooseDeals = [&chosen](const QStringList& controls) { chosen << controls; };
    dialog.deleteDeal = [&deleted](const QString& control) { deleted << control; };
    QStringList lines;
    // Three pairs are enough here, as the missing positions only leave the VIN empty.
    for (const char* control : {"C1", "C2", "C3"})
        lines << QStringLiteral("\"Control=%1\",\"Owner1Type=I\",\"Owner1LastName=DOE\"").arg(QLatin1String(control));
    dialog.FillDeals(lines);
    QTreeWidget* list = dialog.lvImport;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("Available"));

    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    dialog.actImport->trigger();
    EXPECT_EQ(chosen, (QStringList{"C1", "C3"}));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("Successful"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Available"));

    // A deal already taken is not taken twice.
    list->topLevelItem(1)->setSelected(true);
    // Rows 0 and 2 are still selected, so all three rows are looked at, but only C2 is added
    // because the others are already Successful.
    dialog.actImport->trigger();
    EXPECT_EQ(chosen, (QStringList{"C1", "C3", "C2"}));

    // Without clearing, Delete would take all three rows, since they are still selected.
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    dialog.actDelete->trigger();
    // Row 1 was imported before, which shows that Delete, unlike Import, does not skip Successful
    // rows.
    EXPECT_EQ(deleted, QStringList{QStringLiteral("C2")});
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

} // namespace
