// The proxy style of themed combo boxes: the box is its text and a small
// arrow picture of the theme, with no frame and no button bevel.  A box
// whose "HasArrow" property is false (the styled combo box sets it) has no
// arrow, and its text takes the whole width.
#pragma once

#include <QtWidgets/QProxyStyle>

#include <array>

namespace qn {

class QNQtComboBoxStyle : public QProxyStyle
{
public:
    // The arrow pictures of the theme current now, for the states normal,
    // hover, pressed and disabled.
    QNQtComboBoxStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

    // The arrow picture, 8 by 6 pixels, centred in the arrow's rectangle.
    void DrawArrow(QPainter* painter, const QStyleOptionComplex* option, const QWidget* widget) const;
    // Where DrawArrow puts the arrow for an arrow rectangle (empty: none).
    static QRect ArrowTarget(const QRect& arrow);
    int GetArrowId(int state) const { return m_ids[static_cast<size_t>(state)]; }

    // The widget property that takes a box's arrow away when false.
    static constexpr const char* kHasArrowProperty = "HasArrow";
    // The key of the arrow's pictures in the button icon table.
    static constexpr int kArrowKey = 647967;

private:
    std::array<int, 4> m_ids;
};

} // namespace qn
