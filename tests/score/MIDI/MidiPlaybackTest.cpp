// Playing a model through the timer core: the start tick, a failed start
// and the listeners, play and score times around a repeat, a tempo set by
// the user, overlapping notes of one pitch, the end of a play range, the
// shuttle, taken events after removals, and the stream a device receives
// against what mido reads from the model's Standard MIDI File.
#include "MidiTestSupport.h"
#include "PlaybackRig.h"

#include "../../io/MusicXML/OtherPrograms.h"
#include "../Pagging/RepeatLayout.h"

#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Playback/MidiPlayState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/InstrumentList.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace qn::test {
namespace {

class Listener : public CMidiPlaybackListener
{
public:
    void OnMidiPlaybackStarted(bool success) override { calls.push_back(success ? "started" : "started false"); }
    void OnMidiPlaybackStopped() override { calls.push_back("stopped"); }
    std::vector<std::string> calls;
};

// The document's instrument on the rig's device (slot 1, the first
// synthesizer; slot 0 is the placeholder that sounds nowhere), channel 0.
CMidiInstrument* RigInstrument(MidiDocument& d, int channel = 0)
{
    CInstrumentList& list = d.s.doc.GetInstrumentList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (CMidiInstrument* made = list.GetInstrument(i); made->GetDevice() == 1 && made->GetChannel() == channel)
            return made;
    CMidiInstrument* made = list.MakeInstrument();
    made->SetDevice(1);
    made->SetChannel(channel);
    return made;
}

CMidiNote* Note(MidiDocument& d, CMidiMeasure* measure, long time, long duration, int pitch)
{
    CMidiNote* note = d.AddNote(measure, time, pitch);
    note->SetInstrument(RigInstrument(d));
    note->SetVelocity(100, true);
    note->SetDuration(duration);
    return note;
}

// One tick a millisecond at any division.
void MillisecondTicks(CMidi& midi, long division)
{
    midi.SetDivision(division);
    if (CMidiTempo* tempo = midi.GetDefaultTempoEvent())
        tempo->SetTempo(division * 1000);
}

// Within a millisecond of the expected times, in order.
void ExpectNotes(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto colon = [](const std::string& s) { return s.find(':'); };
        const long a = std::stol(actual[i].substr(0, colon(actual[i])));
        const long e = std::stol(expected[i].substr(0, colon(expected[i])));
        EXPECT_LE(std::labs(a - e), 1) << actual[i] << " vs " << expected[i];
        EXPECT_EQ(actual[i].substr(colon(actual[i])), expected[i].substr(colon(expected[i])))
            << ::testing::PrintToString(actual);
    }
}

TEST(MidiPlayback, StartWithoutStateOrPlayStateDoesNothing)
{
    PlaybackRig rig;
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    playback->Start();
    EXPECT_FALSE(playback->IsPlaying());
    MidiDocument d;
    auto* state = new CMidiState(d.midi);  // deleted by its playback
    playback->SetState(state);
    playback->Start();
    EXPECT_FALSE(playback->IsPlaying()) << "no play sub-state";
    playback->SetState(nullptr);
    delete state;
}

// The timer starts one tick before the play time, never before 0.
TEST(MidiPlayback, StartTickIsOneBeforeThePlayTime)
{
    struct Case { std::int64_t playTime; std::int64_t startTick; };
    for (const Case c : {Case{0, 0}, Case{480, 479}, Case{1, 0}}) {
        PlaybackRig rig;
        MidiDocument d;
        MillisecondTicks(*d.midi, 480);
        CMidiPart* part = d.AddPart(4, 1);
        Note(d, part->GetTrack(1)->GetMeasure(1), 0, 100, 60);
        CMidiState* state = d.midi->CreateState(false);
        state->JumpToPlayTime(c.playTime);
        rig.Play(*d.midi);
        EXPECT_TRUE(CMidiPlayback::GetInstance()->IsPlaying());
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().liStartTick, c.startTick) << c.playTime;
    }
}

// A model without systems has nothing to start: the listeners hear a
// failed start and then the stop, later, from posted tasks.
TEST(MidiPlayback, AFailedStartTellsStartedFalseThenStopped)
{
    PlaybackRig rig;
    MidiDocument d;
    Listener listener;
    Listener twice;
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    playback->RegisterPlaybackListener(&listener);
    playback->RegisterPlaybackListener(&twice);
    playback->RegisterPlaybackListener(&twice);
    d.midi->StartPlayback();
    EXPECT_TRUE(listener.calls.empty()) << "never from inside the start";
    EXPECT_FALSE(playback->IsPlaying());
    rig.RunTasks();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"started false", "stopped"}));
    EXPECT_EQ(twice.calls, (std::vector<std::string>{"started false", "started false", "stopped", "stopped"}));
    EXPECT_TRUE(d.midi->GetState()->IsAtStart());

    // Unregistering once removes both; a task already posted for a listener
    // that has gone calls nothing.
    playback->UnregisterPlaybackListener(&twice);
    d.midi->StartPlayback();
    playback->UnregisterPlaybackListener(&listener);
    rig.RunTasks();
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(twice.calls.size(), 4u);
}

// Eight measures of 480 ticks repeated, then one more.
TEST(MidiPlayback, PlayAndScoreTimesAroundARepeat)
{
    MidiDocument d(9);
    ApplyRepeatLayout(d.s, "|: m m m m m m m m :| m");
    d.midi->SetDivision(120);
    CMidiPart* part = d.AddLinkedPart();
    ASSERT_EQ(part->GetSystem(0)->GetMeasureDuration(), 480);
    CMidiState* state = d.midi->CreateState(false);
    struct Case { std::int64_t score; std::int64_t firstPlay; };
    for (const Case c : {Case{1000, 1000}, Case{0, 0}, Case{3900, 7740}, Case{-5, 0}})
        EXPECT_EQ(state->GetFirstPlayTimeForScoreTime(0, c.score), c.firstPlay) << c.score;
    struct Back { std::int64_t play; std::int64_t score; };
    for (const Back b : {Back{4840, 1000}, Back{1000, 1000}, Back{3840, 0}, Back{7700, 3860}})
        EXPECT_EQ(state->GetScoreTimeForPlayTime(0, b.play), b.score) << b.play;
    EXPECT_EQ(state->GetPlayEndTime(0), 17 * 480);
    // In shuttle mode play time is score time.
    state->SetShuttle(true);
    EXPECT_EQ(state->GetScoreTimeForPlayTime(0, 4840), 4840);
}

// The user's tempo goes at once (parameter -1) and lasts across a jump;
// resetting it returns to the score's.
TEST(MidiPlayback, ABpmTempoIsForcedAndKeptAcrossAJump)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 480);
    CMidiPart* part = d.AddPart(4, 1);
    for (int m = 0; m < 4; ++m)
        Note(d, part->GetTrack(1)->GetMeasure(m), 0, 100, 60);
    rig.Play(*d.midi);
    CMidiState* state = d.midi->GetState();
    ASSERT_TRUE(state->IsStarted());
    state->SetCurrentTempoBPM(120);
    EXPECT_EQ(state->GetCurrentTempo(), 500000);
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().dwMicrosPerNote, 4u * 500000u);
        EXPECT_EQ(TimerCore().bSkipTempo, 1) << "sent with -1: the buffer's tempo records are passed over";
    }
    state->JumpToPlayTime(1920);
    EXPECT_TRUE(state->IsStarted());
    EXPECT_EQ(state->GetCurrentTempo(), 500000);
    EXPECT_TRUE(state->IsTempoForced());
    {
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().dwMicrosPerNote, 4u * 500000u);
    }
    state->ResetCurrentTempo();
    EXPECT_EQ(state->GetCurrentTempo(), 480000);
    EXPECT_FALSE(state->IsTempoForced());
}

// A from 0 to 480 under B from 240 to 720, same channel and pitch: A's end
// would cut B, so only B's end is sent.
TEST(MidiPlayback, AnEarlierEndInsideALaterNoteOfThePitchIsNotSent)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 480);
    CMidiPart* part = d.AddPart(2, 1);
    Note(d, part->GetTrack(1)->GetMeasure(0), 0, 480, 60);
    Note(d, part->GetTrack(1)->GetMeasure(0), 240, 480, 60);
    rig.Play(*d.midi);
    rig.RunUntil(4000);
    ExpectNotes(rig.Notes(), {"0:on:60", "240:on:60", "720:off:60"});
    EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying()) << "ran to the end";
    EXPECT_TRUE(d.midi->GetState()->IsAtStart());
}

// A range of four measures of 480 ends at 1920: a note starting there is
// not played, a controller there is.
TEST(MidiPlayback, NoNoteStartsAtTheEndOfTheRange)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 120);
    CMidiPart* part = d.AddPart(6, 1);
    ASSERT_EQ(part->GetSystem(0)->GetMeasureDuration(), 480);
    CMidiTrack* track = part->GetTrack(1);
    Note(d, track->GetMeasure(3), 0, 480, 62);
    Note(d, track->GetMeasure(4), 0, 100, 64);
    auto* control = d.Add(track->GetMeasure(4), 0, new CMidiControlEvent(d.midi->GenID()));
    control->SetInstrument(RigInstrument(d));
    control->SetControllerNumber(11);
    control->SetValue(50);
    Note(d, track->GetMeasure(5), 0, 100, 65);
    d.midi->m_bWholePiece = false;
    d.midi->m_nPlayRangeFirst = 0;
    d.midi->m_nPlayRangeLast = 3;
    rig.Play(*d.midi);
    rig.RunUntil(4000);
    ExpectNotes(rig.Notes(), {"1440:on:62", "1920:off:62"});
    const bool controller = std::any_of(rig.received.begin(), rig.received.end(),
                                        [](const Stamped& s) { return (s.word & 0xFFFF) == 0x0BB0; });
    EXPECT_TRUE(controller) << "the controller at the end is played";
    EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying());
}

// A volume controller (7, 90 x 128) played sets the volume of its
// instrument's channel, unless the user set the instrument's volume.
TEST(MidiPlayback, APlayedVolumeControllerSetsTheChannelUnlessTheUserSetTheVolume)
{
    for (const bool byUser : {false, true}) {
        SCOPED_TRACE(byUser ? "set by the user" : "not set by the user");
        PlaybackRig rig;
        MidiDocument d;
        MillisecondTicks(*d.midi, 120);
        CMidiTrack* track = d.AddPart(2, 1)->GetTrack(1);
        CMidiInstrument* instrument = RigInstrument(d);
        if (byUser)
            instrument->SetVolume(64);
        Note(d, track->GetMeasure(0), 0, 480, 60);
        auto* control = d.Add(track->GetMeasure(0), 100, new CMidiControlEvent(d.midi->GenID()));
        control->SetInstrument(instrument);
        control->SetControllerNumber(7);
        control->SetValue(90 * 128);
        rig.Play(*d.midi);
        rig.RunUntil(300);
        const bool sent = std::any_of(rig.received.begin(), rig.received.end(),
                                      [](const Stamped& s) { return (s.word & 0xFFF0) == 0x07B0; });
        EXPECT_TRUE(sent) << "the controller is played";
        CMidiOutDev* record = CMidiInstrumentManager::GetInstance()->GetDeviceRecord(instrument->GetDevice());
        ASSERT_NE(record, nullptr);
        const int channel = instrument->GetChannel();
        ASSERT_TRUE(channel >= 0 && channel < 16);
        EXPECT_EQ(record->m_channels[static_cast<std::size_t>(channel)].volume, byUser ? 64 : 90);
        EXPECT_EQ(instrument->GetVolume(), byUser ? 64 : 90);
        d.midi->StopPlayback();
    }
}

// A shuttle move plays what lies between the old and the new position:
// forward words going forward, backward words coming back.
TEST(MidiPlayback, ShuttleForwardThenBack)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 480);
    CMidiPart* part = d.AddPart(2, 1);
    for (long time : {900L, 1100L, 1300L, 1600L})
        Note(d, part->GetTrack(1)->GetMeasure(0), time, 50, 60 + static_cast<int>(time / 100));
    CMidiState* state = d.midi->CreateState(false);
    state->JumpToPlayTime(1000);
    rig.startClock = rig.clock;
    d.midi->StartShuttlePlayback();
    ASSERT_TRUE(state->IsStarted());
    rig.TakeWords();
    state->ShuttleTo(1500);
    EXPECT_EQ(rig.TakeWords(), (std::vector<std::uint32_t>{0x4790, 0x4780, 0x4990, 0x4980}));
    state->ShuttleTo(1200);
    EXPECT_EQ(CMidiTimerDll::CBufGetDir(state->GetPlayState()->GetBuffer()), -1);
    EXPECT_EQ(rig.TakeWords(), (std::vector<std::uint32_t>{0x4990, 0x4980}));
}

// Taken-event reports still queued when a track or an event goes (or the
// playback stops) match nothing and read nothing that was freed.
TEST(MidiPlayback, TakenEventsAfterRemovalsMatchNothing)
{
    enum Removal { kTrack, kEvent, kStop, kReset };
    for (Removal removal : {kTrack, kEvent, kStop, kReset}) {
        PlaybackRig rig;
        MidiDocument d;
        MillisecondTicks(*d.midi, 480);
        CMidiPart* part = d.AddPart(2, 2);
        CMidiNote* first = Note(d, part->GetTrack(1)->GetMeasure(0), 0, 100, 60);
        Note(d, part->GetTrack(2)->GetMeasure(0), 0, 100, 67);
        Note(d, part->GetTrack(1)->GetMeasure(0), 200, 100, 62);
        rig.Play(*d.midi);
        rig.RunUntil(50, false);  // the reports of the notes at 0 wait
        ASSERT_FALSE(rig.tasks.empty());
        switch (removal) {
        case kTrack:
            part->RemoveTrack(part->GetTrack(2), true);
            break;
        case kEvent:
            first->GetMeasure()->RemoveEvent(first, true);
            break;
        case kStop:
            d.midi->PausePlayback();
            break;
        case kReset:
            d.midi->StopPlayback();
            break;
        }
        rig.highlights.clear();
        rig.RunTasks();
        const auto lit = [&rig](const char* what) {
            return std::count(rig.highlights.begin(), rig.highlights.end(), std::string(what));
        };
        switch (removal) {
        case kTrack:
            EXPECT_EQ(lit("on 67"), 0) << "the removed track's note";
            break;
        case kEvent:
            EXPECT_EQ(lit("on 60"), 0) << "the removed note";
            break;
        case kStop:
        case kReset:
            EXPECT_EQ(lit("on 60") + lit("on 67"), 0) << "reports of a stopped playback";
            break;
        }
        rig.RunUntil(1000);
    }
}

// The model's Standard MIDI File as mido reads it, tempo map applied:
// "ms:on:key" and "ms:off:key" in time order.
std::vector<std::string> MidoStream(const QString& python, const QString& path)
{
    const ProgramRun run = RunProgram(
        python, {QStringLiteral(QN_SOURCE_DIR "/tests/score/MIDI/scripts/smf-dump"), path}, QString(), 60);
    EXPECT_TRUE(run.ok) << run.failure;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray head = file.read(14);
    const long division = (static_cast<unsigned char>(head[12]) << 8) | static_cast<unsigned char>(head[13]);
    std::vector<std::tuple<long, int, std::string>> events;  // ticks, order, text
    std::map<long, long> tempos{{0, 500000}};
    std::istringstream lines(run.output);
    int order = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string first;
        std::string kind;
        in >> first >> kind;
        if (first == "track" || first == "length")
            continue;
        const long ticks = std::stol(first);
        if (kind == "set_tempo") {
            long tempo = 0;
            in >> tempo;
            tempos[ticks] = tempo;
        } else if (kind == "note_on" || kind == "note_off") {
            int channel = 0;
            int key = 0;
            int velocity = 0;
            in >> channel >> key >> velocity;
            const bool on = kind == "note_on" && velocity > 0;
            events.emplace_back(ticks, order++, std::string(on ? "on:" : "off:") + std::to_string(key));
        }
    }
    std::vector<std::string> stream;
    for (const auto& [ticks, unused, text] : events) {
        double ms = 0;
        long at = 0;
        long tempo = 500000;
        for (const auto& [start, value] : tempos) {
            if (start >= ticks)
                break;
            ms += static_cast<double>(start - at) * tempo / division / 1000.0;
            at = start;
            tempo = value;
        }
        ms += static_cast<double>(ticks - at) * tempo / division / 1000.0;
        stream.push_back(std::to_string(static_cast<long>(ms + 0.5)) + ":" + text);
    }
    return stream;
}

// Sorted by time, ends before starts, then key: the order within one
// millisecond is no property of either side.
std::vector<std::string> Canonical(std::vector<std::string> stream)
{
    const auto key = [](const std::string& s) {
        std::istringstream in(s);
        long ms = 0;
        char colon = 0;
        std::string rest;
        in >> ms >> colon >> rest;
        return std::make_tuple(ms, rest.rfind("off", 0) == 0 ? 0 : 1, rest);
    };
    std::stable_sort(stream.begin(), stream.end(),
                     [&key](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return stream;
}

// A canonical stream without the ends that would cut a later note of the
// same key still sounding (one channel per fixture): a synthesizer would
// silence both at the earlier end.
std::vector<std::string> WithoutCutEnds(const std::vector<std::string>& stream)
{
    std::vector<std::string> kept;
    std::map<std::string, int> sounding;  // key -> notes started and not ended
    for (const std::string& s : stream) {
        const std::size_t colon = s.find(':');
        const std::string rest = s.substr(colon + 1);
        const bool on = rest.rfind("on:", 0) == 0;
        const std::string key = rest.substr(rest.find(':') + 1);
        int& count = sounding[key];
        if (on) {
            ++count;
        } else if (--count > 0) {
            continue;
        }
        kept.push_back(s);
    }
    return kept;
}

// Fixtures built through the score's and the model's calls, each played to
// the rig's device, which must receive what mido reads from the model's
// file, in order: a repeat with a tempo change and drums; a first and
// second ending; notes tied over barlines; two overlapping notes of one
// pitch (the earlier one's end would cut the later one: it is not sent,
// and left out of mido's stream the same way).
TEST(MidiPlayback, TheDeviceReceivesWhatMidoReadsFromTheFile)
{
    QTemporaryDir folder;
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed";
    struct Fixture
    {
        const char* name;
        int systems;
        const char* layout;
        std::size_t messages;  // in mido's stream, overlaps left out
        std::function<void(MidiDocument&, CMidiPart*)> build;
    };
    const Fixture fixtures[] = {
        {"repeat, tempo change, drums", 3, "|: m m :| m", 2u * 3 * 5,
         [](MidiDocument& d, CMidiPart* part) {
             CMidiTrack* track = part->GetTrack(1);
             for (int s = 0; s < 3; ++s) {
                 Note(d, track->GetMeasure(s), 0, 120, 60 + 2 * s);
                 Note(d, track->GetMeasure(s), 240, 240, 67 + s);
             }
             // A quicker tempo from the second measure on.
             d.Add(part->GetTempoTrack()->GetMeasure(1), 0, new CMidiTempo(d.midi->GenID()))->SetTempo(60000);
             // Drums on channel 10 in the same track.
             CMidiInstrument* drums = RigInstrument(d, 9);
             for (int s = 0; s < 3; ++s)
                 Note(d, track->GetMeasure(s), 120, 60, 36)->SetInstrument(drums);
         }},
        {"first and second ending", 4, "|: m [1 m :| ] [2 m ] m", 2u * 5,
         [](MidiDocument& d, CMidiPart* part) {
             for (int s = 0; s < 4; ++s)
                 Note(d, part->GetTrack(1)->GetMeasure(s), 0, 240, 60 + s);
         }},
        {"ties over barlines", 3, "m m m", 2u * 2,
         [](MidiDocument& d, CMidiPart* part) {
             CMidiTrack* track = part->GetTrack(1);
             CMidiNote* a = Note(d, track->GetMeasure(0), 240, 240, 60);
             CMidiNote* b = Note(d, track->GetMeasure(1), 0, 480, 60);
             CMidiNote* c = Note(d, track->GetMeasure(2), 0, 120, 60);
             a->SetNextTiedNote(b);
             b->SetPrevTiedNote(a);
             b->SetNextTiedNote(c);
             c->SetPrevTiedNote(b);
             Note(d, track->GetMeasure(2), 240, 120, 64);
         }},
        {"overlapping notes of one pitch", 2, "m m", 2u * 3 - 1,
         [](MidiDocument& d, CMidiPart* part) {
             CMidiTrack* track = part->GetTrack(1);
             Note(d, track->GetMeasure(0), 0, 480, 60);
             Note(d, track->GetMeasure(0), 240, 480, 60);
             Note(d, track->GetMeasure(1), 360, 60, 62);
         }},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        PlaybackRig rig;
        MidiDocument d(fixture.systems);
        ApplyRepeatLayout(d.s, fixture.layout);
        MillisecondTicks(*d.midi, 120);
        CMidiPart* part = d.AddLinkedPart();
        ASSERT_EQ(part->GetSystem(0)->GetMeasureDuration(), 480);
        // The file's tempo at its start (the model's default tempo goes into
        // no track).
        d.Add(part->GetTempoTrack()->GetMeasure(0), 0, new CMidiTempo(d.midi->GenID()))->SetTempo(120000);
        fixture.build(d, part);

        const std::vector<unsigned char> bytes = CMidiFileWriter(d.midi).WriteToMemory(0);
        const QString path = folder.filePath(QStringLiteral("fixture.mid"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        const std::vector<std::string> expected = WithoutCutEnds(Canonical(MidoStream(python, path)));
        EXPECT_EQ(expected.size(), fixture.messages) << ::testing::PrintToString(expected);

        rig.Play(*d.midi);
        rig.RunUntil(10000);
        ExpectNotes(Canonical(rig.Notes()), expected);
    }
}

// The system the state last played in removed by an edit (its memory given
// back): the next period finds its system among the part's without reading
// the one that went (run under AddressSanitizer to see a read).
TEST(MidiState, ASystemThatWentIsNotReadWhenTheNextPeriodFindsItsSystem)
{
    MidiDocument d;
    d.midi->SetDivision(120);
    CMidiPart* part = d.AddPart(4, 1);
    CMidiState* state = d.midi->CreateState(false);
    state->OnPeriodInternal(3 * 480 + 10);
    ASSERT_EQ(state->GetCurrentSystem(), part->GetSystem(3));
    part->GetSystem(3)->OpRemove(&d.op());
    ASSERT_EQ(part->GetNumSystems(), 3);
    state->OnPeriodInternal(480 + 10);
    EXPECT_EQ(state->GetCurrentSystem(), part->GetSystem(1));
    state->OnPeriodInternal(2 * 480 + 10);
    EXPECT_EQ(state->GetCurrentSystem(), part->GetSystem(2));
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A preview: the note sounds at once; length 0 without hold only ends the
// running one; a held one sounds until the next; 120 ticks without a
// playing model last 500 ms.
TEST(MidiNotePreview, LengthsAndHolds)
{
    PlaybackRig rig;
    std::vector<std::uint32_t> sent;
    CMidiPlayback::SetMessageObserver([&sent](std::uint32_t word, std::uint32_t) { sent.push_back(word & 0xFFFF); });
    CMidiPlayback* playback = CMidiPlayback::GetInstance();

    CMidiNotePlayer::PlayNote(60, 120, nullptr, false);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{0x3C90}));
    ASSERT_NE(playback->GetPreviewEvent(), nullptr);
    EXPECT_EQ(playback->PreviewMilliseconds(playback->GetPreviewEvent()), 500);

    sent.clear();
    CMidiNotePlayer::PlayNote(60, 0, nullptr, false);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{0x3C80})) << "only the running preview ends";
    EXPECT_EQ(playback->GetPreviewEvent(), nullptr);

    sent.clear();
    CMidiNotePlayer::PlayNote(62, 0, nullptr, true);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{0x3E90})) << "held: sounds although it has no length";
    CMidiNotePlayer::PlayNote(64, 240, nullptr, false);
    EXPECT_EQ(sent, (std::vector<std::uint32_t>{0x3E90, 0x3E80, 0x4090})) << "the next preview ends it first";
    playback->OnTimer(CMidiPlayback::kPreviewTimer);
    EXPECT_EQ(sent.back(), 0x4080u) << "its timer ends it";
    EXPECT_EQ(playback->GetPreviewEvent(), nullptr);
    CMidiPlayback::SetMessageObserver(nullptr);
}

// A held preview on a model's instrument: another model closing leaves it
// sounding; its own model closing silences it and lets the instrument go.
TEST(MidiNotePreview, ClosingTheModelOfThePreviewedInstrumentSilencesIt)
{
    PlaybackRig rig;
    std::vector<std::uint32_t> sent;
    CMidiPlayback::SetMessageObserver([&sent](std::uint32_t word, std::uint32_t) { sent.push_back(word & 0xFFFF); });
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    auto other = std::make_unique<MidiDocument>();
    RigInstrument(*other);
    // The preview's note counts as a use of the instrument: the model
    // closes without the check of its counts.
    auto previewed = std::make_unique<ChunkScore>();
    auto* midi = new CMidi;
    previewed->doc.SetMidi(midi);
    midi->CreateMidi(&previewed->doc);
    CMidiInstrument* instrument = previewed->doc.GetInstrumentList().MakeInstrument();
    instrument->SetDevice(1);
    instrument->SetChannel(0);
    CMidiNotePlayer::PlayNote(60, 0, instrument, true);
    ASSERT_NE(playback->GetPreviewEvent(), nullptr);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x3C90u), 1);
    other.reset();
    EXPECT_NE(playback->GetPreviewEvent(), nullptr) << "another model's closing leaves the preview";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x3C80u), 0);
    previewed.reset();
    EXPECT_EQ(playback->GetPreviewEvent(), nullptr);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x3C80u), 1) << ::testing::PrintToString(sent);
    ASSERT_NE(CMidiNotePlayer::GetPlayedNote(), nullptr);
    EXPECT_EQ(CMidiNotePlayer::GetPlayedNote()->GetInstrument(), nullptr) << "no instrument of the closed model is kept";
    CMidiPlayback::SetMessageObserver(nullptr);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// Measure steps along a repeat played 0 1 0 1 2: none before the first
// entry, and a step past the end stops at the last entry.
TEST(MidiState, MeasureStepsFollowThePlayingOrder)
{
    MidiDocument d(3);
    ApplyRepeatLayout(d.s, "|: m m :| m");
    d.midi->SetDivision(120);
    d.AddLinkedPart();
    CMidiState* state = d.midi->CreateState(false);
    state->JumpMeasures(-1);
    EXPECT_EQ(state->GetCurrentPlayTime(), 0);
    state->JumpMeasures(1);
    EXPECT_EQ(state->GetCurrentPlayTime(), 480);
    state->JumpToPlayTime(960);
    EXPECT_EQ(state->GetCurrentScoreTime(), 0) << "the second pass of the first measure";
    state->JumpMeasures(3);
    EXPECT_EQ(state->GetCurrentPlayTime(), 1920) << "two entries were left: the last one";
    EXPECT_EQ(state->GetCurrentScoreTime(), 960);
}

// After the last system (480 ticks a measure) whole measures are counted
// from its end, the one running included.
TEST(MidiState, MeasuresPastTheLastSystem)
{
    MidiDocument d;
    d.midi->SetDivision(120);
    CMidiPart* part = d.AddPart(2, 1);
    ASSERT_EQ(part->GetSystem(1)->GetStartTime(), 480);
    CMidiState* state = d.midi->CreateState(false);
    struct Case { std::int64_t time; int past; };
    for (const Case c : {Case{500, 0}, Case{960 + 100, 1}, Case{960 + 1000, 3}}) {
        state->OnPeriodInternal(c.time);
        EXPECT_EQ(state->GetMeasuresPastLastSystem(), c.past) << c.time;
        EXPECT_EQ(state->GetCurrentSystem(), part->GetSystem(1));
    }
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

// A note tied across the barline into the next measure sounds once, and
// once more on the second pass of the repeat.
TEST(MidiPlayback, ATieAcrossTheBarlineSoundsOncePerPass)
{
    PlaybackRig rig;
    MidiDocument d(3);
    ApplyRepeatLayout(d.s, "|: m m :| m");
    MillisecondTicks(*d.midi, 120);
    CMidiPart* part = d.AddLinkedPart();
    CMidiTrack* track = part->GetTrack(1);
    CMidiNote* first = Note(d, track->GetMeasure(0), 240, 240, 60);
    CMidiNote* second = Note(d, track->GetMeasure(1), 0, 240, 60);
    first->SetNextTiedNote(second);
    second->SetPrevTiedNote(first);
    ASSERT_EQ(second->GetFirstTiedNote(), first);
    rig.Play(*d.midi);
    rig.RunUntil(4000);
    ExpectNotes(rig.Notes(), {"240:on:60", "720:off:60", "1200:on:60", "1680:off:60"});
}

// Tempo comes from the first part's tempo track alone: a tempo in the
// second part's (four times quicker) is not played, and the notes keep
// their times.
TEST(MidiPlayback, ATempoOutsideTheFirstPartsTempoTrackIsNotPlayed)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 480);
    CMidiPart* first = d.AddPart(2, 1);
    CMidiPart* second = d.AddPart(2, 1);
    ASSERT_EQ(d.midi->GetTempoTrack(), first->GetTempoTrack());
    d.Add(second->GetTempoTrack()->GetMeasure(0), 240, new CMidiTempo(d.midi->GenID()))->SetTempo(120000);
    Note(d, first->GetTrack(1)->GetMeasure(0), 0, 100, 60);
    Note(d, second->GetTrack(1)->GetMeasure(0), 480, 100, 62);
    rig.Play(*d.midi);
    rig.RunUntil(2000);
    ExpectNotes(rig.Notes(), {"0:on:60", "100:off:60", "480:on:62", "580:off:62"});
}

// A range to the end of the eighth measure (score time 3840) with the
// first two measures repeated inside it ends at play time 4800, after the
// repeat: the notes of the measures after the range never sound.  The
// whole piece has no end time and plays them.
TEST(MidiPlayback, ThePlayRangeEndsAtItsScoreTimeAfterTheRepeatInside)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole piece" : "measures 1 to 8");
        PlaybackRig rig;
        MidiDocument d(10);
        ApplyRepeatLayout(d.s, "|: m m :| m m m m m m m m");
        MillisecondTicks(*d.midi, 120);
        CMidiPart* part = d.AddLinkedPart();
        for (int m = 0; m < 10; ++m)
            Note(d, part->GetTrack(1)->GetMeasure(m), 0, 240, 60 + m);
        d.midi->m_bWholePiece = whole;
        d.midi->m_nPlayRangeFirst = 0;
        d.midi->m_nPlayRangeLast = 7;
        rig.Play(*d.midi);
        EXPECT_EQ(d.midi->GetState()->GetEndPlayTime(), whole ? -1 : 4800);
        rig.RunUntil(4900);
        EXPECT_EQ(CMidiPlayback::GetInstance()->IsPlaying(), whole) << "stopped at the range's end";
        rig.RunUntil(10000);
        std::vector<std::string> expected;
        for (int m : {0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
            const long at = static_cast<long>(expected.size() / 2) * 480;
            if (!whole && m >= 8)
                break;
            expected.push_back(std::to_string(at) + ":on:" + std::to_string(60 + m));
            expected.push_back(std::to_string(at + 240) + ":off:" + std::to_string(60 + m));
        }
        ExpectNotes(rig.Notes(), expected);
    }
}

// The buffer is asked for more while it still holds a good part of its
// limit: a GUI thread held for a second where the first filling runs out
// (about five seconds of notes every 10 ms) delays no note, and the piece
// still plays to its end.
TEST(MidiPlayback, AHeldGuiThreadDelaysNoNoteWhereTheFirstFillingRunsOut)
{
    PlaybackRig rig;
    MidiDocument d;
    MillisecondTicks(*d.midi, 480);
    constexpr int kSystems = 30;
    CMidiPart* part = d.AddPart(kSystems, 1);
    ASSERT_EQ(part->GetSystem(0)->GetMeasureDuration(), 1920);
    std::vector<std::string> expected;
    for (int m = 0; m < kSystems; ++m)
        for (long t = 0; t < 1920; t += 10) {
            const int pitch = (t / 10) % 2 == 0 ? 60 : 62;
            Note(d, part->GetTrack(1)->GetMeasure(m), t, 5, pitch);
            const long at = m * 1920L + t;
            expected.push_back(std::to_string(at) + ":on:" + std::to_string(pitch));
            expected.push_back(std::to_string(at + 5) + ":off:" + std::to_string(pitch));
        }
    rig.Play(*d.midi);
    rig.RunUntil(4500);
    rig.RunUntil(5500, false);
    rig.RunUntil(kSystems * 1920 + 2000);
    ExpectNotes(rig.Notes(), expected);
    EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying()) << "ran to the end";
}

} // namespace
} // namespace qn::test
