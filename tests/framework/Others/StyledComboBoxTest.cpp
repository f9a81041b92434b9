// The themed combo box: its arrow flag, the transparent line edit, painting
// with and without the arrow, and the style's sub-control rectangles.
#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"
#include "UIResources/QNQtComboBoxStyle.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionComboBox>

namespace qn {
namespace {

// The box's own style option, with or without the arrow.
QStyleOptionComboBox OptionOf(const QComboBox& box, bool arrow)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, 120, 24);
    option.subControls = QStyle::SC_All;
    if (!arrow)
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    return option;
}

QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the rectangle differ between the two images.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

TEST(StyledComboBox, ArrowFlagAndItsOwnStyle)
{
    QNQtStyledComboBox box;
    EXPECT_TRUE(box.HasArrow());
    box.SetArrow(false);
    EXPECT_FALSE(box.HasArrow());
    box.SetArrow(true);
    EXPECT_TRUE(box.HasArrow());

    QPointer<QStyle> style(box.style());
    ASSERT_NE(dynamic_cast<QNQtComboBoxStyle*>(style.data()), nullptr);
    QNQtStyledComboBox other;
    EXPECT_NE(other.style(), style.data()) << "each box has a style of its own";

    auto* owned = new QNQtStyledComboBox;
    QPointer<QStyle> ownedStyle(owned->style());
    delete owned;
    EXPECT_TRUE(ownedStyle.isNull()) << "the style goes with its box";
}

TEST(StyledComboBox, OnlyAnEditableBoxGetsATransparentLineEdit)
{
    QNQtStyledComboBox plain;
    plain.MakeLineEditTransparent();
    EXPECT_EQ(plain.lineEdit(), nullptr);

    QNQtStyledComboBox editable;
    editable.setEditable(true);
    ASSERT_NE(editable.lineEdit(), nullptr);
    EXPECT_TRUE(editable.lineEdit()->styleSheet().isEmpty());
    editable.MakeLineEditTransparent();
    EXPECT_EQ(editable.lineEdit()->styleSheet(), "QLineEdit { background: transparent; }");
}

TEST(StyledComboBox, PaintsWithoutTheArrowWhenTheFlagIsClear)
{
    QNQtStyledComboBox box;
    box.addItem("Piano");
    box.resize(120, 24);
    const QStyleOptionComboBox option = OptionOf(box, true);
    const QRect arrow = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
    const QImage withArrow = Grab(box);
    box.SetArrow(false);
    const QImage withoutArrow = Grab(box);
    ASSERT_EQ(withArrow.size(), QSize(120, 24));
    ASSERT_EQ(withoutArrow.size(), withArrow.size());

    EXPECT_GT(DifferingPixels(withArrow, withoutArrow, QNQtComboBoxStyle::ArrowTarget(arrow)), 0)
        << "the arrow is gone";
    // No frame: the edge is painted alike; the text moves to the middle of
    // the whole width.
    const QRect edge(0, 0, 4, 24);
    EXPECT_EQ(DifferingPixels(withArrow, withoutArrow, edge), 0);
}

TEST(StyledComboBox, TheStylePaintsTheCurrentTextOfAPlainBox)
{
    QNQtStyledComboBox box;
    box.resize(120, 24);
    box.addItem(QString());
    box.addItem("WWWWW");
    const QImage empty = Grab(box);
    box.setCurrentIndex(1);
    const QImage text = Grab(box);
    EXPECT_GT(DifferingPixels(empty, text, QRect(0, 0, 90, 24)), 0);
}

TEST(ComboBoxStyle, WithoutTheArrowTheFieldAndPopupTakeTheWholeBox)
{
    QNQtStyledComboBox box;
    QStyle* style = box.style();
    QProxyStyle base;   // the application's style, as the combo style's base

    const QStyleOptionComboBox withArrow = OptionOf(box, true);
    for (const QStyle::SubControl part : {QStyle::SC_ComboBoxArrow, QStyle::SC_ComboBoxEditField,
                                          QStyle::SC_ComboBoxListBoxPopup, QStyle::SC_ComboBoxFrame})
        EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &withArrow, part, &box),
                  base.subControlRect(QStyle::CC_ComboBox, &withArrow, part, &box))
            << "with its arrow the box is the base style's, part " << part;

    // Taken away through the option and through the box's flag alike.
    box.SetArrow(false);
    for (const QStyleOptionComboBox& option : {OptionOf(box, false), OptionOf(box, true)}) {
        EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box),
                  option.rect);
        EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, &box),
                  option.rect);
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box).isNull());
    }
}

// The arrow picture's 8 x 6 target, centred by truncating halves, also in
// a rectangle narrower than the arrow; none in an empty one.
TEST(ComboBoxStyle, ArrowTargetTable)
{
    const struct {
        QRect arrow;
        QRect target;
    } cases[] = {
        {QRect(100, 0, 20, 24), QRect(106, 9, 8, 6)},
        {QRect(0, 0, 8, 6), QRect(0, 0, 8, 6)},
        {QRect(10, 2, 5, 4), QRect(9, 1, 8, 6)},     // narrower: the left edge lies left of the rectangle
        {QRect(10, 2, 1, 1), QRect(7, 0, 8, 6)},     // -3 / 2 and -5 / 2 truncate toward zero
        {QRect(), QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QNQtComboBoxStyle::ArrowTarget(c.arrow), c.target) << c.arrow.x() << "," << c.arrow.width();
}

TEST(ComboBoxStyle, TheArrowPicturesAreTheThemesForTheFourStates)
{
    const int light[] = {64262, 64264, 64263, 64265};
    const int dark[] = {647937, 647940, 647938, 647939};
    {
        QNQtComboBoxStyle style;   // the light theme is current
        for (int state = 0; state < 4; ++state)
            EXPECT_EQ(style.GetArrowId(state), light[state]);
    }
    CDarkTheme theme;
    CTheme* previous = CTheme::Get();
    CTheme::SetCurrent(&theme);
    QNQtComboBoxStyle style;
    CTheme::SetCurrent(previous);
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(style.GetArrowId(state), dark[state]);
}

} // namespace
} // namespace qn
