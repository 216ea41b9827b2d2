// The registration wizard: the reserved control number and its give-back, the checks of
// the control number, the new row's defaults, the template's values and the preselected
// template, the odometer code, and the keys of the control number and the template combo.

#include "RegWizardTest.h"

// --- the control number --------------------------------------------------------------------

TEST_F(RegWizardTest, AutomaticNumberIsProposedAndGivenBackUnlessTheRegistrationTakesIt)
{
    // The three ways a run ends. Escape is kept apart from Cancel because it reaches the dialog as
    // a key press and not through the button, yet must give the number back just the same.
    enum class Close { Ok, Cancel, Escape };
    // With the counter at A0009, opening the wizard proposes A0009 and moves the counter to A0010.
    // Cancel, Escape or OK with B0001 put it back to A0009; only OK with the proposed number
    // leaves A0010.
    const struct {
        const char* what;
        const char* typed; // nullptr: keep the proposed number
        Close close;
        const char* counterAfter;
        const char* registration; // the row made, nullptr for none
    } cases[] = {
        {"cancel", nullptr, Close::Cancel, "A0009", nullptr},
        {"escape", nullptr, Close::Escape, "A0009", nullptr},
        {"ok with the proposed number", nullptr, Close::Ok, "A0010", "A0009"},
        {"ok with a typed number", "B0001", Close::Ok, "A0009", "B0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counter and table are reset for each case: the case that accepts A0009 leaves the
        // counter at A0010 and a stored row, and either would spoil the next case.
        SetAutoNumbering(1, QStringLiteral("A0009"));
        ExecSql(Db(), QStringLiteral("DELETE FROM MAREGT"));

        QString proposed, counterWhileOpen;
        const int result = RunWizard([&](TfrmRegWizard& w) {
            proposed = w.edtControl->text();
            // The counter has to be read while the dialog is open, since closing it may put the
            // old value back.
            counterWhileOpen = Counter(1);
            if (c.typed)
                w.edtControl->setText(QString::fromLatin1(c.typed));
            if (c.close == Close::Escape)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                (c.close == Close::Ok ? w.cmdOK : w.cmdCancel)->click();
        });

        EXPECT_EQ(proposed, QStringLiteral("A0009"));
        // The reserved number is read through the class, after the dialog has closed. It still
        // names A0009 even where the number itself was given back.
        EXPECT_EQ(TfrmRegWizard::ReservedControlNumber(), QStringLiteral("A0009"));
        EXPECT_EQ(counterWhileOpen, QStringLiteral("A0010"));
        EXPECT_EQ(result, c.close == Close::Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Counter(1), QString::fromLatin1(c.counterAfter));
        if (c.registration)
            EXPECT_TRUE(HasRegistration(1, QString::fromLatin1(c.registration)));
        else
            EXPECT_TRUE(QueryRows(Db(), QStringLiteral("SELECT Control FROM MAREGT")).isEmpty());
    }
}

TEST_F(RegWizardTest, ReservedNumberIsNotGivenBackOnceAnotherStationDrewTheNext)
{
    // Set once, outside the loop, so the second pass goes on from the first. The cancel pass
    // reserves A0009, the other station draws A0010 and the counter stays at A0011; the OK pass
    // then reserves A0011.
    SetAutoNumbering(1, QStringLiteral("A0009"));
    // Pointers to the button members let one body run both closings. Neither of them uses the
    // reserved number, so each would give it back if nobody else had drawn in between.
    for (QPushButton* TfrmRegWizard::*button : {&TfrmRegWizard::cmdCancel, &TfrmRegWizard::cmdOK}) {
        SCOPED_TRACE(button == &TfrmRegWizard::cmdOK ? "ok with a typed number" : "cancel");
        const QString reserved = Counter(1);
        RunWizard([&](TfrmRegWizard& w) {
            // Another station takes the next number while this wizard is open.
            QString other;
            // The drawn number comes back through the argument. It must be the one after the
            // reserved number, which shows that the wizard had already moved the counter when it
            // opened.
            dmMASS->NextControlNumber(other);
            EXPECT_EQ(other, TdmMASS::StepControlNumber(reserved));
            // The prefix makes a number that differs from the reserved one, for example TA0009,
            // and still fits the field's eight characters. In the OK pass this is the number
            // accepted.
            w.edtControl->setText(QStringLiteral("T%1").arg(reserved));
            (w.*button)->click();
        });
        // Both numbers stay drawn: nobody can be handed the other station's number again.
        EXPECT_EQ(Counter(1), TdmMASS::StepControlNumber(TdmMASS::StepControlNumber(reserved)));
    }
}

TEST_F(RegWizardTest, CompanyWithoutAutomaticNumberingProposesNothingAndKeepsItsCounter)
{
    // The counter keeps a usable value while the flag is off, so an empty proposal can only come
    // from the flag and not from a missing number.
    ExecSql(Db(), QStringLiteral("UPDATE MACOMPNY SET UseAutoControl = 0, ControlNo = 'A0009' WHERE CompanyId = 1"));
    // A marker that is not empty, so the later comparison with an empty string proves that the
    // field was really read.
    QString proposed = QStringLiteral("<unset>");
    RunWizard([&](TfrmRegWizard& w) {
        proposed = w.edtControl->text();
        w.cmdCancel->click();
    });
    EXPECT_EQ(proposed, QString());
    // The value is shared by the class, so a company without automatic numbering must leave it
    // empty and not show a number from an earlier wizard.
    EXPECT_EQ(TfrmRegWizard::ReservedControlNumber(), QString());
    EXPECT_EQ(Counter(1), QStringLiteral("A0009"));
}

TEST_F(RegWizardTest, MissingOrDuplicateNumberKeepsTheDialogOpenWithTheError)
{
    // This row makes X100 a duplicate, and it is also the only row that may exist after each case.
    AddRegistration(1, QStringLiteral("X100"));
    const struct {
        const char* typed;
        const char* message;
        // When true, the number passes the wizard's own check, because no such row exists, and
        // fails only when the row is inserted.
        bool savedElsewhereMeanwhile; // free when checked, saved by another station before the store
    } cases[] = {
        {"", "Control number is required.", false},
        {"X100", "Control # X100 already exists for company FIRST MOTORS", false},
        {"R200", "Control # R200 was saved for this company by another station a moment ago.\nEnter another control number.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_prompts->Clear();
        // The trigger lives in the database and not in the wizard, so one left by an earlier case
        // must go before the next case starts.
        ExecSql(Db(), QStringLiteral("DROP TRIGGER IF EXISTS OtherStation"));
        // A second station cannot be timed between the check and the insert. The trigger stands in
        // for it by aborting the insert of this number with the wording SQLite uses for a broken
        // unique constraint.
        if (c.savedElsewhereMeanwhile)
            ExecSql(Db(), QStringLiteral("CREATE TRIGGER OtherStation BEFORE INSERT ON MAREGT WHEN NEW.Control = '%1' "
                                         "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: MAREGT.CompanyId, "
                                         "MAREGT.Control'); END")
                              .arg(QLatin1String(c.typed)));
        bool stillOpen = false;
        bool focusInControl = false;
        const int result = RunWizard([&](TfrmRegWizard& w) {
            w.activateWindow();
            QApplication::setActiveWindow(&w);
            // Focus starts on OK, so finding it in the control number afterwards proves that the
            // refusal moved it there. The window is activated first because focusWidget() is null
            // while no window of the application is active.
            w.cmdOK->setFocus();
            w.edtControl->setText(QString::fromLatin1(c.typed));
            w.cmdOK->click();
            // Visibility and focus are read before Cancel is clicked, because closing the dialog
            // changes both. The Cancel then ends the run, which is why the result is Rejected.
            stillOpen = w.isVisible();
            focusInControl = QApplication::focusWidget() == w.edtControl;
            w.cmdCancel->click();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(focusInControl);
        // An assertion that stops the test, since first() on an empty list is not allowed. Exactly
        // one prompt also rules out a second message for the same refusal.
        ASSERT_EQ(m_prompts->Asked().size(), 1);
        EXPECT_EQ(m_prompts->Asked().first().text, QString::fromLatin1(c.message));
        EXPECT_EQ(m_prompts->Asked().first().kind, mtError);
        EXPECT_EQ(QueryRows(Db(), QStringLiteral("SELECT Control FROM MAREGT")), QStringList{"X100"});
    }
}

TEST_F(RegWizardTest, NumberOfAnotherCompanyIsAccepted)
{
    // A control number is unique within a company only: X100 under company 2 does not block X100
    // under company 1, and both rows exist at the end.
    AddRegistration(2, QStringLiteral("X100"));
    EXPECT_EQ(AcceptWith(QStringLiteral("X100")), QDialog::Accepted);
    EXPECT_TRUE(m_prompts->Asked().isEmpty());
    EXPECT_TRUE(HasRegistration(1, QStringLiteral("X100")));
    EXPECT_TRUE(HasRegistration(2, QStringLiteral("X100")));
}

// --- the new row ---------------------------------------------------------------------------

TEST_F(RegWizardTest, WithoutTemplatesNothingIsCopiedAndLesseeAndOdometerStayEmpty)
{
    // The other company's template is a default and carries owner and lessee values, so a wizard
    // that ignored the company would list it and fill the columns checked below.
    AddTemplate(2, QStringLiteral("OTHER COMPANY"), true, {{"Owner1Type", "L"}, {"LesseeLastName", "ROE"}});
    // Both variables start with the opposite of what is expected, so values that were never read
    // would fail.
    int listed = -1;
    bool chosen = true;
    ASSERT_EQ(RunWizard([&](TfrmRegWizard& w) {
                  listed = w.dblcbTemplate->count();
                  chosen = w.TemplateChosen();
                  w.edtControl->setText(QStringLiteral("E1"));
                  w.cmdOK->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(listed, 0);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(m_lastTemplateName, QString());
    for (const char* column : {"Owner1Type", "TaxExemptCode", "Lessee1LastName", "Lessee1FirstName", "Lessee1DL",
                               "Lessee1DOB", "VehOdometer", "VehOdometerStatus"})
        EXPECT_EQ(Stored(1, QStringLiteral("E1"), QString::fromLatin1(column)), QString()) << column;
    // The odometer code of the new registration's own status "A".
    EXPECT_EQ(Stored(1, QStringLiteral("E1"), QStringLiteral("OwnerZip")), QStringLiteral("ACT"));
}

// --- the preselected template --------------------------------------------------------------

TEST_F(RegWizardTest, PreselectsTheLastTemplateElseTheDefaultElseTheLastByName)
{
    // The order of choice is the list's last template, then the default, then the last by name. In
    // the second case BRAVO is stored before ALPHA and still wins, so the name decides and not the
    // order of storing. In the last case DELETED matches no template, so STANDARD is shown and
    // replaces the stale name.
    const struct {
        const char* what;
        QList<std::pair<const char*, bool>> templates; // name, default
        const char* lastName;                          // the list's name before
        const char* shown;
        const char* lastNameAfter;
    } cases[] = {
        {"default template", {{"ALPHA", false}, {"STANDARD", true}, {"ZULU", false}}, "", "STANDARD", "STANDARD"},
        {"none default: the last by name", {{"BRAVO", false}, {"ALPHA", false}}, "", "BRAVO", "BRAVO"},
        {"the list's last template", {{"ALPHA", false}, {"STANDARD", true}}, "ALPHA", "ALPHA", "ALPHA"},
        {"the last template is gone", {{"ALPHA", false}, {"STANDARD", true}}, "DELETED", "STANDARD", "STANDARD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExecSql(Db(), QStringLiteral("DELETE FROM MAREGTPT"));
        // Each template stores its own name as the vehicle model, so the saved registration tells
        // which template was applied.
        for (const auto& [name, isDefault] : c.templates)
            AddTemplate(1, QString::fromLatin1(name), isDefault, {{"VehModel", QString::fromLatin1(name)}});
        AddTemplate(2, QStringLiteral("AAA OTHER"), false);
        m_lastTemplateName = QString::fromLatin1(c.lastName);

        QString shown;
        QStringList listed;
        // The distance from the start of the array is the case's index, giving P0 to P3.
        // Registrations are not deleted between cases, so a repeated number would be refused as a
        // duplicate.
        const QString control = QStringLiteral("P%1").arg(&c - cases);
        ASSERT_EQ(RunWizard([&](TfrmRegWizard& w) {
                      shown = w.dblcbTemplate->currentText();
                      for (int i = 0; i < w.dblcbTemplate->count(); ++i)
                          listed << w.dblcbTemplate->itemText(i);
                      w.edtControl->setText(control);
                      w.cmdOK->click();
                  }),
                  QDialog::Accepted);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_FALSE(listed.contains(QStringLiteral("AAA OTHER")));
        EXPECT_EQ(listed.size(), c.templates.size());
        // Nobody picks a template here: the preselection alone, followed by OK, has to leave the
        // shown name as the list's last template.
        EXPECT_EQ(m_lastTemplateName, QString::fromLatin1(c.lastNameAfter));
        // The template shown is the one applied.
        EXPECT_EQ(Stored(1, control, QStringLiteral("VehModel")), QString::fromLatin1(c.shown));
    }
}

TEST_F(RegWizardTest, PickingATemplateMakesItTheLastTemplateAndAppliesIt)
{
    AddTemplate(1, QStringLiteral("STANDARD"), true, {{"VehModel", "STD"}});
    AddTemplate(1, QStringLiteral("TRUCKS"), false, {{"VehModel", "F150"}});
    ASSERT_EQ(RunWizard([](TfrmRegWizard& w) {
                  const int trucks = w.dblcbTemplate->findText(QStringLiteral("TRUCKS"));
                  w.dblcbTemplate->setCurrentIndex(trucks);
                  // Qt emits activated() only when the user chooses an item, not on
                  // setCurrentIndex(), so the test emits it to take the path of a real pick.
                  emit w.dblcbTemplate->activated(trucks);
                  EXPECT_TRUE(w.TemplateChosen());
                  w.edtControl->setText(QStringLiteral("K1"));
                  w.cmdOK->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(m_lastTemplateName, QStringLiteral("TRUCKS"));
    EXPECT_EQ(Stored(1, QStringLiteral("K1"), QStringLiteral("VehModel")), QStringLiteral("F150"));
}

// --- keys ----------------------------------------------------------------------------------

TEST_F(RegWizardTest, ControlNumberRefusesItsCharactersTypedOrPasted)
{
    RunWizard([this](TfrmRegWizard& w) {
        // Every refused character typed: a beep each, nothing inserted.
        w.edtControl->clear();
        for (const QChar c : TfrmRegWizard::RefusedControlChars) {
            SCOPED_TRACE(QString(c).toStdString());
            // Beeps add up over the whole run, so each check compares with the count taken just
            // before the key.
            const int beeps = m_prompts->Beeps();
            QTest::keyClick(w.edtControl, c.toLatin1());
            EXPECT_EQ(w.edtControl->text(), QString());
            EXPECT_EQ(m_prompts->Beeps(), beeps + 1);
        }
        // The loop above follows the constant itself and would pass with a shortened set. The
        // fixed size makes such a change show.
        EXPECT_EQ(TfrmRegWizard::RefusedControlChars.size(), 33);

        // Letters and digits pass, in upper case.
        QTest::keyClicks(w.edtControl, QStringLiteral("ab1"));
        EXPECT_EQ(w.edtControl->text(), QStringLiteral("AB1"));

        // Pasted text loses the refused characters, with a beep.
        const struct {
            const char* pasted;
            const char* kept;
            // Only refused characters cause a beep. The nine digits are cut to eight by the
            // field's length limit, and that stays silent.
            bool beeps;
        } pastes[] = {
            {"A 1-2", "A12", true},
            {"x/y\\z", "XYZ", true},
            {"C0001", "C0001", false},
            {"123456789", "12345678", false},
        };
        for (const auto& p : pastes) {
            SCOPED_TRACE(p.pasted);
            w.edtControl->clear();
            const int beeps = m_prompts->Beeps();
            // insert() puts the whole text in at once, as a paste does, so it meets the field's
            // filtering without going through single key presses.
            w.edtControl->insert(QString::fromLatin1(p.pasted));
            EXPECT_EQ(w.edtControl->text(), QString::fromLatin1(p.kept));
            // Only an increase is checked, not its size: "A 1-2" loses two characters, and one
            // beep or two would both pass.
            EXPECT_EQ(m_prompts->Beeps() > beeps, p.beeps);
        }
        w.cmdCancel->click();
    });
}

TEST_F(RegWizardTest, EnterInTheControlNumberPressesOk)
{
    AddTemplate(1, QStringLiteral("STANDARD"), true);
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "Enter");
        // Both passes save E1, so the first row must go or the second would be refused as a
        // duplicate.
        ExecSql(Db(), QStringLiteral("DELETE FROM MAREGT"));
        const int result = RunWizard([enter](TfrmRegWizard& w) {
            w.activateWindow();
            QApplication::setActiveWindow(&w);
            EXPECT_TRUE(w.cmdOK->isDefault());
            w.edtControl->setFocus();
            w.edtControl->setText(QStringLiteral("E1"));
            QTest::keyClick(w.edtControl, enter);
            // If the key did not accept the wizard, Cancel ends the run, and the test fails on the
            // result instead of waiting on an open dialog.
            if (w.isVisible())
                w.cmdCancel->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(HasRegistration(1, QStringLiteral("E1")));
    }
}

TEST_F(RegWizardTest, EnterInTheTemplateComboMovesOnAndClosesItsListFirst)
{
    AddTemplate(1, QStringLiteral("ALPHA"), false);
    // The default is preselected, so the later choice of ALPHA is a visible change.
    AddTemplate(1, QStringLiteral("STANDARD"), true);
    RunWizard([this](TfrmRegWizard& w) {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.edtControl->setText(QStringLiteral("E1"));
        w.dblcbTemplate->setFocus();
        QTest::keyClick(w.dblcbTemplate, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible()) << "Enter in the template combo moves on, it does not accept the wizard";
        EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);
        // Enter has just moved the focus to OK, so the combo needs it back before the next keys.
        w.dblcbTemplate->setFocus();

        // The clear keys leave the template as it is.
        QTest::keyClick(w.dblcbTemplate, Qt::Key_Backspace);
        QTest::keyClick(w.dblcbTemplate, Qt::Key_Delete);
        EXPECT_EQ(w.dblcbTemplate->currentText(), QStringLiteral("STANDARD"));

        // Enter in the open list takes its item, closes it and moves on.
        w.dblcbTemplate->showPopup();
        QAbstractItemView* list = w.dblcbTemplate->view();
        // This only highlights ALPHA in the open list. The Return sent to the list, not to the
        // combo, is what makes it the current template.
        list->setCurrentIndex(list->model()->index(w.dblcbTemplate->findText(QStringLiteral("ALPHA")), 0));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(w.dblcbTemplate->currentText(), QStringLiteral("ALPHA"));
        // The choice is recorded as soon as it is made, before the wizard is accepted; the run
        // ends with Cancel.
        EXPECT_EQ(m_lastTemplateName, QStringLiteral("ALPHA"));
        EXPECT_EQ(QApplication::focusWidget(), w.cmdOK);
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel->click();
    });
}

TEST_F(RegWizardTest, CaptionsHintsAndControlNames)
{
    // The dialog is built directly and never shown, since its texts, names and limits are set by
    // construction alone.
    TfrmRegWizard w(m_lastTemplateName);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Registration Wizard"));
    EXPECT_EQ(w.edtControl->objectName(), QStringLiteral("edtControl"));
    // The same limit cuts the pasted 123456789 to 12345678 in the key test.
    EXPECT_EQ(w.edtControl->maxLength(), 8);
    EXPECT_EQ(w.dblcbTemplate->objectName(), QStringLiteral("dblcbTemplate"));
    EXPECT_EQ(w.dblcbTemplate->statusTip(), QStringLiteral("List of templates."));
    EXPECT_EQ(w.cmdOK->objectName(), QStringLiteral("cmdOK"));
    EXPECT_EQ(w.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(w.cmdOK->statusTip(), QStringLiteral("Save changes and disply registration dialog form."));
    EXPECT_EQ(w.cmdCancel->objectName(), QStringLiteral("cmdCancel"));
    EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(w.cmdCancel->statusTip(),
              QStringLiteral("Cancel registration Wizard and go back to registration selection."));
}
