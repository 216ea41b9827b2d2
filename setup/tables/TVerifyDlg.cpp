/*
 * Owns the progress window of a verify and passes texts and gauge values to it. ShowWindow creates
 * the window if there is none and resets it, the setters write to it, and CloseWindow destroys it.
 * The QPointer they share turns null when the window is deleted, so an update that comes late
 * finds no window and does nothing.
 */
#include "TVerifyDlg.h"

#include "TFormVerifyStatus.h"
#include "TMeter.h"

#include <QLabel>

TVerifyDlg::TVerifyDlg(QObject* parent) : QObject(parent) {}

TVerifyDlg::~TVerifyDlg()
{
    delete m_window.data();
}

TFormVerifyStatus* TVerifyDlg::Window() const
{
    return m_window.data();
}

void TVerifyDlg::ShowWindow()
{
    QPointer<TFormVerifyStatus>& window = m_window;
    if (!window)
        window = new TFormVerifyStatus;
    try {
        window->LabelStatus()->clear();
        for (int i = 1; i <= 7; ++i)
            window->Meter(i)->SetProgress(0);
        window->LabelZeroOf()->clear();
        window->LabelOfZero()->clear();
        window->show();
        window->repaint();
    } catch (...) {
        delete window.data();
        throw;
    }
}

void TVerifyDlg::CloseWindow()
{
    if (TFormVerifyStatus* window = Window()) {
        window->hide();
        delete window;
    }
}

void TVerifyDlg::SetStatusText(const QString& text)
{
    if (TFormVerifyStatus* window = Window()) {
        window->LabelStatus()->setText(text);
        // Paints at once instead of waiting for the event loop, so the text appears even while
        // long work keeps the thread busy.
        window->LabelStatus()->repaint();
    }
}

void TVerifyDlg::SetMeter(int number, int value)
{
    if (TFormVerifyStatus* window = Window(); window && window->Meter(number))
        window->Meter(number)->SetProgress(value);
}

void TVerifyDlg::SetIndexCounts(int current, int total)
{
    if (TFormVerifyStatus* window = Window()) {
        window->LabelZeroOf()->setText(QString::number(current));
        window->LabelOfZero()->setText(QString::number(total));
        window->repaint();
    }
}
