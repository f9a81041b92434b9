#include "Recognition/Text/QNOcr.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/ocr/DocArea.h"
#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/PostRecognitionAnalysis.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

struct PageSize
{
    int width = 0;
    int height = 0;
};

PageSize SizeOf(const RecogImg& page)
{
    const tagBITMAPINFO* dib = page.bitmap;
    if (dib == nullptr || dib->bmiHeader.biBitCount != 1 || dib->bmiHeader.biWidth <= 0
        || dib->bmiHeader.biHeight <= 0)
        return {};
    return {static_cast<int>(dib->bmiHeader.biWidth), static_cast<int>(dib->bmiHeader.biHeight)};
}

vireo::Rect ToVireo(const CRect& r) { return vireo::Rect{r.left, r.top, r.Width(), r.Height()}; }

CRect Clip(const CRect& r, const PageSize& size)
{
    return CRect(std::max(0, r.left), std::max(0, r.top), std::min(size.width, r.right),
                 std::min(size.height, r.bottom));
}

} // namespace

vireo::SymbolData CVireoTextSymbols::RecognizeTextSymbol(const vireo::Rect& rect) const
{
    const std::shared_ptr<vireo::SymbolData> symbol = m_recognizer.recognizeTextSymbol(rect);
    return symbol != nullptr ? *symbol : vireo::SymbolData{};
}

void CVireoTextSymbols::RecognizeTextSymbols(const vireo::Rect& rect,
                                             std::vector<std::shared_ptr<vireo::ComplexSymbolData>>& out,
                                             unsigned int candidates) const
{
    m_recognizer.recognizeTextSymbols(rect, out, candidates);
}

CQNOcr::CQNOcr(const vireo::Vireo& recognizer, CLocScoreCreator* creator)
    : CQNOcr(std::make_unique<CVireoTextSymbols>(recognizer), creator)
{
}

CQNOcr::CQNOcr(std::unique_ptr<CTextSymbolSource> symbols, CLocScoreCreator* creator)
    : CTextOcr(creator),
      m_symbols(std::move(symbols)),
      m_textSymbols(std::make_unique<TextSymbols>()),
      m_ocr(std::make_unique<COCR>()),
      m_interpreter(*this)
{
}

CQNOcr::~CQNOcr() = default;

std::list<COCRInfo>& CQNOcr::GetResults() { return m_ocr->Results().GetResults(); }
const std::list<COCRInfo>& CQNOcr::GetResults() const { return m_ocr->Results().GetResults(); }
std::list<CLineResults>& CQNOcr::GetLinesResults() { return m_ocr->Results().GetLinesResults(); }
const std::list<CLineResults>& CQNOcr::GetLinesResults() const { return m_ocr->Results().GetLinesResults(); }
const std::list<CLineInfo>& CQNOcr::GetLinesInfo() const { return m_ocr->Results().GetLinesInfo(); }

void CQNOcr::InsertToENF(CLocPage& page) { m_interpreter.InsertToENF(page); }

CRect CQNOcr::Normalize(const RecogImg& page, const CRect& rect) { return Clip(rect, SizeOf(page)); }

std::unique_ptr<CImage> CQNOcr::ExtractArea(const RecogImg& page, const CRect& r)
{
    auto image = std::make_unique<CImage>(r.Width(), r.Height());
    image->Erase(0);
    const PageSize size = SizeOf(page);
    const tagBITMAPINFO* dib = page.bitmap;
    const size_t stride = static_cast<size_t>((size.width + 31) / 32) * 4;
    const auto* rows = reinterpret_cast<const unsigned char*>(dib) + dib->bmiHeader.biSize + 8;
    // The page bitmap keeps its ink in clear bits (as the run tables read
    // it); the area's image holds it in set bits.
    for (int y = r.top; y < r.bottom; ++y) {
        const unsigned char* row = rows + static_cast<size_t>(size.height - 1 - y) * stride;
        for (int x = r.left; x < r.right; ++x)
            if ((row[x >> 3] & (0x80 >> (x & 7))) == 0)
                image->SetAtXY(x - r.left, y - r.top, 1);
    }
    return image;
}

void CQNOcr::RecognizeBlobs(CImage* areaImage, const std::list<CRect>& bands, int maxWidth,
                            CProgressInterface* progress)
{
    CDocArea area;
    area.SetRectangles(bands);
    area.SetImage(areaImage);
    area.OCR();
    if (progress != nullptr)
        progress->BeginSubproces(static_cast<int>(area.Lines().size() + m_recogRects.size()) + 5);
    for (const auto& line : area.Lines()) {
        m_ocr->InitLine();
        for (const CBlob& blob : line->Blobs()) {
            if (maxWidth > 0 && blob.width >= maxWidth)
                continue;
            COCRInfo record;
            m_ocr->Recognize(blob, record);
        }
        if (progress != nullptr)
            progress->Step();
    }
}

void CQNOcr::RecognizeInRect(const RecogImg& page, const CRect& rect)
{
    const CRect r = Normalize(page, rect);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    std::unique_ptr<CImage> area = ExtractArea(page, r);
    m_areaImage = ExtractArea(page, r);
    m_recogRects.push_back(CRect(0, 0, r.Width(), r.Height()));
    m_ocr->SetImage(m_areaImage.get(), r.left, r.top);
    RecognizeBlobs(area.release(), m_recogRects, 0, nullptr);
    PostRecognitionAnalysis analysis(m_ocr.get());
    analysis.PostAreaRecognition(r);
    analysis.PostRecognition();
}

void CQNOcr::RecognizeInRectNoBlob(const RecogImg& page, const CRect& rect)
{
    const CRect r = Normalize(page, rect);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    m_areaImage = ExtractArea(page, r);
    COCRInfo record;
    m_ocr->InitLine();
    m_ocr->SetImage(m_areaImage.get(), r.left, r.top);
    m_ocr->Recognize(m_areaImage.get(), CRect(0, 0, r.Width(), r.Height()), record, false);
    const vireo::SymbolData symbol = m_symbols->RecognizeTextSymbol(ToVireo(r));
    std::list<COCRInfo>& results = GetResults();
    if (results.empty())
        return;
    COCRInfo& first = results.front();
    if (vireo::SymbolTypeQuery::isDigit(symbol.type) && (symbol.confidence > 0.9f || first.Group != 1))
        VireoSymbolToString(first.Recognized, symbol.type);
}

int CQNOcr::RecognizeTABNumberInRect(const RecogImg& page, const CRect& rect)
{
    const CRect r = Normalize(page, rect);
    if (r.Width() <= 0 || r.Height() <= 0)
        return -1;
    m_areaImage = ExtractArea(page, r);
    COCRInfo record;
    m_ocr->InitLine();
    m_ocr->SetImage(m_areaImage.get(), r.left, r.top);
    m_ocr->RecognizeTAB(m_areaImage.get(), CRect(0, 0, r.Width(), r.Height()), record, false);
    return ParseFretNumber(record.Recognized);
}

void CQNOcr::Recognize(RECOGNIZED_PAGE_INFO* pageInfo, PageDescr* description, CProgressInterface* progress)
{
    if (pageInfo == nullptr || description == nullptr)
        return;
    const RecogImg page = pageInfo->Images();
    const PageSize size = SizeOf(page);
    if (size.width <= 0)
        return;
    m_recogRects = PageTextBands(size.width, size.height, *description);
    CRect area(INT_MAX, INT_MAX, 0, 0);
    for (const CRect& band : m_recogRects) {
        if (band.bottom <= band.top || band.right <= band.left)
            continue;
        area = CRect(std::min(area.left, band.left), std::min(area.top, band.top), std::max(area.right, band.right),
                     std::max(area.bottom, band.bottom));
    }
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    m_areaImage = ExtractArea(page, area);
    std::unique_ptr<CImage> blobs = ExtractArea(page, area);
    m_ocr->SetImage(m_areaImage.get(), area.left, area.top);
    // The text area reads the bands in its own coordinates.
    std::list<CRect> bands;
    for (CRect band : m_recogRects) {
        band.OffsetRect(-area.left, -area.top);
        bands.push_back(band);
    }
    RecognizeBlobs(blobs.release(), bands, size.width / 2, progress);
    Recognize_vireo(page, progress);
    if (progress != nullptr)
        progress->Step();
    std::stable_sort(m_textSymbols->begin(), m_textSymbols->end(), [](const auto& a, const auto& b) {
        return a->rect.x != b->rect.x ? a->rect.x < b->rect.x : a->rect.y < b->rect.y;
    });
    if (progress != nullptr)
        progress->Step();
    CombineTextSymbols();
    if (progress != nullptr)
        progress->Step();
    RemoveRedundantDotsAndCommas();
    if (progress != nullptr)
        progress->Step();
    PostRecognitionTesseractSymbolsHardcoded(page);
    PostRecognitionAnalysis analysis(m_ocr.get());
    analysis.SetArea(area);
    analysis.PostRecognition();
    if (progress != nullptr) {
        progress->Step();
        progress->EndSubproces();
    }
}

void CQNOcr::Recognize_vireo(const RecogImg&, CProgressInterface* progress)
{
    for (const CRect& rect : m_recogRects) {
        m_symbols->RecognizeTextSymbols(ToVireo(rect), *m_textSymbols, 4);
        if (progress != nullptr)
            progress->Step();
    }
}

} // namespace qn
