// The layer between the program and one Tesseract instance.  BaseAPI owns
// the instance and gives it a sub-image of the page: the area to read,
// widened by a margin and framed in white.  LayoutAnalysisAPI finds text
// lines and symbols; RecognitionAPI recognizes and turns Tesseract's words
// and symbols into a results store, in page coordinates.
//
// Rectangles read from the instance are converted with the sub-area and
// offset of the latest SetSubimage: read results before setting the next
// sub-image.  Without an instance (a failed Init) nothing is read.
#pragma once

#include "Recognition/ocr/OCRResults.h"
#include "vireo/Geometry.h"

#include <tesseract/publictypes.h>

#include <memory>
#include <vector>

struct Pix;

namespace tesseract {
class TessBaseAPI;
class ResultIterator;
} // namespace tesseract

namespace qn {

class CRect;

namespace tesseract_ocr {

// Where Tesseract's recognizer leaves out the space between short words at
// a lyric line's tight spacing ("Singasongof"), the page still shows the
// gap.  `ink` tells for each column of the word's box whether it holds ink;
// `symbolHeight` is the median height of the word's symbols.  Gives the
// middle column of each gap between inked columns that is a word space: at
// least 3 columns and a fifth of the symbol height wide, and more than
// twice the word's (lower) median gap.  None for a word of fewer than two gaps.
std::vector<int> WordSpaceCuts(const std::vector<bool>& ink, int symbolHeight);

class BaseAPI
{
public:
    BaseAPI();
    virtual ~BaseAPI();
    BaseAPI(const BaseAPI&) = delete;
    BaseAPI& operator=(const BaseAPI&) = delete;

    bool IsReady() const { return m_api != nullptr; }
    void SetPageSegMode(tesseract::PageSegMode mode);
    void SetSubimageInflateMargin(int x, int y) { m_margin = vireo::Point{x, y}; }
    // The whole picture.
    void SetSubimage(Pix* pix);
    // The area widened by the margin plus 5 and framed in white; a part
    // beyond the picture's left or top edge is white canvas.  An area that
    // gives no sub-image makes the whole picture read.
    void SetSubimage(Pix* pix, const CRect& rect);

    const vireo::Rect& SubArea() const { return m_subArea; }
    const vireo::Point& Offset() const { return m_offset; }
    tesseract::TessBaseAPI* Api() const { return m_api.get(); }

protected:
    // Moves a rectangle the instance reported into page coordinates.
    vireo::Rect ToPage(int left, int top, int right, int bottom) const;
    bool InsideSubArea(const vireo::Rect& r) const;
    bool MiddleInsideSubArea(const vireo::Rect& r) const;
    vireo::Rect ClipToSubArea(const vireo::Rect& r) const;

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    vireo::Rect m_subArea;
    vireo::Point m_offset;
    vireo::Point m_margin{5, 5};
    // The picture of the latest SetSubimage, which the caller keeps while
    // it reads the results.
    Pix* m_page = nullptr;
};

class LayoutAnalysisAPI : public BaseAPI
{
public:
    // With the flag, the instance is prepared for layout analysis alone.
    explicit LayoutAnalysisAPI(bool analysisOnly);

    // The text lines of the sub-image, merged where either's vertical
    // middle lies in the other, top to bottom.
    std::vector<vireo::Rect> RecognizeTextLines();
    // Text lines reaching out of the area are kept with their part inside.
    std::vector<vireo::Rect> ReadLinesRects();
    static bool compareLineRects(const vireo::Rect& a, const vireo::Rect& b) { return a.y < b.y; }
    // The merge of RecognizeTextLines over rectangles sorted by y.
    static std::vector<vireo::Rect> MergeLineRects(std::vector<vireo::Rect> lines);

private:
    std::vector<vireo::Rect> ReadRects(int level);
};

class RecognitionAPI : public LayoutAnalysisAPI
{
public:
    // Init with English and German; engine mode 3 with the flag, else 0.
    // A failed Init leaves no instance, which is logged once.
    RecognitionAPI(const char* dataDir, bool defaultEngine);

    // Recognizes the sub-image and adds its words and symbols.
    void Recognize(qn::COCRResultsData& store);
    // Runs Tesseract's recognition alone; 0 for success.
    int RecognizeRectangle();
    void PrepareSymbolsAndWordsFromLines(qn::COCRResultsData& store);
    void PrepareSymbolsFromLines(qn::COCRResultsData& store);
    void PrepareSymbolsFromCurrentWord(qn::COCRResultsData& store, int line, bool italic,
                                       tesseract::ResultIterator& it);
    void PrepareSingleSymbol(tesseract::ResultIterator& it, int line, bool italic, qn::COCRInfo& record);
    // The word cut at the word spaces its box shows on the picture
    // (WordSpaceCuts); each piece takes the symbols whose left edge lies in it.
    // The word itself when there is none.
    std::vector<qn::COCRWord> SplitAtWordSpaces(const qn::COCRWord& word,
                                                const std::vector<qn::COCRInfo>& symbols) const;
    // Forgets the image and results.
    void Clear();
};

} // namespace tesseract_ocr

} // namespace qn
