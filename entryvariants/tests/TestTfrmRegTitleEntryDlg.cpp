// The title entry window: its reduced pages and pick lists, the owner rules of a title
// (no lease question, no lessee, plate or garage column written), what Finish prepares for
// the host, the address entries it keeps, New through the title wizard, the message jump
// by the title's page column, and bad input at its fields.

#include "RegEntryDlgTest.h"

#include "TRegtRow.h"

#include "ModalDriver.h"
#include "TBatchTransmit.h"
#include "RegTitleEntryFormDef.h"
#include "TfrmRegTitleEntryDlg.h"
#include "TfrmRegthWizard.h"
#include "entryform/TEntryForm.h"

#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "db/Field.h"
#include "db/Query.h"
#include "records/TBlobAddress.h"
#include "session/Clock.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A valid VIN and one whose check digit (the ninth character) fails.
const char* const kVin = "1G1ZD5ST6RF104527";
// It differs from kVin only in the character at index 8, 7 instead of 6, so a refusal can only
// come from the check digit. The VIN test expects exactly that 7 to be selected afterwards.
const char* const kBadVin = "1G1ZD5ST7RF104527";

// Fixture for the title window. AddTitle makes the row first, then OpenTitle or ShowTitle builds a
// window on it, and the checks read the window's cursor through Value or the table through Stored.
class RegTitleEntryDlgTests : public RegEntryDlgTest {
protected:
    // A title-only row of the company, current and browsing.
    void AddTitle(const QString& control, const Values& values = {})
    {
        // The null QVariants leave both plate columns without a value. TransType "L" marks the row
        // as a title, and several tests check that it is still "L" after a save or a transmission.
        Values all{{"TransType", "L"}, {"PlateNo", QVariant()}, {"PlateTypeKELB", QVariant()}};
        all += values;
        AddRegistration(control, all);
    }
    // Builds the window without showing it, which is enough for tests that read pages, lists and
    // enabled states or call the button handlers directly. Tests that move the focus need
    // ShowTitle.
    TfrmRegTitleEntryDlg& OpenTitle()
    {
        // Tests that loop over cases call this again and again, so the previous window is
        // destroyed before the row is left and the next window is built. References to the old
        // window dangle from here on; on the first call the pointer is null and the delete does
        // nothing.
        delete m_dialog.data();
        LeaveCurrentRow();
        auto* dialog = new TfrmRegTitleEntryDlg();
        m_dialog = dialog;
        m_dialog->resize(1000, 800);
        return *dialog;
    }
    TfrmRegTitleEntryDlg& ShowTitle()
    {
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        dialog.show();
        dialog.activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, so the enter and exit
        // handlers would not run without this wait. It is EXPECT and not ASSERT because ASSERT
        // needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        return dialog;
    }
    // Null when the control is missing or is not itself a line edit, for example a combo box that
    // only contains one.
    QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }
    bool Enabled(const char* name) const
    {
        // A missing control is recorded as a failure and then counts as disabled, so the test goes
        // on without touching a null pointer. isEnabled also takes the parents into account: a
        // field in a disabled group box reports false.
        QWidget* widget = Control(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }
    // The codes a code combo offers ("text|code" items), the empty item left out.
    static QStringList CodesOf(const QComboBox* box)
    {
        // A null box ends the loop at once and gives an empty list, so a missing combo shows up as
        // a difference in the comparison and not as a crash.
        QStringList codes;
        for (int i = 0; box && i < box->count(); ++i) {
            // Section -1 is the part after the last bar: "Individual|I" gives "I". A text without
            // a bar would be returned whole.
            const QString code = box->itemText(i).section(QLatin1Char('|'), -1);
            if (!code.isEmpty())
                codes << code;
        }
        return codes;
    }
    QStringList Codes(const char* combo) const { return CodesOf(qobject_cast<QComboBox*>(Control(combo))); }
    // The row as stored, past the window's cursor.
    QString Stored(const QString& control, const char* column) const
    {
        // COALESCE turns a null column into an empty text, and value(0) gives an empty text when
        // no row matches. An expected "" therefore cannot tell a missing row from an empty column.
        // The row is looked up by control number alone, so each number must be unique within a
        // test.
        return Rows(QStringLiteral("SELECT COALESCE(%1, '') FROM MAREGT WHERE Control = '%2'")
                        .arg(QString::fromLatin1(column), control))
            .value(0);
    }
};

// --- layout and pick lists ----------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, PagesAreTheRegistrationsWithoutLesseeInsurancePlateAndGarage)
{
    AddTitle(QStringLiteral("T0001"));
    TfrmRegTitleEntryDlg& dialog = OpenTitle();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmRegTitleEntryDlg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Title Entry"));
    EXPECT_EQ(TfrmRegTitleEntryDlg::Current(), &dialog);
    EXPECT_EQ(dialog.Form().MissingHandlers(), QStringList());

    // Object name and caption are joined into one text per tab, so the single comparison below
    // checks the names, the captions, the number of pages and their order.
    QStringList pages;
    for (int i = 0; i < dialog.pgcRegiEnt->count(); ++i)
        pages << dialog.pgcRegiEnt->widget(i)->objectName() + QLatin1Char('=') + dialog.pgcRegiEnt->tabText(i);
    EXPECT_EQ(pages, (QStringList{"tsVehicleSheet=Vehicle", "tsOwnerSheet=Owner", "tsLienSheet=Lien",
                                  "tsPlateSheet=Plate/Fees", "tsDocSheet=Documents"}));

    // Asks Control directly, because Enabled would itself record a failure for a control that does
    // not exist.
    for (const char* gone : {"dblcbLessee1Type", "odsfLesseeMailAddr1", "pnlOwnerGarage", "odsfOwnGarAddr1",
                             "btnOwnerGarResidential", "dblcbInsCo", "odpfInsEffDate", "dblcbTransType", "pnlCheat",
                             "odsfPlateNo", "dblcbPlateType", "dblcbLocation", "odpfExpDate", "btnGVWToRVW",
                             "odnfSalesPrice", "odnfFees"})
        EXPECT_EQ(Control(gone), nullptr) << gone;
    for (const char* kept : {"odnfTitleFee", "odnfRegtFee", "odpfVehPurchaseDate", "odsfSellerName",
                             "dblcbStateOfSale", "dbcbRegiConverted", "odnfVehPrice", "dblcbTaxExCode",
                             "odnfPlateTradeInAmt", "odnfVehMSRP", "btnOwnerMailResidential", "frameDocImaging"})
        EXPECT_NE(Control(kept), nullptr) << kept;
    // Update Address stands in its own panel under the owner addresses.
    QWidget* update = Control("dbchOwnerUpdateAddress");
    // The next line dereferences the panel, so a missing one has to stop the test here.
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->parentWidget(), Control("pnlUpdateAddress"));
    EXPECT_TRUE(Control("gbOwnerAddress")->isAncestorOf(update));

    // The owner types come from the title list; a leasing company only as owner 1.
    EXPECT_EQ(Codes("dblcbOwner1Type"), (QStringList{"I", "C", "F", "L"}));
    // "L" is missing on purpose: as the test of the leasing owner shows, choosing it for owner 1
    // closes the whole second owner group.
    EXPECT_EQ(Codes("dblcbOwner2Type"), (QStringList{"I", "C", "F"}));
}

TEST_F(RegTitleEntryDlgTests, TaxExemptionsAndSaleTypesFollowTheCompanyType)
{
    struct Case {
        const char* companyType;
        QStringList exemptions;
        QStringList saleTypes;
    };
    // The lists are compared in order, so they fix the sequence in the combo as well as its codes.
    // The salvage list is the dealer's with "A" after "IN" and "OS" before "RE"; the leasing list
    // keeps just four codes.
    const QStringList dealer = {"L", "O", "GIFT", "IN", "GV", "NP", "DV", "RE"};
    const QStringList salvage = {"L", "O", "GIFT", "IN", "A", "GV", "NP", "DV", "OS", "RE"};
    const QStringList leasing = {"L", "O", "GV", "NP"};
    // Type "B" shows that the two lists are chosen separately: it takes the same exemptions as
    // "I", but the two sale types of "D". Only "I" also offers "A" and "T".
    const Case cases[] = {
        {"D", dealer, {"D", "C"}},
        {"B", salvage, {"D", "C"}},
        {"I", salvage, {"D", "C", "A", "T"}},
        {"L", leasing, {"D", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.companyType);
        // The type has to be set before the window is built, since each case looks at the lists of
        // a freshly opened window. The control numbers become TD, TB, TI and TL, one row for each
        // type.
        SetCompanyType(QString::fromLatin1(c.companyType));
        AddTitle(QStringLiteral("T%1").arg(QString::fromLatin1(c.companyType)));
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        EXPECT_EQ(Codes("dblcbTaxExCode"), c.exemptions);
        EXPECT_EQ(CodesOf(dialog.dblcbSaleType), c.saleTypes);
        // The window is cancelled while its company type is still the one it was opened with; only
        // then does the next round change the type.
        dialog.btnCancelClick();
        Settle();
    }
}

// --- the owner rules of a title -----------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, ALeasingOwnerClearsOwnerTwoAndTakesTheLeaseExemptionWithoutAQuestion)
{
    // The row carries lessee data of its own (a title keeps what it holds): no lease
    // question, and none of it is moved or cleared.
    AddTitle(QStringLiteral("T0002"), {{"Owner1Type", "I"},
                                       {"Owner2Type", "I"},
                                       {"Owner2LastName", "DOE"},
                                       {"Owner2FirstName", "JOHN"},
                                       {"Lessee1LastName", "OLD LESSEE"},
                                       {"Lessee1Type", "C"}});
    ShowTitle();
    // The focus enters the combo first, so that the choice runs through the same entry and change
    // handling as a clerk's.
    EnterControl("dblcbOwner1Type");
    Choose("dblcbOwner1Type", "L");
    Settle();
    // An empty text means that no prompt came up at all. It is checked before the values, because
    // a lease question would be the sign that the registration's rules were applied to a title.
    EXPECT_EQ(AskedTexts(), "");
    EXPECT_EQ(Value("Owner1Type"), "L");
    EXPECT_EQ(Value("Owner2LastName"), "");
    EXPECT_EQ(Value("Owner2Type"), "");
    // The exemption is set by the owner type and its combo is locked below, so the two cannot
    // drift apart while the leasing company is owner 1.
    EXPECT_EQ(Value("TaxExemptCode"), "L");
    // The group as a whole is disabled, which also closes the fields inside it. Owner 2's name and
    // type were emptied just before, so no data stays behind in fields the clerk can't reach.
    EXPECT_FALSE(Enabled("gbSecondaryOwner"));
    EXPECT_FALSE(Enabled("dblcbTaxExCode"));
    EXPECT_FALSE(Enabled("odsfOwner1FirstName"));
    EXPECT_EQ(Value("Lessee1LastName"), "OLD LESSEE");
    // Update Address is no individual field: it stays open.
    EXPECT_TRUE(Enabled("dbchOwnerUpdateAddress"));

    // Back to an individual: the lease exemption goes, owner 2 opens again, nothing asked.
    EnterControl("dblcbOwner1Type");
    Choose("dblcbOwner1Type", "I");
    Settle();
    EXPECT_EQ(AskedTexts(), "");
    // The code goes with the owner type that brought it. If "L" stayed, an individual would keep a
    // lease exemption nobody chose.
    EXPECT_EQ(Value("TaxExemptCode"), "");
    EXPECT_TRUE(Enabled("gbSecondaryOwner"));
    EXPECT_TRUE(Enabled("odsfOwner2LastName"));
    EXPECT_TRUE(Enabled("odsfOwner1FirstName"));
    EXPECT_TRUE(Enabled("dblcbTaxExCode"));
    EXPECT_EQ(Value("Lessee1LastName"), "OLD LESSEE");
}

TEST_F(RegTitleEntryDlgTests, FinishPacksTheOwnersForTheHostAndLeavesLesseePlateAndGarageAlone)
{
    struct Case {
        const char* name;
        const char* owner1Type;
        const char* owner2Type;
        const char* owner1Id;
        const char* owner1DlSt;
        const char* owner2Last;  // Owner2LastNameHost
        const char* owner2Id;
    };
    // For an individual, Owner1ID is the licence and the host column is the state followed by nine
    // digits: "MA" and "123456789" give "MA123456789". A business has its FID as ID and no host
    // value. A leasing company gets neither, although its row holds an FID. Owner 2 is packed only
    // as an individual: the business named SMITH in the second case leaves both host name and ID
    // empty.
    const Case cases[] = {
        {"two individuals", "I", "I", "S11111111", "MA123456789", "SMITH", "S22222222"},
        {"individual and business", "I", "C", "S11111111", "MA123456789", "", ""},
        {"business and individual", "C", "I", "123456789", "", "SMITH", "S22222222"},
        {"leasing company", "L", "", "", "", "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString control = QStringLiteral("P%1").arg(++n);
        // The type's first character decides which values the row gets. An empty type is safe to
        // dereference: it yields the terminating zero, which is not 'I' and counts as false.
        AddTitle(control, {{"Owner1Type", c.owner1Type},
                           {"Owner1LastName", "DOE"},
                           {"Owner1FirstName", *c.owner1Type == 'I' ? "JANE" : ""},
                           {"Owner1DLState", *c.owner1Type == 'I' ? "MA" : ""},
                           {"Owner1DL", *c.owner1Type == 'I' ? "S11111111" : ""},
                           {"Owner1FID", "123456789"},
                           {"Owner2Type", c.owner2Type},
                           {"Owner2LastName", *c.owner2Type ? "SMITH" : ""},
                           {"Owner2DL", *c.owner2Type == 'I' ? "S22222222" : ""},
                           {"Lessee1ID", "KEPT"},
                           {"Lessee1Add", "A"},
                           {"NumLessees", "1"},
                           {"PlateType", "PAS"},
                           {"PlateTypeColor", "PAS"}});
        // Finish is called straight on a window that is never shown, so the packing must not
        // depend on any field having been entered or left.
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        dialog.btnSaveClick();
        Settle();
        // Read back as stored.
        Regt().Refresh();
        // After the refresh the cursor need not stand on this row, so it is looked up by company
        // and control, in the order of the column names. Without the row the checks below would
        // read another title, hence ASSERT.
        ASSERT_TRUE(Regt().Locate(QStringLiteral("CompanyId;Control"), {1, control}));
        EXPECT_EQ(Value("Owner1ID"), c.owner1Id);
        EXPECT_EQ(Value("Owner1DLStSSNHost"), c.owner1DlSt);
        EXPECT_EQ(Value("Owner2LastNameHost"), c.owner2Last);
        EXPECT_EQ(Value("Owner2ID"), c.owner2Id);
        EXPECT_EQ(Value("DealerNbr"), "D1234");
        // From here to PlateTypeColor the values are exactly those the row was given. Finish must
        // neither compute nor clear them, as the title window has no fields in which a clerk could
        // enter them again.
        EXPECT_EQ(Value("Lessee1ID"), "KEPT");
        EXPECT_EQ(Value("Lessee1Add"), "A");
        EXPECT_EQ(Value("NumLessees"), "1");
        EXPECT_EQ(Value("PlateType"), "PAS");
        EXPECT_EQ(Value("PlateTypeColor"), "PAS");
        EXPECT_EQ(Value("TransType"), "L");
    }
}

// --- addresses ----------------------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, PanelsStoreTheirEntriesAndTheLesseeGarageAndAlternateEntriesSurvive)
{
    AddTitle(QStringLiteral("T0003"), {{"AddrChange", "Y"}});
    // Each entry of the range gets its own number in the text, such as "3 KEPT ST" for entry 3, so
    // that entries swapped or shifted by the save would be noticed, not just lost ones.
    TBlobAddress& kept = *Current().Addresses();
    for (int entry = TBlobAddress::LesseeMailing; entry <= TBlobAddress::AlternateMailing; ++entry)
        kept.SetField(entry, TBlobAddress::Address1, QStringLiteral("%1 KEPT ST").arg(entry));
    // The addresses have to be stored before the window opens, because the window works on a set
    // of its own and later changes to this one would not reach it.
    StoreModuleAddresses();
    TfrmRegTitleEntryDlg& dialog = ShowTitle();
    // The window's own address set.
    TBlobAddress& set = *dialog.Addresses();
    // Lessee addresses in a title ask nothing: the window has no lessee section to clear.
    EXPECT_EQ(AskedTexts(), "");
    // A disabled widget takes no focus, so with this field closed the panel could not be entered
    // or left and the checks below would mean nothing.
    ASSERT_TRUE(Enabled("odsfOwnerAddr1"));

    // Leaving the owner mailing panel stores its own entry only.
    m_dialog->Form().SetValue(QStringLiteral("odsfSellerAddr"), QStringLiteral("1 SELLER WAY"));
    // The seller's address was changed on the screen just above without its panel being entered.
    // It waits there to show whether leaving the owner's mailing panel picks it up as well.
    EnterControl("odsfOwnerAddr1");
    m_dialog->Form().SetValue(QStringLiteral("odsfOwnerAddr1"), QStringLiteral("9 MAIL RD"));
    // Moving to a field outside the mailing panel is what triggers the store; changing the value
    // alone does not.
    EnterControl("odsfOwner1FirstName");
    EXPECT_EQ(set.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), QStringLiteral("9 MAIL RD"));
    EXPECT_NE(set.GetField(TBlobAddress::Seller, TBlobAddress::Address1), QStringLiteral("1 SELLER WAY"));
    // Leaving the seller panel stores all five.
    EnterControl("odsfSellerAddr");
    // The lien address is changed while the focus is in the seller panel. It reaches the set
    // although the lien panel is never entered, which shows that the seller panel's exit stores
    // more than its own entry.
    m_dialog->Form().SetValue(QStringLiteral("odsfLien1Addr1"), QStringLiteral("4 LIEN AVE"));
    EnterControl("odnfVehPrice");
    EXPECT_EQ(set.GetField(TBlobAddress::Seller, TBlobAddress::Address1), QStringLiteral("1 SELLER WAY"));
    EXPECT_EQ(set.GetField(TBlobAddress::Lien1, TBlobAddress::Address1), QStringLiteral("4 LIEN AVE"));

    dialog.btnSaveClick();
    Settle();
    // The addresses as stored.
    TRegtRow stored(Data(), 1, QStringLiteral("T0003"));
    ASSERT_TRUE(stored.Found());
    const TBlobAddress& saved = *stored.Addresses();
    EXPECT_EQ(saved.GetField(TBlobAddress::OwnerMailing, TBlobAddress::Address1), QStringLiteral("9 MAIL RD"));
    EXPECT_EQ(saved.GetField(TBlobAddress::Seller, TBlobAddress::Address1), QStringLiteral("1 SELLER WAY"));
    for (int entry = TBlobAddress::LesseeMailing; entry <= TBlobAddress::AlternateMailing; ++entry)
        EXPECT_EQ(saved.GetField(entry, TBlobAddress::Address1), QStringLiteral("%1 KEPT ST").arg(entry)) << entry;
}

// --- screen state, toolbar ------------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, StatusDecidesWhatMayBeChangedButUpdateAddressStaysOpen)
{
    struct Case {
        const char* status;
        bool validated;
        bool entry;
        bool edit;
        bool validate;
        bool transmit;
    };
    // Read each line as the entry fields, then Edit, Validate and Transmit. Status "A" is open for
    // entry, so Edit has nothing to do, and Transmit waits for the validation. "V" is locked until
    // Edit is pressed but may be validated or sent. "H" and "Z" offer none of it.
    const Case cases[] = {
        {"A", false, true, false, true, false},
        {"A", true, true, false, true, true},
        // A held row is shown for reading (it is not put into edit state).
        {"H", false, false, false, false, false},
        {"V", true, false, true, true, true},
        {"Z", true, false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.validated ? " validated" : ""));
        AddTitle(QStringLiteral("S%1").arg(++n), {{"Status", c.status}, {"Validated", c.validated}});
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        for (const char* control : {"odsfVehVIN", "dblcbOwner1Type", "odsfOwner2LastName", "dblcbLien1Name",
                                    "odpfVehPurchaseDate", "odsfSellerName", "dblcbTaxExCode"})
            EXPECT_EQ(Enabled(control), c.entry) << control;
        // Checked for every status, even "H" and "Z", where all the other fields tested above are
        // closed.
        EXPECT_TRUE(Enabled("dbchOwnerUpdateAddress"));
        EXPECT_EQ(dialog.btnEdit->isEnabled(), c.edit);
        EXPECT_EQ(dialog.btnValidate->isEnabled(), c.validate);
        EXPECT_EQ(dialog.btnTransmit->isEnabled(), c.transmit);
        // A title is issued no plate: the row never takes an issue date.
        EXPECT_EQ(Value("PlateIssDate"), "");
        // Finish is pressed on locked rows too. It must neither fail there nor change the status,
        // which the next check reads from the table.
        dialog.btnSaveClick();
        Settle();
        EXPECT_EQ(Stored(QStringLiteral("S%1").arg(n), "Status"), c.status);
    }
}

TEST_F(RegTitleEntryDlgTests, NewRunsTheTitleWizardAndGoesOnWithTheNewTitle)
{
    AddTitle(QStringLiteral("T0004"));
    TfrmRegTitleEntryDlg& dialog = ShowTitle();
    // Leaves an unsaved change in the window, so that the check for "CIVIC" in the table can only
    // succeed if New saves the row before it opens the wizard.
    TypeAndLeave("odsfVehModel", QStringLiteral("CIVIC"));

    // Cancelled: the window stays on its row, which New saved first.
    {
        // The click on New opens a modal dialog and does not return until that closes, so the
        // driver and its step must be ready beforehand. The block ends this driver before another
        // one for the same dialog name is made.
        ModalDriver wizard(QStringLiteral("frmRegthWizard"));
        wizard.Then([](QDialog& w) { QTest::mouseClick(static_cast<TfrmRegthWizard&>(w).cmdCancel, Qt::LeftButton); });
        dialog.btnNewClick();
        Settle();
        // Shows that the wizard really came up. Without it, a New that did nothing would pass the
        // unchanged control number below.
        EXPECT_TRUE(wizard.AllStepsRun());
    }
    EXPECT_EQ(Value("Control"), "T0004");
    EXPECT_EQ(Stored(QStringLiteral("T0004"), "VehModel"), "CIVIC");

    // OK: the new title is the window's row.
    ModalDriver wizard(QStringLiteral("frmRegthWizard"));
    // The step gets a plain QDialog; the cast relies on the object name frmRegthWizard, by which
    // the driver was told to wait.
    wizard.Then([](QDialog& w) {
        auto& title = static_cast<TfrmRegthWizard&>(w);
        title.edtControl->setText(QStringLiteral("T0005"));
        QTest::mouseClick(title.cmdOK, Qt::LeftButton);
    });
    dialog.btnNewClick();
    Settle();
    EXPECT_TRUE(wizard.AllStepsRun());
    // Both the cursor and the table are checked, then the control field and ControlAtLoad, because
    // the window has to be reloaded for the new row and not only moved onto it.
    EXPECT_EQ(Value("Control"), "T0005");
    EXPECT_EQ(Value("TransType"), "L");
    EXPECT_EQ(Stored(QStringLiteral("T0005"), "TransType"), "L");
    EXPECT_EQ(dialog.osfControl->text(), QStringLiteral("T0005"));
    EXPECT_EQ(dialog.ControlAtLoad(), QStringLiteral("T0005"));
    EXPECT_TRUE(Enabled("odsfVehVIN"));

    // Closed, it is no longer the open title window.
    EXPECT_EQ(TfrmRegTitleEntryDlg::Current(), &dialog);
    dialog.close();
    Settle();
    // Current must drop the window as soon as it is closed, even though the object itself may live
    // until the next OpenTitle or the end of the test.
    EXPECT_EQ(TfrmRegTitleEntryDlg::Current(), nullptr);
}

TEST_F(RegTitleEntryDlgTests, AMessageLineJumpsToTheTitlePageItsRuleNames)
{
    struct Case {
        const char* line;
        const char* page;
        const char* focused;
    };
    // Only the first line names its field in quotes, so in the others the number at the start has
    // to lead to the page and the field. 0204V and 0209V share a page but end at different owners,
    // so finding the page is not enough.
    const Case cases[] = {
        {"0605V Field is missing - \"VIN\"", "tsVehicleSheet", "odsfVehVIN"},
        {"0204V Field is missing", "tsOwnerSheet", "dblcbOwner1LastName"},
        {"0209V Field is missing", "tsOwnerSheet", "odsfOwner2LastName"},
        {"0301V Field is missing", "tsLienSheet", "odsfLiensAttached"},
        {"0429V Field is missing", "tsPlateSheet", "odsfSellerName"},
        {"0720V Field is missing", "tsPlateSheet", "odpfVehPurchaseDate"},
    };
    AddTitle(QStringLiteral("T0006"), {{"Owner1Type", "I"}});
    ShowTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a field that is no target of any line, so the focus has to move
        // even when the target is on the same page, as with the VIN.
        EnterControl("odsfVehYear");
        m_dialog->lbMessages->clear();
        m_dialog->lbMessages->addItem(QString::fromLatin1(c.line));
        QListWidgetItem* item = m_dialog->lbMessages->item(0);
        m_dialog->lbMessages->setCurrentItem(item);
        // The signal is emitted directly instead of simulating a double click. The item was made
        // the current one first, so the list's selection and the signal's argument agree.
        emit m_dialog->lbMessages->itemDoubleClicked(item);
        Settle();
        EXPECT_EQ(CurrentPage(), c.page);
        EXPECT_EQ(Focused(), c.focused);
    }
}

TEST_F(RegTitleEntryDlgTests, ValidateOnAnIncompleteTitleStartsAtThePagesFirstField)
{
    AddTitle(QStringLiteral("T0007"), {{"Owner1Type", "I"}});
    TfrmRegTitleEntryDlg& dialog = ShowTitle();
    const std::pair<const char*, const char*> cases[] = {
        {"tsVehicleSheet", "dblcbVehType"},
        {"tsOwnerSheet", "dblcbOwner1Type"},
        {"tsLienSheet", "dblcLien1Code"},
        // The " Sales or Use Tax " group hands the focus to its first field.
        {"tsPlateSheet", "odnfVehPrice"},
    };
    for (const auto& [page, first] : cases) {
        SCOPED_TRACE(page);
        // The page is brought to the front before Validate is pressed, since the expected field
        // depends on the page that is open at that moment. The same incomplete title is validated
        // four times, once for each page.
        m_dialog->pgcRegiEnt->setCurrentWidget(m_dialog->Form().Page(QString::fromLatin1(page)));
        Settle();
        dialog.btnValidateClick();
        Settle();
        EXPECT_EQ(Focused(), first);
    }
    // Validation ran on the title's rules and stored its findings with the row.
    EXPECT_FALSE(Messages(QStringLiteral("T0007")).isEmpty());
    // The list on the screen must show as many lines as were stored, so findings of the earlier
    // rounds may not pile up in it.
    EXPECT_EQ(dialog.lbMessages->count(), Messages(QStringLiteral("T0007")).size());
}

// --- field handlers ------------------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, OwnerTwosLicenceEqualToOwnerOnesIsRefused)
{
    AddTitle(QStringLiteral("T0008"), {{"Owner1Type", "I"}, {"Owner1DL", "S12345678"}, {"Owner2Type", "I"}});
    ShowTitle();
    // The same licence as owner 1's, which the row already holds. The refusal has three parts,
    // checked below: the message, the focus back in the field and a column that stays empty.
    TypeAndLeave("odsfOwner2DL", QStringLiteral("S12345678"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{QStringLiteral("A duplicate drivers license has been entered.")});
    EXPECT_EQ(Focused(), "odsfOwner2DL");
    EXPECT_EQ(Value("Owner2DL"), "");
    // The refused entry leaves an error pending at the controller. It is cleared so that the
    // second licence is judged on its own.
    m_dialog->EntryController()->ClearError();
    TypeAndLeave("odsfOwner2DL", QStringLiteral("S87654321"));
    EXPECT_EQ(AskedTexts(), "");
    EXPECT_EQ(Value("Owner2DL"), "S87654321");
}

// The cut-off moves with the current year. In 2024, "08" is stored as 2008 but "09" as 1909, so
// the border lies between these two. In 2015, "08" still means 1908, while "99" gives 1999.
TEST_F(RegTitleEntryDlgTests, BirthDatesOfTwoDigitYearsFallInTheCenturyUpTo15YearsAgoFrom2016)
{
    const struct {
        int year;
        const char* typed;
        const char* stored;
    } cases[] = {
        {2015, "031408", "03/14/1908"},
        {2015, "031499", "03/14/1999"},
        {2024, "031408", "03/14/2008"},
        {2024, "031409", "03/14/1909"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + c.typed);
        // The clock is set before the window is opened, so that everything computed from today's
        // date, on opening or on leaving a field, uses the year of the case.
        Clock::SetFixed(QDateTime(QDate(c.year, 5, 15), QTime(10, 0)));
        AddTitle(QStringLiteral("B%1").arg(++n), {{"Owner1Type", "I"}, {"Owner2Type", "I"}});
        ShowTitle();
        TypeAndLeave("odpfOwner1DOB", QString::fromLatin1(c.typed));
        TypeAndLeave("odpfOwner2DOB", QString::fromLatin1(c.typed));
        EXPECT_EQ(Value("Owner1DOBCalc"), c.stored);
        EXPECT_EQ(Value("Owner2DOBCalc"), c.stored);
        Cancel();
    }
    // The fixed time is shared by all tests of the process, so it is put back to 15 May 2024. The
    // date test depends on it: it takes 16 May 2024 as a date in the future.
    Clock::SetFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
}

// --- bad input --------------------------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, VinsThatFailTheirCheckAreKeptOnlyWhenTheClerkAccepts)
{
    struct Case {
        const char* control;
        const char* column;
        int answer;
        bool kept;
    };
    // The trade-in cases name control and column apart because they differ: odsfTradeInVIN2 writes
    // TradeIn2VIN.
    const Case cases[] = {
        {"odsfVehVIN", "VehVIN", mrNo, false},
        {"odsfVehVIN", "VehVIN", mrYes, true},
        {"odsfTradeInVIN", "TradeInVIN", mrNo, false},
        {"odsfTradeInVIN2", "TradeIn2VIN", mrNo, false},
        {"odsfTradeInVIN2", "TradeIn2VIN", mrYes, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.answer == mrYes ? " Yes" : " No"));
        // VehVIN starts as null, so an empty column after No or after Cancel is the row's own
        // starting value.
        AddTitle(QStringLiteral("V%1").arg(++n), {{"VehNewUsed", "U"}, {"VehVIN", QVariant()}});
        ShowTitle();
        TypeAndLeave(c.control, QString::fromLatin1(kBadVin), {c.answer});
        EXPECT_EQ(m_prompts->Texts(),
                  QStringList{QStringLiteral("Invalid VIN entered. Check digit failure.\n\rAccept anyway?")});
        // After No the column stays empty while the field still shows the typed VIN, so the clerk
        // can correct it instead of typing all 17 characters again.
        EXPECT_EQ(Value(c.column), c.kept ? QString::fromLatin1(kBadVin) : QString());
        EXPECT_EQ(Edit(c.control)->text(), QString::fromLatin1(kBadVin));
        EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
        // Compares two truth values: the focus is in the field exactly when the VIN was not kept.
        // After Yes it must have moved on, after No it must have come back.
        EXPECT_EQ(Focused() == c.control, !c.kept);
        if (!c.kept) {
            // Back in the field: the check digit alone is selected, never the whole VIN.
            EXPECT_EQ(Edit(c.control)->selectionStart(), 8);
            // Selection positions count from 0, so position 8 is the ninth character, the 7 of
            // kBadVin. Typing one character then replaces just the check digit.
            EXPECT_EQ(Edit(c.control)->selectedText(), QStringLiteral("7"));
        }
        Cancel();
        // Cancel discards the VIN even where the clerk accepted it with Yes; accepting puts it in
        // the row being edited, not in the table.
        EXPECT_EQ(Stored(QStringLiteral("V%1").arg(n), c.column), "");
    }

    // Entering a valid 17-character VIN selects nothing of it.
    AddTitle(QStringLiteral("V9"), {{"VehVIN", kVin}});
    ShowTitle();
    EnterControl("odsfVehVIN");
    // The counterpart of the refusal above: a selection on a valid VIN would let the next key
    // typed overwrite part of it.
    EXPECT_EQ(Edit("odsfVehVIN")->selectedText(), QString());
}

TEST_F(RegTitleEntryDlgTests, ADateThatIsNoDateOrInTheFutureIsRefusedAndNeverStored)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    // The first date has no such month. The second has a valid month and a day below 31, but
    // February has no 30th, so checking each part alone would not catch it. The third is a real
    // date, one day after the fixed 15 May 2024.
    const Case cases[] = {
        {"13452024", "Invalid input value: 13/45/2024"},
        {"02302024", "Invalid input value: 02/30/2024"},
        {"05162024", "Date cannot be in the future."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AddTitle(QStringLiteral("D%1").arg(++n), {{"VehPurchaseDate", QDate(2024, 5, 1)}});
        ShowTitle();
        TypeAndLeave("odpfVehPurchaseDate", QString::fromLatin1(c.typed));
        EXPECT_EQ(m_prompts->Texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(Focused(), "odpfVehPurchaseDate");
        // The row keeps the date it came with: a refused entry must neither overwrite it nor empty
        // it.
        EXPECT_EQ(Value("VehPurchaseDate"), "05/01/2024");
        // Finish with the refusal pending: the field's error holds the window, and the row
        // keeps its date.
        m_dialog->EntryController()->ClearError();
        Cancel();
        // Only the first ten characters are compared, as the stored text may carry a time after
        // the date.
        EXPECT_EQ(Stored(QStringLiteral("D%1").arg(n), "VehPurchaseDate").left(10), "2024-05-01");
    }
}

TEST_F(RegTitleEntryDlgTests, PastedControlNumbersAndOverlongTextAreCutToWhatTheFieldsTake)
{
    AddTitle(QStringLiteral("T0010"), {{"Owner1Type", "I"}, {"Owner2Type", "I"}, {"VehNewUsed", "U"},
                                       {"AddrChange", "Y"}});
    TfrmRegTitleEntryDlg& dialog = ShowTitle();

    // The control number: what is pasted goes through the field's rules (upper case, its
    // eight characters, none of the refused ones).
    QApplication::clipboard()->setText(QStringLiteral("ab#1-23456789"));
    // With the old number selected the paste replaces it; otherwise the length limit would cut the
    // pasted text short.
    dialog.osfControl->setFocus(Qt::OtherFocusReason);
    dialog.osfControl->selectAll();
    QTest::keyClick(dialog.osfControl, Qt::Key_V, Qt::ControlModifier);
    const QString pasted = dialog.osfControl->text();
    EXPECT_LE(pasted.size(), 8);
    EXPECT_EQ(pasted, pasted.toUpper());
    EXPECT_FALSE(pasted.contains(QLatin1Char('#')) || pasted.contains(QLatin1Char('-')));
    EnterControl("odsfVehModel");
    // Two results are accepted: the paste leaves nothing and the old number stays, or the cleaned
    // text becomes the row's control number. The row may therefore no longer be T0010 from here
    // on.
    EXPECT_EQ(Value("Control"), pasted.isEmpty() ? QStringLiteral("T0010") : pasted);

    // Every field of a limited length (its own or its column's) takes no more than it
    // holds, typed or pasted.
    const TEntryFormDef& def = RegTitleEntryFormDef();
    // Counts the fields really tested and also picks the fill character. At 10 the remainder is 2,
    // which gives '3' in a digits field and 'C' in the others.
    int checked = 0;
    for (const TEntryControlDef& control : def.controls) {
        // Masked fields are left out because their mask sets the length, and read-only ones
        // because they take no typing.
        if (!control.mask.isEmpty() || control.readOnly)
            continue;
        if (control.kind != TEntryKind::Edit && control.kind != TEntryKind::TextCombo)
            continue;
        QWidget* widget = Control(control.name.toLatin1().constData());
        // The definition may name controls that are closed for this row, and those can't be typed
        // into.
        if (!widget || !widget->isEnabled())
            continue;
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit)
            edit = widget->findChild<QLineEdit*>();
        // The control's own limit comes first. Only without one does the size of its column count,
        // and only for text columns; a field with neither is skipped further down.
        int limit = control.maxLength;
        if (limit <= 0 && !control.field.isEmpty()) {
            const db::Field* column = Regt().FindField(control.field);
            if (column && column->DataType() == db::FieldType::String)
                limit = column->Size();
        }
        if (!edit || limit <= 0)
            continue;
        SCOPED_TRACE(control.name.toStdString());
        // Another character for each field, so that no two fields hold the same text.
        QChar fill = QLatin1Char(char((control.filter == TEntryFilter::Digits ? '1' : 'A') + checked % 8));
        // The check below wants at least one character to remain, so a Yes/No field gets a letter
        // it accepts in place of the one from the rotation.
        if (control.filter == TEntryFilter::YesNo)
            fill = QLatin1Char('Y');
        const QString tooLong(limit + 5, fill);
        EnterControl(control.name.toLatin1().constData());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, tooLong);
        EXPECT_LE(edit->text().size(), limit);
        // Without this a field that refused every key would pass the length check with an empty
        // text.
        EXPECT_GT(edit->text().size(), 0);
        // Pasting is tried separately because the text arrives in one piece instead of key by key,
        // so a limit that holds for typing need not hold here.
        QApplication::clipboard()->setText(tooLong);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_LE(edit->text().size(), limit);
        // An e-mail address of letters only would hold the focus: it is left empty.
        for (const TEntryHandlerRef& handler : control.handlers)
            if (handler.handler == QLatin1String("ValidateEmailAddress"))
                edit->clear();
        // Whatever the field's exit asks is answered No; a refusal keeps the focus.
        for (int i = 0; i < 3; ++i)
            m_prompts->QueueAnswer(mrNo);
        // Moving to the model field runs the exit handling of the field under test, which writes
        // its text to the row; only then can the column's length be checked.
        Control("odsfVehModel")->setFocus(Qt::TabFocusReason);
        Settle();
        if (!control.field.isEmpty()) {
            EXPECT_LE(Regt().FieldByName(control.field)->AsString().size(), limit);
        }
        // A refusal from this field would otherwise still be pending when the next one is entered.
        m_dialog->EntryController()->ClearError();
        ++checked;
    }
    // Guards the loop itself: if its skip conditions came to exclude nearly everything, the test
    // would otherwise pass without having checked much.
    EXPECT_GE(checked, 40);
    dialog.btnSaveClick();
    Settle();
    // The number is read from the row, not written as T0010, because the paste at the start may
    // have changed it.
    EXPECT_EQ(Stored(Value("Control"), "TransType"), "L");
}

// --- transmission ------------------------------------------------------------------------------

TEST_F(RegTitleEntryDlgTests, ABatchTransmitsATitleToCompleteWithItsTitleFeeAndNoPlate)
{
    AddTitle(QStringLiteral("T0011"), {{"Owner1Type", "I"}, {"Owner1LastName", "DOE"}});
    // Both flags are posted before the list query is opened, so that the batch sees the title as
    // selected and validated.
    Regt().Edit();
    Regt().FieldByName(QStringLiteral("Selected"))->SetAsBoolean(true);
    Regt().FieldByName(QStringLiteral("Validated"))->SetAsBoolean(true);
    Regt().Post();
    db::Query list(Data(), QStringLiteral("SELECT CompanyID, Control, Selected FROM MAREGT WHERE CompanyID = 1"));
    list.Open();
    TBatchTransmit batch(list, *m_regt, 0);
    batch.Run();
    EXPECT_EQ(Stored(QStringLiteral("T0011"), "Status"), "Z");
    // Compared as a number, so that "75" and "75.00" count as the same fee.
    EXPECT_EQ(Stored(QStringLiteral("T0011"), "TitleFee").toDouble(), 75.0);
    EXPECT_EQ(Stored(QStringLiteral("T0011"), "PlateNo"), "");
    // No findings are stored with the row, so the title went through to "Z" without any message.
    EXPECT_EQ(Messages(QStringLiteral("T0011")), QStringList());
}

} // namespace
