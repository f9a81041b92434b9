// Glissandi: made by a note's InsertGlissando, the links with both notes
// (also through the notes' own records), the insets of the drawn line by
// the heads' sides, pieces and drawing, a note that goes, the record in
// new and old files, paste, and the undoable deletion by whole saves.
#include "ArcTestSupport.h"
#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "MIDI/Twin/MidiGlissando.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/GlissChunkData.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kLow = 32770;
constexpr int kHigh = 32775;

class GlissandoTest : public ::testing::Test
{
protected:
    GlissandoTest()
    {
        a = s.Note(0, 4000, kLow);
        b = s.Note(0, 20000, kHigh);
        c = s.Note(1, 8000, kLow);
        s.Settle();
    }
    std::vector<CGlissChunkData*> Glissandi() { return s.All<CGlissChunkData>(); }

    ArcScore s;
    CNoteChunk* a = nullptr;
    CNoteChunk* b = nullptr;
    CNoteChunk* c = nullptr;
};

// ---------------------------------------------------------------------------
// Making a glissando

TEST_F(GlissandoTest, InsertGlissandoJoinsTheNoteToTheNextChordsNoteInOneStep)
{
    CGlissChunkData* glissando = a->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    EXPECT_EQ(Glissandi(), std::vector<CGlissChunkData*>{glissando});
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CGlissChunkData::kCaptionInsert);
    EXPECT_EQ(glissando->GetFirstNote(), a);
    EXPECT_EQ(glissando->GetLastNote(), b);
    EXPECT_EQ(a->GetGlissando(false), glissando);
    EXPECT_EQ(b->GetGlissando(true), glissando);
    EXPECT_EQ(a->GetNextGlissandoNote(), b);
    EXPECT_EQ(b->GetPrevGlissandoNote(), a);
    EXPECT_TRUE(glissando->IsUsefull());
    EXPECT_EQ(glissando->GetSubType(), 0);
    EXPECT_EQ(glissando->GetVoice(), -1);
    // One piece, from the first stem to the second.
    ASSERT_EQ(glissando->GetNumPieces(), 1);
    const CLongChunk* piece = glissando->GetPieces()[0];
    EXPECT_EQ(piece->GetType(), CGlissChunkData::kPieceType);
    EXPECT_EQ(piece->GetBeginX(), a->GetStem()->GetCurrentPos(-1));
    EXPECT_EQ(piece->GetEndX(), b->GetStem()->GetCurrentPos(-1));
    EXPECT_EQ(piece->GetImportantID(), glissando->GetID());
    // Its MIDI twin holds the two notes' twins (none in this score).
    EXPECT_NE(GroupOf<CMidiGlissando>(glissando), nullptr);
    // A second one from the same note is refused and records nothing.
    const unsigned actions = s.undo().GetUndoStackLength();
    EXPECT_FALSE(a->CanInsertGlissando());
    EXPECT_EQ(a->InsertGlissando(&s.op()), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), actions);
}

TEST_F(GlissandoTest, AGlissandoIntoTheNextSystemHasAPieceInEachMeasure)
{
    CGlissChunkData* glissando = b->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    EXPECT_EQ(glissando->GetLastNote(), c);
    ASSERT_EQ(glissando->GetNumPieces(), 2);
    EXPECT_EQ(glissando->GetPieces()[0]->GetMeasure(), s.measure(0));
    EXPECT_EQ(glissando->GetPieces()[1]->GetMeasure(), s.measure(1));
    EXPECT_EQ(glissando->GetPieces()[0]->GetEndX(), s.measure(0)->GetCurrentWidth());
    EXPECT_EQ(glissando->GetPieces()[1]->GetEndX(), c->GetStem()->GetCurrentPos(-1));
}

TEST_F(GlissandoTest, InsetsFollowTheSidesOfTheHeads)
{
    CGlissChunkData* glissando = a->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    struct Case
    {
        bool beginLeft;
        bool endLeft;
        double begin;
        double end;
    };
    const Case cases[] = {
        {true, true, 0.3, 1.3},
        {false, false, 1.3, 0.3},
        {true, false, 0.3, 0.3},
        {false, true, 1.3, 1.3},
    };
    for (const Case& c : cases) {
        a->SetSideDirect(c.beginLeft);
        b->SetSideDirect(c.endLeft);
        glissando->RecalculateDistances();
        EXPECT_DOUBLE_EQ(glissando->GetBeginInset(), c.begin) << c.beginLeft << c.endLeft;
        EXPECT_DOUBLE_EQ(glissando->GetEndInset(), c.end) << c.beginLeft << c.endLeft;
    }
}

TEST_F(GlissandoTest, APieceDrawsItsShareOfOneStraightLine)
{
    CGlissChunkData* glissando = b->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    b->SetSideDirect(true);
    c->SetSideDirect(true);
    glissando->RecalculateDistances();
    CENFStaff line;
    line.m_nLineDistance = 600;
    CStaffRectPool pool;
    std::vector<std::string> calls;
    std::vector<CStaffRect*> rects;
    for (CLongChunk* piece : glissando->GetPieces()) {
        std::vector<int> list;
        piece->CalculateChunkRectangles(&pool, 100, 600, list, 0);
        ASSERT_EQ(list.size(), 1u);
        CStaffRect* rect = pool.Get(list[0]);
        rect->m_pStaff = &line;
        // The band from 0x801000 to 0x801100, the higher pitch on top.
        EXPECT_EQ(rect->m_nTop, 0x801100);
        EXPECT_EQ(rect->m_nBottom, 0x801000);
        rects.push_back(rect);
        RecordingDC dc;
        piece->Draw(&dc, rect, 0, true);
        calls.insert(calls.end(), dc.calls.begin(), dc.calls.end());
    }
    const CLongChunk* first = glissando->GetPieces()[0];
    const CLongChunk* last = glissando->GetPieces()[1];
    const int firstLength = first->GetEndX() - first->GetBeginX();
    const int lastLength = last->GetEndX() - last->GetBeginX();
    // Begin 0.3 line distances right of the first stem (its head is left),
    // end 1.3 before the last stem (its head is left too).
    const int x1 = rects[0]->m_nLeft + static_cast<int>(0.3 * 600);
    const int x2 = rects[0]->m_nRight + lastLength - static_cast<int>(1.3 * 600);
    const int y1 = (kOwnBand | kHigh) * 256 - 256;
    const int y2 = (kOwnBand | kLow) * 256 - 256;
    auto call = [](int p1, int q1, int p2, int q2, int left, int right) {
        return "glissando " + std::to_string(p1) + " " + std::to_string(q1) + " " + std::to_string(p2) + " " +
               std::to_string(q2) + " " + std::to_string(left) + " " + std::to_string(right);
    };
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "colour 0 -1", call(x1, y1, x2, y2, rects[0]->m_nLeft, rects[0]->m_nRight), "restore",
                         "colour 0 -1",
                         call(rects[1]->m_nLeft - firstLength + static_cast<int>(0.3 * 600), y1,
                              rects[1]->m_nRight - static_cast<int>(1.3 * 600), y2, rects[1]->m_nLeft,
                              rects[1]->m_nRight),
                         "restore"}));
    // A piece is no tool's target and has no command.
    EXPECT_FALSE(glissando->GetPieces()[0]->IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_EQ(glissando->GetPieces()[0]->GetMainCommand(nullptr), 0u);
}

// ---------------------------------------------------------------------------
// Losing a note

TEST_F(GlissandoTest, AfterItsEndNoteGoesNoPieceIsLeftAndItSavesZeroForIt)
{
    CGlissChunkData* glissando = b->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    ASSERT_EQ(glissando->GetNumPieces(), 2);
    const uint32_t beginId = b->GetID();
    // The end note goes without the glissando's help.
    COpNoteDel::DoIt(c, nullptr);
    EXPECT_EQ(glissando->GetFirstNote(), b);
    EXPECT_EQ(glissando->GetLastNote(), nullptr);
    EXPECT_FALSE(glissando->IsUsefull());
    EXPECT_EQ(b->GetNextGlissandoNote(), nullptr);
    // Nothing reaches the lost note: drawing, shape and record.
    glissando->RecalculateSelf();
    glissando->CheckMeasures();
    EXPECT_EQ(glissando->GetNumPieces(), 0);
    EXPECT_TRUE(s.Pieces(s.measure(0), CGlissChunkData::kPieceType).empty());
    EXPECT_TRUE(s.Pieces(s.measure(1), CGlissChunkData::kPieceType).empty());
    CENFSaver saver{CString()};
    glissando->Save(saver);
    const std::vector<char> bytes = WrittenBytes(saver);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<char>(bytes.end() - 8, bytes.end()), Concat({U32(beginId), U32(0)}));
    // The staff's clean-up removes it; the begin note forgets it.
    s.staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(Glissandi().empty());
    EXPECT_EQ(b->GetGlissando(false), nullptr);
}

TEST_F(GlissandoTest, WithoutAnIdGeneratorCheckMeasuresMakesNoPiece)
{
    // The score leaves its document: the staff has no id generator.
    s.score().CreateScoreEmpty(nullptr);
    ASSERT_EQ(s.staff()->GetIDGen(), nullptr);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), CGlissChunkData::kType, 900, 0));
    auto* glissando = FirstSpanOfKind<CGlissChunkData>(s.staff());
    ASSERT_NE(glissando, nullptr);
    glissando->AssociateDirect(a);
    glissando->AssociateDirect(c);
    glissando->CheckMeasures();
    EXPECT_EQ(glissando->GetNumPieces(), 0);
    EXPECT_TRUE(s.Pieces(s.measure(0), CGlissChunkData::kPieceType).empty());
    // Back with its document, the pieces come.
    s.score().CreateScoreEmpty(&s.doc);
    glissando->CheckMeasures();
    EXPECT_EQ(glissando->GetNumPieces(), 2);
}

// ---------------------------------------------------------------------------
// Records

// The 'gli-' record: the spanning fields (markers 0), begin note, end note.
std::vector<char> GlissRecord(uint32_t id, uint32_t staff, uint32_t begin, uint32_t end)
{
    return Record("gli-", id, Concat({SpanDataFields(staff, 0, 0, false), U32(begin), U32(end)}));
}

TEST(GlissandoRecord, ReadFieldByFieldInNewAndOldFiles)
{
    const std::vector<char> bytes = GlissRecord(40, 3, 11, 12);
    for (unsigned short version : {586, 524, 512}) {
        SCOPED_TRACE(version);
        CGlissChunkData glissando(40);
        auto reader = Reader(bytes, version);
        LoadRecord(glissando, *reader);
        EXPECT_TRUE(glissando.IsOnList(0, 3));
        EXPECT_TRUE(glissando.IsOnList(2, 11));
        EXPECT_TRUE(glissando.IsOnList(2, 12));
        EXPECT_EQ(glissando.GetEndID_Load(true), 0u);
        EXPECT_FALSE(glissando.IsHidden());
        EXPECT_FALSE(glissando.IsUsefull());
    }
}

TEST(GlissandoFile, SavedAndLoadedItLinksItsNotesAgain)
{
    ArcScore s;
    CNoteChunk* b = s.Note(0, 20000, kHigh);
    CNoteChunk* c = s.Note(1, 8000, kLow);
    CGlissChunkData* glissando = b->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    const std::vector<char> bytes = SaveBytes(s.score());
    EXPECT_EQ(CountCode(bytes, CGlissChunkData::kPieceType), 0);
    const long at = FindRecord(bytes, CGlissChunkData::kType, glissando->GetID());
    ASSERT_GE(at, 0);
    EXPECT_EQ(std::vector<char>(bytes.begin() + at + 10, bytes.begin() + at + 10 + 21),
              Concat({SpanDataFields(s.staff()->GetID(), 0, 0, false), U32(b->GetID()), U32(c->GetID())}));

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* loaded = FirstSpanOfKind<CGlissChunkData>(staff);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetFirstNote(), nullptr);
    ASSERT_NE(loaded->GetLastNote(), nullptr);
    EXPECT_EQ(loaded->GetFirstNote()->GetGlissando(false), loaded);
    EXPECT_EQ(loaded->GetLastNote()->GetGlissando(true), loaded);
    EXPECT_EQ(loaded->GetFirstNote()->GetPitch() & 0xFFFF, kHigh);
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    CQuillatone4Doc fresh;
    ExpectStableReload(s.score(), fresh);
}

TEST(GlissandoFile, AGlissandoWithoutNotesSavedAndReloadedIsDropped)
{
    ArcScore s;
    CNoteChunk* a = s.Note(0, 4000, kLow);
    CNoteChunk* b = s.Note(0, 20000, kHigh);
    CGlissChunkData* glissando = a->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    // The end note forgets the glissando behind its back: its record names
    // none, the glissando's record still names the note.
    b->SetGlissando(nullptr, true);
    const std::vector<char> halfNamed = SaveBytes(s.score());
    // Both notes lost: 0 for both.
    glissando->DeassociateDirect(a);
    glissando->DeassociateDirect(b);
    EXPECT_EQ(a->GetGlissando(false), nullptr);
    const std::vector<char> noNotes = SaveBytes(s.score());
    for (const std::vector<char>* bytes : {&halfNamed, &noNotes}) {
        CQuillatone4Doc doc;
        ASSERT_TRUE(LoadScore(doc, *bytes).loaded);
        CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
        EXPECT_EQ(FirstSpanOfKind<CGlissChunkData>(staff), nullptr);
        for (CMeasureChunk* chunk : staff->GetMeasure(0)->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            auto* stem = static_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0));
            ASSERT_NE(stem, nullptr);
            for (CNoteChunk* note : stem->GetNotes().GetList()) {
                EXPECT_EQ(note->GetGlissando(false), nullptr);
                EXPECT_EQ(note->GetGlissando(true), nullptr);
            }
        }
        // And saved again, no record of it.
        EXPECT_EQ(CountCode(SaveBytes(*doc.GetScore()), CGlissChunkData::kType), 0);
    }
}

TEST(GlissandoFile, TwoGlissandiNamingOneNoteOnOneSideLinkItOnce)
{
    ArcScore s;
    CNoteChunk* a = s.Note(0, 4000, kLow);
    CNoteChunk* b = s.Note(0, 20000, kHigh);
    CGlissChunkData* glissando = a->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    std::vector<char> bytes = SaveBytes(s.score());
    // A second glissando record naming the same two notes, after the first.
    const long at = FindRecord(bytes, CGlissChunkData::kType, glissando->GetID());
    ASSERT_GE(at, 0);
    const std::vector<char> copy =
        GlissRecord(9999, s.staff()->GetID(), a->GetID(), b->GetID());
    const std::size_t length = static_cast<std::size_t>(10 + 21);
    bytes.insert(bytes.begin() + at + static_cast<long>(length), copy.begin(), copy.end());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    int kept = 0;
    for (CLongChunkData* data : staff->GetLongChunks()) {
        if (data->GetType() != CGlissChunkData::kType)
            continue;
        ++kept;
        auto* loaded = static_cast<CGlissChunkData*>(data);
        ASSERT_NE(loaded->GetFirstNote(), nullptr);
        EXPECT_EQ(loaded->GetFirstNote()->GetGlissando(false), loaded);
        EXPECT_EQ(loaded->GetLastNote()->GetGlissando(true), loaded);
    }
    EXPECT_EQ(kept, 1);
}

// ---------------------------------------------------------------------------
// Paste

TEST_F(GlissandoTest, APastedGlissandoJoinsOnlyTheCopiedNotes)
{
    CGlissChunkData* glissando = a->InsertGlissando(&s.op());
    ASSERT_NE(glissando, nullptr);
    CNoteChunk* d = s.Note(2, 4000, kLow);
    CNoteChunk* e = s.Note(2, 20000, kHigh);
    struct Case
    {
        bool beginCopied;
        bool endCopied;
    };
    for (const Case c : {Case{true, true}, Case{true, false}}) {
        CPasteAssociationsMap map;
        if (c.beginCopied)
            map.insert({a->GetID(), d});
        if (c.endCopied)
            map.insert({b->GetID(), e});
        s.op().BeginOperation(0);
        glissando->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0);
        s.op().FinishOperation();
        const std::vector<CGlissChunkData*> all = Glissandi();
        ASSERT_EQ(all.size(), 2u);
        CGlissChunkData* copy = all[1];
        EXPECT_EQ(copy->GetFirstNote(), d);
        EXPECT_EQ(copy->GetLastNote(), c.endCopied ? e : nullptr);
        EXPECT_EQ(d->GetGlissando(false), copy);
        s.op().BeginOperation(0);
        copy->Remove(&s.op(), nullptr);
        s.op().FinishOperation();
        EXPECT_EQ(d->GetGlissando(false), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(GlissandoTest, InsertingAndDeletingAGlissandoAreUndoneAndRedone)
{
    s.ExpectUndoAndRedo([&] { ASSERT_NE(a->InsertGlissando(&s.op()), nullptr); });
    CGlissChunkData* glissando = a->GetGlissando(false);
    ASSERT_NE(glissando, nullptr);
    s.op().BeginOperation(0);
    glissando->SetHidden(&s.op(), true);
    s.op().FinishOperation();
    s.ExpectUndoAndRedo([&] { a->DeleteGlissando(&s.op()); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CGlissChunkData::kCaptionDelete);
    EXPECT_TRUE(Glissandi().empty());
    EXPECT_EQ(a->GetGlissando(false), nullptr);
    EXPECT_EQ(b->GetGlissando(true), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(Glissandi().size(), 1u);
    CGlissChunkData* back = Glissandi()[0];
    EXPECT_EQ(back->GetFirstNote(), a);
    EXPECT_EQ(back->GetLastNote(), b);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(a->GetGlissando(false), back);
}

TEST_F(GlissandoTest, DeletingTheBeginNoteTakesTheGlissandoInTheSameStep)
{
    ASSERT_NE(a->InsertGlissando(&s.op()), nullptr);
    s.ExpectUndoAndRedo([&] { a->Remove(&s.op(), nullptr); });
    EXPECT_TRUE(Glissandi().empty());
    EXPECT_EQ(b->GetGlissando(true), nullptr);
}

} // namespace
} // namespace qn
