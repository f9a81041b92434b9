// The text recognition engines: what every engine answers (the symbols,
// words and lines it read into its results store), the factory that picks
// one by the hidden setting 8359, and the engine that reads nothing.
//
// Music recognizers use an engine for one question: made by the factory,
// asked to read one rectangle of the page (in page pixels), read through
// GetResults and destroyed, all on the recognition thread of the page.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Recognition/ocr/OCRResults.h"

#include <list>
#include <memory>
#include <string>

namespace vireo {
class Vireo;
}

namespace qn {

class CLocPage;
class CLocScoreCreator;
class CProgressInterface;
struct PageDescr;
struct RecogImg;
struct RECOGNIZED_PAGE_INFO;

// The hidden setting that chooses the engine.
constexpr unsigned int kOcrEngineSetting = 8359;

// The text engines (see "The text engines"): the interface, the engine that reads nothing and the
// factory of setting 8359 (Recognition/Text/TextOcr.h), the in-house engine (Recognition/Text/QNOcr.h,
// its merge of the neural recognizer's text symbols in Recognition/Text/QNOcrSymbols.cpp, the symbols
// through Recognition/Text/TextSymbolSource.h), the Leptonica picture owner
// (Recognition/Text/QNPix.h), the Tesseract layer (Recognition/Text/TesseractApi.h) and engine
// (Recognition/Text/TesseractOcr.h), the page-text interpreter with the chord-name reader
// (Recognition/Text/OcrInterpreter.h) and its special strings (Recognition/Text/OCRSpecialStrings.h),
// the text pass that writes a page's title and lyrics (Recognition/Text/PageTexts.h). Links Tesseract
// 5 and Leptonica 1.82.
//
// Source/Recognition/Text/ reads numbers (endings, rest counts, octave 8s, tuplet digits, frets) for
// the music recognizers and, on the whole-page path, titles, lyrics, tempo words and chord names. A
// recognizer asks qn::CTextOcr::createOcrEngine for an engine per question (hidden setting 8359: 0 in-
// house, 1 and 2 Tesseract in engine modes 0 and 3, 3 none; other values are logged and give the in-
// house engine), asks it one rectangle in page pixels and reads GetResults(). Rectangles are clipped
// to the page by the engines.
class CTextOcr
{
public:
    explicit CTextOcr(CLocScoreCreator* creator) : m_creator(creator) {}
    virtual ~CTextOcr() = default;
    CTextOcr(const CTextOcr&) = delete;
    CTextOcr& operator=(const CTextOcr&) = delete;

    // All text of a page outside its staves.
    virtual void Recognize(RECOGNIZED_PAGE_INFO* page, PageDescr* description, CProgressInterface* progress) = 0;
    // The characters in a rectangle of the page.
    virtual void RecognizeInRect(const RecogImg& page, const CRect& rect) = 0;
    // The rectangle as one character.
    virtual void RecognizeInRectNoBlob(const RecogImg& page, const CRect& rect) = 0;
    // A tablature fret number; -1 when none was read.
    virtual int RecognizeTABNumberInRect(const RecogImg& page, const CRect& rect) = 0;

    virtual std::list<COCRInfo>& GetResults() = 0;
    virtual const std::list<COCRInfo>& GetResults() const = 0;
    virtual std::list<CLineResults>& GetLinesResults() = 0;
    virtual const std::list<CLineResults>& GetLinesResults() const = 0;
    virtual const std::list<CLineInfo>& GetLinesInfo() const = 0;
    // Writes the recognized lines into the page's score creator.
    virtual void InsertToENF(CLocPage& page) = 0;
    // A dump of the results, for diagnostics.
    virtual std::string PrintToString() const;

    CLocScoreCreator* GetScoreCreator() const { return m_creator; }

    // The engine that setting 8359 chooses: 0 in-house, 1 and 2 Tesseract
    // (engine modes 0 and 3), 3 none; any other value is logged and gives
    // the in-house engine.  Never null.
    static std::unique_ptr<CTextOcr> createOcrEngine(const vireo::Vireo& recognizer, CLocScoreCreator* creator);

private:
    CLocScoreCreator* m_creator;
};

// The engine that reads nothing: empty results, -1 for every fret number.
class DummyOcr : public CTextOcr
{
public:
    explicit DummyOcr(CLocScoreCreator* creator) : CTextOcr(creator) {}

    void Recognize(RECOGNIZED_PAGE_INFO*, PageDescr*, CProgressInterface*) override {}
    void RecognizeInRect(const RecogImg&, const CRect&) override {}
    void RecognizeInRectNoBlob(const RecogImg&, const CRect&) override {}
    int RecognizeTABNumberInRect(const RecogImg&, const CRect&) override { return -1; }
    std::list<COCRInfo>& GetResults() override { return m_store.GetResults(); }
    const std::list<COCRInfo>& GetResults() const override { return m_store.GetResults(); }
    std::list<CLineResults>& GetLinesResults() override { return m_store.GetLinesResults(); }
    const std::list<CLineResults>& GetLinesResults() const override { return m_store.GetLinesResults(); }
    const std::list<CLineInfo>& GetLinesInfo() const override { return m_store.GetLinesInfo(); }
    void InsertToENF(CLocPage&) override {}

private:
    COCRResultsData m_store;
};

// The folder of Tesseract's language data among the program's resources.
CString GetTesseractDataDir();

// A fret number read from a text: its leading decimal number (blanks and
// one sign allowed before the digits); -1 when there are no digits, or
// when the number is 0 and the text does not begin with "0".
int ParseFretNumber(const char* text);

// The text bands of a page of the given size: above the first stave,
// between neighbouring staves (over their horizontal extent) and below the
// last, clipped to the page; the whole page when it has no staves.
std::list<CRect> PageTextBands(int width, int height, const PageDescr& description);

// One-line text forms of the records, for diagnostics.
std::string ToText(const COCRInfo& symbol);
std::string ToText(const CLineResults& line);
std::string ToText(const CLineInfo& line);

} // namespace qn
