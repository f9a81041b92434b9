#include "Score/Settings/Voices.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"
#include "IO/ENFSaver.h"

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

} // namespace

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
