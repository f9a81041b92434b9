// Score-wide operations: scaling, merging recognized page scores, the
// clipboard's voices and text styles, copy marks and scans.
#include "../Chunks/ChunkTestSupport.h"
#include "AssociatedImageTestSupport.h"

#include "Mac/MacMFC/Threads/IdleHelpers.h"

#include "Score/Structure/ImgList.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Structure/AssociatedImage.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

CTextChunk* AddText(CQuillatone4Doc& doc, CMeasure* measure, int style, int position)
{
    auto* text = new CTextChunk(doc.GetIdGenerator().GetNewID());
    CTextData data;
    data.SetStyle(style);
    text->SetDataDirect(data);
    text->SetLogicalPos(position);
    text->InsertSelfToMeasure(measure);
    return text;
}

// The text chunks of a measure.
std::vector<const CTextChunk*> Texts(const CMeasure* measure)
{
    std::vector<const CTextChunk*> texts;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CTextChunk::kType)
            texts.push_back(static_cast<const CTextChunk*>(chunk));
    return texts;
}

// The score's file as a save writes it.
std::vector<char> SavedBytes(const CScore& score)
{
    CENFSaver saver{CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

void SetName(tagVoice& voice, const char* name)
{
    std::memset(voice.szName, 0, sizeof voice.szName);
    std::strncpy(voice.szName, name, sizeof voice.szName - 1);
}

// A page score of the document, as the score creator makes one: one part
// of `staves` staves over `systems` systems.
std::unique_ptr<CScore> PageScore(CQuillatone4Doc* doc, int staves, int systems)
{
    auto page = std::make_unique<CScore>();
    page->CreateScoreEmpty(doc);
    CPart* part = page->InsertPart(nullptr, 0);
    CSystemManager& manager = *part->GetSystemManager();
    for (int j = 1; j < staves; ++j) {
        manager.InsertNewStaff(0u, kStaffNormal, static_cast<unsigned long>(j));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(j), nullptr, &page->GetIDGenerator());
    }
    for (int i = 1; i < systems; ++i)
        manager.InsertNewSystem(static_cast<unsigned long>(i), CSystem::kDefaultWidth, 1);
    return page;
}

TEST(ScoreWideOpsTest, ScalingByHalfAsMuchAgainTurnsARecognizedStyleOfMinus40IntoMinus60)
{
    ChunkScore s(1);
    CETextStyleMgr styles = s.score().GetTextStyles();
    styles.AddRecogStyle(40, false);
    styles.AddRecogStyle(7, true);
    s.score().SetTextStylesDirect(styles);
    s.score().Scale(nullptr, 150);
    const CETextStyleMgr& scaled = s.score().GetTextStyles();
    for (int i = 0; i < CETextStyleMgr::kStandardStyles; ++i)
        EXPECT_EQ(scaled.GetAt(i).font.lfHeight, styles.GetAt(i).font.lfHeight) << "style " << i;
    EXPECT_EQ(scaled.GetAt(6).font.lfHeight, -60);
    EXPECT_EQ(scaled.GetAt(7).font.lfHeight, -10);  // -10.5 toward zero
    EXPECT_EQ(s.manager().GetFirstSystem()->GetFavouriteWidth(), CSystem::kDefaultWidth * 3 / 2);
}

TEST(ScoreWideOpsTest, ScalingMultipliesIn64Bits)
{
    ChunkScore s(1);
    CETextStyleMgr styles = s.score().GetTextStyles();
    styles.AddRecogStyle(30000000, false);
    s.score().SetTextStylesDirect(styles);
    s.score().Scale(nullptr, 150);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(6).font.lfHeight, -45000000);
}

struct ScoreEdit
{
    const char* name;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

const std::vector<ScoreEdit>& ScoreEdits()
{
    static const std::vector<ScoreEdit> edits = {
        {"scale", [](ChunkScore& s, CScoreOperator& op) { s.score().Scale(&op, 150); }},
        {"merge voices",
         [](ChunkScore& s, CScoreOperator& op) {
             CScore other;
             other.SetVoices(&s.score().GetVoices());
             CVoices voices = s.score().GetVoices();
             voices.m_nCount = 2;
             SetName(voices.m_aVoices[1], "Theremin");
             voices.m_aVoices[1].nProgram = 77;
             other.SetVoices(&voices);
             std::vector<int> map(2, -9);
             other.MergeSelfVoicesInto(&s.score(), &op, map.data());
         }},
        {"merge text styles",
         [](ChunkScore& s, CScoreOperator& op) {
             CScore other;
             CETextStyleMgr styles;
             styles.AddRecogStyle(22, true);
             other.SetTextStylesDirect(styles);
             std::multimap<int, int> map;
             other.MergeSelfTextStylesInto(&s.score(), &op, &map);
         }},
    };
    return edits;
}

TEST(ScoreWideOpsTest, EveryEditUndoesAndRedoesAsOneAction)
{
    for (const ScoreEdit& edit : ScoreEdits()) {
        SCOPED_TRACE(edit.name);
        ChunkScore s(2);
        CETextStyleMgr styles = s.score().GetTextStyles();
        styles.AddRecogStyle(40, false);
        s.score().SetTextStylesDirect(styles);
        s.ExpectUndoAndRedo(AsOneAction(s, [&s, &edit] { edit.change(s, s.op()); }));
    }
}

TEST(ScoreWideOpsTest, AnOperatorWithoutHistoryMakesTheSameChange)
{
    for (const ScoreEdit& edit : ScoreEdits()) {
        SCOPED_TRACE(edit.name);
        ExpectSameWithoutHistory(
            [](ChunkScore& s) {
                CETextStyleMgr styles = s.score().GetTextStyles();
                styles.AddRecogStyle(40, false);
                s.score().SetTextStylesDirect(styles);
            },
            edit.change, 2);
    }
}

TEST(ScoreWideOpsTest, RecognizedStylesAreFoundFromSixOnBySizeAndItalic)
{
    CETextStyleMgr styles;
    // Style 4 (part names) has height -12: never a recognized style.
    EXPECT_EQ(styles.GetAt(4).font.lfHeight, -12);
    EXPECT_EQ(styles.FindRecogStyle(12, false), -1);
    EXPECT_EQ(styles.AddRecogStyle(12, false), 6);
    EXPECT_STREQ(styles.GetAt(6).name, "Recognition 12");
    EXPECT_EQ(styles.GetAt(6).font.lfHeight, -12);
    EXPECT_EQ(styles.GetAt(6).font.lfItalic, 0);
    EXPECT_STREQ(styles.GetAt(6).font.lfFaceName, styles.GetAt(0).font.lfFaceName);
    EXPECT_EQ(styles.GetAt(6).colour, styles.GetAt(0).colour);
    EXPECT_EQ(styles.AddRecogStyle(12, true), 7);
    EXPECT_EQ(styles.GetAt(7).font.lfItalic, 1);
    struct Case
    {
        int size;
        bool italic;
        int found;
    };
    for (const Case& c : {Case{12, false, 6}, Case{12, true, 7}, Case{13, false, -1}, Case{-12, false, -1}})
        EXPECT_EQ(styles.FindRecogStyle(c.size, c.italic), c.found) << c.size << (c.italic ? " italic" : "");
}

TEST(ScoreWideOpsTest, StylesTheTargetLacksAreAppendedAndEveryStyleMapped)
{
    CETextStyleMgr source;
    source.AddRecogStyle(20, false);
    source.AddRecogStyle(30, false);
    CETextStyleMgr target;
    // A copy of the source's style 7 already at 6 of the target; weight
    // alone does not make a style different.
    tagETextStyle same = source.GetAt(7);
    same.font.lfWeight = 900;
    target.AddRecogStyle(1, false);
    target.GetAt(6) = same;
    std::multimap<int, int> map;
    target.AddNonExistTextStyles(&source, &map);
    const std::multimap<int, int> expected = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 7}, {7, 6}};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(target.GetSize(), 8);
    EXPECT_EQ(target.GetAt(7).font.lfHeight, -20);
}

TEST(ScoreWideOpsTest, VoicesTheTargetLacksAreAppendedAndEveryVoiceMapped)
{
    CVoices target{CVoices::Empty{}};
    target.m_nCount = 2;
    SetName(target.m_aVoices[0], "Flute");
    SetName(target.m_aVoices[1], "Oboe");
    target.m_aVoices[1].nIndex = 1;
    CVoices source{CVoices::Empty{}};
    source.m_nCount = 3;
    SetName(source.m_aVoices[0], "Oboe");  // the same as target 1, its position aside
    SetName(source.m_aVoices[1], "Horn");
    SetName(source.m_aVoices[2], "Flute");
    source.m_aVoices[2].nProgram = 5;  // not the same as target 0
    std::vector<int> map(3, -9);
    target.AddNonExistVoices(&source, map.data());
    EXPECT_EQ(map, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(target.m_nCount, 4);
    EXPECT_STREQ(target.m_aVoices[2].szName, "Horn");
    EXPECT_EQ(target.m_aVoices[2].nIndex, 2);
    EXPECT_EQ(target.m_aVoices[3].nProgram, 5);
    EXPECT_EQ(target.m_aVoices[3].nIndex, 3);
}

TEST(ScoreWideOpsTest, AFullVoiceTableMapsAMissingVoiceToMinusOne)
{
    CVoices target;
    target.m_nCount = CVoices::kMaxVoices;
    CVoices source;
    source.m_nCount = 1;
    SetName(source.m_aVoices[0], "Kazoo");
    int map = 0;
    target.AddNonExistVoices(&source, &map);
    EXPECT_EQ(map, -1);
    EXPECT_EQ(target.m_nCount, CVoices::kMaxVoices);
}

TEST(ScoreWideOpsTest, CopyDataTakesTheOtherScoresVoicesAndStyles)
{
    CScore other;
    CETextStyleMgr styles;
    styles.AddRecogStyle(9, false);
    other.SetTextStylesDirect(styles);
    CVoices voices;
    voices.m_nCount = 1;
    SetName(voices.m_aVoices[0], "Tuba");
    other.SetVoices(&voices);
    CScore score;
    score.CopyDataFromScore(&other);
    EXPECT_EQ(score.GetTextStyles(), styles);
    EXPECT_EQ(score.GetVoices(), voices);
}

// Merging page scores.
struct MergeCase
{
    const char* name;
    int targetParts;
    bool newPart;
    int parts;          // the document's parts after the merge
    unsigned systems;   // systems of the last part after it
};

TEST(ScoreWideOpsTest, MergingPageScoresTable)
{
    const std::vector<MergeCase> cases = {
        {"a new part into a score with a part", 1, true, 2, 2},
        {"a continued part into an empty score", 0, false, 1, 2},
        {"a new part into an empty score", 0, true, 1, 2},
        {"a continued part", 1, false, 1, 3},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQuillatone4Doc doc;
        doc.SetScore(new CScore);
        CScore& score = *doc.GetScore();
        score.CreateScoreEmpty(&doc);
        for (int p = 0; p < c.targetParts; ++p)
            score.InsertPart(nullptr, p);
        std::unique_ptr<CScore> page = PageScore(&doc, 1, 2);
        CPart* pagePart = page->GetPart(0);
        score.AddDataFromScore(page.get(), c.newPart, true);
        EXPECT_EQ(page->GetPartCount(), 0);
        ASSERT_EQ(score.GetPartCount(), c.parts);
        CPart* last = score.GetPart(c.parts - 1);
        EXPECT_EQ(last->GetScore(), &score);
        EXPECT_EQ(last->GetSystemManager()->GetNumOfSystems(), c.systems);
        if (c.targetParts == 0 || c.newPart) {
            EXPECT_EQ(last, pagePart) << "the page's part itself moves over";
        }
        score.RenumberParts();
        ExpectSoundGrid(score);
    }
}

TEST(ScoreWideOpsTest, APageScoreWithoutPartsChangesNothing)
{
    ChunkScore s(1);
    CScore page;
    const std::vector<char> before = SaveBytes(s.score());
    s.score().AddDataFromScore(&page, true, true);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(ScoreWideOpsTest, MergedTextsTakeTheRecognizedStylesOfTheDocument)
{
    ChunkScore s(1);
    CETextStyleMgr styles = s.score().GetTextStyles();
    styles.AddRecogStyle(20, false);  // 6
    s.score().SetTextStylesDirect(styles);

    std::unique_ptr<CScore> page = PageScore(&s.doc, 1, 1);
    CETextStyleMgr pageStyles;
    pageStyles.AddRecogStyle(40, true);   // 6: new to the document
    pageStyles.AddRecogStyle(20, false);  // 7: the document's 6
    page->SetTextStylesDirect(pageStyles);
    CMeasure* measure = page->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
    AddText(s.doc, measure, 6, 100);
    AddText(s.doc, measure, 7, 200);
    AddText(s.doc, measure, 2, 300);
    s.score().AddDataFromScore(page.get(), true, true);

    ASSERT_EQ(s.score().GetTextStyles().GetSize(), 8);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(7).font.lfHeight, -40);
    EXPECT_EQ(s.score().GetTextStyles().GetAt(7).font.lfItalic, 1);
    ASSERT_EQ(s.score().GetPartCount(), 2);
    const std::vector<const CTextChunk*> texts =
        Texts(s.score().GetPart(1)->GetSystemManager()->GetFirstSystem()->GetMeasure(0));
    ASSERT_EQ(texts.size(), 3u);
    // By position: the page's 6 (new here), its 7 (the document's 6), a
    // standard style kept.
    std::map<int, int> styleAt;
    for (const CTextChunk* text : texts)
        styleAt[text->GetLogicalPos()] = text->GetData().GetStyle();
    EXPECT_EQ(styleAt, (std::map<int, int>{{100, 7}, {200, 6}, {300, 2}}));
}

TEST(ScoreWideOpsTest, AContinuedPageAppendsItsScansAndMovesItsRecognitionAreasOn)
{
    ChunkScore s(1);
    s.part().GetImages().SetAssociation(1, "/nonexistent/b.tif", 0, CString(), CString());
    const int scans = s.part().GetImages().GetCount();
    ASSERT_EQ(scans, 2);
    std::unique_ptr<CScore> page = PageScore(&s.doc, 1, 1);
    CMeasure* measure = page->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
    measure->SetRecogRectDirect(CRecogRect(0, CRect(1, 2, 3, 4)));
    page->GetPart(0)->GetImages().SetAssociation(0, "/nonexistent/c.tif", 0, CString(), CString());
    s.score().AddDataFromScore(page.get(), false, true);
    ASSERT_EQ(s.score().GetPartCount(), 1);
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(s.manager().GetSystemRef(1)->GetMeasure(0)->GetRecogRect().m_nPage, scans);
    EXPECT_EQ(s.part().GetImages().GetCount(), scans + 1);
    ExpectSoundGrid(s.score());
}

TEST(ScoreWideOpsTest, APageMadeOnAnotherGeneratorComesOverWithFreshIdentifiers)
{
    ChunkScore s(2);
    s.AddStaff();
    std::unique_ptr<CScore> page = PageScore(nullptr, 2, 2);
    s.score().AddDataFromScore(page.get(), true, true);
    page.reset();
    ASSERT_EQ(s.score().GetPartCount(), 2);
    CScoreObjectList all;
    s.score().AddToList(all);
    std::set<uint32_t> ids;
    for (const CScoreObject* object : all)
        EXPECT_TRUE(ids.insert(object->GetID()).second) << "identifier " << object->GetID() << " twice";
    // New objects of the merged part take identifiers from the document.
    const uint32_t last = s.doc.GetIdGenerator().m_nLastID;
    CSystem* added = s.score().GetPart(1)->GetSystemManager()->InsertNewSystem(2, CSystem::kDefaultWidth, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->GetID(), last);
    s.score().RenumberParts();
    ExpectSoundGrid(s.score());
}

// A page made on another generator comes over as a copy; its scan, read
// already, moves into the copy rather than being read again (the file is
// gone by then) or copied, and comes over whole.  A plain clone still
// copies it and leaves the source its own.
TEST(ScoreWideOpsTest, AMergedPageCopiedFromAnotherGeneratorTakesItsReadScanAlong)
{
    ScanFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.Path("page.tif");
    ASSERT_TRUE(WriteScanTiff(path, {ScanPage{40, 30, 3, 4, 20, 10}}));
    ChunkScore s(1);
    std::unique_ptr<CScore> page = PageScore(nullptr, 2, 2);
    ASSERT_TRUE(page->GetPart(0)->GetImages().SetAssociation(0, path, 0, CString(), CString()));
    const CAssociatedImagePage* read = page->GetPart(0)->GetImages().GetEntry(0);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->IsLoaded());
    const std::vector<unsigned char> bits = read->GetBits();
    ASSERT_FALSE(bits.empty());

    std::unique_ptr<CPart> copied(page->GetPart(0)->Clone(&s.score()));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->GetImages().GetEntry(0), nullptr);
    EXPECT_EQ(copied->GetImages().GetEntry(0)->GetBits(), bits);
    EXPECT_TRUE(page->GetPart(0)->GetImages().GetEntry(0)->IsLoaded()) << "a clone leaves the source its scan";
    EXPECT_EQ(page->GetPart(0)->GetImages().GetEntry(0)->GetBits(), bits);
    copied.reset();

    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    s.score().AddDataFromScore(page.get(), true, true);
    ASSERT_EQ(s.score().GetPartCount(), 2);
    const CAssociatedImagePage* merged = s.score().GetPart(1)->GetImages().GetEntry(0);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->IsLoaded());
    EXPECT_EQ(merged->GetPath(), path);
    EXPECT_EQ(merged->GetWidth(), 40u);
    EXPECT_EQ(merged->GetHeight(), 30u);
    EXPECT_EQ(merged->GetBits(), bits);
    ExpectSoundGrid(s.score());
}

// The merge in two halves, the pages taken side by side and merged in
// order, makes the score that merging them one after the other makes.
TEST(ScoreWideOpsTest, PagesTakenSideBySideMergeAsOneAfterTheOther)
{
    const auto pages = [] {
        std::vector<std::unique_ptr<CScore>> made;
        for (int p = 0; p < 6; ++p)
            // Pages 0, 2 and 4 begin a part; each next one continues it.
            made.push_back(PageScore(nullptr, 1 + (p / 2) % 3, 1 + p % 2));
        return made;
    };
    ChunkScore one(1);
    std::vector<std::unique_ptr<CScore>> first = pages();
    for (std::size_t p = 0; p < first.size(); ++p)
        one.score().AddDataFromScore(first[p].get(), p % 2 == 0, true);

    ChunkScore split(1);
    std::vector<std::unique_ptr<CScore>> second = pages();
    std::vector<CScore::PageData> taken(second.size());
    RunItemsSideBySide(static_cast<int>(second.size()), 4, [&](int p) {
        taken[static_cast<std::size_t>(p)] = split.score().TakePageData(second[static_cast<std::size_t>(p)].get());
    });
    for (std::size_t p = 0; p < second.size(); ++p) {
        EXPECT_EQ(second[p]->GetPartCount(), 0) << "page " << p << " is left without parts";
        split.score().AddPageData(second[p].get(), std::move(taken[p]), p % 2 == 0, true);
    }
    EXPECT_EQ(split.doc.GetIdGenerator().m_nLastID, one.doc.GetIdGenerator().m_nLastID);
    ASSERT_EQ(split.score().GetPartCount(), one.score().GetPartCount());
    EXPECT_EQ(SavedBytes(split.score()), SavedBytes(one.score()));
    ExpectSoundGrid(one.score());
    ExpectSoundGrid(split.score());
}

TEST(ScoreWideOpsTest, CopyMarksAreCountedAndTheFirstMarkedPartFound)
{
    ChunkScore s(1);
    s.score().InsertPart(nullptr, 1);
    s.score().InsertPart(nullptr, 2);
    EXPECT_EQ(s.score().SelectedPartsToCopy(), 0);
    EXPECT_EQ(s.score().GetPartWithSelection(), nullptr);
    for (int p : {1, 2})
        s.score().GetPart(p)->GetSystemManager()->GetFirstSystem()->GetMeasure(0)->Select();
    EXPECT_EQ(s.score().SelectedPartsToCopy(), 2);
    EXPECT_EQ(s.score().GetPartWithSelection(), s.score().GetPart(1));
}

TEST(ScoreWideOpsTest, AnImageForAPartOutsideThePartsIsIgnored)
{
    ChunkScore s(1);
    for (int part : {-1, 1, 5})
        s.score().AssociateImage(part, 0, "/nonexistent/page.tif", 1);
    s.score().AssociateImage(0, -3, "/nonexistent/page.tif", 1);
    EXPECT_FALSE(s.score().HasAssociatedImages());
    s.score().AssociateImage(0, 1, "/nonexistent/page.tif", 2);
    EXPECT_TRUE(s.score().HasAssociatedImages());
    CString path;
    int page = 0;
    ASSERT_TRUE(s.part().GetImageData(1, path, page));
    EXPECT_EQ(page, 1);
    EXPECT_FALSE(s.score().HasAnyValidAssociation());
    EXPECT_FALSE(s.score().ValidateImages());
}

TEST(ScoreWideOpsTest, TheImageListHasARowForEveryScanAndEveryPageWithout)
{
    ChunkScore s(1);
    s.score().InsertPart(nullptr, 1);
    s.score().AssociateImage(1, 0, "/nonexistent/a.tif", 3);
    CImgList list;
    s.score().EnumerateImageFiles(&list);
    ASSERT_EQ(list.GetRows().size(), 2u);
    EXPECT_EQ(list.GetRows()[0].partNumber, 0);
    EXPECT_EQ(list.GetRows()[0].pageNumber, 0);
    EXPECT_EQ(list.GetRows()[1].partNumber, 1);
    EXPECT_EQ(list.GetRows()[1].pageNumber, 3);

    std::vector<std::vector<CBitmap*>> caches(5);
    s.score().CreateEmptyZoomedImages(caches);
    ASSERT_EQ(caches.size(), 2u);
    EXPECT_EQ(caches[0].size(), 0u);
    EXPECT_EQ(caches[1].size(), 1u);
}

// Records the page calls of image drawing.
class PageImageDC : public CScoreDC
{
public:
    void PageRectangle(const CENFPage* page, bool imagePage) override
    {
        calls.push_back(std::string(imagePage ? "image page " : "page ") + std::to_string(page->GetPageIndex()));
    }
    void DrawPageImage(const CENFPage*, CBitmap*, CRect*) override { calls.emplace_back("image"); }
    void DrawPageImageAltText(const CENFPage*, const CString&, CRect*) override { calls.emplace_back("no image"); }

    std::vector<std::string> calls;
};

TEST(ScoreWideOpsTest, ScanPagesAreDrawnForThePartsThatHaveACacheOnly)
{
    ChunkScore s(1);
    s.score().InsertPart(nullptr, 1);
    ASSERT_EQ(s.part().GetNumberOfPages(), 1);
    std::vector<std::vector<CBitmap*>> caches(1);
    PageImageDC dc;
    s.score().DrawImagePages(&dc, nullptr, caches);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"image page 0", "no image"}));
    EXPECT_TRUE(caches[0].empty());
}

} // namespace
} // namespace qn
