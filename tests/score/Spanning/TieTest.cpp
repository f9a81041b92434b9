// Ties: made by a note's TieWith, their records in new and old files (a
// tie that lost a note writes 0 and is dropped on load), the link with the
// notes' own records, bends and heights, chains, pieces and drawing, and
// their undoable changes compared by whole saves.
#include "ArcTestSupport.h"
#include "../Drawing/ScoreDCTestSupport.h"

#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kPitch = 32772;  // B on a treble staff, the middle line
constexpr int kStepEx = 256;

class TieTest : public ::testing::Test
{
protected:
    TieTest()
    {
        a = s.Note(0, 8192);
        b = s.Note(0, 24576);
        c = s.Note(1, 8192);
        s.Settle();
    }

    CTieChunkData* Tie(CNoteChunk* from, CNoteChunk* to, bool below = true)
    {
        return from->TieWith(&s.op(), to, false, below);
    }
    std::vector<CTieChunkData*> Ties() { return s.All<CTieChunkData>(); }

    ArcScore s;
    CNoteChunk* a = nullptr;
    CNoteChunk* b = nullptr;
    CNoteChunk* c = nullptr;
};

// ---------------------------------------------------------------------------
// Making a tie

TEST_F(TieTest, TieWithLinksBothNotesAndBuildsItsPieces)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(Ties(), std::vector<CTieChunkData*>{tie});
    EXPECT_EQ(tie->GetFirstNote(), a);
    EXPECT_EQ(tie->GetLastNote(), b);
    EXPECT_EQ(a->GetTie(1), tie);
    EXPECT_EQ(b->GetTie(0), tie);
    EXPECT_TRUE(tie->IsBelow());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CTieChunkData::kCaptionInsert);
    // Within one measure: one piece from the first stem to the second.
    const auto pieces = s.Pieces(s.measure(0), CTieChunkData::kPieceType);
    ASSERT_EQ(pieces.size(), 1u);
    auto* piece = static_cast<CTieChunk*>(pieces[0]);
    EXPECT_EQ(piece->GetBeginX(), a->GetStem()->GetCurrentPos(-1));
    EXPECT_EQ(piece->GetEndX(), b->GetStem()->GetCurrentPos(-1));
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kEnd).x, piece->GetEndX() - piece->GetBeginX());
    EXPECT_EQ(piece->GetImportantID(), tie->GetID());
}

TEST_F(TieTest, ATieIntoTheNextSystemHasAPieceInEachMeasure)
{
    CTieChunkData* tie = Tie(b, c);
    ASSERT_NE(tie, nullptr);
    ASSERT_EQ(tie->GetNumPieces(), 2);
    EXPECT_EQ(tie->GetPieces()[0]->GetMeasure(), s.measure(0));
    EXPECT_EQ(tie->GetPieces()[1]->GetMeasure(), s.measure(1));
    EXPECT_EQ(tie->GetPieces()[0]->GetEndX(), s.measure(0)->GetCurrentWidth());
    EXPECT_EQ(tie->GetPieces()[1]->GetPrevLength(),
              tie->GetPieces()[0]->GetEndX() - tie->GetPieces()[0]->GetBeginX());
}

TEST_F(TieTest, TieWithRefusesWhatCannotBeTied)
{
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned actions = s.undo().GetUndoStackLength();
    EXPECT_EQ(a->TieWith(&s.op(), nullptr, false, true), nullptr);
    EXPECT_EQ(a->TieWith(&s.op(), a, false, true), nullptr);
    ASSERT_NE(Tie(a, b), nullptr);
    const std::vector<char> tied = SaveBytes(s.score());
    // a already starts a whole tie; b already ends one.
    EXPECT_EQ(a->TieWith(&s.op(), c, false, true), nullptr);
    EXPECT_EQ(c->TieWith(&s.op(), b, false, true), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), tied);
    EXPECT_EQ(s.undo().GetUndoStackLength(), actions + 1);
    EXPECT_NE(tied, before);
}

// A tie back to a note of its own chain (its notes moved past each other)
// would close the chain on itself: no note would start it.
TEST_F(TieTest, ATieThatWouldCloseAChainOnItselfIsRefused)
{
    ASSERT_NE(Tie(a, b), nullptr);
    const std::vector<char> tied = SaveBytes(s.score());
    EXPECT_EQ(b->TieWith(&s.op(), a, false, true), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), tied);
    EXPECT_TRUE(a->IsTiedOnTo(b));
    EXPECT_FALSE(b->IsTiedOnTo(a));
}

TEST_F(TieTest, ANewTieTakesANoteFromAHalfTieThatBothSidesForget)
{
    CTieChunkData* half = Tie(a, b);
    ASSERT_NE(half, nullptr);
    COpLongChunkDeassociate::DoIt(half, b);
    ASSERT_EQ(half->GetFirstNote(), a);
    CTieChunkData* tie = Tie(a, c);
    ASSERT_NE(tie, nullptr);
    // The note names only the new tie, and the half tie no longer names it.
    EXPECT_EQ(a->GetTie(1), tie);
    EXPECT_EQ(half->GetFirstNote(), nullptr);
    EXPECT_EQ(tie->GetFirstNote(), a);
    // Deleting the note then leaves nothing pointing at it.
    COpNoteDel::DoIt(a, nullptr);
    EXPECT_EQ(tie->GetFirstNote(), nullptr);
    EXPECT_EQ(half->GetFirstNote(), nullptr);
    s.staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(Ties().empty());
}

TEST_F(TieTest, UndoingTheDeletionOfAHalfTiePutsItsNoteBackOnItsSide)
{
    for (bool keepFirst : {true, false}) {
        SCOPED_TRACE(keepFirst ? "first note kept" : "last note kept");
        ArcScore fresh;
        CNoteChunk* from = fresh.Note(0, 8192);
        CNoteChunk* to = fresh.Note(0, 24576);
        fresh.Settle();
        CTieChunkData* half = from->TieWith(&fresh.op(), to, false, true);
        ASSERT_NE(half, nullptr);
        COpLongChunkDeassociate::DoIt(half, keepFirst ? to : from);
        fresh.ExpectUndoAndRedo([&] { half->Remove(&fresh.op(), nullptr); });
        ASSERT_TRUE(fresh.undo().Undo());
        const std::vector<CTieChunkData*> ties = fresh.All<CTieChunkData>();
        ASSERT_EQ(ties.size(), 1u);
        EXPECT_EQ(ties[0]->GetFirstNote(), keepFirst ? from : nullptr);
        EXPECT_EQ(ties[0]->GetLastNote(), keepFirst ? nullptr : to);
        EXPECT_EQ((keepFirst ? from : to)->GetTie(keepFirst ? 1 : 0), ties[0]);
    }
}

TEST_F(TieTest, WithoutADirectionATieGoesBelowANoteOnTheMiddleLineOrLower)
{
    CNoteChunk* high = s.Note(2, 1000, 32773);
    CNoteChunk* highNext = s.Note(2, 9000, 32773);
    CTieChunkData* low = a->TieWith(&s.op(), b, false);
    CTieChunkData* up = high->TieWith(&s.op(), highNext, false);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(low->IsBelow());
    EXPECT_FALSE(up->IsBelow());
}

TEST_F(TieTest, InsertTieFindsThePartnerAndDeleteTieTakesItAway)
{
    CTieChunkData* tie = a->InsertTie(&s.op(), false, true);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetLastNote(), b);
    s.ExpectUndoAndRedo([&] { a->DeleteTie(&s.op()); });
    EXPECT_TRUE(Ties().empty());
    EXPECT_EQ(a->GetTie(1), nullptr);
    EXPECT_EQ(b->GetTie(0), nullptr);
}

// ---------------------------------------------------------------------------
// Shape

struct BendCase
{
    int length;  // in line distances d, plus `extra`
    int extra;
    int bend;
};

TEST(TieShape, BendsByLengthFrom48To768)
{
    const int d = 609;
    const BendCase cases[] = {
        {0, d - 1, 48}, {1, 0, 128}, {4, -1, 128}, {4, 0, 256}, {8, 0, 256},
        {8, 1, 512},    {16, 0, 512}, {16, 1, 768}, {40, 0, 768},
    };
    for (const BendCase& c : cases) {
        const int length = c.length * d + c.extra;
        EXPECT_EQ(CTieChunkData::Bend(d, length), c.bend) << "length " << length;
    }
    EXPECT_EQ(CTieChunkData::CalculateDeltaX(5334), 1778);
    EXPECT_EQ(CTieChunkData::CalculateDeltaX(-5), -1);
}

TEST_F(TieTest, HeightsAndBendsFollowTheDirection)
{
    CTieChunkData* tie = Tie(a, b, true);
    ASSERT_NE(tie, nullptr);
    const int length = tie->GetPoint(CArcChunkData::kEnd).x;
    const int bend = CTieChunkData::Bend(s.measure(0)->GetLineDistance(), length);
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kBegin).y, (kOwnBand | kPitch) * kStepEx - 288);
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kEnd).y, (kOwnBand | kPitch) * kStepEx - 288);
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kFirstControl), CPoint(length / 3, -bend));
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kSecondControl), CPoint(length / 3, -bend));
    EXPECT_EQ(tie->GetProperty(kLongChunkTieDirection), 1);
    s.ExpectUndoAndRedo([&] { tie->SetProperty(&s.op(), kLongChunkTieDirection, 0); });
    EXPECT_FALSE(tie->IsBelow());
    // The shape follows at the staff's recalculation.
    s.staff()->RecalculateLongSymbols();
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kBegin).y, (kOwnBand | kPitch) * kStepEx + 288);
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kFirstControl).y, bend);
    // A head moved to the other side of its stem changes the insets.
    EXPECT_DOUBLE_EQ(tie->GetBeginInset(), 1.2);
    EXPECT_DOUBLE_EQ(tie->GetEndInset(), 0.2);
}

TEST_F(TieTest, IsOnTieWalksTheChainOnlyInTheAskedDirection)
{
    CNoteChunk* d = s.Note(1, 20000);
    CTieChunkData* ab = Tie(a, b);
    CTieChunkData* bc = Tie(b, c);
    CTieChunkData* cd = Tie(c, d);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(bc, nullptr);
    ASSERT_NE(cd, nullptr);
    struct Case
    {
        CTieChunkData* tie;
        CNoteChunk* note;
        int direction;
        bool on;
    };
    const Case cases[] = {
        {ab, a, 1, true},  {ab, d, 1, true},   {ab, d, 0, true},  {ab, d, -1, false},
        {cd, a, -1, true}, {cd, a, 0, true},   {cd, a, 1, false}, {bc, a, -1, true},
        {bc, d, 1, true},  {bc, d, -1, false}, {bc, a, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tie->IsOnTie(c.note, c.direction), c.on);
    CNoteChunk* other = s.Note(2, 500);
    EXPECT_FALSE(bc->IsOnTie(other, 0));
    EXPECT_FALSE(bc->IsOnTie(nullptr, 0));
}

TEST(TieChain, AChainClosedOnItselfEndsTheWalk)
{
    ArcScore s;
    CNoteChunk* a = s.Note(0, 1000);
    CNoteChunk* b = s.Note(0, 9000);
    CTieChunkData ab(900);
    CTieChunkData ba(901);
    ab.AssociateDirect(0, a);
    ab.AssociateDirect(1, b);
    ba.AssociateDirect(0, b);
    ba.AssociateDirect(1, a);
    CNoteChunk* other = s.Note(1, 1000);
    EXPECT_FALSE(ab.IsOnTie(other, 0));
    EXPECT_FALSE(ba.IsOnTie(other, -1));
}

TEST_F(TieTest, ATieIsDrawnHiddenWhenANoteIsHidden)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    auto* piece = static_cast<CTieChunk*>(tie->GetPieces()[0]);
    EXPECT_FALSE(piece->IsHidden());
    a->GetStem()->SetHiddenDirect(true);
    EXPECT_TRUE(piece->IsHidden());
    // The own flag stays what it was, and is what the record keeps.
    EXPECT_FALSE(tie->IsHidden());
    a->GetStem()->SetHiddenDirect(false);
    s.ExpectUndoAndRedo([&] { tie->SetHidden(&s.op(), true); });
    EXPECT_TRUE(tie->IsHidden());
    EXPECT_FALSE(piece->IsHidden());
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(TieTest, APieceDrawsAFlatArcInsetFromItsStems)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    auto* piece = static_cast<CTieChunk*>(tie->GetPieces()[0]);
    CENFStaff line;
    line.m_nLineDistance = 609;
    line.m_nWidth = 20000;
    CStaffRectPool pool;
    std::vector<int> list;
    piece->CalculateChunkRectangles(&pool, 1000, 609, list, 0);
    ASSERT_EQ(list.size(), 1u);
    CStaffRect* rect = pool.Get(list[0]);
    rect->m_pStaff = &line;
    const int left = 1000 + a->GetStem()->GetCurrentPos(-1);
    const int right = 1000 + b->GetStem()->GetCurrentPos(-1);
    ASSERT_EQ(rect->m_nLeft, left);
    ASSERT_EQ(rect->m_nRight, right);
    RecordingDC dc;
    piece->Draw(&dc, rect, 0, true);
    const int height = (kOwnBand | kPitch) * kStepEx - 288;
    const int length = right - left;
    const int dy = -CTieChunkData::Bend(609, length);
    // The heads sit left of their stems: the begin is inset 1.2, the end
    // 0.2 line distances.
    const int sx = left + static_cast<int>(1.2 * 609);
    const int ex = right - static_cast<int>(0.2 * 609);
    const std::string arc = "arc " + std::to_string(sx) + " " + std::to_string(height) + " " +
                            std::to_string(sx + length / 3) + " " + std::to_string(height + dy) + " " +
                            std::to_string(ex - length / 3) + " " + std::to_string(height + dy) + " " +
                            std::to_string(ex) + " " + std::to_string(height) + " " + std::to_string(left) + " " +
                            std::to_string(right);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour 0 0", arc, "restore"}));
}

TEST_F(TieTest, OverALineBreakEachLineDrawsAWholeArcOfItsPieces)
{
    CTieChunkData* tie = Tie(b, c);
    ASSERT_NE(tie, nullptr);
    ASSERT_EQ(tie->GetNumPieces(), 2);
    CENFStaff first;
    CENFStaff second;
    first.m_nWidth = 12000;
    second.m_nWidth = 12000;
    CStaffRectPool pool;
    std::vector<int> list;
    auto* p0 = static_cast<CTieChunk*>(tie->GetPieces()[0]);
    auto* p1 = static_cast<CTieChunk*>(tie->GetPieces()[1]);
    // The first measure ends its line, the second starts the next at x 0.
    p0->CalculateChunkRectangles(&pool, 12000 - s.measure(0)->GetCurrentWidth(), 609, list, 0);
    p1->CalculateChunkRectangles(&pool, 0, 609, list, 0);
    ASSERT_EQ(list.size(), 2u);
    pool.Get(list[0])->m_pStaff = &first;
    pool.Get(list[1])->m_pStaff = &second;
    RecordingDC dc0;
    p0->Draw(&dc0, pool.Get(list[0]), 0, true);
    RecordingDC dc1;
    p1->Draw(&dc1, pool.Get(list[1]), 0, true);
    EXPECT_EQ(p0->m_nLengthBefore, 0);
    EXPECT_EQ(p0->m_nLengthAfter, 0);
    EXPECT_EQ(p1->m_nLengthBefore, 0);
    ASSERT_EQ(dc0.calls.size(), 3u);
    ASSERT_EQ(dc1.calls.size(), 3u);
    // The end on the first line is not inset: it runs to the line's end.
    std::istringstream firstArc(dc0.calls[1]);
    std::string name;
    int values[10];
    firstArc >> name;
    for (int& v : values)
        firstArc >> v;
    EXPECT_EQ(values[6], 12000);
    // The second line starts half a line distance before the measure.
    std::istringstream secondArc(dc1.calls[1]);
    secondArc >> name;
    for (int& v : values)
        secondArc >> v;
    EXPECT_EQ(values[0], -(609 / 2));
}

// ---------------------------------------------------------------------------
// Records

// The tie record: the spanning payload, the arc's points, the notes, below.
std::vector<char> TieRecord(uint32_t id, uint32_t staff, uint32_t first, uint32_t second, int below)
{
    return Record("tie-", id,
                  Concat({U32(staff), U32(0), U32(0), U8(0),  // staff, no markers, shown
                          I32(-7), I32(-2), I32(1778), I32(-512), I32(1778), I32(-512), I32(5334),
                          I32(0x8800120),                      // the four points
                          U32(first), U32(second), U8(static_cast<unsigned>(below))}));
}

TEST(TieRecord, ReadAndWrittenFieldByFieldInNewAndOldFiles)
{
    const std::vector<char> bytes = TieRecord(40, 3, 11, 12, 0);
    for (unsigned short version : {586, 512}) {
        SCOPED_TRACE(version);
        CTieChunkData tie(40);
        auto reader = Reader(bytes, version);
        LoadRecord(tie, *reader);
        EXPECT_EQ(tie.GetPoint(0), CPoint(-7, -2));
        EXPECT_EQ(tie.GetPoint(1), CPoint(1778, -512));
        EXPECT_EQ(tie.GetPoint(3), CPoint(5334, 0x8800120));
        EXPECT_FALSE(tie.IsBelow());
        EXPECT_TRUE(tie.IsOnList(2, 11));
        EXPECT_TRUE(tie.IsOnList(2, 12));
        EXPECT_TRUE(tie.IsOnList(0, 3));
    }
}

TEST(TieRecord, ATieThatLostANoteWritesZeroForIt)
{
    ArcScore s;
    CNoteChunk* a = s.Note(0, 1000);
    CNoteChunk* b = s.Note(0, 9000);
    CTieChunkData* tie = a->TieWith(nullptr, b, false, true);
    ASSERT_NE(tie, nullptr);
    // The first note goes without its tie's help.
    a->GetStem()->RemoveNote(a);
    delete a;
    EXPECT_EQ(tie->GetFirstNote(), nullptr);
    EXPECT_FALSE(tie->IsUsefull());
    tie->SetPointDirect(0, CPoint(0, 0));
    CENFSaver saver{CString()};
    tie->Save(saver);
    const std::vector<char> bytes = WrittenBytes(saver);
    ASSERT_GE(bytes.size(), 9u);
    // The last nine bytes: first note 0, the second note's id, below.
    const std::vector<char> tail(bytes.end() - 9, bytes.end());
    EXPECT_EQ(tail, Concat({U32(0), U32(b->GetID()), U8(1)}));
    // Its pieces go at the next check, and the staff's clean-up removes it.
    s.staff()->CheckLongSymbols();
    EXPECT_EQ(tie->GetNumPieces(), 0);
    EXPECT_TRUE(s.Pieces(s.measure(0), CTieChunkData::kPieceType).empty());
}

TEST(TieFile, SavedAndLoadedWithoutPiecesAndWithFreshIdentifiers)
{
    ArcScore s;
    CNoteChunk* b = s.Note(0, 24576);
    CNoteChunk* c = s.Note(1, 8192);
    ASSERT_NE(b->TieWith(&s.op(), c, false, false), nullptr);
    NameStaves(s.score());
    const std::vector<char> bytes = SaveBytes(s.score());
    EXPECT_FALSE(HoldsCode(bytes, "tie~"));

    CQuillatone4Doc doc;
    const LoadResult loaded = LoadScore(doc, bytes);
    ASSERT_TRUE(loaded.loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    ASSERT_EQ(staff->GetLongChunks()[0]->GetType(), CTieChunkData::kType);
    auto* tie = static_cast<CTieChunkData*>(staff->GetLongChunks()[0]);
    ASSERT_NE(tie->GetFirstNote(), nullptr);
    ASSERT_NE(tie->GetLastNote(), nullptr);
    EXPECT_EQ(tie->GetFirstNote()->GetTie(1), tie);
    EXPECT_EQ(tie->GetLastNote()->GetTie(0), tie);
    EXPECT_FALSE(tie->IsBelow());
    ASSERT_EQ(tie->GetNumPieces(), 2);
    // The pieces are made after the renumbering: newer than every object.
    const uint32_t top = doc.GetIdGenerator().m_nLastID;
    EXPECT_EQ(tie->GetPieces()[1]->GetID(), top);
    EXPECT_EQ(tie->GetPieces()[0]->GetID(), top - 1);
    EXPECT_GT(tie->GetPieces()[0]->GetID(), tie->GetID());
    // Saved again, the same bytes.
    EXPECT_EQ(SaveBytes(*doc.GetScore()), SaveBytes(*doc.GetScore()));
}

TEST(TieFile, ATieWithoutNotesOrNotNamedBackIsDroppedOnLoad)
{
    ArcScore s;
    CNoteChunk* a = s.Note(0, 1000);
    CNoteChunk* b = s.Note(0, 9000);
    CTieChunkData* tie = a->TieWith(&s.op(), b, false, true);
    ASSERT_NE(tie, nullptr);
    // The second note forgets the tie behind its back: its record names
    // none, the tie's record still names the note.
    b->SetTie(nullptr, true);
    const std::vector<char> halfNamed = SaveBytes(s.score());
    // A tie that lost both notes writes 0 for both.
    a->SetTie(nullptr, false);
    tie->DeassociateDirect(a);
    tie->DeassociateDirect(b);
    const std::vector<char> noNotes = SaveBytes(s.score());
    for (const std::vector<char>* bytes : {&halfNamed, &noNotes}) {
        CQuillatone4Doc doc;
        const LoadResult loaded = LoadScore(doc, *bytes);
        ASSERT_TRUE(loaded.loaded);
        CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        EXPECT_TRUE(staff->GetLongChunks().empty());
        // No note keeps a link to the dropped tie.
        CMeasure* measure = staff->GetMeasure(0);
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            auto* stem = static_cast<CStemChunk*>(event->GetVoiceChunk(0));
            ASSERT_NE(stem, nullptr);
            for (CNoteChunk* note : stem->GetNotes().GetList()) {
                EXPECT_EQ(note->GetTie(0), nullptr);
                EXPECT_EQ(note->GetTie(1), nullptr);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(TieTest, MakingATieIsUndoneAndRedone)
{
    s.ExpectUndoAndRedo([&] { ASSERT_NE(Tie(a, b), nullptr); });
    ASSERT_EQ(Ties().size(), 1u);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(Ties().empty());
    EXPECT_EQ(a->GetTie(1), nullptr);
    EXPECT_EQ(b->GetTie(0), nullptr);
}

// A tied note without an accidental of its own sounds as the note it is
// tied from, also in the next system, from the moment the tie is made and
// whichever measure was spelled last.
TEST_F(TieTest, ANoteTiedFromAFlatSoundsFlatOnceTheTieIsMadeAndNaturalWhenItGoes)
{
    b->ChangeAccidental(&s.op(), kAccidentalFlat);
    ASSERT_EQ(b->GetMusicAccidental(), -1);
    ASSERT_EQ(c->GetMusicAccidental(), 0);
    s.ExpectUndoAndRedo([&] { ASSERT_NE(Tie(b, c), nullptr); });
    EXPECT_EQ(c->GetMusicAccidental(), -1);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(c->GetMusicAccidental(), 0);
    ASSERT_TRUE(s.undo().Redo());
    s.ExpectUndoAndRedo([&] { b->DeleteTie(&s.op()); });
    EXPECT_EQ(c->GetMusicAccidental(), 0);
}

TEST_F(TieTest, ATiedNoteFollowsTheAlterationItsPartnerTakesFromTheMeasure)
{
    // The flat on a holds for b on the same line; c, tied from b in the
    // next system, sounds flat too until the flat goes.
    a->ChangeAccidental(&s.op(), kAccidentalFlat);
    ASSERT_NE(Tie(b, c), nullptr);
    ASSERT_EQ(b->GetMusicAccidental(), -1);
    ASSERT_EQ(c->GetMusicAccidental(), -1);
    s.ExpectUndoAndRedo([&] { a->ChangeAccidental(&s.op(), kAccidentalNone); });
    EXPECT_EQ(b->GetMusicAccidental(), 0);
    EXPECT_EQ(c->GetMusicAccidental(), 0);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(c->GetMusicAccidental(), -1);
}

// Tied notes may stand on different lines (a clef between them); moving the
// chain and undoing it gives each note its own line back.
TEST_F(TieTest, MovingATiedChainIsUndoneNoteByNote)
{
    ASSERT_NE(Tie(a, b), nullptr);
    const int line = a->GetPitch();
    const auto pitch = [&](CNoteChunk* note, int value, bool thisOnly) {
        s.op().BeginOperation(44090);  // "Edit object's shape and position"
        note->SetPitch(&s.op(), value, thisOnly);
        s.op().FinishOperation();
    };
    pitch(b, line - 2, true);
    s.ExpectUndoAndRedo([&] { pitch(a, line + 3, false); });
    EXPECT_EQ(a->GetPitch(), line + 3);
    EXPECT_EQ(b->GetPitch(), line + 3);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(a->GetPitch(), line);
    EXPECT_EQ(b->GetPitch(), line - 2);
}

TEST_F(TieTest, DeletingATieBringsItBackWithItsDirectionAndVisibility)
{
    CTieChunkData* tie = Tie(a, b, false);
    ASSERT_NE(tie, nullptr);
    tie->SetHidden(&s.op(), true);
    const uint32_t id = tie->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(tie->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Ties().empty());
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CTieChunkData::kCaptionDelete);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(Ties().size(), 1u);
    CTieChunkData* back = Ties()[0];
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetFirstNote(), a);
    EXPECT_EQ(back->GetLastNote(), b);
    EXPECT_FALSE(back->IsBelow());
    EXPECT_TRUE(back->IsHidden());
}

TEST_F(TieTest, UndoingTheDeletionOfATiedNoteBringsBackBothTies)
{
    ASSERT_NE(Tie(a, b), nullptr);
    ASSERT_NE(Tie(b, c), nullptr);
    const uint32_t noteId = b->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(b->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Ties().empty());
    EXPECT_EQ(a->GetTie(1), nullptr);
    EXPECT_EQ(c->GetTie(0), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(Ties().size(), 2u);
    EXPECT_EQ(a->GetNextTiedNote()->GetID(), noteId);
    EXPECT_EQ(c->GetPrevTiedNote()->GetID(), noteId);
    EXPECT_EQ(a->GetNextTiedNote()->GetNextTiedNote(), c);
}

TEST_F(TieTest, DeletingATiedNoteDirectlyLeavesNoPiecesAfterTheCleanUp)
{
    ASSERT_NE(Tie(b, c), nullptr);
    COpNoteDel::DoIt(b, nullptr);
    s.staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(Ties().empty());
    for (int system = 0; system < 3; ++system)
        EXPECT_TRUE(s.Pieces(s.measure(system), CTieChunkData::kPieceType).empty());
    EXPECT_EQ(c->GetTie(0), nullptr);
}

TEST_F(TieTest, ATieWithoutNotesIsDeletedAndRestoredAsItWas)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    COpLongChunkDeassociate::DoIt(tie, b);
    COpLongChunkDeassociate::DoIt(tie, a);
    EXPECT_EQ(tie->GetVoice(), -1);
    EXPECT_TRUE(static_cast<CTieChunk*>(tie->GetPieces()[0])->IsHidden());
    s.staff()->CheckLongSymbols();
    EXPECT_EQ(tie->GetNumPieces(), 0);
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(tie->Remove(&s.op(), nullptr)); });
    EXPECT_TRUE(Ties().empty());
}

TEST_F(TieTest, AnAttachmentAtomNamesTheNoteAndIsUndone)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    COpLongChunkDeassociate::DoIt(tie, b);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        EXPECT_TRUE(s.op().ExecuteAtom(new COpLongChunkAssociate(tie, c)));
        s.op().FinishOperation();
    });
    EXPECT_EQ(tie->GetLastNote(), c);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(tie->GetLastNote(), nullptr);
    EXPECT_EQ(c->GetTie(0), nullptr);
}

// ---------------------------------------------------------------------------
// Paste, staff and copy marking

TEST_F(TieTest, PastedTiesJoinThePastedNotes)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    CNoteChunk* x = s.Note(2, 1000);
    CNoteChunk* y = s.Note(2, 9000);
    CPasteAssociationsMap map;
    map.insert({a->GetID(), x});
    map.insert({b->GetID(), y});
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        tie->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0);
        s.op().FinishOperation();
    });
    ASSERT_EQ(Ties().size(), 2u);
    EXPECT_EQ(Ties()[1]->GetFirstNote(), x);
    EXPECT_EQ(Ties()[1]->GetLastNote(), y);
    // Without the notes in the map the copy has none and goes at clean-up.
    CPasteAssociationsMap empty;
    s.op().BeginOperation(44000);
    tie->PasteCopyOfSelf(s.staff(), &s.op(), &empty, 0, 0);
    s.op().FinishOperation();
    ASSERT_EQ(Ties().size(), 3u);
    EXPECT_FALSE(Ties()[2]->IsUsefull());
    s.staff()->RemoveUnusedLongs(&s.op());
    EXPECT_EQ(Ties().size(), 2u);
}

TEST_F(TieTest, CopyMarkingTakesBothNotes)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    a->GetStem()->Select();
    EXPECT_FALSE(tie->SelectedToCopy());
    b->GetStem()->Select();
    EXPECT_TRUE(tie->SelectedToCopy());
    EXPECT_TRUE(a->IsToCopy());
    EXPECT_TRUE(b->IsToCopy());
}

TEST(TieStaff, ATieFollowsItsNotesToTheirStaffAndGoesWhenTheyPart)
{
    ArcScore s(2);
    s.manager().InsertNewStaff(s.NewID(), kStaffNormal, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    CStaff* lower = s.manager().GetStaffRef(1);
    CMeasure* below = s.manager().GetSystemRef(0)->GetMeasure(1);
    auto lowerNote = [&](int position) {
        return s.AddNote(s.AddStem(s.AddEvent(below, position), 0), kOwnBand | kPitch);
    };
    CNoteChunk* x = lowerNote(1000);
    CNoteChunk* y = lowerNote(9000);
    // A tie listed on the upper staff joining two notes of the lower one.
    const uint32_t id = s.NewID();
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), CTieChunkData::kType, id, kLongChunkNoSubType));
    auto* tie = static_cast<CTieChunkData*>(s.staff()->FindLongChunkByID(id));
    ASSERT_NE(tie, nullptr);
    tie->AssociateDirect(x);
    tie->AssociateDirect(y);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        tie->CorrectStaffAttachment(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(tie->GetStaff(), lower);
    EXPECT_EQ(lower->FindLongChunkByID(id), tie);
    EXPECT_EQ(s.staff()->FindLongChunkByID(id), nullptr);
    // Notes on two staves: the tie goes.
    CNoteChunk* upper = s.Note(0, 20000);
    COpLongChunkDeassociate::DoIt(tie, y);
    tie->AssociateDirect(upper);
    ASSERT_EQ(tie->GetLastNote(), upper);
    s.op().BeginOperation(44000);
    tie->CorrectStaffAttachment(&s.op());
    s.op().FinishOperation();
    EXPECT_TRUE(lower->GetLongChunks().empty());
    EXPECT_EQ(x->GetTie(1), nullptr);
    EXPECT_EQ(upper->GetTie(0), nullptr);
}

// On a real drawing context the piece becomes a band of lines inside a clip
// around the curve (line distance 20 pixels: a band 3 thick).
TEST_F(TieTest, APieceOnAPageIsABandOfLinesInsideItsClip)
{
    CTieChunkData* tie = Tie(a, b);
    ASSERT_NE(tie, nullptr);
    auto* piece = static_cast<CTieChunk*>(tie->GetPieces()[0]);
    CENFStaff line;
    line.m_nLineDistance = 200;
    line.m_nWidth = 20000;
    CStaffRectPool pool;
    std::vector<int> list;
    piece->CalculateChunkRectangles(&pool, 1000, 200, list, 0);
    ASSERT_EQ(list.size(), 1u);
    CStaffRect* rect = pool.Get(list[0]);
    rect->m_pStaff = &line;

    OnePage page;
    page.device.calls.clear();
    const std::size_t pens = page.dc.PenDepth();
    piece->Draw(&page.dc, rect, 0, true);
    EXPECT_EQ(page.dc.PenDepth(), pens);
    const std::vector<std::string> clips = page.device.Only("clip");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips.front().rfind("clip " + std::to_string(rect->m_nLeft / 10) + " ", 0), 0u) << clips.front();
    EXPECT_EQ(clips.back(), "clip off");
    EXPECT_TRUE(page.device.Only("bezier").empty());
    EXPECT_GT(page.device.Only("line").size(), 10u);
}

} // namespace
} // namespace qn
