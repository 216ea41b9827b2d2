/*
 * Derives a group's flag in two ways: Validate runs each item's check anew, while Recheck only
 * reads the flags the items already hold. Rechecks end in StoreValid, which tells OnValChange and
 * then the master group, and only on a change. Validate leaves the master group uninformed, so
 * SetEnabled makes that call itself.
 */
#include "TValGroup.h"

#include "TValMasterGroup.h"

TValGroup::TValGroup(QObject* owner) : QObject(owner), m_controls(std::make_unique<TValControlList>(this)) {}

TValGroup::~TValGroup() = default;

void TValGroup::SetEnabled(bool value)
{
    if (m_enabled == value)
        return;
    // Stored before anything else because Validate and the master group's recheck both read it.
    m_enabled = value;
    if (value) {
        Validate();
        if (m_masterGroup)
            m_masterGroup->GroupChanged(m_valid);
    } else if (!m_valid) {
        // A disabled group counts as valid; the master group must not keep counting it
        // as invalid.
        m_valid = true;
        if (m_masterGroup)
            m_masterGroup->GroupChanged(true);
    }
    if (OnSetEnabled)
        OnSetEnabled(this, value);
}

bool TValGroup::Validate()
{
    m_valid = true;
    if (!m_enabled)
        return m_valid;
    for (int i = 0; i < m_controls->Count(); ++i)
        if (!m_controls->Item(i)->ValidateItem(true, false))
            m_valid = false;
    if (OnValChange)
        OnValChange(this, m_valid);
    return m_valid;
}

bool TValGroup::Recheck()
{
    bool valid = true;
    for (int i = 0; i < m_controls->Count() && valid; ++i)
        valid = m_controls->Item(i)->Valid();
    if (valid && OnGroupValidateAction)
        OnGroupValidateAction(this, valid);
    return valid;
}

void TValGroup::StoreValid(bool valid)
{
    if (valid == m_valid)
        return;
    m_valid = valid;
    if (OnValChange)
        OnValChange(this, valid);
    if (m_masterGroup)
        m_masterGroup->GroupChanged(valid);
}

void TValGroup::ItemChanged(bool itemValid)
{
    // An agreeing item cannot alter the result. With the group invalid, one item turning valid
    // needs a rescan, since another may still be invalid.
    if (!m_enabled || itemValid == m_valid)
        return;
    StoreValid(Recheck());
}

void TValGroup::RecheckState()
{
    if (m_enabled)
        StoreValid(Recheck());
}

TValMasterGroup* TValGroup::MasterGroup() const
{
    return m_masterGroup;
}

void TValGroup::SetMasterGroup(TValMasterGroup* master)
{
    m_masterGroup = master;
}
