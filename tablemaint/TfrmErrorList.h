#pragma once
// The error list ("Verify"): the findings of the last verify from the work folder's error
// table, read only, in red.

#include <QDialog>

class QTableView;

class TfrmErrorList : public QDialog {
    Q_OBJECT

public:
    TfrmErrorList(const QString& errorTablePath, QWidget* parent = nullptr);

    QTableView* Grid() const { return m_grid; }

private:
    QTableView* m_grid;
};
