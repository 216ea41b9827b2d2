#pragma once
// The main window: an MDI frame that opens every other window of the program.

#include <QMainWindow>

class QMdiArea;

class TPelloxMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TPelloxMain(QWidget* parent = nullptr);

    QMdiArea* MdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
