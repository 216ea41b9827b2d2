#pragma once
// "Update Inventory": changes the status of a run of items within one location range.

#include "InvRunDialog.h"

class QProgressBar;

class TfrmInvLocInput : public TInvRunDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 313;

    TfrmInvLocInput(QWidget* parent, int locMasterId, QProgressBar* progress);

    QComboBox* dblcbInvStatus = nullptr;

private:
    void cmdOKClick();

    QProgressBar* m_progress;
};
