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

    // The template of page n (from 0) by the mode: 0 the scanned page's (the
    // last one's past the end), 1 loose leaf, 2 with a header page, 3 facing,
    // 4 facing with a header page, 5 the scanned page's centred on the
    // standard page of the manager's paper.  Without scanned pages, and in
    // any other mode, a new template.
    CPageInfo GetPageTemplate(int page) const;
    // The template of the page counter, which then moves on.
    CPageInfo GetNextPageTemplate();
    void ResetPageTemplateCounter() { m_nPageCounter = 0; }

    // Appends a scanned page's template named "Recognized page n".
    void AppendRecognizedPageInfo(CPageInfo info);
    // The last scanned page's template; a new template when there is none.
    CPageInfo GetLastRecognizedPageInfo() const;
    // Replaces scanned-page template index (naming it index + 1 when its name
    // is empty) or, at or past the end, appends the template as it is.
    void SetAt(int index, CPageInfo& info);
    // The index of the first scanned-page template equal to info, or -1.
    int Find(const CPageInfo& info) const;
    // Makes scanned-page template page exist by copying the last one; nothing
    // without scanned pages.
    void PrepareRecognitionPages(int page);
    // Adds delta to one fit-to-page correction of scanned page page (made as
    // above); nothing without scanned pages.
    void Set_FitToPageTopMarginPos_delta(int page, int delta);
    void Set_FitToPageBottomMarginPos_delta(int page, int delta);
    void Set_FitToPageLeftMarginPos_delta(int page, int delta);
    void Set_FitToPageRightMarginPos_delta(int page, int delta);
    // Appends copies of the other manager's scanned-page templates.
    void AddDataFrom(const CPageInfoManager* other);
    // Scales every template.
    void Scale(int percent);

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

private:
    // Scanned-page template page, made by copying the last one; null
    // without scanned pages.
    CPageInfo* RecognizedPageFor(int page);
};

} // namespace qn
