/*
 * Ties this helper to the entry dialog through Qt parentage.
 */
#include "TRegEntryInquiries.h"

#include "TfrmRegEntryDlg.h"

TRegEntryInquiries::TRegEntryInquiries(TfrmRegEntryDlg& dialog) : QObject(&dialog), m_dialog(dialog)
{
}

void TRegEntryInquiries::RegisterHandlers()
{
}
