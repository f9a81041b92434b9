// The score document's small services: whose score and twin it has, the
// updates of its MIDI views, device changes, and a new document's state.
#include "../score/Chunks/ChunkTestSupport.h"

#include "Score/Settings/DrumData.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "Dialogs/Recognition/SummaryAfterRecogData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using test::ChunkScore;
using test::ScopedGlobalOwner;

TEST(DocumentCore, NewDocumentState)
{
    CQuillatone4Doc doc;
    EXPECT_TRUE(doc.IsReady());
    EXPECT_FALSE(doc.IsDuringOperation());
    EXPECT_FALSE(doc.m_bRecognized);
    EXPECT_FALSE(doc.ArePostRecogDialogsShown());
    EXPECT_FALSE(doc.IsRecoveryCopy());
    EXPECT_FALSE(doc.HasScore());
    EXPECT_FALSE(doc.HasMidi());
    EXPECT_EQ(doc.GetRecordView(), nullptr);
    EXPECT_EQ(doc.GetSecondRecordView(), nullptr);
    EXPECT_EQ(doc.GetSplitPitch(), 0);
    // Zeros, and the smallest system above every staff count.
    const CSummaryAfterRecogData& summary = doc.GetSummary();
    EXPECT_EQ(summary.nSystems, 0);
    EXPECT_EQ(summary.nPages, 0);
    EXPECT_EQ(summary.nLargestStaves, 0);
    EXPECT_EQ(summary.nSmallestStaves, 2147483647);
    EXPECT_EQ(summary.nSmallestCount, 0);
    // An empty pattern of one measure of one beat, placed everywhere.
    EXPECT_TRUE(doc.GetDrumData().GetEvents().empty());
    EXPECT_EQ(doc.GetDrumData().m_nMeasures, 1);
    EXPECT_EQ(doc.GetDrumData().m_nBeats, 1);
    EXPECT_EQ(doc.GetDrumData().m_nLastMeasure, 2147483647);
}

TEST(DocumentCore, ScoreAndTwinBelongToTheDocumentTheyName)
{
    ChunkScore s;
    CQuillatone4Doc other;
    EXPECT_TRUE(s.doc.HasScore());
    EXPECT_FALSE(s.doc.HasMidi());
    // A twin made for another document is not this one's.
    auto* midi = new CMidi;
    midi->CreateMidi(&other);
    s.doc.SetMidi(midi);
    EXPECT_FALSE(s.doc.HasMidi());
    midi->CreateMidi(&s.doc);
    EXPECT_TRUE(s.doc.HasMidi());
}

// A MIDI view that records the hints it is given.
class HintRecordingMidiView : public CMidiScrView
{
public:
    void OnUpdate(CView*, long long lHint, CObject*) override { hints.push_back(lHint); }
    std::vector<long long> hints;
};

TEST(DocumentCore, MidiViewsButTheSenderGetTheUpdate)
{
    CQuillatone4Doc doc;
    doc.m_bAutoDelete = 0;
    HintRecordingMidiView first;
    HintRecordingMidiView second;
    CQuillatone4View scoreView;
    doc.AddView(&first);
    doc.AddView(&scoreView);
    doc.AddView(&second);

    doc.UpdateMidiViews(&first, 12, nullptr);
    EXPECT_TRUE(first.hints.empty()) << "the sender is left out";
    EXPECT_EQ(second.hints, std::vector<long long>{12});
    doc.UpdateMidiViews(nullptr, 14, nullptr);
    EXPECT_EQ(first.hints, std::vector<long long>{14});
    EXPECT_EQ(second.hints, (std::vector<long long>{12, 14}));
    doc.DisconnectViews();
}

TEST(DocumentCore, DeviceChangeAsksForNewInstrumentAssignments)
{
    CQuillatone4Doc doc;
    auto* midi = new CMidi;
    midi->CreateMidi(&doc);
    midi->SetGlobalLock(true);
    doc.SetMidi(midi);
    const int before = doc.GetInstrumentList().GetAssignmentRequests();
    doc.OnMidiDevicesChanged();
    EXPECT_EQ(doc.GetInstrumentList().GetAssignmentRequests(), before + 1);
    // No native sound device exists: the lock goes off.
    EXPECT_FALSE(midi->IsGlobalLock());
}

} // namespace
} // namespace qn
