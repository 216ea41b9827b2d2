#pragma once
// Base of the data-entry forms that validate as the clerk moves through them.
//
// Keys: Enter moves to the next control like Tab (Shift+Enter like Shift+Tab), except on
// a push button, which Enter presses. Tab leaves a control only when the control's item
// lets it: the item's OnValTab may take the Tab over, and a Required item that is
// invalid keeps the focus. With ValidationJump on, every Tab (and the form's first
// activation) is followed by a jump over the valid fields to the next invalid one.
// The form sees the keys of its controls before they do (an event filter on the
// application that picks out this window's key presses); a control that takes Tab or
// Enter itself (a text editor, a grid moving between its cells) keeps them.
//
// Showing the form validates its groups: the first master group it owns, else every
// group it owns. Each validated control is painted in the colour of its status.
//
// The colours are black and ValidationJump is off until a TValFormProp sets them.

#include "ValTypes.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QKeyEvent;
class TValMasterGroup;

class TValForm : public QDialog {
    Q_OBJECT

public:
    explicit TValForm(QWidget* parent = nullptr);
    ~TValForm() override;

    // The TValForm an object belongs to: the object itself or its nearest ancestor.
    static TValForm* FormOf(const QObject* object);

    // Paints the control for the status: background (QPalette::Base) in the status's
    // colour, drawn flat for vsDisabled. Another value shows "Status = " and the
    // number; a failure shows "Error in TValForm.ColorValControl!".
    void ColorValControl(TValStatus status, QWidget* control);

    // Moves the focus from the focused control in the Tab direction past every control
    // whose item is valid (and whose OnValTab does not answer Done for the direction),
    // stopping on the first invalid one or the first control without an item. Backward
    // only when backward jumps are allowed.
    void JumpToNextInvalid(bool forward);
    // True while a jump runs.
    bool Jumping() const { return m_jumping; }

    QColor ColorValid() const { return m_colorValid; }
    void SetColorValid(const QColor& color) { m_colorValid = color; }
    QColor ColorInvalid() const { return m_colorInvalid; }
    void SetColorInvalid(const QColor& color) { m_colorInvalid = color; }
    QColor ColorOptional() const { return m_colorOptional; }
    void SetColorOptional(const QColor& color) { m_colorOptional = color; }
    QColor ColorDisabled() const { return m_colorDisabled; }
    void SetColorDisabled(const QColor& color) { m_colorDisabled = color; }

    bool EnterToTab() const { return m_enterToTab; }
    void SetEnterToTab(bool value) { m_enterToTab = value; }
    bool ValidationJump() const { return m_validationJump; }
    void SetValidationJump(bool value) { m_validationJump = value; }
    bool ValidateOnShow() const { return m_validateOnShow; }
    void SetValidateOnShow(bool value) { m_validateOnShow = value; }
    bool BackwardJumps() const { return m_backwardJumps; }
    void SetBackwardJumps(bool value) { m_backwardJumps = value; }

    // Where Tab (Shift+Tab) goes whatever the focused control, while the target is
    // enabled and visible.
    QWidget* ForwardTabTarget() const { return m_forwardTabTarget; }
    void SetForwardTabTarget(QWidget* control) { m_forwardTabTarget = control; }
    QWidget* BackwardTabTarget() const { return m_backwardTabTarget; }
    void SetBackwardTabTarget(QWidget* control) { m_backwardTabTarget = control; }

    // The master group found when the form was last shown.
    TValMasterGroup* MasterGroup() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool DialogKey(QWidget* focused, const QKeyEvent& key);
    void TabKey(QWidget* focused, bool forward);
    void ValidateGroups();
    void FirstActivation();
    // The next control the Tab order reaches from the widget, nullptr when none.
    QWidget* NextTabControl(QWidget* from, bool forward) const;
    // Runs a handler step; an error is shown as the program shows errors, never let
    // out into the event loop.
    template <typename Step>
    void Guarded(Step step);

    QColor m_colorValid = Qt::black;
    QColor m_colorInvalid = Qt::black;
    QColor m_colorOptional = Qt::black;
    QColor m_colorDisabled = Qt::black;
    bool m_enterToTab = true;
    bool m_validationJump = false;
    bool m_validateOnShow = true;
    bool m_backwardJumps = false;
    bool m_firstActivation = true;
    bool m_jumping = false;
    QPointer<QWidget> m_forwardTabTarget;
    QPointer<QWidget> m_backwardTabTarget;
    QPointer<TValMasterGroup> m_masterGroup;
};
