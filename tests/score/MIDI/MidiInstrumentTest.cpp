// Instruments and the instrument list: values that follow the staff's
// voice template, mute and solo, the frozen assignment, the percussion
// instrument, the instrument of a new event and the device state sent to
// the playback engine.
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

TEST(MidiInstruments, ValuesFollowTheVoiceTemplateWhileSpecial)
{
    MidiDocument d;
    CStaff* staff = d.s.staff();
    CVoices voices = d.s.score().GetVoices();
    voices.m_nCount = std::max<int16_t>(voices.m_nCount, 1);
    voices.m_aVoices[0].nTranspose = -12;
    voices.m_aVoices[0].nProgram = 40;
    d.s.score().SetVoices(&voices);
    staff->SetTemplateIndexChecked(0);
    auto* entry = const_cast<tagVoice*>(staff->GetTemplateVoice());
    ASSERT_NE(entry, nullptr);
    CMidiInstrument* instrument = StaffInstrument(staff, 0);
    EXPECT_EQ(instrument->GetStoredBasicInstrument(), CMidiInstrument::kNoProgram);
    EXPECT_EQ(instrument->GetBasicInstrument(), 40);
    instrument->SetTransposition(-12);
    EXPECT_EQ(instrument->GetStoredTransposition(), CMidiInstrument::kNoTransposition);
    EXPECT_EQ(instrument->GetTransposition(), -12);
    entry->nTranspose = -24;
    EXPECT_EQ(instrument->GetTransposition(), -24) << "it follows the template";
    instrument->SetTransposition(0);
    EXPECT_EQ(instrument->GetStoredTransposition(), 0);
    CMidiInstrument loose;
    EXPECT_EQ(loose.GetTransposition(), 0) << "unlinked, 100 transposes by nothing";
    EXPECT_EQ(loose.GetBasicInstrument(), 0);
    entry->nTranspose = 0;
    entry->nProgram = 0;
}

TEST(MidiInstruments, SoloMutesTheOtherDeviceChannels)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CMidiInstrument* solo = list.MakeInstrument();
    CMidiInstrument* same = list.MakeInstrument();
    CMidiInstrument* otherDevice = list.MakeInstrument();
    CMidiInstrument* third = list.MakeInstrument();
    for (CMidiInstrument* in : {solo, same, otherDevice, third})
        in->SetChannel(3);
    otherDevice->SetDevice(1);
    solo->SetSolo(true);
    EXPECT_FALSE(same->GetMute());
    EXPECT_TRUE(otherDevice->GetMute());
    EXPECT_TRUE(third->GetSolo());
    third->SetSolo(false);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr) << "any instrument of the solo channel ends the solo";
    same->SetMute(true);
    EXPECT_TRUE(solo->GetMute() && third->GetMute());
    EXPECT_FALSE(otherDevice->GetMute());

    list.SetSoloInstrument(solo);
    list.DeleteInstrument(solo);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr) << "the list never keeps a deleted solo";
    CMidiInstrument stranger;
    list.SetSoloInstrument(&stranger);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr);
}

TEST(MidiInstruments, OnePercussionInstrumentMadeAgainAfterItsDeletion)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CMidiInstrument* percussion = list.GetPercussionInstrument();
    ASSERT_NE(percussion, nullptr);
    EXPECT_EQ(list.GetPercussionInstrument(), percussion);
    EXPECT_STREQ(percussion->GetName().GetString(), "Percussion");
    EXPECT_TRUE(percussion->GetPercussion());
    EXPECT_EQ(percussion->GetChannel(), 9);
    int named = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        named += list.GetInstrument(i)->GetName() == CString("Percussion") ? 1 : 0;
    EXPECT_EQ(named, 1);
    list.DeleteInstrument(percussion);
    EXPECT_EQ(list.GetPercussionInstrumentIfAny(), nullptr);
    CMidiInstrument* again = list.GetPercussionInstrument();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(list.Contains(again));
}

// No staff keeps an instrument its list deletes, also one it shares with
// a staff the instrument is linked to (as the percussion staves share the
// document's percussion instrument): each voice that held it gets a new
// one of the list, and the staves go later without reading the deleted one.
TEST(MidiInstruments, EveryStaffLetsGoOfAnInstrumentItsListDeletes)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CStaff* first = d.s.staff();
    CStaff* second = d.s.AddStaff();
    CMidiInstrument* shared = list.MakeInstrument();
    SetStaffInstrument(second, 2, shared);
    SetStaffInstrument(first, 1, shared);
    ASSERT_EQ(shared->GetCorrespondingScoreStaff(), first);
    list.DeleteInstrument(shared);
    ASSERT_FALSE(list.Contains(shared));
    // The staff that shared it first: a new instrument may take the
    // deleted one's memory.
    for (const auto& [staff, voice] : {std::pair{second, 2}, std::pair{first, 1}}) {
        CMidiInstrument* now = StaffInstrument(staff, voice, &d.s.doc);
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(list.Contains(now)) << "staff " << staff->GetIndex() << " still names the deleted instrument";
    }
}

TEST(MidiInstruments, TheAssignmentWaitsWhilePlaybackHoldsAnInstrument)
{
    MidiDocument d;
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CMidiInstrument* a = list.MakeInstrument();
    CMidiInstrument* b = list.MakeInstrument();
    // Both used, both on one channel: an assignment parts them.
    for (CMidiInstrument* i : {a, b}) {
        i->IncEventCount(true);
        i->SetChannel(5);
    }
    list.ForceUpdateInstrumentAssignment();
    EXPECT_TRUE(list.UpdateInstrumentAssignment());
    EXPECT_EQ(a->GetChannel(), b->GetChannel()) << "an edit leaves the assignment to playback";
    EXPECT_TRUE(a->IsAssignmentChanged() && b->IsAssignmentChanged());
    CMidiInstrumentManager::GetInstance()->SetInstrumentRealized(a, true);
    EXPECT_FALSE(CMidiInstrumentManager::GetInstance()->UpdateAssignmentForPlayback(d.midi));
    EXPECT_TRUE(a->IsAssignmentChanged() && b->IsAssignmentChanged()) << "every flag stays";
    EXPECT_EQ(a->GetChannel(), b->GetChannel()) << "nothing assigned while one is held";
    CMidiInstrumentManager::GetInstance()->SetInstrumentRealized(a, false);
    EXPECT_TRUE(CMidiInstrumentManager::GetInstance()->UpdateAssignmentForPlayback(d.midi));
    EXPECT_FALSE(a->IsAssignmentChanged());
    EXPECT_NE(a->GetChannel(), b->GetChannel());
    a->SetChannel(5);
    b->SetChannel(5);
    EXPECT_TRUE(CMidiInstrumentManager::GetInstance()->UpdateAssignmentForPlayback(d.midi));
    EXPECT_EQ(a->GetChannel(), b->GetChannel()) << "nothing changed, nothing assigned";
    for (CMidiInstrument* i : {a, b})
        i->DecEventCount(true);  // no event uses them
}

TEST(MidiInstruments, TheInstrumentOfANewEvent)
{
    MidiDocument d;
    CMidiPart* linked = d.AddLinkedPart();
    CMidiPart* loose = d.AddPart(1, 1);
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    CScopedScoreAction action(&d.op(), 44000);
    EXPECT_EQ(list.OpGetInstrument(&d.op(), linked->GetTrack(1), 7, 0, false), StaffInstrument(d.s.staff(), 3));
    CMidiInstrument* made = list.OpGetInstrument(&d.op(), loose->GetTrack(1), 20, 5, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetChannel(), 15);
    EXPECT_EQ(made->GetBasicInstrument(), 5);
    EXPECT_TRUE(made->GetLock());
    EXPECT_EQ(made->GetDevice(), 0) << "the built-in synthesizer";
    EXPECT_EQ(list.OpGetInstrument(&d.op(), loose->GetTrack(1), 15, 9, false), made) << "found the second time";
}

TEST(MidiInstruments, TheDeviceStateGoesToThePlaybackEngine)
{
    MidiDocument d;
    CMidiInstrument* instrument = d.s.doc.GetInstrumentList().MakeInstrument();
    instrument->SetChannel(2);
    instrument->SetBasicInstrument(19);
    instrument->SetTransposition(-3);
    instrument->SetPan(30);
    instrument->SetVolume(90);
    // The channel's flags (command 129) go straight to the timer core, not
    // through the playback object; the core's own tests cover that command.
    std::vector<std::uint32_t> sent;
    CMidiPlayback::SetMessageObserver([&sent](std::uint32_t word, std::uint32_t) { sent.push_back(word); });
    instrument->InitInstrumentState();
    CMidiPlayback::SetMessageObserver(nullptr);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{0x0079b2, 0x0013c2, (130u << 24) | (2u << 12) | 0xFFDu, 0x1e0ab2,
                                                0x5a07b2}));
    EXPECT_EQ(instrument->GetEventCount(), 0) << "the messages' events are not counted";
}

} // namespace
} // namespace qn
