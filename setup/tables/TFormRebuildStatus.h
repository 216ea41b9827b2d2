#pragma once
// The window shown while a table is rebuilt ("TUtility Rebuild"): the data gauge and the
// line of packed records.

#include <QDialog>

class QLabel;
class TMeter;

class TFormRebuildStatus : public QDialog {
    Q_OBJECT

public:
    explicit TFormRebuildStatus(QWidget* parent = nullptr);

    TMeter* Meter() const { return m_meter; }
    QLabel* LabelNumPacked() const { return m_labelNumPacked; }

private:
    TMeter* m_meter;
    QLabel* m_labelNumPacked;
};
