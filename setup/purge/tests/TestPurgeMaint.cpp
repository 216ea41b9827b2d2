// The Purge Maintenance dialog, driven through its fields and buttons.

#include "DataRootTest.h"
#include "TfrmPurgeMaint.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "settings/TKELBIniFile.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class PurgeMaintTest : public DataRootTest {
protected:
    // The dialog reads Global in its constructor and again when shown, so the environment and the
    // settings are set up before a test builds one.
    void SetUp() override
    {
        DataRootTest::SetUp();
        Context().CreateEnvironment(ProgramFolder());
        Context().CreateSettings();
    }
    static QSpinBox* Field(QWidget& dialog, const char* name) { return dialog.findChild<QSpinBox*>(QLatin1String(name)); }
    // Sends real key events, so the spin box validates after each digit just as it does for a
    // user. Selecting everything first makes the first digit replace the old number instead of
    // extending it.
    static void Type(QSpinBox* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void Click(QWidget& dialog, const char* name)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
};

TEST_F(PurgeMaintTest, FieldsShowTheStoredDaysAndOkStoresThem)
{
    TfrmPurgeMaint dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Purge Maintenance");
    const QList<QPair<const char*, int>> defaults {
        {"speRegistrations", 90}, {"speInventory", 90}, {"speReports", 90},  {"speLogs", 90},
        {"speBackupFiles", 90},   {"speInquiries", 7},  {"speImports", 7},   {"speAcctPurgeDays", 30},
    };
    for (const auto& [name, days] : defaults) {
        ASSERT_NE(Field(dialog, name), nullptr) << name;
        EXPECT_EQ(Field(dialog, name)->value(), days) << name;
    }
    Type(Field(dialog, "speImports"), QStringLiteral("10"));
    Type(Field(dialog, "speAcctPurgeDays"), QStringLiteral("45"));
    Click(dialog, "cmdOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Global->GetPurgeImports(), 10);
    EXPECT_EQ(Global->GetAcctPurgeDays(), 45);
    // The default passed here is 0, which differs from both typed numbers, so a key that was never
    // written fails the check instead of passing by chance.
    EXPECT_EQ(ConfigIniFile()->ReadValue(QStringLiteral("Imports"), vkInteger, 0, QStringLiteral("Purge")).toInt(), 10);
    EXPECT_EQ(ConfigIniFile()->ReadValue(QStringLiteral("AcctPurgeDays"), vkInteger, 0, QStringLiteral("Purge")).toInt(), 45);
}

TEST_F(PurgeMaintTest, ValuesOutOfRangeAreRefusedAndCancelStoresNothing)
{
    struct Case {
        const char* field;
        const char* typed;
        int kept;
    };
    // A number over the maximum loses only its last digit: 400 in speLogs is accepted up to 40,
    // and 31 in speInquiries up to 3. A number under the minimum is complete but unacceptable, so
    // OK brings back the earlier value: 4 and 29 both end as 90.
    const Case cases[] = {
        {"speLogs", "4", 90},          {"speLogs", "400", 40},   {"speRegistrations", "29", 90},
        {"speInquiries", "31", 3},     {"speInquiries", "1", 1}, {"speInquiries", "30", 30},
        {"speAcctPurgeDays", "400", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TfrmPurgeMaint dialog;
        dialog.show();
        Type(Field(dialog, c.field), QLatin1String(c.typed));
        Click(dialog, "cmdOk");
        // The field's name after its prefix is the key.
        const QString key = QString::fromLatin1(c.field).mid(3);
        const int stored = ConfigIniFile()->ReadValue(key, vkInteger, -1, QStringLiteral("Purge")).toInt();
        EXPECT_EQ(stored, c.kept) << c.typed;
        // OK stores every field, and each pass builds its dialog from the stored days. The four
        // settings the cases change are put back, or the 90 expected for a refused entry would
        // depend on the case before it.
        Global->SetPurgeLogs(90);
        Global->SetPurgeRegistrations(90);
        Global->SetPurgeInquiries(7);
        Global->SetAcctPurgeDays(30);
    }

    TfrmPurgeMaint dialog;
    dialog.show();
    Type(Field(dialog, "speLogs"), QStringLiteral("20"));
    Click(dialog, "cmdCancel");
    EXPECT_EQ(Global->GetPurgeLogs(), 90);
}
