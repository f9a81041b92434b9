// What follows the character recognizer over one text area: every symbol is
// put on a text line (whose baseline and letter heights are learnt on the
// way), broken characters are merged and re-recognized, repeated ones
// dropped, flat signs of chord names repaired, each character checked
// against its line, and the characters joined into words and lines of
// words.  Works in place on the recognizer's results store; the steps run in
// the order of PostRecognition.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/ocr/PostRecogLineInfo.h"

#include <list>

namespace qn {

class COCR;
class COCRResultsData;
class COCRWord;

class PostRecognitionAnalysis
{
public:
    explicit PostRecognitionAnalysis(COCR* recognizer);

    void SetArea(const CRect& area) { m_area = area; }
    void PostAreaRecognition(CRect area) { m_area = area; }
    const CRect& Area() const { return m_area; }

    // Runs every step below in order.
    void PostRecognition();

    // Puts every symbol on a line, sorts the lines top to bottom and
    // renumbers the symbols' sLine 101, 102, ...; symbols on no line go.
    void SplitInLines();
    // Marks every symbol of a line without letters or digits bad (the last
    // line is never marked).
    void RemoveEmptyLines();
    void MergeInLines();
    // Re-recognizes the union of two symbols; when positive, a takes it.
    double MergeParts(COCRInfo& a, COCRInfo& b);
    // Drops a symbol reading as its predecessor and covered by it to 70 %.
    void RemoveRepeatedSymbols();
    // The flat of "A*maj" / "E*maj", and an apostrophe inside a rejected blob.
    void CorrectChordSymbols();
    void JoinWords();
    // Placeholder text for a bad symbol, comma, small-letter and capital
    // repairs; false only for the narrow placeholder "~".
    bool CheckChar(const CPostRecogLineInfo& line, COCRInfo& c);
    // Repairs the word's digits and capitals and stores it when it holds text.
    void AddWord(const CPostRecogLineInfo& line, COCRWord& word);
    // Builds the store's lines of words from its words (the lines are
    // rebuilt: whatever lines the store held are replaced).
    void SortWords();
    void PrepareLinesInfo();

    const CPostRecogLineInfo* GetLineInfo(int line) const;
    const std::list<CPostRecogLineInfo>& LineInfos() const { return m_lines; }

private:
    // The second look of CheckChar: re-recognizes the symbol when more ink
    // lies under its rectangle than it counted.
    void SecondLook(COCRInfo& c);

    COCR* m_recognizer;
    CRect m_area{0, 0, 0, 0};
    COCRResultsData* m_results;
    std::list<CPostRecogLineInfo> m_lines;
};

} // namespace qn
