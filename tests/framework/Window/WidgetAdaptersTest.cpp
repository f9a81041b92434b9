#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtListBoxDelegate.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"
#include "Mac/MacMFC/Window/QNQtScrollArea.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace qn {
namespace {

// --- Radio groups ----------------------------------------------------------------

class WidgetAdaptersRadioGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            auto* button = new QNQtRadioButtonG(&m_parent);
            m_buttons.push_back(button);
            m_group.addButton(button);
        }
    }

    QWidget m_parent;
    QButtonGroup m_group;
    std::vector<QNQtRadioButtonG*> m_buttons;
};

TEST_F(WidgetAdaptersRadioGroup, DisablingOneButtonDisablesTheGroup)
{
    m_buttons[1]->setEnabled(false);
    for (auto* button : m_buttons)
        EXPECT_FALSE(button->isEnabled());
    m_buttons[2]->setEnabled(true);
    for (auto* button : m_buttons)
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(WidgetAdaptersRadioGroup, ADisabledParentDoesNotLeaveTheButtonsDisabled)
{
    m_parent.setEnabled(false);
    EXPECT_FALSE(m_buttons[0]->isEnabled());
    m_parent.setEnabled(true);
    for (auto* button : m_buttons)
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(WidgetAdaptersRadioGroup, CheckedIndexFollowsTheGroupsOrder)
{
    EXPECT_EQ(m_buttons[0]->checkedIndex(), -1);
    for (int index : {2, 0, 1}) {
        m_buttons[0]->setCheckedIndex(index);
        EXPECT_EQ(m_buttons[2]->checkedIndex(), index);
        EXPECT_TRUE(m_buttons[index]->isChecked());
    }
}

TEST_F(WidgetAdaptersRadioGroup, BlockSignalsCoversEveryButton)
{
    QSignalSpy toggled(m_buttons[2], &QAbstractButton::toggled);
    m_buttons[0]->blockSignals(true);
    for (auto* button : m_buttons)
        EXPECT_TRUE(button->signalsBlocked());
    m_buttons[0]->setCheckedIndex(2);
    EXPECT_EQ(toggled.count(), 0);
    m_buttons[1]->blockSignals(false);
    for (auto* button : m_buttons)
        EXPECT_FALSE(button->signalsBlocked());
}

// --- Spin box ----------------------------------------------------------------------

// Makes the arrows' enabled state readable.
class ProbeSpinBox : public QNQtSpinBox
{
public:
    using QNQtSpinBox::stepEnabled;
};

TEST(WidgetAdaptersSpinBox, ReverseArrowsFollowTheLimits)
{
    using Steps = QAbstractSpinBox::StepEnabled;
    const Steps up = QAbstractSpinBox::StepUpEnabled;
    const Steps down = QAbstractSpinBox::StepDownEnabled;
    const Steps none = QAbstractSpinBox::StepNone;
    struct Case
    {
        int value;
        bool readOnly, wrapping;
        Steps expected;
    };
    const Case cases[] = {
        {0, false, false, down},      // at the minimum only the raising (down) arrow
        {5, false, false, up | down},
        {10, false, false, up},
        {0, false, true, up | down},
        {5, true, false, none},
        {5, true, true, none},
    };
    for (const Case& c : cases) {
        ProbeSpinBox spin;
        spin.setRange(0, 10);
        spin.SetReverse(true);
        spin.setValue(c.value);
        spin.setReadOnly(c.readOnly);
        spin.setWrapping(c.wrapping);
        EXPECT_EQ(spin.stepEnabled(), c.expected) << c.value << c.readOnly << c.wrapping;
    }
}

TEST(WidgetAdaptersSpinBox, ReverseStepping)
{
    QNQtSpinBox spin;
    spin.setRange(0, 10);
    spin.setValue(5);
    spin.stepBy(1);
    EXPECT_EQ(spin.value(), 6);
    spin.SetReverse(true);
    spin.stepBy(1);
    EXPECT_EQ(spin.value(), 5);
    spin.stepBy(-3);
    EXPECT_EQ(spin.value(), 8);
}

TEST(WidgetAdaptersSpinBox, RelatedLineEditMirrorsTheValue)
{
    QNQtSpinBox spin;
    spin.setRange(-100, 100);
    QLineEdit* edit = spin.GetRelatedLineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parent(), &spin);
    EXPECT_EQ(edit->maximumSize(), QSize(0, 0));

    QSignalSpy values(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy texts(edit, &QLineEdit::textChanged);
    edit->setText("42");
    EXPECT_EQ(spin.value(), 42);
    EXPECT_EQ(values.count(), 1);

    spin.setValue(-7);
    EXPECT_EQ(edit->text(), "-7");
    EXPECT_EQ(values.count(), 2);   // no second round through the line edit
    EXPECT_EQ(texts.count(), 2);

    edit->setText("none");
    EXPECT_EQ(spin.value(), 0);
}

TEST(WidgetAdaptersSpinBox, MirrorHoldsTheBareNumberBesideASuffix)
{
    QNQtSpinBox spin;
    spin.setRange(0, 100);
    spin.setSuffix(" mm");
    spin.setValue(12);
    EXPECT_EQ(spin.GetRelatedLineEdit()->text(), "12");
    EXPECT_EQ(spin.value(), 12);
}

// --- Signal blocks -------------------------------------------------------------

TEST(WidgetAdaptersSignalBlock, BlocksForItsScopeAndSkipsNull)
{
    QObject a;
    QObject b;
    {
        QNQtSignalBlock block{&a, nullptr, &b};
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_TRUE(b.signalsBlocked());
        block.Unblock();
        EXPECT_FALSE(a.signalsBlocked());
        block.BlockSignals(true);
        EXPECT_TRUE(b.signalsBlocked());
    }
    EXPECT_FALSE(a.signalsBlocked());
    EXPECT_FALSE(b.signalsBlocked());
}

TEST(WidgetAdaptersSignalBlock, LeavesASpinBoxsOwnLineEditsAlone)
{
    QNQtSpinBox spin;
    QNQtSignalBlock block{&spin, spin.GetRelatedLineEdit(), spin.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)};
    EXPECT_TRUE(spin.signalsBlocked());
    for (QLineEdit* edit : spin.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(edit->signalsBlocked());
}

TEST(WidgetAdaptersSignalBlock, InnerGuardsEndUnblocks)
{
    QObject object;
    QNQtSignalBlock outer{&object};
    {
        QNQtSignalBlock inner{&object};
    }
    EXPECT_FALSE(object.signalsBlocked());
}

// --- Event filter --------------------------------------------------------------

TEST(WidgetAdaptersEventFilter, FirstCallablePerTypeStays)
{
    LambdaEventFilter filter;
    QObject watched;
    watched.installEventFilter(&filter);
    int first = 0;
    int second = 0;
    EXPECT_TRUE(filter.RegisterLambdaFilterImpl(QEvent::User, [&](QObject*, QEvent*) { ++first; return true; }));
    EXPECT_FALSE(filter.RegisterLambdaFilterImpl(QEvent::User, [&](QObject*, QEvent*) { ++second; return false; }));
    QEvent user(QEvent::User);
    QEvent other(static_cast<QEvent::Type>(QEvent::User + 1));
    EXPECT_TRUE(filter.eventFilter(&watched, &user));
    EXPECT_FALSE(filter.eventFilter(&watched, &other));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// --- Painting through a window ---------------------------------------------------

class FillingWnd : public CWnd
{
public:
    int draws = 0;
    void OnDraw(CDC* dc) override
    {
        ++draws;
        auto* painter = dc->GetPainter();
        painter->fillRect(QRect(0, 0, 4, 4), Qt::red);
    }
};

TEST(WidgetAdaptersPaintFrame, DrawsTheTargetUnderTheFrame)
{
    QNQtPaintFrame frame;
    frame.resize(20, 20);
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(1);
    QImage empty(20, 20, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    QImage image = empty;
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image, empty);   // no target: not even the frame

    FillingWnd target;
    frame.SetTarget(&target);
    image = empty;
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(target.draws, 1);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(0, 0)), QColor(Qt::red));   // the frame over it
}

TEST(WidgetAdaptersScrollArea, PaintsThroughItsTargetUntilCleanedUp)
{
    FillingWnd target;
    QNQtScrollArea area(nullptr, &target);
    EXPECT_TRUE(area.hasMouseTracking());
    area.resize(50, 50);
    QImage image(50, 50, QImage::Format_ARGB32);
    area.viewport()->render(&image);
    EXPECT_EQ(target.draws, 1);
    area.Cleanup();
    area.viewport()->render(&image);
    EXPECT_EQ(target.draws, 1);
}

// --- Colour swatch -------------------------------------------------------------

TEST(WidgetAdaptersStaticColor, FillsItsBackgroundWithTheColour)
{
    QNQtStaticColor swatch;
    SetFrameColor(&swatch, 0x00332211);
    EXPECT_TRUE(swatch.autoFillBackground());
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(swatch.palette().color(group, QPalette::Window), QColor(0x11, 0x22, 0x33)) << group;
}

// --- List-box delegate ---------------------------------------------------------

TEST(WidgetAdaptersListBoxDelegate, DrawsACheckBoxOnlyForRowsWithACheckState)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem("plain"));
    auto* checked = new QStandardItem("checked");
    checked->setCheckable(true);
    checked->setCheckState(Qt::Checked);
    model.appendRow(checked);

    QNQtListBoxDelegate delegate(nullptr);
    QImage image(100, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 0, 90, 20);
    option.state = QStyle::State_Enabled;

    EXPECT_EQ(delegate.drawCheckBox(&painter, option, model.index(0, 0)), QRect(0, 0, 0, 0));
    const QRect box = delegate.drawCheckBox(&painter, option, model.index(1, 0));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(option.rect.contains(box));
    EXPECT_GE(box.left(), option.rect.left());
    EXPECT_LT(box.left(), option.rect.left() + option.rect.width() / 2);
}

} // namespace
} // namespace qn
