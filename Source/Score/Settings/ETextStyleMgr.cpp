#include "Score/Settings/ETextStyleMgr.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>

#include <cstring>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithRehearsalStyle = 586;
constexpr int kRehearsalStyle = 5;
// The smallest stored style: two empty strings without encoding bytes,
// twenty bytes of numbers, eight single bytes, eight bytes of colour and
// attributes.
constexpr long long kSmallestStyleBytes = 2 + 20 + 8 + 2 + 8;

struct StandardStyle
{
    unsigned int nameId;  // 0: the rehearsal-mark style, named by a translated text
    int height;
    int weight;
    int italic;
    int charSet;
    int colour;
    int attributes;
};

constexpr int kNotSet = -1;

constexpr StandardStyle kStandardStyles[CETextStyleMgr::kStandardStyles] = {
    {24580, -16, kNotSet, kNotSet, 1, kNotSet, kNotSet},  // "Default"
    {24581, -13, kNotSet, kNotSet, 1, 0xFF0000, kNotSet}, // "Lyric"
    {33209, -32, 700, 1, 1, 0, kNotSet},                  // " Title"
    {33208, -18, 700, 1, 1, 0, kNotSet},                  // " Composer"
    {33210, -12, 700, 1, 1, 0, kNotSet},                  // " Part names"
    {0, -16, 700, 0, 0, 0, 1},                            // " Rehearsal Marks"
};

void CopyText(char* field, std::size_t capacity, const QByteArray& text)
{
    std::memset(field, 0, capacity);
    std::memcpy(field, text.constData(), std::min(capacity - 1, static_cast<std::size_t>(text.size())));
}

void ApplyStandard(tagETextStyle& style, int index)
{
    const StandardStyle& standard = kStandardStyles[index];
    const QString name = standard.nameId != 0 ? GetMFCString(standard.nameId)
                                              : QCoreApplication::translate("QObject", " Rehearsal Marks");
    CopyText(style.name, sizeof style.name, name.toUtf8());
    style.font.lfHeight = standard.height;
    if (standard.weight != kNotSet)
        style.font.lfWeight = standard.weight;
    if (standard.italic != kNotSet)
        style.font.lfItalic = static_cast<unsigned char>(standard.italic);
    style.font.lfCharSet = static_cast<unsigned char>(standard.charSet);
    if (standard.colour != kNotSet)
        style.colour = static_cast<uint32_t>(standard.colour);
    if (standard.attributes != kNotSet)
        style.attributes = standard.attributes;
    CopyText(style.font.lfFaceName, sizeof style.font.lfFaceName, QByteArrayLiteral("Times New Roman"));
}

tagETextStyle ZeroStyle()
{
    tagETextStyle style;
    std::memset(&style, 0, sizeof style);
    return style;
}

void PutText(CENFSaver& saver, const char* field, std::size_t capacity)
{
    saver.AddString(field, static_cast<int>(strnlen(field, capacity)), CEncodingConversion::UTF_8);
}

void GetText(CENFLoader& loader, char* field, std::size_t capacity)
{
    std::memset(field, 0, capacity);
    loader.GetString(field, static_cast<int>(capacity), CEncodingConversion::UTF_8);
    field[capacity - 1] = '\0';
}

void WriteStyleRecord(CENFSaver& saver, const tagETextStyle& style)
{
    PutText(saver, style.name, sizeof style.name);
    for (int value : {style.font.lfHeight, style.font.lfWidth, style.font.lfEscapement, style.font.lfOrientation,
                      style.font.lfWeight})
        PutENFNumber<int32_t>(saver, value);
    for (unsigned char value : {style.font.lfItalic, style.font.lfUnderline, style.font.lfStrikeOut,
                                style.font.lfCharSet, style.font.lfOutPrecision, style.font.lfClipPrecision,
                                style.font.lfQuality, style.font.lfPitchAndFamily})
        PutENFNumber<uint8_t>(saver, value);
    PutText(saver, style.font.lfFaceName, sizeof style.font.lfFaceName);
    PutENFNumber<uint32_t>(saver, style.colour);
    PutENFNumber<int32_t>(saver, style.attributes);
}

void ReadStyleRecord(CENFLoader& loader, tagETextStyle& style)
{
    GetText(loader, style.name, sizeof style.name);
    for (int* value : {&style.font.lfHeight, &style.font.lfWidth, &style.font.lfEscapement,
                       &style.font.lfOrientation, &style.font.lfWeight})
        *value = GetENFNumber<int32_t>(loader);
    for (unsigned char* value : {&style.font.lfItalic, &style.font.lfUnderline, &style.font.lfStrikeOut,
                                 &style.font.lfCharSet, &style.font.lfOutPrecision, &style.font.lfClipPrecision,
                                 &style.font.lfQuality, &style.font.lfPitchAndFamily})
        *value = GetENFNumber<uint8_t>(loader);
    GetText(loader, style.font.lfFaceName, sizeof style.font.lfFaceName);
    style.colour = GetENFNumber<uint32_t>(loader);
    style.attributes = GetENFNumber<int32_t>(loader);
}

} // namespace

CETextStyleMgr::CETextStyleMgr() : m_styles(kStandardStyles, ZeroStyle())
{
    SetupDefaults();
}

void CETextStyleMgr::SetupDefaults()
{
    for (int i = 0; i < kStandardStyles && i < GetSize(); ++i)
        ApplyStandard(m_styles[static_cast<std::size_t>(i)], i);
}

const tagETextStyle& CETextStyleMgr::GetAt(int index) const
{
    // A file may store an empty table: texts then read a zero style.
    static const tagETextStyle kNoStyle = ZeroStyle();
    if (m_styles.empty())
        return kNoStyle;
    return m_styles[index >= 0 && index < GetSize() ? static_cast<std::size_t>(index) : 0];
}

tagETextStyle& CETextStyleMgr::GetAt(int index)
{
    if (m_styles.empty())
        m_styles.push_back(ZeroStyle());
    return m_styles[index >= 0 && index < GetSize() ? static_cast<std::size_t>(index) : 0];
}

void CETextStyleMgr::Save(CENFSaver& saver) const
{
    PutENFNumber<int32_t>(saver, static_cast<int32_t>(m_styles.size()));
    for (const tagETextStyle& style : m_styles)
        WriteStyleRecord(saver, style);
}

void CETextStyleMgr::Load(CENFLoader& loader)
{
    const long long countAt = loader.m_cursor;
    const int32_t count = GetENFNumber<int32_t>(loader);
    if (count < 0 || count > (loader.GetReadEnd() - loader.m_cursor) / kSmallestStyleBytes)
        throw new CENFException(count < 0 ? CENFException::badArgument : CENFException::truncated, countAt);
    // Read into a copy so that damage leaves the table as it was.
    std::vector<tagETextStyle> styles = m_styles;
    styles.resize(static_cast<std::size_t>(count), ZeroStyle());
    for (tagETextStyle& style : styles)
        ReadStyleRecord(loader, style);
    if (loader.m_version < kFirstVersionWithRehearsalStyle) {
        tagETextStyle rehearsal = ZeroStyle();
        ApplyStandard(rehearsal, kRehearsalStyle);
        if (styles.size() < static_cast<std::size_t>(kStandardStyles)) {
            styles.resize(kStandardStyles, ZeroStyle());
            styles[kRehearsalStyle] = rehearsal;
        } else {
            styles.insert(styles.begin() + kRehearsalStyle, rehearsal);
        }
    }
    m_styles = std::move(styles);
}

bool SameTextStyle(const tagETextStyle& a, const tagETextStyle& b)
{
    return a.colour == b.colour && a.attributes == b.attributes && a.font.lfHeight == b.font.lfHeight &&
           a.font.lfWidth == b.font.lfWidth && a.font.lfItalic == b.font.lfItalic &&
           a.font.lfUnderline == b.font.lfUnderline && std::strncmp(a.name, b.name, sizeof a.name) == 0 &&
           std::strncmp(a.font.lfFaceName, b.font.lfFaceName, sizeof a.font.lfFaceName) == 0;
}

int CETextStyleMgr::Find(const tagETextStyle& style) const
{
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        if (SameTextStyle(m_styles[i], style))
            return static_cast<int>(i);
    return -1;
}

int CETextStyleMgr::Find(const CETextStyleMgr* other, int index) const
{
    if (other == nullptr)
        return -1;
    return Find(other->GetAt(index));
}

int CETextStyleMgr::AddTextStyleExt(const CETextStyleMgr* other, int index)
{
    if (other == nullptr)
        return -1;
    const tagETextStyle style = other->GetAt(index);
    const int found = Find(style);
    return found >= 0 ? found : Add(style);
}

void CETextStyleMgr::LoadStyle(CENFLoader& loader, int index)
{
    // Read into a copy so that a record cut short leaves the entry as it was.
    tagETextStyle style = GetAt(index);
    ReadStyleRecord(loader, style);
    GetAt(index) = style;
}

void CETextStyleMgr::SaveStyle(CENFSaver& saver, int index) const
{
    WriteStyleRecord(saver, GetAt(index));
}

int CETextStyleMgr::FindRecogStyle(int size, bool italic) const
{
    for (std::size_t i = kStandardStyles; i < m_styles.size(); ++i)
        if (static_cast<long long>(m_styles[i].font.lfHeight) == -static_cast<long long>(size) &&
            (m_styles[i].font.lfItalic != 0) == italic)
            return static_cast<int>(i);
    return -1;
}

int CETextStyleMgr::AddRecogStyle(int size, bool italic)
{
    tagETextStyle style = GetAt(0);
    style.font.lfHeight = -size;
    style.font.lfItalic = italic ? 1 : 0;
    CopyText(style.name, sizeof style.name, QByteArray("Recognition ") + QByteArray::number(size));
    m_styles.push_back(style);
    return GetSize() - 1;
}

void CETextStyleMgr::AddNonExistTextStyles(const CETextStyleMgr* other, std::multimap<int, int>* map)
{
    if (other == nullptr)
        return;
    for (int i = 0; i < other->GetSize(); ++i) {
        const tagETextStyle style = other->m_styles[static_cast<std::size_t>(i)];
        int j = Find(style);
        if (j < 0) {
            m_styles.push_back(style);
            j = GetSize() - 1;
        }
        if (map != nullptr)
            map->emplace(i, j);
    }
}

int CETextStyleMgr::Add(const tagETextStyle& style)
{
    m_styles.push_back(style);
    return GetSize() - 1;
}

void CETextStyleMgr::KeepFirst(int count)
{
    if (count >= 0 && count < GetSize())
        m_styles.resize(static_cast<std::size_t>(count));
}

bool CETextStyleMgr::operator==(const CETextStyleMgr& other) const
{
    if (m_styles.size() != other.m_styles.size())
        return false;
    return m_styles.empty() ||
           std::memcmp(m_styles.data(), other.m_styles.data(), m_styles.size() * sizeof(tagETextStyle)) == 0;
}

void CETextStyleMgr::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_styles.erase(m_styles.begin() + index);
}

} // namespace qn
