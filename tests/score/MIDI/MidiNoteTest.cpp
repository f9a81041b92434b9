// Channel events and notes: status words, end events, tie chains, names,
// and the bytes notes write and read.
#include "MidiTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

std::vector<unsigned char> Bytes(const CMidiFileHelper& file)
{
    return std::vector<unsigned char>(file.GetData(), file.GetData() + file.GetLength());
}

// The end events of a measure, by their owners' ids, with their times.
std::vector<std::pair<uint32_t, long>> Ends(const CMidiMeasure* measure)
{
    std::vector<std::pair<uint32_t, long>> ends;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event))
            ends.emplace_back(end->GetOwner()->GetID(), end->GetTime());
    return ends;
}

struct Notes : ::testing::Test
{
    Notes() : part(d.AddPart(3, 1)), track(part->GetTrack(1)) {}
    CMidiNote* Note(int measure, long time, long duration, int pitch = 60)
    {
        CMidiNote* note = d.AddNote(track->GetMeasure(measure), time, pitch);
        note->SetDuration(duration);
        return note;
    }
    MidiDocument d;
    CMidiPart* part;
    CMidiTrack* track;
};

TEST_F(Notes, ChannelEventsCarryDeviceAndChannel)
{
    CMidiInstrument* instrument = d.s.doc.GetInstrumentList().MakeInstrument();
    instrument->SetChannel(9);
    instrument->SetDevice(2);
    auto* control = d.Add(track->GetMeasure(0), 0, new CMidiControlEvent(d.midi->GenID()));
    EXPECT_EQ(control->GetStatus(1), 0xB0u);
    EXPECT_EQ(control->GetVoiceOrChannel(), -1);
    control->SetInstrument(instrument);
    EXPECT_EQ(control->GetStatus(1), (2u << 24) | 0xB9u);
    EXPECT_EQ(control->GetVoiceOrChannel(), 9);
    const int events = instrument->GetEventCount();
    control->SetInstrument(instrument);
    EXPECT_EQ(instrument->GetEventCount(), events) << "the same instrument twice counts once";
    // A detached event: no model takes the flag up at once.
    control->RemoveSelfFromMeasure(control->GetMeasure(), false);
    instrument->SetAssignmentChanged(false);
    control->SetInstrument(nullptr);
    EXPECT_TRUE(instrument->IsAssignmentChanged()) << "its last use went";
    delete control;
}

TEST_F(Notes, EndEventsFollowTimeDurationAndPlace)
{
    auto* note = new CMidiNote(d.midi->GenID());
    note->SetDuration(-1);
    d.Add(track->GetMeasure(0), 100, note);
    EXPECT_NE(note->GetEnd(), nullptr) << "a note's end follows its chain, not its sign";
    note->SetDuration(50);
    EXPECT_EQ(Ends(track->GetMeasure(0)), (std::vector<std::pair<uint32_t, long>>{{note->GetID(), 150}}));
    note->SetTime(300);
    track->GetMeasure(0)->SortEvent(note);
    EXPECT_EQ(Ends(track->GetMeasure(0)), (std::vector<std::pair<uint32_t, long>>{{note->GetID(), 350}}));
    note->RemoveSelfFromMeasure(track->GetMeasure(0), false);
    EXPECT_EQ(note->GetEnd(), nullptr);
    EXPECT_TRUE(Ends(track->GetMeasure(0)).empty()) << "a detached note has no end event";
    track->GetMeasure(1)->InsertEvent(note);
    EXPECT_EQ(Ends(track->GetMeasure(1)).size(), 1u);
}

// Notes ending together end in pitch order, whatever order they were made
// or lengthened in: a twin edited live and one converted afresh write the
// same file.
TEST_F(Notes, TheEndsOfAMomentStandInPitchOrder)
{
    const auto pitchesOfEnds = [](const CMidiMeasure* measure) {
        std::vector<int> pitches;
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event))
                pitches.push_back(static_cast<const CMidiNote*>(end->GetOwner())->GetPitch());
        return pitches;
    };
    // Made high to low, all ending at 240.
    Note(0, 0, 240, 64);
    Note(0, 100, 140, 62);
    Note(0, 50, 190, 60);
    EXPECT_EQ(pitchesOfEnds(track->GetMeasure(0)), (std::vector<int>{60, 62, 64}));
    // Made low to high, the lowest lengthened last to end with the others.
    CMidiNote* low = Note(1, 0, 120, 60);
    Note(1, 100, 140, 62);
    Note(1, 50, 190, 64);
    low->SetDuration(240);
    EXPECT_EQ(pitchesOfEnds(track->GetMeasure(1)), (std::vector<int>{60, 62, 64}));
}

TEST_F(Notes, TiesMoveTheEndToTheLastNote)
{
    CMidiNote* a = Note(0, 400, 80);
    CMidiNote* b = Note(1, 0, 100);
    CMidiNote* c = Note(2, 0, 60);
    a->SetNextTiedNote(b);
    EXPECT_EQ(a->GetEnd(), nullptr);
    ASSERT_NE(b->GetEnd(), nullptr);
    EXPECT_EQ(Ends(track->GetMeasure(1)), (std::vector<std::pair<uint32_t, long>>{{b->GetID(), 100}}));
    EXPECT_EQ(a->GetTotalDuration(kMidiPlayTime), 180);
    EXPECT_EQ(b->GetTiedEnd(), b->GetEnd());

    b->SetPrevTiedNote(nullptr);  // untie
    ASSERT_NE(a->GetEnd(), nullptr);
    EXPECT_EQ(Ends(track->GetMeasure(0)), (std::vector<std::pair<uint32_t, long>>{{a->GetID(), 480}}));
    EXPECT_NE(b->GetEnd(), nullptr);

    a->SetNextTiedNote(b);  // retie
    b->SetNextTiedNote(c);
    EXPECT_EQ(c->GetFirstTiedNote(), a);
    EXPECT_EQ(a->GetLastTiedNote(), c);
    c->SetPrevTiedNote(a);  // C tied to A instead: B leaves the chain
    EXPECT_EQ(b->GetPrevTiedNote(), nullptr);
    EXPECT_EQ(a->GetNextTiedNote(), c);
    EXPECT_NE(b->GetEnd(), nullptr);
    EXPECT_EQ(a->GetEnd(), nullptr);
    b->SetPrevTiedNote(c);  // B after C
    EXPECT_EQ(c->GetEnd(), nullptr);
    EXPECT_EQ(a->GetTotalDuration(kMidiDisplayTime), b->GetTotalDuration(kMidiDisplayTime));
}

// Most notes of a piece are tied to none: a note holds its tie links in its
// record of rare links exactly while it is in a tie chain, and a note that
// goes leaves its neighbours' chains and records as untied.
TEST_F(Notes, ATieChainHoldsItsLinksOnlyWhileTheNotesAreTied)
{
    CMidiNote* a = Note(0, 400, 80);
    CMidiNote* b = Note(1, 0, 100);
    CMidiNote* c = Note(2, 0, 60);
    EXPECT_FALSE(a->HoldsRareLinks() || b->HoldsRareLinks() || c->HoldsRareLinks());
    a->SetNextTiedNote(nullptr);
    b->SetPrevTiedNote(nullptr);
    EXPECT_FALSE(a->HoldsRareLinks() || b->HoldsRareLinks()) << "nothing tied, nothing made";

    a->SetNextTiedNote(b);
    b->SetNextTiedNote(c);
    EXPECT_TRUE(a->HoldsRareLinks() && b->HoldsRareLinks() && c->HoldsRareLinks());
    EXPECT_EQ(c->GetFirstTiedNote(), a);
    EXPECT_EQ(a->GetLastTiedNote(), c);
    EXPECT_EQ(a->GetTiedEnd(), c->GetEnd());

    // A tie kept beside an added-note link: the record stays for the link.
    a->SetNextAddedNote(c);
    b->SetNextTiedNote(nullptr);
    EXPECT_EQ(b->GetNextTiedNote(), nullptr);
    EXPECT_EQ(c->GetPrevTiedNote(), nullptr);
    EXPECT_TRUE(b->HoldsRareLinks()) << "still tied to a";
    EXPECT_TRUE(c->HoldsRareLinks()) << "its added-note link";
    EXPECT_NE(b->GetEnd(), nullptr);
    a->SetNextAddedNote(nullptr);
    EXPECT_FALSE(c->HoldsRareLinks());

    // The note in the middle of a chain goes: both neighbours are left
    // untied and let go of their records.
    b->SetNextTiedNote(c);
    b->RemoveSelfFromMeasure(b->GetMeasure(), true);
    EXPECT_EQ(a->GetNextTiedNote(), nullptr);
    EXPECT_EQ(c->GetPrevTiedNote(), nullptr);
    EXPECT_FALSE(a->HoldsRareLinks() || c->HoldsRareLinks());
    EXPECT_NE(a->GetEnd(), nullptr);
    EXPECT_EQ(a->GetTotalDuration(kMidiPlayTime), 80);
}

TEST_F(Notes, AChainOfLinkedNotesWithoutLengthHasNoEnd)
{
    CStemChunk* stem = d.s.AddStem(d.s.AddEvent(d.s.measure(), 0), 0);
    CMidiNote* notes[3] = {Note(0, 0, 0), Note(0, 0, 0), Note(0, 0, 0)};
    for (CMidiNote* note : notes)
        note->SetCorrespondingScoreObject(d.s.AddNote(stem, 0x8000));
    notes[0]->SetNextTiedNote(notes[1]);
    notes[1]->SetNextTiedNote(notes[2]);
    for (CMidiNote* note : notes)
        EXPECT_EQ(note->GetEnd(), nullptr);
    notes[2]->SetDuration(10);
    EXPECT_NE(notes[2]->GetEnd(), nullptr);
    for (CMidiNote* note : notes)
        note->DetachCorrespondingScoreObject();
}

// The last piece takes the chain's end while an earlier one sounds; when
// that one plays for no time any more, the end goes (the score's conversion
// sets the pieces' lengths one by one, the first last).
TEST_F(Notes, AChainWhoseEarlierPieceLosesItsLengthLosesItsEnd)
{
    CStemChunk* stem = d.s.AddStem(d.s.AddEvent(d.s.measure(), 0), 0);
    CMidiNote* first = Note(0, 0, 240);
    CMidiNote* last = Note(0, 240, 0);
    for (CMidiNote* note : {first, last})
        note->SetCorrespondingScoreObject(d.s.AddNote(stem, 0x8000));
    last->SetPrevTiedNote(first);
    ASSERT_NE(last->GetEnd(), nullptr);
    EXPECT_EQ(first->GetEnd(), nullptr);

    first->SetDuration(0);
    EXPECT_EQ(first->GetEnd(), nullptr);
    EXPECT_EQ(last->GetEnd(), nullptr) << "a chain that plays for no time keeps no end";
    EXPECT_EQ(MidiModelFaults(*d.midi), "");
    EXPECT_TRUE(Ends(track->GetMeasure(0)).empty());

    first->SetDuration(120);
    ASSERT_NE(last->GetEnd(), nullptr);
    EXPECT_EQ(Ends(track->GetMeasure(0)), (std::vector<std::pair<uint32_t, long>>{{last->GetID(), 240}}));
    for (CMidiNote* note : {first, last})
        note->DetachCorrespondingScoreObject();
}

TEST(MidiNoteNames, PitchesNamesAndKeys)
{
    EXPECT_STREQ(CMidiNote::GetReadableNote(60).GetString(), "C-5");
    EXPECT_STREQ(CMidiNote::GetReadableNote(61).GetString(), "C#-5");
    EXPECT_STREQ(CMidiNote::GetReadableNote(71).GetString(), "B-5");
    EXPECT_STREQ(CMidiNote::GetReadableNote(66).GetString(), "F#-5");
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(66).GetString(), "F#");
    int octave = 0;
    int step = 0;
    bool black = true;
    CMidiNote::GetMusicPitch(64, octave, step, black);
    EXPECT_EQ(octave, 5);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(black);
    EXPECT_EQ(CMidiNote::GetMidiPitch(5, 2, 0), 64);
    EXPECT_EQ(CMidiNote::GetMidiPitch(5, 7, 0), 72);
    EXPECT_EQ(CMidiNote::GetMidiPitch(11, 6, 2), 127) << "held to the keys";
}

TEST_F(Notes, BytesWrittenAndRead)
{
    CMidiInstrument* instrument = d.s.doc.GetInstrumentList().MakeInstrument();
    instrument->SetChannel(3);
    instrument->SetTransposition(12);
    CMidiNote* note = Note(0, 0, 10, 120);
    note->SetInstrument(instrument);
    note->SetVelocities(70, 80, false);
    note->SetOffVelocities(40, 90, false);
    CMidiFileHelper play(0, nullptr);
    ASSERT_TRUE(note->Write(&play, kMidiPlayTime));
    ASSERT_TRUE(note->GetEnd()->Write(&play, kMidiPlayTime));
    EXPECT_EQ(Bytes(play), (std::vector<unsigned char>{0x93, 127, 70, 0x83, 127, 40})) << "120 + 12 held to 127";
    CMidiFileHelper shown(0, nullptr);
    ASSERT_TRUE(note->WriteEnd(&shown, kMidiDisplayTime));
    EXPECT_EQ(Bytes(shown), (std::vector<unsigned char>{0x83, 127, 90}));
    EXPECT_EQ(note->GetShortMessage(-1) & 0xFFFFFF, 0x287883u) << "the note-off message keeps the stored pitch";

    const unsigned char silent[] = {64, 0};
    CMidiFileHelper in(2, silent);
    CMidiNote read(1);
    ASSERT_TRUE(read.Read(&in));
    EXPECT_EQ(read.GetStatus(), CMidiTrackEvent::kNoteOff) << "a note-on of velocity 0";
    EXPECT_EQ(read.GetVelocity(), 64);
    EXPECT_EQ(read.GetDisplayVelocity(), 64);
    CMidiFileHelper empty(0, nullptr);
    EXPECT_FALSE(CMidiNote(2).Read(&empty)) << "no bytes, no note";
}

TEST_F(Notes, VisibilityAndChainsOfSelection)
{
    CMidiNote* atEnd = Note(0, 480, 0);
    EXPECT_FALSE(atEnd->IsEventVisible(kMidiPlayTime));
    EXPECT_FALSE(atEnd->IsEventVisible(kMidiDisplayTime));
    CMidiNote* a = Note(1, 0, 10);
    CMidiNote* b = Note(1, 10, 10);
    a->SetNextTiedNote(b);
    a->Select();
    EXPECT_TRUE(b->IsSelected()) << "a chain selects as one";
    a->Unselect();
    EXPECT_FALSE(b->IsSelected());
}


// A MIDI note linked to a staff note changes the staff note's voice, one
// recorded step each, undone and redone to the same saves.
TEST(MidiNoteVoice, TheLinkedStaffNoteMovesIntoTheVoice)
{
    enum Expect { kOntoThatStem, kStemChangesVoice, kOntoANewStem, kNothing };
    const struct
    {
        const char* name;
        std::vector<int> chord;  // notes of the linked note's stem (voice 0), the first linked
        int other;               // a stem (1) or rest (2) in voice 1, or none (0)
        int voice;
        Expect expect;
    } cases[] = {
        {"onto the stem of the voice", {0x8004}, 1, 1, kOntoThatStem},
        {"a lone note's stem changes voice", {0x8004}, 0, 2, kStemChangesVoice},
        {"a lone note's stem changes places with a rest", {0x8004}, 2, 1, kStemChangesVoice},
        {"a chord's note goes onto a new stem", {0x8004, 0x8006}, 0, 3, kOntoANewStem},
        {"a chord's note stays beside a rest", {0x8004, 0x8006}, 2, 1, kNothing},
        {"its own voice", {0x8004}, 0, 0, kNothing},
        {"no such voice", {0x8004}, 0, 4, kNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiDocument d;
        CMidiPart* part = d.AddLinkedPart();
        CVerticalEventChunk* event = d.s.AddEvent(d.s.measure(), 0);
        CStemChunk* stem = d.s.AddStem(event, 0, kHalf);
        std::vector<CNoteChunk*> heads;
        for (int pitch : c.chord)
            heads.push_back(d.s.AddNote(stem, pitch));
        uint32_t otherID = 0;
        if (c.other == 1)
            otherID = d.s.AddNote(d.s.AddStem(event, 1), 0x8008)->GetParent()->GetID();
        else if (c.other == 2)
            d.s.AddRestTo(event, 1);
        d.s.Settle();
        // The twin sounds as its score note does.
        CMidiNote* note = d.AddNote(part->GetTrack(1)->GetMeasure(0), 0, heads.front()->GetMidiPitch(false));
        note->SetDuration(960);
        note->SetCorrespondingScoreObject(heads.front());
        const uint32_t stemID = stem->GetID();
        const int stemsBefore = event->GetVoicesCount(false);

        const auto change = [&] { d.Act([&] { note->OpChangeVoice(&d.op(), c.voice); }); };
        if (c.expect == kNothing)
            change();
        else
            d.s.ExpectUndoAndRedo(change);
        CNoteChunk* head = heads.front();
        switch (c.expect) {
        // The measure's voices are reordered after the move: slots are
        // checked through identifiers and permanent voices.
        case kOntoThatStem:
            EXPECT_EQ(head->GetParent()->GetID(), otherID);
            EXPECT_EQ(d.s.measure()->FindChunkByID(stemID), nullptr) << "the emptied stem goes";
            break;
        case kStemChangesVoice:
            EXPECT_EQ(head->GetParent()->GetID(), stemID);
            EXPECT_EQ(head->GetParent()->GetPermanentVoice(), c.voice);
            EXPECT_EQ(event->GetVoicesCount(false), stemsBefore);
            break;
        case kOntoANewStem:
            ASSERT_NE(head->GetParent(), nullptr);
            EXPECT_NE(head->GetParent()->GetID(), stemID);
            EXPECT_EQ(head->GetParent()->GetDuration(), kHalf);
            EXPECT_EQ(event->GetVoicesCount(false), 2);
            EXPECT_EQ(heads[1]->GetParent()->GetID(), stemID) << "the chord's other note stays";
            break;
        case kNothing:
            EXPECT_EQ(head->GetParent()->GetID(), stemID);
            EXPECT_EQ(head->GetParent()->GetVoice(), 0);
            EXPECT_EQ(d.undo().GetUndoStackLength(), 0u);
            break;
        }
    }
}

// A long piece's twin holds some hundred thousand notes and their ends:
// what few of them use (the tie chain, the added-note chain, the written
// notes, the views' rectangles) takes no room in the others, and the groups
// a list of one pointer.
TEST(MidiEventSizes, ANoteAndItsEndHoldOnlyWhatEveryNoteUses)
{
    EXPECT_LE(sizeof(CMidiTrackEvent), 72u);
    EXPECT_LE(sizeof(CMidiDurationEndEvent), 88u);
    EXPECT_LE(sizeof(CMidiNote), 136u);
}

TEST_F(Notes, TheRareLinksComeWithTheFirstAndGoWithTheLast)
{
    CMidiNote* a = Note(0, 0, 10);
    CMidiNote* b = Note(0, 10, 10);
    CMidiNote* c = Note(0, 20, 10);
    EXPECT_FALSE(a->HoldsRareLinks());
    a->SetWrittenNotes(nullptr, nullptr);
    a->SetPrevAddedNote(nullptr);
    EXPECT_FALSE(a->HoldsRareLinks()) << "nothing set, nothing made";
    EXPECT_TRUE(a->GetNoteGroups().empty());
    EXPECT_FALSE(a->HasNoteGroups());

    a->SetNextAddedNote(b);
    b->SetNextAddedNote(c);
    EXPECT_EQ(b->GetPrevAddedNote(), a);
    EXPECT_EQ(c->GetPrevAddedNote(), b);
    EXPECT_TRUE(a->HoldsRareLinks() && b->HoldsRareLinks() && c->HoldsRareLinks());
    // c takes b's place after a: b is left out of the chain and lets go of
    // its record with its last link.
    c->SetPrevAddedNote(a);
    EXPECT_EQ(a->GetNextAddedNote(), c);
    EXPECT_EQ(b->GetNextAddedNote(), nullptr);
    EXPECT_EQ(b->GetPrevAddedNote(), nullptr);
    EXPECT_FALSE(b->HoldsRareLinks());

    MidiDocument score;
    CStemChunk* stem = score.s.AddStem(score.s.AddEvent(score.s.measure(), 0), 0, kHalf);
    CNoteChunk* head = score.s.AddNote(stem, 0x8004);
    b->SetWrittenNotes(head, head);
    EXPECT_EQ(b->GetFirstWrittenNote(), head);
    EXPECT_EQ(b->GetLastWrittenNote(), head);
    b->SetWrittenNotes(nullptr, head);
    EXPECT_TRUE(b->HoldsRareLinks());
    b->SetWrittenNotes(nullptr, nullptr);
    EXPECT_FALSE(b->HoldsRareLinks());

    // A note that goes unlinks its neighbours, which let go of their
    // records with their last link.
    a->RemoveSelfFromMeasure(a->GetMeasure(), true);
    EXPECT_EQ(c->GetPrevAddedNote(), nullptr);
    EXPECT_FALSE(c->HoldsRareLinks());
}

// The views' rectangles of an event: set, replaced and taken out by view,
// each told once when the event goes, also when one that hears of it ends
// another view's.
TEST_F(Notes, AnEventTellsTheRectanglesOfItsViewsWhenItGoes)
{
    struct Rect : IMidiViewRect
    {
        void OnEventGone() override
        {
            ++gone;
            if (alsoEnds != nullptr)
                event->RemoveViewRect(alsoEndsKey, alsoEnds);
        }
        int gone = 0;
        CMidiTrackEvent* event = nullptr;
        const void* alsoEndsKey = nullptr;
        IMidiViewRect* alsoEnds = nullptr;
    };
    const int keys[4] = {};
    Rect first, second, third, replaced;
    CMidiNote* note = Note(0, 0, 10);
    EXPECT_EQ(note->GetViewRect(&keys[0]), nullptr);
    note->SetViewRect(&keys[0], nullptr);
    note->RemoveViewRect(&keys[0], &first);
    note->SetViewRect(&keys[0], &replaced);
    note->SetViewRect(&keys[0], &first);
    note->SetViewRect(&keys[1], &second);
    note->SetViewRect(&keys[2], &third);
    EXPECT_EQ(note->GetViewRect(&keys[0]), &first);
    EXPECT_EQ(note->GetViewRect(&keys[1]), &second);
    note->SetViewRect(&keys[2], nullptr);
    EXPECT_EQ(note->GetViewRect(&keys[2]), nullptr);
    note->SetViewRect(&keys[2], &third);
    note->RemoveViewRect(&keys[2], &third);
    EXPECT_EQ(note->GetViewRect(&keys[2]), nullptr);
    note->SetViewRect(&keys[3], &third);
    first.event = note;
    first.alsoEndsKey = &keys[1];
    first.alsoEnds = &second;
    note->RemoveSelfFromMeasure(note->GetMeasure(), true);
    EXPECT_EQ(first.gone, 1);
    EXPECT_EQ(second.gone, 0) << "ended by the first before the event came to it";
    EXPECT_EQ(third.gone, 1);
    EXPECT_EQ(replaced.gone, 0);

    CMidiNote* shown = Note(0, 0, 10);
    shown->SetViewRect(&keys[0], &replaced);
    CMidiNote copy(d.midi->GenID(), *shown);
    EXPECT_EQ(copy.GetViewRect(&keys[0]), nullptr) << "a copy starts with none";
    shown->SetViewRect(&keys[0], nullptr);
    EXPECT_EQ(shown->GetViewRect(&keys[0]), nullptr);
}

} // namespace
} // namespace qn
