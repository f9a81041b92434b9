// Pitch words of any size, as a damaged file may carry them: stem ends,
// letters, MIDI pitches and the drawing of such notes stay within the int
// range (held at its ends) instead of wrapping round.
#include "ChunkTestSupport.h"

#include "Score/IntRange.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace qn {
namespace {

using namespace test;

constexpr int kMiddleLine = 0x88004;

// Replaces the first occurrence of the 32-bit word `from` after the start
// of the record of the type and identifier.
bool PatchWordInRecord(std::vector<char>& bytes, uint32_t type, uint32_t id, uint32_t from, uint32_t to)
{
    const std::vector<char> code = U32(type);
    const std::vector<char> ident = U32(id);
    const std::vector<char> old = U32(from);
    const std::vector<char> word = U32(to);
    for (std::size_t i = 0; i + 10 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], code.data(), 4) != 0 || std::memcmp(&bytes[i + 6], ident.data(), 4) != 0)
            continue;
        for (std::size_t j = i + 10; j + 4 <= bytes.size(); ++j)
            if (std::memcmp(&bytes[j], old.data(), 4) == 0) {
                std::memcpy(&bytes[j], word.data(), 4);
                return true;
            }
    }
    return false;
}

TEST(DamagedPitch, StemEndsAreHeldAtTheEndsOfTheIntRange)
{
    struct Case
    {
        const char* name;
        int pitch;
        int height;
        ENF_DURATION value;
        int upEnd;
        int downEnd;
    };
    const Case cases[] = {
        {"highest word, stem up", INT_MAX, 1792, kEighth, INT_MAX, INT_MAX},
        {"highest word, stem down", INT_MAX, -1792, kEighth, INT_MAX, INT_MAX},
        {"lowest word, stem up", INT_MIN, 1792, kEighth, INT_MIN, INT_MIN},
        {"lowest word, stem down", INT_MIN, -1792, kEighth, INT_MIN, INT_MIN},
        {"a word that just wraps", 0x800000, 1792, kQuarter, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 1000), 0, c.value);
        stem->SetStemHeightDirect(c.height);
        s.AddNote(stem, c.pitch);
        EXPECT_EQ(stem->GetUpEnd(false), c.upEnd);
        EXPECT_EQ(stem->GetUpEnd(true), c.upEnd);
        EXPECT_EQ(stem->GetDownEnd(false), c.downEnd);
        EXPECT_EQ(stem->GetDownEnd(true), c.downEnd);
        EXPECT_EQ(stem->GetEndPitchExNormal(), c.height > 0 ? c.upEnd : c.downEnd);
        if (c.value == kEighth) {
            // One flag: 6 steps from the stem end on the far side.
            EXPECT_EQ(stem->GetUpFlagEnd(), c.height > 0 ? c.upEnd : ClampToInt(c.downEnd + 1536LL));
            EXPECT_EQ(stem->GetDownFlagEnd(), c.height > 0 ? ClampToInt(c.upEnd - 1536LL) : c.downEnd);
        }
    }
}

TEST(DamagedPitch, LettersAndMidiPitchesDoNotWrap)
{
    ChunkScore s;
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 1000), 0);
    CNoteChunk* low = s.AddNote(stem, INT_MIN);
    CNoteChunk* high = s.AddNote(stem, INT_MAX);
    s.Settle();
    const CClefChunk* clef = stem->GetVe()->GetClef();
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetLetterPitchForStaffPitch(INT_MIN), INT_MIN);
    EXPECT_EQ(clef->GetLetterPitchForStaffPitch(INT_MAX), INT_MAX - clef->GetC5Pitch(clef->GetClefType()) + 35);
    EXPECT_EQ(clef->GetStaffPitchForLetterPitch(0, INT_MAX), INT_MAX);
    EXPECT_EQ(clef->GetStaffPitchForLetterPitch(0, INT_MIN), INT_MIN);
    // A letter below the table sounds as nothing; one far above is held
    // at the top of the range.
    EXPECT_EQ(low->GetMidiPitch(true), 0);
    EXPECT_EQ(high->GetMidiPitch(true), INT_MAX);
    EXPECT_EQ(stem->GetMiddlePitch(), 0);
}

TEST(DamagedPitch, AScoreWithExtremePitchWordsLoadsLaysOutAndDraws)
{
    CStaffRectPool pool;  // outlives the chunks, which leave it as they go
    ChunkScore built;
    CStemChunk* stem = built.AddStem(built.AddEvent(built.measure(), 1000), 0, kEighth);
    CNoteChunk* a = built.AddNote(stem, kMiddleLine);
    CNoteChunk* b = built.AddNote(stem, kMiddleLine + 2, kAccidentalSharp);
    built.Settle();
    NameStaves(built.score());
    std::vector<char> bytes = SaveBytes(built.score());
    ASSERT_TRUE(PatchWordInRecord(bytes, CNoteChunk::kType, a->GetID(), kMiddleLine, 0x80000000u));
    ASSERT_TRUE(PatchWordInRecord(bytes, CNoteChunk::kType, b->GetID(), kMiddleLine + 2, 0x7FFFFFFFu));

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CScore& score = *doc.GetScore();
    score.SetupClefsAndSignatures();
    score.RearrangePages(score.GetPart(0));
    CMeasure* measure = score.GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
    CStemChunk* loaded = nullptr;
    for (CVerticalEventChunk* event : measure->GetVerticalEvents())
        if (CDurationChunk* chunk = event->GetVoiceChunk(0))
            loaded = dynamic_cast<CStemChunk*>(chunk);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetNotesCount(), 2);
    EXPECT_EQ(loaded->GetHiPitch(), INT_MAX);
    EXPECT_EQ(loaded->GetLoPitch(), INT_MIN);
    EXPECT_EQ(loaded->GetUpEnd(false), INT_MAX);
    EXPECT_EQ(loaded->GetDownEnd(false), INT_MIN);

    // Hit rectangles and drawing of the stem and its heads.
    CENFStaff line;
    line.m_nLineDistance = 609;
    const int eventRect = pool.TakeFree();
    CVerticalEventChunk* event = loaded->GetVe();
    pool.Get(eventRect)->Set(event, 0, kMiddleLine * 256, 0, kMiddleLine * 256, 0);
    pool.Get(eventRect)->m_pStaff = &line;
    event->AddRect(&pool, eventRect);
    std::vector<int> list;
    loaded->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(pool.Get(list[0])->m_nTop, INT_MAX);
    EXPECT_EQ(pool.Get(list[0])->m_nBottom, INT_MIN);
    // The heads' and the accidental's rectangles are held at the ends of
    // the range as well: none of them is turned upside down.
    ASSERT_GE(list.size(), 4u);
    for (int index : list)
        EXPECT_GE(pool.Get(index)->m_nTop, pool.Get(index)->m_nBottom) << "rectangle " << index;
    RecordingDC dc;
    loaded->Draw(&dc, nullptr, 0, true);
    event->DrawLedgerLines(&dc, 0);
    EXPECT_FALSE(dc.calls.empty());
    // It saves again as it was loaded.
    EXPECT_EQ(SaveBytes(score).size(), bytes.size());
}

} // namespace
} // namespace qn
