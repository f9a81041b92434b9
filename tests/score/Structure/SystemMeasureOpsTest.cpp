// The system's requests over its measures: selection, counts, highlights,
// recognition areas, the census of chunk kinds and text styles.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Spanning/SpanStems.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Three staves over two systems, every measure shown and with one event
// of one noted stem (the stems of staff s at pitch 0x8002 + s).
class ThreeStaves : public ChunkScore
{
public:
    ThreeStaves() : ChunkScore(2)
    {
        AddStaff();
        AddStaff();
        for (int system = 0; system < 2; ++system)
            for (int staff = 0; staff < 3; ++staff) {
                measureOf(staff, system)->SetVisibleDirect(true);
                CStemChunk* stem = AddStem(AddEvent(measureOf(staff, system), 8000), 0);
                AddNote(stem, 0x8002 + staff);
                stems.push_back(stem);
            }
        Settle();
    }
    CSystem* system(int i) { return manager().GetSystemRef(static_cast<unsigned long>(i)); }
    std::vector<CStemChunk*> stems;  // system by system, staff by staff
};

TEST(SystemMeasureOps, FindAllChunksOfOneStaffTakesOnlyItsMeasure)
{
    ThreeStaves s;
    CSelection selection;
    s.system(0)->FindAllChunks(&selection, 1);
    ASSERT_FALSE(selection.GetChunkList().empty());
    for (CChunk* chunk : selection.GetChunkList())
        if (chunk->GetType() != CTimeSignatureChunk::kType) {
            EXPECT_EQ(chunk, s.stems[1]);
        }
    EXPECT_EQ(selection.GetMeasures(), (std::vector<CMeasure*>{s.measureOf(1, 0)}));

    CSelection all;
    s.system(0)->FindAllChunks(&all, -1);
    EXPECT_EQ(all.GetMeasures(), (std::vector<CMeasure*>{s.measureOf(0, 0), s.measureOf(1, 0), s.measureOf(2, 0)}));

    CSelection measures;
    s.system(1)->FindAllMeasures(&measures, 2);
    s.system(1)->FindAllMeasures(&measures, -1);
    EXPECT_EQ(measures.GetMeasures(), (std::vector<CMeasure*>{s.measureOf(2, 1), s.measureOf(0, 1), s.measureOf(1, 1),
                                                             s.measureOf(2, 1)}));
    EXPECT_TRUE(measures.GetChunkList().empty());
}

TEST(SystemMeasureOps, SelectionQueriesAndClearing)
{
    ThreeStaves s;
    CSystem* system = s.system(0);
    EXPECT_FALSE(system->HasSelected(0));
    EXPECT_FALSE(system->HasSelectedMeasures());
    s.stems[2]->Select();
    EXPECT_TRUE(system->HasSelected(CStemChunk::kType));
    EXPECT_FALSE(system->HasSelected(CRestChunk::kType));
    EXPECT_FALSE(s.system(1)->HasSelected(0));
    EXPECT_EQ(system->GetNumVEs(), 3);
    EXPECT_EQ(system->CalculateNumVEsWithSelection(), 1);
    s.measureOf(1, 0)->SelectMeasure();
    EXPECT_TRUE(system->HasSelectedMeasures());
    CSelection selected;
    system->FindSelectedChunks(&selected);
    EXPECT_EQ(selected.GetMeasures(), (std::vector<CMeasure*>{s.measureOf(1, 0)}));
    system->MeasureUnselect();
    EXPECT_FALSE(system->HasSelectedMeasures());

    CTimeSignatureChunk* time = system->SetTimeSignature(nullptr, 3, 4);
    ASSERT_NE(time, nullptr);
    s.stems[2]->Unselect();
    time->Select();
    EXPECT_TRUE(system->HasSelected(CStemChunk::kType));  // the signature answers for any kind
    s.stems[0]->Select();
    s.measureOf(2, 0)->SelectMeasure();
    system->ClearSelection();
    EXPECT_FALSE(system->HasSelected(0));
    EXPECT_FALSE(system->HasSelectedMeasures());
    EXPECT_FALSE(time->IsSelected());
}

TEST(SystemMeasureOps, ASharedTimeSignatureCountsInItsFirstSystemOnly)
{
    ThreeStaves s;
    ASSERT_NE(s.system(0)->SetTimeSignature(nullptr, 3, 4), nullptr);
    ASSERT_EQ(s.system(1)->GetTimeSignature(), s.system(0)->GetTimeSignature());
    CExistanceMap first;
    s.system(0)->FillExistance(first);
    EXPECT_EQ(first.GetCount(CTimeSignatureChunk::kType), 1);
    EXPECT_EQ(first.GetCount(CVerticalEventChunk::kType), 3);
    CExistanceMap second;
    s.system(1)->FillExistance(second);
    EXPECT_EQ(second.GetCount(CTimeSignatureChunk::kType), 0);
    EXPECT_FALSE(second.Contains(CTimeSignatureChunk::kType));
    EXPECT_EQ(second.GetCount(CVerticalEventChunk::kType), 3);

    // A hidden measure adds nothing; a key counts where it begins.
    s.measureOf(0, 1)->SetVisibleDirect(false);
    ASSERT_NE(s.measureOf(1, 0)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kFlats, false), nullptr);
    s.Settle();
    CExistanceMap again;
    s.system(1)->FillExistance(again);
    EXPECT_EQ(again.GetCount(CVerticalEventChunk::kType), 2);
    EXPECT_EQ(again.GetCount(CKeySignatureChunk::kType), 0);
    CExistanceMap withKey;
    s.system(0)->FillExistance(withKey);
    EXPECT_EQ(withKey.GetCount(CKeySignatureChunk::kType), 1);
}

TEST(SystemMeasureOps, UnhighlightingASecondSystemLeavesItsBeginBarline)
{
    ThreeStaves s;
    CBarlineChunk* shared = s.system(1)->GetBegBarline();
    ASSERT_EQ(shared, s.system(0)->GetEndBarline());
    for (CBarlineChunk* barline : {s.system(0)->GetBegBarline(), shared, s.system(1)->GetEndBarline()})
        barline->Highlight();
    s.stems[4]->Highlight();
    s.measureOf(2, 1)->HighlightMeasure();
    s.system(1)->UnhighlightAll();
    EXPECT_TRUE(shared->IsHighlighted());
    EXPECT_FALSE(s.system(1)->GetEndBarline()->IsHighlighted());
    EXPECT_FALSE(s.stems[4]->IsHighlighted());
    EXPECT_FALSE(s.measureOf(2, 1)->IsMeasureHighlighted());
    s.system(0)->UnhighlightAll();
    EXPECT_FALSE(shared->IsHighlighted());
    EXPECT_FALSE(s.system(0)->GetBegBarline()->IsHighlighted());
}

// What the part's unhighlighting is asked to clear, highlighted in each of
// the ways the program highlights: cleared, and nothing kept after it.
TEST(SystemMeasureOps, APartsUnhighlightingClearsEveryKeptHighlight)
{
    struct Case
    {
        const char* what;
        std::function<void(ThreeStaves&)> highlight;
        std::function<bool(ThreeStaves&)> on;
    };
    const std::vector<Case> cases = {
        {"a stem", [](ThreeStaves& s) { CHighlightedObjects::Highlight(s.stems[4]); },
         [](ThreeStaves& s) { return s.stems[4]->IsHighlighted(); }},
        {"a note", [](ThreeStaves& s) { CHighlightedObjects::Highlight(s.stems[1]->GetFirstNote()); },
         [](ThreeStaves& s) { return s.stems[1]->GetFirstNote()->IsHighlighted(); }},
        {"an event", [](ThreeStaves& s) { CHighlightedObjects::Highlight(s.stems[2]->GetVe()); },
         [](ThreeStaves& s) { return s.stems[2]->GetVe()->IsHighlighted(); }},
        {"the last barline", [](ThreeStaves& s) { CHighlightedObjects::Highlight(s.system(1)->GetEndBarline()); },
         [](ThreeStaves& s) { return s.system(1)->GetEndBarline()->IsHighlighted(); }},
        {"a measure", [](ThreeStaves& s) { CHighlightedObjects::HighlightMeasure(s.measureOf(2, 1)); },
         [](ThreeStaves& s) { return s.measureOf(2, 1)->IsMeasureHighlighted(); }},
        {"the stems of a span", [](ThreeStaves& s) {
             CSpanStems span;
             span.Add(s.stems[0], nullptr);
             span.Add(s.stems[3], nullptr);
             span.Highlight(true);
         },
         [](ThreeStaves& s) { return s.stems[0]->IsHighlighted() || s.stems[3]->IsHighlighted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeStaves s;
        const std::size_t before = CHighlightedObjects::Count();
        c.highlight(s);
        ASSERT_TRUE(c.on(s));
        EXPECT_GT(CHighlightedObjects::Count(), before);
        s.part().UnhighlightAll();
        EXPECT_FALSE(c.on(s));
        EXPECT_EQ(CHighlightedObjects::Count(), before);
    }
}

// The part's unhighlighting clears the highlighted stem through its own
// measure, however many measures the part holds, and leaves another
// score's highlight alone.
TEST(SystemMeasureOps, APartsUnhighlightingVisitsTheHighlightedMeasureAloneHoweverLongThePart)
{
    const auto visitsFor = [](int systems) {
        ChunkScore s(systems);
        s.AddStaff();
        std::vector<CStemChunk*> stems;
        for (int system = 0; system < systems; ++system)
            for (int staff = 0; staff < 2; ++staff) {
                CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(staff, system), 8000), 0);
                s.AddNote(stem, 0x8002);
                stems.push_back(stem);
            }
        s.Settle();
        ChunkScore other(1);
        CStemChunk* elsewhere = other.AddStem(other.AddEvent(other.measure(), 8000), 0);
        other.Settle();

        CHighlightedObjects::Highlight(stems.back());
        CHighlightedObjects::Highlight(stems.front()->GetFirstNote());
        CHighlightedObjects::Highlight(elsewhere);
        const long before = CSystemManager::GetUnhighlightVisits();
        s.part().UnhighlightAll();
        const long visits = CSystemManager::GetUnhighlightVisits() - before;
        EXPECT_FALSE(stems.back()->IsHighlighted());
        EXPECT_FALSE(stems.front()->GetFirstNote()->IsHighlighted());
        EXPECT_TRUE(elsewhere->IsHighlighted());
        other.part().UnhighlightAll();
        EXPECT_FALSE(elsewhere->IsHighlighted());
        return visits;
    };
    const long shortPart = visitsFor(3);
    EXPECT_GT(shortPart, 0);
    EXPECT_EQ(visitsFor(60), shortPart);
}

// A highlighted object that goes is no longer kept (the next unhighlighting
// would read it).
TEST(SystemMeasureOps, AHighlightedObjectDestroyedIsNoLongerKept)
{
    const std::size_t before = CHighlightedObjects::Count();
    {
        ThreeStaves s;
        CHighlightedObjects::Highlight(s.stems[0]);
        CHighlightedObjects::Highlight(s.stems[0]->GetFirstNote());
        CHighlightedObjects::HighlightMeasure(s.measureOf(1, 0));
        EXPECT_EQ(CHighlightedObjects::Count(), before + 3);
    }
    EXPECT_EQ(CHighlightedObjects::Count(), before);
}

TEST(SystemMeasureOps, RecognitionPagesShiftByTheOffset)
{
    ThreeStaves s;
    const CRect area(10, 20, 30, 40);
    s.measureOf(0, 0)->SetRecogRectDirect(CRecogRect(2, area));
    s.measureOf(2, 0)->SetRecogRectDirect(CRecogRect(0x7FFE, area));
    s.system(0)->SetupRecogPosInMeasures(3);
    EXPECT_EQ(s.measureOf(0, 0)->GetRecogRect(), CRecogRect(5, area));
    EXPECT_EQ(s.measureOf(1, 0)->GetRecogRect().m_nPage, -1);  // no area, no page
    // The page index is kept in 16 bits of the file.
    EXPECT_EQ(s.measureOf(2, 0)->GetRecogRect(), CRecogRect(0x7FFF, area));
}

TEST(SystemMeasureOps, TextStylesAreRenumberedThroughTheMap)
{
    const struct
    {
        std::multimap<int, int> map;
        std::vector<int> styles;
        bool recorded;
    } cases[] = {
        {{{2, 5}}, {5, 3, 5}, true},
        {{{2, 2}}, {2, 3, 2}, true},  // set again all the same
        {{{7, 1}}, {2, 3, 2}, false},
        {{{2, 4}, {2, 6}}, {4, 3, 4}, true},  // the first entry of a key counts
    };
    for (const auto& each : cases) {
        ChunkScore s;
        std::vector<CTextChunk*> texts;
        int position = 2000;
        for (int style : {2, 3, 2}) {
            CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), position); });
            text->SetDataDirect(CTextData(CString("t"), style));
            texts.push_back(text);
            position += 5000;
        }
        const unsigned recorded = s.undo().GetUndoStackLength();
        s.op().BeginOperation(44000);
        s.manager().GetSystemRef(0)->RenumberTextStylesInChunks(&s.op(), &each.map);
        s.op().FinishOperation();
        std::vector<int> styles;
        for (const CTextChunk* text : texts)
            styles.push_back(text->GetData().GetStyle());
        EXPECT_EQ(styles, each.styles);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + (each.recorded ? 1u : 0u));
    }
}

} // namespace
} // namespace qn
