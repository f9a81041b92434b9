#include "Score/Settings/Voices.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"
#include "IO/ENFSaver.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Score/Settings/InstrumentTemplates.h"
#include "UIResources/StringTable.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned short kLastVersionWithProgramExtra = 275;

// A stored text into a fixed field, which always ends with a zero.
template <std::size_t N>
void GetField(CENFLoader& loader, char (&field)[N])
{
    std::memset(field, 0, N);
    loader.GetString(field, static_cast<int>(N), CEncodingConversion::UTF_8);
    field[N - 1] = '\0';
}

bool SameVoice(const tagVoice& a, const tagVoice& b)
{
    return a.nIndex == b.nIndex && std::memcmp(a.szName, b.szName, sizeof a.szName) == 0 &&
           std::memcmp(a.szShortName, b.szShortName, sizeof a.szShortName) == 0 && a.nProgram == b.nProgram &&
           a.nTranspose == b.nTranspose && a.crColor == b.crColor && a.bPercussion == b.bPercussion;
}

constexpr int kNameBytes = 25;
constexpr int kShortNameBytes = 11;
// The bytes of a line's name and short name fields that may hold the name:
// its places, the backslash and the 0.
constexpr int kNameFieldBytes = kNameBytes + 2;
constexpr int kShortNameFieldBytes = kShortNameBytes + 2;
// Lines are read as a C reader with a 1024-byte buffer reads them.
constexpr std::size_t kLineBytes = 1023;
constexpr unsigned int kPianoString = 24737;

// The text into a fixed field, cut at a whole character to at most limit
// bytes; the rest of the field is zero.
template <std::size_t N>
void SetField(char (&field)[N], const char* text, int size, int limit)
{
    std::memset(field, 0, N);
    const int length = Utf8PrefixLength(text, size, std::min<int>(limit, static_cast<int>(N) - 1));
    std::memcpy(field, text, static_cast<std::size_t>(length));
}

// A decimal number after optional blanks and a sign; reading stops at the
// first other character and no digits give 0.  Kept within 64 bits.
long long ReadInteger(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX * 4LL);
    return negative ? -value : value;
}

int ToInt(long long value, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// After the next `c` at or after p; the end when there is none.
const char* After(const char* p, const char* end, char c)
{
    const char* found = std::find(p, end, c);
    return found == end ? end : found + 1;
}

// A name field starting at p: of its first `fieldBytes` bytes, those before
// the last backslash among them.  Returns where reading goes on (after that
// backslash); without a backslash the name ends at a double quote.
const char* ReadName(const char* p, const char* end, int fieldBytes, std::string* name)
{
    const char* fieldEnd = p + std::min<std::ptrdiff_t>(fieldBytes, end - p);
    const char* slash = fieldEnd;
    for (const char* q = fieldEnd; q > p; --q)
        if (q[-1] == '\\') {
            slash = q - 1;
            break;
        }
    if (slash == fieldEnd) {
        name->assign(p, std::find(p, fieldEnd, '"'));
        return fieldEnd;
    }
    name->assign(p, slash);
    return slash + 1;
}

struct TemplateLine
{
    long long number = 0;
    std::string name;
    std::string shortName;
    long long program = 0;
    long long transpose = 0;
    long long color = 0;
};

TemplateLine ParseTemplateLine(const std::string& line)
{
    TemplateLine parsed;
    const char* p = line.data();
    const char* end = p + line.size();
    parsed.number = ReadInteger(p, end);
    p = ReadName(After(p, end, '"'), end, kNameFieldBytes, &parsed.name);
    p = After(After(p, end, ','), end, '"');
    p = ReadName(p, end, kShortNameFieldBytes, &parsed.shortName);
    p = After(p, end, ',');
    parsed.program = ReadInteger(p, end);
    p = After(p, end, ',');
    parsed.transpose = ReadInteger(p, end);
    p = After(After(p, end, ','), end, ',');
    parsed.color = ReadInteger(p, end);
    return parsed;
}

// The next line of the text from `at` (without its line feed), at most
// kLineBytes long; a missing line is empty.
std::string NextLine(const std::string& text, std::size_t* at)
{
    if (*at >= text.size())
        return std::string();
    const std::size_t start = *at;
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos)
        stop = text.size();
    if (stop - start > kLineBytes) {
        *at = start + kLineBytes;
        return text.substr(start, kLineBytes);
    }
    *at = stop + 1;
    return text.substr(start, stop - start);
}

std::string PaddedName(const char* text, int places, bool byCharacters)
{
    const int length = Utf8PrefixLength(text, static_cast<int>(std::strlen(text)), places);
    int used = length;
    if (byCharacters)
        used = static_cast<int>(std::count_if(text, text + length, [](char c) { return (c & 0xC0) != 0x80; }));
    std::string padded = "\"";
    padded.append(text, static_cast<std::size_t>(length));
    padded += "\\0";
    padded.append(static_cast<std::size_t>(std::max(0, places - used)), '.');
    padded += '"';
    return padded;
}

} // namespace

int CVoices::SetDefault(int i)
{
    if (i < 0 || i >= kMaxVoices)
        return i;
    tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
    const QByteArray piano = GetMFCString(kPianoString).toUtf8();
    voice.nIndex = static_cast<int16_t>(i);
    SetField(voice.szName, piano.constData(), piano.size(), kNameBytes);
    SetField(voice.szShortName, piano.constData(), piano.size(), kShortNameBytes);
    voice.nProgram = 0;
    voice.nTranspose = 0;
    voice.bPercussion = 0;
    return i;
}

bool CVoices::LoadFromStream(QIODevice& input)
{
    const QByteArray raw = input.readAll();
    std::string text;
    text.reserve(static_cast<std::size_t>(raw.size()));
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            text += raw[i];
            continue;
        }
        text += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
    }

    std::size_t at = 0;
    const std::string header = NextLine(text, &at);
    const char* p = header.data();
    const char* end = p + header.size();
    const long long count = ReadInteger(p, end);
    const char* second = After(p, end, ',');
    const long long instrumentSet = ReadInteger(second, end);
    const char* rest = After(second, end, ',');
    const long long drumSet = ReadInteger(rest, end == rest ? end : end - 1);
    if (count <= 0)
        return false;

    for (long long i = 0; i < count; ++i) {
        if (m_nCount >= kMaxVoices && i >= kMaxVoices)
            return false;
        const TemplateLine line = ParseTemplateLine(NextLine(text, &at));
        if (line.number != i)
            return false;
        if (i >= m_nCount) {
            ++m_nCount;
            SetDefault(static_cast<int>(i));
        }
        tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
        SetField(voice.szName, line.name.data(), static_cast<int>(line.name.size()), kNameBytes);
        SetField(voice.szShortName, line.shortName.data(), static_cast<int>(line.shortName.size()), kShortNameBytes);
        voice.nProgram = static_cast<int16_t>(ToInt(line.program, INT16_MIN, INT16_MAX));
        voice.nTranspose = static_cast<int16_t>(ToInt(line.transpose, INT16_MIN, INT16_MAX));
        voice.crColor = static_cast<uint32_t>(std::clamp<long long>(line.color, INT32_MIN, UINT32_MAX));
    }
    if (count < m_nCount)
        m_nCount = static_cast<int16_t>(count);
    m_nInstrSet = static_cast<int16_t>(ToInt(instrumentSet, INT16_MIN, INT16_MAX));
    m_nDrumSet = static_cast<int16_t>(ToInt(drumSet, INT16_MIN, INT16_MAX));
    return true;
}

bool CVoices::LoadFromFile(const CString& path)
{
    QFile file(QString::fromUtf8(path.GetString()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(file);
}

bool CVoices::LoadTemplate()
{
    QByteArray text = Resources::getInstempDat();
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

bool CVoices::LoadDefault()
{
    return LoadFromFile(GetDefaultUserDir("instemp.def"));
}

bool CVoices::SaveToFile(const CString& path) const
{
    std::string text = FormatTemplateHeader(m_nCount, m_nInstrSet, m_nDrumSet);
    for (int i = 0; i < m_nCount && i < kMaxVoices; ++i) {
        const tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
        text += FormatTemplateLine(i, voice.szName, voice.szShortName, voice.nProgram, voice.nTranspose,
                                   voice.crColor);
    }
    CFileBeside file(path.GetString());
    return file.IsOpen() && file.Write(text.data(), static_cast<long long>(text.size())) && file.Commit();
}

std::string CVoices::FormatTemplateHeader(int count, int instrumentSet, int drumSet)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d, %d, %d,\n", count, instrumentSet, drumSet);
    return line;
}

std::string CVoices::FormatTemplateLine(int position, const char* name, const char* shortName, int program,
                                        int transpose, uint32_t color, bool padByCharacters)
{
    const std::string paddedName = PaddedName(name, kNameBytes, padByCharacters);
    const std::string paddedShort = PaddedName(shortName, kShortNameBytes, padByCharacters);
    char line[256];
    std::snprintf(line, sizeof line, "        %3d, %s, %s, %3d, %3d, 0, %3u, \"\\000\", \"\\000\", 0,\n", position,
                  paddedName.c_str(), paddedShort.c_str(), program, transpose, color);
    return line;
}

void CVoices::Save(CENFSaver& saver) const
{
    PutENFNumber<int16_t>(saver, m_nCount);
    PutENFNumber<int16_t>(saver, m_nInstrSet);
    for (int i = 0; i < m_nCount && i < kMaxVoices; ++i) {
        const tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
        PutENFNumber<uint16_t>(saver, static_cast<uint16_t>((voice.nIndex & 0x7FFF) | (voice.bPercussion != 0 ? 0x8000 : 0)));
        saver.AddString(voice.szName, sizeof voice.szName, CEncodingConversion::UTF_8);
        saver.AddString(voice.szShortName, sizeof voice.szShortName, CEncodingConversion::UTF_8);
        PutENFNumber<int16_t>(saver, voice.nProgram);
        PutENFNumber<int16_t>(saver, voice.nTranspose);
        PutENFNumber<uint32_t>(saver, voice.crColor);
    }
}

void CVoices::Load(CENFLoader& loader)
{
    const long long countAt = loader.m_cursor;
    const int16_t count = GetENFNumber<int16_t>(loader);
    if (count < 0 || count > kMaxVoices)
        throw new CENFException(CENFException::badArgument, countAt);
    const int16_t instrumentSet = GetENFNumber<int16_t>(loader);
    for (int i = 0; i < count; ++i) {
        tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
        const uint16_t first = GetENFNumber<uint16_t>(loader);
        voice.nIndex = static_cast<int16_t>(first & 0x7FFF);
        voice.bPercussion = (first & 0x8000) != 0 ? 1 : 0;
        GetField(loader, voice.szName);
        GetField(loader, voice.szShortName);
        voice.nProgram = GetENFNumber<int16_t>(loader);
        if (loader.m_version <= kLastVersionWithProgramExtra)
            GetENFNumber<uint32_t>(loader);
        voice.nTranspose = GetENFNumber<int16_t>(loader);
        voice.crColor = GetENFNumber<uint32_t>(loader);
    }
    m_nCount = count;
    m_nInstrSet = instrumentSet;
}

int CVoices::Find(const CVoices& other, int j) const
{
    if (j < 0 || j >= kMaxVoices)
        return -1;
    tagVoice wanted = other.m_aVoices[static_cast<std::size_t>(j)];
    for (int i = 0; i < std::min<int>(m_nCount, kMaxVoices); ++i) {
        wanted.nIndex = m_aVoices[static_cast<std::size_t>(i)].nIndex;
        if (SameVoice(m_aVoices[static_cast<std::size_t>(i)], wanted))
            return i;
    }
    return -1;
}

void CVoices::AddNonExistVoices(const CVoices* other, int* map)
{
    if (other == nullptr)
        return;
    for (int j = 0; j < std::min<int>(other->m_nCount, kMaxVoices); ++j) {
        int position = Find(*other, j);
        if (position < 0 && m_nCount >= 0 && m_nCount < kMaxVoices) {
            position = m_nCount++;
            tagVoice& added = m_aVoices[static_cast<std::size_t>(position)];
            added = other->m_aVoices[static_cast<std::size_t>(j)];
            added.nIndex = static_cast<int16_t>(position);
        }
        if (map != nullptr)
            map[j] = position;
    }
}

bool CVoices::operator==(const CVoices& other) const
{
    if (m_nCount != other.m_nCount || m_nInstrSet != other.m_nInstrSet || m_nDrumSet != other.m_nDrumSet)
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (!SameVoice(m_aVoices[static_cast<std::size_t>(i)], other.m_aVoices[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

} // namespace qn
