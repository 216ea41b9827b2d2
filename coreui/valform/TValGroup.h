#pragma once
// A validation group: a list of validated controls with a valid flag that is true only
// while every item is valid. A group belongs to its owner (normally the form) and may be
// listed by a master group, which it keeps up to date as its flag changes.
//
//   auto* group = new TValGroup(form);
//   TValControlItem* item = group->Controls()->Add();
//   item->SetControl(edtName);
//   item->SetRequired(true);
//   group->OnValChange = [&](QObject*, bool valid) { btnOk->setEnabled(valid); };

#include "TValControlList.h"
#include "ValTypes.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TValMasterGroup;

class TValGroup : public QObject {
    Q_OBJECT

public:
    explicit TValGroup(QObject* owner = nullptr);
    ~TValGroup() override;

    TValControlList* Controls() const { return m_controls.get(); }

    // True by default. Enabling validates the group and passes the result to the master
    // group; disabling makes the group valid (and updates the master group when that
    // changed its flag). Either way OnSetEnabled is then told the new value. Setting the
    // same value again does nothing.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    // The group's valid flag (false until the first check).
    bool Valid() const { return m_valid; }
    // The master group that lists this group, if any.
    TValMasterGroup* MasterGroup() const;

    // Validates every item (colouring each; all of them, not only up to the first
    // invalid one) and returns the group's flag; a disabled group is valid and checks
    // nothing. OnValChange is told the result when the group is enabled.
    bool Validate();

    // Updates the group after one item's flag became itemValid: when the group is
    // enabled and the flag differs from the group's, the group is checked again from the
    // items' stored flags; a change reaches OnValChange and the master group.
    void ItemChanged(bool itemValid);

    // May overrule a true result of a check from the items' flags.
    TGroupValEvent OnGroupValidateAction;
    // Told the new enabled flag.
    TValChgEvent OnSetEnabled;
    // Told the group's valid flag (see Validate and ItemChanged).
    TValChgEvent OnValChange;

private:
    friend class TValGroupItem;

    // The flag the items' stored flags give, offered to OnGroupValidateAction when true.
    bool Recheck();
    // Checks again from the items' flags and reports a change.
    void RecheckState();
    void StoreValid(bool valid);
    void SetMasterGroup(TValMasterGroup* master);

    std::unique_ptr<TValControlList> m_controls;
    bool m_enabled = true;
    bool m_valid = false;
    QPointer<TValMasterGroup> m_masterGroup;
};
