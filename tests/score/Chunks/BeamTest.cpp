// Beams: the line from the stems, partial beams, one piece per measure,
// the ends' band, the record and its connection from a file, drawing
// calls, and the undoable flip, break, join, removal and end changes.
#include "ChunkTestSupport.h"

#include "Score/Records/ScoreObjectFactory.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Operations/BeamOperations.h"
#include "Score/Operations/SpanningOperations.h"
#include "Undo/Operation.h"
#include "Score/Structure/Staff.h"

#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Pitch words on the own staff of a treble clef.
constexpr int kC5 = 0x88005;
constexpr int kE5 = 0x88007;
constexpr int kG5 = 0x88009;
constexpr int kE6 = 0x8800E;
constexpr int kD4 = 0x87FFF;

// A score of one staff with builders of beamed stems.
class BeamScore : public ChunkScore
{
public:
    explicit BeamScore(int systems = 1) : ChunkScore(systems) {}

    CStaff* staff() { return measure()->GetStaff(); }

    // A stem of one note at the position of the system's measure.
    CStemChunk* Stem(int system, int position, ENF_DURATION value, int pitch, int height = 1792)
    {
        CStemChunk* stem = AddStem(AddEvent(measure(system), position), 0, value);
        stem->SetStemHeightDirect(height);
        AddNote(stem, pitch);
        return stem;
    }

    // A beam made directly over the stems.
    CBeamChunkData* Beam(const std::vector<CStemChunk*>& stems)
    {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, staff());
        for (CStemChunk* stem : stems)
            beam->AssociateDirect(stem);
        return beam;
    }
};

TEST(Beam, LineStartsAtTheStemsOwnEndsAndClearsInnerNotes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<ENF_DURATION, int>> stems;
        int height;
        int left, right;
    };
    const Case cases[] = {
        // Up stems of 7 steps: the ends of C5 and G5, the left one raised
        // to keep 5 steps above the G5.
        {"C5 G5 up", {{kEighth, kC5}, {kEighth, kG5}}, 1792, (kG5 << 8) + 1280, (kG5 << 8) + 1792},
        {"C5 E5 up", {{kEighth, kC5}, {kEighth, kE5}}, 1792, (kC5 << 8) + 1792, (kE5 << 8) + 1792},
        // An inner E6 raises both ends to 5 steps above it: horizontal.
        {"C5 E6 G5 up", {{kEighth, kC5}, {k16th, kE6}, {kEighth, kG5}}, 1792, (kE6 << 8) + 1280, (kE6 << 8) + 1280},
        // Below the notes: the lowest inner note pushes the ends down.
        {"G5 D4 C5 down", {{kEighth, kG5}, {k16th, kD4}, {kEighth, kC5}}, -1792, (kD4 << 8) - 1280,
         (kD4 << 8) - 1280},
        {"G5 C5 down", {{kEighth, kG5}, {kEighth, kC5}}, -1792, (kC5 << 8) - 1280, (kC5 << 8) - 1792},
        {"G5 E5 down", {{kEighth, kG5}, {kEighth, kE5}}, -1792, (kG5 << 8) - 1792, (kE5 << 8) - 1792},
    };
    for (const Case& c : cases) {
        BeamScore s;
        std::vector<CStemChunk*> stems;
        int position = 4096;
        for (const auto& [value, pitch] : c.stems) {
            stems.push_back(s.Stem(0, position, value, pitch, c.height));
            position += 4096;
        }
        CBeamChunkData* beam = s.Beam(stems);
        beam->GetPitchesFromStems(nullptr);
        EXPECT_EQ(beam->GetLeftPitchEx(), c.left) << c.name;
        EXPECT_EQ(beam->GetRightPitchEx(), c.right) << c.name;
        EXPECT_EQ(beam->IsInverted(), c.height < 0) << c.name;
        // Every stem reaches a horizontal line.
        if (c.left == c.right)
            for (CStemChunk* stem : stems) {
                const int base = (stem->IsStemDown() ? stem->GetLoPitch() : stem->GetHiPitch()) << 8;
                EXPECT_EQ(base + stem->GetHeight(), c.left) << c.name;
            }
    }
}

TEST(Beam, LastStemPointingTheOtherWayIsFlippedFirst)
{
    BeamScore s;
    CStemChunk* first = s.Stem(0, 4096, kEighth, kC5, 1792);
    CStemChunk* last = s.Stem(0, 8192, kEighth, kG5, -1792);
    CBeamChunkData* beam = s.Beam({first, last});
    beam->GetPitchesFromStems(nullptr);
    EXPECT_EQ(last->GetStemHeight(), 1792);
    EXPECT_EQ(beam->GetRightPitchEx(), (kG5 << 8) + 1792);
}

TEST(Beam, EndsStayInOneBand)
{
    CBeamChunkData beam(7);
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x8801000);
    EXPECT_EQ(beam.GetRightPitchEx(), 0x8801000);
    // The left end in the staff above takes the right end along.
    beam.SetLeftPitchExDirect(0x20800500);
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x20800500);
    EXPECT_EQ(beam.GetRightPitchEx(), 0x20801000);
    // And the right end into the staff below takes the left one.
    beam.SetRightPitchExDirect(0x01800300);
    EXPECT_EQ(beam.GetRightPitchEx(), 0x01800300);
    EXPECT_EQ(beam.GetLeftPitchEx(), 0x01800500);
}

TEST(Beam, StemsJoinOnceAndRestsNever)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 8192, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 4096, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b, a});
    // Kept in score order, each once.
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{b, a}));
    EXPECT_TRUE(beam->IsFirstStem(b));
    EXPECT_TRUE(b->IsFirstInBeam());
    EXPECT_EQ(beam->GetNextStem(b), a);
    EXPECT_EQ(beam->GetPrevStem(b), nullptr);
    EXPECT_EQ(beam->GetNextStem(a), nullptr);
    // A stem in a beam does not join another one.
    CBeamChunkData* other = CBeamChunkData::CreateBeam(nullptr, s.staff());
    EXPECT_FALSE(other->AssociateDirect(a));
    EXPECT_FALSE(a->SetBeam(other));
    EXPECT_EQ(a->GetBeam(), beam);
    EXPECT_EQ(other->GetNumStems(), 0);
    // A rest is never beamed, from either side.
    auto* rest = new CRestChunk(s.NewID(), kEighth, 0);
    rest->SetVoice(1);
    ASSERT_TRUE(rest->InsertSelfToVE(a->GetVe()));
    EXPECT_FALSE(beam->AssociateDirect(rest));
    EXPECT_FALSE(rest->SetBeam(beam));
    EXPECT_EQ(rest->GetBeam(), nullptr);
    EXPECT_EQ(beam->GetNumStems(), 2);
    // Empty beams answer the defaults.
    EXPECT_EQ(other->GetVoice(), -1);
    EXPECT_TRUE(other->IsHidden());
    EXPECT_FALSE(other->IsInverted());
    EXPECT_FALSE(other->IsComplete());
    EXPECT_TRUE(beam->IsComplete());
    other->GetPitchesFromStems(nullptr);
    EXPECT_EQ(other->GetLeftPitchEx(), CBeamChunkData::kInitialEnd);
}

TEST(Beam, OnePiecePerMeasureAndAContinuousLine)
{
    BeamScore s(3);
    CStemChunk* first = s.Stem(0, 24576, kEighth, kC5);
    CStemChunk* last = s.Stem(2, 8192, kEighth, kC5);
    CBeamChunkData* beam = s.Beam({last, first});
    ASSERT_EQ(beam->GetNumPieces(), 3);
    EXPECT_TRUE(beam->IsCrossMeasureBeam());
    for (int i = 0; i < 3; ++i) {
        CBeamChunk* piece = beam->GetPiece(i);
        EXPECT_EQ(piece->GetMeasure(), s.measure(i)) << i;
        EXPECT_EQ(piece->GetType(), CBeamChunk::kType);
        EXPECT_EQ(piece->GetImportantID(), beam->GetID());
    }
    EXPECT_EQ(beam->GetPiece(0)->GetStems(), (std::vector<CDurationChunk*>{first}));
    EXPECT_TRUE(beam->GetPiece(1)->GetStems().empty());
    EXPECT_EQ(beam->GetPiece(2)->GetStems(), (std::vector<CDurationChunk*>{last}));
    EXPECT_EQ(first->GetBeamPiece(), beam->GetPiece(0));
    EXPECT_EQ(beam->GetPrevStem(beam->GetPiece(1)), first);
    EXPECT_EQ(beam->GetNextStem(beam->GetPiece(1)), last);

    // Extents: from the first stem to the last, lengths before and after.
    const int width = s.measure(0)->GetCurrentWidth();
    const int x1 = first->GetCurrentPos(-1);
    const int x3 = last->GetCurrentPos(-1);
    EXPECT_EQ(beam->GetPiece(0)->GetBeginX(), x1);
    EXPECT_EQ(beam->GetPiece(0)->GetEndX(), width);
    EXPECT_EQ(beam->GetPiece(1)->GetPrevLength(), width - x1);
    EXPECT_EQ(beam->GetPiece(2)->GetPrevLength(), 2 * width - x1);
    EXPECT_EQ(beam->GetPiece(2)->GetEndX(), x3);
    EXPECT_EQ(beam->GetTotalWidth(), 2 * width - x1 + x3);
    EXPECT_EQ(beam->GetPiece(0)->GetNextLength(), width + x3);

    // A sloped line: the last stem's beam end lies on the right end.
    beam->SetLeftPitchExDirect(kC5 * 256 + 1792);
    beam->SetRightPitchExDirect(kC5 * 256 + 1792 + 2560);
    beam->RecalculateSelf();
    EXPECT_EQ((kC5 << 8) + first->GetHeight(), beam->GetLeftPitchEx());
    EXPECT_EQ((kC5 << 8) + last->GetHeight(), beam->GetRightPitchEx());

    // A stem leaving the last measure drops the pieces after the new last.
    beam->DeassociateDirect(last);
    EXPECT_EQ(beam->GetNumPieces(), 1);
    EXPECT_EQ(last->GetBeam(), nullptr);
    EXPECT_EQ(last->GetBeamPiece(), nullptr);
    EXPECT_TRUE(s.measure(2)->FindChunkByID(beam->GetID()) == nullptr);
}

TEST(Beam, StemsOnTheFarSideReachThroughTheStack)
{
    BeamScore s;
    CStemChunk* first = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* high = s.Stem(0, 8192, k16th, kE6 + 4);
    CStemChunk* last = s.Stem(0, 12288, kEighth, kC5);
    CBeamChunkData* beam = s.Beam({first, high, last});
    // A horizontal line below the high note: that stem points down to it
    // and reaches through the stack of a 16th (562).
    beam->SetLeftPitchExDirect((kE5 << 8) + 1792);
    beam->SetRightPitchExDirect((kE5 << 8) + 1792);
    beam->RecalculateSelf();
    EXPECT_FALSE(first->IsStemDown());
    EXPECT_EQ(first->GetHeight(), (kE5 << 8) + 1792 - (kC5 << 8));
    EXPECT_TRUE(high->IsStemDown());
    EXPECT_EQ(high->GetHeight(), (kE5 << 8) + 1792 - ((kE6 + 4) << 8) - 562);
}

// Beam counts of the stems of one piece: (left, right) per stem.
TEST(Beam, PartialBeamsPointToTheirSide)
{
    struct Case
    {
        const char* name;
        std::vector<ENF_DURATION> values;
        std::vector<int> directions;  // partial-beam direction per stem
        std::vector<std::pair<int, int>> counts;
    };
    const Case cases[] = {
        {"eighth 16th eighth", {kEighth, k16th, kEighth}, {1, 1, 1}, {{0, 1}, {1, 2}, {1, 0}}},
        {"its partial to the left", {kEighth, k16th, kEighth}, {1, 0, 1}, {{0, 1}, {2, 1}, {1, 0}}},
        {"dotted eighth and 16th", {kEighth, k16th}, {1, 1}, {{0, 1}, {2, 0}}},
        {"16th and dotted eighth", {k16th, kEighth}, {0, 1}, {{0, 2}, {1, 0}}},
        {"16ths", {k16th, k16th, k16th}, {1, 1, 1}, {{0, 2}, {2, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        BeamScore s;
        std::vector<CStemChunk*> stems;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            stems.push_back(s.Stem(0, 4096 * static_cast<int>(i + 1), c.values[i], kC5));
            stems.back()->SetParamDirect(kStemParamPartialBeam, c.directions[i]);
        }
        CBeamChunkData* beam = s.Beam(stems);
        const auto& records = beam->GetPiece(0)->GetDrawingRecords();
        ASSERT_EQ(records.size(), c.values.size() + 2) << c.name;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(records[i + 1].left, c.counts[i].first) << c.name << " stem " << i;
            EXPECT_EQ(records[i + 1].right, c.counts[i].second) << c.name << " stem " << i;
            EXPECT_EQ(records[i + 1].x, stems[i]->GetCurrentPos(-1)) << c.name;
        }
    }
}

TEST(Beam, DrawsBeamsAndPartialBeamsBetweenItsStems)
{
    CStaffRectPool pool;  // before the score: the chunks forget it when it goes
    CStaffRectPool stemPool;
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, k16th, kC5);
    CStemChunk* c = s.Stem(0, 12288, kEighth, kC5);
    CBeamChunkData* beam = s.Beam({a, b, c});
    beam->SetLeftPitchExDirect(0x8801000);
    beam->SetRightPitchExDirect(0x8801200);
    beam->RecalculateSelf();
    CBeamChunk* piece = beam->GetPiece(0);
    std::vector<int> list;
    piece->CalculateChunkRectangles(&pool, 100, 0, list, 0);
    ASSERT_EQ(list.size(), 1u);
    CStaffRect* rect = pool.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 100 + a->GetCurrentPos(-1));
    EXPECT_EQ(rect->m_nRight, 100 + c->GetCurrentPos(-1));
    EXPECT_EQ(rect->m_nBottom, 0x800C00);
    EXPECT_EQ(rect->m_nTop, 0x800E00);

    RecordingDC dc;
    piece->Draw(&dc, rect, 0, true);
    const int total = beam->GetTotalWidth();
    const int xa = 100 + a->GetCurrentPos(-1);
    const int xb = 100 + b->GetCurrentPos(-1);
    const int xc = 100 + c->GetCurrentPos(-1);
    const int e = s.measure()->GetLineDistance() * 9 / 8;
    auto call = [&](int count, int from, int to, int start = 0x8801000) {
        return "beam " + std::to_string(count) + " " + std::to_string(total) + " 512 " + std::to_string(xa) + " " +
               std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(start) + " 0 0";
    };
    EXPECT_EQ(dc.calls, (std::vector<std::string>{
                            "colour 0 0",
                            call(1, xa, xb),
                            call(1, xb, xc),
                            // the 16th's partial beam, to the right, one level toward the notes
                            call(1, xb, xb + e, 0x8801000 - 375),
                            "restore",
                        }));

    // A beamed stem draws without flags.
    RecordingDC stemDc;
    const int eventRect = stemPool.TakeFree();
    stemPool.Get(eventRect)->Set(a->GetVe(), 0, 0, 0, 0, 0);
    a->GetVe()->AddRect(&stemPool, eventRect);
    std::vector<int> stemRects;
    a->CalculateChunkRectangles(&stemPool, eventRect, 609, 0, stemRects);
    ASSERT_FALSE(stemRects.empty());
    a->Draw(&stemDc, stemPool.Get(stemRects[0]), 0, false);
    ASSERT_GE(stemDc.calls.size(), 2u);
    EXPECT_EQ(stemDc.calls[1].rfind("stem ", 0), 0u);
    EXPECT_EQ(stemDc.calls[1].substr(stemDc.calls[1].size() - 2), " 1");
}

// The beams a piece draws, one word per beam level and stretch: "L:a-b"
// joins stems a and b on level L (0 at the line, counting toward the
// notes), "L:a>" is a partial beam right of stem a, "L:<a" one left of it.
std::vector<std::string> BeamLevels(const RecordingDC& dc, const std::vector<CStemChunk*>& stems, int origin,
                                    int leftEnd, bool inverted, int partial)
{
    std::vector<std::string> words;
    const auto stemAt = [&](int x) {
        for (std::size_t i = 0; i < stems.size(); ++i)
            if (origin + stems[i]->GetCurrentPos(-1) == x)
                return static_cast<int>(i);
        return -1;
    };
    for (const std::string& call : dc.calls) {
        if (call.rfind("beam ", 0) != 0)
            continue;
        std::istringstream in(call.substr(5));
        int count, total, slope, xOrigin, from, to, start;
        in >> count >> total >> slope >> xOrigin >> from >> to >> start;
        const int level = (start - leftEnd) / CScoreDC::BeamLevelOffset(1, inverted, false);
        std::string stretch;
        if (stemAt(from) >= 0 && stemAt(to) >= 0)
            stretch = std::to_string(stemAt(from)) + "-" + std::to_string(stemAt(to));
        else if (stemAt(from) >= 0 && stemAt(from + partial) < 0 && to == from + partial)
            stretch = std::to_string(stemAt(from)) + ">";
        else if (stemAt(to) >= 0 && from == to - partial)
            stretch = "<" + std::to_string(stemAt(to));
        else
            stretch = "?" + std::to_string(from) + "-" + std::to_string(to);
        for (int i = 0; i < count; ++i)
            words.push_back(std::to_string(level + i) + ":" + stretch);
    }
    std::sort(words.begin(), words.end());
    return words;
}

TEST(Beam, EveryValueBelowAnEighthDrawsItsLevelsAndItsPartialBeamOnItsSide)
{
    struct Case
    {
        const char* name;
        std::vector<ENF_DURATION> values;
        std::vector<int> directions;  // partial-beam direction per stem
        bool down;
        std::vector<std::string> levels;
    };
    const Case cases[] = {
        {"dotted eighth, 16th, eighth", {kEighth, k16th, kEighth}, {1, 1, 1}, false, {"0:0-1", "0:1-2", "1:1>"}},
        {"its partial to the left", {kEighth, k16th, kEighth}, {1, 0, 1}, false, {"0:0-1", "0:1-2", "1:<1"}},
        {"below the notes", {kEighth, k16th, kEighth}, {1, 1, 1}, true, {"0:0-1", "0:1-2", "1:1>"}},
        {"dotted eighth and 16th", {kEighth, k16th}, {1, 1}, false, {"0:0-1", "1:<1"}},
        {"16th and dotted eighth", {k16th, kEighth}, {1, 1}, false, {"0:0-1", "1:0>"}},
        {"four 16ths", {k16th, k16th, k16th, k16th}, {1, 1, 1, 1}, false,
         {"0:0-1", "0:1-2", "0:2-3", "1:0-1", "1:1-2", "1:2-3"}},
        {"eighth, two 16ths, eighth", {kEighth, k16th, k16th, kEighth}, {1, 1, 1, 1}, false,
         {"0:0-1", "0:1-2", "0:2-3", "1:1-2"}},
        // Only the 32nd's third level is its own: the second joins the 16th.
        {"16th, 32nd, eighth", {k16th, k32nd, kEighth}, {1, 1, 1}, false, {"0:0-1", "0:1-2", "1:0-1", "2:1>"}},
        {"32nd after a double-dotted eighth", {kEighth, k32nd}, {1, 1}, true, {"0:0-1", "1:<1", "2:<1"}},
    };
    for (const Case& c : cases) {
        CStaffRectPool pool;
        BeamScore s;
        std::vector<CStemChunk*> stems;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            stems.push_back(s.Stem(0, 4096 * static_cast<int>(i + 1), c.values[i], kC5, c.down ? -1792 : 1792));
            stems.back()->SetParamDirect(kStemParamPartialBeam, c.directions[i]);
        }
        CBeamChunkData* beam = s.Beam(stems);
        beam->GetPitchesFromStems(nullptr);
        ASSERT_EQ(beam->IsInverted(), c.down) << c.name;
        CBeamChunk* piece = beam->GetPiece(0);
        std::vector<int> list;
        piece->CalculateChunkRectangles(&pool, 100, 0, list, 0);
        ASSERT_EQ(list.size(), 1u) << c.name;
        RecordingDC dc;
        piece->Draw(&dc, pool.Get(list[0]), 0, true);
        const int partial = s.measure()->GetLineDistance() * 9 / 8;
        EXPECT_EQ(BeamLevels(dc, stems, 100, beam->GetLeftPitchEx(), c.down, partial), c.levels) << c.name;
    }
}

TEST(Beam, GraceBeamsAreSmallWithShortPartialBeams)
{
    CStaffRectPool pool;
    BeamScore s;
    std::vector<CStemChunk*> stems;
    for (int i = 1; i <= 2; ++i) {
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 4096 * i);
        event->SetGraceTypeDirect(kGraceAppoggiatura);
        stems.push_back(s.AddStem(event, 0, i == 1 ? kEighth : k16th));
        s.AddNote(stems.back(), kC5);
    }
    CBeamChunkData* beam = s.Beam(stems);
    EXPECT_TRUE(beam->IsGrace());
    std::vector<int> list;
    beam->GetPiece(0)->CalculateChunkRectangles(&pool, 0, 0, list, 0);
    RecordingDC dc;
    beam->GetPiece(0)->Draw(&dc, pool.Get(list[0]), 0, true);
    const int e = s.measure()->GetLineDistance() * 9 / 16;
    const int x2 = stems[1]->GetCurrentPos(-1);
    // One shared beam, then the last 16th's partial beam pointing left.
    ASSERT_EQ(dc.calls.size(), 4u);
    EXPECT_EQ(dc.calls[1].substr(dc.calls[1].size() - 4), " 0 1");
    const std::string partial = dc.calls[2];
    EXPECT_EQ(partial.rfind("beam 1 ", 0), 0u) << partial;
    EXPECT_NE(partial.find(" " + std::to_string(x2 - e) + " " + std::to_string(x2) + " "), std::string::npos) << partial;
}

TEST(Beam, AMeasureWithoutStemsIsCrossedWhole)
{
    CStaffRectPool pool;
    BeamScore s(3);
    CBeamChunkData* beam = s.Beam({s.Stem(0, 24576, k16th, kC5), s.Stem(2, 8192, kEighth, kC5)});
    CBeamChunk* middle = beam->GetPiece(1);
    std::vector<int> list;
    middle->CalculateChunkRectangles(&pool, 0, 0, list, 0);
    RecordingDC dc;
    middle->Draw(&dc, pool.Get(list[0]), 0, true);
    ASSERT_EQ(dc.calls.size(), 3u);
    // One beam: the 16th before shares one line with the eighth after.
    EXPECT_EQ(dc.calls[1].rfind("beam 1 ", 0), 0u) << dc.calls[1];
}

TEST(Beam, EndHandlesOnTheFirstAndLastPieces)
{
    CStaffRectPool rects;
    CEditShapePointPool handles;
    BeamScore s(2);
    CBeamChunkData* beam = s.Beam({s.Stem(0, 16384, kEighth, kC5), s.Stem(1, 8192, kEighth, kC5)});
    std::vector<int> list;
    for (int i = 0; i < 2; ++i) {
        std::vector<int> own;
        beam->GetPiece(i)->CalculateChunkRectangles(&rects, 0, 0, own, 0);
        beam->GetPiece(i)->CreateEditShapePoints(&handles, list, rects.Get(own[0]));
    }
    ASSERT_EQ(list.size(), 2u);
    CEditShapePoint* left = handles.Get(list[0]);
    CEditShapePoint* right = handles.Get(list[1]);
    EXPECT_EQ(left->GetSubIndex(), CBeamChunk::kHandleLeftEnd);
    EXPECT_EQ(left->GetChunk(), beam->GetPiece(0));
    EXPECT_EQ(right->GetSubIndex(), CBeamChunk::kHandleRightEnd);
    EXPECT_EQ(right->GetChunk(), beam->GetPiece(1));
    beam->GetPiece(1)->RealizeMoveTo(right, 0, 0x8801400, nullptr);
    EXPECT_EQ(beam->GetRightPitchEx(), 0x8801400);
    beam->GetPiece(0)->RealizeMoveTo(left, 0, 0x8800800, nullptr);
    EXPECT_EQ(beam->GetLeftPitchEx(), 0x8800800);
}

// ---------------------------------------------------------------------------
// The record

TEST(Beam, RecordHoldsTheSpanningFieldsStemsAndEnds)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b});
    beam->SetLeftPitchExDirect(0x8801100);
    beam->SetRightPitchExDirect(0x8801500);
    CENFSaver saver{CString()};
    beam->Save(saver);
    const std::vector<char> expected = Record("bea-", beam->GetID(),
                                              Concat({
                                                  U32(s.staff()->GetID()),  // staff
                                                  U32(0), U32(0),           // no begin or end marker
                                                  U8(0),                    // not hidden
                                                  IdList({a->GetID(), b->GetID()}),  // stems in order
                                                  I32(0x8801100),           // left end
                                                  I32(0x8801500),           // right end
                                              }));
    EXPECT_EQ(std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength()), expected);

    // A beamed stem names its beam after its notes.
    const std::vector<char> stem = ChunkBytes(*a);
    const std::vector<char> tail = Concat({U16(1), U32(beam->GetID())});
    const std::vector<char> own(stem.begin(), stem.begin() + static_cast<long>(stem.size() - ChunkBytes(*a->GetFirstNote()).size()));
    ASSERT_GE(own.size(), tail.size());
    EXPECT_EQ(std::vector<char>(own.end() - static_cast<long>(tail.size()), own.end()), tail);
}

// A list of identifiers as records hold it: a 2-byte count, 4 bytes each.
std::vector<char> Ids(const std::vector<uint32_t>& ids)
{
    std::vector<char> bytes = U16(static_cast<unsigned>(ids.size()));
    for (uint32_t id : ids) {
        const std::vector<char> one = U32(id);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// The record of a beam on staff 1 with the stems.
std::vector<char> BeamRecord(uint32_t id, std::vector<uint32_t> stems)
{
    return Record("bea-", id,
                  Concat({U32(1),                  // staff
                          U32(0), U32(0), U8(0),   // markers, hidden
                          Ids(stems),              // stems
                          I32(0x8800C00),          // left end
                          I32(0x20801000)}));      // right end (read as stored)
}

// A stem record of an eighth of the version, naming the long symbols.
std::vector<char> StemRecord(uint32_t id, unsigned short version, std::vector<uint32_t> longs)
{
    return Record("stem", id,
                  Concat({U32(0), U8(0), U8(0xFF), U16(kEighth), U8(0), U8(0), U8(0), U8(50), U8(0), U16(0xFFFF),
                          version >= 517 ? Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 15, 50, 30, 8, 8})
                                         : Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 15, 50, 30}),  // articulations
                          I32(1792),                                                   // height
                          version >= 519 ? U8(1) : std::vector<char>{},               // partial beam
                          IdList({}),                                                  // notes
                          Ids(longs)}));                                            // beam
}

TEST(Beam, LoadsItsStemsOnlyWhereTheStemNamesIt)
{
    for (unsigned short version : {586, 512}) {
        SCOPED_TRACE(version);
        CBeamChunkData beam(20);
        CBeamChunkData other(21);
        auto reader = Reader(BeamRecord(20, {11, 11, 12, 13, 14}), version);
        LoadRecord(beam, *reader);
        auto otherReader = Reader(BeamRecord(21, {12}), version);
        LoadRecord(other, *otherReader);
        EXPECT_EQ(beam.GetLeftPitchEx(), 0x8800C00);
        EXPECT_EQ(beam.GetRightPitchEx(), 0x20801000);

        CStemChunk s11(11, kQuarter, 0);
        CStemChunk s12(12, kQuarter, 0);
        CStemChunk s14(14, kQuarter, 0);
        auto r11 = Reader(StemRecord(11, version, {20}), version);
        LoadRecord(s11, *r11);
        auto r12 = Reader(StemRecord(12, version, {20, 21}), version);
        LoadRecord(s12, *r12);
        // 14 names no beam: the beam's list alone does not take it.
        auto r14 = Reader(StemRecord(14, version, {}), version);
        LoadRecord(s14, *r14);
        CRestChunk rest(13, kEighth, 0);

        CScoreObject::IDMap map{{11, &s11}, {12, &s12}, {13, &rest}, {14, &s14}, {20, &beam}, {21, &other}};
        for (CScoreObject* object : std::vector<CScoreObject*>{&s11, &s12, &s14, &rest, &beam, &other})
            object->ConnectSelf(map);
        EXPECT_EQ(beam.GetStems(), (std::vector<CDurationChunk*>{&s11, &s12}));
        EXPECT_EQ(other.GetNumStems(), 0);
        EXPECT_EQ(s11.GetBeam(), &beam);
        EXPECT_EQ(s12.GetBeam(), &beam);
        EXPECT_EQ(s14.GetBeam(), nullptr);
        EXPECT_EQ(rest.GetBeam(), nullptr);
    }
}

TEST(Beam, ScoreWithABeamAcrossABarlineSavesAndLoadsAgain)
{
    BeamScore s(2);
    CBeamChunkData* beam = s.Beam({s.Stem(0, 24576, kEighth, kC5), s.Stem(1, 8192, kEighth, kG5)});
    beam->GetPitchesFromStems(nullptr);
    NameStaves(s.score());
    const std::vector<char> bytes = SaveBytes(s.score());

    // Loading numbers the objects anew; from then on every save is the same.
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    const std::vector<char> second = SaveBytes(*doc.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, second).loaded);
    const std::vector<char> again = SaveBytes(*third.GetScore());
    EXPECT_TRUE(again == second) << FirstDifference(again, second);
    CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    CMeasure* first = staff->GetMeasure(0);
    CStemChunk* stem = nullptr;
    for (CMeasureChunk* chunk : first->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    CBeamChunkData* loaded = stem->GetBeam();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetNumStems(), 2);
    EXPECT_EQ(loaded->GetNumPieces(), 2);
    EXPECT_EQ(loaded->GetLeftPitchEx(), beam->GetLeftPitchEx());
    EXPECT_EQ(loaded->GetRightPitchEx(), beam->GetRightPitchEx());
    EXPECT_EQ(stem->GetBeamPiece(), loaded->GetPiece(0));
}

TEST(Beam, FileFactoryAndCreationAtomMakeBeams)
{
    std::unique_ptr<CScoreObject> made = CreateScoreObject(CBeamChunkData::kType, 77);
    auto* beam = dynamic_cast<CBeamChunkData*>(made.get());
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetID(), 77u);
    EXPECT_EQ(beam->GetTotalWidth(), -1);
    EXPECT_EQ(beam->GetLeftPitchEx(), CBeamChunkData::kInitialEnd);

    BeamScore s;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44016);
        EXPECT_NE(CBeamChunkData::CreateBeam(&s.op(), s.staff()), nullptr);
        s.op().FinishOperation();
    });
    ASSERT_EQ(s.staff()->GetLongChunks().size(), 1u);
    EXPECT_EQ(s.staff()->GetLongChunks().front()->GetType(), CBeamChunkData::kType);
    // The attaching atom refuses a rest.
    auto* rest = new CRestChunk(s.NewID(), kEighth, 0);
    rest->SetVoice(0);
    ASSERT_TRUE(rest->InsertSelfToVE(s.AddEvent(s.measure(), 100)));
    EXPECT_FALSE(COpLongChunkAssociate::DoIt(s.staff()->GetLongChunks().front(), rest));
    EXPECT_EQ(rest->GetBeam(), nullptr);
}

TEST(Beam, StemsOnTwoStavesRemoveTheBeamAndOneOtherStaffTakesIt)
{
    BeamScore s;
    s.manager().InsertNewStaff(0u, kStaffNormal, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, nullptr);
    CMeasure* lower = s.manager().GetSystemRef(0)->GetMeasure(1);
    ASSERT_NE(lower, nullptr);
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.AddStem(s.AddEvent(lower, 8192), 0, kEighth);
    s.AddNote(b, kC5);
    CStemChunk* c = s.AddStem(s.AddEvent(lower, 12288), 0, kEighth);
    s.AddNote(c, kC5);

    // Both stems below: the beam moves to their staff.
    CBeamChunkData* moved = s.Beam({b, c});
    moved->CorrectStaffAttachment(nullptr);
    EXPECT_EQ(moved->GetStaff(), lower->GetStaff());
    EXPECT_EQ(s.staff()->FindLongChunkByID(moved->GetID()), nullptr);
    EXPECT_EQ(lower->GetStaff()->FindLongChunkByID(moved->GetID()), moved);

    // Spread over two staves: removed, and no pieces were ever made.
    CBeamChunkData* spread = CBeamChunkData::CreateBeam(nullptr, s.staff());
    moved->DeassociateDirect(c);
    spread->AssociateDirect(a);
    spread->AssociateDirect(c);
    EXPECT_EQ(spread->GetNumPieces(), 0);
    const uint32_t id = spread->GetID();
    spread->CorrectStaffAttachment(nullptr);
    EXPECT_EQ(s.staff()->FindLongChunkByID(id), nullptr);
    EXPECT_EQ(a->GetBeam(), nullptr);
    EXPECT_EQ(c->GetBeam(), nullptr);
}

// ---------------------------------------------------------------------------
// Undoable changes

TEST(Beam, FlipUndoesAndRedoes)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b});
    beam->GetPitchesFromStems(nullptr);
    const int left = beam->GetLeftPitchEx();
    const int right = beam->GetRightPitchEx();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44092);
        a->Flip(&s.op(), false);  // the first stem turns the whole beam
        b->Flip(&s.op(), false);  // the others leave it to the first
        s.op().FinishOperation();
    });
    // Each end mirrored about its stem's chord.
    EXPECT_EQ(beam->GetLeftPitchEx(), (kC5 << 9) - left);
    EXPECT_EQ(beam->GetRightPitchEx(), (kG5 << 9) - right);
    EXPECT_EQ(a->GetStemHeight(), -1792);
    EXPECT_EQ(b->GetStemHeight(), -1792);
    EXPECT_TRUE(beam->IsInverted());
}

TEST(Beam, BreakAndJoinUndoAndRedo)
{
    BeamScore s;
    std::vector<CStemChunk*> stems;
    for (int i = 1; i <= 4; ++i)
        stems.push_back(s.Stem(0, 4096 * i, kEighth, kC5 + i));
    CBeamChunkData* beam = s.Beam(stems);
    beam->GetPitchesFromStems(nullptr);

    // Nothing to break at the ends.
    beam->BreakBeamAfterStem(&s.op(), stems[3]);
    beam->BreakBeamBeforeStem(&s.op(), stems[0]);
    EXPECT_EQ(beam->GetNumStems(), 4);

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44016);
        beam->BreakBeamAfterStem(&s.op(), stems[1]);
        s.op().FinishOperation();
    });
    CBeamChunkData* second = stems[2]->GetBeam();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, beam);
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{stems[0], stems[1]}));
    EXPECT_EQ(second->GetStems(), (std::vector<CDurationChunk*>{stems[2], stems[3]}));

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44016);
        stems[0]->GetBeam()->JoinBeamWith(&s.op(), stems[2]->GetBeam());
        s.op().FinishOperation();
    });
    EXPECT_EQ(stems[0]->GetBeam()->GetNumStems(), 4);
    EXPECT_EQ(stems[3]->GetBeam(), stems[0]->GetBeam());
    // Joining a beam with itself does nothing.
    stems[0]->GetBeam()->JoinBeamWith(&s.op(), stems[0]->GetBeam());
    EXPECT_EQ(stems[0]->GetBeam()->GetNumStems(), 4);

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44016);
        stems[0]->GetBeam()->BreakBeamBeforeStem(&s.op(), stems[3]);
        s.op().FinishOperation();
    });
    EXPECT_EQ(stems[3]->GetBeam()->GetNumStems(), 1);
}

TEST(Beam, RemovalUndoesWithItsEnds)
{
    BeamScore s(2);
    CStemChunk* a = s.Stem(0, 24576, kEighth, kC5);
    CStemChunk* b = s.Stem(1, 8192, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b});
    beam->SetLeftPitchExDirect(0x8801700);
    beam->SetRightPitchExDirect(0x8801900);
    const uint32_t id = beam->GetID();
    s.ExpectUndoAndRedo([&] { beam->GetPiece(1)->Remove(&s.op(), nullptr); });
    EXPECT_EQ(a->GetBeam(), nullptr);
    EXPECT_EQ(s.staff()->FindLongChunkByID(id), nullptr);
    EXPECT_TRUE(s.undo().Undo());
    auto* back = dynamic_cast<CBeamChunkData*>(s.staff()->FindLongChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLeftPitchEx(), 0x8801700);
    EXPECT_EQ(back->GetRightPitchEx(), 0x8801900);
    EXPECT_EQ(back->GetStems(), (std::vector<CDurationChunk*>{a, b}));
    EXPECT_EQ(back->GetNumPieces(), 2);
}

TEST(Beam, EndsSetLeftLeftRightInOneActionGiveTwoChildren)
{
    BeamScore s;
    CBeamChunkData* beam = s.Beam({s.Stem(0, 4096, kEighth, kC5), s.Stem(0, 8192, kEighth, kG5)});
    beam->GetPitchesFromStems(nullptr);
    const int left = beam->GetLeftPitchEx();
    const int right = beam->GetRightPitchEx();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44090);
        beam->SetLeftPitchEx(&s.op(), left + 256);
        beam->SetLeftPitchEx(&s.op(), left + 512);
        beam->SetRightPitchEx(&s.op(), right - 256);
        s.op().FinishOperation();
    });
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 2);
    auto* first = dynamic_cast<COpBeamPitchEx*>(action->GetOperation(0));
    auto* second = dynamic_cast<COpBeamPitchEx*>(action->GetOperation(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsLeft());
    EXPECT_EQ(first->GetOldPitchEx(), left);
    EXPECT_EQ(first->GetNewPitchEx(), left + 512);
    EXPECT_FALSE(second->IsLeft());
    EXPECT_EQ(second->GetNewPitchEx(), right - 256);
}

TEST(Beam, EndChangeOfAMissingBeamFails)
{
    BeamScore s;
    CBeamChunkData* beam = s.Beam({s.Stem(0, 4096, kEighth, kC5), s.Stem(0, 8192, kEighth, kG5)});
    COpBeamPitchEx change(beam, true, 0x8801000);
    change.SetDocument(&s.doc);
    beam->Remove(nullptr, nullptr);
    EXPECT_FALSE(change.Execute());
}

TEST(Beam, AMovedStemTakesItsPlaceInTheBeamAndNotesRecalculateIt)
{
    BeamScore s(2);
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, kEighth, kC5);
    CStemChunk* c = s.Stem(0, 12288, kEighth, kC5);
    CBeamChunkData* beam = s.Beam({a, b, c});
    beam->GetPitchesFromStems(nullptr);
    // The first chord's event moves behind the others.
    a->GetVe()->SetLogicalPos(16384);
    a->OnPositionChange();
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{b, c, a}));
    EXPECT_EQ(beam->GetPiece(0)->GetStems(), beam->GetStems());
    // A note added to a beamed stem lets the beam set the stem's length
    // again from the line.
    const int line = beam->GetLeftPitchEx();
    s.AddNote(b, kC5 + 2);
    EXPECT_EQ(((kC5 + 2) << 8) + b->GetHeight(), line);
}

TEST(Beam, AStemThatGoesLeavesItsBeam)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, kEighth, kG5);
    CStemChunk* c = s.Stem(0, 12288, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b, c});
    b->RemoveSelf(true);
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{a, c}));
    EXPECT_EQ(beam->GetPiece(0)->GetStems(), (std::vector<CDurationChunk*>{a, c}));
}

TEST(Beam, UndoingAStemDeletionPutsItBackInItsBeam)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CStemChunk* b = s.Stem(0, 8192, kEighth, kG5);
    CStemChunk* c = s.Stem(0, 12288, kEighth, kG5);
    CBeamChunkData* beam = s.Beam({a, b, c});
    s.Settle();
    const uint32_t id = b->GetID();
    s.ExpectUndoAndRedo([&] { b->Remove(&s.op(), nullptr); });
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{a, c}));
    ASSERT_TRUE(s.undo().Undo());
    const std::vector<CDurationChunk*> stems = beam->GetStems();
    ASSERT_EQ(stems.size(), 3u);
    EXPECT_EQ(stems[1]->GetID(), id);
    EXPECT_EQ(stems[1]->GetBeam(), beam);
}

// Two voices' stems of one moment beamed together keep their order when
// they leave the beam and come back by undo (a system's removal takes
// them out one after the other).
TEST(Beam, StemsOfOneMomentComeBackInTheirOrder)
{
    BeamScore s;
    CStemChunk* a = s.Stem(0, 4096, kEighth, kC5);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 8192);
    CStemChunk* upper = s.AddStem(event, 0, kEighth);
    s.AddNote(upper, kG5);
    CStemChunk* lower = s.AddStem(event, 1, kEighth);
    s.AddNote(lower, kE5);
    CBeamChunkData* beam = s.Beam({a, upper, lower});
    s.Settle();
    ASSERT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{a, upper, lower}));
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44040);
        beam->Deassociate(&s.op(), upper);
        beam->Deassociate(&s.op(), lower);
        s.op().FinishOperation();
    });
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{a, upper, lower}));
}

} // namespace
} // namespace qn
