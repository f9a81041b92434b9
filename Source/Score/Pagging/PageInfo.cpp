#include "Score/Pagging/PageInfo.h"

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"
#include "UIResources/StringTable.h"

#include <cstdint>
#include <iterator>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithWideMargins = 518;
constexpr unsigned short kFirstVersionWithSideDeltas = 578;

// The default page setups: width, height, top, bottom, left, right, paper,
// orientation, variant (the string of the row's name).
struct DefaultPageSetup
{
    int width, height, top, bottom, left, right, paper, orientation, variant;
};

constexpr DefaultPageSetup kDefaultPageSetups[] = {
    {75600, 106920, 22860, 6858, 6858, 6858, 1, 0, 0},   {75600, 106920, 6858, 6858, 6858, 6858, 1, 0, 1},
    {75600, 106920, 6858, 6858, 6858, 13716, 1, 0, 2},   {75600, 106920, 6858, 6858, 13716, 6858, 1, 0, 3},
    {77724, 100584, 22860, 6858, 6858, 6858, 0, 0, 0},   {77724, 100584, 6858, 6858, 6858, 6858, 0, 0, 1},
    {77724, 100584, 6858, 6858, 6858, 13716, 0, 0, 2},   {77724, 100584, 6858, 6858, 13716, 6858, 0, 0, 3},
    {77724, 128016, 22860, 6858, 6858, 6858, 2, 0, 0},   {77724, 128016, 6858, 6858, 6858, 6858, 2, 0, 1},
    {77724, 128016, 6858, 6858, 13716, 6858, 2, 0, 2},   {77724, 128016, 6858, 6858, 6858, 13716, 2, 0, 3},
    {106920, 75600, 22860, 6858, 6858, 6858, 1, 1, 0},   {106920, 75600, 6858, 6858, 6858, 6858, 1, 1, 1},
    {106920, 75600, 6858, 6858, 6858, 13716, 1, 1, 2},   {106920, 75600, 6858, 6858, 13716, 6858, 1, 1, 3},
    {100584, 77724, 22860, 6858, 6858, 6858, 0, 1, 0},   {100584, 77724, 6858, 6858, 6858, 6858, 0, 1, 1},
    {100584, 77724, 6858, 6858, 6858, 13716, 0, 1, 2},   {100584, 77724, 6858, 6858, 13716, 6858, 0, 1, 3},
    {128016, 77724, 22860, 6858, 6858, 6858, 2, 1, 0},   {128016, 77724, 6858, 6858, 6858, 6858, 2, 1, 1},
    {128016, 77724, 6858, 6858, 13716, 6858, 2, 1, 2},   {128016, 77724, 6858, 6858, 6858, 13716, 2, 1, 3},
};

// "Default Header Page", "Default Centered", "Default Left", "Default Right".
constexpr unsigned int kFirstVariantName = 46028;

void PutInt(CENFSaver& saver, int value, int size)
{
    if (size == 1) {
        uint8_t v = static_cast<uint8_t>(value);
        saver.AddNumber(reinterpret_cast<char*>(&v), 1);
    } else {
        int32_t v = value;
        saver.AddNumber(reinterpret_cast<char*>(&v), 4);
    }
}

int GetInt32(CENFLoader& loader)
{
    int32_t v = 0;
    loader.GetNumber(reinterpret_cast<char*>(&v), 4);
    return v;
}

int GetUInt16(CENFLoader& loader)
{
    uint16_t v = 0;
    loader.GetNumber(reinterpret_cast<char*>(&v), 2);
    return v;
}

int GetUInt8(CENFLoader& loader)
{
    uint8_t v = 0;
    loader.GetNumber(reinterpret_cast<char*>(&v), 1);
    return v;
}

} // namespace

void CPageInfo::SetDefault()
{
    const CPageInfo fresh;
    m_nWidth = fresh.m_nWidth;
    m_nHeight = fresh.m_nHeight;
    m_nTop = fresh.m_nTop;
    m_nBottom = fresh.m_nBottom;
    m_nLeft = fresh.m_nLeft;
    m_nRight = fresh.m_nRight;
    m_nPaper = fresh.m_nPaper;
    m_nOrientation = fresh.m_nOrientation;
    m_nPagePosition = fresh.m_nPagePosition;
}

void CPageInfo::LoadFromResources(int row)
{
    if (row < 0 || row >= static_cast<int>(std::size(kDefaultPageSetups)))
        return;
    const DefaultPageSetup& setup = kDefaultPageSetups[row];
    m_nWidth = setup.width;
    m_nHeight = setup.height;
    m_nTop = setup.top;
    m_nBottom = setup.bottom;
    m_nLeft = setup.left;
    m_nRight = setup.right;
    m_nPaper = setup.paper;
    m_nOrientation = setup.orientation;
    m_name = GetMFCString(kFirstVariantName + static_cast<unsigned int>(setup.variant)).toUtf8().toStdString();
}

void CPageInfo::Save(CENFSaver& saver, bool) const
{
    for (int value : {m_nWidth, m_nHeight, m_nTop, m_nBottom, m_nLeft, m_nRight})
        PutInt(saver, value, 4);
    PutInt(saver, m_nPaper, 1);
    PutInt(saver, m_nOrientation, 1);
    saver.AddString(m_name, CEncodingConversion::UTF_8);
    PutInt(saver, m_nPagePosition, 1);
    for (int value : {m_nTopDelta, m_nBottomDelta, m_nLeftDelta, m_nRightDelta})
        PutInt(saver, value, 4);
}

void CPageInfo::Load(CENFLoader& loader, bool inScoreFile)
{
    const bool narrow = inScoreFile && loader.m_version < kFirstVersionWithWideMargins;
    m_nWidth = GetInt32(loader);
    m_nHeight = GetInt32(loader);
    for (int* margin : {&m_nTop, &m_nBottom, &m_nLeft, &m_nRight})
        *margin = narrow ? GetUInt16(loader) : GetInt32(loader);
    m_nPaper = GetUInt8(loader);
    m_nOrientation = GetUInt8(loader);
    m_name = loader.GetString(CEncodingConversion::UTF_8);
    m_nPagePosition = GetUInt8(loader);
    if (narrow)
        return;
    m_nTopDelta = GetInt32(loader);
    m_nBottomDelta = GetInt32(loader);
    if (loader.m_version < kFirstVersionWithSideDeltas)
        return;
    m_nLeftDelta = GetInt32(loader);
    m_nRightDelta = GetInt32(loader);
}

bool CPageInfo::operator==(const CPageInfo& other) const
{
    return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_nTop == other.m_nTop &&
           m_nBottom == other.m_nBottom && m_nLeft == other.m_nLeft && m_nRight == other.m_nRight &&
           m_nTopDelta == other.m_nTopDelta && m_nBottomDelta == other.m_nBottomDelta &&
           m_nLeftDelta == other.m_nLeftDelta && m_nRightDelta == other.m_nRightDelta &&
           m_nPaper == other.m_nPaper && m_nOrientation == other.m_nOrientation && m_name == other.m_name;
}

} // namespace qn
