#pragma once
// The error list ("Verify"): the findings of the last verify from the work folder's error
// table, read only, in red.

#include <QDialog>

class QTableWidget;

class TfrmErrorList : public QDialog {
    Q_OBJECT

public:
    TfrmErrorList(const QString& errorTablePath, QWidget* parent = nullptr);

    QTableWidget* Grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};
