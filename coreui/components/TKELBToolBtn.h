#pragma once
// The navigation-panel button: a gradient face in the navigation panel's colours, an
// optional image centred a quarter down the free height, the caption centred on one line
// below it (in the hot-track font while hovered and not pressed) and a separator line
// along the bottom edge (along the top edge when the button sits at the bottom).
// MouseEnter and MouseLeave are signalled.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <utility>

// The navigation panel's colours.
struct TNavPanelColors {
    QColor ButtonColorFrom = QColor(0xF7, 0xF9, 0xFC);
    QColor ButtonColorTo = QColor(0xC6, 0xD7, 0xEF);
    QColor ButtonHotColorFrom = QColor(0xFF, 0xF4, 0xCC);
    QColor ButtonHotColorTo = QColor(0xFF, 0xD0, 0x7A);
    QColor ButtonSelectedColorFrom = QColor(0xFF, 0xC0, 0x6E);
    QColor ButtonSelectedColorTo = QColor(0xFE, 0x96, 0x39);
    // An invalid colour draws no separator.
    QColor ButtonSeparatorColor = QColor(0x6F, 0x91, 0xC6);
};

class TKELBToolBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit TKELBToolBtn(QWidget* parent = nullptr);

    const TNavPanelColors& Colors() const { return m_colors; }
    void SetColors(const TNavPanelColors& colors);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool on) { m_hotTrack = on; }
    QFont HotTrackFont() const { return m_hotTrackFont; }
    void SetHotTrackFont(const QFont& font) { m_hotTrackFont = font; }
    // The button sits at the bottom of its panel (its separator is then along the top).
    bool AlignedBottom() const { return m_alignedBottom; }
    void SetAlignedBottom(bool on);
    bool Hovered() const { return m_hovered; }

    // The gradient's top and bottom colours for a state of the button.
    // The caption's colour on a face of those colours: the palette's text colour where it
    // can be read (a dark desktop theme gives light text), else black or white.
    static QColor ReadableTextColor(const QColor& text, const QColor& top, const QColor& bottom);
    static std::pair<QColor, QColor> FaceColors(const TNavPanelColors& colors, bool enabled, bool hovered,
                                                bool hotTrack, bool pressed, bool down);

    QSize sizeHint() const override;

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TNavPanelColors m_colors;
    bool m_hotTrack = true;
    QFont m_hotTrackFont;
    bool m_alignedBottom = false;
    bool m_hovered = false;
};
