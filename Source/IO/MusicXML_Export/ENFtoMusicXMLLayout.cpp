// The MusicXML exporter's `print` elements: where a laid-out line begins,
// the new system or page with the page's layout, the line's margins, its
// distance from what is above it and the distances between its staves.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/XML/XMLCreator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"

#include <algorithm>
#include <limits>

namespace qn {

namespace {

constexpr long long kUnitsPerTenth = 54;

// Layout lengths summed wide, then in tenths, truncated toward zero.
int Tenths(long long units)
{
    return static_cast<int>(std::clamp<long long>(units / kUnitsPerTenth, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The distance between the line's top and the top of what is above it:
// the page's top for the first line on a page, else the previous line.
void AddSystemDistance(CXMLCreator& writer, const CENFSystem& line)
{
    const CENFStaff* first = line.GetFirstNonOssiaStaff();
    const long long above = first != nullptr ? first->m_nTopDistance : 0;
    const long long distance = line.GetSystemDistance();
    const long long top = line.GetTopOffset();
    if (line.IsFirstOnPage()) {
        const CENFPage* page = line.GetPage();
        const long long title = page->GetTitleHeight();
        const long long composer = page->GetComposerHeight();
        writer.AddSimpleElement("top-system-distance", Tenths(distance / 2 + above + top + title + composer));
        return;
    }
    const CENFSystem* previous = line.GetPrevENFSystem();
    const CENFStaff* last = previous != nullptr ? previous->GetLastStaff() : nullptr;
    const long long below = last != nullptr ? last->m_nBottomDistance : 0;
    const long long previousDistance = previous != nullptr ? previous->GetSystemDistance() : 0;
    writer.AddSimpleElement("system-distance", Tenths(below + above + previousDistance / 2 + distance / 2 + top));
}

void AddStaffLayout(CXMLCreator& writer, int number, long long distance)
{
    writer.StartElement("staff-layout", false, true);
    writer.AddAttribute("number", number);
    writer.FinishAttributeSection();
    writer.AddSimpleElement("staff-distance", Tenths(distance));
    writer.FinishElement();  // staff-layout
}

} // namespace

void CENFtoMusicXML::AddPrintNoNewSystem(CXMLCreator& writer)
{
    writer.StartElement("print", false, true);
    writer.AddAttribute("new-system", CString("no"));
    writer.FinishAttributeSection();
    writer.FinishElement();  // print
}

void CENFtoMusicXML::AddPrintNewSystem(CXMLCreator& writer, CENFSystem* line, CMusicXMLPart& part)
{
    if (line == nullptr || line->GetPage() == nullptr) {
        // A line that no page holds has no layout to tell.
        AddPrintNoNewSystem(writer);
        return;
    }
    const bool firstOnPage = line->IsFirstOnPage();
    if (line->IsFirstInPart()) {
        writer.StartElement("print", false, false);
    } else {
        writer.StartElement("print", false, true);
        writer.AddAttribute("new-system", CString("yes"));
        if (firstOnPage)
            writer.AddAttribute("new-page", CString("yes"));
        writer.FinishAttributeSection();
    }

    if (firstOnPage) {
        CPageInfo pageTemplate = line->GetPage()->GetPageInfo();
        AddPageLayout(writer, pageTemplate);
    }

    writer.StartElement("system-layout", false, false);
    writer.StartElement("system-margins", false, false);
    writer.AddSimpleElement("left-margin", Tenths(line->GetLeftIndent()));
    writer.AddSimpleElement("right-margin", Tenths(line->GetRightIndent()));
    writer.FinishElement();  // system-margins
    AddSystemDistance(writer, *line);
    writer.FinishElement();  // system-layout

    const int shown = line->GetNumENFNoOssiaStaffs();
    if (shown > 0) {
        for (int i = 0; i < static_cast<int>(part.m_staves.size()); ++i) {
            int position = -1;
            for (int k = 0; k < shown && position < 0; ++k) {
                const CENFStaff* row = line->GetNoOssiaStaffOfNum(k);
                if (row != nullptr && row->GetStaff() == part.m_staves[static_cast<std::size_t>(i)])
                    position = k;
            }
            if (position == 0)
                continue;
            if (position > 0) {
                const CENFStaff* row = line->GetNoOssiaStaffOfNum(position);
                const CENFStaff* before = line->GetNoOssiaStaffOfNum(position - 1);
                AddStaffLayout(writer, i + 1,
                               static_cast<long long>(row->m_nTopDistance) +
                                   (before != nullptr ? before->m_nBottomDistance : 0));
            } else {
                // A staff the line does not show stands where its last staff
                // would be followed by another.
                const CENFStaff* last = line->GetNoOssiaStaffOfNum(shown - 1);
                const long long distance =
                    last != nullptr ? static_cast<long long>(last->m_nTopDistance) + last->m_nBottomDistance : 0;
                AddStaffLayout(writer, i + 1, distance);
            }
        }
    }

    writer.FinishElement();  // print
}

} // namespace qn
