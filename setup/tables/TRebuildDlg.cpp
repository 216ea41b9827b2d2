/*
 * Creates the rebuild window on demand, forwards text and progress to it and deletes it. The
 * window has no parent, so CloseWindow or the destructor must delete it. The QPointer turns null
 * once the window is gone, whoever deleted it, and the forwarding methods rely on that.
 */
#include "TRebuildDlg.h"

#include "TFormRebuildStatus.h"
#include "TMeter.h"

#include <QLabel>

TRebuildDlg::TRebuildDlg(QObject* parent) : QObject(parent) {}

TRebuildDlg::~TRebuildDlg()
{
    delete m_window.data();
}

TFormRebuildStatus* TRebuildDlg::Window() const
{
    return m_window.data();
}

void TRebuildDlg::ShowWindow()
{
    QPointer<TFormRebuildStatus>& window = m_window;
    // A window that is still open is reused and reset.
    if (!window)
        window = new TFormRebuildStatus;
    try {
        window->LabelNumPacked()->clear();
        window->Meter()->SetProgress(0);
        window->show();
        window->repaint();
    } catch (...) {
        // A failed show leaves no half-prepared window behind.
        delete window.data();
        throw;
    }
}

void TRebuildDlg::CloseWindow()
{
    if (TFormRebuildStatus* window = Window()) {
        window->hide();
        delete window;
    }
}

void TRebuildDlg::SetPackedText(const QString& text)
{
    if (TFormRebuildStatus* window = Window()) {
        window->LabelNumPacked()->setText(text);
        // Paints at once instead of waiting for the event loop.
        window->LabelNumPacked()->repaint();
    }
}

void TRebuildDlg::SetProgress(int value)
{
    if (TFormRebuildStatus* window = Window())
        window->Meter()->SetProgress(value);
}

void TRebuildDlg::Repaint()
{
    if (TFormRebuildStatus* window = Window())
        window->repaint();
}
