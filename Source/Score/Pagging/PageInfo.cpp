#include "Score/Pagging/PageInfo.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"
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
        PutENFNumber<int32_t>(saver, value);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nPaper));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nOrientation));
    saver.AddString(m_name, CEncodingConversion::UTF_8);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nPagePosition));
    for (int value : {m_nTopDelta, m_nBottomDelta, m_nLeftDelta, m_nRightDelta})
        PutENFNumber<int32_t>(saver, value);
}

void CPageInfo::Load(CENFLoader& loader, bool inScoreFile)
{
    const bool narrow = inScoreFile && loader.m_version < kFirstVersionWithWideMargins;
    m_nWidth = GetENFNumber<int32_t>(loader);
    m_nHeight = GetENFNumber<int32_t>(loader);
    for (int* margin : {&m_nTop, &m_nBottom, &m_nLeft, &m_nRight})
        *margin = narrow ? GetENFNumber<uint16_t>(loader) : GetENFNumber<int32_t>(loader);
    m_nPaper = GetENFNumber<uint8_t>(loader);
    m_nOrientation = GetENFNumber<uint8_t>(loader);
    m_name = loader.GetString(CEncodingConversion::UTF_8);
    m_nPagePosition = GetENFNumber<uint8_t>(loader);
    if (narrow)
        return;
    m_nTopDelta = GetENFNumber<int32_t>(loader);
    m_nBottomDelta = GetENFNumber<int32_t>(loader);
    if (loader.m_version < kFirstVersionWithSideDeltas)
        return;
    m_nLeftDelta = GetENFNumber<int32_t>(loader);
    m_nRightDelta = GetENFNumber<int32_t>(loader);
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
