/*
 * Seeds the four colours from the application palette at construction; Loaded later pushes
 * whatever the setters have left, one way, into the parent.
 */
#include "TValFormProp.h"

#include "TValForm.h"

#include <QApplication>

TValFormProp::TValFormProp(QObject* owner) : QObject(owner)
{
    const QPalette system = QApplication::palette();
    m_colorValid = system.color(QPalette::Button);
    m_colorInvalid = system.color(QPalette::Base);
    m_colorOptional = system.color(QPalette::Button);
    m_colorDisabled = system.color(QPalette::Button);
}

void TValFormProp::Loaded()
{
    // The cast is tested before the first setter runs, so a null or foreign parent raises without
    // a partial copy.
    auto* form = qobject_cast<TValForm*>(parent());
    if (!form)
        throw ENotValForm(QStringLiteral("The owner of a TValFormProp must be a validating form (TValForm)."));
    form->SetColorValid(m_colorValid);
    form->SetColorInvalid(m_colorInvalid);
    form->SetColorOptional(m_colorOptional);
    form->SetColorDisabled(m_colorDisabled);
    form->SetEnterToTab(m_enterToTab);
    form->SetValidationJump(m_validationJump);
}
