// Records of spanning symbols: the data and marker payloads against
// hand-made bytes, whole files that keep their symbols (and no pieces), and
// crafted files whose identifiers do not hold together.
#include "SpanningTestSupport.h"

#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/MidiChunk.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

std::vector<char> Saved(const std::function<void(CENFSaver&)>& write)
{
    CENFSaver saver{CString()};
    write(saver);
    return WrittenBytes(saver);
}

TEST(LongChunkRecords, AMarkerWritesItsMeasurePositionAndOwner)
{
    SpanScore s(1);
    CTestSpanData* data = s.Create(s.measure(), 1500, s.measure(), 30000);
    ASSERT_NE(data, nullptr);
    const uint32_t measureId = s.measure()->GetID();
    const std::vector<char> expected = Record("al8[", data->GetBeginChunk()->GetID(),
                                              Concat({
                                                  U32(measureId),     // measure
                                                  I32(1500),          // logical position
                                                  U32(data->GetID()), // owner
                                              }));
    EXPECT_EQ(Saved([&](CENFSaver& saver) { data->GetBeginChunk()->Save(saver, false); }), expected);
    // An unlinked marker writes 0 as owner.
    CLongChunkEnd loose(900, ChunkCode("al8]"));
    loose.SetLogicalPos(-20);
    EXPECT_EQ(Saved([&](CENFSaver& saver) { loose.Save(saver, false); }),
              Record("al8]", 900, Concat({U32(0), I32(-20), U32(0)})));
}

TEST(LongChunkRecords, TheDataWritesStaffMarkersAndHiddenBeforeTheKindsFields)
{
    SpanScore s(1);
    CTestSpanData* data = s.Create(s.measure(), 1500, s.measure(), 30000);
    data->SetHiddenDirect(true);
    data->SetVoiceDirect(2);
    const std::vector<char> expected = Record("al8-", data->GetID(),
                                              Concat({
                                                  U32(s.staff()->GetID()),                  // staff
                                                  U32(data->GetBeginChunk()->GetID()),      // begin marker
                                                  U32(data->GetEndChunk()->GetID()),        // end marker
                                                  U8(1),                                    // hidden
                                                  U8(2),                                    // (test kind) voice
                                                  U32(CTestSpanData::kDefaultPitch),        // (test kind) pitch
                                              }));
    EXPECT_EQ(Saved([&](CENFSaver& saver) { data->Save(saver); }), expected);
    // Without an end marker the end id is 0.
    COpLongChunkEndDel::DoIt(data->GetEndChunk());
    data->SetHiddenDirect(false);
    EXPECT_EQ(Saved([&](CENFSaver& saver) { data->Save(saver); }),
              Record("al8-", data->GetID(),
                     Concat({U32(s.staff()->GetID()), U32(data->GetBeginChunk()->GetID()), U32(0), U8(0), U8(2),
                             U32(CTestSpanData::kDefaultPitch)})));
}

// The records read alike in every file version.
class LongChunkRecordVersions : public ::testing::TestWithParam<unsigned short>
{
};

TEST_P(LongChunkRecordVersions, AMarkerPayloadReadsMeasurePositionAndOwner)
{
    CENFLoader loader(Concat({U32(71), I32(-300), U32(0x01020304)}), nullptr);
    loader.m_version = GetParam();
    CLongChunkEnd marker(5, ChunkCode("slu]"));
    marker.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(marker.GetParentID_Load(), 71u);
    EXPECT_EQ(marker.GetLogicalPos(), -300);
    EXPECT_EQ(marker.GetLongChunkDataID_Load(), 0x01020304u);
    EXPECT_EQ(marker.GetOwner(), nullptr);
}

TEST_P(LongChunkRecordVersions, ADataPayloadReadsStaffMarkersAndHidden)
{
    ScopedSpanKind kind;
    CENFLoader loader(Concat({U32(12), U32(13), U32(0), U8(7), U8(0xFF), U32(0x08800400)}), nullptr);
    loader.m_version = GetParam();
    CTestSpanData data(kTestSpanType, 9);
    data.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(data.GetStaffID_Load(), 12u);
    EXPECT_EQ(data.GetEndID_Load(true), 13u);
    EXPECT_EQ(data.GetEndID_Load(false), 0u);
    EXPECT_TRUE(data.IsHidden());  // any nonzero byte
    EXPECT_EQ(data.GetVoice(), -1);
    EXPECT_EQ(data.GetBasePitchEx(), 0x08800400);
}

INSTANTIATE_TEST_SUITE_P(NewAndOld, LongChunkRecordVersions, ::testing::Values(512, 530, 576, 586));

TEST(LongChunkRecords, ImportersShapeTheRowsThemselves)
{
    ScopedSpanKind kind;
    CTestSpanData data(kTestSpanType, 9);
    EXPECT_EQ(data.GetNumAssociatedIDs(), 0);
    data.AddAssociatedID(40);
    data.AddAssociatedID(41);
    data.SetEndsIDs(20, 21);
    data.SetStaffID(3);
    EXPECT_EQ(data.GetNumAssociatedIDs(), 2);
    EXPECT_EQ(data.GetStaffID_Load(), 3u);
    EXPECT_EQ(data.GetEndID_Load(false), 21u);
    CLongChunkEnd marker(20, ChunkCode("al8["));
    marker.SetLongChunkDataID(9);
    EXPECT_EQ(marker.GetLongChunkDataID_Load(), 9u);
}

// --- Whole files.

TEST(LongChunkFile, SymbolsSaveAndLoadWithFreshPiecesAndNoPieceRecords)
{
    SpanScore built(4);
    CTestSpanData* a = built.Create(built.measure(0), 3000, built.measure(3), 9000);
    CTestSpanData* b = built.Create(built.measure(2), 100, built.measure(2), 200);
    a->SetVoiceDirect(1);
    b->SetHiddenDirect(true);
    NameStaves(built.score());
    const std::vector<char> first = SaveBytes(built.score());
    EXPECT_EQ(CountCode(first, ChunkCode("al8~")), 0);
    EXPECT_EQ(CountCode(first, ChunkCode("al8-")), 2);
    // The staff lists both symbols in order.
    const long staffAt = FindRecord(first, CStaff::kType, built.staff()->GetID());
    ASSERT_GE(staffAt, 0);

    CQuillatone4Doc second;
    ASSERT_TRUE(LoadScore(second, first).loaded);
    CStaff* staff = second.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 2u);
    const CLongChunkData* loadedA = staff->GetLongChunks()[0];
    const CLongChunkData* loadedB = staff->GetLongChunks()[1];
    EXPECT_EQ(loadedA->GetVoice(), 1);
    EXPECT_TRUE(loadedB->IsHidden());
    ASSERT_EQ(loadedA->GetNumPieces(), 4);
    ASSERT_EQ(loadedB->GetNumPieces(), 1);
    EXPECT_EQ(loadedA->GetBeginChunk()->GetLogicalPos(), 3000);
    EXPECT_EQ(loadedA->GetEndChunk()->GetLogicalPos(), 9000);
    // Pieces take identifiers after every loaded object.
    uint32_t highest = 0;
    for (const CLongChunkData* data : staff->GetLongChunks())
        highest = std::max({highest, data->GetID(), data->GetBeginChunk()->GetID(), data->GetEndChunk()->GetID()});
    for (const CLongChunk* piece : loadedA->GetPieces())
        EXPECT_GT(piece->GetID(), highest);
    // From then on the file stays as it is.
    const std::vector<char> secondBytes = SaveBytes(*second.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, secondBytes).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), secondBytes);
}

TEST(LongChunkFile, ASymbolSavedWithoutItsEndIsRemovedOnLoading)
{
    SpanScore built(2);
    CTestSpanData* data = built.Create(built.measure(0), 3000, built.measure(1), 9000);
    COpLongChunkEndDel::DoIt(data->GetEndChunk());
    const std::vector<char> bytes = SaveBytes(built.score());
    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, bytes).loaded);
    CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_TRUE(manager->GetStaffRef(0)->GetLongChunks().empty());
    // Its begin marker, left without owner, goes too: the staff-name chunk
    // made on loading is all the measure holds.
    const CMeasure* first = manager->GetSystemRef(0)->GetMeasure(0);
    ASSERT_EQ(first->GetChunks().size(), 1u);
    EXPECT_EQ(first->GetChunks().front(), manager->GetStaffRef(0)->GetNameChunk());
}

struct CraftCase
{
    const char* name;
    // Changes the saved bytes of a score with one symbol (data 'al8-').
    std::function<void(std::vector<char>&, const SpanScore&, const CTestSpanData*)> craft;
    bool keeps;  // the symbol survives the load
};

class LongChunkCraftedFile : public ::testing::TestWithParam<CraftCase>
{
};

TEST_P(LongChunkCraftedFile, LinksHoldOnlyWhenDataAndMarkerNameEachOther)
{
    // An ossia kind exists, so that a data of another kind can be read.
    ScopedSpanKind ossia(ChunkCode("oss-"), &CTestSpanData::MakeAs<ChunkCode("oss-")>);
    SpanScore built(2);
    CTestSpanData* data = built.Create(built.measure(0), 3000, built.measure(1), 9000);
    std::vector<char> bytes = SaveBytes(built.score());
    GetParam().craft(bytes, built, data);
    CQuillatone4Doc loaded;
    const LoadResult result = LoadScore(loaded, bytes);
    ASSERT_TRUE(result.loaded);
    CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
    const CStaff* staff = manager->GetStaffRef(0);
    if (GetParam().keeps) {
        ASSERT_EQ(staff->GetLongChunks().size(), 1u);
        EXPECT_EQ(staff->GetLongChunks()[0]->GetNumPieces(), 2);
    } else {
        EXPECT_TRUE(staff->GetLongChunks().empty());
        for (unsigned long i = 0; i < 2; ++i)
            for (const CMeasureChunk* chunk : manager->GetSystemRef(i)->GetMeasure(0)->GetChunks())
                EXPECT_FALSE(chunk->IsLongChunkEnd() || chunk->IsLongChunk()) << "a marker or piece stayed";
    }
    // Whatever was kept saves and loads again; once numbered anew, alike.
    CQuillatone4Doc second;
    ASSERT_TRUE(LoadScore(second, SaveBytes(*loaded.GetScore())).loaded);
    const std::vector<char> again = SaveBytes(*second.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), again);
}

// Offsets in the payloads: a marker's owner after measure and position; a
// data's begin and end after the staff.
constexpr std::size_t kMarkerOwner = 8;
constexpr std::size_t kDataBegin = 4;
constexpr std::size_t kDataEnd = 8;
constexpr std::size_t kDataStaff = 0;

INSTANTIATE_TEST_SUITE_P(
    Cases, LongChunkCraftedFile,
    ::testing::Values(
        CraftCase{"Untouched", [](std::vector<char>&, const SpanScore&, const CTestSpanData*) {}, true},
        CraftCase{"MarkerNamesAMeasure",
                  [](std::vector<char>& bytes, const SpanScore& s, const CTestSpanData* d) {
                      ASSERT_TRUE(PatchRecordU32(bytes, ChunkCode("al8["), d->GetBeginChunk()->GetID(), kMarkerOwner,
                                                 const_cast<SpanScore&>(s).measure(0)->GetID()));
                  },
                  false},
        CraftCase{"MarkerNamesNothing",
                  [](std::vector<char>& bytes, const SpanScore&, const CTestSpanData* d) {
                      ASSERT_TRUE(
                          PatchRecordU32(bytes, ChunkCode("al8]"), d->GetEndChunk()->GetID(), kMarkerOwner, 99999));
                  },
                  false},
        CraftCase{"DataNamesTheOtherMarkerAsBegin",
                  [](std::vector<char>& bytes, const SpanScore&, const CTestSpanData* d) {
                      ASSERT_TRUE(PatchRecordU32(bytes, ChunkCode("al8-"), d->GetID(), kDataBegin,
                                                 d->GetEndChunk()->GetID()));
                  },
                  false},
        CraftCase{"DataNamesAnotherStaff",
                  [](std::vector<char>& bytes, const SpanScore& s, const CTestSpanData* d) {
                      ASSERT_TRUE(PatchRecordU32(bytes, ChunkCode("al8-"), d->GetID(), kDataStaff,
                                                 const_cast<SpanScore&>(s).measure(1)->GetID()));
                  },
                  false},
        CraftCase{"DataOfAnotherKindNamesTheMarkers",
                  [](std::vector<char>& bytes, const SpanScore&, const CTestSpanData* d) {
                      // The data record becomes an ossia's: not the markers' kind.
                      const long at = FindRecord(bytes, ChunkCode("al8-"), d->GetID());
                      ASSERT_GE(at, 0);
                      const std::vector<char> code = U32(ChunkCode("oss-"));
                      std::copy(code.begin(), code.end(), bytes.begin() + at);
                  },
                  false},
        CraftCase{"DataNamesNoEnd",
                  [](std::vector<char>& bytes, const SpanScore&, const CTestSpanData* d) {
                      ASSERT_TRUE(PatchRecordU32(bytes, ChunkCode("al8-"), d->GetID(), kDataEnd, 0));
                  },
                  false}),
    qn::test::CaseName<CraftCase>);

TEST(LongChunkFile, TwoDataNamingOneMarkerLinkOnlyTheOneItNames)
{
    SpanScore built(2);
    CTestSpanData* first = built.Create(built.measure(0), 3000, built.measure(1), 9000);
    CTestSpanData* second = built.Create(built.measure(0), 4000, built.measure(1), 8000);
    std::vector<char> bytes = SaveBytes(built.score());
    // The second data names the first one's markers too.
    ASSERT_TRUE(PatchRecordU32(bytes, ChunkCode("al8-"), second->GetID(), kDataBegin,
                               first->GetBeginChunk()->GetID()));
    ASSERT_TRUE(
        PatchRecordU32(bytes, ChunkCode("al8-"), second->GetID(), kDataEnd, first->GetEndChunk()->GetID()));
    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, bytes).loaded);
    CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
    const CStaff* staff = manager->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    const CLongChunkData* kept = staff->GetLongChunks()[0];
    EXPECT_EQ(kept->GetBeginChunk()->GetLogicalPos(), 3000);
    EXPECT_EQ(kept->GetEndChunk()->GetLogicalPos(), 9000);
    EXPECT_EQ(kept->GetBeginChunk()->GetOwner(), kept);
    // The second symbol's own markers, left without owner, are gone.
    int markers = 0;
    for (unsigned long i = 0; i < 2; ++i)
        for (const CMeasureChunk* chunk : manager->GetSystemRef(i)->GetMeasure(0)->GetChunks())
            markers += chunk->IsLongChunkEnd() ? 1 : 0;
    EXPECT_EQ(markers, 2);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST(LongChunkFile, InCopyModeTheStaffListsAndWritesOnlyTheMarkedSymbols)
{
    SpanScore s(2);
    s.Create(s.measure(0), 1000, s.measure(0), 2000);
    CTestSpanData* marked = s.Create(s.measure(0), 3000, s.measure(1), 2000);
    s.Create(s.measure(1), 5000, s.measure(1), 6000);
    marked->ToCopy(true);
    CENFSaver saver{CString()};
    s.staff()->Save(saver, true);
    const std::vector<char> bytes = WrittenBytes(saver);
    EXPECT_EQ(CountCode(bytes, kTestSpanType), 1);
    EXPECT_GE(FindRecord(bytes, kTestSpanType, marked->GetID()), 0);
    // The staff record ends with the count 1 and that symbol's id.
    const std::vector<char> tail = Concat({U16(1), U32(marked->GetID())});
    const long data = FindRecord(bytes, kTestSpanType, marked->GetID());
    ASSERT_GE(data, static_cast<long>(tail.size()));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + (data - static_cast<long>(tail.size()))));
    // A normal save writes all three, in list order.
    CENFSaver all{CString()};
    s.staff()->Save(all, false);
    EXPECT_EQ(CountCode(WrittenBytes(all), kTestSpanType), 3);
}

} // namespace
} // namespace qn
