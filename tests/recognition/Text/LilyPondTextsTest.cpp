// Both engines on the LilyPond text page (texts.ly; make-text-pages.py made
// the pages and their ground truth), clean and degraded: numbers asked as
// the music recognizers ask them, and the whole-page path's words, tempo
// words and chord names.  The figures are printed (and recorded as test
// properties).
#include "TextTestSupport.h"
#include "TextsTruth.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Text/OCRSpecialStrings.h"
#include "Recognition/Text/OcrInterpreter.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/ocr/MacRoman.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "vireo/Vireo.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

using namespace qn;

namespace {

// The margin a music recognizer leaves around the digits it asks for.
constexpr int kMargin = 12;
constexpr int kTupletMargin = 2;

using texttest::Truth;
using Item = texttest::TruthItem;

std::unique_ptr<texttest::Page> LoadPage(const std::string& file)
{
    QNPix pix;
    if (!pix.Load(texttest::TextPagesDir() + file, 0))
        return nullptr;
    Pix* p = pix.Get();
    return std::make_unique<texttest::Page>(pix.Width(), pix.Height(), [p](int x, int y) {
        l_uint32 v = 0;
        pixGetPixel(p, x, y, &v);
        return v != 0;
    });
}

std::string Utf8(const CTextOcr& engine, const CString& text)
{
    const std::string s(text.GetString(), text.GetLength());
    return dynamic_cast<const CQNOcr*>(&engine) != nullptr ? MacRomanToUtf8(s) : s;
}

std::string Stripped(std::string s)
{
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return std::strchr(",.;:!?", c) != nullptr; }), s.end());
    return s;
}

long long Overlap(const CRect& a, const CRect& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

const COCRWord* WordAt(const CTextOcr& engine, const CRect& box)
{
    const COCRWord* best = nullptr;
    long long most = 0;
    for (const CLineResults& line : engine.GetLinesResults())
        for (const COCRWord& w : line.Words()) {
            const long long o = Overlap(w.Rect, box);
            if (o > most) {
                most = o;
                best = &w;
            }
        }
    return best;
}

enum class Engine { InHouse, Tesseract };

std::unique_ptr<CTextOcr> Make(Engine e, vireo::Vireo& recognizer, CLocScoreCreator* creator = nullptr)
{
    if (e == Engine::InHouse)
        return std::make_unique<CQNOcr>(recognizer, creator);
    return std::make_unique<CTesseractOcr>(GetTesseractDataDir(), creator, true);
}

struct Tally
{
    int right = 0;
    int all = 0;
    double Percent() const { return all == 0 ? 0 : 100.0 * right / all; }
};

using Figures = std::map<std::string, Tally>;

// Numbers asked one by one, as the music recognizers ask them.
void Numbers(Engine e, const texttest::Page& page, const Truth& truth, Figures& figures, vireo::Vireo& recognizer)
{
    for (const Item& item : truth.items) {
        if (item.kind != "ending" && item.kind != "count" && item.kind != "octave" && item.kind != "tuplet")
            continue;
        std::unique_ptr<CTextOcr> engine = Make(e, recognizer);
        CRect rect = item.box;
        // A tuplet's digit is asked for alone, without its bracket.
        const int margin = item.kind == "tuplet" ? kTupletMargin : kMargin;
        rect.InflateRect(margin, margin);
        if (item.kind == "tuplet")
            engine->RecognizeInRectNoBlob(page.Images(), rect);
        else
            engine->RecognizeInRect(page.Images(), rect);
        std::string digits;
        for (const COCRInfo& r : engine->GetResults())
            if (r.Recognized.GetLength() > 0 && std::isdigit(static_cast<unsigned char>(r.Recognized[0])))
                digits += r.Recognized[0];
        Tally& t = figures[item.kind];
        ++t.all;
        t.right += digits == item.text ? 1 : 0;
        if (std::getenv("QN_TEXTS_DEBUG") != nullptr) {
            std::cout << item.kind << " " << item.text << " read '" << digits << "' from";
            for (const COCRInfo& r : engine->GetResults())
                std::cout << " [" << r.Recognized.GetString() << " " << r.Rect.left << "," << r.Rect.top << "]";
            std::cout << std::endl;
        }
    }
}

// The whole-page path: words, tempo words found as special strings and
// written by the engine's page insertion, chord names read as chords.
void WholePage(Engine e, const texttest::Page& page, const Truth& truth, Figures& figures, vireo::Vireo& recognizer)
{
    const std::unique_ptr<PageDescr> description = truth.Description();
    RECOGNIZED_PAGE_INFO info{};
    const RecogImg images = page.Images();
    info.bitonalDib = images.bitmap;
    info.pix = images.pix;
    texttest::RecordingCreator creator;
    std::unique_ptr<CTextOcr> engine = Make(e, recognizer, &creator);
    engine->Recognize(&info, description.get(), nullptr);
    CLocPage locPage(nullptr, nullptr, nullptr);
    engine->InsertToENF(locPage);

    std::vector<COcrInterpreter::Insertion> plan;
    if (std::getenv("QN_TEXTS_DEBUG") != nullptr)
        for (const CLineResults& line : engine->GetLinesResults()) {
            const CRect r = line.getLineRect();
            std::cout << "line " << r.left << "," << r.top << "," << r.right << "," << r.bottom << ": "
                      << Utf8(*engine, line.getLineText()) << std::endl;
        }
    for (const CLineResults& line : engine->GetLinesResults()) {
        const auto part = COcrInterpreter::PlanLine(line);
        plan.insert(plan.end(), part.begin(), part.end());
    }
    for (const Item& item : truth.items) {
        const COCRWord* word = WordAt(*engine, item.box);
        const std::string read = word != nullptr ? Utf8(*engine, word->Recognized) : std::string();
        if (std::getenv("QN_TEXTS_DEBUG") != nullptr)
            std::cout << item.kind << " " << item.text << " read '" << read << "'" << std::endl;
        if (item.kind == "title" || item.kind == "lyric" || item.kind == "tempo") {
            Tally& t = figures[item.kind];
            ++t.all;
            t.right += Stripped(read) == Stripped(item.text) ? 1 : 0;
        }
        if (item.kind == "tempo") {
            Tally& t = figures["tempo found"];
            ++t.all;
            for (const auto& in : plan)
                if (in.kind == COCRSpecialStrings::kTempo && Overlap(in.rect, item.box) > 0 && in.text == item.text) {
                    ++t.right;
                    break;
                }
            Tally& written = figures["tempo written"];
            ++written.all;
            for (const std::string& call : creator.calls)
                if (call.rfind("tempo ", 0) == 0 && call.find(" " + item.text + " @") != std::string::npos) {
                    ++written.right;
                    break;
                }
        }
        if (item.kind == "chord") {
            CGuitarChunkData expected;
            CGuitarChunkData got;
            Tally& t = figures["chord"];
            ++t.all;
            const bool parsed = word != nullptr && COcrInterpreter::ConvertToGuitar(word->Recognized, got);
            t.right += parsed && COcrInterpreter::ConvertToGuitar(item.text.c_str(), expected) && got == expected;
        }
    }
}

std::string Report(const std::string& title, const Figures& figures)
{
    std::ostringstream out;
    out << title << ":";
    for (const auto& [kind, t] : figures)
        out << " " << kind << " " << t.right << "/" << t.all << " (" << static_cast<int>(t.Percent() + 0.5) << " %)";
    return out.str();
}

} // namespace

TEST(LilyPondTexts, BothEnginesCleanAndDegraded)
{
    const Truth truth = texttest::ReadTruth();
    ASSERT_GT(truth.items.size(), 80u);
    ASSERT_FALSE(truth.staves.empty());
    vireo::Vireo recognizer;
    std::map<std::string, Figures> clean;
    for (const char* file : {"texts-300.tif", "texts-noise.tif", "texts-blur.tif"}) {
        const std::unique_ptr<texttest::Page> page = LoadPage(file);
        ASSERT_NE(page, nullptr) << file;
        for (Engine e : {Engine::InHouse, Engine::Tesseract}) {
            Figures figures;
            Numbers(e, *page, truth, figures, recognizer);
            WholePage(e, *page, truth, figures, recognizer);
            const std::string name = std::string(e == Engine::InHouse ? "in-house" : "Tesseract") + " " + file;
            std::cout << Report(name, figures) << std::endl;
            RecordProperty(name, Report("", figures));
            if (std::string(file) == "texts-300.tif")
                clean[e == Engine::InHouse ? "in-house" : "Tesseract"] = figures;
        }
    }
    // What both engines read on the clean page at least: the octave 8s and
    // most endings and rest counts (the music font's digits) in the house;
    // with Tesseract, titles and lyrics at 95 % of words and the tempo words.
    // The full figures are printed above.
    EXPECT_GT(clean["in-house"]["octave"].right, 0);
    EXPECT_GE(clean["in-house"]["ending"].right, 6);
    EXPECT_GE(clean["in-house"]["count"].right, 2);
    EXPECT_GE(clean["Tesseract"]["title"].Percent(), 95.0);
    EXPECT_GE(clean["Tesseract"]["lyric"].Percent(), 95.0);
    EXPECT_EQ(clean["Tesseract"]["tempo found"].right, clean["Tesseract"]["tempo found"].all);
    EXPECT_EQ(clean["Tesseract"]["tempo written"].right, clean["Tesseract"]["tempo written"].all);
}
