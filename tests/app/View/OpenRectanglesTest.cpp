// Opening a score file lays every page out once for the score window (not
// at the zoom a pane's drawing context has before the pane is shown, not
// again for every time the first show sets the zoom it already has, not
// again for the second pane), and makes the rectangles (what a pointer
// hits) only of the pages near what the window shows: the other pages make
// theirs when they are drawn or searched, or when a symbol on them is
// shown.
#include "../ScoreViewTestSupport.h"

#include "../../../bench/ImportedPiece.h"
#include "../../support/GeneratedMusicXML.h"
#include "../../score/Chunks/ChunkTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/PointEx.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::SaveBytes;

class OpenRectanglesTest : public test::ScoreWindowFixture
{
protected:
    // Opens the saved piece (60 measures unless told) in a window: its
    // pages, and the pages whose rectangles the open made.
    void OpenThePiece(CQuillatone4View*& view, long& pages, long& made, int measures = 60)
    {
        std::unique_ptr<CQuillatone4Doc> piece = bench::ImportedPiece(measures);
        ASSERT_NE(piece, nullptr);
        const std::vector<char> bytes = SaveBytes(*piece->GetScore());
        piece.reset();
        const long before = CScoreContext::GetPagesWithRectanglesMade();
        view = OpenBytes(bytes);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetScoreContext(), nullptr);
        pages = view->GetScoreContext()->GetNumberOfPagesInScore();
        ASSERT_GT(pages, 2);
        made = CScoreContext::GetPagesWithRectanglesMade() - before;
    }
};

TEST_F(OpenRectanglesTest, EachPageGetsItsRectanglesAtMostTwiceAPane)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    EXPECT_LE(made, 4 * pages);
}

TEST_F(OpenRectanglesTest, BothPanesShareOnePassOfEachPage)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    EXPECT_LE(made, pages);
    // The second pane shows the pages at the zoom the first made them for.
    CQuillatone4View* other = view->GetOtherPane();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, view);
    ASSERT_NE(other->GetScoreContext(), nullptr);
    EXPECT_EQ(other->GetScoreContext()->GetZoom(), view->GetScoreContext()->GetZoom());
}

// The pages that hold any staff with its hit rectangles made.
int PagesWithRectangles(const CScoreContext& context)
{
    int pages = 0;
    for (int p = 0; p < context.GetNumberOfPagesInScore(); ++p) {
        const CENFPage* page = context.GetPageInScore(p);
        bool any = false;
        for (int l = 0; l < page->GetNumOfSystems() && !any; ++l)
            for (int k = 0; k < page->GetENFSystem(l)->GetNumOfStaffs() && !any; ++k)
                any = page->GetENFSystem(l)->GetStaff(k)->AreRectanglesMade();
        pages += any ? 1 : 0;
    }
    return pages;
}

// The first note of the last page's first line.
CNoteChunk* FirstNoteOfTheLastPage(const CScoreContext& context)
{
    const CENFPage* page = context.GetPageInScore(context.GetNumberOfPagesInScore() - 1);
    const CENFStaff* staff = page->GetNumOfSystems() > 0 ? page->GetENFSystem(0)->GetStaff(0) : nullptr;
    if (staff == nullptr)
        return nullptr;
    for (const CMeasure* measure : staff->GetMeasures())
        for (CVerticalEventChunk* event : measure->GetVerticalEvents())
            if (CDurationChunk* stem = event->GetVoiceChunk(0))
                if (auto* note = dynamic_cast<CNoteChunk*>(stem->GetFirstNote()))
                    return note;
    return nullptr;
}

// The layout passes of the open make the hit rectangles only of the pages
// near what the window shows: another page makes its own when it is drawn
// or searched, and a symbol of a page not drawn gets them when the
// playback shows it.
TEST_F(OpenRectanglesTest, OnlyThePagesDrawnOrAskedForMakeTheirRectangles)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made, 240));
    CScoreContext* context = view->GetScoreContext();
    const int drawn = PagesWithRectangles(*context);
    EXPECT_LT(drawn, pages);
    EXPECT_EQ(made, drawn);
    CRectManager<CStaffRect>* pool = view->GetScore()->GetStaffRectPool();
    ASSERT_NE(pool, nullptr);
    const int inUse = pool->GetSize() - pool->GetFreeCount();

    CNoteChunk* note = FirstNoteOfTheLastPage(*context);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetSingleStaffRect(), nullptr);
    const long before = CScoreContext::GetPagesWithRectanglesMade();
    CPlayHighlight on(note, true);
    m_doc->UpdateAllViews(nullptr, CQuillatone4View::kHintPlayHighlight, &on);
    const CStaffRect* rect = note->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_pStaff->GetENFSystem()->GetPage(), context->GetPageInScore(static_cast<int>(pages) - 1));
    EXPECT_TRUE(note->IsHighlighted());
    // That page and the pages shown beside it made their rectangles.
    EXPECT_GT(CScoreContext::GetPagesWithRectanglesMade(), before);
    EXPECT_LT(PagesWithRectangles(*context), pages);
    EXPECT_GT(pool->GetSize() - pool->GetFreeCount(), inUse);
}

// A band searched for over the whole part takes the symbols of a page not
// drawn yet; the pages far from the band make none.
// A MusicXML file opened: the import lays out every page with its
// rectangles, then lets go of them and of the pool's room for them, so the
// open keeps only the rectangles of the pages near what the window shows,
// as a score file's open does; the other pages make theirs on first use.
TEST_F(OpenRectanglesTest, AnImportedScoreKeepsOnlyTheRectanglesOfThePagesNearTheView)
{
    const std::string xml = test::PianoPiece(240);
    CQuillatone4View* view = OpenBytes(std::vector<char>(xml.begin(), xml.end()), "piece.musicxml");
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    ASSERT_NE(context, nullptr);
    const int pages = context->GetNumberOfPagesInScore();
    ASSERT_GT(pages, 4);
    EXPECT_LT(PagesWithRectangles(*context), pages);
    CRectManager<CStaffRect>* pool = view->GetScore()->GetStaffRectPool();
    const int room = pool->GetSize();
    ASSERT_GT(pool->GetSize() - pool->GetFreeCount(), 0);

    // Every page with its rectangles takes far more room than the open kept.
    for (int p = 0; p < pages; ++p)
        context->EnsureRectanglesOfPage(context->GetPageInScore(p));
    EXPECT_EQ(PagesWithRectangles(*context), pages);
    EXPECT_LT(2 * room, pool->GetSize() - pool->GetFreeCount());
    CNoteChunk* note = FirstNoteOfTheLastPage(*context);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetSingleStaffRect(), nullptr);
}

// The chunks of a page (its measures' own chunks, events, stems and notes),
// and of them those that keep room for rectangles.
void CountChunkRoom(const CENFPage& page, int& chunks, int& withRoom)
{
    chunks = 0;
    withRoom = 0;
    const auto count = [&](const CChunk* chunk) {
        ++chunks;
        if (chunk->GetRects().capacity() > 0 || chunk->GetRectPool() != nullptr)
            ++withRoom;
    };
    for (int l = 0; l < page.GetNumOfSystems(); ++l)
        for (int k = 0; k < page.GetENFSystem(l)->GetNumOfStaffs(); ++k)
            for (const CMeasure* measure : page.GetENFSystem(l)->GetStaff(k)->GetMeasures()) {
                for (const CMeasureChunk* chunk = measure->GetFirstChunk(); chunk != nullptr;
                     chunk = measure->GetNextChunk(chunk))
                    count(chunk);
                for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
                    for (int voice = 0; voice < 4; ++voice)
                        if (const CDurationChunk* stem = event->GetVoiceChunk(voice)) {
                            count(stem);
                            for (const CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr;
                                 note = stem->GetNextNote(note))
                                count(note);
                        }
            }
}

// The import laid every page out with its rectangles; a page left to its
// first use keeps no room for them in its chunks (as a page of a score file
// never drawn), and gets them back when it is drawn.
TEST_F(OpenRectanglesTest, TheChunksOfAnImportedPageNotDrawnKeepNoRoomForRectangles)
{
    const std::string xml = test::PianoPiece(240);
    CQuillatone4View* view = OpenBytes(std::vector<char>(xml.begin(), xml.end()), "piece.musicxml");
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    ASSERT_NE(context, nullptr);
    const int pages = context->GetNumberOfPagesInScore();
    ASSERT_GT(pages, 4);
    CENFPage* last = context->GetPageInScore(pages - 1);
    int chunks = 0;
    int withRoom = 0;
    CountChunkRoom(*last, chunks, withRoom);
    ASSERT_GT(chunks, 100);
    EXPECT_EQ(withRoom, 0) << "of " << chunks << " chunks";

    context->EnsureRectanglesOfPage(last);
    CNoteChunk* note = FirstNoteOfTheLastPage(*context);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->GetSingleStaffRect(), nullptr);
    EXPECT_EQ(note->GetRectPool(), view->GetScore()->GetStaffRectPool());
    CountChunkRoom(*last, chunks, withRoom);
    EXPECT_GT(withRoom, chunks / 2);

    // Left to its first use again, the page lets go of that room once more.
    last->LeaveRectanglesToFirstUse();
    CountChunkRoom(*last, chunks, withRoom);
    EXPECT_EQ(withRoom, 0);
    EXPECT_EQ(note->GetSingleStaffRect(), nullptr);
}

TEST_F(OpenRectanglesTest, APartWideSelectionReachesThePagesNotDrawn)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made, 240));
    CScoreContext* context = view->GetScoreContext();
    CNoteChunk* note = FirstNoteOfTheLastPage(*context);
    ASSERT_NE(note, nullptr);
    CScoreDC& dc = context->GetPagesDC();
    CENFStaff* staff = context->GetPageInScore(static_cast<int>(pages) - 1)->GetENFSystem(0)->GetStaff(0);
    ASSERT_FALSE(staff->AreRectanglesMade());
    // A band over the first line of the last page's top staff, as a drag
    // from the staff's left end high above it to its right end below it.
    dc.SetCurrentStaff(staff);
    const int above = dc.GetScaledPosForPitch(0x8018 | CScoreDC::kSelectorOwn);
    const int below = dc.GetScaledPosForPitch(0x7FF0 | CScoreDC::kSelectorOwn);
    const int left = staff->GetOriginX();
    const int right = left + staff->GetWidth();
    CSelectionRect band;
    band.SetSelBegin(CPointEx(CPoint(left, above), CPoint(left, above)));
    band.SetSelEnd(CPointEx(CPoint(right, below), CPoint(right, below)));
    CSelection selection;
    selection.SetSelectionRect(&band);
    context->FindSelectedRectsInPart(&selection, static_cast<int>(CChunk::kModeSelect), 0, 0);
    // The staff made its rectangles for the search, and the band took its
    // stems (what the select tool takes of a chord).
    EXPECT_TRUE(staff->AreRectanglesMade());
    ASSERT_NE(note->GetStem(), nullptr);
    const CStaffRect* rect = note->GetStem()->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    EXPECT_TRUE(selection.IsInSelection(rect));
    EXPECT_LT(PagesWithRectangles(*context), pages / 2);
    selection.SetSelectionRect(nullptr);
}

// The open lays every page out but makes no edit handles: only the nudge
// mode draws and drags them, and a staff makes its own the first time a
// search asks for them.
TEST_F(OpenRectanglesTest, TheOpenMakesNoEditHandlesUntilAStaffNeedsThem)
{
    CQuillatone4View* view = nullptr;
    long pages = 0;
    long made = 0;
    ASSERT_NO_FATAL_FAILURE(OpenThePiece(view, pages, made));
    CScoreContext* context = view->GetScoreContext();
    CRectManager<CEditShapePoint>* pool = view->GetScore()->GetEditShapePointPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSize() - pool->GetFreeCount(), 0);

    // Each staff makes its handles when a search comes; the pool then holds
    // those of the first staff that has any, and no others.
    int handles = 0;
    CENFStaff* asked = nullptr;
    for (long p = 0; p < pages && asked == nullptr; ++p) {
        CENFPage* page = context->GetPageInScore(static_cast<int>(p));
        for (int l = 0; l < page->GetNumOfSystems() && asked == nullptr; ++l)
            for (int k = 0; k < page->GetENFSystem(l)->GetNumOfStaffs() && asked == nullptr; ++k) {
                CENFStaff* staff = page->GetENFSystem(l)->GetStaff(k);
                EXPECT_FALSE(staff->AreEditShapePointsMade());
                staff->FindEditShapePoint(kMoveBoth, 0);
                EXPECT_TRUE(staff->AreEditShapePointsMade());
                handles = static_cast<int>(staff->GetEditShapePointList().size());
                if (handles > 0)
                    asked = staff;
            }
    }
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(pool->GetSize() - pool->GetFreeCount(), handles);
}

} // namespace
} // namespace qn
