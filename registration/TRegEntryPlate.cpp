/*
 * Binds this helper's lifetime to the entry dialog, its parent.
 */
#include "TRegEntryPlate.h"

#include "TfrmRegEntryDlg.h"

TRegEntryPlate::TRegEntryPlate(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryPlate::RegisterHandlers()
{
}
