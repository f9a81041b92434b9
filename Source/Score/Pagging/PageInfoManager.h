// The page templates of a part: four positional templates (0 loose-leaf
// page, 1 header page, 2 left page, 3 right page), the templates of the
// part's scanned pages, and the template mode that chooses among them.
//
// Block inside the part's record (numbers big-endian): mode, paper and
// orientation (2 bytes each), the four positional templates, the number of
// scanned-page templates (4 bytes) and those templates (PageInfo.h).
#pragma once

#include "Score/Pagging/PageInfo.h"

#include <array>
#include <vector>

namespace qn {

class CENFLoader;
class CENFSaver;

enum PagePosition
{
    kPageLooseLeaf = 0,
    kPageHeader = 1,
    kPageLeft = 2,
    kPageRight = 3
};

class CPageInfoManager
{
public:
    // Four new templates, no scanned pages, then SetDefault.
    CPageInfoManager();

    // Mode 1 (loose leaf); the positional templates from the default page
    // setups for the user's page type and orientation.
    void SetDefault();

    CPageInfo& GetPageAtPosition(PagePosition position) { return m_positions[position]; }
    const CPageInfo& GetPageAtPosition(PagePosition position) const { return m_positions[position]; }
    // Copies the template into the position, which it then names.
    void SetPageAtPosition(PagePosition position, const CPageInfo& info);

    void Save(CENFSaver& saver) const;
    // Reads the block; the scanned-page list takes the stored count.
    void Load(CENFLoader& loader);

    bool operator==(const CPageInfoManager& other) const;
    bool operator!=(const CPageInfoManager& other) const { return !(*this == other); }

    std::vector<CPageInfo> m_recognizedPages;
    std::array<CPageInfo, 4> m_positions;
    int m_nPageCounter = 0;
    int m_nMode = 1;
    int m_nPaper = 0;        // of mode 5: 0 Letter, 1 A4, 2 Legal
    int m_nOrientation = 0;  // of mode 5: 0 portrait, 1 landscape
};

} // namespace qn
