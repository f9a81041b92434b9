// The text engine over Tesseract: an area's text lines are found by layout
// analysis and each is recognized as a block; its words and symbols are
// built into lines and appended, renumbered, to the engine's store.  The
// engine owns its Tesseract instance; results accumulate over its calls.
#pragma once

#include "Recognition/Text/OcrInterpreter.h"
#include "Recognition/Text/TesseractApi.h"
#include "Recognition/Text/TextOcr.h"

#include <list>
#include <string>

namespace qn {

// Tesseract (qn::CTesseractOcr over qn::tesseract_ocr::RecognitionAPI): each engine owns its instance
// (Init of eng+deu, about 150 ms). The distribution's data are LSTM-only: mode 3 works, mode 0 cannot
// start and leaves no instance (one warning naming the folder and mode; no results). Sub-images are
// widened by the margin plus 5 and framed in white - a part left of or above the page is white canvas,
// and rectangles come back in page coordinates. Texts are freed with TessDeleteText, iterators
// deleted, results read before the next sub-image. A fret number is read from the characters of the
// first line the question added. A word is kept when its middle lies in the area asked, with its part
// inside (a lyric's box often reaches up to the staff line above it), and a word is cut where its
// columns on the page show a word space that Tesseract's recognizer left out (WordSpaceCuts: at least
// a fifth of the symbols' height and more than twice the word's gaps between letters, with rows inked
// across the word and columns of a single speck left out; "Singasongof" at the lyrics' tight spacing),
// each piece taking the symbols whose left edge lies in it. The whole-page path reads each band in one
// sparse-text pass (RecognizeBand) - a music recognizer's rectangle goes through RecognizeArea's text
// lines, each read again as a block.
class CTesseractOcr : public CTextOcr
{
public:
    // Engine mode 3 with the flag, else 0 (which needs legacy data).
    CTesseractOcr(const char* dataDir, CLocScoreCreator* creator, bool defaultEngine);
    ~CTesseractOcr() override;

    void Recognize(RECOGNIZED_PAGE_INFO* page, PageDescr* description, CProgressInterface* progress) override;
    void RecognizeInRect(const RecogImg& page, const CRect& rect) override;
    void RecognizeInRectNoBlob(const RecogImg& page, const CRect& rect) override;
    int RecognizeTABNumberInRect(const RecogImg& page, const CRect& rect) override;
    std::list<COCRInfo>& GetResults() override { return m_store.GetResults(); }
    const std::list<COCRInfo>& GetResults() const override { return m_store.GetResults(); }
    std::list<CLineResults>& GetLinesResults() override { return m_store.GetLinesResults(); }
    const std::list<CLineResults>& GetLinesResults() const override { return m_store.GetLinesResults(); }
    const std::list<CLineInfo>& GetLinesInfo() const override { return m_store.GetLinesInfo(); }
    void InsertToENF(CLocPage& page) override;
    std::string PrintToString() const override;

    // Finds and recognizes the text lines of an area of the picture.
    void RecognizeArea(Pix* pix, const CRect& rect);
    // The whole-page path's reading of one text band: its words in one
    // sparse-text pass.
    void RecognizeBand(Pix* pix, const CRect& band);
    // Gives the instance the area, clipped to the picture, in sparse-text
    // mode; false when there is nothing to read.
    bool SetSparseTextArea(Pix* pix, const CRect& area);
    // Turns the current recognition into lines appended to the store.
    void PrepareResults();
    bool IsReady() const { return m_api.IsReady(); }
    const COCRResultsData& Store() const { return m_store; }

private:
    // The rectangle clipped to the picture; empty without one.
    static CRect Normalize(Pix* pix, const CRect& rect);

    tesseract_ocr::RecognitionAPI m_api;
    std::list<CRect> m_recogRects;
    COCRResultsData m_store;
    COcrInterpreter m_interpreter;
};

} // namespace qn
