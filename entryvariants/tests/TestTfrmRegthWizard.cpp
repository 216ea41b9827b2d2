// The title wizard: the reserved control number and its give-back, the checks of the
// control number, the new row's defaults and its transaction type from the first post,
// Cancel leaving no row, and what the control number refuses.

#include "RegWizardTest.h"

#include "TfrmRegthWizard.h"

// The tests play the clerk inside a modal run: a step lambda works the open wizard, exec() returns
// once the step has closed it, and the outcome is then read from MAREGT, the company's counter and
// m_newRow.
class RegthWizardTest : public RegWizardTest {
protected:
    // Shows the title wizard modally and plays the clerk with the step; the dialog's result.
    int RunTitleWizard(const std::function<void(TfrmRegthWizard&)>& step)
    {
        TfrmRegthWizard wizard;
        // The driver has to exist before exec(), which blocks until the dialog closes. The step
        // itself must end in OK, Cancel or Escape, or the call would not come back.
        ModalDriver driver(QStringLiteral("frmRegthWizard"));
        // The cast is unchecked; it relies on the driver having picked the dialog by the object
        // name given above.
        driver.Then([&step](QDialog& dialog) { step(static_cast<TfrmRegthWizard&>(dialog)); });
        const int result = wizard.exec();
        EXPECT_TRUE(driver.AllStepsRun());
        // The key is copied while the wizard still exists. Each run overwrites the last one, so a
        // cancelled run leaves an empty control number here and not the previous row's.
        m_newRow = wizard.NewRow();
        return result;
    }

    int AcceptTitleWith(const QString& control)
    {
        // Capturing by reference is enough, because the step runs inside RunTitleWizard and so
        // before control goes out of scope.
        return RunTitleWizard([&control](TfrmRegthWizard& w) {
            w.edtControl->setText(control);
            w.cmdOK->click();
        });
    }

    QStringList StoredControls() const
    {
        // The query does not filter by company, and the ordering makes the list comparable
        // whatever order the rows were inserted in.
        return QueryRows(Db(), QStringLiteral("SELECT Control FROM MAREGT ORDER BY Control"));
    }

    // The key the last wizard handed on.
    TEntryRowKey m_newRow;
};

// --- the control number --------------------------------------------------------------------

TEST_F(RegthWizardTest, ReservedNumberGoesBackUnlessTheTitleRowTakesIt)
{
    // The clerk's way out of the wizard; the number typed over the proposed one, if any.
    const QList<std::pair<Qt::Key, QString>> ways = {
        {Qt::Key_Escape, QString()}, {Qt::Key_Return, QString()}, {Qt::Key_Return, QStringLiteral("B0001")}};
    // Starting at A0009, opening the wizard moves the counter to A0010. Escape brings it back to
    // A0009, accepting A0009 leaves A0010, and accepting B0001 brings it back to A0009 because the
    // reserved number was not used.
    for (const auto& way : ways) {
        // Plain copies: a lambda cannot take a structured binding under every compiler.
        const Qt::Key key = way.first;
        const QString typed = way.second;
        SCOPED_TRACE(typed.isEmpty() ? int(key) : 0);
        // Counter and table are reset for each way out. Otherwise the accepted A0009 of the second
        // round would leave the third one starting at A0010 with a row already stored.
        SetAutoNumbering(1, QStringLiteral("A0009"));
        ExecSql(Db(), QStringLiteral("DELETE FROM MAREGT"));
        // Key_Return only marks the accepting ways, which click OK below; Escape is the one key
        // really sent. Enter has a test of its own further down.
        const bool accepting = key == Qt::Key_Return;
        const QString stored = typed.isEmpty() ? QStringLiteral("A0009") : typed;

        QString proposed, counterWhileOpen;
        // The proposed number and the counter are read while the wizard is open, since closing it
        // may already have given the number back.
        const int result = RunTitleWizard([&](TfrmRegthWizard& w) {
            proposed = w.edtControl->text();
            counterWhileOpen = Counter(1);
            if (!typed.isEmpty())
                w.edtControl->setText(typed);
            if (accepting)
                w.cmdOK->click();
            else
                QTest::keyClick(&w, key);
        });

        EXPECT_EQ(QStringList({proposed, counterWhileOpen}), QStringList({"A0009", "A0010"}));
        EXPECT_EQ(result == QDialog::Accepted, accepting);
        // The counter moves on only when the row took the proposed number.
        EXPECT_EQ(Counter(1), accepting && typed.isEmpty() ? QStringLiteral("A0010") : QStringLiteral("A0009"));
        EXPECT_EQ(StoredControls(), accepting ? QStringList{stored} : QStringList{});
        EXPECT_EQ(m_newRow.control, accepting ? stored : QString());
    }
}

TEST_F(RegthWizardTest, CancelButtonLeavesNoRowAndKeepsTheCounterOfAManualCompany)
{
    // The counter holds a number although automatic numbering is off, so an empty proposal must
    // come from the switch and not from a missing number.
    ExecSql(Db(), QStringLiteral("UPDATE MACOMPNY SET UseAutoControl = 0, ControlNo = 'A0009' WHERE CompanyId = 1"));
    // The start value differs from the expected empty text, so a step that never ran cannot pass
    // for an empty proposal.
    QString proposed = QStringLiteral("<unset>");
    EXPECT_EQ(RunTitleWizard([&](TfrmRegthWizard& w) {
                  proposed = w.edtControl->text();
                  // With a usable number in the field, Cancel is shown to drop a row that OK would
                  // have stored.
                  w.edtControl->setText(QStringLiteral("C1"));
                  w.cmdCancel->click();
              }),
              QDialog::Rejected);
    EXPECT_EQ(proposed, QString());
    EXPECT_EQ(Counter(1), QStringLiteral("A0009"));
    EXPECT_TRUE(StoredControls().isEmpty());
}

TEST_F(RegthWizardTest, MissingThenTakenNumberIsRefusedAndTheWizardStaysOpen)
{
    AddRegistration(1, QStringLiteral("X100"));
    QStringList stillOpen;
    RunTitleWizard([&](TfrmRegthWizard& w) {
        // Focus is reported only for the active window, so the wizard is made active before
        // focusWidget() is asked.
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        for (const QString& typed : {QString(), QStringLiteral("X100")}) {
            // Focus is parked on OK first. Finding it in the control number afterwards proves that
            // the refusal moved it there.
            w.cmdOK->setFocus();
            w.edtControl->setText(typed);
            w.cmdOK->click();
            if (w.isVisible() && QApplication::focusWidget() == w.edtControl)
                stillOpen << typed;
        }
        // A free number ends the run and shows that two refusals do not stop a later good entry.
        w.edtControl->setText(QStringLiteral("X101"));
        w.cmdOK->click();
    });
    EXPECT_EQ(stillOpen, QStringList({QString(), QStringLiteral("X100")}));
    QStringList shown;
    for (const auto& asked : m_prompts->Asked()) {
        EXPECT_EQ(asked.kind, mtError);
        shown << asked.text;
    }
    EXPECT_EQ(shown, QStringList({"Control number is required.",
                                  "Control # X100 already exists for company FIRST MOTORS"}));
    // X100 is there once, from the setup. Its empty TransType in the next check shows that the
    // refused attempt did not write to the existing row either.
    EXPECT_EQ(StoredControls(), QStringList({"X100", "X101"}));
    EXPECT_EQ(Stored(1, QStringLiteral("X100"), QStringLiteral("TransType")), QString());
}

// --- the new row ---------------------------------------------------------------------------

TEST_F(RegthWizardTest, NewRowTakesTheTitleDefaultsAndIsStoredAsTitleOnly)
{
    // A default template with values the title wizard must not copy.
    for (int company : {1, 2})
        AddTemplate(company, QStringLiteral("STANDARD"), true,
                    {{"VehModel", "STD"}, {"Owner1Type", "L"}, {"LesseeLastName", "ROE"}});
    // Company 1 gives location 3 by itself, and a setting of 7 replaces it; company 2 has no
    // setting and gives 4. Only the dealer company gets D as DealerSale.
    const struct {
        const char* what;
        int company;
        int locationSetting; // DefaultLoc<company>, 0 for none
        const char* dealerSale;
        const char* dealerNbr;
        const char* location;
    } cases[] = {
        {"dealer company, its own location", 1, 0, "D", "D1001", "3"},
        {"dealer company, the station's location", 1, 7, "D", "D1001", "7"},
        {"company of type I", 2, 0, "", "D2002", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelectCompany(c.company);
        // The setting is written even when it is 0, so no case depends on what was stored there
        // before.
        ConfigIniFile()->WriteValue(QStringLiteral("DefaultLoc%1").arg(c.company), c.locationSetting, vkInteger);
        // The index comes from the element's address, giving T0, T1 and T2. It works only while c
        // is a reference into cases; a copy would have an unrelated address.
        const QString control = QStringLiteral("T%1").arg(&c - cases);
        ASSERT_EQ(AcceptTitleWith(control), QDialog::Accepted);

        // The one post the wizard makes already carries the transaction type.
        EXPECT_EQ(Stored(c.company, control, QStringLiteral("TransType")), QStringLiteral("L"));
        // The default template offers STD, L and ROE. The empty model, owner type and lessee name
        // expected here show that none of them reached the row.
        const QList<std::pair<const char*, QString>> expected = {
            {"Status", QStringLiteral("A")},
            {"DMSCode", QStringLiteral("MANM")},
            {"AddrChange", QStringLiteral("N")},
            {"RegiConverted", QStringLiteral("N")},
            {"VehOdometerStatus", QStringLiteral("A")},
            {"OwnerZip", QString()},
            {"DealerSale", QString::fromLatin1(c.dealerSale)},
            {"DealerNbr", QString::fromLatin1(c.dealerNbr)},
            {"PlateLocation", QString::fromLatin1(c.location)},
            {"VehModel", QString()},
            {"Owner1Type", QString()},
            {"TaxExemptCode", QString()},
            {"Lessee1LastName", QString()},
        };
        for (const auto& [column, value] : expected)
            EXPECT_EQ(Stored(c.company, control, QString::fromLatin1(column)), value) << column;
        // Date and boolean are read as typed fields, so the check does not depend on how the
        // database writes them as text.
        TEncTable t(Db(), "MAREGT");
        t.Open();
        ASSERT_TRUE(t.Locate("CompanyId;Control", {c.company, control}));
        EXPECT_EQ(t.FieldByName("StatDate")->AsDateTime().date(), QDate(2024, 5, 15));
        EXPECT_FALSE(t.FieldByName("Validated")->AsBoolean());
        // The new row's key is handed on, to be edited.
        EXPECT_EQ(m_newRow.companyId, c.company);
        EXPECT_EQ(m_newRow.control, control);
        EXPECT_TRUE(m_newRow.edit);
    }
}

TEST_F(RegthWizardTest, RegistrationWizardStillLeavesTheTypeToItsCaller)
{
    // The registration wizard is run as the counterpart: its row has an empty TransType, where the
    // title wizard's row already holds L.
    ASSERT_EQ(AcceptWith(QStringLiteral("R1")), QDialog::Accepted);
    EXPECT_EQ(Stored(1, QStringLiteral("R1"), QStringLiteral("TransType")), QString());
}

// --- keys and bad input --------------------------------------------------------------------

TEST_F(RegthWizardTest, ControlNumberRefusesItsCharactersAndExcessTypedOrPasted)
{
    // What reaches the field, how, and what it keeps; whether it beeps.
    enum class How { Typed, Pasted };
    // Letters are raised to capitals and other characters dropped with a beep, so t!1@ #2 ends as
    // T12. Text beyond eight characters is cut silently: abcdefghijk becomes ABCDEFGH without a
    // beep.
    const struct {
        How how;
        const char* text;
        const char* kept;
        bool beeps;
    } inputs[] = {
        {How::Typed, "t!1@ #2|\"`", "T12", true},
        {How::Typed, "abcdefghijk", "ABCDEFGH", false},
        {How::Pasted, "a 1-2", "A12", true},
        {How::Pasted, "x/y\\z|\"`", "XYZ", true},
        {How::Pasted, "123456789ABCDEFGHIJ", "12345678", false},
    };
    QStringList kept;
    int beeping = 0;
    ASSERT_EQ(RunTitleWizard([&](TfrmRegthWizard& w) {
                  for (const auto& input : inputs) {
                      // The field is emptied each time, or the earlier text would use up part of
                      // the eight characters.
                      w.edtControl->clear();
                      // The beep count keeps growing over the run, so each input is judged by the
                      // difference from this value.
                      const int beeps = m_prompts->Beeps();
                      // keyClicks() sends the characters one by one, while insert() hands over the
                      // whole text at once as a paste does.
                      if (input.how == How::Typed)
                          QTest::keyClicks(w.edtControl, QString::fromLatin1(input.text));
                      else
                          w.edtControl->insert(QString::fromLatin1(input.text));
                      kept << w.edtControl->text();
                      // This counts the inputs whose beep matched the expectation, silent ones
                      // included, which is why the total must equal the number of inputs.
                      if ((m_prompts->Beeps() > beeps) == input.beeps)
                          ++beeping;
                  }
                  w.cmdOK->click();
              }),
              QDialog::Accepted);
    QStringList expected;
    for (const auto& input : inputs)
        expected << QString::fromLatin1(input.kept);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(beeping, int(std::size(inputs)));
    // The last text kept is the row's control number.
    EXPECT_EQ(StoredControls(), QStringList{expected.last()});
}

TEST_F(RegthWizardTest, EnterInTheControlNumberPressesOk)
{
    EXPECT_EQ(RunTitleWizard([](TfrmRegthWizard& w) {
                  w.activateWindow();
                  QApplication::setActiveWindow(&w);
                  w.edtControl->setFocus();
                  w.edtControl->setText(QStringLiteral("E1"));
                  QTest::keyClick(w.edtControl, Qt::Key_Return);
                  // If Enter did not close the wizard, Cancel ends the modal run, and the test
                  // fails on the result instead of hanging.
                  if (w.isVisible())
                      w.cmdCancel->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(StoredControls(), QStringList{QStringLiteral("E1")});
}

TEST_F(RegthWizardTest, CaptionNamesAndNoTemplateChoice)
{
    // A default template exists, so the empty template box checked below is the wizard's doing and
    // not a lack of templates.
    AddTemplate(1, QStringLiteral("STANDARD"), true);
    TfrmRegthWizard w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmRegthWizard"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Title Wizard"));
    EXPECT_EQ(w.edtControl->objectName(), QStringLiteral("edtControl"));
    EXPECT_EQ(w.edtControl->maxLength(), 8);
    EXPECT_EQ(w.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("&Cancel"));
    // isHidden() reads the box's own flag. isVisible() would be false for any control here, since
    // the wizard is never shown.
    EXPECT_TRUE(w.dblcbTemplate->isHidden());
    EXPECT_EQ(w.dblcbTemplate->count(), 0);
    EXPECT_FALSE(w.TemplateChosen());
    // The template table is not even opened, which goes further than hiding the choice.
    EXPECT_FALSE(dmPELLOXRegt->RegtTemplateRegtTbl()->Active());
}
