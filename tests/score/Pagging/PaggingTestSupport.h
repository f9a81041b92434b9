// Helpers of the layout tests: a document with an empty score to which
// tests add parts of one staff with systems of given widths, on loose-leaf
// pages of one template.
#pragma once

#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace qn::test {

// The layout of a part: the number of systems on each line, lines of a
// page separated by spaces, pages by " | ", an empty page as "-".
inline std::string Layout(const CPart& part)
{
    std::string text;
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        if (p > 0)
            text += " | ";
        const CENFPage* page = part.GetPage(p);
        if (page->GetNumOfSystems() == 0)
            text += "-";
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            if (l > 0)
                text += " ";
            text += std::to_string(page->GetENFSystem(l)->GetNumOfSystems());
        }
    }
    return text;
}

// A line of one ordinary staff with the measure defaults: top and bottom
// distance 2286 each, a five-line staff of line distance 609.
constexpr int kLineHeight = 2286 + 2286 + 4 * 609;  // 7008

// Usable width `width` - 2000; inside height three lines exactly unless
// given; margins 1000.
inline CPageInfo TestTemplate(int width = 12000, int insideHeight = 3 * kLineHeight)
{
    CPageInfo info;
    info.m_nWidth = width;
    info.m_nLeft = 1000;
    info.m_nRight = 1000;
    info.m_nTop = 1000;
    info.m_nBottom = 1000;
    info.m_nHeight = insideHeight + 2000;
    return info;
}

class LayoutScore
{
public:
    LayoutScore()
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
    }

    CScore& score() { return *doc.GetScore(); }

    // A part of one staff with systems of the widths (none for an empty
    // list), on loose-leaf pages of the template, added to the score.
    CPart* AddPart(const std::vector<int>& widths, const CPageInfo& pageTemplate = TestTemplate())
    {
        auto* part = new CPart(doc.GetIdGenerator().GetNewID());
        if (widths.empty()) {
            part->CreatePart(&score(), doc.GetIdGenerator().GetNewID(), 0, 0, 0, 0);
        } else {
            part->CreatePart(&score());
            CSystemManager& manager = *part->GetSystemManager();
            manager.GetFirstSystem()->SetFavouriteWidth(widths[0]);
            for (std::size_t i = 1; i < widths.size(); ++i)
                manager.InsertNewSystem(static_cast<unsigned long>(i), widths[i], kBarlineSingle);
        }
        CPageInfoManager templates;
        templates.m_nMode = 1;
        templates.SetPageAtPosition(kPageLooseLeaf, pageTemplate);
        part->SetPageTemplatesDirect(templates);
        score().AddPart(part);
        return part;
    }

    // A staff of the kind inserted at the index, shown in every system (a
    // new staff's measures are hidden).
    static CStaff* AddShownStaff(CPart& part, STAFF_TYPE kind, unsigned long index)
    {
        CSystemManager& manager = *part.GetSystemManager();
        CStaff* staff = manager.InsertNewStaff(nullptr, kind, index);
        for (unsigned long s = 0; s < manager.GetNumOfSystems(); ++s)
            manager.GetSystemRef(s)->GetMeasureRef(static_cast<int>(index))->SetVisibleDirect(true);
        return staff;
    }

    CQuillatone4Doc doc;
};

// Hit rectangles: how many the score's pool holds, and dropping those of
// every laid-out staff of a part.
inline int HitRectangleCount(CScore& score)
{
    const auto* pool = score.GetStaffRectPool();
    return pool->GetSize() - pool->GetFreeCount();
}

inline void RemoveAllHitRectangles(CPart& part)
{
    for (int p = 0; p < part.GetNumberOfPages(); ++p)
        for (int l = 0; l < part.GetPage(p)->GetNumOfSystems(); ++l)
            for (int k = 0; k < part.GetPage(p)->GetENFSystem(l)->GetNumOfStaffs(); ++k)
                part.GetPage(p)->GetENFSystem(l)->GetStaff(k)->RemoveChunkRectangles(false);
}

} // namespace qn::test
