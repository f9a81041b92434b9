// The proxy style of themed combo boxes: it draws the box through the base
// style without the base style's arrow, then a small arrow of its own, and
// places the arrow at the right edge with the edit field beside it.
#pragma once

#include <QtWidgets/QProxyStyle>

namespace qn {

class QNQtComboBoxStyle : public QProxyStyle
{
public:
    // Forwards to the application style for everything but combo boxes.
    QNQtComboBoxStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

    // The width of the arrow's area at the right edge.
    static constexpr int kArrowAreaWidth = 18;
};

} // namespace qn
