// The history drop-down: the pointer down its list selects the rows from the
// top and counts them, a click undoes or redoes that many steps of the last
// active score view's document, compared by full saves.
#include "../ScoreViewTestSupport.h"

#include "Dialogs/Base/DialogUndoRedo.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/Score.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

namespace qn::test {
namespace {

class DialogUndoRedoTest : public ScoreWindowFixture
{
protected:
    // A score of one system opened in a window; three steps made, the full
    // save before each and after the last kept in m_saves (m_saves[k]: after
    // k steps).
    CQuillatone4View* OpenWithThreeSteps()
    {
        ChunkScore s(1);
        s.AddClef(s.measure(0), 0);
        s.score().RearrangePages(&s.part());
        CQuillatone4View* view = OpenBytes(SaveBytes(s.score()));
        if (view == nullptr)
            return nullptr;
        m_frame->SetLastActiveScoreView(view);
        CScore* score = m_doc->GetScore();
        CScoreOperator& op = m_doc->GetScoreOperator();
        score->RearrangePages(nullptr);
        m_saves.push_back(SaveBytes(*score));
        for (int i = 0; i < 3; ++i) {
            op.BeginOperation(44001);
            score->GetPart(0)->GetSystemManager()->InsertNewSystem(&op, 1, false);
            op.FinishOperation();
            score->RearrangePages(nullptr);
            m_saves.push_back(SaveBytes(*score));
        }
        return view;
    }

    std::vector<char> Saved() { return SaveBytes(*m_doc->GetScore()); }

    // Drops the list down as the main window's narrow button does.
    CDialogUndoRedo* DropDown(unsigned int mode, CView* view)
    {
        CDialogUndoRedo* list = m_frame->GetUndoRedoDropDown();
        if (list == nullptr)
            return nullptr;
        m_frame->ShowWindow();
        m_frame->GetBlueTabBar()->SetCurrentTab(CBlueTabBar::kNoteEditor);
        QCoreApplication::processEvents();
        m_frame->OnToolbarDropDown(static_cast<int>(mode), view);
        QCoreApplication::processEvents();
        return list;
    }

    static QListWidget* Rows(CDialogUndoRedo& list)
    {
        return list.GetSafeHwnd()->findChild<QListWidget*>(QStringLiteral("listWidget"));
    }

    static QString Count(CDialogUndoRedo& list)
    {
        return list.GetSafeHwnd()->findChild<QLabel*>(QStringLiteral("label"))->text();
    }

    static int Selected(CDialogUndoRedo& list) { return Rows(list)->selectedItems().size(); }

    // A Qt mouse event on the list's rows at the middle of row `row` (or at
    // `y` when given).
    static void Mouse(CDialogUndoRedo& list, QEvent::Type type, int row, int y = -1000)
    {
        QListWidget* rows = Rows(list);
        const int height = list.GetMenuListBox().GetItemHeight(0) > 0 ? list.GetMenuListBox().GetItemHeight(0)
                                                                      : list.GetItemHeight();
        const QPoint at(20, y != -1000 ? y : row * height + height / 2);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, rows->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(rows->viewport(), &event);
    }

    static void Click(CDialogUndoRedo& list, int row, int y = -1000)
    {
        Mouse(list, QEvent::MouseMove, row, y);
        Mouse(list, QEvent::MouseButtonPress, row, y);
        Mouse(list, QEvent::MouseButtonRelease, row, y);
    }

    std::vector<std::vector<char>> m_saves;
};

// (mode, steps undone first, row pointed at, count shown, rows selected,
// save expected after the click: m_saves index)
TEST_F(DialogUndoRedoTest, AClickOnARowUndoesOrRedoesThatManyStepsAtOnce)
{
    const struct
    {
        unsigned int mode;
        int undoneFirst;
        int row;
        const char* count;
        int selected;
        int after;
    } cases[] = {
        {57643, 0, 1, "Undo 2 actions", 2, 1},
        {57643, 0, 0, "Undo 1 action", 1, 2},
        {57643, 0, 7, "Undo 3 actions", 3, 0},   // below the last row: all of them
        {57643, 1, 1, "Undo 2 actions", 2, 0},
        {57644, 3, 1, "Redo 2 actions", 2, 2},
        {57644, 3, 0, "Redo 1 action", 1, 1},
        {57644, 2, 5, "Redo 2 actions", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " row " + std::to_string(c.row) + " undone " +
                     std::to_string(c.undoneFirst));
        m_saves.clear();
        CQuillatone4View* view = OpenWithThreeSteps();
        ASSERT_NE(view, nullptr);
        CUndoManager& history = m_doc->GetUndoManager();
        for (int i = 0; i < c.undoneFirst; ++i)
            view->OnEditUndo();
        ASSERT_EQ(Saved(), m_saves[static_cast<size_t>(3 - c.undoneFirst)]);
        CDialogUndoRedo* list = DropDown(c.mode, view);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->GetSafeHwnd()->isVisible());
        EXPECT_EQ(Rows(*list)->count(), c.mode == 57643 ? 3 - c.undoneFirst : c.undoneFirst);
        Mouse(*list, QEvent::MouseMove, c.row);
        EXPECT_EQ(Count(*list), c.count);
        EXPECT_EQ(Selected(*list), c.selected);
        Click(*list, c.row);
        EXPECT_FALSE(list->GetSafeHwnd()->isVisible());
        EXPECT_EQ(list->GetCloseCode(), IDOK);
        const std::vector<char> after = Saved();
        EXPECT_TRUE(after == m_saves[static_cast<size_t>(c.after)]) << FirstDifference(after, m_saves[c.after]);
        EXPECT_EQ(history.GetUndoStackLength(), static_cast<unsigned int>(c.after));
        App()->CloseAllDocuments(1);
        m_doc = nullptr;
    }
}

// Above the list nothing is chosen; an empty history opens one row high and
// a click there changes nothing; pointing back into the list chooses again.
TEST_F(DialogUndoRedoTest, NothingChosenAboveTheListAndAnEmptyHistoryChangesNothing)
{
    CQuillatone4View* view = OpenWithThreeSteps();
    ASSERT_NE(view, nullptr);
    CDialogUndoRedo* list = DropDown(57643, view);
    ASSERT_NE(list, nullptr);
    Mouse(*list, QEvent::MouseMove, 0, -3);
    EXPECT_EQ(Count(*list), "");
    EXPECT_EQ(Selected(*list), 0);
    Mouse(*list, QEvent::MouseButtonRelease, 0, -3);
    EXPECT_TRUE(list->GetSafeHwnd()->isVisible());
    EXPECT_EQ(Saved(), m_saves[3]);
    list->ShowWindow(SW_HIDE);

    // The redo history is empty.
    list = DropDown(57644, view);
    EXPECT_EQ(Rows(*list)->count(), 0);
    EXPECT_EQ(list->GetPlacement().Height(), list->GetItemHeight() + 19);
    Click(*list, 0);
    EXPECT_EQ(Saved(), m_saves[3]);
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), 3u);
    list->ShowWindow(SW_HIDE);
}

// Without a score view to act on a click does nothing and the list stays
// open; another window taking the activation closes it unchanged.
TEST_F(DialogUndoRedoTest, WithoutAViewTheListStaysAndLosingTheActivationClosesIt)
{
    CQuillatone4View* view = OpenWithThreeSteps();
    ASSERT_NE(view, nullptr);
    CDialogUndoRedo* list = DropDown(57643, view);
    ASSERT_NE(list, nullptr);
    m_frame->SetLastActiveScoreView(nullptr);
    Click(*list, 1);
    EXPECT_TRUE(list->GetSafeHwnd()->isVisible());
    EXPECT_EQ(Saved(), m_saves[3]);
    list->OnActivate(0, nullptr, 0);
    EXPECT_FALSE(list->GetSafeHwnd()->isVisible());
    EXPECT_EQ(list->GetCloseCode(), IDCANCEL);
    EXPECT_EQ(Saved(), m_saves[3]);
    // A dialog that has no window yet neither shows a count nor chooses.
    CDialogUndoRedo alone(nullptr);
    alone.ShowChosenCount(3);
    alone.OnLbnSelchangeListUndoredo();
    EXPECT_EQ(alone.GetListBox(), nullptr);
}

} // namespace
} // namespace qn::test
