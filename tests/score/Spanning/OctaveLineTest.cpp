// Octave lines: the octave shift of the stems under them and of their
// notes' MIDI pitches, the sub-types' positions, commands and captions, the
// stems of one voice, pieces and drawing, the record, paste and the
// undoable deletion compared by whole saves.
#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/All8ChunkData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr int kOctaveOwnBand = 0x80000;
constexpr int kMiddleLine = 0x8004;

class OctaveScore : public DynamicSpanScore
{
public:
    OctaveScore() : DynamicSpanScore(3) {}

    CAll8ChunkData* AddLine(CMeasure* m1, int p1, CMeasure* m2, int p2, LongChunkSubType subType)
    {
        CAll8ChunkData* line = nullptr;
        InOperation([&] { line = CAll8ChunkData::Create(&op(), m1, p1, m2, p2, subType); });
        return line;
    }
    // A quarter stem with a note on the middle line.
    CStemChunk* Stem(CMeasure* in, int position, int voice = 0)
    {
        CStemChunk* stem = AddStem(AddEvent(in, position), voice);
        AddNote(stem, kOctaveOwnBand | kMiddleLine);
        return stem;
    }
};

// ---------------------------------------------------------------------------
// The shift

TEST(OctaveLine, AStemSumsTheShiftsOfTheLinesOverIt)
{
    struct Case
    {
        std::vector<LongChunkSubType> lines;
        int octaves;
    };
    const Case cases[] = {
        {{}, 0},
        {{5}, 1},
        {{6}, -1},
        {{5, 6}, 0},   // one alta and one bassa cancel
        {{5, 5}, 2},   // two alta lines
        {{0}, -1},     // any sub-type but 5 lowers
        {{6, 6, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        OctaveScore s;
        CStemChunk* stem = s.Stem(s.measure(0), 10000);
        s.Settle();
        const int plain = stem->GetFirstNote()->GetMidiPitch(true);
        for (LongChunkSubType subType : c.lines)
            ASSERT_NE(s.AddLine(s.measure(0), 1000, s.measure(0), 20000, subType), nullptr);
        EXPECT_EQ(stem->GetAll8Count(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(stem->GetOctavaModifier(), c.octaves);
        // The notes sound the shift.
        EXPECT_EQ(stem->GetFirstNote()->GetMidiPitch(true), plain + 12 * c.octaves);
    }
}

TEST(OctaveLine, OnlyTheStemsBetweenTheMarkersAndOfItsVoiceAreCovered)
{
    OctaveScore s;
    CStemChunk* before = s.Stem(s.measure(0), 500);
    CStemChunk* inside = s.Stem(s.measure(0), 10000);
    CStemChunk* otherVoice = s.Stem(s.measure(0), 12000, 1);
    CStemChunk* nextMeasure = s.Stem(s.measure(1), 3000);
    CStemChunk* after = s.Stem(s.measure(1), 30000);
    CAll8ChunkData* line = s.AddLine(s.measure(0), 1000, s.measure(1), 20000, CAll8ChunkData::kAlta);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetStems(), (std::vector<CStemChunk*>{inside, otherVoice, nextMeasure}));
    // Voice 1 only: the other stems leave the line and sound as written.
    s.InOperation([&] { line->ChangeVoice(&s.op(), 1); });
    EXPECT_EQ(line->GetStems(), std::vector<CStemChunk*>{otherVoice});
    EXPECT_EQ(otherVoice->GetOctavaModifier(), 1);
    for (CStemChunk* stem : {before, inside, nextMeasure, after})
        EXPECT_EQ(stem->GetOctavaModifier(), 0);
    // A stem that goes leaves the line; a line that goes leaves its stems.
    COpStemDel::DoIt(otherVoice);
    EXPECT_TRUE(line->GetStems().empty());
    s.InOperation([&] { line->ChangeVoice(&s.op(), -1); });
    ASSERT_EQ(inside->GetAll8Count(), 1);
    s.InOperation([&] { line->Remove(&s.op(), nullptr); });
    EXPECT_EQ(inside->GetAll8Count(), 0);
    EXPECT_EQ(inside->GetOctavaModifier(), 0);
}

TEST(OctaveLine, SubTypesGiveThePositionCommandAndCaption)
{
    struct Case
    {
        LongChunkSubType subType;
        int position;
        unsigned command;
        unsigned caption;
        bool alta;
    };
    const Case cases[] = {
        {5, 0x08801000, 16546, 44073, true},
        {6, 0x087FFA00, 16547, 44075, false},
        {0, 0x08801000, 16547, 44075, false},  // as read before its record
        {9, 0x08801000, 16547, 44075, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subType);
        CAll8ChunkData line(7, c.subType);
        EXPECT_EQ(line.GetType(), CAll8ChunkData::kType);
        EXPECT_EQ(line.GetBasePitchEx(), c.position);
        EXPECT_EQ(line.GetVoice(), -1);
        EXPECT_EQ(line.GetRemoveCaption(), c.caption);
        EXPECT_EQ(line.IsAlta(), c.alta);
        CAll8Chunk piece(8, &line);
        EXPECT_EQ(piece.GetMainCommand(nullptr), c.command);
        EXPECT_EQ(piece.GetImportantID(), 7u);
        EXPECT_EQ(piece.GetBasePitchEx(), c.position);
        EXPECT_EQ(line.GetEndOffset(609), 609 * 9 / 8);
    }
}

TEST(OctaveLine, APieceAcceptsTheEditorsModes)
{
    CAll8ChunkData line(7, CAll8ChunkData::kAlta);
    CAll8Chunk piece(8, &line);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool accepted;
    };
    const Case cases[] = {
        {0, 12345, 1, true},            // bit 0 of the options
        {0x40, 0, 0, true},             // deletion without a tool
        {0x40, 16546, 0, true},
        {0x40, 16547, 0, true},
        {0x40, 16504, 0, false},        // another tool
        {0x100, 999, 0, true},          // selection modes
        {0x400, 999, 0, true},
        {0x100000, 999, 0, true},
        {0x10 | 0x10000, 0, 0, true},   // any insertion without a tool
        {0x10 | 0x10000, 16546, 0, false},
        {0x10, 0, 0, false},
        {0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piece.IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.accepted)
            << c.mode << " " << c.command << " " << c.flags;
}

// ---------------------------------------------------------------------------
// Pieces and drawing

TEST(OctaveLine, EachPieceDrawsItsShareWithTheSignOnTheFirst)
{
    OctaveScore s;
    CAll8ChunkData* line = s.AddLine(s.measure(0), 4000, s.measure(1), 16384, CAll8ChunkData::kBassa);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNumPieces(), 2);
    const int width = s.measure(0)->GetCurrentWidth();
    CENFStaff staffLine;
    staffLine.m_nLineDistance = 600;
    CStaffRectPool pool;
    std::vector<std::string> calls;
    for (CLongChunk* piece : line->GetPieces()) {
        std::vector<int> list;
        piece->CalculateChunkRectangles(&pool, 100, 600, list, 0);
        ASSERT_EQ(list.size(), 1u);
        CStaffRect* rect = pool.Get(list[0]);
        rect->m_pStaff = &staffLine;
        // One step above and below the line's height.
        EXPECT_EQ(rect->m_nTop, 0x087FFA00 + 256);
        EXPECT_EQ(rect->m_nBottom, 0x087FFA00 - 256);
        RecordingDC dc;
        piece->Draw(&dc, rect, 0, true);
        calls.insert(calls.end(), dc.calls.begin(), dc.calls.end());
    }
    const CLongChunk* first = line->GetPieces()[0];
    const CLongChunk* last = line->GetPieces()[1];
    const int firstLength = first->GetEndX() - first->GetBeginX();
    const int lastLength = last->GetEndX() - last->GetBeginX();
    EXPECT_EQ(first->GetEndX(), width);
    const int firstLeft = 100 + first->GetBeginX();
    const int firstRight = 100 + first->GetEndX();
    const int lastLeft = 100 + last->GetBeginX();
    const int lastRight = 100 + last->GetEndX() + 600 * 9 / 8;  // the last piece reaches past its marker
    const std::string bassa = std::to_string(0x087FFA00);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "colour 0 -1",
                         "all8 1 " + std::to_string(firstLeft) + " " + std::to_string(firstLeft) + " " +
                             std::to_string(firstRight) + " " + std::to_string(firstRight + lastLength + 600 * 9 / 8) +
                             " 0 " + bassa,
                         "restore",
                         "colour 0 -1",
                         "all8 0 " + std::to_string(lastLeft - firstLength) + " " + std::to_string(lastLeft) + " " +
                             std::to_string(lastRight) + " " + std::to_string(lastRight) + " 0 " + bassa,
                         "restore",
                     }));
}

// ---------------------------------------------------------------------------
// Record

TEST(OctaveLineRecord, ReadAndWrittenFieldByField)
{
    // The 'al8-' payload: the spanning fields, then sub-type (2), voice (1),
    // base pitch (4); the same in every file version.
    const std::vector<char> payload = Concat({SpanDataFields(3, 21, 22, true),
                                              U16(6),            // ottava bassa
                                              U8(0xFF),          // every voice
                                              I32(0x087FF900)});  // its height
    const std::vector<char> bytes = Record("al8-", 40, payload);
    for (unsigned short version : {586, 524, 512}) {
        SCOPED_TRACE(version);
        CAll8ChunkData line(40, kLongChunkNoSubType);
        auto reader = Reader(bytes, version);
        LoadRecord(line, *reader);
        EXPECT_EQ(line.GetSubType(), CAll8ChunkData::kBassa);
        EXPECT_EQ(line.GetVoice(), -1);
        EXPECT_EQ(line.GetBasePitchEx(), 0x087FF900);
        EXPECT_TRUE(line.IsHidden());
        EXPECT_TRUE(line.IsOnList(0, 3));
        EXPECT_EQ(line.GetEndID_Load(true), 21u);
        EXPECT_EQ(line.GetEndID_Load(false), 22u);
    }
    // A voice byte of 1 is voice 1.
    CAll8ChunkData voiced(41, kLongChunkNoSubType);
    const std::vector<char> voiceOne =
        Record("al8-", 41, Concat({SpanDataFields(3, 0, 0, false), U16(5), U8(1), I32(0x08801000)}));
    auto reader = Reader(voiceOne);
    LoadRecord(voiced, *reader);
    EXPECT_EQ(voiced.GetVoice(), 1);
    EXPECT_TRUE(voiced.IsAlta());
}

TEST(OctaveLineRecord, ASavedLineKeepsItsFieldsAndStemsThroughALoad)
{
    OctaveScore s;
    CStemChunk* stem = s.Stem(s.measure(0), 10000);
    CAll8ChunkData* line = s.AddLine(s.measure(0), 1000, s.measure(1), 2000, CAll8ChunkData::kBassa);
    ASSERT_NE(line, nullptr);
    s.InOperation([&] { line->SetBasePitchExOp(&s.op(), 0x087FF800); });
    ASSERT_EQ(stem->GetOctavaModifier(), -1);
    const std::vector<char> bytes = SaveBytes(s.score());
    // The payload's own fields end the data's record.
    const long at = FindRecord(bytes, CAll8ChunkData::kType, line->GetID());
    ASSERT_GE(at, 0);
    const std::vector<char> own(bytes.begin() + at + 10 + 13, bytes.begin() + at + 10 + 13 + 7);
    EXPECT_EQ(own, Concat({U16(6), U8(0xFF), I32(0x087FF800)}));
    EXPECT_EQ(CountCode(bytes, CAll8ChunkData::kPieceType), 0);

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CAll8ChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSubType(), CAll8ChunkData::kBassa);
    EXPECT_EQ(loaded->GetBasePitchEx(), 0x087FF800);
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    ASSERT_EQ(loaded->GetStems().size(), 1u);
    EXPECT_EQ(loaded->GetStems()[0]->GetOctavaModifier(), -1);
    CQuillatone4Doc fresh;
    ExpectStableReload(s.score(), fresh);
}

// ---------------------------------------------------------------------------
// Paste

TEST(OctaveLinePaste, APastedLineKeepsTheVoiceAndTakesItsSubTypesPosition)
{
    struct Case
    {
        LongChunkSubType subType;
        int position;
    };
    for (const Case c : {Case{CAll8ChunkData::kBassa, 0x087FFA00}, Case{CAll8ChunkData::kAlta, 0x08801000}}) {
        SCOPED_TRACE(c.subType);
        OctaveScore s;
        CAll8ChunkData* source = s.AddLine(s.measure(0), 1000, s.measure(0), 9000, c.subType);
        ASSERT_NE(source, nullptr);
        s.InOperation([&] {
            source->SetBasePitchExOp(&s.op(), 0x08800200);
            source->ChangeVoice(&s.op(), 2);
        });
        CPasteAssociationsMap map;
        map.insertMeasure(static_cast<int>(s.measure(0)->GetID()), 0, s.measure(1));
        s.InOperation([&] { source->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0); });
        ASSERT_EQ(s.staff()->GetLongChunks().size(), 2u);
        auto* copy = dynamic_cast<CAll8ChunkData*>(s.staff()->GetLongChunks()[1]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetSubType(), c.subType);
        EXPECT_EQ(copy->GetBasePitchEx(), c.position);
        EXPECT_EQ(copy->GetVoice(), 2);
        EXPECT_EQ(copy->GetBeginChunk()->GetMeasure(), s.measure(1));
        EXPECT_EQ(copy->GetBeginChunk()->GetLogicalPos(), 1000);
        EXPECT_EQ(copy->GetEndChunk()->GetLogicalPos(), 9000);
    }
}

TEST(OctaveLinePaste, APastePastTheStaffsLastMeasureCreatesNothing)
{
    OctaveScore s;
    CAll8ChunkData* source = s.AddLine(s.measure(0), 1000, s.measure(0), 20000, CAll8ChunkData::kAlta);
    ASSERT_NE(source, nullptr);
    // Shifted into the last measure, the end would lie beyond the staff:
    // both markers are placed before anything is made, so nothing is.
    CPasteAssociationsMap map;
    map.insertMeasure(static_cast<int>(s.measure(0)->GetID()), 0, s.measure(2));
    const std::vector<char> before = SaveBytes(s.score());
    s.InOperation([&] { source->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 20000); });
    EXPECT_EQ(s.staff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

// ---------------------------------------------------------------------------
// Undo

TEST(OctaveLine, AStemEnteredUnderALineSoundsItsShiftBeforeTheStaffIsChecked)
{
    // The lines' lists of stems follow only when the staff's symbols are
    // checked (a layout); the shift and the saved MIDI pitches do not wait.
    OctaveScore s;
    s.Stem(s.measure(0), 500);
    ASSERT_NE(s.AddLine(s.measure(0), 1000, s.measure(1), 20000, CAll8ChunkData::kBassa), nullptr);
    CStemChunk* entered = s.Stem(s.measure(1), 3000);
    CStemChunk* outside = s.Stem(s.measure(1), 30000);
    EXPECT_EQ(entered->GetOctavaModifier(), -1);
    EXPECT_EQ(outside->GetOctavaModifier(), 0);
    const std::vector<char> before = SaveBytes(s.score());
    s.staff()->CheckLongSymbols();
    EXPECT_EQ(entered->GetAll8Count(), 1);
    const std::vector<char> checked = SaveBytes(s.score());
    EXPECT_TRUE(checked == before) << FirstDifference(checked, before);
}

TEST(OctaveLineUndo, DeletingALineRestoresVoiceHiddenFlagAndPosition)
{
    for (LongChunkSubType subType : {CAll8ChunkData::kAlta, CAll8ChunkData::kBassa}) {
        SCOPED_TRACE(subType);
        OctaveScore s;
        CStemChunk* stem = s.Stem(s.measure(0), 10000, 1);
        CAll8ChunkData* line = s.AddLine(s.measure(0), 1000, s.measure(1), 2000, subType);
        ASSERT_NE(line, nullptr);
        s.InOperation([&] {
            line->ChangeVoice(&s.op(), 1);
            line->SetHidden(&s.op(), true);
            line->SetBasePitchExOp(&s.op(), 0x08800C00);
        });
        s.ExpectUndoAndRedo([&] { line->Remove(&s.op(), nullptr); });
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CAll8ChunkData::KindOf(subType).deleteCaption);
        EXPECT_EQ(FirstSpanOfKind<CAll8ChunkData>(s.staff()), nullptr);
        ASSERT_TRUE(s.undo().Undo());
        s.staff()->CheckLongSymbols();
        auto* back = FirstSpanOfKind<CAll8ChunkData>(s.staff());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetVoice(), 1);
        EXPECT_TRUE(back->IsHidden());
        EXPECT_EQ(back->GetBasePitchEx(), 0x08800C00);
        EXPECT_EQ(back->GetSubType(), subType);
        EXPECT_EQ(stem->GetAll8Count(), 1);
    }
}

TEST(OctaveLineUndo, UndoingASystemDeletionGivesTheNotesUnderTheLinesTheirPitchesBack)
{
    // Two lines over the second system's stem, one ending in the system
    // deleted: undo brings the stems back before the lines' lists are
    // made again, and the saved MIDI pitches must be those of before.
    for (const int deleted : {1, 2}) {
        SCOPED_TRACE(deleted);
        OctaveScore s;
        // Spelled as a file gives them back (the notes made here are not).
        for (CStemChunk* stem : {s.Stem(s.measure(1), 3000), s.Stem(s.measure(2), 9000)}) {
            s.Settle();
            stem->GetFirstNote()->CalculateMusicPitch();
        }
        ASSERT_NE(s.AddLine(s.measure(0), 1000, s.measure(2), 20000, CAll8ChunkData::kBassa), nullptr);
        ASSERT_NE(s.AddLine(s.measure(1), 1000, s.measure(1), 20000, CAll8ChunkData::kBassa), nullptr);
        s.ExpectUndoAndRedo([&] { s.InOperation([&] { s.system(deleted)->Remove(&s.op()); }); });
    }
}

} // namespace
} // namespace qn::test
