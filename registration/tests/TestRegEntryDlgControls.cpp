// What the clerk's clicks and mouse wheel do to the controls of the shown registration
// entry window: the owner's address panels after each owner type, display-only fields,
// the wheel over a combo box, and the code lists. (The key filters: TestRegEntryFields.)

#include "RegEntryDlgTest.h"

#include "components/TMapComboBox.h"
#include "data/TdmPELLOXTbls.h"
#include "db/Query.h"
#include "db/Field.h"
#include "entryform/TEntryForm.h"
#include "ui/PromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Drives the registration entry window with key, mouse and wheel events, then checks the widgets,
// the row behind them and the prompts that were recorded. Each test adds its row before Show(), so
// the window opens on data already in place. Widgets are mostly reached by control name, and a
// page must be made current before its panels can count as visible. The recorded prompts and beeps
// add up during a test, so the checks that count them clear the record first or compare with an
// earlier count.
class RegEntryDlgControlsTests : public RegEntryDlgTest {
protected:
    // Every input of the panel stands at no less than the height it needs.
    static void ExpectFullSize(QWidget* panel)
    {
        // An ASSERT in a helper returns from the helper alone; the calling test goes on to its
        // next check.
        ASSERT_NE(panel, nullptr);
        // isVisible() is true only while every ancestor is shown too, so the caller has to bring
        // the panel's tab page to the front first.
        EXPECT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        int inputs = 0;
        for (QWidget* input : panel->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input))
                continue;
            if (qobject_cast<QComboBox*>(input->parentWidget()))
                continue; // the combo's own line edit
            ++inputs;
            EXPECT_TRUE(input->isVisible()) << input->objectName().toStdString();
            EXPECT_GE(input->height(), input->minimumSizeHint().height()) << input->objectName().toStdString();
        }
        // Keeps the loop from passing on a panel where it found nothing to measure: at least four
        // inputs must have been checked.
        EXPECT_GT(inputs, 3) << panel->objectName().toStdString();
    }
    QStringList ItemTexts(const char* combo) const
    {
        auto* box = qobject_cast<QComboBox*>(Control(combo));
        QStringList texts;
        // An item's text may hold several columns parted by '|'; only the first is compared, so
        // "VAN|x" counts as "VAN". If the name is not that of a combo box, the list comes back
        // empty, which is why callers check for emptiness.
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i).section(QLatin1Char('|'), 0, 0);
        // Blank items are dropped, so they neither count as duplicates nor upset the comparisons
        // of order.
        texts.removeAll(QString());
        return texts;
    }
    int NoStockMessages() const
    {
        int n = 0;
        for (const QString& text : m_prompts->Texts())
            n += text.contains(QLatin1String("available to be assigned")) ? 1 : 0;
        return n;
    }
};

// --- the owner's addresses --------------------------------------------------------------

TEST_F(RegEntryDlgControlsTests, EveryOwnerTypeLeavesTheAddressPanelsWholeAndTheAddressEnterable)
{
    AddRegistration(QStringLiteral("C0001"), {{"Owner1Type", QVariant()}, {"Owner1LastName", QVariant()},
                                              {"Owner1FirstName", QVariant()}});
    TfrmRegEntryDlg& dlg = Show();
    // "I" stands at both ends on purpose: first it is chosen on a row without an owner type, last
    // after the lease, which has to bring the hidden garage panel back.
    for (const char* type : {"I", "C", "F", "L", "I"}) {
        SCOPED_TRACE(type);
        EnterControl("dblcbOwner1Type");
        Choose("dblcbOwner1Type", type);
        QTest::keyClick(Control("dblcbOwner1Type"), Qt::Key_Tab);
        Settle();
        dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsOwnerSheet")));
        Settle();
        ExpectFullSize(Control("pnlOwnerMail"));
        ExpectFullSize(Control("pnlOwnerRes"));
        const bool lease = QLatin1String(type) == QLatin1String("L");
        if (lease) {
            // isHidden() tells that the panel itself was hidden. A failed isVisible() would prove
            // less, since it also fails when only the page is out of sight.
            EXPECT_TRUE(Control("pnlOwnerGarage")->isHidden());
            dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsLesseeSheet")));
            Settle();
            ExpectFullSize(Control("pnlLesseeGarage"));
        } else {
            ExpectFullSize(Control("pnlOwnerGarage"));
        }
    }
    EXPECT_TRUE(m_prompts->Texts().isEmpty()) << AskedTexts();

    // An individual's address is typed once Update Address is checked, and stored.
    dlg.pgcRegiEnt->setCurrentWidget(dlg.Form().Page(QStringLiteral("tsOwnerSheet")));
    Settle();
    auto* update = qobject_cast<QCheckBox*>(Control("dbchOwnerUpdateAddress"));
    ASSERT_TRUE(update->isEnabled());
    // The click goes near the left edge, where the box is drawn; the middle of a wide check box
    // can lie beyond its label and not toggle it.
    QTest::mouseClick(update, Qt::LeftButton, {}, QPoint(5, update->height() / 2));
    Settle();
    ASSERT_TRUE(Control("odsfOwnerAddr1")->isEnabled());
    EnterControl("odsfOwnerAddr1");
    QTest::keyClicks(Control("odsfOwnerAddr1"), QStringLiteral("1 main st"));
    EnterControl("odsfOwnGarAddr1");
    QTest::keyClicks(Control("odsfOwnGarAddr1"), QStringLiteral("9 barn rd"));
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    Settle();
    // Both addresses end up in this one column, in capitals although typed in small letters. Only
    // their presence is checked, not the layout around them.
    const QString addresses = Value("Section9");
    EXPECT_TRUE(addresses.contains(QLatin1String("1 MAIN ST"))) << addresses.toStdString();
    EXPECT_TRUE(addresses.contains(QLatin1String("9 BARN RD"))) << addresses.toStdString();
}

// --- the status panel -------------------------------------------------------------------

TEST_F(RegEntryDlgControlsTests, TheDealerNumberTakesDigitsOnly)
{
    SetCompanyType(QStringLiteral("L"));
    AddRegistration(QStringLiteral("C0001"), {{"DealerSale", "D"}, {"DealerSaleNbr", QVariant()}});
    TfrmRegEntryDlg& dlg = Show();
    dlg.odsfDealerNbr->setFocus(Qt::OtherFocusReason);
    Settle();
    // Beeps made while the window opened are left out by counting from here.
    const int before = m_prompts->Beeps();
    // The digits 1, 2 and 3 pass; "a" and "-" are each refused with a beep, which gives "123" and
    // two beeps.
    QTest::keyClicks(dlg.odsfDealerNbr, QStringLiteral("12a-3"));
    EXPECT_EQ(dlg.odsfDealerNbr->text(), "123");
    EXPECT_EQ(m_prompts->Beeps() - before, 2);
}

// --- display-only fields ----------------------------------------------------------------

TEST_F(RegEntryDlgControlsTests, DisplayOnlyFieldsLookSoAndTheFeesAreNotTabbedInto)
{
    AddRegistration(QStringLiteral("C0001"), {{"PlateTypeKELB", "CON"}, {"PlateNo", QVariant()}});
    TfrmRegEntryDlg& dlg = Show();
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Despite its name this is the Base colour, the background of an ordinary input.
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (const char* fee : {"odnfTitleFee", "odnfRegtFee", "odnfTaxableAmt"}) {
        SCOPED_TRACE(fee);
        // Tests the Tab bit alone, so a fee field may still take the focus by a click.
        EXPECT_FALSE(Control(fee)->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(Control(fee)->palette().color(QPalette::Base), face);
    }
    // The sales tax must merely differ from an ordinary input; its exact colour is left open.
    EXPECT_NE(Control("odnfSalesTax")->palette().color(QPalette::Base), window);
    // Tab passes the two display-only fees.
    EnterControl("odnfSalesPrice");
    QTest::keyClick(Control("odnfSalesPrice"), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Focused(), "odnfFees");

    // The plate number of a New Issue comes from stock: read-only and painted so, but
    // entered (entering it looks for a plate).
    QWidget* plate = Control("odsfPlateNo");
    EXPECT_EQ(plate->palette().color(QPalette::Base), face);
    EXPECT_TRUE(plate->focusPolicy() & Qt::TabFocus);
    // The counts below run on from this point without another clearing: 1 after the first entry,
    // still 1 after the second, 2 once the plate type has changed.
    m_prompts->Clear();
    EnterControl("odsfPlateNo");
    QTest::keyClicks(plate, QStringLiteral("123"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(plate)->text(), QString());
    EXPECT_EQ(NoStockMessages(), 1) << AskedTexts();
    // Entering it again tells nothing new; another plate type without stock tells again.
    EnterControl("odsfDOT");
    EnterControl("odsfPlateNo");
    EXPECT_EQ(NoStockMessages(), 1) << AskedTexts();
    EnterControl("dblcbPlateType");
    Choose("dblcbPlateType", "LVN");
    EnterControl("odsfPlateNo");
    EXPECT_EQ(NoStockMessages(), 2) << AskedTexts();
    EnterControl("odsfDOT");
    EnterControl("odsfPlateNo");
    EXPECT_EQ(NoStockMessages(), 2) << AskedTexts();
    dlg.btnCancelClick();
}

// --- the mouse wheel --------------------------------------------------------------------

TEST_F(RegEntryDlgControlsTests, TheWheelOverAComboTheClerkIsNotInScrollsThePage)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehTransmission", "A"}});
    TfrmRegEntryDlg& dlg = Show();
    // The low height makes the page taller than its view; without a scroll range the wheel would
    // have nothing to move, which the assertion on the maximum guards.
    dlg.resize(900, 260);
    EnterControl("odsfVehVIN");
    auto* scroll = dlg.Form().Page(QStringLiteral("tsVehicleSheet"))->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    auto* combo = qobject_cast<QComboBox*>(Control("dblcbVehTransmission"));
    const int index = combo->currentIndex();
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    auto wheel = [&](QWidget* target) {
        // An angle of -120 is one notch towards the user, which scrolls down or picks the next
        // item.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent straight to the target, whatever lies under the real pointer. A wheel event that a
        // widget ignores is passed on to its parents.
        QApplication::sendEvent(target, &event);
        Settle();
    };
    wheel(combo);
    EXPECT_EQ(combo->currentIndex(), index);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(Focused(), "odsfVehVIN");
    EXPECT_EQ(Value("VehTransmission"), "A");
    // In the combo the wheel chooses as usual.
    EnterControl("dblcbVehTransmission");
    wheel(combo);
    // Holds only if a selectable item follows the one for "A" in the list.
    EXPECT_NE(combo->currentIndex(), index);
    // The sale type of the status panel stands on no page: the wheel leaves it alone.
    const int sale = dlg.dblcbSaleType->currentIndex();
    wheel(dlg.dblcbSaleType);
    EXPECT_EQ(dlg.dblcbSaleType->currentIndex(), sale);
    EXPECT_EQ(Focused(), "dblcbVehTransmission");
}

// --- code lists -------------------------------------------------------------------------

TEST_F(RegEntryDlgControlsTests, ListsHoldEachTextOnceInTheOrderOfTheirTextsUnlessTheRowsHaveTheirOwn)
{
    AddRegistration(QStringLiteral("C0001"), {{"VehType", "PS"}, {"VehBody", "VN"}});
    TfrmRegEntryDlg& dlg = Show();
    for (const char* combo : {"dblcbVehBody", "dblcbOwnGarState", "dblcbVehPrimColor", "dblcbVehRegtType"}) {
        SCOPED_TRACE(combo);
        const QStringList texts = ItemTexts(combo);
        EXPECT_FALSE(texts.isEmpty());
        // A set drops repeats, so the sizes agree only when each text is unique: A, B, B would
        // give 2 against 3.
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(u'|').toStdString();
    }
    // Lists shown by their texts stand in the order of those texts.
    for (const char* combo : {"dblcbOwnGarState", "dblcbVehPrimColor", "dblcbVehBody", "dblcbVehMake", "dblcbPlateType"}) {
        SCOPED_TRACE(combo);
        const QStringList texts = ItemTexts(combo);
        QStringList sorted = texts;
        // Sorted without regard to case, so the expected order does not put capitals ahead of
        // small letters.
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(texts, sorted);
    }
    // The odometer codes keep their own order.
    QStringList codes;
    db::Query* odometer = dmPELLOXTbls->qryOdoCode();
    // The expected order is that of the query's own rows, read from the first to the end; this
    // leaves the query's cursor at the end.
    for (odometer->First(); !odometer->Eof(); odometer->Next())
        codes << odometer->FieldByName(QStringLiteral("Description"))->AsString();
    // Without this, two empty lists would count as equal.
    EXPECT_FALSE(codes.isEmpty());
    EXPECT_EQ(ItemTexts("dblcbOdomCode"), codes);
    // The row's body code keeps its item.
    EXPECT_EQ(dlg.Form().Value(QStringLiteral("dblcbVehBody")), "VN");
    EXPECT_EQ(qobject_cast<QComboBox*>(Control("dblcbVehBody"))->currentText().section(u'|', 0, 0), "VAN");
}

} // namespace
