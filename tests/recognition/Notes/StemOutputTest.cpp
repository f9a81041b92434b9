// A stem's accidentals, dots, dot count and its writing into the page score
// builder.
#include "../AccidentalDrawing.h"
#include "Recognition/Page/LocRemover.h"
#include "../PageScoreTestSupport.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

// A stem up at x 600 of the synthetic stave (lines at rows 100..180) with
// solid heads at the given recognition pitches (128 the bottom line).
CLocStem StemWith(std::vector<int> pitches, bool solid = true)
{
    CLocStem stem(nullptr, true);
    stem.m_rcVertStick = CRect(600, 60, 602, 170);
    stem.m_rcFull = stem.m_rcVertStick;
    stem.m_dirStem = CLocStem::UPPER;
    stem.m_bSolidNotes = solid ? 1 : 0;
    for (int p : pitches) {
        const int y = 180 - (p - 128) * 10;
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_bRecognized = 1;
        n.m_bLeft = 1;
        n.m_bSolid = solid ? 1 : 0;
        n.m_nEMFPitch = p;
        n.m_rcNoteHead = CRect(578, y - 8, 601, y + 9);
        ++stem.m_nNumNotes[CLocStem::LEFT];
    }
    stem.RecalculateNoteRects();
    return stem;
}

// The stems written on the stave.
std::vector<CStemChunk*> Stems(PageFixture& f)
{
    std::vector<CStemChunk*> out;
    for (CVerticalEventChunk* ve : f.creator->GetVesFromCurrentStaff(0))
        for (CDurationChunk* c = ve->GetNextStem(nullptr); c != nullptr; c = ve->GetNextStem(c))
            if (auto* s = dynamic_cast<CStemChunk*>(c))
                out.push_back(s);
    return out;
}

CStemChunk* Write(PageFixture& f, CLocStem& stem, CLocStem::TVertDirection beamEnd = CLocStem::UPPER)
{
    EXPECT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CLocStaveParams params;
    stem.InsertToEMF(*f.creator, 0, params, 0, -1, CLocStem::UPPER, beamEnd, nullptr);
    const std::vector<CStemChunk*> stems = Stems(f);
    return stems.empty() ? nullptr : stems.front();
}

} // namespace

TEST(StemOutput, WrittenDurations)
{
    struct Row
    {
        const char* name;
        bool solid, whole;
        int beamsLeft, beamsRight, flags;
        ENF_DURATION value;
    };
    const Row rows[] = {
        {"half", false, false, 0, 0, 0, kHalf},
        {"whole", false, true, 0, 0, 0, kWhole},
        {"quarter", true, false, 0, 0, 0, kQuarter},
        {"eighth by a flag", true, false, 0, 0, 1, kEighth},
        {"sixteenth by beams", true, false, 2, 1, 0, k16th},
        {"beams win over flags", true, false, 1, 0, 3, kEighth},
        {"128th", true, false, 0, 5, 0, k128th},
        {"never past a 128th (beams)", true, false, 7, 0, 0, k128th},
        {"never past a 128th (flags)", true, false, 0, 0, 40, k128th},
        {"a negative flag count is none", true, false, 0, 0, -3, kQuarter},
    };
    for (const Row& r : rows) {
        CLocStem stem = StemWith({130}, r.solid);
        stem.m_bIsWholeNoteStem = r.whole ? 1 : 0;
        stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT] = r.beamsLeft;
        stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT] = r.beamsRight;
        stem.m_nNumFlags = r.flags;
        EXPECT_EQ(stem.WrittenDuration(CLocStem::UPPER), r.value) << r.name;
    }
}

TEST(StemOutput, ASixteenthWithMoreBeamsOnTheLeft)
{
    PageFixture f({SyntheticStave{}});
    CLocStem stem = StemWith({130, 134});
    stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT] = 2;
    stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT] = 1;
    CStemChunk* s = Write(f, stem);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetDuration(), k16th);
    EXPECT_EQ(s->GetParam(kStemParamPartialBeam), 0);
    EXPECT_EQ(s->GetNotesCount(), 2);
    EXPECT_EQ(stem.m_bInsertedToEMF, 1);
    // Written once only.
    CLocStaveParams params;
    stem.InsertToEMF(*f.creator, 0, params, 0, -1, CLocStem::UPPER, CLocStem::UPPER, nullptr);
    EXPECT_EQ(Stems(f).size(), 1u);
}

TEST(StemOutput, MoreBeamsOnTheRightSetTheBeamSideToOne)
{
    PageFixture f({SyntheticStave{}});
    CLocStem stem = StemWith({130});
    stem.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::RIGHT] = 1;
    CStemChunk* s = Write(f, stem, CLocStem::LOWER);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetDuration(), kEighth);
    EXPECT_EQ(s->GetParam(kStemParamPartialBeam), 1);
}

TEST(StemOutput, AStickWithoutNotesIsNotWritten)
{
    PageFixture f({SyntheticStave{}});
    CLocStem stem = StemWith({});
    EXPECT_EQ(Write(f, stem), nullptr);
    EXPECT_EQ(stem.m_bInsertedToEMF, 0);
}

TEST(StemOutput, NotesPitchesAccidentalsAndDots)
{
    PageFixture f({SyntheticStave{}});
    CLocStem stem = StemWith({130, 133});
    stem.GetLocNote(0).SetAccidental(CRecogRoutines::kSharp, QNRECT{560, 165, 575, 195}, 0);
    stem.m_nNumDots = 1;
    CStemChunk* s = Write(f, stem);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNumDots(), 1);
    std::vector<int> accidentals;
    for (CNoteChunk* n : s->GetNotes().GetList())
        accidentals.push_back(n->GetAccidental());
    ASSERT_EQ(accidentals.size(), 2u);
    // Highest first: 133 without, 130 with its sharp.
    EXPECT_EQ(s->GetHiPitch() & 0xFFFF, (133 + 32640) & 0xFFFF);
    EXPECT_NE(std::find(accidentals.begin(), accidentals.end(), CRecogRoutines::kSharp), accidentals.end());
}

TEST(StemOutput, ArticulationRecord)
{
    struct Row
    {
        int bits;
        CStemArticulation::Field field;
        int placement;
    };
    const Row rows[] = {
        {CLocStem::ART_ACCENT_UP, CStemArticulation::kAccent, -1},
        {CLocStem::ART_ACCENT_DOWN, CStemArticulation::kAccent, 1},
        {CLocStem::ART_INVACCENT_DOWN, CStemArticulation::kSoftAccent, 1},
        {CLocStem::ART_PORTATO_UP, CStemArticulation::kTenuto, -1},
        {CLocStem::ART_STACCATO_UP, CStemArticulation::kStaccato, -1},
        {CLocStem::ART_STACCATO_DOWN, CStemArticulation::kStaccato, 1},
        {CLocStem::ART_STACCATO_UP | CLocStem::ART_STACCATO_DOWN, CStemArticulation::kStaccato, 1},
        {CLocStem::ART_MORDENT_DOWN, CStemArticulation::kMordent, 1},
        {CLocStem::ART_MORDENT2_UP, CStemArticulation::kInvertedMordent, -1},
        {CLocStem::ART_BOWING_1, CStemArticulation::kBowing, -2},
        {CLocStem::ART_BOWING_2, CStemArticulation::kBowing, -1},
    };
    for (const Row& r : rows) {
        CLocStem stem = StemWith({130});
        stem.m_nArticulation = r.bits;
        EXPECT_EQ(stem.ArticulationRecord().GetPlacement(r.field), r.placement) << r.bits;
    }
}

TEST(StemOutput, FermataAndItsRectangle)
{
    PageFixture f({SyntheticStave{}});
    CLocStem stem = StemWith({130});
    stem.m_nArticulation = CLocStem::ART_FERMATA_DOWN;
    stem.m_rcArticulation[3] = CRect(570, 190, 610, 215);
    EXPECT_TRUE(stem.IsFermata(CRect(580, 200, 590, 210)));
    EXPECT_FALSE(stem.IsFermata(CRect(580, 200, 610, 210)));   // right edge outside
    EXPECT_FALSE(stem.IsFermata(CRect(560, 200, 590, 210)));
    CStemChunk* s = Write(f, stem);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetFermata(), 1);
}

TEST(StemOutput, UnifyingDots)
{
    struct Row
    {
        std::vector<int> dots;
        int count;
    };
    const Row rows[] = {
        {{1, 0}, 0},        // equal numbers: the smaller count
        {{1, 1, 0}, 1},
        {{2, 2, 1}, 2},
        {{2, 1, 0}, 0},
        {{3, 3, 2, 2}, 2},
        {{3, 3, 3, 2}, 3},
        {{0}, 0},
    };
    for (const Row& r : rows) {
        std::vector<int> pitches;
        for (size_t i = 0; i < r.dots.size(); ++i)
            pitches.push_back(130 + 2 * static_cast<int>(i));
        CLocStem stem = StemWith(pitches);
        for (size_t i = 0; i < r.dots.size(); ++i)
            if (r.dots[i] > 0)
                stem.GetLocNote(static_cast<int>(i)).SetDots(r.dots[i], CRect(610, 140, 610 + 8 * r.dots[i], 148));
        stem.UnifyDots();
        EXPECT_EQ(stem.m_nNumDots, r.count) << r.dots.size();
        if (r.count > 0) {
            EXPECT_EQ(stem.m_xMaxDots, 610 + 8 * r.count);
            EXPECT_GE(stem.m_rcFull.right, stem.m_xMaxDots);
        }
    }
}

TEST(StemOutput, DotsThatAreAnotherSymbol)
{
    struct Row
    {
        const char* name;
        int dots;
        CRect box, other;
        int left;   // dots left afterwards
    };
    const Row rows[] = {
        {"one dot under a rest", 1, CRect(610, 140, 618, 148), CRect(612, 130, 630, 160), 0},
        {"two dots, the right one covered", 2, CRect(610, 140, 626, 148), CRect(619, 130, 640, 160), 1},
        {"two dots, most covered", 2, CRect(610, 140, 626, 148), CRect(612, 130, 640, 160), 0},
        // A strip of dots covered over its whole width leaves nothing to count.
        {"nothing of height left", 2, CRect(610, 140, 612, 148), CRect(600, 140, 620, 148), 0},
        {"a rest elsewhere", 2, CRect(610, 140, 626, 148), CRect(700, 130, 720, 160), 2},
    };
    for (const Row& r : rows) {
        CLocStem stem = StemWith({130});
        stem.GetLocNote(0).SetDots(r.dots, r.box);
        stem.UnifyDots();
        stem.CorrectDotCollisionWith(r.other);
        EXPECT_EQ(stem.GetLocNote(0).m_nNumDots, r.left) << r.name;
        EXPECT_EQ(stem.m_nNumDots, r.left) << r.name;
    }
    // Without dots nothing changes.
    CLocStem plain = StemWith({130});
    EXPECT_FALSE(plain.CorrectDotCollisionWith(CRect(0, 0, 1000, 1000)));
}

TEST(StemOutput, TheDotIsGivenToTheNearestNoteWithoutDots)
{
    CLocStem stem = StemWith({130, 132});
    // A dot beside the note at 130 (row 160).
    CLocNote* owner = stem.FindBestNoteForDot(vireo::Rect{610, 157, 6, 6});
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->m_nEMFPitch, 130);
    owner->SetDots(1, CRect(610, 157, 616, 163));
    // The next one goes to the note without dots, even when nearer the other.
    EXPECT_EQ(stem.FindBestNoteForDot(vireo::Rect{610, 152, 6, 6})->m_nEMFPitch, 132);
    // A dot on the head of a note that has dots belongs to none.
    EXPECT_EQ(stem.FindBestNoteForDot(vireo::Rect{590, 155, 6, 6}), nullptr);
}

TEST(StemOutput, ErasingTheStem)
{
    // Lines at 100..180 (spacing 20, NotePage's stave); a head in the space
    // 150 grown by a quarter of its height reaches the lines at 140 and 160
    // from inside and is pulled back onto them.
    NotePage::Options o;
    NotePage p(o, [](NoteDrawing&) {});
    CLocStem stem = StemWith({131});
    stem.GetLocNote(0).m_rcNoteHead = CRect(578, 143, 601, 158);
    stem.GetLocNote(0).SetAccidental(CRecogRoutines::kSharp, QNRECT{560, 120, 575, 180}, 1);
    CLocRemover remover(nullptr);
    stem.RemoveFromImage(remover, 0, p.params());
    const std::vector<CRect>& r = remover.GetRects();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], CRect(598, 55, 604, 175));     // the stick widened by 2 and by s / 4 = 5
    EXPECT_EQ(r[1], CRect(578, 140, 601, 160));    // 143 - 3 = 140 on its line already; 161 back to 160
    EXPECT_EQ(r[2], CRect(560, 120, 575, 180));
    // Only the accidentals found again.
    CLocRemover again(nullptr);
    stem.RemoveFromImage(again, 1, p.params());
    ASSERT_EQ(again.GetRects().size(), 1u);
    EXPECT_EQ(again.GetRects()[0], CRect(560, 120, 575, 180));
}

TEST(StemOutput, AccidentalsOfTheStemsNotes)
{
    // A note in a space (recognition pitch 131, row 150) and one on a line
    // (132, row 140), each with its sign; the search counts the bottom line
    // as 127, the stem hands over its own pitches.
    struct Row
    {
        int pitch, row;
        void (*sign)(NoteDrawing&, int, int);
        int code;
    };
    for (const Row& r : {Row{131, 150, DrawSharp, CRecogRoutines::kSharp}, Row{132, 140, DrawSharp, CRecogRoutines::kSharp},
                         Row{131, 150, DrawFlat, CRecogRoutines::kFlat}, Row{132, 140, DrawNatural, CRecogRoutines::kNatural}}) {
        NotePage::Options o;
        o.height = 400;
        NotePage p(o, [&](NoteDrawing& d) {
            d.Disc(332, r.row, 12, 8);
            d.page.Fill(344, 60, 347, r.row + 1);
            r.sign(d, 304, r.row);
        });
        CLocStem stem(&p.loc(), true);
        stem.m_rcVertStick = CRect(344, 60, 347, r.row + 1);
        stem.m_rcFull = stem.m_rcVertStick;
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_bRecognized = 1;
        n.m_bLeft = 1;
        n.m_nEMFPitch = r.pitch;
        n.m_rcNoteHead = CRect(320, r.row - 8, 345, r.row + 9);
        stem.RecalculateNoteRects();
        ASSERT_EQ(stem.RecognizeNotesAccidentals(p.params(), 0), 1) << r.pitch << " " << r.code;
        EXPECT_EQ(static_cast<int>(stem.GetLocNote(0).m_dwAccidental), r.code) << r.pitch;
        EXPECT_LE(stem.m_rcFull.left, 300);
    }
}
