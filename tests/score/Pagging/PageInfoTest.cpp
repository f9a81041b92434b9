// Page templates and a part's set of them: defaults and their blocks in
// score files of several versions.
#include "../Chunks/ChunkTestSupport.h"
#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Pagging/PageInfoManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

CPageInfo LoadTemplate(unsigned short version, bool inScoreFile, const std::vector<char>& bytes)
{
    CENFLoader loader(bytes, nullptr);
    loader.m_version = version;
    CPageInfo info;
    info.m_nLeftDelta = 11;  // kept by files without left and right deltas
    info.m_nTopDelta = 12;   // kept by files without top and bottom deltas
    info.Load(loader, inScoreFile);
    EXPECT_TRUE(loader.IsAtEnd()) << version;
    return info;
}

TEST(PageInfo, TheFieldsEachVersionHolds)
{
    // 517: 2-byte margins, no deltas.
    CPageInfo old = LoadTemplate(517, true, Concat({I32(75600), I32(106920), U16(100), U16(200), U16(300), U16(400),
                                                    U8(1), U8(0), OldStr("A4"), U8(2)}));
    EXPECT_EQ(old.m_nRight, 400);
    EXPECT_EQ(old.m_nPaper, 1);
    EXPECT_EQ(old.m_name, "A4");
    EXPECT_EQ(old.m_nPagePosition, 2);
    EXPECT_EQ(old.m_nTopDelta, 12);
    // 577: 4-byte margins, top and bottom deltas only.
    CPageInfo middle = LoadTemplate(577, true, Concat({I32(1), I32(2), I32(3), I32(4), I32(5), I32(6), U8(0), U8(1),
                                                       OldStr(""), U8(5), I32(-7), I32(-8)}));
    EXPECT_EQ(middle.m_nBottomDelta, -8);
    EXPECT_EQ(middle.m_nLeftDelta, 11);
    // Outside score files the margins are wide whatever the version.
    CPageInfo library = LoadTemplate(517, false, Concat({I32(1), I32(2), I32(3), I32(4), I32(5), I32(6), U8(0),
                                                         U8(1), OldStr(""), U8(5), I32(-7), I32(-8)}));
    EXPECT_EQ(library.m_nRight, 6);
    EXPECT_EQ(library.m_nTopDelta, -7);
    // 586: everything.
    PageTemplateFields fields;
    fields.leftDelta = 33;
    fields.name = "Mine";
    CPageInfo current = LoadTemplate(586, true, PageTemplate(fields));
    EXPECT_EQ(current.m_nLeftDelta, 33);
    EXPECT_EQ(current.m_name, "Mine");
}

TEST(PageInfo, ANewTemplateSavesAndLoadsBackEqualWithItsPosition)
{
    CPageInfo info;
    CENFSaver saver{CString()};
    info.Save(saver, true);
    EXPECT_EQ(WrittenBytes(saver), PageTemplate({}));
    const CPageInfo read = LoadTemplate(586, true, PageTemplate({}));
    EXPECT_EQ(read, info);
    EXPECT_EQ(read.m_nPagePosition, 5);
    CPageInfo other = info;
    other.m_nPagePosition = 1;
    EXPECT_EQ(other, info);  // the page position is not compared
}

TEST(PageInfoManager, ANewManagerHoldsTheLetterPortraitSetups)
{
    const CPageInfoManager manager;
    EXPECT_EQ(manager.m_nMode, 1);
    const CPageInfo& looseLeaf = manager.GetPageAtPosition(kPageLooseLeaf);
    EXPECT_EQ(looseLeaf.m_name, "Default Centered");
    EXPECT_EQ(looseLeaf.m_nWidth, 77724);
    EXPECT_EQ(looseLeaf.m_nTop, 6858);
    const CPageInfo& header = manager.GetPageAtPosition(kPageHeader);
    EXPECT_EQ(header.m_name, "Default Header Page");
    EXPECT_EQ(header.m_nTop, 22860);
    EXPECT_EQ(manager.GetPageAtPosition(kPageLeft).m_nRight, 13716);
    EXPECT_EQ(manager.GetPageAtPosition(kPageRight).m_nLeft, 13716);
    EXPECT_EQ(manager.GetPageAtPosition(kPageRight).m_name, "Default Right");
}

TEST(PageInfoManager, SavesAndLoadsBackWithItsScannedPages)
{
    CPageInfoManager manager;
    manager.m_nMode = 0;
    CPageInfo scanned;
    scanned.m_nWidth = 80000;
    scanned.m_name = "Recognized page 1";
    manager.m_recognizedPages = {scanned, scanned};
    manager.m_recognizedPages[1].m_nTopDelta = 99;
    CENFSaver saver{CString()};
    manager.Save(saver);
    CENFLoader loader(WrittenBytes(saver), nullptr);
    CPageInfoManager read;
    read.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(read, manager);
    EXPECT_EQ(read.m_recognizedPages.size(), 2u);
}

TEST(PageInfoManager, AScannedPageCountTheDataCannotHoldIsDamage)
{
    for (int32_t count : {-1, 1000000}) {
        CENFLoader loader(Concat({U16(1), U16(0), U16(0), PageTemplate({}), PageTemplate({}), PageTemplate({}),
                                  PageTemplate({}), I32(count)}),
                          nullptr);
        CPageInfoManager manager;
        EXPECT_TRUE(DamageOf([&] { manager.Load(loader); }).has_value()) << count;
    }
}

// The application's measurement unit (48), page type (50) and orientation
// (51) for one test.
class PageSettings
{
public:
    PageSettings(int unit, int paper, int orientation)
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(48, false, unit);
        m_owner.CreateItem_int(50, false, paper);
        m_owner.CreateItem_int(51, false, orientation);
    }

private:
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global{&m_owner};
};

CPageInfo Row(int row)
{
    CPageInfo info;
    info.LoadFromResources(row);
    return info;
}

TEST(PageInfo, GeometryChanges)
{
    CPageInfo scanned;
    scanned.SetDimensionsInPixels(2550, 3300, 300);
    EXPECT_EQ(scanned.m_nWidth, 77724);
    EXPECT_EQ(scanned.m_nHeight, 100584);
    scanned.SetDimensionsInPixels(100, 100, 0);  // no resolution: nothing changes
    EXPECT_EQ(scanned.m_nWidth, 77724);

    CPageInfo turned;
    turned.SetValues(1, 1);
    EXPECT_EQ(turned.m_nWidth, 106920);
    EXPECT_EQ(turned.m_nHeight, 75600);
    turned.SetValues(0, 2);
    EXPECT_EQ(turned.m_nPaper, 0);
    EXPECT_EQ(turned.m_nOrientation, 2);
    EXPECT_EQ(turned.m_nWidth, 106920);

    CPageInfo centred;
    centred.m_nWidth = 75600;
    centred.m_nLeft = centred.m_nRight = 6858;
    centred.UnifyCenterW(77724);
    EXPECT_EQ(centred.m_nLeft, 7920);
    EXPECT_EQ(centred.m_nRight, 7920);
    centred.m_nHeight = 1000;
    centred.m_nTop = 100;
    centred.m_nBottom = 200;
    centred.UnifyCenterH(1101);
    EXPECT_EQ(centred.m_nTop, 200);  // (100 + 200 + 101) / 2, truncated
    EXPECT_EQ(centred.m_nBottom, 200);

    CPageInfo sides;  // 77724 wide, margins 4572: printable 68580
    sides.UnifyLeft(80000, 1000);
    EXPECT_EQ(sides.m_nRight, 80000 - 1000 - 68580);
    sides.UnifyRight(70000, 500);
    EXPECT_EQ(sides.m_nLeft, 70000 - 500 - 68580);
    sides.UnifyHeight(90000, 3000);  // printable height 91440
    EXPECT_EQ(sides.m_nBottom, 90000 - 3000 - 91440);

    CPageInfo fit;
    fit.m_nTopDelta = 10;
    fit.m_nBottomDelta = -20;
    fit.m_nLeftDelta = 30;
    fit.m_nRightDelta = -40;
    fit.MakeFitToPage();
    EXPECT_EQ(fit.m_nTop, 4582);
    EXPECT_EQ(fit.m_nBottom, 4552);
    EXPECT_EQ(fit.m_nLeft, 4602);
    EXPECT_EQ(fit.m_nRight, 4532);
}

TEST(PageInfo, ScalingTruncatesTowardZeroAndMakesThePaperCustom)
{
    CPageInfo info;
    info.m_nWidth = 77725;
    info.m_nTopDelta = -3;
    info.m_nPaper = 0;
    info.Scale(50);
    EXPECT_EQ(info.m_nWidth, 38862);
    EXPECT_EQ(info.m_nHeight, 50292);
    EXPECT_EQ(info.m_nLeft, 2286);
    EXPECT_EQ(info.m_nTopDelta, -1);
    EXPECT_EQ(info.m_nPaper, 3);
    CPageInfo huge;
    huge.m_nWidth = 2000000000;
    huge.Scale(150);  // the product does not wrap
    EXPECT_EQ(huge.m_nWidth, INT32_MAX);
}

TEST(PageInfo, DefaultSetupRows)
{
    const CPageInfo legalLeft = Row(10);
    EXPECT_EQ(legalLeft.m_name, "Default Left");
    EXPECT_EQ(legalLeft.m_nHeight, 128016);
    EXPECT_EQ(legalLeft.m_nLeft, 13716);
    EXPECT_EQ(legalLeft.m_nRight, 6858);
    EXPECT_EQ(legalLeft.m_nPaper, 2);
    EXPECT_EQ(legalLeft.m_nOrientation, 0);
}

TEST(PageInfo, Descriptions)
{
    struct Case
    {
        int unit;
        CPageInfo info;
        const char* description;
        const char* size;
    };
    CPageInfo customLetter = Row(5);
    customLetter.m_nPaper = 3;
    CPageInfo scannedA4;  // no paper, no orientation
    scannedA4.m_nWidth = 75600;
    scannedA4.m_nHeight = 106920;
    CPageInfo scannedPortrait = scannedA4;
    scannedPortrait.m_nOrientation = 0;
    scannedPortrait.m_name = "Scan";
    const Case cases[] = {
        {0, Row(5), "Default Centered (Letter, Portrait)", "8.5 x 11.0 in. (Letter, Portrait)"},
        {0, Row(14), "Default Left (A4, Landscape)", "11.7 x 8.3 in. (A4, Landscape)"},
        {0, customLetter, "Default Centered (8.5 x 11.0 in., Portrait)", "8.5 x 11.0 in. (Portrait)"},
        {1, customLetter, "Default Centered (215 x 279 mm, Portrait)", "215.9 x 279.4 mm (Portrait)"},
        {1, Row(8), "Default Header Page (Legal, Portrait)", "215.9 x 355.6 mm (Legal, Portrait)"},
        {0, scannedA4, "", "8.3 x 11.7 in."},
        {0, scannedPortrait, "Scan (Portrait)", "8.3 x 11.7 in. (Portrait)"},
    };
    for (const Case& c : cases) {
        const PageSettings settings(c.unit, 0, 0);
        EXPECT_STREQ(static_cast<const char*>(c.info.GetDescription()), c.description) << c.description;
        EXPECT_STREQ(static_cast<const char*>(c.info.GetSizeDescription()), c.size) << c.size;
    }
}

TEST(PageInfo, AFirstVersionPageRecordInPixels)
{
    CPageInfo info;
    info.m_name = "kept";
    int resolution = 0;
    CENFLoader loader(Concat({U16(9), U16(1), U16(9), U16(300), U16(9), U16(2550), U16(3300), U16(300), U16(150),
                              U16(75), U16(600)}),
                      nullptr);
    info.ImportFromENF1x(loader, resolution);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(resolution, 300);
    EXPECT_EQ(info.m_nOrientation, 1);
    EXPECT_EQ(info.m_nWidth, 77724);
    EXPECT_EQ(info.m_nHeight, 100584);
    EXPECT_EQ(info.m_nTop, 9144);
    EXPECT_EQ(info.m_nBottom, 4572);
    EXPECT_EQ(info.m_nLeft, 2286);
    EXPECT_EQ(info.m_nRight, 18288);
    EXPECT_EQ(info.m_name, "kept");

    // A resolution of 0 is damage and changes nothing.
    CPageInfo untouched;
    CENFLoader zero(Concat({U16(9), U16(1), U16(9), U16(0), U16(9), U16(2550), U16(3300), U16(300), U16(150),
                            U16(75), U16(600)}),
                    nullptr);
    resolution = 7;
    EXPECT_TRUE(DamageOf([&] { untouched.ImportFromENF1x(zero, resolution); }).has_value());
    EXPECT_EQ(untouched, CPageInfo());
    EXPECT_EQ(resolution, 7);
}

TEST(PageInfoManager, DefaultPositionsFollowTheSettings)
{
    struct Case
    {
        int paper, orientation;
        int rows[4];  // positions 0 to 3
    };
    const Case cases[] = {
        {0, 0, {5, 4, 6, 7}},
        {1, 1, {13, 12, 14, 15}},
        {2, 0, {9, 8, 10, 11}},
    };
    for (const Case& c : cases) {
        const PageSettings settings(0, c.paper, c.orientation);
        CPageInfoManager manager;
        EXPECT_EQ(manager.m_nMode, 1);
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(manager.GetPageAtPosition(static_cast<PagePosition>(position)), Row(c.rows[position]))
                << c.paper << " " << position;
        for (int page = 0; page < 3; ++page)
            EXPECT_EQ(manager.GetNextPageTemplate(), Row(c.rows[0]));
        EXPECT_EQ(manager.m_nPageCounter, 3);
        manager.ResetPageTemplateCounter();
        EXPECT_EQ(manager.m_nPageCounter, 0);
    }
    // Settings outside their values leave the new templates.
    const PageSettings odd(0, 7, 0);
    EXPECT_EQ(CPageInfoManager().GetPageAtPosition(kPageLooseLeaf), CPageInfo());
}

TEST(PageInfoManager, TheTemplateOfEachPageByMode)
{
    CPageInfoManager manager;
    for (int position = 0; position < 4; ++position)
        manager.GetPageAtPosition(static_cast<PagePosition>(position)).m_nPagePosition = position;
    const auto positions = [&](int mode, int pages) {
        manager.m_nMode = mode;
        std::vector<int> used;
        for (int page = 0; page < pages; ++page)
            used.push_back(manager.GetPageTemplate(page).m_nPagePosition);
        return used;
    };
    EXPECT_EQ(positions(1, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(positions(2, 3), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(positions(3, 3), (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(positions(4, 5), (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(positions(9, 1), (std::vector<int>{5}));  // an unknown mode: a new template

    // Mode 0 without scanned pages gives a new template; with three, page 7
    // gets the third.
    manager.m_nMode = 0;
    EXPECT_EQ(manager.GetPageTemplate(0), CPageInfo());
    for (int width : {1000, 2000, 3000}) {
        CPageInfo scanned;
        scanned.m_nWidth = width;
        manager.AppendRecognizedPageInfo(scanned);
    }
    EXPECT_EQ(manager.GetPageTemplate(1).m_nWidth, 2000);
    EXPECT_EQ(manager.GetPageTemplate(7).m_nWidth, 3000);
    EXPECT_EQ(manager.m_recognizedPages[1].m_name, "Recognized page 2");
    EXPECT_EQ(manager.GetLastRecognizedPageInfo().m_name, "Recognized page 3");
}

TEST(PageInfoManager, CentringAScannedPageOnTheStandardPage)
{
    CPageInfoManager manager;
    manager.m_nMode = 5;
    EXPECT_EQ(manager.GetPageTemplate(0), CPageInfo());
    CPageInfo scanned;  // A4 portrait scan, margins 6858, a top correction
    scanned.m_nWidth = 75600;
    scanned.m_nHeight = 106920;
    scanned.m_nLeft = scanned.m_nRight = scanned.m_nTop = scanned.m_nBottom = 6858;
    scanned.m_nTopDelta = 100;
    manager.AppendRecognizedPageInfo(scanned);
    manager.m_nPaper = 0;
    manager.m_nOrientation = 0;
    const CPageInfo letter = manager.GetPageTemplate(0);
    EXPECT_EQ(letter.m_nWidth, 77724);
    EXPECT_EQ(letter.m_nHeight, 100584);
    EXPECT_EQ(letter.m_nLeft, 7920);
    EXPECT_EQ(letter.m_nRight, 7920);
    EXPECT_EQ(letter.m_nTop, 3690 + 100);  // (6858 + 6858 - 6336) / 2 plus the correction
    EXPECT_EQ(letter.m_nBottom, 3690);
    EXPECT_EQ(letter.m_nPaper, 0);
    EXPECT_EQ(letter.m_nOrientation, 0);
    manager.m_nOrientation = 1;  // landscape: the long side across
    const CPageInfo landscape = manager.GetPageTemplate(3);
    EXPECT_EQ(landscape.m_nWidth, 100584);
    EXPECT_EQ(landscape.m_nHeight, 77724);
    EXPECT_EQ(manager.m_recognizedPages[0].m_nWidth, 75600);  // the scanned template stays
}

TEST(PageInfoManager, ScannedPageListEdits)
{
    CPageInfoManager manager;
    CPageInfo named;
    named.m_name = "Mine";
    CPageInfo unnamed;
    unnamed.m_nWidth = 5;
    manager.SetAt(0, unnamed);  // past the end: appended as it is
    EXPECT_EQ(manager.m_recognizedPages.back().m_name, "");
    manager.SetAt(5, named);
    ASSERT_EQ(manager.m_recognizedPages.size(), 2u);
    EXPECT_EQ(manager.m_recognizedPages[1].m_name, "Mine");
    manager.SetAt(0, unnamed);
    EXPECT_EQ(manager.m_recognizedPages[0].m_name, "1");
    EXPECT_EQ(manager.Find(named), 1);
    CPageInfo missing;
    missing.m_nWidth = 6;
    EXPECT_EQ(manager.Find(missing), -1);

    CPageInfoManager empty;
    empty.Set_FitToPageTopMarginPos_delta(3, 100);
    empty.PrepareRecognitionPages(2);
    EXPECT_TRUE(empty.m_recognizedPages.empty());

    CPageInfoManager one;
    CPageInfo page;
    page.m_nTopDelta = 1;
    one.AppendRecognizedPageInfo(page);
    one.Set_FitToPageTopMarginPos_delta(3, 100);
    ASSERT_EQ(one.m_recognizedPages.size(), 4u);
    EXPECT_EQ(one.m_recognizedPages[3].m_nTopDelta, 101);
    EXPECT_EQ(one.m_recognizedPages[2].m_nTopDelta, 1);
    EXPECT_EQ(one.m_recognizedPages[2].m_name, "Recognized page 1");
    one.Set_FitToPageBottomMarginPos_delta(0, -5);
    one.Set_FitToPageLeftMarginPos_delta(1, 6);
    one.Set_FitToPageRightMarginPos_delta(4, 7);
    EXPECT_EQ(one.m_recognizedPages[0].m_nBottomDelta, -5);
    EXPECT_EQ(one.m_recognizedPages[1].m_nLeftDelta, 6);
    EXPECT_EQ(one.m_recognizedPages.size(), 5u);
    EXPECT_EQ(one.m_recognizedPages[4].m_nRightDelta, 7);
    one.PrepareRecognitionPages(6);
    EXPECT_EQ(one.m_recognizedPages.size(), 7u);

    CPageInfoManager merged;
    merged.AddDataFrom(&one);
    merged.AddDataFrom(&merged);  // its own list twice over, not endlessly
    EXPECT_EQ(merged.m_recognizedPages.size(), 14u);
    merged.Scale(200);
    EXPECT_EQ(merged.m_recognizedPages[3].m_nTopDelta, 202);
    EXPECT_EQ(merged.GetPageAtPosition(kPageHeader).m_nTop, 45720);
    EXPECT_EQ(merged.GetPageAtPosition(kPageHeader).m_nPaper, 3);
}

} // namespace
} // namespace qn
