// The proxy style of the command buttons: it draws a tool button with the
// image of its state (normal, hovered, pressed or checked, disabled) over
// the application style's panel.  The images are bitmap-table identifiers;
// one without an image draws the button's own icon or text instead.
#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QProxyStyle>

#include <array>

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

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    std::array<unsigned int, 4> m_ids;
    std::array<QIcon, 4> m_icons;
};

} // namespace qn
