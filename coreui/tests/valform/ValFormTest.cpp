/*
 * Builds the form of line edits that the validation tests drive, with helpers that read colours
 * and send keys. The constructor makes the edits with their group items, then the button, then the
 * property object, whose Loaded call follows its settings. The focus helpers need an active
 * window, which ShowActive waits for.
 */
#include "ValFormTest.h"

#include "valform/TValFormProp.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

EntryForm::EntryForm(const QStringList& names)
{
    auto* layout = new QVBoxLayout(this);
    m_group = new TValGroup(this);
    for (const QString& name : names) {
        // Qt's default Tab order follows creation, so edits are made in the order of names.
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        layout->addWidget(edit);
        m_edits[name] = edit;
        m_group->Controls()->Add()->SetControl(edit);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(m_ok);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { ++m_okClicks; });

    auto* prop = new TValFormProp(this);
    prop->SetColorValid(ValidColour);
    prop->SetColorInvalid(InvalidColour);
    prop->SetColorOptional(OptionalColour);
    prop->SetColorDisabled(DisabledColour);
    prop->SetValidationJump(false);
    prop->Loaded();
}

void EntryForm::ShowActive()
{
    show();
    activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(this));
}

QColor BaseColour(const QWidget* control)
{
    return control->palette().color(QPalette::Base);
}

QString FocusedName()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("<none>");
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = QApplication::focusWidget();
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}
