// The registration entry dialog's definition table: that the validation rules' screen
// names find their controls on the right pages, that every bound control is bound to a
// real MAREGT column, that names are unique and the structure holds together, and the
// pick lists, address panels and handler bindings the dialog relies on.

#include "QStringPrinter.h"
#include "RegEntryFormDef.h"

#include "reference/CsvReader.h"
#include "reference/ReferenceData.h"
#include "schema/SchemaLayouts.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {

// Hands the table on by reference, so RegEntryFormDef() has to return an object that outlives the
// call. The tests keep pointers from Control() and Group() across several statements, and compare
// what separate calls give.
const TEntryFormDef& Def() { return RegEntryFormDef(); }

// Turns a page name into its position in the table. That position is what a rule's RegTab is
// compared with, so moving a page changes the result: with the order the first test demands,
// tsVehicleSheet gives 0, tsOwnerSheet 1 and tsDocSheet 5.
int PageIndex(const QString& page)
{
    for (int i = 0; i < Def().pages.size(); ++i) {
        if (Def().pages[i].name == page)
            return i;
    }
    // An unknown name gives -1 and not 0, because 0 is a real page. The structure test relies on
    // this when it demands an index of at least 0.
    return -1;
}

// The page a control or a group stands on, by index; -1 when the table has no such name.
int PageIndexOfName(const QString& name)
{
    // Controls are tried first, then groups. The order does not matter while names are unique
    // across both, which NamesAreUniqueAndTheStructureHolds demands. A control whose page is
    // unknown gives -1 here without a look at the groups.
    if (Def().Control(name))
        return PageIndex(Def().PageOfControl(name));
    // A rule may point at a whole panel and not at one entry field, so a name that is no control
    // is still looked up as a group.
    if (const TEntryGroupDef* group = Def().Group(name))
        return PageIndex(group->page);
    return -1;
}

// True when one single reference carries both the event and the handler name; the right handler on
// another event does not count. A control may have further bindings, which are ignored here, so a
// true result says nothing about what else is bound.
bool HasHandler(const TEntryControlDef& control, TEntryEvent event, const QString& handler)
{
    for (const TEntryHandlerRef& ref : control.handlers) {
        if (ref.event == event && ref.handler == handler)
            return true;
    }
    return false;
}

// One validation rule as the page test needs it. The line number and the field name only serve the
// failure message; the screen name and the tab are what is checked.
struct MarValidRow {
    int line = 0;
    QString fieldName;
    QString screenName;
    // Stays negative when the record has no usable number, and the page test skips negative tabs.
    int regTab = -1;
};

// Reads the shipped MarValid rows as CSV and picks out three columns by their header names, so the
// columns may stand in any order. The result follows the file's order and still holds the rules
// without a screen name or a tab; the caller filters them.
QList<MarValidRow> ShippedMarValid()
{
    const QList<CsvRecord> records = CsvReader::Read(ShippedReferenceRows(QStringLiteral("MarValid")));
    // Must come before first(), which may not be called on an empty list. The caller asserts that
    // the result is not empty, so missing data fails the test there.
    if (records.isEmpty())
        return {};
    const QStringList header = records.first().Fields;
    // indexOf gives -1 for a column the header lacks, and value(-1) below then yields an empty
    // string. Without ScreenName or RegTab no row would qualify for checking, and the caller's
    // count of checked rows would fail the test; without FieldName only the message loses its
    // text.
    const int fieldName = header.indexOf(QStringLiteral("FieldName"));
    const int screenName = header.indexOf(QStringLiteral("ScreenName"));
    const int regTab = header.indexOf(QStringLiteral("RegTab"));
    QList<MarValidRow> rows;
    // Starts at 1 because record 0 is the header.
    for (int i = 1; i < records.size(); ++i) {
        const QStringList& f = records[i].Fields;
        MarValidRow row;
        row.line = records[i].Line;
        // value() returns an empty string for an index past the end, so a record with fewer fields
        // than the header is read without an out-of-range access.
        row.fieldName = f.value(fieldName);
        row.screenName = f.value(screenName).trimmed();
        bool ok = false;
        row.regTab = f.value(regTab).trimmed().toInt(&ok);
        // toInt returns 0 when it fails, and 0 is the index of the Vehicle page. Without this
        // reset a rule with a blank RegTab would be checked as if it belonged to that page.
        if (!ok)
            row.regTab = -1;
        rows.append(row);
    }
    return rows;
}

} // namespace

// Pins the pages by position as well as by content, since the rule test below compares RegTab
// numbers with these positions. A new page put in front of another would shift the later numbers,
// so the order here and the RegTab values of the rules have to change together.
TEST(RegEntryFormDef, PagesInOrderWithCaptionsAndHelpContexts)
{
    EXPECT_EQ(Def().name, QStringLiteral("TfrmRegEntryDlg"));
    EXPECT_EQ(Def().caption, QStringLiteral("Registration Entry"));
    const QList<TEntryPageDef> expected = {
        {QStringLiteral("tsVehicleSheet"), QStringLiteral("Vehicle"), 204},
        {QStringLiteral("tsOwnerSheet"), QStringLiteral("Owner"), 202},
        {QStringLiteral("tsLesseeSheet"), QStringLiteral("Lessee"), 203},
        {QStringLiteral("tsLienSheet"), QStringLiteral("Lien/Insurance"), 205},
        {QStringLiteral("tsPlateSheet"), QStringLiteral("Plate/Fees"), 206},
        {QStringLiteral("tsDocSheet"), QStringLiteral("Documents"), 0},
    };
    // An assertion and not an expectation, because the loop indexes the table's pages by the
    // length of the expected list; a shorter table would be read past its end.
    ASSERT_EQ(Def().pages.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(Def().pages[i].name, expected[i].name);
        EXPECT_EQ(Def().pages[i].caption, expected[i].caption);
        EXPECT_EQ(Def().pages[i].helpContext, expected[i].helpContext);
    }
}

// Every screen name of a shipped registration rule (RegTab 0 or more) is a control of the
// page its RegTab names; a pair "a,b" names a on page RegTab / 10 and b on RegTab % 10
// (owner 1 not a lessor, and a lessor).
TEST(RegEntryFormDef, EveryValidationScreenNameIsOnItsPage)
{
    const QList<MarValidRow> rows = ShippedMarValid();
    // With no rows the loop below would run zero times and find nothing wrong, so an empty result
    // has to fail here.
    ASSERT_FALSE(rows.isEmpty());
    // Counts the rules that really reach a comparison. Rows may exist and still all be skipped by
    // the filter, in which case the final expectation fails instead of the test passing with
    // nothing compared.
    int checked = 0;
    for (const MarValidRow& row : rows) {
        // A rule with a negative tab or without a screen name points at no page, so there is
        // nothing to look up.
        if (row.regTab < 0 || row.screenName.isEmpty())
            continue;
        SCOPED_TRACE(QStringLiteral("MarValid line %1, %2 -> %3 (RegTab %4)")
                         .arg(row.line).arg(row.fieldName, row.screenName).arg(row.regTab).toStdString());
        // Empty parts are dropped, so a name with a stray trailing comma, such as "a,", counts as
        // a single name and its whole RegTab is taken as the page. Three or more names fail the
        // size assertion below.
        const QStringList names = row.screenName.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (names.size() == 1) {
            EXPECT_EQ(PageIndexOfName(names[0].trimmed()), row.regTab);
        } else {
            ASSERT_EQ(names.size(), 2);
            // For RegTab 12 the first name must be on page 12 / 10 = 1, Owner, and the second on
            // page 12 % 10 = 2, Lessee. One digit per page is enough as long as page indexes stay
            // below 10.
            EXPECT_EQ(PageIndexOfName(names[0].trimmed()), row.regTab / 10);
            EXPECT_EQ(PageIndexOfName(names[1].trimmed()), row.regTab % 10);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A bound control names a MAREGT column, or the calculated date companion of an
// enciphered column (Owner1DOBCalc for Owner1DOB); an explicit length never exceeds a
// text column's size.
TEST(RegEntryFormDef, BoundFieldsAreRegistrationColumns)
{
    const TableLayout* regt = FindTableLayout(QStringLiteral("MAREGT"));
    // The layout is dereferenced for each bound control, so the test has to stop here if the table
    // is not found.
    ASSERT_NE(regt, nullptr);
    int bound = 0;
    for (const TEntryControlDef& c : Def().controls) {
        // An empty field marks a control that is bound to no column, such as the parts of the
        // address panels.
        if (c.field.isEmpty())
            continue;
        SCOPED_TRACE((c.name + QStringLiteral(" -> ") + c.field).toStdString());
        ++bound;
        const ColumnLayout* column = regt->FindColumn(c.field);
        // The suffix is tried only after the full name has failed, so a real column whose name
        // happens to end in Calc would be treated as an ordinary one. Cutting four characters
        // turns Owner1DOBCalc into Owner1DOB, which must exist as a BLOB column.
        if (!column && c.field.endsWith(QLatin1String("Calc"))) {
            const ColumnLayout* enciphered = regt->FindColumn(c.field.chopped(4));
            ASSERT_NE(enciphered, nullptr);
            EXPECT_EQ(enciphered->DeclaredType, QStringLiteral("BLOB"));
            EXPECT_EQ(c.kind, TEntryKind::Date);
            // There is no column of the calculated name, so the pointer is still null and the
            // checks below must be skipped.
            continue;
        }
        ASSERT_NE(column, nullptr);
        // Compares the spelling exactly, so a name that FindColumn might accept in another case is
        // still reported.
        EXPECT_EQ(column->Name, c.field) << "column name in another case";
        // A maxLength of 0 means that the table sets no length of its own, so there is nothing to
        // compare with the column size.
        if (column->DeclaredType == QLatin1String("CHAR") && c.maxLength > 0) {
            EXPECT_LE(c.maxLength, column->Size);
        }
        // This check and the next run in one direction only: a MONEY column demands a Currency
        // control and a DATE column a Date control. The reverse is not demanded, and the
        // calculated birth dates above are Date controls over BLOB columns.
        if (column->DeclaredType == QLatin1String("MONEY")) {
            EXPECT_EQ(c.kind, TEntryKind::Currency);
        }
        if (column->DeclaredType == QLatin1String("DATE")) {
            EXPECT_EQ(c.kind, TEntryKind::Date);
        }
    }
    EXPECT_GT(bound, 0);
}

// Names are unique among pages, groups and controls together (the dialog finds every
// one of them by objectName); every group stands on a page, every parent group and
// every control's group exists and lies on the same page.
TEST(RegEntryFormDef, NamesAreUniqueAndTheStructureHolds)
{
    QSet<QString> seen;
    // Shared by the three loops through one set, so a control named like a page or a group is
    // reported just as two equal controls are. It only records failures, so one run lists all the
    // clashes.
    const auto unique = [&seen](const QString& name) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(seen.contains(name)) << name.toStdString() << " is used twice";
        seen.insert(name);
    };
    for (const TEntryPageDef& p : Def().pages)
        unique(p.name);
    for (const TEntryGroupDef& g : Def().groups) {
        unique(g.name);
        SCOPED_TRACE(g.name.toStdString());
        EXPECT_GE(PageIndex(g.page), 0);
        // An empty parent means that the group is not nested in another one. Only the direct
        // parent is compared, but since each group gets the same check, a chain of nested groups
        // ends up on one page.
        if (!g.parent.isEmpty()) {
            const TEntryGroupDef* parent = Def().Group(g.parent);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->page, g.page);
        }
    }
    for (const TEntryControlDef& c : Def().controls) {
        unique(c.name);
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_NE(Def().Group(c.group), nullptr);
        EXPECT_GE(PageIndex(Def().PageOfControl(c.name)), 0);
        // Each kind of combo needs its own source of choices: a code combo the name of a code
        // list, a lookup combo both a table and a key. Only their presence is tested here;
        // PickListsOfTheCodeCombos compares the actual lists for the fields it names.
        if (c.kind == TEntryKind::CodeCombo) {
            EXPECT_FALSE(c.codeList.isEmpty());
        }
        if (c.kind == TEntryKind::LookupCombo) {
            EXPECT_FALSE(c.lookupTable.isEmpty());
            EXPECT_FALSE(c.lookupKey.isEmpty());
        }
        if (c.kind == TEntryKind::Button) {
            EXPECT_FALSE(c.handlers.isEmpty()) << "a button without a Click handler";
        }
    }
    // The status panel, toolbar and message list are the dialog's, not the pages'.
    for (const char* dialogOwn : {"pnlStatus", "osfControl", "odsfDealerNbr", "dblcbSaleType", "lblStatus",
                                  "btnEdit", "lbMessages", "pnlMain", "pnlPrior", "pnlNext"})
        EXPECT_FALSE(seen.contains(QString::fromLatin1(dialogOwn))) << dialogOwn;
}

// Checks the page and caption of the listed groups. A group missing from the list is not refused,
// so adding one to the table does not break this test, while renaming, moving or recaptioning a
// listed one does.
TEST(RegEntryFormDef, GroupsOfEachPage)
{
    struct GroupCase {
        const char* name;
        const char* page;
        const char* caption;
    };
    // Captions are compared exactly, spaces included, and they are not uniform: " Owner 1 " has a
    // space at both ends, " Lessee 1" only in front, and the lessee address ends in a colon.
    const QList<GroupCase> cases = {
        {"gbTitle", "tsVehicleSheet", " Title "},
        {"gbDescription", "tsVehicleSheet", " Description "},
        {"gbTradeIn", "tsVehicleSheet", " Trade-In "},
        {"gbPrimaryOwner", "tsOwnerSheet", " Owner 1 "},
        {"gbSecondaryOwner", "tsOwnerSheet", " Owner 2 "},
        {"gbOwnerAddress", "tsOwnerSheet", " Owner Address "},
        {"gbLessee1", "tsLesseeSheet", " Lessee 1"},
        {"gbLessee2", "tsLesseeSheet", " Lessee 2"},
        {"gbLesseeAddress", "tsLesseeSheet", " Lessee Address:"},
        {"gbLien1", "tsLienSheet", " First Lienholder "},
        {"gbLien2", "tsLienSheet", " Second Lienholder "},
        {"gbInsurance", "tsLienSheet", " Insurance "},
        {"gbPlate", "tsPlateSheet", " Plate "},
        {"gbFees", "tsPlateSheet", " Fees "},
        {"gbSeller", "tsPlateSheet", " Seller "},
        {"gbStateOfSale", "tsPlateSheet", " State of Sale "},
        {"gbPurchase", "tsPlateSheet", " Sales or Use Tax "},
        {"pnlCheat", "tsPlateSheet", ""},
        {"frameDocImaging", "tsDocSheet", ""},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TEntryGroupDef* group = Def().Group(QString::fromLatin1(c.name));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->page, QString::fromLatin1(c.page));
        EXPECT_EQ(group->caption, QString::fromLatin1(c.caption));
    }
    const TEntryGroupDef* cheat = Def().Group(QStringLiteral("pnlCheat"));
    ASSERT_NE(cheat, nullptr);
    // The exact count comes first, both to make index 0 valid and to refuse any second handler on
    // this panel.
    ASSERT_EQ(cheat->handlers.size(), 1);
    EXPECT_EQ(cheat->handlers[0].event, TEntryEvent::Enter);
    EXPECT_EQ(cheat->handlers[0].handler, QStringLiteral("pnlCheatEnter"));
}

// The nine address panels: their entry tags, their Exit handler, and controls that stand
// in the panel and are bound to no column.
TEST(RegEntryFormDef, AddressPanels)
{
    // Tags are not unique: the seller and both lienholder panels share 0, and the two garage
    // panels share 8. A panel therefore has to be identified by its name, with the tag as a value
    // to compare.
    const QHash<QString, int> tags = {
        {QStringLiteral("pnlOwnerMail"), 1}, {QStringLiteral("pnlOwnerRes"), 2},
        {QStringLiteral("pnlSeller"), 0},    {QStringLiteral("pnlLien1"), 0},
        {QStringLiteral("pnlLien2"), 0},     {QStringLiteral("pnlLesseeMail"), 6},
        {QStringLiteral("pnlLesseeRes"), 7}, {QStringLiteral("pnlOwnerGarage"), 8},
        {QStringLiteral("pnlLesseeGarage"), 8},
    };
    // Together with the contains check in the loop this keeps the two lists in step: a panel added
    // to the table must get its tag here too.
    ASSERT_EQ(RegEntryAddressPanels().size(), tags.size());
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
        SCOPED_TRACE(p.panel.toStdString());
        const TEntryGroupDef* group = Def().Group(p.panel);
        ASSERT_NE(group, nullptr);
        // Has to come before the comparison, because value() gives 0 for an unknown key and 0 is
        // also the proper tag of three panels. A new panel with tag 0 would otherwise pass without
        // being listed.
        ASSERT_TRUE(tags.contains(p.panel));
        EXPECT_EQ(group->tag, tags.value(p.panel));
        ASSERT_EQ(group->handlers.size(), 1);
        EXPECT_EQ(group->handlers[0].event, TEntryEvent::Exit);
        EXPECT_EQ(group->handlers[0].handler, QStringLiteral("pnlAddressExit"));
        struct Item {
            QString name;
            int length;
        };
        // A length of 0 means that the length is not compared; that is so only for the unit type,
        // whose pick list is checked in PickListsOfTheCodeCombos.
        const QList<Item> items = {{p.line1, 30}, {p.line2, 30}, {p.city, 30}, {p.state, 2},
                                   {p.zip, 9},    {p.unitType, 0}, {p.unit, 5}};
        for (const Item& item : items) {
            // A panel may lack a part, and then its name is empty. Unit types, for example, are
            // expected on seven of the nine panels.
            if (item.name.isEmpty())
                continue;
            SCOPED_TRACE(item.name.toStdString());
            const TEntryControlDef* c = Def().Control(item.name);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->group, p.panel);
            EXPECT_TRUE(c->field.isEmpty()) << "address controls are not bound";
            if (item.length > 0) {
                EXPECT_EQ(c->maxLength, item.length);
            }
        }
    }
    // Lines 1 and 2 and the units of every panel refuse the address characters.
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
        // Control() can be dereferenced directly below because the loop above asserted that each
        // of these names exists, and a failed assertion there leaves the whole test.
        for (const QString& name : {p.line1, p.line2, p.unit}) {
            if (name.isEmpty())
                continue;
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(HasHandler(*Def().Control(name), TEntryEvent::KeyPress, QStringLiteral("AddressKeyPress")));
        }
    }
}

// FillPickLists: the code list (and variant) of each code combo.
TEST(RegEntryFormDef, PickListsOfTheCodeCombos)
{
    struct ListCase {
        const char* field;
        const char* list;
        int variant;
    };
    // The variant separates uses of the same list. The four party types all draw on MAOWNERTYPETBL
    // and differ only in the variant, from 2 for the first owner to 5 for the second lessee; most
    // other combos use 0.
    const QList<ListCase> cases = {
        {"VehNewUsed", "MAVEHICLETYPETBL", 0},   {"VehType", "MAVEHTYPETBL", 0},
        {"TradeIn1VehicleType", "MAVEHTYPETBL", 0}, {"TradeIn2VehicleType", "MAVEHTYPETBL", 0},
        {"VehPrimColor", "MABODYCOLORTBL", 0},   {"VehSecondColor", "MABODYCOLORTBL", 0},
        {"VehTransmission", "MAVEHICLETRANSTBL", 0}, {"VehFuelType", "MAFUELTYPETBL", 0},
        {"TransType", "MATRANSTYPETBL", 0},      {"Owner1Suffix", "MASUFFIXTBL", 0},
        {"Owner2Suffix", "MASUFFIXTBL", 0},      {"Lessee1Suffix", "MASUFFIXTBL", 0},
        {"Lessee2Suffix", "MASUFFIXTBL", 0},     {"Owner1PhoneType", "MAPHNTYPTBL", 0},
        {"Owner2PhoneType", "MAPHNTYPTBL", 0},   {"TitleType", "MATLTYPETBL", 0},
        {"Title1Brand", "MATLBRANDTBL", 0},      {"Title2Brand", "MATLBRANDTBL", 0},
        {"TaxpayerType", "MATAXPAYERTYPETBL", 0}, {"ResidentPurchase", "MAYESNOTBL", 0},
        {"SalesTaxPaid", "MAYESNOTBL", 0},       {"ProofLetter", "MAYESNOTBL", 0},
        {"VehPrvTitleSt", "STATESTBL", 0},       {"Owner1DLState", "STATESTBL", 0},
        {"Owner2DLState", "STATESTBL", 0},       {"Lessee1DLState", "STATESTBL", 0},
        {"Lessee2DLState", "STATESTBL", 0},      {"StateofSale", "STATESTBL", 0},
        {"Owner1Type", "MAOWNERTYPETBL", 2},     {"Owner2Type", "MAOWNERTYPETBL", 3},
        {"Lessee1Type", "MAOWNERTYPETBL", 4},    {"Lessee2Type", "MAOWNERTYPETBL", 5},
        {"TaxExemptCode", "MATAXEXEMPTTBL", 2},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.field);
        int found = 0;
        // Searches by bound field and not by control name, so the whole table is scanned. A field
        // may be bound by more than one control, as AddrChange is, hence the count: exactly one
        // match is demanded, which fails both a missing binding and a doubled one.
        for (const TEntryControlDef& control : Def().controls) {
            if (control.field != QLatin1String(c.field))
                continue;
            ++found;
            EXPECT_EQ(control.kind, TEntryKind::CodeCombo) << control.name.toStdString();
            EXPECT_EQ(control.codeList, QString::fromLatin1(c.list));
            EXPECT_EQ(control.variant, c.variant);
        }
        EXPECT_EQ(found, 1);
    }
    // The seven unit types and every address state.
    int unitTypes = 0;
    for (const RegEntryAddressPanel& p : RegEntryAddressPanels()) {
        // Only the unit type may be left out of a panel. The state is looked up without such a
        // test, so each panel must name an existing state control.
        if (!p.unitType.isEmpty()) {
            ++unitTypes;
            EXPECT_EQ(Def().Control(p.unitType)->codeList, QStringLiteral("MAADUNITTBL")) << p.unitType.toStdString();
        }
        EXPECT_EQ(Def().Control(p.state)->codeList, QStringLiteral("STATESTBL")) << p.state.toStdString();
    }
    EXPECT_EQ(unitTypes, 7);
}

// The handlers the form binds to named controls, as the entry dialog's handlers expect
// them (one row per binding).
TEST(RegEntryFormDef, HandlerBindings)
{
    struct Binding {
        const char* control;
        TEntryEvent event;
        const char* handler;
    };
    using E = TEntryEvent;
    // These are the bindings that must be present; extra ones on the same control are not refused.
    // One handler may serve several controls, as odsfVehYearUserValidation does for three year
    // fields, and one control may take several rows, as dblcbTransType does for four events.
    // Renaming a handler means changing each row that names it.
    const QList<Binding> bindings = {
        // years, dates, dealer-free checks
        {"odsfVehYear", E::UserValidation, "odsfVehYearUserValidation"},
        {"odsfTradeInYear", E::UserValidation, "odsfVehYearUserValidation"},
        {"odsfTradeInYear2", E::UserValidation, "odsfVehYearUserValidation"},
        {"odpfInsEffDate", E::KeyPress, "odpfDateFieldHotKeyPress"},
        {"odpfInsExpDate", E::KeyPress, "odpfDateFieldHotKeyPress"},
        {"odpfVehPurchaseDate", E::KeyPress, "odpfDateFieldHotKeyPress"},
        {"odpfVehPurchaseDate", E::UserValidation, "odpfVehPurchaseDateUserValidation"},
        {"odpfInsEffDate", E::UserValidation, "odpfInsEffDateUserValidation"},
        {"odpfInsExpDate", E::UserValidation, "odpfInsExpDateUserValidation"},
        {"odpfIssDate", E::UserValidation, "odpfIssDateUserValidation"},
        {"odsfOwner1FID", E::UserValidation, "odsfFIDUserValidation"},
        {"odsfLessee1FID", E::UserValidation, "odsfFIDUserValidation"},
        {"odsfLessee2FID", E::UserValidation, "odsfFIDUserValidation"},
        {"odsfOwner1DL", E::UserValidation, "odsfOwnerDLUserValidation"},
        {"odsfOwner2DL", E::UserValidation, "odsfOwnerDLUserValidation"},
        {"odsfLien1Code", E::UserValidation, "odsfLienCodeUserValidation"},
        {"odsfLien2Code", E::UserValidation, "odsfLienCodeUserValidation"},
        {"odsfVehGW", E::UserValidation, "odsfVehGWUserValidation"},
        {"odsfRegWeight", E::UserValidation, "odsfVehGWUserValidation"},
        {"odsfVehGW", E::Exit, "odsfVehGWExit"},
        {"odsfRegWeight", E::Exit, "odsfVehGWExit"},
        // amounts
        {"odsfLiensAttached", E::Change, "xmitDisable"},
        {"odnfVehTradeInAmt", E::Change, "odnfPlateTradeInAmtChange"},
        {"odnfPlateTradeInAmt", E::Change, "odnfPlateTradeInAmtChange"},
        {"odnfVehMSRP", E::Change, "odnfPlateTradeInAmtChange"},
        {"odnfVehPrice", E::Exit, "odnfVehPriceExit"},
        {"odnfSalesPrice", E::Exit, "odnfVehPriceExit"},
        {"btnGVWToRVW", E::Click, "btnGVWToRVWClick"},
        {"dblcbOdomCode", E::Change, "dblcbOdomCodeChange"},
        // vehicle
        {"odsfVehVIN", E::Enter, "odsfVehVINEnter"},
        {"odsfVehVIN", E::Change, "odsfVehVINChange"},
        {"odsfVehVIN", E::Exit, "odsfVehVINExit"},
        {"odsfTradeInVIN", E::Exit, "odsfTradeInVINExit"},
        {"odsfTradeInVIN2", E::Exit, "odsfTradeInVIN2Exit"},
        {"odpfVehOdom", E::KeyPress, "odpfVehOdomKeyPress"},
        {"odpfVehOdom", E::Exit, "odpfVehOdomExit"},
        {"dblcbVehType", E::CloseUp, "dblcbVehTypeCloseUp"},
        {"dblcbVehType", E::Exit, "dblcbVehTypeExit"},
        {"dblcbVehRegtType", E::Exit, "CBExit"},
        {"dblcbPrevTitleSt", E::Exit, "dblcbPrevTitleStExit"},
        {"odsfPrevTitle", E::Exit, "odsfPrevTitleExit"},
        {"btnVehVINInquiry", E::Click, "btnVehVINInquiryClick"},
        {"btnVINInq", E::Click, "btnVINInqClick"},
        {"btnVINInq2", E::Click, "btnVINInq2Click"},
        // plate
        {"odsfPlateNo", E::Enter, "odsfPlateNoEnter"},
        {"odsfPlateNo", E::Exit, "odsfPlateNoExit"},
        {"sbPlateChange", E::Click, "sbPlateChangeClick"},
        {"dblcbPlateType", E::CloseUp, "dblcbPlateTypeCloseUp"},
        {"dblcbPlateType", E::Change, "dblcbPlateTypeChange"},
        {"dblcbPlateType", E::DropDown, "CBDropDown"},
        {"dblcbTransType", E::Enter, "dblcbTransTypeEnter"},
        {"dblcbTransType", E::CloseUp, "dblcbTransTypeCloseUp"},
        {"dblcbTransType", E::Exit, "dblcbTransTypeExit"},
        {"dblcbTransType", E::DropDown, "CBDropDown"},
        {"dblcbLocation", E::CloseUp, "dblcbLocationCloseUp"},
        {"dblcbLocation", E::Exit, "dblcbLocationExit"},
        {"odpfExpDate", E::Enter, "odpfExpDateEnter"},
        {"dblcbTaxExCode", E::CloseUp, "dblcbTaxExCodeCloseUp"},
        {"dblcbTaxExCode", E::Exit, "CBExit"},
        // parties
        {"dblcbOwner1Type", E::Enter, "dblcbOwner1TypeEnter"},
        {"dblcbOwner1Type", E::Change, "dblcbOwner1TypeChange"},
        {"dblcbOwner1Type", E::Exit, "dblcbOwner1TypeExit"},
        {"dblcbOwner2Type", E::Change, "dblcbOwner2TypeChange"},
        {"dblcbLessee1Type", E::Change, "dblcbLessee1TypeChange"},
        {"dblcbLessee2Type", E::CloseUp, "dblcbLessee2TypeCloseUp"},
        {"dblcbLessee2Type", E::Exit, "dblcbLessee2TypeExit"},
        {"dblcbOwner1LastName", E::CloseUp, "dblcbOwner1LastNameCloseUp"},
        {"dblcbLesseeLastName", E::CloseUp, "dblcbLesseeLastNameCloseUp"},
        {"dblcbLessee2LastName", E::CloseUp, "dblcbLessee2LastNameCloseUp"},
        {"cbAddOwner1", E::Click, "cbAddOwner1Click"},
        {"cbAddOwner2", E::Click, "cbAddOwner2Click"},
        {"cbAddLessee1", E::Click, "cbAddLessee1Click"},
        {"cbAddLessee2", E::Click, "cbAddLessee2Click"},
        {"dbchOwnerUpdateAddress", E::Click, "dbchOwnerUpdateAddressClick"},
        {"dbchLesseeUpdateAddress", E::Click, "dbchLesseeUpdateAddressClick"},
        {"btnOwnerMailResidential", E::Click, "btnOwnerMailResidentialClick"},
        {"btnOwnerGarResidential", E::Click, "btnOwnerGarResidentialClick"},
        {"btnLesseeMailResidential", E::Click, "btnLesseeMailResidentialClick"},
        {"btnLesseeGarResidential", E::Click, "btnLesseeGarResidentialClick"},
        {"btnOwner1DLSearch", E::Click, "btnOwner1DLSearchClick"},
        {"btnOwner2DLSearch", E::Click, "btnOwner2DLSearchClick"},
        {"btnLessee1DLSearch", E::Click, "btnLessee1DLSearchClick"},
        {"btnLessee2DLSearch", E::Click, "btnLessee2DLSearchClick"},
        {"btnOwner1FIDSearch", E::Click, "btnOwner1FIDSearchClick"},
        {"btnLessee1FIDSearch", E::Click, "btnLessee1FIDSearchClick"},
        {"odsfOwner1Email", E::Exit, "ValidateEmailAddress"},
        {"odsfOwner2Email", E::Exit, "ValidateEmailAddress"},
        {"odpfOwner1Phone", E::KeyPress, "PhoneKeyPress"},
        {"odsfOwner2FID", E::KeyPress, "PhoneKeyPress"},
        // liens and insurance
        {"dblcbLien1Name", E::KeyPress, "LienNamePress"},
        {"dblcLien1Code", E::KeyPress, "LienNamePress"},
        {"dblcbLien2Name", E::KeyPress, "dblcbLien2NameKeyPress"},
        {"dblcLien2Code", E::KeyPress, "dblcbLien2NameKeyPress"},
        {"dblcbLien1Name", E::CloseUp, "dblcbLien1NameCloseUp"},
        {"dblcLien1Code", E::CloseUp, "dblcbLien1NameCloseUp"},
        {"dblcbLien2Name", E::CloseUp, "dblcbLien2NameCloseUp"},
        {"dblcLien2Code", E::CloseUp, "dblcbLien2NameCloseUp"},
        {"dblcbLien1Name", E::Exit, "dblcbLien1NameExit"},
        {"dblcLien1Code", E::Exit, "dblcbLien1NameExit"},
        {"dblcbLien2Name", E::Exit, "dblcbLien2NameExit"},
        {"dblcLien2Code", E::Exit, "dblcbLien2NameExit"},
        {"cbLien1Favourites", E::Click, "cbLien1FavouritesClick"},
        {"cbLien2Favourites", E::Click, "cbLien2FavouritesClick"},
        {"dblcbInsCo", E::CloseUp, "dblcbInsCoCloseUp"},
        {"dblcInsCode", E::CloseUp, "dblcInsCodeCloseUp"},
        {"dbcbInsVerified", E::Click, "dbcblienverifiedClick"},
        {"dbcbRegiConverted", E::Click, "dbcblienverifiedClick"},
        // zips
        {"dblcbOwnerZip", E::Exit, "dblcbOwnerZipExit"},
        {"dblcbDwellZip", E::Exit, "dblcbDwellZipExit"},
        {"dblcbOwnGarZip", E::Exit, "dblcbOwnGarZipExit"},
        {"dblcbLesseeResZip", E::Exit, "dblcbLesseeResZipExit"},
        {"dblcbLesseeMailZip", E::Exit, "dblcbLesseeMailZipExit"},
        {"dblcbLesseeGarZip", E::Exit, "dblcbLesseeGarZipExit"},
        {"dblcbLien1Zip", E::Exit, "dblcbLien1ZipExit"},
        {"dblcbLien2Zip", E::Exit, "dblcbLien2ZipExit"},
        {"dblcbSellerZip", E::Exit, "dblcbSellerZipExit"},
        // key filters
        {"odsfVehModel", E::KeyPress, "ControlKeyPress"},
        {"odsfCustomerNbr", E::KeyPress, "ControlKeyPress"},
        {"odsfOwner1Email", E::KeyPress, "ControlKeyPress"},
        {"odsfOwner2Email", E::KeyPress, "ControlKeyPress"},
        {"odsfTaxPayerID", E::KeyPress, "NameKeyPress"},
        {"odsfDwellCity", E::KeyPress, "NameKeyPress"},
        {"odsfLesseeMailCity", E::KeyPress, "NameKeyPress"},
        {"odsfLesseeResCity", E::KeyPress, "NameKeyPress"},
        {"odsfLien1City", E::KeyPress, "NameKeyPress"},
        {"odsfLien2City", E::KeyPress, "NameKeyPress"},
        {"odsfSellerCity", E::KeyPress, "NameKeyPress"},
        {"odsfSellerFirstName", E::KeyPress, "NameKeyPress"},
        {"odsfSellerMiddleName", E::KeyPress, "NameKeyPress"},
        {"dblcbLessee2LastName", E::KeyPress, "NameKeyPress"},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(std::string(b.control) + " " + b.handler);
        const TEntryControlDef* c = Def().Control(QString::fromLatin1(b.control));
        // A missing control ends the test here, leaving the later rows and the combo table
        // unchecked, whereas a missing binding is only recorded and the loop goes on.
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(HasHandler(*c, b.event, QString::fromLatin1(b.handler)));
    }

    // The combo Enter protocol: every listed combo enters, drops down and closes up
    // through the shared handlers; the lienholder combos have their own key handler and
    // the lienholder and vehicle condition combos their own exit.
    struct ComboCase {
        const char* control;
        const char* closeUp;
        // False here and in sharedExit means that the shared handler must be absent, not merely
        // that it is optional.
        bool sharedKeyPress;
        bool sharedExit;
    };
    // The shared CloseUp handler comes in two forms, CBTblCloseUp and CBCloseUp, and the remaining
    // combos name their own. Code and name combos of one lienholder share a handler, so
    // dblcLien1Code closes up through dblcbLien1NameCloseUp.
    const QList<ComboCase> combos = {
        {"dblcbTitle1Brand", "CBTblCloseUp", true, true},  {"dblcbTitle2Brand", "CBTblCloseUp", true, true},
        {"dblcbTitleType", "CBTblCloseUp", true, true},    {"dblcbVehMotive", "CBTblCloseUp", true, true},
        {"dblcbVehTransmission", "CBTblCloseUp", true, true}, {"dblcbVehRegtType", "CBTblCloseUp", true, true},
        {"dblcbVehPrimColor", "CBTblCloseUp", true, true}, {"dblcbVehSecondColor", "CBTblCloseUp", true, true},
        {"dblcbTradeIn1VehType", "CBTblCloseUp", true, true}, {"dblcbTradeIn2VehType", "CBTblCloseUp", true, true},
        {"dblcbVehMake", "CBCloseUp", true, true},         {"dblcbVehBody", "CBCloseUp", true, true},
        {"dblcbOdomCode", "CBCloseUp", true, true},        {"dblcbTradeInMake", "CBCloseUp", true, true},
        {"dblcbTradeInMake2", "CBCloseUp", true, true},    {"dblcbVehType", "dblcbVehTypeCloseUp", true, false},
        {"dblcbInsCo", "dblcbInsCoCloseUp", true, true},   {"dblcInsCode", "dblcInsCodeCloseUp", true, true},
        {"dblcbTaxExCode", "dblcbTaxExCodeCloseUp", true, true},
        {"dblcbLien1Name", "dblcbLien1NameCloseUp", false, false},
        {"dblcLien1Code", "dblcbLien1NameCloseUp", false, false},
        {"dblcbLien2Name", "dblcbLien2NameCloseUp", false, false},
        {"dblcLien2Code", "dblcbLien2NameCloseUp", false, false},
    };
    for (const ComboCase& c : combos) {
        SCOPED_TRACE(c.control);
        const TEntryControlDef* control = Def().Control(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(HasHandler(*control, E::Enter, QStringLiteral("CBEnter")));
        EXPECT_TRUE(HasHandler(*control, E::DropDown, QStringLiteral("CBDropDown")));
        EXPECT_TRUE(HasHandler(*control, E::CloseUp, QString::fromLatin1(c.closeUp)));
        // Comparing with the flag checks both directions. For dblcbVehType sharedExit is false, so
        // a CBExit binding would fail here; its own dblcbVehTypeExit is demanded in the list
        // above. Enter and DropDown have no flag because all the listed combos share them.
        EXPECT_EQ(HasHandler(*control, E::KeyPress, QStringLiteral("CBKeyPress")), c.sharedKeyPress);
        EXPECT_EQ(HasHandler(*control, E::Exit, QStringLiteral("CBExit")), c.sharedExit);
    }
}

// The lengths, masks, cases and digit filters the dialog's handlers rely on.
TEST(RegEntryFormDef, LengthsMasksAndCase)
{
    struct ShapeCase {
        const char* control;
        int maxLength;
        const char* mask;
        TEntryCase charCase;
        TEntryFilter filter;
    };
    // A maxLength of 0 states that the table sets no length, as for the VIN. In the lienholder
    // codes the ">" only sets the case and takes up no place, so one A and five 9s make the 6
    // characters of maxLength. The phone number has 0 because its mask already fixes the length.
    const QList<ShapeCase> cases = {
        {"odsfVehYear", 4, "", TEntryCase::Normal, TEntryFilter::Digits},
        {"odsfTradeInYear", 4, "", TEntryCase::Normal, TEntryFilter::Digits},
        {"odsfTradeInYear2", 4, "", TEntryCase::Normal, TEntryFilter::Digits},
        {"odsfOwner1DL", 17, "", TEntryCase::Upper, TEntryFilter::None},
        {"odsfLien1Code", 6, ">A99999", TEntryCase::Upper, TEntryFilter::None},
        {"odsfLien2Code", 6, ">A99999", TEntryCase::Upper, TEntryFilter::None},
        {"odpfOwner1Phone", 0, "(999) 999-9999", TEntryCase::Normal, TEntryFilter::None},
        {"odsfLiensAttached", 1, "", TEntryCase::Upper, TEntryFilter::YesNo},
        {"odsfVehVIN", 0, "", TEntryCase::Upper, TEntryFilter::None},
        {"odsfVehGW", 0, "", TEntryCase::Normal, TEntryFilter::Digits},
        {"odpfVehOdom", 0, "", TEntryCase::Normal, TEntryFilter::Digits},
        {"dblcbOwner1LastName", 0, "", TEntryCase::Upper, TEntryFilter::None},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.control);
        const TEntryControlDef* control = Def().Control(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // The length must match exactly, 0 included, so giving one of these controls an explicit
        // length later also means changing its row here.
        EXPECT_EQ(control->maxLength, c.maxLength);
        EXPECT_EQ(control->mask, QString::fromLatin1(c.mask));
        EXPECT_EQ(control->charCase, c.charCase);
        EXPECT_EQ(control->filter, c.filter);
    }
    // The birth-date fields are dates bound to the calculated companions.
    for (const char* dob : {"odpfOwner1DOB", "odpfOwner2DOB", "odpfLessee1DOB", "odpfLessee2DOB"}) {
        const TEntryControlDef* control = Def().Control(QString::fromLatin1(dob));
        ASSERT_NE(control, nullptr) << dob;
        EXPECT_EQ(control->kind, TEntryKind::Date) << dob;
        // Checks only the ending, so it does not tell whose birth date a control shows. That the
        // enciphered column behind the name exists is covered by
        // BoundFieldsAreRegistrationColumns.
        EXPECT_TRUE(control->field.endsWith(QLatin1String("DOBCalc"))) << dob;
    }
    // "Update Address" of the owner and of the lessee both store AddrChange as Y/N.
    for (const char* box : {"dbchOwnerUpdateAddress", "dbchLesseeUpdateAddress"}) {
        const TEntryControlDef* control = Def().Control(QString::fromLatin1(box));
        ASSERT_NE(control, nullptr) << box;
        // Two controls on different pages are bound to this one column, so a field name alone does
        // not identify a control. Both need the same pair of stored values, or the same choice
        // would be written differently depending on the page it was made on.
        EXPECT_EQ(control->field, QStringLiteral("AddrChange"));
        EXPECT_EQ(control->checkedValue, QStringLiteral("Y"));
        EXPECT_EQ(control->uncheckedValue, QStringLiteral("N"));
    }
}
