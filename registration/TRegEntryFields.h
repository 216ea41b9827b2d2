#pragma once
// (being built)

#include <QObject>

class TfrmRegEntryDlg;

class TRegEntryFields : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryFields(TfrmRegEntryDlg& dialog);

    // Binds the handlers with the dialog's form.
    void RegisterHandlers();

private:
    TfrmRegEntryDlg& m_dialog;
};
