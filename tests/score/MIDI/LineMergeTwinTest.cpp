// A staff line merged with the line above it while the MIDI twin is linked:
// the lower line's measures go into new staves of the upper line, and their
// twins go with them into the new staves' tracks and the upper systems, so
// that the twin plays what a fresh conversion of the merged score plays;
// undo and redo give back the saves and the MIDI files.
#include "ConvertedScore.h"

#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionDeleteSystem = 44002;
constexpr unsigned kCaptionDynamics = 44020;
constexpr unsigned kCaptionKey = 44069;
constexpr unsigned char kSharps = 128;
// The bracketing of the first and the last staff of a grand staff.
constexpr uint32_t kGrandFirst = 0x301;
constexpr uint32_t kGrandLast = 0x501;

// Every sounding note of the model, "pitch@time", in time order (pitch
// order within a moment), whatever its track; times from `from` on are
// taken `shift` earlier.
std::vector<std::string> Sounding(const CMidi& midi, long from = 0, long shift = 0)
{
    std::vector<std::pair<long, int>> heard;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                for (const CMidiTrackEvent* event : m->GetEvents())
                    if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
                        const long time = note->GetAbsTime();
                        heard.emplace_back(time >= from ? time - shift : time, note->GetPitch());
                    }
    }
    std::sort(heard.begin(), heard.end());
    std::vector<std::string> text;
    for (const auto& [time, pitch] : heard)
        text.push_back(std::to_string(pitch) + "@" + std::to_string(time));
    return text;
}

// Four systems of two staves, two systems to a line; a quarter note at the
// start of every measure, its pitch telling staff and system apart.
struct TwoLines
{
    TwoLines()
    {
        c.s.AddStaff();
        for (int k = 0; k < 4; ++k) {
            c.s.measureOf(1, k)->SetVisibleDirect(true);
            c.Line(c.s.measureOf(0, k), {{kUpper[k], kQuarter}});
            c.Line(c.s.measureOf(1, k), {{kLower[k], kQuarter}});
        }
    }
    // Lays the score out two systems to a line and links the twin.
    void Link()
    {
        c.s.LayOutAtLineWidth(2 * CSystem::kDefaultWidth);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
    }
    bool Merge()
    {
        CENFSystem* line = c.s.part().FindSystem(c.s.system(2));
        if (line == nullptr)
            return false;
        c.s.op().BeginOperation(kCaptionDeleteSystem);
        const bool merged = line->MergeWithPrevSystem(&c.s.op());
        c.s.op().FinishOperation();
        return merged;
    }

    static constexpr int kUpper[4] = {72, 74, 76, 77};
    static constexpr int kLower[4] = {48, 50, 52, 53};
    ConvertedScore c{4};
};

TEST(LineMergeTwin, TheMergedLinePlaysWithTheLineAboveAndUndoGivesBackWhatPlayedBefore)
{
    const struct
    {
        const char* name;
        std::function<void(TwoLines&)> arrange;
        // The tempo of the model's tempo events after the merge, by time:
        // "time bpm ...".
        const char* tempi;
    } cases[] = {
        {"notes only", [](TwoLines&) {}, "0 100"},
        // The mark holds on over the first staff's measures of the lower
        // line; once they stand on a staff of their own they play at the
        // loudness of an unmarked staff.
        {"a soft mark before the lower line",
         [](TwoLines& t) {
             t.c.s.op().BeginOperation(kCaptionDynamics);
             ASSERT_NE(CDynaSymbolChunk::Create(&t.c.s.op(), t.c.s.measureOf(0, 1), 1, 16000), nullptr);
             t.c.s.op().FinishOperation();
         },
         "0 100"},
        // The lower line's second staff reads the bass clef of the first
        // system; on its new staff it reads it still.
        {"a bass clef on the second staff",
         [](TwoLines& t) { t.c.s.AddClef(t.c.s.measureOf(1, 0), 0, kClefBass); },
         "0 100"},
        // And the key of one sharp of the first system (its F sounds F
        // sharp).
        {"a key on the second staff",
         [](TwoLines& t) {
             t.c.s.op().BeginOperation(kCaptionKey);
             ASSERT_NE(t.c.s.measureOf(1, 0)->SetKeySignature(&t.c.s.op(), 1, kSharps, false), nullptr);
             t.c.s.op().FinishOperation();
         },
         "0 100"},
        // A mark in the lower line sets the tempo where its measure plays
        // after the merge: halfway through the first system.
        {"a tempo mark in the lower line",
         [](TwoLines& t) {
             CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, t.c.s.measureOf(1, 2), 16384, t.c.s.NewID());
             ASSERT_NE(mark, nullptr);
             mark->SetData(kQuarter, 0, 150, true);
         },
         "0 100 240 150"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TwoLines t;
        each.arrange(t);
        t.Link();
        ExpectLikeAFreshConversion(t.c, "before the merge");
        const long bar = t.c.midi->GetDivision() * 4;
        const std::vector<std::string> merged = Sounding(*t.c.midi, 2 * bar, 2 * bar);
        ASSERT_EQ(merged.size(), 8u);
        ExpectUndoRedoWithMidi(t.c, [&] {
            ASSERT_TRUE(t.Merge());
            ASSERT_EQ(t.c.s.manager().GetNumOfSystems(), 2u);
            ASSERT_EQ(t.c.s.manager().GetNumOfStaffs(), 4);
            ExpectLikeAFreshConversion(t.c, "after the merge");
            // Every note sounds once, at the pitch it sounded before: the
            // lower line's with the upper line's, two bars earlier.
            EXPECT_EQ(Sounding(*t.c.midi), merged);
            std::string tempi;
            const CMidiTrack* track = t.c.midi->GetTempoTrack();
            for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                for (const CMidiTrackEvent* event : m->GetEvents())
                    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event))
                        tempi += (tempi.empty() ? "" : " ") + std::to_string(tempo->GetAbsTime()) + " " +
                                 std::to_string(tempo->GetBPM());
            EXPECT_EQ(tempi, each.tempi);
        });
        ExpectLikeAFreshConversion(t.c, "after the merge redone");
    }
}

// The two staves a grand staff, and some of their measures hidden: the
// merge puts the lower line's measures on the first staves below the upper
// line's last shown one, and a hidden measure that went there first comes
// back when the next one takes the same staff.  A pedal of the lower line
// then stands on other staves and plays on the staves of its grand staff
// as they stand after the merge; undo gives back where it played before.
TEST(LineMergeTwin, APedalOfTheMergedLinePlaysOnTheStavesOfItsNewGrandStaffAndUndoGivesBackItsOwn)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> hidden;  // (staff, system)
        int pedalStaff;
        int staves;  // after the merge
    } cases[] = {
        {"every staff shown", {}, 1, 4},
        // The pedal's measures go to the upper line's second staff, its
        // copies' to a new third staff outside the grand staff.
        {"the upper line's second staff hidden", {{1, 0}, {1, 1}}, 0, 3},
        // The first staff's hidden measures go up and come back, and the
        // pedal's measures take the second staff.
        {"and the lower line's first staff hidden", {{1, 0}, {1, 1}, {0, 2}, {0, 3}}, 1, 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        TwoLines t;
        t.c.s.staff(0)->SetBracketingDirect(kGrandFirst);
        t.c.s.staff(1)->SetBracketingDirect(kGrandLast);
        for (const auto& [staff, system] : each.hidden)
            t.c.s.measureOf(staff, system)->SetVisibleDirect(false);
        t.Link();
        t.c.s.op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
        ASSERT_NE(CLongPedalChunkData::CreateLongPedal(&t.c.s.op(), CLongPedalChunkData::kKindLine,
                                                       t.c.s.measureOf(each.pedalStaff, 2), 4000,
                                                       t.c.s.measureOf(each.pedalStaff, 3), 20000),
                  nullptr);
        t.c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(t.c, "before the merge");
        ExpectUndoRedoWithMidi(t.c, [&] {
            ASSERT_TRUE(t.Merge());
            ASSERT_EQ(t.c.s.manager().GetNumOfSystems(), 2u);
            EXPECT_EQ(t.c.s.manager().GetNumOfStaffs(), each.staves);
            ExpectLikeAFreshConversion(t.c, "after the merge");
        });
        ExpectLikeAFreshConversion(t.c, "after the merge redone");
        ASSERT_TRUE(t.c.s.undo().Undo());
        ExpectLikeAFreshConversion(t.c, "after the merge undone");
    }
}

// A system of the upper line not locked to its metre lasts as long as what
// its measures hold.  Its hidden second staff holds three quarters, its
// first staff one: the merge gives the hidden measure's place to the lower
// line's first measure (one quarter), the hidden one goes with the lower
// system, and the upper system, a quarter on every staff now, plays a
// quarter long; undo gives it its three quarters back.  Either system of
// the line.
TEST(LineMergeTwin, AnUnlockedSystemOfTheUpperLinePlaysAsLongAsWhatItHoldsAfterTheMerge)
{
    for (const int unlocked : {0, 1}) {
        SCOPED_TRACE(unlocked);
        TwoLines t;
        for (const int position : {11000, 22000})
            t.c.s.AddNote(t.c.s.AddStem(t.c.s.AddEvent(t.c.s.measureOf(1, unlocked), position), 0, kQuarter),
                          ConvertedScore::StaffPitchOf(55));
        for (const int system : {0, 1})
            t.c.s.measureOf(1, system)->SetVisibleDirect(false);
        t.c.s.system(unlocked)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        t.Link();
        ExpectLikeAFreshConversion(t.c, "before the merge");
        ExpectUndoRedoWithMidi(t.c, [&] {
            ASSERT_TRUE(t.Merge());
            ASSERT_EQ(t.c.s.manager().GetNumOfSystems(), 2u);
            EXPECT_EQ(t.c.s.manager().GetNumOfStaffs(), 3);
            ExpectLikeAFreshConversion(t.c, "after the merge");
        });
        ExpectLikeAFreshConversion(t.c, "after the merge redone");
        ASSERT_TRUE(t.c.s.undo().Undo());
        ExpectLikeAFreshConversion(t.c, "after the merge undone");
    }
}

} // namespace
} // namespace qn::test
