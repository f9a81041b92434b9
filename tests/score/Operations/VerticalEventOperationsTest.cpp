// The editing operations of vertical events and their atoms, checked
// through the real undo engine against whole saves of the score.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/VerticalEventOperations.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace qn {
namespace {

using namespace test;

// An event with a one-note stem in each of the given slots (pitches
// 0x88000 + 2 x slot).
CVerticalEventChunk* EventWithStems(ChunkScore& built, CMeasure* measure, int position,
                                    std::initializer_list<int> voices, ENF_DURATION value = kQuarter)
{
    CVerticalEventChunk* event = built.AddEvent(measure, position);
    for (int slot : voices)
        built.AddNote(built.AddStem(event, slot, value), 0x88000 + 2 * slot);
    return event;
}

TEST(VerticalEventOperations, ReorderingVoicesIsUndoneByTheInversePermutation)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1, 2, 3});
    built.Settle();
    std::array<CDurationChunk*, 4> old{};
    for (int i = 0; i < 4; ++i)
        old[static_cast<std::size_t>(i)] = event->GetVoiceChunk(i);

    const int permutation[4] = {2, 0, 3, 1};
    COpVeReorderVoices atom(event, permutation);
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    auto* reordered = dynamic_cast<COpVeReorderVoices*>(inverse.get());
    ASSERT_NE(reordered, nullptr);
    EXPECT_EQ(reordered->GetPermutation(), (std::array<int, 4>{1, 3, 0, 2}));

    const uint32_t id = event->GetID();
    built.ExpectUndoAndRedo(
        AsOneAction(built, [&] { built.op().ExecuteAtom(new COpVeReorderVoices(event, permutation)); }));
    auto* redone = dynamic_cast<CVerticalEventChunk*>(built.measure()->FindChunkByID(id));
    ASSERT_NE(redone, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(redone->GetVoiceChunk(i)->GetID(), old[static_cast<std::size_t>(permutation[i])]->GetID());
        EXPECT_EQ(redone->GetVoiceChunk(i)->GetVoice(), i);
    }
}

// Two voices of one event on the same line, one flat and one sharp: the
// accidental of the later slot is the one in force after the event, and the
// spelling of both notes follows the slots whenever they change order (a
// voice change or a reorder, made, undone or redone), as a fresh walk of the
// measure would leave it.
TEST(VerticalEventOperations, SpellingFollowsTheSlotsWhenTwoVoicesOfALineChangeOrder)
{
    struct Case
    {
        const char* name;
        bool reorder;  // a permutation of the slots, else a voice change of the flat stem
    };
    for (const Case& c : {Case{"voice change", false}, Case{"reorder", true}}) {
        SCOPED_TRACE(c.name);
        ChunkScore built;
        CVerticalEventChunk* event = built.AddEvent(built.measure(), 8000);
        CStemChunk* flatStem = built.AddStem(event, 0);
        CNoteChunk* flat = built.AddNote(flatStem, 0x88004, kAccidentalFlat);
        CNoteChunk* sharp = built.AddNote(built.AddStem(event, 1), 0x88004, kAccidentalSharp);
        built.Settle();
        ASSERT_EQ(flat->GetMusicAccidental(), 1);
        ASSERT_EQ(sharp->GetMusicAccidental(), 1);

        const auto expectAsWalked = [&](int alteration) {
            EXPECT_EQ(flat->GetMusicAccidental(), alteration);
            EXPECT_EQ(sharp->GetMusicAccidental(), alteration);
            const std::vector<char> now = SaveBytes(built.score());
            built.measure()->SetupClefAndSignaturesinVEs();
            EXPECT_TRUE(SaveBytes(built.score()) == now) << FirstDifference(SaveBytes(built.score()), now);
        };
        const std::vector<char> before = SaveBytes(built.score());
        built.op().BeginOperation(44000);
        if (c.reorder) {
            const int permutation[4] = {1, 0, 2, 3};
            built.op().ExecuteAtom(new COpVeReorderVoices(event, permutation));
        } else {
            flatStem->ChangeVoice(&built.op(), 1);
        }
        built.op().FinishOperation();
        ASSERT_EQ(event->GetVoiceChunk(1), flatStem);
        expectAsWalked(-1);
        const std::vector<char> after = SaveBytes(built.score());
        ASSERT_TRUE(built.undo().Undo());
        ASSERT_EQ(event->GetVoiceChunk(0), flatStem);
        EXPECT_TRUE(SaveBytes(built.score()) == before) << FirstDifference(SaveBytes(built.score()), before);
        expectAsWalked(1);
        ASSERT_TRUE(built.undo().Redo());
        EXPECT_TRUE(SaveBytes(built.score()) == after) << FirstDifference(SaveBytes(built.score()), after);
        expectAsWalked(-1);
    }
}

TEST(VerticalEventOperations, StemsOfNoDrawPriorityGetItBackWhenAReorderOrAMoveIsUndone)
{
    // A stem of draw priority 0 placed into a slot takes its voice + 1;
    // undoing the reorder or the move gives back the 0 (full saves).
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1, 2});
    CVerticalEventChunk* other = EventWithStems(built, built.measure(), 16000, {0});
    for (int slot = 0; slot < 3; ++slot)
        event->GetVoiceChunk(slot)->SetDrawPriorityDirect(0);
    built.Settle();

    const int permutation[4] = {2, 0, 3, 1};
    built.ExpectUndoAndRedo(
        AsOneAction(built, [&] { built.op().ExecuteAtom(new COpVeReorderVoices(event, permutation)); }));
    EXPECT_EQ(event->GetVoiceChunk(0)->GetDrawPriority(), 1);

    CDurationChunk* moving = event->GetVoiceChunk(1);
    moving->SetDrawPriorityDirect(0);
    built.Settle();
    built.ExpectUndoAndRedo(AsOneAction(
        built, [&] { built.op().ExecuteAtom(new COpDurationChunkChangeVe(moving, other, 2)); }));
    EXPECT_EQ(moving->GetVe(), other);
    EXPECT_EQ(moving->GetDrawPriority(), 3);
}

TEST(VerticalEventOperations, ADamagedPermutationChangesNothing)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1});
    const int twice[4] = {0, 0, 1, 2};
    EXPECT_FALSE(COpVeReorderVoices::DoIt(event, twice));
    COpVeReorderVoices atom(event, twice);
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    EXPECT_EQ(static_cast<COpVeReorderVoices*>(inverse.get())->GetPermutation(), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_FALSE(COpVeReorderVoices::DoIt(nullptr, twice));
}

TEST(VerticalEventOperations, GraceKindThroughTheEngine)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0});
    built.Settle();
    built.ExpectUndoAndRedo(AsOneAction(built, [&] { event->SetGrace(&built.op(), kGraceAcciaccatura); }));
    EXPECT_EQ(event->GetGraceType(), kGraceAcciaccatura);
    // Without recording the change is made at once.
    CVerticalEventChunk* direct = EventWithStems(built, built.measure(), 16000, {0});
    direct->SetGrace(nullptr, kGraceAppoggiatura);
    EXPECT_EQ(direct->GetGraceType(), kGraceAppoggiatura);
}

TEST(VerticalEventOperations, DeletingAGraceEventWithTwoLyricLinesIsUndoneWithBoth)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1});
    EventWithStems(built, built.measure(), 16000, {0});
    event->SetGraceTypeDirect(kGraceAppoggiatura);
    event->SetLyricLineDirect(CLyricSyllabe(CString("Glo"), '-', 0), 0);
    event->SetLyricLineDirect(CLyricSyllabe(CString("Sing"), ' ', 1), 1);
    built.Settle();
    const uint32_t id = event->GetID();

    built.ExpectUndoAndRedo([&] { EXPECT_TRUE(event->Remove(&built.op(), nullptr)); });
    EXPECT_EQ(built.measure()->FindChunkByID(id), nullptr);
    ASSERT_TRUE(built.undo().Undo());
    auto* back = dynamic_cast<CVerticalEventChunk*>(built.measure()->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetGraceType(), kGraceAppoggiatura);
    ASSERT_EQ(back->GetNumLyricLines(), 2);
    EXPECT_STREQ(back->GetLyric(0).GetText().GetString(), "Glo");
    EXPECT_STREQ(back->GetLyric(1).GetText().GetString(), "Sing");
    EXPECT_EQ(back->GetVoicesCount(false), 2);
}

TEST(VerticalEventOperations, DeletingWithoutRecordingDeletesAtOnce)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 2});
    const uint32_t id = event->GetID();
    EXPECT_TRUE(event->Remove(nullptr, nullptr));
    EXPECT_EQ(built.measure()->FindChunkByID(id), nullptr);
}

TEST(VerticalEventOperations, DeletingTheOnlySelectedVoiceDeletesTheEvent)
{
    ChunkScore built;
    CVerticalEventChunk* one = EventWithStems(built, built.measure(), 8000, {1});
    CVerticalEventChunk* two = EventWithStems(built, built.measure(), 16000, {0, 1});
    built.Settle();
    const uint32_t oneId = one->GetID();
    one->GetVoiceChunk(1)->Select();
    built.ExpectUndoAndRedo([&] { AsOneAction(built, [&] { one->DeleteSelected(&built.op()); })(); });
    EXPECT_EQ(built.measure()->FindChunkByID(oneId), nullptr);

    // One of two: the event stays with the other.
    two->GetVoiceChunk(0)->Select();
    AsOneAction(built, [&] { two->DeleteSelected(&built.op()); })();
    EXPECT_EQ(two->GetVoicesCount(false), 1);
    EXPECT_NE(two->GetVoiceChunk(1), nullptr);
}

TEST(VerticalEventOperations, MovingSelectedVoicesIntoAFullEventMovesNothing)
{
    ChunkScore built;
    CVerticalEventChunk* source = EventWithStems(built, built.measure(), 8000, {0, 1});
    CVerticalEventChunk* full = EventWithStems(built, built.measure(), 16000, {0, 1, 2, 3});
    CVerticalEventChunk* roomy = EventWithStems(built, built.measure(), 24000, {0});
    source->GetVoiceChunk(1)->Select();
    source->MoveSelectedTo(nullptr, full);
    EXPECT_EQ(source->GetVoicesCount(false), 2);
    EXPECT_EQ(full->GetVoicesCount(false), 4);

    CDurationChunk* moving = source->GetVoiceChunk(1);
    const int priority = moving->GetDrawPriority();
    source->MoveSelectedTo(nullptr, roomy);
    EXPECT_EQ(moving->GetVe(), roomy);
    EXPECT_EQ(roomy->GetVoiceChunk(1), moving);
    EXPECT_FALSE(moving->IsSelected());
    EXPECT_EQ(moving->GetDrawPriority(), priority + 4);
    EXPECT_TRUE(source->CanBeJoinedWith(roomy));
    EXPECT_FALSE(full->CanBeJoinedWith(roomy));
}

TEST(VerticalEventOperations, SwappingStemsExchangesTheirPriorities)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1, 2});
    event->GetVoiceChunk(0)->SetDrawPriorityDirect(3);
    event->GetVoiceChunk(2)->SetDrawPriorityDirect(7);
    event->GetVoiceChunk(0)->Select();
    event->GetVoiceChunk(2)->Select();
    built.Settle();
    built.ExpectUndoAndRedo([&] { AsOneAction(built, [&] { event->SwapStems(&built.op()); })(); });
    EXPECT_EQ(event->GetVoiceChunk(0)->GetDrawPriority(), 7);
    EXPECT_EQ(event->GetVoiceChunk(2)->GetDrawPriority(), 3);

    // Equal priorities: the one further left (or the first) goes up by 4.
    event->GetVoiceChunk(2)->SetDrawPriorityDirect(7);
    event->SwapStems(nullptr);
    EXPECT_EQ(event->GetVoiceChunk(0)->GetDrawPriority(), 11);
    EXPECT_EQ(event->GetVoiceChunk(2)->GetDrawPriority(), 7);
}

// Between events at 9000 and 18000, an event at 12000 with three voices,
// the first and the third in drawing order selected: they go to new
// events at 11000 and 13000.
TEST(VerticalEventOperations, SplittingSpreadsTheSelectedVoicesBetweenTheNeighbours)
{
    ChunkScore built;
    CMeasure* measure = built.measure();
    EventWithStems(built, measure, 9000, {0});
    CVerticalEventChunk* event = EventWithStems(built, measure, 12000, {0, 1, 2});
    EventWithStems(built, measure, 18000, {0});
    // Drawing order 2, 0, 1: the first and the third are slots 2 and 1.
    event->GetVoiceChunk(2)->SetDrawPriorityDirect(1);
    event->GetVoiceChunk(0)->SetDrawPriorityDirect(2);
    event->GetVoiceChunk(1)->SetDrawPriorityDirect(3);
    CDurationChunk* first = event->GetVoiceChunk(2);
    CDurationChunk* stays = event->GetVoiceChunk(0);
    CDurationChunk* third = event->GetVoiceChunk(1);
    first->Select();
    third->Select();
    built.Settle();

    built.ExpectUndoAndRedo([&] { AsOneAction(built, [&] { event->UnconnectSelected(&built.op()); })(); });
    ASSERT_NE(first->GetVe(), nullptr);
    ASSERT_NE(third->GetVe(), nullptr);
    EXPECT_EQ(first->GetVe()->GetLogicalPos(), 11000);
    EXPECT_EQ(third->GetVe()->GetLogicalPos(), 13000);
    EXPECT_EQ(stays->GetVe(), event);
    EXPECT_EQ(event->GetLogicalPos(), 12000);
    int events = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        events += chunk->GetType() == CVerticalEventChunk::kType ? 1 : 0;
    EXPECT_EQ(events, 5);
}

TEST(VerticalEventOperations, AutoJoinMovesTheNotesOfEqualStemsIntoTheFirst)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 2});
    CVerticalEventChunk* mixed = EventWithStems(built, built.measure(), 16000, {0});
    built.AddNote(built.AddStem(mixed, 1, kHalf), 0x88006);
    built.Settle();
    int used[4] = {0, 0, 0, 0};
    built.ExpectUndoAndRedo([&] { AsOneAction(built, [&] { event->AutoJoinVoices(&built.op(), used); })(); });
    EXPECT_EQ(event->GetVoiceChunk(2), nullptr);
    auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNotesCount(), 2);
    EXPECT_EQ(stem->GetFirstNote()->GetPitch(), 0x88000);
    EXPECT_EQ(stem->GetLastNote()->GetPitch(), 0x88004);
    EXPECT_EQ(used[0], 1);
    EXPECT_EQ(used[1], 0);
    EXPECT_EQ(used[2], 0);

    // Different lengths stay apart; used only gains entries.
    int marks[4] = {0, 0, 0, 1};
    mixed->AutoJoinVoices(nullptr, marks);
    EXPECT_EQ(mixed->GetVoicesCount(false), 2);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 1);
    EXPECT_EQ(marks[3], 1);
}

struct PasteCase
{
    const char* what;
    int existingAt;
    int existingGrace;
    bool merges;
};

TEST(VerticalEventOperations, APastedEventCloseToAnExistingOneJoinsIt)
{
    const PasteCase cases[] = {
        {"100 units away", 5000, kGraceNone, true},
        {"far away", 9000, kGraceNone, false},
        {"a grace event", 5000, kGraceAcciaccatura, false},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkScore built(2);
        CVerticalEventChunk* source = EventWithStems(built, built.measure(1), 5100, {0});
        CVerticalEventChunk* existing = EventWithStems(built, built.measure(0), c.existingAt, {0});
        existing->SetGraceTypeDirect(c.existingGrace);
        built.Settle();
        ASSERT_GT(built.measure(0)->GetNoteheadWidthInLogicalUnits_Current(), 100);
        CPasteAssociationsMap map;
        CMeasureChunk* result = nullptr;
        built.ExpectUndoAndRedo([&] {
            AsOneAction(built, [&] { result = source->PasteCopyOfSelf(built.measure(0), &built.op(), &map, nullptr, 0); })();
        });
        ASSERT_TRUE(built.undo().Undo());
        ASSERT_TRUE(built.undo().Redo());
        existing = dynamic_cast<CVerticalEventChunk*>(built.measure(0)->FindClosestVerticalEvent(c.existingAt, 0));
        ASSERT_NE(existing, nullptr);
        int events = 0;
        for (const CMeasureChunk* chunk : built.measure(0)->GetChunks())
            events += chunk->GetType() == CVerticalEventChunk::kType ? 1 : 0;
        EXPECT_EQ(events, c.merges ? 1 : 2);
        EXPECT_EQ(existing->GetVoicesCount(false), c.merges ? 2 : 1);
        EXPECT_EQ(map.Find(source->GetID()) != nullptr, !c.merges);
    }
}

TEST(VerticalEventOperations, PasteCarriesGraceLyricsAndNotesAndRunsIntoTheNextMeasure)
{
    ChunkScore built(2);
    CVerticalEventChunk* source = EventWithStems(built, built.measure(0), 30000, {1});
    source->SetGraceTypeDirect(kGraceAppoggiatura);
    source->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    built.Settle();
    CPasteAssociationsMap map;
    built.op().BeginOperation(44136);
    CMeasureChunk* pasted = source->PasteCopyOfSelf(built.measure(0), &built.op(), &map, nullptr, 10000);
    built.op().FinishOperation();
    auto* copy = dynamic_cast<CVerticalEventChunk*>(pasted);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeasure(), built.measure(1));
    EXPECT_EQ(copy->GetLogicalPos(), 40000 - 32768);
    EXPECT_EQ(copy->GetGraceType(), kGraceAppoggiatura);
    EXPECT_STREQ(copy->GetLyric(0).GetText().GetString(), "la");
    auto* stem = dynamic_cast<CStemChunk*>(copy->GetVoiceChunk(1));
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNotesCount(), 1);
    EXPECT_EQ(stem->GetFirstNote()->GetPitch(), 0x88002);
    EXPECT_EQ(map.Find(source->GetID()), copy);
    // Past the last measure nothing is pasted.
    EXPECT_EQ(source->PasteCopyOfSelf(built.measure(1), &built.op(), &map, nullptr, 10000), nullptr);
}

TEST(VerticalEventOperations, PaletteCommandsAnEventAccepts)
{
    ChunkScore built;
    CVerticalEventChunk* grace = EventWithStems(built, built.measure(), 8000, {0});
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    CVerticalEventChunk* full = EventWithStems(built, built.measure(), 16000, {0, 1, 2, 3});
    CVerticalEventChunk* plain = EventWithStems(built, built.measure(), 24000, {0});
    constexpr unsigned kSymbols = 0x10;
    struct Case
    {
        CVerticalEventChunk* event;
        unsigned mode;
        unsigned command;
        unsigned options;
        bool accepted;
    };
    const Case cases[] = {
        {grace, kSymbols, 16405, 0, true},   {grace, kSymbols, 16403, 0, false},
        {grace, kSymbols, 16404, 0, true},   {grace, kSymbols, 16407, 0, false},
        {grace, kSymbols, 16530, 0, false},  {plain, kSymbols, 16530, 0, true},
        {full, kSymbols, 16400, 0, false},   {full, kSymbols, 16408, 0, false},
        {full, kSymbols, 16422, 0, false},   {full, kSymbols, 16527, 0, true},
        {full, kSymbols, 16526, 0, true},    {full, kSymbols, 16552, 0, true},
        {plain, kSymbols, 16403, 0, true},   {plain, kSymbols, 16425, 0, true},
        {plain, kSymbols, 16527, 1, false},  {plain, kSymbols, 1, 0, false},
        {plain, kSymbols | 0x2000, 1, 0, true}, {plain, 0x1000, 1, 0, true},
        {plain, 0, 16527, 0, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        for (unsigned rest = 16422; rest <= 16430 && cases[i].event == grace && i == 0; ++rest)
            EXPECT_FALSE(grace->IsOperationRealizable(nullptr, kSymbols, rest, 0));
        EXPECT_EQ(cases[i].event->IsOperationRealizable(nullptr, cases[i].mode, cases[i].command, cases[i].options),
                  cases[i].accepted);
    }
}

TEST(VerticalEventOperations, OnlyTheChunkInTheGivenSlotKeepsAPermanentVoice)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1, 2});
    event->GetVoiceChunk(0)->SetPermanentVoice(3);
    event->GetVoiceChunk(1)->SetPermanentVoice(1);
    event->SetPermanentVoice(nullptr, 2);
    EXPECT_EQ(event->GetVoiceChunk(0)->GetPermanentVoice(), -1);
    EXPECT_EQ(event->GetVoiceChunk(1)->GetPermanentVoice(), 1);
    EXPECT_EQ(event->GetVoiceChunk(2)->GetPermanentVoice(), 2);
}

TEST(VerticalEventOperations, RecognitionRanksVoicesByTheirLeftEdges)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1, 3});
    // A chord's recognized place is that of its note heads.
    const auto recognized = [&](int slot, const CRect& rect) {
        auto* stem = static_cast<CStemChunk*>(event->GetVoiceChunk(slot));
        CNoteChunk* note = stem->GetNotes().GetCount() == 0 ? built.AddNote(stem, 32772) : stem->GetNotes().GetList().front();
        note->SetRecogRect(CRecogRect(0, rect));
    };
    recognized(0, CRect(40, 10, 50, 90));
    recognized(1, CRect(20, 5, 30, 60));
    recognized(3, CRect(40, 30, 70, 95));
    event->SetupDravingPriorityByRecognition();
    EXPECT_EQ(event->GetVoiceChunk(1)->GetDrawPriority(), 10);
    EXPECT_EQ(event->GetVoiceChunk(0)->GetDrawPriority(), 11);
    EXPECT_EQ(event->GetVoiceChunk(3)->GetDrawPriority(), 12);
    EXPECT_EQ(event->GetRecogPosLeft(), 20);
    EXPECT_EQ(event->GetRecogPosTop(), 5);
    EXPECT_EQ(event->GetRecogPosRight(), 70);
    EXPECT_EQ(event->GetRecogPosBottom(), 95);
    CVerticalEventChunk empty(77);
    EXPECT_EQ(empty.GetRecogPosLeft(), 0x7FFFFFFF);
    EXPECT_EQ(empty.GetRecogPosRight(), 0);
}

TEST(VerticalEventOperations, ArticulationsOfTheSelectedStemsComeAndGo)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0, 1});
    auto* chosen = static_cast<CStemChunk*>(event->GetVoiceChunk(1));
    auto* other = static_cast<CStemChunk*>(event->GetVoiceChunk(0));
    chosen->Select();
    built.Settle();
    built.ExpectUndoAndRedo(AsOneAction(built, [&] {
        event->InsertArticulationToSelectedStems(&built.op(), kArticulationStaccato, true);
    }));
    EXPECT_FALSE(chosen->GetArticulation() == CStemArticulation());
    EXPECT_TRUE(other->GetArticulation() == CStemArticulation());
    built.ExpectUndoAndRedo(AsOneAction(built, [&] { event->DeleteSelectedArticulations(&built.op()); }));
    EXPECT_TRUE(chosen->GetArticulation() == CStemArticulation());
}

TEST(VerticalEventOperations, IncompleteVoicesGoAndMovingAllRaisesTheEqualPriority)
{
    ChunkScore built;
    CVerticalEventChunk* event = EventWithStems(built, built.measure(), 8000, {0});
    CStemChunk* empty = built.AddStem(event, 2);
    ASSERT_NE(empty, nullptr);
    built.Settle();
    built.ExpectUndoAndRedo(AsOneAction(built, [&] { event->RemoveIncompleteSymbols(&built.op()); }));
    EXPECT_EQ(event->GetVoiceChunk(2), nullptr);
    EXPECT_NE(event->GetVoiceChunk(0), nullptr);

    // Both at priority 5: the moving chunk goes up by 4 unless only it
    // points down, when the target's chunk goes up instead.
    CVerticalEventChunk* target = EventWithStems(built, built.measure(), 16000, {0});
    target->GetVoiceChunk(0)->SetDrawPriorityDirect(5);
    CDurationChunk* moving = event->GetVoiceChunk(0);
    moving->SetDrawPriorityDirect(5);
    event->MoveAllTo(nullptr, target);
    EXPECT_EQ(moving->GetVe(), target);
    const bool onlyMovingDown = moving->IsStemDown() && !target->GetVoiceChunk(0)->IsStemDown();
    EXPECT_EQ(moving->GetDrawPriority(), onlyMovingDown ? 5 : 9);
    EXPECT_EQ(target->GetVoiceChunk(0)->GetDrawPriority(), onlyMovingDown ? 9 : 5);
    EXPECT_FALSE(event->HasStems());
}

} // namespace
} // namespace qn
