// Two-note tremolos: the pair and its links with the stems, the half
// length of each stem of a whole pair, one owner per stem, pieces and the
// drawn strokes, the record in new and old files and damaged ones, paste,
// and the undoable deletion with its stroke count by whole saves.
#include "ArcTestSupport.h"
#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "MIDI/Twin/MidiAltTremolo.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Structure/LongSpanIndex.h"
#include "MIDI/Twin/SymbolGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kQuarterTime = 43008;

class TremoloScore : public ArcScore
{
public:
    TremoloScore() : ArcScore(3) {}

    CStemChunk* NewStem(int system, int position, ENF_DURATION value = kQuarter, int dots = 0, int voice = 0)
    {
        CStemChunk* stem = AddStem(AddEvent(measure(system), position), voice, value, dots);
        AddNote(stem, kOwnBand | 32772);
        return stem;
    }
    // A tremolo made as one edit with its stroke count, its pieces built.
    CLongTremoloChunkData* Tremolo(CStemChunk* first, CStemChunk* second, int strokes = 1)
    {
        op().BeginOperation(CLongTremoloChunkData::kCaptionInsert);
        CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&op(), first, second);
        if (tremolo != nullptr)
            tremolo->SetProperty(&op(), kLongChunkTremoloValue, strokes);
        op().FinishOperation();
        staff()->CheckLongSymbols();
        return tremolo;
    }
    CStaff* LoadedStaff(CQuillatone4Doc& doc) { return doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0); }
};

// ---------------------------------------------------------------------------
// The pair

TEST(LongTremolo, APairFillsTheTimeOfOneOfItsStems)
{
    struct Case
    {
        ENF_DURATION value;
        int dots;
        int written;
    };
    const Case cases[] = {
        {kQuarter, 0, kQuarterTime},
        {kHalf, 0, 2 * kQuarterTime},
        {kEighth, 0, kQuarterTime / 2},
        {kQuarter, 1, kQuarterTime * 3 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value) * 10 + c.dots);
        TremoloScore s;
        CStemChunk* first = s.NewStem(0, 4000, c.value, c.dots);
        CStemChunk* second = s.NewStem(0, 12000, c.value, c.dots);
        ASSERT_EQ(first->GetLogTimeDur(true), c.written);
        CLongTremoloChunkData* tremolo = s.Tremolo(first, second);
        ASSERT_NE(tremolo, nullptr);
        EXPECT_EQ(first->GetLogTimeDur(true), c.written / 2);
        EXPECT_EQ(second->GetLogTimeDur(true), c.written / 2);
        EXPECT_EQ(first->GetLogTimeDur(true) + second->GetLogTimeDur(true), c.written);
        // MusicXML: half the divisions, as a 2:1 time modification.
        EXPECT_EQ(first->CalculateMusicXMLDuration(48) * 2, CStemChunk(1, c.value, c.dots).CalculateMusicXMLDuration(48));
    }
}

TEST(LongTremolo, BothStemsLinkBackAndKnowTheirPartner)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(0, 12000);
    CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 3);
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CLongTremoloChunkData::kCaptionInsert);
    EXPECT_EQ(tremolo->GetFirstStem(), first);
    EXPECT_EQ(tremolo->GetLastStem(), second);
    EXPECT_EQ(first->GetLongTremolo(), tremolo);
    EXPECT_EQ(second->GetLongTremolo(), tremolo);
    EXPECT_TRUE(first->IsFirstInTremolo());
    EXPECT_FALSE(second->IsFirstInTremolo());
    EXPECT_EQ(first->GetTremoloPair(), second);
    EXPECT_EQ(second->GetTremoloPair(), first);
    EXPECT_EQ(tremolo->GetPair(first), second);
    EXPECT_EQ(tremolo->GetNum(), 3);
    EXPECT_EQ(tremolo->GetProperty(kLongChunkTremoloValue), 3);
    EXPECT_EQ(tremolo->GetVoice(), 0);
    EXPECT_NE(GroupOf<CMidiAltTremolo>(tremolo), nullptr);
    ASSERT_EQ(tremolo->GetNumPieces(), 1);
    EXPECT_EQ(tremolo->GetPieces()[0]->GetBeginX(), first->GetCurrentPos(-1));
    EXPECT_EQ(tremolo->GetPieces()[0]->GetEndX(), second->GetCurrentPos(-1));
    // Changing one stem's value changes its partner's too.
    first->SetDurationDirect(kHalf);
    EXPECT_EQ(second->GetDuration(), kHalf);
}

TEST(LongTremolo, OneOwnerPerStemAndTwoDifferentStems)
{
    TremoloScore s;
    CStemChunk* a = s.NewStem(0, 2000);
    CStemChunk* b = s.NewStem(0, 8000);
    CStemChunk* c = s.NewStem(0, 14000);
    CStemChunk* d = s.NewStem(0, 20000);
    // The same stem twice: refused before anything is made.
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_EQ(s.Tremolo(a, a), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), before);
    CLongTremoloChunkData* held = s.Tremolo(a, b);
    ASSERT_NE(held, nullptr);
    // A stem another tremolo holds is refused, by creation and by association.
    EXPECT_EQ(s.Tremolo(b, c), nullptr);
    CLongTremoloChunkData other(500);
    EXPECT_FALSE(other.AssociateDirect(b));
    EXPECT_TRUE(other.AssociateDirect(c));
    EXPECT_FALSE(other.AssociateDirect(c));  // the same stem again
    EXPECT_FALSE(other.IsUsefull());
    // A half pair counts no half length.
    EXPECT_EQ(c->GetLogTimeDur(true), kQuarterTime);
    EXPECT_EQ(c->GetTremoloPair(), nullptr);
    EXPECT_TRUE(other.AssociateDirect(d));
    EXPECT_FALSE(other.AssociateDirect(s.NewStem(0, 26000)));  // both places taken
    EXPECT_EQ(c->GetLogTimeDur(true), kQuarterTime / 2);
    EXPECT_EQ(b->GetLongTremolo(), held);
    // Not a stem: refused.
    EXPECT_FALSE(other.AssociateDirect(c->GetFirstNote()));
    other.DeassociateDirect(c);
    other.DeassociateDirect(d);
    EXPECT_EQ(c->GetLongTremolo(), nullptr);
    EXPECT_EQ(d->GetLongTremolo(), nullptr);
}

TEST(LongTremolo, AStemThatGoesLeavesATremoloThatSavesZeroForIt)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(1, 4000);
    CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 2);
    ASSERT_NE(tremolo, nullptr);
    ASSERT_EQ(tremolo->GetNumPieces(), 2);
    const uint32_t firstId = first->GetID();
    COpStemDel::DoIt(second);
    EXPECT_EQ(tremolo->GetLastStem(), nullptr);
    EXPECT_FALSE(tremolo->IsUsefull());
    EXPECT_TRUE(tremolo->IsHiddenByStems());
    // The remaining stem counts its whole value again.
    EXPECT_EQ(first->GetLogTimeDur(true), kQuarterTime);
    tremolo->CheckMeasures();
    EXPECT_EQ(tremolo->GetNumPieces(), 0);
    CENFSaver saver{CString()};
    tremolo->Save(saver);
    const std::vector<char> bytes = WrittenBytes(saver);
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(std::vector<char>(bytes.end() - 9, bytes.end()), Concat({U32(firstId), U32(0), U8(2)}));
    s.staff()->RemoveUnusedLongs(nullptr);
    EXPECT_TRUE(s.All<CLongTremoloChunkData>().empty());
    EXPECT_EQ(first->GetLongTremolo(), nullptr);
}

TEST(LongTremolo, ItFollowsItsStemsToTheirStaffAndGoesWhenTheyPart)
{
    TremoloScore s;
    CStaff* lower = s.AddStaff();
    auto stemOn = [&](int staffIndex, int position) {
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(staffIndex, 0), position), 0);
        s.AddNote(stem, kOwnBand | 32772);
        return stem;
    };
    // Both stems on the lower staff, the data on the upper one: it moves.
    CStemChunk* a = stemOn(1, 4000);
    CStemChunk* b = stemOn(1, 12000);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), CLongTremoloChunkData::kType, 900, 0));
    auto* tremolo = FirstSpanOfKind<CLongTremoloChunkData>(s.staff());
    ASSERT_NE(tremolo, nullptr);
    ASSERT_TRUE(tremolo->AssociateDirect(a));
    ASSERT_TRUE(tremolo->AssociateDirect(b));
    tremolo->CorrectStaffAttachment(nullptr);
    EXPECT_EQ(tremolo->GetStaff(), lower);
    EXPECT_EQ(FirstSpanOfKind<CLongTremoloChunkData>(s.staff()), nullptr);
    // Stems on two staves: the tremolo removes itself, as one undoable step.
    CStemChunk* c = s.NewStem(0, 4000);
    CStemChunk* d = stemOn(1, 20000);
    ASSERT_TRUE(COpLongChunkCreate::DoIt(s.staff(), CLongTremoloChunkData::kType, 901, 0));
    auto* parted = FirstSpanOfKind<CLongTremoloChunkData>(s.staff());
    ASSERT_NE(parted, nullptr);
    ASSERT_TRUE(parted->AssociateDirect(c));
    ASSERT_TRUE(parted->AssociateDirect(d));
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        parted->CorrectStaffAttachment(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(FirstSpanOfKind<CLongTremoloChunkData>(s.staff()), nullptr);
    EXPECT_EQ(c->GetLongTremolo(), nullptr);
    EXPECT_EQ(d->GetLongTremolo(), nullptr);
}

// ---------------------------------------------------------------------------
// Drawing

// A new tremolo whose pieces are not made yet is read over every system by
// a check of the staff's symbols, so the index of spanning symbols gives it
// to a check of any system: a note entered in the next system before the
// layout made them checked a tremolo the index had filed under its stems'
// system only, and a debug build stopped there.
TEST(LongTremolo, BeforeItsPiecesAreMadeEveryChecksSystemsTakeIt)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(0, 12000);
    s.NewStem(1, 4000);
    s.staff()->CheckLongSymbols();
    s.op().BeginOperation(CLongTremoloChunkData::kCaptionInsert);
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&s.op(), first, second);
    s.op().FinishOperation();
    ASSERT_NE(tremolo, nullptr);
    ASSERT_TRUE(tremolo->GetPieces().empty());
    CLongSpanIndex index;
    for (const auto& [low, high] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{1, 2}}) {
        const std::vector<CLongChunkData*>& taken = index.Candidates(s.staff()->GetLongChunks(), low, high);
        EXPECT_NE(std::find(taken.begin(), taken.end(), tremolo), taken.end()) << low << "-" << high;
    }
    // The staff's own check of the next system takes it, and makes its pieces.
    s.staff()->CheckLongSymbolsOver(1, 1);
    EXPECT_FALSE(tremolo->GetPieces().empty());
}

TEST(LongTremolo, StrokesAreInvertedWhenTheFirstStemPointsDown)
{
    struct Case
    {
        int firstHeight;
        int secondHeight;
        bool inverted;
    };
    const Case cases[] = {
        {1792, 1792, false},
        {-1792, -1792, true},
        {-1792, 1792, true},
        {1792, -1792, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstHeight);
        TremoloScore s;
        CStemChunk* first = s.NewStem(0, 4000);
        CStemChunk* second = s.NewStem(0, 12000);
        first->SetStemHeightDirect(c.firstHeight);
        second->SetStemHeightDirect(c.secondHeight);
        CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 2);
        ASSERT_NE(tremolo, nullptr);
        EXPECT_EQ(tremolo->IsInverted(), c.inverted);
        // The free ends: the lower end of a stem down, else the upper.
        const int firstEnd = c.firstHeight < 0 ? first->GetDownEnd(true) : first->GetUpEnd(true);
        const int secondEnd = c.secondHeight < 0 ? second->GetDownEnd(true) : second->GetUpEnd(true);
        EXPECT_EQ(tremolo->GetFirstEnd(), firstEnd);
        EXPECT_EQ(tremolo->GetSecondEnd(), secondEnd);
        CLongChunk* piece = tremolo->GetPieces()[0];
        CStaffRectPool pool;
        std::vector<int> list;
        piece->CalculateChunkRectangles(&pool, 100, 600, list, 0);
        ASSERT_EQ(list.size(), 1u);
        CStaffRect* rect = pool.Get(list[0]);
        EXPECT_EQ(rect->m_nTop, 0x801000);
        EXPECT_EQ(rect->m_nBottom, 0x800F00);
        RecordingDC dc;
        piece->Draw(&dc, rect, 0, true);
        const int left = rect->m_nLeft;
        const int right = rect->m_nRight;
        EXPECT_EQ(dc.calls, (std::vector<std::string>{
                                "colour 0 0",
                                "tremolo 2 " + std::to_string(right - left) + " " +
                                    std::to_string(secondEnd - firstEnd) + " " + std::to_string(left) + " " +
                                    std::to_string(left) + " " + std::to_string(right) + " " +
                                    std::to_string(firstEnd) + " " + (c.inverted ? "1" : "0"),
                                "restore"}));
    }
}

// ---------------------------------------------------------------------------
// Records

// The 'tre-' record: the spanning fields (markers 0), the stems, strokes.
std::vector<char> TremoloRecord(uint32_t id, uint32_t staff, uint32_t first, uint32_t second, unsigned strokes)
{
    return Record("tre-", id, Concat({SpanDataFields(staff, 0, 0, false), U32(first), U32(second), U8(strokes)}));
}

TEST(LongTremoloRecord, ReadFieldByFieldInNewAndOldFiles)
{
    const std::vector<char> bytes = TremoloRecord(40, 3, 11, 12, 4);
    for (unsigned short version : {586, 524, 512}) {
        SCOPED_TRACE(version);
        CLongTremoloChunkData tremolo(40);
        EXPECT_EQ(tremolo.GetNum(), 1);  // before its record
        auto reader = Reader(bytes, version);
        LoadRecord(tremolo, *reader);
        EXPECT_EQ(tremolo.GetNum(), 4);
        EXPECT_TRUE(tremolo.IsOnList(0, 3));
        EXPECT_TRUE(tremolo.IsOnList(2, 11));
        EXPECT_TRUE(tremolo.IsOnList(2, 12));
        EXPECT_FALSE(tremolo.IsUsefull());
    }
}

TEST(LongTremoloFile, SavedAndLoadedThePairAndItsStrokesComeBack)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(1, 4000);
    CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 3);
    ASSERT_NE(tremolo, nullptr);
    const std::vector<char> bytes = SaveBytes(s.score());
    EXPECT_EQ(CountCode(bytes, CLongTremoloChunkData::kPieceType), 0);
    const long at = FindRecord(bytes, CLongTremoloChunkData::kType, tremolo->GetID());
    ASSERT_GE(at, 0);
    EXPECT_EQ(std::vector<char>(bytes.begin() + at + 10, bytes.begin() + at + 10 + 22),
              Concat({SpanDataFields(s.staff()->GetID(), 0, 0, false), U32(first->GetID()), U32(second->GetID()),
                      U8(3)}));
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    auto* loaded = FirstSpanOfKind<CLongTremoloChunkData>(s.LoadedStaff(doc));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetFirstStem(), nullptr);
    ASSERT_NE(loaded->GetLastStem(), nullptr);
    EXPECT_EQ(loaded->GetFirstStem()->GetLongTremolo(), loaded);
    EXPECT_EQ(loaded->GetLastStem()->GetLongTremolo(), loaded);
    EXPECT_TRUE(loaded->GetFirstStem()->IsFirstInTremolo());
    EXPECT_EQ(loaded->GetNum(), 3);
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    EXPECT_EQ(loaded->GetFirstStem()->GetLogTimeDur(true), kQuarterTime / 2);
    CQuillatone4Doc fresh;
    ExpectStableReload(s.score(), fresh);
}

TEST(LongTremoloFile, DamagedPairsAreDroppedAndNoStemHasTwoOwners)
{
    TremoloScore s;
    CStemChunk* a = s.NewStem(0, 2000);
    CStemChunk* b = s.NewStem(0, 8000);
    CStemChunk* c = s.NewStem(0, 14000);
    CStemChunk* d = s.NewStem(0, 20000);
    CLongTremoloChunkData* first = s.Tremolo(a, b);
    CLongTremoloChunkData* second = s.Tremolo(c, d);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::vector<char> good = SaveBytes(s.score());
    struct Case
    {
        const char* what;
        uint32_t tremolo;
        std::size_t field;  // offset in the payload
        uint32_t stem;
        int pairs;          // whole tremolos after the load
    };
    const Case cases[] = {
        {"one stem twice", first->GetID(), 17, a->GetID(), 1},
        {"a stem the other tremolo holds", second->GetID(), 13, a->GetID(), 1},
        {"a stem that does not exist", second->GetID(), 17, 77777, 1},
        {"a stem id 0", first->GetID(), 13, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes = good;
        ASSERT_TRUE(PatchRecordU32(bytes, CLongTremoloChunkData::kType, c.tremolo, c.field, c.stem));
        CQuillatone4Doc doc;
        ASSERT_TRUE(LoadScore(doc, bytes).loaded);
        CStaff* staff = s.LoadedStaff(doc);
        int pairs = 0;
        for (CLongChunkData* data : staff->GetLongChunks()) {
            if (data->GetType() != CLongTremoloChunkData::kType)
                continue;
            auto* tremolo = static_cast<CLongTremoloChunkData*>(data);
            ASSERT_TRUE(tremolo->IsUsefull());
            EXPECT_NE(tremolo->GetFirstStem(), tremolo->GetLastStem());
            EXPECT_EQ(tremolo->GetFirstStem()->GetLongTremolo(), tremolo);
            EXPECT_EQ(tremolo->GetLastStem()->GetLongTremolo(), tremolo);
            ++pairs;
        }
        EXPECT_EQ(pairs, c.pairs);
        // Every stem left without a pair counts its whole value.
        CMeasure* measure = staff->GetMeasure(0);
        int whole = 0;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            auto* stem = static_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0));
            ASSERT_NE(stem, nullptr);
            if (stem->GetLongTremolo() == nullptr) {
                EXPECT_EQ(stem->GetLogTimeDur(true), kQuarterTime);
                ++whole;
            }
        }
        EXPECT_EQ(whole, 2);
        // From then on it saves and loads to the same bytes.
        CQuillatone4Doc again;
        ExpectStableReload(*doc.GetScore(), again);
    }
}

// ---------------------------------------------------------------------------
// Paste

TEST(LongTremoloPaste, ThePastedPairTakesTheCopiedStemsAndStrokes)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(0, 12000);
    CStemChunk* third = s.NewStem(1, 4000);
    CStemChunk* fourth = s.NewStem(1, 12000);
    CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 4);
    ASSERT_NE(tremolo, nullptr);
    CPasteAssociationsMap map;
    map.insert({first->GetID(), third});
    map.insert({second->GetID(), fourth});
    s.op().BeginOperation(0);
    tremolo->PasteCopyOfSelf(s.staff(), &s.op(), &map, 0, 0);
    s.op().FinishOperation();
    const std::vector<CLongTremoloChunkData*> all = s.All<CLongTremoloChunkData>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->GetFirstStem(), third);
    EXPECT_EQ(all[1]->GetLastStem(), fourth);
    EXPECT_EQ(all[1]->GetNum(), 4);
    EXPECT_EQ(third->GetLongTremolo(), all[1]);
}

// ---------------------------------------------------------------------------
// Undo

TEST(LongTremoloUndo, DeletingATremoloRestoresItsStrokesAndStems)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(1, 4000);
    s.ExpectUndoAndRedo([&] { ASSERT_NE(s.Tremolo(first, second, 3), nullptr); });
    CLongTremoloChunkData* tremolo = first->GetLongTremolo();
    ASSERT_NE(tremolo, nullptr);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(CLongChunkData::kCaptionDeleteSymbol);
        tremolo->Remove(&s.op(), nullptr);
        s.op().FinishOperation();
    });
    EXPECT_TRUE(s.All<CLongTremoloChunkData>().empty());
    EXPECT_EQ(first->GetLongTremolo(), nullptr);
    EXPECT_EQ(first->GetLogTimeDur(true), kQuarterTime);
    ASSERT_TRUE(s.undo().Undo());
    s.staff()->CheckLongSymbols();
    CLongTremoloChunkData* back = first->GetLongTremolo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNum(), 3);
    EXPECT_EQ(back->GetFirstStem(), first);
    EXPECT_EQ(back->GetLastStem(), second);
    EXPECT_EQ(first->GetLogTimeDur(true), kQuarterTime / 2);
}

// A deleted stem takes its tremolo with it (a pair of one stem is no
// tremolo); undo gives back the pair, its strokes and the stems' half
// lengths, whichever stem went and whether it went alone or with its event.
TEST(LongTremoloUndo, DeletingEitherStemTakesTheTremoloAndUndoGivesThePairBack)
{
    struct Case
    {
        const char* name;
        bool second;  // the second stem goes, else the first
        bool event;   // its vertical event goes, else the stem alone
    };
    const Case cases[] = {{"first stem", false, false},
                          {"second stem", true, false},
                          {"event of the first stem", false, true},
                          {"event of the second stem", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TremoloScore s;
        CStemChunk* first = s.NewStem(0, 4000);
        CStemChunk* second = s.NewStem(0, 12000);
        ASSERT_NE(s.Tremolo(first, second, 3), nullptr);
        s.Settle();
        CStemChunk* going = c.second ? second : first;
        CStemChunk* staying = c.second ? first : second;
        const uint32_t firstId = first->GetID();
        const uint32_t secondId = second->GetID();
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            if (c.event)
                going->GetVe()->Remove(&s.op(), nullptr);
            else
                going->Remove(&s.op(), nullptr);
            s.op().FinishOperation();
        });
        EXPECT_TRUE(s.All<CLongTremoloChunkData>().empty());
        EXPECT_EQ(staying->GetLongTremolo(), nullptr);
        EXPECT_EQ(staying->GetLogTimeDur(true), kQuarterTime);
        ASSERT_TRUE(s.undo().Undo());
        s.staff()->CheckLongSymbols();
        CLongTremoloChunkData* back = staying->GetLongTremolo();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetNum(), 3);
        ASSERT_NE(back->GetFirstStem(), nullptr);
        ASSERT_NE(back->GetLastStem(), nullptr);
        // The deleted stem came back as a new object with its old id.
        EXPECT_EQ(back->GetFirstStem()->GetID(), firstId);
        EXPECT_EQ(back->GetLastStem()->GetID(), secondId);
        EXPECT_EQ(staying->GetLogTimeDur(true), kQuarterTime / 2);
    }
}

TEST(LongTremoloUndo, ChangingTheStrokeCountLeavesTheStemsAlone)
{
    TremoloScore s;
    CStemChunk* first = s.NewStem(0, 4000);
    CStemChunk* second = s.NewStem(0, 12000);
    CLongTremoloChunkData* tremolo = s.Tremolo(first, second, 1);
    ASSERT_NE(tremolo, nullptr);
    const std::vector<char> stemBytes = ChunkBytes(*first);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        tremolo->SetProperty(&s.op(), kLongChunkTremoloValue, 4);
        s.op().FinishOperation();
    });
    EXPECT_EQ(tremolo->GetNum(), 4);
    EXPECT_EQ(ChunkBytes(*first), stemBytes);
}

} // namespace
} // namespace qn
