// New scores from the structure of open ones: the tree filled from the open
// documents and turned back into planned documents, and the builder copying
// each planned staff's sources one after another along the new part's
// systems, leaving the sources as they were.
#include "../AppTestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "App/ScoreStructure/MapScrStrucTree.h"
#include "App/ScoreStructure/ScoreStructure4.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::ChunkScore;
using test::EventPositions;
using test::FirstDifference;
using test::SaveBytes;

// A one-part, one-staff score of `systems` systems, measure i holding an
// event at `first` + 1000 i; titled and its staff named.
std::unique_ptr<ChunkScore> Source(int systems, int first, const char* title, const char* staff = "Violin")
{
    auto s = std::make_unique<ChunkScore>(systems);
    for (int i = 0; i < systems; ++i)
        s->AddStem(s->AddEvent(s->measure(i), first + 1000 * i), 0);
    s->staff()->SetNameDirect(staff, staff);
    s->part().SetNameDirect("Strings");
    s->doc.SetTitle(title);
    s->Settle();
    return s;
}

std::vector<std::string> Music(CScore& score, int staff = 0)
{
    std::vector<std::string> rows;
    CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        const CMeasure* m = manager->GetSystemRef(i)->GetMeasure(staff);
        rows.push_back(m == nullptr ? "none" : !m->IsVisible() ? "hidden" : EventPositions(m));
    }
    return rows;
}

class ScoreStructureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = Source(3, 100, "Same");
        b = Source(2, 200, "Same");
        docs = {&a->doc, &b->doc};
    }
    // The tree builder over both sources, treating them as open.
    std::unique_ptr<CMapScrStrucTree> Map(CScrStrucTree& tree)
    {
        auto map = std::make_unique<CMapScrStrucTree>(tree, docs);
        map->SetOpenCheck([this](const CQuillatone4Doc* doc) {
            return std::find(docs.begin(), docs.end(), doc) != docs.end();
        });
        return map;
    }
    // Builds the plan into a new document with an empty score.
    std::unique_ptr<CQuillatone4Doc> Build(const CScrStrucDoc& planned, CScoreStructure4& builder)
    {
        auto doc = std::make_unique<CQuillatone4Doc>();
        doc->SetScore(new CScore);
        doc->GetScore()->CreateScoreEmpty(doc.get());
        builder.SetPlanned(planned);
        EXPECT_EQ(1, builder.CreateDocument(doc.get()));
        return doc;
    }

    CSyncProgressScope m_sync;
    std::unique_ptr<ChunkScore> a;
    std::unique_ptr<ChunkScore> b;
    std::vector<CQuillatone4Doc*> docs;
};

TEST_F(ScoreStructureTest, TheTreeHoldsEveryDocumentPartStaffAndUsedVoice)
{
    CScrStrucTree tree;
    const auto map = Map(tree);
    ASSERT_EQ(2, tree.Column(0).GetSize());
    EXPECT_EQ(CString("Same"), tree.Column(0)[0].m_names[0]);
    EXPECT_EQ(CString("Same"), tree.Column(0)[1].m_names[0]);
    ASSERT_EQ(2, tree.Column(1).GetSize());
    EXPECT_EQ(1, tree.Column(1)[1].m_nParentID);
    ASSERT_EQ(2, tree.Column(2).GetSize());
    EXPECT_EQ(CString("Violin"), tree.Column(2)[0].m_names[0]);
    EXPECT_EQ(0, tree.Column(2)[0].m_nRow);
    EXPECT_EQ(4, tree.Column(2)[1].m_nRow);
    // Voice 1 only is used on each staff.
    ASSERT_EQ(2, tree.Column(3).GetSize());
    EXPECT_EQ(1, tree.Column(3)[1].m_nParentID);
    for (int c = 0; c < 4; ++c)
        for (const CScrStrucElem& e : tree.Column(c).m_elems)
            EXPECT_EQ(std::vector<int>{e.m_nID}, e.m_lines);
    EXPECT_EQ(2, map->InitialTree().Column(0).GetSize());
}

TEST_F(ScoreStructureTest, DocumentsWithEqualTitlesAreToldApartByIdentifier)
{
    CScrStrucTree tree;
    const auto map = Map(tree);
    CScrStrucDocList list;
    EXPECT_TRUE(map->CreateDocList(tree, list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(&a->doc, list[0].m_pDoc);
    EXPECT_EQ(&b->doc, list[1].m_pDoc);
    ASSERT_EQ(1u, list[1].m_scoreParts.size());
    const CScrStrucPart& staff = list[1].m_scoreParts[0].m_parts[0];
    EXPECT_EQ(std::vector<CQuillatone4Doc*>{&b->doc}, staff.m_docs);
    EXPECT_EQ(std::vector<int>{0}, staff.m_staffIndexes);
    ASSERT_EQ(1u, staff.m_voices.size());
    EXPECT_TRUE(staff.m_voices[0].IsValid() == false) << "the spare field stays -1";
    EXPECT_EQ(0, staff.m_voices[0].m_nVoice);
    EXPECT_EQ(&b->doc, staff.m_voices[0].m_pDoc);
    EXPECT_EQ(CString("Violin"), staff.m_strName);
}

TEST_F(ScoreStructureTest, JoinedLinesBecomeSourcesInLineOrderAndNewOnesHaveNone)
{
    CScrStrucTree tree;
    const auto map = Map(tree);
    // Score part 1 (second document) joined into score part 0.
    CScrStrucElem& target = tree.Column(1)[0];
    target.m_lines.push_back(1);
    target.m_names.emplace_back("Strings");
    tree.Column(2)[0].m_lines.push_back(1);
    tree.Column(2)[0].m_names.emplace_back("Violin");
    tree.RemoveBranch(CPoint(0, 1));
    const int added = tree.InsertCell(CPoint(2, 9));
    tree.Column(2)[added].m_nParentID = 0;
    CScrStrucDocList list;
    map->CreateDocList(tree, list);
    ASSERT_EQ(1u, list.size());
    const CScrStrucScorePart& part = list[0].m_scoreParts[0];
    EXPECT_EQ((std::vector<CQuillatone4Doc*>{&a->doc, &b->doc}), part.m_docs);
    EXPECT_EQ(CString("Strings / Strings"), part.m_strName);
    ASSERT_EQ(2u, part.m_parts.size());
    EXPECT_EQ((std::vector<CQuillatone4Doc*>{&a->doc, &b->doc}), part.m_parts[0].m_docs);
    EXPECT_EQ((std::vector<int>{0, 0}), part.m_parts[0].m_partIndexes);
    EXPECT_EQ(std::vector<CQuillatone4Doc*>{nullptr}, part.m_parts[1].m_docs);
    EXPECT_EQ(std::vector<int>{-1}, part.m_parts[1].m_staffIndexes);

    // A document closed since: its sources are missing.
    docs = {&a->doc};
    CScrStrucDocList later;
    map->CreateDocList(tree, later);
    EXPECT_EQ((std::vector<CQuillatone4Doc*>{&a->doc, nullptr}), later[0].m_scoreParts[0].m_docs);
}

TEST_F(ScoreStructureTest, SourcesFollowOneAnotherAlongTheNewSystems)
{
    const std::vector<char> beforeA = SaveBytes(a->score());
    const std::vector<char> beforeB = SaveBytes(b->score());
    CScrStrucDoc planned;
    CScrStrucScorePart scorePart;
    scorePart.m_strName = "Strings";
    scorePart.m_docs = {&a->doc, &b->doc};
    scorePart.m_partIndexes = {0, 0};
    CScrStrucPart staff;
    staff.m_docs = {&a->doc, &b->doc};
    staff.m_partIndexes = {0, 0};
    staff.m_staffIndexes = {0, 0};
    CScrStrucVoice voice;
    voice.m_nVoice = 0;
    staff.m_voices = {voice};
    scorePart.m_parts = {staff};
    planned.m_scoreParts = {scorePart};
    CScoreStructure4 builder;
    const auto made = Build(planned, builder);
    EXPECT_EQ((std::vector<std::string>{"100", "1100", "2100", "200", "1200"}), Music(*made->GetScore()));
    EXPECT_EQ(CString("Strings"), made->GetScore()->GetPart(0)->GetName());
    EXPECT_EQ(beforeA, SaveBytes(a->score())) << "the sources stay as they were";
    EXPECT_EQ(beforeB, SaveBytes(b->score()));
}

TEST_F(ScoreStructureTest, OssiaStavesComeAlongAsManyAsTheSourceWithTheMost)
{
    // The first source gets two ossia staves above and one below, each with
    // music in its first two measures; the second has none.
    CSystemManager& sourceManager = a->manager();
    const auto ossia = [&](STAFF_TYPE kind, unsigned long index) {
        CStaff* made = sourceManager.InsertNewStaff(a->NewID(), kind, index);
        if (made != nullptr)
            made->CreateEmptyMeasures();
        return made;
    };
    CStaff* topmost = ossia(kStaffOssiaAbove, 0);
    CStaff* nearer = ossia(kStaffOssiaAbove, 1);
    std::vector<CStaff*> ossias = {topmost, nearer, ossia(kStaffOssiaBelow, 3)};
    for (std::size_t o = 0; o < ossias.size(); ++o) {
        ASSERT_NE(nullptr, ossias[o]);
        for (int i = 0; i < 2; ++i) {
            CMeasure* measure = ossias[o]->GetMeasure(i);
            ASSERT_NE(nullptr, measure);
            measure->Show(&a->op(), true);
            a->AddStem(a->AddEvent(measure, 10 * static_cast<int>(o + 1) + 1000 * i), 0);
        }
    }
    a->Settle();
    const std::vector<char> beforeA = SaveBytes(a->score());
    const auto position = [](const CStaff* s) {
        return static_cast<int>(s->GetSystemManager()->FindStaffPosition(s));
    };
    const std::vector<int> sourceRows = {position(ossias[0]), position(ossias[1]), position(ossias[2])};
    const std::vector<std::string> firstAbove = Music(a->score(), sourceRows[0]);
    const std::vector<std::string> secondAbove = Music(a->score(), sourceRows[1]);
    const std::vector<std::string> firstBelow = Music(a->score(), sourceRows[2]);

    CScrStrucDoc planned;
    CScrStrucScorePart scorePart;
    CScrStrucPart staff;
    staff.m_docs = {&a->doc, &b->doc};
    staff.m_partIndexes = {0, 0};
    staff.m_staffIndexes = {0, 0};
    scorePart.m_parts = {staff};
    planned.m_scoreParts = {scorePart};
    CScoreStructure4 builder;
    const auto made = Build(planned, builder);
    CSystemManager* manager = made->GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(4, manager->GetNumOfStaffs());
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i)
        kinds.push_back(manager->GetStaffRef(i)->GetKind());
    EXPECT_EQ((std::vector<int>{1, 1, 0, 2}), kinds);
    EXPECT_EQ(2, manager->GetStaffRef(2)->GetTopOssiasCount());
    EXPECT_EQ(1, manager->GetStaffRef(2)->GetBottomOssiasCount());
    EXPECT_EQ((std::vector<std::string>{"100", "1100", "2100", "200", "1200"}), Music(*made->GetScore(), 2));
    // Each ossia staff holds its source's measures, then nothing where the
    // second source has none.
    const auto then = [](std::vector<std::string> rows) {
        rows.push_back("hidden");
        rows.push_back("hidden");
        return rows;
    };
    EXPECT_EQ(then(firstAbove), Music(*made->GetScore(), 0));
    EXPECT_EQ(then(secondAbove), Music(*made->GetScore(), 1));
    EXPECT_EQ(then(firstBelow), Music(*made->GetScore(), 3));
    EXPECT_EQ("10", Music(*made->GetScore(), 0).front());
    EXPECT_EQ(FirstDifference(SaveBytes(a->score()), beforeA), "same") << "the source stays as it was";
}

TEST_F(ScoreStructureTest, AMissingSourceLeavesHiddenSystems)
{
    struct Case
    {
        const char* what;
        std::vector<CQuillatone4Doc*> docs;
        std::vector<int> staves;
        std::vector<std::string> music;
    };
    const std::vector<Case> cases = {
        {"a first source without document", {nullptr, &b->doc}, {-1, 0}, {"hidden", "200", "1200"}},
        {"a staff that is not there", {&a->doc, &b->doc}, {5, 0}, {"hidden", "hidden", "hidden", "200", "1200"}},
    };
    for (const Case& c : cases) {
        CScrStrucDoc planned;
        CScrStrucScorePart scorePart;
        CScrStrucPart staff;
        staff.m_docs = c.docs;
        staff.m_partIndexes = {0, 0};
        staff.m_staffIndexes = c.staves;
        scorePart.m_parts = {staff};
        planned.m_scoreParts = {scorePart};
        CScoreStructure4 builder;
        const auto made = Build(planned, builder);
        EXPECT_EQ(c.music, Music(*made->GetScore())) << c.what;
    }
}

TEST_F(ScoreStructureTest, CancelBetweenSourcesMakesNoDocument)
{
    CScrStrucDoc planned;
    CScrStrucScorePart scorePart;
    CScrStrucPart staff;
    staff.m_docs = {&a->doc, &b->doc};
    staff.m_partIndexes = {0, 0};
    staff.m_staffIndexes = {0, 0};
    scorePart.m_parts = {staff};
    planned.m_scoreParts = {scorePart};
    CScoreStructure4 builder;
    int asked = 0;
    builder.SetProgressHook([&](int, int) { return ++asked == 1; });
    builder.SetPlanned(planned);
    CQuillatone4Doc doc;
    doc.SetScore(new CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    EXPECT_EQ(0, builder.CreateDocument(&doc));
    EXPECT_EQ(1, asked) << "cancel is read after the first source";
}

TEST_F(ScoreStructureTest, NewDocumentFlagIsClearedAndANewDocumentComesFromTheBuilder)
{
    CQuillatone4App* app = test::App();
    {
        CScoreStructure4 builder;
        std::vector<unsigned> modes;
        builder.SetNewFileCommand([&] { modes.push_back(app->GetModeWord() & CQuillatone4App::kModeRefuseNewScore); });
        EXPECT_EQ(0, builder.CreateAllDocs({CScrStrucDoc(), CScrStrucDoc()}));
        EXPECT_EQ((std::vector<unsigned>{CQuillatone4App::kModeRefuseNewScore, CQuillatone4App::kModeRefuseNewScore}),
                  modes);
        EXPECT_EQ(0u, app->GetModeWord() & CQuillatone4App::kModeRefuseNewScore) << "File > New makes scores again";
        // The creation step with the flag set fills the new document.
        app->SetModeBits(CQuillatone4App::kModeRefuseNewScore);
        CQuillatone4Doc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        ASSERT_NE(nullptr, doc.GetScore());
        EXPECT_EQ(0, doc.GetScore()->GetPartCount());
        app->ClearModeBits(CQuillatone4App::kModeRefuseNewScore);
    }
    EXPECT_EQ(nullptr, CScoreStructure4::Current());
}

} // namespace
} // namespace qn
