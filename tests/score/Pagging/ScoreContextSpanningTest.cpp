// Spanning symbols put over a selection by the editing context: which tools
// need how many symbols, where a symbol begins and ends, how high it lies,
// the grand-staff copies of dynamics and the piano hint, tuplets that stay
// in one measure and the offer to repeat a tuplet throughout, pedal lines
// from the band's ends and arpeggio chains; every edit one undo step under
// its caption that undo and redo take back and forth exactly.
#include "../Chunks/ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "ContextStaffSupport.h"
#include "PaggingTestSupport.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ChunkListManager.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurString.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/SpanningTools.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using namespace spanningtools;

constexpr uint32_t kSlurCode = 0x736C752D;      // 'slu-'
constexpr uint32_t kHairpinCode = 0x64796E2D;   // 'dyn-'
constexpr uint32_t kWordsCode = 0x6372652D;     // 'cre-'
constexpr uint32_t kTempoCode = 0x6163632D;     // 'acc-'
constexpr uint32_t kTupletCode = 0x7475702D;    // 'tup-'
constexpr uint32_t kOttavaCode = 0x616C382D;    // 'al8-'
constexpr uint32_t kTrillCode = 0x7472692D;     // 'tri-'
constexpr uint32_t kPedalCode = 0x7065642D;     // 'ped-'
constexpr unsigned kActiveStaffOnly = 8388;
constexpr unsigned kAutoTupletSearch = 8253;

// The view stand-in: counts the piano hints and answers the auto-tuplet
// question.
class SpanHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    void ShowPianoDynamicsHint() override { ++hints; }
    bool AskAutoTuplets(const CString& question, bool& stopAsking) override
    {
        questions.emplace_back(question.GetString());
        stopAsking = tick;
        return yes;
    }
    int hints = 0;
    std::vector<std::string> questions;
    bool yes = false;
    bool tick = false;
};

// Three staves in three systems of four-four: a grand staff (treble and
// bass, 0 and 1) and a treble staff (2) below it.  The first system has
// four quarters on every staff; the second six beamed eighths in two
// groups of three on the top staff and three on the lowest; the third a
// quarter on the top staff high above it.
class SpanScore : public ChunkScore
{
public:
    SpanScore() : ChunkScore(3)
    {
        AddStaff();
        AddStaff();
        for (int system = 0; system < 3; ++system) {
            manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(18000);
            for (int staff = 1; staff < 3; ++staff)
                measureOf(staff, system)->SetVisibleDirect(true);
        }
        AddClef(measureOf(0, 0), 0, kClefTreble);
        AddClef(measureOf(1, 0), 0, kClefBass);
        AddClef(measureOf(2, 0), 0, kClefTreble);
        CTimeSignatureChunk::InsertTimeSignature(nullptr, system(0), NewID())->Set(4, 4, false);
        CPageInfoManager templates;
        templates.m_nMode = 1;
        templates.SetPageAtPosition(kPageLooseLeaf, CPageInfo());
        part().SetPageTemplatesDirect(templates);
        for (int staff = 0; staff < 3; ++staff)
            for (int i = 0; i < 4; ++i)
                quarters[staff].push_back(Note(staff, 0, 4000 + 8000 * i, kQuarter, {0x8002 + i, 0x8006 + i}));
        for (int group = 0; group < 2; ++group) {
            std::vector<CStemChunk*> beamed;
            for (int i = 0; i < 3; ++i)
                beamed.push_back(Note(0, 1, 2000 + 10000 * group + 3000 * i, kEighth, {0x8004}));
            Beam(beamed);
            eighths.insert(eighths.end(), beamed.begin(), beamed.end());
        }
        std::vector<CStemChunk*> lower;
        for (int i = 0; i < 3; ++i)
            lower.push_back(Note(2, 1, 4000 + 3000 * i, kEighth, {0x8004}));
        Beam(lower);
        high = Note(0, 2, 8000, kQuarter, {0x800E});
        manager().GetStaffRef(0)->SetBracketingDirect(0x117 | 0x220);
        manager().GetStaffRef(1)->SetBracketingDirect(0x117 | 0x440);
        NameStaves(score());
        Settle();
        score().RearrangePages(&part());
    }

    CStemChunk* Note(int staff, int system, int position, ENF_DURATION value, const std::vector<int>& pitches)
    {
        CStemChunk* stem = AddStem(AddEvent(measureOf(staff, system), position), 0, value);
        // Pitches of the own staff, as the editor enters them.
        for (int pitch : pitches)
            AddNote(stem, pitch | kPitchOwnStaff);
        return stem;
    }
    void Beam(const std::vector<CStemChunk*>& stems)
    {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, stems.front()->GetParentMeasure()->GetStaff());
        for (CStemChunk* stem : stems)
            beam->AssociateDirect(stem);
    }

    std::vector<CStemChunk*> quarters[3];
    std::vector<CStemChunk*> eighths;
    CStemChunk* high = nullptr;
};

// The palettes at their start state around each test.
class SpanningPalettesReset
{
public:
    SpanningPalettesReset() { CEMFPalettes::GetInstance()->Reset(); }
    ~SpanningPalettesReset() { CEMFPalettes::GetInstance()->Reset(); }
};

class SpanningTest : public ::testing::Test
{
protected:
    SpanningTest() : context(&s.score(), &s.op(), nullptr)
    {
        context.SetZoom(100.0);
        context.SetHost(&host);
        context.Validate_Correct();
        Current(0);
    }

    // The staff (0 to 2) of the first line becomes the current one.
    void Current(int staff) { ASSERT_TRUE(MakeStaffCurrent(context, s.staff(staff), s.measureOf(staff, 0))); }

    // A selection of the chunks made by a band dragged down (or upward).
    CSelection* Select(const std::vector<CChunk*>& chunks, bool upward = false)
    {
        selection = std::make_unique<CSelection>();
        for (CChunk* chunk : chunks)
            selection->AddChunk(chunk);
        band.SetSelBegin(CPointEx(CPoint(0, upward ? 100 : 0), CPoint(0, upward ? 100 : 0)));
        band.SetSelEnd(CPointEx(CPoint(50, upward ? 0 : 100), CPoint(50, upward ? 0 : 100)));
        band.SetInvertion();
        selection->SetSelectionRect(&band);
        return selection.get();
    }
    std::vector<CChunk*> Stems(int staff, std::initializer_list<int> indexes)
    {
        std::vector<CChunk*> chunks;
        for (int i : indexes)
            chunks.push_back(s.quarters[staff][static_cast<std::size_t>(i)]);
        return chunks;
    }

    // The edit records one step, undone and redone exactly, with the
    // caption the undo list shows.
    void ExpectStep(unsigned caption, const std::function<void()>& edit)
    {
        ExpectUndoAndRedo(s.score(), s.undo(), edit);
        const COperation* last = s.undo().GetLastOperation();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetCaptionID(), caption);
        EXPECT_FALSE(CString::LoadString_(caption).IsEmpty());
    }
    // The edit changes nothing and records nothing.
    void ExpectNothing(const std::function<void()>& edit)
    {
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned steps = s.undo().GetUndoStackLength();
        edit();
        EXPECT_EQ(s.undo().GetUndoStackLength(), steps);
        EXPECT_TRUE(SaveBytes(s.score()) == before);
    }

    // The spanning symbols of a kind on a staff.
    std::vector<CLongChunkData*> Spans(int staff, uint32_t code)
    {
        std::vector<CLongChunkData*> found;
        for (CLongChunkData* data : s.staff(staff)->GetLongChunks())
            if (data->GetType() == code)
                found.push_back(data);
        return found;
    }
    CLongChunkData* Only(int staff, uint32_t code)
    {
        const std::vector<CLongChunkData*> found = Spans(staff, code);
        EXPECT_EQ(found.size(), 1u) << std::hex << code;
        return found.empty() ? nullptr : found.front();
    }

    SpanningPalettesReset palettes;
    SpanScore s;
    SpanHost host;
    CScoreContext context;
    CSelectionRect band;
    std::unique_ptr<CSelection> selection;
};

// --- Minimum counts -------------------------------------------------------------

struct CountCase
{
    const char* name;
    std::function<void(CScoreContext&, CSelection*)> tool;
    std::function<std::vector<CChunk*>(SpanScore&)> chunks;
    unsigned caption;  // 0: nothing happens
    uint32_t code;
    int subType;
};

std::vector<CChunk*> QuarterStems(SpanScore& s, std::initializer_list<int> indexes)
{
    std::vector<CChunk*> chunks;
    for (int i : indexes)
        chunks.push_back(s.quarters[0][static_cast<std::size_t>(i)]);
    return chunks;
}

TEST(SpanningMinimum, EachToolNeedsItsMinimumOfSymbolsOnTheCurrentStaff)
{
    SpanningPalettesReset palettes;
    const auto one = [](SpanScore& s) { return QuarterStems(s, {1}); };
    const auto two = [](SpanScore& s) { return QuarterStems(s, {0, 2}); };
    const auto twice = [](SpanScore& s) { return QuarterStems(s, {1, 1}); };
    const auto event = [](SpanScore& s) { return std::vector<CChunk*>{s.quarters[0][1]->GetVe()}; };
    const auto otherStaff = [](SpanScore& s) {
        return std::vector<CChunk*>{s.quarters[1][0], s.quarters[1][1], s.quarters[2][2]};
    };
    const auto tool = [](auto call) { return std::function<void(CScoreContext&, CSelection*)>(call); };
    const CountCase cases[] = {
        {"slur over one stem", tool([](CScoreContext& c, CSelection* sel) { c.InsertSlur(sel, false); }), one, 0},
        {"slur over one stem listed twice",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertSlur(sel, false); }), twice, 0},
        {"slur over two stems", tool([](CScoreContext& c, CSelection* sel) { c.InsertSlur(sel, false); }), two,
         44054, kSlurCode, 0},
        {"slur over stems of other staves",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertSlur(sel, false); }), otherStaff, 0},
        {"crescendo hairpin over one stem",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, 16504, false); }), one, 0},
        {"crescendo hairpin", tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, 16504, false); }),
         two, 44062, kHairpinCode, 1},
        {"decrescendo hairpin",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, 16505, false); }), two, 44064,
         kHairpinCode, 2},
        {"hairpin of another command",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, 16506, false); }), two, 0},
        {"crescendo words over one stem",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamic(sel, 16506, false); }), one, 0},
        {"crescendo words", tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamic(sel, 16506, false); }), two,
         44062, kWordsCode, 1},
        {"decrescendo words", tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamic(sel, 16507, false); }),
         two, 44064, kWordsCode, 2},
        {"ritardando over one event",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, 16526, false); }), event, 44056,
         kTempoCode, 9},
        {"accelerando", tool([](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, 16527, false); }), event,
         44058, kTempoCode, 3},
        {"decelerando", tool([](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, 16552, false); }), event,
         44060, kTempoCode, 4},
        {"tempo line over stems without their events",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, 16526, false); }), two, 0},
        {"tempo line of another command",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, 16500, false); }), event, 0},
        {"ottava alta over one stem", tool([](CScoreContext& c, CSelection* sel) { c.InsertAll8(sel, 16546, false); }),
         one, 44072, kOttavaCode, 5},
        {"ottava bassa", tool([](CScoreContext& c, CSelection* sel) { c.InsertAll8(sel, 16547, false); }), one, 44074,
         kOttavaCode, 6},
        {"trill over one stem", tool([](CScoreContext& c, CSelection* sel) { c.InsertTrill(sel, false); }), one,
         44076, kTrillCode, 0},
        {"trill over stems of other staves",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertTrill(sel, false); }), otherStaff, 0},
        {"duplet over one stem",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertRythmicGroup(sel, 16498, 0, 0, false); }), one, 44081,
         kTupletCode, 0},
        {"rhythmic group of another command",
         tool([](CScoreContext& c, CSelection* sel) { c.InsertRythmicGroup(sel, 16504, 3, 2, false); }), two, 0},
        {"pedal without a band", tool([](CScoreContext& c, CSelection*) { c.InsertLongPedal(nullptr, 16534, false); }),
         two, 0},
        {"arpeggio without notes", tool([](CScoreContext& c, CSelection* sel) { c.InsertArpeggio(sel, false); }), two,
         0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpanScore fresh;
        SpanHost freshHost;
        CScoreContext fresh_context(&fresh.score(), &fresh.op(), nullptr);
        fresh_context.SetZoom(100.0);
        fresh_context.SetHost(&freshHost);
        fresh_context.Validate_Correct();
        ASSERT_TRUE(MakeStaffCurrent(fresh_context, fresh.staff(0), fresh.measureOf(0, 0)));
        CSelection sel;
        for (CChunk* chunk : c.chunks(fresh))
            sel.AddChunk(chunk);
        if (c.caption == 0) {
            const std::vector<char> before = SaveBytes(fresh.score());
            c.tool(fresh_context, &sel);
            EXPECT_EQ(fresh.undo().GetUndoStackLength(), 0u);
            EXPECT_TRUE(SaveBytes(fresh.score()) == before);
            continue;
        }
        ExpectUndoAndRedo(fresh.score(), fresh.undo(), [&] { c.tool(fresh_context, &sel); });
        const COperation* last = fresh.undo().GetLastOperation();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetCaptionID(), c.caption);
        std::vector<CLongChunkData*> made;
        for (CLongChunkData* data : fresh.staff(0)->GetLongChunks())
            if (data->GetType() == c.code)
                made.push_back(data);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->GetSubType(), c.subType);
    }
}

TEST_F(SpanningTest, CaptionsAreTheUndoListsTexts)
{
    const std::pair<unsigned, const char*> captions[] = {
        {kSlurCaption, "Insert legato"},     {44062, "Insert crescendo"},        {44064, "Insert decrescendo"},
        {44056, "Insert rittenuto"},         {44058, "Insert accelerando"},      {44060, "Insert descelerando"},
        {kTupletCaption, "Insert tuplet"},   {44072, "Insert ottava alto"},      {44074, "Insert ottava baso"},
        {kTrillCaption, "Insert trill"},     {kPedalCaption, "Insert pedal"},    {kArpeggioCaption, "Insert arpeggio"},
    };
    for (const auto& [id, text] : captions)
        EXPECT_STREQ(CString::LoadString_(id).GetString(), text) << id;
}

// --- Where a symbol begins and ends --------------------------------------------

TEST_F(SpanningTest, ASymbolSpansFromJustBeforeTheFirstToJustAfterTheLast)
{
    ExpectStep(44062, [&] { context.InsertDynamicHarpin(Select(Stems(0, {3, 1})), 16504, false); });
    CLongChunkData* hairpin = Only(0, kHairpinCode);
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->GetBeginChunk()->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(hairpin->GetBeginChunk()->GetLogicalPos(), 12000 - 1);
    EXPECT_EQ(hairpin->GetEndChunk()->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(hairpin->GetEndChunk()->GetLogicalPos(), 28000 + 1);
}

TEST_F(SpanningTest, ASymbolOverTwoMeasuresEndsInTheLastOnesMeasure)
{
    ExpectStep(44076, [&] {
        context.InsertTrill(Select({s.quarters[0][2], s.eighths[4]}), false);
    });
    CLongChunkData* trill = Only(0, kTrillCode);
    ASSERT_NE(trill, nullptr);
    EXPECT_EQ(trill->GetBeginChunk()->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(trill->GetBeginChunk()->GetLogicalPos(), 20000 - 1);
    EXPECT_EQ(trill->GetEndChunk()->GetMeasure(), s.measureOf(0, 1));
    EXPECT_EQ(trill->GetEndChunk()->GetLogicalPos(), 15000 + 1);
    EXPECT_EQ(trill->GetVoice(), 0);
}

TEST_F(SpanningTest, ASlurLiesOnItsStemsBelowOrAboveByTheBand)
{
    for (const bool upward : {false, true}) {
        SCOPED_TRACE(upward ? "dragged upward" : "dragged downward");
        ExpectStep(kSlurCaption, [&] { context.InsertSlur(Select(Stems(0, {0, 1}), upward), false); });
        auto* slur = dynamic_cast<CSlurChunkData*>(Spans(0, kSlurCode).back());
        ASSERT_NE(slur, nullptr);
        EXPECT_EQ(slur->GetBeginChunk()->GetLogicalPos(), 4000 - 1);
        EXPECT_EQ(slur->GetFirstStem(), s.quarters[0][0]);
        EXPECT_EQ(slur->GetLastStem(), s.quarters[0][1]);
        EXPECT_EQ(slur->IsSmile(), upward);
        ASSERT_TRUE(s.undo().Undo());
    }
}

TEST_F(SpanningTest, HiddenModeMakesTheSymbolHidden)
{
    ExpectStep(44072, [&] { context.InsertAll8(Select(Stems(0, {0})), 16546, true); });
    CLongChunkData* ottava = Only(0, kOttavaCode);
    ASSERT_NE(ottava, nullptr);
    EXPECT_TRUE(ottava->IsHidden());
}

TEST_F(SpanningTest, NoHitRectangleOfTheOldLayoutStaysCurrent)
{
    const auto tools = std::vector<std::function<void()>>{
        [&] { context.InsertSlur(Select(Stems(0, {0, 1})), false); },
        [&] { context.InsertRythmicGroup(Select(Stems(0, {0, 1, 2})), 16499, 0, 0, false); },
        [&] { context.InsertArpeggio(Select({s.quarters[0][3]->GetFirstNote()}), false); },
    };
    for (const auto& tool : tools) {
        Current(0);
        CStaffRect* rect = s.quarters[0][3]->GetSingleStaffRect();
        ASSERT_NE(rect, nullptr);
        context.m_pCurRect = rect;
        tool();
        EXPECT_EQ(context.m_pCurRect, nullptr);
    }
}

// --- Heights --------------------------------------------------------------------

struct HeightCase
{
    const char* name;
    std::function<void(CScoreContext&, CSelection*)> tool;
    uint32_t code;
    bool upward;
    bool high;  // over the quarter far above the staff
    // Below: min(lowest, limit) - distance; above: max(highest, limit) + distance.
    bool below;
    int limit;
    int distance;
};

TEST_F(SpanningTest, HeightsKeepTheSymbolClearOfTheNotes)
{
    const auto tool = [](auto call) { return std::function<void(CScoreContext&, CSelection*)>(call); };
    const auto hairpin = tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, 16504, false); });
    const auto words = tool([](CScoreContext& c, CSelection* sel) { c.InsertDynamic(sel, 16507, false); });
    const auto ottava = tool([](CScoreContext& c, CSelection* sel) { c.InsertAll8(sel, 16547, false); });
    const auto trill = tool([](CScoreContext& c, CSelection* sel) { c.InsertTrill(sel, false); });
    const auto tempo = tool([](CScoreContext& c, CSelection* sel) {
        std::vector<CChunk*> events;
        for (CChunk* chunk : sel->GetChunkList())
            events.push_back(static_cast<CStemChunk*>(chunk)->GetVe());
        sel->ClearChunks();
        for (CChunk* event : events)
            sel->AddChunk(event);
        c.InsertTempo(sel, 16527, false);
    });
    const HeightCase cases[] = {
        {"hairpin dragged upward", hairpin, kHairpinCode, true, false, true, 0x87FFF00, 0x500},
        {"hairpin dragged downward", hairpin, kHairpinCode, false, false, false, 0x8800900, 0x500},
        {"hairpin over a high note", hairpin, kHairpinCode, false, true, false, 0x8800900, 0x500},
        {"words dragged upward", words, kWordsCode, true, false, true, 0x87FFD00, 0x300},
        {"words dragged downward", words, kWordsCode, false, false, false, 0x8800B00, 0x300},
        {"tempo line dragged upward", tempo, kTempoCode, true, false, true, 0x87FFD00, 0x300},
        {"tempo line over a high note", tempo, kTempoCode, false, true, false, 0x8800B00, 0x300},
        {"ottava dragged upward", ottava, kOttavaCode, true, false, true, 0x87FFF00, 0x500},
        {"ottava dragged downward", ottava, kOttavaCode, false, false, false, 0x8800B00, 0x300},
        {"trill dragged upward stays above", trill, kTrillCode, true, false, false, 0x8800B00, 0x300},
        {"trill over a high note", trill, kTrillCode, false, true, false, 0x8800B00, 0x300},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CChunk*> stems =
            c.high ? std::vector<CChunk*>{s.quarters[0][3], s.high} : Stems(0, {0, 1, 2});
        int lowest = INT_MAX;
        int highest = 0;
        for (CChunk* chunk : stems) {
            lowest = std::min(lowest, static_cast<CStemChunk*>(chunk)->GetVe()->GetDownEnd());
            highest = std::max(highest, static_cast<CStemChunk*>(chunk)->GetVe()->GetUpEnd());
        }
        const unsigned steps = s.undo().GetUndoStackLength();
        c.tool(context, Select(stems, c.upward));
        ASSERT_EQ(s.undo().GetUndoStackLength(), steps + 1);
        CLongChunkData* data = Spans(0, c.code).back();
        const int expected = c.below ? std::min(lowest, c.limit) - c.distance : std::max(highest, c.limit) + c.distance;
        EXPECT_EQ(data->GetBasePitchEx(), expected) << std::hex << data->GetBasePitchEx() << " " << expected;
        if (c.below)
            EXPECT_LE(data->GetBasePitchEx(), 0x87FFA00);
        else
            EXPECT_GE(data->GetBasePitchEx(), 0x8800E00);
        if (c.high)
            EXPECT_GT(highest, c.limit) << "the high note reaches above the limit";
        ASSERT_TRUE(s.undo().Undo());
    }
}

TEST_F(SpanningTest, TheTableGivesTheSameHeightsAsItsRules)
{
    EXPECT_EQ(HeightFor(kHairpinHeight, true, 0x8800200, 0x8801000), 0x87FFA00);
    EXPECT_EQ(HeightFor(kHairpinHeight, true, 0x87FF000, 0x8801000), 0x87FEB00);
    EXPECT_EQ(HeightFor(kHairpinHeight, false, 0x8800200, 0x8800400), 0x8800E00);
    EXPECT_EQ(HeightFor(kWordsHeight, true, 0x8800200, 0x8800400), 0x87FFA00);
    EXPECT_EQ(HeightFor(kWordsHeight, false, 0x8800200, 0x8801400), 0x8801700);
    EXPECT_EQ(HeightFor(kOttavaHeight, false, 0x8800200, 0x8800400), 0x8800E00);
    EXPECT_EQ(HeightFor(kTrillHeight, true, 0x8800200, 0x8800400), 0x8800E00);
    EXPECT_EQ(HeightFor(kHairpinHeight, true, INT_MIN, 0), INT_MIN);
    EXPECT_EQ(HeightFor(kHairpinHeight, false, 0, INT_MAX), INT_MAX);
}

// --- Dynamics on a grand staff and the piano hint --------------------------------

struct GrandStaffCase
{
    const char* name;
    bool words;
    bool activeStaffOnly;
    int staff;
};

TEST_F(SpanningTest, DynamicsAreCopiedToTheGrandStaffsOtherStaffUnlessActiveOnly)
{
    const GrandStaffCase cases[] = {
        {"hairpin on the upper staff", false, false, 0},
        {"hairpin on the lower staff", false, false, 1},
        {"words on the upper staff", true, false, 0},
        {"hairpin, active staff only", false, true, 0},
        {"words, active staff only", true, true, 0},
    };
    for (const GrandStaffCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.score().GetDocProperties()->SetPropertyValue_bool(kActiveStaffOnly, c.activeStaffOnly);
        Current(c.staff);
        const int other = 1 - c.staff;
        const uint32_t code = c.words ? kWordsCode : kHairpinCode;
        const int hints = host.hints;
        ExpectStep(44062, [&] {
            CSelection* sel = Select(Stems(c.staff, {0, 2}));
            if (c.words)
                context.InsertDynamic(sel, 16506, false);
            else
                context.InsertDynamicHarpin(sel, 16504, false);
        });
        EXPECT_EQ(host.hints, hints + 1);
        CLongChunkData* made = Only(c.staff, code);
        EXPECT_TRUE(Spans(2, code).empty());
        if (c.activeStaffOnly) {
            EXPECT_TRUE(Spans(other, code).empty());
        } else {
            CLongChunkData* copy = Only(other, code);
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(copy->IsHidden());
            EXPECT_EQ(copy->GetSubType(), 1);
            EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), made->GetBeginChunk()->GetLogicalPos());
            EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), made->GetEndChunk()->GetLogicalPos());
        }
        ASSERT_TRUE(s.undo().Undo());
    }
}

TEST_F(SpanningTest, ThePianoHintFollowsDynamicsOnly)
{
    context.InsertSlur(Select(Stems(0, {0, 1})), false);
    context.InsertTrill(Select(Stems(0, {0, 1})), false);
    context.InsertDynamicHarpin(Select(Stems(0, {0})), 16504, false);  // too few: nothing made
    EXPECT_EQ(host.hints, 0);
    context.InsertDynamicHarpin(Select(Stems(0, {0, 1})), 16505, false);
    EXPECT_EQ(host.hints, 1);
    context.InsertDynamic(Select(Stems(0, {2, 3})), 16507, false);
    EXPECT_EQ(host.hints, 2);
    // Without a view nothing is shown and the symbol is still made.
    context.SetHost(nullptr);
    context.InsertDynamic(Select(Stems(0, {0, 3})), 16506, false);
    EXPECT_EQ(Spans(0, kWordsCode).size(), 2u);
}

// --- Tuplets -------------------------------------------------------------------

TEST_F(SpanningTest, ATupletAcrossABarlineIsRefused)
{
    ExpectNothing([&] { context.InsertRythmicGroup(Select({s.quarters[0][3], s.eighths[0]}), 16499, 0, 0, false); });
    EXPECT_TRUE(Spans(0, kTupletCode).empty());
}

TEST_F(SpanningTest, ATripletTakesItsNumbersTextAndMembers)
{
    const std::vector<CChunk*> group(s.eighths.begin(), s.eighths.begin() + 3);
    ExpectStep(kTupletCaption, [&] { context.InsertRythmicGroup(Select(group), 16499, 0, 0, false); });
    auto* tuplet = dynamic_cast<CTupletChunkData*>(Only(0, kTupletCode));
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetActual(), 3);
    EXPECT_EQ(tuplet->GetNormal(), 2);
    EXPECT_STREQ(tuplet->GetText().GetString(), "3");
    EXPECT_EQ(tuplet->GetNumOfStems(), 3);
    EXPECT_EQ(tuplet->GetBeginChunk()->GetLogicalPos(), 2000 - 1);
    EXPECT_EQ(tuplet->GetEndChunk()->GetLogicalPos(), 8000 + 1);
    EXPECT_EQ(tuplet->GetVoice(), 0);
}

TEST_F(SpanningTest, ACustomGroupShowsItsTwoNumbers)
{
    ExpectStep(kTupletCaption, [&] { context.InsertRythmicGroup(Select(Stems(0, {0, 1, 2})), 16503, 5, 3, false); });
    auto* tuplet = dynamic_cast<CTupletChunkData*>(Only(0, kTupletCode));
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetActual(), 5);
    EXPECT_EQ(tuplet->GetNormal(), 3);
    EXPECT_STREQ(tuplet->GetText().GetString(), "5:3");
}

TEST_F(SpanningTest, OnTablatureATupletStandsSevenStepsOffTheStaffByItsVoice)
{
    s.staff(2)->SetTabulatureDirect(true);
    s.measureOf(2, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    s.measureOf(2, 0)->SetFavouriteMeasureParamDirect(CMeasure::kLineOffset, 0x7FFF);
    CStemChunk* second = s.AddStem(s.quarters[2][1]->GetVe(), 1, kQuarter);
    s.AddNote(second, 0x88001);
    s.score().RearrangePages(&s.part());
    Current(2);
    const struct
    {
        const char* name;
        std::vector<CChunk*> chunks;
        int height;
    } cases[] = {
        // The top line 0x7FFF + 2 x 5 steps up, seven more.
        {"voice 0 above the top line", {s.quarters[2][0], s.quarters[2][1]}, 0x8801000},
        // Seven steps below the bottom line.
        {"voice 1 below the bottom line", {second}, 0x87FF800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectStep(kTupletCaption, [&] { context.InsertRythmicGroup(Select(c.chunks), 16499, 0, 0, false); });
        auto* tuplet = dynamic_cast<CTupletChunkData*>(Only(2, kTupletCode));
        ASSERT_NE(tuplet, nullptr);
        EXPECT_EQ(tuplet->GetLeftHeight(), c.height) << std::hex << tuplet->GetLeftHeight();
        EXPECT_EQ(tuplet->GetRightHeight(), c.height);
        ASSERT_TRUE(s.undo().Undo());
    }
}

class AutoTupletTest : public SpanningTest
{
protected:
    AutoTupletTest() { s.score().GetDocProperties()->SetPropertyValue_bool(kAutoTupletSearch, true); }
    CSelection* Group(int group)
    {
        return Select(std::vector<CChunk*>(s.eighths.begin() + 3 * group, s.eighths.begin() + 3 * group + 3));
    }
    static constexpr const char* kQuestion =
        "It appears you are adding triplets to groups of 3 symbols containing eighth notes.\n\n"
        "Do you want to apply this tuplet to similar beamed groupings?";
};

TEST_F(AutoTupletTest, ARepeatedTripletAsksTheQuestion)
{
    context.InsertRythmicGroup(Group(0), 16499, 0, 0, false);
    EXPECT_TRUE(host.questions.empty()) << "the first group is no repeat";
    EXPECT_EQ(context.GetLastTuplet().text, "E0E0E0");
    context.InsertRythmicGroup(Group(1), 16499, 0, 0, false);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], kQuestion);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 2u) << "the answer No changes nothing";
    EXPECT_EQ(context.GetSelectionRect(), nullptr);
}

TEST_F(AutoTupletTest, ADifferentGroupInBetweenResetsTheRepeat)
{
    context.InsertRythmicGroup(Group(0), 16499, 0, 0, false);
    context.InsertRythmicGroup(Select(Stems(0, {0, 1})), 16498, 0, 0, false);
    context.InsertRythmicGroup(Group(1), 16499, 0, 0, false);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(context.GetLastTuplet().command, 16499);
}

TEST_F(AutoTupletTest, YesAppliesTheTupletThroughoutAsOneStep)
{
    host.yes = true;
    context.InsertRythmicGroup(Group(0), 16499, 0, 0, false);
    EXPECT_TRUE(Spans(2, kTupletCode).empty());
    const std::vector<char> before = SaveBytes(s.score());
    context.InsertRythmicGroup(Group(1), 16499, 0, 0, false);
    ASSERT_EQ(host.questions.size(), 1u);
    const std::vector<char> after = SaveBytes(s.score());
    // The tuplet, then the same tuplet on every similar group: the group
    // of the lowest staff.
    ASSERT_EQ(s.undo().GetUndoStackLength(), 3u);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), kTupletCaption);
    EXPECT_EQ(Spans(0, kTupletCode).size(), 2u);
    EXPECT_EQ(Spans(2, kTupletCode).size(), 1u);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(Spans(2, kTupletCode).empty());
    EXPECT_EQ(Spans(0, kTupletCode).size(), 2u);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    ASSERT_TRUE(s.undo().Redo());
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_TRUE(SaveBytes(s.score()) == after);
    EXPECT_TRUE(s.score().GetDocProperties()->GetPropertyValue_bool(kAutoTupletSearch));
}

TEST_F(AutoTupletTest, ATickedCheckBoxStopsTheQuestionsForTheDocument)
{
    host.tick = true;
    context.InsertRythmicGroup(Group(0), 16499, 0, 0, false);
    context.InsertRythmicGroup(Group(1), 16499, 0, 0, false);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_FALSE(s.score().GetDocProperties()->GetPropertyValue_bool(kAutoTupletSearch));
    CDurString pattern;
    for (int i = 0; i < 3; ++i)
        pattern.Add(false, kEighth, 0);
    context.AutoTuplets(pattern, 3, 2, "3", kAutoTupletsNoBeam);
    EXPECT_EQ(host.questions.size(), 1u);
}

TEST_F(AutoTupletTest, OnlyNamedTupletCountsAreAsked)
{
    CDurString pattern;
    pattern.Add(false, kEighth, 0);
    for (const int count : {1, 16, -3}) {
        context.AutoTuplets(pattern, count, 2, "x", kAutoTupletsNoBeam);
        EXPECT_TRUE(host.questions.empty()) << count;
    }
    context.AutoTuplets(pattern, 15, 2, "15", kAutoTupletsNoBeam);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].rfind("It appears you are adding 15-tuplets to groups of 1 symbols containing eighth "
                                      "note.",
                                      0),
              0u);
}

// --- Pedal lines -----------------------------------------------------------------

TEST_F(SpanningTest, APedalLineRunsBetweenTheBandsEnds)
{
    CENFStaff* line = context.GetCurrentStaff();
    ASSERT_NE(line, nullptr);
    // The band's x at a logical position of a measure of the line.
    const auto xAt = [&](CMeasure* target, int logical) {
        int left = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != target;
             each = line->GetNextMeasure(each))
            left += each->GetCurrentWidth();
        return left + target->GetCurrentBeginZoneWidth() +
               static_cast<int>(static_cast<long long>(logical) * target->GetCurrentInsideWidth() / 32768);
    };
    for (const unsigned command : {16534u, 16535u}) {
        SCOPED_TRACE(command);
        // Each edit lays the pages out with a drawing context of its own:
        // the one of the layout in view is taken anew for each band.
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(line);
        const int x1 = xAt(s.measureOf(0, 0), 6000);
        const int x2 = xAt(s.measureOf(0, 1), 20000);
        const int y1 = dc.GetScaledPosForPitch(0x7FFC | CScoreDC::kSelectorOwn);
        const int y2 = dc.GetScaledPosForPitch(0x7FFA | CScoreDC::kSelectorOwn);
        band.SetSelBegin(CPointEx(CPoint(x1, y1), CPoint(x1, y1)));
        band.SetSelEnd(CPointEx(CPoint(x2, y2), CPoint(x2, y2)));
        CSelection sel;
        sel.SetSelectionRect(&band);
        const int p1 = dc.GetStaffPitchExNumber(y1, false, 0x8000000);
        const int p2 = dc.GetStaffPitchExNumber(y2, false, 0x8000000);
        EXPECT_EQ(std::min(p1, p2), 0x87FFA00);
        ExpectStep(kPedalCaption, [&] { context.InsertLongPedal(&sel, static_cast<int>(command), false); });
        auto* pedal = dynamic_cast<CLongPedalChunkData*>(Only(0, kPedalCode));
        ASSERT_NE(pedal, nullptr);
        EXPECT_EQ(pedal->GetSubType(), command == 16535 ? 7 : 8);
        ASSERT_NE(pedal->GetBegin(), nullptr);
        ASSERT_NE(pedal->GetEnd(), nullptr);
        EXPECT_EQ(pedal->GetBegin()->GetMeasure(), s.measureOf(0, 0));
        EXPECT_NEAR(pedal->GetBegin()->GetLogicalPos(), 6000, 40);
        EXPECT_EQ(pedal->GetEnd()->GetMeasure(), s.measureOf(0, 1));
        EXPECT_NEAR(pedal->GetEnd()->GetLogicalPos(), 20000, 40);
        EXPECT_EQ(pedal->GetBasePitchEx(), std::min(p1, p2));
        EXPECT_EQ(pedal->GetMainValue(), std::abs(p2 - p1));
        ASSERT_TRUE(s.undo().Undo());
        context.Validate_Correct();
        line = context.GetCurrentStaff();
    }
}

// --- Arpeggios ----------------------------------------------------------------

CArpeggioChunk* ArpeggioOf(const CStemChunk* stem)
{
    return dynamic_cast<CArpeggioChunk*>(stem->GetVe()->GetArpeggio());
}

TEST_F(SpanningTest, AnArpeggioBandOverThreeStavesMakesOneLinkedChain)
{
    ExpectStep(kArpeggioCaption, [&] {
        context.InsertArpeggio(Select({s.quarters[0][1]->GetFirstNote(), s.quarters[1][1]->GetFirstNote(),
                                       s.quarters[2][1]->GetFirstNote(), s.quarters[2][2]->GetFirstNote()}),
                               false);
    });
    CArpeggioChunk* arpeggios[3] = {};
    for (int staff = 0; staff < 3; ++staff) {
        arpeggios[staff] = ArpeggioOf(s.quarters[staff][1]);
        ASSERT_NE(arpeggios[staff], nullptr) << staff;
        EXPECT_EQ(arpeggios[staff]->GetArpeggioType(), kArpeggioDown);
        EXPECT_EQ(arpeggios[staff]->GetBottomPitch(), 0x88003);
        EXPECT_EQ(arpeggios[staff]->GetTopPitch(), 0x88003);
    }
    EXPECT_EQ(ArpeggioOf(s.quarters[2][2]), nullptr) << "only the first chord of a staff";
    EXPECT_EQ(arpeggios[0]->GetDown(), arpeggios[1]);
    EXPECT_EQ(arpeggios[1]->GetDown(), arpeggios[2]);
    EXPECT_EQ(arpeggios[2]->GetUp(), arpeggios[1]);
}

TEST_F(SpanningTest, AStaffWithoutSelectedNotesEndsTheArpeggioChain)
{
    ExpectStep(kArpeggioCaption, [&] {
        context.InsertArpeggio(
            Select({s.quarters[0][2]->GetFirstNote(), s.quarters[0][2]->GetNotes().GetList().back(),
                    s.quarters[2][2]->GetFirstNote()},
                   true),
            false);
    });
    CArpeggioChunk* top = ArpeggioOf(s.quarters[0][2]);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetArpeggioType(), kArpeggioPlain);
    EXPECT_EQ(top->GetBottomPitch(), 0x88004);
    EXPECT_EQ(top->GetTopPitch(), 0x88008);
    EXPECT_EQ(top->GetDown(), nullptr);
    EXPECT_EQ(ArpeggioOf(s.quarters[2][2]), nullptr);
}

TEST_F(SpanningTest, AnArpeggioBeginsOnTheFirstStaffWithSelectedNotes)
{
    ExpectStep(kArpeggioCaption, [&] {
        context.InsertArpeggio(Select({s.quarters[1][0]->GetFirstNote(), s.quarters[2][0]->GetFirstNote()}), false);
    });
    EXPECT_EQ(ArpeggioOf(s.quarters[0][0]), nullptr);
    CArpeggioChunk* upper = ArpeggioOf(s.quarters[1][0]);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetDown(), ArpeggioOf(s.quarters[2][0]));
}

// --- Building blocks -----------------------------------------------------------

TEST_F(SpanningTest, ASpanningSymbolNeedsItsOwnMarkersOnOneStaff)
{
    CScoreOperator& op = s.op();
    op.BeginOperation(44000);
    EXPECT_EQ(context.InsertLongSymbolBegEnd(kSlurCode, 0x7472695B, 0x7472695D, s.measureOf(0, 0), 10,
                                             s.measureOf(0, 0), 20, 0),
              nullptr)
        << "a trill's markers on a slur";
    EXPECT_EQ(context.InsertLongSymbolBegEnd(kSlurCode, 0x736C755B, 0x736C755D, s.measureOf(0, 0), 10,
                                             s.measureOf(1, 0), 20, 0),
              nullptr)
        << "ends on two staves";
    CLongChunkData* slur = context.InsertLongSymbolBegEnd(kSlurCode, 0x736C755B, 0x736C755D, s.measureOf(0, 0), 10,
                                                          s.measureOf(0, 1), 20, 0);
    op.FinishOperation();
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->GetStaff(), s.staff(0));
    EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), s.measureOf(0, 0));
    EXPECT_EQ(slur->GetEndChunk()->GetMeasure(), s.measureOf(0, 1));
    EXPECT_LT(slur->GetID(), slur->GetBeginChunk()->GetID());
    EXPECT_LT(slur->GetBeginChunk()->GetID(), slur->GetEndChunk()->GetID());
    EXPECT_EQ(Spans(0, kSlurCode).size(), 1u);
}

TEST_F(SpanningTest, AChunkManagerKeepsTheStaffsChunksOnceInScoreOrder)
{
    CSelection* sel = Select({s.quarters[0][2], s.quarters[1][0], s.quarters[0][0], s.quarters[0][2]});
    CStemListManager stems;
    EXPECT_TRUE(CScoreContext::CreateChunkManager(sel, s.staff(0), stems, 2));
    ASSERT_EQ(stems.GetCount(), 2);
    EXPECT_EQ(stems.GetFirstStem(), s.quarters[0][0]);
    EXPECT_EQ(stems.GetLastStem(), s.quarters[0][2]);
    CStemListManager tooFew;
    EXPECT_FALSE(CScoreContext::CreateChunkManager(sel, s.staff(1), tooFew, 2));
    CStemListManager empty;
    CSelection none;
    EXPECT_FALSE(CScoreContext::CreateChunkManager(&none, s.staff(0), empty, 0));
    EXPECT_FALSE(CScoreContext::CreateChunkManager(nullptr, s.staff(0), empty, 0));
}

// --- Duration strings described -------------------------------------------------

struct DescriptionCase
{
    const char* text;  // pairs: letter (upper note, lower rest) and dots
    const char* expected;
};

CDurString FromText(const char* text)
{
    CDurString pattern;
    for (const char* c = text; c[0] != '\0'; c += 2) {
        const bool rest = c[0] >= 'a';
        const int value = (rest ? c[0] - 'a' : c[0] - 'A') + 1;
        pattern.Add(rest, value, c[1] != '\0' ? c[1] - '0' : 0);
        if (c[1] == '\0')
            break;
    }
    return pattern;
}

TEST(DurStringDescription, NamesEachRhythmOnceInItsOrder)
{
    const DescriptionCase cases[] = {
        {"", ""},
        {"E0E0E0", "eighth notes"},
        {"D1E0", "quarter dotted note and eighth note"},
        {"E0e0E0D0", "quarter note, eighth notes and eighth rest"},
        {"D2", "quarter dotted note"},
        {"a0A0", "double note and double rest"},
        {"I0i0i0", "128th note and 128th rests"},
        {"B0C0D0E0", "whole note, half note, quarter note and eighth note"},
        {"F0G0H0", "sixteenth note, 32nd note and 64th note"},
    };
    for (const DescriptionCase& c : cases)
        EXPECT_STREQ(FromText(c.text).GetShortDescription().GetString(), c.expected) << c.text;
}

TEST(DurStringDescription, PairsAreAddedAsTheirLettersAndDots)
{
    CDurString pattern;
    pattern.Add(true, kBreve, 0);
    pattern.Add(false, 9, 0);
    pattern.Add(false, kQuarter, 1);
    EXPECT_EQ(pattern.GetText(), "a0I0D1");
}

TEST(DurStringDescription, RestsAtEitherEndAreCountedUpToTheFirstNote)
{
    struct RestCase
    {
        const char* text;
        int leading;
        int trailing;
    };
    const RestCase cases[] = {
        {"e0E0", 1, 0}, {"E0e0", 0, 1}, {"E0e0e0", 0, 2}, {"", 0, 0},
        {"d0e1", 2, 2}, {"e0E0e0", 1, 1}, {"a0i0D0", 2, 0},
    };
    for (const RestCase& c : cases) {
        EXPECT_EQ(FromText(c.text).GetNumBeginingRests(), c.leading) << c.text;
        EXPECT_EQ(FromText(c.text).GetNumEndingRests(), c.trailing) << c.text;
    }
}

} // namespace
} // namespace qn::test
