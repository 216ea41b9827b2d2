#pragma once
// A master group lists validation groups; its flag is true only while every enabled
// group it lists is valid (a group whose entry has Validate off counts as valid). On a
// TValForm the first master group decides what the form validates when it is shown.

#include "TValGroupList.h"
#include "ValTypes.h"

#include <QObject>
#include <memory>

class TValMasterGroup : public QObject {
    Q_OBJECT

public:
    explicit TValMasterGroup(QObject* owner = nullptr);
    ~TValMasterGroup() override;

    TValGroupList* ValGroups() const { return m_groups.get(); }

    // The master group's valid flag (false until the first check).
    bool Valid() const { return m_valid; }

    // Full validation: validates every enabled group listed, sets the flag from them
    // and tells OnValChange. Returns the flag.
    bool Validate();

    // Updates the master group after a listed group's flag became groupValid: when it
    // differs from the master's flag, the master is checked again from the enabled
    // groups' flags; a change reaches OnValChange.
    void GroupChanged(bool groupValid);

    // May overrule a true result of a check from the groups' flags.
    TGroupValEvent OnGroupValidateAction;
    // Told the master group's valid flag.
    TValChgEvent OnValChange;

private:
    friend class TValGroupItem;

    void RecheckState();

    std::unique_ptr<TValGroupList> m_groups;
    bool m_valid = false;
};
