#pragma once
// One group listed by a TValMasterGroup.

#include "TkelbCollectionItem.h"
#include "ValTypes.h"

#include <QPointer>

class TValGroup;
class TValMasterGroup;

class TValGroupItem : public TkelbCollectionItem {
    Q_OBJECT

public:
    explicit TValGroupItem(TkelbCollection* collection);
    ~TValGroupItem() override;

    // The name when set, else the class name.
    QString GetDisplayName() const override;

    // The listed group's Enabled (false without a group); not a flag of the item's own.
    bool Enabled() const;
    void SetEnabled(bool value);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // The listed group; it learns that the master group lists it.
    TValGroup* ValControlGroup() const;
    void SetValControlGroup(TValGroup* group);

    // Off makes the group count as valid for the master group (optional). Setting it
    // checks the group and then the master group again at once.
    bool Validate() const { return m_validate; }
    void SetValidate(bool value);

    // Held for descendants; nothing here calls it.
    TGroupValEvent OnValidate;

    // The master group whose list holds this item.
    TValMasterGroup* MasterGroup() const;
    // The group's flag as the master group counts it.
    bool CountsValid() const;

private:
    QPointer<TValGroup> m_group;
    QString m_name;
    bool m_validate = true;
};
