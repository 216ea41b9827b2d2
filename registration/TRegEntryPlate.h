#pragma once
// (being built)

#include <QObject>

class TfrmRegEntryDlg;

class TRegEntryPlate : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog (its parent).
    explicit TRegEntryPlate(TfrmRegEntryDlg& dialog);

    // Binds the handlers with the dialog's form.
    void RegisterHandlers();

private:
    TfrmRegEntryDlg& m_dialog;
};
