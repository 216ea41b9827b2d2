/*
 * Makes the entry dialog this helper's Qt parent and keeps a reference.
 */
#include "TRegEntryPicks.h"

#include "TfrmRegEntryDlg.h"

TRegEntryPicks::TRegEntryPicks(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryPicks::RegisterHandlers()
{
}
