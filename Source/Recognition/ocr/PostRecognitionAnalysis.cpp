#include "Recognition/ocr/PostRecognitionAnalysis.h"

#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/OCRResults.h"
#include "Recognition/ocr/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

namespace qn {

namespace {

// Letters, digits, "&", "%" and the Mac OS Roman umlauts and sharp s.
bool HasTextByte(unsigned char b)
{
    static const unsigned char umlauts[] = {0x8A, 0x80, 0x9F, 0x86, 0x9A, 0x85, 0xA7};
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '&' || b == '%')
        return true;
    return std::find(std::begin(umlauts), std::end(umlauts), b) != std::end(umlauts);
}

bool HasText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (HasTextByte(static_cast<unsigned char>(text[i])))
            return true;
    return false;
}

int VerticalOverlap(const CRect& a, const CRect& b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

bool StartsWithOneOf(const CString& text, const char* set)
{
    return !text.IsEmpty() && std::strchr(set, text[0]) != nullptr;
}

// The line's baseline at x; its first point's y while the line has no
// second point (a line of one character, or two at one x).
double BaselineAt(const CPostRecogLineInfo& line, int x)
{
    if (line.xk == 0 || line.xk == line.xp)
        return line.yp;
    return line.GetBase(x);
}

// A short symbol hanging below the baseline: a comma.
bool HangsLikeComma(const CPostRecogLineInfo& line, const COCRInfo& c)
{
    const int h = c.Rect.Height();
    return h <= 0.8 * line.avgCharHeight && c.Rect.bottom > BaselineAt(line, c.Rect.CenterPoint().x) + 0.3 * h;
}

// The byte position of the first match of pattern, -1 for none.
int FindBytes(const std::string& text, const char* pattern)
{
    const size_t at = text.find(pattern);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Where the next cut of a segment lies (an index from 1), -1 for none.
int FindCut(const std::vector<COCRInfo*>& segment)
{
    const int n = static_cast<int>(segment.size());
    NumberStats gaps;
    double widthSum = 0;
    for (int i = 0; i < n; ++i) {
        const CRect& r = segment[i]->Rect;
        widthSum += r.Width() * (TextHasOneOf(segment[i]->Recognized, "ji1l") ? 2 : 1);
        if (i > 0)
            gaps.increase(std::max(0, r.left - segment[i - 1]->Rect.right));
    }
    const double mean = gaps.avg();
    const double median = gaps.median();
    const double ref = mean > median ? mean : median;
    const double avgWidth = widthSum / n;
    const double low = 0.3 * avgWidth;
    const double high = 0.8 * avgWidth;
    int widest = 0;
    for (int i = 1; i < n; ++i) {
        const COCRInfo& s = *segment[i];
        const COCRInfo& w = *segment[widest];
        const int gap = std::max(0, s.Rect.left - w.Rect.right);
        bool cut = false;
        if (gap > high) {
            cut = true;
        } else if (gap >= low) {
            double f = 1.9;
            if (StartsWithOneOf(s.Recognized, "-") || StartsWithOneOf(w.Recognized, "-"))
                f = 1.4;
            else if (TextHasOneOf(s.Recognized, ":!"))
                f = 2.8;
            cut = gap > f * ref;
        }
        if (cut)
            return i;
        if (s.Rect.right > w.Rect.right)
            widest = i;
    }
    return -1;
}

} // namespace

PostRecognitionAnalysis::PostRecognitionAnalysis(COCR* recognizer)
    : m_recognizer(recognizer), m_results(recognizer != nullptr ? &recognizer->Results() : nullptr)
{
}

void PostRecognitionAnalysis::PostRecognition()
{
    if (m_results == nullptr)
        return;
    SplitInLines();
    m_results->GetResults().sort([](const COCRInfo& a, const COCRInfo& b) {
        return std::tie(a.sLine, a.Rect.left, a.Rect.top) < std::tie(b.sLine, b.Rect.left, b.Rect.top);
    });
    RemoveEmptyLines();
    MergeInLines();
    RemoveRepeatedSymbols();
    CorrectChordSymbols();
    JoinWords();
    SortWords();
    PrepareLinesInfo();
}

void PostRecognitionAnalysis::SplitInLines()
{
    if (m_results == nullptr)
        return;
    m_lines.clear();
    std::list<COCRInfo>& symbols = m_results->GetResults();
    int counter = 1;
    for (COCRInfo& c : symbols) {
        // Earlier passes over the same store left line numbers: a symbol
        // that finds no line now must not fall into a new line by them.
        c.Line = 0;
        CPostRecogLineInfo* best = nullptr;
        int bestGap = 1000;
        CPostRecogLineInfo* apo = nullptr;
        int apoGap = 1000;
        for (CPostRecogLineInfo& L : m_lines) {
            if (c.theSameLine(L.rcLine, L.avgCharHeight, L.lastChar)) {
                if (L.group == -1 && c.IsPositive() && L.lastChar.Rect.Height() > 3 * c.Rect.Height())
                    continue;
                const int d = c.Rect.left - L.rcLine.right;
                if (d >= bestGap)
                    continue;
                if (best != nullptr && best->lastChar.IsBad()) {
                    if (L.lastChar.IsBad())
                        continue;
                    if (std::strcmp(L.lastChar.Recognized, "l") == 0 && L.rcLine.Height() > 2 * c.Rect.Height())
                        continue;
                }
                if (best == nullptr
                    || 2 * VerticalOverlap(L.rcLine, c.Rect) >= VerticalOverlap(best->rcLine, c.Rect)) {
                    best = &L;
                    bestGap = d;
                }
            } else if (c.posAphostrophe(L.rcLine)) {
                const int d = c.Rect.left - L.rcLine.right;
                if (d < apoGap) {
                    apo = &L;
                    apoGap = d;
                }
            }
        }
        CPostRecogLineInfo* chosen = bestGap <= 999 ? best : (apoGap <= 999 ? apo : nullptr);
        if (chosen != nullptr) {
            chosen->Update(c);
        } else if (c.IsPositive()) {
            m_lines.emplace_back(c);
            m_lines.back().nLine = counter;
            c.Line = counter;
            ++counter;
        }
    }
    m_lines.sort(CPostRecogLineInfo::compareYP);
    std::list<COCRInfo> rebuilt;
    int i = 0;
    for (const CPostRecogLineInfo& L : m_lines) {
        for (auto it = symbols.begin(); it != symbols.end();) {
            auto next = std::next(it);
            if (it->Line == L.nLine) {
                it->sLine = 101 + i;
                rebuilt.splice(rebuilt.end(), symbols, it);
            }
            it = next;
        }
        ++i;
    }
    symbols.swap(rebuilt);
}

void PostRecognitionAnalysis::RemoveEmptyLines()
{
    if (m_results == nullptr)
        return;
    std::list<COCRInfo>& symbols = m_results->GetResults();
    bool previousHadText = true;
    auto it = symbols.begin();
    while (it != symbols.end()) {
        const auto runStart = it;
        const int line = it->Line;
        bool text = false;
        bool first = true;
        for (; it != symbols.end() && it->Line == line; ++it) {
            if (!text && (!first || !previousHadText))
                text = HasText(it->Recognized);
            first = false;
        }
        if (!text && it != symbols.end())
            for (auto m = runStart; m != it; ++m)
                m->Group = -1;
        previousHadText = text;
    }
}

void PostRecognitionAnalysis::MergeInLines()
{
    if (m_results == nullptr || m_lines.empty())
        return;
    std::list<COCRInfo>& symbols = m_results->GetResults();
    auto record = m_lines.begin();
    auto cur = symbols.begin();
    while (cur != symbols.end()) {
        if (cur->Line != record->nLine) {
            ++record;
            if (record == m_lines.end())
                return;
        }
        auto next = std::next(cur);
        if (next == symbols.end())
            return;
        if (next->Line != cur->Line) {
            cur = next;
            continue;
        }
        COCRInfo& c = *cur;
        COCRInfo& n = *next;
        const int overlap = c.Rect.right - n.Rect.left;
        const int gap = n.Rect.left - c.Rect.right;
        if (c.IsCorrected() && overlap > 0 && overlap >= n.Rect.Width() / 2) {
            cur = symbols.erase(next);
            continue;
        }
        if (n.IsCorrected() && overlap > 0 && overlap >= c.Rect.Width() / 2) {
            n.Rect = Union(c.Rect, n.Rect);
            auto after = std::next(next);
            symbols.erase(cur);
            cur = after;
            continue;
        }
        bool merge = false;
        if (c.IsBad() && gap <= 4 && (n.IsBad() || n.Rect.Width() < 2 * c.Rect.Width())) {
            merge = true;
        } else if (StartsWithOneOf(c.Recognized, "lI") && StartsWithOneOf(n.Recognized, "*lI")
                   && c.Rect.Height() > 0
                   && static_cast<double>(n.Rect.Height()) / c.Rect.Height() < 0.7 && gap <= c.Rect.Width()) {
            merge = true;
        } else if (StartsWithOneOf(c.Recognized, "lI") && StartsWithOneOf(n.Recognized, "lI")
                   && !record->IsBigLetter(c) && !record->IsBigLetter(n) && gap <= c.Rect.Width()) {
            merge = true;
        }
        if (!merge) {
            cur = next;
            continue;
        }
        if (MergeParts(c, n) > 0)
            cur = symbols.erase(next);
        else
            cur = next;
    }
}

double PostRecognitionAnalysis::MergeParts(COCRInfo& a, COCRInfo& b)
{
    if (a.IsSplit() && b.IsSplit())
        return 0;
    if (m_recognizer == nullptr || m_recognizer->AreaImage() == nullptr)
        return 0;
    const CRect u = Union(a.Rect, b.Rect);
    CRect moved = u;
    moved.OffsetRect(-m_recognizer->AreaX(), -m_recognizer->AreaY());
    COCRInfo fresh;
    int count = 0;
    const double value =
        m_recognizer->Recognize(m_recognizer->AreaImage(), moved, fresh, false, false, count, moved.left, moved.top);
    if (value > 0) {
        a.Group = 1;
        a.Rect = u;
        a.Alternative.Empty();
        a.Recognized = fresh.Recognized;
    }
    return value;
}

void PostRecognitionAnalysis::RemoveRepeatedSymbols()
{
    if (m_results == nullptr)
        return;
    std::list<COCRInfo>& symbols = m_results->GetResults();
    if (symbols.size() < 2)
        return;
    auto previous = symbols.begin();
    for (auto it = std::next(previous); it != symbols.end();) {
        const CRect& p = previous->Rect;
        const CRect& s = it->Rect;
        bool repeated = false;
        if (previous->Recognized.GetLength() == it->Recognized.GetLength()
            && std::memcmp(previous->Recognized.GetString(), it->Recognized.GetString(),
                           it->Recognized.GetLength()) == 0) {
            const long long area = static_cast<long long>(s.Width()) * s.Height();
            const long long w = std::max(0, std::min(p.right, s.right) - std::max(p.left, s.left));
            const long long h = std::max(0, std::min(p.bottom, s.bottom) - std::max(p.top, s.top));
            repeated = area <= 0 || static_cast<double>(w * h) / area >= 0.7;
        }
        if (repeated) {
            it = symbols.erase(it);
        } else {
            previous = it;
            ++it;
        }
    }
}

void PostRecognitionAnalysis::CorrectChordSymbols()
{
    if (m_results == nullptr)
        return;
    std::list<COCRInfo>& symbols = m_results->GetResults();
    std::set<int> seen;
    for (const COCRInfo& s : symbols) {
        if (!seen.insert(s.Line).second)
            continue;
        const std::vector<COCRInfo*> line = m_results->GetLineFromSymbols(s.Line);
        const std::string text = ExtractResults(line);
        if (text.size() < 5)
            continue;
        // The symbol each byte of the joined text comes from.
        std::vector<int> owner;
        for (size_t i = 0; i < line.size(); ++i)
            owner.insert(owner.end(), line[i]->Recognized.GetLength(), static_cast<int>(i));
        for (const char* pattern : {"A*maj", "E*maj"}) {
            const int k = FindBytes(text, pattern);
            if (k < 0)
                continue;
            const int ia = owner[k];
            const int ib = owner[k + 1];
            if (ia != ib) {
                const COCRInfo& a = *line[ia];
                COCRInfo& b = *line[ib];
                if (b.IsBad() && b.Rect.left < a.Rect.right + b.Rect.Width() / 2) {
                    b.Recognized = "%";
                    b.Group = 3;
                }
            }
            break;
        }
    }
    if (symbols.size() < 2)
        return;
    auto p = symbols.begin();
    for (auto n = std::next(p); n != symbols.end();) {
        if (p->Line == n->Line && GetLineInfo(p->Line) != nullptr && std::strcmp(p->Recognized, "'") == 0
            && std::strcmp(n->Recognized, "*") == 0 && p->Rect.left >= n->Rect.left
            && p->Rect.right <= n->Rect.right) {
            p->Recognized = "%";
            p->Group = 3;
            p->Rect = Union(p->Rect, n->Rect);
            p->countBlack += n->countBlack;
            n = symbols.erase(n);
        } else {
            p = n;
            ++n;
        }
    }
}

void PostRecognitionAnalysis::SecondLook(COCRInfo& c)
{
    if (m_recognizer == nullptr || m_recognizer->AreaImage() == nullptr)
        return;
    CRect moved = c.Rect;
    moved.OffsetRect(-m_recognizer->AreaX(), -m_recognizer->AreaY());
    const int n = m_recognizer->CountBlackPixels(m_recognizer->AreaImage(), moved, moved.left, moved.top);
    if (!(0.99 * n > c.countBlack))
        return;
    COCRInfo fresh;
    int count = 0;
    const double value =
        m_recognizer->Recognize(m_recognizer->AreaImage(), moved, fresh, false, false, count, moved.left, moved.top);
    if (value > 0)
        c.Recognized = fresh.Recognized;
}

bool PostRecognitionAnalysis::CheckChar(const CPostRecogLineInfo& L, COCRInfo& c)
{
    L.ClassifyLine(c);
    L.ClassifyDot(c);
    const int w = c.Rect.Width();
    const int h = c.Rect.Height();
    if (c.IsBad()) {
        c.Recognized = "*";
        if (w <= 0.55 * L.avgCharWidth) {
            c.Recognized = "~";
            return false;
        }
        if (w >= 1.5 * L.avgCharWidth)
            c.Recognized = "*";
        else if (L.IsUnderLine(c))
            c.Recognized = "$";
        else if (L.IsBigLetter(c))
            c.Recognized = "^";
        else
            c.Recognized = "@";
        return true;
    }
    if ((TextHasOneOf(c.Recognized, "l9y5") || TextHasOneOf(c.Alternative, "l9y5")) && HangsLikeComma(L, c)) {
        c.Recognized = ",";
        return true;
    }
    if (0.4 * L.avgCharHeight > h && !TextHasOneOf(c.Recognized, "._-',")) {
        c.Recognized = "*";
        return true;
    }
    if (TextHasOneOf(c.Recognized, "QWERTYUIOPASDFGHJKLZXCVBNMqtypdfghklb")) {
        const double reference = L.nBigLetters >= 2 ? static_cast<double>(L.probBigLettersHeight) / L.nBigLetters
                                                    : static_cast<double>(L.hugeLetterHeight);
        if (std::ceil(2 * reference / 3) >= h)
            SecondLook(c);
    }
    if (!TextHasOneOf(c.Recognized, "qypjgf)(") && L.IsUnderLine(c))
        SecondLook(c);
    L.RecognizeP(c);
    if (TextHasOneOf(c.Recognized, "cosuvxzw") && L.IsBigLetter(c))
        c.Recognized.MakeUpper();
    return true;
}

void PostRecognitionAnalysis::JoinWords()
{
    if (m_results == nullptr)
        return;
    std::list<COCRInfo>& symbols = m_results->GetResults();
    if (symbols.empty())
        return;
    // The words are rebuilt from every symbol of the store, so a second
    // pass over a store does not store the first pass's words twice.
    m_results->GetWords().clear();

    struct LineGroup
    {
        const CPostRecogLineInfo* record;
        std::list<std::vector<COCRInfo*>> segments;
    };
    std::vector<LineGroup> groups;
    int previous = 0;
    for (COCRInfo& s : symbols) {
        const CPostRecogLineInfo* L = GetLineInfo(s.Line);
        if (L == nullptr)
            continue;
        CheckChar(*L, s);
        if (groups.empty() || s.Line != previous) {
            groups.push_back(LineGroup{L, {}});
            groups.back().segments.emplace_back();
        }
        groups.back().segments.back().push_back(&s);
        previous = s.Line;
    }

    for (LineGroup& g : groups) {
        for (auto seg = g.segments.begin(); seg != g.segments.end();) {
            const int cut = seg->size() >= 2 ? FindCut(*seg) : -1;
            if (cut < 0) {
                ++seg;
                continue;
            }
            std::vector<COCRInfo*> tail(seg->begin() + cut, seg->end());
            seg->erase(seg->begin() + cut, seg->end());
            g.segments.insert(std::next(seg), std::move(tail));
        }
        const CPostRecogLineInfo& L = *g.record;
        for (const std::vector<COCRInfo*>& seg : g.segments) {
            if (seg.empty())
                continue;
            COCRWord word(*seg.front());
            for (size_t i = 1; i < seg.size(); ++i) {
                const COCRInfo& s = *seg[i];
                if (s.IsBad()) {
                    if (TextHasOneOf(s.Alternative, "l19y5") && s.Rect.right > word.Rect.right
                        && HangsLikeComma(L, s))
                        word.Append(std::string(","), s.Rect);
                } else if (s.Rect.right > word.Rect.right) {
                    word.Append(s);
                }
            }
            AddWord(L, word);
        }
    }
}

void PostRecognitionAnalysis::AddWord(const CPostRecogLineInfo&, COCRWord& word)
{
    if (m_results == nullptr || word.Group < 0)
        return;
    CString& text = word.Recognized;
    auto numeric = [&] { return text.GetLength() >= 2 && TextHasOneOf(text, "234567890"); };
    if (numeric())
        text.Replace('O', '0');
    if (numeric())
        text.Replace('l', '1');
    if (numeric())
        text.Replace('I', '1');
    if (text.GetLength() >= 2 && text.Find('l') >= 0 && !TextHasOneOf(text, "qwertyuiopkjhgfdsazxcvbnm")
        && text.Find("ll") < 0)
        text.Replace('l', 'I');
    if (HasText(text) || TextHasOneOf(text, "%&?!/=();:-_"))
        m_results->GetWords().push_back(word);
}

void PostRecognitionAnalysis::SortWords()
{
    if (m_results == nullptr)
        return;
    std::list<COCRWord>& words = m_results->GetWords();
    words.sort([](const COCRWord& a, const COCRWord& b) {
        return std::tie(a.sLine, a.Rect.left, a.Rect.top) < std::tie(b.sLine, b.Rect.left, b.Rect.top);
    });
    std::list<CLineResults>& lines = m_results->GetLinesResults();
    lines.clear();
    bool first = true;
    int previous = 0;
    for (const COCRWord& w : words) {
        if (first || w.Line != previous)
            lines.emplace_back();
        lines.back().Words().push_back(w);
        previous = w.Line;
        first = false;
    }
}

void PostRecognitionAnalysis::PrepareLinesInfo()
{
    if (m_results == nullptr)
        return;
    std::list<CLineInfo>& infos = m_results->GetLinesInfo();
    infos.clear();
    for (const CPostRecogLineInfo& L : m_lines)
        infos.emplace_back(static_cast<const CLineInfoData&>(L), L.GetLineHeight());
}

const CPostRecogLineInfo* PostRecognitionAnalysis::GetLineInfo(int line) const
{
    for (const CPostRecogLineInfo& L : m_lines)
        if (L.nLine == line)
            return &L;
    return nullptr;
}

} // namespace qn
