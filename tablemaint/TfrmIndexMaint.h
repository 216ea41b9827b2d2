#pragma once
// The index window ("Check & Regen Indexes" and the table's path): a status list and the
// check and regenerate buttons.

#include <QDialog>

#include <memory>

class QListWidget;
class TIndexMaintenance;

class TfrmIndexMaint : public QDialog {
    Q_OBJECT

public:
    // Raises ETUtilityError when the table cannot be taken.
    TfrmIndexMaint(const QString& tablePath, QWidget* parent = nullptr);
    ~TfrmIndexMaint() override;

    QListWidget* StatusList() const { return m_status; }

private:
    void AddLine(const QString& line);
    void Run(void (TIndexMaintenance::*step)());

    std::unique_ptr<TIndexMaintenance> m_rules;
    QListWidget* m_status;
};
