// Marking measures and voices for the clipboard, pasting a measure at a
// logical offset with its signatures, clef and layout, moving chunks between
// measures and highlighting their rectangles.  The clipboard's score is a
// second document here; the paste map and options are built by hand.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

template <typename T>
T* AddChunk(CMeasure* measure, T* chunk, int position)
{
    chunk->SetLogicalPos(position);
    chunk->InsertSelfToMeasure(measure);
    return chunk;
}

CAll8ChunkData* AddLine(ChunkScore& s, CMeasure* m1, int p1, CMeasure* m2, int p2, int voice)
{
    CAll8ChunkData* line = InAction(s, [&] {
        CAll8ChunkData* made = CAll8ChunkData::Create(&s.op(), m1, p1, m2, p2, CAll8ChunkData::kAlta);
        if (made != nullptr)
            made->ChangeVoice(&s.op(), voice);
        return made;
    });
    return line;
}

// The target and entry offset the map gives for the copied measure at the
// position, as "index@entry" (index of the target in its staff), or "-".
std::string MapEntry(const CPasteAssociationsMap& map, const CMeasure* copied, int position)
{
    int entry = -1;
    const CMeasure* target = map.findMeasure(static_cast<int>(copied->GetID()), position, &entry);
    if (target == nullptr)
        return "-";
    return std::to_string(target->GetInternalNumber()) + "@" + std::to_string(entry);
}

void Paste(ChunkScore& s, CMeasure* copied, CMeasure* target, CPasteAssociationsMap& map, ClipboardData* data,
           int offset)
{
    s.op().BeginOperation(44000);
    copied->PasteCopyOfSelf(target, &s.op(), &map, data, offset);
    s.op().FinishOperation();
}

// ---------------------------------------------------------------------------
// Marking for copy

TEST(MeasureCopyMarking, SelectedToCopyFollowsTheMeasureOrTheChunksSelection)
{
    struct Case
    {
        const char* name;
        bool measureSelected;
        bool noteSelected;
        bool answer;
        bool event, meta, text, key;  // the chunks' to-copy flags after it
    };
    const std::vector<Case> cases = {
        {"selected measure", true, false, true, true, false, true, true},
        {"one selected stem", false, true, true, true, false, false, false},
        {"nothing selected", false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CMeasure* m = s.measure(0);
        CVerticalEventChunk* event = s.AddEvent(m, 4000);
        CStemChunk* stem = s.AddStem(event, 0);
        s.AddNote(stem, 0x08800000);
        auto* meta = AddChunk(m, new CMetaEvChunk(s.NewID(), 3), 0);
        auto* text = AddChunk(m, new CTextChunk(s.NewID()), 9000);
        CKeySignatureChunk* key = m->SetKeySignature(nullptr, 2, 128, false);
        ASSERT_NE(key, nullptr);
        meta->ToCopy(true);  // a meta event never goes, whatever it was
        if (c.measureSelected)
            m->SelectMeasure();
        if (c.noteSelected)
            stem->Select();
        EXPECT_EQ(m->SelectedToCopy(), c.answer);
        EXPECT_EQ(m->IsToCopy(), c.answer);
        EXPECT_EQ(event->IsToCopy(), c.event);
        EXPECT_FALSE(meta->IsToCopy());
        EXPECT_EQ(text->IsToCopy(), c.text);
        EXPECT_EQ(key->IsToCopy(), c.key);
    }
}

TEST(MeasureCopyMarking, ToCopyVoicesLetsMarkersMarkThemselvesByKinds)
{
    // A line in voice 1 from 1000 to 20000, a clef, a text and an event
    // with voices 0 and 1.
    struct Case
    {
        const char* name;
        unsigned char kinds;
        int voice;
        bool markers;
        bool voice0, voice1;
    };
    const std::vector<Case> cases = {
        {"kinds 1: events only", 1, 1, false, false, true},
        {"kinds 2: markers too", 2, 1, true, false, false},
        {"kinds 4: markers too", 4, 1, true, false, false},
        {"kinds 7: everything", 7, 1, true, false, true},
        {"kinds 7, the line's voice not listed", 7, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CMeasure* m = s.measure(0);
        CVerticalEventChunk* event = s.AddEvent(m, 5000);
        CStemChunk* stem0 = s.AddStem(event, 0);
        CStemChunk* stem1 = s.AddStem(event, 1);
        CClefChunk* clef = s.AddClef(m, 0);
        auto* text = AddChunk(m, new CTextChunk(s.NewID()), 9000);
        CAll8ChunkData* line = AddLine(s, m, 1000, m, 20000, 1);
        ASSERT_NE(line, nullptr);
        const int voices[] = {c.voice};
        m->ToCopyVoices(voices, 1, false, c.kinds);
        EXPECT_EQ(line->GetBeginChunk()->IsToCopy(), c.markers);
        EXPECT_EQ(line->GetEndChunk()->IsToCopy(), c.markers);
        EXPECT_TRUE(clef->IsToCopy());
        EXPECT_TRUE(text->IsToCopy());
        EXPECT_EQ(stem0->IsToCopy(), c.voice0);
        EXPECT_EQ(stem1->IsToCopy(), c.voice1);
    }
}

TEST(MeasureCopyMarking, TheBoolFormsAreKindsOneAndSeven)
{
    for (bool onlyEvents : {true, false}) {
        SCOPED_TRACE(onlyEvents);
        ChunkScore s;
        CMeasure* m = s.measure(0);
        CStemChunk* stem = s.AddStem(s.AddEvent(m, 5000), 1);
        CAll8ChunkData* line = AddLine(s, m, 1000, m, 20000, 1);
        ASSERT_NE(line, nullptr);
        const int voices[] = {1};
        m->ToCopyVoices(voices, 1, false, onlyEvents);
        EXPECT_TRUE(stem->IsToCopy());
        EXPECT_EQ(line->GetBeginChunk()->IsToCopy(), !onlyEvents);
    }
}

TEST(MeasureCopyMarking, ToCopyVoiceMarksClefsTheVoiceAndTheKey)
{
    ChunkScore s;
    CMeasure* m = s.measure(0);
    CVerticalEventChunk* event = s.AddEvent(m, 5000);
    CStemChunk* stem0 = s.AddStem(event, 0);
    CStemChunk* stem2 = s.AddStem(event, 2);
    CClefChunk* clef = s.AddClef(m, 0);
    auto* text = AddChunk(m, new CTextChunk(s.NewID()), 9000);
    CKeySignatureChunk* key = m->SetKeySignature(nullptr, 1, 32, false);
    m->ToCopyVoice(2, false);
    EXPECT_TRUE(clef->IsToCopy());
    EXPECT_TRUE(key->IsToCopy());
    EXPECT_TRUE(stem2->IsToCopy());
    EXPECT_FALSE(stem0->IsToCopy());
    EXPECT_FALSE(text->IsToCopy());
}

// ---------------------------------------------------------------------------
// Paste offsets

TEST(MeasurePaste, OffsetsBeyondAMeasureStartInTheStaffsNextMeasures)
{
    // A copied event at 1000, pasted into measure `into` of a three-measure
    // staff at offset n: where it lands and what the map records.
    struct Case
    {
        int into;
        int offset;
        int landsIn;     // -1: not pasted
        int landsAt;
        std::string at0;       // map entry for copied position 0
        std::string atLate;    // map entry for copied position 32000
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 1000, "0@0", "0@0"},
        {0, 8192, 0, 9192, "0@0", "1@24576"},
        {0, 40000, 1, 8232, "1@0", "2@25536"},
        {0, 70000, 2, 5464, "2@0", "2@0"},        // 70000 - 2 x 32768 = 4464
        {1, 40000, 2, 8232, "2@0", "2@0"},        // no measure after the last
        {2, 40000, -1, 0, "-", "-"},              // past the staff's last measure
        {2, 8192, 2, 9192, "2@0", "2@0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("into " + std::to_string(c.into) + " at " + std::to_string(c.offset));
        ChunkScore clip;
        CMeasure* copied = clip.measure(0);
        clip.AddStem(clip.AddEvent(copied, 1000), 0);
        ChunkScore s(3);
        const std::vector<char> before = SaveBytes(s.score());
        CPasteAssociationsMap map;
        Paste(s, copied, s.measure(c.into), map, nullptr, c.offset);
        EXPECT_EQ(MapEntry(map, copied, 0), c.at0);
        EXPECT_EQ(MapEntry(map, copied, 32000), c.atLate);
        for (int i = 0; i < 3; ++i) {
            const auto* event = static_cast<const CVerticalEventChunk*>(s.measure(i)->GetFirstChunk(CVerticalEventChunk::kType));
            EXPECT_EQ(event != nullptr, i == c.landsIn) << "measure " << i;
            if (event != nullptr && i == c.landsIn) {
                EXPECT_EQ(event->GetLogicalPos(), c.landsAt);
            }
        }
        if (c.landsIn == -1) {
            EXPECT_TRUE(SaveBytes(s.score()) == before);
            EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
        }
    }
}

TEST(MeasurePaste, TheOptionsDecideWhetherSignaturesClefAndLayoutCome)
{
    // Only without options, for a structure copy, or for an insertion at
    // system level.
    struct Case
    {
        const char* name;
        bool hasData;
        bool insert, systemLevel, structure;
        bool setup;
    };
    const std::vector<Case> cases = {
        {"no options", false, false, false, false, true},
        {"merge", true, false, false, false, false},
        {"insert only", true, true, false, false, false},
        {"system level only", true, false, true, false, false},
        {"insert at system level", true, true, true, false, true},
        {"structure copy", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore clip;
        CMeasure* copied = clip.measure(0);
        copied->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 3000);
        copied->SetFavouriteMeasureParamDirect(CMeasure::kVerticalBase, 0x08800000);
        ChunkScore s(2);
        CClefChunk* later = s.AddClef(s.measure(1), 5000, kClefBass);
        ClipboardData data;
        data.m_bInsert = c.insert;
        data.m_bWithSignatures = c.systemLevel;
        data.m_bWholeStructure = c.structure;
        CPasteAssociationsMap map;
        Paste(s, copied, s.measure(0), map, c.hasData ? &data : nullptr, 0);
        EXPECT_EQ(s.measure(0)->GetFavouriteMeasureParam(CMeasure::kTopDistance), c.setup ? 3000 : 2286);
        EXPECT_EQ(s.measure(0)->GetFavouriteMeasureParam(CMeasure::kVerticalBase),
                  c.setup ? 0x08800000 : CMeasure::kDefaultParams[CMeasure::kVerticalBase]);
        EXPECT_EQ(s.measure(0)->HasChunkType(CClefChunk::kType), c.setup);
        EXPECT_EQ(s.measure(1)->Contains(later), !c.setup);
    }
}

TEST(MeasurePaste, TheFirstMeasureTakesTheStaffsFirstLaterClefWithAnIdOfTheTargetScore)
{
    ChunkScore clip;
    // The clipboard's generator would hand out identifiers the target
    // already uses.
    ChunkScore s(3);
    for (int i = 0; i < 40; ++i)
        s.NewID();
    CClefChunk* later = s.AddClef(s.measure(2), 3000, kClefBass);
    const uint32_t laterId = later->GetID();
    CPasteAssociationsMap map;
    const uint32_t last = s.doc.GetIdGenerator().m_nLastID;
    Paste(s, clip.measure(0), s.measure(0), map, nullptr, 0);
    const auto* clef = static_cast<const CClefChunk*>(s.measure(0)->GetFirstChunk(CClefChunk::kType));
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetLogicalPos(), 0);
    EXPECT_EQ(clef->GetClefType(), kClefBass);
    EXPECT_GT(clef->GetID(), last);
    EXPECT_LE(clef->GetID(), s.doc.GetIdGenerator().m_nLastID);
    EXPECT_EQ(s.measure(2)->FindChunkByID(laterId), nullptr);
    EXPECT_FALSE(s.measure(2)->HasChunkType(CClefChunk::kType));
}

TEST(MeasurePaste, NoClefMovesIntoALaterMeasureOrOneThatHasAClef)
{
    struct Case
    {
        const char* name;
        int into;
        bool ownClef;
    };
    for (const Case& c : {Case{"second measure", 1, false}, Case{"first measure with a clef", 0, true}}) {
        SCOPED_TRACE(c.name);
        ChunkScore clip;
        ChunkScore s(3);
        if (c.ownClef)
            s.AddClef(s.measure(0), 2000, kClefAlto);
        CClefChunk* later = s.AddClef(s.measure(2), 3000, kClefBass);
        CPasteAssociationsMap map;
        Paste(s, clip.measure(0), s.measure(c.into), map, nullptr, 0);
        EXPECT_TRUE(s.measure(2)->Contains(later));
        EXPECT_EQ(s.measure(c.into)->GetZeroClef(), nullptr);
    }
}

TEST(MeasurePaste, KeySignatures)
{
    // The copied measure's own key; a key that begins before the copied
    // measure when the target's staff has none up to the target (the first
    // later one comes) and when it has one (nothing comes).
    struct Case
    {
        const char* name;
        bool copiedKeyBegins;
        bool targetStaffKeyBefore;
        int expectedCount;  // of the target's key; -1: none
    };
    const std::vector<Case> cases = {
        {"copied key begins in the measure", true, false, 3},
        {"later key of the staff", false, false, 5},
        {"a key in force at the target", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore clip(2);
        clip.measure(0)->SetKeySignature(nullptr, 3, 128, false);
        CMeasure* copied = clip.measure(c.copiedKeyBegins ? 0 : 1);
        ChunkScore s(3);
        if (c.targetStaffKeyBefore)
            s.measure(0)->SetKeySignature(nullptr, 1, 32, false);
        s.measure(2)->SetKeySignature(nullptr, 5, 32, false);
        CPasteAssociationsMap map;
        Paste(s, copied, s.measure(1), map, nullptr, 0);
        const CKeySignatureChunk* key = s.measure(1)->GetKeySignature();
        if (c.expectedCount < 0) {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), c.expectedCount);
    }
}

TEST(MeasurePaste, VisibilityRepeatLastAndLayoutComeFromTheCopiedMeasure)
{
    for (int offset : {0, 100}) {
        SCOPED_TRACE(offset);
        ChunkScore clip;
        CMeasure* copied = clip.measure(0);
        copied->SetVisibleDirect(false);
        copied->SetRepeatLastMeasureDirect(true);
        copied->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 1500);
        copied->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 700);
        ChunkScore s;
        CPasteAssociationsMap map;
        Paste(s, copied, s.measure(0), map, nullptr, offset);
        EXPECT_FALSE(s.measure(0)->IsVisible());
        // The repeat-last flag only for a paste at the measure's start.
        EXPECT_EQ(s.measure(0)->IsRepeatLast(), offset == 0);
        EXPECT_EQ(s.measure(0)->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 1500);
        EXPECT_EQ(s.measure(0)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 700);
        EXPECT_EQ(map.findStaff(clip.part().GetSystemManager()->GetStaffRef(0)->GetID()),
                  s.manager().GetStaffRef(0));
    }
}

// ---------------------------------------------------------------------------
// End to end with spanning symbols

TEST(MeasurePaste, AMarkerReaching40000LandsAt7232InTheNextMeasure)
{
    // The line's markers at 31808 and 32000, pasted at 8192: 40000 and
    // 40192, which the map's later entry (24576) sends into the next
    // measure at 7232 and 7424.
    ChunkScore clip;
    CMeasure* copied = clip.measure(0);
    CAll8ChunkData* line = AddLine(clip, copied, 31808, copied, 32000, 0);
    ASSERT_NE(line, nullptr);
    ChunkScore s(2);
    CPasteAssociationsMap map;
    Paste(s, copied, s.measure(0), map, nullptr, 8192);
    EXPECT_EQ(MapEntry(map, copied, 24576), "1@24576");
    s.op().BeginOperation(44000);
    line->PasteCopyOfSelf(s.manager().GetStaffRef(0), &s.op(), &map, 0, 8192);
    s.op().FinishOperation();
    ASSERT_EQ(s.manager().GetStaffRef(0)->GetLongChunks().size(), 1u);
    const CLongChunkData* pasted = s.manager().GetStaffRef(0)->GetLongChunks()[0];
    EXPECT_EQ(pasted->GetBeginChunk()->GetMeasure(), s.measure(1));
    EXPECT_EQ(pasted->GetBeginChunk()->GetLogicalPos(), 7232);
    EXPECT_EQ(pasted->GetEndChunk()->GetMeasure(), s.measure(1));
    EXPECT_EQ(pasted->GetEndChunk()->GetLogicalPos(), 7424);
}

TEST(MeasurePaste, AMarkerPastTheStaffsLastMeasureIsNotPlaced)
{
    ChunkScore clip;
    CMeasure* copied = clip.measure(0);
    CAll8ChunkData* line = AddLine(clip, copied, 31808, copied, 32000, 0);
    ASSERT_NE(line, nullptr);
    ChunkScore s(2);
    CPasteAssociationsMap map;
    Paste(s, copied, s.measure(1), map, nullptr, 8192);
    EXPECT_EQ(MapEntry(map, copied, 24576), "1@0");
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    line->PasteCopyOfSelf(s.manager().GetStaffRef(0), &s.op(), &map, 0, 8192);
    s.op().FinishOperation();
    EXPECT_TRUE(s.manager().GetStaffRef(0)->GetLongChunks().empty());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// ---------------------------------------------------------------------------
// Moving chunks and highlighting

TEST(MeasureChunkMoves, TextsAndTempoMarksMoveAtTheirPositions)
{
    ChunkScore s(2);
    CMeasure* from = s.measure(0);
    CVerticalEventChunk* event = s.AddEvent(from, 4000);
    s.AddStem(event, 0);
    auto* text = AddChunk(from, new CTextChunk(s.NewID()), 9000);
    auto* tempo = AddChunk(from, new CTempoMarkChunk(s.NewID()), 12000);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        from->MoveTextAndTempo(&s.op(), s.measure(1));
        s.op().FinishOperation();
    });
    EXPECT_TRUE(from->Contains(event));
    EXPECT_FALSE(from->Contains(text));
    EXPECT_FALSE(from->Contains(tempo));
    ASSERT_TRUE(s.measure(1)->Contains(text));
    ASSERT_TRUE(s.measure(1)->Contains(tempo));
    EXPECT_EQ(text->GetLogicalPos(), 9000);
    EXPECT_EQ(tempo->GetLogicalPos(), 12000);
}

TEST(MeasureChunkMoves, MoveAllChunksToSortsThemInAndEmptiesTheMeasure)
{
    ChunkScore s(2);
    CVerticalEventChunk* a = s.AddEvent(s.measure(0), 3000);
    CVerticalEventChunk* b = s.AddEvent(s.measure(0), 20000);
    CVerticalEventChunk* there = s.AddEvent(s.measure(1), 10000);
    auto* text = AddChunk(s.measure(0), new CTextChunk(s.NewID()), 15000);
    s.measure(0)->MoveAllChunksTo(s.measure(1));
    EXPECT_TRUE(s.measure(0)->GetChunks().empty());
    const std::vector<CMeasureChunk*> expected = {a, there, text, b};
    EXPECT_EQ(std::vector<CMeasureChunk*>(s.measure(1)->GetChunks().begin(), s.measure(1)->GetChunks().end()),
              expected);
    for (CMeasureChunk* chunk : expected)
        EXPECT_EQ(chunk->GetMeasure(), s.measure(1));
}

TEST(MeasureHighlight, EveryChunkWithAStaffRectangleIsHighlightedThroughTheContext)
{
    CStaffRectPool pool;  // outlives the chunks, which free their rectangles
    ChunkScore s;
    CMeasure* m = s.measure(0);
    CVerticalEventChunk* first = s.AddEvent(m, 1000);
    s.AddEvent(m, 2000);  // no rectangle
    CVerticalEventChunk* third = s.AddEvent(m, 3000);
    const int r1 = pool.TakeFree();
    const int r3 = pool.TakeFree();
    first->AddRect(&pool, r1);
    third->AddRect(&pool, r3);
    m->HighlightStaffRects(nullptr, true);  // nothing without a context
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        CScoreContext context;
        m->HighlightStaffRects(&context, on);
        ASSERT_EQ(context.GetHilights().size(), 2u);
        EXPECT_EQ(context.GetHilights()[0].rect, pool.Get(r1));
        EXPECT_EQ(context.GetHilights()[1].rect, pool.Get(r3));
        for (const CScoreContext::HilightCall& call : context.GetHilights()) {
            EXPECT_EQ(call.on, on);
            EXPECT_TRUE(call.activeStaffOnly);
        }
    }
}

// ---------------------------------------------------------------------------
// Undo

// A copied measure with events, a text and its own key, in a clipboard
// score of two measures.
void FillCopied(ChunkScore& clip)
{
    CMeasure* copied = clip.measure(0);
    CVerticalEventChunk* event = clip.AddEvent(copied, 2000);
    clip.AddNote(clip.AddStem(event, 0), 0x08800000);
    clip.AddRestTo(clip.AddEvent(copied, 20000), 1);
    AddChunk(copied, new CTextChunk(clip.NewID()), 9000);
    copied->SetKeySignature(nullptr, 2, 128, false);
    copied->SetRepeatLastMeasureDirect(true);
    copied->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 2500);
    clip.Settle();
}

TEST(MeasurePasteUndo, APasteUndoesAndRedoesWhole)
{
    struct Case
    {
        const char* name;
        int into;
        int offset;
    };
    for (const Case& c : {Case{"at the start", 0, 0}, Case{"at 8192", 0, 8192}, Case{"at 40000", 0, 40000},
                          Case{"into the second measure", 1, 0}}) {
        SCOPED_TRACE(c.name);
        ChunkScore clip(2);
        FillCopied(clip);
        ChunkScore s(3);
        s.AddClef(s.measure(2), 3000, kClefBass);
        s.Settle();
        CPasteAssociationsMap map;
        s.ExpectUndoAndRedo([&] { Paste(s, clip.measure(0), s.measure(c.into), map, nullptr, c.offset); });
    }
}

// A paste into measures keeps a note's written name and works out what it
// plays for the target's clef; under a clef that tells no pitch (tablature,
// or a kit without the place) nothing is worked out, and the note must end
// spelled as its new clef spells it, as the redo gives it back, not with
// the name it had under the copied clef.
TEST(MeasurePasteUndo, ANoteKeepingItsNameEndsSpelledAsTheTargetsClefSpellsIt)
{
    for (const ClefType clef : {kClefTablature, kClefPercussion, kClefBass}) {
        SCOPED_TRACE(clef);
        ChunkScore clip(1);
        clip.AddClef(clip.measure(0), 0, kClefTreble);
        clip.AddNote(clip.AddStem(clip.AddEvent(clip.measure(0), 3000), 0), kPitchOwnStaff | 0x8005);
        clip.Settle();
        ChunkScore s(2);
        // In the second measure: a staff that begins without a tablature
        // clef is no tablature staff, and its notes are ordinary ones.
        s.AddClef(s.measure(1), 0, clef);
        s.Settle();
        CPasteAssociationsMap map;
        ClipboardData data;
        ASSERT_TRUE(ClipboardData::KeepsWrittenPitch(&data));
        s.ExpectUndoAndRedo([&] { Paste(s, clip.measure(0), s.measure(1), map, &data, 6000); });
    }
}

TEST(MeasurePasteUndo, WithoutHistoryThePasteMakesTheSameScoreAndRecordsNothing)
{
    ChunkScore clip(2);
    FillCopied(clip);
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            s.AddClef(s.measure(2), 3000, kClefBass);
            s.Settle();
        },
        [&](ChunkScore& s, CScoreOperator& op) {
            CPasteAssociationsMap map;
            clip.measure(0)->PasteCopyOfSelf(s.measure(0), &op, &map, nullptr, 8192);
        },
        3);
}

} // namespace
} // namespace qn
