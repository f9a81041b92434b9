#include "ExportFixtureScores.h"

#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Staff.h"

#include <initializer_list>

namespace qn::test {
namespace {

// Staff steps of a five-line staff: its bottom line, then one step each.
constexpr int kBottomLine = 0x8000;
// The flag of a note drawn on the staff above its own.
constexpr int kStaffAbove = 0x200000;

// A stem of the value and dots in a new event of the voice, with a note at
// each staff step.
CStemChunk* Chord(ChunkScore& s, CMeasure* in, int position, int voice, ENF_DURATION value, int dots,
                  std::initializer_list<int> steps, unsigned char accidental = kAccidentalNone)
{
    CStemChunk* stem = s.AddStem(s.AddEvent(in, position), voice, value, dots);
    for (int step : steps)
        s.AddNote(stem, kBottomLine + step, accidental);
    return stem;
}

// A stem of another voice in an existing event.
CStemChunk* ChordIn(ChunkScore& s, CVerticalEventChunk* event, int voice, ENF_DURATION value,
                    std::initializer_list<int> steps)
{
    CStemChunk* stem = s.AddStem(event, voice, value);
    for (int step : steps)
        s.AddNote(stem, kBottomLine + step);
    return stem;
}

void SetInstrument(CStaff* staff, const char* name, const char* abbreviation, int program, int channel)
{
    staff->SetNameDirect(name, abbreviation);
    CMidiInstrument* instrument = StaffInstrument(staff, 0);
    instrument->SetBasicInstrument(program);
    instrument->SetChannel(channel);
    instrument->SetVolume(100);
    instrument->SetPan(64);
}

void SetTime(ChunkScore& s, int system, int beats, int beatType)
{
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(system), s.NewID());
    time->Set(beats, beatType, true);
}

// A treble and a bass staff that begin with the same key and time.
void BeginTwoStaves(ChunkScore& s, int keyCount, unsigned char keyKind, int beats, int beatType)
{
    s.AddClef(s.measureOf(0), 0, kClefTreble);
    s.AddClef(s.measureOf(1), 0, kClefBass);
    for (int staff = 0; staff < 2; ++staff)
        s.measureOf(staff)->SetKeySignature(nullptr, keyCount, keyKind, false);
    SetTime(s, 0, beats, beatType);
}

// The final barline; every measure shown, also those of added staves.
void Finish(ChunkScore& s, int lastSystem)
{
    for (int i = 0; i <= lastSystem; ++i)
        s.system(i)->UnhideAllMeasures();
    s.system(lastSystem)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineFinal);
    s.Settle();
    s.LayOutAtFavouriteWidth();
}

} // namespace

// Each system has a line of its own.
void BuildSmallScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Little Air");
    s.score().SetComposerDirect("Anonymous");
    CStaff* staff = s.staff(0);
    staff->SetNameDirect("Flute", "Fl.");
    CMidiInstrument* flute = StaffInstrument(staff, 0);
    flute->SetBasicInstrument(73);
    flute->SetChannel(1);
    flute->SetVolume(100);
    flute->SetPan(64);
    s.AddClef(s.measure(0), 0, kClefTreble);
    s.measure(0)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
    time->Set(3, 4, true);

    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 0), 0, kQuarter, 1), 0x8002);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 12288), 0, kEighth), 0x8003);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 16384), 0, kQuarter), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 0), 0, kHalf), 0x8004);
    s.AddRestTo(s.AddEvent(s.measure(1), 21845), 0, kQuarter);
    s.system(1)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineFinal);
    s.Settle();
    s.LayOutAtFavouriteWidth();
}

void BuildPianoScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Two Hands");
    CStaff* right = s.staff(0);
    CStaff* left = s.AddStaff();
    right->SetBracketingDirect(0x300);  // first member of a grand staff
    left->SetBracketingDirect(0x500);   // its last member
    SetInstrument(right, "Piano", "Pno.", 0, 0);
    SetInstrument(left, "Piano", "Pno.", 0, 0);
    BeginTwoStaves(s, 2, CKeySignatureChunk::kSharps, 4, 4);

    // Right hand, first measure (treble steps: 0 E4, 1 F4, ... 5 C5): an
    // F sharp and A chord over a half-note D of the second voice, a dotted
    // B, a C made natural against the key, and a later C that keeps it.
    CMeasure* r0 = s.measureOf(0, 0);
    CStemChunk* chord = Chord(s, r0, 0, 0, kQuarter, 0, {1, 3});
    ChordIn(s, chord->GetVe(), 1, kHalf, {-1});
    Chord(s, r0, 8192, 0, kQuarter, 1, {4});
    Chord(s, r0, 16384, 1, kHalf, 0, {0});
    Chord(s, r0, 20480, 0, kEighth, 0, {5}, kAccidentalNatural);
    Chord(s, r0, 24576, 0, kQuarter, 0, {5});
    // Second measure: a rest, an E raised to E sharp twice, a D.
    CMeasure* r1 = s.measureOf(0, 1);
    s.AddRestTo(s.AddEvent(r1, 0), 0, kQuarter);
    Chord(s, r1, 8192, 0, kQuarter, 0, {7}, kAccidentalSharp);
    Chord(s, r1, 16384, 0, kQuarter, 0, {7});
    Chord(s, r1, 24576, 0, kQuarter, 0, {6});

    // Left hand (bass steps: 0 G2, ... 4 D3): a whole D and A chord, then a
    // quarter drawn on the right hand's staff and a dotted half G.
    Chord(s, s.measureOf(1, 0), 0, 0, kWhole, 0, {4, 6});
    CMeasure* l1 = s.measureOf(1, 1);
    // A quarter drawn on the staff above, on its G line (G4).
    s.AddNote(s.AddStem(s.AddEvent(l1, 0), 0, kQuarter), kStaffAbove | (kBottomLine + 2));
    Chord(s, l1, 8192, 0, kHalf, 1, {0});
    Finish(s, 1);
}

void BuildClarinetScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Reed Song");
    CStaff* staff = s.staff(0);
    SetInstrument(staff, "Clarinet", "Cl.", 71, 2);
    StaffInstrument(staff, 0)->SetTransposition(-2);
    s.AddClef(s.measure(0), 0, kClefTreble);
    SetTime(s, 0, 4, 4);
    SetTime(s, 1, 3, 4);

    // 4/4: a half C, a grace D before a quarter C, a quarter E tied over the
    // barline.
    CMeasure* m0 = s.measure(0);
    Chord(s, m0, 0, 0, kHalf, 0, {5});
    Chord(s, m0, 16000, 0, kEighth, 0, {6})->GetVe()->SetGraceTypeDirect(kGraceAcciaccatura);
    Chord(s, m0, 16384, 0, kQuarter, 0, {5});
    CStemChunk* tiedFrom = Chord(s, m0, 24576, 0, kQuarter, 0, {7});
    // 3/4: the tied E, a triplet of eighths G A B, a rest.
    CMeasure* m1 = s.measure(1);
    CStemChunk* tiedTo = Chord(s, m1, 0, 0, kQuarter, 0, {7});
    tiedFrom->GetFirstNote()->TieWith(nullptr, tiedTo->GetFirstNote(), false, false);
    Chord(s, m1, 10922, 0, kEighth, 0, {2});
    Chord(s, m1, 14000, 0, kEighth, 0, {3});
    Chord(s, m1, 18000, 0, kEighth, 0, {4});
    s.op().BeginOperation(44000);
    CTupletChunkData::Create(&s.op(), m1, 10000, m1, 18500);
    s.op().FinishOperation();
    staff->CheckLongSymbols();
    s.AddRestTo(s.AddEvent(m1, 21845), 0, kQuarter);
    // D major from here: a sextuplet of sixteenths G A B C sharp D E, a
    // dotted sixteenth E and a thirty-second D, an eighth rest, a quarter
    // F sharp.  (Six in the time of four, since its times are exact on the
    // model's grid and in both programs' MIDI ticks; a quintuplet's are not
    // on the model's grid.)
    CMeasure* m2 = s.measure(2);
    m2->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    for (int i = 0; i < 6; ++i)
        Chord(s, m2, 1000 + 1800 * i, 0, k16th, 0, {2 + i});
    s.op().BeginOperation(44000);
    CTupletChunkData* six = CTupletChunkData::Create(&s.op(), m2, 500, m2, 10500);
    if (six != nullptr)
        six->SetData(&s.op(), 6, 4, "6");
    s.op().FinishOperation();
    staff->CheckLongSymbols();
    Chord(s, m2, 12000, 0, k16th, 1, {7});
    Chord(s, m2, 14000, 0, k32nd, 0, {6});
    s.AddRestTo(s.AddEvent(m2, 16384), 0, kEighth);
    Chord(s, m2, 24576, 0, kQuarter, 0, {8});
    Finish(s, 2);
}

void BuildDuoScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Duo");
    CStaff* violin = s.staff(0);
    CStaff* cello = s.AddStaff();
    SetInstrument(violin, "Violin", "Vn.", 40, 0);
    SetInstrument(cello, "Contrabass", "Cb.", 43, 1);
    StaffInstrument(cello, 0)->SetTransposition(-12);
    BeginTwoStaves(s, 3, CKeySignatureChunk::kFlats, 6, 8);

    // Violin (treble steps: 3 A4, 4 B4, 6 D5, 9 G5): a dotted eighth A made
    // natural, a sixteenth A that keeps it, an eighth B flat, an eighth G, a
    // quarter D sharp tied into the next measure.
    CMeasure* v0 = s.measureOf(0, 0);
    Chord(s, v0, 0, 0, kEighth, 1, {3}, kAccidentalNatural);
    Chord(s, v0, 6000, 0, k16th, 0, {3});
    Chord(s, v0, 10000, 0, kEighth, 0, {4});
    Chord(s, v0, 16384, 0, kEighth, 0, {9});
    CStemChunk* tiedFrom = Chord(s, v0, 20000, 0, kQuarter, 0, {6}, kAccidentalSharp);
    // The tied D, a D without accidental, rests of a quarter and an eighth.
    CMeasure* v1 = s.measureOf(0, 1);
    CStemChunk* tiedTo = Chord(s, v1, 0, 0, kQuarter, 0, {6});
    tiedFrom->GetFirstNote()->TieWith(nullptr, tiedTo->GetFirstNote(), false, false);
    Chord(s, v1, 10000, 0, kEighth, 0, {6});
    s.AddRestTo(s.AddEvent(v1, 16384), 0, kQuarter);
    s.AddRestTo(s.AddEvent(v1, 24000), 0, kEighth);

    // Double bass, sounding an octave lower (bass steps: 3 C3, 5 E3, 7 G3): a whole rest alone, then a C
    // and G chord whose G is tied into an E flat and G half-note chord.
    s.AddRestTo(s.AddEvent(s.measureOf(1, 0), 0), 0, kWhole);
    CMeasure* c1 = s.measureOf(1, 1);
    CStemChunk* first = Chord(s, c1, 0, 0, kQuarter, 0, {3, 7});
    CStemChunk* second = Chord(s, c1, 12000, 0, kHalf, 0, {5, 7});
    first->GetLastNote()->TieWith(nullptr, second->GetLastNote(), false, false);
    Finish(s, 1);
}

void BuildTiedScore(ChunkScore& s)
{
    s.score().SetTitleDirect("Held");
    SetInstrument(s.staff(0), "Oboe", "Ob.", 68, 0);
    s.AddClef(s.measure(0), 0, kClefTreble);
    s.measure(0)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kFlats, false);
    SetTime(s, 0, 4, 4);
    // Treble steps: 4 B4, 2 G4, 7 E5.  An E flat half, then a B natural
    // half tied on over three bar lines into the fourth measure's half.
    Chord(s, s.measure(0), 0, 0, kHalf, 0, {7});
    CStemChunk* from = Chord(s, s.measure(0), 16384, 0, kHalf, 0, {4}, kAccidentalNatural);
    CStemChunk* one = Chord(s, s.measure(1), 0, 0, kWhole, 0, {4});
    CStemChunk* two = Chord(s, s.measure(2), 0, 0, kWhole, 0, {4});
    CStemChunk* to = Chord(s, s.measure(3), 0, 0, kHalf, 0, {4});
    Chord(s, s.measure(3), 16384, 0, kHalf, 0, {2});
    from->GetFirstNote()->TieWith(nullptr, one->GetFirstNote(), false, false);
    one->GetFirstNote()->TieWith(nullptr, two->GetFirstNote(), false, false);
    two->GetFirstNote()->TieWith(nullptr, to->GetFirstNote(), false, false);
    Finish(s, 3);
}

void BuildDrumScore(ChunkScore& s)
{
    // A drum staff finds a note's drum by its pitch word with the own
    // staff's band, as the editor places notes.
    constexpr int kOwnBand = 0x80000;
    s.score().SetTitleDirect("Beat");
    s.staff(0)->SetNameDirect("Drums", "Dr.");
    s.AddClef(s.measure(0), 0, kClefPercussion);
    SetTime(s, 0, 4, 4);
    CMeasure* m0 = s.measure(0);
    const struct
    {
        int position;
        ENF_DURATION value;
        std::initializer_list<int> steps;
    } beats[] = {{0, kQuarter, {1, 4}}, {8192, kQuarter, {4}}, {16384, kEighth, {2}}, {20480, kEighth, {2}},
                 {24576, kQuarter, {1, 4}}};
    for (const auto& beat : beats) {
        CStemChunk* stem = s.AddStem(s.AddEvent(m0, beat.position), 0, beat.value);
        for (int step : beat.steps)
            s.AddNote(stem, kOwnBand | (kBottomLine + step));
    }
    Finish(s, 0);
}

} // namespace qn::test
