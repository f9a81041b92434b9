// The proxy style of the command buttons: it draws a tool button with the
// image of its state (normal, hovered, pressed or checked, disabled) over
// the application style's panel.  The images are bitmap-table identifiers;
// a state without an image draws the button's text (its command's short
// name) in the theme's page colours, wrapped and shrunk to fit, or else the
// button's own icon.
#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QProxyStyle>

#include <array>

class QStyleOptionToolButton;

namespace qn {

class QNQtToolBtnStyle : public QProxyStyle
{
public:
    // The four image identifiers in the order normal, hovered, pressed or
    // checked, disabled.
    QNQtToolBtnStyle(unsigned int normal, unsigned int hovered, unsigned int pressed, unsigned int disabled);

    enum IconState : int { kIconNormal = 0, kIconHovered = 1, kIconPressed = 2, kIconDisabled = 3 };
    unsigned int GetIconId(IconState state) const { return m_ids[static_cast<size_t>(state)]; }
    // The state whose image a button in the option's state shows.
    static IconState StateOf(const QStyleOption& option);
    // Whether the state has an image file to draw.
    bool HasImage(IconState state) const { return !m_icons[static_cast<size_t>(state)].isNull(); }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // The text of a button without an image, over the panel drawn already.
    static void DrawText(const QStyleOptionToolButton& button, QPainter* painter);
    // The largest pixel size, from the font's own down to the smallest,
    // at which the wrapped text fits the room.
    static int FittingPixels(const QFont& font, const QSize& room, const QString& text);

    // Text smaller than this is hard to read; smaller than the least, unreadable.
    static constexpr int kReadablePixels = 9;
    static constexpr int kSmallestPixels = 7;

    std::array<unsigned int, 4> m_ids;
    std::array<QIcon, 4> m_icons;
};

} // namespace qn
