// Arpeggios: the record, chains across staves (drawing, selection, spread,
// deletion through undo and redo), the limits of the drawn range, and the
// links a damaged file may give.
#include "ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ArpeggioOperations.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A part of three staves through `systems` systems, with one chord of one
// note on each staff's measure of each system.
class ChainScore : public ChunkScore
{
public:
    explicit ChainScore(int systems = 1) : ChunkScore(systems)
    {
        for (unsigned long staff : {1ul, 2ul}) {
            manager().InsertNewStaff(0u, kStaffNormal, staff);
            manager().InsertNewMeasuresToStaff(staff, nullptr, nullptr);
        }
        for (int system = 0; system < systems; ++system) {
            for (int staff = 0; staff < 3; ++staff) {
                CVerticalEventChunk* event = AddEvent(cell(system, staff), 1000);
                AddNote(AddStem(event, 0), 0x88002 + staff);
                events[static_cast<std::size_t>(system * 3 + staff)] = event;
            }
        }
        Settle();
    }

    CMeasure* cell(int system, int staff)
    {
        return manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasureRef(staff);
    }
    CVerticalEventChunk* event(int system, int staff) { return events[static_cast<std::size_t>(system * 3 + staff)]; }

    // Arpeggios on the three staves of a system, linked into one chain, in
    // one undoable action.
    std::array<CArpeggioChunk*, 3> Chain(int system = 0)
    {
        std::array<CArpeggioChunk*, 3> chain{};
        op().BeginOperation(44000);
        for (int staff = 0; staff < 3; ++staff)
            chain[static_cast<std::size_t>(staff)] =
                CArpeggioChunk::InsertArpeggio(&op(), event(system, staff), staff == 2 ? kArpeggioDown : kArpeggioPlain);
        chain[0]->ConnectDownTo(&op(), chain[1]);
        chain[1]->ConnectDownTo(&op(), chain[2]);
        chain[0]->SetPitches(&op(), 0x88009, 0x88001);
        chain[2]->SetPitches(&op(), 0x88006, 0x87FFE);
        op().FinishOperation();
        return chain;
    }

    std::array<CVerticalEventChunk*, 9> events{};
};

CArpeggioChunk* ArpeggioOf(const CVerticalEventChunk* event)
{
    return event != nullptr ? dynamic_cast<CArpeggioChunk*>(event->GetArpeggio()) : nullptr;
}

// The payload of an 'arpg' record.
std::vector<char> ArpeggioPayload(uint32_t ve, uint32_t up, uint32_t down, unsigned type, int32_t top, int32_t bottom,
                                  unsigned spread)
{
    return Concat({U32(ve),      // vertical event
                   U32(up),      // arpeggio above, 0 for none
                   U32(down),    // arpeggio below, 0 for none
                   U8(type),     // type
                   I32(top),     // top staff pitch
                   I32(bottom),  // bottom staff pitch
                   U8(spread)}); // spread
}

// Offset of the payload of the arpeggio record with the identifier in a
// saved file.
std::size_t FindArpeggioPayload(const std::vector<char>& file, uint32_t id)
{
    const std::vector<char> head = Concat({Code("arpg"), U16(32), U32(id)});  // 22 bytes of payload
    const auto at = std::search(file.begin(), file.end(), head.begin(), head.end());
    EXPECT_NE(at, file.end()) << "no record of arpeggio " << id;
    return at == file.end() ? 0 : static_cast<std::size_t>(at - file.begin()) + head.size();
}

void PatchU32(std::vector<char>& file, std::size_t offset, uint32_t value)
{
    const std::vector<char> bytes = U32(value);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

constexpr std::size_t kUpField = 4;
constexpr std::size_t kDownField = 8;

} // namespace

// ---------------------------------------------------------------------------
// Record

TEST(ArpeggioRecord, WritesItsFieldsAndReadsThemInNewAndOldFiles)
{
    ChainScore s;
    const std::array<CArpeggioChunk*, 3> chain = s.Chain();
    ASSERT_NE(chain[1], nullptr);
    EXPECT_EQ(ChunkBytes(*chain[1]),
              Record("arpg", chain[1]->GetID(),
                     ArpeggioPayload(s.event(0, 1)->GetID(), chain[0]->GetID(), chain[2]->GetID(), 0, INT_MAX, 0, 32)));
    EXPECT_EQ(ChunkBytes(*chain[2]),
              Record("arpg", chain[2]->GetID(),
                     ArpeggioPayload(s.event(0, 2)->GetID(), chain[1]->GetID(), 0, 1, 0x88006, 0x87FFE, 32)));

    for (unsigned short version : {586, 513}) {
        CArpeggioChunk read(40);
        auto loader = Reader(Record("arpg", 40, ArpeggioPayload(7, 8, 9, 1, 0x88007, -3, 96)), version);
        LoadRecord(read, *loader);
        EXPECT_TRUE(loader->IsAtEnd()) << version;
        EXPECT_EQ(read.GetArpeggioType(), kArpeggioDown) << version;
        EXPECT_EQ(read.GetTopPitch(), 0x88007) << version;
        EXPECT_EQ(read.GetBottomPitch(), -3) << version;
        EXPECT_EQ(read.GetSpread(), 96) << version;
        // No partner and no event is connected from ids alone.
        EXPECT_EQ(read.GetUp(), nullptr);
        EXPECT_EQ(read.GetVe(), nullptr);
    }
}

TEST(ArpeggioFile, AChainSavesLoadsAndSavesAgain)
{
    ChainScore built;
    built.Chain();
    CQuillatone4Doc second;
    ExpectStableReload(built.score(), second);
    ASSERT_NE(second.GetScore()->GetPartCount(), 0);
    const CSystem* system = second.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0);
    std::array<CArpeggioChunk*, 3> loaded{};
    for (int staff = 0; staff < 3; ++staff) {
        const CMeasure* measure = system->GetMeasureRef(staff);
        ASSERT_NE(measure, nullptr);
        for (CMeasureChunk* chunk = measure->GetFirstChunk(); chunk != nullptr; chunk = measure->GetNextChunk(chunk))
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                loaded[static_cast<std::size_t>(staff)] = ArpeggioOf(event);
        ASSERT_NE(loaded[static_cast<std::size_t>(staff)], nullptr) << staff;
    }
    EXPECT_EQ(loaded[0]->GetDown(), loaded[1]);
    EXPECT_EQ(loaded[1]->GetUp(), loaded[0]);
    EXPECT_EQ(loaded[1]->GetDown(), loaded[2]);
    EXPECT_EQ(loaded[2]->GetUp(), loaded[1]);
}

// ---------------------------------------------------------------------------
// Chains

TEST(ArpeggioChain, ThreeStavesAreDrawnOnceByTheLowest)
{
    ChainScore s;
    const std::array<CArpeggioChunk*, 3> chain = s.Chain();
    CStaffRectPool pool;
    std::array<CENFStaff, 3> lines;
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<int> list;
        chain[i]->CalculateChunkRectangles(&pool, 1000, 16, list, 0);
        ASSERT_EQ(list.size(), 1u);
        chain[i]->GetSingleStaffRect()->m_pStaff = &lines[i];
    }
    // One offset for the whole chain: the line stands straight.
    const int anchor = chain[2]->GetSingleStaffRect()->m_nAnchorX;
    for (CArpeggioChunk* arpeggio : chain)
        EXPECT_EQ(arpeggio->GetSingleStaffRect()->m_nAnchorX, anchor);
    EXPECT_LT(anchor, 1000);

    RecordingDC dc;
    for (CArpeggioChunk* arpeggio : chain)
        arpeggio->Draw(&dc, arpeggio->GetSingleStaffRect(), 0, false);
    const std::string line = "arpeggio " + std::to_string(anchor) + " " + std::to_string(0x88009 * 256 + 256) + " " +
                             std::to_string(0x87FFE * 256 - 256) + " 1";
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour 8 -1", line, "restore"}));
    ASSERT_EQ(dc.arpeggioStaves.size(), 1u);
    EXPECT_EQ(dc.arpeggioStaves[0].first, &lines[0]);
    EXPECT_EQ(dc.arpeggioStaves[0].second, &lines[2]);

    // Asked to draw everything, the top arpeggio hands over to the lowest.
    RecordingDC all;
    chain[0]->Draw(&all, chain[0]->GetSingleStaffRect(), 0, true);
    EXPECT_EQ(all.calls, dc.calls);
}

TEST(ArpeggioChain, SelectionAndSpreadTakeTheWholeChain)
{
    ChainScore s;
    const std::array<CArpeggioChunk*, 3> chain = s.Chain();
    chain[1]->Select();
    for (CArpeggioChunk* arpeggio : chain)
        EXPECT_TRUE(arpeggio->IsSelected());
    chain[2]->Unselect();
    for (CArpeggioChunk* arpeggio : chain)
        EXPECT_FALSE(arpeggio->IsSelected());

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        chain[1]->SetDurationProperty(&s.op(), 96);
        s.op().FinishOperation();
    });
    for (CArpeggioChunk* arpeggio : chain)
        EXPECT_EQ(arpeggio->GetSpread(), 96);
}

TEST(ArpeggioChain, BuildingItUndoesAndRedoes)
{
    ChainScore s;
    s.ExpectUndoAndRedo([&] { s.Chain(); });
}

TEST(ArpeggioChain, DeletingAnyOfThreeDeletesAllAndUndoes)
{
    for (int picked = 0; picked < 3; ++picked) {
        SCOPED_TRACE(picked);
        ChainScore s;
        const std::array<CArpeggioChunk*, 3> chain = s.Chain();
        s.ExpectUndoAndRedo([&] { EXPECT_TRUE(chain[static_cast<std::size_t>(picked)]->Remove(&s.op(), nullptr)); });
        for (int staff = 0; staff < 3; ++staff)
            EXPECT_EQ(s.event(0, staff)->GetArpeggio(), nullptr);
        ASSERT_TRUE(s.undo().Undo());
        std::array<CArpeggioChunk*, 3> back{};
        for (std::size_t i = 0; i < 3; ++i) {
            back[i] = ArpeggioOf(s.event(0, static_cast<int>(i)));
            ASSERT_NE(back[i], nullptr);
        }
        EXPECT_EQ(back[0]->GetDown(), back[1]);
        EXPECT_EQ(back[2]->GetUp(), back[1]);
        EXPECT_EQ(back[0]->GetTopPitch(), 0x88009);
        EXPECT_EQ(back[2]->GetArpeggioType(), kArpeggioDown);
    }
}

TEST(ArpeggioChain, DeletionWithoutRecordingTakesTheChain)
{
    ChainScore s;
    const std::array<CArpeggioChunk*, 3> chain = s.Chain();
    EXPECT_TRUE(chain[1]->Remove(nullptr, nullptr));
    for (int staff = 0; staff < 3; ++staff)
        EXPECT_EQ(s.event(0, staff)->GetArpeggio(), nullptr);
}

// Two arpeggios chained, whose measures then changed staves, chained again
// the other way come round to each other on both sides: deleting one
// removes each once.
TEST(ArpeggioChain, AChainThatComesRoundToItselfIsDeletedOnce)
{
    ChunkScore s;
    s.AddStaff();
    std::array<CVerticalEventChunk*, 2> events{};
    for (int staff = 0; staff < 2; ++staff) {
        s.measureOf(staff)->SetVisibleDirect(true);
        events[static_cast<std::size_t>(staff)] = s.AddEvent(s.measureOf(staff), 1000);
        s.AddNote(s.AddStem(events[static_cast<std::size_t>(staff)], 0), 0x88002 + staff);
    }
    s.Settle();
    s.op().BeginOperation(44000);
    CArpeggioChunk* a = CArpeggioChunk::InsertArpeggio(&s.op(), events[0], kArpeggioPlain);
    CArpeggioChunk* b = CArpeggioChunk::InsertArpeggio(&s.op(), events[1], kArpeggioPlain);
    a->ConnectDownTo(&s.op(), b);
    const int swap[] = {1, 0};
    s.system(0)->RelinkStaves(swap, 2, &s.op(), 0);
    b->ConnectDownTo(&s.op(), a);
    s.op().FinishOperation();
    ASSERT_EQ(a->GetUp(), b);
    ASSERT_EQ(a->GetDown(), b);
    s.op().BeginOperation(44000);
    EXPECT_TRUE(a->Remove(&s.op(), nullptr));
    s.op().FinishOperation();
    EXPECT_EQ(events[0]->GetArpeggio(), nullptr);
    EXPECT_EQ(events[1]->GetArpeggio(), nullptr);
}

// The links of every arpeggio of the part as "staff>staff" from the upper
// end's staff to the lower end's, system by system ("|" between them), with
// "!" after a link that does not chain (other system, upward or to itself)
// or whose lower end does not link back.
std::string ChainsOf(ChunkScore& s)
{
    std::string text;
    for (unsigned long k = 0; k < s.manager().GetNumOfSystems(); ++k) {
        CSystem* system = s.manager().GetSystemRef(k);
        text += k > 0 ? "|" : "";
        for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff)
            for (const CVerticalEventChunk* event : system->GetMeasureRef(staff)->GetVerticalEvents()) {
                const CArpeggioChunk* arpeggio = ArpeggioOf(event);
                const CArpeggioChunk* down = arpeggio != nullptr ? arpeggio->GetDown() : nullptr;
                if (down == nullptr)
                    continue;
                const CMeasure* below = down->GetVe() != nullptr ? down->GetVe()->GetMeasure() : nullptr;
                text += (text.empty() || text.back() == '|' ? "" : " ") + std::to_string(staff) + ">" +
                        (below != nullptr && below->GetStaff() != nullptr
                             ? std::to_string(below->GetStaff()->GetIndex()) : std::string("?"));
                if (!CArpeggioChunk::CanChain(arpeggio, down) || down->GetUp() != arpeggio)
                    text += "!";
            }
    }
    return text;
}

// A line merged with the line above takes its measures onto staves below
// the upper line's, one staff at a time; hidden measures of the lower line
// below its last shown one stay and go with its system.  A chain of
// arpeggios over the lower line's staves comes out linked downward within
// the merged system where its arpeggios still stand there, and undo gives
// back every link, also those of an arpeggio the merge dropped with a
// hidden measure.
TEST(ArpeggioChain, ALineMergedWithTheLineAboveKeepsItsChainInOrderAndUndoes)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> hidden;  // (system, staff)
        const char* merged;
    } cases[] = {
        {"every staff shown", {}, "3>4 4>5"},
        // The lowest arpeggio's measure stays behind.
        {"the chain's lowest staff hidden below", {{1, 2}}, "3>4"},
        // The upper system's lowest staff is hidden: the lower line's first
        // measure takes its place, the second a new staff; the third stays.
        {"the lowest staff hidden in both", {{0, 2}, {1, 2}}, "2>3"},
        // The hidden first measure goes up and comes back down when the
        // second measure takes the same empty staff.
        {"the chain's top staff hidden below", {{1, 0}}, "3>4"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ChainScore s(2);
        for (int k = 0; k < 2; ++k)
            for (int staff = 0; staff < 3; ++staff)
                s.cell(k, staff)->SetVisibleDirect(true);
        for (const auto& [system, staff] : each.hidden)
            s.cell(system, staff)->SetVisibleDirect(false);
        s.Chain(1);
        ASSERT_EQ(ChainsOf(s), "|0>1 1>2");
        // One system to a line.
        s.LayOutAtLineWidth(CSystem::kDefaultWidth);
        s.part().UpdateStaffNameChunks();
        CENFSystem* line = s.part().FindSystem(s.system(1));
        ASSERT_NE(line, nullptr);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44002);
            EXPECT_TRUE(line->MergeWithPrevSystem(&s.op()));
            s.op().FinishOperation();
        });
        ASSERT_EQ(s.manager().GetNumOfSystems(), 1u);
        EXPECT_EQ(ChainsOf(s), each.merged);
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(ChainsOf(s), "|0>1 1>2");
    }
}

TEST(ArpeggioChain, LinksOnlyDownwardWithinOneSystem)
{
    ChainScore s(2);
    CArpeggioChunk* top = nullptr;
    CArpeggioChunk* bottom = nullptr;
    CArpeggioChunk* next = nullptr;
    s.op().BeginOperation(44000);
    top = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 0), kArpeggioPlain);
    bottom = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 1), kArpeggioPlain);
    next = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(1, 2), kArpeggioPlain);
    bottom->ConnectDownTo(&s.op(), top);   // upward: refused
    top->ConnectDownTo(&s.op(), next);     // another system: refused
    top->ConnectDownTo(&s.op(), top);      // itself: refused
    s.op().FinishOperation();
    EXPECT_EQ(top->GetDown(), nullptr);
    EXPECT_EQ(top->GetUp(), nullptr);
    EXPECT_EQ(bottom->GetDown(), nullptr);
    EXPECT_EQ(next->GetUp(), nullptr);
    // A second arpeggio on one event is refused.
    s.op().BeginOperation(44000);
    EXPECT_EQ(CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 0), kArpeggioPlain), nullptr);
    s.op().FinishOperation();
    EXPECT_EQ(ArpeggioOf(s.event(0, 0)), top);
}

TEST(ArpeggioChain, PastedInAnyOrderItIsLinkedAgain)
{
    ChainScore s(2);
    const std::array<CArpeggioChunk*, 3> chain = s.Chain(0);
    CPasteAssociationsMap map;
    std::array<CArpeggioChunk*, 3> copies{};
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        for (int staff : {2, 0, 1})
            copies[static_cast<std::size_t>(staff)] = chain[static_cast<std::size_t>(staff)]->PasteCopyOfSelfToVerticalEventChunk(
                s.event(1, staff), &s.op(), &map, nullptr);
        s.op().FinishOperation();
    });
    for (std::size_t i = 0; i < 3; ++i) {
        copies[i] = ArpeggioOf(s.event(1, static_cast<int>(i)));
        ASSERT_NE(copies[i], nullptr);
        EXPECT_NE(copies[i]->GetID(), chain[i]->GetID());
        EXPECT_EQ(copies[i]->GetTopPitch(), chain[i]->GetTopPitch());
        EXPECT_EQ(copies[i]->GetBottomPitch(), chain[i]->GetBottomPitch());
        EXPECT_EQ(copies[i]->GetArpeggioType(), chain[i]->GetArpeggioType());
    }
    EXPECT_EQ(copies[0]->GetDown(), copies[1]);
    EXPECT_EQ(copies[1]->GetDown(), copies[2]);
    EXPECT_EQ(copies[2]->GetUp(), copies[1]);
    // Pasting onto an event that has an arpeggio makes nothing.
    s.op().BeginOperation(44000);
    EXPECT_EQ(chain[0]->PasteCopyOfSelfToVerticalEventChunk(s.event(1, 0), &s.op(), &map, nullptr), nullptr);
    s.op().FinishOperation();
}

TEST(ArpeggioChain, ALinkAtomWhosePartnerIsGoneChangesNothing)
{
    ChainScore s;
    s.op().BeginOperation(44000);
    CArpeggioChunk* top = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 0), kArpeggioPlain);
    CArpeggioChunk* bottom = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 2), kArpeggioPlain);
    s.op().FinishOperation();
    COpArpeggioConnect link(top, bottom, true);
    link.SetDocument(&s.doc);
    link.InvalidatePointers();
    bottom->RemoveSelf(true);
    EXPECT_FALSE(link.Execute());
    EXPECT_EQ(top->GetDown(), nullptr);
    // Unlinking a pair that is not linked changes nothing either.
    CArpeggioChunk* middle = CArpeggioChunk::InsertArpeggio(nullptr, s.event(0, 1), kArpeggioPlain);
    EXPECT_EQ(middle, nullptr) << "no identifier without an operator";
    s.op().BeginOperation(44000);
    middle = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 1), kArpeggioPlain);
    s.op().FinishOperation();
    COpArpeggioConnect unlink(top, middle, false);
    unlink.SetDocument(&s.doc);
    EXPECT_FALSE(unlink.Execute());
    top->DisconnectFrom(&s.op(), middle);  // not a partner: nothing
    EXPECT_EQ(top->GetDown(), nullptr);
    EXPECT_EQ(middle->GetUp(), nullptr);
}

// ---------------------------------------------------------------------------
// Range, handles, editor

TEST(ArpeggioRange, NoTopLimitLaysOutWithoutOverflow)
{
    ChainScore s;
    s.op().BeginOperation(44000);
    CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 0), kArpeggioPlain);
    s.op().FinishOperation();
    ASSERT_NE(arpeggio, nullptr);
    EXPECT_EQ(arpeggio->GetTopPitch(), INT_MAX);
    EXPECT_EQ(arpeggio->GetBottomPitch(), 0);
    CStaffRectPool pool;
    std::vector<int> list;
    arpeggio->CalculateChunkRectangles(&pool, 500, 16, list, 0);
    // The unset limits stand at the event's one note (0x88002).
    EXPECT_EQ(arpeggio->GetSingleStaffRect()->m_nTop, 0x88003 * 256);
    EXPECT_EQ(arpeggio->GetSingleStaffRect()->m_nBottom, 0x88001 * 256);

    // Explicit limits near the ends of the range are held in it.
    arpeggio->SetPitchesDirect(INT_MAX - 1, INT_MIN + 1);
    arpeggio->RemoveRect(list[0], true);
    list.clear();
    arpeggio->CalculateChunkRectangles(&pool, 500, 16, list, 0);
    EXPECT_EQ(arpeggio->GetSingleStaffRect()->m_nTop, INT_MAX);
    EXPECT_EQ(arpeggio->GetSingleStaffRect()->m_nBottom, INT_MIN);
}

TEST(ArpeggioRange, DraggingTheTopBelowTheBottomMovesBoth)
{
    ChainScore s;
    s.op().BeginOperation(44000);
    CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(&s.op(), s.event(0, 0), kArpeggioPlain);
    arpeggio->SetPitches(&s.op(), 0x88008, 0x88004);
    s.op().FinishOperation();
    CStaffRectPool rects;
    std::vector<int> list;
    arpeggio->CalculateChunkRectangles(&rects, 500, 16, list, 0);
    CEditShapePointPool handles;
    std::vector<int> points;
    arpeggio->CreateEditShapePoints(&handles, points, arpeggio->GetSingleStaffRect());
    ASSERT_EQ(points.size(), 2u);
    CEditShapePoint* topHandle = handles.Get(points[0]);
    EXPECT_EQ(topHandle->GetSubIndex(), 0);
    EXPECT_EQ(topHandle->m_nPitchEx, 0x88008 * 256);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        arpeggio->RealizeMoveTo(topHandle, 0, 0x88002 * 256, &s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(arpeggio->GetTopPitch(), 0x88002);
    EXPECT_EQ(arpeggio->GetBottomPitch(), 0x88002);
}

TEST(ArpeggioRange, ANewArpeggioTakesTheUsersSpread)
{
    EXPECT_EQ(CArpeggioChunk(1).GetSpread(), 32);  // no settings
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(1062, false, 64);
    ScopedGlobalOwner global(&owner);
    const CArpeggioChunk arpeggio(2);
    EXPECT_EQ(arpeggio.GetSpread(), 64);
    EXPECT_EQ(arpeggio.GetTopPitch(), INT_MAX);
    EXPECT_EQ(arpeggio.GetBottomPitch(), 0);
    EXPECT_EQ(arpeggio.GetUp(), nullptr);
    EXPECT_EQ(arpeggio.GetDown(), nullptr);
}

TEST(ArpeggioEditor, AnswersItsCommands)
{
    CArpeggioChunk arpeggio(1);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned options;
        bool accepted;
    };
    for (const Case c : {Case{0x40, 0, 0, true}, Case{0x40, 16556, 0, true}, Case{0x40, 16509, 0, false},
                         Case{0x100, 7, 0, true}, Case{0x100000, 7, 0, true}, Case{0x10 | 0x10000, 0, 0, true},
                         Case{0x10, 0, 0, false}, Case{0x10 | 0x10000, 16556, 0, false}, Case{0x20, 3, 1, true},
                         Case{0x20, 3, 0, false}})
        EXPECT_EQ(arpeggio.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.accepted)
            << c.mode << " " << c.command << " " << c.options;
    EXPECT_EQ(arpeggio.GetMainCommand(nullptr), 16556u);
}

// ---------------------------------------------------------------------------
// Damaged files

namespace {

// Loads the file and checks every arpeggio's links: mutual, within one
// system, downward; chains end, draw and save.
void ExpectSoundArpeggios(const std::vector<char>& file)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    CScore& score = *doc.GetScore();
    const CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        const CSystem* system = manager->GetSystemRef(i);
        for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff) {
            const CMeasure* measure = system->GetMeasureRef(staff);
            for (CMeasureChunk* chunk = measure->GetFirstChunk(); chunk != nullptr; chunk = measure->GetNextChunk(chunk)) {
                CArpeggioChunk* arpeggio = ArpeggioOf(dynamic_cast<CVerticalEventChunk*>(chunk));
                if (arpeggio == nullptr)
                    continue;
                EXPECT_EQ(arpeggio->GetVe(), chunk);
                if (CArpeggioChunk* down = arpeggio->GetDown()) {
                    EXPECT_EQ(down->GetUp(), arpeggio);
                    EXPECT_TRUE(CArpeggioChunk::CanChain(arpeggio, down));
                }
                if (CArpeggioChunk* up = arpeggio->GetUp()) {
                    EXPECT_EQ(up->GetDown(), arpeggio);
                }
                EXPECT_EQ(arpeggio->GetTopmost()->GetUp(), nullptr);
                EXPECT_EQ(arpeggio->GetLowest()->GetDown(), nullptr);
                RecordingDC dc;
                arpeggio->Draw(&dc, nullptr, 0, true);
            }
        }
    }
    SaveBytes(score);
}

} // namespace

TEST(ArpeggioFile, DamagedLinksAreDroppedWithoutHarm)
{
    ChainScore built(2);
    const std::array<CArpeggioChunk*, 3> chain = built.Chain(0);
    built.op().BeginOperation(44000);
    CArpeggioChunk* other = CArpeggioChunk::InsertArpeggio(&built.op(), built.event(1, 2), kArpeggioPlain);
    built.op().FinishOperation();
    ASSERT_NE(other, nullptr);
    const std::vector<char> file = SaveBytes(built.score());
    const uint32_t a = chain[0]->GetID();
    const uint32_t b = chain[1]->GetID();
    const uint32_t c = chain[2]->GetID();
    const uint32_t d = other->GetID();

    struct Patch
    {
        uint32_t arpeggio;
        std::size_t field;
        uint32_t value;
    };
    struct Case
    {
        const char* name;
        std::vector<Patch> patches;
    };
    const std::vector<Case> cases = {
        {"partner in another system", {{c, kDownField, d}, {d, kUpField, c}}},
        {"cycle", {{c, kDownField, a}, {a, kUpField, c}}},
        {"dangling id", {{b, kDownField, 0xFFFFFF0}}},
        {"one-sided link", {{b, kUpField, 0}}},
        {"itself", {{d, kUpField, d}, {d, kDownField, d}}},
        {"upward link", {{c, kDownField, b}, {b, kUpField, c}, {b, kDownField, 0}, {c, kUpField, 0}}},
        {"arpeggio naming another event", {{b, 0, built.event(1, 0)->GetID()}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<char> damaged = file;
        for (const Patch& p : k.patches)
            PatchU32(damaged, FindArpeggioPayload(damaged, p.arpeggio) + p.field, p.value);
        ExpectSoundArpeggios(damaged);
    }

    // The cycle keeps the chain a, b, c and drops the link back up.
    std::vector<char> cycle = file;
    PatchU32(cycle, FindArpeggioPayload(cycle, c) + kDownField, a);
    PatchU32(cycle, FindArpeggioPayload(cycle, a) + kUpField, c);
    CQuillatone4Doc sound;
    ASSERT_TRUE(LoadScore(sound, file).loaded);
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, cycle).loaded);
    EXPECT_EQ(SaveBytes(*doc.GetScore()), SaveBytes(*sound.GetScore()));
}

// A file whose event keeps an arpeggio but no note or rest: loading drops
// the event and its arpeggio with it, and nothing is touched after it went.
TEST(ArpeggioFile, AnEventWithOnlyAnArpeggioIsDroppedWithIt)
{
    ChainScore built(2);
    CVerticalEventChunk* event = built.event(1, 1);
    built.op().BeginOperation(44000);
    ASSERT_NE(CArpeggioChunk::InsertArpeggio(&built.op(), event, kArpeggioPlain), nullptr);
    built.op().FinishOperation();
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        if (CDurationChunk* chunk = event->GetVoiceChunk(voice))
            COpStemDel::DoIt(chunk);
    ASSERT_FALSE(event->HasStems());
    ASSERT_NE(ArpeggioOf(event), nullptr);
    const uint32_t id = event->GetID();
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(built.score())).loaded);
    const CMeasure* measure = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(1);
    ASSERT_NE(measure, nullptr);
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        EXPECT_NE(chunk->GetID(), id);
        EXPECT_NE(chunk->GetType(), CArpeggioChunk::kType);
    }
    CQuillatone4Doc again;
    ExpectStableReload(*doc.GetScore(), again);
}

} // namespace qn
