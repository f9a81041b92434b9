#include "Score/Settings/Voices.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/DataFile.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Score/Settings/InstrumentTemplateText.h"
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

int ToInt(long long value, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(value, low, high));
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
    const InstrumentTemplateText text = ReadInstrumentTemplateText(input.readAll(), kMaxVoices);
    if (text.count <= 0)
        return false;
    const int read = static_cast<int>(text.lines.size());
    for (int i = 0; i < read; ++i) {
        const InstrumentTemplateLine& line = text.lines[static_cast<std::size_t>(i)];
        if (i >= m_nCount) {
            ++m_nCount;
            SetDefault(i);
        }
        tagVoice& voice = m_aVoices[static_cast<std::size_t>(i)];
        SetField(voice.szName, line.name.data(), static_cast<int>(line.name.size()), kNameBytes);
        SetField(voice.szShortName, line.shortName.data(), static_cast<int>(line.shortName.size()), kShortNameBytes);
        voice.nProgram = static_cast<int16_t>(ToInt(line.program, INT16_MIN, INT16_MAX));
        voice.nTranspose = static_cast<int16_t>(ToInt(line.transpose, INT16_MIN, INT16_MAX));
        voice.crColor = static_cast<uint32_t>(std::clamp<long long>(line.color, INT32_MIN, UINT32_MAX));
    }
    // A line out of place or a voice beyond the table: the voices read so
    // far stay; count and sets are not taken.
    if (!text.complete)
        return false;
    if (text.count < m_nCount)
        m_nCount = static_cast<int16_t>(text.count);
    m_nInstrSet = static_cast<int16_t>(ToInt(text.instrumentSet, INT16_MIN, INT16_MAX));
    m_nDrumSet = static_cast<int16_t>(ToInt(text.drumSet, INT16_MIN, INT16_MAX));
    return true;
}

bool CVoices::LoadFromFile(const CString& path)
{
    QByteArray bytes;
    if (ReadDataFile(path.GetString(), bytes) != DataFileRead::kRead)
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(buffer);
}

CVoices::CVoices()
{
    LoadTemplate();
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
    // A file there that does not read as a template is kept aside first.
    QByteArray old;
    if (ReadDataFile(path.GetString(), old) != DataFileRead::kMissing) {
        CVoices probe{Empty{}};
        QBuffer buffer(&old);
        buffer.open(QIODevice::ReadOnly);
        if (old.isEmpty() || !probe.LoadFromStream(buffer))
            KeepAsBackup(path.GetString());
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
        const int position = AddVoiceExt(*other, j);
        if (map != nullptr)
            map[j] = position;
    }
}

int CVoices::AddVoiceExt(const CVoices& other, int j)
{
    const int found = Find(other, j);
    if (found >= 0 || j < 0 || j >= kMaxVoices)
        return found;
    return AddVoiceExt(other.m_aVoices[static_cast<std::size_t>(j)]);
}

int CVoices::AddVoiceExt(const tagVoice& voice)
{
    if (m_nCount < 0 || m_nCount >= kMaxVoices)
        return -1;
    const int position = m_nCount++;
    tagVoice& added = m_aVoices[static_cast<std::size_t>(position)];
    added = voice;
    added.nIndex = static_cast<int16_t>(position);
    return position;
}

int CVoices::AddVoice()
{
    if (m_nCount < 0 || m_nCount >= kMaxVoices)
        return -1;
    return SetDefault(m_nCount++);
}

void CVoices::RemoveAllVoices()
{
    m_nCount = 0;
}

void CVoices::SwapVoices(int a, int b)
{
    if (a < 0 || b < 0 || a >= kMaxVoices || b >= kMaxVoices)
        return;
    std::swap(m_aVoices[static_cast<std::size_t>(a)], m_aVoices[static_cast<std::size_t>(b)]);
    m_aVoices[static_cast<std::size_t>(a)].nIndex = static_cast<int16_t>(a);
    m_aVoices[static_cast<std::size_t>(b)].nIndex = static_cast<int16_t>(b);
}

int CVoices::FindFirst(const std::function<bool(const tagVoice&)>& matches) const
{
    for (int i = 0; i < std::min<int>(m_nCount, kMaxVoices); ++i)
        if (matches(m_aVoices[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

namespace {

bool NameIs(const tagVoice& voice, const CString& name)
{
    const std::size_t length = strnlen(voice.szName, sizeof voice.szName);
    return length == static_cast<std::size_t>(name.GetLength()) &&
           std::memcmp(voice.szName, name.GetString(), length) == 0;
}

} // namespace

int CVoices::FindWithInstrIdx(int program) const
{
    return FindFirst([program](const tagVoice& voice) { return voice.nProgram == program; });
}

int CVoices::FindByName(const CString& name) const
{
    return FindFirst([&name](const tagVoice& voice) { return NameIs(voice, name); });
}

int CVoices::FindByNameAndInstrIndex(const CString& name, int program) const
{
    return FindFirst(
        [&name, program](const tagVoice& voice) { return voice.nProgram == program && NameIs(voice, name); });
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
