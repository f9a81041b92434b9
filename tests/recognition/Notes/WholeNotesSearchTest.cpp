// The page-wide whole-note search: the pixel tests of one band (black flanks
// of a note crossed by a line, black flanks around a white hole in a space),
// the choice among close candidates, the search areas and bands built from
// the blobs left on the page, the starting rectangles along ledger lines,
// the stretches of a ledger line left between stemmed heads, the chords
// handed to the manager, and the ledger lines copied back from the stored
// page.

#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Notes/LedgerLinesRecognizer.h"
#include "Recognition/Notes/WholeNotesRecognitionCenter.h"
#include "Recognition/Notes/WholeNotesRecognizer.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace qn {
namespace {

test::NotePage::Options Blank(int spacing = 20)
{
    test::NotePage::Options o;
    o.spacing = spacing;
    o.drawStave = false;
    return o;
}

// --- The black-black test ------------------------------------------------------------

// Window (100, 300, 30, 20): the quarters are 5 rows each, so a strip
// reaches 700 per mille with a largest two-column count of 7 in every
// quarter.  The left strip is one full column and beside it a column
// black in `rows[q]` rows of quarter q; the right strip is all black.
TEST(WholeNotesSearch, BlackBlackNeedsSevenHundredPerMilleInBothStrips)
{
    struct Case
    {
        int rows[4];
        bool rightBlack;
        int height;
        bool want;
    };
    const Case cases[] = {
        {{2, 2, 2, 2}, true, 20, true},    // 28 of 40: 700
        {{2, 2, 2, 1}, true, 20, false},   // 27 of 40: 675
        {{5, 5, 5, 5}, false, 20, false},  // no right flank
        {{5, 5, 5, 5}, true, 3, false},    // too low a window
    };
    for (const Case& c : cases) {
        test::NotePage p(Blank(), [&](test::NoteDrawing& d) {
            d.page.Fill(100, 300, 101, 320);
            for (int q = 0; q < 4; ++q)
                d.page.Fill(101, 300 + 5 * q, 102, 300 + 5 * q + c.rows[q]);
            if (c.rightBlack)
                d.page.Fill(120, 300, 130, 320);
        });
        WholeNotesRecognizer r(p.loc());
        EXPECT_EQ(r.IsBlackBlack(vireo::Rect{100, 300, 30, c.height}, *p.stave()), c.want)
            << c.rows[3] << " " << c.rightBlack << " " << c.height;
    }
}

// --- The black-space-black test ------------------------------------------------------

// Window (100, 300, 30, 20): black flanks over columns 100-107 and 122-129;
// the columns between black in `rows[q]` rows of each quarter.  The middle
// range reaches 500 per mille with smallest two-column counts summing to
// 20.
TEST(WholeNotesSearch, BlackSpaceBlackNeedsAWhiteHole)
{
    struct Case
    {
        int rows[4];
        bool found;
        int blackness;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true, 1000},
        {{2, 2, 2, 3}, true, 1000},    // middle 18 of 40: 450
        {{2, 2, 3, 3}, false, 0},      // middle 20 of 40: 500
        {{5, 5, 5, 5}, false, 0},      // all black
    };
    for (const Case& c : cases) {
        test::NotePage p(Blank(), [&](test::NoteDrawing& d) {
            d.page.Fill(100, 300, 108, 320);
            d.page.Fill(122, 300, 130, 320);
            for (int q = 0; q < 4; ++q)
                d.page.Fill(108, 300 + 5 * q, 122, 300 + 5 * q + c.rows[q]);
        });
        WholeNotesRecognizer r(p.loc());
        int blackness = -1, x = 0;
        EXPECT_EQ(r.FindBlackSpaceBlack(vireo::Rect{100, 300, 30, 20}, *p.stave(), blackness, &x), c.found)
            << c.rows[3];
        EXPECT_EQ(blackness, c.blackness);
        EXPECT_EQ(x, c.found ? 100 + 20 : 100 + 8) << "where a scan goes on";
    }
}

TEST(WholeNotesSearch, BlackSpaceBlackGivesTheMeanOfTheFlanks)
{
    // A left flank just black enough (700 per mille) and a full right one.
    test::NotePage p(Blank(), [](test::NoteDrawing& d) {
        d.page.Fill(100, 300, 101, 320);
        for (int q = 0; q < 4; ++q)
            d.page.Fill(101, 300 + 5 * q, 102, 300 + 5 * q + 2);
        d.page.Fill(122, 300, 130, 320);
    });
    WholeNotesRecognizer r(p.loc());
    int blackness = 0;
    EXPECT_TRUE(r.FindBlackSpaceBlack(vireo::Rect{100, 300, 30, 20}, *p.stave(), blackness));
    EXPECT_EQ(blackness, (700 + 1000) / 2);
}

// --- Close candidates of a space search ----------------------------------------------

TEST(WholeNotesSearch, OfCloseCandidatesTheBestStays)
{
    using Triple = WholeNotesRecognizer::Triple;
    auto triple = [](int x, int sides, int middle) { return Triple{vireo::Rect{x, 0, 30, 20}, sides, middle}; };
    struct Case
    {
        const char* what;
        std::vector<Triple> before;
        std::vector<int> keptX;
    };
    // Windows 30 wide: candidates closer than 20 - 10 = 10 columns compete.
    const Case cases[] = {
        {"equal flanks: the smaller middle stays", {triple(100, 900, 50), triple(102, 900, 40)}, {102}},
        {"equal flanks and middles: the earlier stays", {triple(100, 900, 40), triple(102, 900, 40)}, {100}},
        {"the older has blacker flanks", {triple(100, 950, 90), triple(102, 900, 10)}, {100}},
        {"far enough apart both stay", {triple(100, 900, 40), triple(110, 950, 40)}, {100, 110}},
        {"the newer beats every close older one",
         {triple(80, 900, 40), triple(100, 800, 40), triple(104, 800, 40), triple(108, 990, 0)},
         {80, 108}},
    };
    test::NotePage p(Blank(), [](test::NoteDrawing&) {});
    WholeNotesRecognizer r(p.loc());
    for (const Case& c : cases) {
        // The list as the search grows it: each candidate appended, then
        // the update.
        std::vector<Triple> list;
        for (const Triple& t : c.before) {
            list.push_back(t);
            r.UpdateTriples(list);
        }
        std::vector<int> xs;
        for (const Triple& t : list)
            xs.push_back(t.rect.x);
        EXPECT_EQ(xs, c.keptX) << c.what;
    }
}

TEST(WholeNotesSearch, NarrowBandsAndPagesWithoutStavesFindNothing)
{
    // Without the networks nothing is ever accepted; what is checked here is
    // that the degenerate cases return at once, without touching the page.
    test::NotePage p(Blank(12), [](test::NoteDrawing& d) { d.page.Fill(100, 100, 130, 150); });
    WholeNotesRecognizer r(p.loc());
    std::vector<WholeNotesRecognizer::WholeNote> notes;
    r.Recognize(vireo::Rect{100, 100, 8, 40}, notes);   // narrower than (3 * 12 + 2) / 4 = 9
    r.RecognizeUsingMiddle(vireo::Rect{100, 100, 8, 1}, *p.stave(), -2, notes);
    r.Recognize(vireo::Rect{-50, -50, 10, 10}, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(WholeNotesRecognizer::NoteWidth(12), 18);
    EXPECT_EQ(WholeNotesRecognizer::NoteWidth(0), 0);

    CLocPage empty(nullptr, nullptr, nullptr);
    WholeNotesRecognizer none(empty);
    none.Recognize(vireo::Rect{100, 100, 40, 40}, notes);
    EXPECT_TRUE(notes.empty());
}

// --- Search areas and bands ----------------------------------------------------------

struct CenterPage
{
    explicit CenterPage(int spacing = 12) : page(Blank(spacing), [](test::NoteDrawing&) {})
    {
        std::memset(&info, 0, sizeof info);
    }
    WholeNotesRecognitionCenter Center() { return WholeNotesRecognitionCenter(page.loc(), info); }
    test::NotePage page;
    RECOGNIZED_PAGE_INFO info;
};

TEST(WholeNotesSearch, ARestCoveringFourHundredPerMilleTakesTheBlob)
{
    for (const int covered : {400, 399}) {
        CenterPage p;
        // A blob of 100 by 10; the rest covers 40 by 10 or 57 by 7 of it.
        const CRect rest = covered == 400 ? CRect(300, 200, 340, 210) : CRect(300, 200, 357, 207);
        p.page.loc().m_mgrRest.Add(0, rest, 1, 0);
        WholeNotesRecognitionCenter c = p.Center();
        std::vector<vireo::Rect> rects{{300, 200, 100, 10}, {500, 200, 0, 10}};
        c.UpdateFoundRects(rects);
        EXPECT_EQ(rects.size(), covered == 400 ? 1u : 2u) << covered;
        EXPECT_EQ(rects.back().width, 0) << "an empty blob stays";
    }
}

TEST(WholeNotesSearch, BlobsCloseTogetherFormOneAreaUnlessABarlineLiesBetween)
{
    struct Case
    {
        const char* what;
        std::vector<vireo::Rect> rects;
        bool barline;
        std::vector<vireo::Rect> areas;
    };
    const Case cases[] = {
        {"3 columns apart at line distance 12", {{200, 120, 10, 10}, {213, 124, 10, 10}}, false,
         {{200, 120, 23, 14}}},
        {"a barline between them", {{200, 120, 10, 10}, {213, 124, 10, 10}}, true,
         {{200, 120, 10, 10}, {213, 124, 10, 10}}},
        {"rows apart", {{200, 120, 10, 10}, {205, 131, 10, 10}}, false, {{200, 120, 10, 10}, {205, 131, 10, 10}}},
        {"a blob touching two areas merges both into the first",
         {{200, 120, 10, 10}, {240, 120, 10, 10}, {215, 118, 14, 6}}, false, {{200, 118, 50, 12}}},
    };
    for (const Case& c : cases) {
        CenterPage p;
        if (c.barline)
            p.page.loc().m_mgrBarline.Add(0, CRect(211, 100, 212, 180), false, 1);
        WholeNotesRecognitionCenter center = p.Center();
        std::vector<vireo::Rect> areas;
        center.CreateSearchAreas(c.rects, areas);
        ASSERT_EQ(areas.size(), c.areas.size()) << c.what;
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].x, c.areas[i].x) << c.what;
            EXPECT_EQ(areas[i].y, c.areas[i].y) << c.what;
            EXPECT_EQ(areas[i].width, c.areas[i].width) << c.what;
            EXPECT_EQ(areas[i].height, c.areas[i].height) << c.what;
        }
    }
}

TEST(WholeNotesSearch, AnAreaReachingIntoTheNextStaveGivesOneBandEach)
{
    // Staves with top lines at 100 and 300, 20 apart: zones (first ledger
    // line above to first below) 80 to 200 and 280 to 400.
    test::NotePage page(Blank(20), [](test::NoteDrawing&) {});
    PageDescr& pd = page.ctx->page();
    pd.staveCount = 2;
    test::MakeStaveDescr(pd.staves[1], 20, 780, 300, 20);
    page.loc().GetLocStave(1)->GetParams().Set(&pd.staves[1], &page.ctx->context.pageHeader, 24, 24, 0);
    RECOGNIZED_PAGE_INFO info;
    std::memset(&info, 0, sizeof info);
    WholeNotesRecognitionCenter center(page.loc(), info);
    std::vector<vireo::Rect> bands;
    center.DivideForStaves({{300, 150, 40, 200}, {300, 205, 40, 50}}, bands);
    ASSERT_EQ(bands.size(), 2u) << "the area between the zones yields none";
    EXPECT_EQ(bands[0].y, 150);
    EXPECT_EQ(bands[0].y + bands[0].height - 1, 200);
    EXPECT_EQ(bands[1].y, 280);
    EXPECT_EQ(bands[1].y + bands[1].height - 1, 349);
}

// --- Along the ledger lines ----------------------------------------------------------

TEST(WholeNotesSearch, ThreeLedgerLinesGiveSixStartsFromTheStaveOutward)
{
    CenterPage p(20);   // top line at 100
    WholeNotesRecognitionCenter center = p.Center();
    LedgerGroup group;
    group.lines = {{300, 80, 30, 1}, {300, 60, 30, 1}, {300, 40, 30, 1}};
    std::vector<vireo::Rect> starts;
    center.PrepareStartingRects(group, *p.page.stave(), starts);
    ASSERT_EQ(starts.size(), 6u);
    const int rows[6] = {80, 70, 60, 50, 40, 30};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(starts[static_cast<size_t>(k)].y, rows[k]) << k;
        EXPECT_EQ(starts[static_cast<size_t>(k)].height, 1) << k;
    }
    // Below the stave (bottom line at 180) the first level is 10.
    group.lines = {{300, 200, 30, 1}};
    starts.clear();
    center.PrepareStartingRects(group, *p.page.stave(), starts);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].y, 210);
}

TEST(WholeNotesSearch, ALedgerLineIsSearchedOnlyBesideTheHeadsOfStemmedNotes)
{
    CenterPage p(20);   // minimum stretch (3 * 20 + 2) / 4 = 15
    CLocStave& stave = *p.page.stave();
    CLocStem& stem = stave.GetLocStem(stave.InsertStem(CRect(330, 30, 332, 90)));
    stem.InsertNote(test::MakeNote(&p.page.loc(), CRect(300, 74, 326, 88), true, true, 138), true);
    WholeNotesRecognitionCenter center = p.Center();
    struct Case
    {
        vireo::Rect line;
        std::vector<int> widths;   // the queue after the walk
    };
    const Case cases[] = {
        {{250, 80, 100, 1}, {100, 50, 24}},   // both stretches long enough
        {{290, 80, 50, 1}, {50}},             // 10 and 14 columns: too short
        {{400, 80, 40, 1}, {40}},             // no head on it
    };
    for (const Case& c : cases) {
        std::vector<vireo::Rect> queue{c.line};
        std::vector<WholeNotesRecognitionCenter::WholeNote> notes;
        center.ProcessQueue(queue, stave, -2, notes);
        std::vector<int> widths;
        for (const vireo::Rect& r : queue)
            widths.push_back(r.width);
        EXPECT_EQ(widths, c.widths) << c.line.x;
    }
}

TEST(WholeNotesSearch, ALedgerGroupOnABeamIsNoLedgerGroup)
{
    // Beams still on the page look like ledger lines: a group whose line
    // lies on a group beam of the beam manager is not searched.
    CenterPage p(20);
    CLocPage& page = p.page.loc();
    page.GetLocStave(0)->InsertStem(CRect(300, 120, 303, 230));
    CLocBeam beam(&page);
    beam.SetFirstBeam(CPoint(300, 220), CPoint(500, 220), 8);
    beam.m_bRecognized = 1;
    beam.m_nNumBeams = 1;
    page.m_mgrBeam.InsertBeam(beam, 0, 0, CLocStem::LOWER);
    WholeNotesRecognitionCenter center = p.Center();
    LedgerGroup onBeam, apart;
    onBeam.lines = {{350, 220, 40, 1}};
    apart.lines = {{600, 200, 40, 1}};
    EXPECT_TRUE(center.IsBeamGroup(onBeam));
    EXPECT_FALSE(center.IsBeamGroup(apart));
}

TEST(WholeNotesSearch, TheLedgerSweepLeavesThePageBitmapAsItFoundIt)
{
    // A stored page (black where the erased stem stood) and the current
    // page: the sweep works on a copy with the ledger lines redrawn and puts
    // the page's own bitmap back, untouched.
    CenterPage p(20);
    CLocPage& page = p.page.loc();
    CLocStave& stave = *p.page.stave();
    CLocStem& stem = stave.GetLocStem(stave.InsertStem(CRect(330, 30, 332, 150)));
    stem.InsertNote(test::MakeNote(&page, CRect(306, 34, 330, 48), true, true, 140), true);
    CGear current, stored;
    current.CreateEmpty(800, 400, 1);
    stored.CreateEmpty(800, 400, 1);
    const tagBITMAPINFOHEADER& h = stored.GetDIBPtr()->bmiHeader;
    const size_t bytes = h.biSize + 8 + static_cast<size_t>((h.biWidth + 31) / 32 * 4) * std::abs(h.biHeight);
    std::unique_ptr<uint8_t[]> owned(new uint8_t[bytes]);
    std::memcpy(owned.get(), stored.GetDIBPtr(), bytes);
    std::memset(owned.get() + h.biSize + 8, 0, bytes - h.biSize - 8);   // all black
    auto* copy = reinterpret_cast<tagBITMAPINFO*>(owned.get());
    page.StoreBmp(std::move(owned));
    p.info.bitonalDib = current.GetDIBPtr();
    page.m_remover.Init(&p.info, &p.page.ctx->page(), 3);
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(current.GetDIBPtr()),
                                      reinterpret_cast<const uint8_t*>(current.GetDIBPtr()) + bytes);
    WholeNotesRecognitionCenter center = p.Center();
    std::vector<WholeNotesRecognitionCenter::WholeNote> notes;
    center.RecognizeOutsideStaves(notes);
    EXPECT_EQ(p.info.bitonalDib, current.GetDIBPtr()) << "the page's own bitmap is back";
    EXPECT_EQ(page.GetStoredBmp(), copy);
    const std::vector<uint8_t> after(reinterpret_cast<const uint8_t*>(current.GetDIBPtr()),
                                     reinterpret_cast<const uint8_t*>(current.GetDIBPtr()) + bytes);
    EXPECT_EQ(before, after) << "the redrawing went to the copy";
}

// --- To the manager ------------------------------------------------------------------

TEST(WholeNotesSearch, NotesOfOneStaveAndPlaceGoToTheManagerAsOneChord)
{
    test::NotePage page(Blank(20), [](test::NoteDrawing&) {});
    PageDescr& pd = page.ctx->page();
    pd.staveCount = 2;
    test::MakeStaveDescr(pd.staves[1], 20, 780, 300, 20);
    page.loc().GetLocStave(1)->GetParams().Set(&pd.staves[1], &page.ctx->context.pageHeader, 24, 24, 0);
    using Note = WholeNotesRecognitionCenter::WholeNote;
    const std::vector<Note> notes{{{100, 130, 18, 12}, 132, 0}, {{104, 150, 18, 12}, 130, 0},
                                  {{100, 330, 18, 12}, 132, 1}, {{101, 130, 18, 12}, 132, 0}};
    CEmfWholeNote manager(&page.ctx->context.staffCuts, &page.loc());
    WholeNotesRecognitionCenter::InsertToManager(notes, manager);
    ASSERT_EQ(manager.GetStems(0).size(), 1u);
    EXPECT_EQ(manager.GetStems(0)[0]->m_nFirstEmptyNote, 2) << "the same pitch again is not added";
    ASSERT_EQ(manager.GetStems(1).size(), 1u);
    EXPECT_EQ(manager.GetStems(1)[0]->m_nFirstEmptyNote, 1);
    WholeNotesRecognitionCenter::InsertToManager({}, manager);
}

TEST(WholeNotesSearch, ANoteTheLedgerSweepFindsAgainIsHandedOverOnce)
{
    using Note = WholeNotesRecognitionCenter::WholeNote;
    // Two notes of the first sweep, then what the second sweep found.
    const std::vector<Note> first{{{100, 130, 18, 12}, 138, 0}, {{300, 330, 18, 12}, 126, 1}};
    struct Case
    {
        Note again;
        bool kept;
        const char* what;
    };
    const Case cases[] = {
        {{{100, 130, 18, 12}, 138, 0}, false, "the same note"},
        {{{118, 131, 18, 12}, 138, 0}, false, "18 columns apart: its own width"},
        {{{119, 131, 18, 12}, 138, 0}, true, "19 columns apart"},
        {{{100, 142, 18, 12}, 139, 0}, true, "another pitch"},
        {{{300, 330, 18, 12}, 126, 0}, true, "another stave"},
    };
    for (const Case& c : cases) {
        std::vector<Note> notes = first;
        notes.push_back(c.again);
        notes.push_back(c.again);   // the second sweep's own notes are not compared
        WholeNotesRecognitionCenter::DropRepeated(notes, first.size());
        EXPECT_EQ(notes.size(), c.kept ? 4u : 2u) << c.what;
    }
}

// --- Pitch codes of the notes found -------------------------------------------------

// A whole note 18 by 11 at line distance 12 centred at (cx, cy): black
// flanks around a white hole of 6 columns and 7 rows.
void DrawRingNote(test::NoteDrawing& d, int cx, int cy)
{
    d.page.Fill(cx - 9, cy - 5, cx + 9, cy + 6);
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 2; ++x)
            d.page.Set(x, y, false);
}

TEST(WholeNotesSearch, NotesCarryThePitchCodeOfTheirLevel)
{
    // Line distance 12, lines at rows 100 to 148: level k at row 100 + 6k.
    // Levels 4 and -1 are searched from the note's blob, the ledger levels
    // beside their ledger line.
    struct Case
    {
        int level;
        int ledgerRow;   // 0: none
        bool fromBlob;
        int pitch;
        const char* what;
    };
    const Case cases[] = {
        {4, 0, true, 132, "the middle line"},
        {-1, 0, true, 137, "the space above the top line"},
        {9, 0, true, 127, "the space below the bottom line"},
        {-2, 88, false, 138, "the first ledger line above"},
        {-3, 88, false, 139, "the space above that ledger line"},
        {10, 160, false, 126, "the first ledger line below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int cx = 300, cy = 100 + 6 * c.level;
        test::NotePage::Options o;
        o.spacing = 12;
        test::NotePage p(o, [&](test::NoteDrawing& d) {
            DrawRingNote(d, cx, cy);
            if (c.ledgerRow != 0)
                d.page.Fill(cx - 14, c.ledgerRow, cx + 14, c.ledgerRow + 2);
        });
        std::vector<vireo::Rect> asked;
        p.loc().m_wholeNoteNet = [&](const vireo::Rect& square, bool) {
            asked.push_back(square);
            return true;
        };
        WholeNotesRecognizer r(p.loc());
        std::vector<WholeNotesRecognizer::WholeNote> notes;
        const vireo::Rect blob{cx - 9, cy - 5, 18, 11};
        if (c.fromBlob)
            r.Recognize(blob, notes);
        else
            r.RecognizeUsingMiddle(blob, *p.stave(), c.level, notes);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].pitch, c.pitch);
        EXPECT_EQ(notes[0].stave, 0);
        EXPECT_LE(std::abs(notes[0].rect.x - (cx - 9)), 2) << "the window over the note";
        EXPECT_EQ(asked.size(), 1u) << "only the note's window reaches the networks";
    }
}

// Each thread keeps one set of lists for its band searches: a search after
// a wider one, or after one with more candidates, finds what the same search
// finds on a thread that ran none before.
TEST(WholeNotesSearch, ABandSearchFindsTheSameWhateverTheThreadSearchedBefore)
{
    test::NotePage::Options o;
    o.spacing = 12;
    // Line distance 12, lines at rows 100 to 148: notes on the middle line,
    // above the top line, in the space below the middle line and on the top
    // line.
    test::NotePage p(o, [&](test::NoteDrawing& d) {
        DrawRingNote(d, 200, 124);
        DrawRingNote(d, 300, 94);
        DrawRingNote(d, 420, 130);
        DrawRingNote(d, 520, 100);
    });
    p.loc().m_wholeNoteNet = [](const vireo::Rect&, bool) { return true; };
    auto search = [&](const vireo::Rect& band) {
        WholeNotesRecognizer r(p.loc());
        std::vector<WholeNotesRecognizer::WholeNote> notes;
        r.Recognize(band, notes);
        std::vector<std::vector<int>> out;
        for (const auto& n : notes)
            out.push_back({n.rect.x, n.rect.y, n.rect.width, n.rect.height, n.pitch, n.stave});
        return out;
    };
    const vireo::Rect wide{185, 88, 350, 48}, narrow{291, 89, 18, 11};
    std::vector<std::vector<int>> freshWide, freshNarrow;
    std::thread([&] { freshWide = search(wide); }).join();
    std::thread([&] { freshNarrow = search(narrow); }).join();
    EXPECT_EQ(freshWide.size(), 4u);
    ASSERT_EQ(freshNarrow.size(), 1u);
    EXPECT_EQ(freshNarrow[0][4], 137);
    EXPECT_EQ(search(wide), freshWide);
    EXPECT_EQ(search(narrow), freshNarrow) << "after a wider band";
    EXPECT_EQ(search(wide), freshWide) << "after a narrower band";
}

// --- Voices of a whole-note chord ---------------------------------------------------

// A whole-note stem of the given pitches, each head 24 by 14 at x 300, one
// level 5 rows (the bottom line, 128, at row 180).
CLocStem WholeChord(const CLocPage* page, const std::vector<int>& pitches)
{
    CLocStem stem(page, true);
    for (const int p : pitches) {
        const int cy = 180 - 5 * (p - 128);
        stem.InsertWholeNoteHead(p, CRect(300, cy - 7, 324, cy + 7));
    }
    return stem;
}

std::vector<int> PitchesOf(const CLocStem& stem)
{
    std::vector<int> out;
    for (int i = 0; i < stem.m_nFirstEmptyNote; ++i)
        out.push_back(stem.GetLocNote(i).m_nEMFPitch);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WholeNotesSearch, AChordSplitsIntoVoicesAtItsWidestGaps)
{
    test::NotePage p(Blank(20), [](test::NoteDrawing&) {});
    struct Case
    {
        std::vector<int> pitches;
        int places;
        std::vector<int> splits;
    };
    const Case cases[] = {
        {{120, 122, 130, 132, 140}, 3, {130, 140}},
        {{128, 131}, 3, {}},                        // a gap of 3 does not count
        {{128, 132}, 3, {132}},
        {{100, 105, 111, 118, 126, 135}, 3, {118, 126, 135}},   // gaps 5 to 9: the three widest
        {{100, 105, 111, 118, 126, 135}, 4, {111, 118, 126, 135}},
        {{130}, 3, {}},
    };
    for (const Case& c : cases) {
        CLocStem stem = WholeChord(&p.loc(), c.pitches);
        EXPECT_EQ(CEmfWholeNote::VoiceSplitPitches(stem, c.places), c.splits) << c.pitches.size();
    }

    CEmfWholeNote manager(&p.ctx->context.staffCuts, &p.loc());
    ASSERT_EQ(manager.GetStaveCount(), 1);
    CLocWholeNote chord;
    for (const int pitch : {120, 122, 130, 132, 140}) {
        const int cy = 180 - 5 * (pitch - 128);
        chord.InsertExternalNote(CRect(300, cy - 7, 324, cy + 7), pitch);
    }
    ASSERT_TRUE(manager.AddWholeNote(0, chord));
    manager.VoicesAnalize();
    const auto& stems = manager.GetStems(0);
    ASSERT_EQ(stems.size(), 3u);
    EXPECT_EQ(PitchesOf(*stems[0]), (std::vector<int>{140}));
    EXPECT_EQ(PitchesOf(*stems[1]), (std::vector<int>{120, 122}));
    EXPECT_EQ(PitchesOf(*stems[2]), (std::vector<int>{130, 132}));
}

TEST(WholeNotesSearch, ASplitChordGoesIntoTheStaveLowestVoiceFirst)
{
    test::NotePage p(Blank(20), [](test::NoteDrawing&) {});
    CLocStave& stave = *p.stave();
    stave.InsertStem(CRect(500, 100, 502, 160));
    CEmfWholeNote manager(&p.ctx->context.staffCuts, &p.loc());
    manager.InsertWithVoicesSplit(stave, WholeChord(&p.loc(), {120, 130, 140}), 1, false);
    manager.InsertWithVoicesSplit(stave, WholeChord(&p.loc(), {128}), 4, true);
    ASSERT_EQ(stave.GetStemCount(), 5);
    EXPECT_EQ(PitchesOf(stave.GetLocStem(1)), (std::vector<int>{120}));
    EXPECT_EQ(PitchesOf(stave.GetLocStem(2)), (std::vector<int>{130}));
    EXPECT_EQ(PitchesOf(stave.GetLocStem(3)), (std::vector<int>{140}));
    EXPECT_EQ(PitchesOf(stave.GetLocStem(4)), (std::vector<int>{128}));
}

// --- Ledger lines back from the stored page ------------------------------------------

TEST(WholeNotesSearch, LedgerLinesComeBackOnlyBeyondTheOuterLines)
{
    // The stored page is black over a stem with a head on the first ledger
    // line above the stave (top line at 100, 20 apart); the current page is
    // white.  Only the rows a quarter spacing beyond the top line come back.
    test::NotePage p(Blank(20), [](test::NoteDrawing&) {});
    auto makeBitmap = [](int w, int h, bool black) {
        const int stride = (w + 31) / 32 * 4;
        std::vector<uint8_t> bytes(sizeof(tagBITMAPINFOHEADER) + 8 + static_cast<size_t>(stride * h),
                                   black ? 0x00 : 0xFF);
        tagBITMAPINFOHEADER header{};
        header.biSize = sizeof(tagBITMAPINFOHEADER);
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 1;
        std::memcpy(bytes.data(), &header, sizeof header);
        std::memset(bytes.data() + sizeof header, 0, 8);
        return bytes;
    };
    std::vector<uint8_t> current = makeBitmap(800, 400, false), stored = makeBitmap(800, 400, true);
    RECOGNIZED_PAGE_INFO info;
    std::memset(&info, 0, sizeof info);
    info.bitonalDib = reinterpret_cast<tagBITMAPINFO*>(current.data());
    CLocRemover remover(nullptr);
    remover.Init(&info, &p.ctx->page(), 3);
    CLocStem stem(&p.loc(), true);
    stem.m_rcVertStick = CRect(330, 70, 332, 150);
    stem.InsertNote(test::MakeNote(&p.loc(), CRect(306, 74, 330, 88), true, true, 138), true);
    stem.RedrawLedgerLines(remover, reinterpret_cast<tagBITMAPINFO*>(stored.data()), p.params());
    auto black = [&](int x, int y) {
        const int stride = (800 + 31) / 32 * 4;
        const uint8_t* row = current.data() + sizeof(tagBITMAPINFOHEADER) + 8 + static_cast<size_t>(399 - y) * stride;
        return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
    };
    EXPECT_TRUE(black(331, 80)) << "the stick above the stave";
    EXPECT_TRUE(black(310, 80)) << "the head on the ledger line";
    EXPECT_TRUE(black(331, 94));
    EXPECT_FALSE(black(331, 95)) << "a quarter spacing above the top line";
    EXPECT_FALSE(black(331, 120)) << "inside the stave";
    EXPECT_FALSE(black(200, 80)) << "away from the stem";
}

} // namespace
} // namespace qn
