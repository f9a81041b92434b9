// The in-house engine's merge of the neural recognizer's text symbols with
// the character results, the removal of stray dots and commas and the
// umlaut check with Tesseract.
#include "Recognition/Text/QNOcr.h"

#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Text/TesseractApi.h"
#include "Recognition/ocr/MacRoman.h"
#include "Recognition/ocr/OCR.h"

#include <array>
#include <cctype>
#include <cstring>
#include <tuple>

namespace qn {

namespace {

using vireo::SymbolType;

constexpr int kTypes = 96;

constexpr int TypeOf(char c) { return static_cast<unsigned char>(c) - 31; }

// A value that differs from the default for the type of one character.
template <typename T>
struct Override
{
    char c;
    T value;
};

struct Pair
{
    float best;
    float second;
};

template <typename T, size_t N>
constexpr std::array<T, kTypes> Table(T fallback, const Override<T> (&overrides)[N])
{
    std::array<T, kTypes> t{};
    for (T& v : t)
        v = fallback;
    for (const Override<T>& o : overrides)
        t[TypeOf(o.c)] = o.value;
    return t;
}

constexpr float kNewSymbol = 0.44f;
constexpr Override<float> kRejectOverrides[] = {{'e', 0.03f}};
constexpr auto kReject = Table(0.01f, kRejectOverrides);
constexpr Override<float> kConfirmOverrides[] = {{'2', 0.38f}, {'8', 0.19f}, {'a', 0.31f}, {'c', 0.19f}, {'e', 0.12f},
                                          {'n', 0.17f}, {'r', 0.1f},  {'s', 0.15f}, {'t', 0.21f}, {'w', 0.63f}};
constexpr auto kConfirmAlternative = Table(0.8f, kConfirmOverrides);
constexpr Override<Pair> kReplaceRejectedOverrides[] = {
    {',', {0.87f, 0.18f}}, {'.', {0.87f, 0.07f}}, {'C', {0.57f, 0.02f}}, {'F', {0.5f, 0.02f}},  {'P', {0.64f, 0.02f}},
    {'_', {0.76f, 0.3f}},  {'a', {0.14f, 0.1f}},  {'e', {0.82f, 0.02f}}, {'f', {0.25f, 0.07f}}, {'g', {0.87f, 0.24f}},
    {'n', {0.14f, 0.06f}}, {'r', {0.4f, 0.19f}},  {'s', {0.79f, 0.1f}},  {'t', {0.25f, 0.13f}}};
constexpr auto kReplaceRejected = Table(Pair{0.87f, 0.02f}, kReplaceRejectedOverrides);
constexpr Override<Pair> kReplaceAcceptedOverrides[] = {
    {'1', {0.9975f, 0.0037f}}, {'8', {0.7051f, 0.0539f}}, {'B', {0.3845f, 0.066f}},  {'I', {0.9983f, 0.0019f}},
    {'N', {0.5785f, 0.0302f}}, {'c', {0.7588f, 0.3105f}}, {'e', {0.752f, 0.0206f}},  {'f', {0.1259f, 0.0444f}},
    {'h', {0.639f, 0.0209f}},  {'i', {0.2529f, 0.2792f}}, {'n', {0.6882f, 0.3657f}}, {'r', {0.8729f, 0.0063f}},
    {'s', {0.3453f, 0.0279f}}, {'t', {0.1459f, 0.043f}}};
constexpr auto kReplaceAccepted = Table(Pair{0.9999f, 0.0007f}, kReplaceAcceptedOverrides);

// Types above the characters take the defaults.
template <typename T>
T At(const std::array<T, kTypes>& table, int type)
{
    return table[type >= 0 && type < kTypes ? type : 0];
}

// The second letters of the s-codes of alternatives, a to t.
constexpr int kSCodes[] = {8, 0, 13, 15, 2, 6, 0, 120, 27, 28, 0, 9, 14, 7, 0, 0, 32, 10, 16, 30};

SymbolType DecodeOne(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return static_cast<SymbolType>(TypeOf(c));
    switch (c) {
    case '"': return static_cast<SymbolType>(3);
    case '*': return static_cast<SymbolType>(11);
    case ',': return static_cast<SymbolType>(13);
    case '-': return static_cast<SymbolType>(14);
    case '.': return static_cast<SymbolType>(15);
    case ':': return static_cast<SymbolType>(27);
    case ';': return static_cast<SymbolType>(28);
    case '?': return static_cast<SymbolType>(32);
    case '_': return static_cast<SymbolType>(64);
    default: return static_cast<SymbolType>(0);
    }
}

bool IsAllowedPunctuation(int t)
{
    switch (t) {
    case 2: case 3: case 9: case 10: case 13: case 14: case 15: case 27: case 28: case 32: case 64: return true;
    default: return false;
    }
}

// The small form of a letter, the Mac OS Roman umlauts included.
unsigned char Lower(unsigned char b)
{
    switch (b) {
    case 0x80: return 0x8A;
    case 0x85: return 0x9A;
    case 0x86: return 0x9F;
    default: return static_cast<unsigned char>(std::tolower(b));
    }
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

vireo::SymbolCandidate Candidate(const vireo::ComplexSymbolData& symbol, size_t i)
{
    return i < symbol.candidates.size() ? symbol.candidates[i] : vireo::SymbolCandidate{};
}

CRect BoxOf(const vireo::ComplexSymbolData& s)
{
    return CRect(s.rect.x, s.rect.y, s.rect.x + s.rect.width, s.rect.y + s.rect.height);
}

} // namespace

CString& CQNOcr::VireoSymbolToString(CString& out, SymbolType type)
{
    if (type == 0)
        out = "X";
    else if (type > 0 && type <= 95)
        out = CString(std::string(1, static_cast<char>(type + 31)).c_str());
    return out;
}

SymbolType CQNOcr::DecodeTextSymbol(const CString& alternative)
{
    const int n = alternative.GetLength();
    if (n == 2 && alternative[0] == '_')
        return DecodeOne(alternative[1]);
    if (n == 2 && alternative[0] == 's' && alternative[1] >= 'a' && alternative[1] <= 't')
        return static_cast<SymbolType>(kSCodes[alternative[1] - 'a']);
    if (n == 1)
        return DecodeOne(alternative[0]);
    return static_cast<SymbolType>(0);
}

bool CQNOcr::IsAllowedTextType(SymbolType type)
{
    return vireo::SymbolTypeQuery::isAlphanumeric(type) || IsAllowedPunctuation(type);
}

bool CQNOcr::IsAllowedTextSymbol(const vireo::ComplexSymbolData& symbol, int candidates)
{
    const int n = std::min<int>(candidates, static_cast<int>(symbol.candidates.size()));
    for (int i = 0; i < n; ++i)
        if (IsAllowedTextType(symbol.candidates[i].type))
            return true;
    return false;
}

bool CQNOcr::EncodeTextSymbol(COCRInfo& result, const vireo::ComplexSymbolData& symbol)
{
    if (symbol.candidates.empty())
        return false;
    const vireo::SymbolCandidate& best = symbol.candidates.front();
    const int t = best.type;
    if (vireo::SymbolTypeQuery::isAlphanumeric(best.type)) {
        const char c = static_cast<char>(t + 31);
        const CString& text = result.Recognized;
        const bool sameLetter = text.GetLength() == 1
                                && std::tolower(static_cast<unsigned char>(text[0]))
                                       == std::tolower(static_cast<unsigned char>(c));
        if (!sameLetter)
            result.Recognized = CString(std::string(1, c).c_str());
        result.Alternative.Empty();
        result.Group = 1;
        if (best.flags & vireo::SymbolCandidate::Umlaut) {
            result.Umlaut = 1;
            const unsigned char b = MacRomanUmlaut(static_cast<unsigned char>(result.Recognized[0]));
            result.Recognized.SetAt(0, static_cast<char>(b));
        }
        return true;
    }
    if (IsAllowedPunctuation(t)) {
        result.Recognized = CString(std::string(1, t == 64 ? '-' : static_cast<char>(t + 31)).c_str());
        result.Alternative.Empty();
        result.Group = 1;
        return true;
    }
    return false;
}

bool CQNOcr::UpdateTextSymbol(COCRInfo& result, const vireo::ComplexSymbolData& symbol)
{
    const vireo::SymbolCandidate b = Candidate(symbol, 0);
    const vireo::SymbolCandidate s = Candidate(symbol, 1);
    const int g = result.Group;
    if (b.probability < At(kReject, b.type)) {
        if (g == 1) {
            result.Alternative = result.Recognized;
            result.Recognized = "*";
        }
        result.Group = -1;
        return false;
    }
    if (g == -1 || g == -2) {
        const int d = DecodeTextSymbol(result.Alternative);
        const Pair replace = At(kReplaceRejected, b.type);
        if ((d == b.type && b.probability > At(kConfirmAlternative, d))
            || (b.probability > replace.best && s.probability < replace.second))
            return EncodeTextSymbol(result, symbol);
        return false;
    }
    if (g == 1) {
        const Pair replace = At(kReplaceAccepted, b.type);
        if (b.probability > replace.best && s.probability < replace.second)
            return EncodeTextSymbol(result, symbol);
        return false;
    }
    if (g == 4)
        return EncodeTextSymbol(result, symbol);
    return false;
}

bool CQNOcr::FindMatchingTextSymbol(std::list<COCRInfo>::iterator& cursor, vireo::ComplexSymbolData& symbol)
{
    std::list<COCRInfo>& results = GetResults();
    const int x = symbol.rect.x;
    const int y = symbol.rect.y;
    const int w = symbol.rect.width;
    const int h = symbol.rect.height;
    while (cursor != results.end() && cursor != results.begin() && cursor->Rect.left >= x - 1)
        --cursor;
    if (cursor == results.end())
        return false;
    const vireo::SymbolCandidate best = Candidate(symbol, 0);
    bool found = false;
    for (auto it = cursor; it != results.end();) {
        const CRect& r = it->Rect;
        if (r.left > x + w + 1)
            break;
        const bool inside = r.left >= x - 1 && r.top >= y - 1 && r.right <= x + w + 1 && r.bottom <= y + h + 1;
        if (!inside) {
            ++it;
            continue;
        }
        if (!found) {
            found = true;
            cursor = it;
            if (best.probability < 0.18f)
                return true;
            ++it;
            continue;
        }
        if (best.probability > 0.9f
            && (vireo::SymbolTypeQuery::isAlphanumeric(best.type)
                || (best.type == 27 && std::strcmp(it->Recognized, ".") == 0))) {
            it = results.erase(it);
            cursor->Group = 4;
        } else {
            ++it;
        }
    }
    return found;
}

void CQNOcr::CombineTextSymbols()
{
    std::list<COCRInfo>& results = GetResults();
    if (results.empty())
        return;
    auto cursor = results.begin();
    COCRInfo current = *cursor;
    bool inserted = false;
    for (const std::shared_ptr<vireo::ComplexSymbolData>& symbol : *m_textSymbols) {
        if (symbol == nullptr || !IsAllowedTextSymbol(*symbol, static_cast<int>(symbol->candidates.size())))
            continue;
        if (FindMatchingTextSymbol(cursor, *symbol)) {
            if (UpdateTextSymbol(*cursor, *symbol))
                cursor->Rect = BoxOf(*symbol);
            current = *cursor;
        } else if (Candidate(*symbol, 0).probability > kNewSymbol) {
            current.Rect = BoxOf(*symbol);
            if (EncodeTextSymbol(current, *symbol)) {
                cursor = results.insert(cursor, current);
                inserted = true;
            }
        }
    }
    if (inserted)
        results.sort([](const COCRInfo& a, const COCRInfo& b) {
            return std::tie(a.Rect.left, a.Rect.top, a.Rect.right, a.Rect.bottom)
                   < std::tie(b.Rect.left, b.Rect.top, b.Rect.right, b.Rect.bottom);
        });
}

void CQNOcr::RemoveRedundantDotsAndCommas()
{
    std::list<COCRInfo>& results = GetResults();
    for (auto it = results.begin(); it != results.end();) {
        const bool mark = it->Group == 1
                          && (std::strcmp(it->Recognized, ".") == 0 || std::strcmp(it->Recognized, ",") == 0);
        bool covered = false;
        if (mark) {
            const CRect& r = it->Rect;
            for (auto p = it; !covered && p != results.begin();) {
                --p;
                covered = Overlap(r, p->Rect);
                if (p->Rect.right < r.left - 100)
                    break;
            }
            for (auto n = std::next(it); !covered && n != results.end(); ++n) {
                if (n->Rect.left > r.right)
                    break;
                covered = Overlap(r, n->Rect);
            }
        }
        if (covered)
            it = results.erase(it);
        else
            ++it;
    }
}

void CQNOcr::PostRecognitionTesseractSymbolsHardcoded(const RecogImg& page)
{
    std::list<COCRInfo>& results = GetResults();
    auto isUmlaut = [](const COCRInfo& r) {
        if (r.Recognized.GetLength() != 1)
            return false;
        const unsigned char b = Lower(static_cast<unsigned char>(r.Recognized[0]));
        return b == 0x8A || b == 0x9F || b == 0x9A || b == 0xA7;
    };
    if (page.pix == nullptr || std::none_of(results.begin(), results.end(), isUmlaut))
        return;
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    if (!api.IsReady())
        return;
    api.SetSubimageInflateMargin(0, 0);
    api.SetPageSegMode(tesseract::PSM_SINGLE_CHAR);
    for (COCRInfo& r : results) {
        if (!isUmlaut(r))
            continue;
        COCRResultsData store;
        api.SetSubimage(page.pix, r.Rect);
        api.Recognize(store);
        if (store.GetResults().size() != 1)
            continue;
        const COCRInfo& read = store.GetResults().front();
        const std::string text(read.Recognized.GetString(), read.Recognized.GetLength());
        const std::string ours(r.Recognized.GetString(), r.Recognized.GetLength());
        const std::string theirs = Utf8ToMacRoman(text);
        if (EqualIgnoringCase(theirs, ours))
            continue;
        std::string replaced = theirs;
        if (text == "a" || text == "&")
            replaced = "\x8A";
        else if (text == "0" || text == "O" || text == "Q")
            replaced = "\x9A";
        else if (text == "U")
            replaced = "\x86";
        else if (text == "u" || text == "m" || text == "\xC2\xA3")
            replaced = "\x9F";
        else if (text == "B")
            replaced = "\xA7";
        r.Recognized = CString(replaced.c_str());
        r.Group = read.Group;
        r.Alternative = read.Alternative;
    }
}

} // namespace qn
