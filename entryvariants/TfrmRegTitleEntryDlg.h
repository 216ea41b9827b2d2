#pragma once
// "Title Entry": the window in which a clerk edits one title-only transaction (TransType
// "L"), on a cursor of its own (TRegtRow). It is the
// registration entry window (TfrmRegEntryDlg) on the title's page table
// (RegTitleEntryFormDef) and in the title-only family: the same frame, toolbar, handlers
// and life cycle, without lessees, insurance, plate and garage. New runs the title wizard
// and goes on with the new title.
//
// One window at a time, a child window of the main window, created by the transaction
// list for a new title (after the title wizard) or for a row of type "L"; the
// process-wide reference (Current) stands from its creation until it closes.

#include "TfrmRegEntryDlg.h"

class TfrmRegTitleEntryDlg : public TfrmRegEntryDlg {
    Q_OBJECT

public:
    explicit TfrmRegTitleEntryDlg(QWidget* parent = nullptr);
    ~TfrmRegTitleEntryDlg() override;

    // The open title entry window, or null.
    static TfrmRegTitleEntryDlg* Current();

protected:
    std::optional<TEntryRowKey> RunNewWizard() override;
    // A window that closes is no longer the open title window.
    void closeEvent(QCloseEvent* event) override;
};
