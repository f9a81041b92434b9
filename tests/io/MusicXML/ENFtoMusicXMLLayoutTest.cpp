// The MusicXML export's `print` elements from real laid-out pages: the
// part's first line, a new line and a new page with their margins, system
// distances and staff distances, hidden and ossia staves, and measures
// that begin no line.
#include "MusicXmlDirectionTestSupport.h"

#include "../../score/Pagging/PaggingTestSupport.h"

#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qn::test {
namespace {

// Three lines of two staves: lines 0 and 1 on the first page, line 2 on
// the second (its beginning barline breaks the page).  Every length is
// chosen so that each tenth below is exact or visibly truncated.
class PrintExport : public ::testing::Test, protected LayoutScore
{
protected:
    PrintExport()
    {
        part = AddPart({6000, 6000, 6000}, TestTemplate(12000, 20 * kLineHeight));
        AddShownStaff(*part, kStaffNormal, 1);
        SetSystem(0, 1000, 300, 540, 108);
        SetSystem(1, 2000, 100, 0, 0);
        SetSystem(2, 1100, 0, 54, 0);
        SetStaff(0, 0, 2160, 1080);
        SetStaff(0, 1, 1620, 2700);
        SetStaff(1, 0, 1000, 500);
        SetStaff(1, 1, 800, 3000);
        SetStaff(2, 0, 540, 1620);
        SetStaff(2, 1, 1000, 1000);
        System(2)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
        xmlPart.m_strId = "P1";
        xmlPart.m_staves = {Manager().GetStaffRef(0), Manager().GetStaffRef(1)};
    }

    CSystemManager& Manager() { return *part->GetSystemManager(); }
    CSystem* System(unsigned long index) { return Manager().GetSystemRef(index); }
    void SetSystem(unsigned long index, int distance, int topOffset, int left, int right)
    {
        System(index)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, distance);
        System(index)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, topOffset);
        System(index)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, left);
        System(index)->SetFavouriteSystemParamDirect(CSystem::kRightIndent, right);
    }
    void SetStaff(unsigned long system, int staff, int above, int below)
    {
        CMeasure* measure = System(system)->GetMeasureRef(staff);
        measure->SetFavouriteMeasureParam(nullptr, CMeasure::kTopDistance, above);
        measure->SetFavouriteMeasureParam(nullptr, CMeasure::kBottomDistance, below);
    }
    // Lays the part out; the pages get title and composer heights.
    void LayOut()
    {
        score().RearrangePages(part);
        ASSERT_EQ(part->GetNumberOfPages(), 2);
        ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 2);
        ASSERT_EQ(part->GetPage(1)->GetNumOfSystems(), 1);
        part->GetPage(0)->SetTitleHeight(540);
        part->GetPage(0)->SetComposerHeight(270);
        part->GetPage(1)->SetTitleHeight(0);
        part->GetPage(1)->SetComposerHeight(108);
    }
    CENFSystem* Line(int page, int index) { return part->GetPage(page)->GetENFSystem(index); }
    std::string Print(CENFSystem* line)
    {
        CXMLCreator writer;
        exporter.AddPrintNewSystem(writer, line, xmlPart);
        return CompactXml(writer);
    }
    // The page layout the page's template gives (the header's writer).
    std::string PageLayout(int page)
    {
        CXMLCreator writer;
        CPageInfo info = part->GetPage(page)->GetPageInfo();
        exporter.AddPageLayout(writer, info);
        return CompactXml(writer);
    }

    CPart* part = nullptr;
    CENFtoMusicXML exporter{&score(), CString("unused.xml")};
    CENFtoMusicXML::CMusicXMLPart xmlPart;
};

TEST_F(PrintExport, ThePartsFirstLineHasNoAttributesButThePageLayout)
{
    LayOut();
    CENFSystem* line = Line(0, 0);
    ASSERT_TRUE(line->IsFirstInPart());
    ASSERT_EQ(line->GetFirstNonOssiaStaff()->m_nTopDistance, 2160);
    const std::string layout = PageLayout(0);
    ASSERT_NE(layout.find("<page-layout>"), std::string::npos) << layout;
    // (1000 / 2 + 2160 + 300 + 540 + 270) / 54 = 3770 / 54
    EXPECT_EQ(Print(line), "<print>" + layout +
                               "<system-layout><system-margins><left-margin>10</left-margin>"
                               "<right-margin>2</right-margin></system-margins>"
                               "<top-system-distance>69</top-system-distance></system-layout>"
                               "<staff-layout number=\"2\"><staff-distance>50</staff-distance></staff-layout>"
                               "</print>");
}

TEST_F(PrintExport, ANewLineOnTheSamePageMeasuresFromTheLineAbove)
{
    LayOut();
    // (2700 + 1000 + 1000 / 2 + 2000 / 2 + 100) / 54 = 5300 / 54; the
    // second staff (800 + 500) / 54.
    EXPECT_EQ(Print(Line(0, 1)), "<print new-system=\"yes\"><system-layout><system-margins>"
                                 "<left-margin>0</left-margin><right-margin>0</right-margin></system-margins>"
                                 "<system-distance>98</system-distance></system-layout>"
                                 "<staff-layout number=\"2\"><staff-distance>24</staff-distance></staff-layout>"
                                 "</print>");
}

TEST_F(PrintExport, ANewPageCarriesItsLayoutAndTheTopDistance)
{
    LayOut();
    ASSERT_TRUE(Line(1, 0)->IsFirstOnPage());
    ASSERT_FALSE(Line(1, 0)->IsFirstInPart());
    // (1100 / 2 + 540 + 0 + 0 + 108) / 54 = 1198 / 54; the second staff
    // (1000 + 1620) / 54 = 48.5.
    EXPECT_EQ(Print(Line(1, 0)), "<print new-system=\"yes\" new-page=\"yes\">" + PageLayout(1) +
                                     "<system-layout><system-margins><left-margin>1</left-margin>"
                                     "<right-margin>0</right-margin></system-margins>"
                                     "<top-system-distance>22</top-system-distance></system-layout>"
                                     "<staff-layout number=\"2\"><staff-distance>48</staff-distance></staff-layout>"
                                     "</print>");
}

TEST_F(PrintExport, AStaffTheLineHidesStandsBelowItsLastStaff)
{
    System(2)->GetMeasureRef(1)->SetVisibleDirect(false);
    LayOut();
    ASSERT_EQ(Line(1, 0)->GetNumENFNoOssiaStaffs(), 1);
    // (540 + 1620) / 54 = 40: the last shown staff's distances.
    const std::string print = Print(Line(1, 0));
    EXPECT_NE(print.find("</system-layout><staff-layout number=\"2\"><staff-distance>40</staff-distance>"
                         "</staff-layout></print>"),
              std::string::npos)
        << print;
}

TEST_F(PrintExport, AnOssiaStaffIsNeitherTheFirstNorCounted)
{
    CStaff* ossia = AddShownStaff(*part, kStaffOssiaAbove, 0);
    ASSERT_NE(ossia, nullptr);
    SetStaff(0, 0, 5400, 5400);  // the ossia's own distances count nowhere
    LayOut();
    ASSERT_EQ(Line(0, 0)->GetNumENFNoOssiaStaffs(), 2);
    ASSERT_EQ(Line(0, 0)->GetFirstNonOssiaStaff()->GetStaff(), xmlPart.m_staves[0]);
    const std::string print = Print(Line(0, 0));
    EXPECT_NE(print.find("<top-system-distance>69</top-system-distance></system-layout>"
                         "<staff-layout number=\"2\"><staff-distance>50</staff-distance></staff-layout></print>"),
              std::string::npos)
        << print;
}

TEST_F(PrintExport, StavesOfThePartInAnotherOrderThanTheLine)
{
    LayOut();
    // A part whose first staff is the line's second: its own first staff
    // is found at a later place, the second at the first place.
    xmlPart.m_staves = {Manager().GetStaffRef(1), Manager().GetStaffRef(0)};
    const std::string print = Print(Line(0, 1));
    EXPECT_NE(print.find("</system-layout><staff-layout number=\"1\"><staff-distance>24</staff-distance>"
                         "</staff-layout></print>"),
              std::string::npos)
        << print;
}

TEST_F(PrintExport, AMeasureThatBeginsNoLine)
{
    CXMLCreator writer;
    exporter.AddPrintNoNewSystem(writer);
    EXPECT_EQ(CompactXml(writer), "<print new-system=\"no\"></print>");
}

TEST_F(PrintExport, TheDefaultsGiveTheFirstPagesSizeAndMarginsInEveryTemplateMode)
{
    // Readers take the page of the defaults for every page (they read no
    // page layout of a print): it is the page the first line stands on,
    // also for a score laid out on its scanned pages (mode 0).
    LayOut();
    const CPageInfo first = part->GetPage(0)->GetPageInfo();
    char expected[600];
    std::snprintf(expected, sizeof expected,
                  "<page-layout><page-height>%.2f</page-height><page-width>%.2f</page-width>"
                  "<page-margins type=\"both\"><left-margin>%.2f</left-margin><right-margin>%.2f</right-margin>"
                  "<top-margin>%.2f</top-margin><bottom-margin>%.2f</bottom-margin></page-margins></page-layout>",
                  first.m_nHeight / 54.0, first.m_nWidth / 54.0, first.m_nLeft / 54.0, first.m_nRight / 54.0,
                  first.m_nTop / 54.0, first.m_nBottom / 54.0);
    for (const int mode : {0, 1, 2, 5}) {
        CPageInfoManager templates = part->GetPageTemplates();
        templates.m_nMode = mode;
        part->SetPageTemplatesDirect(templates);
        CXMLCreator writer;
        exporter.AddDefaultPage(writer, part);
        EXPECT_EQ(CompactXml(writer), std::string(expected)) << "mode " << mode;
    }
}

TEST_F(PrintExport, ALineOnNoPageTellsNoLayout)
{
    CENFSystem loose(nullptr);
    EXPECT_EQ(Print(&loose), "<print new-system=\"no\"></print>");
    EXPECT_EQ(Print(nullptr), "<print new-system=\"no\"></print>");
}

} // namespace
} // namespace qn::test
