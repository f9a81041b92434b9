// The records in which a text engine reports what it read: one recognized
// character (a symbol), the same record used as a word, a line of words and
// the geometry of a text line.  Plain values; copies are deep.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <string>
#include <vector>

namespace qn {

// The program's own character recognizer (see "The character recognizer"): recognized characters,
// words and lines (Recognition/ocr/OCRInfo.h), the results store (Recognition/ocr/OCRResults.h), line
// statistics (Recognition/ocr/PostRecogLineInfo.h), the analysis into lines and words
// (Recognition/ocr/PostRecognitionAnalysis.h), the Mac OS Roman letters of its texts
// (Recognition/ocr/MacRoman.h), the placeholder clean-up of the least dictionary
// (Recognition/ocr/Dictionary.h), feature vectors (Recognition/ocr/Vector.h) - character pictures with
// the shared rounding qn::my_round (Recognition/ocr/PictureInterface.h), the 183 features
// (Recognition/ocr/Features.h), the SVM tree (Recognition/ocr/SVMTreeTable.h, Recognition/ocr/SVM.h),
// the italic decision (Recognition/ocr/StyleRecognition.h), classification
// (Recognition/ocr/LinearClassification.h) - the three-class linear classifier over character features
// that the grace-note and jump-sign classifiers derive from
// (Recognition/ocr/LinearFeatureClassifier.h), the recognizer qn::COCR (Recognition/ocr/OCR.h),
// connected components (Recognition/ocr/Blob.h) and text areas with their lines
// (Recognition/ocr/DocArea.h)
class COCRInfo
{
public:
    // 1 accepted, -1 rejected, -2 rejected by the range test, 2 a later
    // piece of a split blob, 3 corrected, 4 combined with a text symbol.
    using GroupType = int;
    static constexpr char REJECTED = '*';

    COCRInfo();
    COCRInfo(const CRect& rect, const std::string& recognized, const std::string& alternative, GroupType group,
             int italic, int countBlack);
    COCRInfo(const CRect& rect, const std::string& recognized, const std::string& alternative, GroupType group,
             int line, int italic, int countBlack);

    const CString& GetRecognized() const { return Recognized; }
    bool IsBad() const { return Group < 0; }
    bool IsPositive() const { return Group > 0; }
    bool IsFiltr() const { return Group == -2; }
    bool IsSplit() const { return Group == 2; }
    bool IsCorrected() const { return Group == 3; }
    void setItalic(bool italic) { iItalic = italic ? 1 : 0; }
    // More italic votes than half the text's bytes.
    bool isItalic() const;

    // Whether this character continues the line of rectangle line, character
    // height height and last character last.
    bool theSameLine(const CRect& line, int height, const COCRInfo& last) const;
    // Whether this character can be an apostrophe just after the line's end.
    bool posAphostrophe(const CRect& line) const;

    // Equal group, line, ink count, rectangle and text.
    bool operator==(const COCRInfo& other) const;

    CRect Rect{0, 0, 0, 0};
    CString Recognized{"*"};
    CString Alternative;
    GroupType Group = -1;
    int Line = 0;
    int sLine = 0;
    int iItalic = 0;
    int countBlack = -1;
    int Umlaut = -1;
    bool bInserted = false;
    // How sure the engine is of the text, in percent; 100 where the engine
    // gives no figure.
    int Confidence = 100;
};

// A word: its rectangle spans its characters, its text joins theirs, its
// group is the highest and its italic count the sum of theirs.
class COCRWord : public COCRInfo
{
public:
    COCRWord() = default;
    explicit COCRWord(const COCRInfo& first) : COCRInfo(first) {}

    void Append(const COCRInfo& c);
    void Append(const std::string& text, const CRect& r);
    // The len bytes from pos with their share of the rectangle; the text must
    // not be empty.
    COCRInfo SubWord(int pos, int len) const;
    // The pieces between separators, each separator a piece of its own.
    std::vector<COCRInfo> Explode(const std::string& separators) const;
    std::vector<COCRInfo> Explode(const std::string& separators, int from, int to) const;
};

// The words of one text line, left to right.
class CLineResults
{
public:
    std::vector<COCRWord>& Words() { return m_words; }
    const std::vector<COCRWord>& Words() const { return m_words; }

    // Every word's text followed by one blank.
    CString getLineText() const;
    // More italic words than half of them.
    bool IsItalic() const;
    // The union of the words' rectangles, (0, 0, 0, 0) for no words.
    CRect getLineRect() const;

private:
    std::vector<COCRWord> m_words;
};

class CLineInfoData
{
public:
    static constexpr char REJECTED = '*';

    CLineInfoData() = default;
    explicit CLineInfoData(const CRect& line) : rcLine(line) {}

    // The anchor when set (x at least 0), else the line's top-left corner.
    CPoint GetAnchorPoint() const;

    int nLine = 0;
    int nChar = 0;
    CRect rcLine{0, 0, 0, 0};
    int group = -1;
    CPoint AnchorPoint{-1, -1};
};

class CLineInfo : public CLineInfoData
{
public:
    CLineInfo() = default;
    CLineInfo(const CLineInfoData& data, int height) : CLineInfoData(data), lineHeight(height) {}

    int GetLineHeight() const { return lineHeight; }

    int lineHeight = 0;
};

// The texts of the records joined in order.
std::string ExtractResults(const std::vector<COCRInfo*>& records);

// Whether text holds one of the bytes of set.
bool TextHasOneOf(const CString& text, const char* set);

} // namespace qn
