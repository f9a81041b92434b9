// Parts: their skeleton, their record, their parameters and their copies.
#include "StructureTestSupport.h"

#include "AssociatedImageTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Structure/AssociatedImage.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<uint32_t> Ids(const CScoreObjectList& list)
{
    std::vector<uint32_t> ids;
    for (const CScoreObject* object : list)
        ids.push_back(object->GetID());
    return ids;
}

class PartTest : public ::testing::Test
{
protected:
    PartTest()
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
    }

    CScore& score() { return *doc.GetScore(); }

    CQuillatone4Doc doc;
};

TEST_F(PartTest, ANewPartHasOneStaffAndOneSystemWithIdentifiersInCreationOrder)
{
    doc.GetIdGenerator().m_nLastID = 10;
    auto part = std::make_unique<CPart>(10);
    part->CreatePart(&score());
    const CSystemManager& manager = *part->GetSystemManager();
    ASSERT_EQ(manager.GetNumOfStaffs(), 1);
    ASSERT_EQ(manager.GetNumOfSystems(), 1u);
    // The staff, then the system, its measure, its begin and end barline.
    EXPECT_EQ(manager.GetStaffRef(0)->GetID(), 11u);
    EXPECT_EQ(manager.GetStaffRef(0)->GetKind(), kStaffNormal);
    const CSystem* system = manager.GetFirstSystem();
    EXPECT_EQ(system->GetID(), 12u);
    EXPECT_EQ(system->GetFavouriteWidth(), 100);
    ASSERT_NE(system->GetMeasure(0), nullptr);
    EXPECT_EQ(system->GetMeasure(0)->GetID(), 13u);
    EXPECT_EQ(system->GetMeasure(0)->GetStaff(), manager.GetStaffRef(0));
    EXPECT_EQ(manager.GetStaffRef(0)->GetMeasure(0), system->GetMeasure(0));
    EXPECT_EQ(system->GetBegBarline()->GetID(), 14u);
    EXPECT_EQ(system->GetEndBarline()->GetID(), 15u);
    EXPECT_EQ(system->GetBegBarline()->GetBarlineType(), kBarlineSingle);
    EXPECT_EQ(system->GetEndBarline()->GetBarlineType(), kBarlineSingle);
    // The bars count from the document's first bar number, 1.
    EXPECT_EQ(system->GetBegBarline()->GetNumber(), 1);
    EXPECT_EQ(system->GetEndBarline()->GetNumber(), 2);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 15u);
}

TEST_F(PartTest, TheSkeletonWithGivenIdentifiersIsFoundByThem)
{
    CPart part(1);
    part.CreatePart(&score(), 11, 12, 13, 14, 15);
    EXPECT_EQ(part.FindStaffByID(11), part.GetSystemManager()->GetStaffRef(0));
    ASSERT_NE(part.FindSystemByID(12), nullptr);
    EXPECT_EQ(part.FindSystemByID(12)->FindMeasureByID(13)->GetSystem(), part.FindSystemByID(12));
    EXPECT_EQ(part.FindSystemByID(12)->GetPart(), &part);
    EXPECT_EQ(part.FindStaffByID(11)->GetPart(), &part);
    EXPECT_EQ(part.FindBarlineByID(14), part.FindSystemByID(12)->GetBegBarline());
    EXPECT_EQ(part.FindBarlineByID(15), part.FindSystemByID(12)->GetEndBarline());
    EXPECT_EQ(part.GetSystemManager()->FindMeasureByID(13), part.FindSystemByID(12)->GetMeasure(0));
    EXPECT_EQ(part.FindStaffByID(12), nullptr);
    EXPECT_EQ(part.FindSystemByID(11), nullptr);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 0u);
}

TEST_F(PartTest, AddToListGivesTheContentsFirstAndThePartLast)
{
    CPart part(1);
    part.CreatePart(&score(), 11, 12, 13, 14, 15);
    CScoreObjectList list;
    part.AddToList(list);
    // The system's measure, the system, its end barline, the staff, the
    // first system's begin barline, the part.
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{13, 12, 15, 11, 14, 1}));
}

TEST_F(PartTest, SystemsInsertedShareTheirBarlines)
{
    CPart part(1);
    part.CreatePart(&score(), 11, 12, 13, 14, 15);
    CSystemManager& manager = *part.GetSystemManager();
    doc.GetIdGenerator().m_nLastID = 20;
    CSystem* last = manager.InsertNewSystem(1, 5000, kBarlineSingle);
    // The system, its measure, then its end barline; the begin barline is
    // the end barline of the system before.
    EXPECT_EQ(last->GetID(), 21u);
    EXPECT_EQ(last->GetMeasure(0)->GetID(), 22u);
    EXPECT_EQ(last->GetEndBarline()->GetID(), 23u);
    EXPECT_EQ(last->GetBegBarline(), manager.GetSystemRef(0)->GetEndBarline());
    EXPECT_EQ(last->GetBegBarline()->GetSystemBefore(), manager.GetSystemRef(0));
    EXPECT_EQ(last->GetBegBarline()->GetSystemAfter(), last);
    EXPECT_EQ(last->GetEndBarline()->GetNumber(), 3);

    CSystem* first = manager.InsertNewSystem(0, 5000, kBarlineSingle);
    EXPECT_EQ(manager.FindSystemPosition(first), 0u);
    EXPECT_EQ(manager.GetSystemRef(1)->GetPosition(), 1);
    EXPECT_EQ(first->GetEndBarline(), manager.GetSystemRef(1)->GetBegBarline());
    // The old first begin barline went with its last system.
    EXPECT_EQ(part.FindBarlineByID(14), nullptr);
    EXPECT_EQ(first->GetBegBarline()->GetNumber(), 1);
    EXPECT_EQ(manager.GetLastSystem()->GetEndBarline()->GetNumber(), 4);
    EXPECT_EQ(manager.GetStaffRef(0)->GetNumOfMeasures(), 3);
    EXPECT_EQ(manager.GetStaffRef(0)->GetMeasure(0), first->GetMeasure(0));
}

TEST_F(PartTest, ParametersOutsideTheirRangeAreIgnored)
{
    CPart part(1);
    part.SetParamDirect(CPart::kHeaderFlag1, 7);
    part.SetParamDirect(CPart::kTitlePosition, -360);
    part.SetParamDirect(static_cast<CPart::part_param>(4), 99);
    EXPECT_EQ(part.GetParam(CPart::kHeaderFlag1), 1);
    EXPECT_EQ(part.GetParam(CPart::kTitlePosition), -360);
    EXPECT_EQ(part.GetParam(static_cast<CPart::part_param>(4)), 0);
    EXPECT_EQ(part.GetParam(static_cast<CPart::part_param>(-1)), 0);
}

TEST_F(PartTest, SelectedToCopyClearsAnEarlierMarkWhenNothingIsSelected)
{
    CPart part(1);
    part.CreatePart(&score(), 11, 12, 13, 14, 15);
    part.ToCopy(true);
    EXPECT_TRUE(part.IsToCopy());
    EXPECT_TRUE(part.FindStaffByID(11)->IsToCopy());
    EXPECT_FALSE(part.SelectedToCopy());
    EXPECT_FALSE(part.IsToCopy());
    part.FindSystemByID(12)->FindMeasureByID(13)->Select();
    EXPECT_TRUE(part.SelectedToCopy());
    EXPECT_TRUE(part.FindSystemByID(12)->IsToCopy());
    EXPECT_TRUE(part.FindStaffByID(11)->IsToCopy());
    EXPECT_TRUE(part.HasSelected());
}

TEST_F(PartTest, RecordOfVersion522HasNoHeaderPositions)
{
    // A page template of 518 to 577: no left and right deltas; strings
    // without an encoding byte before 583.
    const std::vector<char> pageTemplate = Concat({I32(77724), I32(100584), I32(1), I32(2), I32(3), I32(4),
                                                   U8(0), U8(0), OldStr(""), U8(5), I32(0), I32(0)});
    const std::vector<char> payload = Concat({
        OldStr("Horn"),                         // name
        U8(0), U8(9),                           // header flags: nonzero reads as 1
        // no title and composer positions before 523
        U16(1), U16(0), U16(0),                 // page templates: mode, paper, orientation,
        pageTemplate, pageTemplate, pageTemplate, pageTemplate, I32(0),  // four templates, no scanned
        IdList({4, 5}), IdList({6}),            // staves, systems
        U16(1), OldStr("/scans/horn.tif"), U16(3),  // one scan: page 3 of the file
    });
    CENFLoader loader(Record("part", 2, payload), nullptr);
    loader.m_version = 522;
    const CENFRecordHeader record = loader.BeginRecord();
    CPart part(record.id);
    part.Load(loader);
    loader.EndRecord(record);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(part.GetName(), "Horn");
    EXPECT_EQ(part.GetParam(CPart::kHeaderFlag0), 0);
    EXPECT_EQ(part.GetParam(CPart::kHeaderFlag1), 1);
    EXPECT_EQ(part.GetParam(CPart::kTitlePosition), 0);
    EXPECT_EQ(part.GetParam(CPart::kComposerPosition), 0);
    EXPECT_TRUE(part.IsOnList(0, 5));
    EXPECT_TRUE(part.IsOnList(1, 6));
    EXPECT_FALSE(part.IsOnList(1, 4));
    CString path;
    int page = -1;
    ASSERT_TRUE(part.GetImageData(0, path, page));
    EXPECT_EQ(path, "/scans/horn.tif");
    EXPECT_EQ(page, 3);
    // Loading makes room for the listed staves and systems.
    part.AssignScoreCreateManager(&score());
    EXPECT_EQ(part.GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(part.GetSystemManager()->GetNumOfSystems(), 1u);
}

TEST_F(PartTest, ARecordListsEveryStaffAndSystemAndTheCopyFlagFiltersNothingInIt)
{
    CPart part(1);
    part.CreatePart(&score(), 11, 12, 13, 14, 15);
    part.SetNameDirect("Piano");
    for (bool copyMode : {false, true}) {
        CENFSaver saver{CString()};
        part.Save(saver, copyMode);
        // The part's own record comes first; the records of its staves,
        // barlines, systems and measures follow it.
        const int length = (static_cast<unsigned char>(saver.GetBytes()[4]) << 8) |
                           static_cast<unsigned char>(saver.GetBytes()[5]);
        ASSERT_LE(length, saver.GetLength());
        EXPECT_EQ(std::vector<char>(saver.GetBytes(), saver.GetBytes() + length),
                  Record("part", 1,
                         Concat({Str("Piano"), U8(0), U8(0), I32(0), I32(0), [&] {
                                     CENFSaver templates{CString()};
                                     part.GetPageTemplates().Save(templates);
                                     return WrittenBytes(templates);
                                 }(),
                                 IdList({11}), IdList({12}), U16(0)})));
    }
}

TEST_F(PartTest, AStaffOfferedTwiceIsPlacedOnce)
{
    CPart part(1);
    part.AddStaffID(8);
    part.AddStaffID(8);
    part.AssignScoreCreateManager(&score());
    auto* staff = new CStaff(8);
    part.ConnectSelfTo(staff);
    part.ConnectSelfTo(staff);
    part.OnFinishLoading();
    ASSERT_EQ(part.GetSystemManager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(part.GetSystemManager()->GetStaffRef(0), staff);
    // A second part cannot take a staff that already has one.
    CPart other(2);
    other.AddStaffID(8);
    other.AssignScoreCreateManager(&score());
    other.ConnectSelfTo(staff);
    other.OnFinishLoading();
    EXPECT_EQ(other.GetSystemManager()->GetNumOfStaffs(), 0);
}

TEST_F(PartTest, LoadedSystemsTakeTheFirstSlotThatNamesThem)
{
    CPart part(1);
    for (const uint32_t id : {5u, 6u, 5u, 7u})
        part.AddSystemID(id);
    part.AssignScoreCreateManager(&score());
    CSystemManager& manager = *part.GetSystemManager();
    ASSERT_EQ(manager.GetNumOfSystems(), 4u);
    auto* first = new CSystem(5);
    auto* second = new CSystem(6);
    auto* stranger = new CSystem(9);
    // Offered out of order; one that no slot names stays out.
    part.ConnectSelfTo(second);
    part.ConnectSelfTo(first);
    part.ConnectSelfTo(stranger);
    EXPECT_EQ(manager.GetSystemRef(0), first);
    EXPECT_EQ(manager.GetSystemRef(1), second);
    EXPECT_EQ(manager.GetSystemRef(2), nullptr);
    EXPECT_EQ(manager.GetSystemRef(3), nullptr);
    part.OnFinishLoading();
    ASSERT_EQ(manager.GetNumOfSystems(), 2u);
    EXPECT_EQ(manager.GetSystemRef(0), first);
    EXPECT_EQ(manager.GetSystemRef(1), second);
    delete stranger;
}

TEST_F(PartTest, ACloneCarriesTheValuesAndTakesIdentifiersFromTheTarget)
{
    CPart& part = *score().InsertPart(nullptr, 0);
    part.SetNameDirect("Viola");
    part.SetParamDirect(CPart::kComposerPosition, 720);
    CPageInfoManager templates = part.GetPageTemplates();
    templates.m_nMode = 3;
    part.SetPageTemplatesDirect(templates);
    NameStaves(score());

    CQuillatone4Doc target;
    target.SetScore(new CScore);
    target.GetScore()->CreateScoreEmpty(&target);
    target.GetIdGenerator().m_nLastID = 30;
    std::unique_ptr<CPart> clone(part.Clone(target.GetScore()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetScore(), nullptr);
    EXPECT_EQ(clone->GetID(), 31u);
    EXPECT_EQ(target.GetIdGenerator().m_nLastID, 37u);
    EXPECT_EQ(clone->GetSystemManager()->GetStaffRef(0)->GetID(), 32u);
    EXPECT_EQ(clone->GetName(), "Viola");
    EXPECT_EQ(clone->GetParam(CPart::kComposerPosition), 720);
    EXPECT_EQ(clone->GetPageTemplates(), templates);
    // A second clone continues the counter.
    std::unique_ptr<CPart> second(part.Clone(target.GetScore()));
    EXPECT_EQ(second->GetID(), 38u);
    ASSERT_EQ(clone->GetSystemManager()->GetNumOfSystems(), 1u);
    ASSERT_EQ(clone->GetSystemManager()->GetNumOfStaffs(), 1);
    const CSystem* system = clone->GetSystemManager()->GetSystemRef(0);
    // Renumbered in hierarchy order: part, staff, system, barlines, measure,
    // the measure's staff-name chunk.
    EXPECT_EQ(system->GetID(), 33u);
    EXPECT_EQ(system->GetBegBarline()->GetID(), 34u);
    EXPECT_EQ(system->GetEndBarline()->GetID(), 35u);
    EXPECT_EQ(system->GetMeasure(0)->GetID(), 36u);
    ASSERT_NE(clone->GetSystemManager()->GetStaffRef(0)->GetNameChunk(), nullptr);
    EXPECT_EQ(clone->GetSystemManager()->GetStaffRef(0)->GetNameChunk()->GetID(), 37u);
    EXPECT_EQ(system->GetMeasure(0)->GetStaff(), clone->GetSystemManager()->GetStaffRef(0));
}

// A clone takes the scans its source has read without reading their files
// again (the recognition's merge clones the part of every page), and reads
// those its source could not.
TEST_F(PartTest, ACloneCopiesTheScansItsSourceReadAndReadsTheOthers)
{
    ScanFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string first = folder.Path("first.tif");
    const std::string second = folder.Path("second.tif");
    ASSERT_TRUE(WriteScanTiff(first, {ScanPage{64, 48, 8, 4, 20, 10}}));
    CPart& part = *score().InsertPart(nullptr, 0);
    ASSERT_TRUE(part.GetImages().SetAssociation(0, first, 0, CString(), CString()));
    EXPECT_FALSE(part.GetImages().SetAssociation(1, second, 0, CString(), CString()));
    // The source's file goes, the other one comes.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(first)));
    ASSERT_TRUE(WriteScanTiff(second, {ScanPage{32, 16, 0, 0, 8, 8}}));

    std::unique_ptr<CPart> clone(part.Clone(nullptr));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->GetImages().GetCount(), 2);
    const CAssociatedImagePage* source = part.GetImages().GetEntry(0);
    const CAssociatedImagePage* copied = clone->GetImages().GetEntry(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsLoaded());
    EXPECT_EQ(copied->GetPath(), first);
    EXPECT_EQ(copied->GetWidth(), 64u);
    EXPECT_EQ(copied->GetHeight(), 48u);
    EXPECT_EQ(copied->GetBits(), source->GetBits());
    EXPECT_EQ(copied->GetResolution(), source->GetResolution());
    EXPECT_EQ(copied->GetPageCount(), 1);
    const CAssociatedImagePage* read = clone->GetImages().GetEntry(1);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsLoaded());
    EXPECT_EQ(read->GetWidth(), 32u);
    EXPECT_FALSE(part.GetImages().GetEntry(1)->IsLoaded());
}

} // namespace
} // namespace qn
