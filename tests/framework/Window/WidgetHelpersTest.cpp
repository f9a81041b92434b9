#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"
#include "Mac/MacMFC/Window/QNQtStepSpinFilter.h"
#include "Mac/MacMFC/Window/QNQtWidgetHelpers.h"

#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QSpinBox>

namespace qn {
namespace {

QStringList Texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

TEST(ListActions, MoveAndRemoveTheCurrentItem)
{
    QListWidget list;
    list.addItems({"a", "b", "c"});
    struct Step { std::function<void()> action; int currentBefore; QStringList after; int currentAfter; };
    const Step steps[] = {
        {GetMoveListItemUp(&list), 0, {"a", "b", "c"}, 0},    // first row: nothing
        {GetMoveListItemDown(&list), 2, {"a", "b", "c"}, 2},  // last row: nothing
        {GetMoveListItemUp(&list), 2, {"a", "c", "b"}, 1},
        {GetMoveListItemDown(&list), 0, {"c", "a", "b"}, 1},
        {GetRemoveListItem(&list), 1, {"c", "b"}, -2},        // current afterwards is Qt's choice
        {GetMoveListItemUp(&list), -1, {"c", "b"}, -1},       // no current row
        {GetRemoveListItem(&list), -1, {"c", "b"}, -1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        list.setCurrentRow(steps[i].currentBefore);
        steps[i].action();
        EXPECT_EQ(Texts(list), steps[i].after);
        if (steps[i].currentAfter != -2) {
            EXPECT_EQ(list.currentRow(), steps[i].currentAfter);
        }
    }
}

TEST(AutoSizeListWidget, AsksForTheHeightOfItsVisibleRows)
{
    QNQtAutoSizeListWidget list;
    EXPECT_EQ(list.sizeHint().height(), 0);
    EXPECT_EQ(list.minimumSizeHint().height(), 0);
    list.addItems({"one", "two", "three"});
    const int row = list.sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_EQ(list.sizeHint().height(), 3 * row + 2 * list.frameWidth());
    list.SetMaxItemsVisible(2);
    EXPECT_EQ(list.sizeHint().height(), 2 * row + 2 * list.frameWidth());
    EXPECT_EQ(list.sizeHint().width(), list.sizeHintForColumn(0) + 2 * list.frameWidth());
}

TEST(AutoSizeScrollArea, SizesFollowTheContentAndOrientation)
{
    QNQtAutoSizeScrollArea area;
    EXPECT_EQ(area.GetOrientation(), Qt::Vertical);
    EXPECT_EQ(area.minimumSizeHint().height(), 0);
    area.SetOrientation(Qt::Horizontal);
    EXPECT_EQ(area.minimumSizeHint().width(), 0);

    auto* content = new QLabel("content");
    content->setMinimumSize(300, 500);
    area.setWidget(content);
    EXPECT_EQ(area.sizeHint(), content->sizeHint());
}

TEST(AutoSizeScrollArea, WheelScrollsAlongTheOrientationOnly)
{
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        QNQtAutoSizeScrollArea area;
        area.SetOrientation(orientation);
        auto* content = new QWidget;
        content->setFixedSize(2000, 2000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
        QApplication::processEvents();
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &wheel);
        QScrollBar* along = orientation == Qt::Horizontal ? area.horizontalScrollBar() : area.verticalScrollBar();
        QScrollBar* across = orientation == Qt::Horizontal ? area.verticalScrollBar() : area.horizontalScrollBar();
        EXPECT_GT(along->value(), 0) << orientation;
        EXPECT_EQ(across->value(), 0) << orientation;
    }
}

TEST(StepSpinFilter, OneStepPerWheelTurnOrArrowKey)
{
    QSpinBox box;
    box.setRange(0, 100);
    box.setValue(50);
    QWidget target;
    QNQtStepSpinFilter filter(&box, &target);
    target.installEventFilter(&filter);

    auto wheel = [&target](int delta) {
        QWheelEvent event(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    };
    auto key = [&target](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    };
    struct Case { const char* name; std::function<void()> act; int value; };
    const Case cases[] = {
        {"big turn up", [&] { wheel(960); }, 51},
        {"small turn up", [&] { wheel(1); }, 52},
        {"turn down", [&] { wheel(-480); }, 51},
        {"zero delta steps down", [&] { wheel(0); }, 50},
        {"up key", [&] { key(Qt::Key_Up); }, 51},
        {"down key", [&] { key(Qt::Key_Down); }, 50},
        {"other key passes", [&] { key(Qt::Key_A); }, 50},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(box.value(), c.value) << c.name;
    }
}

TEST(ResizingWithParent, ChildFollowsEveryResize)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->setGeometry(5, 5, 10, 10);
    InstallResizingWithParent(&parent, child);
    for (QSize size : {QSize(300, 200), QSize(120, 400)}) {
        parent.resize(size);
        QResizeEvent event(size, QSize());
        QApplication::sendEvent(&parent, &event);
        EXPECT_EQ(child->geometry(), QRect(QPoint(0, 0), size));
    }
}

TEST(InstallShortcut, CallableAndCommandShortcuts)
{
    QWidget widget;
    int calls = 0;
    InstallShortcut(QKeySequence("Ctrl+J"), &widget, [&calls] { ++calls; }, Qt::WidgetShortcut);
    const QList<QShortcut*> shortcuts = widget.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts[0]->key(), QKeySequence("Ctrl+J"));
    EXPECT_EQ(shortcuts[0]->context(), Qt::WidgetShortcut);
    emit shortcuts[0]->activated();
    EXPECT_EQ(calls, 1);

    // A command without an action: nothing is installed.
    InstallShortcut(QKeySequence("Ctrl+K"), &widget, 0xFFFFFFF0u, Qt::WindowShortcut);
    EXPECT_EQ(widget.findChildren<QShortcut*>().size(), 1);

    constexpr unsigned int kCommand = 0xFFFFFFF1u;
    int ran = 0;
    QNQtActionManager::Get().RegisterAction<CWinApp>(kCommand, [&ran](CWinApp*) { ++ran; });
    InstallShortcut(QKeySequence("Ctrl+L"), &widget, kCommand, Qt::WindowShortcut);
    const QList<QShortcut*> all = widget.findChildren<QShortcut*>();
    ASSERT_EQ(all.size(), 2);
    emit all[1]->activated();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace qn
