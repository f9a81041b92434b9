#include "Mac/MacMFC/Document/DockState.h"

#include <gtest/gtest.h>

#include <memory>

namespace qn {
namespace {

TEST(ControlBarInfo, Defaults)
{
    CControlBarInfo info;
    EXPECT_EQ(info.m_nBarID, 0u);
    EXPECT_EQ(info.m_pointPos, CPoint(-1, -1));
    EXPECT_EQ(info.m_nMRUWidth, 32767u);
    EXPECT_EQ(info.m_ptMRUFloatPos, CPoint(0, 0));
    EXPECT_TRUE(info.m_rectMRUDockPos.IsRectEmpty());
    EXPECT_EQ(info.m_arrBarID.GetSize(), 0);
    EXPECT_EQ(info.m_pBar, nullptr);
    EXPECT_EQ(info.LoadState("NeverSavedProfile", 0, nullptr), 0);   // nothing stored
    EXPECT_EQ(info.m_nBarID, 0u);
}

TEST(DockState, RecordsAreOwnedAndCleared)
{
    CDockState state;
    EXPECT_EQ(state.GetVersion(), 2);
    EXPECT_EQ(state.GetScreenSize(), CSize(0, 0));
    for (unsigned int id = 1; id <= 3; ++id) {
        auto* info = new CControlBarInfo;
        info->m_nBarID = id;
        info->m_arrBarID.Add(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
        state.m_arrBarInfo.Add(info);
    }
    state.SaveState("Profile");
    state.LoadState("Profile");  // neither touches the records
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 3);
    state.Clear();
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0);
    state.m_arrBarInfo.Add(new CControlBarInfo);  // freed by the destructor
}

TEST(DockState, CreatableFromItsRuntimeClass)
{
    std::unique_ptr<CObject> object(RUNTIME_CLASS(CDockState)->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CDockState)));
    EXPECT_EQ(RUNTIME_CLASS(CDockState)->m_wSchema, 0u);
}

TEST(DockState, ScalingAndClipping)
{
    struct Case { const char* name; CSize logical; CPoint point; CPoint scaled; CRect rect; CRect moved; };
    const Case cases[] = {
        // The screen's own size: no scaling, only the clip to the (empty) screen.
        {"right of the clip", CSize(0, 0), CPoint(50, -5), CPoint(0, -5), CRect(30, -40, 60, -20), CRect(0, 0, 30, 20)},
        {"inside", CSize(0, 0), CPoint(-3, -4), CPoint(-3, -4), CRect(-10, -10, 10, 10), CRect(-10, -10, 10, 10)},
        {"left of the clip", CSize(0, 0), CPoint(-50, -60), CPoint(-50, -60), CRect(-50, -80, -20, -60),
         CRect(0, 0, 30, 20)},
        // Another screen size: positions scale onto the device's.
        {"scaled", CSize(1024, 768), CPoint(512, 384), CPoint(0, 0), CRect(100, 200, 150, 260), CRect(0, 0, 50, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDockState state;
        CSize logical = c.logical;
        state.SetScreenSize(logical);
        CPoint point = c.point;
        state.ScalePoint(point);
        EXPECT_EQ(point, c.scaled);
        CRect rect = c.rect;
        state.ScaleRectPos(rect);
        EXPECT_EQ(rect, c.moved);
    }
}

} // namespace
} // namespace qn
