#pragma once
// "Move Inventory": moves a run of the current location range to another location of the
// company. The dialog remembers the location range as it was when it opened.

#include "InvRunDialog.h"

class TfrmInvMove : public TInvRunDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 335;

    TfrmInvMove(QWidget* parent, int locMasterId);

    QComboBox* cbLocation = nullptr;

private:
    void cmdOKClick();
};
