// Random recorded edits of a MIDI file's model, with no score behind it, as
// the MIDI views and dialogs make them (the event list's New, the event
// dialog's values and Delete, the track dialog's New Track, Delete and
// transposition, the measure properties, an instrument's program), undone
// and redone step by step: after every undo the model and its played file
// are those before the edit, after every redo those after it.
#include "RandomEditHarness.h"

#include "../MIDI/MidiTestSupport.h"
#include "../MIDI/SmfBytes.h"

#include "App/MidiViews/MidiEventListBox.h"
#include "App/MidiViews/MidiView.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "MIDI/Model/InstrumentList.h"
#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiParams.h"
#include "Dialogs/MidiEvents/MidiTrackDialog.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Undo/Operation.h"

#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;
namespace smf = test::smf;

// A format 1 file of 4/4 at 480 ticks: the tempo track with its tempo, time
// and key signatures and a marker; two tracks of notes on channels 0 and 1
// with a program, a controller, a pitch bend and a system exclusive message.
smf::Bytes TwoTrackFile()
{
    const smf::Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 BPM
                           0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                           0x00, 0xFF, 0x59, 0x02, 0x00, 0x00,
                           0x00, 0xFF, 0x06, 0x01, 'A',
                           0x00, 0xFF, 0x2F, 0x00};
    smf::Bytes first{0x00, 0xFF, 0x03, 0x05, 'F', 'l', 'u', 't', 'e', 0x00, 0xC0, 0x49, 0x00, 0xB0, 0x07, 0x64};
    smf::Bytes second{0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's', 0x00, 0xC1, 0x20, 0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7};
    // Four bars of quarters, a pitch bend in the second track's third bar.
    for (int beat = 0; beat < 16; ++beat) {
        const unsigned char high = static_cast<unsigned char>(60 + beat % 8);
        const unsigned char low = static_cast<unsigned char>(36 + beat % 5);
        smf::Append(first, {0x00, 0x90, high, 0x50, 0x83, 0x60, 0x80, high, 0x40});
        if (beat == 8)
            smf::Append(second, {0x00, 0xE1, 0x00, 0x50});
        smf::Append(second, {0x00, 0x91, low, 0x46, 0x83, 0x60, 0x81, low, 0x40});
    }
    smf::Append(first, smf::kEnd);
    smf::Append(second, smf::kEnd);
    return smf::File(1, 480, {tempo, first, second});
}

class MidiRun
{
public:
    // With `eventsOnly`, the event list's and the event dialog's edits
    // alone, with the caret on a row and a meta event's own values.
    explicit MidiRun(uint32_t seed, bool eventsOnly = false) : m_random(seed), m_eventsOnly(eventsOnly)
    {
        const smf::Bytes file = TwoTrackFile();
        CMidiFileReader reader(CString(""));
        m_ready = reader.ReadFromMemory(m_d.midi, file.data(), static_cast<int64_t>(file.size()));
        m_d.midi->m_bFormat1 = true;
    }

    // The edits with their undo and redo; empty when every check held.
    std::string Go(int edits)
    {
        if (!m_ready)
            return "the file was not read";
        Record();
        int recorded = 0;
        for (int attempt = 0; recorded < edits && attempt < edits * 20; ++attempt) {
            const unsigned before = m_d.undo().GetUndoStackLength();
            const std::string what = Edit();
            if (what.empty() || m_d.undo().GetUndoStackLength() == before)
                continue;
            ++recorded;
            m_states.resize(m_cursor + 1);
            m_log.push_back("step " + std::to_string(recorded) + ": " + what);
            NoteClasses(m_d.undo().GetLastOperation());
            if (COperation* newest = m_d.undo().GetLastOperation()) {
                const std::unique_ptr<COperation> inverse(newest->CreateInverted());
                NoteClasses(inverse.get());
            }
            ++m_cursor;
            Record();
            if (Uniform(0, 2) == 0) {
                const int back = Uniform(1, 3);
                int undone = 0;
                for (int i = 0; i < back && m_cursor > 0; ++i, ++undone) {
                    m_log.push_back("undo");
                    if (!m_d.undo().Undo())
                        return Failure("undo refused");
                    --m_cursor;
                    if (!Check())
                        return Failure("after an undo the model or its file differs");
                }
                // Only what was undone can be redone.
                const int forward = std::min(Uniform(0, back), undone);
                for (int i = 0; i < forward; ++i) {
                    m_log.push_back("redo");
                    if (!m_d.undo().Redo())
                        return Failure("redo refused");
                    ++m_cursor;
                    if (!Check())
                        return Failure("after a redo the model or its file differs");
                }
            }
        }
        if (recorded < edits)
            return Failure("only " + std::to_string(recorded) + " edits were made");
        return {};
    }

    const std::set<std::string>& Classes() const { return m_classes; }

private:
    struct State
    {
        std::string dump;
        std::vector<unsigned char> played;
    };

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <class T> T* Pick(const std::vector<T*>& items)
    {
        return items.empty() ? nullptr : items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
    }

    State Now() const { return {DumpMidi(*m_d.midi), CMidiFileWriter(m_d.midi).WriteToMemory(0)}; }
    void Record()
    {
        m_states.push_back(Now());
        Trace();
    }
    // With QN_MIDI_UNDO_TRACE set, the whole model after every step, undo
    // and redo, on the error stream (to find the first wrong step).
    void Trace() const
    {
        if (std::getenv("QN_MIDI_UNDO_TRACE") == nullptr)
            return;
        std::cerr << "=== " << (m_log.empty() ? std::string("start") : m_log.back()) << "\n" << DumpMidi(*m_d.midi);
    }
    bool Check()
    {
        Trace();
        const State now = Now();
        const State& then = m_states[m_cursor];
        m_playedDiffers = now.played != then.played;
        return now.dump == then.dump && !m_playedDiffers;
    }
    std::string Failure(const std::string& what) const
    {
        std::ostringstream text;
        text << what << (m_playedDiffers ? " (the played file too)" : " (the played file is the same)")
             << "; steps so far:\n";
        for (const std::string& line : m_log)
            text << "  " << line << "\n";
        if (m_cursor < m_states.size() && DumpMidi(*m_d.midi) == m_states[m_cursor].dump) {
            text << "the model is as it was; only its played file differs\n";
        } else if (m_cursor < m_states.size()) {
            const std::string now = DumpMidi(*m_d.midi);
            const std::string& then = m_states[m_cursor].dump;
            std::size_t at = 0;
            while (at < now.size() && at < then.size() && now[at] == then[at])
                ++at;
            // The whole line of each holding the first difference (which
            // may be the break that ends one of them).
            const std::size_t before = at == 0 ? std::string::npos : then.rfind('\n', at - 1);
            const std::size_t from = before == std::string::npos ? 0 : before + 1;
            text << "expected: " << then.substr(from, then.find('\n', from) - from) << "\nnow:      "
                 << now.substr(from, now.find('\n', from) - from) << "\n";
        }
        return text.str();
    }
    void NoteClasses(COperation* operation)
    {
        if (operation == nullptr)
            return;
        m_classes.insert(OperationClassName(*operation));
        if (auto* multi = dynamic_cast<CMultiOperation*>(operation))
            for (int i = 0; i < multi->GetCount(); ++i)
                NoteClasses(multi->GetOperation(i));
    }

    CMidiPart* Part() const { return m_d.midi->GetNumParts() > 0 ? m_d.midi->GetPart(0) : nullptr; }
    CMidiTrack* PickTrack(bool withTempoTrack)
    {
        CMidiPart* part = Part();
        if (part == nullptr || part->GetNumTracks() == 0)
            return nullptr;
        const int first = withTempoTrack ? 0 : 1;
        if (part->GetNumTracks() <= first)
            return nullptr;
        return part->GetTrack(Uniform(first, part->GetNumTracks() - 1));
    }
    std::vector<CMidiTrackEvent*> EventsOf(CMidiTrack* track) const
    {
        std::vector<CMidiTrackEvent*> events;
        for (CMidiMeasure* m = track != nullptr ? track->GetFirstMeasure() : nullptr; m != nullptr;
             m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                events.push_back(event);
        return events;
    }

    std::string Edit()
    {
        if (m_eventsOnly) {
            switch (Uniform(0, 4)) {
            case 0: return NewEvent();
            case 1: return NewEventAtCaret();
            case 2: return ChangeEvent();
            case 3: return ChangeEvent(true);
            default: return DeleteEvent();
            }
        }
        switch (Uniform(0, 9)) {
        case 0:
        case 1: return NewEvent();
        case 2:
        case 3: return ChangeEvent();
        case 4: return DeleteEvent();
        case 5: return Tracks();
        case 6: return Transpose();
        case 7: return MeasureProperties();
        case 8: return Program();
        default: return RemoveInstrument();
        }
    }

    // The kinds the New Event dialog is answered with.
    static constexpr std::pair<int, int> kNewKinds[] = {
            {CMidiTrackEvent::kNoteOn, 0}, {CMidiTrackEvent::kNoteOff, 0}, {CMidiTrackEvent::kKeyPressure, 0},
            {CMidiTrackEvent::kControlChange, 10}, {CMidiTrackEvent::kProgramChange, 0},
            {CMidiTrackEvent::kChannelPressure, 0}, {CMidiTrackEvent::kPitchBend, 0}, {CMidiTrackEvent::kSysEx, 0},
            {CMidiTrackEvent::kMeta, 0}, {CMidiTrackEvent::kMeta, 1}, {CMidiTrackEvent::kMeta, 3},
            {CMidiTrackEvent::kMeta, 4}, {CMidiTrackEvent::kMeta, 5}, {CMidiTrackEvent::kMeta, 33},
            {CMidiTrackEvent::kMeta, 81}, {CMidiTrackEvent::kMeta, 84}, {CMidiTrackEvent::kMeta, 88},
            {CMidiTrackEvent::kMeta, 89}, {CMidiTrackEvent::kMeta, 127}};

    // The event list's New over a track, answered with a kind of event.
    std::string NewEvent()
    {
        CMidiTrack* track = PickTrack(true);
        if (track == nullptr)
            return {};
        const std::pair<int, int> kind = kNewKinds[Uniform(0, static_cast<int>(std::size(kNewKinds)) - 1)];
        CMidiEventListBox list;
        list.SetTrack(track);
        list.SetFilter(0x3FF);
        list.SetTimeType(kMidiDisplayTime);
        return ChooseNew(list, kind) + " in track " + std::to_string(track->GetIndex());
    }

    // The event list's New with the caret on a row of the track's events:
    // the new event stands at that row's time, and an instrument name
    // names the instrument of a channel event there.
    std::string NewEventAtCaret()
    {
        CMidiTrack* track = PickTrack(true);
        if (track == nullptr)
            return {};
        QWidget host;
        CWnd parent;
        auto* widget = new QListWidget(&host);
        CMidiEventListBox list;
        list.MacAttachControl(widget, &parent, 1);
        list.SetTrack(track);
        list.SetFilter(0x3FF);
        list.SetTimeType(kMidiDisplayTime);
        list.Init();
        list.ResetList();
        if (widget->count() == 0)
            return {};
        const int row = Uniform(0, widget->count() - 1);
        list.SetCaretIndex(row);
        CMidiTrackEvent* caret = list.GetRowEvent(row);
        const std::pair<int, int> kind = kNewKinds[Uniform(0, static_cast<int>(std::size(kNewKinds)) - 1)];
        const std::string at = caret != nullptr ? std::string(CMidiTrackEvent::GetEventName(caret->GetStatus()).GetString()) +
                                                      " at " + std::to_string(caret->GetAbsDisplayTime())
                                                : std::string("an empty row");
        return ChooseNew(list, kind) + " in track " + std::to_string(track->GetIndex()) + " with the caret on " + at;
    }

    // The list's New answered with the kind; what it asked for, as text.
    static std::string ChooseNew(CMidiEventListBox& list, const std::pair<int, int>& kind)
    {
        ScopedModalAnswerer answer([kind](const ModalRequest& request) -> QVariant {
            if (request.text != QLatin1String("CNewEventDialog"))
                return QVariant();
            return QVariant::fromValue(DialogModalAction([kind](CDialog* dialog) {
                if (auto* chooser = dynamic_cast<CNewEventDialog*>(dialog)) {
                    chooser->m_nEventType = kind.first;
                    chooser->m_nEventSubtype = kind.second;
                    chooser->EndDialog(IDOK);
                }
            }));
        });
        list.OnNew();
        return "new " + std::string(CMidiTrackEvent::GetEventName(kind.first).GetString()) + " " +
               std::to_string(kind.second);
    }

    // The first of the dialog's rows that hold an event's own values (after
    // its kind, channel, time, length and pitch).
    static constexpr int kFirstOwnValue = 5;

    // The event dialog's OK with one of the event's values changed (with
    // `meta`, one of a meta event's own values: a text, a number, a tempo,
    // a signature, data bytes).
    std::string ChangeEvent(bool meta = false)
    {
        std::vector<CMidiTrackEvent*> events = EventsOf(PickTrack(true));
        if (meta)
            events.erase(std::remove_if(events.begin(), events.end(),
                                        [](const CMidiTrackEvent* e) { return e->GetStatus() != CMidiTrackEvent::kMeta; }),
                         events.end());
        CMidiTrackEvent* event = Pick(events);
        if (event == nullptr || event->GetParamCount() < 2)
            return {};
        std::vector<std::unique_ptr<CMidiParam>> params(static_cast<std::size_t>(event->GetParamCount()));
        std::vector<int> shown;
        for (int i = 0; i < event->GetParamCount(); ++i)
            if ((params[static_cast<std::size_t>(i)] = event->GetParam(i)) != nullptr) {
                params[static_cast<std::size_t>(i)]->SetTimeType(kMidiDisplayTime);
                params[static_cast<std::size_t>(i)]->UpdateFromEvent();
                if (i > 0 && (!meta || i >= kFirstOwnValue))
                    shown.push_back(i);
            }
        if (shown.empty())
            return {};
        const int index = shown[static_cast<std::size_t>(Uniform(0, static_cast<int>(shown.size()) - 1))];
        const std::string what = "value " + std::to_string(index) + " of " +
                                 CMidiTrackEvent::GetEventName(event->GetStatus()).GetString() + " at " +
                                 std::to_string(event->GetAbsDisplayTime()) + " to " +
                                 ChooseMidiParamValue(*params[static_cast<std::size_t>(index)],
                                                      [this](int low, int high) { return Uniform(low, high); });
        m_d.op().BeginOperation(CMidiEventDialog::kCaptionChangeEvent);
        CMidiEventDialog::ApplyParams(&m_d.op(), event, params);
        m_d.op().FinishOperation();
        return what;
    }

    // The event dialog's Delete.
    std::string DeleteEvent()
    {
        CMidiTrackEvent* event = Pick(EventsOf(PickTrack(true)));
        if (event == nullptr || event->GetStatus() == CMidiTrackEvent::kMeta)
            return {};
        const std::string what = std::string("delete ") + CMidiTrackEvent::GetEventName(event->GetStatus()).GetString() +
                                 " at " + std::to_string(event->GetAbsDisplayTime());
        CMidiView::DeleteEvent(m_d.midi, event, &m_d.op());
        return what;
    }

    // The track dialog's New Track or Delete.
    std::string Tracks()
    {
        CMidiPart* part = Part();
        if (part == nullptr)
            return {};
        if (part->GetNumTracks() > 2 && Uniform(0, 1) == 0) {
            CMidiTrack* track = PickTrack(false);
            if (track == nullptr || !CMidiTrackDialog::CanDelete(track))
                return {};
            const std::string what = "delete track " + std::to_string(track->GetIndex());
            m_d.op().BeginOperation(CMidiTrackDialog::kCaptionDeleteTrack);
            track->OpRemove(&m_d.op());
            m_d.op().FinishOperation();
            return what;
        }
        m_d.op().BeginOperation(CMidiTrackDialog::kCaptionNewTrack);
        CMidiTrack::OpInsert(&m_d.op(), part, part->GetNumTracks(), CString("New"));
        m_d.op().FinishOperation();
        return "new track";
    }

    std::string Transpose()
    {
        CMidiTrack* track = PickTrack(false);
        if (track == nullptr)
            return {};
        const int semitones = Uniform(-5, 5);
        m_d.op().BeginOperation(CMidiTrackDialog::kCaptionTranspose);
        track->OpTranspose(&m_d.op(), semitones, false);
        m_d.op().FinishOperation();
        return "transpose track " + std::to_string(track->GetIndex()) + " by " + std::to_string(semitones);
    }

    // The measure properties: the signature, the key and the tempo at a
    // system's start.
    std::string MeasureProperties()
    {
        CMidiPart* part = Part();
        CMidiTrack* track = PickTrack(false);
        if (part == nullptr || track == nullptr || part->GetNumSystems() == 0)
            return {};
        CMidiSystem* system = part->GetSystem(Uniform(0, part->GetNumSystems() - 1));
        CMidiMeasure* measure = system->GetMeasureByTrack(track);
        const int numerator = Uniform(1, 7);
        const int denominator = 1 << Uniform(1, 3);
        const int key = Uniform(-7, 7);
        const int tempo = Uniform(40, 200);
        m_d.op().BeginOperation(44069);
        system->OpChangeTimeSignature(&m_d.op(), numerator, denominator);
        if (measure != nullptr)
            measure->OpChangeKeySignature(&m_d.op(), key, Uniform(0, 1) == 1);
        system->OpChangeTempoOnMeasureStart(&m_d.op(), CMidiTempo::BPMToMidiTempo(tempo));
        part->CorrectInstruments(&m_d.op());
        m_d.op().FinishOperation();
        return "measure properties of system " + std::to_string(system->GetNumber()) + ": " +
               std::to_string(numerator) + "/" + std::to_string(denominator) + " key " + std::to_string(key) +
               " tempo " + std::to_string(tempo);
    }

    // An instrument's program, as the file settings' instrument list sets it.
    std::string Program()
    {
        CInstrumentList* list = m_d.midi->GetInstrumentList();
        if (list == nullptr || list->GetCount() == 0)
            return {};
        CMidiInstrument* instrument = list->GetInstrument(Uniform(0, list->GetCount() - 1));
        const int program = Uniform(0, 127);
        m_d.op().BeginOperation(44000);
        instrument->OpChangeInstrument(&m_d.op(), program);
        m_d.op().FinishOperation();
        return "program " + std::to_string(program) + " for channel " + std::to_string(instrument->GetChannel());
    }

    // An instrument no event plays taken out of the list.
    std::string RemoveInstrument()
    {
        CInstrumentList* list = m_d.midi->GetInstrumentList();
        if (list == nullptr || list->GetCount() < 2)
            return {};
        CMidiInstrument* instrument = list->GetInstrument(Uniform(0, list->GetCount() - 1));
        if (instrument->GetEventCount() != 0)
            return {};
        const std::string what = "remove the instrument of channel " + std::to_string(instrument->GetChannel());
        m_d.op().BeginOperation(44000);
        instrument->OpRemove(&m_d.op());
        m_d.op().FinishOperation();
        return what;
    }

    MidiDocument m_d;
    std::mt19937 m_random;
    bool m_eventsOnly = false;
    bool m_ready = false;
    bool m_playedDiffers = false;
    std::vector<State> m_states;
    std::size_t m_cursor = 0;
    std::vector<std::string> m_log;
    std::set<std::string> m_classes;
};

// The runs of the seeds (QN_MIDI_UNDO_SEED=N runs seed N alone,
// QN_MIDI_UNDO_SEEDS=N seeds 1 to N) of 60 edits each; every class of the
// table is made by one of them.  QN_MIDI_UNDO_CLASSES=1 lists the classes
// the runs made, QN_MIDI_UNDO_TRACE=1 the model after every step.
void ExpectMidiRunsPass(bool eventsOnly, std::vector<uint32_t> seeds, std::initializer_list<const char*> classes)
{
    std::set<std::string> made;
    if (const char* one = std::getenv("QN_MIDI_UNDO_SEED"); one != nullptr && *one != '\0')
        seeds = {static_cast<uint32_t>(std::atoi(one))};
    else if (const char* all = std::getenv("QN_MIDI_UNDO_SEEDS"); all != nullptr && *all != '\0') {
        seeds.clear();
        for (uint32_t seed = 1; seed <= static_cast<uint32_t>(std::atoi(all)); ++seed)
            seeds.push_back(seed);
    }
    for (const uint32_t seed : seeds) {
        MidiRun run(seed, eventsOnly);
        const std::string failure = run.Go(60);
        EXPECT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
        made.insert(run.Classes().begin(), run.Classes().end());
    }
    if (const char* list = std::getenv("QN_MIDI_UNDO_CLASSES"); list != nullptr && *list == '1')
        for (const std::string& name : made)
            std::cout << "class " << name << '\n';
    for (const char* name : classes)
        EXPECT_EQ(made.count(name), 1U) << "no run made an operation of class " << name;
}

// The MIDI model's own operation classes that the edits of a MIDI file
// make (on a score's twin these edits are written into the notation and
// the measures made again from it).  A system's deletion is made by the
// undo of its insertion: no command deletes a system of a file without a
// score (CMidiSystem::OpRemove has no caller).
TEST(RandomMidiUndo, EditsOfAMidiFileUndoAndRedoToTheModelAndItsPlayedFile)
{
    // Seeds 25, 27, 29, 55, 56 and 62 for a staff voice's instrument taken
    // out and back before its program's undo, a move of an end of track
    // from past its measure's end or from a measure's start, and notes of
    // one key ending together deleted with their track; 63, 706 and 1033
    // for a system that kept its own metre after its time-signature event
    // was moved away, reached by a new signature of the system before
    // (another metre or the one it kept), 1997 for such a system given the
    // metre before it and back; 91 for the
    // tied piece of a note left past its measure's end by a shorter
    // signature deleted, then the note's track deleted and given back;
    // 161, 182 and 197 for a track's first name event moved after another
    // and back; 185 for a track deleted with a tied piece whose chain ends
    // before its barlines after its measure grew; 737, 782 and 1462 for an
    // instrument the event list's New makes, undone and redone.
    ExpectMidiRunsPass(false, {1u,  2u,  3u,  4u,  5u,  6u,  7u,  8u,  9u,  10u, 11u, 12u, 13u, 14u, 15u, 16u,
                               17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 27u, 29u, 55u, 56u, 62u, 63u, 91u,
                               161u, 182u, 185u, 197u, 706u, 737u, 782u, 1033u, 1462u, 1997u},
                       {"COpMidiChannelPressureChg", "COpMidiControlChg", "COpMidiEventChanChg", "COpMidiEventDel",
                        "COpMidiEventIns", "COpMidiInstrumentChg", "COpMidiInstrumentDel", "COpMidiInstrumentIns",
                        "COpMidiKeyPressureChg", "COpMidiKeySignatureChg", "COpMidiMeasureDel", "COpMidiMeasureIns",
                        "COpMidiMetaNumberChg", "COpMidiPChChg", "COpMidiPitchBendChg", "COpMidiSMPTEChg",
                        "COpMidiSysExChg", "COpMidiSystemDel", "COpMidiSystemIns", "COpMidiTempoChg", "COpMidiTextChg",
                        "COpMidiTimeSignatureChg", "COpMidiTrackDel", "COpMidiTrackIns"});
}

// The event list's New with the caret on a row (an instrument name takes
// the instrument of the channel event there) and the event dialog's
// changes of a meta event's own values (the data bytes of a meta event of
// no other kind), among the other event edits.
TEST(RandomMidiUndo, EventEditsOfAMidiFileUndoAndRedoToTheModelAndItsPlayedFile)
{
    // Seed 56 for notes of one key ending together deleted with their track.
    ExpectMidiRunsPass(true, {1u,  2u,  3u,  4u,  5u,  6u,  7u,  8u,  9u,  10u, 11u, 12u, 13u,
                              14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 56u},
                       {"COpMidiMetaDataChg", "COpMidiTextInstrChg"});
}

} // namespace
} // namespace qn
