// Page templates and a part's set of them: defaults and their blocks in
// score files of several versions.
#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"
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

} // namespace
} // namespace qn
