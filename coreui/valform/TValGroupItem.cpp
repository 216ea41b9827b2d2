/*
 * Ties a list entry to its group in both directions: the entry points to the group, and the group
 * learns its master. The master is looked up through the collection's owner each time.
 */
#include "TValGroupItem.h"

#include "TValGroup.h"
#include "TValMasterGroup.h"
#include "TkelbCollection.h"

TValGroupItem::TValGroupItem(TkelbCollection* collection) : TkelbCollectionItem(collection) {}

TValGroupItem::~TValGroupItem()
{
    SetValControlGroup(nullptr);
}

QString TValGroupItem::GetDisplayName() const
{
    return m_name.isEmpty() ? TkelbCollectionItem::GetDisplayName() : m_name;
}

TValMasterGroup* TValGroupItem::MasterGroup() const
{
    return Collection() ? qobject_cast<TValMasterGroup*>(Collection()->Owner()) : nullptr;
}

bool TValGroupItem::Enabled() const
{
    return m_group && m_group->Enabled();
}

void TValGroupItem::SetEnabled(bool value)
{
    if (m_group)
        m_group->SetEnabled(value);
}

void TValGroupItem::SetValControlGroup(TValGroup* group)
{
    TValMasterGroup* master = MasterGroup();
    // The back link is cleared only if it still names this master; another master group may have
    // taken the group over since.
    if (m_group && m_group->MasterGroup() == master)
        m_group->SetMasterGroup(nullptr);
    m_group = group;
    if (group)
        group->SetMasterGroup(master);
}

void TValGroupItem::SetValidate(bool value)
{
    m_validate = value;
    if (m_group)
        m_group->RecheckState();
    // Needed even if the group's flag stayed the same, because m_validate alone can change what
    // CountsValid answers.
    if (TValMasterGroup* master = MasterGroup())
        master->RecheckState();
}

bool TValGroupItem::CountsValid() const
{
    return !m_validate || !m_group || m_group->Valid();
}

TValGroup* TValGroupItem::ValControlGroup() const
{
    return m_group;
}
