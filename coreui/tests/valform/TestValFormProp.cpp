/*
 * Checks the component that holds a form's colours and key settings and copies them to its owner
 * when Loaded is called. Loaded accepts a validating form as the direct owner and throws
 * ENotValForm for the other owners tried here.
 */
#include "ValFormTest.h"

#include "valform/TValFormProp.h"

#include <QApplication>

namespace {

using ValFormPropTest = ValFormTest;

TEST_F(ValFormPropTest, LoadedCopiesTheSettingsIntoTheForm)
{
    TValForm form;
    // Until a TValFormProp sets them the colours are black and no jump is made.
    EXPECT_EQ(form.ColorValid(), QColor(Qt::black));
    EXPECT_EQ(form.ColorInvalid(), QColor(Qt::black));
    EXPECT_TRUE(form.EnterToTab());
    EXPECT_FALSE(form.ValidationJump());

    auto* prop = new TValFormProp(&form);
    const QPalette system = QApplication::palette();
    EXPECT_EQ(prop->ColorValid(), system.color(QPalette::Button));
    EXPECT_EQ(prop->ColorInvalid(), system.color(QPalette::Base));
    EXPECT_EQ(prop->ColorOptional(), system.color(QPalette::Button));
    EXPECT_EQ(prop->ColorDisabled(), system.color(QPalette::Button));
    EXPECT_TRUE(prop->EnterToTab());
    EXPECT_TRUE(prop->ValidationJump());

    prop->Loaded();
    EXPECT_EQ(form.ColorValid(), system.color(QPalette::Button));
    EXPECT_EQ(form.ColorInvalid(), system.color(QPalette::Base));
    EXPECT_TRUE(form.ValidationJump());

    // The four colours differ from one another, so a setting copied into the wrong place would
    // show. Loaded may run a second time and replaces what the first run copied.
    prop->SetColorValid(Qt::green);
    prop->SetColorInvalid(Qt::red);
    prop->SetColorOptional(Qt::yellow);
    prop->SetColorDisabled(Qt::darkGray);
    prop->SetEnterToTab(false);
    prop->SetValidationJump(false);
    prop->Loaded();
    EXPECT_EQ(form.ColorValid(), QColor(Qt::green));
    EXPECT_EQ(form.ColorInvalid(), QColor(Qt::red));
    EXPECT_EQ(form.ColorOptional(), QColor(Qt::yellow));
    EXPECT_EQ(form.ColorDisabled(), QColor(Qt::darkGray));
    EXPECT_FALSE(form.EnterToTab());
    EXPECT_FALSE(form.ValidationJump());
}

TEST_F(ValFormPropTest, AnOwnerThatIsNotAValidatingFormIsRefused)
{
    // Getting past Loaded means that nothing was thrown, so the next line records a failure and
    // names the owner. The other owners are still tried after that.
    const auto expectRefused = [](TValFormProp& prop, const char* owner) {
        try {
            prop.Loaded();
            ADD_FAILURE() << "Loaded accepted the owner " << owner;
        } catch (const ENotValForm& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("validating form"))) << owner;
        }
    };
    QDialog dialog;
    // The dialog owns this object and frees it, so the test does not delete it.
    expectRefused(*new TValFormProp(&dialog), "dialog");
    QObject plain;
    expectRefused(*new TValFormProp(&plain), "object");
    TValFormProp orphan(nullptr);
    expectRefused(orphan, "none");

    // Inside a child widget of a validating form it is misplaced too, and the form keeps
    // its own settings.
    TValForm form;
    auto* panel = new QWidget(&form);
    // The direct owner is the panel, and Loaded does not look further up to find the form around
    // it. The green set next must not reach that form.
    auto* prop = new TValFormProp(panel);
    prop->SetColorValid(Qt::green);
    expectRefused(*prop, "panel");
    EXPECT_EQ(form.ColorValid(), QColor(Qt::black));
}

} // namespace
