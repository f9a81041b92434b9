#include "Recognition/ocr/OCRResults.h"

#include "Recognition/ocr/PostRecogLineInfo.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace qn {

namespace {

template <typename T>
bool ByLineAndEdges(const T& a, const T& b)
{
    return std::tie(a.Line, a.Rect.left, a.Rect.right) < std::tie(b.Line, b.Rect.left, b.Rect.right);
}

} // namespace

bool COCRResultsData::IsEmpty() const
{
    return m_symbols.empty() && m_words.empty() && m_lines.empty() && m_linesInfo.empty();
}

const COCRInfo* COCRResultsData::FindSymbol(const CRect& rect) const
{
    const COCRInfo* best = nullptr;
    long long bestArea = 0;
    for (const COCRInfo& s : m_symbols) {
        const int w = std::min(s.Rect.right, rect.right) - std::max(s.Rect.left, rect.left);
        const int h = std::min(s.Rect.bottom, rect.bottom) - std::max(s.Rect.top, rect.top);
        if (w <= 0 || h <= 0)
            continue;
        const long long area = static_cast<long long>(w) * h;
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    return best;
}

std::vector<COCRInfo*> COCRResultsData::GetLineFromSymbols(int line)
{
    std::vector<COCRInfo*> found;
    for (COCRInfo& s : m_symbols)
        if (s.Line == line)
            found.push_back(&s);
    return found;
}

void COCRResultsData::RemoveEmptySymbols()
{
    m_symbols.remove_if([](const COCRInfo& s) { return s.Rect.right <= s.Rect.left || s.Rect.bottom <= s.Rect.top; });
}

void COCRResultsData::RemoveWordsWithoutSymbols()
{
    std::set<int> lines;
    for (const COCRInfo& s : m_symbols)
        lines.insert(s.Line);
    m_words.remove_if([&](const COCRWord& w) { return lines.count(w.Line) == 0; });
}

void COCRResultsData::SortSymbols() { m_symbols.sort(ByLineAndEdges<COCRInfo>); }
void COCRResultsData::SortWords() { m_words.sort(ByLineAndEdges<COCRWord>); }

void COCRResultsData::SplitInLinesSimple()
{
    std::vector<CPostRecogLineInfo> records;
    int previous = -1;
    for (COCRInfo& s : m_symbols) {
        if (records.empty() || s.Line != previous) {
            records.emplace_back(s);
            records.back().nLine = s.Line;
            records.back().nChar = 1;
            previous = s.Line;
        } else {
            CPostRecogLineInfo& record = records.back();
            const int count = record.nChar;
            record.Update(s);
            record.nChar = count + 1;
        }
        s.sLine = records.back().nLine + 100;
    }
    m_linesInfo.clear();
    for (const CPostRecogLineInfo& r : records)
        m_linesInfo.emplace_back(static_cast<const CLineInfoData&>(r), r.GetLineHeight());
}

void COCRResultsData::MergeInLinesSimple()
{
    if (m_linesInfo.empty())
        return;
    auto record = m_linesInfo.begin();
    auto current = m_symbols.begin();
    while (current != m_symbols.end()) {
        if (current->Line != record->nLine) {
            ++record;
            if (record == m_linesInfo.end())
                return;
        }
        auto next = std::next(current);
        if (next == m_symbols.end())
            return;
        if (next->Line != current->Line) {
            current = next;
            continue;
        }
        const int overlap = current->Rect.right - next->Rect.left;
        if (current->IsCorrected() && overlap > 0 && overlap >= next->Rect.Width() / 2) {
            m_symbols.erase(next);
            continue;
        }
        if (next->IsCorrected() && overlap > 0 && overlap >= current->Rect.Width() / 2) {
            auto after = std::next(next);
            m_symbols.erase(current);
            current = after;
            continue;
        }
        current = next;
    }
}

void COCRResultsData::JoinWordsToLines()
{
    m_lines.clear();
    int previous = -1;
    for (const COCRWord& w : m_words) {
        if (m_lines.empty() || w.Line != previous) {
            m_lines.emplace_back();
            previous = w.Line;
        }
        m_lines.back().Words().push_back(w);
    }
}

int COCRResultsData::GetLastLineNumber() const
{
    int last = -1;
    for (const CLineInfo& r : m_linesInfo)
        last = std::max(last, r.nLine);
    return last;
}

void COCRResultsData::OffsetLine(int d)
{
    for (COCRInfo& s : m_symbols) {
        s.Line += d;
        s.sLine += d;
    }
    for (COCRWord& w : m_words) {
        w.Line += d;
        w.sLine += d;
    }
    for (CLineResults& line : m_lines)
        for (COCRWord& w : line.Words()) {
            w.Line += d;
            w.sLine += d;
        }
    for (CLineInfo& r : m_linesInfo)
        r.nLine += d;
}

void COCRResultsData::AppendResults(const COCRResultsData& other)
{
    m_symbols.insert(m_symbols.end(), other.m_symbols.begin(), other.m_symbols.end());
    m_words.insert(m_words.end(), other.m_words.begin(), other.m_words.end());
    m_lines.insert(m_lines.end(), other.m_lines.begin(), other.m_lines.end());
    m_linesInfo.insert(m_linesInfo.end(), other.m_linesInfo.begin(), other.m_linesInfo.end());
}

} // namespace qn
