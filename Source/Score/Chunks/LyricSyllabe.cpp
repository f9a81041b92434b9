#include "Score/Chunks/LyricSyllabe.h"

#include "Score/Records/ENFNumbers.h"

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

constexpr uint8_t kEmptyMarker = 1;

} // namespace

CLyricSyllabe::CLyricSyllabe(const CString& text, char separator, int line)
    : m_strText(text), m_cSeparator(separator), m_nLine(line), m_bEmpty(text.IsEmpty())
{
}

bool CLyricSyllabe::JoinWith(const CLyricSyllabe& other)
{
    if (m_bEmpty) {
        if (other.m_bEmpty)
            return false;
        *this = other;
        return true;
    }
    if (!other.m_bEmpty) {
        m_strText += other.m_strText;
        m_cSeparator = other.m_cSeparator;
    }
    return true;
}

CString CLyricSyllabe::GetDescription() const
{
    // The line end is added after formatting, which would turn it into "\n\n".
    CString description;
    if (m_bEmpty)
        description.Format("\t%i: ---- empty lyric line", m_nLine);
    else
        description.Format("\t%i: \"%s\"\t '%c'", m_nLine, m_strText.GetString(), m_cSeparator);
    description += "\r\n";
    return description;
}

void CLyricSyllabe::SaveSelf(CENFSaver& saver) const
{
    PutENFNumber<uint8_t>(saver, m_bEmpty ? kEmptyMarker : 0);
    if (m_bEmpty)
        return;
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nLine));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_cSeparator));
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF_8);
}

void CLyricSyllabe::LoadSelf(CENFLoader& loader)
{
    if (GetENFNumber<uint8_t>(loader) == kEmptyMarker) {
        m_bEmpty = true;
        return;
    }
    m_nLine = GetENFNumber<uint8_t>(loader);
    m_cSeparator = static_cast<char>(GetENFNumber<uint8_t>(loader));
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_bEmpty = false;
}

void CLyricSyllabe::SaveLines(CENFSaver& saver, const std::vector<CLyricSyllabe>& lines)
{
    const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(kMaxLines));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(count));
    for (std::size_t line = 0; line < count; ++line)
        lines[line].SaveSelf(saver);
}

void CLyricSyllabe::LoadLines(CENFLoader& loader, std::vector<CLyricSyllabe>& lines)
{
    lines.resize(GetENFNumber<uint8_t>(loader));
    for (CLyricSyllabe& syllable : lines)
        syllable.LoadSelf(loader);
}

bool CLyricSyllabe::operator==(const CLyricSyllabe& other) const
{
    return m_strText == other.m_strText && m_cSeparator == other.m_cSeparator && m_nWidth == other.m_nWidth &&
           m_nLine == other.m_nLine && m_bEmpty == other.m_bEmpty;
}

} // namespace qn
