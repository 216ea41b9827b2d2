#pragma once
// PDF files written as text for the tests of what reads PDF from outside: pages of any
// size in points, each drawing any number of strokes (a cross-hatch over the page), so
// that a tiny file can ask for huge images or long rendering.

#include <QByteArray>
#include <QList>
#include <QSizeF>

struct HostilePdfPage {
    QSizeF points;
    int strokes = 0;
};

QByteArray HostilePdf(const QList<HostilePdfPage>& pages);
