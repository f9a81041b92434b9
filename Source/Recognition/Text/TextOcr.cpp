#include "Recognition/Text/TextOcr.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/TesseractOcr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace qn {

namespace {

std::string RectText(const CRect& r)
{
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return out.str();
}

std::string Text(const CString& s) { return std::string(s.GetString(), s.GetLength()); }

// The y of a stave's top (first) or bottom (last) line at its first and
// last sampled positions.
std::pair<int, int> LineEnds(const StaveDescr& stave, bool bottom)
{
    const int n = std::max(1, std::min<int>(stave.cutCount, kMaxCuts));
    auto lineY = [&](const StaveVCut& cut) {
        const int lines = std::max(1, std::min<int>(cut.lineCount, kMaxCutLines));
        return static_cast<int>(cut.lineY[bottom ? lines - 1 : 0]);
    };
    return {lineY(stave.cuts[0]), lineY(stave.cuts[n - 1])};
}

CRect Clip(const CRect& r, int width, int height)
{
    return CRect(std::max(0, r.left), std::max(0, r.top), std::min(width, r.right), std::min(height, r.bottom));
}

} // namespace

std::string ToText(const COCRInfo& s)
{
    std::ostringstream out;
    out << "Rect: " << RectText(s.Rect) << " Recognized: " << Text(s.Recognized)
        << " Alternative: " << Text(s.Alternative) << " Group: " << s.Group << " Line: " << s.Line
        << " sLine: " << s.sLine << " iItalic: " << s.iItalic << " countBlack: " << s.countBlack
        << " Umlaut: " << s.Umlaut << " bInserted: " << (s.bInserted ? "true" : "false");
    return out.str();
}

std::string ToText(const CLineResults& line)
{
    std::string out = "Rect: " + RectText(line.getLineRect());
    for (const COCRWord& w : line.Words())
        out += " " + ToText(static_cast<const COCRInfo&>(w));
    return out;
}

std::string ToText(const CLineInfo& line)
{
    std::ostringstream out;
    const CPoint anchor = line.GetAnchorPoint();
    out << "nLine: " << line.nLine << " rcLine: " << RectText(line.rcLine) << " nChar: " << line.nChar
        << " group: " << line.group << " lineHeight: " << line.GetLineHeight() << " AnchorPoint: (" << anchor.x
        << ", " << anchor.y << ")";
    return out.str();
}

std::string CTextOcr::PrintToString() const
{
    std::ostringstream out;
    const std::list<CLineInfo>& infos = GetLinesInfo();
    out << "Lines info[" << infos.size() << "]:\n";
    for (const CLineInfo& info : infos)
        out << "  linfo: " << ToText(info) << "\n";
    const std::list<CLineResults>& lines = GetLinesResults();
    out << "Lines results[" << lines.size() << "]:\n";
    int i = 0;
    for (const CLineResults& line : lines)
        out << "  " << i++ << " lres: " << ToText(line) << "\n";
    const std::list<COCRInfo>& symbols = GetResults();
    out << "Symbols results[" << symbols.size() << "]:\n";
    for (const COCRInfo& s : symbols)
        out << "  symb: " << ToText(s) << "\n";
    out << "\n";
    return out.str();
}

CString GetTesseractDataDir() { return GetResourceDir() + "/" + "tesseract"; }

std::unique_ptr<CTextOcr> CTextOcr::createOcrEngine(const vireo::Vireo& recognizer, CLocScoreCreator* creator)
{
    const CString dataDir = GetTesseractDataDir();
    const int option = CGProperties::GetHiddenInt(kOcrEngineSetting, -1);
    switch (option) {
    case 0: return std::make_unique<CQNOcr>(recognizer, creator);
    case 1: return std::make_unique<CTesseractOcr>(dataDir, creator, false);
    case 2: return std::make_unique<CTesseractOcr>(dataDir, creator, true);
    case 3: return std::make_unique<DummyOcr>(creator);
    default:
        QN_LOG(Warning) << "unknown OCR engine option: " << option;
        return std::make_unique<CQNOcr>(recognizer, creator);
    }
}

int ParseFretNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return -1;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        digits = true;
        value = std::min<long long>(value * 10 + (*p - '0'), 1000000000LL);
        ++p;
    }
    if (!digits)
        return -1;
    const int number = static_cast<int>(negative ? -value : value);
    if (number == 0 && text[0] != '0')
        return -1;
    return number;
}

std::list<CRect> PageTextBands(int width, int height, const PageDescr& description)
{
    std::list<CRect> bands;
    const int staves = std::min<int>(description.staveCount, kMaxStaves);
    if (staves <= 0) {
        bands.push_back(CRect(0, 0, width, height));
        return bands;
    }
    const auto top = LineEnds(description.staves[0], false);
    bands.push_back(Clip(CRect(0, 0, width, std::max(top.first, top.second)), width, height));
    for (int s = 0; s + 1 < staves; ++s) {
        const StaveDescr& upper = description.staves[s];
        const StaveDescr& lower = description.staves[s + 1];
        const int nu = std::max(1, std::min<int>(upper.cutCount, kMaxCuts));
        const int nl = std::max(1, std::min<int>(lower.cutCount, kMaxCuts));
        const int left = std::min(upper.cuts[0].x, lower.cuts[0].x);
        const int right = std::max(upper.cuts[nu - 1].x, lower.cuts[nl - 1].x);
        const auto bottom = LineEnds(upper, true);
        bands.push_back(Clip(CRect(left, std::min(bottom.first, bottom.second), right, LineEnds(lower, false).first),
                             width, height));
    }
    const auto last = LineEnds(description.staves[staves - 1], true);
    bands.push_back(Clip(CRect(0, std::max(last.first, last.second), width, height), width, height));
    return bands;
}

} // namespace qn
