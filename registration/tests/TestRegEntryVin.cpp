// The VIN fields of the registration entry window: the check when a typed VIN is left
// (kept on Yes, refused on No or on a New Issue), the decoding into the vehicle and the
// trade-ins, and the caret on the check digit after a refusal.

#include "RegEntryDlgTest.h"

#include "FakeServices.h"
#include "KnownVins.h"
#include "TRegEntryVin.h"
#include "entryform/TEntryForm.h"

#include "services/Services.h"
#include "settings/TGlobal.h"
#include "session/SessionState.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const kHonda = "1HGCM8263LA004352";     // check digit 3
const char* const kBadDigit = "1HGCM8264LA004352";  // check digit should be 3
const char* const kFord = "1FTFW1E53MFA00001";

class RegEntryVinTests : public RegEntryDlgTest {
protected:
    void SetUp() override
    {
        RegEntryDlgTest::SetUp();
        m_vin.known.insert(QString::fromLatin1(kHonda), {{"Type", "P"},
                                                         {"Body", "4D"},
                                                         {"Make", "HOND"},
                                                         {"Year", "2020"},
                                                         {"FullModel", "ACCORD EX"},
                                                         {"Cylinders", "4"},
                                                         {"Doors", "4"},
                                                         {"Fuel", "G"},
                                                         {"Price", "0"}});
        m_vin.known.insert(QString::fromLatin1(kFord),
                           {{"Type", "TK"}, {"Make", "FORD"}, {"Year", "2021"}, {"FullModel", "F150"}, {"Price", "0"}});
        InstallVinServices(&m_vin);
    }
    void TearDown() override
    {
        ResetTestServices();
        RegEntryDlgTest::TearDown();
    }

    QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

    // Leaves the field for a neighbour and comes back with the mouse (no selection of its
    // own), as the clerk would.
    void ReEnter(const char* control)
    {
        Control("odsfVehYear")->setFocus(Qt::OtherFocusReason);
        Settle();
        Control(control)->setFocus(Qt::OtherFocusReason);
        Settle();
    }

    KnownVins m_vin;
};

// --- the vehicle VIN --------------------------------------------------------------------

TEST_F(RegEntryVinTests, LeavingATypedVinChecksItAndSendsARefusedOneBack)
{
    struct Case {
        const char* name;
        const char* transType;
        const char* newUsed;
        const char* vin;
        int answer;               // to a question, mrNone when none is expected
        const char* message;      // the one box shown, "" for none
        TMsgDlgType kind;
        bool refused;             // the focus comes back to the VIN on the Vehicle page
        const char* inquiry;      // "on", "off", or "" when the button keeps its state
        const char* make;         // VehMake afterwards
    };
    const Case cases[] = {
        {"valid and decoded", "TR", "U", kHonda, mrNone, "", mtInformation, false, "on", "HOND"},
        {"valid, decoder cannot read it", "TR", "U", "1M8GDM9AXKP042788", mrNone, "VIN is not completely valid",
         mtInformation, false, "on", "OLDMK"},
        {"bad check digit kept on Yes", "TR", "U", kBadDigit, mrYes,
         "Invalid VIN entered. Check digit failure.\n\rAccept anyway?", mtConfirmation, false, "off", "OLDMK"},
        {"bad check digit refused on No", "TR", "U", kBadDigit, mrNo,
         "Invalid VIN entered. Check digit failure.\n\rAccept anyway?", mtConfirmation, true, "off", "OLDMK"},
        {"short VIN on a new vehicle: the Inquiry button is left alone", "TR", "N", "1HGCM826", mrYes,
         "VIN entered is not 17 characters.\n\rAccept anyway?", mtConfirmation, false, "", "OLDMK"},
        {"New Issue refuses a bad check digit", "NA", "U", kBadDigit, mrNone,
         "Invalid VIN entered. Check digit failure.", mtError, true, "off", "OLDMK"},
        {"New Issue refuses a letter O", "NA", "U", "1HGCM8263LAOO4352", mrNone,
         "The VIN may not contain an 'I', 'O', or 'Q'.", mtError, true, "off", "OLDMK"},
        {"New Issue takes a valid VIN", "NA", "U", kFord, mrNone, "", mtInformation, false, "on", "FORD"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddRegistration(QStringLiteral("V%1").arg(++n), {{"TransType", c.transType},
                                                         {"VehNewUsed", c.newUsed},
                                                         {"VehMake", "OLDMK"},
                                                         {"VehVIN", QVariant()}});
        TfrmRegEntryDlg& dlg = Show();
        QWidget* inquiry = Control("btnVehVINInquiry");
        // A state the VIN cannot have given, so that "left alone" shows.
        inquiry->setEnabled(QByteArray(c.inquiry) == "off");
        const bool inquiryBefore = inquiry->isEnabled();
        if (c.answer == mrNone)
            TypeAndLeave("odsfVehVIN", QString::fromLatin1(c.vin));
        else
            TypeAndLeave("odsfVehVIN", QString::fromLatin1(c.vin), {c.answer});

        if (*c.message) {
            ASSERT_EQ(m_prompts->Texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(m_prompts->Asked().first().kind, c.kind);
        } else {
            EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        }
        // The VIN stays in the field for correction; the row takes it only when accepted.
        EXPECT_EQ(Edit("odsfVehVIN")->text(), QString::fromLatin1(c.vin));
        EXPECT_EQ(Value("VehVIN"), c.refused ? QString() : QString::fromLatin1(c.vin));
        EXPECT_EQ(Value("VehMake"), QString::fromLatin1(c.make));
        if (QByteArray(c.inquiry).isEmpty())
            EXPECT_EQ(inquiry->isEnabled(), inquiryBefore);
        else
            EXPECT_EQ(inquiry->isEnabled(), QByteArray(c.inquiry) == "on");
        EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
        EXPECT_EQ(QApplication::focusWidget() == Control("odsfVehVIN"), c.refused)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        if (c.refused) {
            // Back in the field: only the check digit is selected.
            EXPECT_EQ(Edit("odsfVehVIN")->selectionStart(), 8);
            EXPECT_EQ(Edit("odsfVehVIN")->selectedText(), QString(QChar::fromLatin1(c.vin[8])));
        }

        // Left again without typing: nothing is checked a second time.
        m_prompts->Clear();
        Control("odsfVehVIN")->setFocus(Qt::OtherFocusReason);
        Settle();
        Control("odsfVehYear")->setFocus(Qt::OtherFocusReason);
        Settle();
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        dlg.btnCancelClick();
        Settle();
    }
}

TEST_F(RegEntryVinTests, EnteringAVinSelectsItWholeOnlyOnANewIssue)
{
    const struct {
        const char* transType;
        const char* vin;
        bool whole;
    } cases[] = {
        {"NA", kHonda, true},
        {"NA", "1HGCM826", false},  // not 17 characters
        {"TR", kHonda, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.transType) + " " + c.vin);
        AddRegistration(QStringLiteral("S%1").arg(++n), {{"TransType", c.transType}, {"VehVIN", c.vin}});
        TfrmRegEntryDlg& dlg = Show();
        ReEnter("odsfVehVIN");
        EXPECT_EQ(Edit("odsfVehVIN")->selectedText() == QString::fromLatin1(c.vin), c.whole);
        dlg.btnCancelClick();
        Settle();
    }
}

TEST_F(RegEntryVinTests, DecodedValuesFillTheVehicle)
{
    AddRegistration(QStringLiteral("D0001"), {{"TransType", "TR"}, {"VehFuelType", "D"}});
    Show();
    auto* vin = m_dialog->Form().findChild<TRegEntryVin*>();
    ASSERT_NE(vin, nullptr);
    ASSERT_TRUE(Regt().State() == db::DataSetState::Edit || Regt().State() == db::DataSetState::Browse);

    // The vehicle type follows the first character of the decoded type; a type that maps to
    // none, or none decoded, leaves the stored type.
    const struct {
        const char* type;
        const char* vehType;
    } types[] = {{"C", "TL"}, {"M", "MC"}, {"P", "PS"}, {"PS", "PS"}, {"T", "TK"}, {"TK", "TK"}, {"X", "TK"}, {"", "TK"}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        m_vin.last = {{"Type", t.type}};
        vin->FillVehicleFromVin();
        EXPECT_EQ(Value("VehType"), QString::fromLatin1(t.vehType));
        // A decoded type the list does not hold does not empty the stored type later.
        m_dialog->Form().CommitAll();
        EXPECT_EQ(Value("VehType"), QString::fromLatin1(t.vehType));
    }

    // The fuel only with ImportFuel on; a value the decoder does not give leaves the field.
    Global->SetImportFuel(false);
    TypeAndLeave("odsfVehVIN", QString::fromLatin1(kHonda));
    EXPECT_TRUE(m_prompts->Texts().isEmpty());
    EXPECT_EQ(Value("VehType"), "PS");
    EXPECT_EQ(Value("VehBody"), "4D");
    EXPECT_EQ(Value("VehMake"), "HOND");
    EXPECT_EQ(Value("VehYear"), "2020");
    EXPECT_EQ(Value("VehModel"), "ACCORD EX");
    EXPECT_EQ(Value("VehCyl"), "4");
    EXPECT_EQ(Value("VehDoors"), "4");
    EXPECT_EQ(Value("VehFuelType"), "D");
    EXPECT_EQ(Edit("odsfVehModel")->text(), "ACCORD EX");  // the controls show what was written
    EXPECT_EQ(m_dialog->Form().Widget(QStringLiteral("lblVin"))->toolTip(), "VIN Explosion powered by Polk");

    Global->SetImportFuel(true);
    TypeAndLeave("odsfVehVIN", QString::fromLatin1(kFord));
    EXPECT_EQ(Value("VehType"), "TK");
    EXPECT_EQ(Value("VehMake"), "FORD");
    EXPECT_EQ(Value("VehModel"), "F150");
    EXPECT_EQ(Value("VehBody"), "4D");
    EXPECT_EQ(Value("VehCyl"), "4");
    EXPECT_EQ(Value("VehFuelType"), "D");
    Global->SetImportFuel(false);
}

// --- the trade-in VINs ------------------------------------------------------------------

TEST_F(RegEntryVinTests, TradeInVinsDecodeIntoTheirOwnFieldsAndComeBackWhenRefused)
{
    struct Case {
        const char* vinControl;
        const char* vinColumn;
        const char* type;
        const char* model;
        const char* make;
        const char* year;
        QStringList controls;  // VIN, year, make, model
    };
    const Case cases[] = {
        {"odsfTradeInVIN", "TradeInVIN", "TradeIn1VehicleType", "TradeInBody", "TradeInMake", "TradeInYear",
         {"odsfTradeInVIN", "odsfTradeInYear", "dblcbTradeInMake", "odsfTradeInModel"}},
        {"odsfTradeInVIN2", "TradeIn2VIN", "TradeIn2VehicleType", "TradeIn2Model", "TradeIn2Make", "TradeIn2Year",
         {"odsfTradeInVIN2", "odsfTradeInYear2", "dblcbTradeInMake2", "odsfTradeInModel2"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vinControl);
        AddRegistration(QStringLiteral("T%1").arg(++n), {{"TransType", "TR"}, {"VehMake", "OLDMK"}});
        TfrmRegEntryDlg& dlg = Show();
        QWidget* inquiry = Control("btnVehVINInquiry");
        const bool inquiryBefore = inquiry->isEnabled();
        QStringList others = c.controls.mid(1);
        m_dialog->Form().SetControlsEnabled(others, false);

        // Decoded: the type as the decoder gives it, the full model as the model.
        TypeAndLeave(c.vinControl, QString::fromLatin1(kHonda));
        EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();
        EXPECT_EQ(Value(c.type), "P");
        EXPECT_EQ(Value(c.model), "ACCORD EX");
        EXPECT_EQ(Value(c.make), "HOND");
        EXPECT_EQ(Value(c.year), "2020");
        EXPECT_EQ(Value("VehMake"), "OLDMK");  // the vehicle itself is untouched
        EXPECT_EQ(inquiry->isEnabled(), inquiryBefore);
        for (const QString& control : c.controls)
            EXPECT_TRUE(m_dialog->Form().Widget(control)->isEnabled()) << control.toStdString();

        // Refused on No: back to the same trade-in field, the check digit selected.
        TypeAndLeave(c.vinControl, QString::fromLatin1(kBadDigit), {mrNo});
        EXPECT_EQ(m_prompts->Texts(), QStringList{"Invalid VIN entered. Check digit failure.\n\rAccept anyway?"});
        // The refused VIN stays in the field, the row keeps the VIN it had.
        EXPECT_EQ(Edit(c.vinControl)->text(), kBadDigit);
        EXPECT_EQ(Value(c.vinColumn), kHonda);
        EXPECT_EQ(CurrentPage(), "tsVehicleSheet");
        EXPECT_EQ(QApplication::focusWidget(), Control(c.vinControl));
        EXPECT_EQ(Edit(c.vinControl)->selectedText(), "4");
        EXPECT_EQ(inquiry->isEnabled(), inquiryBefore);

        // Not decoded.
        TypeAndLeave(c.vinControl, QStringLiteral("1M8GDM9AXKP042788"));
        EXPECT_EQ(m_prompts->Texts(), QStringList{"VIN is not completely valid"});
        EXPECT_EQ(Value(c.make), "HOND");
        dlg.btnCancelClick();
        Settle();
    }
}

} // namespace
