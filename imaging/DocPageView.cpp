#include "DocPageView.h"

#include <QPainter>
#include <QTransform>

namespace docimage {

QImage FitOnPage(const QImage& page, const QSize& size)
{
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    if (grey.size() == size)
        return grey;
    QImage fitted(size, QImage::Format_Grayscale8);
    fitted.fill(Qt::white);
    if (grey.isNull())
        return fitted;
    const QImage scaled = grey.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&fitted);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    return fitted;
}

QImage ScaledForView(const QImage& page, const QSize& box)
{
    if (page.isNull() || box.isEmpty())
        return {};
    // Qt scales a page of fewer than 8 bits a pixel by picking pixels, even when asked to
    // be smooth: such a page is scaled as grey.
    if (page.depth() < 8)
        return page.convertToFormat(QImage::Format_Grayscale8).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return page.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool TurnsAQuarter(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QImage UprightTiffPage(const QImage& stored, int orientation)
{
    // 5: rows are the columns (transposed); 6: turned a quarter to the left, so turn it
    // right; 7: transposed the other way; 8: turned right, so turn it left.
    switch (orientation) {
    case 5:
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

} // namespace docimage

QString DeletePagesQuestion(int selected)
{
    return selected == 1 ? QStringLiteral("Delete the selected page?")
                         : QStringLiteral("Delete the %1 selected pages?").arg(selected);
}
