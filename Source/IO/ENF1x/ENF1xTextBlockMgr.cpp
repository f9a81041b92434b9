#include "IO/ENF1x/ENF1xTextBlockMgr.h"

#include "Score/Records/ENFLoader.h"

#include <string>

namespace qn {

namespace {

constexpr int kTextStart = 6;
constexpr int kFirstFlag = 5;
constexpr unsigned char kSyllableEnd = 4;
constexpr int kLastVersionWithShiftedStyles = 297;
constexpr int kStandardStylesSkipped = 3;

// The separator of a syllable flag and what an empty syllable becomes.
struct SyllableKind
{
    int flag;
    char separator;
    const char* empty;
};
constexpr SyllableKind kSyllableKinds[] = {{0x0F, '_', "_"}, {0x0E, '-', ""}, {0x0C, '-', "-"}};

[[noreturn]] void Damaged(int at)
{
    throw new CENFException(CENFException::badArgument, at);
}

} // namespace

void CENF1xTextBlockMgr::Load(CENFLoader& reader, int length)
{
    if (length < 0)
        Damaged(static_cast<int>(reader.m_cursor));
    std::vector<unsigned char> data(static_cast<std::size_t>(length));
    if (length > 0)
        reader.LoadBuffer(reinterpret_cast<char*>(data.data()), length);
    m_data.swap(data);
}

unsigned char CENF1xTextBlockMgr::At(int index) const
{
    if (index < 0 || index >= GetSize())
        Damaged(index);
    return m_data[static_cast<std::size_t>(index)];
}

void CENF1xTextBlockMgr::Locate(int offset, int& start, int& style) const
{
    const int p = GetSize() - offset;
    if (offset <= 0 || p < 0 || p + 4 > GetSize())
        Damaged(offset);
    const auto back = static_cast<int16_t>(At(p) | (At(p + 1) << 8));
    style = static_cast<int16_t>(At(p + 2) | (At(p + 3) << 8));
    start = p - back;
    if (start < 0 || start + kTextStart > GetSize())
        Damaged(offset);
}

int CENF1xTextBlockMgr::GetText(unsigned short version, int offset, CString& text, int& style) const
{
    int start = 0;
    int stored = 0;
    Locate(offset, start, stored);
    std::string bytes;
    for (int i = start + kTextStart; At(i) != 0; ++i)
        bytes.push_back(static_cast<char>(At(i)));
    text = CString(bytes.c_str());
    style = stored;
    if (version <= kLastVersionWithShiftedStyles && style >= 2)
        style += kStandardStylesSkipped;
    return style;
}

void CENF1xTextBlockMgr::GetLyric(int offset, std::vector<CString>& syllables, std::vector<char>& separators) const
{
    int start = 0;
    int style = 0;
    Locate(offset, start, style);
    const int base = start + kFirstFlag;
    int flag = At(base);
    int i = 1;
    for (;;) {
        std::string syllable;
        while (At(base + i) != 0 && At(base + i) != kSyllableEnd) {
            syllable.push_back(static_cast<char>(At(base + i)));
            ++i;
        }
        char separator = ' ';
        for (const SyllableKind& kind : kSyllableKinds) {
            if ((flag & 0x0F) == kind.flag) {
                separator = kind.separator;
                if (syllable.empty())
                    syllable = kind.empty;
                break;
            }
        }
        separators.push_back(separator);
        syllables.emplace_back(syllable.c_str());
        if (At(base + i) == 0)
            return;
        flag = At(base + i + 1);
        i += 2;
    }
}

} // namespace qn
