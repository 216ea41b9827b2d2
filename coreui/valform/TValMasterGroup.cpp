/*
 * Combines the flags of the listed groups, either after validating them afresh or, when a group
 * reports a change, from the flags they hold. Entries with no group or a disabled one are passed
 * over.
 */
#include "TValMasterGroup.h"

#include "TValGroup.h"

TValMasterGroup::TValMasterGroup(QObject* owner) : QObject(owner), m_groups(std::make_unique<TValGroupList>(this)) {}

TValMasterGroup::~TValMasterGroup() = default;

bool TValMasterGroup::Validate()
{
    m_valid = true;
    for (int i = 0; i < m_groups->Count(); ++i) {
        TValGroupItem* item = m_groups->Item(i);
        TValGroup* group = item->ValControlGroup();
        if (!group || !group->Enabled())
            continue;
        // Runs even when the entry has Validate off, so the group's own flag is refreshed;
        // CountsValid then decides whether it matters here.
        group->Validate();
        if (!item->CountsValid())
            m_valid = false;
    }
    if (OnValChange)
        OnValChange(this, m_valid);
    return m_valid;
}

void TValMasterGroup::GroupChanged(bool groupValid)
{
    // While the master is invalid, a further group turning invalid changes nothing, so no scan is
    // made.
    if (groupValid != m_valid)
        RecheckState();
}

void TValMasterGroup::RecheckState()
{
    bool valid = true;
    for (int i = 0; i < m_groups->Count() && valid; ++i) {
        const TValGroupItem* item = m_groups->Item(i);
        if (item->ValControlGroup() && item->ValControlGroup()->Enabled())
            valid = item->CountsValid();
    }
    if (valid && OnGroupValidateAction)
        OnGroupValidateAction(this, valid);
    if (valid == m_valid)
        return;
    m_valid = valid;
    if (OnValChange)
        OnValChange(this, valid);
}
