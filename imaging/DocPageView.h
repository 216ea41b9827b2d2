#pragma once
// How a page's image is fitted and turned: on the server's fixed page, in the preview and
// in the thumbnails, and as an outside TIFF's orientation tag says.

#include <QImage>
#include <QSize>
#include <QString>

namespace docimage {

// The page as 8-bit grey on a white page of that size: as large as fits, its proportions
// kept, centred (a landscape page lies across the top and bottom margins, never stretched).
QImage FitOnPage(const QImage& page, const QSize& size);

// The page scaled to fit the box for the screen, smoothly (thin strokes of fax text turn
// grey instead of dropping out).
QImage ScaledForView(const QImage& page, const QSize& box);

// A TIFF page decoded as stored, turned upright as its orientation tag (1 to 8) says.
QImage UprightTiffPage(const QImage& stored, int orientation);
// Whether the decoder must leave a page of that orientation as stored (the tags that turn
// it a quarter, which the decoder itself cannot do).
bool TurnsAQuarter(int orientation);

} // namespace docimage

// The question Delete asks before the selected pages go.
QString DeletePagesQuestion(int selected);
