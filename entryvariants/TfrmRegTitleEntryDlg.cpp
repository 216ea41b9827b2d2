#include "TfrmRegTitleEntryDlg.h"

#include "RegTitleEntryFormDef.h"
#include "TitleEntryWiring.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<TfrmRegTitleEntryDlg>& CurrentDialog()
{
    static QPointer<TfrmRegTitleEntryDlg> dialog;
    return dialog;
}
} // namespace

TfrmRegTitleEntryDlg::TfrmRegTitleEntryDlg(QWidget* parent)
    : TfrmRegEntryDlg(RegTitleEntryFormDef(), TRegEntryFamily::TitleOnly, parent)
{
    CurrentDialog() = this;
}

TfrmRegTitleEntryDlg::~TfrmRegTitleEntryDlg()
{
    if (CurrentDialog() == this)
        CurrentDialog() = nullptr;
}

TfrmRegTitleEntryDlg* TfrmRegTitleEntryDlg::Current()
{
    return CurrentDialog();
}

void TfrmRegTitleEntryDlg::closeEvent(QCloseEvent* event)
{
    TfrmRegEntryDlg::closeEvent(event);
    if (event->isAccepted() && CurrentDialog() == this)
        CurrentDialog() = nullptr;
}

std::optional<TEntryRowKey> TfrmRegTitleEntryDlg::RunNewWizard()
{
    // The wizard stores the new row as a title from its first post.
    return RunTitleWizard();
}
