#pragma once
// The window shown while a table is verified ("TUtility Verify"): a status line, the
// gauges of the header, index and data of the table and of its secondary indexes, the
// secondary index counts and the integrity gauge.

#include <QDialog>

#include <array>

class QLabel;
class TMeter;

class TFormVerifyStatus : public QDialog {
    Q_OBJECT

public:
    explicit TFormVerifyStatus(QWidget* parent = nullptr);

    QLabel* LabelStatus() const { return m_labelStatus; }
    QLabel* LabelZeroOf() const { return m_labelZeroOf; }
    QLabel* LabelOfZero() const { return m_labelOfZero; }
    // Gauges 1 to 7 from the top.
    TMeter* Meter(int number) const;

private:
    QLabel* m_labelStatus;
    QLabel* m_labelZeroOf;
    QLabel* m_labelOfZero;
    std::array<TMeter*, 7> m_meters {};
};
