// The road of one new registration through the transaction list: New starts the wizard,
// which appends the row; the clerk's entries reach the row as the entry dialog writes
// them (its plate reserved while typing); the row is selected in the list and sent by
// the list's Transmit to the host simulator, and comes back complete with its plate
// issued.

#include "ListTest.h"

#include "TRegtRow.h"
#include "ModalDriver.h"

#include "InvPlateAssignment.h"
#include "TRegtListModel.h"
#include "TfrmRegWizard.h"

#include "crypto/TEncTable.h"
#include "db/Field.h"
#include "TestTables.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

// Every fixture and case of this file is local to it.
namespace {

namespace {

class MainRoadListTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        CreateLayoutTables(*Data(), {"MAREGTPT"});
        // The rule table keeps the rules of the fields this road fills in (the rules
        // themselves are the validation's tests).
        db::Database::ForFolder(m_app->TblsFolder())
            ->Execute(QStringLiteral("DELETE FROM MarValid WHERE FieldName NOT IN ('VehVIN', 'VehMake', 'VehModel', "
                                     "'Owner1LastName', 'TransType', 'PlateNo')"));
        ReceivePlates(QStringLiteral("PAN"), QStringLiteral("100AA"), 3);
        AddQuantityStock();
    }
};

} // namespace

TEST_F(MainRoadListTest, ANewRegistrationIsEnteredSelectedTransmittedAndCompleted)
{
    TfrmRegistrationsSel& list = OpenList();
    EXPECT_TRUE(ListedControls().isEmpty());

    // New: the wizard appends the row and the entry dialog is asked for on it.
    ModalDriver wizard(QStringLiteral("frmRegWizard"));
    wizard.Then([](QDialog& dialog) {
        auto& w = static_cast<TfrmRegWizard&>(dialog);
        w.edtControl->setText(QStringLiteral("C0000001"));
        w.cmdOK->click();
    });
    list.btnRegistration->click();
    EXPECT_TRUE(wizard.AllStepsRun());
    ASSERT_EQ(m_forms.shown.size(), 1);
    EXPECT_EQ(m_forms.shown[0].first, "TfrmRegEntryDlg");
    EXPECT_EQ(m_forms.shown[0].second, TEntryMark::New);
    EXPECT_EQ(ListedControls(), QStringList{"C0000001"});

    // The entry dialog's part: the clerk's values on the wizard's row, on the dialog's own
    // cursor, opened for editing on the key the list handed over.
    ASSERT_EQ(m_forms.rows.size(), 1);
    ASSERT_TRUE(m_forms.rows[0].edit);
    TRegtRow dialog(dmPELLOXRegt->MARegt(), m_forms.rows[0].companyId, m_forms.rows[0].control);
    db::DataSet& regt = dialog.Table();
    regt.Edit();
    EXPECT_EQ(regt.FieldByName("Control")->AsString(), "C0000001");
    EXPECT_EQ(regt.FieldByName("Status")->AsString(), "A");
    EXPECT_EQ(regt.FieldByName("DMSCode")->AsString(), "MANM");
    const QList<std::pair<const char*, QString>> values = {
        {"TransType", "NA"}, {"RegtType", "PAN"}, {"VehVIN", "1M8GDM9AXKP042788"}, {"VehMake", "FORD"},
        {"VehModel", "F150"}, {"VehYear", "2024"}, {"VehBody", "PK"}, {"VehColors", "BLWH"}, {"Owner1Type", "I"},
        {"Owner1LastName", "DOE"}, {"Owner1FirstName", "JANE"}, {"PlateTypeColor", "PAN"}, {"PlateType", "PAS"},
        {"PlateTypeKELB", "PAN"}, {"DealerNbr", "D1234"}, {"PlateLocation", "1"},
    };
    for (const auto& [column, value] : values)
        regt.FieldByName(QString::fromLatin1(column))->SetAsString(value);
    regt.Post();
    QString serial;
    ASSERT_EQ(InvFindNextAvailable(regt, QStringLiteral("PAN"), serial, true), 1);
    ASSERT_TRUE(m_inv->LocateRegtItem(serial));
    QString plate;
    InvReserveRegtItem(regt, plate);
    ASSERT_FALSE(plate.isEmpty());
    regt.Edit();
    regt.FieldByName(QStringLiteral("PlateNo"))->SetAsString(plate);
    regt.Post();

    // Back in the list: select the row and transmit.
    list.RefreshList();
    GoTo("C0000001");
    EXPECT_EQ(list.Model()->Text(0, "FullName"), "DOE, JANE");
    DoubleClickCurrentRow();
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
    EXPECT_EQ(Stored("C0000001", "Validated"), "1") << Messages("C0000001").join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages("C0000001").isEmpty());
    EXPECT_TRUE(list.IsRowSelected(0));
    EXPECT_EQ(list.SelCount(), 1);
    ASSERT_TRUE(list.actTransmit->isEnabled());
    list.btnTransmit->click();

    // Complete in the list, the plate issued, its papers printed.
    ASSERT_EQ(ListedControls(), QStringList{"C0000001"});
    EXPECT_EQ(list.Model()->Text(0, "Status"), "Z");
    EXPECT_EQ(list.Model()->Text(0, "StatusText"), "Complete");
    EXPECT_FALSE(list.IsRowSelected(0));
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_FALSE(list.actTransmit->isEnabled());
    EXPECT_EQ(Rows(QStringLiteral("SELECT IvStat, IvControlID FROM MAIDET WHERE IvSerial = '%1'").arg(plate)),
              QStringList{"I/C0000001"});
    EXPECT_EQ(m_services.pullTickets, QStringList{"C0000001"});
    EXPECT_EQ(m_services.feeNotes, QStringList{"C0000001"});
    EXPECT_TRUE(list.PanelText(1).isEmpty());
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << m_prompts->Texts().join('|').toStdString();
}

} // namespace
