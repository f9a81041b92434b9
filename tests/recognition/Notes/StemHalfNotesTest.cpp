// The open-head search along a stem by the stem-note networks, its single
// tests on a drawn stave (line distance 20, lines at rows 100 to 180): the
// median size of the stem's tries, the rows beside beams and beyond the
// widened stick, the overlap with the stem's notes, the width of a found
// head, an open head found from two tries reported once, and nothing
// reaching the networks on an empty page.
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/StemHalfNotesRecognizer.h"
#include "Recognition/Page/LocPage.h"

#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

// A stem on x 300 to 302 from row 60 to 200 with the given tries.
struct OpenHeadStem
{
    explicit OpenHeadStem(NotePage& p, const std::vector<CRect>& tries = {}) : stem(&p.loc(), true)
    {
        stem.m_rcVertStick = CRect(300, 60, 303, 200);
        stem.m_rcFull = stem.m_rcVertStick;
        for (const CRect& r : tries)
            stem.AddNoteTry(r, 132, CLocStem::LEFT);
    }
    StemHalfNotesRecognizer Recognizer(NotePage& p)
    {
        return StemHalfNotesRecognizer(stem, stem.m_aNotesTries, stem.m_aNotesTries + stem.m_nNumNotesTries,
                                       p.params());
    }
    CLocStem stem;
};

TEST(StemHalfNotes, TheMedianSizeTakesWidthsAndHeightsApart)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    OpenHeadStem none(p);
    EXPECT_EQ(none.Recognizer(p).ComputeMedianSize(), CSize(0, 0));
    // Widths 20, 30, 24 and heights 18, 12, 16: the second smallest of each.
    OpenHeadStem s(p, {CRect(270, 100, 290, 118), CRect(270, 120, 300, 132), CRect(270, 140, 294, 156)});
    EXPECT_EQ(s.Recognizer(p).ComputeMedianSize(), CSize(24, 16));
}

TEST(StemHalfNotes, RowsBesideABeamAndBeyondTheWidenedStickAreNotTried)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    OpenHeadStem s(p);
    StemHalfNotesRecognizer plain = s.Recognizer(p);
    const StemHalfNotesRecognizer::Info info = plain.ComputeInfo();
    EXPECT_EQ(info.stemRect, (vireo::Rect{300, 50, 3, 160})) << "10 rows longer at both ends";
    EXPECT_TRUE(plain.CheckYCorrectness(70, info)) << "no beams: no row excluded";
    EXPECT_TRUE(plain.CheckYCorrectness(50, info));
    EXPECT_FALSE(plain.CheckYCorrectness(49, info));
    EXPECT_TRUE(plain.CheckYCorrectness(209, info));
    EXPECT_FALSE(plain.CheckYCorrectness(210, info));
    // A beam at the upper end from row 60 to 72 on the right.
    s.stem.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT] = 1;
    s.stem.m_aBeams[CLocStem::UPPER].yStart = 60;
    s.stem.m_aBeams[CLocStem::UPPER].yEnd[CLocStem::RIGHT] = 72;
    StemHalfNotesRecognizer beamed = s.Recognizer(p);
    const StemHalfNotesRecognizer::Info withBeam = beamed.ComputeInfo();
    EXPECT_EQ(withBeam.beamExcludeAreas[0], (vireo::Rect{300, 50, 3, 33}));
    EXPECT_EQ(withBeam.beamExcludeAreas[1], (vireo::Rect{}));
    EXPECT_FALSE(beamed.CheckYCorrectness(82, withBeam)) << "within the widened beam part";
    EXPECT_TRUE(beamed.CheckYCorrectness(83, withBeam));
}

TEST(StemHalfNotes, AHeadCoveringAFifthOfANoteOfTheStemIsNotTried)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    OpenHeadStem s(p);
    CLocNote note(&p.loc());
    note.m_rcNoteHead = CRect(270, 100, 290, 110);   // 200 pixels
    note.m_nEMFPitch = 134;
    s.stem.InsertNote(note, false);
    StemHalfNotesRecognizer r = s.Recognizer(p);
    // Of the smaller area, the note's 200 pixels: 4 rows of 10 columns are
    // 200 per mille, 4 rows of 9 are 180.
    EXPECT_TRUE(r.OverlapsOtherNote(vireo::Rect{280, 106, 20, 20})) << "40 of 200";
    EXPECT_FALSE(r.OverlapsOtherNote(vireo::Rect{281, 106, 20, 20})) << "36 of 200";
    EXPECT_FALSE(r.OverlapsOtherNote(vireo::Rect{250, 100, 20, 20})) << "no common pixel";
}

TEST(StemHalfNotes, AFoundHeadIsALineDistanceWideOnItsSideOfTheStick)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing&) {});
    OpenHeadStem s(p);
    StemHalfNotesRecognizer r = s.Recognizer(p);
    // The stick's centre is at x 301.
    EXPECT_EQ(r.AdjustRectWidth(vireo::Rect{270, 100, 30, 14}), (vireo::Rect{280, 100, 20, 14}))
        << "left of the stick: the right edge kept";
    EXPECT_EQ(r.AdjustRectWidth(vireo::Rect{290, 100, 30, 14}), (vireo::Rect{290, 100, 20, 14}))
        << "its middle right of the stick: the left edge kept";
}

TEST(StemHalfNotes, AnEmptyPageAsksTheNetworksNothingAndFindsNothing)
{
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) { d.page.Fill(300, 60, 303, 200); });
    int asked = 0;
    p.loc().m_stemNoteNet = [&](const vireo::Rect&, bool) {
        ++asked;
        vireo::SymbolData d;
        d.type = vireo::NoteheadHalf;
        return d;
    };
    OpenHeadStem s(p, {CRect(276, 113, 300, 127), CRect(276, 123, 300, 137)});
    StemHalfNotesRecognizer r = s.Recognizer(p);
    StemHalfNotesRecognizer::Tries found;
    r.Recognize(found);
    EXPECT_EQ(found.Count(), 0);
    EXPECT_EQ(asked, 0) << "the note's projections found no head to ask about";
}

TEST(StemHalfNotes, AnOpenHeadFoundFromTwoTriesIsReportedOnce)
{
    // An open head on the middle line (row 140) left of the stick.
    NotePage p(NotePage::Options{}, [](NoteDrawing& d) {
        d.page.Fill(300, 60, 303, 200);
        d.HeadRing(287, 140, 13, 9.5, 20, 9, 3.5, 35);
    });
    int asked = 0;
    p.loc().m_stemNoteNet = [&](const vireo::Rect&, bool) {
        ++asked;
        vireo::SymbolData d;
        d.type = vireo::NoteheadHalf;
        return d;
    };
    OpenHeadStem s(p, {CRect(274, 130, 300, 151), CRect(275, 131, 300, 151)});
    StemHalfNotesRecognizer r = s.Recognizer(p);
    StemHalfNotesRecognizer::Tries found;
    r.Recognize(found);
    ASSERT_GE(asked, 1) << "the head reaches the network";
    // The network here says yes to everything, so the levels above and
    // below give heads of their own; the middle line's is there once.
    int onTheLine = 0;
    for (int i = 0; i < found.Count(); ++i)
        if (found[i].nPitch == 132) {
            ++onTheLine;
            EXPECT_EQ(found[i].dir, CLocStem::LEFT);
        }
    EXPECT_EQ(onTheLine, 1);
}

} // namespace
} // namespace qn
