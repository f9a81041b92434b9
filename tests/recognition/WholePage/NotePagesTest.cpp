// Stems, beams and notes of an engraved page: the LilyPond page in pages/notes
// (stems up and down, flags of 1 to 4, beams of 1 to 3 levels, level and
// slanted; clean at 300 dpi, noisy and blurred) against the stems and beams
// LilyPond drew, read from a render with coloured stems and beams
// (make-note-pages.py).  Each page goes through the staff detection, the
// stick finder over every stave (zone above, band, zone below), the
// first-beam recognition of every stick and, on unbeamed stems, the flag
// search with the trained flag network; the notehead search of every stick
// standing on a stem against the pitches of notes.ly; the figures are those of
// docs/recognition-accuracy.md, and a test fails when one drops by more
// than a point.

#include "../RecognizerPageImage.h"
#include "../WholePageRun.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Notes/LocBeamPage.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

std::string NotePagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/notes/";
}

struct StemTruth
{
    int left, top, right, bottom;
    int beams[2];   // at the top, at the bottom
    int flags[2];   // at the top, at the bottom
};

struct NoteTruth
{
    std::string file;
    int dpi = 300;
    std::string kind;
    std::vector<StemTruth> stems;
};

// The pages of a truth file of make-note-pages.py.
std::vector<NoteTruth> ReadNoteTruth(const char* file = "truth.txt")
{
    std::vector<NoteTruth> pages;
    std::ifstream in(NotePagesDir() + file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "page") {
            NoteTruth t;
            words >> t.file >> t.dpi >> t.kind;
            pages.push_back(t);
        } else if (tag == "stem" && !pages.empty()) {
            StemTruth s{};
            words >> s.left >> s.top >> s.right >> s.bottom >> s.beams[0] >> s.beams[1] >> s.flags[0] >> s.flags[1];
            pages.back().stems.push_back(s);
        }
    }
    return pages;
}

struct Figures
{
    int staves = 0;         // staves the staff detection found
    int stems = 0;          // LilyPond's stems on the staves found
    int found = 0;          // of them, met by a stick of their width (+/- 1 px)
    int extent = 0;         // of those, both ends within s / 4
    int sticks = 0;         // sticks the finder kept
    int sticksOnStems = 0;  // of them, on a stem
    int beamEnds = 0;       // stem ends of found stems with beams
    int beamEndsFound = 0;  // of them, with a first beam recognized there
    int beamCounts = 0;     // of them, with the first beam's count right
    int plainEnds = 0;      // ends of found stems without beams
    int plainEndsRight = 0; // of them, without a first beam
    int flagged = 0;        // found unbeamed stems with flags
    int flagsRight = 0;     // of them, with the flag count right
    int unflagged = 0;      // found unbeamed stems without flags
    int unflaggedRight = 0; // of them, with no flag counted
};

// The truth stem a stick stands on: the same columns (width within a
// pixel) over at least half the stem; -1 for none.
int MatchStem(const QNRECT& q, const std::vector<StemTruth>& stems)
{
    for (size_t j = 0; j < stems.size(); ++j) {
        const StemTruth& st = stems[j];
        const bool columns =
            q.left <= st.right && st.left <= q.right && std::abs((q.right - q.left) - (st.right - st.left)) <= 1;
        const int overlap = std::min<int>(q.bottom, st.bottom) - std::max<int>(q.top, st.top);
        if (columns && 2 * overlap >= st.bottom - st.top)
            return static_cast<int>(j);
    }
    return -1;
}

// The first beam of one end as the beam manager records it, then the
// further beams along the stem.
void RecordFirstBeam(CLocStem& stem, CLocStem::TVertDirection end, CLocStaveParams& params)
{
    const CLocBeam& b = stem.m_FirstBeams[end];
    const int y = b.YFromBeam(stem.m_rcVertStick.left);
    const int t = std::abs(b.m_nThickness) / std::max(1, static_cast<int>(b.m_nNumBeams));
    stem.SetBeam(y, std::min(b.m_ptStart.x, b.m_ptEnd.x), std::max(b.m_ptStart.x, b.m_ptEnd.x), t, b.m_dSlope, end);
    stem.RecognizeRestBeamsInDir(end, params);
}

Figures RunPage(const NoteTruth& t)
{
    Figures f;
    f.stems = static_cast<int>(t.stems.size());
    IMGSTRUCT* image = LoadImg((NotePagesDir() + t.file).c_str());
    if (image == nullptr)
        return f;
    CRecogRoutines c(nullptr);
    const PageStructureResult structure = RunPageStructure(c, image, t.dpi);
    FreeImg(image);
    if (structure != PageStructureResult::Done)
        return f;
    c.locPage.Clear();
    std::shared_ptr<vireo::Image> picture = test::RecognizerImage(c.crle);
    vireo::Vireo recognizer(picture, nullptr);
    c.locPage.m_pVireo = &recognizer;
    const PageDescr& page = *c.pageDescr;
    const int width = c.pageHeader.width;
    std::vector<std::vector<short>> buffers(CLocStaveParams::kTraceBuffers,
                                            std::vector<short>(static_cast<size_t>(2 * width + 64)));
    short* pointers[CLocStaveParams::kTraceBuffers];
    for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
        pointers[i] = buffers[static_cast<size_t>(i)].data();

    std::vector<bool> stemMet(t.stems.size(), false);
    f.staves = page.staveCount;
    f.stems = 0;
    for (const StemTruth& st : t.stems)
        for (int k = 0; k < page.staveCount; ++k) {
            int top, bottom;
            StaveLineRows(c, k, top, bottom);
            const int reach = 3 * page.staves[k].lineSpacing;
            const int mid = (st.top + st.bottom) / 2;
            if (mid >= top - reach && mid <= bottom + reach) {
                ++f.stems;
                break;
            }
        }
    for (int k = 0; k < page.staveCount; ++k) {
        if (!RunStaveSticks(c, k, pointers, 2 * width + 64))
            continue;
        const int s = page.staves[k].lineSpacing;
        CLocStaveParams& params = c.locPage.GetLocStave(k)->GetParams();
        const CLocStick& finder = c.locPage.m_sticks;
        for (int i = 0; i < finder.GetNumSticks(); ++i) {
            const QNRECT& q = finder.GetStick(i);
            ++f.sticks;
            const int best = MatchStem(q, t.stems);
            if (best < 0)
                continue;
            ++f.sticksOnStems;
            const StemTruth& st = t.stems[static_cast<size_t>(best)];
            if (stemMet[static_cast<size_t>(best)])
                continue;
            stemMet[static_cast<size_t>(best)] = true;
            ++f.found;
            // The free end within s / 4; the stick runs on into the notehead
            // at the other, which must stay within a spacing.
            const int dt = std::abs(q.top - st.top), db = std::abs(q.bottom - st.bottom);
            if (std::min(dt, db) <= s / 4 && std::max(dt, db) <= s)
                ++f.extent;

            CLocStem stem(&c.locPage, true);
            stem.m_rcVertStick = CRect(q.left, q.top, q.right, q.bottom);
            stem.RecognizeFirstBeams(params, true);
            for (int e = 0; e < 2; ++e) {
                const CLocBeam& b = stem.m_FirstBeams[e];
                if (st.beams[e] > 0) {
                    ++f.beamEnds;
                    if (b.m_bRecognized) {
                        ++f.beamEndsFound;
                        // The end's beams as the beam manager records them,
                        // then the further beams along the stem.
                        RecordFirstBeam(stem, static_cast<CLocStem::TVertDirection>(e), params);
                        const CLocStem::TBeamsInfo& info = stem.m_aBeams[e];
                        if (std::max(info.numBeams[0], info.numBeams[1]) == st.beams[e])
                            ++f.beamCounts;
                    }
                } else if (st.beams[1 - e] == 0) {
                    ++f.plainEnds;
                    if (!b.m_bRecognized)
                        ++f.plainEndsRight;
                }
            }
            if (st.beams[0] == 0 && st.beams[1] == 0) {
                // The flags at the free end: the top of a stem up.
                const bool top = st.flags[0] > 0 || (st.flags[1] == 0 && q.bottom - st.bottom > st.top - q.top);
                CRect box(q.left, q.top, q.right, q.bottom), flag;
                const int n = c.CheckForFlag(box, top, flag, params);
                const int want = st.flags[0] + st.flags[1];
                if (want > 0) {
                    ++f.flagged;
                    f.flagsRight += n == want;
                } else {
                    ++f.unflagged;
                    f.unflaggedRight += n == 0;
                }
            }
        }
    }
    if (std::getenv("QN_NOTE_PAGES_DEBUG"))
        for (size_t j = 0; j < t.stems.size(); ++j)
            if (!stemMet[j])
                std::printf("missed %d %d %d %d\n", t.stems[j].left, t.stems[j].top, t.stems[j].right,
                            t.stems[j].bottom);
    return f;
}

double Percent(int a, int b)
{
    return b > 0 ? 100.0 * a / b : 0.0;
}

// Each figure at most a point below its recorded value.
template <size_t N>
void ExpectNoDrop(const std::string& file, const double (&got)[N], const double (&want)[N])
{
    for (size_t i = 0; i < N; ++i)
        EXPECT_GE(got[i], want[i] - 1.0) << file << " figure " << i;
}

// The figures of docs/recognition-accuracy.md, per page kind: stems found,
// their extent right, sticks on stems, beam ends found, beam counts right,
// plain ends right, flag counts right, unflagged stems without flags
// (percent).
struct Recorded
{
    const char* kind;
    double found, extent, precision, beamEnds, beamCounts, plainEnds, flags, noFlags;
};
const Recorded kRecorded[] = {
    {"clean", 100.0, 56.5, 79.5, 100.0, 100.0, 100.0, 100.0, 100.0},
    {"noise", 100.0, 52.4, 78.0, 87.1, 84.9, 100.0, 100.0, 100.0},
    {"blur", 99.2, 63.4, 80.4, 100.0, 100.0, 100.0, 100.0, 100.0},
};

TEST(NotePages, SticksAndFirstBeamsAgainstLilyPond)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_EQ(pages.size(), 3u);
    std::printf("page                 staves stems found extent sticks onstem  beamends found count  plain right\n");
    for (const NoteTruth& t : pages) {
        const Figures f = RunPage(t);
        std::printf("%-20s %6d %5d %5d %6d %6d %6d  %8d %5d %5d  %5d %5d\n", t.file.c_str(), f.staves, f.stems,
                    f.found, f.extent,
                    f.sticks, f.sticksOnStems, f.beamEnds, f.beamEndsFound, f.beamCounts, f.plainEnds,
                    f.plainEndsRight);
        const double got[8] = {Percent(f.found, f.stems),           Percent(f.extent, f.found),
                               Percent(f.sticksOnStems, f.sticks), Percent(f.beamEndsFound, f.beamEnds),
                               Percent(f.beamCounts, f.beamEnds),  Percent(f.plainEndsRight, f.plainEnds),
                               Percent(f.flagsRight, f.flagged),   Percent(f.unflaggedRight, f.unflagged)};
        std::printf("  %%: found %.1f extent %.1f precision %.1f beam ends %.1f beam counts %.1f plain ends %.1f\n",
                    got[0], got[1], got[2], got[3], got[4], got[5]);
        std::printf("  flags: %d / %d flagged stems counted right, %d / %d unflagged stems without flags\n",
                    f.flagsRight, f.flagged, f.unflaggedRight, f.unflagged);
        for (const Recorded& r : kRecorded) {
            if (t.kind != r.kind)
                continue;
            const double want[8] = {r.found,      r.extent,    r.precision, r.beamEnds,
                                    r.beamCounts, r.plainEnds, r.flags,     r.noFlags};
            for (int i = 0; i < 8; ++i)
                EXPECT_GE(got[i], want[i] - 1.0) << t.file << " figure " << i;
        }
    }
}

bool operator==(const Figures& a, const Figures& b)
{
    return a.staves == b.staves && a.stems == b.stems && a.found == b.found && a.extent == b.extent &&
           a.sticks == b.sticks && a.sticksOnStems == b.sticksOnStems && a.beamEnds == b.beamEnds &&
           a.beamEndsFound == b.beamEndsFound && a.beamCounts == b.beamCounts && a.plainEnds == b.plainEnds &&
           a.plainEndsRight == b.plainEndsRight && a.flagged == b.flagged && a.flagsRight == b.flagsRight &&
           a.unflagged == b.unflagged && a.unflaggedRight == b.unflaggedRight;
}

// Four workers, each with its own context, read the pages at once and
// find what one thread finds.
TEST(NotePages, FourWorkersFindWhatOneThreadFinds)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_FALSE(pages.empty());
    std::vector<Figures> alone;
    for (const NoteTruth& t : pages)
        alone.push_back(RunPage(t));
    constexpr int kWorkers = 4;
    std::vector<std::vector<Figures>> got(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = 0; i < pages.size(); ++i)
                got[static_cast<size_t>(w)].push_back(RunPage(pages[(i + static_cast<size_t>(w)) % pages.size()]));
        });
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < kWorkers; ++w)
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(got[static_cast<size_t>(w)][i] == alone[(i + static_cast<size_t>(w)) % pages.size()])
                << w << " " << i;
}

// The recognition pitch of every note of notes.ly in reading order (treble
// clef, e' = 128 on the bottom line), rests left out: one per stem.
const int kNotePitches[] = {
    // system 1
    126, 138, 127, 128, 139, 129, 140, 130, 138, 126, 139, 126, 128, 130, 133, 138, 136, 134, 132, 126, 127, 128,
    129, 137, 136, 135, 134, 126, 127, 135, 134,
    // system 2
    126, 137, 137, 126, 127, 128, 129, 130, 139, 137, 135, 133, 126, 127, 128, 129, 130, 131, 132, 133, 140, 139,
    138, 137, 136, 135, 134, 133, 126, 139, 128, 129, 130, 131, 134, 136, 135, 137, 129, 134,
    // system 3
    131, 133, 135, 138, 140, 138, 136, 134, 125, 127, 129, 132, 137, 135, 133, 131, 129, 135, 126, 137, 127, 128,
    133, 132, 131, 132, 136,
    // system 4
    126, 128, 130, 133, 138, 126, 135, 137, 135, 132, 127, 136, 131, 140, 130, 133, 128, 138, 129, 131, 133, 135,
    130, 132, 134, 136};

// The truth stems in reading order: systems (stem middles more than 100 px
// apart), then left to right.
std::vector<int> ReadingOrder(const std::vector<StemTruth>& stems)
{
    std::vector<int> byRow(stems.size());
    for (size_t i = 0; i < stems.size(); ++i)
        byRow[i] = static_cast<int>(i);
    auto mid = [&](int i) { return (stems[static_cast<size_t>(i)].top + stems[static_cast<size_t>(i)].bottom) / 2; };
    std::sort(byRow.begin(), byRow.end(), [&](int a, int b) { return mid(a) < mid(b); });
    std::vector<int> system(stems.size(), 0);
    for (size_t k = 1; k < byRow.size(); ++k)
        system[static_cast<size_t>(byRow[k])] =
            system[static_cast<size_t>(byRow[k - 1])] + (mid(byRow[k]) - mid(byRow[k - 1]) > 100 ? 1 : 0);
    std::vector<int> order = byRow;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::make_pair(system[static_cast<size_t>(a)], stems[static_cast<size_t>(a)].left) <
               std::make_pair(system[static_cast<size_t>(b)], stems[static_cast<size_t>(b)].left);
    });
    return order;
}

struct NoteFigures
{
    int stems = 0;          // stems met by a stick
    int withNotes = 0;      // of them, given notes by the notehead search
    int oneNote = 0;        // of those, with exactly one note (each stem holds one)
    int pitchRight = 0;     // of those, at LilyPond's pitch
    int unbeamed = 0;       // met stems without beams
    int unbeamedRight = 0;  // of them, one note at its pitch
};

// Runs the page through the staff detection and the stick finder and calls
// visit(j, stem, params) once for every truth stem j a stick stands on, the
// stick's first beams recorded; false when the page cannot be read.
// A page of a truth file through the staff detection and the barline
// stage (which measures each stave's staff-line thickness, by which the
// marks' searches are sized), with the recognizer over its image and the
// staves' trace buffers.
struct LoadedNotePage
{
    bool Open(const NoteTruth& t)
    {
        IMGSTRUCT* image = LoadImg((NotePagesDir() + t.file).c_str());
        if (image == nullptr)
            return false;
        const PageStructureResult structure = RunPageStructure(c, image, t.dpi);
        FreeImg(image);
        if (structure != PageStructureResult::Done)
            return false;
        c.GetBarLines();
        c.locPage.Clear();
        picture = test::RecognizerImage(c.crle);
        recognizer = std::make_unique<vireo::Vireo>(picture, nullptr);
        c.locPage.m_pVireo = recognizer.get();
        length = 2 * c.pageHeader.width + 64;
        buffers.assign(CLocStaveParams::kTraceBuffers, std::vector<short>(static_cast<size_t>(length)));
        for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
            pointers[i] = buffers[static_cast<size_t>(i)].data();
        return true;
    }

    CRecogRoutines c{nullptr};
    std::shared_ptr<vireo::Image> picture;
    std::unique_ptr<vireo::Vireo> recognizer;
    std::vector<std::vector<short>> buffers;
    short* pointers[CLocStaveParams::kTraceBuffers] = {};
    int length = 0;
};

template <class Visit>
bool ForEachMetStem(const NoteTruth& t, Visit visit)
{
    LoadedNotePage page;
    if (!page.Open(t))
        return false;
    CRecogRoutines& c = page.c;
    std::vector<bool> met(t.stems.size(), false);
    for (int k = 0; k < c.pageDescr->staveCount; ++k) {
        if (!RunStaveSticks(c, k, page.pointers, page.length))
            continue;
        CLocStaveParams& params = c.locPage.GetLocStave(k)->GetParams();
        const CLocStick& finder = c.locPage.m_sticks;
        for (int i = 0; i < finder.GetNumSticks(); ++i) {
            const QNRECT& q = finder.GetStick(i);
            const int j = MatchStem(q, t.stems);
            if (j < 0 || met[static_cast<size_t>(j)])
                continue;
            met[static_cast<size_t>(j)] = true;
            CLocStem stem(&c.locPage, true);
            stem.m_rcVertStick = CRect(q.left, q.top, q.right, q.bottom);
            stem.m_rcFull = stem.m_rcVertStick;
            stem.RecognizeFirstBeams(params, true);
            for (int e = 0; e < 2; ++e)
                if (stem.m_FirstBeams[e].m_bRecognized)
                    RecordFirstBeam(stem, static_cast<CLocStem::TVertDirection>(e), params);
            visit(j, stem, params);
        }
    }
    return true;
}

NoteFigures RunNotes(const NoteTruth& t)
{
    NoteFigures f;
    std::vector<int> pitchOf(t.stems.size(), 0);
    const std::vector<int> order = ReadingOrder(t.stems);
    if (order.size() != std::size(kNotePitches))
        return f;
    for (size_t k = 0; k < order.size(); ++k)
        pitchOf[static_cast<size_t>(order[k])] = kNotePitches[k];
    ForEachMetStem(t, [&](int j, CLocStem& stem, CLocStaveParams& params) {
        const StemTruth& st = t.stems[static_cast<size_t>(j)];
        ++f.stems;
        const bool unbeamed = st.beams[0] == 0 && st.beams[1] == 0;
        f.unbeamed += unbeamed ? 1 : 0;
        const int found = stem.Recognize(params) == 0 ? 0 : stem.m_nFirstEmptyNote;
        const int pitch = found == 1 ? stem.GetLocNote(0).m_nEMFPitch : 0;
        if (unbeamed && pitch != pitchOf[static_cast<size_t>(j)] && std::getenv("QN_NOTE_PAGES_DEBUG"))
            std::printf("  unbeamed stem at %d,%d: %d notes, pitch %d for %d\n", st.left, st.top, found, pitch,
                        pitchOf[static_cast<size_t>(j)]);
        if (found == 0)
            return;
        ++f.withNotes;
        if (found != 1)
            return;
        ++f.oneNote;
        if (pitch == pitchOf[static_cast<size_t>(j)]) {
            ++f.pitchRight;
            f.unbeamedRight += unbeamed ? 1 : 0;
        }
    });
    return f;
}

// The note figures of docs/recognition-accuracy.md (percent): stems given
// notes, of them with one note, of those at the right pitch, unbeamed stems
// with one note at the right pitch.
struct RecordedNotes
{
    const char* kind;
    double withNotes, oneNote, pitch, unbeamed;
};
const RecordedNotes kRecordedNotes[] = {
    {"clean", 100.0, 100.0, 100.0, 100.0},
    {"noise", 98.4, 100.0, 100.0, 96.8},
    {"blur", 100.0, 100.0, 100.0, 100.0},
};

TEST(NotePages, NotesAndPitchesAgainstLilyPond)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const NoteTruth& t : pages) {
        ASSERT_EQ(ReadingOrder(t.stems).size(), std::size(kNotePitches)) << t.file;
        const NoteFigures f = RunNotes(t);
        const double got[4] = {Percent(f.withNotes, f.stems), Percent(f.oneNote, f.withNotes),
                               Percent(f.pitchRight, f.oneNote), Percent(f.unbeamedRight, f.unbeamed)};
        std::printf("%-20s stems %d with notes %d one note %d pitch right %d unbeamed %d right %d\n", t.file.c_str(),
                    f.stems, f.withNotes, f.oneNote, f.pitchRight, f.unbeamed, f.unbeamedRight);
        std::printf("  %%: with notes %.1f one note %.1f pitch %.1f unbeamed right %.1f\n", got[0], got[1], got[2],
                    got[3]);
        for (const RecordedNotes& r : kRecordedNotes)
            if (t.kind == r.kind)
                ExpectNoDrop(t.file, got, {r.withNotes, r.oneNote, r.pitch, r.unbeamed});
    }
}

// --- The whole recognition run: notes.ly into a score ----------------------------

// The written value of each note of notes.ly in reading order (kNotePitches),
// as the score gives a stem's duration: 3 a half, 4 a quarter, 5 an eighth
// and so on to 8 a 64th, dots left out.  Taken from the source; the beams
// and flags of the truth stems must agree with it (checked below).
const int kNoteValues[] = {
    // system 1
    4, 4, 3, 5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 5, 5,
    // system 2
    5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 4, 4, 4, 4, 5, 5, 5,
    5, 4, 5,
    // system 3
    5, 5, 5, 5, 6, 6, 6, 6, 5, 5, 5, 5, 7, 7, 7, 7, 4, 4, 5, 6, 5, 6, 5, 6, 6, 5, 4,
    // system 4
    5, 5, 6, 6, 4, 3, 6, 6, 5, 4, 5, 5, 5, 5, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5};
static_assert(std::size(kNoteValues) == std::size(kNotePitches), "one value per note");

// The beams (or else the flags) the page script reads at each stem's ends
// give its written value: a quarter or longer none, an eighth one, and so
// on.  The script once read too few beams on the ends of slanted groups
// whose beams are drawn over the stems.
TEST(NotePages, TruthBeamsAndFlagsGiveTheWrittenValues)
{
    for (const NoteTruth& t : ReadNoteTruth()) {
        const std::vector<int> order = ReadingOrder(t.stems);
        ASSERT_EQ(order.size(), std::size(kNoteValues)) << t.file;
        for (size_t k = 0; k < order.size(); ++k) {
            const StemTruth& st = t.stems[static_cast<size_t>(order[k])];
            const int beams = std::max(st.beams[0], st.beams[1]);
            const int strokes = beams > 0 ? beams : std::max(st.flags[0], st.flags[1]);
            EXPECT_EQ(strokes, std::max(kNoteValues[k] - 4, 0)) << t.file << " note " << k << " stem at " << st.left;
        }
    }
}

struct RunNoteFigures
{
    int truth = 0;       // notes of the page on the staves found
    int stems = 0;       // stems in the score
    int notes = 0;       // notes in the score
    int byPitch = 0;     // notes in reading order at LilyPond's pitch (longest common run)
    int byValue = 0;     // of them, also of LilyPond's written value
    // Of the notes matched by pitch, those of the value too, with the truth's
    // unbeamed and beamed notes apart.
    int valueOfMatched = 0;
    int unbeamed = 0, unbeamedBoth = 0, beamed = 0, beamedBoth = 0;
};

// The longest common subsequence of two sequences.
template <class T>
int CommonRun(const std::vector<T>& a, const std::vector<T>& b)
{
    std::vector<std::vector<int>> m(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            m[i][j] = a[i - 1] == b[j - 1] ? m[i - 1][j - 1] + 1 : std::max(m[i - 1][j], m[i][j - 1]);
    return m[a.size()][b.size()];
}

// The pairs (index in a, index in b) of a longest common subsequence of a
// and b under `same`, in order.
template <class A, class B, class Same>
std::vector<std::pair<size_t, size_t>> CommonRunPairs(const std::vector<A>& a, const std::vector<B>& b, Same same)
{
    std::vector<std::vector<int>> m(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            m[i][j] = same(a[i - 1], b[j - 1]) ? m[i - 1][j - 1] + 1 : std::max(m[i - 1][j], m[i][j - 1]);
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = a.size(), j = b.size(); i > 0 && j > 0;) {
        if (same(a[i - 1], b[j - 1]) && m[i][j] == m[i - 1][j - 1] + 1) {
            pairs.emplace_back(i - 1, j - 1);
            --i;
            --j;
        } else if (m[i - 1][j] >= m[i][j - 1]) {
            --i;
        } else {
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

// The page through the program's recognition run (staff detection,
// barlines, the page's symbol passes, merge and recalculation); the notes
// of the score in reading order against notes.ly.
RunNoteFigures RunWholePage(const NoteTruth& t)
{
    RunNoteFigures f;
    const std::vector<int> order = ReadingOrder(t.stems);
    if (order.size() != std::size(kNotePitches))
        return f;
    const std::vector<int> values(std::begin(kNoteValues), std::end(kNoteValues));
    test::WholePageRun run(NotePagesDir() + t.file);
    if (!run.recognized)
        return f;

    // The truth of the staves found (the run gives its page blocks back,
    // so the staff detection runs once more): the notes whose stems lie on
    // them.
    std::vector<std::pair<int, int>> want;   // pitch, value
    std::vector<bool> wantBeamed;
    std::vector<std::pair<int, int>> got;
    IMGSTRUCT* image = LoadImg((NotePagesDir() + t.file).c_str());
    CRecogRoutines staves(nullptr);
    const bool found = image != nullptr && RunPageStructure(staves, image, t.dpi) == PageStructureResult::Done;
    if (image != nullptr)
        FreeImg(image);
    for (size_t k = 0; found && k < order.size(); ++k) {
        const StemTruth& st = t.stems[static_cast<size_t>(order[k])];
        const int mid = (st.top + st.bottom) / 2;
        for (int s = 0; s < staves.pageDescr->staveCount; ++s) {
            int top, bottom;
            StaveLineRows(staves, s, top, bottom);
            const int reach = 3 * staves.pageDescr->staves[s].lineSpacing;
            if (mid >= top - reach && mid <= bottom + reach) {
                want.emplace_back(kNotePitches[k], values[k]);
                wantBeamed.push_back(st.beams[0] > 0 || st.beams[1] > 0);
                break;
            }
        }
    }
    run.ForEachMeasure([&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d)) {
            auto* stem = dynamic_cast<CStemChunk*>(d);
            if (stem == nullptr)
                continue;
            ++f.stems;
            for (const CNoteChunk* n : stem->GetNotes().GetList()) {
                ++f.notes;
                got.emplace_back((n->GetPitch() & 0xFFFF) - 32640, static_cast<int>(stem->GetDuration()));
            }
        }
    });
    f.truth = static_cast<int>(want.size());
    std::vector<int> wantPitch, gotPitch;
    for (const auto& w : want)
        wantPitch.push_back(w.first);
    for (const auto& g : got)
        gotPitch.push_back(g.first);
    f.byPitch = CommonRun(wantPitch, gotPitch);
    f.byValue = CommonRun(want, got);
    for (size_t i = 0; i < want.size(); ++i)
        (wantBeamed[i] ? f.beamed : f.unbeamed) += 1;
    for (const auto& [i, j] : CommonRunPairs(want, got, [](const auto& w, const auto& g) { return w.first == g.first; })) {
        const bool value = want[i].second == got[j].second;
        f.valueOfMatched += value;
        (wantBeamed[i] ? f.beamedBoth : f.unbeamedBoth) += value;
    }
    if (std::getenv("QN_NOTE_PAGES_DEBUG")) {
        for (const auto& w : want)
            std::printf("  truth note %d value %d\n", w.first, w.second);
        for (const auto& g : got)
            std::printf("  score note %d value %d\n", g.first, g.second);
    }
    return f;
}

// The notes of docs/recognition-accuracy.md through the whole run (percent of
// the notes on the staves found): at their pitch in reading order, also of
// their written value; of the notes matched by pitch, the truth's unbeamed
// and beamed notes right in value too (of all unbeamed, of all beamed); and
// the notes the score holds beyond the matched ones per hundred notes of
// the truth, at most.
struct RecordedRun
{
    const char* kind;
    double byPitch, byValue, unbeamedBoth, beamedBoth, extra;
};
const RecordedRun kRecordedRun[] = {
    {"clean", 100.0, 100.0, 100.0, 100.0, 0.0},
    {"noise", 100.0, 99.2, 100.0, 98.9, 0.8},
    {"blur", 100.0, 100.0, 100.0, 100.0, 0.8},
};

TEST(NotePages, NotesReachTheScoreThroughTheWholeRun)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const NoteTruth& t : pages) {
        const RunNoteFigures f = RunWholePage(t);
        const double got[5] = {Percent(f.byPitch, f.truth), Percent(f.byValue, f.truth),
                               Percent(f.unbeamedBoth, f.unbeamed), Percent(f.beamedBoth, f.beamed),
                               Percent(f.notes - f.byPitch, f.truth)};
        std::printf("%-20s truth %d | score stems %d notes %d | by pitch %d, also by value %d | of those by pitch, "
                    "value right %d; unbeamed %d/%d, beamed %d/%d\n",
                    t.file.c_str(), f.truth, f.stems, f.notes, f.byPitch, f.byValue, f.valueOfMatched,
                    f.unbeamedBoth, f.unbeamed, f.beamedBoth, f.beamed);
        std::printf("  %%: by pitch %.1f by pitch and value %.1f unbeamed %.1f beamed %.1f extra %.1f; precision "
                    "by pitch %.1f\n",
                    got[0], got[1], got[2], got[3], got[4], Percent(f.byPitch, f.notes));
        for (const RecordedRun& r : kRecordedRun) {
            if (t.kind != r.kind)
                continue;
            EXPECT_GE(got[0], r.byPitch - 1.0) << t.file;
            EXPECT_GE(got[1], r.byValue - 1.0) << t.file;
            EXPECT_GE(got[2], r.unbeamedBoth - 1.0) << t.file;
            EXPECT_GE(got[3], r.beamedBoth - 1.0) << t.file;
            EXPECT_LE(got[4], r.extra + 1.0) << t.file;
        }
    }
}

// --- Accidentals, dots and marks: marks.ly ---------------------------------------

// Each note of marks.ly in reading order: pitch (e' = 128), accidental code
// (0 none), dots, mark (1 staccato, 2 accent), value (4 quarter, 2 half).
struct MarkedNote
{
    int pitch, accidental, dots, mark, value;
};
const MarkedNote kMarkedNotes[] = {
    // system 1
    {133, 128, 0, 0, 4}, {132, 32, 0, 0, 4}, {128, 0, 0, 0, 2}, {127, 0, 1, 0, 2}, {136, 128, 0, 0, 4}, {135, 32, 0, 1, 4},
    {130, 0, 0, 2, 4}, {132, 0, 0, 0, 2}, {131, 32, 0, 0, 4}, {133, 0, 0, 1, 4}, {131, 0, 0, 0, 2},
    // system 2
    {129, 0, 1, 0, 2}, {137, 128, 0, 0, 4}, {132, 128, 0, 0, 4}, {134, 32, 0, 0, 4}, {135, 8, 0, 1, 2}, {130, 0, 1, 0, 2},
    {133, 0, 0, 2, 4}, {129, 192, 0, 0, 4}, {132, 48, 0, 0, 4}, {134, 0, 0, 0, 2},
    // system 3
    {131, 0, 0, 1, 4}, {132, 0, 0, 1, 4}, {133, 0, 0, 1, 4}, {134, 0, 0, 1, 4}, {135, 0, 0, 2, 4}, {136, 0, 0, 2, 4},
    {130, 0, 0, 2, 4}, {131, 0, 0, 2, 4}, {132, 32, 1, 0, 2}, {128, 32, 0, 0, 4}, {126, 128, 0, 0, 4}, {136, 128, 0, 0, 4},
    {131, 128, 0, 0, 2},
    // system 4
    {137, 0, 1, 0, 2}, {128, 0, 0, 0, 4}, {127, 0, 0, 0, 4}, {129, 0, 1, 0, 2}, {132, 0, 0, 1, 4}, {134, 0, 0, 0, 4},
    {136, 192, 0, 0, 4}, {132, 48, 0, 0, 4}, {133, 0, 1, 0, 2}, {126, 8, 0, 0, 4}};

// What a recognition gave one note of marks.ly, counted against it: the
// value (quarter or half) with its dots, the accidental, the dots and the
// marks, each where the truth has one and where it has none.
struct MarkCounts
{
    int valueRight = 0;
    int accidentals = 0, accidentalsRight = 0;   // notes with an accidental, its kind found
    int plain = 0, plainRight = 0;               // notes without one, none found
    int dotted = 0, dottedRight = 0, undotted = 0, undottedRight = 0;
    int staccatos = 0, staccatosFound = 0, accents = 0, accentsFound = 0;
    int unmarked = 0, unmarkedRight = 0;         // notes without marks, none found

    // False when anything but the pitch is wrong.
    bool Add(const MarkedNote& w, ENF_DURATION value, int dots, int accidental, bool staccato, bool accent)
    {
        const bool valueOk = value == (w.value == 2 ? kHalf : kQuarter) && dots == w.dots;
        valueRight += valueOk;
        (w.accidental != 0 ? accidentals : plain) += 1;
        (w.accidental != 0 ? accidentalsRight : plainRight) += accidental == w.accidental;
        (w.dots > 0 ? dotted : undotted) += 1;
        (w.dots > 0 ? dottedRight : undottedRight) += dots == w.dots;
        if (w.mark == 1) {
            ++staccatos;
            staccatosFound += staccato;
        } else if (w.mark == 2) {
            ++accents;
            accentsFound += accent;
        } else {
            ++unmarked;
            unmarkedRight += !staccato && !accent;
        }
        return valueOk && accidental == w.accidental && (w.mark == 1) == staccato && (w.mark == 2) == accent;
    }
    std::string Text() const
    {
        char text[200];
        std::snprintf(text, sizeof text,
                      "accidentals %d/%d plain %d/%d | dots %d/%d undotted %d/%d | staccato %d/%d accent %d/%d "
                      "unmarked %d/%d",
                      accidentalsRight, accidentals, plainRight, plain, dottedRight, dotted, undottedRight, undotted,
                      staccatosFound, staccatos, accentsFound, accents, unmarkedRight, unmarked);
        return text;
    }
    // Accidentals found, none where none stands, dots found, none where
    // none stands, staccatos, accents, no mark where none stands (percent).
    std::vector<double> Percents() const
    {
        return {Percent(accidentalsRight, accidentals), Percent(plainRight, plain),
                Percent(dottedRight, dotted),           Percent(undottedRight, undotted),
                Percent(staccatosFound, staccatos),     Percent(accentsFound, accents),
                Percent(unmarkedRight, unmarked)};
    }
};

// The marks pages in truth-marks.txt, each with its recorded figures: the
// page's figures printed and none more than a point below its record.
template <class Record, class Figures>
void CheckMarkPages(const Record* records, size_t count, Figures run)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth("truth-marks.txt");
    for (const Record* r = records; r != records + count; ++r) {
        const auto page = std::find_if(pages.begin(), pages.end(), [&](const NoteTruth& t) { return t.file == r->file; });
        ASSERT_NE(page, pages.end()) << r->file;
        const std::vector<double> got = run(*page);
        std::printf("  %%:");
        for (double g : got)
            std::printf(" %.1f", g);
        std::printf("\n");
        ASSERT_EQ(got.size(), std::size(r->figures) + 1) << r->file;
        for (size_t i = 0; i < std::size(r->figures); ++i)
            EXPECT_GE(got[i], r->figures[i] - 1.0) << r->file << " figure " << i;
        EXPECT_LE(got.back(), r->extra + 1.0) << r->file << " extra";
    }
}

struct MarkedNoteFigures
{
    int met = 0;          // stems met by a stick
    int notes = 0;        // of them, with one note found
    int pitchRight = 0;
    int bothRight = 0;    // pitch, value and dots right
    MarkCounts marks;
};

MarkedNoteFigures RunMarks(const NoteTruth& t)
{
    MarkedNoteFigures f;
    const std::vector<int> order = ReadingOrder(t.stems);
    if (order.size() != std::size(kMarkedNotes))
        return f;
    std::vector<const MarkedNote*> want(t.stems.size(), nullptr);
    for (size_t k = 0; k < order.size(); ++k)
        want[static_cast<size_t>(order[k])] = &kMarkedNotes[k];
    ForEachMetStem(t, [&](int j, CLocStem& stem, CLocStaveParams& params) {
        const MarkedNote& w = *want[static_cast<size_t>(j)];
        ++f.met;
        if (stem.Recognize(params) == 0 || stem.m_nFirstEmptyNote != 1)
            return;
        stem.RecognizeArticulation(params);
        const CLocNote& n = stem.GetLocNote(0);
        ++f.notes;
        f.pitchRight += n.m_nEMFPitch == w.pitch;
        const int valueBefore = f.marks.valueRight;
        const bool staccato = stem.m_nArticulation & (CLocStem::ART_STACCATO_UP | CLocStem::ART_STACCATO_DOWN);
        const bool accent = stem.m_nArticulation & (CLocStem::ART_ACCENT_UP | CLocStem::ART_ACCENT_DOWN);
        const bool right = f.marks.Add(w, stem.WrittenDuration(CLocStem::UPPER), n.m_nNumDots,
                                       n.HasAccidental() ? static_cast<int>(n.m_dwAccidental) : 0, staccato, accent);
        f.bothRight += f.marks.valueRight > valueBefore && n.m_nEMFPitch == w.pitch;
        if (std::getenv("QN_NOTE_PAGES_DEBUG") && !right)
            std::printf("  stem at %d,%d (%d..%d, dir %d): accidental %d for %d, dots %d, marks %#x for %d\n",
                        stem.m_rcVertStick.left, n.m_rcNoteHead.top, stem.m_rcVertStick.top,
                        stem.m_rcVertStick.bottom, stem.m_dirStem,
                        n.HasAccidental() ? static_cast<int>(n.m_dwAccidental) : 0, w.accidental, n.m_nNumDots,
                        static_cast<unsigned>(stem.m_nArticulation), w.mark);
    });
    return f;
}

// The figures of docs/recognition-accuracy.md per page (percent): notes of
// the page found (a stem met and given one note), of those the pitch, the
// value with its dots, both, then MarkCounts::Percents.
struct RecordedMarks
{
    const char* file;
    double figures[11];
    double extra;   // none here
};
const RecordedMarks kRecordedMarks[] = {
    {"marks-300.tif", {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 62.5, 100.0, 100.0}, 0.0},
    {"marks-noise.tif", {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 50.0, 100.0, 100.0}, 0.0},
    // One accented note's stick is missed; the blurred staccato dots are
    // wider than the largest dot the staccato search takes (sized by the
    // thinner staff lines the blur leaves).
    {"marks-blur.tif", {97.7, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 0.0, 100.0, 100.0}, 0.0},
};

TEST(NotePages, AccidentalsDotsAndMarksAgainstLilyPond)
{
    CheckMarkPages(kRecordedMarks, std::size(kRecordedMarks), [](const NoteTruth& t) {
        const MarkedNoteFigures f = RunMarks(t);
        std::printf("%-16s met %d notes %d pitch %d value %d both %d | %s\n", t.file.c_str(), f.met, f.notes,
                    f.pitchRight, f.marks.valueRight, f.bothRight, f.marks.Text().c_str());
        std::vector<double> got = {Percent(f.notes, static_cast<int>(std::size(kMarkedNotes))),
                                   Percent(f.pitchRight, f.notes), Percent(f.marks.valueRight, f.notes),
                                   Percent(f.bothRight, f.notes)};
        for (double p : f.marks.Percents())
            got.push_back(p);
        got.push_back(0.0);
        return got;
    });
}

// The marks pages through the program's recognition run: the score's notes
// in reading order, matched with marks.ly's by pitch (longest common run),
// and of the matched ones the value with its dots, the accidental and the
// marks as written into the score.
struct RunMarkFigures
{
    int truth = 0, notes = 0, byPitch = 0;
    MarkCounts marks;
};

struct ScoreNote
{
    int pitch, value, dots, accidental, staccato, accent;
};

RunMarkFigures RunMarksWholePage(const NoteTruth& t)
{
    RunMarkFigures f;
    test::WholePageRun run(NotePagesDir() + t.file);
    if (!run.recognized)
        return f;
    std::vector<ScoreNote> got;
    run.ForEachMeasure([&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d)) {
            auto* stem = dynamic_cast<CStemChunk*>(d);
            if (stem == nullptr)
                continue;
            const CStemArticulation& a = stem->GetArticulation();
            for (const CNoteChunk* n : stem->GetNotes().GetList())
                got.push_back({(n->GetPitch() & 0xFFFF) - 32640, static_cast<int>(stem->GetDuration()),
                               stem->GetNumDots(), n->GetAccidental(), a.GetPlacement(CStemArticulation::kStaccato),
                               a.GetPlacement(CStemArticulation::kAccent)});
        }
    });
    const std::vector<MarkedNote> want(std::begin(kMarkedNotes), std::end(kMarkedNotes));
    f.truth = static_cast<int>(want.size());
    f.notes = static_cast<int>(got.size());
    for (const auto& [i, j] :
         CommonRunPairs(want, got, [](const MarkedNote& w, const ScoreNote& g) { return w.pitch == g.pitch; })) {
        const MarkedNote& w = want[i];
        const ScoreNote& g = got[j];
        ++f.byPitch;
        if (!f.marks.Add(w, static_cast<ENF_DURATION>(g.value), g.dots, g.accidental, g.staccato != 0,
                         g.accent != 0) &&
            std::getenv("QN_NOTE_PAGES_DEBUG"))
            std::printf("  note %zu pitch %d: value %d dots %d accidental %d staccato %d accent %d\n", i, w.pitch,
                        g.value, g.dots, g.accidental, g.staccato, g.accent);
    }
    return f;
}

// The figures of docs/recognition-accuracy.md per page (percent): notes by
// pitch in reading order, of them with value and dots right, then
// MarkCounts::Percents; and the score's notes beyond the matched ones per
// hundred notes of the truth, at most.
struct RecordedRunMarks
{
    const char* file;
    double figures[9];
    double extra;
};
const RecordedRunMarks kRecordedRunMarks[] = {
    {"marks-300.tif", {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 62.5, 100.0, 100.0}, 0.0},
    {"marks-noise.tif", {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 50.0, 100.0, 100.0}, 2.3},
    {"marks-blur.tif", {100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 0.0, 100.0, 100.0}, 0.0},
};

TEST(NotePages, MarkedNotesReachTheScoreThroughTheWholeRun)
{
    CheckMarkPages(kRecordedRunMarks, std::size(kRecordedRunMarks), [](const NoteTruth& t) {
        const RunMarkFigures f = RunMarksWholePage(t);
        std::printf("%-16s truth %d score notes %d | by pitch %d, value %d | %s\n", t.file.c_str(), f.truth, f.notes,
                    f.byPitch, f.marks.valueRight, f.marks.Text().c_str());
        std::vector<double> got = {Percent(f.byPitch, f.truth), Percent(f.marks.valueRight, f.byPitch)};
        for (double p : f.marks.Percents())
            got.push_back(p);
        got.push_back(Percent(f.notes - f.byPitch, f.truth));
        return got;
    });
}

// --- Articulation marks: articulations.ly -----------------------------------------

// The mark kinds of articulations.ly, one per measure of four quarters, in
// reading order.
enum class PageMark
{
    None,
    Fermata,
    Tenuto,
    Marcato,
    Mordent,
    Prall
};
constexpr PageMark kMeasureMarks[] = {PageMark::Fermata, PageMark::Tenuto,  PageMark::Marcato, PageMark::Mordent,
                                  PageMark::Prall,   PageMark::None,    PageMark::Fermata, PageMark::Tenuto,
                                  PageMark::Marcato, PageMark::Mordent, PageMark::Prall,   PageMark::None};

struct ArticulationFigures
{
    int met = 0;                            // stems met and given notes
    int marked[6] = {}, found[6] = {};      // per kind: notes with it, of them found (its bits)
    int mordentsAny = 0;                    // mordents and pralls found as either mordent
    int plainRight = 0;                     // plain notes with no mark found
    int otherMarks = 0;                     // marked notes with a mark of another kind found too
};

ArticulationFigures RunArticulations(const NoteTruth& t)
{
    ArticulationFigures f;
    const std::vector<int> order = ReadingOrder(t.stems);
    if (order.size() != 4 * std::size(kMeasureMarks))
        return f;
    std::vector<PageMark> want(t.stems.size(), PageMark::None);
    for (size_t k = 0; k < order.size(); ++k)
        want[static_cast<size_t>(order[k])] = kMeasureMarks[k / 4];
    // The bits of each kind (bowings and staccatos, not on the page, count
    // as marks of another kind).  LilyPond's \mordent has the vertical
    // stroke, which the localizer calls inverted (kind 2, the second pair
    // of mordent bits; the score's inverted mordent, MusicXML's mordent);
    // its \prall has none (the first pair; MusicXML's inverted mordent).
    const int bits[6] = {0,
                         CLocStem::ART_FERMATA_UP | CLocStem::ART_FERMATA_DOWN,
                         CLocStem::ART_PORTATO_UP | CLocStem::ART_PORTATO_DOWN,
                         CLocStem::ART_INVACCENT_UP | CLocStem::ART_INVACCENT_DOWN,
                         CLocStem::ART_MORDENT2_UP | CLocStem::ART_MORDENT2_DOWN,
                         CLocStem::ART_MORDENT_UP | CLocStem::ART_MORDENT_DOWN};
    const int mordents = bits[4] | bits[5];
    ForEachMetStem(t, [&](int j, CLocStem& stem, CLocStaveParams& params) {
        if (stem.Recognize(params) == 0)
            return;
        ++f.met;
        stem.RecognizeArticulation(params);
        const int a = stem.m_nArticulation;
        const PageMark m = want[static_cast<size_t>(j)];
        const int k = static_cast<int>(m);
        if (std::getenv("QN_NOTE_PAGES_DEBUG") && ((a & ~bits[k]) != 0 || (k != 0 && (a & bits[k]) == 0)))
            std::printf("  stem at %d,%d: marks %#x for kind %d\n", stem.m_rcVertStick.left, stem.m_rcVertStick.top,
                        static_cast<unsigned>(a), k);
        if (m == PageMark::None) {
            f.plainRight += a == 0;
            return;
        }
        ++f.marked[k];
        f.found[k] += (a & bits[k]) != 0;
        if (m == PageMark::Mordent || m == PageMark::Prall)
            f.mordentsAny += (a & mordents) != 0;
        f.otherMarks += (a & ~bits[k] & ~((m == PageMark::Mordent || m == PageMark::Prall) ? mordents : 0)) != 0;
    });
    return f;
}

// The figures of docs/recognition-accuracy.md per page (percent): fermatas,
// tenuto dashes, marcatos, mordents and pralls found as their kind, the
// mordents and pralls found as either, plain notes without a mark; and the
// marked notes with a mark of another kind too, at most.
struct RecordedArticulations
{
    const char* kind;
    double fermatas, tenutos, marcatos, mordents, pralls, eitherMordent, plain;
    int otherAtMost;
};
const RecordedArticulations kRecordedArticulations[] = {
    // Five pralls of the clean page are read as a marcato too.
    {"clean", 100.0, 100.0, 87.5, 100.0, 100.0, 100.0, 100.0, 5},
    {"noise", 100.0, 100.0, 87.5, 50.0, 62.5, 56.2, 100.0, 6},
    {"blur", 100.0, 100.0, 0.0, 100.0, 100.0, 100.0, 100.0, 0},
};

TEST(NotePages, ArticulationMarksAgainstLilyPond)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth("truth-articulations.txt");
    ASSERT_EQ(pages.size(), std::size(kRecordedArticulations));
    for (const NoteTruth& t : pages) {
        const ArticulationFigures f = RunArticulations(t);
        std::printf("%-22s stems with notes %d | fermatas %d/%d tenutos %d/%d marcatos %d/%d mordents %d/%d "
                    "pralls %d/%d (either %d) | plain %d/%d | other marks %d\n",
                    t.file.c_str(), f.met, f.found[1], f.marked[1], f.found[2], f.marked[2], f.found[3],
                    f.marked[3], f.found[4], f.marked[4], f.found[5], f.marked[5], f.mordentsAny, f.plainRight,
                    8, f.otherMarks);
        const double got[] = {Percent(f.found[1], f.marked[1]), Percent(f.found[2], f.marked[2]),
                              Percent(f.found[3], f.marked[3]), Percent(f.found[4], f.marked[4]),
                              Percent(f.found[5], f.marked[5]), Percent(f.mordentsAny, f.marked[4] + f.marked[5]),
                              Percent(f.plainRight, 8)};
        std::printf("  %%:");
        for (double g : got)
            std::printf(" %.1f", g);
        std::printf("\n");
        for (const RecordedArticulations& r : kRecordedArticulations) {
            if (t.kind != r.kind)
                continue;
            const double want[] = {r.fermatas, r.tenutos, r.marcatos, r.mordents, r.pralls, r.eitherMordent, r.plain};
            for (size_t i = 0; i < std::size(got); ++i)
                EXPECT_GE(got[i], want[i] - 1.0) << t.file << " figure " << i;
            EXPECT_LE(f.otherMarks, r.otherAtMost) << t.file;
        }
    }
}

// --- Beam groups: the beam manager over every stick of the page ---------------

struct BeamFigures
{
    int groups = 0;        // groups the manager kept
    int pureGroups = 0;    // of them, every stem a beamed truth stem at that end
    int beamedEnds = 0;    // beamed ends of truth stems met by a stem of the page
    int endsInGroup = 0;   // of them, in a group at that end
    int countsRight = 0;   // of those, with the beam count right after the rest search
    int unbeamed = 0;      // met truth stems without beams
    int unbeamedFree = 0;  // of them, in no group
};

// The page through the staff detection and the stick finder; every stick
// a stem of its stave with its first beams, then the beam manager's pass.
BeamFigures RunBeams(const NoteTruth& t)
{
    BeamFigures f;
    LoadedNotePage loaded;
    if (!loaded.Open(t))
        return f;
    CRecogRoutines& c = loaded.c;
    CLocPage& page = c.locPage;
    for (int k = 0; k < c.pageDescr->staveCount; ++k) {
        if (!RunStaveSticks(c, k, loaded.pointers, loaded.length))
            break;   // the staves the manager sees are the leading ones
        page.GetLocStave(k)->StoreSticks(page.m_sticks, page.m_longSticks, true);
    }
    page.m_mgrBeam.Manage();

    // The truth stem of every stem, and the groups holding each end.
    const int staves = page.GetStaveCount();
    for (int k = 0; k < staves; ++k) {
        CLocStave& stave = *page.GetLocStave(k);
        for (int n = 0; n < stave.GetStemCount(); ++n) {
            CLocStem& stem = stave.GetLocStem(n);
            const CRect& r = stem.m_rcVertStick;
            const QNRECT q{static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(r.right),
                           static_cast<short>(r.bottom)};
            const int j = MatchStem(q, t.stems);
            if (j < 0)
                continue;
            const StemTruth& st = t.stems[static_cast<size_t>(j)];
            bool inAny = false;
            for (int e = 0; e < 2; ++e) {
                const auto end = static_cast<CLocStem::TVertDirection>(e);
                bool held = false;
                for (int g = 0; g < page.m_mgrBeam.GetSize(); ++g)
                    held = held || page.m_mgrBeam.GetGroup(g).IsStem(k, n, end) >= 0;
                inAny = inAny || held;
                if (st.beams[e] == 0)
                    continue;
                ++f.beamedEnds;
                if (!held)
                    continue;
                ++f.endsInGroup;
                stem.RecognizeRestBeamsInDir(end, stave.GetParams());
                const CLocStem::TBeamsInfo& info = stem.m_aBeams[e];
                f.countsRight += std::max(info.numBeams[0], info.numBeams[1]) == st.beams[e];
            }
            if (st.beams[0] == 0 && st.beams[1] == 0) {
                ++f.unbeamed;
                f.unbeamedFree += !inAny;
            }
        }
    }
    for (int g = 0; g < page.m_mgrBeam.GetSize(); ++g) {
        const CLocBeamPage& group = page.m_mgrBeam.GetGroup(g);
        ++f.groups;
        bool pure = true;
        for (int e = 0; e < group.m_nNumStems; ++e) {
            const CRect& r = group.GetLocStem(e).m_rcVertStick;
            const QNRECT q{static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(r.right),
                           static_cast<short>(r.bottom)};
            const int j = MatchStem(q, t.stems);
            pure = pure && j >= 0 && t.stems[static_cast<size_t>(j)].beams[group.m_aStems[e].m_eDirection] > 0;
        }
        f.pureGroups += pure;
    }
    return f;
}

// The beam figures of docs/recognition-accuracy.md (percent): beamed ends
// in a group at that end, of them with the beam count right, groups of
// beamed stems only, unbeamed stems in no group.
struct RecordedBeams
{
    const char* kind;
    double inGroup, counts, pure, unbeamedFree;
};
// The pages' fourth stave, found since the stave search stopped stepping
// over it, brings seven groups, one of them not pure.
const RecordedBeams kRecordedBeams[] = {
    {"clean", 100.0, 100.0, 96.4, 100.0},
    {"noise", 100.0, 97.8, 96.4, 100.0},
    {"blur", 100.0, 100.0, 92.9, 100.0},
};

TEST(NotePages, BeamGroupsAgainstLilyPond)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const NoteTruth& t : pages) {
        const BeamFigures f = RunBeams(t);
        const double got[4] = {Percent(f.endsInGroup, f.beamedEnds), Percent(f.countsRight, f.endsInGroup),
                               Percent(f.pureGroups, f.groups), Percent(f.unbeamedFree, f.unbeamed)};
        std::printf("%-20s groups %d pure %d | beamed ends %d in a group %d count right %d | unbeamed %d free %d\n",
                    t.file.c_str(), f.groups, f.pureGroups, f.beamedEnds, f.endsInGroup, f.countsRight, f.unbeamed,
                    f.unbeamedFree);
        std::printf("  %%: in a group %.1f counts %.1f pure groups %.1f unbeamed free %.1f\n", got[0], got[1], got[2],
                    got[3]);
        for (const RecordedBeams& r : kRecordedBeams)
            if (t.kind == r.kind)
                ExpectNoDrop(t.file, got, {r.inGroup, r.counts, r.pure, r.unbeamedFree});
    }
}


// --- Whole notes: wholes.ly -------------------------------------------------------

namespace {

// The whole-note chords of wholes.ly in reading order: their levels (e' =
// 128) and dots.
struct WholeChord
{
    std::vector<int> levels;
    int dots;
};
const WholeChord kWholeChords[] = {
    // system 1: a ledger line below, the bottom line, lines
    {{126}, 0}, {{128}, 0}, {{130}, 0}, {{132}, 0},
    // system 2: lines, then ledger lines above
    {{134}, 0}, {{136}, 0}, {{138}, 0}, {{140}, 0},
    // system 3: chords and clusters of seconds
    {{126, 128, 130}, 0}, {{129, 131, 133}, 0}, {{128, 129}, 0}, {{130, 131, 132}, 0},
    // system 4: among half and quarter notes
    {{129}, 0}, {{127}, 0},
    // system 5: two ledger lines below, one, a space above, three lines above
    {{124}, 0}, {{125}, 0}, {{137}, 0}, {{142}, 0},
    // system 6
    {{127, 129, 131, 133}, 0}, {{139}, 0}, {{135}, 1}, {{133, 134}, 1}};

struct WholeFigures
{
    int chords = 0;       // chords of the table
    int notes = 0;        // notes of the table
    int wholeStems = 0;   // whole-note stems of the score
    int wholeNotes = 0;   // notes on them
    int chordsRight = 0;  // chords found with all their levels (reading order)
    int notesRight = 0;   // notes at their level in reading order
    int dotsRight = 0;    // right chords with their dots right
};

// The page through the whole recognition run; the whole notes of the
// score in reading order against the table.
WholeFigures RunWholeNotes(const NoteTruth& t)
{
    WholeFigures f;
    for (const WholeChord& c : kWholeChords) {
        ++f.chords;
        f.notes += static_cast<int>(c.levels.size());
    }
    test::WholePageRun run(NotePagesDir() + t.file);
    if (!run.recognized)
        return f;
    std::vector<std::vector<int>> got;
    std::vector<int> gotDots;
    run.ForEachMeasure([&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d)) {
            auto* stem = dynamic_cast<CStemChunk*>(d);
            if (stem == nullptr || stem->GetDuration() != kWhole)
                continue;
            ++f.wholeStems;
            std::vector<int> levels;
            for (const CNoteChunk* n : stem->GetNotes().GetList())
                levels.push_back((n->GetPitch() & 0xFFFF) - 32640);
            std::sort(levels.begin(), levels.end());
            f.wholeNotes += static_cast<int>(levels.size());
            got.push_back(levels);
            gotDots.push_back(stem->GetNumDots());
        }
    });
    std::vector<std::vector<int>> want;
    std::vector<int> wantNotes, gotNotes;
    for (const WholeChord& c : kWholeChords) {
        want.push_back(c.levels);
        wantNotes.insert(wantNotes.end(), c.levels.begin(), c.levels.end());
    }
    for (const auto& g : got)
        gotNotes.insert(gotNotes.end(), g.begin(), g.end());
    f.chordsRight = CommonRun(want, got);
    f.notesRight = CommonRun(wantNotes, gotNotes);
    std::vector<std::pair<std::vector<int>, int>> wantDotted, gotDotted;
    for (const WholeChord& c : kWholeChords)
        wantDotted.emplace_back(c.levels, c.dots);
    for (size_t i = 0; i < got.size(); ++i)
        gotDotted.emplace_back(got[i], gotDots[i]);
    f.dotsRight = CommonRun(wantDotted, gotDotted);
    if (std::getenv("QN_NOTE_PAGES_DEBUG"))
        for (size_t i = 0; i < got.size(); ++i) {
            std::printf("  whole");
            for (int l : got[i])
                std::printf(" %d", l);
            std::printf(" dots %d\n", gotDots[i]);
        }
    return f;
}

// Recorded figures of docs/recognition-accuracy.md (percent of the table):
// chords with all their notes, notes, chords also with their dots, and the
// notes on whole-note stems beyond the matched ones.
struct RecordedWholes
{
    const char* kind;
    double chords, notes, dotted, extra;
};
const RecordedWholes kRecordedWholes[] = {
    {"clean", 100.0, 100.0, 100.0, 0.0},
    {"noise", 100.0, 100.0, 100.0, 0.0},
    {"blur", 86.4, 87.9, 86.4, 0.0},
};

} // namespace

TEST(NotePages, WholeNotesThroughTheWholeRun)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth("truth-wholes.txt");
    ASSERT_EQ(pages.size(), 3u);
    for (const NoteTruth& t : pages) {
        const WholeFigures f = RunWholeNotes(t);
        const double got[4] = {Percent(f.chordsRight, f.chords), Percent(f.notesRight, f.notes),
                               Percent(f.dotsRight, f.chords), Percent(f.wholeNotes - f.notesRight, f.notes)};
        std::printf("%-20s chords %d notes %d | score whole stems %d notes %d | right: chords %d notes %d dotted %d\n",
                    t.file.c_str(), f.chords, f.notes, f.wholeStems, f.wholeNotes, f.chordsRight, f.notesRight,
                    f.dotsRight);
        std::printf("  %%: chords %.1f notes %.1f with dots %.1f extra %.1f\n", got[0], got[1], got[2], got[3]);
        for (const RecordedWholes& r : kRecordedWholes) {
            if (t.kind != r.kind)
                continue;
            EXPECT_GE(got[0], r.chords - 1.0) << t.file;
            EXPECT_GE(got[1], r.notes - 1.0) << t.file;
            EXPECT_GE(got[2], r.dotted - 1.0) << t.file;
            EXPECT_LE(got[3], r.extra + 1.0) << t.file;
        }
    }
}

// The sticks the page's own passes keep as stems: measure by measure between
// the barlines, the clef's strokes cut by the clef manager, the key's and
// time signature's strokes and what lies outside the measures removed,
// looked at when the first beams and noteheads are recognized (the page
// pass's sixth cancellation check), before stems without a notehead go.
struct KeptStickFigures
{
    int stems = 0;          // LilyPond's stems
    int sticks = 0;         // stems the staves hold (copies for a neighbouring stave not counted)
    int sticksOnStems = 0;  // of them, on a LilyPond stem
    int found = 0;          // LilyPond's stems with a stick on them
};

KeptStickFigures KeptSticksOfThePagePasses(const NoteTruth& t)
{
    KeptStickFigures f;
    f.stems = static_cast<int>(t.stems.size());
    std::vector<QNRECT> kept;
    const auto keep = [&kept](const CRecogRoutines& context) {
        for (int k = 0; k < context.locPage.GetStaveCount(); ++k) {
            const CLocStave& stave = *context.locPage.GetLocStave(k);
            for (int j = 0; j < stave.GetStemCount(); ++j) {
                const CLocStem& stem = stave.m_LocStems[j];
                if (stem.m_bDuplicated)
                    continue;
                const CRect& r = stem.m_rcVertStick;
                kept.push_back(QNRECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                                      static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)});
            }
        }
    };
    bool recognized = false;
    {
        const test::PageScoreRun run(NotePagesDir() + t.file, false, [&](CRecogRoutines& context) {
            CRecogRoutines::SetCancelCheckHook([&keep, &context](int check) {
                if (check == 6)
                    keep(context);
            });
        });
        recognized = run.recognized;
    }
    CRecogRoutines::SetCancelCheckHook(nullptr);
    if (!recognized)
        return f;
    std::vector<bool> met(t.stems.size(), false);
    for (const QNRECT& q : kept) {
        ++f.sticks;
        const int j = MatchStem(q, t.stems);
        if (j < 0) {
            if (std::getenv("QN_NOTE_PAGES_DEBUG"))
                std::printf("  kept stick on no stem: %d %d %d %d\n", q.left, q.top, q.right, q.bottom);
            continue;
        }
        ++f.sticksOnStems;
        met[static_cast<size_t>(j)] = true;
    }
    f.found = static_cast<int>(std::count(met.begin(), met.end(), true));
    return f;
}

// The figures of docs/recognition-accuracy.md (percent): stems found,
// kept sticks on stems.
struct RecordedKeptSticks
{
    const char* kind;
    double found, precision;
};
const RecordedKeptSticks kRecordedKeptSticks[] = {
    {"clean", 100.0, 95.4},
    {"noise", 100.0, 94.7},
    {"blur", 98.4, 94.6},
};

TEST(NotePages, SticksKeptByThePagePassesAgainstLilyPond)
{
    const std::vector<NoteTruth> pages = ReadNoteTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const NoteTruth& t : pages) {
        const KeptStickFigures f = KeptSticksOfThePagePasses(t);
        const double got[2] = {Percent(f.found, f.stems), Percent(f.sticksOnStems, f.sticks)};
        std::printf("%-20s stems %d found %d | kept sticks %d on stems %d | %%: found %.1f precision %.1f\n",
                    t.file.c_str(), f.stems, f.found, f.sticks, f.sticksOnStems, got[0], got[1]);
        for (const RecordedKeptSticks& r : kRecordedKeptSticks)
            if (t.kind == r.kind) {
                EXPECT_GE(got[0], r.found - 1.0) << t.file;
                EXPECT_GE(got[1], r.precision - 1.0) << t.file;
            }
    }
}

} // namespace
} // namespace qn
