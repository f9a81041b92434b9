// What is learnt about one text line while its characters are assigned to
// it: two clusters of letter heights, the heights of capitals and of small
// letters, the running mean size of its regular characters, its rectangle
// and two points of its baseline.
#pragma once

#include "Recognition/ocr/OCRInfo.h"

namespace qn {

class CPostRecogLineInfo : public CLineInfoData
{
public:
    CPostRecogLineInfo() = default;
    explicit CPostRecogLineInfo(const CRect& line);
    // Opens a line with its first character.
    explicit CPostRecogLineInfo(const COCRInfo& first);

    // Adds a character: the group of a line still without one, the comma
    // and apostrophe test, the line number, the statistics.
    void Update(COCRInfo& c);
    void UpdateLine(const COCRInfo& c);
    void UpdateLettersHeight(int h);
    // A short mark near the top becomes "'", near the bottom ",".
    void RecognizeComa(COCRInfo& c) const;
    int GetLineHeight() const;
    // The baseline's y at x (x = -1: the first baseline point's).
    double GetBase(int x) const;
    bool IsUnderLine(const COCRInfo& c) const;
    bool IsBigLetter(const COCRInfo& c) const;
    // A low "-" becomes "_".
    void ClassifyLine(COCRInfo& c) const;
    // A "." above the baseline becomes "*".
    void ClassifyDot(COCRInfo& c) const;
    void RecognizeP(COCRInfo& c) const;
    static bool compareYP(const CPostRecogLineInfo& a, const CPostRecogLineInfo& b) { return a.yp < b.yp; }

    int littleLetterHeight = 0;
    int hugeLetterHeight = 0;
    int littleLetterWeight = 0;
    int hugeLetterWeight = 0;
    int probBigLettersHeight = 0;
    int nBigLetters = 0;
    int probSmallLettersHeight = 0;
    int nSmallLetters = 0;
    int probSpecialCharsHeight = 0;
    int nSpecialChars = 0;
    int avgCharWidth = 0;
    int avgCharHeight = 0;
    COCRInfo lastChar;
    int xp = 0;
    int yp = 0;
    int xk = 0;
    int yk = 0;

private:
    // Whether the baseline through the two points can be used (xk set and
    // distinct from xp).
    bool HasBaseline() const { return xk != 0 && xk != xp; }
    // Whether the rectangle's centre lies nearer the line's bottom than its
    // centre.
    bool NearerBottom(const CRect& r) const;
};

} // namespace qn
