// Renaming a track that has no staff (a MIDI file's track): one undoable
// step on its first name event, compared by the exported file's bytes and
// the full save before, after, undo and redo.
#include "ConvertedScore.h"
#include "MidiTestSupport.h"

#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;


// The track-name events of the track, first first.
std::vector<std::string> NameEvents(CMidiTrack* track)
{
    std::vector<std::string> names;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (int i = 0; i < m->GetNumEvents(); ++i)
            if (auto* name = dynamic_cast<CMidiTrackNameText*>(m->GetEvent(i)))
                names.emplace_back(name->GetText().GetString());
    return names;
}

TEST(TrackRename, AStafflessTrackIsRenamedAsOneStep)
{
    const struct
    {
        const char* name;
        std::vector<const char*> existing;  // name events in the first measure
        std::vector<std::string> after;
    } cases[] = {
        {"no name event: one is put at the start", {}, {"Cello"}},
        {"the first name event takes the name", {"Bass", "Other"}, {"Cello", "Other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddPart(2, 1);
        CMidiTrack* track = part->GetTrack(1);
        d.AddNote(track->GetMeasure(0), 0, 60);
        long time = 0;
        for (const char* text : c.existing) {
            auto* event = d.Add(track->GetMeasure(0), time++, new CMidiTrackNameText(d.midi->GenID()));
            event->SetText(CString(text));
        }
        const MidiFiles before = TakeFiles(d);
        const unsigned int steps = d.undo().GetUndoStackLength();
        {
            CScopedScoreAction action(&d.op(), 44133);
            ASSERT_TRUE(track->OpSetName(&d.op(), CString("Cello")));
        }
        ASSERT_EQ(d.undo().GetUndoStackLength(), steps + 1);
        EXPECT_EQ(std::string(track->GetName()), "Cello");
        EXPECT_EQ(NameEvents(track), c.after);
        const MidiFiles after = TakeFiles(d);
        EXPECT_NE(after.smf, before.smf);
        const std::string smf(after.smf.begin(), after.smf.end());
        EXPECT_NE(smf.find(std::string("\xFF\x03\x05" "Cello", 8)), std::string::npos) << "a track-name meta event";

        ASSERT_TRUE(d.undo().Undo());
        EXPECT_TRUE(TakeFiles(d) == before);
        EXPECT_EQ(std::string(track->GetName()), c.existing.empty() ? "" : c.existing.front());
        ASSERT_TRUE(d.undo().Redo());
        EXPECT_TRUE(TakeFiles(d) == after);
        EXPECT_EQ(std::string(track->GetName()), "Cello");
    }
}

TEST(TrackRename, WithoutOperatorOrMeasureNothingChanges)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(0, 1);
    CMidiTrack* track = part->GetTrack(1);
    EXPECT_FALSE(track->OpSetName(nullptr, CString("Cello")));
    EXPECT_FALSE(track->OpSetName(&d.op(), CString("Cello")));
    EXPECT_EQ(std::string(track->GetName()), "");
}

// The tempo track of a score's twin is made from the score, which keeps no
// name for it: a rename would put a name event into it that the next save
// loses (a reopened score then played a different file), so the track
// takes none, and the track dialog and the console offer none.  A staff's
// track and a MIDI file's tempo track do keep one.
TEST(TrackRename, ATrackTheScoreKeepsNoNameForTakesNone)
{
    ConvertedScore c(2);
    c.Link();
    CMidiPart* part = c.midi->GetPart(0);
    CMidiTrack* tempo = part->GetTrack(0);
    ASSERT_TRUE(tempo->IsTempoTrack());
    ASSERT_EQ(tempo->GetCorrespondingStaff(), nullptr);
    EXPECT_FALSE(tempo->CanKeepName());
    EXPECT_TRUE(part->GetTrack(1)->CanKeepName()) << "a staff's track";
    const std::vector<char> save = SaveBytes(c.s.score());
    const std::vector<SmfBytes> files = SavedFiles(*c.midi);
    const unsigned steps = c.s.undo().GetUndoStackLength();
    {
        CScopedScoreAction action(&c.s.op(), 44133);
        EXPECT_FALSE(tempo->OpSetName(&c.s.op(), CString("Flute")));
    }
    EXPECT_EQ(c.s.undo().GetUndoStackLength(), steps);
    EXPECT_TRUE(SaveBytes(c.s.score()) == save);
    EXPECT_TRUE(SavedFiles(*c.midi) == files);

    MidiDocument d;
    CMidiTrack* fileTempo = d.AddPart(2, 1)->GetTrack(0);
    ASSERT_TRUE(fileTempo->IsTempoTrack());
    EXPECT_TRUE(fileTempo->CanKeepName()) << "a MIDI file's tempo track";
}

} // namespace
} // namespace qn
