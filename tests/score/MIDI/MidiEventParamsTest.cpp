// What every kind of event hands out as editable values: names, texts,
// the editing objects, and a changed value written back as one undoable
// action (the full model listing, both MIDI files and the score file after
// undo equal to before, after redo equal to after); texts and values the
// event cannot take change nothing and record nothing.
#include "ConvertedScore.h"
#include "MIDI/Twin/TwinsOf.h"
#include "MidiTestSupport.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/ParamControls/MidiParamControls.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/Measure.h"

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kVelocityDisplay = 1283;
constexpr unsigned kTimeFormat = 1282;

std::string Str(const CString& text)
{
    return text.GetString();
}

// A 4/4 part at 120 ticks a quarter without score part, the hidden
// settings the values read both 0 (velocities as percentages, times as
// measure:beat:tick).
struct EventParams : ::testing::Test
{
    void SetUp() override
    {
        owner.InitializeHiddenProperties(false);
        owner.CreateItem_int(kTimeFormat, false, 0);
        owner.CreateItem_int(kVelocityDisplay, false, 0);
        part = d.AddPart(4, 1);
    }
    CMidiMeasure* Measure(int system = 1) { return part->GetTrack(1)->GetMeasure(system); }
    CMidiMeasure* TempoMeasure(int system = 1) { return part->GetTempoTrack()->GetMeasure(system); }
    // Everything an undo must give back.
    std::string State()
    {
        const std::vector<char> enf = SaveBytes(d.s.score());
        const SmfBytes played = CMidiFileWriter(d.midi).WriteToMemory(0);
        const SmfBytes shown = CMidiFileWriter(d.midi).WriteToMemory(1);
        return DumpMidi(*d.midi) + "\nENF " + std::string(enf.begin(), enf.end()) + "\nSMF " +
               std::string(played.begin(), played.end()) + "\nSMF1 " + std::string(shown.begin(), shown.end());
    }

    IPropertiesOwner owner;
    ScopedGlobalOwner global{&owner};
    MidiDocument d;
    CMidiPart* part = nullptr;
};

struct ParamRow
{
    const char* what;
    std::function<CMidiTrackEvent*(EventParams&)> make;
    int id;
    const char* name;
    const char* before;  // the event's text for display times
    const char* typed;
    const char* after;
};

CMidiControlEvent* Controller(EventParams& f, int controller, int value)
{
    auto* event = new CMidiControlEvent(f.d.midi->GenID());
    event->SetControllerNumber(controller);
    event->SetValue(value);
    return f.d.Add(f.Measure(), 0, event);
}

CMidiNote* Note(EventParams& f)
{
    CMidiNote* note = f.d.AddNote(f.Measure(), 120, 60);
    note->SetDurations(120, 120);
    note->SetVelocities(64, 64, false);
    return note;
}

CMidiTimeSignature* Metre(EventParams& f)
{
    f.part->GetSystem(1)->SetSignature(3, 8, 24, 8);
    return f.d.Add(f.TempoMeasure(), 0, new CMidiTimeSignature(f.d.midi->GenID()));
}

const ParamRow kRows[] = {
    {"note velocity as a percentage", [](EventParams& f) { return Note(f); }, 5, "Velocity", "50 %", "100", "100 %"},
    {"note pitch", [](EventParams& f) { return Note(f); }, 4, "Pitch", "C-5", "72", "C-6"},
    {"note length", [](EventParams& f) { return Note(f); }, 3, "Duration", "0:1:0000", "1:0:0", "1:0:0000"},
    {"note time", [](EventParams& f) { return Note(f); }, 2, "Time", "2:2:0000", "3:1:0", "3:1:0000"},
    {"note channel", [](EventParams& f) { return Note(f); }, 1, "Channel", "0", "3", "4"},
    {"coarse part of a 14-bit controller", [](EventParams& f) { return Controller(f, 1, 0x2A55); }, 5, "MSB", "84",
     "10", "10"},
    {"fine part of a 14-bit controller", [](EventParams& f) { return Controller(f, 1, 0x2A55); }, 6, "LSB", "85",
     "3", "3"},
    {"7-bit controller", [](EventParams& f) { return Controller(f, 64, 127); }, 5, "Value", "127", "0", "0"},
    {"program",
     [](EventParams& f) {
         auto* change = new CMidiProgramChange(f.d.midi->GenID());
         change->SetInstrumentType(41);
         return f.d.Add(f.Measure(), 0, change);
     },
     5, "Instrument", "41", "12", "12"},
    {"pitch bend",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiPitchBend(f.d.midi->GenID())); }, 5,
     "Pitch bend", "0", "-8192", "-8192"},
    {"channel pressure",
     [](EventParams& f) {
         auto* pressure = new CMidiChannelPressure(f.d.midi->GenID());
         pressure->SetPressure(20);
         return f.d.Add(f.Measure(), 0, pressure);
     },
     5, "Pressure", "20", "90", "90"},
    {"key pressure's pitch",
     [](EventParams& f) {
         auto* pressure = new CMidiKeyPressure(f.d.midi->GenID());
         pressure->SetPitch(60);
         pressure->SetPressure(20);
         return f.d.Add(f.Measure(), 0, pressure);
     },
     4, "Pitch", "C-5", "61", "C#-5"},
    {"key pressure's pressure",
     [](EventParams& f) {
         auto* pressure = new CMidiKeyPressure(f.d.midi->GenID());
         pressure->SetPitch(60);
         pressure->SetPressure(20);
         return f.d.Add(f.Measure(), 0, pressure);
     },
     5, "Pressure", "20", "21", "21"},
    {"system-exclusive bytes",
     [](EventParams& f) {
         auto* event = new CMidiSysExEvent(f.d.midi->GenID());
         event->SetData({0x43, 0x10, 0xF7});
         return f.d.Add(f.Measure(), 0, event);
     },
     5, "SysEx data", "43 10 F7 ", "F0 7E 7F", "F0 7E 7F "},
    {"system-common bytes after the kind",
     [](EventParams& f) {
         auto* event = new CMidiSysCommon(f.d.midi->GenID(), 0xF2);
         event->SetData({0x10, 0x20});
         return f.d.Add(f.Measure(), 0, event);
     },
     5, "SysEx data", "10 20 ", "01 02", "01 02 "},
    {"sequencer data",
     [](EventParams& f) {
         auto* event = new CMidiMetaData(f.d.midi->GenID(), CMidiMetaEvent::kSequencerSpecific);
         event->SetData({1, 2});
         return f.d.Add(f.Measure(), 0, event);
     },
     5, "Value", "01 02 ", "0A", "0A "},
    {"sequence number",
     [](EventParams& f) {
         auto* event = new CMidiMetaNumber(f.d.midi->GenID(), 2, CMidiMetaEvent::kSequenceNumber);
         event->SetValue(7);
         return f.d.Add(f.Measure(), 0, event);
     },
     5, "Value", "7", "300", "300"},
    {"SMPTE minutes",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiMetaSMPTE(f.d.midi->GenID())); }, 6, "Min.",
     "0", "30", "30"},
    {"text",
     [](EventParams& f) {
         auto* event = new CMidiMetaText(f.d.midi->GenID(), CMidiMetaEvent::kText);
         event->SetText(CString("abc"));
         return f.d.Add(f.Measure(), 0, event);
     },
     5, "Value", "abc", "hello", "hello"},
    {"tempo in beats per minute",
     [](EventParams& f) {
         auto* tempo = new CMidiTempo(f.d.midi->GenID());
         tempo->SetTempo(500000);
         return f.d.Add(f.TempoMeasure(), 240, tempo);
     },
     5, "Tempo", "120", "60", "60"},
    {"numerator", [](EventParams& f) { return Metre(f); }, 5, "Numerator", "3", "5", "5"},
    {"denominator", [](EventParams& f) { return Metre(f); }, 6, "Denominator", "8", "16", "16"},
    {"MIDI clocks", [](EventParams& f) { return Metre(f); }, 7, "MIDI clocks", "24", "36", "36"},
    {"notated 32nds", [](EventParams& f) { return Metre(f); }, 8, "Notated 32nds", "8", "6", "6"},
    {"key",
     [](EventParams& f) {
         auto* key = new CMidiMetaKeySignature(f.d.midi->GenID());
         key->SetKey(-2);
         key->SetTonality(1);
         return f.d.Add(f.Measure(), 0, key);
     },
     5, "Key", "2 b", "3 #", "3 #"},
    {"tonality",
     [](EventParams& f) {
         auto* key = new CMidiMetaKeySignature(f.d.midi->GenID());
         key->SetKey(-2);
         key->SetTonality(1);
         return f.d.Add(f.Measure(), 0, key);
     },
     6, "Tonality", "minor", "major", "major"},
};

// Every kind of event and value: the text shown, the text typed, written
// back as one action, undone and redone to the states saved.
TEST_F(EventParams, EveryKindOfEventHandsOutItsValuesAndTakesThemBackUndoably)
{
    for (const ParamRow& row : kRows) {
        SCOPED_TRACE(row.what);
        CMidiTrackEvent* event = row.make(*this);
        const uint32_t id = event->GetID();
        EXPECT_EQ(Str(event->GetParamName(row.id)), row.name);
        EXPECT_EQ(Str(event->GetParamString(row.id, kMidiDisplayTime)), row.before);
        std::unique_ptr<CMidiParam> param = event->GetParam(row.id);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->GetIndex(), row.id);
        param->SetTimeType(kMidiDisplayTime);
        param->UpdateFromEvent();
        EXPECT_FALSE(param->HasChanged());

        const std::string before = State();
        const unsigned recorded = d.undo().GetUndoStackLength();
        ASSERT_TRUE(param->Set(CString(row.typed)));
        ASSERT_TRUE(param->HasChanged());
        EXPECT_TRUE(param->UpdateInEvent(&d.op()));
        EXPECT_FALSE(param->HasChanged()) << "the value is read back from the event";
        ASSERT_EQ(d.undo().GetUndoStackLength(), recorded + 1);
        const std::string after = State();
        EXPECT_NE(after, before);
        // The event may have moved (a new time): found again by its id.
        CMidiTrackEvent* moved = nullptr;
        for (CMidiTrack* track : {part->GetTrack(1), part->GetTempoTrack()})
            for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr && moved == nullptr; m = m->GetNextMeasure())
                moved = m->GetEventByID(id);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(Str(moved->GetParamString(row.id, kMidiDisplayTime)), row.after);

        ASSERT_TRUE(d.undo().Undo());
        EXPECT_EQ(State(), before) << "undo";
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_EQ(State(), after) << "redo";
        EXPECT_EQ(MidiModelFaults(*d.midi), "");
        moved->OpRemove(&d.op());
    }
}

struct RefusedRow
{
    const char* what;
    std::function<CMidiTrackEvent*(EventParams&)> make;
    int id;
    const char* text;  // a text the value's object refuses, or null
    // A value given directly that the event refuses, or null.
    std::function<std::unique_ptr<CMidiParam>(CMidiTrackEvent*)> value;
};

std::function<std::unique_ptr<CMidiParam>(CMidiTrackEvent*)> Plain(int id, long value)
{
    return [id, value](CMidiTrackEvent* event) {
        auto param = std::make_unique<CMidiNumericParam>(event, id, CString(), value);
        param->SetValue(value);
        return std::unique_ptr<CMidiParam>(std::move(param));
    };
}

const RefusedRow kRefused[] = {
    {"velocity above 127", [](EventParams& f) { return Note(f); }, 5, "abc", Plain(5, 300)},
    {"negative pitch", [](EventParams& f) { return Note(f); }, 4, nullptr, Plain(4, -1)},
    {"negative length", [](EventParams& f) { return Note(f); }, 3, "0:x", Plain(3, -5)},
    {"time before the first measure", [](EventParams& f) { return Note(f); }, 2, "0:1:0", nullptr},
    {"a note's length as text", [](EventParams& f) { return Note(f); }, 3, nullptr,
     [](CMidiTrackEvent* e) { return std::unique_ptr<CMidiParam>(new CMidiStringParam(e, 3, CString(), CString("1"))); }},
    {"a length given as the time", [](EventParams& f) { return Note(f); }, 2, nullptr,
     [](CMidiTrackEvent* e) { return std::unique_ptr<CMidiParam>(new CMidiDurationParam(e, 2, CString())); }},
    {"controller value 128", [](EventParams& f) { return Controller(f, 64, 0); }, 5, "x", Plain(5, 128)},
    {"program 128",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiProgramChange(f.d.midi->GenID())); }, 5, nullptr,
     Plain(5, 128)},
    {"bend beyond 8191",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiPitchBend(f.d.midi->GenID())); }, 5, "+", Plain(5, 8192)},
    {"lower-case bytes",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiSysExEvent(f.d.midi->GenID())); }, 5, "f0",
     Plain(5, 1)},
    {"a group of three digits",
     [](EventParams& f) {
         return f.d.Add(f.Measure(), 0, new CMidiMetaData(f.d.midi->GenID(), CMidiMetaEvent::kSequencerSpecific));
     },
     5, "F07", Plain(5, 1)},
    {"a sequence number beyond two bytes",
     [](EventParams& f) {
         return f.d.Add(f.Measure(), 0, new CMidiMetaNumber(f.d.midi->GenID(), 2, CMidiMetaEvent::kSequenceNumber));
     },
     5, "z", Plain(5, 65536)},
    {"sixty minutes",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiMetaSMPTE(f.d.midi->GenID())); }, 6, nullptr,
     Plain(6, 60)},
    {"a text as a number",
     [](EventParams& f) {
         return f.d.Add(f.Measure(), 0, new CMidiMetaText(f.d.midi->GenID(), CMidiMetaEvent::kText));
     },
     5, nullptr, Plain(5, 1)},
    {"tempo 0",
     [](EventParams& f) { return f.d.Add(f.TempoMeasure(), 0, new CMidiTempo(f.d.midi->GenID())); }, 5, "-",
     Plain(5, 0)},
    {"numerator 33", [](EventParams& f) { return Metre(f); }, 5, nullptr, Plain(5, 33)},
    {"denominator 12", [](EventParams& f) { return Metre(f); }, 6, "12", Plain(6, 12)},
    {"key 8",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiMetaKeySignature(f.d.midi->GenID())); }, 5,
     "x", Plain(5, 8)},
    {"tonality 2",
     [](EventParams& f) { return f.d.Add(f.Measure(), 0, new CMidiMetaKeySignature(f.d.midi->GenID())); }, 6,
     "dorian", Plain(6, 2)},
};

TEST_F(EventParams, BadTextsAndValuesOutOfRangeChangeNothing)
{
    for (const RefusedRow& row : kRefused) {
        SCOPED_TRACE(row.what);
        CMidiTrackEvent* event = row.make(*this);
        const std::string before = State();
        const unsigned recorded = d.undo().GetUndoStackLength();
        if (row.text != nullptr) {
            std::unique_ptr<CMidiParam> param = event->GetParam(row.id);
            ASSERT_NE(param, nullptr);
            const CString shown = param->GetString();
            EXPECT_FALSE(param->Set(CString(row.text)));
            EXPECT_EQ(Str(param->GetString()), Str(shown));
            EXPECT_FALSE(param->HasChanged());
            EXPECT_FALSE(param->UpdateInEvent(&d.op()));
        }
        if (row.value) {
            std::unique_ptr<CMidiParam> param = row.value(event);
            EXPECT_FALSE(event->SetParam(&d.op(), param.get()));
        }
        EXPECT_EQ(State(), before);
        EXPECT_EQ(d.undo().GetUndoStackLength(), recorded);
        event->OpRemove(&d.op());
    }
}

TEST_F(EventParams, NamesAndCountsOfTheKindsOfEvent)
{
    EXPECT_EQ(Str(CMidiTrackEvent::GetEventName(0xF7)), Str(CMidiTrackEvent::GetEventName(0xF0)));
    EXPECT_EQ(Str(CMidiTrackEvent::GetEventName(0x85)), "");
    EXPECT_EQ(Str(CMidiTrackEvent::GetEventName(0x90)), "Note On");

    CMidiControlEvent* modulation = Controller(*this, 1, 0);
    CMidiControlEvent* pedal = Controller(*this, 64, 0);
    EXPECT_EQ(modulation->GetParamCount(), 7);
    EXPECT_EQ(pedal->GetParamCount(), 6);
    EXPECT_EQ(pedal->GetParam(6), nullptr);
    EXPECT_EQ(Str(pedal->GetParamString(0, kMidiDisplayTime)), "@ Damper pedal");
    EXPECT_EQ(Str(pedal->GetParamName(1)), "Channel");
    EXPECT_EQ(Str(pedal->GetParamName(3)), "Duration");
    EXPECT_EQ(Str(pedal->GetParamName(12)), "");

    auto* common = d.Add(Measure(), 0, new CMidiSysCommon(d.midi->GenID(), 0xF9));
    EXPECT_EQ(Str(common->GetParamString(0, kMidiDisplayTime)), "Simple");
    auto* smpte = d.Add(Measure(), 0, new CMidiMetaSMPTE(d.midi->GenID()));
    EXPECT_EQ(smpte->GetParamCount(), 10);
    EXPECT_EQ(Str(smpte->GetParamName(9)), "Ff.");
    auto* end = d.Add(Measure(), 0, new CMidiMetaEOT(d.midi->GenID()));
    EXPECT_EQ(Str(end->GetParamName(5)), "Value");
    EXPECT_EQ(end->GetParam(5), nullptr);
    EXPECT_EQ(Metre(*this)->GetParamCount(), 9);

    // A detached event has no time to edit.
    CMidiNote loose(d.midi->GenID());
    EXPECT_EQ(loose.GetParam(2), nullptr);
    CMidiTimeParam time(&loose, 2, CString());
    EXPECT_FALSE(loose.SetParam(&d.op(), &time));
    // A note in no measure takes a new length without recording anything.
    CMidiDurationParam length(&loose, 3, CString());
    length.SetValue(240);
    EXPECT_TRUE(loose.SetParam(&d.op(), &length));
    EXPECT_EQ(d.undo().GetUndoStackLength(), 0U);
}

TEST_F(EventParams, AVelocityIsReadExactlyWhateverItsTextShows)
{
    CMidiNote* note = Note(*this);
    note->SetVelocities(63, 63, false);
    std::unique_ptr<CMidiParam> velocity = note->GetParam(5);
    EXPECT_EQ(Str(velocity->GetString()), "50 %");
    EXPECT_EQ(static_cast<CMidiNumericParam*>(velocity.get())->GetValue(), 63);
    owner.SetHiddenPropertyValue_int(kVelocityDisplay, 1);
    EXPECT_EQ(Str(note->GetParamString(5, kMidiDisplayTime)), "63");
    EXPECT_EQ(Str(velocity->GetString()), "63");
}

TEST_F(EventParams, ANewEndTimeIsANewLengthOfTheWholeChain)
{
    CMidiNote* note = Note(*this);
    CMidiDurationEndEvent* end = note->GetEnd();
    ASSERT_NE(end, nullptr);
    const std::string before = State();
    CMidiTimeParam time(end, 2, CString());
    time.SetTimeType(kMidiPlayTime);
    time.SetValue(note->GetAbsTime() + 360);
    EXPECT_TRUE(end->SetParam(&d.op(), &time));
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 360);
    // Before the note's start: no length at all.
    time.SetValue(note->GetAbsTime() - 100);
    EXPECT_TRUE(note->GetEnd()->SetParam(&d.op(), &time));
    EXPECT_EQ(note->GetTotalDuration(kMidiPlayTime), 0);
    ASSERT_TRUE(d.undo().Undo());
    ASSERT_TRUE(d.undo().Undo());
    EXPECT_EQ(State(), before);
}

// The controls hear their widgets: keys, Return, Escape, the focus leaving
// and a row chosen in the list.
void Press(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(EventParams, ControlsTakeTheirWidgetsKeysFocusAndChosenRows)
{
    QWidget host;
    CWnd parent(&host);
    const CRect place(0, 0, 80, 20);
    CMidiNote* note = Note(*this);
    std::unique_ptr<CMidiParam> time = note->GetParam(2);
    std::unique_ptr<CWnd> control(CreateMidiParamControl(time.get(), place, &parent, 100));
    auto* edit = dynamic_cast<CMidiParamEdit*>(control.get());
    ASSERT_NE(edit, nullptr);
    auto* line = qobject_cast<QLineEdit*>(edit->GetSafeHwnd());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), "2:2:0000");
    line->end(false);
    Press(line, Qt::Key_X, "x");
    EXPECT_EQ(line->text().toStdString(), "2:2:0000") << "a refused character never reaches the field";
    EXPECT_EQ(edit->GetCalls(), (std::vector<std::string>{"beep"}));
    line->setText("3:1:");
    Press(line, Qt::Key_0, "0");
    EXPECT_EQ(line->text().toStdString(), "3:1:0");
    Press(line, Qt::Key_Return);
    auto* numeric = static_cast<CMidiNumericParam*>(time.get());
    EXPECT_EQ(numeric->GetValue(), 960);
    line->setText("0:0:0");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(line, &out);
    EXPECT_EQ(numeric->GetValue(), 960) << "a refused text leaves the value";
    Press(line, Qt::Key_Escape);
    EXPECT_EQ(line->text().toStdString(), "2:2:0000") << "Escape shows the event's value again";
    EXPECT_EQ(edit->GetCalls(), (std::vector<std::string>{"beep", "post 1124", "beep", "focus"}));

    std::unique_ptr<CMidiParam> pitch = note->GetParam(4);
    std::unique_ptr<CWnd> list(CreateMidiParamControl(pitch.get(), place, &parent, 101));
    auto* combo = dynamic_cast<CMidiParamCombo*>(list.get());
    ASSERT_NE(combo, nullptr);
    auto* box = qobject_cast<QComboBox*>(combo->GetSafeHwnd());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 127 - 60);
    box->setCurrentIndex(127);
    emit box->activated(127);
    EXPECT_EQ(static_cast<CMidiNumericParam*>(pitch.get())->GetValue(), 0);
    EXPECT_EQ(combo->GetCalls(), (std::vector<std::string>{"post 1124"}));
    Press(box, Qt::Key_Escape);
    EXPECT_EQ(box->currentIndex(), 127 - 60);
}

TEST(EventParamsColours, ChannelRowsTakeTheChannelsColours)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreatePage(CString("Colours"));
    owner.CreateItem_int(1284 + 2, false, 0x00336699);
    ScopedGlobalOwner global{&owner};
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiNote* note = d.AddNote(part->GetTrack(1)->GetMeasure(0), 0, 60);
    CMidiChannelParam channel(note, 1, CString());
    ASSERT_FALSE(channel.IsVoice());
    const std::vector<unsigned> colours = channel.GetRowColors();
    ASSERT_EQ(colours.size(), 16U);
    EXPECT_EQ(colours[2], 0x00336699U);
}

// ---------------------------------------------------------------------------
// Events with score twins: the notation changes and the twin follows.

TEST(EventParamsLinked, ANotesPitchVelocityAndVoiceChangeItsStaffNote)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    CMidiNote* twin = Twin(notes[0]);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(Str(twin->GetParamName(1)), "Voice");
    std::unique_ptr<CMidiParam> pitch = twin->GetParam(4);
    ASSERT_TRUE(pitch->Set(CString("62")));
    SCOPED_TRACE("pitch");
    ExpectUndoRedoWithMidi(c, [&] { EXPECT_TRUE(pitch->UpdateInEvent(&c.s.op())); });
    EXPECT_EQ(notes[0]->GetMidiPitch(false), 62);

    twin = Twin(notes[1]);
    std::unique_ptr<CMidiParam> velocity = twin->GetParam(5);
    ASSERT_TRUE(velocity->Set(CString("25")));
    SCOPED_TRACE("velocity");
    ExpectUndoRedoWithMidi(c, [&] { EXPECT_TRUE(velocity->UpdateInEvent(&c.s.op())); });
    EXPECT_EQ(Twin(notes[1])->GetVelocity(), 31);

    twin = Twin(notes[1]);
    std::unique_ptr<CMidiParam> voice = twin->GetParam(1);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(static_cast<CMidiChannelParam*>(voice.get())->IsVoice());
    static_cast<CMidiNumericParam*>(voice.get())->SetValue(1);
    SCOPED_TRACE("voice");
    ExpectUndoRedoWithMidi(
        c, [&] { EXPECT_TRUE(voice->UpdateInEvent(&c.s.op())); }, false);
    EXPECT_EQ(notes[1]->GetVoice(), 1);
}

// A MIDI pitch at either end of the range, which the notation may not be
// able to show, given to a staff note's twin: the notation and its twin
// undo and redo to the saved files (a written pitch of 0 is a pitch, not a
// clef that tells none), from pitches in the staff and from each other.
TEST(EventParamsLinked, APitchAtAnEndOfTheRangeUndoesAndRedoesToTheSavedFiles)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    for (const int value : {0, 127, 1, 0, 126, 127, 62, 127, 0}) {
        SCOPED_TRACE("pitch " + std::to_string(value));
        CMidiNote* twin = Twin(notes[0]);
        ASSERT_NE(twin, nullptr);
        std::unique_ptr<CMidiParam> pitch = twin->GetParam(4);
        ASSERT_TRUE(pitch->Set(CString(std::to_string(value).c_str())));
        ExpectUndoRedoWithMidi(c, [&] { pitch->UpdateInEvent(&c.s.op()); });
        EXPECT_EQ(MidiModelFaults(*c.midi), "");
    }
}

TEST(EventParamsLinked, SignaturesOfAScoreSystemOfferNoTimeAndTheKeyChangesTheNotation)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.s.measure()->SetKeySignature(nullptr, 1, 128, false);  // one sharp
    c.Link();
    CMidiSystem* system = c.Track()->GetFirstMeasure()->GetSystem();
    CMidiTrackEvent* metre = system->GetSignatureEvent();
    ASSERT_NE(metre, nullptr);
    EXPECT_EQ(metre->GetParam(2), nullptr);
    CMidiTimeParam time(metre, 2, CString());
    time.SetValue(480);
    EXPECT_FALSE(metre->SetParam(&c.s.op(), &time));

    auto* key = dynamic_cast<CMidiMetaKeySignature*>(system->GetKeySignature(1));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetParam(2), nullptr);
    std::unique_ptr<CMidiParam> param = key->GetParam(5);
    ASSERT_TRUE(param->Set(CString("3 b")));
    ExpectUndoRedoWithMidi(
        c, [&] { EXPECT_TRUE(param->UpdateInEvent(&c.s.op())); }, false);
    ASSERT_NE(c.s.measure()->GetKeySignature(), nullptr);
    EXPECT_EQ(c.s.measure()->GetKeySignature()->GetAccidentalCount(), 3);
    EXPECT_EQ(c.s.measure()->GetKeySignature()->GetAccidentalKind(), 32);
}

// The notation holds a key and no tonality: a key it gives plays major
// whatever the MIDI views ask (else the next conversion of the measure, an
// undo or the file opened again, would play it major behind the user's
// back).  The key still changes the notation.
TEST(EventParamsLinked, AKeyTheNotationGivesOffersNoTonalityAndStaysMajor)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}});
    c.s.measure()->SetKeySignature(nullptr, 1, 128, false);  // one sharp
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CMidiMeasure* measure = c.Track()->GetFirstMeasure();
    auto* key = dynamic_cast<CMidiMetaKeySignature*>(measure->GetSystem()->GetKeySignature(1));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetParam(6), nullptr);
    CMidiTonalityParam minor(key, 6, CString());
    minor.SetValue(CMidiMetaKeySignature::kMinor);
    const unsigned recorded = c.s.undo().GetUndoStackLength();
    EXPECT_FALSE(key->SetParam(&c.s.op(), &minor));
    EXPECT_EQ(c.s.undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(key->GetTonality(), CMidiMetaKeySignature::kMajor);

    // The key dialog's minor key: the notation takes the key, the twin
    // plays it major, as a fresh conversion does.
    ExpectUndoRedoWithMidi(
        c,
        [&] {
            c.s.op().BeginOperation(44001);
            measure->OpChangeKeySignature(&c.s.op(), -3, true);
            c.s.op().FinishOperation();
        },
        false);
    ASSERT_NE(c.s.measure()->GetKeySignature(), nullptr);
    EXPECT_EQ(c.s.measure()->GetKeySignature()->GetAccidentalCount(), 3);
    ExpectLikeAFreshConversion(c, "after the minor key");
}

// The name of a staff's track stands where the staff writes it, the
// model's default tempo at the start of the piece: neither offers a time,
// and a time given directly changes nothing (moved, each would play apart
// from the place the notation gives it).  Their values stay the user's.
TEST(EventParamsLinked, TheNameOfAStaffsTrackAndTheDefaultTempoOfferNoTime)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kWhole}});
    c.s.staff(0)->UpdateNameChunk(nullptr);
    c.Link();
    CMidiTrackEvent* name = nullptr;
    for (CMidiTrackEvent* event : c.Track()->GetFirstMeasure()->GetEvents())
        if (dynamic_cast<CMidiTrackNameText*>(event) != nullptr)
            name = event;
    CMidiTrackEvent* tempo = c.midi->GetDefaultTempoEvent();
    for (CMidiTrackEvent* event : {name, tempo}) {
        ASSERT_NE(event, nullptr);
        SCOPED_TRACE(Str(CMidiMetaEvent::GetMetaEventName(event->GetSubType())));
        EXPECT_EQ(event->GetParam(2), nullptr);
        EXPECT_NE(event->GetParam(5), nullptr);
        const std::vector<char> before = SaveBytes(c.s.score());
        const SmfBytes played = c.Smf(0);
        const unsigned recorded = c.s.undo().GetUndoStackLength();
        CMidiTimeParam time(event, 2, CString());
        time.SetValue(390);
        EXPECT_FALSE(event->SetParam(&c.s.op(), &time));
        EXPECT_EQ(event->GetAbsTime(), 0);
        EXPECT_EQ(c.s.undo().GetUndoStackLength(), recorded);
        EXPECT_TRUE(SaveBytes(c.s.score()) == before);
        EXPECT_EQ(c.Smf(0), played);
    }
}

// A new value of the default tempo is the score's default tempo, which the
// twin plays at once, through undo and redo.
TEST(EventParamsLinked, TheDefaultTempoChangesTheScoresTempoAndTheTwinPlaysIt)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kWhole}});
    c.Link();
    CMidiTempo* tempo = c.midi->GetDefaultTempoEvent();
    ASSERT_NE(tempo, nullptr);
    std::unique_ptr<CMidiParam> bpm = tempo->GetParam(5);
    ASSERT_NE(bpm, nullptr);
    ASSERT_TRUE(bpm->Set(CString("150")));
    ExpectUndoRedoWithMidi(c, [&] { EXPECT_TRUE(bpm->UpdateInEvent(&c.s.op())); });
    EXPECT_EQ(c.s.score().GetDefaultTempoBPM(), 150);
    EXPECT_EQ(c.midi->GetDefaultTempoEvent()->GetBPM(), 150);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(c.midi->GetDefaultTempoEvent()->GetBPM(), 100);
}

// Sustain pedals of one moment play in order of their values (released
// before pressed).  A new value of one of the score's pedal controllers,
// given in the event's dialog, puts its twin in that order again, as a
// fresh conversion of the save places it; undo and redo give back both
// files.
TEST(EventParamsLinked, ANewValueOfAPedalControllerTakesItsPlaceAmongThePedalsOfItsMoment)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Line(c.s.measure(1), {{62, kWhole}});
    c.s.op().BeginOperation(44000);
    std::vector<CControlEvChunk*> pedals;
    for (int i = 0; i < 3; ++i)
        pedals.push_back(CControlEvChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 8192, 0,
                                                 CMidiTrackEvent::kSustainController, 0));
    c.s.op().FinishOperation();
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CMidiControlEvent* first = ControlTwinOf(pedals[0]);
    ASSERT_NE(first, nullptr);
    std::unique_ptr<CMidiParam> value;
    for (int i = 0; i < first->GetParamCount() && value == nullptr; ++i)
        if (std::string(first->GetParamName(i).GetString()) == "Value")
            value = first->GetParam(i);
    ASSERT_NE(value, nullptr);
    auto* numeric = dynamic_cast<CMidiNumericParam*>(value.get());
    ASSERT_NE(numeric, nullptr);
    numeric->UpdateFromEvent();
    numeric->SetValue(107);
    ExpectLikeAFreshConversion(c, "before");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        EXPECT_TRUE(numeric->UpdateInEvent(&c.s.op()));
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the new value");
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

// A new time of a controller the score holds moves the score's controller
// (within its measure or into the next one): the score file holds the
// time, the twin plays it as a fresh conversion of the save does, and undo
// and redo give back both files.
TEST(EventParamsLinked, ANewTimeOfTheScoresControllerMovesItInTheScore)
{
    const struct
    {
        const char* what;
        long time;
    } rows[] = {{"later in its measure", 240}, {"into the next measure", 600}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{62, kWhole}});
        c.s.op().BeginOperation(44000);
        CControlEvChunk* chunk = CControlEvChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 0, 0, 7, 3 << 7);
        c.s.op().FinishOperation();
        ASSERT_NE(chunk, nullptr);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        CMidiControlEvent* event = ControlTwinOf(chunk);
        ASSERT_NE(event, nullptr);
        std::unique_ptr<CMidiParam> param = event->GetParam(2);
        auto* time = dynamic_cast<CMidiTimeParam*>(param.get());
        ASSERT_NE(time, nullptr);
        time->SetTimeType(kMidiDisplayTime);
        time->UpdateFromEvent();
        time->SetValue(row.time);
        ExpectLikeAFreshConversion(c, "before");
        const std::vector<char> before = SaveBytes(c.s.score());
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            EXPECT_TRUE(time->UpdateInEvent(&c.s.op()));
            c.s.op().FinishOperation();
        });
        EXPECT_FALSE(SaveBytes(c.s.score()) == before) << "the score holds the new time";
        ExpectLikeAFreshConversion(c, "after the redo");
        bool found = false;
        for (CMidiMeasure* m = c.Track()->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (const CMidiTrackEvent* each : m->GetEvents())
                if (dynamic_cast<const CMidiControlEvent*>(each) != nullptr && each->GetSubType() == 7)
                    found = found || each->GetAbsTime() == row.time;
        EXPECT_TRUE(found) << "the controller plays at its new time";
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A controller of the score moved by its event's new time onto the start of
// its measure, where the staff's name is, follows the name there as a fresh
// conversion of the save lists it (a pan controller once stood before the
// name until a later change of the division, undone, put it after): the
// played file is the fresh one's, and a change of the division undone
// gives it back.
TEST(EventParamsLinked, AScoresControllerMovedOntoTheStaffsNameFollowsIt)
{
    ConvertedScore c(1);
    c.Line(c.s.measure(0), {{60, kHalf}, {62, kHalf}});
    c.s.op().BeginOperation(44000);
    CControlEvChunk* chunk =
        CControlEvChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 16384, 0, 10, 20 << 7);
    c.s.op().FinishOperation();
    ASSERT_NE(chunk, nullptr);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    CMidiControlEvent* event = ControlTwinOf(chunk);
    ASSERT_NE(event, nullptr);
    ASSERT_GT(event->GetAbsTime(), 0);
    std::unique_ptr<CMidiParam> param = event->GetParam(2);
    auto* time = dynamic_cast<CMidiTimeParam*>(param.get());
    ASSERT_NE(time, nullptr);
    time->SetTimeType(kMidiDisplayTime);
    time->UpdateFromEvent();
    time->SetValue(0);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        EXPECT_TRUE(time->UpdateInEvent(&c.s.op()));
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the move");
    });
    ASSERT_EQ(event->GetAbsTime(), 0);
    ExpectLikeAFreshConversion(c, "after the redo");
    const std::vector<char> saved = SaveBytes(c.s.score());
    const SmfBytes played = c.Smf(0);
    {
        CScopedScoreAction action(&c.s.op(), 44201);
        c.midi->OpChangeDivision(&c.s.op(), c.midi->GetDivision() * 2);
    }
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_TRUE(SaveBytes(c.s.score()) == saved);
    EXPECT_TRUE(c.Smf(0) == played) << "the division's undo gives the played file back";
}

// A new time of a pedal mark's sustain event moves the mark in the score,
// as a controller's does: the twin plays what the score holds, as a fresh
// conversion of the save plays it, and undo and redo give back both files.
// Before, the event alone moved; the score kept the mark where it was, and
// every later conversion of the measure put the event back.
TEST(EventParamsLinked, ANewTimeOfAPedalMarksEventMovesTheMarkInTheScore)
{
    const struct
    {
        const char* what;
        long time;
    } rows[] = {{"later in its measure", 240}, {"into the next measure", 600}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kWhole}});
        c.Line(c.s.measure(1), {{62, kWhole}});
        c.s.op().BeginOperation(44000);
        CPedalChunk* mark = CPedalChunk::Create(&c.s.op(), c.s.measure(0), CPedalChunk::kPress, 0);
        c.s.op().FinishOperation();
        ASSERT_NE(mark, nullptr);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ASSERT_FALSE(ControlTwinsOf(mark).empty());
        CMidiControlEvent* event = ControlTwinsOf(mark).front();
        std::unique_ptr<CMidiParam> param = event->GetParam(2);
        auto* time = dynamic_cast<CMidiTimeParam*>(param.get());
        ASSERT_NE(time, nullptr);
        time->SetTimeType(kMidiDisplayTime);
        time->UpdateFromEvent();
        time->SetValue(row.time);
        ExpectLikeAFreshConversion(c, "before");
        const std::vector<char> before = SaveBytes(c.s.score());
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            EXPECT_TRUE(time->UpdateInEvent(&c.s.op()));
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the new time");
        });
        EXPECT_FALSE(SaveBytes(c.s.score()) == before) << "the score holds the new time";
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A pedal line's step keeps its place among the line's steps: its twins
// offer no time to edit (moved alone, a twin played what the score does
// not hold; moved with it, the step could pass the line's next step).
TEST(EventParamsLinked, APedalLinesStepOffersNoTime)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kWhole}});
    c.Line(c.s.measure(1), {{62, kWhole}});
    c.s.op().BeginOperation(44000);
    CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(&c.s.op(), CLongPedalChunkData::kKindLine,
                                                                     c.s.measure(0), 0, c.s.measure(1), 30000);
    c.s.op().FinishOperation();
    ASSERT_NE(line, nullptr);
    c.Link();
    for (IControlChange* step : {static_cast<IControlChange*>(line->GetBegin()), static_cast<IControlChange*>(line->GetEnd())}) {
        ASSERT_NE(step, nullptr);
        ASSERT_FALSE(ControlTwinsOf(step).empty());
        for (CMidiControlEvent* event : ControlTwinsOf(step)) {
            EXPECT_EQ(event->GetParam(2), nullptr);
            EXPECT_NE(event->GetParam(5), nullptr) << "the value stays on offer";
        }
    }
}

} // namespace
} // namespace qn::test
