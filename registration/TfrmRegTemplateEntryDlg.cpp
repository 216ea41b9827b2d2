/*
 * An empty shell so far: the constructor does nothing beyond setting the title.
 */
#include "TfrmRegTemplateEntryDlg.h"

TfrmRegTemplateEntryDlg::TfrmRegTemplateEntryDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Registration Template Entry"));
}

TfrmRegTemplateEntryDlg::~TfrmRegTemplateEntryDlg() = default;
