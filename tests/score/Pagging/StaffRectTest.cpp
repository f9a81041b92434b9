// The layout pools and their entries: index order and reuse, growth that
// keeps entries in place, hit rectangles (corners, overlap, drawing flags,
// freeing) and edit handles (pairing, keys, moves).
#include "StaffTestSupport.h"

#include "Score/Chunks/Chunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Pagging/StaffRect.h"

#include "Mac/MacMFC/Core/Geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using test::ProbeChunk;

TEST(RectPoolTest, AFreshPoolHandsOutItsHighestIndexFirstAndReusesTheLastFreed)
{
    CStaffRectPool pool;
    pool.Reserve(1000);
    EXPECT_EQ(pool.GetSize(), 1000);
    EXPECT_EQ(pool.GetFreeCount(), 1000);
    EXPECT_EQ(pool.TakeFree(), 999);
    EXPECT_EQ(pool.TakeFree(), 998);
    EXPECT_EQ(pool.TakeFree(), 997);
    pool.Get(998)->Free();
    EXPECT_EQ(pool.TakeFree(), 998);
    EXPECT_EQ(pool.GetFreeCount(), 997);
}

TEST(RectPoolTest, ReserveBelowTheCapacityChangesNothing)
{
    CEditShapePointPool pool;
    pool.Reserve(1000);
    pool.TakeFree();
    pool.Reserve(500);
    pool.Reserve(1000);
    EXPECT_EQ(pool.GetSize(), 1000);
    EXPECT_EQ(pool.GetFreeCount(), 999);
}

TEST(RectPoolTest, AnEmptyPoolGrowsByAThousandOnFirstUse)
{
    CRectManager<CTempoControllerRect> pool;
    EXPECT_EQ(pool.TakeFree(), 999);
    EXPECT_EQ(pool.GetSize(), 1000);
}

TEST(RectPoolTest, GrowingKeepsEveryEntryInPlaceAndHandsOut1999Next)
{
    CStaffRectPool pool;
    pool.Reserve(1000);
    std::vector<int> taken;
    for (int i = 0; i < 1000; ++i)
        taken.push_back(pool.TakeFree());
    CStaffRect* five = pool.Get(5);
    five->m_nLeft = 11;
    five->m_nAnchorX = 77;
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(pool.TakeFree(), 1999);
    EXPECT_EQ(pool.GetSize(), 2000);
    EXPECT_EQ(pool.Get(5), five) << "the entry moved";
    EXPECT_EQ(five->m_nLeft, 11);
    EXPECT_EQ(five->m_nAnchorX, 77);
    EXPECT_EQ(five->GetIndex(), 5);
    EXPECT_EQ(pool.TakeFree(), 1998);
}

TEST(RectPoolTest, FreeingTwiceGivesTheIndexBackOnce)
{
    CEditShapePointPool pool;
    pool.Reserve(10);
    const int index = pool.TakeFree();
    pool.Get(index)->Free();
    pool.Get(index)->Free();
    EXPECT_EQ(pool.GetFreeCount(), 10);
    EXPECT_EQ(pool.TakeFree(), index);
    EXPECT_NE(pool.TakeFree(), index) << "one index handed out twice";
}

// A pool that grew for every page of a long score lets go of its entries
// once none is taken, and then hands out indexes as a new pool does; while
// one is taken it keeps every entry in place.
TEST(RectPoolTest, APoolWithNoEntryTakenLetsGoOfItsStorageAndStartsAgain)
{
    CStaffRectPool pool;
    pool.Reserve(1000);
    std::vector<int> taken;
    for (int i = 0; i < 2500; ++i)
        taken.push_back(pool.TakeFree());
    ASSERT_EQ(pool.GetSize(), 3000);
    CStaffRect* kept = pool.Get(taken.back());
    for (std::size_t i = 0; i + 1 < taken.size(); ++i)
        pool.Get(taken[i])->Free();
    EXPECT_FALSE(pool.ReleaseStorageIfUnused());
    EXPECT_EQ(pool.GetSize(), 3000);
    EXPECT_EQ(pool.Get(taken.back()), kept) << "a taken entry moved";
    kept->Free();
    EXPECT_TRUE(pool.ReleaseStorageIfUnused());
    EXPECT_EQ(pool.GetSize(), 1000);
    EXPECT_EQ(pool.GetFreeCount(), 1000);
    EXPECT_EQ(pool.Get(2999), nullptr);
    EXPECT_EQ(pool.TakeFree(), 999);
    EXPECT_EQ(pool.TakeFree(), 998);
}

TEST(RectPoolTest, OutOfRangeIndexesFindNothing)
{
    CStaffRectPool pool;
    pool.Reserve(3);
    for (int index : {-1, 3, 1000})
        EXPECT_EQ(pool.Get(index), nullptr) << index;
    pool.Release(7);
    EXPECT_EQ(pool.GetFreeCount(), 3);
}

TEST(RectPoolTest, InitializeClearsWhatTheLastUserLeft)
{
    CStaffRectPool pool;
    pool.Reserve(1);
    CENFStaff staff;
    CStaffRect* rect = pool.Get(pool.TakeFree());
    rect->m_nFlags = 0x20;
    rect->m_pStaff = &staff;
    int value = 0;
    rect->m_pValue = &value;
    rect->Free();
    rect = pool.Get(pool.TakeFree());
    EXPECT_EQ(rect->m_nFlags, 0u);
    EXPECT_EQ(rect->m_pStaff, nullptr);
    EXPECT_EQ(rect->m_pValue, nullptr);
    EXPECT_EQ(rect->GetPool(), &pool);

    CEditShapePointPool handles;
    handles.Reserve(2);
    CEditShapePoint* handle = handles.Get(handles.TakeFree());
    handle->m_nFlags = CEditShapePoint::kRelativeX;
    handle->m_nDeviceX = 5;
    handle->ConnectWith(0);
    handle->Free();
    handle = handles.Get(handles.TakeFree());
    EXPECT_EQ(handle->m_nFlags, 0u);
    EXPECT_EQ(handle->m_nDeviceX, 0);
    EXPECT_EQ(handle->GetPairIndex(), -1);
}

TEST(StaffRectTest, CornersInAnyOrderMakeOneRectangle)
{
    struct Case
    {
        int x1, y1, x2, y2;
        int left, top, right, bottom;
    };
    // Extended pitches: top is the higher one.
    const Case cases[] = {
        {10, 50, 2, 40, 2, 50, 10, 40},
        {2, 40, 10, 50, 2, 50, 10, 40},
        {-5, -7, -9, 3, -9, 3, -5, -7},
        {4, 4, 4, 4, 4, 4, 4, 4},
    };
    ProbeChunk chunk;  // before the pool, which makes it forget entries
    CStaffRectPool pool;
    for (const Case& c : cases) {
        CStaffRect* rect = pool.Get(pool.TakeFree());
        rect->Set(&chunk, c.x1, c.y1, c.x2, c.y2, 99);
        EXPECT_EQ(rect->m_nLeft, c.left);
        EXPECT_EQ(rect->m_nTop, c.top);
        EXPECT_EQ(rect->m_nRight, c.right);
        EXPECT_EQ(rect->m_nBottom, c.bottom);
        EXPECT_EQ(rect->m_nAnchorX, 99);
        EXPECT_EQ(rect->GetChunk(), &chunk);
    }
}

TEST(StaffRectTest, OverlapTestIncludesTheEdges)
{
    struct Case
    {
        int left, top, right, bottom;
        bool overlaps;
    };
    // Against the rectangle x 0..100, pitch 0..50.
    const Case cases[] = {
        {100, 10, 140, 20, true},    // touches the right edge
        {101, 10, 140, 20, false},   // one unit right of it
        {-40, 10, 0, 20, true},      // touches the left edge
        {-40, 10, -1, 20, false},
        {10, 50, 20, 90, true},      // touches the top
        {10, 51, 20, 90, false},
        {10, -30, 20, 0, true},      // touches the bottom
        {-10, -10, 200, 200, true},  // holds it whole
        {40, 20, 60, 30, true},      // inside it
        {140, 10, 100, 20, true},    // corners given the other way round
    };
    CStaffRect rect;
    rect.Set(nullptr, 0, 0, 100, 50, 0);
    for (const Case& c : cases)
        EXPECT_EQ(rect.ClippingRects(CRect(c.left, c.top, c.right, c.bottom)), c.overlaps)
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
}

TEST(StaffRectTest, TheMiddleIsNotInTheUpperPart)
{
    CStaffRect rect;
    rect.Set(nullptr, 0, 100, 10, 200, 0);
    EXPECT_FALSE(rect.IsInUpperPart(150));
    EXPECT_TRUE(rect.IsInUpperPart(151));
    EXPECT_FALSE(rect.IsInUpperPart(100));
}

TEST(StaffRectTest, DrawingAddsTheChunksSelectedHighlightedAndHiddenFlags)
{
    struct Case
    {
        bool selected, highlighted, hidden;
        unsigned flags;
    };
    const Case cases[] = {
        {false, false, false, 0x8},
        {true, false, false, 0x9},
        {false, true, false, 0xA},
        {false, false, true, 0x18},
        {true, true, true, 0x1B},
    };
    CScoreDC dc;
    for (const Case& c : cases) {
        ProbeChunk chunk;
        CStaffRectPool pool;
        CStaffRect* rect = pool.Get(pool.TakeFree());
        rect->Set(&chunk, 0, 0, 10, 10, 0);
        if (c.selected)
            chunk.Select();
        if (c.highlighted)
            chunk.Highlight();
        chunk.SetHiddenDirect(c.hidden);
        rect->Draw(&dc, 0x8, nullptr, false);
        EXPECT_EQ(chunk.drawn, std::vector<unsigned>{c.flags});
    }
}

TEST(StaffRectTest, ARectangleWithoutAChunkOrOutsideTheClipDrawsNothing)
{
    CScoreDC dc;  // zoom 100, current x 0
    ProbeChunk chunk;  // before the pool, which makes it forget entries
    CStaffRectPool pool;
    CStaffRect* rect = pool.Get(pool.TakeFree());
    rect->Set(&chunk, 1015, 0, 1025, 10, 0);  // 10 px wide
    const CRect clip(0, 0, 1000, 100);
    rect->Draw(&dc, 0, &clip, false);
    EXPECT_TRUE(chunk.drawn.empty());
    rect->Set(&chunk, 1005, 0, 1015, 10, 0);
    rect->Draw(&dc, 0, &clip, false);
    EXPECT_EQ(chunk.drawn.size(), 1u);
    rect->SetChunk(nullptr);
    rect->Draw(&dc, 0, nullptr, false);
    EXPECT_EQ(chunk.drawn.size(), 1u);
}

TEST(StaffRectTest, CheckLeftRightNeedsAGapWiderThanTheRectangle)
{
    struct Case
    {
        int left, right;  // page units at zoom 100 = device pixels
        bool visible;
    };
    // The clip spans device x 100..200; every rectangle is 10 pixels wide.
    const Case cases[] = {
        {215, 225, false},  // 15 right of the clip
        {205, 215, true},   // 5 right of it
        {210, 220, true},   // exactly one width away
        {211, 221, false},
        {75, 85, false},    // 15 left of it
        {85, 95, true},     // 5 left of it
        {150, 160, true},   // inside
    };
    CScoreDC dc;
    const CRect clip(100, 0, 200, 50);
    for (const Case& c : cases) {
        CStaffRect rect;
        rect.Set(nullptr, c.left, 0, c.right, 0, 0);
        EXPECT_EQ(dc.CheckLeftRight(&rect, &clip), c.visible) << c.left;
    }
    CStaffRect rect;
    EXPECT_TRUE(dc.CheckLeftRight(nullptr, &clip));
    EXPECT_TRUE(dc.CheckLeftRight(&rect, nullptr));
}

TEST(StaffRectTest, CheckLeftRightTakesTheCurrentXAndZoom)
{
    CScoreDC dc;
    dc.SetZoom(50.0);
    dc.SetCurrentX(1000);
    CStaffRect rect;
    rect.Set(nullptr, 230, 0, 250, 0, 0);  // device 615..625, 10 wide
    const CRect farLeft(0, 0, 600, 10);
    const CRect nearLeft(0, 0, 610, 10);
    EXPECT_FALSE(dc.CheckLeftRight(&rect, &farLeft));
    EXPECT_TRUE(dc.CheckLeftRight(&rect, &nearLeft));
}

TEST(StaffRectTest, FreeingLeavesTheChunkAndTheStaffThatListedIt)
{
    ProbeChunk chunk;
    CStaffRectPool pool;
    pool.Reserve(10);
    CENFStaff staff;
    staff.m_pRectPool = &pool;
    const int index = pool.TakeFree();
    pool.Get(index)->Set(&chunk, 0, 0, 10, 10, 0);
    chunk.AddRect(&pool, index);
    staff.AddSymbolRect(index);
    ASSERT_EQ(staff.GetSymbolRects(), std::vector<int>{index});
    EXPECT_EQ(pool.Get(index)->m_pStaff, &staff);
    pool.Get(index)->Free();
    EXPECT_TRUE(chunk.GetRects().empty());
    EXPECT_TRUE(staff.GetSymbolRects().empty());
    EXPECT_EQ(pool.GetFreeCount(), 10);
}

TEST(StaffRectTest, AChunkThatGoesFreesItsRectanglesFromTheStaff)
{
    CStaffRectPool pool;
    pool.Reserve(10);
    CENFStaff staff;
    staff.m_pRectPool = &pool;
    {
        ProbeChunk chunk;
        for (int i = 0; i < 2; ++i) {
            const int index = pool.TakeFree();
            pool.Get(index)->Set(&chunk, 0, 0, 10, 10, 0);
            chunk.AddRect(&pool, index);
            staff.AddSymbolRect(index);
        }
    }
    EXPECT_TRUE(staff.GetSymbolRects().empty());
    EXPECT_EQ(pool.GetFreeCount(), 10);
}

TEST(EditShapePointTest, ConnectingAPairedHandleUnpairsItsOldPartner)
{
    CEditShapePointPool pool;
    pool.Reserve(10);
    for (int i = 0; i < 10; ++i)
        pool.TakeFree();
    pool.Get(3)->ConnectWith(7);
    EXPECT_EQ(pool.Get(3)->GetPair(), pool.Get(7));
    EXPECT_EQ(pool.Get(7)->GetPair(), pool.Get(3));
    pool.Get(3)->ConnectWith(5);
    EXPECT_EQ(pool.Get(3)->GetPairIndex(), 5);
    EXPECT_EQ(pool.Get(5)->GetPairIndex(), 3);
    EXPECT_EQ(pool.Get(7)->GetPairIndex(), -1);
    // The other side's old partner goes too.
    pool.Get(8)->ConnectWith(9);
    pool.Get(5)->ConnectWith(8);
    EXPECT_EQ(pool.Get(3)->GetPairIndex(), -1);
    EXPECT_EQ(pool.Get(9)->GetPairIndex(), -1);
    EXPECT_EQ(pool.Get(5)->GetPairIndex(), 8);
    EXPECT_EQ(pool.Get(8)->GetPairIndex(), 5);
    // Reconnecting the same pair keeps it.
    pool.Get(5)->ConnectWith(8);
    EXPECT_EQ(pool.Get(8)->GetPairIndex(), 5);
    // Indexes outside the pool and the handle itself change nothing.
    pool.Get(5)->ConnectWith(-1);
    pool.Get(5)->ConnectWith(10);
    pool.Get(5)->ConnectWith(5);
    EXPECT_EQ(pool.Get(5)->GetPairIndex(), 8);
}

TEST(EditShapePointTest, FreeingAHandleUnpairsItsPartner)
{
    CEditShapePointPool pool;
    pool.Reserve(4);
    const int a = pool.TakeFree();
    const int b = pool.TakeFree();
    pool.Get(a)->ConnectWith(b);
    pool.Get(b)->Free();
    EXPECT_EQ(pool.Get(a)->GetPair(), nullptr);
    EXPECT_EQ(pool.Get(a)->GetPairIndex(), -1);
}

TEST(EditShapePointTest, SetRegistersWithTheChunkAndTheKeyNamesIt)
{
    ProbeChunk chunk(42);
    CEditShapePointPool pool;
    const int index = pool.TakeFree();
    pool.Get(index)->Set(10, 20, kMoveVertical, &chunk, 6);
    EXPECT_EQ(chunk.GetEditShapePoints(), std::vector<int>{index});
    EXPECT_EQ(pool.Get(index)->GetKey(), EditShapeKey(42u, kMoveVertical, 6));
    pool.Get(index)->Free();
    EXPECT_TRUE(chunk.GetEditShapePoints().empty());
}

TEST(EditShapePointTest, ARelativeHandleMovesByTheStaffsLeftEdge)
{
    CEditShapePointPool pool;  // outlives the chunk, which frees its handles
    ProbeChunk chunk;
    CENFStaff staff;
    staff.m_nOriginX = 1000;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->Set(0, 0, kMoveBoth, &chunk, 2);
    handle->m_pStaff = &staff;
    handle->m_nFlags = CEditShapePoint::kRelativeX;
    handle->RealizeMovePointTo(1500, 77, nullptr);
    EXPECT_EQ(chunk.moves, (std::vector<std::vector<int>>{{2, 500, 77}}));
}

TEST(EditShapePointTest, AHandleWithoutAStaffOrChunkMovesNothing)
{
    CEditShapePointPool pool;  // outlives the chunk, which frees its handles
    ProbeChunk chunk;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->Set(0, 0, kMoveBoth, &chunk, 2);
    handle->RealizeMovePointTo(1500, 77, nullptr);
    handle->MovePointBy(1, 1, nullptr);
    EXPECT_TRUE(chunk.moves.empty());
    chunk.Select();
    EXPECT_TRUE(handle->ReadyForMultiMove());
    handle->MovePointTo(5, 5, nullptr);  // the whole selection, but no staff
    EXPECT_TRUE(chunk.moves.empty());
    handle->SetChunk(nullptr);
    EXPECT_FALSE(handle->ReadyForMultiMove());
}

TEST(EditShapePointTest, DrawingStoresTheDevicePosition)
{
    CScoreDC dc;
    dc.SetZoom(50.0);
    dc.SetCurrentX(100);
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->m_nX = 301;
    dc.DrawEditShapePoint(handle);
    EXPECT_EQ(handle->m_nDeviceX, 200);  // int(401 * 0.5)
}

TEST(StaffPropRectTest, SetPlacesTheMarkerAndFreeGivesItBack)
{
    CStaffPropRectPool pool;
    pool.Reserve(2);
    CStaffPropRect* marker = pool.Get(pool.TakeFree());
    CENFStaff shown;
    marker->Set(12, 34, nullptr, nullptr, &shown);
    EXPECT_EQ(marker->m_nX, 12);
    EXPECT_EQ(marker->m_nY, 34);
    EXPECT_EQ(marker->m_pENFStaff, &shown);
    EXPECT_TRUE(marker->IsInUse());
    marker->Free();
    marker->Free();
    EXPECT_FALSE(marker->IsInUse());
    EXPECT_EQ(pool.GetFreeCount(), 2);
}

TEST(ControllerRectTest, SetNormalisesTheCornersAndKeepsTheValue)
{
    CVelocityControllerRectPool pool;
    pool.Reserve(3);
    ProbeChunk chunk;
    CVelocityControllerRect* rect = pool.Get(pool.TakeFree());
    rect->Set(&chunk, 10, 50, 2, 40, 96);
    EXPECT_EQ(rect->m_nLeft, 2);
    EXPECT_EQ(rect->m_nTop, 40);
    EXPECT_EQ(rect->m_nRight, 10);
    EXPECT_EQ(rect->m_nBottom, 50);
    EXPECT_EQ(rect->m_nValue, 96);
    EXPECT_EQ(rect->GetChunk(), &chunk);
    EXPECT_TRUE(chunk.GetRects().empty()) << "the chunk is not told";
    rect->Free();
    rect->Free();
    EXPECT_EQ(pool.GetFreeCount(), 3);
}

} // namespace
} // namespace qn
