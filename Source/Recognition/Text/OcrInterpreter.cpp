#include "Recognition/Text/OcrInterpreter.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Text/OCRSpecialStrings.h"
#include "Recognition/Text/TextOcr.h"
#include "Recognition/ocr/MacRoman.h"
#include "Recognition/ocr/OCRInfo.h"
#include "Score/Chunks/GuitarChordChunk.h"

#include <QtCore/QString>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qn {

namespace {

std::string Str(const CString& s) { return std::string(s.GetString(), s.GetLength()); }

bool IsLetterByte(unsigned char b)
{
    return std::isalpha(b) || b == 0x80 || b == 0x85 || b == 0x86 || b == 0x8A || b == 0x9A || b == 0x9F || b == 0xA7;
}

// The letters and the digits of a text, in the store's encoding (Mac OS
// Roman) or in UTF-8, where a dash or a quotation mark is more than one
// byte and none of them a letter.
struct Characters
{
    int letters = 0;
    int digits = 0;
};

Characters Count(const std::string& s, bool macRoman)
{
    Characters c;
    if (macRoman) {
        for (const char ch : s) {
            const auto b = static_cast<unsigned char>(ch);
            c.letters += IsLetterByte(b) ? 1 : 0;
            c.digits += std::isdigit(b) ? 1 : 0;
        }
        return c;
    }
    for (const QChar ch : QString::fromUtf8(s.data(), static_cast<int>(s.size()))) {
        c.letters += ch.isLetter() ? 1 : 0;
        c.digits += ch.isDigit() ? 1 : 0;
    }
    return c;
}

CRect Union(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

void Trim(std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void RemoveAll(std::string& s, const char* set)
{
    s.erase(std::remove_if(s.begin(), s.end(), [set](char c) { return std::strchr(set, c) != nullptr; }), s.end());
}

void SingleSpaces(std::string& s)
{
    size_t at = 0;
    while ((at = s.find("  ")) != std::string::npos)
        s.erase(at, 1);
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const OCRSpecialString* Lookup(const std::string& text)
{
    for (const OCRSpecialString* e = COCRSpecialStrings::data; e->name[0] != '\0'; ++e)
        if (e->exactCase ? text == e->name : EqualsNoCase(text, e->name))
            return e;
    return nullptr;
}

COcrInterpreter::Insertion Special(uint32_t kind, int value, const CRect& rect, const CString& display,
                                   unsigned extra)
{
    COcrInterpreter::Insertion in;
    in.kind = kind;
    in.value = value;
    in.rect = rect;
    in.text = MacRomanToUtf8(Str(display));
    in.extra = extra;
    return in;
}

// Root and bass letters C to B as 1 to 7.
int LetterCode(char c)
{
    switch (c) {
    case 'C': case 'c': return 1;
    case 'D': return 2;
    case 'E': return 3;
    case 'F': return 4;
    case 'G': return 5;
    case 'A': return 6;
    case 'B': return 7;
    default: return 0;
    }
}

bool Take(const std::string& s, size_t& i, const char* token)
{
    const size_t n = std::strlen(token);
    if (s.compare(i, n, token) != 0)
        return false;
    i += n;
    return true;
}

} // namespace

bool COcrInterpreter::FindString(const CString& text, uint32_t& kind, int& value, CString& display,
                                 unsigned& extra)
{
    std::string t = Str(text);
    Trim(t);
    RemoveAll(t, "~*@^$");
    SingleSpaces(t);
    const OCRSpecialString* found = Lookup(t);
    if (found == nullptr) {
        RemoveAll(t, ".-,_");
        SingleSpaces(t);
        Trim(t);
        found = Lookup(t);
    }
    if (found == nullptr)
        return false;
    kind = found->kind;
    value = found->value;
    display = found->display;
    extra = found->extra;
    return true;
}

std::vector<COcrInterpreter::Insertion> COcrInterpreter::PlanLine(const CLineResults& line)
{
    std::vector<Word> words;
    for (const COCRWord& word : line.Words())
        words.push_back(Word{word.Rect, Str(word.Recognized)});
    return PlanWords(words, true);
}

std::vector<COcrInterpreter::Insertion> COcrInterpreter::PlanWords(const std::vector<Word>& words, bool macRoman)
{
    const auto utf8 = [macRoman](const std::string& text) { return macRoman ? MacRomanToUtf8(text) : text; };
    std::vector<Insertion> plan;
    const int n = static_cast<int>(words.size());
    std::vector<bool> taken(words.size(), false);
    uint32_t kind = 0;
    int value = 0;
    CString display;
    unsigned extra = 0;
    for (int size = 5; size >= 1; --size) {
        for (int start = 0; start + size <= n; ++start) {
            if (std::any_of(taken.begin() + start, taken.begin() + start + size, [](bool b) { return b; }))
                continue;
            const Characters first = Count(words[start].text, macRoman);
            if (first.letters + first.digits == 0)
                continue;
            std::string joined = words[start].text;
            CRect rect = words[start].rect;
            for (int k = start + 1; k < start + size; ++k) {
                joined += " " + words[k].text;
                rect = Union(rect, words[k].rect);
            }
            if (!FindString(CString(joined.c_str()), kind, value, display, extra))
                continue;
            plan.push_back(Special(kind, value, rect, display, extra));
            std::fill(taken.begin() + start, taken.begin() + start + size, true);
        }
    }
    if (std::all_of(taken.begin(), taken.end(), [](bool b) { return b; }))
        return plan;

    int tallest = 0;
    for (const Word& w : words)
        tallest = std::max(tallest, w.rect.Height());
    struct Phrase
    {
        std::string text;
        CRect rect;
    };
    std::vector<Phrase> phrases;
    const Word* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        if (taken[i])
            continue;
        std::string text = words[i].text;
        RemoveAll(text, "~");
        if (previous == nullptr || words[i].rect.left - previous->rect.right > 2 * tallest) {
            phrases.push_back(Phrase{text, words[i].rect});
        } else {
            phrases.back().text += " " + text;
            phrases.back().rect = Union(phrases.back().rect, words[i].rect);
        }
        previous = &words[i];
    }
    for (size_t i = 0; i < phrases.size(); ++i) {
        const Phrase& p = phrases[i];
        if (FindString(CString(p.text.c_str()), kind, value, display, extra)) {
            plan.push_back(Special(kind, value, p.rect, display, extra));
            continue;
        }
        const bool last = i + 1 == phrases.size();
        const Characters c = Count(p.text, macRoman);
        const bool plain = last ? c.letters > 0 && c.letters + c.digits >= 2 : p.text.size() > 1 && c.letters > 0;
        if (plain) {
            Insertion in;
            in.rect = p.rect;
            in.text = utf8(p.text);
            plan.push_back(in);
        }
    }
    return plan;
}

std::vector<COcrInterpreter::Insertion> COcrInterpreter::Plan() const
{
    std::vector<Insertion> plan;
    for (const CLineResults& line : m_engine.GetLinesResults()) {
        const std::vector<Insertion> part = PlanLine(line);
        plan.insert(plan.end(), part.begin(), part.end());
    }
    return plan;
}

void COcrInterpreter::InsertToENF(CLocPage&)
{
    CLocScoreCreator* creator = m_engine.GetScoreCreator();
    if (creator == nullptr)
        return;
    Insert(*creator, Plan());
}

void COcrInterpreter::Insert(CLocScoreCreator& creator, const std::vector<Insertion>& plan)
{
    for (const Insertion& in : plan) {
        switch (in.kind) {
        case COCRSpecialStrings::kDynamics: creator.InsertDynamics(in.rect, in.value); break;
        case COCRSpecialStrings::kCrescendo: creator.InsertCrescendo(in.rect, in.value, in.text); break;
        case COCRSpecialStrings::kTempoChange: creator.InsertTempoChange(in.rect, in.value, in.text); break;
        case COCRSpecialStrings::kTempo: creator.InsertTempo(in.rect, in.value, in.text); break;
        case COCRSpecialStrings::kJump: creator.InsertJump(in.rect, in.value, in.text); break;
        case COCRSpecialStrings::kTrill: creator.InsertTrill(in.rect); break;
        case COCRSpecialStrings::kOctave: creator.InsertOctave(in.rect, in.value); break;
        default: creator.InsertTextToCurrentStaff(in.rect, in.text); break;
        }
    }
}

bool COcrInterpreter::ConvertToGuitar(const CString& text, CGuitarChunkData& chord)
{
    std::string s = Str(text);
    if (s == "DA" || s == "All")
        return false;
    RemoveAll(s, " ");
    for (char& c : s) {
        if (c == 'l' || c == 'I')
            c = '1';
        else if (c == '%')
            c = 'b';
    }
    size_t i = 0;
    if (i >= s.size() || LetterCode(s[i]) == 0)
        return false;
    unsigned char root = static_cast<unsigned char>(LetterCode(s[i++]));
    if (Take(s, i, "#"))
        root |= CGuitarChunkData::kSharp;
    else if (Take(s, i, "b"))
        root |= CGuitarChunkData::kFlat;

    const char* quality = "";
    static const struct
    {
        const char* token;
        const char* quality;
    } kQualities[] = {{"min", "min"}, {"maj", "maj"}, {"aug", "aug"}, {"dim", "dim"}, {"ma", "maj"},
                      {"m", "min"},   {"1n", "min"},  {"M", "maj"},   {"o", "dim"},   {"+", "aug"}};
    for (const auto& q : kQualities)
        if (Take(s, i, q.token)) {
            quality = q.quality;
            break;
        }
    const char* extension = "";
    for (const char* e : {"13", "11", "9", "7", "6"})
        if (Take(s, i, e)) {
            extension = e;
            break;
        }
    std::string addition;
    static const char* const kAlterations[] = {"add9", "maj7", "sus4", "sus2", "sus", "#11", "b13", "#5", "b5",
                                               "#9",   "b9",   "+11",  "+5",  "+9"};
    for (const char* a : kAlterations) {
        size_t j = i;
        const bool open = Take(s, j, "(");
        if (!Take(s, j, a))
            continue;
        const bool close = Take(s, j, ")");
        (void)open;
        (void)close;
        addition = a;
        i = j;
        break;
    }
    unsigned char bass = 0;
    if (i < s.size() && s[i] == '/' && i + 1 < s.size() && LetterCode(s[i + 1]) != 0) {
        bass = static_cast<unsigned char>(LetterCode(s[i + 1]));
        i += 2;
        if (Take(s, i, "#"))
            bass |= CGuitarChunkData::kSharp;
        else if (Take(s, i, "b"))
            bass |= CGuitarChunkData::kFlat;
    }
    if (s.size() - i > 1)
        return false;
    chord.SetChordData(root, bass, quality, extension, addition.c_str());
    return true;
}

} // namespace qn
