// The arc localizer on LilyPond pages of ties, slurs and hairpins
// (tests/recognition/pages/arcs, made by make-arc-pages.py with the truth
// read from coloured grobs) and of tuplets (pages/tuplets,
// make-tuplet-pages.py), after the real staff detection, barlines and
// stave measurements; no notes are recognized first, so the tie ends are
// not refined onto note pairs, no short ties are looked for and no beam
// groups offer their numbers.  Tuplet numbers are read by Tesseract.
#include "../PageTruthTestSupport.h"
#include "../RecognizerPageImage.h"
#include "../RunSettings.h"
#include "../SharedTesseract.h"
#include "../WholePageRun.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Arcs/Ending.h"
#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Symbols/LocLongPedal.h"
#include "Recognition/Symbols/LocMeasureRepeat.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/Text/TextOcr.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Measure.h"

#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qn {
namespace {

std::string ArcPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/arcs/";
}

std::string EndingPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/endings/";
}

std::string PedalPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/pedals/";
}

std::string TupletPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/tuplets/";
}

using test::SharedTesseract;

// A page through staff detection, barlines and the stave sticks, then the
// arc localizer; false when the page did not get that far.
class LocalizedPage
{
public:
    LocalizedPage(const std::string& path, int dpi, bool tuplets) : c(nullptr)
    {
        IMGSTRUCT* image = LoadImg(path.c_str());
        if (image == nullptr)
            return;
        const PageStructureResult structure = RunPageStructure(c, image, dpi);
        FreeImg(image);
        if (structure != PageStructureResult::Done)
            return;
        c.GetBarLines();
        c.locPage.Clear();
        const int length = 2 * c.pageHeader.width + 64;
        buffers.assign(CLocStaveParams::kTraceBuffers, std::vector<short>(static_cast<size_t>(length)));
        for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
            pointers[i] = buffers[static_cast<size_t>(i)].data();
        for (int k = 0; k < c.pageDescr->staveCount; ++k)
            RunStaveSticks(c, k, pointers, length);
        pix = pixRead(path.c_str());
        c.images.pix = pix;
        CLocArches& arches = c.locPage.m_arches;
        arches.SetTextEngineMaker([this] {
            ++engines;
            if (tesseract == nullptr)
                tesseract = std::make_unique<CTesseractOcr>(GetTesseractDataDir(), nullptr, true);
            return std::make_unique<SharedTesseract>(*tesseract);
        });
        RECOGNIZED_PAGE_INFO info{};
        info.tuplets = tuplets ? 1 : 0;
        arches.Localize(&info, c.pageDescr, pointers);
        done = true;
    }
    ~LocalizedPage()
    {
        c.images.pix = nullptr;
        if (pix != nullptr)
            pixDestroy(&pix);
    }
    LocalizedPage(const LocalizedPage&) = delete;
    LocalizedPage& operator=(const LocalizedPage&) = delete;

    CRecogRoutines c;
    bool done = false;
    int engines = 0; // text engines made to read numbers

private:
    std::unique_ptr<CTesseractOcr> tesseract;
    std::vector<std::vector<short>> buffers;
    short* pointers[CLocStaveParams::kTraceBuffers] = {};
    Pix* pix = nullptr;
};

struct TruthShape
{
    std::string kind;  // tie, slur, crescendo, decrescendo
    CRect box;         // right and bottom exclusive
    bool down = false; // an arch (ties and slurs)
};

struct ArcTruth
{
    std::string file;
    int dpi = 0;
    std::string kind;
    std::vector<TruthShape> shapes;
};

using test::ReadPageTruth;

std::vector<ArcTruth> ReadArcTruth()
{
    return ReadPageTruth<ArcTruth>(ArcPagesDir() + "truth.txt", [](const std::string& word, std::istream& row,
                                                                   ArcTruth& page) {
        if (word != "tie" && word != "slur" && word != "crescendo" && word != "decrescendo")
            return;
        TruthShape s;
        s.kind = word;
        row >> s.box.left >> s.box.top >> s.box.right >> s.box.bottom;
        std::string turn;
        row >> turn;
        s.down = turn == "down";
        page.shapes.push_back(s);
    });
}

struct KindFigures
{
    int truth = 0;
    int found = 0;      // truth shapes met by a found shape
    int reported = 0;   // found shapes of the kind
    int correct = 0;    // found shapes that meet a truth shape of the kind
    int endsWithin3 = 0;  // met arcs whose two ends lie within 3 px of the grob's extent
};

struct ArcFigures
{
    KindFigures arcs;  // ties and slurs together (the builder decides which)
    KindFigures hairpins[2];  // crescendo, decrescendo
    int turnsRight = 0;
};

bool Meets(const CRect& found, const CRect& truth)
{
    const int w = std::min(found.right, truth.right) - std::max(found.left, truth.left);
    const int h = std::min(found.bottom, truth.bottom + 1) - std::max(found.top, truth.top - 1);
    return w > 0 && h > 0 && 2 * w >= truth.right - truth.left;
}

ArcFigures RunArcPage(const ArcTruth& t)
{
    ArcFigures f;
    LocalizedPage page(ArcPagesDir() + t.file, t.dpi, false);
    if (!page.done)
        return f;
    CLocArches& arches = page.c.locPage.m_arches;

    for (const TruthShape& s : t.shapes) {
        const bool arc = s.kind == "tie" || s.kind == "slur";
        KindFigures& k = arc ? f.arcs : f.hairpins[s.kind == "crescendo" ? 0 : 1];
        ++k.truth;
        for (const auto& found : arches.GetArcs()) {
            const bool foundArc = found->IsTieOrSlur();
            if (foundArc != arc)
                continue;
            if (!arc && (found->m_nKind == CArcheInfo::kKindCrescendo) != (s.kind == "crescendo"))
                continue;
            const CRect box = arc ? CRect(found->m_leftEnd.x, found->m_bigRect.top, found->m_rightEnd.x + 1,
                                          found->m_bigRect.bottom + 1)
                                  : found->m_rect;
            if (!Meets(box, s.box))
                continue;
            ++k.found;
            if (arc) {
                f.turnsRight += (found->m_nTurned == 0) == s.down ? 1 : 0;
                if (std::abs(found->m_leftEnd.x - s.box.left) <= 3 && std::abs(found->m_rightEnd.x - (s.box.right - 1)) <= 3)
                    ++k.endsWithin3;
            } else if (std::abs(found->m_rect.left - s.box.left) <= 3 &&
                       std::abs(found->m_rect.right - (s.box.right - 1)) <= 3) {
                ++k.endsWithin3;
            }
            break;
        }
    }
    for (const auto& found : arches.GetArcs()) {
        const bool arc = found->IsTieOrSlur();
        KindFigures& k = arc ? f.arcs : f.hairpins[found->m_nKind == CArcheInfo::kKindCrescendo ? 0 : 1];
        ++k.reported;
        for (const TruthShape& s : t.shapes) {
            const bool truthArc = s.kind == "tie" || s.kind == "slur";
            if (truthArc != arc || (!arc && (s.kind == "crescendo") != (found->m_nKind == CArcheInfo::kKindCrescendo)))
                continue;
            const CRect box = arc ? CRect(found->m_leftEnd.x, found->m_bigRect.top, found->m_rightEnd.x + 1,
                                          found->m_bigRect.bottom + 1)
                                  : found->m_rect;
            if (Meets(box, s.box)) {
                ++k.correct;
                break;
            }
        }
    }
    return f;
}

double Percent(int a, int b)
{
    return b > 0 ? 100.0 * a / b : 0.0;
}

// What the pages gave when this test was written (percent); a later change
// that finds less fails here.  docs/recognition-accuracy.md lists them.
struct RecordedArcs
{
    const char* kind;
    double arcRecall, arcPrecision, hairpinRecall, hairpinPrecision;
};
const RecordedArcs kRecordedArcs[] = {
    {"clean", 93.8, 100.0, 100.0, 100.0},
    {"noise", 100.0, 100.0, 100.0, 100.0},
    {"blur", 100.0, 100.0, 100.0, 100.0},
};

TEST(ArcPages, TiesSlursAndHairpinsAgainstLilyPond)
{
    const std::vector<ArcTruth> pages = ReadArcTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const ArcTruth& t : pages) {
        const ArcFigures f = RunArcPage(t);
        const int hairpinTruth = f.hairpins[0].truth + f.hairpins[1].truth;
        const int hairpinFound = f.hairpins[0].found + f.hairpins[1].found;
        const int hairpinReported = f.hairpins[0].reported + f.hairpins[1].reported;
        const int hairpinCorrect = f.hairpins[0].correct + f.hairpins[1].correct;
        const double arcRecall = Percent(f.arcs.found, f.arcs.truth);
        const double arcPrecision = Percent(f.arcs.correct, f.arcs.reported);
        const double hairpinRecall = Percent(hairpinFound, hairpinTruth);
        const double hairpinPrecision = Percent(hairpinCorrect, hairpinReported);
        std::printf("%s: ties and slurs %d/%d found (%.1f %%), %d/%d right (%.1f %%), turn right %d, ends within 3 px %d; "
                    "crescendo %d/%d found, %d/%d right, ends %d; decrescendo %d/%d found, %d/%d right, ends %d\n",
                    t.kind.c_str(), f.arcs.found, f.arcs.truth, arcRecall, f.arcs.correct, f.arcs.reported, arcPrecision,
                    f.turnsRight, f.arcs.endsWithin3, f.hairpins[0].found, f.hairpins[0].truth, f.hairpins[0].correct,
                    f.hairpins[0].reported, f.hairpins[0].endsWithin3, f.hairpins[1].found, f.hairpins[1].truth,
                    f.hairpins[1].correct, f.hairpins[1].reported, f.hairpins[1].endsWithin3);
        for (const RecordedArcs& r : kRecordedArcs)
            if (t.kind == r.kind) {
                EXPECT_GE(arcRecall, r.arcRecall - 0.05) << t.kind;
                EXPECT_GE(arcPrecision, r.arcPrecision - 0.05) << t.kind;
                EXPECT_GE(hairpinRecall, r.hairpinRecall - 0.05) << t.kind;
                EXPECT_GE(hairpinPrecision, r.hairpinPrecision - 0.05) << t.kind;
            }
    }
}

// The arcs, endings and tuplets a localized page holds, as text.
std::string LocalizedArcsText(const LocalizedPage& page)
{
    std::ostringstream out;
    const CLocArches& arches = page.c.locPage.m_arches;
    for (const auto& a : arches.GetArcs())
        out << "arc " << a->m_nKind << " " << a->m_nTurned << " " << a->m_nStave << " " << a->m_leftEnd.x << ","
            << a->m_leftEnd.y << " " << a->m_rightEnd.x << "," << a->m_rightEnd.y << "\n";
    for (const auto& e : arches.GetEndings())
        out << "ending " << e->GetRect().left << "," << e->GetRect().top << "," << e->GetRect().right << ","
            << e->GetRect().bottom << "\n";
    out << "tuplets " << arches.GetTuplets().size() << "\n";
    return out.str();
}

TEST(ArcPages, TwoPagesOnTwoWorkersFindWhatOneThreadFinds)
{
    const std::vector<ArcTruth> pages = ReadArcTruth();
    ASSERT_EQ(pages.size(), 3u);
    const auto localize = [&](const ArcTruth& t) {
        LocalizedPage page(ArcPagesDir() + t.file, t.dpi, true);
        return page.done ? LocalizedArcsText(page) : std::string();
    };
    const ArcTruth* two[2] = {&pages[0], &pages[2]};
    std::string alone[2], together[2];
    for (int i = 0; i < 2; ++i)
        alone[i] = localize(*two[i]);
    std::thread first([&] { together[0] = localize(*two[0]); });
    std::thread second([&] { together[1] = localize(*two[1]); });
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(alone[i].find("arc "), std::string::npos) << two[i]->file;
        EXPECT_EQ(together[i], alone[i]) << two[i]->file;
    }
}

// ------------------------------------------------------------------ the whole run

// What the whole run wrote when this test was written: ties and slurs of
// the page score (counted, not placed: a found one is one up to the truth's
// count, an extra one one beyond it).
struct RecordedWholeRun
{
    const char* kind;
    int ties, slurs, extraTies, extraSlurs, hairpins, extraHairpins;
};
const RecordedWholeRun kRecordedWholeRun[] = {
    {"clean", 8, 8, 0, 0, 4, 0},
    {"noise", 8, 7, 0, 0, 4, 0},
    {"blur", 7, 8, 0, 0, 4, 0},
};

TEST(ArcPages, TiesAndSlursReachTheScoreThroughTheWholeRun)
{
    const std::vector<ArcTruth> pages = ReadArcTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const ArcTruth& t : pages) {
        int truthTies = 0, truthSlurs = 0, truthHairpins = 0;
        for (const TruthShape& shape : t.shapes) {
            truthTies += shape.kind == "tie" ? 1 : 0;
            truthSlurs += shape.kind == "slur" ? 1 : 0;
            truthHairpins += shape.kind == "crescendo" || shape.kind == "decrescendo" ? 1 : 0;
        }
      for (const bool tuplets : {false, true}) {
        test::PageScoreRun run(ArcPagesDir() + t.file, tuplets);
        ASSERT_TRUE(run.recognized) << t.file;
        int ties = 0, slurs = 0, hairpins = 0;
        test::ForEachPageMeasure(*run.creator, [&](const CMeasure& measure) {
            for (const CMeasureChunk* c = measure.GetFirstChunk(CHairpinChunkData::kBeginType); c != nullptr;
                 c = measure.GetNextChunk(c, CHairpinChunkData::kBeginType))
                ++hairpins;
            for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
                if (auto* stem = dynamic_cast<CStemChunk*>(d))
                    for (const CNoteChunk* n : stem->GetNotes().GetList())
                        ties += n->GetTie(1) != nullptr ? 1 : 0;
            for (const CMeasureChunk* c = measure.GetFirstChunk(CSlurChunkData::kBeginType); c != nullptr;
                 c = measure.GetNextChunk(c, CSlurChunkData::kBeginType))
                ++slurs;
        });
        const int foundTies = std::min(ties, truthTies), foundSlurs = std::min(slurs, truthSlurs);
        const int foundHairpins = std::min(hairpins, truthHairpins);
        std::printf("%s, tuplets %s: the page score holds %d ties (%d in the source), %d slurs (%d) and %d "
                    "hairpins (%d)\n",
                    t.kind.c_str(), tuplets ? "on" : "off", ties, truthTies, slurs, truthSlurs, hairpins,
                    truthHairpins);
        // With tuplets on no slur may become a tuplet: the figures stay.
        for (const RecordedWholeRun& r : kRecordedWholeRun)
            if (t.kind == r.kind) {
                EXPECT_GE(foundTies, r.ties) << t.kind << tuplets;
                EXPECT_GE(foundSlurs, r.slurs) << t.kind << tuplets;
                EXPECT_LE(ties - foundTies, r.extraTies) << t.kind << tuplets;
                EXPECT_LE(slurs - foundSlurs, r.extraSlurs) << t.kind << tuplets;
                EXPECT_GE(foundHairpins, r.hairpins) << t.kind << tuplets;
                EXPECT_LE(hairpins - foundHairpins, r.extraHairpins) << t.kind << tuplets;
            }
      }
    }
}

// ------------------------------------------------------------------ tuplets

struct TruthTuplet
{
    int number = 0;
    CRect box;
    bool bracket = false;
};

struct TupletTruth
{
    std::string file;
    int dpi = 0;
    std::string kind;
    std::vector<TruthTuplet> tuplets;
};

std::vector<TupletTruth> ReadTupletTruth()
{
    return ReadPageTruth<TupletTruth>(TupletPagesDir() + "truth.txt", [](const std::string& word, std::istream& row,
                                                                         TupletTruth& page) {
        if (word != "tuplet")
            return;
        TruthTuplet t;
        std::string bracket;
        row >> t.number >> t.box.left >> t.box.top >> t.box.right >> t.box.bottom >> bracket;
        t.bracket = bracket == "bracket";
        page.tuplets.push_back(t);
    });
}

struct TupletFigures
{
    int truth[2] = {};     // without, with a bracket
    int found[2] = {};     // met by a valid tuplet with the right number
    int reported = 0;      // valid tuplets
    int correct = 0;       // valid tuplets whose number meets a truth number of that value
};

bool NumberMeets(const CRect& found, const CRect& truth)
{
    return std::min(found.right, truth.right + 3) > std::max(found.left, truth.left - 3) &&
           std::min(found.bottom, truth.bottom + 3) > std::max(found.top, truth.top - 3);
}

// What the tuplet pages gave when this test was written (percent of the
// bracketed tuplets found, of the valid tuplets right).  Without notes no
// beam group offers its number, so the tuplets without a bracket are not
// found yet.
struct RecordedTuplets
{
    const char* kind;
    double bracketRecall, precision;
};
const RecordedTuplets kRecordedTuplets[] = {
    {"clean", 90.0, 100.0},
    {"noise", 90.0, 100.0},
    {"blur", 0.0, 0.0},
};

TEST(ArcPages, TupletsWithAndWithoutBracketsAgainstLilyPond)
{
    const std::vector<TupletTruth> pages = ReadTupletTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const TupletTruth& t : pages) {
        LocalizedPage page(TupletPagesDir() + t.file, t.dpi, true);
        ASSERT_TRUE(page.done) << t.file;
        const CLocArches& arches = page.c.locPage.m_arches;
        TupletFigures f;
        std::vector<const CTuplet*> valid;
        for (size_t i = 0; i < arches.GetTuplets().size(); ++i)
            if (arches.IsTupletValid(static_cast<int>(i)))
                valid.push_back(arches.GetTuplets()[i].get());
        for (const TruthTuplet& truth : t.tuplets) {
            ++f.truth[truth.bracket ? 1 : 0];
            for (const CTuplet* found : valid)
                if (found->m_number == truth.number && NumberMeets(found->m_numberRect, truth.box)) {
                    ++f.found[truth.bracket ? 1 : 0];
                    break;
                }
        }
        for (const CTuplet* found : valid) {
            ++f.reported;
            for (const TruthTuplet& truth : t.tuplets)
                if (found->m_number == truth.number && NumberMeets(found->m_numberRect, truth.box)) {
                    ++f.correct;
                    break;
                }
        }
        std::printf("%s: tuplets with brackets %d/%d found, without %d/%d; %d/%d reported right; %d numbers read\n",
                    t.kind.c_str(), f.found[1], f.truth[1], f.found[0], f.truth[0], f.correct, f.reported, page.engines);
        for (const RecordedTuplets& r : kRecordedTuplets)
            if (t.kind == r.kind) {
                EXPECT_GE(Percent(f.found[1], f.truth[1]), r.bracketRecall - 0.05) << t.kind;
                EXPECT_GE(Percent(f.correct, f.reported), r.precision - 0.05) << t.kind;
            }
    }
}

// The tuplets the whole run writes into the builder, with the rectangle
// and number each is written with.
class TupletRecordingCreator : public CLocScoreCreator
{
public:
    using CLocScoreCreator::CLocScoreCreator;
    CTupletChunkData* InsertTupletToCurrentStaff(int slot, const CRect& rect, int number) override
    {
        written.emplace_back(rect, number);
        return CLocScoreCreator::InsertTupletToCurrentStaff(slot, rect, number);
    }
    std::vector<std::pair<CRect, int>> written;
};

// A written tuplet meets an engraved one when it has its number, spans its
// number's centre column and lies within three line distances of it.
bool WrittenMeets(const CRect& written, const CRect& number)
{
    const int cx = (number.left + number.right) / 2, cy = (number.top + number.bottom) / 2;
    return cx >= written.left - 3 && cx <= written.right + 3 && cy >= written.top - 63 && cy <= written.bottom + 63;
}

// The tuplet pages through the program's page entry (staff detection,
// barlines, the stem passes with their beam groups, the arcs with tuplets
// on, the builder): the tuplets written, against the engraved ones.
TEST(ArcPages, TupletsReachTheScoreThroughTheWholeRun)
{
    struct Floor
    {
        const char* kind;
        int bracketed, unbracketed, wrong;
    };
    const Floor floors[] = {{"clean", 10, 8, 0}, {"noise", 4, 4, 3}, {"blur", 2, 5, 1}};
    const std::vector<TupletTruth> pages = ReadTupletTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const TupletTruth& t : pages) {
        test::RunSettings settings;
        CRecogItem item((TupletPagesDir() + t.file).c_str(), 1, nullptr);
        CScore score;
        score.CreateScoreEmpty(nullptr);
        TupletRecordingCreator creator(&score, nullptr);
        creator.BeginPart();
        CRecogRoutines context(nullptr);
        ASSERT_TRUE(test::RecognizeWholePage(item, context, creator, true)) << t.file;
        int found[2] = {}, truth[2] = {}, right = 0;
        std::vector<bool> used(creator.written.size(), false);
        for (const TruthTuplet& tr : t.tuplets) {
            ++truth[tr.bracket ? 1 : 0];
            for (size_t i = 0; i < creator.written.size(); ++i)
                if (!used[i] && creator.written[i].second == tr.number && WrittenMeets(creator.written[i].first, tr.box)) {
                    used[i] = true;
                    ++found[tr.bracket ? 1 : 0];
                    ++right;
                    break;
                }
        }
        const int wrong = static_cast<int>(creator.written.size()) - right;
        std::printf("%s through the run: tuplets with a bracket %d/%d, without %d/%d; %d written, %d matching none\n",
                    t.kind.c_str(), found[1], truth[1], found[0], truth[0], static_cast<int>(creator.written.size()),
                    wrong);
        for (const Floor& f : floors)
            if (t.kind == f.kind) {
                EXPECT_GE(found[1], f.bracketed) << t.kind;
                EXPECT_GE(found[0], f.unbracketed) << t.kind;
                EXPECT_LE(wrong, f.wrong) << t.kind;
            }
    }
}

// ------------------------------------------------------------------ endings

struct TruthEnding
{
    unsigned numbers = 0; // bit n - 1 for ending n
    CRect box;
};

struct EndingTruth
{
    std::string file, kind;
    int dpi = 0;
    std::vector<TruthEnding> endings;
};

std::vector<EndingTruth> ReadEndingTruth()
{
    return ReadPageTruth<EndingTruth>(EndingPagesDir() + "truth.txt", [](const std::string& word, std::istream& row,
                                                                         EndingTruth& page) {
        if (word != "ending")
            return;
        TruthEnding e;
        std::string numbers;
        row >> numbers >> e.box.left >> e.box.top >> e.box.right >> e.box.bottom;
        for (char c : numbers)
            if (c >= '1' && c <= '8')
                e.numbers |= 1u << (c - '1');
        page.endings.push_back(e);
    });
}

// What the ending pages gave when this test was written: brackets found
// (within 3 px at both ends and the top), of them with their numbers, and
// brackets found where the source has none.  Tesseract's sparse line
// search finds no text line in the number areas, so no number is read yet.
struct RecordedEndings
{
    const char* file;
    int found, numbersRight, extra;
};
const RecordedEndings kRecordedEndings[] = {
    {"endings-300.tif", 8, 0, 0},
    {"endings-noise.tif", 6, 0, 0},
    {"endings-blur.tif", 8, 0, 0},
};

TEST(ArcPages, EndingsWithTheirNumbersAgainstLilyPond)
{
    const auto pages = ReadEndingTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const EndingTruth& truthPage : pages) {
        const std::string& file = truthPage.file;
        const std::vector<TruthEnding>& truth = truthPage.endings;
        LocalizedPage page(EndingPagesDir() + file, truthPage.dpi, true);
        ASSERT_TRUE(page.done) << file;
        const auto& endings = page.c.locPage.m_arches.GetEndings();
        int found = 0, numbersRight = 0, matched = 0;
        for (const TruthEnding& t : truth)
            for (const auto& e : endings) {
                const CRect& r = e->GetRect();
                if (std::abs(r.left - t.box.left) > 3 || std::abs(r.right - t.box.right) > 3 ||
                    std::abs(r.top - t.box.top) > 3)
                    continue;
                ++found;
                numbersRight += e->GetNumbers() == t.numbers ? 1 : 0;
                break;
            }
        for (const auto& e : endings)
            for (const TruthEnding& t : truth)
                if (std::abs(e->GetRect().left - t.box.left) <= 3 && std::abs(e->GetRect().right - t.box.right) <= 3 &&
                    std::abs(e->GetRect().top - t.box.top) <= 3) {
                    ++matched;
                    break;
                }
        const int extra = static_cast<int>(endings.size()) - matched;
        std::printf("%s: endings %d/%zu found, %d with their numbers, %d where the source has none\n", file.c_str(),
                    found, truth.size(), numbersRight, extra);
        for (const RecordedEndings& r : kRecordedEndings)
            if (file == r.file) {
                EXPECT_GE(found, r.found) << file;
                EXPECT_GE(numbersRight, r.numbersRight) << file;
                EXPECT_LE(extra, r.extra) << file;
            }
    }
}

// ------------------------------------------------------------------ pedal lines and measure repeats

struct PedalTruth
{
    std::string file;
    int dpi = 0;
    std::string kind;
    std::vector<std::pair<int, CRect>> pedals;  // notches, box
    std::vector<CRect> repeats;
};

std::vector<PedalTruth> ReadPedalTruth()
{
    return ReadPageTruth<PedalTruth>(PedalPagesDir() + "truth.txt", [](const std::string& word, std::istream& row,
                                                                       PedalTruth& page) {
        int notches = 0;
        CRect box;
        if (word == "pedal")
            row >> notches;
        else if (word != "repeat")
            return;
        row >> box.left >> box.top >> box.right >> box.bottom;
        if (word == "pedal")
            page.pedals.emplace_back(notches, box);
        else
            page.repeats.push_back(box);
    });
}

// What the pedal pages gave when this test was written: pedal lines met,
// with their marks counted right, with both ends within 3 px, and lines
// found where the source has none.
struct RecordedPedals
{
    const char* kind;
    int found, marksRight, endsWithin3, extra;
};
const RecordedPedals kRecordedPedals[] = {
    {"clean", 4, 4, 4, 0},
    {"noise", 0, 0, 0, 1},
    {"blur", 5, 3, 3, 0},
};

TEST(ArcPages, PedalLinesWithTheirMarksAgainstLilyPond)
{
    const std::vector<PedalTruth> pages = ReadPedalTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const PedalTruth& t : pages) {
        LocalizedPage page(PedalPagesDir() + t.file, t.dpi, false);
        ASSERT_TRUE(page.done) << t.file;
        const CLocMgrLongPedal& lines = page.c.locPage.m_mgrLongPedal;
        int found = 0, marksRight = 0, ends = 0, matched = 0;
        for (const auto& [notches, box] : t.pedals)
            for (int i = 0; i < lines.GetSymbolCount(); ++i) {
                const CRect r = lines.GetSymbol(i)->rect;
                if (!Meets(r, box))
                    continue;
                ++found;
                marksRight += static_cast<int>(lines.GetMarks(i).size()) == notches ? 1 : 0;
                ends += std::abs(r.left - box.left) <= 3 && std::abs(r.right - box.right) <= 3 ? 1 : 0;
                break;
            }
        for (int i = 0; i < lines.GetSymbolCount(); ++i)
            for (const auto& truth : t.pedals)
                if (Meets(lines.GetSymbol(i)->rect, truth.second)) {
                    ++matched;
                    break;
                }
        const int extra = lines.GetSymbolCount() - matched;
        // The recognizer alone, on each grob's box on the stave above it.
        int direct = 0, directMarks = 0;
        for (const auto& [notches, box] : t.pedals) {
            int stave = 0;
            for (int k = 0; k < page.c.pageDescr->staveCount; ++k)
                if (page.c.pageDescr->staves[k].cuts[0].lineY[4] < box.top)
                    stave = k;
            CLocStave* loc = page.c.locPage.FindLocStave(stave);
            if (loc == nullptr)
                continue;
            CLocLongPedal pedal(page.c.crle, loc->GetParams());
            if (pedal.Recognize(CRect(box.left, box.top, box.right - 1, box.bottom - 1))) {
                ++direct;
                directMarks += static_cast<int>(pedal.GetMarks().size()) == notches ? 1 : 0;
            }
        }
        std::printf("%s: pedal lines %d/%zu found, %d with their marks, ends within 3 px %d, %d where the source has "
                    "none; the recognizer on the grob boxes %d, %d with their marks\n",
                    t.kind.c_str(), found, t.pedals.size(), marksRight, ends, extra, direct, directMarks);
        for (const RecordedPedals& r : kRecordedPedals)
            if (t.kind == r.kind) {
                EXPECT_GE(found, r.found) << t.kind;
                EXPECT_GE(marksRight, r.marksRight) << t.kind;
                EXPECT_GE(ends, r.endsWithin3) << t.kind;
                EXPECT_LE(extra, r.extra) << t.kind;
            }
    }
}

// The measure-repeat localizer on every sign's grob box (grown by 3 px),
// on the stave nearest to it, and on as many boxes of the same size over
// notes and rests of the same pages (none must pass).
struct RecordedRepeats
{
    const char* kind;
    int found, falseFound;
};
const RecordedRepeats kRecordedRepeats[] = {
    {"clean", 6, 0},
    {"noise", 4, 0},
    {"blur", 6, 0},
};

int NearestStaveOf(const PageDescr& descr, const CRect& r)
{
    int best = 0, bestDistance = INT_MAX;
    for (int k = 0; k < descr.staveCount; ++k) {
        const StaveVCut& cut = descr.staves[k].cuts[0];
        const int middle = (cut.lineY[0] + cut.lineY[cut.lineCount - 1]) / 2;
        const int d = std::abs(middle - (r.top + r.bottom) / 2);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

TEST(ArcPages, MeasureRepeatsAgainstLilyPond)
{
    const std::vector<PedalTruth> pages = ReadPedalTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const PedalTruth& t : pages) {
        LocalizedPage page(PedalPagesDir() + t.file, t.dpi, false);
        ASSERT_TRUE(page.done) << t.file;
        CStaffCuts cuts(page.c.pageDescr);
        RECOGNIZED_PAGE_INFO info{};
        tagBITMAPINFO header{};
        header.bmiHeader.biWidth = page.c.pageHeader.width;
        info.bitonalDib = &header;
        CLocMeasureRepeat localizer(&info, &page.c.crle, page.c.pageDescr, &cuts);
        int found = 0, weak = 0, falseFound = 0, tried = 0;
        for (const CRect& box : t.repeats) {
            const CRect grown(box.left - 3, box.top - 3, box.right + 3, box.bottom + 3);
            if (localizer.Localize(NearestStaveOf(*page.c.pageDescr, grown), grown)) {
                ++found;
                weak += localizer.IsWeak() ? 1 : 0;
            }
            // The same box a measure to the left lies over notes.
            const int shift = 3 * (box.right - box.left);
            const CRect left(grown.left - shift, grown.top, grown.right - shift, grown.bottom);
            ++tried;
            falseFound += localizer.Localize(NearestStaveOf(*page.c.pageDescr, left), left) ? 1 : 0;
        }
        std::printf("%s: measure repeats %d/%zu found (%d weak), %d of %d boxes over other symbols taken\n",
                    t.kind.c_str(), found, t.repeats.size(), weak, falseFound, tried);
        for (const RecordedRepeats& r : kRecordedRepeats)
            if (t.kind == r.kind) {
                EXPECT_GE(found, r.found) << t.kind;
                EXPECT_LE(falseFound, r.falseFound) << t.kind;
            }
    }
}

// Both reach the page score through the whole run: pedal lines as pedal
// steps (two ends and a step per notch), measure repeats as measures that
// repeat the previous one.
struct RecordedPedalRun
{
    const char* kind;
    int steps, repeats, extraRepeats;
};
const RecordedPedalRun kRecordedPedalRun[] = {
    {"clean", 10, 6, 0},
    {"noise", 3, 3, 0},
    {"blur", 10, 6, 0},
};

TEST(ArcPages, PedalLinesAndMeasureRepeatsReachTheScoreThroughTheWholeRun)
{
    const std::vector<PedalTruth> pages = ReadPedalTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const PedalTruth& t : pages) {
        int truthSteps = 0;
        for (const auto& pedal : t.pedals)
            truthSteps += 2 + pedal.first;
        test::PageScoreRun run(PedalPagesDir() + t.file);
        ASSERT_TRUE(run.recognized) << t.file;
        int steps = 0, repeats = 0;
        test::ForEachPageMeasure(*run.creator, [&](const CMeasure& measure) {
            for (const CMeasureChunk* chunk : measure.GetChunks())
                steps += chunk->GetType() == CLongPedalChunkData::kStepType ? 1 : 0;
            repeats += measure.IsRepeatLast() ? 1 : 0;
        });
        const int truthRepeats = static_cast<int>(t.repeats.size());
        const int foundRepeats = std::min(repeats, truthRepeats);
        std::printf("%s: the page score holds %d pedal steps (%d in the source) and %d repeated measures (%d)\n",
                    t.kind.c_str(), steps, truthSteps, repeats, truthRepeats);
        for (const RecordedPedalRun& r : kRecordedPedalRun)
            if (t.kind == r.kind) {
                EXPECT_GE(std::min(steps, truthSteps), r.steps) << t.kind;
                EXPECT_GE(foundRepeats, r.repeats) << t.kind;
                EXPECT_LE(repeats - foundRepeats, r.extraRepeats) << t.kind;
            }
    }
}

} // namespace
} // namespace qn
