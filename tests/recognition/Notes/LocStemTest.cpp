// The recognition stem's records: note slots, tries, copies, the neural
// constructor, clearing, and the exceptions they raise.
#include "../NoteFixtures.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/PagePass.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using namespace qn;

namespace {

CLocNote Note(int pitch, bool left, bool solid = true)
{
    CLocNote n(nullptr, CRect(100, 400 - 10 * pitch, 120, 410 - 10 * pitch), pitch, 0xFF, 0);
    n.m_bLeft = left;
    n.m_bSolid = solid;
    n.m_bRecognized = 1;
    return n;
}

// Each pitch-list entry in use points at a note slot in use of `stem`.
void ExpectPitchListInside(const CLocStem& stem)
{
    std::set<const CLocNote*> seen;
    for (int k = 0; k < CLocStem::kMaxNotes; ++k) {
        const CLocNote* p = stem.m_apLocNotesByPitch[k];
        if (p == nullptr)
            continue;
        ASSERT_GE(p, &stem.m_LocNotes[0]);
        ASSERT_LT(p, &stem.m_LocNotes[0] + stem.m_nFirstEmptyNote);
        EXPECT_TRUE(seen.insert(p).second);
    }
}

} // namespace

TEST(LocStemExceptions, TextsAndFamilies)
{
    static_assert(!std::is_base_of<CLocExc, CLocExc_BadNum>::value, "the index family stands apart");
    static_assert(std::is_base_of<CLocExc_BadNum, CLocExc_BadNumNote>::value, "");
    static_assert(std::is_base_of<CLocExc, CLocExc_BadRect>::value, "");
    EXPECT_EQ(std::string(CLocExc_BadNumNote(16).GetDescription()), "CLocExc_BadNumNote(16)");
    EXPECT_EQ(std::string(CLocExc_BadRect(1, 2, 3, 4).GetDescription()), "CLocExc_BadRect(1,2,3,4)");
    EXPECT_EQ(std::string(CLocExc_NoEmptyNote().GetDescription()), "CLocExc_NoEmptyNote");
    EXPECT_EQ(std::string(CLocExc_NoTakenNote().GetDescription()), "CLocExc_NoTakenNote");
    EXPECT_EQ(std::string(CLocExc_NoEmptyNoteTry().GetDescription()), "CLocExc_NoEmptyNoteTry");
    EXPECT_EQ(std::string(CLocExc_NotRecognizedBeam().GetDescription()), "CLocExc_NotRecognizedBeam");
    // A handler of the localizers' root does not stop a bad index.
    bool byRoot = false, byIndex = false;
    try {
        try {
            CLocStem stem;
            stem.GetLocNote(16);
        } catch (const CLocExc&) {
            byRoot = true;
        }
    } catch (const CLocExc_BadNum& e) {
        byIndex = e.GetNum() == 16;
    }
    EXPECT_FALSE(byRoot);
    EXPECT_TRUE(byIndex);
}

TEST(LocStem, FifteenNotesThenTheSixteenthThrows)
{
    CLocStem stem;
    for (int i = 0; i < 15; ++i)
        EXPECT_NO_THROW(stem.GetEmptyLocNote()) << i;
    EXPECT_EQ(stem.m_nFirstEmptyNote, 15);
    EXPECT_THROW(stem.GetEmptyLocNote(), CLocExc_NoEmptyNote);
    EXPECT_THROW(stem.InsertNote(Note(130, false), false), CLocExc_NoEmptyNote);
    EXPECT_EQ(stem.m_nFirstEmptyNote, 15);
    EXPECT_NO_THROW(stem.GetLocNote(15));
    for (int bad : {16, -1}) {
        try {
            stem.GetLocNote(bad);
            ADD_FAILURE() << bad;
        } catch (const CLocExc_BadNumNote& e) {
            EXPECT_EQ(e.GetNum(), bad);
        }
        const CLocStem& c = stem;
        EXPECT_THROW(c.GetLocNote(bad), CLocExc_BadNumNote);
    }
    EXPECT_EQ(stem.EmptyLocNote(), 14);
    CLocStem none;
    EXPECT_THROW(none.EmptyLocNote(), CLocExc_NoTakenNote);
}

TEST(LocStem, FiftySixTriesThenTheFiftySeventhThrows)
{
    CLocStem stem;
    for (int i = 0; i < 56; ++i)
        stem.AddNoteTry(CRect(i, 0, i + 10, 10), 128 + i, CLocStem::RIGHT);
    EXPECT_EQ(stem.m_nNumNotesTries, 56);
    EXPECT_EQ(stem.m_aNotesTries[55].nPitch, 183);
    EXPECT_THROW(stem.AddNoteTry(CRect(0, 0, 1, 1), 0, CLocStem::LEFT), CLocExc_NoEmptyNoteTry);
    EXPECT_EQ(stem.m_nNumNotesTries, 56);
}

TEST(LocStem, RemoveNoteChecksTheCountAndKeepsThePitchListOnItsNotes)
{
    CLocStem one;
    one.InsertNote(Note(130, true), false);
    one.m_nNumNotes[CLocStem::LEFT] = 1;
    EXPECT_THROW(one.RemoveNote(1, true), CLocExc_BadNumNote);
    EXPECT_THROW(one.RemoveNote(-1, true), CLocExc_BadNumNote);
    one.RemoveNote(0, true);
    EXPECT_EQ(one.m_nFirstEmptyNote, 0);
    EXPECT_EQ(one.m_nNumNotes[CLocStem::LEFT], 0);
    EXPECT_EQ(one.m_apLocNotesByPitch[0], nullptr);

    // Five notes, the pitch list sorted; removing one from the middle
    // leaves every entry on a slot in use, on the note it named.
    for (bool fromList : {true, false}) {
        CLocStem stem;
        const int pitches[5] = {128, 136, 130, 134, 132};
        for (int p : pitches)
            stem.InsertNote(Note(p, p % 4 == 0), false);
        stem.m_nNumNotes[CLocStem::LEFT] = 3;
        stem.m_nNumNotes[CLocStem::RIGHT] = 2;
        stem.RebuildPitchList();
        EXPECT_EQ(stem.m_apLocNotesByPitch[0]->m_nEMFPitch, 136);
        stem.RemoveNote(1, fromList);   // pitch 136, left
        EXPECT_EQ(stem.m_nFirstEmptyNote, 4);
        EXPECT_EQ(stem.m_nNumNotes[CLocStem::LEFT], 2);
        EXPECT_EQ(stem.m_LocNotes[4].m_nEMFPitch, 0);   // the freed slot is cleared
        ExpectPitchListInside(stem);
        const int expected[4] = {134, 132, 130, 128};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(stem.m_apLocNotesByPitch[k]->m_nEMFPitch, expected[k]) << fromList << k;
        EXPECT_EQ(stem.m_apLocNotesByPitch[4], nullptr);
    }
}

TEST(LocStem, CopiesAimTheirPitchListIntoThemselves)
{
    CLocStem a;
    for (int p : {130, 134, 128})
        a.InsertNote(Note(p, false), false);
    a.RebuildPitchList();
    a.AddNetNoteTry(CRect(1, 2, 3, 4), 131, CLocStem::LEFT);
    CLocStem b;
    b.AddNetNoteTry(CRect(5, 6, 7, 8), 140, CLocStem::RIGHT);
    b.AddNetNoteTry(CRect(5, 6, 7, 8), 141, CLocStem::RIGHT);
    b = a;
    ExpectPitchListInside(b);
    EXPECT_EQ(b.m_apLocNotesByPitch[0]->m_nEMFPitch, 134);
    EXPECT_EQ(b.m_apLocNotesByPitch[2]->m_nEMFPitch, 128);
    EXPECT_EQ(b.m_nNumNetNotesTries, 2);   // the localizer tries are not copied
    const CLocStem c(a);
    ExpectPitchListInside(c);
    EXPECT_EQ(c.m_apLocNotesByPitch[1]->m_nEMFPitch, 130);
}

TEST(LocStem, NeuralConstructorByDuration)
{
    struct Row
    {
        ENF_DURATION value;
        int solid, flags, whole;
    };
    const Row rows[] = {{kWhole, 0, 0, 1},  {kHalf, 0, 0, 0},   {kQuarter, 1, 0, 0}, {kEighth, 1, 1, 0},
                        {k16th, 1, 2, 0},   {k32nd, 1, 3, 0},   {k64th, 1, 4, 0},    {k128th, 1, 5, 0},
                        {kBreve, 1, 0, 0}};
    for (const Row& r : rows) {
        const CLocStem s(nullptr, r.value, CLocStem::LOWER);
        EXPECT_EQ(s.m_bSolidNotes, r.solid) << r.value;
        EXPECT_EQ(s.m_nNumFlags, r.flags) << r.value;
        EXPECT_EQ(s.m_bIsWholeNoteStem, r.whole) << r.value;
        EXPECT_EQ(s.m_dirStem, CLocStem::LOWER);
    }
}

TEST(LocStem, ClearKeepsTheLocalizerTriesAndResetsTheRest)
{
    CLocStem s;
    s.AddNetNoteTry(CRect(1, 1, 5, 5), 130, CLocStem::LEFT);
    s.AddNoteTry(CRect(1, 1, 5, 5), 130, CLocStem::LEFT);
    s.InsertNote(Note(130, true), true);
    s.m_nNumFlags = 3;
    s.m_bFlagNormal = 0;
    s.m_dirStem = CLocStem::LOWER;
    s.m_bQuickRecognition = 1;
    s.Clear();
    EXPECT_EQ(s.m_nNumNetNotesTries, 1);
    EXPECT_EQ(s.m_nNumNotesTries, 0);
    EXPECT_EQ(s.m_nFirstEmptyNote, 0);
    EXPECT_EQ(s.m_nNumFlags, 0);
    EXPECT_EQ(s.m_bFlagNormal, 1);
    EXPECT_EQ(s.m_bSolidNotes, 1);
    EXPECT_EQ(s.m_dirStem, CLocStem::UPPER);
    EXPECT_EQ(s.m_bQuickRecognition, 0);
    EXPECT_TRUE(s.m_rcNotes.IsRectEmpty());
}

TEST(LocStem, NoteQueries)
{
    CLocStem s;
    s.InsertNote(Note(130, true, true), false);
    s.InsertNote(Note(134, false, false), false);
    s.InsertNote(Note(128, false, true), false);
    s.m_LocNotes[2].m_bSolidByNet = 1;
    EXPECT_EQ(s.GetNumNotes(CLocStem::LEFT), 1);
    EXPECT_EQ(s.GetNumNotes(CLocStem::RIGHT), 2);
    EXPECT_EQ(s.GetNumNotesRecognizedBySolidVireoNet(), 1);
    EXPECT_TRUE(s.HasLeftSolidNote());
    EXPECT_TRUE(s.HasRightSolidNote());
    EXPECT_TRUE(s.HasNote(134));
    EXPECT_FALSE(s.HasNote(132));
    EXPECT_EQ(s.GetNearestNote(132), 0);   // 130 and 134 equally near: the first
    EXPECT_EQ(s.GetNearestNote(200), 1);
    EXPECT_EQ(CLocStem().GetNearestNote(130), -1);
    s.m_rcVertStick = CRect(50, 0, 53, 100);
    QNRECT m{40, 0, 53, 10};
    EXPECT_TRUE(s.IsInMeasure(&m));
    m.right = 52;
    EXPECT_FALSE(s.IsInMeasure(&m));

    s.m_nNumNotes[CLocStem::LEFT] = 1;
    s.m_nNumNotes[CLocStem::RIGHT] = 2;
    s.m_rcVertStick = CRect(120, 60, 123, 400);
    s.RemoveNotesOneKind(1);   // keeps the solid ones
    EXPECT_EQ(s.m_nFirstEmptyNote, 2);
    EXPECT_EQ(s.m_nNumNotes[CLocStem::RIGHT], 1);
    EXPECT_FALSE(s.HasNote(134));
}

TEST(LocStem, WholeNoteHeadsGrowTheStem)
{
    CLocStem s;
    s.InsertWholeNoteHead(130, CRect(100, 200, 130, 220));
    s.InsertWholeNoteHead(134, CRect(102, 180, 132, 200));
    EXPECT_EQ(s.m_bIsWholeNoteStem, 1);
    EXPECT_EQ(s.m_bRecognized, 1);
    EXPECT_EQ(s.m_rcFull, CRect(100, 180, 132, 220));
    EXPECT_EQ(s.m_rcNotes, s.m_rcFull);
    EXPECT_EQ(s.m_rcVertStick, s.m_rcFull);
    EXPECT_EQ(s.m_LocNotes[1].m_nEMFPitch, 134);
    // A cluster is held to the 16 slots.
    for (int i = 2; i < 16; ++i)
        s.InsertWholeNoteHead(130 + i, CRect(100, 100, 130, 120));
    EXPECT_THROW(s.InsertWholeNoteHead(150, CRect(100, 100, 130, 120)), CLocExc_NoEmptyNote);
}

TEST(LocStem, TextOfTheStem)
{
    CLocStem s;
    s.m_dirStem = CLocStem::LOWER;
    s.InsertNote(Note(130, true), false);
    const std::string text = s.toString(1, false);
    EXPECT_NE(text.find("m_dirStem: RIGHT"), std::string::npos);
    EXPECT_NE(text.find("m_aNotesTries: OMITTED..."), std::string::npos);
    EXPECT_NE(text.find("m_nEMFPitch: 130"), std::string::npos);
}

// --- The note record -----------------------------------------------------------

TEST(LocNote, ByteAccidentalTwoHundredFiftyFive)
{
    CLocNote n(nullptr, CRect(1, 2, 3, 4), 131, 255, 1);
    EXPECT_EQ(n.m_dwAccidental, 255u);
    EXPECT_EQ(n.m_nVisiting, 1);
    CLocNote m;
    m.m_rcAccidental = CRect(5, 5, 9, 9);
    m.CopyAccidental(n);
    EXPECT_EQ(m.m_dwAccidental, 255u);
    EXPECT_TRUE(m.m_rcAccidental.IsRectEmpty());
    CLocNote none;
    m.m_bAccReRecog = 1;
    m.CopyAccidental(none);   // no accidental: nothing changes
    EXPECT_EQ(m.m_dwAccidental, 255u);
    m.SetAccidental(128, QNRECT{1, 2, 3, 4}, 1);
    EXPECT_EQ(m.m_rcAccidental, CRect(1, 2, 3, 4));
    EXPECT_EQ(m.m_bAccReRecog, 1);
    m.RemoveAccidental();
    EXPECT_EQ(m.m_dwAccidental, CLocNote::kNoAccidental);
}

TEST(LocNote, WholeHeadAndText)
{
    CLocNote n;
    n.m_bOpenCandidate = 1;
    n.m_bNetCheck = 1;
    n.m_nNumDots = 2;
    n.SetWholeNoteHead(133, CRect(10, 20, 40, 38));
    EXPECT_EQ(n.m_bRecognized, 1);
    EXPECT_EQ(n.m_bSolid, 0);
    EXPECT_EQ(n.m_nNumDots, 0);
    EXPECT_EQ(n.m_bOpenCandidate, 1);
    EXPECT_EQ(n.m_bNetCheck, 1);
    const std::string text = n.toString(1);
    EXPECT_EQ(text.substr(0, 21), "\tm_bRecognized: true\n");
    EXPECT_NE(text.find("\tm_rcNoteHead: [10 20 30 18]\n"), std::string::npos);
    EXPECT_NE(text.find("\tm_dSureness: 0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("\tm_dwAccidental: 4294967295\n"), std::string::npos);
    n.Clear();
    EXPECT_EQ(n.m_bNetCheck, 0);
    EXPECT_EQ(n.m_bRecognized, 0);
}

TEST(LocNote, NetSquareAtThreeResolutions)
{
    // Line spacings of 150, 300 and 600 dpi pages and notehead boxes of
    // their size: the square spans three spacings around the head's centre.
    struct Row
    {
        int spacing;
        vireo::Rect head;
        vireo::Rect square;
    };
    const Row rows[] = {{10, {100, 50, 12, 9}, {90, 39, 30, 30}},
                        {20, {200, 100, 24, 18}, {181, 78, 60, 60}},
                        {40, {400, 200, 48, 36}, {363, 157, 120, 120}}};
    for (const Row& r : rows) {
        const vireo::Rect s = CLocNote::CreateRectForNet(r.head, r.spacing);
        EXPECT_EQ(s, r.square) << r.spacing << " " << s.toString();
    }
}

TEST(LocNote, HeadExtentFromEitherEnd)
{
    // A plateau of 10 columns then white: 10 from the start, and the same
    // mirrored from the end.
    short v[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CLocNote::MeasureHeadExtent(v, 16, 12, 12, false), 11);
    short w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = v[15 - i];
    EXPECT_EQ(CLocNote::MeasureHeadExtent(w, 16, 12, 12, true), 11);
    EXPECT_EQ(CLocNote::MeasureHeadExtent(v, 0, 12, 12, false), 0);
    // Wider than 4/3 of the expected width: a valley ends it early.  The
    // threshold is 7; the column of 7 has six higher neighbours.
    short u[20] = {9, 9, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9, 5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CLocNote::MeasureHeadExtent(u, 20, 6, 12, false), 7);
    u[6] = 9;
    EXPECT_EQ(CLocNote::MeasureHeadExtent(u, 20, 6, 12, false), 13);
}

TEST(LocStem, ABadNoteIndexFailsOnlyItsPage)
{
    qn::test::NotePage p(qn::test::NotePage::Options(), [](qn::test::NoteDrawing&) {});
    std::string why;
    const bool ran = RunPagePass(p.loc(), [&] {
        CLocStem& stem = p.stave()->GetLocStem(0);
        try {
            stem.GetLocNote(16);
        } catch (const CLocExc&) {
            ADD_FAILURE() << "a localizer's handler stopped a bad index";
        }
    }, &why);
    EXPECT_FALSE(ran);
    EXPECT_NE(why.find("CLocExc_BadNumNote(16)"), std::string::npos) << why;
    // The next page runs.
    EXPECT_TRUE(RunPagePass(p.loc(), [] {}));
}
