#include "Score/Chunks/TextData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"

#include <algorithm>

namespace qn {

CTextData::CTextData() : m_lines(1) {}

CTextData::CTextData(const CString& text, int style) : m_lines(1, text), m_nStyle(style) {}

int CTextData::Column(int column, int line) const
{
    return std::clamp(column, 0, m_lines[static_cast<std::size_t>(line)].GetLength());
}

void CTextData::InsertCharacter(int column, int line, char c)
{
    if (!HasLine(line))
        return;
    m_lines[static_cast<std::size_t>(line)].Insert(Column(column, line), c);
}

void CTextData::DeleteCharacter(int column, int line)
{
    if (!HasLine(line))
        return;
    m_lines[static_cast<std::size_t>(line)].Delete(Column(column, line), 1);
}

void CTextData::DivideLine(int column, int line)
{
    if (!HasLine(line))
        return;
    const int at = Column(column, line);
    CString& text = m_lines[static_cast<std::size_t>(line)];
    CString rest = text.Mid(at);
    text = text.Left(at);
    m_lines.insert(m_lines.begin() + line + 1, rest);
}

void CTextData::JoinLines(int line)
{
    if (!HasLine(line) || !HasLine(line + 1))
        return;
    m_lines[static_cast<std::size_t>(line)] += m_lines[static_cast<std::size_t>(line) + 1];
    m_lines.erase(m_lines.begin() + line + 1);
}

void CTextData::AddLine(const CString& text)
{
    m_lines.push_back(text);
}

bool CTextData::IsEmpty() const
{
    return std::all_of(m_lines.begin(), m_lines.end(), [](const CString& line) { return line.IsEmpty(); });
}

CString CTextData::GetLine(int line) const
{
    return HasLine(line) ? m_lines[static_cast<std::size_t>(line)] : CString();
}

void CTextData::SaveSelf(CENFSaver& saver) const
{
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nStyle));
    // The line count has 16 bits: more lines would write a count that
    // reads back as another record.  The bytes stay readable (the first
    // 65535 lines) and the save fails.
    std::size_t count = m_lines.size();
    if (count > 0xFFFF) {
        saver.MarkFailed();
        count = 0xFFFF;
    }
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        saver.AddStringMFC(m_lines[i], CEncodingConversion::UTF_8);
}

void CTextData::LoadSelf(CENFLoader& loader)
{
    m_nStyle = GetENFNumber<uint16_t>(loader);
    const int count = GetENFNumber<uint16_t>(loader);
    // Every line is read inside the record: a count the record cannot hold
    // is damage, reported by the reader before the vector grows much.
    std::vector<CString> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(loader.GetStringMFC(CEncodingConversion::UTF_8));
    m_lines = std::move(lines);
}

bool CTextData::operator==(const CTextData& other) const
{
    return m_nStyle == other.m_nStyle && m_lines == other.m_lines;
}

} // namespace qn
