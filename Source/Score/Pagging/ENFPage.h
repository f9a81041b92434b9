// One laid-out page of a part: a copy of the page template it was made
// from, the laid-out lines placed on it from top to bottom and the heights
// reserved at its top for the title and the composer line.  Pagination
// makes the pages (CSystemManager::ArrangeToPages) and offers each finished
// line to the current page (AddSystem); the page decides by height and page
// breaks and owns the lines it takes.  Nothing of it is saved.
//
// So far the least of it: what pagination needs and the plain queries.
// Drawing, hit tests, the layout passes and the recorded edits come later.
#pragma once

#include "Score/Pagging/PageInfo.h"

#include <memory>
#include <vector>

namespace qn {

class CENFStaff;
class CENFSystem;
class CMeasure;
class CPart;
class CSystem;

class CENFPage
{
public:
    // An empty page; `pageIndex` is its place in the part (0 for the
    // first).  No room for the title or the composer line yet.
    CENFPage(const CPageInfo& pageTemplate, int pageIndex, CPart* part);
    // Destroys the lines (and their laid-out staves).
    ~CENFPage();
    CENFPage(const CENFPage&) = delete;
    CENFPage& operator=(const CENFPage&) = delete;

    // Offers a finished line: the page fits the line to its inside width
    // and builds its staves, then refuses it (false; the caller keeps the
    // line) when the page already holds lines and the line does not fit
    // under them or begins with a page break.  Otherwise the page takes
    // it (true): an empty page takes any line, compressing one taller than
    // the inside height.
    bool AddSystem(CENFSystem* line);
    // The page becomes as high as its first line with the title, composer
    // and margins (the single page of the long view); nothing without lines.
    void SetHeightToSystemHeight();

    const CPageInfo& GetPageInfo() const { return m_pageTemplate; }
    void GetDimensions(int& width, int& height) const;
    // Width less the left and right margin; height less top and bottom.
    int GetInsideWidth() const;
    int GetInsideHeight() const;
    // The height taken by the lines.
    int GetUsedHeight() const { return m_nUsedHeight; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    void SetTitleHeight(int height) { m_nTitleHeight = height; }
    int GetComposerHeight() const { return m_nComposerHeight; }
    void SetComposerHeight(int height) { m_nComposerHeight = height; }

    // The page's place in its part.
    int GetPageIndex() const { return m_nPageIndex; }
    CPart* GetPart() const { return m_pPart; }
    // The page's place in the score's list of all pages (-1 until the
    // score numbers it).
    int GetPageNumber() const { return m_nPageNumber; }
    void SetPageNumber(int number) { m_nPageNumber = number; }

    int GetNumOfSystems() const { return static_cast<int>(m_lines.size()); }
    // The line at the index, or null.
    CENFSystem* GetENFSystem(int index) const;
    // The line that shows the system, or null.
    CENFSystem* FindSystem(const CSystem* system) const;
    // The first laid-out staff of the page that holds the measure, or null.
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;

private:
    CPageInfo m_pageTemplate;
    std::vector<std::unique_ptr<CENFSystem>> m_lines;
    int m_nUsedHeight = 0;
    int m_nPageIndex = 0;
    CPart* m_pPart = nullptr;
    int m_nTitleHeight = 0;
    int m_nComposerHeight = 0;
    int m_nPageNumber = -1;
};

} // namespace qn
