// The in-house text engine: the program's own character recognizer reads
// the blobs of the text lines of a rectangle; a single character gets the
// neural recognizer's opinion on digits.  For a whole page the neural
// recognizer's text symbols are merged with the character results, stray
// dots and commas go, umlauts and sharp s are checked with Tesseract, and
// the post-recognition analysis builds words and lines.
//
// Results accumulate over the calls made on one engine.  Text in its store
// is in the recognizer's encoding (letters outside ASCII as Mac OS Roman
// bytes); the interpreter converts it to UTF-8 where it leaves the engine.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Text/OcrInterpreter.h"
#include "Recognition/Text/TextOcr.h"
#include "Recognition/Text/TextSymbolSource.h"

#include <list>
#include <memory>
#include <vector>

namespace qn {

class CImage;
class COCR;

// In-house (qn::CQNOcr): the area's blobs and lines (qn::CDocArea) go through qn::COCR, then
// qn::PostRecognitionAnalysis puts symbols on lines, merges broken letters, checks each character
// against its line and builds words and lines of words (the analysis rebuilds the store's words and
// lines from all its symbols, so repeated questions to one engine do not repeat words). A single
// character gets the neural recognizer's opinion on digits, in page pixels (the area image in area
// coordinates, the offset added once). The neural recognizer is reached through qn::CTextSymbolSource
// (tests script it) - without a text net it answers nothing. Store texts keep the recognizer's
// encoding (umlauts and sharp s as Mac OS Roman bytes, also after the Tesseract umlaut check) - the
// interpreter converts them to UTF-8 where they leave the engine.
class CQNOcr : public CTextOcr
{
public:
    using TextSymbols = std::vector<std::shared_ptr<vireo::ComplexSymbolData>>;

    CQNOcr(const vireo::Vireo& recognizer, CLocScoreCreator* creator);
    // Over another source of text symbols (tests).
    CQNOcr(std::unique_ptr<CTextSymbolSource> symbols, CLocScoreCreator* creator);
    ~CQNOcr() override;

    void Recognize(RECOGNIZED_PAGE_INFO* page, PageDescr* description, CProgressInterface* progress) override;
    void RecognizeInRect(const RecogImg& page, const CRect& rect) override;
    void RecognizeInRectNoBlob(const RecogImg& page, const CRect& rect) override;
    int RecognizeTABNumberInRect(const RecogImg& page, const CRect& rect) override;
    std::list<COCRInfo>& GetResults() override;
    const std::list<COCRInfo>& GetResults() const override;
    std::list<CLineResults>& GetLinesResults() override;
    const std::list<CLineResults>& GetLinesResults() const override;
    const std::list<CLineInfo>& GetLinesInfo() const override;
    void InsertToENF(CLocPage& page) override;

    // The rectangle clipped to the page bitmap.
    static CRect Normalize(const RecogImg& page, const CRect& rect);
    const std::list<CRect>& RecogRects() const { return m_recogRects; }

    // --- Text symbols of the neural recognizer ----------------------------
    static CString& VireoSymbolToString(CString& out, vireo::SymbolType type);
    static vireo::SymbolType DecodeTextSymbol(const CString& alternative);
    static bool IsAllowedTextType(vireo::SymbolType type);
    static bool IsAllowedTextSymbol(const vireo::ComplexSymbolData& symbol, int candidates);
    static bool EncodeTextSymbol(COCRInfo& result, const vireo::ComplexSymbolData& symbol);
    static bool UpdateTextSymbol(COCRInfo& result, const vireo::ComplexSymbolData& symbol);
    bool FindMatchingTextSymbol(std::list<COCRInfo>::iterator& cursor, vireo::ComplexSymbolData& symbol);
    void CombineTextSymbols();
    void RemoveRedundantDotsAndCommas();
    // Lets Tesseract read every umlaut and sharp s again on the page's
    // picture; without a picture or language data nothing changes.
    void PostRecognitionTesseractSymbolsHardcoded(const RecogImg& page);
    // The neural recognizer's text symbols in every recognition rectangle.
    void Recognize_vireo(const RecogImg& page, CProgressInterface* progress);
    TextSymbols& GetTextSymbols() { return *m_textSymbols; }

    COCR& Recognizer() { return *m_ocr; }

private:
    // The page bitmap within rect (inside the page) with ink as set bits.
    static std::unique_ptr<CImage> ExtractArea(const RecogImg& page, const CRect& rect);
    // Recognizes every blob of the area's text lines (those at least as wide
    // as maxWidth left out when it is positive).
    void RecognizeBlobs(CImage* areaImage, const std::list<CRect>& bands, int maxWidth,
                        CProgressInterface* progress);

    std::unique_ptr<CTextSymbolSource> m_symbols;
    std::unique_ptr<TextSymbols> m_textSymbols;
    std::unique_ptr<COCR> m_ocr;
    // The image the recognizer reads while the results of the latest call
    // are analysed.
    std::unique_ptr<CImage> m_areaImage;
    std::list<CRect> m_recogRects;
    COcrInterpreter m_interpreter;
};

} // namespace qn
