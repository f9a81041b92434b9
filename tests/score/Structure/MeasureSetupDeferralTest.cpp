// The clef and accidental walks a deferral holds back: a measure asked for
// walks under it keeps the state of its last walk until the deferral ends,
// then walks once; edits of one measure (the common case) take the short
// road, several measures walk in the order of their systems.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/MeasureSetupDeferral.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

// F at the first and third beats of each measure given (treble clef).
std::vector<CNoteChunk*> Fs(ChunkScore& s, const std::vector<CMeasure*>& measures)
{
    std::vector<CNoteChunk*> notes;
    s.op().BeginOperation(0);
    for (CMeasure* measure : measures) {
        s.AddClef(measure, 0, kClefTreble);
        s.Settle();
        for (const double at : {0.0, 0.5})
            notes.push_back(static_cast<CNoteChunk*>(measure->InsertNoteAtPercentPos(&s.op(), 65, at, 0x80, 0)));
    }
    s.op().FinishOperation();
    return notes;
}

TEST(MeasureSetupDeferral, AMeasureAskedForWalksWalksOnceWhenTheDeferralEnds)
{
    for (const int edited : {1, 2}) {
        SCOPED_TRACE(edited);
        ChunkScore s;
        CTimeSignatureChunk::InsertTimeSignature(nullptr, s.manager().GetFirstSystem(), s.NewID())
            ->SetNumDenom(nullptr, 4, 4, true);
        s.manager().InsertNewSystems(s.manager().GetNumOfSystems(), 1, CSystem::kDefaultWidth, kBarlineSingle);
        const std::vector<CNoteChunk*> notes = Fs(s, {s.measure(0), s.measure(1)});
        ASSERT_EQ(notes.size(), 4u);
        for (const CNoteChunk* note : notes)
            ASSERT_NE(note, nullptr);
        const long run = CMeasureSetupDeferral::GetWalksRun();
        {
            const CMeasureSetupDeferral deferral(&s.score());
            s.op().BeginOperation(0);
            // A sharp on the first F of each measure edited, after a flat.
            for (int m = 0; m < edited; ++m) {
                notes[static_cast<std::size_t>(2 * m)]->ChangeAccidental(&s.op(), kAccidentalFlat);
                notes[static_cast<std::size_t>(2 * m)]->ChangeAccidental(&s.op(), kAccidentalSharp);
            }
            s.op().FinishOperation();
            for (int m = 0; m < edited; ++m)
                EXPECT_EQ(notes[static_cast<std::size_t>(2 * m + 1)]->GetMidiPitch(true), 65) << "walked at once";
        }
        EXPECT_EQ(CMeasureSetupDeferral::GetWalksRun() - run, edited);
        for (int m = 0; m < 2; ++m) {
            SCOPED_TRACE(m);
            EXPECT_EQ(notes[static_cast<std::size_t>(2 * m + 1)]->GetMidiPitch(true), m < edited ? 66 : 65);
        }
    }
}

} // namespace
} // namespace qn
