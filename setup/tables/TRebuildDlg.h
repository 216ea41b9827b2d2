#pragma once
// The component that owns the progress window of a rebuild. There is one rebuild window
// in the process at a time; every call does nothing while it does not exist.

#include <QObject>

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

    static TFormRebuildStatus* Window();
};
