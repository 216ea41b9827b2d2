/*
 * Measures live widgets through their geometry, size hints and rendered pixels, and sends them
 * mouse events. The short-screen check builds on LiesInside and reports through GoogleTest
 * expectations, while the other checks return what they found for the test to judge.
 */
#include "WindowChecks.h"

#include <QAbstractItemView>
#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QPixmap>
#include <QScrollArea>
#include <QRect>
#include <QWidget>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

QLabel* BuddyLabel(const QWidget* field)
{
    for (QLabel* label : field->window()->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label;
    return nullptr;
}

QStringList NarrowColumns(const QAbstractItemView& view, const QHeaderView& header)
{
    QStringList narrow;
    for (int column = 0; column + 1 < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        // The larger of the content and title hints decides: with hints of 70 and 40, a column 60
        // wide is reported.
        const int wanted = qMax(view.sizeHintForColumn(column), header.sectionSizeHint(column));
        if (header.sectionSize(column) < wanted)
            narrow << header.model()->headerData(column, header.orientation()).toString();
    }
    return narrow;
}

int RowPixelsOfColour(QAbstractItemView& view, int row, const QColor& colour)
{
    // Starts empty and grows over the cells' visual rectangles, which are in viewport coordinates,
    // so the viewport is what gets grabbed below.
    QRect rect;
    for (int column = 0; column < view.model()->columnCount(); ++column)
        rect = rect.united(view.visualRect(view.model()->index(row, column)));
    const QImage image = view.viewport()->grab(rect).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The tolerance admits blended edge pixels of text: for a red of 200, values from 140
            // up count, provided green and blue are near too.
            if (std::abs(pixel.red() - colour.red()) <= 60 && std::abs(pixel.green() - colour.green()) <= 60
                && std::abs(pixel.blue() - colour.blue()) <= 60)
                ++count;
        }
    return count;
}

void DoubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

bool LiesInside(const QWidget* control, const QWidget* window)
{
    // The control's rectangle is moved into the window's coordinates; mapTo needs the window to be
    // an ancestor of the control.
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->rect().contains(inWindow);
}

void ExpectFitsAShortScreen(QWidget& window, const QStringList& inSight, const char* lastField)
{
    // A minimum size set explicitly can exceed the layout's hint, so the larger of each dimension
    // is used.
    window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
    window.show();
    // Lets pending layout and resize events run before any geometry is read.
    QApplication::processEvents();
    EXPECT_LE(window.height(), 480);
    for (const QString& name : inSight) {
        auto* control = window.findChild<QWidget*>(name);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(control, nullptr) << name.toStdString();
        EXPECT_TRUE(LiesInside(control, &window)) << name.toStdString();
    }
    auto* last = window.findChild<QWidget*>(QLatin1String(lastField));
    ASSERT_NE(last, nullptr) << lastField;
    QScrollArea* area = nullptr;
    // Climbs from the field's parent and stops at the innermost scroll area.
    for (QWidget* up = last->parentWidget(); up != nullptr && area == nullptr; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(area, nullptr) << lastField << " is not in a body that scrolls";
    area->ensureWidgetVisible(last);
    EXPECT_TRUE(LiesInside(last, area->viewport())) << lastField;
}
