// A measure's beams, voices and stem directions: runs of beamable stems
// beamed, beam groups copied by time from another measure, the beams that
// lie wholly in a measure removed (cross-measure and grace beams stay),
// the stems of the lower voices turned, and the system's requests that
// reach the measures.  Every edit is checked through whole saves against
// undo and redo, and through an operator without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kPitch = 0x88004;
constexpr int kHeight = 1792;

// A one-note stem of the value in the voice of a new event at the
// position (events 2048 apart make the measure's order).
CStemChunk* NoteAt(ChunkScore& s, CMeasure* measure, int position, ENF_DURATION value, int voice = 0)
{
    CVerticalEventChunk* event = measure->FindVEforLogical(position, false, false);
    if (event == nullptr)
        event = s.AddEvent(measure, position);
    CStemChunk* stem = s.AddStem(event, voice, value);
    stem->SetStemHeightDirect(kHeight);
    s.AddNote(stem, kPitch);
    return stem;
}

// Stems of the values one after the other, 2048 apart from `first`.
std::vector<CStemChunk*> Stems(ChunkScore& s, CMeasure* measure, const std::vector<ENF_DURATION>& values,
                             int first = 0, int voice = 0)
{
    std::vector<CStemChunk*> stems;
    for (std::size_t i = 0; i < values.size(); ++i)
        stems.push_back(NoteAt(s, measure, first + static_cast<int>(i) * 2048, values[i], voice));
    return stems;
}

// A beam over the stems, made directly.
CBeamChunkData* BeamDirect(ChunkScore& s, const std::vector<CStemChunk*>& stems)
{
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.measure()->GetStaff());
    for (CStemChunk* stem : stems)
        beam->AssociateDirect(stem);
    return beam;
}

std::vector<CDurationChunk*> AsChunks(const std::vector<CStemChunk*>& stems)
{
    return {stems.begin(), stems.end()};
}

// The beams of the staff as the indexes of their stems in `stems`, e.g.
// "0 1|3 4" (beams in the order of their first stems).
std::string BeamGroups(const std::vector<CStemChunk*>& stems)
{
    std::string text;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const CBeamChunkData* beam = stems[i]->GetBeam();
        if (beam == nullptr || !beam->IsFirstStem(stems[i]))
            continue;
        if (!text.empty())
            text += '|';
        std::string group;
        for (std::size_t j = 0; j < stems.size(); ++j)
            if (stems[j]->GetBeam() == beam)
                group += (group.empty() ? "" : " ") + std::to_string(j);
        text += group;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Phase 1 and phase 2

struct RunCase
{
    const char* name;
    std::vector<ENF_DURATION> values;
    std::vector<int> beamedBefore;  // indexes beamed together beforehand
    const char* groups;             // BeamGroups afterwards
};

TEST(MeasureBeamsTest, PhaseOneBeamsRunsOfUnbeamedShortStems)
{
    const RunCase cases[] = {
        {"two runs around a quarter", {kEighth, kEighth, kQuarter, kEighth, kEighth}, {}, "0 1|3 4"},
        {"lone eighths around a quarter", {kEighth, kQuarter, kEighth}, {}, ""},
        {"a beamed eighth is passed over", {kEighth, kEighth, kEighth, kEighth}, {1, 2}, "0 3|1 2"},
        {"sixteenths and 128ths beam", {k16th, k32nd, k128th}, {}, "0 1 2"},
        {"a half ends the run", {kEighth, kEighth, kHalf, k16th}, {}, "0 1"},
        {"only one", {kEighth}, {}, ""},
        {"nothing", {}, {}, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const std::vector<CStemChunk*> stems = Stems(s, s.measure(), c.values);
        if (!c.beamedBefore.empty()) {
            std::vector<CStemChunk*> beamed;
            for (int i : c.beamedBefore)
                beamed.push_back(stems[static_cast<std::size_t>(i)]);
            BeamDirect(s, beamed);
        }
        s.Settle();
        s.op().BeginOperation(0);
        s.measure()->AutoBeamGroupOfStemsPhase1(&s.op(), AsChunks(stems));
        s.op().FinishOperation();
        EXPECT_EQ(BeamGroups(stems), c.groups);
    }
}

TEST(MeasureBeamsTest, PhaseOneTakesTheLineFromTheStemsAndUndoesWhole)
{
    ChunkScore s;
    const std::vector<CStemChunk*> stems = Stems(s, s.measure(), {kEighth, kEighth, kQuarter, kEighth, kEighth});
    s.Settle();
    s.ExpectUndoAndRedo(
        AsOneAction(s, [&] { s.measure()->AutoBeamGroupOfStemsPhase1(&s.op(), AsChunks(stems)); }));
    ASSERT_EQ(BeamGroups(stems), "0 1|3 4");
    // The end heights come from the stems, not the initial ends.
    const CBeamChunkData* beam = stems[0]->GetBeam();
    EXPECT_NE(beam->GetLeftPitchEx(), CBeamChunkData::kInitialEnd);
    EXPECT_EQ(beam->GetNumPieces(), 1);
}

TEST(MeasureBeamsTest, PhaseTwoBeamsTheWholeListOrNothing)
{
    ChunkScore s;
    const std::vector<CStemChunk*> stems = Stems(s, s.measure(), {kEighth, kQuarter, k16th});
    s.Settle();
    s.op().BeginOperation(0);
    s.measure()->AutoBeamGroupOfStemsPhase2(&s.op(), {stems[0]});
    s.op().FinishOperation();
    EXPECT_EQ(BeamGroups(stems), "");
    // Unlike phase 1 a quarter in the list does not split it.
    s.ExpectUndoAndRedo(
        AsOneAction(s, [&] { s.measure()->AutoBeamGroupOfStemsPhase2(&s.op(), AsChunks(stems)); }));
    EXPECT_EQ(BeamGroups(stems), "0 1 2");
}

TEST(MeasureBeamsTest, BeamingWithoutAStaffMakesNothing)
{
    // A measure out of the grid: the beam cannot be made, the stems stay
    // unbeamed and nothing breaks.
    ChunkScore s;
    CMeasure loose(s.NewID());
    const std::vector<CStemChunk*> stems = Stems(s, s.measure(), {kEighth, kEighth});
    loose.AutoBeamGroupOfStemsPhase1(nullptr, AsChunks(stems));
    loose.AutoBeamGroupOfStemsPhase2(nullptr, AsChunks(stems));
    EXPECT_EQ(BeamGroups(stems), "");
}

// ---------------------------------------------------------------------------
// SetupBeams

TEST(MeasureBeamsTest, SetupBeamsCopiesTheReferenceGroupsByTime)
{
    struct Case
    {
        const char* name;
        std::vector<ENF_DURATION> reference;
        std::vector<int> referenceBeam;  // indexes of the reference's beam
        std::vector<ENF_DURATION> target;
        const char* groups;
    };
    const Case cases[] = {
        {"four eighths", {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter}, {0, 1, 2, 3},
         {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter}, "0 1 2 3"},
        // Times 0 to 64512 in the reference; in the target a quarter at
        // 43008 ends the run and the eighth after it (86016) lies outside.
        {"a quarter splits the run", {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter}, {0, 1, 2, 3},
         {kEighth, kEighth, kQuarter, kEighth, kQuarter}, "0 1"},
        // 0 to 21504: the sixteenths at 0, 10752 and 21504.
        {"a shorter range beams fewer", {kEighth, kEighth, kEighth, kEighth, kHalf}, {0, 1},
         {k16th, k16th, k16th, k16th, kEighth, kHalf}, "0 1 2"},
        {"no beam in the reference", {kEighth, kEighth, kHalf, kQuarter}, {}, {kEighth, kEighth, kHalf, kQuarter},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        const std::vector<CStemChunk*> reference = Stems(s, s.measure(0), c.reference);
        std::vector<CStemChunk*> beamed;
        for (int i : c.referenceBeam)
            beamed.push_back(reference[static_cast<std::size_t>(i)]);
        if (!beamed.empty())
            BeamDirect(s, beamed);
        const std::vector<CStemChunk*> target = Stems(s, s.measure(1), c.target);
        s.Settle();
        s.op().BeginOperation(0);
        s.measure(1)->SetupBeams(&s.op(), s.measure(0));
        s.op().FinishOperation();
        EXPECT_EQ(BeamGroups(target), c.groups);
    }
}

TEST(MeasureBeamsTest, SetupBeamsWorksVoiceByVoice)
{
    ChunkScore s(2);
    // Reference: voice 1 beamed over two eighths, voice 0 unbeamed.
    const std::vector<CStemChunk*> ref0 = Stems(s, s.measure(0), {kEighth, kEighth, kHalf, kQuarter}, 0, 0);
    const std::vector<CStemChunk*> ref1 = Stems(s, s.measure(0), {kEighth, kEighth, kHalf, kQuarter}, 0, 1);
    BeamDirect(s, {ref1[0], ref1[1]});
    const std::vector<CStemChunk*> tgt0 = Stems(s, s.measure(1), {kEighth, kEighth, kHalf, kQuarter}, 0, 0);
    const std::vector<CStemChunk*> tgt1 = Stems(s, s.measure(1), {kEighth, kEighth, kHalf, kQuarter}, 0, 1);
    s.Settle();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure(1)->SetupBeams(&s.op(), s.measure(0)); }));
    EXPECT_EQ(BeamGroups(tgt0), "");
    EXPECT_EQ(BeamGroups(tgt1), "0 1");
    // The reference itself as reference changes nothing.
    const std::vector<char> before = SaveBytes(s.score());
    s.measure(0)->SetupBeams(&s.op(), s.measure(0));
    s.measure(1)->SetupBeams(&s.op(), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

// A tablature's stems are beamed as the reference's tablature stems are:
// a MIDI edit that writes a tablature measure again keeps its beams.
TEST(MeasureBeamsTest, SetupBeamsBeamsTablatureStemsToo)
{
    ChunkScore s(2);
    const auto tabStems = [&s](CMeasure* measure, const std::vector<ENF_DURATION>& values) {
        std::vector<CTabulatureStemChunk*> stems;
        for (std::size_t i = 0; i < values.size(); ++i) {
            CTabulatureStemChunk* stem = s.AddTabStem(s.AddEvent(measure, static_cast<int>(i) * 2048), 0, values[i]);
            s.AddTabNote(stem, 2, static_cast<int>(i));
            stems.push_back(stem);
        }
        return stems;
    };
    const std::vector<CTabulatureStemChunk*> reference =
        tabStems(s.measure(0), {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter});
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.measure(0)->GetStaff());
    for (std::size_t i = 0; i < 4; ++i)
        beam->AssociateDirect(reference[i]);
    const std::vector<CTabulatureStemChunk*> target =
        tabStems(s.measure(1), {kEighth, kEighth, kEighth, kEighth, kQuarter, kQuarter});
    s.Settle();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure(1)->SetupBeams(&s.op(), s.measure(0)); }));
    const CBeamChunkData* made = target[0]->GetBeam();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, beam);
    for (std::size_t i = 0; i < target.size(); ++i)
        EXPECT_EQ(target[i]->GetBeam(), i < 4 ? made : nullptr) << i;
}

TEST(MeasureBeamsTest, SetupBeamsWithoutHistoryMakesTheSameScore)
{
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            const std::vector<CStemChunk*> reference = Stems(s, s.measure(0), {kEighth, kEighth, kEighth, kEighth});
            BeamDirect(s, reference);
            Stems(s, s.measure(1), {k16th, k16th, kEighth, kQuarter, kEighth});
            s.Settle();
        },
        [](ChunkScore& s, CScoreOperator& op) { s.measure(1)->SetupBeams(&op, s.measure(0)); }, 2);
}

// ---------------------------------------------------------------------------
// RemoveBeams and RegenerateAutoBeams

// Measure 0: a plain beam (stems 0 1), a grace beam (2 3) and the start of
// a beam that goes on into measure 1 (4 and the first stem of measure 1);
// measure 1: a plain beam of its own (its stems 1 2).
struct BeamsFixture
{
    std::vector<CStemChunk*> first;
    std::vector<CStemChunk*> second;
    CBeamChunkData* plain = nullptr;
    CBeamChunkData* grace = nullptr;
    CBeamChunkData* across = nullptr;
    CBeamChunkData* next = nullptr;
};

BeamsFixture BuildBeams(ChunkScore& s)
{
    BeamsFixture f;
    f.first = Stems(s, s.measure(0), {kEighth, kEighth, kEighth, kEighth, kEighth});
    for (int i : {2, 3})
        f.first[static_cast<std::size_t>(i)]->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
    f.second = Stems(s, s.measure(1), {kEighth, kEighth, kEighth});
    f.plain = BeamDirect(s, {f.first[0], f.first[1]});
    f.grace = BeamDirect(s, {f.first[2], f.first[3]});
    f.across = BeamDirect(s, {f.first[4], f.second[0]});
    f.next = BeamDirect(s, {f.second[1], f.second[2]});
    s.Settle();
    return f;
}

TEST(MeasureBeamsTest, RemoveBeamsKeepsCrossMeasureAndGraceBeams)
{
    ChunkScore s(2);
    const BeamsFixture f = BuildBeams(s);
    ASSERT_EQ(f.across->GetNumPieces(), 2);
    ASSERT_TRUE(f.grace->IsGrace());
    const uint32_t grace = f.grace->GetID();
    const uint32_t across = f.across->GetID();
    const uint32_t next = f.next->GetID();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure(0)->RemoveBeams(&s.op()); }));

    EXPECT_EQ(f.first[0]->GetBeam(), nullptr);
    EXPECT_EQ(f.first[1]->GetBeam(), nullptr);
    const CStaff* staff = s.measure(0)->GetStaff();
    EXPECT_NE(staff->FindLongChunkByID(grace), nullptr);
    EXPECT_NE(staff->FindLongChunkByID(across), nullptr);
    // Another measure's own beam is not this measure's business.
    EXPECT_NE(staff->FindLongChunkByID(next), nullptr);
    EXPECT_EQ(BeamGroups(f.second), "1 2");
    EXPECT_EQ(s.measure(0)->GetFirstChunk(CBeamChunk::kType) != nullptr, true);
}

TEST(MeasureBeamsTest, RegenerateAutoBeamsLeavesEightUnbeamedEighths)
{
    ChunkScore s;
    const std::vector<CStemChunk*> stems =
        Stems(s, s.measure(), {kEighth, kEighth, kEighth, kEighth, kEighth, kEighth, kEighth, kEighth});
    BeamDirect(s, {stems[0], stems[1], stems[2], stems[3]});
    BeamDirect(s, {stems[4], stems[5], stems[6], stems[7]});
    s.Settle();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure()->RegenerateAutoBeams(&s.op()); }));
    EXPECT_EQ(BeamGroups(stems), "");
    EXPECT_EQ(s.measure()->GetFirstChunk(CBeamChunk::kType), nullptr);
    EXPECT_EQ(s.measure()->GetNumVEs(), 8);
}

TEST(MeasureBeamsTest, AutomaticBeamingAddsNoBeam)
{
    ChunkScore s;
    const std::vector<CStemChunk*> stems = Stems(s, s.measure(), {kEighth, kEighth, k16th, k16th, kQuarter});
    BeamDirect(s, {stems[2], stems[3]});
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    AsOneAction(s, [&] { s.measure()->AutoBeamStems(&s.op()); })();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(BeamGroups(stems), "2 3");
}

TEST(MeasureBeamsTest, RemovalsWithoutHistoryMakeTheSameScore)
{
    const std::vector<std::pair<const char*, std::function<void(ChunkScore&, CScoreOperator&)>>> cases = {
        {"RemoveBeams", [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->RemoveBeams(&op); }},
        {"RegenerateAutoBeams", [](ChunkScore& s, CScoreOperator& op) { s.measure(1)->RegenerateAutoBeams(&op); }},
        {"system RegenerateAutoBeams",
         [](ChunkScore& s, CScoreOperator& op) { s.manager().GetSystemRef(0)->RegenerateAutoBeams(&op); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectSameWithoutHistory([](ChunkScore& s) { BuildBeams(s); }, change, 2);
    }
}

// ---------------------------------------------------------------------------
// The system's beaming requests

// Two systems of a normal staff and an ossia staff, each measure with two
// beamed eighths.
struct SystemBeams
{
    CBeamChunkData* Beam(ChunkScore& s, CMeasure* measure)
    {
        std::vector<CStemChunk*> stems = Stems(s, measure, {kEighth, kEighth});
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, measure->GetStaff());
        for (CStemChunk* stem : stems)
            beam->AssociateDirect(stem);
        return beam;
    }
    explicit SystemBeams(ChunkScore& s)
    {
        s.manager().InsertNewStaff(s.NewID(), kStaffOssiaBelow, 1);
        s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
        for (int staff = 0; staff < 2; ++staff)
            beams[static_cast<std::size_t>(staff)] = Beam(s, s.measureOf(staff));
        s.Settle();
    }
    std::array<CBeamChunkData*, 2> beams{};
};

TEST(MeasureBeamsTest, SystemRegeneratesBeamsOutsideOssiaStaves)
{
    ChunkScore s;
    SystemBeams built(s);
    const uint32_t ossia = built.beams[1]->GetID();
    CSystem* system = s.manager().GetSystemRef(0);
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { system->RegenerateAutoBeams(&s.op()); }));
    EXPECT_EQ(s.measureOf(0)->GetFirstChunk(CBeamChunk::kType), nullptr);
    EXPECT_NE(s.measureOf(1)->GetStaff()->FindLongChunkByID(ossia), nullptr);
}

TEST(MeasureBeamsTest, SystemAppliesAutoBeamsToSelectedMeasuresOnly)
{
    struct Case
    {
        const char* name;
        bool selectNormal;
        bool selectOssia;
        bool answer;
        bool normalBeamLeft;
    };
    const Case cases[] = {
        {"nothing selected", false, false, false, true},
        {"the ossia measure only", false, true, false, true},
        {"the normal measure", true, false, true, false},
        {"both", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        SystemBeams built(s);
        const uint32_t ossia = built.beams[1]->GetID();
        if (c.selectNormal)
            s.measureOf(0)->SelectMeasure();
        if (c.selectOssia)
            s.measureOf(1)->SelectMeasure();
        s.op().BeginOperation(0);
        EXPECT_EQ(s.manager().GetSystemRef(0)->ApplyAutoBeamsInSelectedMeasures(&s.op()), c.answer);
        s.op().FinishOperation();
        EXPECT_EQ(s.measureOf(0)->GetFirstChunk(CBeamChunk::kType) != nullptr, c.normalBeamLeft);
        EXPECT_NE(s.measureOf(1)->GetStaff()->FindLongChunkByID(ossia), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Stem directions and voices

TEST(MeasureBeamsTest, AutoStemDirsTurnsTheStemsOfSlotsOneAndThree)
{
    ChunkScore s;
    CStemChunk* slot0 = NoteAt(s, s.measure(), 0, kQuarter, 0);
    CStemChunk* slot1 = NoteAt(s, s.measure(), 0, kQuarter, 1);
    CStemChunk* slot2 = NoteAt(s, s.measure(), 0, kQuarter, 2);
    CStemChunk* slot3 = NoteAt(s, s.measure(), 0, kQuarter, 3);
    CRestChunk* rest = s.AddRestTo(s.AddEvent(s.measure(), 8192), 1);
    s.Settle();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure()->AutoStemDirs(&s.op()); }));
    EXPECT_EQ(slot0->GetRawStemHeight(), kHeight);
    EXPECT_EQ(slot1->GetRawStemHeight(), -kHeight);
    EXPECT_EQ(slot2->GetRawStemHeight(), kHeight);
    EXPECT_EQ(slot3->GetRawStemHeight(), -kHeight);
    EXPECT_EQ(rest->GetVe()->GetVoiceChunk(1), rest);
}

TEST(MeasureBeamsTest, AutoStemDirsTurnsABeamOnceAtItsFirstStem)
{
    ChunkScore s;
    // Voice 1: a beam over the eighths at 0 and 2048; an unbeamed one.
    const std::vector<CStemChunk*> lower = Stems(s, s.measure(), {kEighth, kEighth, kEighth}, 0, 1);
    CStemChunk* upper = NoteAt(s, s.measure(), 0, kEighth, 0);
    CBeamChunkData* beam = BeamDirect(s, {lower[0], lower[1]});
    s.Settle();
    const bool invertedBefore = beam->IsInverted();
    const int left = beam->GetLeftPitchEx();
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { s.measure()->AutoStemDirs(&s.op()); }));
    // Turned once (twice would bring it back).
    EXPECT_NE(beam->IsInverted(), invertedBefore);
    EXPECT_NE(beam->GetLeftPitchEx(), left);
    EXPECT_EQ(lower[2]->GetRawStemHeight(), -kHeight);
    EXPECT_EQ(upper->GetRawStemHeight(), kHeight);
}

TEST(MeasureBeamsTest, AStemNotFirstInItsBeamIsLeftToTheBeam)
{
    ChunkScore s;
    // The beam's first stem is in voice 0, its second in voice 1: the
    // voice-1 stem does not turn the beam, and no voice-0 stem is turned.
    CStemChunk* first = NoteAt(s, s.measure(), 0, kEighth, 0);
    CStemChunk* second = NoteAt(s, s.measure(), 2048, kEighth, 1);
    CBeamChunkData* beam = BeamDirect(s, {first, second});
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    const int left = beam->GetLeftPitchEx();
    AsOneAction(s, [&] { s.measure()->AutoStemDirs(&s.op()); })();
    EXPECT_EQ(beam->GetLeftPitchEx(), left);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(MeasureBeamsTest, StemDirsAndVoicesWithoutHistoryMakeTheSameScore)
{
    const auto build = [](ChunkScore& s) {
        Stems(s, s.measure(), {kEighth, kEighth, kQuarter}, 0, 1);
        Stems(s, s.measure(), {kEighth, kEighth, kQuarter}, 0, 0);
        NoteAt(s, s.measure(), 16384, kQuarter, 3);
        s.Settle();
    };
    const std::vector<std::pair<const char*, std::function<void(ChunkScore&, CScoreOperator&)>>> cases = {
        {"AutoStemDirs", [](ChunkScore& s, CScoreOperator& op) { s.measure()->AutoStemDirs(&op); }},
        {"AutoJoinVoices", [](ChunkScore& s, CScoreOperator& op) { s.measure()->AutoJoinVoices(&op, nullptr); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectSameWithoutHistory(build, change);
    }
}

TEST(MeasureBeamsTest, AutoJoinVoicesJoinsEqualStemsInEveryEvent)
{
    ChunkScore s;
    // Two events, each with equal quarters in slots 0 and 1; a third with
    // a quarter and a half, which stay apart.
    for (int position : {0, 8192}) {
        NoteAt(s, s.measure(), position, kQuarter, 0);
        CStemChunk* other = s.AddStem(s.measure()->FindVEforLogical(position, false, false), 1, kQuarter);
        s.AddNote(other, kPitch + 2);
    }
    NoteAt(s, s.measure(), 16384, kQuarter, 0);
    NoteAt(s, s.measure(), 16384, kHalf, 1);
    s.Settle();
    int used[4] = {0, 0, 0, 0};
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        std::fill(std::begin(used), std::end(used), 0);
        s.measure()->AutoJoinVoices(&s.op(), used);
    }));
    const std::vector<CVerticalEventChunk*> events = s.measure()->GetVerticalEvents();
    ASSERT_EQ(events.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i]->GetVoicesCount(false), 1);
        EXPECT_EQ(static_cast<const CStemChunk*>(events[i]->GetVoiceChunk(0))->GetNotesCount(), 2);
    }
    EXPECT_EQ(events[2]->GetVoicesCount(false), 2);
    // The flags of the slots still occupied, over all events.
    EXPECT_EQ(used[0], 1);
    EXPECT_EQ(used[1], 1);
    EXPECT_EQ(used[2], 0);
}

TEST(MeasureBeamsTest, AutoVoicesReordersThisMeasureOnly)
{
    // The plan of a plain call walks on through the staff; this one stops
    // at its own measure.
    ChunkScore s(3);
    const std::vector<CMeasure::ReorderStep> steps = s.measure(0)->PlanReorderVoices(false, true);
    ASSERT_FALSE(steps.empty());
    for (const CMeasure::ReorderStep& step : steps)
        EXPECT_EQ(step.measure, s.measure(0));
    // The plain call plans every measure of the staff.
    const std::vector<CMeasure::ReorderStep> chain = s.measure(0)->PlanReorderVoices(false, false);
    EXPECT_TRUE(std::any_of(chain.begin(), chain.end(),
                            [&](const CMeasure::ReorderStep& step) { return step.measure == s.measure(2); }));
    // It leaves the next measures alone.
    CStemChunk* next = NoteAt(s, s.measure(1), 0, kEighth, 1);
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    AsOneAction(s, [&] { s.measure(0)->AutoVoices(&s.op()); })();
    EXPECT_EQ(next->GetVe()->GetVoiceChunk(1), next);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

} // namespace
} // namespace qn
