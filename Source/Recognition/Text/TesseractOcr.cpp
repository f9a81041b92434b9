#include "Recognition/Text/TesseractOcr.h"

#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <sstream>

namespace qn {

CTesseractOcr::CTesseractOcr(const char* dataDir, CLocScoreCreator* creator, bool defaultEngine)
    : CTextOcr(creator), m_api(dataDir, defaultEngine), m_interpreter(*this)
{
}

CTesseractOcr::~CTesseractOcr() = default;

CRect CTesseractOcr::Normalize(Pix* pix, const CRect& rect)
{
    if (pix == nullptr)
        return CRect(0, 0, 0, 0);
    return CRect(std::max(0, rect.left), std::max(0, rect.top), std::min<int>(pixGetWidth(pix), rect.right),
                 std::min<int>(pixGetHeight(pix), rect.bottom));
}

bool CTesseractOcr::SetSparseTextArea(Pix* pix, const CRect& area)
{
    const CRect rect = Normalize(pix, area);
    if (!m_api.IsReady() || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    m_api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    m_api.SetSubimage(pix, rect);
    return true;
}

void CTesseractOcr::RecognizeArea(Pix* pix, const CRect& area)
{
    if (!SetSparseTextArea(pix, area))
        return;
    const std::vector<vireo::Rect> lines = m_api.RecognizeTextLines();
    m_api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    for (const vireo::Rect& line : lines) {
        if (line.width == 0 || line.height == 0)
            continue;
        CRect r(line.x, line.y, line.x + line.width, line.y + line.height);
        r.InflateRect(10, 10);
        m_api.SetSubimage(pix, r);
        if (m_api.RecognizeRectangle() == 0)
            PrepareResults();
    }
}

void CTesseractOcr::RecognizeBand(Pix* pix, const CRect& band)
{
    // The band's words as the sparse-text layout reads them, in one pass:
    // the line merge and single-block reading of RecognizeArea glue a tempo
    // word to an ending's hook or a lyric line to the notes above it.
    if (SetSparseTextArea(pix, band) && m_api.RecognizeRectangle() == 0)
        PrepareResults();
}

void CTesseractOcr::PrepareResults()
{
    COCRResultsData store;
    m_api.PrepareSymbolsAndWordsFromLines(store);
    store.RemoveEmptySymbols();
    store.RemoveWordsWithoutSymbols();
    store.SortSymbols();
    store.SortWords();
    store.SplitInLinesSimple();
    store.MergeInLinesSimple();
    store.JoinWordsToLines();
    const int last = m_store.GetLastLineNumber();
    if (last > 0)
        store.OffsetLine(last);
    m_store.AppendResults(store);
}

void CTesseractOcr::RecognizeInRect(const RecogImg& page, const CRect& rect) { RecognizeArea(page.pix, rect); }

void CTesseractOcr::RecognizeInRectNoBlob(const RecogImg& page, const CRect& area)
{
    const CRect rect = Normalize(page.pix, area);
    if (!m_api.IsReady() || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    m_api.SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    m_api.SetSubimage(page.pix, rect);
    if (m_api.RecognizeRectangle() == 0)
        m_api.PrepareSymbolsFromLines(m_store);
}

int CTesseractOcr::RecognizeTABNumberInRect(const RecogImg& page, const CRect& area)
{
    const CRect rect = Normalize(page.pix, area);
    if (!m_api.IsReady() || rect.right <= rect.left || rect.bottom <= rect.top)
        return -1;
    m_api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    m_api.SetSubimage(page.pix, rect);
    const size_t before = m_store.GetResults().size();
    if (m_api.RecognizeRectangle() == 0)
        m_api.PrepareSymbolsFromLines(m_store);
    if (m_store.GetResults().size() == before)
        return -1;
    // Tesseract gives one symbol per character: the number is read from the
    // characters of the first line this call added.
    auto first = std::next(m_store.GetResults().begin(), static_cast<long>(before));
    std::string text;
    for (auto it = first; it != m_store.GetResults().end() && it->Line == first->Line; ++it)
        text.append(it->Recognized.GetString(), it->Recognized.GetLength());
    return ParseFretNumber(text.c_str());
}

void CTesseractOcr::Recognize(RECOGNIZED_PAGE_INFO* page, PageDescr* description, CProgressInterface*)
{
    if (page == nullptr || description == nullptr || page->pix == nullptr)
        return;
    m_recogRects = PageTextBands(pixGetWidth(page->pix), pixGetHeight(page->pix), *description);
    for (const CRect& band : m_recogRects)
        RecognizeBand(page->pix, band);
    m_api.Clear();
}

void CTesseractOcr::InsertToENF(CLocPage& page) { m_interpreter.InsertToENF(page); }

std::string CTesseractOcr::PrintToString() const
{
    std::ostringstream out;
    out << "Recognition rectangles[" << m_recogRects.size() << "]:\n";
    for (const CRect& r : m_recogRects)
        out << "  " << r.left << ", " << r.top << ", " << r.Width() << ", " << r.Height() << "\n";
    return out.str() + CTextOcr::PrintToString();
}

} // namespace qn
