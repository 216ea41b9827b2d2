/*
 * Paints a button from its state: paintEvent gets a colour pair from FaceColors, fills the face
 * with it, then draws image, caption, focus frame and separator on top. The enter and leave events
 * keep the hover flag that the painting reads. ReadableTextColor works on the same pair, so the
 * caption is matched to the face actually shown.
 */
#include "TKELBToolBtn.h"

#include <cmath>

#include <QPainter>

namespace {
constexpr int kGradientSteps = 32;
constexpr int kInset = 4;
} // namespace

TKELBToolBtn::TKELBToolBtn(QWidget* parent) : QAbstractButton(parent)
{
    // A copy of the font at construction, underlined; a later setFont does not reach it, so
    // SetHotTrackFont must follow such a change.
    m_hotTrackFont = font();
    m_hotTrackFont.setUnderline(true);
    setAttribute(Qt::WA_Hover);
}

void TKELBToolBtn::SetColors(const TNavPanelColors& colors)
{
    m_colors = colors;
    update();
}

void TKELBToolBtn::SetAlignedBottom(bool on)
{
    m_alignedBottom = on;
    update();
}

QColor TKELBToolBtn::ReadableTextColor(const QColor& text, const QColor& top, const QColor& bottom)
{
    // The face's lightness against the text's: the desktop's text colour while it stands
    // out, else black on a light face and white on a dark one.
    const double face = (top.lightnessF() + bottom.lightnessF()) / 2;
    // With the default normal colours the face is about 0.92: black text (0) differs by 0.92 and
    // is kept, white text (1) differs by only 0.08 and is replaced by black.
    if (std::abs(face - text.lightnessF()) >= 0.4)
        return text;
    return face >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// The first matching state wins: disabled, then hovered with hot tracking, then checked, then
// pressed. A checked button under the mouse therefore shows the hot colours until it is pressed.
// Swapping the From and To colours turns the gradient upside down, which sets a pressed face apart
// from a checked one.
std::pair<QColor, QColor> TKELBToolBtn::FaceColors(const TNavPanelColors& colors, bool enabled, bool hovered,
                                                   bool hotTrack, bool pressed, bool down)
{
    if (!enabled)
        return {colors.ButtonColorTo, colors.ButtonColorFrom};
    if (hovered && hotTrack) {
        if (pressed)
            return {colors.ButtonSelectedColorTo, colors.ButtonSelectedColorFrom};
        return {colors.ButtonHotColorFrom, colors.ButtonHotColorTo};
    }
    if (down)
        return {colors.ButtonSelectedColorFrom, colors.ButtonSelectedColorTo};
    if (pressed)
        return {colors.ButtonSelectedColorTo, colors.ButtonSelectedColorFrom};
    return {colors.ButtonColorFrom, colors.ButtonColorTo};
}

QSize TKELBToolBtn::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Image and caption are stacked, so the image adds to the height but only widens the button
    // when it is wider than the caption with its margins.
    int width = metrics.horizontalAdvance(text()) + 2 * kInset + 8;
    int height = metrics.height() + 2 * kInset + 8;
    if (!icon().isNull()) {
        width = qMax(width, iconSize().width() + 2 * kInset);
        height += iconSize().height();
    }
    return {width, height};
}

void TKELBToolBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = isDown();
    const bool down = isCheckable() && isChecked();
    const auto [top, bottom] = FaceColors(m_colors, isEnabled(), m_hovered, m_hotTrack, pressed, down);

    // A vertical gradient in 32 bands.
    const QRect area = rect();
    for (int step = 0; step < kGradientSteps; ++step) {
        // Each band ends where the next one starts, so rounding leaves no gaps: at height 40, band
        // 3 covers rows 3 and 4 and band 4 starts at row 5. Below 32 pixels some bands are empty
        // and draw nothing.
        const int y0 = area.top() + area.height() * step / kGradientSteps;
        const int y1 = area.top() + area.height() * (step + 1) / kGradientSteps;
        // Runs from 0 to exactly 1 (31/31), so the last band has the full bottom colour.
        const double t = kGradientSteps > 1 ? double(step) / (kGradientSteps - 1) : 0.0;
        const QColor band = QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                             top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                             top.blueF() + (bottom.blueF() - top.blueF()) * t);
        painter.fillRect(QRect(area.left(), y0, area.width(), y1 - y0), band);
    }

    QRect inner = area.adjusted(kInset, kInset, -kInset, -kInset);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const int free = inner.height() - size.height();
        // With 60 pixels inside and a 32-pixel image, 28 are free: the image starts 7 down and the
        // caption gets the 21 pixels below it.
        const int y = inner.top() + free / 4;
        const int x = inner.left() + (inner.width() - size.width()) / 2;
        icon().paint(&painter, QRect(QPoint(x, y), size), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        inner.setTop(y + size.height());
    }

    painter.setFont(m_hovered && !pressed ? m_hotTrackFont : font());
    painter.setPen(ReadableTextColor(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText), top, bottom));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());

    // The focus shows: a dotted frame inside the face, in the caption's colour.
    if (hasFocus()) {
        // Takes the caption's colour from the painter's pen, so this must come after the caption
        // is drawn and before the separator sets its own pen.
        QPen focus(painter.pen().color(), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence -3
        // for a margin of 2 on the right and bottom.
        painter.drawRect(area.adjusted(2, 2, -3, -3));
    }

    if (m_colors.ButtonSeparatorColor.isValid()) {
        painter.setPen(m_colors.ButtonSeparatorColor);
        const int y = m_alignedBottom ? area.top() : area.bottom();
        painter.drawLine(area.left(), y, area.right(), y);
    }
}

void TKELBToolBtn::enterEvent(QEnterEvent* event)
{
    // Set before the signal, so that a handler reading Hovered() sees the new state.
    m_hovered = true;
    update();
    emit MouseEnter();
    QAbstractButton::enterEvent(event);
}

void TKELBToolBtn::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    emit MouseLeave();
    QAbstractButton::leaveEvent(event);
}
