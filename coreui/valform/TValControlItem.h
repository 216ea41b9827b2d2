#pragma once
// One validated control of a TValGroup. The item decides the control's status (through
// OnValidate, or by the blank test when none is set), has the control coloured by its
// form, keeps the control's valid flag and tells its group when the flag changes.
//
// While an item holds a control, the control carries a link back to the item (see
// ItemOf); that is how the form finds the item of the focused control. A control
// without the link has no item.

#include "TkelbCollectionItem.h"
#include "ValTypes.h"

#include <QPointer>
#include <QWidget>

class TValGroup;

class TValControlItem : public TkelbCollectionItem {
    Q_OBJECT

public:
    explicit TValControlItem(TkelbCollection* collection);
    ~TValControlItem() override;

    // The name when set, else the class name.
    QString GetDisplayName() const override;

    // The validated control. Setting it unlinks the previous control, takes the new
    // control's name when Name is empty and links the new control to this item.
    QWidget* Control() const { return m_control; }
    void SetControl(QWidget* control);

    // Check the control even while it is disabled.
    bool ForceCheck() const { return m_forceCheck; }
    void SetForceCheck(bool value) { m_forceCheck = value; }

    // Display name; set empty, it becomes the control's name.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name);

    // Tab may not leave the control while it is invalid.
    bool Required() const { return m_required; }
    void SetRequired(bool value) { m_required = value; }

    // Off makes the status optional. Setting it checks the item again at once and
    // updates the group.
    bool Validate() const { return m_validate; }
    void SetValidate(bool value);

    // For which Tab direction OnValTab is asked.
    TValTabEvent ValTabEvent() const { return m_valTabEvent; }
    void SetValTabEvent(TValTabEvent value) { m_valTabEvent = value; }

    // Decides the status; without it the blank test decides.
    TValidateEvent OnValidate;
    // Told the new valid flag whenever it changes.
    TValChgEvent OnValChange;
    // May take over a Tab (see ValTabEvent).
    TValTabNotifyEvent OnValTab;

    // The valid flag of the last check (false before the first).
    bool Valid() const { return m_valid; }
    // True when OnValTab is to be asked for a Tab in this direction.
    bool TakesTab(TValTabEvent direction) const;
    // The group whose list holds this item.
    TValGroup* Group() const;

    // Without the check flag, returns the stored valid flag. With it, works out the
    // status, has the control coloured, stores the new flag (telling OnValChange when it
    // changed) and, with the notify flag, updates the group's state. Returns the flag.
    bool ValidateItem(bool check, bool notifyGroup);

    // The item a control is linked to, or nullptr.
    static TValControlItem* ItemOf(const QWidget* control);
    // The blank test: the control's text without spaces, "/", "$", ",", "." and "0" is
    // empty (a zero amount, an empty date, a lone zero) gives vsInvalid, anything else
    // vsValid; a control whose text cannot be read gives vsInvalid.
    static TValStatus BlankTest(const QWidget* control);

private:
    TValStatus CheckStatus() const;
    void Unlink();

    QPointer<QWidget> m_control;
    QString m_name;
    bool m_forceCheck = false;
    bool m_required = false;
    bool m_validate = true;
    TValTabEvent m_valTabEvent = vteNone;
    bool m_valid = false;
};
