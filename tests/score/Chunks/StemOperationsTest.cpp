// The editing operations of chord stems through the real undo engine, each
// compared through whole saved scores, and the answers a stem gives the
// palette, recognition and paste.
#include "ChunkTestSupport.h"

#include "Score/Chunks/TabulatureStemChunk.h"
#include "Undo/Operation.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qn {
namespace {

using namespace test;

constexpr int kOwn = 0x80000;
constexpr int kOwnE4 = kOwn | 0x8000;  // bottom line

class StemOperationsTest : public ::testing::Test
{
protected:
    StemOperationsTest() : s(2)
    {
        event = s.AddEvent(s.measure(0), 4000);
        stem = s.AddStem(event, 0);
        for (int step : {0, 2, 4, 7})
            s.AddNote(stem, kOwnE4 + step);
        s.Settle();
    }
    CScoreOperator& op() { return s.op(); }
    // Runs the change as one action of the operator.
    void InAction(const std::function<void()>& change)
    {
        op().BeginOperation(44000);
        change();
        op().FinishOperation();
    }

    ChunkScore s;
    CVerticalEventChunk* event;
    CStemChunk* stem;
};

TEST_F(StemOperationsTest, DeletingAStemComesBackWithEverythingItHad)
{
    CStemArticulation set;
    set.Insert(kArticulationStaccato, true);
    stem->SetArticulationDirect(set);
    stem->SetStemHeightDirect(2300);
    stem->SetNumDotsDirect(2);
    stem->SetFermataDirect(-1);
    stem->SetFermataValueDirect(70);
    stem->SetParamDirect(kStemParamPartialBeam, 0);
    stem->SetPermanentVoice(0);
    stem->SetDrawPriorityDirect(3);
    CNoteChunk* note = stem->GetFirstNote();
    const uint32_t noteId = note->GetID();
    const uint32_t stemId = stem->GetID();
    // A change of a note recorded before the deletion.
    InAction([&] { note->SetBaseVelocity(&op(), 101); });
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(stem->Remove(&op(), nullptr)); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStemChunk::kCaptionDeleteNote);
    EXPECT_EQ(event->FindSubChunkByID(stemId), nullptr);
    // Undo the deletion, then the earlier change: it finds the re-created
    // note by its identifier.
    ASSERT_TRUE(s.undo().Undo());
    auto* back = dynamic_cast<CStemChunk*>(event->FindSubChunkByID(stemId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNotesCount(), 4);
    EXPECT_EQ(back->GetRawStemHeight(), 2300);
    EXPECT_EQ(back->GetFermata(), -1);
    EXPECT_EQ(back->GetPermanentVoice(), 0);
    auto* again = dynamic_cast<CNoteChunk*>(back->FindSubChunkByID(noteId));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetBaseVelocity(), 101);
    const std::vector<char> beforeVelocity = SaveBytes(s.score());
    ASSERT_TRUE(s.undo().Undo());
    again = dynamic_cast<CNoteChunk*>(back->FindSubChunkByID(noteId));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetBaseVelocity(), CNoteBaseChunk::kDefaultVelocity);
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_TRUE(SaveBytes(s.score()) == beforeVelocity);
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_EQ(event->FindSubChunkByID(stemId), nullptr);
}

// The atoms an action records, nested actions included.
int AtomsOf(const COperation* operation)
{
    if (const auto* action = dynamic_cast<const CMultiOperation*>(operation)) {
        int count = 0;
        for (int i = 0; i < action->GetCount(); ++i)
            count += AtomsOf(action->GetOperation(i));
        return count;
    }
    return operation != nullptr ? 1 : 0;
}

// A deleted stem and its notes are made again by the undo with the values a
// new stem and note have; the deletion records what differs from those.
// Each value on its own, away from its default, comes back through undo
// and redo, and the plain stem records less than one that differs in all.
TEST(StemDeletionTest, EachValueAwayFromItsDefaultComesBack)
{
    struct Case
    {
        const char* name;
        std::function<void(CStemChunk&)> set;
    };
    const auto first = [](CStemChunk& stem) { return stem.GetFirstNote(); };
    const std::vector<Case> cases{
        {"all defaults", [](CStemChunk&) {}},
        {"hidden", [](CStemChunk& stem) { stem.SetHiddenDirect(true); }},
        {"a dot", [](CStemChunk& stem) { stem.SetNumDotsDirect(1); }},
        {"a fermata below", [](CStemChunk& stem) { stem.SetFermataDirect(1); }},
        {"the partial beams to the left", [](CStemChunk& stem) { stem.SetParamDirect(kStemParamPartialBeam, 0); }},
        {"a sharp", [&](CStemChunk& stem) { first(stem)->SetAccidentalDirect(kAccidentalSharp); }},
        {"a flat in parentheses",
         [&](CStemChunk& stem) { first(stem)->SetAccidentalDirect(kAccidentalFlat | kAccidentalParenthesis); }},
        {"an x head", [&](CStemChunk& stem) { first(stem)->SetParamDirect(kNoteParamHeadShape, 3); }},
        {"all of them",
         [&](CStemChunk& stem) {
             stem.SetHiddenDirect(true);
             stem.SetNumDotsDirect(1);
             stem.SetFermataDirect(-1);
             stem.SetParamDirect(kStemParamPartialBeam, 0);
             for (CNoteChunk* note : stem.GetNotes().GetList()) {
                 note->SetAccidentalDirect(kAccidentalNatural);
                 note->SetParamDirect(kNoteParamHeadShape, 2);
             }
         }},
    };
    std::vector<int> atoms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CVerticalEventChunk* event = s.AddEvent(s.measure(0), 4000);
        CStemChunk* stem = s.AddStem(event, 0);
        for (int step : {0, 2, 4, 7})
            s.AddNote(stem, kOwnE4 + step);
        c.set(*stem);
        s.Settle();
        s.ExpectUndoAndRedo([&] { EXPECT_TRUE(stem->Remove(&s.op(), nullptr)); });
        atoms.push_back(AtomsOf(s.undo().GetLastOperation()));
    }
    EXPECT_LT(atoms.front(), atoms.back());
}

// A stem laid out only once it has gone (its values set back and its
// notes deleted first): the event's other voice stands where a deletion
// without history, which lays the stem out at each step, leaves it.  The
// voices' heads touch (seconds, a unison, accidentals), so that the
// deleted stem's heads and its place move the other's.
TEST(StemDeletionTest, TheOtherVoiceStandsWhereADeletionWithoutHistoryLeavesIt)
{
    for (const int gone : {0, 1}) {
        SCOPED_TRACE("voice " + std::to_string(gone) + " deleted");
        const auto build = [](ChunkScore& s) {
            CVerticalEventChunk* event = s.AddEvent(s.measure(0), 4000);
            CStemChunk* upper = s.AddStem(event, 0, kEighth);
            for (int step : {4, 5, 7})
                s.AddNote(upper, kOwnE4 + step, step == 5 ? kAccidentalSharp : kAccidentalNone);
            upper->SetStemHeightDirect(3000);
            CStemChunk* lower = s.AddStem(event, 1, kHalf, 1);
            for (int step : {0, 1, 4})
                s.AddNote(lower, kOwnE4 + step, step == 1 ? kAccidentalFlat : kAccidentalNone);
            lower->SetStemHeightDirect(-3000);
            s.Settle();
        };
        ExpectSameWithoutHistory(build, [gone](ChunkScore& s, CScoreOperator& op) {
            CVerticalEventChunk* event = nullptr;
            for (CMeasureChunk* chunk : s.measure(0)->GetChunks())
                if (chunk->GetType() == CVerticalEventChunk::kType)
                    event = static_cast<CVerticalEventChunk*>(chunk);
            ASSERT_NE(event, nullptr);
            ASSERT_NE(event->GetVoiceChunk(gone), nullptr);
            EXPECT_TRUE(event->GetVoiceChunk(gone)->Remove(&op, nullptr));
        });
    }
}

TEST_F(StemOperationsTest, WithoutUndoTheStemGoesDirectly)
{
    const uint32_t stemId = stem->GetID();
    CScoreOperator plain(nullptr, nullptr, nullptr);
    EXPECT_TRUE(stem->Remove(&plain, nullptr));
    EXPECT_EQ(event->FindSubChunkByID(stemId), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

TEST_F(StemOperationsTest, DeletingTheMarksOfAnArticulationArea)
{
    CStemArticulation set;
    set.Insert(kArticulationStaccato, true);
    set.Insert(kArticulationAccent, false);
    stem->SetArticulationDirect(set);
    stem->SetFermataDirect(-1);
    CStaffRect top;
    top.m_nFlags = CStaffRect::kTopArticulationZone;
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(stem->Remove(&op(), &top)); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStemChunk::kCaptionDeleteArticulation);
    EXPECT_EQ(stem->GetFermata(), 0);
    EXPECT_EQ(stem->GetArticulation().GetPlacement(CStemArticulation::kStaccato), 0);
    EXPECT_GT(stem->GetArticulation().GetPlacement(CStemArticulation::kAccent), 0);
    EXPECT_EQ(stem->GetNotesCount(), 4);
}

TEST_F(StemOperationsTest, CreatingInAVoiceSlot)
{
    // An occupied slot gives back its stem and inserts nothing.
    InAction([&] { EXPECT_EQ(CStemChunk::Create(&op(), event, 0, kHalf), stem); });
    EXPECT_EQ(event->GetVoicesCount(false), 1);
    CDurationChunk* made = nullptr;
    s.ExpectUndoAndRedo([&] { InAction([&] { made = CStemChunk::Create(&op(), event, -1, kEighth); }); });
    made = event->GetVoiceChunk(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), CStemChunk::kType);
    EXPECT_EQ(made->GetDuration(), kEighth);
    // Without an operator the score's identifiers are used.
    CDurationChunk* direct = CStemChunk::Create(nullptr, event, 3, kWhole);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->GetVoice(), 3);
}

TEST_F(StemOperationsTest, SplittingAVoice)
{
    s.ExpectUndoAndRedo([&] { InAction([&] { stem->SplitVoice(&op()); }); });
    auto* lower = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_FALSE(stem->IsStemDown());
    EXPECT_TRUE(lower->IsStemDown());
    EXPECT_EQ(lower->GetDuration(), kQuarter);
    ASSERT_EQ(lower->GetNotesCount(), 2);
    EXPECT_EQ(lower->GetFirstNote()->GetPitch(), kOwnE4);
    EXPECT_EQ(lower->GetLastNote()->GetPitch(), kOwnE4 + 2);
    EXPECT_EQ(stem->GetFirstNote()->GetPitch(), kOwnE4 + 4);
    // An event without a free voice, or an odd chord, stays as it is.
    s.AddNote(s.AddStem(event, 2), kOwnE4 + 1);
    s.AddNote(s.AddStem(event, 3), kOwnE4 + 3);
    const std::vector<char> full = SaveBytes(s.score());
    InAction([&] { stem->SplitVoice(&op()); });
    EXPECT_TRUE(SaveBytes(s.score()) == full);
    CStemChunk* odd = s.AddStem(s.AddEvent(s.measure(1), 100), 0);
    for (int step : {0, 2, 4})
        s.AddNote(odd, kOwnE4 + step);
    const std::vector<char> withOdd = SaveBytes(s.score());
    InAction([&] { odd->SplitVoice(&op()); });
    EXPECT_TRUE(SaveBytes(s.score()) == withOdd);
}

// Two heads on one place of a chord, a double sharp and a sharp: which of
// them is the alteration in force there follows the order of the event's
// notes, which the split changes (the lower head goes to the new voice,
// walked after the first).  The split leaves the notes spelled as a walk of
// the measure spells them, and its undo gives the spelling back.
TEST_F(StemOperationsTest, SplittingAVoiceSpellsTheNotesInTheirNewOrder)
{
    CVerticalEventChunk* chord = s.AddEvent(s.measure(1), 4000);
    CStemChunk* both = s.AddStem(chord, 0);
    s.AddNote(both, kOwnE4 + 3, kAccidentalDoubleSharp);
    s.AddNote(both, kOwnE4 + 3, kAccidentalSharp);
    s.Settle();
    s.ExpectUndoAndRedo([&] { InAction([&] { both->SplitVoice(&op()); }); });
    ASSERT_NE(chord->GetVoiceChunk(1), nullptr);
    const std::vector<char> split = SaveBytes(s.score());
    s.measure(1)->SetupClefAndSignaturesinVEs();
    EXPECT_TRUE(SaveBytes(s.score()) == split) << "the measure's walk spells the notes otherwise";
}

TEST_F(StemOperationsTest, PartialBeamDirectionClonedNotesAndHeads)
{
    s.ExpectUndoAndRedo([&] { InAction([&] { stem->ChangeHalfBeamDirection(&op()); }); });
    EXPECT_EQ(stem->GetPartialBeamDirection(), 0);
    CStemChunk* other = s.AddStem(s.AddEvent(s.measure(0), 9000), 0);
    s.AddNote(other, kOwnE4 + 2);
    s.Settle();
    s.ExpectUndoAndRedo([&] { InAction([&] { other->CloneNotesFrom(&op(), stem); }); });
    EXPECT_EQ(other->GetNotesCount(), 4);
    // Only the heads like the model on a stem like the model's.
    CNoteChunk* model = stem->GetLastNote();
    s.ExpectUndoAndRedo([&] { InAction([&] { stem->MassSetNoteheads(&op(), model, 3); }); });
    EXPECT_EQ(model->GetNoteHeadType(), 3);
    EXPECT_EQ(stem->GetFirstNote()->GetNoteHeadType(), 0);
    InAction([&] { other->MassSetNoteheads(&op(), nullptr, 2); });
    for (const CNoteChunk* note : other->GetNotes().GetList())
        EXPECT_EQ(note->GetNoteHeadType(), 2);
}

TEST_F(StemOperationsTest, TwoNoteTremoloPartners)
{
    struct Case
    {
        ENF_DURATION value;
        int dots;
        int grace;
        bool partner;
    };
    const Case cases[] = {
        {kQuarter, 0, kGraceNone, true},
        {kEighth, 0, kGraceNone, false},   // another value
        {kQuarter, 1, kGraceNone, false},  // other dots
        {kQuarter, 0, kGraceAcciaccatura, false},
    };
    for (const Case& c : cases) {
        ChunkScore t;
        CStemChunk* first = t.AddStem(t.AddEvent(t.measure(), 1000), 0);
        t.AddNote(first, kOwnE4);
        CVerticalEventChunk* nextEvent = t.AddEvent(t.measure(), 9000);
        nextEvent->SetGraceTypeDirect(c.grace);
        CStemChunk* second = t.AddStem(nextEvent, 0, c.value, c.dots);
        t.AddNote(second, kOwnE4 + 1);
        EXPECT_EQ(first->GetLongTremoloCandidate(), c.partner ? second : nullptr) << c.value << " " << c.dots;
        EXPECT_EQ(first->IsOperationRealizable(nullptr, 0x10, 16564, 0), c.partner);
    }
    EXPECT_EQ(stem->GetLongTremoloCandidate(), nullptr);  // nothing follows in the voice
}

TEST_F(StemOperationsTest, PaletteCommands)
{
    CStemArticulation set;
    set.Insert(kArticulationTenuto, true);
    stem->SetArticulationDirect(set);
    struct Case
    {
        unsigned mode, command, flags;
        bool answer;
    };
    const Case cases[] = {
        {0, 16999, 1, true},         // bit 0 of the extra flags
        {0x10010, 0, 0, true},       // apply with no command
        {0x10, 16400, 0, true},      {0x10, 16409, 0, true},  {0x10, 16446, 0, true},
        {0x10, 16561, 0, true},      {0x10, 16432, 0, true},  {0x10, 16415, 0, false},
        {0x40, 0, 0, true},          {0x40, 16408, 0, true},  {0x40, 16409, 0, false},
        {0x40, 16432, 0, false},     {0x40, 16435, 0, true},  {0x40, 16434, 0, false},
        {0x40, 16439, 0, false},     {0x40, 16415, 0, false}, {0x100, 16999, 0, true},
        {0x400, 16999, 0, true},     {0x10, 16999, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stem->IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.answer)
            << std::hex << c.mode << " " << std::dec << c.command;
    stem->SetNumDotsDirect(CDurationChunk::kMaxDots);
    EXPECT_FALSE(stem->IsOperationRealizable(nullptr, 0x10, 16432, 0));
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0x40, 16433, 0));
}

TEST_F(StemOperationsTest, RecognitionExtremesOverTheNotes)
{
    EXPECT_EQ(stem->GetRecogPosLeft(), 0x7FFFFFFF);
    EXPECT_EQ(stem->GetRecogPosTop(), 0x7FFFFFFF);
    EXPECT_EQ(stem->GetRecogPosRight(), 0);
    EXPECT_EQ(stem->GetRecogPosBottom(), 0);
    int sum = 0, count = 0;
    stem->CalcRecogNoteheadWidth(sum, count);
    EXPECT_EQ(count, 0);
    stem->GetFirstNote()->SetRecogRect(CRecogRect(0, CRect(10, 50, 30, 60)));
    stem->GetLastNote()->SetRecogRect(CRecogRect(0, CRect(12, 20, 40, 28)));
    EXPECT_EQ(stem->GetRecogPosLeft(), 10);
    EXPECT_EQ(stem->GetRecogPosRight(), 40);
    EXPECT_EQ(stem->GetRecogPosTop(), 20);
    EXPECT_EQ(stem->GetRecogPosBottom(), 60);
    stem->CalcRecogNoteheadWidth(sum, count);
    EXPECT_EQ(sum, 20 + 28);
    EXPECT_EQ(count, 2);
}

TEST_F(StemOperationsTest, PastingIntoStaffAndTablatureEvents)
{
    stem->SetNumDotsDirect(1);
    stem->SetStemHeightDirect(-2000);
    CVerticalEventChunk* target = s.AddEvent(s.measure(1), 5000);
    CPasteAssociationsMap map;
    CDurationChunk* copy = nullptr;
    s.ExpectUndoAndRedo([&] {
        InAction([&] { copy = stem->PasteCopyOfSelfToVerticalEventChunk(target, 1, &op(), &map, nullptr); });
    });
    auto* pasted = dynamic_cast<CStemChunk*>(target->GetVoiceChunk(1));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetNotesCount(), 4);
    EXPECT_EQ(pasted->GetNumDots(), 1);
    EXPECT_EQ(pasted->GetRawStemHeight(), -2000);

    // A tablature staff takes a tablature stem, notes on line 0 with the
    // stored sound; voices above 1 are refused there.
    ChunkScore tab;
    tab.manager().GetStaffRef(0)->SetTabulatureDirect(true);
    tab.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    CVerticalEventChunk* tabEvent = tab.AddEvent(tab.measure(), 100);
    stem->StoreMidiPitches();
    EXPECT_EQ(stem->PasteCopyOfSelfToVerticalEventChunk(tabEvent, 2, nullptr, nullptr, nullptr), nullptr);
    CScoreOperator plain(&tab.doc, nullptr, &tab.doc.GetIdGenerator());
    auto* tabCopy = dynamic_cast<CTabulatureStemChunk*>(
        stem->PasteCopyOfSelfToVerticalEventChunk(tabEvent, 0, &plain, nullptr, nullptr));
    ASSERT_NE(tabCopy, nullptr);
    EXPECT_EQ(tabCopy->GetNotesCount(), 4);
    std::vector<int> stored;
    stem->GetStoredMidiPitches(stored);
    std::vector<int> sounding;
    tabCopy->GenerateMidiPitchesList(sounding);
    std::sort(stored.begin(), stored.end());
    std::sort(sounding.begin(), sounding.end());
    EXPECT_EQ(sounding, stored);
}

} // namespace
} // namespace qn
