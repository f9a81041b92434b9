// The proxy style of the command buttons: a tool button drawn as the
// picture of its state (normal, under the mouse, pressed or checked,
// disabled) on a flat background in the theme's colours, with a one-pixel
// frame.  The pictures are bitmap-table identifiers, read once per
// identifier for all buttons.  A state without a picture draws the
// button's text (its command's short name), wrapped and shrunk to fit, so
// that a button never stands there blank.
#pragma once

#include <QtWidgets/QProxyStyle>

#include <array>

class QStyleOptionToolButton;

namespace qn {

class QNQtToolBtnStyle : public QProxyStyle
{
public:
    // The four picture identifiers in the order normal, hover, pressed,
    // disabled.
    QNQtToolBtnStyle(int normalId, int hoverId, int pressedId, int disabledId);

    enum IconState : int { kIconNormal = 0, kIconHovered = 1, kIconPressed = 2, kIconDisabled = 3 };
    int GetIconId(IconState state) const { return m_ids[static_cast<size_t>(state)]; }
    // The state whose picture a button in the option's state shows:
    // disabled whatever else; checked or sunken as pressed; then hover.
    static IconState StateOf(const QStyleOption& option);
    // Whether the state has a picture to draw.
    bool HasImage(IconState state) const;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // One tool button: background, picture (or text), frame.
    void DrawButton(const QStyleOptionToolButton* option, QPainter* painter) const;
    // The picture of an identifier over the whole rectangle; nothing for an
    // identifier without one.
    void DrawIcon(int id, const QRect& rect, QPainter* painter) const;
    // The one-pixel frame on the rectangle's outermost pixels.
    void DrawFrame(const QColor& colour, const QRect& rect, QPainter* painter) const;
    void DrawBackground(const QColor& colour, const QRect& rect, QPainter* painter) const;

private:
    // The text of a button without a picture.
    static void DrawText(const QStyleOptionToolButton& button, const QColor& colour, QPainter* painter);
    // The largest pixel size, from the font's own down to the smallest,
    // at which the wrapped text fits the room.
    static int FittingPixels(const QFont& font, const QSize& room, const QString& text);

    // Text smaller than this is hard to read; smaller than the least, unreadable.
    static constexpr int kReadablePixels = 9;
    static constexpr int kSmallestPixels = 7;

    std::array<int, 4> m_ids;
};

} // namespace qn
