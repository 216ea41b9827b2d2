// The salvage wizard: the new salvage title's defaults by the company's type, the
// template copied over them, the type "LS" from the first post whatever the template
// holds, and the list's last template name it preselects and keeps.

#include "RegWizardTest.h"

#include "SalvageEntryWiring.h"
#include "TfrmSagWizard.h"

#include <QComboBox>

class SagWizardTest : public RegWizardTest {
protected:
    int AcceptSalvageWith(const QString& control, const std::function<void(TfrmSagWizard&)>& before = {})
    {
        ModalDriver driver(QStringLiteral("frmSagWizard"));
        driver.Then([&](QDialog& dialog) {
            auto& w = static_cast<TfrmSagWizard&>(dialog);
            EXPECT_EQ(CurrentSalvageWizard(), &w);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Salvage Wizard"));
            if (before)
                before(w);
            w.edtControl->setText(control);
            w.cmdOK->click();
        });
        const std::optional<TEntryRowKey> accepted = RunSalvageWizard(m_lastTemplateName);
        EXPECT_TRUE(driver.AllStepsRun());
        EXPECT_EQ(CurrentSalvageWizard(), nullptr);
        m_newRow = accepted.value_or(TEntryRowKey{});
        return accepted ? QDialog::Accepted : QDialog::Rejected;
    }

    // The key the last wizard handed on.
    TEntryRowKey m_newRow;
};

TEST_F(SagWizardTest, NewSalvageTitleTakesItsDefaultsByCompanyTypeAndTheTemplateOverThem)
{
    ExecSql(Db(), QStringLiteral("INSERT INTO MACOMPNY (CompanyId, Name1, DMVCode, Type) VALUES "
                                 "(3, 'THIRD SALVAGE', 'D3003', 'S')"));
    ExecSql(Db(), QStringLiteral("INSERT INTO MALOCATN (LocationID, CompanyID, Name, DefaultLoc) VALUES (5, 3, 'YARD', 1)"));
    dmMASS->CompanyMainTbl()->Refresh();
    // A template whose type and lease owner must not make the row anything but a salvage
    // title with its exemption "A".
    AddTemplate(2, QStringLiteral("INSURER"), true,
                {{"VehModel", "STD"}, {"DealerSale", "D"}, {"TransType", "NA"}, {"Owner1Type", "L"}});
    const struct {
        const char* what;
        int company;
        const char* dealerSale;
        const char* model;
    } cases[] = {
        {"salvage yard", 3, "C", ""},
        {"dealer", 1, "", ""},
        {"insurer with a default template", 2, "D", "STD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelectCompany(c.company);
        m_lastTemplateName.clear();
        const QString control = QStringLiteral("S%1").arg(c.company);
        ASSERT_EQ(AcceptSalvageWith(control), QDialog::Accepted);
        const QList<std::pair<const char*, QString>> expected = {
            {"TransType", QStringLiteral("LS")},
            {"Status", QStringLiteral("A")},
            {"TaxExemptCode", QStringLiteral("A")},
            {"InsType", QStringLiteral("Y")},
            {"DMSCode", QStringLiteral("MANM")},
            {"DealerSale", QString::fromLatin1(c.dealerSale)},
            {"VehModel", QString::fromLatin1(c.model)},
            {"VehOdometerStatus", QString()},
        };
        for (const auto& [column, value] : expected)
            EXPECT_EQ(Stored(c.company, control, QString::fromLatin1(column)), value) << column;
        EXPECT_EQ(m_newRow.companyId, c.company);
        EXPECT_EQ(m_newRow.control, control);
        EXPECT_TRUE(m_newRow.edit);
    }
    // The insurer's default template became the list's last template name.
    EXPECT_EQ(m_lastTemplateName, QStringLiteral("INSURER"));
}

TEST_F(SagWizardTest, TheListsLastTemplateIsPreselectedAndAPickedOneKept)
{
    AddTemplate(1, QStringLiteral("ALPHA"), true, {{"VehModel", "A"}});
    AddTemplate(1, QStringLiteral("BETA"), false, {{"VehModel", "B"}});
    m_lastTemplateName = QStringLiteral("BETA");
    QString preselected;
    ASSERT_EQ(AcceptSalvageWith(QStringLiteral("S1"), [&](TfrmSagWizard& w) { preselected = w.dblcbTemplate->currentText(); }),
              QDialog::Accepted);
    EXPECT_EQ(preselected, QStringLiteral("BETA"));
    EXPECT_EQ(Stored(1, QStringLiteral("S1"), QStringLiteral("VehModel")), QStringLiteral("B"));
    EXPECT_EQ(m_lastTemplateName, QStringLiteral("BETA"));
}
