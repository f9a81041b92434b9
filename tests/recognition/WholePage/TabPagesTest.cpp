// Tablature on an engraved page: the six-line guitar and four-line bass
// tablatures of tests/recognition/pages/tabs (LilyPond TabStaff, made by
// make-tab-pages.py with the fret numbers' boxes read from coloured grobs)
// through the staff-line pieces, which keep every line of a stave, the
// barline detection, and the tablature number recognizer reading each
// candidate with Tesseract.
#include "../PageTruthTestSupport.h"
#include "../SharedTesseract.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Recognition/Symbols/LocTABRecognizer.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/Text/TextOcr.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

std::string TabPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/tabs/";
}

struct TruthTabStave
{
    int lines = 0;
    int top = 0;     // row of the top line
    int bottom = 0;  // row of the bottom line
};

struct TruthFret
{
    int stave = 0;
    int string = 0;  // 0: the stave's top line
    int fret = 0;
    CRect box;       // right and bottom exclusive
};

struct EngravedTabPage
{
    std::string file, kind;
    int dpi = 300;
    std::vector<TruthTabStave> staves;
    std::vector<TruthFret> frets;
};

std::vector<EngravedTabPage> ReadTabTruth()
{
    return test::ReadPageTruth<EngravedTabPage>(
        TabPagesDir() + "truth.txt", [](const std::string& word, std::istream& row, EngravedTabPage& page) {
            if (word == "stave") {
                TruthTabStave s;
                row >> s.lines >> s.top >> s.bottom;
                page.staves.push_back(s);
            } else if (word == "fret") {
                TruthFret f;
                row >> f.stave >> f.string >> f.fret >> f.box.left >> f.box.top >> f.box.right >> f.box.bottom;
                page.frets.push_back(f);
            }
        });
}

// The page's staves as the staff detection describes them: line count and
// the rows of the top and bottom lines at the middle cut.
std::vector<TruthTabStave> DetectedStaves(const PageDescr& descr)
{
    std::vector<TruthTabStave> out;
    for (int k = 0; k < descr.staveCount && k < kMaxStaves; ++k) {
        const StaveVCut& cut = descr.staves[k].cuts[descr.staves[k].cutCount / 2];
        const int n = std::clamp(cut.lineCount, 0, kMaxCutLines);
        out.push_back(TruthTabStave{n, n > 0 ? cut.lineY[0] : 0, n > 0 ? cut.lineY[n - 1] : 0});
    }
    return out;
}

struct FretFigures
{
    int truth = 0;
    int found = 0;    // numbers the recognizer kept
    int met = 0;      // truth numbers met by a kept one on their stave
    int strings = 0;  // of those, on the right string
    int frets = 0;    // of those, with the right fret
    int falseFound = 0;  // kept numbers meeting no truth number
    int chords = 0;   // truth chords (numbers sharing a column) found as one vertical event
    int chordTruth = 0;
};

// Truth numbers of one chord: on one stave, overlapping horizontally.
std::vector<std::vector<const TruthFret*>> TruthChords(const std::vector<TruthFret>& frets)
{
    std::vector<std::vector<const TruthFret*>> chords;
    for (const TruthFret& f : frets) {
        auto same = std::find_if(chords.begin(), chords.end(), [&](const std::vector<const TruthFret*>& c) {
            return c.front()->stave == f.stave && f.box.left < c.front()->box.right &&
                   c.front()->box.left < f.box.right;
        });
        if (same == chords.end())
            chords.push_back({&f});
        else
            same->push_back(&f);
    }
    return chords;
}

FretFigures ReadFrets(const EngravedTabPage& t, std::vector<TruthTabStave>* staves)
{
    FretFigures f;
    f.truth = static_cast<int>(t.frets.size());
    const std::string path = TabPagesDir() + t.file;
    CRecogRoutines c(nullptr);
    IMGSTRUCT* image = LoadImg(path.c_str());
    if (image == nullptr)
        return f;
    const PageStructureResult structure = RunPageStructure(c, image, t.dpi, PageStructureMethod::Pieces);
    FreeImg(image);
    if (structure != PageStructureResult::Done)
        return f;
    *staves = DetectedStaves(*c.pageDescr);
    if (!c.GetBarLines())
        return f;
    Pix* pix = pixRead(path.c_str());
    RECOGNIZED_PAGE_INFO info{};
    info.pix = pix;
    CTesseractOcr tesseract(GetTesseractDataDir(), nullptr, true);
    CLocTABRecognizer recognizer(&c.crle, &c.locPage);
    recognizer.SetTextEngineMaker(
        [&tesseract]() -> std::unique_ptr<CTextOcr> { return std::make_unique<test::SharedTesseract>(tesseract); });
    const auto barlines = reinterpret_cast<CLocTABRecognizer::BarlineTable>(c.barlineTable);
    if (std::getenv("QN_TAB_PAGES_DEBUG"))
        for (int k = 0; k < c.pageDescr->staveCount; ++k) {
            const short(&row)[150][5] = (*barlines)[k];
            std::printf("  stave %d from x %d, barlines:", k, c.pageDescr->staves[k].startX);
            for (int b = 1; b <= row[0][0] && b < 150; ++b)
                std::printf(" %d..%d", row[b][0], row[b][2]);
            std::printf("\n");
        }
    // The steps of Recognize one by one, so that the candidates can be shown
    // with what the engine read before the unread ones are dropped.
    recognizer.SetPage(c.pageDescr);
    recognizer.SearchForRects(barlines, nullptr);
    recognizer.OcrInRects(&info);
    if (std::getenv("QN_TAB_PAGES_DEBUG"))
        for (const auto& n : recognizer.Numbers())
            std::printf("  candidate: stave %d string %d %d,%d..%d,%d read %d\n", n.stave, n.string, n.rect.left,
                        n.rect.top, n.rect.right, n.rect.bottom, n.value);
    if (std::getenv("QN_TAB_OCR_DEBUG")) {
        RecogImg img;
        img.pix = pix;
        for (const auto& n : recognizer.Numbers()) {
            tesseract.GetResults().clear();
            const int v = tesseract.RecognizeTABNumberInRect(img, n.rect);
            std::string text;
            for (const auto& s : tesseract.GetResults())
                text += std::string(s.Recognized.GetString(), s.Recognized.GetLength()) + "|";
            std::printf("  ocr %d,%d: %d '%s'\n", n.rect.left, n.rect.top, v, text.c_str());
        }
    }
    recognizer.ManageOCRedRects();
    recognizer.CreateVEs();
    pixDestroy(&pix);

    std::vector<CLocTABRecognizer::CRecognizedNumber> kept;
    for (const auto& event : recognizer.Events())
        for (const auto& n : event.numbers)
            kept.push_back(n);
    f.found = static_cast<int>(kept.size());
    for (const auto& n : kept) {
        const bool meets = std::any_of(t.frets.begin(), t.frets.end(), [&](const TruthFret& truth) {
            return truth.stave == n.stave && test::BoxesMeetByHalf(truth.box, n.rect);
        });
        f.falseFound += meets ? 0 : 1;
        if (!meets && std::getenv("QN_TAB_PAGES_DEBUG"))
            std::printf("  false: stave %d string %d value %d at %d,%d..%d,%d\n", n.stave, n.string, n.value,
                        n.rect.left, n.rect.top, n.rect.right, n.rect.bottom);
    }
    for (const TruthFret& truth : t.frets) {
        const auto n = std::find_if(kept.begin(), kept.end(), [&](const CLocTABRecognizer::CRecognizedNumber& k) {
            return k.stave == truth.stave && test::BoxesMeetByHalf(truth.box, k.rect);
        });
        if (n == kept.end()) {
            if (std::getenv("QN_TAB_PAGES_DEBUG"))
                std::printf("  missed: stave %d string %d fret %d at %d,%d\n", truth.stave, truth.string,
                            truth.fret, truth.box.left, truth.box.top);
            continue;
        }
        ++f.met;
        f.strings += n->string == truth.string ? 1 : 0;
        f.frets += n->value == truth.fret ? 1 : 0;
        if (n->value != truth.fret && std::getenv("QN_TAB_PAGES_DEBUG"))
            std::printf("  misread: stave %d string %d fret %d read %d\n", truth.stave, truth.string, truth.fret,
                        n->value);
    }
    // A chord is found when one vertical event holds exactly its numbers.
    for (const auto& chord : TruthChords(t.frets)) {
        ++f.chordTruth;
        for (const auto& event : recognizer.Events()) {
            if (event.stave != chord.front()->stave || event.numbers.size() != chord.size())
                continue;
            const bool all = std::all_of(chord.begin(), chord.end(), [&](const TruthFret* truth) {
                return std::any_of(event.numbers.begin(), event.numbers.end(), [&](const auto& n) {
                    return test::BoxesMeetByHalf(truth->box, n.rect) && n.value == truth->fret &&
                           n.string == truth->string;
                });
            });
            if (all) {
                ++f.chords;
                break;
            }
        }
    }
    c.ReleasePageBlocks();
    return f;
}

// Recorded figures of docs/recognition-accuracy.md (percent): numbers met,
// kept numbers meeting none, strings and frets right of the met numbers,
// chords found whole.
struct RecordedFrets
{
    const char* kind;
    double met, falseFound, strings, frets, chords;
};
const RecordedFrets kRecordedFrets[] = {
    {"clean", 40.0, 5.9, 97.5, 37.5, 15.0},
    {"noise", 44.0, 5.6, 97.7, 43.2, 15.0},
    {"blur", 41.0, 2.1, 80.5, 63.4, 23.8},
};

} // namespace

// Both ways of finding the staves see the six lines of a guitar tablature
// and the four of a bass tablature, each found line within 2 px of
// LilyPond's outer rows.  The line handles (the recognition run's way) keep
// five of the six in the page description, for the passes that read staves
// of five; the sixth is found again beside them (SixthLineOf), for the
// tablature pass.  On the blurred copy the pieces lose middle lines of two
// guitar staves, where the numbers stand closest along them, and the
// handles keep the lower five of the second guitar stave.
struct TabStaveLines
{
    const char* kind;
    int pieces[5];   // lines the pieces find on each stave
    int handles[5];  // lines the handles see: 6 the sixth below the five kept, -6 above them
};
const TabStaveLines kTabStaveLines[] = {
    {"clean", {6, 6, 6, 4, 4}, {6, 6, 6, 4, 4}},
    {"noise", {6, 6, 6, 4, 4}, {6, 6, 6, 4, 4}},
    {"blur", {5, 6, 4, 4, 4}, {6, -6, 6, 4, 4}},
};

TEST(TabPages, StaffLinePiecesKeepEveryLineOfATablature)
{
    const std::vector<EngravedTabPage> pages = ReadTabTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const EngravedTabPage& t : pages) {
        for (const PageStructureMethod method : {PageStructureMethod::Pieces, PageStructureMethod::Handles}) {
            CRecogRoutines c(nullptr);
            IMGSTRUCT* image = LoadImg((TabPagesDir() + t.file).c_str());
            ASSERT_NE(image, nullptr) << t.file;
            const PageStructureResult structure = RunPageStructure(c, image, t.dpi, method);
            FreeImg(image);
            ASSERT_EQ(structure, PageStructureResult::Done) << t.file;
            const std::vector<TruthTabStave> found = DetectedStaves(*c.pageDescr);
            std::vector<int> sixthLines;
            for (int k = 0; k < c.pageDescr->staveCount; ++k)
                sixthLines.push_back(c.SixthLineOf(c.pageDescr->staves[k]));
            c.ReleasePageBlocks();
            std::printf("%-14s %s:", t.file.c_str(), method == PageStructureMethod::Pieces ? "pieces " : "handles");
            for (const TruthTabStave& s : found)
                std::printf(" %d lines %d..%d", s.lines, s.top, s.bottom);
            std::printf("\n");
            const bool handles = method == PageStructureMethod::Handles;
            ASSERT_EQ(found.size(), t.staves.size()) << t.file;
            for (const TabStaveLines& want : kTabStaveLines) {
                if (t.kind != want.kind)
                    continue;
                for (size_t k = 0; k < found.size(); ++k) {
                    const int seen = handles ? want.handles[k] : want.pieces[k];
                    const int sixth = handles && seen == 6 ? 1 : handles && seen == -6 ? -1 : 0;
                    EXPECT_EQ(found[k].lines, sixth != 0 ? 5 : seen) << t.file << " stave " << k;
                    if (handles)
                        EXPECT_EQ(sixthLines[k], sixth) << t.file << " stave " << k << ": where the sixth line is";
                    if (sixth >= 0)
                        EXPECT_NEAR(found[k].top, t.staves[k].top, 2) << t.file << " stave " << k;
                    if (sixth <= 0)
                        EXPECT_NEAR(found[k].bottom, t.staves[k].bottom, 2) << t.file << " stave " << k;
                }
            }
        }
    }
}

// The recognition run's tablature pass on the clean page: the staves found
// by the line handles (five lines of each guitar stave kept, the sixth
// noted), the barlines, the page's pass and the page written into a page
// score.  The guitar staves are read whole, on their six strings; their
// numbers stay out of the score, whose staves of five lines cannot hold
// them, while the bass staves' frets sit on their four strings.
TEST(TabPages, TheRunsTablaturePassReadsSixLineStavesWhole)
{
    const std::vector<EngravedTabPage> pages = ReadTabTruth();
    const auto clean = std::find_if(pages.begin(), pages.end(), [](const EngravedTabPage& t) { return t.kind == "clean"; });
    ASSERT_NE(clean, pages.end());
    const std::string path = TabPagesDir() + clean->file;
    CRecogRoutines c(nullptr);
    IMGSTRUCT* image = LoadImg(path.c_str());
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(RunPageStructure(c, image, clean->dpi), PageStructureResult::Done);
    FreeImg(image);
    ASSERT_EQ(c.pageDescr->staveCount, 5);
    ASSERT_TRUE(c.GetBarLines());
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);

    Pix* pix = pixRead(path.c_str());
    RECOGNIZED_PAGE_INFO info{};
    info.pix = pix;
    CTesseractOcr tesseract(GetTesseractDataDir(), nullptr, true);
    CLocTABRecognizer::SetDefaultTextEngineMaker(
        [&tesseract]() -> std::unique_ptr<CTextOcr> { return std::make_unique<test::SharedTesseract>(tesseract); });
    c.locPage.RecognizeTABNumbers(&info, c.pageDescr, reinterpret_cast<short(*)[36][150][5]>(c.barlineTable),
                                  nullptr);
    CLocTABRecognizer::SetDefaultTextEngineMaker({});
    pixDestroy(&pix);
    ASSERT_NE(c.locPage.m_pTabNumbers, nullptr) << "a page with tablature staves";
    ASSERT_NE(c.locPage.m_pTabStaves, nullptr);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const StaveVCut& cut = c.locPage.m_pTabStaves->staves[k].cuts[0];
        EXPECT_EQ(cut.lineCount, clean->staves[static_cast<size_t>(k)].lines) << "the stave read whole";
        EXPECT_NEAR(cut.lineY[cut.lineCount - 1], clean->staves[static_cast<size_t>(k)].bottom, 2);
        EXPECT_EQ(c.pageDescr->staves[k].cuts[0].lineCount, k < 3 ? 5 : 4) << "the page's description as before";
    }
    // Numbers read on every string of the guitar staves, the sixth too.
    int onTheSixthString = 0;
    int guitar = 0;
    for (const auto& event : c.locPage.m_pTabNumbers->Events())
        for (const auto& n : event.numbers) {
            guitar += n.stave < 3 ? 1 : 0;
            onTheSixthString += n.stave < 3 && n.string == 5 ? 1 : 0;
        }
    std::printf("numbers on the guitar staves %d, of them on the sixth string %d\n", guitar, onTheSixthString);
    EXPECT_GE(guitar, 30);
    EXPECT_GE(onTheSixthString, 3);

    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    creator.BeginPage(nullptr, 1, CPageInfo(), clean->dpi);
    creator.CreatePageStructure(c.pageDescr);
    c.locPage.m_mgrBarline.InsertToEMF(creator, 0);
    c.locPage.InsertToEMF(creator, 0);
    creator.EndPage();
    creator.EndPart();

    std::map<int, int> fretsByLines;  // the staff's lines: frets written
    int onTheirStrings = 0;
    CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        CSystem* system = manager->GetSystemRef(i);
        for (int m = 0; m < system->GetNumOfMeasures(); ++m) {
            const CMeasure* measure = system->GetMeasureRef(m);
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
                if (event == nullptr)
                    continue;
                for (const CDurationChunk* voice : event->GetVoices()) {
                    const auto* stem = dynamic_cast<const CTabulatureStemChunk*>(voice);
                    if (stem == nullptr)
                        continue;
                    for (const CTabulatureNoteChunk* note : stem->GetNoteList()) {
                        ++fretsByLines[measure->GetNumStaffLines()];
                        const int line = note->GetParamValue(static_cast<NoteParamType>(6));
                        onTheirStrings += line >= 0 && line < measure->GetNumStaffLines() ? 1 : 0;
                    }
                }
            }
        }
    }
    std::printf("frets written on four-line staves %d, on five-line staves %d\n", fretsByLines[4], fretsByLines[5]);
    EXPECT_EQ(fretsByLines[5], 0) << "nothing on a staff of five lines";
    EXPECT_GE(fretsByLines[4], 10);
    EXPECT_EQ(onTheirStrings, fretsByLines[4]);
}

TEST(TabPages, FretsReadByTesseractAgainstLilyPond)
{
    const std::vector<EngravedTabPage> pages = ReadTabTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const EngravedTabPage& t : pages) {
        std::vector<TruthTabStave> staves;
        const FretFigures f = ReadFrets(t, &staves);
        ASSERT_EQ(staves.size(), t.staves.size()) << t.file;
        const double got[5] = {test::PercentOf(f.met, f.truth), test::PercentOf(f.falseFound, f.found),
                               test::PercentOf(f.strings, f.met), test::PercentOf(f.frets, f.met),
                               test::PercentOf(f.chords, f.chordTruth)};
        std::printf("%-14s numbers %d kept %d met %d false %d | strings right %d frets right %d | chords %d/%d\n",
                    t.file.c_str(), f.truth, f.found, f.met, f.falseFound, f.strings, f.frets, f.chords,
                    f.chordTruth);
        std::printf("  %%: met %.1f false %.1f strings %.1f frets %.1f chords %.1f\n", got[0], got[1], got[2],
                    got[3], got[4]);
        for (const RecordedFrets& r : kRecordedFrets) {
            if (t.kind != r.kind)
                continue;
            EXPECT_GE(got[0], r.met - 1.0) << t.file;
            EXPECT_LE(got[1], r.falseFound + 1.0) << t.file;
            EXPECT_GE(got[2], r.strings - 1.0) << t.file;
            EXPECT_GE(got[3], r.frets - 1.0) << t.file;
            EXPECT_GE(got[4], r.chords - 1.0) << t.file;
        }
    }
}

} // namespace qn
