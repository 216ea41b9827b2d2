#pragma once
// The about box, also the splash window of the start-up: product name, version, notice
// ("... by KELB"), build and a scrolling text, which the lines of PoweredBy.Txt in the
// program folder replace when that file is there.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);

    // The splash form: no OK button, a sizeable tool window without border icons.
    void MakeSplash();

    QStringList ScrollingLines() const { return m_lines; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ScrollStep();
    void FitScrollingText();
    void SetScrollingLines(const QStringList& lines);

    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Build;
    QWidget* m_scrollFrame;
    QLabel* m_scrollText;
    QPushButton* OKButton;
    QTimer* m_scrollTimer;
    QStringList m_lines;
    int m_scrollOffset = 0;
};
