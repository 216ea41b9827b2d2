#pragma once
// (being built)

#include <QDialog>

class TfrmRegTemplateEntryDlg : public QDialog {
    Q_OBJECT
public:
    // "Registration Template Entry" on the current row of dmPELLOXRegt->RegtTemplateTbl():
    // a new row (insert state), an opened one (edit state) or one opened read-only
    // (browse state). Shown modally by the template list.
    explicit TfrmRegTemplateEntryDlg(QWidget* parent = nullptr);
    ~TfrmRegTemplateEntryDlg() override;
};
