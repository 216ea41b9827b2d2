#pragma once
// Carries a validating form's colours and keyboard settings. Placed on a TValForm (its
// owner), Loaded hands the six settings to the form; the form that creates it calls
// Loaded once the settings are set. On any other owner Loaded raises ENotValForm.
//
// The defaults paint a field that still needs filling in as an open field (the window
// colour) and every other field in the button-face colour.

#include "ENotValForm.h"

#include <QColor>
#include <QObject>

class TValFormProp : public QObject {
    Q_OBJECT

public:
    explicit TValFormProp(QObject* owner);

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

    // Copies the settings into the owning form; raises ENotValForm when the owner is not
    // a TValForm.
    virtual void Loaded();

private:
    QColor m_colorValid;
    QColor m_colorInvalid;
    QColor m_colorOptional;
    QColor m_colorDisabled;
    bool m_enterToTab = true;
    bool m_validationJump = true;
};
