/*
 * Attaches this helper to the entry dialog, its Qt parent.
 */
#include "TRegEntryFields.h"

#include "TfrmRegEntryDlg.h"

TRegEntryFields::TRegEntryFields(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryFields::RegisterHandlers()
{
}
