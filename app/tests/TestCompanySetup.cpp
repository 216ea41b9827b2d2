// A new installation: the main window's activation on a billing station without a
// company opens Company Maintenance, and the program goes on with the company saved
// there.

#include "ComboPick.h"
#include "GuiTestBase.h"
#include "ProgramWiring.h"
#include "TPelloxMain.h"
#include "data/TdmMASS.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using CompanySetupTest = GuiTestBase;

// The company form has to appear within the activation itself, and the company saved there must be
// readable afterwards.
TEST_F(CompanySetupTest, AnEmptyInstallationOpensCompanyMaintenanceAtActivation)
{
    TPelloxMain& window = CreateMainWindow();
    WireSubsystems();
    // The single company counted at the end can be credited to the form only if the list starts
    // empty.
    ASSERT_TRUE(dmMASS->FillCompanyList().isEmpty());

    // Both drivers are set up before FormActivate, because the forms open inside that call.
    ModalDriver company(QStringLiteral("TfrmCompany"));
    company.Then([](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Company Maintenance"));
        const std::pair<const char*, const char*> typed[] = {{"edtKELBCode", "KELB0001"},
                                                             {"edtName1", "NORTH SHORE MOTORS"},
                                                             {"edtAddress1", "120 HIGHLAND AVE"},
                                                             {"dblcbZip", "01970"}};
        for (const auto& [name, text] : typed)
            QTest::keyClicks(form.findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text));
        form.findChild<QComboBox*>(QStringLiteral("odsfCity"))->setEditText(QStringLiteral("SALEM"));
        auto* type = form.findChild<QComboBox*>(QStringLiteral("dblcbType"));
        // The item is looked up by its code D, so the order of the list doesn't matter.
        PickComboItem(*type, CodeItemIndex(*type, QStringLiteral("D")));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    // The logon is turned down so that the activation can end without a user.
    ModalDriver logon(kLogonForm);
    logon.Then([](QDialog& dialog) { dialog.reject(); });
    window.FormActivate();
    // One showing means that the save was accepted and the form wasn't opened again.
    EXPECT_EQ(company.Showings(), 1);
    EXPECT_TRUE(company.AllStepsRun());
    // The list is asked for anew, so the name checked is the stored one.
    const QList<LogonCompany> companies = dmMASS->FillCompanyList();
    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies.first().Name, QStringLiteral("NORTH SHORE MOTORS"));
}

} // namespace
