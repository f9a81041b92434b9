#include "LayoutDescription.h"

#include "Score/Chunks/Chunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <sstream>

namespace qn::test {
namespace {

void DescribeRects(std::ostringstream& out, CRectManager<CStaffRect>* pool, const std::vector<int>& list)
{
    for (int index : list) {
        const CStaffRect* rect = pool != nullptr ? pool->Get(index) : nullptr;
        if (rect == nullptr) {
            out << " [none]";
            continue;
        }
        out << " [" << (rect->GetChunk() != nullptr ? rect->GetChunk()->GetID() : 0U) << ' ' << rect->m_nLeft << ','
            << rect->m_nTop << ',' << rect->m_nRight << ',' << rect->m_nBottom << ' ' << rect->m_nFlags << ']';
    }
}

} // namespace

std::string DescribeLayout(CScore& score, const std::vector<CScoreContext*>& panes, bool drawn)
{
    std::ostringstream out;
    for (const CENFPage* page : score.GetPageRefs()) {
        int width = 0;
        int height = 0;
        page->GetDimensions(width, height);
        out << "page " << page->GetPageIndex() << '/' << page->GetPageNumber() << ' ' << width << 'x' << height << ' '
            << page->GetTitleHeight() << ' ' << page->GetComposerHeight() << ' ' << page->GetUsedHeight() << '\n';
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            CENFSystem* line = page->GetENFSystem(l);
            out << " line w" << line->GetWidth() << " h" << line->GetHeight() << " at" << line->GetTopPosOnPage();
            for (const CENFSystemReferenceData& ref : line->GetReferences())
                out << " s" << ref.m_pSystem->GetPosition() << '(' << ref.m_pSystem->GetCurrentWidth() << ' '
                    << ref.m_nClefEnd << ' ' << ref.m_nKeyEnd << ' ' << ref.m_nTimeEnd << ' ' << ref.m_nBeginZone
                    << ' ' << ref.m_nEndWidth << ' ' << ref.m_pSystem->GetBeginZone() << ' '
                    << ref.m_pSystem->GetEndingZone() << ')';
            out << '\n';
            for (int k = 0; k < line->GetNumOfStaffs(); ++k) {
                CENFStaff* staff = line->GetStaff(k);
                out << "  staff";
                if (drawn) {
                    out << " x" << staff->GetOriginX() << " w" << staff->GetWidth() << " r" << staff->GetRectTop()
                        << '-' << staff->GetRectBottom() << " props" << line->GetStaffPropRects().size();
                    DescribeRects(out, staff->GetRectPool(), staff->GetSymbolRects());
                    out << " |";
                    DescribeRects(out, staff->GetRectPool(), staff->GetBarlineRects());
                    out << " handles" << staff->GetEditShapePointList().size();
                }
                out << " measures";
                for (CMeasure* measure = staff->GetNextMeasure(nullptr); measure != nullptr;
                     measure = staff->GetNextMeasure(measure))
                    out << ' ' << measure->GetID() << ':' << measure->GetCurrentWidth();
                out << '\n';
            }
        }
    }
    for (CScoreContext* pane : panes) {
        CScoreDC& dc = pane->GetPagesDC();
        out << "pane " << dc.GetPageCount() << ' ' << dc.GetWorkspaceRight() << 'x' << dc.GetWorkspaceBottom()
            << " typical " << dc.GetTypicalLineDistance() << '\n';
        for (int p = 0; p < dc.GetPageCount(); ++p) {
            const CDCPageInfo* info = dc.GetPageInfo(p);
            out << " " << info->m_rect.left << ',' << info->m_rect.top << ',' << info->m_rect.right << ','
                << info->m_rect.bottom;
            for (const CDCStaffInfo& staff : info->m_staves)
                out << " (" << staff.m_nTop << ' ' << staff.m_nLineDistance << ' ' << staff.m_nStaffX << ' '
                    << staff.m_nPositionFlags << ')';
            out << '\n';
        }
    }
    return out.str();
}

std::string FirstLineDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string one;
    std::string two;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(left, one));
        const bool moreRight = static_cast<bool>(std::getline(right, two));
        if (!more && !moreRight)
            return {};
        if (!more)
            one = "(end)";
        if (!moreRight)
            two = "(end)";
        if (one != two)
            return "line " + std::to_string(line) + ": " + one + " / " + two;
    }
}

} // namespace qn::test
