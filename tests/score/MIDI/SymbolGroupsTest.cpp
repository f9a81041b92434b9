// The note group each spanning symbol and arpeggio has as its twin from the
// moment it is made: of its own kind, so that the symbol plays as itself.
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Twin/SymbolGroups.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/ScoreObject.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qn {
namespace {

struct SymbolCase
{
    const char* name;
    std::function<std::unique_ptr<CScoreObject>()> make;
    MidiGroupType group;
};

TEST(SymbolGroups, EachSymbolIsMadeWithTheGroupOfItsKind)
{
    const SymbolCase cases[] = {
        {"slur", [] { return std::make_unique<CSlurChunkData>(1); }, kMidiGroupSlur},
        {"trill", [] { return std::make_unique<CTrillChunkData>(2); }, kMidiGroupTrill},
        {"hairpin", [] { return std::make_unique<CHairpinChunkData>(3, kLongChunkCrescendo); }, kMidiGroupCrescendo},
        {"glissando", [] { return std::make_unique<CGlissChunkData>(4); }, kMidiGroupGlissando},
        {"tremolo", [] { return std::make_unique<CLongTremoloChunkData>(5); }, kMidiGroupAltTremolo},
        {"accelerando", [] { return std::make_unique<CAccelerandoChunkData>(6, 3); }, kMidiGroupAccelerando},
        {"arpeggio", [] { return std::make_unique<CArpeggioChunk>(7); }, kMidiGroupArpeggio},
    };
    for (const SymbolCase& each : cases) {
        SCOPED_TRACE(each.name);
        const std::unique_ptr<CScoreObject> symbol = each.make();
        const CMidiNoteGroup* group = GroupOf(symbol.get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetType(), each.group);
        EXPECT_EQ(group->GetCorrespondingScoreObject(), symbol.get());
        EXPECT_TRUE(group->GetNotes().empty());
    }
}

TEST(SymbolGroups, EveryKindHasAMaker)
{
    using Kind = IScoreTwinLink::GroupKind;
    const struct
    {
        Kind kind;
        MidiGroupType group;
    } kinds[] = {
        {Kind::kSlur, kMidiGroupSlur},           {Kind::kTrill, kMidiGroupTrill},
        {Kind::kCrescendo, kMidiGroupCrescendo}, {Kind::kGlissando, kMidiGroupGlissando},
        {Kind::kAltTremolo, kMidiGroupAltTremolo}, {Kind::kAccelerando, kMidiGroupAccelerando},
        {Kind::kArpeggio, kMidiGroupArpeggio},
    };
    for (const auto& each : kinds) {
        const std::unique_ptr<CMidiNoteGroup> group(MakeSymbolGroup(each.kind));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetType(), each.group);
        EXPECT_EQ(group->GetID(), 0xFFFFFFFFu);
    }
}

} // namespace
} // namespace qn
