#include "TfrmRegTitleEntryDlg.h"

#include "RegTitleEntryFormDef.h"
#include "TitleEntryWiring.h"
#include "records/RegtTransTypes.h"
#include "session/SessionState.h"

#include <QCloseEvent>

TfrmRegTitleEntryDlg::TfrmRegTitleEntryDlg(QWidget* parent)
    : TfrmRegEntryDlg(RegTitleEntryFormDef(), TRegEntryFamily::TitleOnly, parent)
{
    SetOpenWindow(RegtEntryDialog::TitleOnly, this);
}

TfrmRegTitleEntryDlg::~TfrmRegTitleEntryDlg()
{
    ClearOpenWindow(RegtEntryDialog::TitleOnly, this);
}

TfrmRegTitleEntryDlg* TfrmRegTitleEntryDlg::Current()
{
    // Only the title window is kept under its class name.
    return static_cast<TfrmRegTitleEntryDlg*>(OpenWindow(RegtEntryDialog::TitleOnly));
}

void TfrmRegTitleEntryDlg::closeEvent(QCloseEvent* event)
{
    TfrmRegEntryDlg::closeEvent(event);
    if (event->isAccepted())
        ClearOpenWindow(RegtEntryDialog::TitleOnly, this);
}

std::optional<TEntryRowKey> TfrmRegTitleEntryDlg::RunNewWizard()
{
    // The wizard stores the new row as a title from its first post.
    return RunTitleWizard();
}
