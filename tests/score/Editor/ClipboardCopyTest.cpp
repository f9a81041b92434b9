// The score clipboard's copy: what the private score holds after a copy of
// marked measures, its cleaning, its identifiers, one staff copies, and the
// score file bytes that carry the clipboard to another process.
#include "../Chunks/ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/Clipboard.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// Every object of the clipboard part, the part itself included.
std::vector<CScoreObject*> ObjectsOf(CPart* part)
{
    CScoreObjectList list;
    part->AddToList(list);
    return std::vector<CScoreObject*>(list.begin(), list.end());
}

std::set<uint32_t> IdsOf(CPart* part)
{
    std::set<uint32_t> ids;
    for (CScoreObject* object : ObjectsOf(part))
        ids.insert(object->GetID());
    return ids;
}

// The pitches of the notes of a staff's measures, first system first.
std::vector<int> PitchesOf(CStaff* staff)
{
    std::vector<int> pitches;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasure(i))
            for (CMeasureChunk* chunk : measure->GetChunks())
                if (chunk->GetType() == CVerticalEventChunk::kType) {
                    CScoreObjectList inside;
                    chunk->AddToList(inside);
                    for (CScoreObject* object : inside)
                        if (object->GetType() == CNoteChunk::kType)
                            pitches.push_back(static_cast<CNoteChunk*>(object)->GetPitch());
                }
    return pitches;
}

// A part of `staves` staves through `systems` systems; each staff is named
// after its index and carries a quarter note of pitch 0x8000 + 16 x staff
// + system in the systems that `filled` lists.
class ClipScore : public ChunkScore
{
public:
    ClipScore(int staves, int systems, const std::vector<int>& filled) : ChunkScore(systems)
    {
        for (int staff = 1; staff < staves; ++staff)
            AddStaff();
        for (int staff = 0; staff < staves; ++staff) {
            this->staff(staff)->SetNameDirect(CString(("staff " + std::to_string(staff)).c_str()));
            for (int system : filled)
                AddNote(AddStem(AddEvent(measureOf(staff, system), 4000), 0), 0x8000 + 16 * staff + system);
        }
        Settle();
    }
    // Selects every measure of the part whole.
    void SelectAll()
    {
        for (unsigned long system = 0; system < manager().GetNumOfSystems(); ++system)
            for (int staff = 0; staff < manager().GetNumOfStaffs(); ++staff)
                measureOf(staff, static_cast<int>(system))->SelectMeasure();
    }
};

CSystemManager& ManagerOf(CClipboard& clipboard)
{
    return *clipboard.GetPart()->GetSystemManager();
}

TEST(ClipboardCopy, StartsEmptyWithTheInitialOptions)
{
    CClipboard clipboard;
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_TRUE(clipboard.GetShowDialog());
    EXPECT_TRUE(clipboard.GetData()->m_bBefore);
    EXPECT_FALSE(clipboard.GetData()->m_bInsert);
    EXPECT_FALSE(clipboard.GetData()->m_bReplace);
    EXPECT_EQ(clipboard.GetScore(), nullptr);
    EXPECT_TRUE(clipboard.SaveToBytes().empty());
}

TEST(ClipboardCopy, NothingMarkedLeavesTheClipboardEmpty)
{
    ClipScore s(2, 2, {0, 1});
    CClipboard clipboard;
    EXPECT_EQ(clipboard.SelectedToCopy(&s.score()), 0);
    clipboard.Copy(&s.part(), true, true);
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetScore(), nullptr);
}

TEST(ClipboardCopy, SelectedMeasuresAreCopiedIntoAPrivateScoreOfOnePart)
{
    ClipScore s(2, 3, {0, 1, 2});
    s.measureOf(0, 1)->SelectMeasure();
    s.measureOf(1, 1)->SelectMeasure();
    s.measureOf(0, 2)->SelectMeasure();
    s.measureOf(1, 2)->SelectMeasure();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    const std::vector<char> source = SaveBytes(s.score());
    clipboard.Copy(&s.part(), true, true);
    ASSERT_FALSE(clipboard.IsEmpty());
    // The source is untouched.
    EXPECT_TRUE(SaveBytes(s.score()) == source);
    CScore* privateScore = clipboard.GetScore();
    ASSERT_NE(privateScore, nullptr);
    EXPECT_EQ(privateScore->GetPartCount(), 1);
    EXPECT_EQ(privateScore->GetPart(0), clipboard.GetPart());
    EXPECT_EQ(clipboard.GetPart()->GetScore(), privateScore);
    EXPECT_EQ(privateScore->GetDocument(), nullptr);
    CSystemManager& manager = ManagerOf(clipboard);
    EXPECT_EQ(manager.GetNumOfSystems(), 2u);
    ASSERT_EQ(manager.GetNumOfStaffs(), 2);
    EXPECT_EQ(PitchesOf(manager.GetStaffRef(0)), (std::vector<int>{0x8001, 0x8002}));
    EXPECT_EQ(PitchesOf(manager.GetStaffRef(1)), (std::vector<int>{0x8011, 0x8012}));
    // Voices and text styles come with the material.
    EXPECT_TRUE(privateScore->GetVoices() == s.score().GetVoices());
}

// Cleaning of a two-staff, four-system part whose second staff is empty
// and whose last two systems are empty, all selected.
struct CleaningCase
{
    const char* name;
    bool timeSignatureAtLast;  // a time signature begins at the last system
    bool removeEmpty;          // both cleaning flags
    unsigned long systems;
    int staves;
};

class ClipboardCleaning : public ::testing::TestWithParam<CleaningCase>
{
};

TEST_P(ClipboardCleaning, EmptySystemsAndStavesGoAsTheFlagsSay)
{
    const CleaningCase& c = GetParam();
    ClipScore s(1, 4, {0, 1});
    s.AddStaff();
    if (c.timeSignatureAtLast) {
        CTimeSignatureChunk* signature = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(3), s.NewID());
        signature->Set(3, 4, false);
        signature->Select();
    }
    s.Settle();
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.Copy(&s.part(), c.removeEmpty, c.removeEmpty);
    ASSERT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfSystems(), c.systems);
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfStaffs(), c.staves);
    EXPECT_EQ(PitchesOf(ManagerOf(clipboard).GetStaffRef(0)), (std::vector<int>{0x8000, 0x8001}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardCleaning,
    ::testing::Values(CleaningCase{"TrailingEmptySystemsAndEmptyStaffGo", false, true, 2u, 1},
                      CleaningCase{"ASystemStartingATimeSignatureStays", true, true, 4u, 1},
                      CleaningCase{"WithoutTheFlagsEverythingStays", false, false, 4u, 2}),
    qn::test::CaseName<CleaningCase>);

TEST(ClipboardCopy, IdentifiersKeepGrowingFromCopyToCopy)
{
    ClipScore s(1, 2, {0, 1});
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.Copy(&s.part(), true, true);
    ASSERT_FALSE(clipboard.IsEmpty());
    const std::size_t first = ObjectsOf(clipboard.GetPart()).size();
    std::set<uint32_t> expected;
    for (uint32_t id = 1; id <= first; ++id)
        expected.insert(id);
    EXPECT_EQ(IdsOf(clipboard.GetPart()), expected);
    EXPECT_EQ(clipboard.GetScore()->GetIDGenerator().m_nLastID, first);
    CScore* privateScore = clipboard.GetScore();

    // The second copy: one system; the private score stays, its
    // identifiers continue after the first copy's.
    s.measureOf(0, 0)->UnselectMeasure();
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.Copy(&s.part(), true, true);
    ASSERT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetScore(), privateScore);
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfSystems(), 1u);
    const std::size_t second = ObjectsOf(clipboard.GetPart()).size();
    expected.clear();
    for (uint32_t id = static_cast<uint32_t>(first) + 1; id <= first + second; ++id)
        expected.insert(id);
    EXPECT_EQ(IdsOf(clipboard.GetPart()), expected);
    EXPECT_EQ(PitchesOf(ManagerOf(clipboard).GetStaffRef(0)), (std::vector<int>{0x8001}));
}

TEST(ClipboardCopy, KillEmptiesAndDropsThePrivateScore)
{
    ClipScore s(1, 1, {0});
    s.SelectAll();
    CClipboard clipboard;
    clipboard.SelectedToCopy(&s.score());
    clipboard.Copy(&s.part(), true, true);
    ASSERT_FALSE(clipboard.IsEmpty());
    clipboard.Kill();
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_EQ(clipboard.GetScore(), nullptr);
    EXPECT_EQ(clipboard.GetPart(), nullptr);
}

// One staff of five (names and pitches tell them apart), whatever the
// order of removal.
class ClipboardOneStaff : public ::testing::TestWithParam<int>
{
};

TEST_P(ClipboardOneStaff, KeepsExactlyTheStaffAtTheIndex)
{
    const int index = GetParam();
    ClipScore s(5, 2, {0, 1});
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.CopyOneStaff(&s.part(), true, index);
    ASSERT_FALSE(clipboard.IsEmpty());
    ASSERT_EQ(ManagerOf(clipboard).GetNumOfStaffs(), 1);
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfSystems(), 2u);
    CStaff* kept = ManagerOf(clipboard).GetStaffRef(0);
    EXPECT_EQ(std::string(kept->GetName().GetString()), "staff " + std::to_string(index));
    EXPECT_EQ(PitchesOf(kept), (std::vector<int>{0x8000 + 16 * index, 0x8000 + 16 * index + 1}));
}

INSTANTIATE_TEST_SUITE_P(EveryStaff, ClipboardOneStaff, ::testing::Values(0, 2, 4));

TEST(ClipboardCopy, OneStaffCountsOssiasAndKeepsEmptyStaves)
{
    // Staff 1 is an ossia below staff 0 and has no notes; staff 2 is normal.
    ClipScore s(1, 1, {});
    s.AddStaff(kStaffOssiaBelow);
    s.AddStaff();
    s.staff(2)->SetNameDirect(CString("third"));
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.CopyOneStaff(&s.part(), false, 1);
    ASSERT_FALSE(clipboard.IsEmpty());
    ASSERT_EQ(ManagerOf(clipboard).GetNumOfStaffs(), 1);
    EXPECT_TRUE(ManagerOf(clipboard).GetStaffRef(0)->IsOssia());
    EXPECT_TRUE(PitchesOf(ManagerOf(clipboard).GetStaffRef(0)).empty());
    clipboard.CopyOneStaff(&s.part(), false, 2);
    ASSERT_EQ(ManagerOf(clipboard).GetNumOfStaffs(), 1);
    EXPECT_EQ(std::string(ManagerOf(clipboard).GetStaffRef(0)->GetName().GetString()), "third");
}

TEST(ClipboardCopy, OneStaffWithAnIndexNamingNoStaffKeepsSystemsOnly)
{
    ClipScore s(2, 2, {0, 1});
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.CopyOneStaff(&s.part(), false, 7);
    ASSERT_FALSE(clipboard.IsEmpty());
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfStaffs(), 0);
    EXPECT_EQ(ManagerOf(clipboard).GetNumOfSystems(), 2u);
}

// A slur from the first system's note to the second system's.  Copying
// the second system alone keeps the slur within the copy: it reaches for
// nothing left behind and begins just before the copied note.  A copy of
// both keeps the whole slur.
TEST(ClipboardCopy, ASlurStraddlingTheCopyIsHeldWithinIt)
{
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "both systems" : "second system");
        ClipScore s(1, 2, {0, 1});
        s.op().BeginOperation(44000);
        ASSERT_NE(CSlurChunkData::Create(&s.op(), s.measureOf(0, 0), 4000, s.measureOf(0, 1), 4000), nullptr);
        s.op().FinishOperation();
        s.staff(0)->CheckLongSymbols();
        s.Settle();
        ASSERT_EQ(s.staff(0)->GetLongChunks().size(), 1u);
        if (both)
            s.measureOf(0, 0)->SelectMeasure();
        s.measureOf(0, 1)->SelectMeasure();
        CClipboard clipboard;
        ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
        clipboard.Copy(&s.part(), true, true);
        ASSERT_FALSE(clipboard.IsEmpty());
        CStaff* staff = ManagerOf(clipboard).GetStaffRef(0);
        ASSERT_EQ(staff->GetLongChunks().size(), 1u);
        const CLongChunkData* slur = staff->GetLongChunks()[0];
        ASSERT_NE(slur->GetEndChunk(), nullptr);
        EXPECT_EQ(slur->GetEndChunk()->GetMeasure(), staff->GetMeasure(both ? 1 : 0));
        ASSERT_NE(slur->GetBeginChunk(), nullptr);
        EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), staff->GetMeasure(0));
        EXPECT_EQ(slur->GetBeginChunk()->GetLogicalPos(), both ? 4000 : 3999);
        // The copy saves and loads back whole.
        const std::vector<char> bytes = clipboard.SaveToBytes();
        CClipboard other;
        EXPECT_TRUE(other.LoadFromBytes(bytes.data(), bytes.size()));
    }
}

// Spanning symbols in the leading measures without music: one wholly
// there goes, one that reaches the music begins just before it.
TEST(ClipboardCopy, SpanningSymbolsAreTrimmedToTheCopiedMusic)
{
    ClipScore s(1, 3, {1});
    s.op().BeginOperation(44000);
    ASSERT_NE(CSlurChunkData::Create(&s.op(), s.measureOf(0, 0), 2000, s.measureOf(0, 0), 6000), nullptr);
    ASSERT_NE(CSlurChunkData::Create(&s.op(), s.measureOf(0, 0), 4000, s.measureOf(0, 1), 4000), nullptr);
    s.op().FinishOperation();
    s.staff(0)->CheckLongSymbols();
    s.Settle();
    ASSERT_EQ(s.staff(0)->GetLongChunks().size(), 2u);
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.Copy(&s.part(), false, false);
    ASSERT_FALSE(clipboard.IsEmpty());
    ASSERT_EQ(ManagerOf(clipboard).GetNumOfSystems(), 3u);
    CStaff* staff = ManagerOf(clipboard).GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    const CLongChunkData* slur = staff->GetLongChunks()[0];
    ASSERT_NE(slur->GetBeginChunk(), nullptr);
    EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), staff->GetMeasure(1));
    EXPECT_LT(slur->GetBeginChunk()->GetLogicalPos(), 4000);
    // The source keeps both.
    EXPECT_EQ(s.staff(0)->GetLongChunks().size(), 2u);
}

// --- The clipboard's score as bytes for another process.

TEST(ClipboardBytes, ReadBackIntoASecondClipboardGivesTheSameMaterial)
{
    ClipScore s(2, 3, {0, 1, 2});
    s.SelectAll();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&s.score()), 1);
    clipboard.Copy(&s.part(), true, true);
    const std::vector<char> bytes = clipboard.SaveToBytes();
    ASSERT_FALSE(bytes.empty());

    CClipboard other;
    ASSERT_TRUE(other.LoadFromBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(other.IsEmpty());
    EXPECT_EQ(ManagerOf(other).GetNumOfSystems(), 3u);
    ASSERT_EQ(ManagerOf(other).GetNumOfStaffs(), 2);
    EXPECT_EQ(PitchesOf(ManagerOf(other).GetStaffRef(1)), (std::vector<int>{0x8010, 0x8011, 0x8012}));
    // Read back once more, the save is a fixed point.
    const std::vector<char> again = other.SaveToBytes();
    CClipboard third;
    ASSERT_TRUE(third.LoadFromBytes(again.data(), again.size()));
    EXPECT_TRUE(third.SaveToBytes() == again) << FirstDifference(third.SaveToBytes(), again);
}

// Damaged or unusable bytes: message 162 and the clipboard as it was.
struct UntrustedCase
{
    const char* name;
    std::vector<char> (*damage)(std::vector<char>);
};

std::vector<char> Truncated(std::vector<char> bytes)
{
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}

std::vector<char> HeaderOnly(std::vector<char> bytes)
{
    bytes.resize(6);
    return bytes;
}

std::vector<char> Empty(std::vector<char>)
{
    return {};
}

std::vector<char> FlippedRecordLength(std::vector<char> bytes)
{
    // The second record (the part's) after the score's: its length bytes.
    const std::size_t scoreLength =
        (static_cast<unsigned char>(bytes[10]) << 8) | static_cast<unsigned char>(bytes[11]);
    const std::size_t part = 6 + scoreLength;
    bytes.at(part + 4) = static_cast<char>(0xFF);
    bytes.at(part + 5) = static_cast<char>(0xF0);
    return bytes;
}

std::vector<char> FlippedEveryTenthByte(std::vector<char> bytes)
{
    for (std::size_t i = 6; i < bytes.size(); i += 10)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

std::vector<char> WrongMagic(std::vector<char> bytes)
{
    bytes[0] = 'X';
    return bytes;
}

// Two records under one identifier: the last record's identifier made the
// first one's.
std::vector<char> DuplicateId(std::vector<char> bytes)
{
    const std::size_t scoreLength =
        (static_cast<unsigned char>(bytes[10]) << 8) | static_cast<unsigned char>(bytes[11]);
    const std::size_t first = 6 + scoreLength;
    std::size_t last = first;
    for (std::size_t at = first; at + 10 <= bytes.size();) {
        last = at;
        const std::size_t length =
            (static_cast<unsigned char>(bytes[at + 4]) << 8) | static_cast<unsigned char>(bytes[at + 5]);
        if (length < 10)
            break;
        at += length;
    }
    std::copy(bytes.begin() + static_cast<long>(first + 6), bytes.begin() + static_cast<long>(first + 10),
              bytes.begin() + static_cast<long>(last + 6));
    return bytes;
}

class ClipboardUntrusted : public ::testing::TestWithParam<UntrustedCase>
{
};

TEST_P(ClipboardUntrusted, DamagedDataShowsTheMessageAndChangesNothing)
{
    ClipScore source(1, 2, {0, 1});
    source.SelectAll();
    CClipboard clipboard;
    clipboard.SelectedToCopy(&source.score());
    clipboard.Copy(&source.part(), true, true);
    const std::vector<char> good = clipboard.SaveToBytes();
    ASSERT_FALSE(good.empty());

    // The clipboard to load into holds other material.
    ClipScore held(2, 1, {0});
    held.SelectAll();
    CClipboard target;
    target.SelectedToCopy(&held.score());
    target.Copy(&held.part(), true, true);
    const std::vector<char> before = target.SaveToBytes();
    const CPart* part = target.GetPart();

    std::vector<std::string> shown;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        shown.push_back(request.text.toStdString());
        return QVariant(1);
    });
    const std::vector<char> bad = GetParam().damage(good);
    EXPECT_FALSE(target.LoadFromBytes(bad.data(), bad.size()));
    CString message;
    message.LoadStringA(162);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::string(message.GetString()));
    EXPECT_EQ(target.GetPart(), part);
    EXPECT_TRUE(target.SaveToBytes() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardUntrusted,
    ::testing::Values(UntrustedCase{"Truncated", &Truncated}, UntrustedCase{"HeaderOnly", &HeaderOnly},
                      UntrustedCase{"Empty", &Empty}, UntrustedCase{"FlippedRecordLength", &FlippedRecordLength},
                      UntrustedCase{"FlippedEveryTenthByte", &FlippedEveryTenthByte},
                      UntrustedCase{"WrongMagic", &WrongMagic}, UntrustedCase{"DuplicateId", &DuplicateId}),
    qn::test::CaseName<UntrustedCase>);

TEST(ClipboardUntrustedSize, MoreThanTheCapIsNotRead)
{
    CClipboard target;
    int shown = 0;
    ScopedModalAnswerer answerer([&](const ModalRequest&) {
        ++shown;
        return QVariant(1);
    });
    // The bytes are never read: a pointer to one byte with a size past the
    // cap must be refused on the size alone.
    const char byte = 0;
    EXPECT_FALSE(target.LoadFromBytes(&byte, kMaxClipboardScoreBytes + 1));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(target.IsEmpty());
}

} // namespace
} // namespace qn::test
