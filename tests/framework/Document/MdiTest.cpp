// The multiple-document main window, its area and the child frames in it.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "TestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/CmdUI.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

namespace qn::test {
namespace {

// Records what an update handler sets.
class StateRecorder : public CCmdUI
{
public:
    void Enable(int bOn = 1) override { enabled = bOn; }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
    int enabled = -1;
    int checked = -1;
};

class MdiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_bool(QNQtMdiArea::kTabbedViewProperty, false, false);
        m_owner.CreateItem_int(QNQtMdiArea::kArrangementProperty, false, 0);
        m_savedOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        m_main = new SizedMainFrame(1000, 600);
        m_scopedMain = std::make_unique<ScopedMainWnd>(m_main);
        m_template = std::make_unique<TestTemplate>("\nScore\nScore\nScore files (*.enf)\n.enf",
                                                    RUNTIME_CLASS(CChildFrame));
    }

    void TearDown() override
    {
        CloseAll(m_template.get());
        m_template.reset();
        m_scopedMain.reset();
        m_main->DestroyWindow();
        FlushDeferredDeletes();
        CGProperties::getInstance() = m_savedOwner;
        EXPECT_EQ(FrameCount(), 0);
    }

    CChildFrame* OpenChild(const QString& name)
    {
        WriteBytes(m_dir.path() + "/" + name, "x");
        CDocument* doc = m_template->OpenDocumentFile(Utf8(m_dir.path() + "/" + name).c_str());
        if (doc == nullptr)
            return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        return dynamic_cast<CChildFrame*>(doc->GetNextView(pos)->GetParentFrame());
    }

    QList<QRect> Geometries() const
    {
        QList<QRect> rects;
        for (QMdiSubWindow* sub : m_main->Area()->subWindowList(QMdiArea::CreationOrder))
            rects << sub->geometry();
        return rects;
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_savedOwner = nullptr;
    SizedMainFrame* m_main = nullptr;
    std::unique_ptr<ScopedMainWnd> m_scopedMain;
    std::unique_ptr<TestTemplate> m_template;
};

TEST_F(MdiTest, NewFramesJoinTheAreaInTheStoredColumns)
{
    for (const char* name : {"A.enf", "B.enf", "C.enf"})
        ASSERT_NE(OpenChild(name), nullptr);
    EXPECT_EQ(m_main->Area()->subWindowList().size(), 3);
    EXPECT_EQ(Geometries(), (QList<QRect>{QRect(0, 0, 333, 600), QRect(333, 0, 333, 600), QRect(666, 0, 333, 600)}));
}

TEST_F(MdiTest, WindowCommandsArrangeAndAreRemembered)
{
    for (const char* name : {"A.enf", "B.enf", "C.enf"})
        ASSERT_NE(OpenChild(name), nullptr);
    EXPECT_EQ(m_main->OnMDIWindowCmd(CMDIFrameWnd::kWindowTileHorz), 1);
    EXPECT_EQ(Geometries(), (QList<QRect>{QRect(0, 0, 1000, 200), QRect(0, 200, 1000, 200), QRect(0, 400, 1000, 200)}));
    EXPECT_EQ(m_owner.GetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty), 1);

    m_main->Area()->setActiveSubWindow(m_main->Area()->subWindowList().first());
    StateRecorder rows;
    rows.m_nID = CMDIFrameWnd::kWindowTileHorz;
    m_main->OnUpdateMDIWindowCmd(&rows);
    EXPECT_EQ(rows.checked, 1);
    EXPECT_EQ(rows.enabled, 1);
    StateRecorder columns;
    columns.m_nID = CMDIFrameWnd::kWindowTileVert;
    m_main->OnUpdateMDIWindowCmd(&columns);
    EXPECT_EQ(columns.checked, 0);

    m_main->Area()->SetTabbedView(true);
    EXPECT_TRUE(m_owner.GetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty));
    m_main->OnUpdateMDIWindowCmd(&rows);
    EXPECT_EQ(rows.checked, 0);

    // The command leaves the tabbed view first.
    EXPECT_EQ(m_main->OnMDIWindowCmd(CMDIFrameWnd::kWindowTileVert), 1);
    EXPECT_FALSE(m_main->Area()->IsTabbedView());
    EXPECT_EQ(Geometries()[2], QRect(666, 0, 333, 600));
    EXPECT_EQ(m_main->OnMDIWindowCmd(12345), 0);
}

TEST_F(MdiTest, TheTabbedViewAndUnknownChoicesArrangeNothing)
{
    for (const char* name : {"A.enf", "B.enf"})
        ASSERT_NE(OpenChild(name), nullptr);
    const QList<QRect> before = Geometries();
    m_main->Area()->SetTabbedView(true);
    const QList<QRect> tabbed = Geometries();
    m_main->Area()->TileVSubWindows();
    m_main->Area()->TileHSubWindows();
    m_main->Area()->CascadeSubWindows();
    m_main->Area()->ArrangeSubWindows();
    EXPECT_EQ(Geometries(), tabbed);

    m_main->Area()->SetTabbedView(false);
    m_owner.SetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty, 7);
    m_main->Area()->subWindowList().first()->setGeometry(5, 5, 50, 50);
    const QList<QRect> moved = Geometries();
    m_main->Area()->ArrangeSubWindows();
    EXPECT_EQ(Geometries(), moved);
    EXPECT_NE(before, moved);
}

TEST_F(MdiTest, HiddenSubWindowsDoNotCountInColumns)
{
    for (const char* name : {"A.enf", "B.enf", "C.enf"})
        ASSERT_NE(OpenChild(name), nullptr);
    m_main->Area()->subWindowList(QMdiArea::CreationOrder)[1]->hide();
    m_main->Area()->subWindowList(QMdiArea::CreationOrder).first()->showMaximized();
    m_main->Area()->TileVSubWindows();
    const QList<QRect> rects = Geometries();
    EXPECT_EQ(rects[0], QRect(0, 0, 500, 600));
    EXPECT_EQ(rects[2], QRect(500, 0, 500, 600));
    EXPECT_FALSE(m_main->Area()->subWindowList(QMdiArea::CreationOrder).first()->isMaximized());
}

TEST_F(MdiTest, TheActiveChildTakesCommandsAndNewWindows)
{
    EXPECT_EQ(m_main->GetActiveFrame(), m_main);
    {
        ModalRecorder recorder;
        m_main->OnWindowNew();
        EXPECT_EQ(recorder.MessageTexts().size(), 1);   // string 61705
    }
    CChildFrame* child = OpenChild("Song.enf");
    ASSERT_NE(child, nullptr);
    m_main->Area()->setActiveSubWindow(child->GetSubWindow());
    EXPECT_EQ(m_main->MDIGetActive(), child);
    EXPECT_EQ(m_main->GetActiveFrame(), child);
    EXPECT_EQ(CMDIFrameWnd::GetChildBy(child->GetSubWindow()), child);

    child->SetTitleSuffix(" : Score");
    m_main->OnWindowNew();
    CDocument* doc = child->GetActiveDocument();
    ASSERT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(child->GetSubWindow()->windowTitle(), "Song:1 : Score");
    POSITION pos = doc->GetFirstViewPosition();
    doc->GetNextView(pos);
    auto* second = dynamic_cast<CChildFrame*>(doc->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSubWindow()->windowTitle(), "Song:2");
}

TEST_F(MdiTest, HidingTheActiveChildDeactivatesItsView)
{
    CChildFrame* child = OpenChild("Song.enf");
    ASSERT_NE(child, nullptr);
    m_main->Area()->setActiveSubWindow(child->GetSubWindow());
    ASSERT_EQ(m_main->MDIGetActive(), child);
    auto* view = static_cast<TestView*>(child->GetActiveView());
    const int before = view->activations;
    child->ActivateFrame(0);
    EXPECT_FALSE(child->IsWindowVisible());
    EXPECT_EQ(view->activations, before + 1);
    child->ActivateFrame(1);
    EXPECT_TRUE(child->IsWindowVisible());
}

TEST_F(MdiTest, ALongTitleLeavesOutTheNumber)
{
    CChildFrame* child = OpenChild("Song.enf");
    ASSERT_NE(child, nullptr);
    CDocument* doc = child->GetActiveDocument();
    doc->SetTitle(std::string(515, 'x').c_str());
    child->m_nWindow = 2;
    child->SetTitleSuffix("!");
    child->OnUpdateFrameTitle(1);
    EXPECT_EQ(child->GetSubWindow()->windowTitle().toStdString(), std::string(515, 'x') + "!");
}

TEST_F(MdiTest, ClosingTheSubWindowClosesTheDocument)
{
    CChildFrame* child = OpenChild("Song.enf");
    ASSERT_NE(child, nullptr);
    child->GetSubWindow()->close();
    FlushDeferredDeletes();
    EXPECT_EQ(m_template->DocumentCount(), 0);
    EXPECT_EQ(FrameCount(), 1);   // the main frame
}

TEST_F(MdiTest, AMinimizedFrameStillShowsTheDocument)
{
    CChildFrame* first = OpenChild("Song.enf");
    ASSERT_NE(first, nullptr);
    CDocument* doc = first->GetActiveDocument();
    auto* second = dynamic_cast<CMDIChildWnd*>(m_template->CreateNewFrame(doc, first));
    ASSERT_NE(second, nullptr);
    m_template->InitialUpdateFrame(second, doc);
    doc->SetModifiedState(1);

    // A minimized sub-window hides its view, yet the frame holds the document.
    first->GetSubWindow()->showMinimized();
    QApplication::processEvents();
    ASSERT_FALSE(first->GetActiveView()->IsWindowVisible());
    doc->UpdateFrameCounts();
    EXPECT_EQ(first->m_nWindow, 1);
    EXPECT_EQ(second->m_nWindow, 2);

    ModalRecorder recorder;  // cancels every question
    second->GetSubWindow()->close();
    FlushDeferredDeletes();
    EXPECT_TRUE(recorder.requests.isEmpty());  // the minimized frame still shows it
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_EQ(first->m_nWindow, 0);

    // The last frame asks, and Cancel keeps it and the changes.
    first->GetSubWindow()->showNormal();
    QApplication::processEvents();
    first->GetSubWindow()->close();
    FlushDeferredDeletes();
    EXPECT_EQ(recorder.MessageTexts(), QStringList{"Save changes to Song?"});
    ASSERT_EQ(m_template->DocumentCount(), 1);
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST(MdiChild, WithoutAnyMainWindowCreationFails)
{
    ScopedMainWnd none(nullptr);
    auto* child = new CMDIChildWnd;
    EXPECT_EQ(child->Create(nullptr, "x", 0, CRect(0, 0, 10, 10), nullptr, nullptr), 0);
    EXPECT_EQ(child->GetSafeHwnd(), nullptr);
    child->DestroyWindow();
    EXPECT_EQ(FrameCount(), 0);
}

TEST(MdiFrame, WithoutAnAreaThereIsNoActiveChild)
{
    auto* frame = new CMDIFrameWnd;
    EXPECT_EQ(frame->GetActiveFrame(), frame);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->GetMaximizeRect(), CRect(0, 0, 0, 0));
    StateRecorder state;
    state.m_nID = CMDIFrameWnd::kWindowCascade;
    frame->OnUpdateMDIWindowCmd(&state);
    EXPECT_EQ(state.enabled, 0);
    frame->DestroyWindow();
}

TEST(MdiWidget, HintIsAShareOfTheArea)
{
    QNQtMdiWidget::Ratio ratio;
    EXPECT_EQ(ratio.Scale(QSize(1001, 599)), QSize(800, 479));
    QNQtMdiArea area;
    area.resize(1000, 500);
    auto* content = new QNQtMdiWidget;
    QMdiSubWindow* sub = area.addSubWindow(content);
    EXPECT_EQ(content->sizeHint(), QSize(800, 400));
    content->SetSizeHintRatio({0.5, 0.5});
    EXPECT_EQ(content->sizeHint(), QSize(500, 250));
    sub->setWidget(nullptr);
    delete content;
    QNQtMdiWidget alone;
    EXPECT_EQ(alone.sizeHint(), QWidget().sizeHint());
}

} // namespace
} // namespace qn::test
