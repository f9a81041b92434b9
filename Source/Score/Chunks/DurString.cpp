#include "Score/Chunks/DurString.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/RestChunk.h"

#include <map>

namespace qn {

void CDurString::Add(const CDurationChunk* chunk)
{
    if (chunk == nullptr)
        return;
    Add(chunk->GetType() == CRestChunk::kType, chunk->GetUsableDuration(), chunk->GetUsableDots());
}

void CDurString::Add(bool rest, int value, int dots)
{
    // Computed in eight bits, as the text is compared byte by byte.
    const auto letter = static_cast<unsigned char>(64 + value);
    m_text += static_cast<char>(rest ? letter + ('a' - 'A') : letter);
    m_text += static_cast<char>('0' + dots);
}

namespace {

std::string Word(unsigned id)
{
    return std::string(CString::LoadString_(id).GetString());
}

// The name of the note value of a pair's first character: a breve note
// and a breve rest both read "double".
std::string ValueName(unsigned char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        return Word(letter + CDurString::kValueNameFirst - 'A');
    if (letter >= 'a' && letter <= 'z')
        return Word(letter + CDurString::kValueNameFirst - 'a');
    return {};
}

} // namespace

CString CDurString::GetShortDescription() const
{
    if (m_text.size() < 2)
        return CString();
    // std::string orders its keys byte by byte: notes (upper case) before
    // rests, longer values first, fewer dots first.
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i + 1 < m_text.size(); i += 2)
        ++counts[m_text.substr(i, 2)];
    std::string text;
    std::size_t index = 0;
    for (const auto& [key, count] : counts) {
        if (!text.empty())
            text += index + 1 == counts.size() ? " " + Word(kAndWord) + " " : ", ";
        ++index;
        const auto letter = static_cast<unsigned char>(key[0]);
        text += ValueName(letter) + " ";
        if (key[1] >= '1')
            text += Word(kDottedWord) + " ";
        const bool rest = letter >= 'a' && letter <= 'z';
        text += Word(rest ? (count == 1 ? kRestWord : kRestsWord) : (count == 1 ? kNoteWord : kNotesWord));
    }
    return CString(text);
}

namespace {

bool IsRestPair(char first)
{
    return first >= 'a' && first <= 'z';
}

} // namespace

int CDurString::GetNumBeginingRests() const
{
    int count = 0;
    for (std::size_t at = 0; at + 1 < m_text.size() && IsRestPair(m_text[at]); at += 2)
        ++count;
    return count;
}

int CDurString::GetNumEndingRests() const
{
    int count = 0;
    for (std::size_t pairs = m_text.size() / 2; pairs > 0 && IsRestPair(m_text[(pairs - 1) * 2]); --pairs)
        ++count;
    return count;
}

} // namespace qn
