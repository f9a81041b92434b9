#include "Score/Pagging/PageInfoManager.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/GProperties.h"

#include <QString>

#include <cstdint>
#include <string>

namespace qn {

namespace {

// The paper type and orientation a new part is laid out on: the
// application's settings 50 and 51 (Letter, portrait without settings).
constexpr unsigned int kPageTypeSetting = 50;
constexpr unsigned int kOrientationSetting = 51;

int ApplicationPageType()
{
    return CGProperties::GetInt(kPageTypeSetting, 0);
}

int ApplicationOrientation()
{
    return CGProperties::GetInt(kOrientationSetting, 0);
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

CPageInfo CPageInfoManager::GetPageTemplate(int page) const
{
    switch (m_nMode) {
    case 0:
        if (m_recognizedPages.empty())
            return CPageInfo();
        if (page >= 0 && page < static_cast<int>(m_recognizedPages.size()))
            return m_recognizedPages[static_cast<std::size_t>(page)];
        return m_recognizedPages.back();
    case 1: return m_positions[kPageLooseLeaf];
    case 2: return m_positions[page == 0 ? kPageHeader : kPageLooseLeaf];
    case 3: return m_positions[page % 2 == 0 ? kPageLeft : kPageRight];
    case 4:
        if (page == 0)
            return m_positions[kPageHeader];
        return m_positions[page % 2 != 0 ? kPageLeft : kPageRight];
    case 5: {
        if (m_recognizedPages.empty())
            return CPageInfo();
        CPageInfo info = page >= 0 && page < static_cast<int>(m_recognizedPages.size())
                             ? m_recognizedPages[static_cast<std::size_t>(page)]
                             : m_recognizedPages.back();
        const int shortSide = StandardPaperShortSide(m_nPaper);
        const int longSide = StandardPaperLongSide(m_nPaper);
        if (m_nOrientation == 1) {
            info.UnifyCenterH(shortSide);
            info.UnifyCenterW(longSide);
        } else {
            info.UnifyCenterW(shortSide);
            info.UnifyCenterH(longSide);
        }
        info.SetValues(m_nPaper, m_nOrientation);
        info.MakeFitToPage();
        return info;
    }
    default: return CPageInfo();
    }
}

CPageInfo CPageInfoManager::GetNextPageTemplate()
{
    return GetPageTemplate(m_nPageCounter++);
}

void CPageInfoManager::AppendRecognizedPageInfo(CPageInfo info)
{
    info.m_name = QString::asprintf("Recognized page %i", static_cast<int>(m_recognizedPages.size()) + 1)
                      .toStdString();
    m_recognizedPages.push_back(std::move(info));
}

CPageInfo CPageInfoManager::GetLastRecognizedPageInfo() const
{
    return m_recognizedPages.empty() ? CPageInfo() : m_recognizedPages.back();
}

void CPageInfoManager::SetAt(int index, CPageInfo& info)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(m_recognizedPages.size())) {
        m_recognizedPages.push_back(info);
        return;
    }
    CPageInfo& element = m_recognizedPages[static_cast<std::size_t>(index)];
    element = info;
    if (element.m_name.empty())
        element.m_name = std::to_string(index + 1);
}

int CPageInfoManager::Find(const CPageInfo& info) const
{
    for (std::size_t i = 0; i < m_recognizedPages.size(); ++i)
        if (m_recognizedPages[i] == info)
            return static_cast<int>(i);
    return -1;
}

CPageInfo* CPageInfoManager::RecognizedPageFor(int page)
{
    if (m_recognizedPages.empty() || page < 0)
        return nullptr;
    while (static_cast<int>(m_recognizedPages.size()) <= page) {
        const CPageInfo last = m_recognizedPages.back();
        m_recognizedPages.push_back(last);
    }
    return &m_recognizedPages[static_cast<std::size_t>(page)];
}

void CPageInfoManager::PrepareRecognitionPages(int page)
{
    RecognizedPageFor(page);
}

void CPageInfoManager::Set_FitToPageTopMarginPos_delta(int page, int delta)
{
    if (CPageInfo* info = RecognizedPageFor(page))
        info->m_nTopDelta += delta;
}

void CPageInfoManager::Set_FitToPageBottomMarginPos_delta(int page, int delta)
{
    if (CPageInfo* info = RecognizedPageFor(page))
        info->m_nBottomDelta += delta;
}

void CPageInfoManager::Set_FitToPageLeftMarginPos_delta(int page, int delta)
{
    if (CPageInfo* info = RecognizedPageFor(page))
        info->m_nLeftDelta += delta;
}

void CPageInfoManager::Set_FitToPageRightMarginPos_delta(int page, int delta)
{
    if (CPageInfo* info = RecognizedPageFor(page))
        info->m_nRightDelta += delta;
}

void CPageInfoManager::AddDataFrom(const CPageInfoManager* other)
{
    if (other == nullptr || other == this) {
        if (other == this) {
            const std::vector<CPageInfo> copy = m_recognizedPages;
            m_recognizedPages.insert(m_recognizedPages.end(), copy.begin(), copy.end());
        }
        return;
    }
    m_recognizedPages.insert(m_recognizedPages.end(), other->m_recognizedPages.begin(),
                             other->m_recognizedPages.end());
}

void CPageInfoManager::Scale(int percent)
{
    for (CPageInfo& info : m_recognizedPages)
        info.Scale(percent);
    for (CPageInfo& info : m_positions)
        info.Scale(percent);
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
