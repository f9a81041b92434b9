// A one-part score whose document links its MIDI model to it, as opening
// a score does, with the checks the conversion tests share: the twin of a
// note, and do, undo and redo compared by whole score files and Standard
// MIDI Files.
#pragma once

#include "MIDI/Twin/TwinsOf.h"
#include "MidiTestSupport.h"

#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Spanning/TrillChunkData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {

using SmfBytes = std::vector<unsigned char>;

// A one-part score whose document links a MIDI model to it once built.
struct ConvertedScore
{
    explicit ConvertedScore(int systems = 1) : s(systems) {}
    ~ConvertedScore()
    {
        if (midi != nullptr)
            ExpectMidiInvariants(*midi);
    }
    ConvertedScore(const ConvertedScore&) = delete;
    ConvertedScore& operator=(const ConvertedScore&) = delete;

    // The document's model, converted from the score as opening it does.
    CMidi& Link()
    {
        s.Settle();
        for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i)
            s.system(static_cast<int>(i))->SetupTimePositions();
        midi = new CMidi;
        midi->CreateMidi(&s.doc);
        midi->SetNewCorrespondingScore(&s.score());
        s.doc.SetMidi(midi);
        return *midi;
    }
    // The staff pitch word of a white key's MIDI pitch (treble clef; middle
    // C is 60).
    static int StaffPitchOf(int midiPitch)
    {
        static const int kLetter[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
        EXPECT_GE(kLetter[midiPitch % 12], 0) << midiPitch << " is no white key";
        const int steps = (midiPitch / 12 - 5) * 7 + kLetter[midiPitch % 12];
        return kPitchOwnStaff | (32766 + steps);
    }
    // Notes of the MIDI pitches (white keys) and values one after the other from the
    // start of the measure, one note each; the notes.
    std::vector<CNoteChunk*> Line(CMeasure* in, const std::vector<std::pair<int, ENF_DURATION>>& notes)
    {
        std::vector<CNoteChunk*> made;
        int position = 0;
        for (const auto& [pitch, value] : notes) {
            CVerticalEventChunk* event = s.AddEvent(in, position);
            made.push_back(s.AddNote(s.AddStem(event, 0, value), StaffPitchOf(pitch)));
            position += 32768 / static_cast<int>(notes.size() + 1);
        }
        return made;
    }
    // A six-line tablature staff under the first, its clef at the start,
    // and a quarter note C4 on the first staff.
    void AddTablatureStaff(int systems)
    {
        s.AddStaff()->SetTabulatureDirect(true);
        for (int system = 0; system < systems; ++system)
            s.measureOf(1, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        s.AddClef(s.measureOf(1, 0), 0, kClefTablature);
        Line(s.measure(0), {{60, kQuarter}});
    }
    SmfBytes Smf(int timeType = 0) { return CMidiFileWriter(midi).WriteToMemory(timeType); }
    CMidiTrack* Track(int staff = 0) { return StaffTrackOf(s.staff(staff)); }

    ChunkScore s;
    CMidi* midi = nullptr;  // the document's
};

// Every file Save As MIDI can write of a model: format 0 and 1, each with
// played and notated times.
inline std::vector<SmfBytes> SavedFiles(CMidi& midi)
{
    std::vector<SmfBytes> files;
    const bool format1 = midi.m_bFormat1;
    for (const bool format : {false, true}) {
        midi.m_bFormat1 = format;
        for (const int timeType : {0, 1})
            files.push_back(CMidiFileWriter(&midi).WriteToMemory(timeType));
    }
    midi.m_bFormat1 = format1;
    return files;
}

// The files of a twin converted afresh from the score's save, as opening
// the file converts it.
inline std::vector<SmfBytes> FreshFiles(ChunkScore& s)
{
    CQuillatone4Doc doc;
    if (!LoadScore(doc, SaveBytes(s.score())).loaded) {
        ADD_FAILURE() << "the save does not load back";
        return {};
    }
    return SavedFiles(ConvertAsOpened(doc));
}

inline void ExpectLikeAFreshConversion(ConvertedScore& c, const std::string& when)
{
    const std::vector<SmfBytes> live = SavedFiles(*c.midi);
    const std::vector<SmfBytes> fresh = FreshFiles(c.s);
    ASSERT_EQ(live.size(), fresh.size());
    static const char* const kNames[] = {"format 0 played", "format 0 notated", "format 1 played",
                                         "format 1 notated"};
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_TRUE(live[i] == fresh[i]) << when << ": the twin's " << kNames[i]
                                         << " file differs from a fresh conversion's";
}

// The sounding notes of a measure in playing order: "pitch@time+length".
inline std::vector<std::string> Played(const CMidiMeasure* measure)
{
    std::vector<std::string> notes;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event))
            notes.push_back(std::to_string(note->GetPitch()) + "@" + std::to_string(note->GetTime()) + "+" +
                            std::to_string(note->GetDuration()));
    return notes;
}

inline CMidiNote* Twin(const CNoteBaseChunk* note)
{
    return NoteTwinOf(note);
}

// The change recorded as one action; score file and both SMF codings
// before, after, after undo and after redo (a change that adds nothing
// sounding, an empty staff, leaves the MIDI file as it was).
inline void ExpectUndoRedoWithMidi(ConvertedScore& c, const std::function<void()>& change,
                                   bool changesPerformance = true)
{
    const std::vector<char> enfBefore = SaveBytes(c.s.score());
    const SmfBytes smfBefore = c.Smf(0);
    const SmfBytes shownBefore = c.Smf(1);
    const unsigned recorded = c.s.undo().GetUndoStackLength();
    change();
    ASSERT_EQ(c.s.undo().GetUndoStackLength(), recorded + 1);
    const std::vector<char> enfAfter = SaveBytes(c.s.score());
    const SmfBytes smfAfter = c.Smf(0);
    const SmfBytes shownAfter = c.Smf(1);
    if (changesPerformance) {
        EXPECT_NE(smfAfter, smfBefore) << "the change left the performance as it was";
    }
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_TRUE(SaveBytes(c.s.score()) == enfBefore) << "undo: score file differs";
    EXPECT_EQ(c.Smf(0), smfBefore) << "undo: played MIDI file differs";
    EXPECT_EQ(c.Smf(1), shownBefore) << "undo: notated MIDI file differs";
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
    ASSERT_TRUE(c.s.undo().Redo());
    EXPECT_TRUE(SaveBytes(c.s.score()) == enfAfter) << "redo: score file differs";
    EXPECT_EQ(c.Smf(0), smfAfter) << "redo: played MIDI file differs";
    EXPECT_EQ(c.Smf(1), shownAfter) << "redo: notated MIDI file differs";
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

// A trill over the first measure, as the editor inserts it (one action, the
// trill given the stems of voice 0); null when it could not be made.
inline CTrillChunkData* TrillOverTheFirstMeasure(ConvertedScore& c)
{
    c.s.op().BeginOperation(44000);
    CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(), 0, c.s.measure(), 20000);
    if (trill != nullptr)
        trill->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    return trill;
}

} // namespace qn::test
