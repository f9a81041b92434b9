// Tablature stems and notes: their records in new and old files, the links
// of loaded identifiers, typing and moving frets, the sounding pitch, and
// the undoable voice change.
#include "ChunkTestSupport.h"

#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Undo/Operation.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

constexpr int kBottom = 0x8000;

// A score whose staff is a six-line tablature staff.
class TablatureTest : public ::testing::Test
{
protected:
    TablatureTest()
    {
        s.manager().GetStaffRef(0)->SetTabulatureDirect(true);
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        event = s.AddEvent(s.measure(), 8000);
        stem = AddTabStem(event, 0);
    }
    CTabulatureStemChunk* AddTabStem(CVerticalEventChunk* in, int voice, ENF_DURATION value = kQuarter)
    {
        return s.AddTabStem(in, voice, value);
    }
    CTabulatureNoteChunk* AddTabNote(CTabulatureStemChunk* to, int line, int fret) { return s.AddTabNote(to, line, fret); }

    CEditShapePointPool handles;  // before the score: the chunks forget it when it goes
    ChunkScore s;
    CVerticalEventChunk* event;
    CTabulatureStemChunk* stem;
};

// The duration chunk's payload of a quarter in voice 0 of the event.
std::vector<char> DurationPayload(uint32_t eventId, int voice = 0, ENF_DURATION value = kQuarter)
{
    return Concat({U32(eventId), U8(static_cast<unsigned>(voice)), U8(0xFF), U16(value), U8(0),
                   U8(static_cast<unsigned>(voice + 1)), U8(0), U8(50), U8(0), U16(0xFFFF)});
}

TEST_F(TablatureTest, RecordsOfStemAndNotes)
{
    CTabulatureNoteChunk* high = AddTabNote(stem, 4, 12);
    CTabulatureNoteChunk* low = AddTabNote(stem, 0, 3);
    low->SetBaseVelocityDirect(100);
    const std::vector<char> expected = Concat({
        Record("tstm", stem->GetID(),
               Concat({
                   DurationPayload(event->GetID()),          // duration chunk
                   IdList({low->GetID(), high->GetID()}),    // notes in list order: by line
                   U16(0),                                   // no beam
               })),
        Record("tnot", low->GetID(),
               Concat({U32(stem->GetID()), U8(0), U8(3), U8(100), U8(52 + 3)})),
        Record("tnot", high->GetID(),
               Concat({
                   U32(stem->GetID()),  // stem
                   U8(4),               // line
                   U8(12),              // fret
                   U8(85),              // base velocity
                   U8(71 + 12),         // stored MIDI pitch: string 4 (71) at fret 12
               })),
    });
    EXPECT_EQ(ChunkBytes(*stem), expected);
}

TEST(TablatureRecords, NewAndOldStemPayloads)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
    };
    const Case cases[] = {
        // From 579 the long-chunk list follows the notes.
        {586, Concat({DurationPayload(5, 1, kEighth), IdList({21, 22}), IdList({77})})},
        {579, Concat({DurationPayload(5, 1, kEighth), IdList({21, 22}), IdList({})})},
        // Before 579 the notes end the payload.
        {578, Concat({DurationPayload(5, 1, kEighth), IdList({21, 22})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CTabulatureStemChunk loaded(9, kQuarter, 0);
        auto loader = Reader(c.payload, c.version);
        loaded.Load(*loader);
        EXPECT_TRUE(loader->IsAtEnd());
        EXPECT_EQ(loaded.GetVoice(), 1);
        EXPECT_EQ(loaded.GetDuration(), kEighth);
        EXPECT_EQ(loaded.GetVEID_Load(), 5u);
        // The listed notes are taken when they name this stem.
        CTabulatureNoteChunk first(21), second(22);
        for (CTabulatureNoteChunk* note : {&first, &second}) {
            auto noteLoader = Reader(Concat({U32(9), U8(1), U8(2), U8(90), U8(59)}), 586);
            note->Load(*noteLoader);
        }
        loaded.ConnectSelf({{21, &first}, {22, &second}, {77, nullptr}});
        ASSERT_EQ(loaded.GetNotesCount(), 2);
        EXPECT_EQ(loaded.GetFirstNote(), &first);
        EXPECT_EQ(loaded.GetLastNote(), &second);
        // The stem owns them now: they leave it before they go.
        loaded.RemoveNote(&first);
        loaded.RemoveNote(&second);
        first.SetParent(nullptr);
        second.SetParent(nullptr);
    }
}

TEST(TablatureRecords, NewAndOldNotePayloads)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        int velocity;
        int storedPitch;
    };
    const Case cases[] = {
        {586, Concat({U32(9), U8(3), U8(15), U8(110), U8(82)}), 110, 82},
        {579, Concat({U32(9), U8(3), U8(15), U8(110), U8(82)}), 110, 82},
        // Before 579: stem, line and fret only; the default velocity.
        {578, Concat({U32(9), U8(3), U8(15)}), CNoteBaseChunk::kDefaultVelocity, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CTabulatureNoteChunk note(30);
        auto loader = Reader(c.payload, c.version);
        note.Load(*loader);
        EXPECT_TRUE(loader->IsAtEnd());
        EXPECT_EQ(note.GetStemID_Load(), 9u);
        EXPECT_EQ(note.GetLine(), 3);
        EXPECT_EQ(note.GetFret(), 15);
        EXPECT_EQ(note.GetBaseVelocity(), c.velocity);
        EXPECT_EQ(note.GetStoredMidiPitch(), c.storedPitch);
    }
    // A record cut short after the fret is damage in a new file.
    CTabulatureNoteChunk cut(31);
    auto loader = Reader(Concat({U32(9), U8(3), U8(15)}), 586);
    EXPECT_THROW(
        {
            try {
                cut.Load(*loader);
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(TablatureRecords, ANoteAttachesOnceToTheStemItNames)
{
    // Stems 10 and 11 both list note 21, which names stem 11; stem 10 also
    // lists note 20, which names stem 12.
    CTabulatureStemChunk a(10, kQuarter, 0), b(11, kQuarter, 0);
    auto aLoader = Reader(Concat({DurationPayload(5), IdList({20, 21, 21}), IdList({})}));
    a.Load(*aLoader);
    auto bLoader = Reader(Concat({DurationPayload(5), IdList({21}), IdList({})}));
    b.Load(*bLoader);
    CTabulatureNoteChunk n20(20), n21(21);
    auto n20Loader = Reader(Concat({U32(12), U8(0), U8(0), U8(85), U8(0)}));
    n20.Load(*n20Loader);
    auto n21Loader = Reader(Concat({U32(11), U8(1), U8(0), U8(85), U8(0)}));
    n21.Load(*n21Loader);
    const CScoreObject::IDMap map{{10, &a}, {11, &b}, {20, &n20}, {21, &n21}};
    a.ConnectSelf(map);
    b.ConnectSelf(map);
    b.ConnectSelf(map);
    n20.ConnectSelf(map);
    n21.ConnectSelf(map);
    EXPECT_EQ(a.GetNotesCount(), 0);
    ASSERT_EQ(b.GetNotesCount(), 1);
    EXPECT_EQ(b.GetFirstNote(), &n21);
    EXPECT_EQ(n21.GetParent(), &b);
    EXPECT_EQ(n20.GetParent(), nullptr);
    b.RemoveNote(&n21);
    n21.SetParent(nullptr);
}

TEST_F(TablatureTest, AScoreWithTablatureSavesLoadsAndSavesAgain)
{
    AddTabNote(stem, 2, 5);
    AddTabNote(stem, 5, 0);
    AddTabNote(AddTabStem(event, 1, kEighth), 0, 7);
    s.Settle();
    NameStaves(s.score());
    const std::vector<char> first = SaveBytes(s.score());
    CQuillatone4Doc second;
    const LoadResult result = LoadScore(second, first);
    ASSERT_TRUE(result.loaded);
    EXPECT_TRUE(result.messages.empty());
    // Loading numbers the objects anew in file order; from then on every
    // save and load keeps the file as it is.
    const std::vector<char> secondBytes = SaveBytes(*second.GetScore());
    EXPECT_EQ(secondBytes.size(), first.size());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, secondBytes).loaded);
    EXPECT_TRUE(SaveBytes(*third.GetScore()) == secondBytes);
    const CMeasure* measure = third.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    const auto* loadedEvent = dynamic_cast<const CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kType));
    ASSERT_NE(loadedEvent, nullptr);
    const auto* upper = dynamic_cast<const CTabulatureStemChunk*>(loadedEvent->GetVoiceChunk(0));
    const auto* lower = dynamic_cast<const CTabulatureStemChunk*>(loadedEvent->GetVoiceChunk(1));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    ASSERT_EQ(upper->GetNotesCount(), 2);
    EXPECT_EQ(upper->GetFirstNote()->GetLine(), 2);
    EXPECT_EQ(upper->GetFirstNote()->GetFret(), 5);
    EXPECT_EQ(upper->GetFirstNote()->GetParent(), upper);
    EXPECT_EQ(upper->GetLastNote()->GetLine(), 5);
    EXPECT_EQ(lower->GetDuration(), kEighth);
    ASSERT_EQ(lower->GetNotesCount(), 1);
    EXPECT_EQ(lower->GetFirstNote()->GetFret(), 7);
}

TEST_F(TablatureTest, PitchesAndEnds)
{
    CTabulatureNoteChunk* note = AddTabNote(stem, 3, 4);
    EXPECT_EQ(note->GetPitch(), 0x80000 | (kBottom + 6));
    EXPECT_EQ(note->GetMidiPitch(false), 67 + 4);
    EXPECT_EQ(stem->GetHiPitch(), 0x80000 | (kBottom + 10));
    EXPECT_EQ(stem->GetLoPitch(), 0x80000 | kBottom);
    EXPECT_EQ(stem->GetUpEnd(false), 0x08000000 | ((kBottom + 10) * 256));
    EXPECT_EQ(stem->GetDownEnd(false), 0x08000000 | (kBottom * 256));
    EXPECT_FALSE(stem->IsStemDown());
    EXPECT_TRUE(AddTabStem(event, 1)->IsStemDown());
    EXPECT_EQ(stem->GetNoteOnPitch(kBottom + 6), note);
    EXPECT_EQ(stem->GetMinNonZeroFret(), 4);
    note->SetParamDirect(kNoteParamFret, 0);
    EXPECT_EQ(stem->GetMinNonZeroFret(), CTabulatureStemChunk::kNoFret);
    // A staff note is not a tablature stem's.
    CNoteChunk staffNote(999, 0x88000, kAccidentalNone);
    EXPECT_FALSE(stem->InsertNote(&staffNote));
    EXPECT_EQ(stem->GetNotesCount(), 1);
}

TEST_F(TablatureTest, TypingFrets)
{
    CTabulatureNoteChunk* note = AddTabNote(stem, 0, 0);
    struct Step
    {
        bool typing;
        int digit;  // -1: delete a digit
        int fret;
    };
    const Step steps[] = {
        {false, 1, 1}, {false, 2, 12}, {false, 5, 25},  // only the last two digits remain
        {false, -1, 2}, {false, -1, 0},
        {true, 7, 7},  {true, 3, 3},                    // each digit replaces the fret
        {false, -1, 0},
    };
    for (const Step& step : steps) {
        note->SetTypingDirect(step.typing);
        if (step.digit < 0)
            note->DelNum(&s.op());
        else
            note->AddNum(&s.op(), step.digit);
        EXPECT_EQ(note->GetFret(), step.fret);
    }
    note->SetParamDirect(kNoteParamFret, 7);
    note->DelNum(nullptr);
    EXPECT_EQ(note->GetFret(), 0);
}

TEST_F(TablatureTest, SettingTheSoundingPitchChoosesALine)
{
    struct Case
    {
        int line, pitch;
        bool changes;
        int expectedLine, expectedFret;
    };
    // Standard tuning of six lines: 52 57 62 67 71 76.  The note finds a
    // line that can play the pitch; then the event's strings are chosen
    // again (the note is alone, the hand at fret 0): the cheapest line wins.
    const Case cases[] = {
        {0, 52, true, 0, 0},
        {0, 76, true, 5, 0},    // line 0 could keep it at fret 24: the open top string is cheaper
        {0, 82, true, 5, 6},    // 30 above line 0: fret 6 of the top string
        {3, 58, true, 1, 1},    // below its open string: downwards
        {5, 50, false, 5, 9},   // below the bottom string: nothing changes
        {5, 101, false, 5, 9},  // more than 24 above the top string: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        CTabulatureNoteChunk* note = AddTabNote(stem, c.line, 9);
        note->SetMidiPitch(c.pitch, nullptr);
        EXPECT_EQ(note->GetLine(), c.expectedLine);
        EXPECT_EQ(note->GetFret(), c.expectedFret);
        if (c.changes) {
            EXPECT_EQ(note->GetMidiPitch(false), c.pitch);
        }
        note->RemoveSelf();
    }
}

TEST_F(TablatureTest, DraggingANoteOntoAnOccupiedLineExchangesTheLines)
{
    CTabulatureNoteChunk* moved = AddTabNote(stem, 1, 7);  // 57 + 7 = 64
    CTabulatureNoteChunk* other = AddTabNote(stem, 2, 0);  // 62
    CEditShapePoint& handle = *handles.Get(handles.TakeFree());
    handle.Set(0, 0, kMoveVertical, moved, CTabulatureNoteChunk::kHandleNote);
    // One step only: nothing.
    moved->RealizeMoveTo(&handle, 0, (0x80000 | (kBottom + 3)) * 256, &s.op());
    EXPECT_EQ(moved->GetLine(), 1);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        moved->RealizeMoveTo(&handle, 0, (0x80000 | (kBottom + 4)) * 256, &s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(moved->GetLine(), 2);
    EXPECT_EQ(moved->GetFret(), 2);
    EXPECT_EQ(moved->GetMidiPitch(false), 64);
    EXPECT_EQ(other->GetLine(), 1);
    EXPECT_EQ(other->GetFret(), 5);
    EXPECT_EQ(other->GetMidiPitch(false), 62);
    // Down again, and refused where a fret would fall below 0.
    moved->RealizeMoveTo(&handle, 0, (0x80000 | kBottom) * 256, nullptr);
    EXPECT_EQ(moved->GetLine(), 1);
    EXPECT_EQ(other->GetLine(), 2);
    // At 57 the note cannot sound on line 2 (open 62).
    moved->SetParamDirect(kNoteParamFret, 0);
    EXPECT_FALSE(moved->MoveToLine(nullptr, 2));
    EXPECT_EQ(moved->GetLine(), 1);
    EXPECT_FALSE(moved->MoveToLine(nullptr, 6));
    EXPECT_FALSE(moved->MoveToLine(nullptr, -1));
}

TEST_F(TablatureTest, ARemovedChordComesBackWithItsNotesInTheirOrder)
{
    // Two notes on one string (the second typed onto it later) between
    // notes on other strings: the undo of the stem's removal makes them
    // again in the order the stem had.
    AddTabNote(stem, 0, 3);
    AddTabNote(stem, 0, 5);
    AddTabNote(stem, 2, 1);
    AddTabNote(stem, 2, 4);
    AddTabStem(event, 1);
    s.Settle();
    s.ExpectUndoAndRedo([&] { stem->Remove(&s.op(), nullptr); });
    EXPECT_EQ(event->GetVoiceChunk(0), nullptr);
}

TEST_F(TablatureTest, ChangingTheVoiceOfANote)
{
    CTabulatureNoteChunk* low = AddTabNote(stem, 0, 3);
    AddTabNote(stem, 2, 0);
    stem->SetNumDotsDirect(1);
    s.Settle();
    // The note leaves for a new stem of the same value and dots in voice 1.
    s.ExpectUndoAndRedo([&] { low->ChangeVoice(&s.op(), 3); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CTabulatureNoteChunk::kCaptionChangeVoice);
    auto* lower = dynamic_cast<CTabulatureStemChunk*>(event->GetVoiceChunk(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetFirstNote(), low);
    EXPECT_EQ(lower->GetNumDots(), 1);
    EXPECT_EQ(stem->GetNotesCount(), 1);
    // Its only note back to voice 0: it joins the stem there, and its empty
    // stem goes.
    s.ExpectUndoAndRedo([&] { low->ChangeVoice(&s.op(), 0); });
    EXPECT_EQ(event->GetVoiceChunk(1), nullptr);
    EXPECT_EQ(stem->GetNotesCount(), 2);
    // The only note of the only stem: the stem itself changes voice.
    CTabulatureStemChunk* single = AddTabStem(s.AddEvent(s.measure(), 20000), 0);
    CTabulatureNoteChunk* alone = AddTabNote(single, 1, 1);
    s.ExpectUndoAndRedo([&] { alone->ChangeVoice(&s.op(), 1); });
    EXPECT_EQ(single->GetVoice(), 1);
    // The same voice, or a slot held by something else, changes nothing.
    const unsigned length = s.undo().GetUndoStackLength();
    alone->ChangeVoice(&s.op(), 3);
    EXPECT_EQ(s.undo().GetUndoStackLength(), length);
    auto* rest = new CRestChunk(s.NewID(), kQuarter, 0);
    rest->SetVoice(0);
    ASSERT_TRUE(rest->InsertSelfToVE(single->GetVe()));
    alone->ChangeVoice(&s.op(), 0);
    EXPECT_EQ(s.undo().GetUndoStackLength(), length);
    EXPECT_EQ(single->GetVoice(), 1);
}

TEST_F(TablatureTest, DeletingTheOnlyNoteTakesItsStemOrItsEvent)
{
    CTabulatureNoteChunk* upper = AddTabNote(stem, 2, 1);
    CTabulatureStemChunk* other = AddTabStem(event, 1);
    AddTabNote(other, 0, 1);
    // Two voices: the stem goes, the event stays.
    EXPECT_TRUE(upper->Remove(nullptr, nullptr));
    EXPECT_EQ(event->GetVoiceChunk(0), nullptr);
    EXPECT_EQ(event->GetVoiceChunk(1), other);
    // One voice left: the event goes with it.
    const std::size_t chunks = s.measure()->GetChunks().size();
    EXPECT_TRUE(other->GetFirstNote()->Remove(nullptr, nullptr));
    EXPECT_EQ(s.measure()->GetChunks().size(), chunks - 1);
}

TEST_F(TablatureTest, DeletingNotesAndStems)
{
    const uint32_t firstId = AddTabNote(stem, 0, 3)->GetID();
    CTabulatureNoteChunk* second = AddTabNote(stem, 4, 11);
    second->SetBaseVelocityDirect(99);
    AddTabNote(AddTabStem(event, 1), 1, 2);
    s.Settle();
    const uint32_t id = second->GetID();
    s.ExpectUndoAndRedo([&] { second->Remove(&s.op(), nullptr); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CTabulatureNoteChunk::kCaptionDeleteNotehead);
    ASSERT_TRUE(s.undo().Undo());
    auto* back = dynamic_cast<CTabulatureNoteChunk*>(stem->FindSubChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFret(), 11);
    EXPECT_EQ(back->GetBaseVelocity(), 99);
    // The whole stem, with its notes; the other voice stays.
    const uint32_t stemId = stem->GetID();
    s.ExpectUndoAndRedo([&] { stem->Remove(&s.op(), nullptr); });
    EXPECT_EQ(event->FindSubChunkByID(stemId), nullptr);
    EXPECT_NE(event->GetVoiceChunk(1), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    auto* again = dynamic_cast<CTabulatureStemChunk*>(event->FindSubChunkByID(stemId));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetNotesCount(), 2);
    EXPECT_NE(again->FindSubChunkByID(firstId), nullptr);
}

TEST_F(TablatureTest, MergingTakesTheNotesOnFreeLines)
{
    AddTabNote(stem, 0, 3);
    CTabulatureStemChunk* other = AddTabStem(event, 1, kEighth);
    CTabulatureNoteChunk* clash = AddTabNote(other, 0, 5);
    CTabulatureNoteChunk* free = AddTabNote(other, 3, 2);
    stem->MergeWith(nullptr, other);
    EXPECT_EQ(free->GetParent(), stem);
    EXPECT_EQ(clash->GetParent(), other);
    EXPECT_EQ(stem->GetNotesCount(), 2);
    // The longer stem takes the other's shorter value.
    EXPECT_EQ(stem->GetDuration(), kEighth);
    CTabulatureStemChunk* longer = AddTabStem(event, 2, kHalf);
    stem->MergeWith(nullptr, longer);
    EXPECT_EQ(stem->GetDuration(), kEighth);
}

TEST_F(TablatureTest, CreatingInAVoiceSlot)
{
    CDurationChunk* made = CTabulatureStemChunk::Create(nullptr, event, 1, kEighth);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), CTabulatureStemChunk::kType);
    EXPECT_EQ(made->GetVoice(), 1);
    // An occupied slot gives back what holds it.
    EXPECT_EQ(CTabulatureStemChunk::Create(nullptr, event, 0, kEighth), stem);
    // The atom creates tablature stems by their code.
    int voice = -1;
    EXPECT_TRUE(COpStemIns::DoIt(event, voice, CTabulatureStemChunk::kType, kHalf, 4242));
    EXPECT_EQ(voice, 2);
}

TEST_F(TablatureTest, PaletteCommands)
{
    AddTabNote(stem, 0, 1);
    CTabulatureNoteChunk* note = stem->GetFirstNote();
    struct Case
    {
        unsigned mode, command;
        bool stemAnswer, noteAnswer;
    };
    const Case cases[] = {
        {0x10, 16400, true, true},    {0x10, 16409, true, true},   {0x10, 16432, true, false},
        {0x10, 16436, true, false},   {0x10, 16561, true, false},  {0x40, 0, true, true},
        {0x40, 16432, false, false},  {0x40, 16409, false, true},  {0x10010, 0, false, true},
        {0x100, 16999, true, false},  {0x400, 16999, false, true}, {0x10, 16439, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(stem->IsOperationRealizable(nullptr, c.mode, c.command, 0), c.stemAnswer) << c.mode;
        EXPECT_EQ(note->IsOperationRealizable(nullptr, c.mode, c.command, 0), c.noteAnswer) << c.mode;
    }
    stem->SetNumDotsDirect(2);
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0x40, 16432, 0));
    EXPECT_EQ(stem->GetSubCommand2(nullptr), 16433u);
    EXPECT_EQ(stem->GetMainCommand(nullptr), 16403u);
    EXPECT_EQ(stem->GetSubCommand1(nullptr), 0u);
}

TEST_F(TablatureTest, RectanglesAndDrawingCalls)
{
    CStaffRectPool pool;
    CENFStaff line;
    CTabulatureNoteChunk* note = AddTabNote(stem, 1, 10);
    note->SetTypingDirect(true);
    stem->SetNumDotsDirect(1);
    const int eventX = event->GetCurrentPos();
    const int eventRect = pool.TakeFree();
    pool.Get(eventRect)->Set(event, eventX, 0x8800000, eventX, 0x8800000, eventX);
    pool.Get(eventRect)->m_pStaff = &line;
    event->AddRect(&pool, eventRect);
    std::vector<int> list;
    stem->CalculateChunkRectangles(&pool, eventRect, 609, 100, list);
    ASSERT_EQ(list.size(), 2u);
    const int sx = 100 + eventX;
    const int topLine = (0x80000 | (kBottom + 10)) * 256;  // six lines: the top line is 10 steps up
    const CStaffRect* rhythm = pool.Get(list[0]);
    EXPECT_EQ(rhythm->GetChunk(), stem);
    EXPECT_EQ(rhythm->m_nLeft, sx - 609 * 9 / 16);
    EXPECT_EQ(rhythm->m_nRight, sx + 609 * 9 / 16);
    EXPECT_EQ(rhythm->m_nTop, topLine + 1280);  // above the staff for voice 0
    EXPECT_EQ(rhythm->m_nBottom, topLine + 256);
    const CStaffRect* fret = pool.Get(list[1]);
    const int width = (609 * 9 / 8) * 3 / 4;
    EXPECT_EQ(fret->GetChunk(), note);
    EXPECT_EQ(fret->m_nLeft, sx - width);
    EXPECT_EQ(fret->m_nRight, sx + width);
    EXPECT_EQ(fret->m_nTop, (0x80000 | (kBottom + 2)) * 256 + 256);
    EXPECT_EQ(fret->m_nBottom, (0x80000 | (kBottom + 2)) * 256 - 256);
    EXPECT_EQ(pool.Get(eventRect)->m_nTop, topLine + 1280);

    RecordingDC dc;
    stem->Draw(&dc, nullptr, 0x08, true);
    const std::vector<std::string> expected = {
        "colour 8 0",
        "fret " + std::to_string(sx) + " " + std::to_string(0x80000 | (kBottom + 2)) + " 10",
        "frame " + std::to_string(sx - width) + " " + std::to_string(fret->m_nTop - 170) + " " +
            std::to_string(sx + width) + " " + std::to_string(fret->m_nBottom + 170),
        "restore",
        "colour 24 0",
        "rhythm " + std::to_string(sx) + " 4 1 1",
        "restore",
    };
    EXPECT_EQ(dc.calls, expected);
    // Without the rhythm bit only the frets are drawn.
    RecordingDC frets;
    stem->Draw(&frets, nullptr, 0, true);
    EXPECT_EQ(frets.calls.size(), 4u);

    // The note's handle sits in the middle of its rectangle at its pitch.
    std::vector<int> points;
    note->CreateEditShapePoints(&handles, points, pool.Get(list[1]));
    ASSERT_EQ(points.size(), 1u);
    const CEditShapePoint* handle = handles.Get(points[0]);
    EXPECT_EQ(handle->GetSubIndex(), CTabulatureNoteChunk::kHandleNote);
    EXPECT_EQ(handle->m_nX, sx);
    EXPECT_EQ(handle->m_nPitchEx, 0x08000000 | ((kBottom + 2) * 256));
    // Voice 0 stands half a line distance right of its event.
    EXPECT_EQ(stem->GetCurrentPos(609), eventX + 304);
    EXPECT_EQ(AddTabStem(event, 1)->GetCurrentPos(609), eventX);
}

TEST_F(TablatureTest, AHitOnTheStemOfASingleNoteTakesTheEvent)
{
    AddTabNote(stem, 1, 0);
    CStaffRect hit;
    hit.SetChunk(stem);
    const std::size_t chunks = s.measure()->GetChunks().size();
    EXPECT_TRUE(stem->Remove(nullptr, &hit));
    EXPECT_EQ(s.measure()->GetChunks().size(), chunks - 1);
}

TEST_F(TablatureTest, PastingATablatureStem)
{
    AddTabNote(stem, 3, 2);  // 67 + 2
    AddTabNote(stem, 0, 5);  // 52 + 5
    stem->StoreMidiPitches();
    CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
    // Into a tablature event: the same lines and frets.
    CVerticalEventChunk* tabTarget = s.AddEvent(s.measure(), 20000);
    CPasteAssociationsMap map;
    auto* copy = dynamic_cast<CTabulatureStemChunk*>(
        stem->PasteCopyOfSelfToVerticalEventChunk(tabTarget, 1, &plain, &map, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetVoice(), 1);
    ASSERT_EQ(copy->GetNotesCount(), 2);
    EXPECT_EQ(copy->GetFirstNote()->GetLine(), 0);
    EXPECT_EQ(copy->GetFirstNote()->GetFret(), 5);
    EXPECT_EQ(copy->GetLastNote()->GetFret(), 2);
    EXPECT_EQ(map.Find(stem->GetID()), copy);
    EXPECT_EQ(map.Find(stem->GetFirstNote()->GetID()), copy->GetFirstNote());
    // Into a staff: a chord stem whose notes sound the stored pitches.
    ChunkScore staff;
    CVerticalEventChunk* staffTarget = staff.AddEvent(staff.measure(), 100);
    staff.Settle();
    CScoreOperator other(&staff.doc, nullptr, &staff.doc.GetIdGenerator());
    auto* chord = dynamic_cast<CStemChunk*>(
        stem->PasteCopyOfSelfToVerticalEventChunk(staffTarget, 0, &other, nullptr, nullptr));
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetNotesCount(), 2);
    EXPECT_EQ(chord->GetFirstNote()->GetMidiPitch(false), 57);
    EXPECT_EQ(chord->GetLastNote()->GetMidiPitch(false), 69);
    // A note made on the line of a staff pitch.
    CTabulatureNoteChunk* made = CTabulatureNoteChunk::CreateOnPitch(&plain, copy, 0x80000 | (kBottom + 8));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLine(), 4);
    EXPECT_EQ(made->GetFret(), 0);
}

} // namespace
} // namespace qn
