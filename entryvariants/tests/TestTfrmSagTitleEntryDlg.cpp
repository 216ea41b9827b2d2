// The salvage entry window: its pages and pick lists, the controls it keeps closed, the
// company's defaults of the contact and the alternate mailing address with its lock, the
// brands, what Finish prepares for the host, the seller a vehicle inquiry fills, New
// through the salvage wizard, and bad input at its own fields.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "ModalDriver.h"
#include "SagTitleEntryFormDef.h"
#include "TfrmSagTitleEntryDlg.h"
#include "TfrmSagWizard.h"
#include "entryform/TEntryForm.h"

#include "components/TMapComboBox.h"
#include "records/TBlobAddress.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "ui/PromptService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An inquiry exchange whose answer row names the title owner.
class OwnerAnswerInquiries : public IInquiryServices {
public:
    // The test sets this row before it presses the inquiry button; FindInquiryAnswer copies it out
    // unchanged for any key it is asked about.
    QHash<QString, QString> row;
    bool VerifyInsurance(db::DataSet&) override { return false; }
    bool CreateVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&, const QString&) override
    {
        return true;
    }
    bool TransmitVehicleInquiry(const QString&, const QString&, VehicleInquiryKind, const QString&) override
    {
        // The answer goes into the shared VehicleInquiryAnswer() and is marked ready within the
        // same call, so the window has nothing to wait for. The slash-separated text is what the
        // test later sees split, with HOND as the make.
        VehicleInquiryAnswer().Clear();
        VehicleInquiryAnswer().makeModelBody = QStringLiteral("HOND/ACCORD/4D/");
        VehicleInquiryAnswer().modelYear = QStringLiteral("2019/");
        VehicleInquiryAnswer().ready = true;
        return true;
    }
    bool FindInquiryAnswer(const QString&, QHash<QString, QString>& columns) override
    {
        columns = row;
        return true;
    }
    bool ExecuteNameInquiry() override { return false; }
    QString GetHostTicket(const QString&, const QString&) override { return QString(); }
    void OpenEForm(const QString&, const QString&) override {}
};

const char* const kVin = "1M8GDM9AXKP042788";

class SagTitleEntryDlgTests : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the company row updated below is its own. These
        // values are the source of the defaults the tests expect: MARY ANN LEE, for one, is split
        // into MARY and ANN LEE.
        RegEntryDlgTest::SetUp();
        Data()->Execute(QStringLiteral("UPDATE MACOMPNY SET Type = 'S', Contact = 'MARY ANN LEE', "
                                       "Email = 'MARY@FIRST.COM', PhoneType = 'WORK', Phone = '6175550100', "
                                       "Address1 = '1 YARD RD', Address2 = 'SUITE 2', City = 'BOSTON', "
                                       "State = 'MA', Zip = '02110' WHERE CompanyId = 1"));
    }
    void TearDown() override
    {
        // A test may have installed an inquiry object that is one of its locals and is gone by
        // now, so the services are reset first. Clearing the shared answer keeps its ready mark
        // from reaching the next test.
        ResetTestServices();
        VehicleInquiryAnswer().Clear();
        RegEntryDlgTest::TearDown();
    }

    // A salvage title of the company as the wizard leaves it, current and browsing.
    void AddSalvage(const QString& control, const Values& values = {})
    {
        // InsType Y makes the alternate address box start checked, and exemption code A is the one
        // the tests expect to survive. The caller's own columns are added after these.
        Values all{{"TransType", "LS"}, {"TaxExemptCode", "A"}, {"InsType", "Y"}};
        all += values;
        AddRegistration(control, all);
    }
    // This opens the window without showing it, so DialogActive() is still false. Tests that need
    // focus, mouse clicks or the defaults filled on showing use ShowSalvage.
    TfrmSagTitleEntryDlg& OpenSalvage() { return OpenAs<TfrmSagTitleEntryDlg>(); }
    TfrmSagTitleEntryDlg& ShowSalvage()
    {
        TfrmSagTitleEntryDlg& dialog = ShowAs<TfrmSagTitleEntryDlg>();
        // Work queued by showing the window is let through before the test looks at it.
        Settle();
        return dialog;
    }
    // This is what the window displays, as against Value(), which reads the row. It goes through
    // m_dialog, so a window must be open.
    QString Shown(const char* name) const { return m_dialog->Form().Value(QString::fromLatin1(name)); }
    // Reads the stored row back as the current row of the module.
    void ReadBack(const QString& control)
    {
        // Refreshing before the search makes the checks see what was stored and not what the
        // module still held. A failed ASSERT here leaves only this helper; the calling test goes
        // on.
        Regt().Refresh();
        ASSERT_TRUE(Regt().Locate(QStringLiteral("CompanyId;Control"), {1, control}));
    }
    // Types into a combo box's text as the clerk does and tabs out of it.
    void TypeComboAndLeave(const char* name, const QString& typed)
    {
        EnterControl(name, Qt::TabFocusReason);
        auto* combo = qobject_cast<QComboBox*>(Control(name));
        ASSERT_NE(combo, nullptr) << name;
        ASSERT_NE(combo->lineEdit(), nullptr) << name;
        // The old text is removed first, and then real key presses are sent, so the field's own
        // filtering of characters takes part. The final Tab makes the field act on the entry.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo, typed);
        QTest::keyClick(combo, Qt::Key_Tab);
        Settle();
    }
    QString Address(int entry, int field) const
    {
        const TBlobAddress* set = Addresses();
        // A missing address set gets a text of its own, so it cannot be mistaken for an empty
        // field.
        return set ? set->GetField(entry, field) : QStringLiteral("<no set>");
    }
};

// These nine fields are locked and unlocked together. The check box and the Edit button are left
// out because they stay usable while the fields are locked.
const QStringList kAltFields = {"odsfAltCompName", "odsfAltStreetAddr1", "odsfAltStreetAddr2", "dblcbAltCity",
                                "dblcbAltState",   "dblcbAltZip",        "dblcbAltMailType",   "dblcbAltUnitType",
                                "dblcbAltUnit"};

// --- layout and pick lists ----------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, PagesAreTheTitlesWithoutLienTradeInAndSecondOwnerPlusBrandsAltAddressAndContact)
{
    AddSalvage(QStringLiteral("S0001"));
    TfrmSagTitleEntryDlg& dialog = OpenSalvage();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSagTitleEntryDlg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Salvage Entry"));
    EXPECT_EQ(TfrmSagTitleEntryDlg::Current(), &dialog);
    EXPECT_FALSE(TfrmSagTitleEntryDlg::DialogActive());
    EXPECT_EQ(dialog.Form().MissingHandlers(), QStringList());

    // Object name and caption are joined for each tab, so one comparison covers names, captions,
    // order and number of pages.
    QStringList pages;
    for (int i = 0; i < dialog.pgcRegiEnt->count(); ++i)
        pages << dialog.pgcRegiEnt->widget(i)->objectName() + QLatin1Char('=') + dialog.pgcRegiEnt->tabText(i);
    EXPECT_EQ(pages, (QStringList{"tsVehicleSheet=Vehicle", "tsOwnerSheet=Owner", "tsPlateSheet=Plate/Fees",
                                  "tsDocSheet=Documents"}));
    // A null result means the control was never created, which is stricter than being hidden or
    // disabled.
    for (const char* gone : {"odsfTradeInVIN", "odnfVehTradeInAmt", "odsfOwner2LastName", "dblcbOwner2Type",
                             "dblcLien1Code", "dblcbInsCo", "odsfPlateNo", "pnlUpdateAddress", "dblcbLessee1Type"})
        EXPECT_EQ(Control(gone), nullptr) << gone;
    for (const char* kept : {"dblcbPriBrand", "dblcbSecBrand", "dblcbSecBrand2", "dblcbSecBrand3", "dbcbAltMailAddr",
                             "odsfAltCompName", "dblcbAltMailType", "btnAltMailAddrEdit", "odsfContactFirstName",
                             "dblcbContactLastName", "odsfContactEmail", "dblcbContactPhoneType", "odpfContactPhone",
                             "odsfConCompName", "odnfTitleFee", "odsfSellerName", "odnfPlateTradeInAmt"})
        EXPECT_NE(Control(kept), nullptr) << kept;
    EXPECT_TRUE(Control("PnlSagBrang")->isAncestorOf(Control("dblcbSecBrand3")));
    EXPECT_EQ(Control("dbchOwnerUpdateAddress")->parentWidget(), Control("pnlOwnerMail"));

    // The lists of a salvage title.
    EXPECT_EQ(Codes("dblcbOwner1Type"), (QStringList{"C", "I", "F", "L"}));
    EXPECT_TRUE(Codes("dblcbTaxExCode").contains(QStringLiteral("A")));
    // Only the head of the list is compared, so further brands may follow without breaking the
    // test.
    EXPECT_EQ(Codes("dblcbPriBrand").mid(0, 2), (QStringList{"RPRB", "PART"}));
    // The secondary lists have no entries until a primary brand that allows them is chosen; the
    // brand tests below fill them with RPRB.
    EXPECT_TRUE(Codes("dblcbSecBrand").isEmpty());
    EXPECT_EQ(Codes("dblcbAltMailType").mid(0, 3), (QStringList{"SLVYRD", "INSDLR", "INS"}));

    // Closed for the life of the window, on an open row.
    for (const char* closed : {"dblcbOwner1Type", "odnfVehPrice", "dblcbTaxExCode", "dbchOwnerUpdateAddress",
                               "dblcbSecBrand", "dblcbSecBrand2", "dblcbSecBrand3"})
        EXPECT_FALSE(Enabled(closed)) << closed;
    // Two open controls are checked as well, to show that the ones above are closed one by one and
    // not because the row as a whole is read-only.
    EXPECT_TRUE(Enabled("dblcbPriBrand"));
    EXPECT_TRUE(Enabled("odnfVehMSRP"));
}

// --- the company's defaults ------------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, ContactAndOwnerDefaultsFillOnlyWhatIsEmpty)
{
    struct Case {
        const char* what;
        Values row;
        const char* first;
        const char* last;
        const char* email;
        const char* phone;
    };
    // The name counts as one unit: with BOB as first name the last name stays empty and does not
    // become ANN LEE. The phone is judged separately, so BOB still gets the company's 6175550100.
    const Case cases[] = {
        {"a new salvage title", {}, "MARY", "ANN LEE", "MARY@FIRST.COM", "6175550100"},
        {"the clerk's contact", {{"Owner2FirstNameHost", "BOB"}, {"Owner2Email", "BOB@X.COM"}}, "BOB", "",
         "BOB@X.COM", "6175550100"},
        {"the clerk's phone", {{"Owner2Phone", "5085551234"}}, "MARY", "ANN LEE", "MARY@FIRST.COM", "5085551234"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString control = QStringLiteral("C%1").arg(++n);
        // The owner type is blanked so that the C expected below can only have come from the
        // defaults.
        Values row{{"Owner1Type", ""}};
        row += c.row;
        AddSalvage(control, row);
        ShowSalvage();
        // A second refresh changes nothing either.
        m_dialog->RefreshScreenState();
        EXPECT_EQ(Value("Owner2FirstNameHost"), c.first);
        EXPECT_EQ(Value("Owner2LastNameHost"), c.last);
        EXPECT_EQ(Value("Owner2Email"), c.email);
        EXPECT_EQ(Value("Owner2PhoneType"), "WORK");
        EXPECT_EQ(Value("Owner2Phone"), c.phone);
        EXPECT_EQ(Value("Lien1Name"), "FIRST MOTORS");
        EXPECT_EQ(Value("Owner1Type"), "C");
        EXPECT_EQ(Value("StateofSale"), "MA");
        EXPECT_EQ(Shown("odsfConCompName"), "FIRST MOTORS");
        // Either way of closing the field is accepted; what counts is that the clerk cannot change
        // the company name.
        auto* company = qobject_cast<QLineEdit*>(Control("odsfConCompName"));
        ASSERT_NE(company, nullptr);
        EXPECT_TRUE(company->isReadOnly() || !company->isEnabled());
        // Closing the window in each round makes the next case start with a fresh one on its own
        // row.
        CloseDialog();
    }
}

TEST_F(SagTitleEntryDlgTests, SaleTypeStateOfSaleAndSellerFollowTheCompanyType)
{
    struct Case {
        const char* type;
        bool saleType;
        bool stateOfSale;
        const char* dealerSale;
    };
    const Case cases[] = {{"S", false, true, "C"}, {"D", false, false, ""}, {"I", true, true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is changed before the window is shown, because the defaults and the layout are
        // worked out from it then.
        SetCompanyType(QString::fromLatin1(c.type));
        AddSalvage(QStringLiteral("T%1").arg(QString::fromLatin1(c.type)), {{"DealerSale", ""}});
        TfrmSagTitleEntryDlg& dialog = ShowSalvage();
        // isHidden() is used because these controls may lie on a page that is not in front, where
        // isVisible() would be false whatever the layout decided.
        EXPECT_EQ(!dialog.dblcbSaleType->isHidden(), c.saleType);
        EXPECT_EQ(!Control("gbStateOfSale")->isHidden(), c.stateOfSale);
        EXPECT_FALSE(Control("gbSeller")->isHidden());
        EXPECT_EQ(Value("DealerSale"), c.dealerSale);
        // The seller is never the company.
        EXPECT_EQ(Value("SellerName"), "");
        CloseDialog();
    }
}

// --- the alternate mailing address -----------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, AlternateAddressIsFilledFromTheCompanyAndLockedUntilConfirmed)
{
    AddSalvage(QStringLiteral("A0001"));
    ShowSalvage();
    EXPECT_TRUE(TfrmSagTitleEntryDlg::DialogActive());
    auto* box = qobject_cast<QCheckBox*>(Control("dbcbAltMailAddr"));
    ASSERT_NE(box, nullptr);
    // The box follows the InsType Y that AddSalvage stores.
    EXPECT_TRUE(box->isChecked());
    // The company name of the alternate address is kept in the row's Lien2Name, while street,
    // city, state, zip and mail type belong to the address set. The test therefore looks in both
    // places.
    EXPECT_EQ(Value("Lien2Name"), "FIRST MOTORS");
    EXPECT_EQ(Shown("odsfAltStreetAddr1"), "1 YARD RD");
    EXPECT_EQ(Shown("odsfAltStreetAddr2"), "SUITE 2");
    EXPECT_EQ(Shown("dblcbAltCity"), "BOSTON");
    EXPECT_EQ(Shown("dblcbAltState"), "MA");
    EXPECT_EQ(Shown("dblcbAltZip"), "02110");
    EXPECT_EQ(Shown("dblcbAltMailType"), "SLVYRD");
    for (const QString& field : kAltFields)
        EXPECT_FALSE(Enabled(field.toLatin1().constData())) << field.toStdString();
    EXPECT_TRUE(Enabled("dbcbAltMailAddr"));
    EXPECT_TRUE(Enabled("btnAltMailAddrEdit"));

    // Edit asks; No keeps the lock, Yes lifts it for good.
    auto* edit = qobject_cast<QPushButton*>(Control("btnAltMailAddrEdit"));
    // Earlier messages are dropped so that the text compared below is the answer to this click
    // alone.
    m_prompts->Clear();
    m_prompts->QueueAnswer(mrNo);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    EXPECT_EQ(m_prompts->Texts(),
              QStringList{"The Alternate Mailing Address must be a valid business address associated with your "
                          "business or dealership.\rDo you wish to continue editing?"});
    EXPECT_FALSE(Enabled("odsfAltCompName"));
    m_prompts->QueueAnswer(mrYes);
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    // InsVerified Y is the lasting mark of the clerk's confirmation. With it in the row the fields
    // open, and the third click on Edit asks nothing more.
    EXPECT_EQ(Value("InsVerified"), "Y");
    for (const QString& field : kAltFields)
        EXPECT_TRUE(Enabled(field.toLatin1().constData())) << field.toStdString();
    m_prompts->Clear();
    QTest::mouseClick(edit, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(m_prompts->Texts().isEmpty());

    // The clerk's own address stays when the box is checked again; unchecked it is gone.
    TypeAndLeave("odsfAltStreetAddr1", QStringLiteral("9 DOCK ST"));
    // The click is aimed near the left edge, at the box itself. The default target is the middle
    // of the widget, which may lie outside the part that reacts.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    Settle();
    EXPECT_EQ(Value("InsType"), "N");
    EXPECT_EQ(Value("Lien2Name"), "");
    EXPECT_EQ(Shown("odsfAltStreetAddr1"), "");
    EXPECT_EQ(Shown("dblcbAltMailType"), "");
    // The address set is checked besides the window, so clearing the display alone would not be
    // enough.
    EXPECT_EQ(Address(TBlobAddress::AlternateMailing, TBlobAddress::Zip), "");
    // Checking the box again fills it from the company: 1 YARD RD comes back, not the 9 DOCK ST
    // typed before.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    Settle();
    EXPECT_EQ(Value("InsType"), "Y");
    EXPECT_EQ(Shown("odsfAltStreetAddr1"), "1 YARD RD");
    // Entry 9 is stored as the window shows it.
    EXPECT_EQ(Address(TBlobAddress::AlternateMailing, TBlobAddress::Address1), "1 YARD RD");
    EXPECT_EQ(Address(TBlobAddress::AlternateMailing, TBlobAddress::MailType), "SLVYRD");

    // Finish keeps it with the row.
    m_dialog->btnSaveClick();
    Settle();
    // The row is fetched anew, so the next two checks show that both the address set and the name
    // in Lien2Name were stored.
    ReadBack(QStringLiteral("A0001"));
    EXPECT_EQ(Address(TBlobAddress::AlternateMailing, TBlobAddress::City), "BOSTON");
    EXPECT_EQ(Value("Lien2Name"), "FIRST MOTORS");
}

TEST_F(SagTitleEntryDlgTests, TheMailingTypeOfTheCompanyAddressFollowsTheCompanyType)
{
    const std::pair<const char*, const char*> types[] = {{"C", "INSDLR"}, {"I", "INS"}, {"B", "SLVYRD"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.first);
        SetCompanyType(QString::fromLatin1(t.first));
        AddSalvage(QStringLiteral("M%1").arg(QString::fromLatin1(t.first)));
        ShowSalvage();
        EXPECT_EQ(Shown("dblcbAltMailType"), t.second);
        CloseDialog();
    }
    // An address already there is kept as it is.
    AddSalvage(QStringLiteral("M0"), {{"Lien2Name", "OWN CO"}});
    // The address is put straight into the current row's set and must be stored before the window
    // is shown; what it finds on showing decides whether the company's address is filled in.
    TBlobAddress* set = Current().Addresses();
    ASSERT_NE(set, nullptr);
    set->SetField(TBlobAddress::AlternateMailing, TBlobAddress::Zip, QStringLiteral("01970"));
    set->SetField(TBlobAddress::AlternateMailing, TBlobAddress::Address1, QStringLiteral("5 PIER"));
    StoreModuleAddresses();
    ShowSalvage();
    // The row's name and address both stay, so OWN CO is not paired with the company's street.
    EXPECT_EQ(Value("Lien2Name"), "OWN CO");
    EXPECT_EQ(Shown("odsfAltStreetAddr1"), "5 PIER");
    EXPECT_EQ(Shown("dblcbAltZip"), "01970");
}

TEST_F(SagTitleEntryDlgTests, AnUnknownAlternateZipIsReportedAndKeepsCityAndState)
{
    // The confirmation is already in the row, so the zip can be typed without going through Edit
    // first.
    AddSalvage(QStringLiteral("Z0001"), {{"InsVerified", "Y"}});
    ShowSalvage();
    m_prompts->Clear();
    // A known zip replaces the BOSTON filled in from the company with its own city. That also
    // gives the next entry something to keep.
    TypeComboAndLeave("dblcbAltZip", QStringLiteral("02134"));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_EQ(Shown("dblcbAltCity"), "ALLSTON");
    EXPECT_EQ(Shown("dblcbAltState"), "MA");
    // With 99999 the message is the only effect on the place: ALLSTON and MA remain from the zip
    // before.
    TypeComboAndLeave("dblcbAltZip", QStringLiteral("99999"));
    EXPECT_EQ(m_prompts->Texts(), QStringList{"Zip Code Not Found"});
    EXPECT_EQ(Shown("dblcbAltCity"), "ALLSTON");
    EXPECT_EQ(Shown("dblcbAltState"), "MA");
    // Letters do not reach a zip.
    TypeComboAndLeave("dblcbAltZip", QStringLiteral("0a1b9c70"));
    // Of 0a1b9c70 only the digits 0, 1, 9, 7 and 0 arrive, which make 01970.
    EXPECT_EQ(Shown("dblcbAltZip"), "01970");
}

// --- brands ---------------------------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, RebuiltOpensTheSecondaryBrandsAndLeavingThePanelStoresThePairs)
{
    AddSalvage(QStringLiteral("B0001"));
    ShowSalvage();
    EnterControl("dblcbPriBrand");
    Choose("dblcbPriBrand", "RPRB");
    Settle();
    // The three lists are both filled and opened by the choice of RPRB; an enabled but empty list
    // would fail here.
    for (const char* secondary : {"dblcbSecBrand", "dblcbSecBrand2", "dblcbSecBrand3"}) {
        EXPECT_TRUE(Enabled(secondary)) << secondary;
        EXPECT_FALSE(Codes(secondary).isEmpty()) << secondary;
    }
    // The first code offered is used, so the test does not depend on a particular secondary brand.
    const QString brand = Codes("dblcbSecBrand").value(0);
    // Focus moves within the brands panel here, which does not end the entry. Only going on to
    // odsfVehModel leaves the panel and writes the two columns.
    EnterControl("dblcbSecBrand3");
    Choose("dblcbSecBrand3", brand.toLatin1().constData());
    EnterControl("odsfVehModel");
    Settle();
    // Only the brands chosen: no bar of its own for an empty pair, the third brand kept.
    EXPECT_EQ(Value("SalvageBrand1"), "RPRB|");
    // The columns hold pairs: primary and first secondary, then second and third secondary. With
    // only the third chosen the second pair starts with the bar, so its place is kept when it is
    // read back.
    EXPECT_EQ(Value("SalvageBrand2"), QStringLiteral("|") + brand);

    // Read back, the window shows the same brands.
    m_dialog->btnSaveClick();
    Settle();
    ReadBack(QStringLiteral("B0001"));
    ShowSalvage();
    EXPECT_EQ(Shown("dblcbPriBrand"), "RPRB");
    EXPECT_EQ(Shown("dblcbSecBrand2"), "");
    EXPECT_EQ(Shown("dblcbSecBrand3"), brand);
    // The stored RPRB alone opens the secondary brands again, without the clerk choosing it anew.
    EXPECT_TRUE(Enabled("dblcbSecBrand"));

    // Parts only: the secondary brands are cleared and closed.
    EnterControl("dblcbPriBrand");
    // The row still holds a third brand from before, so this choice has something to clear.
    Choose("dblcbPriBrand", "PART");
    EnterControl("odsfVehModel");
    Settle();
    EXPECT_FALSE(Enabled("dblcbSecBrand3"));
    EXPECT_EQ(Shown("dblcbSecBrand3"), "");
    EXPECT_EQ(Value("SalvageBrand1"), "PART|");
    // With neither brand of the second pair left, the column is empty and not a lone bar.
    EXPECT_EQ(Value("SalvageBrand2"), "");
}

TEST_F(SagTitleEntryDlgTests, StoredBrandsDecideTheSecondaryBrandsOnOpening)
{
    struct Case {
        const char* brand1;
        const char* brand2;
        bool open;
        const char* secondary2;
    };
    // A lone bar reads as two empty brands, so the first case is open with nothing chosen. The
    // others are closed, including the value OTHER, which has no bar at all.
    const Case cases[] = {
        {"RPRB|", "|", true, ""}, {"PART|", "", false, ""}, {"", "", false, ""}, {"OTHER", "", false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brand1);
        // Rows of earlier cases remain in the table, so the counter gives each case a control
        // number of its own, O1 to O4.
        AddSalvage(QStringLiteral("O%1").arg(++n), {{"SalvageBrand1", c.brand1}, {"SalvageBrand2", c.brand2}});
        ShowSalvage();
        EXPECT_EQ(Enabled("dblcbSecBrand"), c.open);
        EXPECT_EQ(Shown("dblcbSecBrand2"), c.secondary2);
        CloseDialog();
    }
    // A validated row keeps every brand closed.
    AddSalvage(QStringLiteral("V1"), {{"Status", "V"}, {"SalvageBrand1", "RPRB|"}});
    // RPRB would normally open the secondary brands; the status V overrides it and closes the
    // primary one too.
    ShowSalvage();
    EXPECT_FALSE(Enabled("dblcbPriBrand"));
    EXPECT_FALSE(Enabled("dblcbSecBrand"));
}

// --- the owner ------------------------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, AddOwnerOpensTheBusinessOwnersAddressesAndKeepsItsMark)
{
    // An owner of type C has neither first name nor dwelling address to enter, so both start
    // closed. Ticking the add box is what opens the addresses.
    AddSalvage(QStringLiteral("W0001"), {{"Owner1Type", "C"}, {"Owner1LastName", "BAY STATE MUTUAL"}});
    ShowSalvage();
    EXPECT_FALSE(Enabled("odsfOwner1FirstName"));
    EXPECT_FALSE(Enabled("odsfDwellAddr1"));
    ASSERT_TRUE(Enabled("cbAddOwner1"));
    auto* add = qobject_cast<QCheckBox*>(Control("cbAddOwner1"));
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(6, add->height() / 2));
    Settle();
    EXPECT_EQ(Value("Owner1Add"), "A");
    EXPECT_TRUE(Enabled("odsfDwellAddr1"));
    EXPECT_TRUE(Enabled("odsfOwnerAddr1"));
    // Another refresh of the business owner's fields leaves the mark and the addresses open.
    m_dialog->RefreshScreenState();
    EXPECT_TRUE(add->isChecked());
    // The refresh runs the same rules that closed the addresses at first, so the mark in the row
    // has to win over the owner type.
    EXPECT_EQ(Value("Owner1Add"), "A");
    EXPECT_TRUE(Enabled("odsfDwellAddr1"));
}

TEST_F(SagTitleEntryDlgTests, AnOwnerTypeArrivingThroughTheRowBringsNoLeaseOrExemptionRules)
{
    AddSalvage(QStringLiteral("W0002"), {{"Owner1Type", "C"}, {"Owner2FirstNameHost", "BOB"}, {"Owner2LastNameHost", "ROE"}});
    ShowSalvage();
    for (const char* type : {"L", "I", "C"}) {
        SCOPED_TRACE(type);
        // The type is written to the row and not picked in the list, which is closed in this
        // window.
        m_dialog->SetText(QStringLiteral("Owner1Type"), QString::fromLatin1(type));
        Settle();
        EXPECT_TRUE(m_prompts->Texts().isEmpty());
        EXPECT_EQ(Value("TaxExemptCode"), "A");
        EXPECT_FALSE(Enabled("dblcbTaxExCode"));
        // The second owner's name columns hold the contact here, so a change of owner type must
        // not empty them.
        EXPECT_EQ(Value("Owner2LastNameHost"), "ROE");
        // The first name is open for a person, type I, and closed for the other two.
        EXPECT_EQ(Enabled("odsfOwner1FirstName"), *type == 'I');
        EXPECT_TRUE(Enabled("cbAddOwner1"));
    }
}

// --- Finish ---------------------------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, FinishPacksOwnerOneAndKeepsTheContact)
{
    struct Case {
        const char* type;
        const char* owner1Id;
        const char* dlStSsn;
    };
    const Case cases[] = {{"I", "S11111111", "MA123456789"}, {"C", "123456789", ""}, {"F", "123456789", ""}, {"L", "", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const QString control = QStringLiteral("P%1").arg(++n);
        AddSalvage(control, {{"Owner1Type", c.type},
                             {"Owner1LastName", "DOE"},
                             {"Owner1DLState", *c.type == 'I' ? "MA" : ""},
                             {"Owner1DL", *c.type == 'I' ? "S11111111" : ""},
                             {"Owner1FID", "123456789"},
                             {"Owner1ID", "OLD"},
                             {"Owner2FirstNameHost", "BOB"},
                             {"Owner2LastNameHost", "ROE"},
                             {"Owner2Email", "BOB@X.COM"},
                             {"Lien1Name", "CONTACT CO"},
                             {"Lien2Name", "ALT CO"},
                             {"NumLiens", "K"},
                             {"VehSalesPrice", 1000.0},
                             {"TradeInAmt", 1500.0},
                             {"TradeIn2Amt", 0.0}});
        // Finish is called on a window that was opened but not shown, so the packing has to work
        // without focus events or settling on screen.
        OpenSalvage().btnSaveClick();
        Settle();
        ReadBack(control);
        // The values are read after ReadBack, so they are what was stored with the row.
        EXPECT_EQ(Value("Owner1ID"), c.owner1Id);
        EXPECT_EQ(Value("Owner1DLStSSNHost"), c.dlStSsn);
        EXPECT_EQ(Value("Owner2FirstNameHost"), "BOB");
        EXPECT_EQ(Value("Owner2LastNameHost"), "ROE");
        EXPECT_EQ(Value("Owner2Email"), "BOB@X.COM");
        EXPECT_EQ(Value("Lien1Name"), "CONTACT CO");
        // Neither the contact's nor the alternate address's company is a lienholder.
        EXPECT_EQ(Value("NumLiens"), "K");
        // The trade allowance above the price leaves nothing to tax, not a negative amount.
        EXPECT_EQ(Regt().FieldByName(QStringLiteral("VehTaxableAmt"))->AsFloat(), 0.0);
        EXPECT_EQ(Value("TaxExemptCode"), "A");
        EXPECT_EQ(Value("TransType"), "LS");
        EXPECT_EQ(Value("DealerNbr"), "D1234");
    }
}

TEST_F(SagTitleEntryDlgTests, ValidateStartsAtTheFirstFieldOfThePage)
{
    // Each pair starts in a field that is not the first of its page, so the focus has to move for
    // the check to pass.
    const std::pair<const char*, const char*> pages[] = {
        {"odsfVehModel", "dblcbVehType"}, {"odsfOwner1Email", "odsfOwner1FID"}};
    AddSalvage(QStringLiteral("F0001"), {{"Owner1Type", "C"}});
    TfrmSagTitleEntryDlg& dialog = ShowSalvage();
    for (const auto& [from, first] : pages) {
        SCOPED_TRACE(first);
        // Entering the field also decides which page the button works on: the vehicle page first,
        // then the owner page.
        EnterControl(from);
        QTest::mouseClick(dialog.btnValidate, Qt::LeftButton);
        Settle();
        EXPECT_EQ(Focused(), QString::fromLatin1(first));
    }
    // The fixture's row lacks what a salvage title needs: the messages say so.
    EXPECT_GT(dialog.lbMessages->count(), 0);
}

// --- the seller from a vehicle inquiry ------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, AVehicleInquiryMakesTheTitleOwnerTheSeller)
{
    // The object must outlive the windows opened below, as only its address is handed over; being
    // declared first, it lasts to the end of the test.
    OwnerAnswerInquiries inquiries;
    InstallInquiryServices(&inquiries);
    struct Case {
        const char* type;
        const char* name;
        const char* cityStateZip;
        const char* first;
        const char* middle;
        const char* last;
        const char* city;
        const char* state;
        const char* zip;
    };
    // The name ends at the slash. For a person the first and last words are split off and the rest
    // is the middle name, QUINCY ADAMS. A business keeps its whole name in the last name. The zip
    // loses its hyphen, 02110-1234 becoming 021101234, and NH 03101 without a city still gives
    // state and zip.
    const Case cases[] = {
        {"I", "JOHN QUINCY ADAMS SMITH/S123", "BOSTON, MA 02110-1234", "JOHN", "QUINCY ADAMS", "SMITH", "BOSTON", "MA",
         "021101234"},
        {"C", "ACME SALVAGE INC/04-1234567", "", "", "", "ACME SALVAGE INC", "", "", ""},
        {"I", "JANE DOE", "NH 03101", "JANE", "", "DOE", "", "NH", "03101"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inquiries.row = {{"Status", "0"},
                         {"S5FirstOwnerType", c.type},
                         {"S5OwnerNameAndDL", c.name},
                         {"S5OwnerCityStateZip", c.cityStateZip},
                         {"S5OwnerStreet1", "12 ELM ST"},
                         {"S5OwnerStreet2", "APT 3"}};
        // The row starts with an old seller. In the business case the first name must end empty,
        // so OLD has to be cleared and not just left where the answer has no value.
        AddSalvage(QStringLiteral("I%1").arg(++n), {{"VehNewUsed", "U"},
                                                    {"VehVIN", kVin},
                                                    {"SellerName", "OLD SELLER"},
                                                    {"SellerFirstName", "OLD"}});
        ShowSalvage();
        auto* inquiry = qobject_cast<QPushButton*>(Control("btnVehVINInquiry"));
        ASSERT_NE(inquiry, nullptr);
        // A disabled button would ignore the click, and the checks below would then fail for a
        // misleading reason.
        ASSERT_TRUE(inquiry->isEnabled());
        QTest::mouseClick(inquiry, Qt::LeftButton);
        Settle();
        // The make comes from the transmitted answer and not from the owner row, so it shows that
        // the first half of the exchange arrived.
        EXPECT_EQ(Value("VehMake"), "HOND");
        EXPECT_EQ(Value("SellerFirstName"), c.first);
        EXPECT_EQ(Value("SellerMiddleName"), c.middle);
        EXPECT_EQ(Value("SellerName"), c.last);
        EXPECT_EQ(Shown("odsfSellerCity"), c.city);
        EXPECT_EQ(Shown("dblcbSellerZip"), c.zip);
        // The street is taken only together with a place. ACME SALVAGE INC has an empty city line,
        // so its 12 ELM ST is left out.
        EXPECT_EQ(Shown("odsfSellerAddr"), *c.cityStateZip ? "12 ELM ST" : "");
        // The state is checked in the seller's entry of the address set, so the split is seen to
        // reach the stored form and not only the window.
        EXPECT_EQ(Address(TBlobAddress::Seller, TBlobAddress::State), c.state);
        CloseDialog();
    }
}

// --- New ------------------------------------------------------------------------------------

TEST_F(SagTitleEntryDlgTests, NewSavesAndGoesOnWithANewSalvageTitleFromTheSalvageWizard)
{
    AddSalvage(QStringLiteral("N0001"));
    TfrmSagTitleEntryDlg& dialog = ShowSalvage();
    // This edit is still unsaved when New is pressed, so finding CIVIC in the table later proves
    // that New saved first.
    TypeAndLeave("odsfVehModel", QStringLiteral("CIVIC"));
    // The driver is prepared before the click, because the wizard opens modally inside the click
    // and the test cannot act until it has closed.
    ModalDriver wizard(QStringLiteral("frmSagWizard"));
    wizard.Then([](QDialog& d) {
        auto& w = static_cast<TfrmSagWizard&>(d);
        w.edtControl->setText(QStringLiteral("N0002"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(dialog.btnNew, Qt::LeftButton);
    Settle();
    // The remaining checks make sense only if the wizard really appeared and was answered, so the
    // test stops here otherwise.
    ASSERT_TRUE(wizard.AllStepsRun());
    // The old row is read by its control number from storage, since the module's current row is
    // N0002 by now.
    EXPECT_EQ(StoredColumn(QStringLiteral("N0001"), "VehModel"), "CIVIC");
    EXPECT_EQ(Value("Control"), "N0002");
    EXPECT_EQ(Value("TransType"), "LS");
    // The same window object carries on with the new row. The contact and the alternate zip below
    // show that it gets the company's defaults just as a newly opened window does.
    EXPECT_EQ(dialog.osfControl->text(), QStringLiteral("N0002"));
    EXPECT_EQ(Value("Owner2FirstNameHost"), "MARY");
    EXPECT_EQ(Shown("dblcbAltZip"), "02110");
}

} // namespace
