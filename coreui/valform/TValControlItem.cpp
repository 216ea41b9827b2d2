/*
 * Turns a control's state into a status, a colour and a valid flag. ValidateItem takes the status
 * from CheckStatus, paints through the form found above the group, stores the flag and then
 * reports to the group. The tie from control back to item is a dynamic property that SetControl
 * writes, Unlink clears and ItemOf reads.
 */
#include "TValControlItem.h"

#include "TValForm.h"
#include "TValGroup.h"
#include "TkelbCollection.h"

#include <QVariant>
#include <optional>

namespace {

// The dynamic property by which a control points at its item.
constexpr const char* ItemLinkProperty = "valControlItem";

// The characters that do not count as filling a control in.
bool IsFillerCharacter(QChar c)
{
    return c == u' ' || c == u'/' || c == u'$' || c == u',' || c == u'.' || c == u'0';
}

// The text a control shows: the current text of a combo box, the plain text of a text
// editor, else the text property (line edits, spin boxes, date edits, buttons, labels).
std::optional<QString> ControlText(const QWidget* control)
{
    // The first of these properties the control has decides; if its value cannot become text, the
    // later ones are not tried.
    for (const char* name : {"currentText", "plainText", "text"}) {
        if (control->metaObject()->indexOfProperty(name) < 0)
            continue;
        const QVariant value = control->property(name);
        if (!value.canConvert<QString>())
            return std::nullopt;
        return value.toString();
    }
    return std::nullopt;
}

} // namespace

TValControlItem::TValControlItem(TkelbCollection* collection) : TkelbCollectionItem(collection) {}

TValControlItem::~TValControlItem()
{
    Unlink();
}

QString TValControlItem::GetDisplayName() const
{
    return m_name.isEmpty() ? TkelbCollectionItem::GetDisplayName() : m_name;
}

void TValControlItem::Unlink()
{
    // Only our own link goes: the control may since have been taken by another item.
    if (m_control && ItemOf(m_control) == this)
        m_control->setProperty(ItemLinkProperty, QVariant());
}

void TValControlItem::SetControl(QWidget* control)
{
    // The old link must go while m_control still names the old control.
    Unlink();
    m_control = control;
    if (!control)
        return;
    if (m_name.isEmpty())
        m_name = control->objectName();
    control->setProperty(ItemLinkProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

void TValControlItem::SetName(const QString& name)
{
    m_name = (name.isEmpty() && m_control) ? m_control->objectName() : name;
}

void TValControlItem::SetValidate(bool value)
{
    m_validate = value;
    ValidateItem(true, true);
}

bool TValControlItem::TakesTab(TValTabEvent direction) const
{
    return OnValTab && (m_valTabEvent == direction || m_valTabEvent == vteBoth);
}

TValGroup* TValControlItem::Group() const
{
    return Collection() ? qobject_cast<TValGroup*>(Collection()->Owner()) : nullptr;
}

TValStatus TValControlItem::CheckStatus() const
{
    if (!m_validate)
        return vsOptional;
    QWidget* control = m_control;
    // An item with no control, or whose control has been destroyed, counts as valid.
    if (!control)
        return vsValid;
    if (!control->isEnabled() && !m_forceCheck)
        return vsDisabled;
    // A handler that leaves the status untouched therefore fails the control.
    TValStatus status = vsInvalid;
    if (OnValidate)
        OnValidate(const_cast<TValControlItem*>(this), control, status);
    else
        status = BlankTest(control);
    return status;
}

bool TValControlItem::ValidateItem(bool check, bool notifyGroup)
{
    if (!check)
        return m_valid;

    const TValStatus status = CheckStatus();
    TValGroup* group = Group();
    if (m_control && group)
        if (TValForm* form = TValForm::FormOf(group))
            form->ColorValControl(status, m_control);

    // Optional and disabled controls count as valid too; only vsInvalid clears the flag.
    const bool valid = status != vsInvalid;
    if (valid != m_valid) {
        m_valid = valid;
        if (OnValChange)
            OnValChange(this, valid);
    }
    // The group hears of each check made with notifyGroup, even when the flag stayed the same.
    if (notifyGroup && group)
        group->ItemChanged(m_valid);
    return m_valid;
}

TValControlItem* TValControlItem::ItemOf(const QWidget* control)
{
    if (!control)
        return nullptr;
    return qobject_cast<TValControlItem*>(control->property(ItemLinkProperty).value<QObject*>());
}

TValStatus TValControlItem::BlankTest(const QWidget* control)
{
    const std::optional<QString> text = control ? ControlText(control) : std::nullopt;
    if (!text)
        return vsInvalid;
    // One character outside the filler set is enough: "0.00" runs through to vsInvalid, while
    // "10.00" stops at the 1 and is valid.
    for (const QChar c : *text)
        if (!IsFillerCharacter(c))
            return vsValid;
    return vsInvalid;
}
