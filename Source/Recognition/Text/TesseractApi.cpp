#include "Recognition/Text/TesseractApi.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Recognition/Text/QNPix.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/capi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qn {

namespace tesseract_ocr {

namespace {

// A text from Tesseract, freed when it goes.
struct TessText
{
    char* text;
    explicit TessText(char* t) : text(t) {}
    ~TessText() { ::TessDeleteText(text); }
    TessText(const TessText&) = delete;
    TessText& operator=(const TessText&) = delete;
    std::string str() const { return text != nullptr ? std::string(text) : std::string(); }
};

std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

int Middle(const vireo::Rect& r) { return (2 * r.y + r.height - 1) / 2; }

bool SameLine(const vireo::Rect& a, const vireo::Rect& b)
{
    const int ma = Middle(a);
    const int mb = Middle(b);
    return (ma >= b.y && ma < b.y + b.height) || (mb >= a.y && mb < a.y + a.height);
}

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    const int r = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return vireo::Rect{x, y, r - x, bottom - y};
}

CRect ToCRect(const vireo::Rect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

bool Italic(const tesseract::ResultIterator& it)
{
    bool bold = false, italic = false, underlined = false, monospace = false, serif = false, smallcaps = false;
    int points = 0, font = 0;
    const char* name = it.WordFontAttributes(&bold, &italic, &underlined, &monospace, &serif, &smallcaps, &points,
                                             &font);
    return name != nullptr && italic;
}

} // namespace

BaseAPI::BaseAPI() : m_api(std::make_unique<tesseract::TessBaseAPI>()) {}

BaseAPI::~BaseAPI()
{
    if (m_api != nullptr)
        m_api->End();
}

void BaseAPI::SetPageSegMode(tesseract::PageSegMode mode)
{
    if (m_api != nullptr)
        m_api->SetPageSegMode(mode);
}

void BaseAPI::SetSubimage(Pix* pix)
{
    if (pix == nullptr)
        return;
    m_page = pix;
    m_subArea = vireo::Rect{0, 0, static_cast<int>(pixGetWidth(pix)), static_cast<int>(pixGetHeight(pix))};
    m_offset = vireo::Point{0, 0};
    if (m_api != nullptr)
        m_api->SetImage(pix);
}

void BaseAPI::SetSubimage(Pix* pix, const CRect& rect)
{
    if (pix == nullptr)
        return;
    m_page = pix;
    const vireo::Rect requested{rect.left, rect.top, rect.Width(), rect.Height()};
    const int mx = m_margin.x + 5;
    const int my = m_margin.y + 5;
    const vireo::Rect W{requested.x - mx, requested.y - my, requested.width + 2 * mx, requested.height + 2 * my};
    QNPix sub;
    if (W.width > 0 && W.height > 0) {
        const int cx = std::max(0, W.x);
        const int cy = std::max(0, W.y);
        const vireo::Rect clipped{cx, cy, W.width - (cx - W.x), W.height - (cy - W.y)};
        if (clipped.width > 0 && clipped.height > 0) {
            QNPix cut = qn_pix::ExtractArea(pix, clipped);
            if (cut.IsValid() && (W.x < 0 || W.y < 0)) {
                QNPix canvas = qn_pix::Create(pix, W.width, W.height);
                if (canvas.IsValid()) {
                    pixSetBlackOrWhite(canvas.Get(), L_SET_WHITE);
                    qn_pix::CopyImage(canvas.Get(), cut.Get(), W.x < 0 ? -W.x : 0, W.y < 0 ? -W.y : 0);
                }
                sub = std::move(canvas);
            } else {
                sub = std::move(cut);
            }
        }
    }
    if (sub.IsValid()) {
        const int w = pixGetWidth(sub.Get());
        const int h = pixGetHeight(sub.Get());
        Boxa* frame = boxaCreate(4);
        boxaAddBox(frame, boxCreate(0, 0, 5, h), L_INSERT);
        boxaAddBox(frame, boxCreate(0, 0, w, 5), L_INSERT);
        boxaAddBox(frame, boxCreate(w - 5, 0, 5, h), L_INSERT);
        boxaAddBox(frame, boxCreate(0, h - 5, w, 5), L_INSERT);
        Pix* framed = pixSetBlackOrWhiteBoxa(sub.Get(), frame, L_SET_WHITE);
        boxaDestroy(&frame);
        if (framed != nullptr)
            sub.Reset(framed);
    }
    m_subArea = requested;
    if (sub.IsValid()) {
        m_offset = vireo::Point{W.x, W.y};
        if (m_api != nullptr)
            m_api->SetImage(sub.Get());
    } else {
        m_offset = vireo::Point{0, 0};
        if (m_api != nullptr)
            m_api->SetImage(pix);
    }
}

vireo::Rect BaseAPI::ToPage(int left, int top, int right, int bottom) const
{
    return vireo::Rect{left + m_offset.x, top + m_offset.y, right - left, bottom - top};
}

bool BaseAPI::MiddleInsideSubArea(const vireo::Rect& r) const
{
    const int x = r.x + r.width / 2;
    const int y = r.y + r.height / 2;
    return x >= m_subArea.x && x < m_subArea.x + m_subArea.width && y >= m_subArea.y
           && y < m_subArea.y + m_subArea.height;
}

vireo::Rect BaseAPI::ClipToSubArea(const vireo::Rect& r) const
{
    const int x = std::max(r.x, m_subArea.x);
    const int y = std::max(r.y, m_subArea.y);
    const int right = std::min(r.x + r.width, m_subArea.x + m_subArea.width);
    const int bottom = std::min(r.y + r.height, m_subArea.y + m_subArea.height);
    return vireo::Rect{x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

bool BaseAPI::InsideSubArea(const vireo::Rect& r) const
{
    return r.x >= m_subArea.x && r.x + r.width <= m_subArea.x + m_subArea.width && r.y >= m_subArea.y
           && r.y + r.height <= m_subArea.y + m_subArea.height;
}

LayoutAnalysisAPI::LayoutAnalysisAPI(bool analysisOnly)
{
    if (analysisOnly) {
        m_api->InitForAnalysePage();
        SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    }
}

std::vector<vireo::Rect> LayoutAnalysisAPI::ReadRects(int level)
{
    std::vector<vireo::Rect> rects;
    if (m_api == nullptr)
        return rects;
    const auto L = static_cast<tesseract::PageIteratorLevel>(level);
    std::unique_ptr<tesseract::PageIterator> it(m_api->AnalyseLayout());
    if (it == nullptr || it->Empty(L))
        return rects;
    do {
        int l = 0, t = 0, r = 0, b = 0;
        if (!it->BoundingBox(L, &l, &t, &r, &b))
            l = t = r = b = 0;
        vireo::Rect rect = ToPage(l, t, r, b);
        // A text line that reaches out of the area (over the ink of notes
        // beside a lyric line, say) is kept with its part inside; words and
        // symbols are still taken only inside the area.
        if (level == tesseract::RIL_TEXTLINE)
            rect = ClipToSubArea(rect);
        if (rect.width > 0 && rect.height > 0 && InsideSubArea(rect))
            rects.push_back(rect);
    } while (it->Next(L));
    return rects;
}

std::vector<vireo::Rect> LayoutAnalysisAPI::ReadLinesRects() { return ReadRects(tesseract::RIL_TEXTLINE); }

std::vector<vireo::Rect> LayoutAnalysisAPI::MergeLineRects(std::vector<vireo::Rect> lines)
{
    std::vector<vireo::Rect> merged;
    if (lines.empty())
        return merged;
    std::stable_sort(lines.begin(), lines.end(), compareLineRects);
    merged.push_back(vireo::Rect{});
    for (const vireo::Rect& p : lines) {
        vireo::Rect& last = merged.back();
        if (last.width == 0 || last.height == 0)
            last = p;
        else if (SameLine(p, last))
            last = Union(last, p);
        else
            merged.push_back(p);
    }
    return merged;
}

std::vector<vireo::Rect> LayoutAnalysisAPI::RecognizeTextLines() { return MergeLineRects(ReadLinesRects()); }

RecognitionAPI::RecognitionAPI(const char* dataDir, bool defaultEngine) : LayoutAnalysisAPI(false)
{
    const auto mode = defaultEngine ? tesseract::OEM_DEFAULT : tesseract::OEM_TESSERACT_ONLY;
    if (m_api->Init(dataDir, "eng+deu", mode, nullptr, 0, nullptr, nullptr, false) == 0) {
        SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    } else {
        QN_LOG(Warning) << "Tesseract cannot start with the data in " << (dataDir != nullptr ? dataDir : "")
                        << " in engine mode " << static_cast<int>(mode) << "; it reads nothing";
        m_api->End();
        m_api.reset();
    }
}

int RecognitionAPI::RecognizeRectangle()
{
    return m_api != nullptr ? m_api->Recognize(nullptr) : -1;
}

void RecognitionAPI::Recognize(COCRResultsData& store)
{
    if (RecognizeRectangle() == 0)
        PrepareSymbolsAndWordsFromLines(store);
}

void RecognitionAPI::Clear()
{
    if (m_api != nullptr)
        m_api->Clear();
}

void RecognitionAPI::PrepareSymbolsAndWordsFromLines(COCRResultsData& store)
{
    if (m_api == nullptr)
        return;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it == nullptr)
        return;
    int line = 1;
    vireo::Rect box{};
    while (!it->Empty(tesseract::RIL_TEXTLINE)) {
        int l = 0, t = 0, r = 0, b = 0;
        if (!it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b))
            l = t = r = b = 0;
        // A word whose box reaches out of the area (over a staff line or a
        // stem beside a lyric) is kept, with its part inside, when its
        // middle lies in the area.
        const vireo::Rect reported = ToPage(l, t, r, b);
        const vireo::Rect word = ClipToSubArea(reported);
        if (!MiddleInsideSubArea(reported) || word.width == 0 || word.height == 0) {
            if (!it->Next(tesseract::RIL_WORD))
                break;
            continue;
        }
        if (box.width == 0 || box.height == 0) {
            box = word;
        } else if (SameLine(word, box)) {
            box = Union(box, word);
        } else {
            ++line;
            box = word;
        }
        const TessText text(it->GetUTF8Text(tesseract::RIL_WORD));
        const std::string raw = text.str();
        const bool italic = Italic(*it);
        COCRWord record;
        record.Rect = ToCRect(word);
        record.Recognized = CString(Trimmed(raw).c_str());
        record.Alternative.Empty();
        record.Group = 1;
        record.Line = line;
        record.sLine = 0;
        record.iItalic = italic ? static_cast<int>(raw.size()) : 0;
        record.countBlack = 0;
        record.Confidence = static_cast<int>(std::lround(it->Confidence(tesseract::RIL_WORD)));
        std::list<COCRInfo>& symbols = store.GetResults();
        const size_t before = symbols.size();
        PrepareSymbolsFromCurrentWord(store, line, italic, *it);
        if (record.Recognized.IsEmpty())
            continue;
        const std::vector<COCRInfo> own(std::next(symbols.begin(), static_cast<long>(before)), symbols.end());
        for (COCRWord& piece : SplitAtWordSpaces(record, own))
            store.GetWords().push_back(piece);
    }
}

std::vector<COCRWord> RecognitionAPI::SplitAtWordSpaces(const COCRWord& word,
                                                        const std::vector<COCRInfo>& symbols) const
{
    std::vector<COCRWord> pieces;
    const CRect box = word.Rect;
    if (m_page == nullptr || symbols.size() < 3 || box.Width() <= 0 || box.Height() <= 0) {
        pieces.push_back(word);
        return pieces;
    }
    const int width = static_cast<int>(pixGetWidth(m_page));
    const int height = static_cast<int>(pixGetHeight(m_page));
    const int x0 = std::max(0, box.left);
    const int x1 = std::min(width, box.right);
    auto black = [&](int x, int y) {
        l_uint32 v = 0;
        return pixGetPixel(m_page, x, y, &v) == 0 && v != 0;
    };
    // Rows inked across nine tenths of the word are a line through it (the
    // staff line its box reaches up to, a lyric extender), not its letters.
    std::vector<int> rows;
    for (int y = std::max(0, box.top); y < std::min(height, box.bottom); ++y) {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            count += black(x, y) ? 1 : 0;
        if (10 * count < 9 * box.Width())
            rows.push_back(y);
    }
    // A column with a single ink pixel is a speck of noise, not a letter.
    std::vector<bool> ink(static_cast<size_t>(box.Width()), false);
    for (int x = x0; x < x1; ++x) {
        int count = 0;
        for (int y : rows)
            if (black(x, y) && ++count >= 2) {
                ink[static_cast<size_t>(x - box.left)] = true;
                break;
            }
    }
    std::vector<int> heights;
    for (const COCRInfo& s : symbols)
        heights.push_back(s.Rect.Height());
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    const std::vector<int> cuts = WordSpaceCuts(ink, heights[heights.size() / 2]);
    if (cuts.empty()) {
        pieces.push_back(word);
        return pieces;
    }
    // One word per piece between the cuts: the symbols whose left edge lies
    // in it (Tesseract's symbol boxes reach into their neighbours; their left
    // edges keep the order best), its box the piece's inked columns.  The
    // first and last pieces take what lies beyond the word's box.
    for (size_t c = 0; c <= cuts.size(); ++c) {
        const int from = c == 0 ? 0 : cuts[c - 1];
        const int to = c < cuts.size() ? cuts[c] : box.Width();
        std::string text;
        for (const COCRInfo& s : symbols) {
            const int symbolLeft = s.Rect.left - box.left;
            if ((c == 0 || symbolLeft >= from) && (c == cuts.size() || symbolLeft < to))
                text.append(s.Recognized.GetString(), s.Recognized.GetLength());
        }
        int left = from;
        int right = to;
        while (left < right && !ink[static_cast<size_t>(left)])
            ++left;
        while (right > left && !ink[static_cast<size_t>(right - 1)])
            --right;
        if (text.empty() || right <= left)
            continue;
        COCRWord piece = word;
        piece.Rect = CRect(box.left + left, box.top, box.left + right, box.bottom);
        piece.Recognized = CString(text.c_str());
        piece.iItalic = word.iItalic > 0 ? static_cast<int>(text.size()) : 0;
        pieces.push_back(piece);
    }
    if (pieces.empty())
        pieces.push_back(word);
    return pieces;
}

std::vector<int> WordSpaceCuts(const std::vector<bool>& ink, int symbolHeight)
{
    std::vector<int> cuts;
    std::vector<std::pair<int, int>> gaps;  // first white column, width
    int lastInk = -1;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x) {
        if (!ink[static_cast<size_t>(x)])
            continue;
        if (lastInk >= 0 && x - lastInk > 1)
            gaps.emplace_back(lastInk + 1, x - lastInk - 1);
        lastInk = x;
    }
    if (gaps.size() < 2)
        return cuts;
    std::vector<int> widths;
    for (const auto& g : gaps)
        widths.push_back(g.second);
    // The lower median: a short word between two spaces has as many
    // spaces as gaps between its letters.
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>((widths.size() - 1) / 2), widths.end());
    const int letterGap = widths[(widths.size() - 1) / 2];
    for (const auto& [first, w] : gaps)
        if (w >= 3 && 5 * w >= symbolHeight && w > 2 * letterGap)
            cuts.push_back(first + w / 2);
    return cuts;
}

void RecognitionAPI::PrepareSymbolsFromLines(COCRResultsData& store)
{
    if (m_api == nullptr)
        return;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (it == nullptr)
        return;
    int line = 0;
    while (!it->Empty(tesseract::RIL_TEXTLINE)) {
        if (line == 0 || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            ++line;
        PrepareSymbolsFromCurrentWord(store, line, Italic(*it), *it);
    }
}

void RecognitionAPI::PrepareSymbolsFromCurrentWord(COCRResultsData& store, int line, bool italic,
                                                   tesseract::ResultIterator& it)
{
    do {
        store.GetResults().emplace_back();
        PrepareSingleSymbol(it, line, italic, store.GetResults().back());
        if (!it.Next(tesseract::RIL_SYMBOL))
            break;
    } while (!it.Empty(tesseract::RIL_TEXTLINE) && !it.IsAtBeginningOf(tesseract::RIL_WORD));
}

void RecognitionAPI::PrepareSingleSymbol(tesseract::ResultIterator& it, int line, bool italic, COCRInfo& record)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (!it.BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b))
        l = t = r = b = 0;
    record.Rect = ToCRect(ToPage(l, t, r, b));
    const TessText text(it.GetUTF8Text(tesseract::RIL_SYMBOL));
    record.Recognized = CString(text.str().c_str());
    record.Alternative.Empty();
    record.Group = 1;
    record.Line = line;
    record.sLine = 0;
    record.iItalic = italic ? 1 : 0;
    record.countBlack = 0;
}

} // namespace tesseract_ocr

} // namespace qn
