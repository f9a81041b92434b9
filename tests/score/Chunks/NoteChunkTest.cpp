// Note heads: the MIDI pitch of a staff pitch under clef, key, accidentals
// in force, ties and drum sets; spelling a MIDI pitch back; velocities under
// dynamics; the record of new and old files; commands; tie partners.
#include "ChunkTestSupport.h"

#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

constexpr int kOwn = 0x80000;  // the own staff's band

class NoteChunkTest : public ::testing::Test
{
protected:
    NoteChunkTest() : s(3) {}

    // A note on a new event of the measure, after the clef (if any).
    CNoteChunk* Note(int staffPitch, unsigned char accidental = kAccidentalNone, int system = 0, int position = 10000)
    {
        CVerticalEventChunk* event = s.AddEvent(s.measure(system), position);
        return s.AddNote(s.AddStem(event, 0), kOwn | staffPitch, accidental);
    }
    CClefChunk* Clef(ClefType type, int system = 0)
    {
        auto* clef = new CClefChunk(s.NewID(), type);
        clef->InsertSelfToMeasure(s.measure(system));
        s.measure(system)->SetupClefAndSignaturesinVEs();
        return clef;
    }

    ChunkScore s;
};

TEST_F(NoteChunkTest, MidiPitchOfTheStaffPitchUnderTheClef)
{
    struct Case
    {
        const char* name;
        ClefType clef;
        int staffPitch;
        unsigned char accidental;
        int midi;
    };
    const Case cases[] = {
        {"middle C, treble", kClefTreble, 32766, kAccidentalNone, 60},
        {"C sharp", kClefTreble, 32766, kAccidentalSharp, 61},
        {"C double flat", kClefTreble, 32766, kAccidentalDoubleFlat, 58},
        {"C double sharp", kClefTreble, 32766, kAccidentalDoubleSharp, 62},
        {"B natural, middle line", kClefTreble, 32772, kAccidentalNatural, 71},
        {"parenthesised sharp sounds as none", kClefTreble, 32766, 0x84, 60},
        {"middle C, bass", kClefBass, 32778, kAccidentalNone, 60},
        {"G, bass bottom line", kClefBass, 32768, kAccidentalNone, 43},
        {"middle C, alto", kClefAlto, 32772, kAccidentalNone, 60},
        {"treble an octave lower", kClefTrebleOttavaBassa, 32773, kAccidentalNone, 60},
        {"far below any letter", kClefTreble, 0, kAccidentalNone, 0},
        {"tablature", kClefTablature, 32768, kAccidentalNone, 0},
        {"percussion: snare place of the kit", kClefPercussion, 32766, kAccidentalNone, 38},
        {"percussion: no instrument there", kClefPercussion, 32767 + 100, kAccidentalNone, 0},
    };
    for (const Case& c : cases) {
        ChunkScore fresh;
        auto* clef = new CClefChunk(fresh.NewID(), c.clef);
        clef->InsertSelfToMeasure(fresh.measure());
        CNoteChunk* note = fresh.AddNote(fresh.AddStem(fresh.AddEvent(fresh.measure(), 100), 0),
                                         kOwn | c.staffPitch, c.accidental);
        EXPECT_EQ(note->GetMidiPitch(false), c.midi) << c.name;
    }
    // Without a clef the default treble clef decides.
    EXPECT_EQ(Note(32766)->GetMidiPitch(false), 60);
    // A note in no event has no clef.
    CNoteChunk loose(1, kOwn | 32766, kAccidentalNone);
    EXPECT_EQ(loose.GetMidiPitch(false), 0);
}

TEST_F(NoteChunkTest, KeyAndAccidentalsInForceFromTheChain)
{
    CKeySignatureChunk key(2, CKeySignatureChunk::kSharps);  // D major: F and C sharp
    s.measure()->SetKeySignatureDirect(&key);
    CNoteChunk* f = Note(32769, kAccidentalNone, 0, 1000);        // F4
    CNoteChunk* fNatural = Note(32769, kAccidentalNatural, 0, 2000);
    CNoteChunk* fAfter = Note(32769, kAccidentalNone, 0, 3000);   // after the natural
    CNoteChunk* c = Note(32773, kAccidentalNone, 0, 4000);        // C5
    CNoteChunk* otherOctave = Note(32776, kAccidentalNone, 0, 5000);  // F5: the natural was for F4
    s.measure()->SetupClefAndSignaturesinVEs();
    EXPECT_EQ(f->GetMidiPitch(false), 66);
    EXPECT_EQ(fNatural->GetMidiPitch(false), 65);
    EXPECT_EQ(fAfter->GetMidiPitch(false), 65);
    EXPECT_EQ(c->GetMidiPitch(false), 73);
    EXPECT_EQ(otherOctave->GetMidiPitch(false), 78);
    EXPECT_EQ(f->GetMusicPitch(), 38);
    EXPECT_EQ(f->GetMusicAccidental(), 1);
    EXPECT_EQ(fAfter->GetModifiedAccidental(), 0);
    s.measure()->SetKeySignatureDirect(nullptr);
}

TEST_F(NoteChunkTest, AnEventsStateSetDirectlyAsTheChainWould)
{
    CNoteChunk* note = Note(32770);  // G4
    auto* event = note->GetParent()->GetVe();
    CAccidentalModifiers before;
    CAccidentalModifiers after;
    after.Set(39, -1);  // G flat in force
    event->SetAccidentalModifiersDirect(before, after);
    EXPECT_EQ(note->GetMidiPitch(false), 66);
    note->SetAccidentalDirect(0x84);  // a courtesy sharp still sounds what is in force
    event->SetAccidentalModifiersDirect(before, after);
    EXPECT_EQ(note->GetMidiPitch(false), 66);
    EXPECT_EQ(note->GetMidiPitch(32770 | kOwn, kAccidentalSharp), 68);
}

TEST_F(NoteChunkTest, ATiedChainSoundsAsItsFirstNote)
{
    CNoteChunk* first = Note(32772, kAccidentalFlat, 0, 1000);  // B flat 4
    CNoteChunk* second = Note(32772, kAccidentalNatural, 0, 9000);
    CNoteChunk* third = Note(32772, kAccidentalNone, 1, 500);
    CTieChunkData tie(70);
    tie.AssociateDirect(0, first);
    tie.AssociateDirect(1, second);
    CTieChunkData next(71);
    next.AssociateDirect(0, second);
    next.AssociateDirect(1, third);
    EXPECT_EQ(second->GetPrevTiedNote(), first);
    EXPECT_EQ(second->GetNextTiedNote(), third);
    EXPECT_EQ(first->GetMidiPitch(false), 70);
    EXPECT_EQ(second->GetMidiPitch(true), 71);
    EXPECT_EQ(second->GetMidiPitch(false), 70);
    EXPECT_EQ(third->GetMidiPitch(false), 70);

    // The region follows the ties' pieces, one in each measure they cross.
    for (CTieChunkData* each : {&tie, &next}) {
        each->SetStaffDirect(s.manager().GetStaffRef(0));
        each->CheckMeasures();
    }
    CMeasure* firstMeasure = nullptr;
    CMeasure* lastMeasure = nullptr;
    s.measure(0)->GetTiedRegion(firstMeasure, lastMeasure);
    EXPECT_EQ(firstMeasure, s.measure(0));
    EXPECT_EQ(lastMeasure, s.measure(1));
    // A note that goes releases its tie.
    third->GetParent()->RemoveNote(third);
    delete third;
    EXPECT_EQ(next.GetLastNote(), nullptr);
    EXPECT_EQ(second->GetNextTiedNote(), nullptr);
}

TEST_F(NoteChunkTest, SpellingAMidiPitchInTheKey)
{
    CKeySignatureChunk key(1, CKeySignatureChunk::kSharps);  // G major
    struct Case
    {
        int midi;
        int staffPitch;
        unsigned char accidental;
    };
    const Case cases[] = {
        {66, 32769, kAccidentalNone},     // F sharp: the key says so
        {65, 32769, kAccidentalNatural},  // F at a sharpened letter
        {61, 32766, kAccidentalSharp},    // C sharp
        {60, 32766, kAccidentalNone},
        {63, 32767, kAccidentalSharp},    // D sharp
    };
    for (const Case& c : cases) {
        ChunkScore fresh;
        fresh.measure()->SetKeySignatureDirect(&key);
        CNoteChunk* note = fresh.AddNote(fresh.AddStem(fresh.AddEvent(fresh.measure(), 0), 0), kOwn | 32772,
                                         kAccidentalFlat);
        note->SetMidiPitchFinal(c.midi, nullptr);
        EXPECT_EQ(note->GetPitch(), kOwn | c.staffPitch) << c.midi;
        EXPECT_EQ(note->GetAccidental(), c.accidental) << c.midi;
        EXPECT_EQ(note->GetMidiPitch(false), c.midi) << c.midi;
        fresh.measure()->SetKeySignatureDirect(nullptr);
    }

    // Without a key: D flat for 61.
    ChunkScore plain;
    CNoteChunk* note = plain.AddNote(plain.AddStem(plain.AddEvent(plain.measure(), 0), 0), kOwn | 32772);
    note->SetMidiPitch(61, nullptr);
    EXPECT_EQ(note->GetPitch(), kOwn | 32767);
    EXPECT_EQ(note->GetAccidental(), kAccidentalFlat);
}

// F (staff pitch 32769) in three measures: a tied over to c, d tied over to
// f.  Raising a to F sharp raises c with it; b and d, later Fs of those
// measures, keep sounding F (naturals); f, beyond the measures of the chain,
// keeps its F through its tie to d.
TEST(NoteChunkRespelling, ANewPitchKeepsTheOtherNotesOfItsMeasuresSounding)
{
    ChunkScore s(3);
    const auto note = [&s](int measure, int position) {
        return s.AddNote(s.AddStem(s.AddEvent(s.measure(measure), position), 0), kOwn | 32769);
    };
    CNoteChunk* a = note(0, 0);
    CNoteChunk* b = note(0, 2000);
    CNoteChunk* c = note(1, 0);
    CNoteChunk* d = note(1, 2000);
    CNoteChunk* f = note(2, 0);
    s.op().BeginOperation(44000);
    ASSERT_NE(a->TieWith(&s.op(), c, false), nullptr);
    ASSERT_NE(d->TieWith(&s.op(), f, false), nullptr);
    s.op().FinishOperation();
    s.Settle();
    ASSERT_EQ(b->GetMidiPitch(false), 65);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        a->SetMidiPitch(66, &s.op());
        s.op().FinishOperation();
    });
    struct Expected
    {
        const char* name;
        const CNoteChunk* note;
        int midi;
        unsigned char accidental;
    };
    const Expected expected[] = {
        {"a", a, 66, kAccidentalSharp}, {"b", b, 65, kAccidentalNatural}, {"c", c, 66, kAccidentalSharp},
        {"d", d, 65, kAccidentalNatural}, {"f", f, 65, kAccidentalNone},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.note->GetMidiPitch(false), e.midi) << e.name;
        EXPECT_EQ(e.note->GetAccidental(), e.accidental) << e.name;
    }
}

TEST_F(NoteChunkTest, PercussionPlacesComeFromTheDrumSet)
{
    Clef(kClefPercussion);
    CNoteChunk* note = Note(32772);
    note->SetMidiPitchFinal(38, nullptr);
    EXPECT_EQ(note->GetPitch(), 0x87FFE);
    // A note the kit does not hold leaves the head where it was.
    note->SetMidiPitchFinal(1, nullptr);
    EXPECT_EQ(note->GetPitch(), 0x87FFE);
}

TEST_F(NoteChunkTest, VelocityUnderDynamics)
{
    CNoteChunk* note = Note(32772);
    CVerticalEventChunk* event = note->GetParent()->GetVe();
    EXPECT_EQ(note->GetVelocity(), 85);
    CDynaSymbolChunk mark(1, 5);
    mark.SetVolume(64);
    event->SetDyna(&mark);
    EXPECT_EQ(note->GetVelocity(), 64);
    EXPECT_EQ(event->GetVelocity(), 64);
    note->SetVelocity(nullptr, 64);
    EXPECT_EQ(note->GetBaseVelocity(), 85);
    event->SetGraceTypeDirect(kGraceAcciaccatura);
    EXPECT_EQ(note->GetVelocity(), 80);
    event->SetDyna(nullptr);
    EXPECT_TRUE(mark.GetVerticalEvents().empty());
    note->SetVelocity(nullptr, 64);
    EXPECT_EQ(note->GetBaseVelocity(), 64);
    // The undo record keeps the stored value, not the played one.
    event->SetDyna(&mark);
    EXPECT_EQ(note->GetParam(kNoteParamBaseVelocity), 64 * 64 / 85 * 5 / 4);
    EXPECT_EQ(note->GetParamValue(kNoteParamBaseVelocity), 64);
    event->SetDyna(nullptr);
}

TEST_F(NoteChunkTest, RecordWithTheStoredMidiPitchFrom579)
{
    CNoteChunk* note = Note(32766, kAccidentalSharp);
    note->SetRecogRect(CRecogRect(1, CRect(5, 6, 7, 8)));
    note->SetBaseVelocityDirect(100);
    note->SetParamDirect(kNoteParamHeadShape, 3);
    s.measure()->SetupClefAndSignaturesinVEs();
    const std::vector<char> payload = Concat({
        U32(note->GetParent()->GetID()),   // stem
        I32(kOwn | 32766),                 // pitch word
        U8(kAccidentalSharp),              // accidental
        U8(35), U8(1),                     // music pitch and accidental
        U8(61),                            // stored MIDI pitch, refreshed
        IdList({0, 0, 0, 0}),              // ties and glissandi
        U8(100), U8(3),                    // base velocity, head shape
        U16(1), I32(5), I32(7), I32(6), I32(8),  // recognition area
    });
    EXPECT_EQ(ChunkBytes(*note), Record("note", note->GetID(), payload));

    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        int stored;
    };
    const Case cases[] = {
        {586, Concat({U32(3), I32(kOwn | 32770), U8(0x20), U8(0xFE), U8(0xFF), U8(66), IdList({4, 5, 6, 7}), U8(90),
                      U8(1), U16(0xFFFF)}),
         66},
        // Before 579 there is no stored MIDI pitch.
        {578, Concat({U32(3), I32(kOwn | 32770), U8(0x20), U8(0xFE), U8(0xFF), IdList({4, 5, 6, 7}), U8(90), U8(1),
                      U16(0xFFFF)}),
         0},
        // A link list of another length is taken as far as it goes.
        {586, Concat({U32(3), I32(kOwn | 32770), U8(0x20), U8(0xFE), U8(0xFF), U8(66), IdList({4, 5}), U8(90), U8(1),
                      U16(0xFFFF)}),
         66},
    };
    for (const Case& c : cases) {
        CNoteChunk loaded(9, 0, kAccidentalNone);
        auto loader = Reader(Record("note", 9, c.payload), c.version);
        LoadRecord(loaded, *loader);
        EXPECT_EQ(loaded.GetPitch(), kOwn | 32770);
        EXPECT_EQ(loaded.GetAccidental(), kAccidentalFlat);
        EXPECT_EQ(loaded.GetMusicPitch(), -2);
        EXPECT_EQ(loaded.GetMusicAccidental(), -1);
        EXPECT_EQ(loaded.GetStoredMidiPitch(), c.stored) << c.version;
        EXPECT_EQ(loaded.GetBaseVelocity(), 90);
        EXPECT_EQ(loaded.GetNoteHeadType(), 1);
        EXPECT_EQ(loaded.GetStemID_Load(), 3u);
    }
}

// A note under a tablature clef tells no pitch: without a MIDI twin (a
// score whose staff does not play) it plays the pitch it stored, which a
// save keeps, an undone clef change and an undone deletion of the head
// give back.
TEST_F(NoteChunkTest, ANoteThatTellsNoPitchKeepsItsStoredPitchWithoutATwin)
{
    Clef(kClefTablature);
    CNoteChunk* note = Note(32770);
    CStemChunk* stem = note->GetStem();
    s.AddNote(stem, kOwn | 32774);
    s.Settle();
    ASSERT_FALSE(note->TellsPitch());
    note->SetParamDirect(kNoteParamTwinPitch, 64);
    ASSERT_EQ(NoteTwinOf(note), nullptr);
    const std::vector<char> saved = SaveBytes(s.score());
    EXPECT_EQ(note->GetStoredMidiPitch(), 64) << "the save forgot the stored pitch";
    {
        CQuillatone4Doc doc;
        ASSERT_TRUE(LoadScore(doc, saved).loaded);
        const CMeasure* measure = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
        const auto* event = static_cast<const CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kType));
        ASSERT_NE(event, nullptr);
        const auto* chord = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(0));
        ASSERT_NE(chord, nullptr);
        const CNoteChunk* loaded = nullptr;
        for (const CNoteChunk* each : chord->GetNotes().GetList())
            if (each->GetPitch() == note->GetPitch())
                loaded = each;
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetStoredMidiPitch(), 64);
    }
    // The head deleted (its stem keeps the other head) and given back by
    // the undo.
    CScoreContext context(nullptr, &s.op(), nullptr);
    const uint32_t noteId = note->GetID();
    s.ExpectUndoAndRedo([&] { context.DeleteNoteHead(note); });
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == saved) << FirstDifference(SaveBytes(s.score()), saved);
    note = dynamic_cast<CNoteChunk*>(stem->FindSubChunkByID(noteId));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetStoredMidiPitch(), 64);
    // A treble clef before the note tells a pitch; its undo gives the
    // stored one back.
    const uint32_t id = s.NewID();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44070);  // "Insert clef"
        ASSERT_NE(CClefChunk::InsertClef(&s.op(), s.measure(), 5000, id), nullptr);
        s.op().FinishOperation();
    });
    ASSERT_TRUE(note->TellsPitch());
    EXPECT_NE(note->MidiPitchToStore(), 64);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_FALSE(note->TellsPitch());
    EXPECT_EQ(note->GetStoredMidiPitch(), 64);
    EXPECT_TRUE(SaveBytes(s.score()) == saved) << FirstDifference(SaveBytes(s.score()), saved);
}

// Without a twin, a note under a tablature clef moved past a treble clef
// tells its pitch, and its record stores that one; moved back by the undo,
// it plays the pitch it kept again, however often it was saved meanwhile.
TEST_F(NoteChunkTest, AMoveThatMakesANoteTellItsPitchKeepsTheOneItPlayedForTheUndo)
{
    Clef(kClefTablature);
    ASSERT_NE(s.AddClef(s.measure(), 5000, kClefTreble), nullptr);
    CNoteChunk* note = Note(32770, kAccidentalNone, 0, 3000);
    s.Settle();
    ASSERT_FALSE(note->TellsPitch());
    note->SetParamDirect(kNoteParamTwinPitch, 64);
    const std::vector<char> saved = SaveBytes(s.score());
    ASSERT_EQ(note->GetStoredMidiPitch(), 64);
    CVerticalEventChunk* event = note->GetStem()->GetVe();
    s.op().BeginOperation(44090);  // "Edit object's shape and position"
    event->MoveTo(&s.op(), 8000);
    s.op().FinishOperation();
    ASSERT_TRUE(note->TellsPitch());
    EXPECT_EQ(note->MidiPitchToStore(), note->GetMidiPitch(false));
    (void)SaveBytes(s.score());
    (void)SaveBytes(s.score());
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_FALSE(note->TellsPitch());
    EXPECT_EQ(note->GetStoredMidiPitch(), 64);
    EXPECT_TRUE(SaveBytes(s.score()) == saved) << FirstDifference(SaveBytes(s.score()), saved);
}

TEST_F(NoteChunkTest, CommandsOfTheHeadAndItsAccidental)
{
    CNoteChunk* note = Note(32766, 0x84);  // sharp in parentheses
    CStaffRect accidental;
    accidental.m_nFlags = CStaffRect::kAccidentalZone;
    CStaffRect head;
    EXPECT_EQ(note->GetMainCommand(&accidental), 16416u);
    EXPECT_EQ(note->GetSubCommand1(&accidental), 16421u);
    EXPECT_EQ(note->GetSubCommand4(&accidental), 0u);
    EXPECT_EQ(note->GetSubCommand4(&head), 16568u);
    note->SetParamDirect(kNoteParamHeadShape, 6);
    EXPECT_EQ(note->GetSubCommand4(&head), 0u);
    note->SetAccidentalDirect(kAccidentalDoubleFlat);
    EXPECT_EQ(note->GetMainCommand(&accidental), 16419u);

    EXPECT_TRUE(note->IsOperationRealizable(&accidental, 0, 0, 0x2));
    EXPECT_FALSE(note->IsOperationRealizable(&head, 0, 0, 0x2));
    EXPECT_TRUE(note->IsOperationRealizable(&head, 0x10, 16418, 0));
    EXPECT_TRUE(note->IsOperationRealizable(&accidental, 0x40, 0, 0));
    EXPECT_FALSE(note->IsOperationRealizable(&head, 0x40, 0, 0));
    EXPECT_FALSE(note->IsOperationRealizable(&head, 0x40, 16414, 0));  // no tie starts here
    EXPECT_TRUE(note->IsOperationRealizable(&head, 0x100000, 12345, 0));
    EXPECT_TRUE(note->IsOperationRealizable(&head, 0x10010, 0, 0));
    EXPECT_FALSE(note->IsOperationRealizable(&head, 0x10, 12345, 0));
}

TEST_F(NoteChunkTest, TiePartnersAreTheNextStemsOfThePitchWithinReach)
{
    CNoteChunk* note = Note(32772, kAccidentalNone, 0, 20000);
    EXPECT_EQ(note->FindTiePairCandidate(), nullptr);  // nothing follows
    // Two systems later at a later place: too far.
    CNoteChunk* far = Note(32772, kAccidentalNone, 2, 25000);
    EXPECT_EQ(note->FindTiePairCandidate(), nullptr);
    // In the next system, even at a later place: within reach.
    CNoteChunk* next = Note(32772, kAccidentalNone, 1, 30000);
    EXPECT_EQ(note->FindTiePairCandidate(), next);
    EXPECT_TRUE(note->CanInsertTie());
    EXPECT_EQ(next->FindTiePairCandidateBack(), note);
    EXPECT_EQ(far->FindTiePairCandidateBack(), next);
    // A partner with a tie ending at it is none.
    CTieChunkData tie(80);
    tie.AssociateDirect(1, next);
    EXPECT_EQ(note->FindTiePairCandidate(), nullptr);
    EXPECT_FALSE(note->CanInsertTie());
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST(NoteChunkGlissando, ThePartnerIsTheNoteAtTheSamePlaceOfTheNextStem)
{
    ChunkScore s(2);
    CStemChunk* first = s.AddStem(s.AddEvent(s.measure(0), 1000), 0);
    CNoteChunk* low = s.AddNote(first, 0x88000);
    CNoteChunk* high = s.AddNote(first, 0x88004);
    CStemChunk* next = s.AddStem(s.AddEvent(s.measure(1), 500), 0);
    CNoteChunk* target = s.AddNote(next, 0x88006);
    EXPECT_EQ(low->FindGlissandoPairCandidate(), target);
    EXPECT_EQ(high->FindGlissandoPairCandidate(), nullptr);  // the next stem has one note
    EXPECT_TRUE(low->CanInsertGlissando());
    EXPECT_FALSE(target->CanInsertGlissando());
    CStaffRect head;
    EXPECT_TRUE(low->IsOperationRealizable(&head, 0x10, 16557, 0));
    EXPECT_FALSE(high->IsOperationRealizable(&head, 0x10, 16557, 0));
}

TEST(NoteChunkLetters, ANoteFarBelowEveryLetterEntersNoAccidentalTable)
{
    ChunkScore s;
    CNoteChunk* far = s.AddNote(s.AddStem(s.AddEvent(s.measure(), 100), 0), 0x80000 | 5, kAccidentalSharp);
    CNoteChunk* after = s.AddNote(s.AddStem(s.AddEvent(s.measure(), 200), 0), 0x80000 | 32766);
    s.Settle();
    EXPECT_EQ(far->GetMidiPitch(false), 0);
    EXPECT_EQ(far->GetModifiedAccidental(), kAccidentalSharp);
    EXPECT_EQ(after->GetMidiPitch(false), 60);
    for (int letter = 0; letter < 77; ++letter)
        EXPECT_EQ(after->GetParent()->GetVe()->GetAccidentalModifiersAfter().Get(letter), 0) << letter;
    far->SetMidiPitchFinal(60, nullptr);
    EXPECT_EQ(far->GetPitch(), 0x80000 | 32766);
}

} // namespace
} // namespace qn
