// The store of what a text engine recognized: symbols (single characters),
// words, lines of words and one record per line, tied together by line
// numbers; with the clean-up, sorting and line building of one pass and the
// renumbering and appending that add a pass to an engine's store.
#pragma once

#include "Recognition/ocr/OCRInfo.h"

#include <list>
#include <vector>

namespace qn {

class COCRResultsData
{
public:
    std::list<COCRInfo>& GetResults() { return m_symbols; }
    const std::list<COCRInfo>& GetResults() const { return m_symbols; }
    std::list<COCRWord>& GetWords() { return m_words; }
    const std::list<COCRWord>& GetWords() const { return m_words; }
    std::list<CLineResults>& GetLinesResults() { return m_lines; }
    const std::list<CLineResults>& GetLinesResults() const { return m_lines; }
    std::list<CLineInfo>& GetLinesInfo() { return m_linesInfo; }
    const std::list<CLineInfo>& GetLinesInfo() const { return m_linesInfo; }

    bool IsEmpty() const;
    // The symbol overlapping rect by the largest area (the earliest of equal
    // ones); null when none overlaps it.
    const COCRInfo* FindSymbol(const CRect& rect) const;
    std::vector<COCRInfo*> GetLineFromSymbols(int line);

    void RemoveEmptySymbols();
    void RemoveWordsWithoutSymbols();
    // Stable, by line, left edge, right edge.
    void SortSymbols();
    void SortWords();
    // Rebuilds the line records from the sorted symbols.
    void SplitInLinesSimple();
    // Drops one of two overlapping neighbours of a line when the other is
    // corrected.
    void MergeInLinesSimple();
    // Rebuilds the lines from the sorted words.
    void JoinWordsToLines();
    // The highest line number of the records, -1 without records.
    int GetLastLineNumber() const;
    void OffsetLine(int d);
    void AppendResults(const COCRResultsData& other);

private:
    std::list<COCRInfo> m_symbols;
    std::list<COCRWord> m_words;
    std::list<CLineResults> m_lines;
    std::list<CLineInfo> m_linesInfo;
};

// The same store under the name its editing callers use.
using COCRResults = COCRResultsData;

} // namespace qn
