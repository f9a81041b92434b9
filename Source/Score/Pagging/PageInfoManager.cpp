#include "Score/Pagging/PageInfoManager.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"
#include "IO/ENFSaver.h"

#include <cstdint>

namespace qn {

namespace {

// The paper type and orientation a new part is laid out on.  They are the
// application's settings 50 and 51, whose declared defaults (Letter,
// portrait) apply while the application holds no properties.
int ApplicationPageType()
{
    return 0;
}

int ApplicationOrientation()
{
    return 0;
}

// The smallest stored scanned-page template: width, height, four 2-byte
// margins, paper, orientation, an empty string and the page position.
constexpr long long kSmallestTemplateBytes = 4 + 4 + 4 * 2 + 1 + 1 + 2 + 1;

} // namespace

CPageInfoManager::CPageInfoManager()
{
    SetDefault();
}

void CPageInfoManager::SetDefault()
{
    m_nMode = 1;
    m_nPaper = ApplicationPageType();
    m_nOrientation = ApplicationOrientation();
    int row = 4;
    if (m_nOrientation == 1)
        row = 16;
    else if (m_nOrientation != 0)
        return;
    if (m_nPaper == 1)
        row -= 4;
    else if (m_nPaper == 2)
        row += 4;
    else if (m_nPaper != 0)
        return;
    m_positions[kPageHeader].LoadFromResources(row);
    m_positions[kPageLooseLeaf].LoadFromResources(row + 1);
    m_positions[kPageLeft].LoadFromResources(row + 2);
    m_positions[kPageRight].LoadFromResources(row + 3);
}

void CPageInfoManager::SetPageAtPosition(PagePosition position, const CPageInfo& info)
{
    m_positions[position] = info;
    m_positions[position].m_nPagePosition = position;
}

void CPageInfoManager::Save(CENFSaver& saver) const
{
    for (int value : {m_nMode, m_nPaper, m_nOrientation})
        PutENFNumber<int16_t>(saver, static_cast<int16_t>(value));
    for (const CPageInfo& info : m_positions)
        info.Save(saver, true);
    PutENFNumber<int32_t>(saver, static_cast<int32_t>(m_recognizedPages.size()));
    for (const CPageInfo& info : m_recognizedPages)
        info.Save(saver, true);
}

void CPageInfoManager::Load(CENFLoader& loader)
{
    m_nMode = GetENFNumber<int16_t>(loader);
    m_nPaper = GetENFNumber<int16_t>(loader);
    m_nOrientation = GetENFNumber<int16_t>(loader);
    for (CPageInfo& info : m_positions)
        info.Load(loader, true);
    const long long countAt = loader.m_cursor;
    const int32_t count = GetENFNumber<int32_t>(loader);
    // A count that the rest of the data cannot hold is damage, found before
    // the list grows.
    if (count < 0 || count > (loader.GetReadEnd() - loader.m_cursor) / kSmallestTemplateBytes)
        throw new CENFException(CENFException::truncated, countAt);
    m_recognizedPages.resize(static_cast<std::size_t>(count));
    for (CPageInfo& info : m_recognizedPages)
        info.Load(loader, true);
}

bool CPageInfoManager::operator==(const CPageInfoManager& other) const
{
    return m_recognizedPages == other.m_recognizedPages && m_positions == other.m_positions &&
           m_nMode == other.m_nMode && m_nPaper == other.m_nPaper && m_nOrientation == other.m_nOrientation;
}

} // namespace qn
