// The title entry window: its reduced pages and pick lists, the owner rules of a title
// (no lease question, no lessee, plate or garage column written), what Finish prepares for
// the host, the address entries it keeps, New through the title wizard, the message jump
// by the title's page column, and bad input at its fields.

#include "RegEntryDlgTest.h"

#include "ModalDriver.h"
#include "RegTitleEntryFormDef.h"
#include "TfrmRegTitleEntryDlg.h"
#include "TfrmRegthWizard.h"
#include "entryform/TEntryForm.h"

#include "components/TDateMaskEdit.h"
#include "components/TEntryController.h"
#include "components/TMapComboBox.h"
#include "db/Field.h"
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
const char* const kBadVin = "1G1ZD5ST7RF104527";

class RegTitleEntryDlgTests : public RegEntryDlgTest {
protected:
    // A title-only row of the company, current and browsing.
    void AddTitle(const QString& control, const Values& values = {})
    {
        Values all{{"TransType", "L"}, {"PlateNo", QVariant()}, {"PlateTypeKELB", QVariant()}};
        all += values;
        AddRegistration(control, all);
    }
    TfrmRegTitleEntryDlg& OpenTitle()
    {
        delete m_dialog.data();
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
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        return dialog;
    }
    QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }
    bool Enabled(const char* name) const
    {
        QWidget* widget = Control(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    }
    // The codes a code combo offers ("text|code" items), the empty item left out.
    static QStringList CodesOf(const QComboBox* box)
    {
        QStringList codes;
        for (int i = 0; box && i < box->count(); ++i) {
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

    QStringList pages;
    for (int i = 0; i < dialog.pgcRegiEnt->count(); ++i)
        pages << dialog.pgcRegiEnt->widget(i)->objectName() + QLatin1Char('=') + dialog.pgcRegiEnt->tabText(i);
    EXPECT_EQ(pages, (QStringList{"tsVehicleSheet=Vehicle", "tsOwnerSheet=Owner", "tsLienSheet=Lien",
                                  "tsPlateSheet=Plate/Fees", "tsDocSheet=Documents"}));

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
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->parentWidget(), Control("pnlUpdateAddress"));
    EXPECT_TRUE(Control("gbOwnerAddress")->isAncestorOf(update));

    // The owner types come from the title list; a leasing company only as owner 1.
    EXPECT_EQ(Codes("dblcbOwner1Type"), (QStringList{"I", "C", "F", "L"}));
    EXPECT_EQ(Codes("dblcbOwner2Type"), (QStringList{"I", "C", "F"}));
}

TEST_F(RegTitleEntryDlgTests, TaxExemptionsAndSaleTypesFollowTheCompanyType)
{
    struct Case {
        const char* companyType;
        QStringList exemptions;
        QStringList saleTypes;
    };
    const QStringList dealer = {"L", "O", "GIFT", "IN", "GV", "NP", "DV", "RE"};
    const QStringList salvage = {"L", "O", "GIFT", "IN", "A", "GV", "NP", "DV", "OS", "RE"};
    const QStringList leasing = {"L", "O", "GV", "NP"};
    const Case cases[] = {
        {"D", dealer, {"D", "C"}},
        {"B", salvage, {"D", "C"}},
        {"I", salvage, {"D", "C", "A", "T"}},
        {"L", leasing, {"D", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.companyType);
        SetCompanyType(QString::fromLatin1(c.companyType));
        AddTitle(QStringLiteral("T%1").arg(QString::fromLatin1(c.companyType)));
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        EXPECT_EQ(Codes("dblcbTaxExCode"), c.exemptions);
        EXPECT_EQ(CodesOf(dialog.dblcbSaleType), c.saleTypes);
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
    EnterControl("dblcbOwner1Type");
    Choose("dblcbOwner1Type", "L");
    Settle();
    EXPECT_EQ(AskedTexts(), "");
    EXPECT_EQ(Value("Owner1Type"), "L");
    EXPECT_EQ(Value("Owner2LastName"), "");
    EXPECT_EQ(Value("Owner2Type"), "");
    EXPECT_EQ(Value("TaxExemptCode"), "L");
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
        TfrmRegTitleEntryDlg& dialog = OpenTitle();
        dialog.btnSaveClick();
        Settle();
        // Read back as stored.
        Regt().Refresh();
        ASSERT_TRUE(Regt().Locate(QStringLiteral("CompanyId;Control"), {1, control}));
        EXPECT_EQ(Value("Owner1ID"), c.owner1Id);
        EXPECT_EQ(Value("Owner1DLStSSNHost"), c.owner1DlSt);
        EXPECT_EQ(Value("Owner2LastNameHost"), c.owner2Last);
        EXPECT_EQ(Value("Owner2ID"), c.owner2Id);
        EXPECT_EQ(Value("DealerNbr"), "D1234");
        EXPECT_EQ(Value("Lessee1ID"), "KEPT");
        EXPECT_EQ(Value("Lessee1Add"), "A");
        EXPECT_EQ(Value("NumLessees"), "1");
        EXPECT_EQ(Value("PlateType"), "PAS");
        EXPECT_EQ(Value("PlateTypeColor"), "PAS");
        EXPECT_EQ(Value("TransType"), "L");
    }
}

} // namespace
