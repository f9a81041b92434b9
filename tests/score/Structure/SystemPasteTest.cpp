// Pasting a copied system into a part by the instruments' voices, and
// relinking the visible staves of a system.  The clipboard's score is a
// second document; the paste map and options are built by hand.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A clipboard score of one system: a staff per entry of `voices` (its
// template index), staff k holding an event at 1000 x (k + 1).
void BuildCopy(ChunkScore& clip, const std::vector<int>& voices)
{
    for (std::size_t k = 1; k < voices.size(); ++k)
        clip.AddStaff();
    for (std::size_t k = 0; k < voices.size(); ++k) {
        clip.manager().GetStaffRef(static_cast<int>(k))->SetTemplateIndexDirect(voices[k]);
        clip.measureOf(static_cast<int>(k))->SetVisibleDirect(true);
        clip.AddStem(clip.AddEvent(clip.measureOf(static_cast<int>(k)), 1000 * static_cast<int>(k + 1)), 0);
    }
    clip.Settle();
}

CSystem* PasteSystem(ChunkScore& clip, ChunkScore& s, unsigned long& position, ClipboardData& data,
                     CPasteAssociationsMap& map)
{
    return clip.system(0)->PasteCopyOfSelfToSystemManager(&s.manager(), position, &s.op(), &map, &data);
}

// ---------------------------------------------------------------------------
// Voices

TEST(ClipboardVoices, TheVoiceMapAndUseCountsAreBoundsChecked)
{
    ClipboardData data;
    data.m_voiceMap = {0, 7, -1, 999, 255, 256};
    struct Case
    {
        int voice;
        int mapped;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 7}, Case{2, 0}, Case{3, 0}, Case{4, 255}, Case{5, 0},
                         Case{6, 0}, Case{1000, 0}}) {
        SCOPED_TRACE(c.voice);
        EXPECT_EQ(data.MapVoice(c.voice), c.mapped);
    }
    for (int voice : {-1, 256, 100000})
        data.CountUse(voice);
    EXPECT_EQ(data.UseCount(-1), 0);
    EXPECT_EQ(data.UseCount(256), 0);
    data.CountUse(255);
    EXPECT_EQ(data.UseCount(255), 1);
}

TEST(SystemPaste, TwoStavesOfOneVoiceFillTheStaffAndAppendASecond)
{
    ChunkScore clip;
    BuildCopy(clip, {0, 0});
    clip.manager().GetStaffRef(1)->SetNameDirect("Viola", "Vla.");
    clip.manager().GetStaffRef(1)->SetBracketingDirect(3);
    ChunkScore s(2);
    ClipboardData data;
    CPasteAssociationsMap map;
    unsigned long position = 0;
    EXPECT_EQ(PasteSystem(clip, s, position, data, map), s.system(0));
    EXPECT_EQ(position, 1u);
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
    const CStaff* added = s.manager().GetStaffRef(1);
    EXPECT_EQ(added->GetTemplateIndex(), 0);
    EXPECT_EQ(added->GetOwnName(), CString("Viola"));
    EXPECT_EQ(added->GetAbbreviation(), CString("Vla."));
    EXPECT_EQ(added->GetBracketing(), 3u);
    EXPECT_EQ(EventPositions(s.measureOf(0, 0)), "1000");
    EXPECT_EQ(EventPositions(s.measureOf(1, 0)), "2000");

    // The same copy into the next system: the counts start again, so the
    // measures go to the same two staves.
    EXPECT_EQ(PasteSystem(clip, s, position, data, map), s.system(1));
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(EventPositions(s.measureOf(0, 1)), "1000");
    EXPECT_EQ(EventPositions(s.measureOf(1, 1)), "2000");
    ExpectSoundGrid(s.score());
}

TEST(SystemPaste, AMappedVoiceMakesAStaffOfThatVoiceWhichALaterSystemFinds)
{
    struct Case
    {
        const char* name;
        int copiedVoice;
        std::vector<int> voiceMap;
        int targetVoice;
    };
    const std::vector<Case> cases = {
        {"voice 3 to 5", 3, {0, 1, 2, 5}, 5},
        {"a voice outside the map goes to 0", 300, {0, 1, 2, 5}, 0},
        {"a target voice outside 0..255 goes to 0", 1, {0, 4000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore clip;
        BuildCopy(clip, {c.copiedVoice});
        ChunkScore s(2);
        // The target score has the voices the clipboard's merge gave it.
        CVoices voices = s.score().GetVoices();
        voices.m_nCount = 10;
        s.score().SetVoices(&voices);
        s.manager().GetStaffRef(0)->SetTemplateIndexDirect(9);
        ClipboardData data;
        data.m_voiceMap = c.voiceMap;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        PasteSystem(clip, s, position, data, map);
        PasteSystem(clip, s, position, data, map);
        ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
        EXPECT_EQ(s.manager().GetStaffRef(1)->GetTemplateIndex(), c.targetVoice);
        EXPECT_EQ(EventPositions(s.measureOf(1, 0)), "1000");
        EXPECT_EQ(EventPositions(s.measureOf(1, 1)), "1000");
        EXPECT_EQ(EventPositions(s.measureOf(0, 0)), "");
    }
}

TEST(SystemPaste, HiddenMeasuresComeOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        bool includeHidden;
        bool structure;
        bool pasted;
    };
    for (const Case& c : {Case{"plain", false, false, false}, Case{"include hidden", true, false, true},
                          Case{"structure copy", false, true, true}}) {
        SCOPED_TRACE(c.name);
        ChunkScore clip;
        BuildCopy(clip, {0});
        clip.measureOf(0)->SetVisibleDirect(false);
        ChunkScore s;
        ClipboardData data;
        data.m_bHiddenMeasures = c.includeHidden;
        data.m_bWholeStructure = c.structure;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        PasteSystem(clip, s, position, data, map);
        EXPECT_EQ(EventPositions(s.measureOf(0)), c.pasted ? "1000" : "");
    }
}

TEST(SystemPaste, ReplaceEmptiesTheTargetFirst)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        ChunkScore clip;
        BuildCopy(clip, {0});
        ChunkScore s;
        s.AddStem(s.AddEvent(s.measureOf(0), 20000), 0);
        s.Settle();
        ClipboardData data;
        data.m_bReplace = replace;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        PasteSystem(clip, s, position, data, map);
        EXPECT_EQ(EventPositions(s.measureOf(0)), replace ? "1000" : "1000 20000");
    }
}

TEST(SystemPaste, TheBeforeOptionChoosesTheBarlineCopied)
{
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        ChunkScore clip;
        BuildCopy(clip, {0});
        clip.system(0)->GetBegBarline()->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
        clip.system(0)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineEndRepeat);
        ChunkScore s(3);
        ClipboardData data;
        data.m_bBefore = before;
        CPasteAssociationsMap map;
        unsigned long position = 1;
        CSystem* target = PasteSystem(clip, s, position, data, map);
        ASSERT_EQ(target, s.system(1));
        EXPECT_EQ(target->GetBegBarline()->GetProperty(kBarlineParamType), before ? kBarlineDouble : kBarlineSingle);
        EXPECT_EQ(target->GetEndBarline()->GetProperty(kBarlineParamType), before ? kBarlineSingle : kBarlineEndRepeat);
    }
}

TEST(SystemPaste, InsertModeMakesASystemWithTheCopysWidthAndParameters)
{
    ChunkScore clip;
    BuildCopy(clip, {0});
    CSystem* copied = clip.system(0);
    copied->SetFavouriteWidth(8000);
    copied->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 1234);
    copied->SetFavouriteSystemParamDirect(CSystem::kStaffNamePos, 77);
    copied->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 500);
    struct Case
    {
        const char* name;
        bool structure;
        int left, right;  // indents of the new system
    };
    for (const Case& c : {Case{"insert at system level", false, 900, 300}, Case{"structure copy", true, 500, 0}}) {
        SCOPED_TRACE(c.name);
        ChunkScore target(2);
        target.system(1)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 900);
        target.system(1)->SetFavouriteSystemParamDirect(CSystem::kRightIndent, 300);
        ClipboardData data;
        data.m_bInsert = true;
        data.m_bWithSignatures = !c.structure;
        data.m_bWholeStructure = c.structure;
        data.m_bBefore = true;
        CPasteAssociationsMap map;
        unsigned long position = 1;
        CSystem* made = PasteSystem(clip, target, position, data, map);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(position, 2u);
        ASSERT_EQ(target.manager().GetNumOfSystems(), 3u);
        EXPECT_EQ(made, target.system(1));
        EXPECT_EQ(made->GetFavouriteWidth(), 8000);
        EXPECT_EQ(made->GetFavouriteSystemParam(CSystem::kSystemDistance), 1234);
        EXPECT_EQ(made->GetFavouriteSystemParam(CSystem::kStaffNamePos), 77);
        EXPECT_EQ(made->GetFavouriteSystemParam(CSystem::kLeftIndent), c.left);
        EXPECT_EQ(made->GetFavouriteSystemParam(CSystem::kRightIndent), c.right);
        EXPECT_EQ(EventPositions(target.measureOf(0, 1)), "1000");
        ExpectSoundGrid(target.score());
    }
}

TEST(SystemPaste, WithoutOptionsNothingHappens)
{
    ChunkScore clip;
    BuildCopy(clip, {0});
    ChunkScore s;
    const std::vector<char> before = SaveBytes(s.score());
    CPasteAssociationsMap map;
    unsigned long position = 0;
    EXPECT_EQ(clip.system(0)->PasteCopyOfSelfToSystemManager(&s.manager(), position, &s.op(), &map, nullptr),
              nullptr);
    EXPECT_EQ(position, 0u);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

// ---------------------------------------------------------------------------
// Relinking

// A system of three staves (measure ids noted) with the visibility given.
struct RelinkScore
{
    explicit RelinkScore(const std::vector<bool>& visible, int systems = 1) : s(systems)
    {
        for (std::size_t k = 1; k < visible.size(); ++k)
            s.AddStaff();
        for (int i = 0; i < systems; ++i)
            for (std::size_t k = 0; k < visible.size(); ++k)
                s.measureOf(static_cast<int>(k), i)->SetVisibleDirect(visible[k]);
    }
    // The measures' original staff indexes, staff by staff, as "a b c".
    std::string Order(int system = 0)
    {
        std::string text;
        for (int k = 0; k < s.manager().GetNumOfStaffs(); ++k) {
            const uint32_t id = s.measureOf(k, system)->GetID();
            for (int j = 0; j < static_cast<int>(ids.size()); ++j)
                if (ids[static_cast<std::size_t>(j)][static_cast<std::size_t>(system)] == id)
                    text += (text.empty() ? "" : " ") + std::to_string(j);
        }
        return text;
    }
    void Note()
    {
        ids.clear();
        for (int k = 0; k < s.manager().GetNumOfStaffs(); ++k) {
            ids.emplace_back();
            for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i)
                ids.back().push_back(s.measureOf(k, static_cast<int>(i))->GetID());
        }
    }
    ChunkScore s;
    std::vector<std::vector<uint32_t>> ids;
};

TEST(RelinkStaves, WorkedExamples)
{
    struct Case
    {
        const char* name;
        std::vector<bool> visible;
        std::vector<int> map;
        std::string order;  // original staff of each staff's measure after
    };
    const std::vector<Case> cases = {
        // Two exchanges: 0 with 1, then 0 with 2.
        {"[1, 2], staff 2 hidden", {true, true, false}, {1, 2}, "2 0 1"},
        // One exchange: 2 with 1.
        {"[0, 1], staff 1 hidden", {true, false, true}, {0, 1}, "0 2 1"},
        {"a short map", {true, true, true}, {0, 1}, "0 1 2"},
        {"a long map", {true, true, false}, {0, 1, 2}, "0 1 2"},
        {"an entry past the staves", {true, true, true}, {0, 1, 3}, "0 1 2"},
        {"a negative entry", {true, true, true}, {-1, 1, 2}, "0 1 2"},
        {"the same places", {true, true, true}, {0, 1, 2}, "0 1 2"},
        // Maps the relink dialog does not build still end.
        {"[1, 0]", {true, true}, {1, 0}, "1 0"},
        {"[2, 0, 1]", {true, true, true}, {2, 0, 1}, "1 2 0"},
        {"[2, 2, 2]", {true, true, true}, {2, 2, 2}, "2 0 1"},
        {"[1, 1, 0]", {true, true, true}, {1, 1, 0}, "2 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelinkScore r(c.visible);
        r.Note();
        const std::vector<char> before = SaveBytes(r.s.score());
        r.s.op().BeginOperation(44000);
        r.s.system(0)->RelinkStaves(c.map.data(), static_cast<int>(c.map.size()), &r.s.op(), 0);
        r.s.op().FinishOperation();
        EXPECT_EQ(r.Order(), c.order);
        ExpectSoundGrid(r.s.score());
        if (c.order == "0 1 2" || c.order == "0 1") {
            EXPECT_TRUE(SaveBytes(r.s.score()) == before);
        }
    }
}

TEST(RelinkStaves, LevelEightGoesOnThroughTheFollowingSystemsUntilOneDoesNotFit)
{
    struct Case
    {
        int level;
        bool secondFits;
        std::vector<std::string> orders;
    };
    const std::vector<Case> cases = {
        {0, true, {"1 0", "0 1", "0 1"}},
        {8, true, {"1 0", "1 0", "1 0"}},
        {8, false, {"1 0", "0 1", "0 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.secondFits ? "" : ", second system hidden"));
        RelinkScore r({true, true}, 3);
        if (!c.secondFits)
            r.s.measureOf(1, 1)->SetVisibleDirect(false);
        r.Note();
        const int map[] = {1, 0};
        r.s.op().BeginOperation(44000);
        r.s.system(0)->RelinkStaves(map, 2, &r.s.op(), c.level);
        r.s.op().FinishOperation();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.Order(i), c.orders[static_cast<std::size_t>(i)]) << "system " << i;
    }
}

TEST(RelinkStaves, AMapThatMovesNothingRecordsNoStep)
{
    struct Case
    {
        const char* name;
        std::vector<int> map;
        int level;
        bool recorded;
    };
    const std::vector<Case> cases = {
        {"the same places", {0, 1}, 0, false},
        {"the same places, following systems too", {0, 1}, CSystem::kRelinkFollowing, false},
        {"an exchange", {1, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelinkScore r({true, true}, 2);
        ASSERT_FALSE(r.s.undo().CanUndo());
        r.s.op().BeginOperation(44000);
        r.s.system(0)->RelinkStaves(c.map.data(), static_cast<int>(c.map.size()), &r.s.op(), c.level);
        r.s.op().FinishOperation();
        EXPECT_EQ(r.s.undo().CanUndo(), c.recorded);
    }
}

TEST(RelinkStaves, TheOssiaMeasuresGoAlong)
{
    // Staff A with a top ossia, staff B without: after the exchange B has
    // a top ossia holding A's ossia measure.
    RelinkScore r({true, true});
    CStaff* ossia = r.s.manager().InsertNewStaff(r.s.NewID(), kStaffOssiaAbove, 0);
    r.s.manager().InsertNewMeasuresToStaff(0, nullptr, &r.s.doc.GetIdGenerator());
    CMeasure* ossiaMeasure = ossia->GetMeasure(0);
    r.s.AddStem(r.s.AddEvent(ossiaMeasure, 5000), 0);
    r.s.Settle();
    CStaff* a = r.s.manager().GetStaffRef(1);
    CStaff* b = r.s.manager().GetStaffRef(2);
    ASSERT_EQ(a->GetTopOssia(0), ossia);
    const int map[] = {1, 0};
    r.s.ExpectUndoAndRedo([&] { r.s.system(0)->RelinkStaves(map, 2, &r.s.op(), 0); });
    ASSERT_NE(b->GetTopOssia(0), nullptr);
    EXPECT_EQ(b->GetTopOssia(0)->GetMeasure(0), ossiaMeasure);
    EXPECT_EQ(EventPositions(ossia->GetMeasure(0)), "");
}

// ---------------------------------------------------------------------------
// Undo

TEST(SystemPasteUndo, PastesAndRelinksUndoAndRedoWhole)
{
    {
        SCOPED_TRACE("merge paste appending a staff");
        ChunkScore clip;
        BuildCopy(clip, {0, 0});
        ChunkScore s(2);
        ClipboardData data;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        s.ExpectUndoAndRedo([&] { PasteSystem(clip, s, position, data, map); });
    }
    {
        SCOPED_TRACE("inserting paste");
        ChunkScore clip;
        BuildCopy(clip, {0, 4});
        clip.system(0)->SetFavouriteWidth(7000);
        ChunkScore s(2);
        ClipboardData data;
        data.m_bInsert = true;
        data.m_bWithSignatures = true;
        data.m_voiceMap = {0, 0, 0, 0, 2};
        CPasteAssociationsMap map;
        unsigned long position = 1;
        s.ExpectUndoAndRedo([&] { PasteSystem(clip, s, position, data, map); });
    }
    {
        // The copy has no time signature and the part none before the
        // inserted system: the later 3/4, shown without its change mark,
        // moves to the new first system; the undo gives it back as it was.
        SCOPED_TRACE("inserting paste taking a later time signature");
        ChunkScore clip;
        BuildCopy(clip, {0});
        ChunkScore s(2);
        CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(1), s.NewID())->Set(3, 4, false);
        s.Settle();
        ClipboardData data;
        data.m_bInsert = true;
        data.m_bWithSignatures = true;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        s.ExpectUndoAndRedo([&] { PasteSystem(clip, s, position, data, map); });
        const CTimeSignatureChunk* moved = s.system(0)->GetTimeSignature();
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetNumerator(), 3);
        EXPECT_FALSE(moved->GetShowChange());
    }
    {
        SCOPED_TRACE("replacing paste");
        ChunkScore clip;
        BuildCopy(clip, {0});
        ChunkScore s;
        s.AddStem(s.AddEvent(s.measureOf(0), 20000), 0);
        s.Settle();
        ClipboardData data;
        data.m_bReplace = true;
        CPasteAssociationsMap map;
        unsigned long position = 0;
        s.ExpectUndoAndRedo([&] { PasteSystem(clip, s, position, data, map); });
    }
    {
        SCOPED_TRACE("relink");
        RelinkScore r({true, true, false}, 2);
        r.s.AddStem(r.s.AddEvent(r.s.measureOf(0), 3000), 0);
        r.s.Settle();
        const int map[] = {1, 2};
        r.s.ExpectUndoAndRedo([&] { r.s.system(0)->RelinkStaves(map, 2, &r.s.op(), 8); });
    }
}

TEST(SystemPasteUndo, WithoutHistoryTheSameChangesAreMadeAndNothingIsRecorded)
{
    ChunkScore clip;
    BuildCopy(clip, {0, 3});
    ExpectSameWithoutHistory([](ChunkScore&) {},
                             [&](ChunkScore& s, CScoreOperator& op) {
                                 ClipboardData data;
                                 data.m_voiceMap = {0, 0, 0, 0};
                                 CPasteAssociationsMap map;
                                 unsigned long position = 0;
                                 clip.system(0)->PasteCopyOfSelfToSystemManager(&s.manager(), position, &op,
                                                                                   &map, &data);
                             },
                             2);
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            s.AddStaff();
            s.AddStaff();
            for (int i = 0; i < 2; ++i)
                for (int k = 0; k < 3; ++k)
                    s.measureOf(k, i)->SetVisibleDirect(k != 2);
        },
        [](ChunkScore& s, CScoreOperator& op) {
            const int map[] = {1, 2};
            s.system(0)->RelinkStaves(map, 2, &op, 8);
        },
        2);
}

} // namespace
} // namespace qn
