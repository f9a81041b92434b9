// Playback styles on a converted score: swing pairs of beamed eighths, the
// random deviations drawn from a fixed generator, both together, and the
// styles' sharing between the model, its parts and their tracks.
#include "ConvertedScore.h"

#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiStyles.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <string>

namespace qn::test {
namespace {

// "time+length" of each note's MIDI twin (time from the system's start).
std::vector<std::string> Timing(const std::vector<CNoteChunk*>& notes)
{
    std::vector<std::string> out;
    for (const CNoteChunk* note : notes) {
        const CMidiNote* midi = Twin(note);
        out.push_back(midi == nullptr ? "none"
                                      : std::to_string(midi->GetTime()) + "+" +
                                            std::to_string(midi->GetTotalDuration(kMidiPlayTime)));
    }
    return out;
}

void BeamStems(ConvertedScore& c, const std::vector<CNoteChunk*>& notes, const std::vector<int>& which)
{
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, c.s.staff());
    for (int index : which)
        beam->AssociateDirect(static_cast<CStemChunk*>(notes[static_cast<std::size_t>(index)]->GetStem()));
}

struct SwingCase
{
    const char* name;
    std::vector<std::pair<int, ENF_DURATION>> line;
    std::vector<int> dots;                 // per note, empty for none
    std::vector<std::vector<int>> beams;   // indexes of beamed notes
    std::vector<std::string> swung;        // empty: as played without swing
};

TEST(MidiStylesTest, SwingPlaysPairsOfBeamedEighthsLongShort)
{
    const SwingCase cases[] = {
        {"two beamed eighths", {{60, kEighth}, {62, kEighth}}, {}, {{0, 1}}, {"0+80", "80+40"}},
        {"three beamed eighths: the third stays straight",
         {{60, kEighth}, {62, kEighth}, {64, kEighth}}, {}, {{0, 1, 2}}, {"0+80", "80+40", "120+60"}},
        {"four beamed eighths: two pairs",
         {{60, kEighth}, {62, kEighth}, {64, kEighth}, {65, kEighth}}, {}, {{0, 1, 2, 3}},
         {"0+80", "80+40", "120+80", "200+40"}},
        {"dotted eighths pair like eighths", {{60, kEighth}, {62, kEighth}}, {1, 1}, {{0, 1}},
         {"0+120", "120+60"}},
        {"an eighth and a sixteenth are no pair", {{60, kEighth}, {62, k16th}}, {}, {{0, 1}}, {}},
        {"two eighths not beamed", {{60, kEighth}, {62, kEighth}}, {}, {}, {}},
        {"two eighths in different beams",
         {{60, kEighth}, {62, kEighth}, {64, kEighth}, {65, kEighth}}, {}, {{0}, {1, 2}, {3}},
         {"0+60", "60+80", "140+40", "180+60"}},
        {"a quarter breaks the run", {{60, kEighth}, {62, kQuarter}, {64, kEighth}, {65, kEighth}}, {},
         {{2, 3}}, {"0+60", "60+120", "180+80", "260+40"}},
    };
    for (const SwingCase& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), row.line);
        for (std::size_t i = 0; i < row.dots.size(); ++i)
            notes[i]->GetStem()->SetNumDotsDirect(row.dots[i]);
        for (const std::vector<int>& beam : row.beams)
            BeamStems(c, notes, beam);
        c.Link();
        const std::vector<std::string> straight = Timing(notes);
        const std::string notated = DumpMidi(*c.midi);
        c.midi->AddStyle(new CStyleSwing);
        EXPECT_EQ(Timing(notes), row.swung.empty() ? straight : row.swung);
        c.midi->RecalculateAllParts(true);
        EXPECT_EQ(Timing(notes), row.swung.empty() ? straight : row.swung) << "recalculated again";
        c.midi->RemoveStyle(kMidiGroupSwing);
        EXPECT_EQ(Timing(notes), straight);
        EXPECT_EQ(DumpMidi(*c.midi), notated) << "removing the style plays the score as notated";
    }
}

TEST(MidiStylesTest, SwingKeepsWhatTheViewsShow)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kEighth}, {62, kEighth}});
    BeamStems(c, notes, {0, 1});
    c.Link();
    c.midi->AddStyle(new CStyleSwing);
    ASSERT_EQ(Timing(notes), (std::vector<std::string>{"0+80", "80+40"}));
    EXPECT_EQ(Twin(notes[0])->GetDisplayDuration(), 60);
    EXPECT_EQ(Twin(notes[1])->GetDisplayTime(), 60);
    EXPECT_EQ(Twin(notes[1])->GetDisplayDuration(), 60);
}

TEST(MidiStylesTest, ARestBetweenBeamedEighthsKeepsThePair)
{
    ConvertedScore c;
    CMeasure* measure = c.s.measure();
    std::vector<CNoteChunk*> notes;
    notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(measure, 1000), 0, kEighth),
                                ConvertedScore::StaffPitchOf(60)));
    c.s.AddRestTo(c.s.AddEvent(measure, 8000), 0, kEighth);
    notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(measure, 16000), 0, kEighth),
                                ConvertedScore::StaffPitchOf(62)));
    BeamStems(c, notes, {0, 1});
    c.Link();
    ASSERT_EQ(Timing(notes), (std::vector<std::string>{"0+60", "120+60"}));
    c.midi->AddStyle(new CStyleSwing);
    EXPECT_EQ(Timing(notes), (std::vector<std::string>{"0+80", "140+40"}));
}

TEST(MidiStylesTest, TiedAndTripletEighthsAreNotSwung)
{
    {
        SCOPED_TRACE("a pair whose first note is tied to the one before; the next eighth starts a pair");
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes =
            c.Line(c.s.measure(), {{60, kEighth}, {60, kEighth}, {62, kEighth}, {64, kEighth}, {65, kEighth}});
        BeamStems(c, notes, {0, 1, 2, 3, 4});
        c.Link();
        ASSERT_NE(notes[0]->InsertTie(nullptr, false), nullptr);
        const std::vector<std::string> straight = Timing(notes);
        c.midi->AddStyle(new CStyleSwing);
        const std::vector<std::string> played = Timing(notes);
        EXPECT_EQ(played[0], straight[0]);
        EXPECT_EQ(played[1], straight[1]);
        EXPECT_EQ(played[2], "120+80") << "after the tied pair, this eighth starts a new pair";
        EXPECT_EQ(played[3], "200+40");
        EXPECT_EQ(played[4], "240+60");
    }
    {
        SCOPED_TRACE("triplet eighths");
        ConvertedScore c;
        std::vector<CNoteChunk*> notes;
        for (const auto& [position, pitch] : {std::pair{4000, 60}, std::pair{8000, 62}, std::pair{12000, 64}})
            notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(), position), 0, kEighth),
                                        ConvertedScore::StaffPitchOf(pitch)));
        BeamStems(c, notes, {0, 1, 2});
        CTupletChunkData* triplet = CTupletChunkData::Create(nullptr, c.s.measure(), 3999, c.s.measure(), 12001);
        ASSERT_NE(triplet, nullptr);
        triplet->ReassociateStems();
        ASSERT_EQ(triplet->GetNumOfStems(), 3);
        c.Link();
        const std::vector<std::string> straight = Timing(notes);
        c.midi->AddStyle(new CStyleSwing);
        EXPECT_EQ(Timing(notes), straight);
    }
}

TEST(MidiStylesTest, APairAcrossTheBarlineIsSwungWhicheverMeasureIsRecalculated)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kHalf}, {62, kQuarter}, {64, kEighth}, {65, kEighth}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kEighth}, {69, kEighth}, {71, kHalf}});
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, c.s.staff());
    beam->AssociateDirect(static_cast<CStemChunk*>(first[3]->GetStem()));
    beam->AssociateDirect(static_cast<CStemChunk*>(second[0]->GetStem()));
    c.Link();
    c.midi->AddStyle(new CStyleSwing);
    // The first eighth runs 20 ticks into the next measure, the second
    // starts there.
    EXPECT_EQ(Timing({first[3]}), (std::vector<std::string>{"420+80"}));
    EXPECT_EQ(Timing({second[0]}), (std::vector<std::string>{"20+40"}));
    EXPECT_EQ(Timing({first[2]}), (std::vector<std::string>{"360+60"})) << "not beamed with its neighbour";
    const std::string swung = DumpMidi(*c.midi);
    for (int measure : {0, 1, 0, 1}) {
        SCOPED_TRACE(measure);
        MeasureTwinOf(c.s.measure(measure))->RecalculateAll(true);
        EXPECT_EQ(DumpMidi(*c.midi), swung);
    }
}

// Draws handed out in turn, counted.
struct FixedDraws
{
    std::vector<uint32_t> values;
    std::size_t next = 0;
    int count = 0;
    CMidiRandomStyle::Generator Generator()
    {
        return [this] {
            ++count;
            return values[next++ % values.size()];
        };
    }
};

constexpr uint32_t kMinusOne = 0;           // x = -1
constexpr uint32_t kZero = 1u << 30;        // x = 0
constexpr uint32_t kAlmostOne = 0x7FFFFFFF;  // x = 1 - 2^-30
constexpr uint32_t kMinus09 = 107374182;    // x = -0.9
constexpr uint32_t kPlus09 = 2040109465;    // x = 0.9

TEST(MidiStylesTest, TheDeviationsOfTheDraws)
{
    EXPECT_EQ(CMidiRandomStyle::TimeDeviation(5, kMinusOne), -5) << "x = -1 exactly";
    EXPECT_EQ(CMidiRandomStyle::TimeDeviation(5, kAlmostOne), 4);
    EXPECT_EQ(CMidiRandomStyle::TimeDeviation(5, kZero), 0);
    EXPECT_EQ(CMidiRandomStyle::TimeDeviation(5, kMinus09), -4);
    EXPECT_EQ(CMidiRandomStyle::TimeDeviation(5, kPlus09), 4);
    EXPECT_EQ(CMidiRandomStyle::VelocityDeviation(15, kAlmostOne), 19);
    EXPECT_EQ(CMidiRandomStyle::VelocityDeviation(15, kMinusOne), -19);
    EXPECT_EQ(CMidiRandomStyle::VelocityDeviation(15, kZero), 0);
    EXPECT_EQ(CMidiRandomStyle::VelocityDeviation(50, kAlmostOne), 63);
}

struct RandomCase
{
    const char* name;
    unsigned timeRange;
    std::vector<uint32_t> draws;  // x, y of the first note, ...
    int velocity;                 // notated
    std::vector<std::string> timing;
    std::vector<int> velocities;
};

TEST(MidiStylesTest, RandomMovesStartsAndVelocities)
{
    const RandomCase cases[] = {
        {"late and louder", 5, {kPlus09, kAlmostOne}, 80, {"4+120", "124+120"}, {99, 99}},
        {"early is mirrored into the measure", 5, {kMinus09, kMinusOne}, 80, {"4+120", "116+120"}, {61, 61}},
        {"louder than 127 plays at 127", 5, {kZero, kAlmostOne}, 120, {"0+120", "120+120"}, {127, 127}},
        {"softer than 0 plays at 0", 5, {kZero, kMinusOne}, 10, {"0+120", "120+120"}, {0, 0}},
    };
    for (const RandomCase& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kQuarter}});
        for (CNoteChunk* note : notes)
            note->SetBaseVelocityDirect(row.velocity);
        c.Link();
        FixedDraws draws{row.draws};
        c.midi->AddStyle(new CMidiRandomStyle(row.timeRange, 15, draws.Generator()));
        EXPECT_EQ(Timing(notes), row.timing);
        EXPECT_EQ(Twin(notes[0])->GetVelocity(), row.velocities[0]);
        EXPECT_EQ(Twin(notes[1])->GetVelocity(), row.velocities[1]);
        EXPECT_EQ(Twin(notes[0])->GetDisplayVelocity(), row.velocity) << "the views show the notated velocity";
        EXPECT_EQ(Twin(notes[1])->GetDisplayTime(), 120) << "and the notated time";
        EXPECT_EQ(draws.count % 4, 0) << "two draws per note";
    }
}

TEST(MidiStylesTest, RandomLeavesANoteThatWouldLeaveItsMeasure)
{
    // An eighth at 420 after rests; dt = 70 would start it at 490, past the
    // measure's 480 ticks: it keeps its time and its velocity.
    ConvertedScore c;
    CMeasure* measure = c.s.measure();
    c.s.AddRestTo(c.s.AddEvent(measure, 1000), 0, kHalf);
    c.s.AddRestTo(c.s.AddEvent(measure, 8000), 0, kQuarter);
    c.s.AddRestTo(c.s.AddEvent(measure, 16000), 0, kEighth);
    CNoteChunk* note =
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(measure, 24000), 0, kEighth), ConvertedScore::StaffPitchOf(60));
    note->SetBaseVelocityDirect(80);
    c.Link();
    ASSERT_EQ(Timing({note}), (std::vector<std::string>{"420+60"}));
    constexpr uint32_t kPlus07 = 1972098687;  // x^2 = 0.7
    ASSERT_EQ(CMidiRandomStyle::TimeDeviation(100, kPlus07), 70);
    FixedDraws draws{{kPlus07, kAlmostOne}};
    c.midi->AddStyle(new CMidiRandomStyle(100, 15, draws.Generator()));
    EXPECT_EQ(draws.count % 2, 0);
    EXPECT_GT(draws.count, 0);
    EXPECT_EQ(Timing({note}), (std::vector<std::string>{"420+60"}));
    EXPECT_EQ(Twin(note)->GetVelocity(), 80);
}

TEST(MidiStylesTest, TiedNotesFollowTheirFirstNote)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kHalf}, {62, kQuarter}, {67, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kHalf}, {62, kHalf}});
    for (CNoteChunk* note : first)
        note->SetBaseVelocityDirect(80);
    c.Link();
    ASSERT_NE(first[2]->InsertTie(nullptr, false), nullptr);
    FixedDraws draws{{kPlus09, kAlmostOne}};
    c.midi->AddStyle(new CMidiRandomStyle(5, 15, draws.Generator()));
    // 67 starts 4 late at 364 and lasts 120: its continuation starts at the
    // next system's 4 and plays at its velocity.
    EXPECT_EQ(Timing({first[2]}), (std::vector<std::string>{"364+360"}));
    ASSERT_EQ(Twin(first[2])->GetNextTiedNote(), Twin(second[0]));
    EXPECT_EQ(Twin(second[0])->GetTime(), 4);
    EXPECT_EQ(Twin(second[0])->GetVelocity(), Twin(first[2])->GetVelocity());
}

TEST(MidiStylesTest, WithBothStylesTheSwungNoteIsMovedAtRandom)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kEighth}, {62, kEighth}});
    BeamStems(c, notes, {0, 1});
    c.Link();
    FixedDraws draws{{kPlus09, kZero}};
    // Added in either order, swing acts first.
    c.midi->AddStyle(new CMidiRandomStyle(5, 15, draws.Generator()));
    c.midi->AddStyle(new CStyleSwing);
    ASSERT_EQ(c.midi->GetStyles().GetStyles().size(), 2u);
    EXPECT_EQ(c.midi->GetStyles().GetStyles()[0]->GetType(), kMidiGroupSwing);
    EXPECT_EQ(Timing(notes), (std::vector<std::string>{"4+80", "84+40"}));
}

// A swing style that tells when it goes.
class WatchedSwing : public CStyleSwing
{
public:
    explicit WatchedSwing(bool& deleted) : m_deleted(deleted) {}
    ~WatchedSwing() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(MidiStylesTest, AStyleIsSharedByReferenceCount)
{
    bool gone = false;  // outlives the model, which deletes the last style
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.Link();
    ASSERT_EQ(c.midi->GetNumParts(), 1);
    CMidiPart* part = c.midi->GetPart(0);
    ASSERT_EQ(part->GetNumTracks(), 2);  // the tempo track and the staff's
    bool deleted = false;
    auto* style = new WatchedSwing(deleted);
    c.midi->AddStyle(style);
    EXPECT_EQ(style->GetRefCount(), 3) << "the model's, the part's and the staff track's groups";
    EXPECT_EQ(part->GetTempoTrack()->GetStyles().GetStyle(kMidiGroupSwing), nullptr);
    EXPECT_EQ(part->GetTrack(1)->GetStyles().GetStyle(kMidiGroupSwing), style);
    c.midi->AddStyle(style);
    EXPECT_EQ(style->GetRefCount(), 6) << "added twice, counted twice";
    c.midi->RemoveStyle(kMidiGroupSwing);
    EXPECT_EQ(style->GetRefCount(), 3);
    EXPECT_FALSE(deleted);
    c.midi->RemoveStyle(kMidiGroupSwing);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(c.midi->GetStyles().GetStyle(kMidiGroupSwing), nullptr);

    // A track made later takes its part's styles; the model's destruction
    // lets the style go.
    auto* kept = new WatchedSwing(gone);
    c.midi->AddStyle(kept);
    CMidiStylesGroup copy;
    copy = part->GetStyles();
    EXPECT_EQ(kept->GetRefCount(), 4);
    copy.RemoveAllStyles();
    EXPECT_EQ(kept->GetRefCount(), 3);
    EXPECT_FALSE(gone);
}

TEST(MidiStylesTest, AStyleMarksEveryMeasureOfEveryTrack)
{
    ConvertedScore c(3);
    std::vector<std::vector<CNoteChunk*>> lines;
    for (int m = 0; m < 3; ++m) {
        lines.push_back(c.Line(c.s.measure(m), {{60, kEighth}, {62, kEighth}}));
        BeamStems(c, lines.back(), {0, 1});
    }
    c.Link();
    c.midi->AddStyle(new CStyleSwing);
    for (const std::vector<CNoteChunk*>& line : lines)
        EXPECT_EQ(Timing(line), (std::vector<std::string>{"0+80", "80+40"}));
    EXPECT_EQ(c.midi->GetPart(0)->GetRecalculator()->GetNumDirty(), 0u);
}

// Parts that join the model later play in its styles: a part added, and
// the parts of a conversion made again while the swing is on.
TEST(MidiStylesTest, PartsMadeLaterTakeTheModelsStyles)
{
    ConvertedScore c(1);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kEighth}, {62, kEighth}});
    BeamStems(c, notes, {0, 1});
    c.Link();
    c.midi->AddStyle(new CStyleSwing);
    ASSERT_EQ(Timing(notes), (std::vector<std::string>{"0+80", "80+40"}));

    CMidiPart* added = c.midi->AddPart(c.midi->GenID());
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->GetStyles().GetStyle(kMidiGroupSwing), nullptr);
    c.midi->RemovePart(added, true);

    c.midi->SetNewCorrespondingScore(&c.s.score());
    EXPECT_NE(c.midi->GetPart(0)->GetStyles().GetStyle(kMidiGroupSwing), nullptr);
    EXPECT_EQ(Timing(notes), (std::vector<std::string>{"0+80", "80+40"}));
}

} // namespace
} // namespace qn::test
