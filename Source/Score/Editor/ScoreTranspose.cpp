#include "Score/Editor/ScoreTranspose.h"

#include "Score/Editor/TransposeNote.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn {

namespace {

constexpr unsigned kCaptionTranspose = 44184;  // "Transpose"

int SignedKey(const CKeySignatureChunk* key)
{
    if (key == nullptr)
        return 0;
    const int count = key->GetAccidentalCount();
    return key->GetAccidentalKind() == CKeySignatureChunk::kFlats ? -count : count;
}

std::pair<int, unsigned char> CountAndKind(int key)
{
    if (key == 0)
        return {0, 0};
    return {key < 0 ? -key : key, key < 0 ? CKeySignatureChunk::kFlats : CKeySignatureChunk::kSharps};
}

bool Transposable(const CStaff* staff)
{
    return staff != nullptr && !staff->IsPercussionStaff() && !staff->IsTabulature();
}

// The measures of one staff in the range, in order.
std::vector<CMeasure*> RangeOf(CSystemManager& manager, int staff, const TransposeChoice& choice)
{
    std::vector<CMeasure*> measures;
    for (CSystem* system = manager.GetFirstSystem(); system != nullptr; system = system->GetNextSystem()) {
        const int number = system->GetNumber();
        if (number < choice.firstMeasure || number > choice.lastMeasure)
            continue;
        if (CMeasure* measure = system->GetMeasureRef(staff); measure != nullptr && measure->GetStaff() != nullptr)
            measures.push_back(measure);
    }
    return measures;
}

struct NoteTarget
{
    CNoteChunk* note;
    int midi;
};

struct StemBefore
{
    CStemChunk* stem;
    int top;  // its highest note before
};

// Every note of the measures (of the voice asked for) with the MIDI pitch it
// is to take; the first note of a tied chain carries the chain.
void CollectNotes(const std::vector<CMeasure*>& measures, const TransposeChoice& choice, int semitones,
                  std::vector<NoteTarget>& targets, std::vector<StemBefore>& stems)
{
    for (CMeasure* measure : measures)
        for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*measure))
            for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
                if (choice.voice >= 0 && voice != choice.voice)
                    continue;
                auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(voice));
                if (stem == nullptr || stem->GetNotesCount() == 0)
                    continue;
                stems.push_back({stem, stem->GetNotes().GetHighest()});
                for (CNoteChunk* note : stem->GetNotes().GetList())
                    if (note != nullptr && note->TellsPitch())
                        targets.push_back({note, std::clamp(note->GetMidiPitch(true) + semitones, 0, 127)});
            }
}

bool HasClefAtStart(const CMeasure& measure)
{
    for (CClefChunk* clef : ChunksOfClass<CClefChunk>(measure))
        if (clef->GetLogicalPos() == 0)
            return true;
    return false;
}

CClefChunk* NewClef(CScoreOperator* op, CMeasure* measure, ClefType type)
{
    CClefChunk* clef = CClefChunk::InsertClef(op, measure, 0, op->GetNewID());
    if (clef != nullptr)
        clef->SetClefType(op, type);
    return clef;
}

// The measures of the range under the key moved by the interval; the
// measure after the range keeps the key it had.
void TransposeKeys(CScoreOperator* op, const std::vector<CMeasure*>& measures, const TransposeChoice& choice)
{
    CMeasure* after = measures.back()->GetNextMeasure();
    const int afterKey = after != nullptr ? SignedKey(after->GetKeySignature()) : 0;
    std::vector<std::pair<CMeasure*, int>> starts;
    const CKeySignatureChunk* previous = nullptr;
    for (CMeasure* measure : measures) {
        const CKeySignatureChunk* key = measure->GetKeySignature();
        if (measure == measures.front() || key != previous)
            starts.emplace_back(measure, TransposedKey(SignedKey(key), choice.startingKey, choice.key));
        previous = key;
    }
    for (const auto& [measure, key] : starts) {
        const auto [count, kind] = CountAndKind(key);
        measure->SetKeySignature(op, count, kind, false);
    }
    if (after != nullptr && SignedKey(after->GetKeySignature()) != afterKey) {
        const auto [count, kind] = CountAndKind(afterKey);
        after->SetKeySignature(op, count, kind, false);
    }
}

// The measures of the range under the clef; the measure after the range
// keeps the clef it had.
void ChangeClefs(CScoreOperator* op, const std::vector<CMeasure*>& measures, ClefType type)
{
    CMeasure* after = measures.back()->GetNextMeasure();
    const CClefChunk* afterClef = after != nullptr ? after->GetBeginingClef() : nullptr;
    const ClefType afterType = afterClef != nullptr ? afterClef->GetClefType() : kClefTreble;
    const bool afterHasOwn = after != nullptr && HasClefAtStart(*after);
    if (!HasClefAtStart(*measures.front()))
        NewClef(op, measures.front(), type);
    for (CMeasure* measure : measures)
        for (CClefChunk* clef : ChunksOfClass<CClefChunk>(*measure))
            if (clef->GetClefType() != type)
                clef->SetClefType(op, type);
    if (after != nullptr && !afterHasOwn && afterType != type)
        NewClef(op, after, afterType);
}

void Settle(CStaff* staff)
{
    staff->CheckKeySignatures();
    if (CSystemManager* manager = staff->GetSystemManager())
        manager->SetupClefsAndSignatures();
}

} // namespace

int TransposeSemitones(const TransposeChoice& choice)
{
    switch (choice.type) {
    case kTransposePitch: return std::clamp(choice.halfSteps, -12, 12);
    case kTransposeClef: return 12 * std::clamp(choice.octaves, -2, 2);
    default: break;
    }
    if (choice.direction == kDirectionNone)
        return 0;
    CTransposeNote source(1, choice.startingKey);
    CTransposeNote target(1, choice.key);
    source.m_nSourceKey = target.m_nSourceKey = choice.startingKey;
    source.m_nDestinationKey = target.m_nDestinationKey = choice.key;
    target.SetSteps(&source, choice.direction, 0);
    return choice.startingKey == choice.key ? 0 : target.m_nSemitones;
}

int TransposedKey(int key, int from, int to)
{
    // Keys step by fifths: moving by (to - from) fifths, an enharmonic
    // twelve fifths round when it leaves the seven sharps or flats.
    int moved = key + (to - from);
    while (moved > 7)
        moved -= 12;
    while (moved < -7)
        moved += 12;
    return moved;
}

bool TransposeMeasures(CScoreOperator* op, CSystemManager& manager, const TransposeChoice& choice,
                       const ChordSymbolMover& chordSymbols)
{
    if (op == nullptr)
        return false;
    const int semitones = TransposeSemitones(choice);
    std::vector<std::pair<CStaff*, std::vector<CMeasure*>>> staves;
    for (int i = 0; i < manager.GetNumOfStaffs(); ++i) {
        CStaff* staff = manager.GetStaffRef(i);
        if ((choice.staff >= 0 && i != choice.staff) || !Transposable(staff))
            continue;
        std::vector<CMeasure*> measures = RangeOf(manager, i, choice);
        if (!measures.empty())
            staves.emplace_back(staff, std::move(measures));
    }
    const bool keys = choice.type == kTransposeKey && choice.key != choice.startingKey;
    const bool clefs = choice.type == kTransposeClef;
    std::vector<NoteTarget> targets;
    std::vector<StemBefore> stems;
    for (const auto& [staff, measures] : staves)
        CollectNotes(measures, choice, semitones, targets, stems);
    // A chord symbol names the harmony of every voice: it moves with the
    // notes whichever voice was chosen; an octave keeps its name.
    std::vector<std::pair<CGuitarChordChunk*, CMeasure*>> chords;
    const bool notesMove = !(keys && choice.direction == kDirectionNone);
    if (chordSymbols && notesMove && semitones % 12 != 0)
        for (const auto& [staff, measures] : staves)
            for (CMeasure* measure : measures)
                for (CGuitarChordChunk* chord : ChunksOfClass<CGuitarChordChunk>(*measure))
                    chords.emplace_back(chord, measure);
    if (staves.empty() || (!keys && !clefs && (semitones == 0 || (targets.empty() && chords.empty()))))
        return false;
    {
        CScopedScoreAction action(op, kCaptionTranspose);
        for (const auto& [staff, measures] : staves) {
            if (keys)
                TransposeKeys(op, measures, choice);
            if (clefs)
                ChangeClefs(op, measures, static_cast<ClefType>(std::clamp(choice.clef, 1, 9)));
            Settle(staff);
        }
        // By key without a direction the notes keep their places.
        if (notesMove)
            for (const NoteTarget& target : targets)
                target.note->SetMidiPitch(target.midi, op);
        // Spelled as the key in force reads: flats in a flat key, sharps in
        // a sharp one, and in C the way the notes went.
        for (const auto& [chord, measure] : chords) {
            const CKeySignatureChunk* key = measure->GetKeySignature();
            const int signedKey = SignedKey(key);
            const int direction = signedKey != 0 ? signedKey : semitones;
            chordSymbols(op, chord, semitones, direction < 0 ? -1 : 1);
        }
        // The stems follow their notes (turned where the chord crossed the
        // middle line), and the beams are laid from the stems again.
        std::vector<CBeamChunkData*> beams;
        for (const StemBefore& before : stems) {
            if (choice.adjustStems)
                before.stem->Flip(op, before.top, before.stem->GetNotes().GetHighest(), false);
            before.stem->UpdateSlursPosition(op);
            if (CBeamChunkData* beam = before.stem->GetBeam();
                beam != nullptr && std::find(beams.begin(), beams.end(), beam) == beams.end())
                beams.push_back(beam);
        }
        for (CBeamChunkData* beam : beams)
            beam->GetPitchesFromStems(op);
    }
    for (const auto& [staff, measures] : staves) {
        Settle(staff);
        ScoreTwin().RecalculateStaff(staff);
    }
    return true;
}

} // namespace qn
