// The themed combo box: its arrow flag, the transparent line edit, painting
// with and without the arrow, and the style's sub-control rectangles.
#include "Mac/MacMFC/Window/QNQtStyledComboBox.h"
#include "UIResources/QNQtComboBoxStyle.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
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
    const QImage withArrow = Grab(box);
    box.SetArrow(false);
    const QImage withoutArrow = Grab(box);
    ASSERT_EQ(withArrow.size(), QSize(120, 24));
    ASSERT_EQ(withoutArrow.size(), withArrow.size());

    const QStyleOptionComboBox option = OptionOf(box, true);
    const QRect arrow = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
    EXPECT_GT(DifferingPixels(withArrow, withoutArrow, arrow), 0) << "the arrow is gone";
    const QRect left(0, 0, 40, 24);
    EXPECT_EQ(DifferingPixels(withArrow, withoutArrow, left), 0) << "the rest is painted alike";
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

TEST(ComboBoxStyle, TheArrowSitsAtTheRightEdgeBesideTheField)
{
    QNQtStyledComboBox box;
    QStyle* style = box.style();
    const int arrowWidth = QNQtComboBoxStyle::kArrowAreaWidth;

    const QStyleOptionComboBox withArrow = OptionOf(box, true);
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &withArrow, QStyle::SC_ComboBoxArrow, &box);
    EXPECT_EQ(arrow, QRect(120 - arrowWidth, 0, arrowWidth, 24));
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &withArrow, QStyle::SC_ComboBoxEditField, &box);
    EXPECT_LE(field.right(), arrow.left());
    EXPECT_GT(field.width(), 0);

    const QStyleOptionComboBox noArrow = OptionOf(box, false);
    const QRect wideField = style->subControlRect(QStyle::CC_ComboBox, &noArrow, QStyle::SC_ComboBoxEditField, &box);
    EXPECT_GT(wideField.right(), arrow.left()) << "without the arrow the field takes its place";
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &withArrow, QStyle::SC_ComboBoxFrame, &box),
              withArrow.rect);
}

} // namespace
} // namespace qn
