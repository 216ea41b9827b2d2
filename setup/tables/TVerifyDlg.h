#pragma once
// The component that owns the progress window of a verify: its own window, freed with
// it; every call does nothing while the window does not exist.

#include <QObject>
#include <QPointer>

class TFormVerifyStatus;

class TVerifyDlg : public QObject {
    Q_OBJECT

public:
    explicit TVerifyDlg(QObject* parent = nullptr);
    ~TVerifyDlg() override;

    // Creates the window, resets it (status empty, gauges 0, counts empty), shows and
    // repaints it. A failure frees the window.
    void ShowWindow();
    void CloseWindow();
    void SetStatusText(const QString& text);
    // Gauge 1 to 7 from the top.
    void SetMeter(int number, int value);
    void SetIndexCounts(int current, int total);

    // The window while it exists.
    TFormVerifyStatus* Window() const;

private:
    QPointer<TFormVerifyStatus> m_window;
};
