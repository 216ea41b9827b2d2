#include "TRebuildDlg.h"

#include "TFormRebuildStatus.h"
#include "TMeter.h"

#include <QLabel>
#include <QPointer>

namespace {

QPointer<TFormRebuildStatus>& RebuildWindow()
{
    static QPointer<TFormRebuildStatus> window;
    return window;
}

} // namespace

TRebuildDlg::TRebuildDlg(QObject* parent) : QObject(parent) {}

TRebuildDlg::~TRebuildDlg() = default;

TFormRebuildStatus* TRebuildDlg::Window()
{
    return RebuildWindow().data();
}

void TRebuildDlg::ShowWindow()
{
    QPointer<TFormRebuildStatus>& window = RebuildWindow();
    if (!window)
        window = new TFormRebuildStatus;
    try {
        window->LabelNumPacked()->clear();
        window->Meter()->SetProgress(0);
        window->show();
        window->repaint();
    } catch (...) {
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
