#include "Recognition/ocr/OCRInfo.h"

#include <algorithm>
#include <cstring>

namespace qn {

bool TextHasOneOf(const CString& text, const char* set)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != 0 && std::strchr(set, text[i]) != nullptr)
            return true;
    return false;
}

COCRInfo::COCRInfo() = default;

COCRInfo::COCRInfo(const CRect& rect, const std::string& recognized, const std::string& alternative,
                   GroupType group, int italic, int black)
    : Rect(rect), Recognized(recognized), Alternative(alternative), Group(group), iItalic(italic), countBlack(black)
{
}

COCRInfo::COCRInfo(const CRect& rect, const std::string& recognized, const std::string& alternative,
                   GroupType group, int line, int italic, int black)
    : Rect(rect), Recognized(recognized), Alternative(alternative), Group(group), Line(line), iItalic(italic),
      countBlack(black)
{
}

bool COCRInfo::isItalic() const
{
    return iItalic > Recognized.GetLength() / 2.0;
}

bool COCRInfo::theSameLine(const CRect& line, int height, const COCRInfo& last) const
{
    if (line.right >= Rect.right + 3 && !TextHasOneOf(Recognized, ",.") && last.IsBad())
        return false;
    const int ownHeight = Rect.Height();
    if (ownHeight == 0)
        return false;
    const int h = std::min(ownHeight, line.Height());
    const double q = static_cast<double>(height) / ownHeight;
    if ((q < 0.5 || q > 2) && Rect.left - line.right >= 41 && !TextHasOneOf(Recognized, "-_,.")
        && !TextHasOneOf(last.Recognized, "-_,."))
        return false;
    int t = static_cast<int>(0.35 * h);
    if (TextHasOneOf(last.Recognized, "-_,.\"") || TextHasOneOf(Recognized, "-_,.\""))
        t -= 3;
    return line.bottom >= Rect.top + t && line.top <= Rect.bottom - t;
}

bool COCRInfo::posAphostrophe(const CRect& line) const
{
    const int h = Rect.Height();
    return Rect.right > line.right && Rect.bottom >= line.top && Rect.top < line.top && h < 0.75 * line.Height()
           && (h < 20 || Rect.left - line.right < 2 * Rect.Width());
}

bool COCRInfo::operator==(const COCRInfo& other) const
{
    return Group == other.Group && Line == other.Line && countBlack == other.countBlack && Rect == other.Rect
           && Recognized.GetLength() == other.Recognized.GetLength()
           && std::memcmp(Recognized.GetString(), other.Recognized.GetString(), Recognized.GetLength()) == 0;
}

void COCRWord::Append(const COCRInfo& c)
{
    Rect.right = c.Rect.right;
    Rect.top = std::min(Rect.top, c.Rect.top);
    Rect.bottom = std::max(Rect.bottom, c.Rect.bottom);
    Recognized += c.Recognized;
    Alternative += c.Alternative;
    Group = std::max(Group, c.Group);
    iItalic += c.iItalic;
}

void COCRWord::Append(const std::string& text, const CRect& r)
{
    Rect.right = r.right;
    Rect.top = std::min(Rect.top, r.top);
    Rect.bottom = std::max(Rect.bottom, r.bottom);
    Recognized += CString(text);
}

COCRInfo COCRWord::SubWord(int pos, int len) const
{
    COCRInfo piece;
    piece.Recognized = Recognized.Mid(pos, len);
    piece.Group = Group;
    piece.Line = Line;
    piece.sLine = sLine;
    piece.Confidence = Confidence;
    const int length = std::max(1, Recognized.GetLength());
    const int w = Rect.Width() / length;
    piece.Rect = Rect;
    piece.Rect.left = pos * w + Rect.left;
    piece.Rect.right = len * w + piece.Rect.left;
    return piece;
}

std::vector<COCRInfo> COCRWord::Explode(const std::string& separators) const
{
    return Explode(separators, 0, Recognized.GetLength());
}

std::vector<COCRInfo> COCRWord::Explode(const std::string& separators, int from, int to) const
{
    std::vector<COCRInfo> pieces;
    const int length = Recognized.GetLength();
    int start = std::max(from, 0);
    const int end = std::min(to, length);
    for (int i = start; i < end; ++i) {
        if (separators.find(Recognized[i]) == std::string::npos)
            continue;
        if (i > start)
            pieces.push_back(SubWord(start, i - start));
        pieces.push_back(SubWord(i, 1));
        start = i + 1;
    }
    if (start < length)
        pieces.push_back(SubWord(start, length - start));
    return pieces;
}

CString CLineResults::getLineText() const
{
    CString text;
    for (const COCRWord& word : m_words) {
        text += word.Recognized;
        text += ' ';
    }
    return text;
}

bool CLineResults::IsItalic() const
{
    const auto italic = std::count_if(m_words.begin(), m_words.end(), [](const COCRWord& w) { return w.isItalic(); });
    return italic > m_words.size() / 2.0;
}

CRect CLineResults::getLineRect() const
{
    CRect r(0, 0, 0, 0);
    for (const COCRWord& word : m_words) {
        if (&word == &m_words.front())
            r = word.Rect;
        else
            r.UnionRect(&r, &word.Rect);
    }
    return r;
}

CPoint CLineInfoData::GetAnchorPoint() const
{
    return AnchorPoint.x >= 0 ? AnchorPoint : CPoint(rcLine.left, rcLine.top);
}

std::string ExtractResults(const std::vector<COCRInfo*>& records)
{
    std::string text;
    for (const COCRInfo* r : records)
        text.append(r->Recognized.GetString(), r->Recognized.GetLength());
    return text;
}

} // namespace qn
