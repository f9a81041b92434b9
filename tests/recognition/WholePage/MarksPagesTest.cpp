// Pedal marks, arpeggios and octave lines on the LilyPond marks page
// (pages/marks, make-mark-pages.py), clean, noisy and blurred: the page's
// staves found, then the early second pass with setting 522 and the pedal
// network for the pedal marks, the second pass's arpeggio test over every
// area, and the octave-line pass with the text engine; each found mark
// matched against the engraved mark its box meets.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Symbols/Arpeggio.h"
#include "Recognition/Symbols/PedalSymbol.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Symbols/LocOttava.h"
#include "Recognition/Symbols/StaveLines.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "vireo/Vireo.h"

#include "../BoxPagesTruth.h"
#include "../EngravedMarkMeasure.h"
#include "../EngravedMarkMeasure.h"
#include "../RecognizerPageImage.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::TruthPage;
using test::TruthRow;

std::string MarksDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/marks/";
}

struct Found
{
    CRect rect;
    int value;
};

struct MarkFigures
{
    int all = 0, right = 0, otherValue = 0, extra = 0;
};

// Each found mark against the first engraved mark of the tag its box meets.
MarkFigures Match(const TruthPage& page, const std::string& tag, const std::vector<Found>& found)
{
    MarkFigures f;
    std::vector<bool> taken(page.rows.size(), false);
    for (const TruthRow& r : page.rows)
        f.all += r.tag == tag ? 1 : 0;
    for (const Found& m : found) {
        size_t hit = page.rows.size();
        for (size_t k = 0; k < page.rows.size(); ++k) {
            const CRect& t = page.rows[k].box;
            if (page.rows[k].tag == tag && !taken[k] && m.rect.left < t.right && t.left < m.rect.right &&
                m.rect.top < t.bottom && t.top < m.rect.bottom) {
                hit = k;
                break;
            }
        }
        if (std::getenv("QN_MARKS_DEBUG"))
            std::cout << "  " << tag << " found " << m.rect.left << "," << m.rect.top << "," << m.rect.right << ","
                      << m.rect.bottom << " value " << m.value << "\n";
        if (hit == page.rows.size()) {
            ++f.extra;
            continue;
        }
        taken[hit] = true;
        ++(page.rows[hit].value == m.value ? f.right : f.otherValue);
    }
    return f;
}

struct MarksPage : test::NetPage
{
    bool Load(const TruthPage& page) { return NetPage::Load(MarksDir() + page.file, page.dpi); }
};

void Report(const TruthPage& page, const char* what, const MarkFigures& f)
{
    std::cout << page.file << " " << what << ": " << f.right << "/" << f.all << " right, " << f.otherValue
              << " other kind, " << f.extra << " extra\n";
}

// Floors in found marks: right at least, others and extra at most.
struct Floor
{
    const char* kind;
    int right, otherAtMost, extraAtMost;
};

void Check(const TruthPage& page, const MarkFigures& f, std::initializer_list<Floor> floors)
{
    for (const Floor& floor : floors)
        if (page.kind == floor.kind) {
            EXPECT_GE(f.right, floor.right) << page.file;
            EXPECT_LE(f.otherValue, floor.otherAtMost) << page.file;
            EXPECT_LE(f.extra, floor.extraAtMost) << page.file;
        }
}

TEST(MarksPages, PedalMarksThroughTheEarlySecondPass)
{
    int checked = 0;
    for (const TruthPage& page : test::ReadBoxTruth(MarksDir() + "truth.txt")) {
        for (bool on : {true, false}) {
            test::RunSettings settings;
            settings.SetBool(522, on);
            MarksPage p;
            ASSERT_TRUE(p.Load(page)) << page.file;
            CLocLostLocalizer early(p.c.crle, &p.c.staffCuts, nullptr, p.c.pageDescr, &p.c.locPage);
            early.SetMask(CLocLostLocalizer::kEarlyMask);
            early.StartRecognition(nullptr);
            std::vector<Found> found;
            for (const CPedalSymbol* m : {static_cast<const CPedalSymbol*>(&p.c.locPage.m_pedalPed),
                                          static_cast<const CPedalSymbol*>(&p.c.locPage.m_pedalStar)})
                for (int i = 0; i < m->GetSymbolCount(); ++i)
                    found.push_back({m->GetSymbol(i)->rect, m->IsDown() ? 1 : 0});
            const MarkFigures f = Match(page, "pedal", found);
            if (!on) {
                EXPECT_EQ(found.size(), 0u) << page.file << ": setting 522 off";
                continue;
            }
            Report(page, "pedal marks", f);
            // The stars are found; LilyPond's cursive Ped has its tallest
            // column in its d, not in a P stem on the left, and is refused.
            Check(page, f, {{"clean", 8, 0, 0}, {"noise", 8, 0, 0}, {"blur", 8, 0, 0}});
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

// The first Ped and star under the lower stave of the clean page, one by
// one: the rectangle the classifier fits, its invariants (each times 1000,
// computed apart from the page's pixels by the formulas alone) and the
// distance to the sign's reference.  Both lie within their limits; the
// star is taken, and the Ped is refused by its letter test: LilyPond's P
// has no upright stem, the tallest column is the d's, in the right third.
TEST(MarksPages, LilyPondsPedAndStarAgainstTheirReferences)
{
    test::RunSettings settings;
    settings.SetBool(522, true);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(test::LoadStructuredPage(c, MarksDir() + "marks-300.tif", 300));
    CLocDynamic classifier(c.crle, &c.staffCuts, c.pageDescr, &c.locPage);
    struct Case
    {
        CPedalSymbol* manager;
        test::EngravedMark mark;
        bool taken;
    };
    const CRect ped(273, 463, 345, 504), star(509, 472, 541, 504);
    const Case cases[] = {
        {&c.locPage.m_pedalPed, {"Ped", ped, 1, ped, {288, 168, 17, 3, 0, 0}, 17}, false},
        {&c.locPage.m_pedalStar, {"star", star, 1, star, {247, 1, 1, 0, 0, 0}, 21}, true},
    };
    for (const Case& t : cases) {
        CRect R = test::ExpectMeasured(classifier, *t.manager, t.mark);
        EXPECT_LE(t.mark.distance, t.manager->GetLimit()) << t.mark.name;
        const int answer = t.manager->Recognize(R, t.mark.stave, &classifier);
        EXPECT_EQ(answer >= 0, t.taken) << t.mark.name << " answered " << answer;
    }
}

TEST(MarksPages, ArpeggiosThroughTheSecondPass)
{
    int checked = 0;
    for (const TruthPage& page : test::ReadBoxTruth(MarksDir() + "truth.txt")) {
        test::RunSettings settings;
        MarksPage p;
        ASSERT_TRUE(p.Load(page)) << page.file;
        CLocLostLocalizer lost(p.c.crle, &p.c.staffCuts, nullptr, p.c.pageDescr, &p.c.locPage);
        lost.SetMask(CLocLostLocalizer::kStaveAreas | CLocLostLocalizer::kOuterAreas | CLocLostLocalizer::kArpeggios);
        lost.StartRecognition(nullptr);
        std::vector<Found> found;
        const CArpeggio& list = p.c.locPage.m_arpeggio;
        for (int i = 0; i < list.GetCount(); ++i)
            found.push_back({list.GetRect(i), 0});
        const MarkFigures f = Match(page, "arpeggio", found);
        Report(page, "arpeggios", f);
        // The four across both staves are found, and on the clean and noisy
        // copies those within one stave in the measures of half notes; the
        // blurred copy's one-stave signs and the whole notes' (two and a
        // half waves) are still refused.
        Check(page, f, {{"clean", 8, 0, 0}, {"noise", 6, 0, 0}, {"blur", 4, 0, 0}});
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(MarksPages, OctaveLinesWithTheirSide)
{
    int checked = 0;
    for (const TruthPage& page : test::ReadBoxTruth(MarksDir() + "truth.txt")) {
        test::RunSettings settings;
        MarksPage p;
        ASSERT_TRUE(p.Load(page)) << page.file;
        // The text engine reads the page record's bitmap, as in a run.
        CRecogItem item((MarksDir() + page.file).c_str(), 1, nullptr);
        ASSERT_TRUE(item.LoadImage(true)) << page.file;
        p.c.images.bitmap = item.m_bitonal.GetDIBPtr();
        CLocOttava& ottava = p.c.locPage.m_ottava;
        ottava.Localize(p.c.pageDescr, nullptr);
        // Each line's side as the builder writes it: above or below its
        // stave's middle line; apart, the hooks the pass saw.
        std::vector<Found> found;
        int hooks = 0;
        for (const CLocOttava::All8& a : ottava.Lines()) {
            const StaveDescr& stave = p.c.pageDescr->staves[a.stave];
            const int middle = (StaveLineAt(stave, a.rect.left, false) + StaveLineAt(stave, a.rect.left, true)) / 2;
            found.push_back({a.rect, (a.rect.top + a.rect.bottom) / 2 < middle ? 1 : -1});
            hooks += a.direction != 0 ? 1 : 0;
        }
        p.c.images.bitmap = nullptr;
        const MarkFigures f = Match(page, "ottava", found);
        Report(page, "octave lines", f);
        std::cout << "  with a hook seen: " << hooks << "\n";
        // LilyPond joins the hook to the last dash: that piece is taller than
        // half a line distance and is no element, and the hook is seen one
        // step past the last element.  The blurred copy's dashes run into
        // each other.
        Check(page, f, {{"clean", 8, 0, 0}, {"noise", 8, 0, 0}, {"blur", 0, 0, 0}});
        if (page.file.find("blur") == std::string::npos)
            EXPECT_EQ(hooks, 8) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// A page builder that also lists the tuplets it is given.
class TupletListingCreator : public CLocScoreCreator
{
public:
    using CLocScoreCreator::CLocScoreCreator;
    CTupletChunkData* InsertTupletToCurrentStaff(int slot, const CRect& rect, int number) override
    {
        numbers.push_back(number);
        return CLocScoreCreator::InsertTupletToCurrentStaff(slot, rect, number);
    }
    std::vector<int> numbers;
};

// Through the whole run, where the page is erased before the second pass:
// per line, the arpeggios across both staves (a linked pair) and those of
// one stave, against the engraved ones (each line: one across the staves,
// two on the upper stave); and, the tuplet search on, no octave line (its 8
// before a dashed bracket) taken for a tuplet of 8.
TEST(MarksPages, ArpeggiosAndOctaveLinesThroughTheWholeRun)
{
    int checked = 0;
    for (const TruthPage& page : test::ReadBoxTruth(MarksDir() + "truth.txt")) {
        test::RunSettings settings;
        CScore score;
        score.CreateScoreEmpty(nullptr);
        TupletListingCreator creator(&score, nullptr);
        creator.BeginPart();
        CRecogItem item((MarksDir() + page.file).c_str(), 1, nullptr);
        CRecogRoutines context(nullptr);
        ASSERT_TRUE(test::RecognizeWholePage(item, context, creator, true)) << page.file;
        int lines = 0, across = 0, oneStave = 0, extraAcross = 0, extraOne = 0;
        for (CSystem* head : creator.GetLineHeads()) {
            int a = 0, one = 0;
            for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
                if (s != head && creator.IsMeasureFirstInSystem(s))
                    break;
                for (int staff = 0; staff < 2; ++staff) {
                    const CMeasure* m = s->GetMeasureRef(staff);
                    if (m == nullptr)
                        continue;
                    for (CMeasureChunk* c : m->GetChunks()) {
                        const auto* event = dynamic_cast<const CVerticalEventChunk*>(c);
                        const auto* arpeggio =
                            event != nullptr ? dynamic_cast<const CArpeggioChunk*>(event->GetArpeggio()) : nullptr;
                        if (arpeggio == nullptr)
                            continue;
                        if (arpeggio->GetDown() != nullptr)
                            ++a;   // the upper half of a pair
                        else if (arpeggio->GetUp() == nullptr)
                            ++one;
                    }
                }
            }
            across += std::min(a, 1);
            extraAcross += std::max(0, a - 1);
            oneStave += std::min(one, 2);
            extraOne += std::max(0, one - 2);
            ++lines;
        }
        const int eights = static_cast<int>(std::count(creator.numbers.begin(), creator.numbers.end(), 8));
        std::cout << page.file << " through the run, " << lines << " lines: arpeggios across the staves " << across
                  << "/4 (" << extraAcross << " more), on one stave " << oneStave << "/8 (" << extraOne
                  << " more); tuplets " << creator.numbers.size() << ", of 8: " << eights << "\n";
        EXPECT_EQ(eights, 0) << page.file;
        // Floors of what the run finds now, none falsely: the arpeggios
        // across the staves (the lower half beside its chord is no clef
        // change) and half of those of one stave on the clean and noisy
        // copies; the whole notes' arpeggios (two and a half waves) are
        // refused.
        const struct
        {
            const char* kind;
            int across, oneStave;
        } floors[] = {{"clean", 4, 4}, {"noise", 2, 4}, {"blur", 4, 0}};
        for (const auto& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(across, floor.across) << page.file;
                EXPECT_GE(oneStave, floor.oneStave) << page.file;
            }
        EXPECT_EQ(extraAcross + extraOne, 0) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
} // namespace qn
