#pragma once
// The component that owns the progress window of a rebuild: its own window, freed with
// it; every call does nothing while the window does not exist.

#include <QObject>
#include <QPointer>

class TFormRebuildStatus;

class TRebuildDlg : public QObject {
    Q_OBJECT

public:
    explicit TRebuildDlg(QObject* parent = nullptr);
    ~TRebuildDlg() override;

    // Creates the window (packed line empty, gauge 0), shows and repaints it.
    void ShowWindow();
    void CloseWindow();
    void SetPackedText(const QString& text);
    void SetProgress(int value);
    void Repaint();

    TFormRebuildStatus* Window() const;

private:
    QPointer<TFormRebuildStatus> m_window;
};
