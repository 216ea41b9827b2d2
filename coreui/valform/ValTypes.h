#pragma once
// Types shared by the validating form, its groups and their items: the status of one
// validated control, the Tab directions an item can take over, and the event types.

#include <QtGlobal>
#include <functional>

class QObject;
class QWidget;
class TValControlItem;

// Validation status of one control (one byte). Every status but vsInvalid counts as
// valid. A value outside the four is possible and is reported when colouring.
enum TValStatus : quint8 {
    vsValid = 0,    // filled in correctly
    vsInvalid = 1,  // missing or wrong
    vsOptional = 2, // the item's Validate is off
    vsDisabled = 3, // the control is disabled and its check is not forced
};

// For which Tab direction an item's OnValTab is asked.
enum TValTabEvent { vteNone, vteForward, vteBackward, vteBoth };

// Decides the status of an item's control; Valid comes in as vsInvalid.
using TValidateEvent = std::function<void(TValControlItem* sender, QWidget* target, TValStatus& valid)>;
// May take over a Tab in the given direction by answering Done.
using TValTabNotifyEvent = std::function<void(QObject* sender, TValTabEvent eventType, bool& done)>;
// Told a new valid flag (or, for OnSetEnabled, the new enabled flag).
using TValChgEvent = std::function<void(QObject* sender, bool valid)>;
// May overrule a group's or master group's valid result.
using TGroupValEvent = std::function<void(QObject* sender, bool& valid)>;
