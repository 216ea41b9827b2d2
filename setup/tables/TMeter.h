#pragma once
// The gauge of the verify, rebuild and overnight windows: a horizontal bar from 0 to 100
// with the percentage written in it ("%d%%").

#include <QColor>
#include <QWidget>

class TMeter : public QWidget {
    Q_OBJECT

public:
    explicit TMeter(QWidget* parent = nullptr);

    int Progress() const { return m_progress; }
    // Kept between 0 and 100; repaints.
    void SetProgress(int value);
    // The text written in the bar.
    QString Text() const;
    void SetForeColor(const QColor& color) { m_foreColor = color; }
    void SetBackColor(const QColor& color) { m_backColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_progress = 0;
    QColor m_foreColor = Qt::blue;
    QColor m_backColor;
};
