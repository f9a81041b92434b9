#include "Score/Chunks/NoteChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/PitchSpelling.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/IntRange.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureSetupDeferral.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithStoredMidiPitch = 579;
constexpr int kStepsPerOctave = 7;
constexpr std::array<int, kStepsPerOctave> kStepSemitones = {0, 2, 4, 5, 7, 9, 11};
constexpr int kStepEx = 256;

// The accidental sizes: steps above and below the note, width in quarters
// of a head width.
struct AccidentalSize
{
    unsigned char accidental;
    int above;
    int below;
    int width;
};

constexpr AccidentalSize kAccidentalSizes[] = {
    {0x08, 3, 3, 3}, {0x0C, 3, 3, 6}, {0x20, 4, 2, 3}, {0x24, 4, 3, 6}, {0x30, 4, 2, 6},
    {0x34, 4, 3, 8}, {0x80, 3, 3, 4}, {0x84, 3, 3, 6}, {0xC0, 1, 1, 4}, {0xC4, 1, 1, 6},
};

// Palette commands of the accidental zone and of head shapes.
constexpr unsigned kSharpCommand = 16416;
constexpr unsigned kDoubleSharpCommand = 16417;
constexpr unsigned kFlatCommand = 16418;
constexpr unsigned kDoubleFlatCommand = 16419;
constexpr unsigned kNaturalCommand = 16420;
constexpr unsigned kParenthesisCommand = 16421;
constexpr unsigned kClusterCommand = 16409;
constexpr unsigned kTieCommand = 16414;
constexpr unsigned kArpeggioCommand = 16556;
constexpr unsigned kGlissandoCommand = 16557;
constexpr unsigned kHeadShapeCommandBase = 16568;
constexpr int kHeadShapesWithCommands = 6;
// A tie made without a direction goes below a note under this staff pitch
// (the middle line of a five-line staff and lower).
constexpr int kTieBelowLimit = 0x8005;
// Tie partners further than this in full logical position are refused.
constexpr long long kTieReach = 0x200000001LL;

// The place of a spanning symbol in its staff's list (-1 when unlisted).
int ListIndex(const CLongChunkData* data)
{
    const CStaff* staff = data->GetStaff();
    if (staff == nullptr)
        return -1;
    const auto& list = staff->GetLongChunks();
    const auto found = std::find(list.begin(), list.end(), data);
    return found != list.end() ? static_cast<int>(found - list.begin()) : -1;
}

bool IsAccidentalZone(const CStaffRect* rect)
{
    return rect != nullptr && (rect->m_nFlags & CStaffRect::kAccidentalZone) != 0;
}

bool IsAccidentalCommand(unsigned command)
{
    return command >= kSharpCommand && command <= kNaturalCommand;
}

CClefChunk* ClefOf(const CNoteChunk& note, int band)
{
    CStemChunk* stem = note.GetStem();
    CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    return event != nullptr ? event->GetClef(band) : nullptr;
}

int Letter(const CClefChunk& clef, int pitch)
{
    return clef.GetLetterPitchForStaffPitch(pitch & ~kPitchBandMask);
}

// The note whose values are set, on the undo's behalf, just before its
// deletion (see CNoteChunk::Remove).
thread_local const CNoteChunk* s_pLeaving = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// CNoteBaseChunk

CNoteBaseChunk::CNoteBaseChunk(uint32_t type, uint32_t id) : CChunk(type, id) {}

CNoteBaseChunk::~CNoteBaseChunk()
{
    ScoreTwin().UnlinkNoteTwin(this);
}

void CNoteBaseChunk::RemoveSelf()
{
    CDurationChunk* stem = GetParent();
    if (stem != nullptr)
        stem->RemoveNote(this);
    if (ScoreTwin().NoteHasTwin(this))
        ScoreTwin().RemoveNoteTwin(this, stem != nullptr ? stem->GetParentMeasure() : nullptr);
    SetParent(nullptr);
    delete this;
}

int CNoteBaseChunk::GetParam(NoteParamType param) const
{
    return param == kNoteParamBaseVelocity ? GetVelocity() : GetParamValue(param);
}

int CNoteBaseChunk::GetParamValue(NoteParamType param) const
{
    if (param == kNoteParamTwinPitch) {
        const int twin = ScoreTwin().TwinPitch(this);
        return twin >= 0 ? twin : m_nStoredMidiPitch;
    }
    return param == kNoteParamBaseVelocity ? m_nBaseVelocity : 0;
}

void CNoteBaseChunk::SetParamDirect(NoteParamType param, int value)
{
    if (param == kNoteParamTwinPitch) {
        m_nStoredMidiPitch = value;
        if (!ScoreTwin().NoteHasTwin(this))
            return;
        // Whether the notation tells a pitch depends on the clef the note
        // reads: an undo that gave back a staff or a measure has the clef
        // walks still waiting, and they run before it is asked.
        const CMeasureSetupDeferral::Lifted setups;
        if (!TellsPitch())
            ScoreTwin().SetTwinPitch(this, value, true);
        return;
    }
    if (param == kNoteParamBaseVelocity)
        SetBaseVelocityDirect(value);
}

bool CNoteBaseChunk::IsHidden() const
{
    return GetParent() != nullptr ? GetParent()->IsHidden() : CChunk::IsHidden();
}

int CNoteBaseChunk::GetVoice() const
{
    return GetParent() != nullptr ? GetParent()->GetVoice() : -1;
}

bool CNoteBaseChunk::IsHighlighted() const
{
    return CChunk::IsHighlighted() || (GetParent() != nullptr && GetParent()->IsHighlighted());
}

int CNoteBaseChunk::GetVelocity() const
{
    int velocity = m_nBaseVelocity;
    const CDurationChunk* stem = GetParent();
    if (stem == nullptr)
        return velocity;
    if (const CDynaSymbolChunk* dyna = stem->GetDynamics())
        velocity = velocity * dyna->GetVolume() / kDefaultVelocity;
    if (stem->GetGraceType() == kGraceAcciaccatura)
        velocity = velocity * 5 / 4;
    return velocity;
}

void CNoteBaseChunk::SetVelocity(CScoreOperator* op, int velocity)
{
    const CDurationChunk* stem = GetParent();
    const CDynaSymbolChunk* dyna = stem != nullptr ? stem->GetDynamics() : nullptr;
    int base = velocity;
    if (dyna != nullptr)
        base = velocity * kDefaultVelocity / std::max(dyna->GetVolume(), 1);
    SetBaseVelocity(op, base);
}

void CNoteBaseChunk::SetBaseVelocity(CScoreOperator* op, int velocity)
{
    // A velocity asked for under a soft mark may need a base past what the
    // note holds: it keeps the nearest it can, the one its save gives back.
    SetParam(op, kNoteParamBaseVelocity, ClampBaseVelocity(velocity));
    ScoreTwin().RecalculateNoteTwin(this);
    if (CDurationChunk* stem = GetParent())
        stem->RecalcMidiVelocityAsMod();
}

void CNoteBaseChunk::SetBaseVelocityDirect(int velocity)
{
    m_nBaseVelocity = ClampBaseVelocity(velocity);
    // As the conversion sets them: the note-off velocities too, so that an
    // undone change gives the twin's old release back.
    ScoreTwin().SetTwinVelocity(this);
}

void CNoteBaseChunk::SetParam(CScoreOperator* op, NoteParamType param, int value)
{
    if (!OperatorRecords(op)) {
        COpNoteParam::DoIt(this, param, value);
        return;
    }
    op->ExecuteAtom(new COpNoteParam(this, param, value));
}

void CNoteBaseChunk::InsertSelf(CDurationChunk* stem)
{
    if (stem == nullptr || stem == GetParent())
        return;
    SetParent(stem);
    stem->InsertNote(this);
}

void CNoteBaseChunk::ChangeStem(CScoreOperator* op, CDurationChunk* stem)
{
    if (!OperatorRecords(op)) {
        COpNoteHeadChgStem::DoIt(this, stem);
        return;
    }
    op->ExecuteAtom(new COpNoteHeadChgStem(this, stem));
}

int CNoteBaseChunk::MidiPitchToStore() const
{
    if (const int twin = ScoreTwin().TwinPitch(this); twin >= 0)
        return twin;
    return TellsPitch() ? GetMidiPitch(false) : m_nStoredMidiPitch;
}

void CNoteBaseChunk::StoreMidiPitch()
{
    // Without a twin the note keeps what it has: where its notation tells
    // no pitch it plays that one (a copy taken while the twin is gone keeps
    // it), and where it tells one its record stores what it tells, while
    // the kept pitch waits for an edit or an undo that takes that away.
    if (const int twin = ScoreTwin().TwinPitch(this); twin >= 0)
        m_nStoredMidiPitch = twin;
}

void CNoteBaseChunk::StoreMidiPitchForSave(const CENFSaver& saver)
{
    // A save that only lists the records' order (the load numbering a
    // score again, before its MIDI model is made) leaves the stored pitch:
    // without a twin, a note whose notation tells no pitch would lose the
    // one it plays.
    if (!saver.ListsRecordIDs())
        StoreMidiPitch();
}

void CNoteBaseChunk::PlaySelf() const
{
    ScoreTwin().PlayNote(this);
}

int CNoteBaseChunk::GetTimePos() const
{
    return GetParent() != nullptr ? GetParent()->GetTimePos() : 0;
}

ENF_DURATION CNoteBaseChunk::GetDuration() const
{
    return GetParent() != nullptr ? GetParent()->GetDuration() : kQuarter;
}

int CNoteBaseChunk::GetDurationDots() const
{
    return GetParent() != nullptr ? GetParent()->GetNumDots() : 0;
}

CMeasure* CNoteBaseChunk::GetParentMeasure() const
{
    return GetParent() != nullptr ? GetParent()->GetParentMeasure() : nullptr;
}

CStaff* CNoteBaseChunk::GetStaff() const
{
    CMeasure* measure = GetParentMeasure();
    return measure != nullptr ? measure->GetStaff() : nullptr;
}

// ---------------------------------------------------------------------------
// CNoteChunk: life and values

CNoteChunk::CNoteChunk(uint32_t id, int pitch, unsigned char accidental)
    : CNoteBaseChunk(kType, id), m_nPitch(pitch), m_nAccidental(accidental)
{
}

CNoteChunk::~CNoteChunk()
{
    if (CGlissChunkData* glissando = m_pGlissIn) {
        m_pGlissIn = nullptr;
        glissando->DeassociateDirect(this);
    }
    if (CGlissChunkData* glissando = m_pGlissOut) {
        m_pGlissOut = nullptr;
        glissando->DeassociateDirect(this);
    }
    if (CTieChunkData* tie = m_pTieIn) {
        m_pTieIn = nullptr;
        tie->DeassociateDirect(this);
    }
    if (CTieChunkData* tie = m_pTieOut) {
        m_pTieOut = nullptr;
        tie->DeassociateDirect(this);
    }
}

CStemChunk* CNoteChunk::GetStem() const
{
    return m_pStem != nullptr && m_pStem->GetType() == CStemChunk::kType ? static_cast<CStemChunk*>(m_pStem) : nullptr;
}

int CNoteChunk::GetParam(NoteParamType param) const
{
    return CNoteBaseChunk::GetParam(param);
}

int CNoteChunk::GetParamValue(NoteParamType param) const
{
    switch (param) {
    case kNoteParamAccidental:
        return m_nAccidental;
    case kNoteParamPitch:
    case kNoteParamPitchThisOnly:
        return m_nPitch;
    case kNoteParamHeadShape:
        return m_nHeadShape;
    default:
        return CNoteBaseChunk::GetParamValue(param);
    }
}

void CNoteChunk::SetParamDirect(NoteParamType param, int value)
{
    switch (param) {
    case kNoteParamAccidental:
        SetAccidentalDirect(static_cast<unsigned char>(value));
        break;
    case kNoteParamPitch:
        ChangePitchDirect(value, false);
        break;
    case kNoteParamPitchThisOnly:
        ChangePitchDirect(value, true);
        break;
    case kNoteParamHeadShape:
        m_nHeadShape = value;
        break;
    default:
        CNoteBaseChunk::SetParamDirect(param, value);
        break;
    }
}

bool CNoteChunk::IsGrace() const
{
    return m_pStem != nullptr && m_pStem->GetGraceType() != kGraceNone;
}

void CNoteChunk::SetPitch(CScoreOperator* op, int pitch, bool thisOnly)
{
    // A note that tells no pitch where it stands (a tablature staff, or
    // none) plays its twin's: moved where a clef tells one, its undo gives
    // the twin that pitch back.
    if (thisOnly || !OperatorRecords(op)) {
        RecordUntoldPitch(op);
        SetParam(op, thisOnly ? kNoteParamPitchThisOnly : kNoteParamPitch, pitch);
        ScoreTwin().RecalculateNoteTwin(this);
        return;
    }
    // Recorded note by note: tied notes may stand on different lines (a
    // clef between them), and an undo gives each its own line back.
    CNoteChunk* first = this;
    std::set<const CNoteChunk*> seen{this};
    for (CNoteChunk* previous = GetPrevTiedNote(); previous != nullptr && seen.insert(previous).second;
         previous = previous->GetPrevTiedNote())
        first = previous;
    std::vector<CNoteChunk*> moving;
    seen.clear();
    for (CNoteChunk* note = first; note != nullptr && seen.insert(note).second; note = note->GetNextTiedNote())
        if (note->m_nPitch != pitch)
            moving.push_back(note);
    // Every untold pitch of the chain first: a note sounds as the chain's
    // first, so that once the first has moved where a clef tells its pitch
    // the later ones tell it too, and theirs would not be kept.
    for (CNoteChunk* note : moving)
        note->RecordUntoldPitch(op);
    for (CNoteChunk* note : moving) {
        note->SetParam(op, kNoteParamPitchThisOnly, pitch);
        ScoreTwin().RecalculateNoteTwin(note);
    }
}

void CNoteChunk::ChangePitchDirect(int pitch, bool thisOnly)
{
    const bool same = pitch == m_nPitch;
    m_nPitch = pitch;
    if (CStemChunk* stem = GetStem()) {
        RefreshStem(*stem, same);
        if (ScoreTwin().NoteHasTwin(this))
            ScoreTwin().ReassociateArpeggio(stem);
    }
    ScoreTwin().MarkNoteTwinGroups(this);
    RefreshTiedFollowers();
    if (thisOnly)
        return;
    // The whole tied chain moves: each partner passes it on.
    if (CNoteChunk* previous = GetPrevTiedNote(); previous != nullptr && previous->m_nPitch != pitch)
        previous->ChangePitchDirect(pitch, false);
    if (CNoteChunk* next = GetNextTiedNote(); next != nullptr && next->m_nPitch != pitch)
        next->ChangePitchDirect(pitch, false);
}

void CNoteChunk::SetAccidentalDirect(unsigned char accidental)
{
    const bool same = accidental == m_nAccidental;
    m_nAccidental = accidental;
    if (CStemChunk* stem = GetStem())
        RefreshStem(*stem, same);
    RefreshTiedFollowers();
}

void CNoteChunk::RefreshStem(CStemChunk& stem, bool same) const
{
    // A note about to go that keeps its value changes neither the order of
    // its stem's heads nor their sides, and its deletion sets both again
    // for the heads that stay: only the beam and the measure's walk follow.
    if (same && s_pLeaving == this)
        stem.OnPositionChange();
    else
        stem.OnNotePitchAccidentalChange();
}

void CNoteChunk::RefreshTiedFollowers()
{
    // The notes tied after this one take their spelled alteration from it:
    // their measures set up their accidentals again, whatever the order in
    // which changes along the chain are made or undone.  A note tied to
    // nothing after it (most) has none to look for.
    if (GetNextTiedNote() == nullptr)
        return;
    std::set<const CNoteChunk*> seen{this};
    const CMeasure* own = GetParentMeasure();
    for (CNoteChunk* next = GetNextTiedNote(); next != nullptr && seen.insert(next).second;
         next = next->GetNextTiedNote()) {
        CMeasure* measure = next->GetParentMeasure();
        if (measure != nullptr && measure != own)
            measure->SetupClefAndSignaturesinVEs();
        own = measure;
    }
}

void CNoteChunk::ChangeAccidental(CScoreOperator* op, unsigned char accidental)
{
    if (OperatorRecords(op))
        op->BeginOperation(kCaptionInsertAccidental);
    SetParam(op, kNoteParamAccidental, accidental);
    std::set<const CNoteChunk*> seen{this};
    for (CNoteChunk* next = GetNextTiedNote(); next != nullptr && seen.insert(next).second;
         next = next->GetNextTiedNote())
        next->SetParam(op, kNoteParamAccidental, next->m_nAccidental);
    if (OperatorRecords(op))
        op->FinishOperation();
}

void CNoteChunk::SetNotehead(CScoreOperator* op, int shape)
{
    SetParam(op, kNoteParamHeadShape, shape);
}

CNoteChunk* CNoteChunk::Create(CScoreOperator* op, CStemChunk* stem, int pitch)
{
    // The head is laid out on its line, not on the line it is made on.
    const CStemChunk::InsertionLayoutHold hold(stem);
    auto* note = dynamic_cast<CNoteChunk*>(COpNoteIns::CreateNew(op, stem));
    if (note != nullptr)
        note->SetPitch(op, pitch, false);
    return note;
}

// ---------------------------------------------------------------------------
// MIDI pitch and spelling

int CNoteChunk::GetAlteration(unsigned char accidental)
{
    switch (accidental) {
    case kAccidentalFlat:
        return -1;
    case kAccidentalDoubleFlat:
        return -2;
    case kAccidentalSharp:
        return 1;
    case kAccidentalDoubleSharp:
        return 2;
    default:
        return 0;
    }
}

int CNoteChunk::GetMidiPitch(int pitch, unsigned char accidental) const
{
    const CClefChunk* clef = ClefOf(*this, pitch & kPitchBandMask);
    if (clef == nullptr || clef->GetClefType() == kClefTablature)
        return 0;
    if (clef->GetClefType() == kClefPercussion) {
        const CMeasure* measure = GetParentMeasure();
        const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
        return staff != nullptr ? staff->GetDrumSet().GetMidiPitch(measure->GetRealNumStaffLines(), pitch) : 0;
    }
    const int letter = Letter(*clef, pitch);
    if (letter < 0)
        return 0;
    int alteration = GetAlteration(accidental);
    if (accidental == kAccidentalNone) {
        const CVerticalEventChunk* event = m_pStem->GetVe();
        alteration = event != nullptr ? event->GetAccidentalModifiers(pitch & kPitchBandMask).Get(letter) : 0;
    }
    const CStemChunk* stem = GetStem();
    const int octaveLines = stem != nullptr ? stem->GetOctavaModifier() : 0;
    // In 64 bits: the letter of a damaged pitch word may be of any size.
    return ClampToInt(alteration + kStepSemitones[static_cast<std::size_t>(letter % kStepsPerOctave)] +
                      12LL * (letter / kStepsPerOctave) + 12LL * octaveLines);
}

const CNoteChunk* CNoteChunk::SoundingNote() const
{
    // The chain sounds as its first note; a broken or circular chain as far
    // back as it reaches.
    const CNoteChunk* first = this;
    std::set<const CNoteChunk*> seen{this};
    while (const CNoteChunk* previous = first->GetPrevTiedNote()) {
        if (!seen.insert(previous).second)
            break;
        first = previous;
    }
    return first;
}

int CNoteChunk::GetMidiPitch(bool ownPitch) const
{
    if (!ownPitch && m_pTieIn != nullptr)
        if (const CNoteChunk* first = SoundingNote(); first != this)
            return first->GetMidiPitch(true);
    const unsigned char accidental =
        (m_nAccidental & kAccidentalParenthesis) != 0 ? static_cast<unsigned char>(kAccidentalNone) : m_nAccidental;
    return GetMidiPitch(m_nPitch, accidental);
}

bool CNoteChunk::TellsPitch() const
{
    const CNoteChunk* sounding = m_pTieIn != nullptr ? SoundingNote() : this;
    const CClefChunk* clef = ClefOf(*sounding, sounding->m_nPitch & kPitchBandMask);
    if (clef == nullptr || clef->GetClefType() == kClefTablature)
        return false;
    if (clef->GetClefType() == kClefPercussion)
        return sounding->GetMidiPitch(true) != 0;  // a place the drum set gives no note
    return Letter(*clef, sounding->m_nPitch) >= 0;
}

void CNoteChunk::RecordUntoldPitch(CScoreOperator* op)
{
    const int twin = ScoreTwin().TwinPitch(this);
    if (twin >= 0 && OperatorRecords(op) && !TellsPitch())
        SetParam(op, kNoteParamTwinPitch, twin);
}

void CNoteChunk::RecordUntoldPitchesTiedOn(CScoreOperator* op)
{
    if (!OperatorRecords(op))
        return;
    std::set<const CNoteChunk*> seen;
    for (CNoteChunk* note = this; note != nullptr && seen.insert(note).second; note = note->GetNextTiedNote())
        note->RecordUntoldPitch(op);
}

std::vector<CNoteChunk*> CNoteChunk::TiedChain()
{
    std::vector<CNoteChunk*> chain{this};
    std::set<const CNoteChunk*> seen{this};
    for (CNoteChunk* note = GetPrevTiedNote(); note != nullptr && seen.insert(note).second; note = note->GetPrevTiedNote())
        chain.push_back(note);
    for (CNoteChunk* note = GetNextTiedNote(); note != nullptr && seen.insert(note).second; note = note->GetNextTiedNote())
        chain.push_back(note);
    return chain;
}

void CNoteChunk::SetMidiPitch(int midi, CScoreOperator* op)
{
    SetMidiPitch(midi, op, {});
}

void CNoteChunk::SetMidiPitch(int midi, CScoreOperator* op, const std::function<void()>& ownSet)
{
    const std::vector<CNoteChunk*> chain = TiedChain();
    // The notes whose sound new accidentals may change: accidentals hold
    // until the barline, so those of the measures the chain's notes are in.
    // (Measures tied to them further on hear only the tied notes, which all
    // take the new pitch.)
    // A note alone (as every note written from MIDI is, before its ties)
    // changes only the notes from its own event on.
    NoteMidiPitchList before;
    std::vector<const CMeasure*> measures;
    for (const CNoteChunk* note : chain) {
        const CMeasure* measure = note->GetParentMeasure();
        if (measure != nullptr && std::find(measures.begin(), measures.end(), measure) == measures.end()) {
            measures.push_back(measure);
            const CVerticalEventChunk* event = note->m_pStem != nullptr ? note->m_pStem->GetVe() : nullptr;
            if (chain.size() == 1 && event != nullptr)
                measure->CreateNoteMidiPitchListFrom(event, before);
            else
                measure->CreateNoteMidiPitchList(before);
        }
    }
    for (CNoteChunk* note : chain)
        note->SetMidiPitchFinal(midi, op);
    if (ownSet)
        ownSet();
    // The notes whose sound the new accidentals changed are spelled again.
    for (const auto& [note, pitch] : before) {
        if (std::find(chain.begin(), chain.end(), note) != chain.end())
            continue;
        if (note->GetMidiPitch(true) != pitch)
            note->SetMidiPitchFinal(pitch, op);
    }
    if (const int twin = ScoreTwin().TwinPitch(this); twin >= 0) {
        // A note whose clef tells no pitch (a tablature clef, or none) plays
        // what its twin plays: the new pitch is the twin's, as a recorded
        // step that undo takes back.
        if (!TellsPitch()) {
            if (const int played = std::clamp(midi, 0, 127); twin != played)
                SetParam(op, kNoteParamTwinPitch, played);
        } else {
            // What the notation now says, as a conversion makes it: on a
            // percussion staff whose kit has no place for the pitch, the
            // note stays where it was and plays that place's instrument.
            ScoreTwin().SetTwinPitch(this, GetMidiPitch(false), false);
        }
    }
}

void CNoteChunk::SetMidiPitchFinal(int midi, CScoreOperator* op)
{
    const int band = m_nPitch & kPitchBandMask;
    const CClefChunk* clef = ClefOf(*this, band);
    CMeasure* measure = GetParentMeasure();
    if (clef == nullptr || clef->GetClefType() == kClefTablature)
        return;
    if (clef->GetClefType() == kClefPercussion) {
        const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
        if (staff == nullptr)
            return;
        const int pitch = staff->GetDrumSet().GetStaffPitchForMidiPitch(measure->GetRealNumStaffLines(), midi);
        if (pitch != -1)
            SetPitch(op, pitch, true);
        return;
    }
    const CStemChunk* stem = GetStem();
    const int written = ClampToInt(midi - 12LL * (stem != nullptr ? stem->GetOctavaModifier() : 0));
    const CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
    int octave = 0, step = 0, accidental = 0;
    CPitchSpelling::GetMusicPitch(written, key != nullptr ? key->GetAccidentalKind() : 0,
                               key != nullptr ? key->GetAccidentalCount() : 0, octave, step, accidental);
    const int staffPitch = clef->GetStaffPitchForLetterPitch(step, octave);
    // The accidentals in force before the note's event decide what is written.
    const CVerticalEventChunk* event = m_pStem != nullptr ? m_pStem->GetVe() : nullptr;
    const int inForce = event != nullptr ? event->GetAccidentalModifiersBefore().Get(kStepsPerOctave * octave + step) : 0;
    unsigned char shown = static_cast<unsigned char>(accidental);
    if ((shown == kAccidentalSharp && inForce == 1) || (shown == kAccidentalFlat && inForce == -1))
        shown = kAccidentalNone;
    else if (shown == kAccidentalNone && inForce != 0)
        shown = kAccidentalNatural;
    SetPitch(op, (staffPitch & 0xFFFF) | (m_nPitch & kPitchBandMask), true);
    // A note without ties that already shows the accidental has nothing to
    // set: the pitch just set asked for its measure's walk, and no tied note
    // takes the accidental on (every note written from MIDI is such a note
    // when its pitch is set, most often without an accidental).
    if (shown == m_nAccidental && m_pTieIn == nullptr && m_pTieOut == nullptr)
        return;
    ChangeAccidental(op, shown);
}

void CNoteChunk::CalculateMusicPitch()
{
    const CClefChunk* clef = ClefOf(*this, m_nPitch & kPitchBandMask);
    if (clef != nullptr)
        m_nMusicPitch = Letter(*clef, m_nPitch);
}

std::optional<int> CNoteChunk::SpelledAccidental() const
{
    const CClefChunk* clef = ClefOf(*this, m_nPitch & kPitchBandMask);
    const CVerticalEventChunk* event = m_pStem != nullptr ? m_pStem->GetVe() : nullptr;
    if (clef == nullptr || event == nullptr)
        return std::nullopt;
    const int letter = Letter(*clef, m_nPitch);
    // A tied note that prints no accidental of its own (or only one in
    // parentheses, a reminder) goes on sounding as the note of its letter
    // it is tied from, whatever the key and the accidentals of its own
    // measure say: a B natural tied over the bar line in E flat major stays
    // B natural.
    if (m_nAccidental == kAccidentalNone || (m_nAccidental & kAccidentalParenthesis) != 0)
        if (const CNoteChunk* previous = GetPrevTiedNote()) {
            const CClefChunk* before = ClefOf(*previous, previous->m_nPitch & kPitchBandMask);
            if (before != nullptr && Letter(*before, previous->m_nPitch) == letter)
                return previous->m_nMusicAccidental;
        }
    return event->GetAccidentalModifiers(m_nPitch & kPitchBandMask).Get(letter);
}

void CNoteChunk::MarkMidiMeasureStale() const
{
    ScoreTwin().MarkMeasure(GetParentMeasure(), false);
}

void CNoteChunk::CalculateMusicAccidental()
{
    m_nMusicAccidental = SpelledAccidental().value_or(0);
    if (m_pTieOut != nullptr)
        PassMusicAccidentalAlongTies();
}

void CNoteChunk::PassMusicAccidentalAlongTies()
{
    // A tied note without an alteration of its own sounds as the note it is
    // tied from, in whichever measure it stands and whenever that measure
    // was last spelled: each change walks on along the chain until a note
    // already agrees.
    std::set<const CNoteChunk*> seen{this};
    for (CNoteChunk* next = GetNextTiedNote(); next != nullptr && seen.insert(next).second;
         next = next->GetNextTiedNote()) {
        const std::optional<int> spelled = next->SpelledAccidental();
        if (!spelled || *spelled == next->m_nMusicAccidental)
            return;
        next->m_nMusicAccidental = *spelled;
        next->MarkMidiMeasureStale();
    }
}

void CNoteChunk::OnTieChanged()
{
    // Joined to or parted from the note before it: the spelled alteration
    // comes from that note or from the note's own measure again.
    const int before = m_nMusicAccidental;
    CalculateMusicAccidental();
    if (m_nMusicAccidental != before)
        MarkMidiMeasureStale();
}

unsigned char CNoteChunk::GetModifiedAccidental() const
{
    if (m_nAccidental != kAccidentalNone)
        return m_nAccidental;
    const CClefChunk* clef = ClefOf(*this, m_nPitch & kPitchBandMask);
    const CVerticalEventChunk* event = m_pStem != nullptr ? m_pStem->GetVe() : nullptr;
    if (clef == nullptr || event == nullptr)
        return 0;
    return static_cast<unsigned char>(
        event->GetAccidentalModifiers(m_nPitch & kPitchBandMask).Get(Letter(*clef, m_nPitch)) & 0xFF);
}

void CNoteChunk::SetPitchFromMusicPitch(int musicPitch, int musicAccidental, CScoreOperator* op)
{
    // Without a clef there is nothing to take a MIDI pitch from.
    if (ClefOf(*this, m_nPitch & kPitchBandMask) == nullptr || musicPitch < 0)
        return;
    const CStemChunk* stem = GetStem();
    const int midi =
        ClampToInt(static_cast<long long>(musicAccidental) +
                   kStepSemitones[static_cast<std::size_t>(musicPitch % kStepsPerOctave)] +
                   12LL * (musicPitch / kStepsPerOctave) + 12LL * (stem != nullptr ? stem->GetOctavaModifier() : 0));
    SetMidiPitch(midi, op);
}

// ---------------------------------------------------------------------------
// Geometry

void CNoteChunk::GetAccidentalSizes(int& above, int& below, int& width) const
{
    above = below = width = 0;
    for (const AccidentalSize& size : kAccidentalSizes) {
        if (size.accidental != m_nAccidental)
            continue;
        above = size.above;
        below = size.below;
        width = size.width;
        return;
    }
}

int CNoteChunk::GetDrawingOffsetLeft() const
{
    const CStemChunk* stem = GetStem();
    if (m_pStem == nullptr)
        return 0;
    int offset = m_pStem->GetShift();
    if (!IsOnLeftSide() && stem != nullptr && stem->HasLeftHeads())
        offset += 4;
    return offset;
}

int CNoteChunk::GetLedgerWidth(int lineDistance, int widthType)
{
    switch (widthType) {
    case 1:
        return lineDistance * 3 / 4;
    case 2:
        return lineDistance * 7 / 4;
    default:
        return lineDistance * 6 / 4;
    }
}

bool CNoteChunk::IsInArpeggio() const
{
    const CVerticalEventChunk* event = m_pStem != nullptr ? m_pStem->GetVe() : nullptr;
    const CChunk* chunk = event != nullptr ? event->GetArpeggio() : nullptr;
    if (chunk == nullptr || chunk->GetType() != CArpeggioChunk::kType)
        return false;
    const auto* arpeggio = static_cast<const CArpeggioChunk*>(chunk);
    // Heights across the bands: the staff below lowest, the staff above
    // highest; the own staff's band flag may be there or not.
    auto height = [](int pitch) { return (2 - CStemChunk::BandIndex(pitch)) * 0x10000 + (pitch & 0xFFFF); };
    const int own = height(m_nPitch);
    return own >= height(arpeggio->GetLaidOutBottom()) && own <= height(arpeggio->GetLaidOutTop());
}

bool CNoteChunk::CanOverlapWith(const CNoteChunk* other) const
{
    if (other == nullptr || m_pStem == nullptr || other->m_pStem == nullptr)
        return false;
    const IPropertiesOwner* properties = m_pStem->GetDocProperties();
    if (properties == nullptr || !properties->GetPropertyValue_bool(kOverlapSetting))
        return false;
    const int mine = m_pStem->GetUsableDuration();
    const int theirs = other->m_pStem->GetUsableDuration();
    if (mine <= kWhole || theirs <= kWhole)
        return false;
    if (mine != theirs && (mine == kHalf || theirs == kHalf))
        return false;
    return m_pStem->GetUsableDots() == other->m_pStem->GetUsableDots();
}

int CNoteChunk::HeadWidth(int lineDistance) const
{
    return IsGrace() ? lineDistance * 9 / 16 : lineDistance * 9 / 8;
}

int CNoteChunk::GetAccidentalX(int headWidth) const
{
    const CVerticalEventChunk* event = m_pStem != nullptr ? m_pStem->GetVe() : nullptr;
    const CMeasure* measure = GetParentMeasure();
    return headWidth * m_nAccidentalShift / 4 + (event != nullptr ? event->GetCurrentPos() : 0) +
           (measure != nullptr ? measure->GetXOffset() : 0);
}

void CNoteChunk::CalculateRect(CStaffRectPool* pool, int lineDistance, int x, std::vector<int>& list)
{
    if (pool == nullptr)
        return;
    const int width = HeadWidth(lineDistance);
    // Rows above and below the head, held within the int range for a
    // damaged file's pitch at either end of it.
    const long long centre = static_cast<long long>(m_nPitch) * kStepEx;
    const auto row = [centre](int steps) { return ClampToInt(centre + static_cast<long long>(steps) * kStepEx); };
    CENFStaff* staff = nullptr;
    if (m_pStem != nullptr)
        if (const CStaffRect* stemRect = m_pStem->GetSingleStaffRect())
            staff = stemRect->m_pStaff;
    auto add = [&](int left, int top, int right, int bottom, int anchor, unsigned kind) {
        const int index = pool->TakeFree();
        CStaffRect* rect = pool->Get(index);
        rect->Set(this, left, top, right, bottom, anchor);
        rect->m_nFlags = kind;
        rect->m_pStaff = staff;
        AddRect(pool, index);
        list.push_back(index);
    };
    if (IsOnLeftSide())
        add(x - width, row(1), x, row(-1), x, 0);
    else
        add(x, row(1), x + width, row(-1), x, 0);
    if (m_nAccidental != kAccidentalNone) {
        const int right = GetAccidentalX(width);
        add(right - width, row(3), right, row(-3), right, CStaffRect::kAccidentalZone);
    }
}

void CNoteChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || IsAccidentalZone(rect))
        return;
    const CStaffRect* where = rect != nullptr ? rect : GetSingleStaffRect();
    if (where == nullptr)
        return;
    flags &= ~(CScoreDC::kStateSelected | CScoreDC::kStateHidden);
    if (IsSelected())
        flags |= CScoreDC::kStateSelected;
    if (IsHidden())
        flags |= CScoreDC::kStateHidden;
    dc->SetDefaultColor(flags, GetVoice(), 0);
    const int x = where->m_nAnchorX;
    const int accidentalX = GetAccidentalX(HeadWidth(where->GetLineDistance()));
    if (IsGrace()) {
        dc->DrwaNoteheadGrace(x, m_nPitch, IsOnLeftSide());
        if (m_nAccidental != kAccidentalNone)
            dc->DrawAccidentalGrace(accidentalX, m_nPitch, m_nAccidental);
    } else {
        dc->DrawNotehead(x, m_nPitch, m_pStem != nullptr ? m_pStem->GetUsableDuration() : kQuarter, IsOnLeftSide(),
                         m_nHeadShape);
        if (m_nAccidental != kAccidentalNone)
            dc->DrawAccidental(accidentalX, m_nPitch, m_nAccidental);
    }
    dc->RestoreColor(1);
}

// ---------------------------------------------------------------------------
// Ties and glissandi

CNoteChunk* CNoteChunk::GetNextTiedNote() const
{
    return m_pTieOut != nullptr ? m_pTieOut->GetLastNote() : nullptr;
}

CNoteChunk* CNoteChunk::GetPrevTiedNote() const
{
    return m_pTieIn != nullptr ? m_pTieIn->GetFirstNote() : nullptr;
}

void CNoteChunk::SetTie(CTieChunkData* tie, bool incoming)
{
    if (!incoming) {
        m_pTieOut = tie;
        return;
    }
    m_pTieIn = tie;
    if (!ScoreTwin().NoteHasTwin(this))
        return;
    if (tie != nullptr)
        ScoreTwin().ConvertTie(tie->GetFirstNote(), this);
    else
        ScoreTwin().RemoveTie(this);
}

void CNoteChunk::SetGlissando(CGlissChunkData* glissando, bool incoming)
{
    (incoming ? m_pGlissIn : m_pGlissOut) = glissando;
}

CNoteChunk* CNoteChunk::GetPrevGlissandoNote() const
{
    return m_pGlissIn != nullptr ? m_pGlissIn->GetFirstNote() : nullptr;
}

CNoteChunk* CNoteChunk::GetNextGlissandoNote() const
{
    return m_pGlissOut != nullptr ? m_pGlissOut->GetLastNote() : nullptr;
}

CNoteChunk* CNoteChunk::FindTiePairCandidate() const
{
    const CStemChunk* stem = GetStem();
    const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    CStaff* staff = GetStaff();
    if (event == nullptr || staff == nullptr || event->GetNextVE(false, true) == nullptr)
        return nullptr;
    CNoteChunk* best = nullptr;
    long long bestPosition = 0;
    const int voices[] = {stem->GetVoice(), 0, 1, 2, 3};
    for (int voice : voices) {
        if (voice < 0)
            continue;
        const CDurationChunk* next = staff->FindNextStemInVoice(stem, voice);
        if (next == nullptr || next->GetType() != CStemChunk::kType)
            continue;
        CNoteChunk* candidate = static_cast<const CStemChunk*>(next)->FindNote(m_nPitch);
        if (candidate == nullptr || next->GetVe() == nullptr)
            continue;
        const long long position = next->GetVe()->GetFullLogicalPos();
        if (best == nullptr || position < bestPosition) {
            best = candidate;
            bestPosition = position;
        }
    }
    // A note that a tie already reaches is taken; one that holds only the
    // half of a tie coming in from the line before (as a page shows a tie
    // over a line break twice) is the pair of this note's half.
    if (best == nullptr || (best->m_pTieIn != nullptr && (m_pTieOut == nullptr || m_pTieOut->GetLastNote() != nullptr ||
                                                          best->m_pTieIn->GetFirstNote() != nullptr)) ||
        best->IsTiedOnTo(this))
        return nullptr;
    return bestPosition - event->GetFullLogicalPos() < kTieReach ? best : nullptr;
}

bool CNoteChunk::IsTiedOnTo(const CNoteChunk* other) const
{
    std::set<const CNoteChunk*> seen{this};
    for (const CNoteChunk* next = GetNextTiedNote(); next != nullptr && seen.insert(next).second;
         next = next->GetNextTiedNote())
        if (next == other)
            return true;
    return false;
}

CNoteChunk* CNoteChunk::FindTiePairCandidateBack() const
{
    const CStemChunk* stem = GetStem();
    const CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    CStaff* staff = GetStaff();
    const CVerticalEventChunk* previousEvent = event != nullptr ? event->GetPrevVE(false, true) : nullptr;
    if (previousEvent == nullptr || staff == nullptr)
        return nullptr;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        const CDurationChunk* previous = staff->FindPrevStemInVoice(stem, voice);
        if (previous == nullptr || previous->GetType() != CStemChunk::kType || previous->GetVe() != previousEvent)
            continue;
        if (CNoteChunk* candidate = static_cast<const CStemChunk*>(previous)->FindNote(m_nPitch))
            return candidate->m_pTieOut != nullptr ? nullptr : candidate;
    }
    return nullptr;
}

bool CNoteChunk::CanInsertTie() const
{
    return m_pTieOut == nullptr && FindTiePairCandidate() != nullptr;
}

CTieChunkData* CNoteChunk::TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden, bool below)
{
    if (other == nullptr || other->GetType() != kType || other == this)
        return nullptr;
    auto* partner = static_cast<CNoteChunk*>(other);
    // A chain that closed on itself would have no first note to sound.
    if ((m_pTieOut != nullptr && m_pTieOut->GetLastNote() != nullptr) ||
        (partner->m_pTieIn != nullptr && partner->m_pTieIn->GetFirstNote() != nullptr) || partner->IsTiedOnTo(this))
        return nullptr;
    CStaff* staff = GetStaff();
    CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
    if (staff == nullptr || (op == nullptr && generator == nullptr))
        return nullptr;
    const bool records = OperatorRecords(op);
    const uint32_t id = op != nullptr ? op->GetNewID() : generator->GetNewID();
    if (op != nullptr)
        op->BeginOperation(CTieChunkData::kCaptionInsert);
    const bool created =
        records ? op->ExecuteAtom(new COpLongChunkCreate(staff, CTieChunkData::kType, id, kLongChunkNoSubType))
                : COpLongChunkCreate::DoIt(staff, CTieChunkData::kType, id, kLongChunkNoSubType);
    CLongChunkData* found = created ? staff->FindLongChunkByID(id) : nullptr;
    auto* tie = found != nullptr && found->GetType() == CTieChunkData::kType ? static_cast<CTieChunkData*>(found)
                                                                              : nullptr;
    if (tie != nullptr) {
        // Tied on, the partner's chain sounds as this note's: its notes whose
        // clef tells no pitch play their own again after the undo.
        partner->RecordUntoldPitchesTiedOn(op);
        for (CNoteChunk* note : {this, partner}) {
            if (records)
                op->ExecuteAtom(new COpLongChunkAssociate(tie, note));
            else
                COpLongChunkAssociate::DoIt(tie, note);
        }
        if (records)
            op->ExecuteAtom(new COpHideLongChunk(tie, hidden));
        else
            tie->SetHiddenDirect(hidden);
        tie->SetProperty(op, kLongChunkTieDirection, below ? 1 : 0);
        // The shape from the notes, recorded as it is, so that a redo gives
        // the same tie.
        tie->CheckMeasures();
        tie->RecordShape(op);
    }
    if (op != nullptr)
        op->FinishOperation();
    if (tie != nullptr) {
        staff->CheckLongSymbolsFor(tie);
        staff->RecalculateLongSymbolsFor(tie);
    }
    return tie;
}

CTieChunkData* CNoteChunk::TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden)
{
    return TieWith(op, other, hidden, (m_nPitch & 0xFFFF) < kTieBelowLimit);
}

CTieChunkData* CNoteChunk::InsertTie(CScoreOperator* op, bool hidden, bool below)
{
    CNoteChunk* partner = FindTiePairCandidate();
    return partner != nullptr ? TieWith(op, partner, hidden, below) : nullptr;
}

CTieChunkData* CNoteChunk::InsertTie(CScoreOperator* op, bool hidden)
{
    CNoteChunk* partner = FindTiePairCandidate();
    return partner != nullptr ? TieWith(op, partner, hidden) : nullptr;
}

void CNoteChunk::DeleteTie(CScoreOperator* op)
{
    if (m_pTieOut != nullptr)
        m_pTieOut->Remove(op, nullptr);
}

CNoteChunk* CNoteChunk::FindGlissandoPairCandidate() const
{
    const CStemChunk* stem = GetStem();
    CStaff* staff = GetStaff();
    if (stem == nullptr || staff == nullptr)
        return nullptr;
    const CDurationChunk* next = staff->FindNextStemInVoice(stem, stem->GetVoice());
    if (next == nullptr || next->GetType() != CStemChunk::kType)
        return nullptr;
    const unsigned index = stem->GetNotes().GetPosNum(this);
    if (index == 0xFFFFFFFF)
        return nullptr;
    return static_cast<const CStemChunk*>(next)->GetNotes().GetNoteOnPos(static_cast<int>(index));
}

bool CNoteChunk::CanInsertGlissando() const
{
    return m_pGlissOut == nullptr && FindGlissandoPairCandidate() != nullptr;
}

CGlissChunkData* CNoteChunk::InsertGlissando(CScoreOperator* op)
{
    CNoteChunk* partner = FindGlissandoPairCandidate();
    CStaff* staff = GetStaff();
    CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
    if (partner == nullptr || m_pGlissOut != nullptr || partner->m_pGlissIn != nullptr || staff == nullptr ||
        (op == nullptr && generator == nullptr))
        return nullptr;
    const bool records = OperatorRecords(op);
    const uint32_t id = op != nullptr ? op->GetNewID() : generator->GetNewID();
    if (op != nullptr)
        op->BeginOperation(CGlissChunkData::kCaptionInsert);
    const bool created =
        records ? op->ExecuteAtom(new COpLongChunkCreate(staff, CGlissChunkData::kType, id, kLongChunkNoSubType))
                : COpLongChunkCreate::DoIt(staff, CGlissChunkData::kType, id, kLongChunkNoSubType);
    auto* glissando = created ? dynamic_cast<CGlissChunkData*>(staff->FindLongChunkByID(id)) : nullptr;
    if (glissando != nullptr) {
        for (CNoteChunk* note : {this, partner}) {
            if (records)
                op->ExecuteAtom(new COpLongChunkAssociate(glissando, note));
            else
                COpLongChunkAssociate::DoIt(glissando, note);
        }
    }
    if (op != nullptr)
        op->FinishOperation();
    if (glissando != nullptr) {
        staff->CheckLongSymbols();
        staff->RecalculateLongSymbols();
    }
    return glissando;
}

void CNoteChunk::DeleteGlissando(CScoreOperator* op)
{
    if (m_pGlissOut != nullptr)
        m_pGlissOut->Remove(op, nullptr);
}

// ---------------------------------------------------------------------------
// Editing

bool CNoteChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (IsAccidentalZone(rect)) {
        ChangeAccidental(op, kAccidentalNone);
        return true;
    }
    const bool records = OperatorRecords(op);
    if (!records) {
        COpNoteDel::DoIt(this, nullptr);
        return true;
    }
    op->BeginOperation(kCaptionDeleteNotehead);
    if (m_pGlissOut != nullptr)
        m_pGlissOut->Remove(op, nullptr);
    if (m_pGlissIn != nullptr)
        m_pGlissIn->Remove(op, nullptr);
    // What a re-created note lacks comes back through these changes' inverses;
    // a note is made with no accidental and the plain head, so a note that
    // has those needs neither given back.
    {
        const CNoteChunk* outer = s_pLeaving;
        s_pLeaving = this;
        if (m_nAccidental != kAccidentalNone)
            SetParam(op, kNoteParamAccidental, kAccidentalNone);
        SetParam(op, kNoteParamBaseVelocity, 0);
        if (m_nHeadShape != 0)
            SetParam(op, kNoteParamHeadShape, 0);
        SetParam(op, kNoteParamPitchThisOnly, m_nPitch);
        s_pLeaving = outer;
    }
    // The ties go later-listed first, so that undo lists them as before.
    CTieChunkData* ties[2] = {m_pTieIn, m_pTieOut};
    if (ties[0] != nullptr && ties[1] != nullptr && ListIndex(ties[0]) < ListIndex(ties[1]))
        std::swap(ties[0], ties[1]);
    for (CTieChunkData* tie : ties)
        if (tie != nullptr)
            tie->Remove(op, nullptr);
    op->ExecuteAtom(new COpNoteDel(this));
    op->FinishOperation();
    return true;
}

void CNoteChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || IsAccidentalZone(rect))
        return;
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->Set((rect->m_nLeft + rect->m_nRight) / 2, ClampToInt(static_cast<long long>(m_nPitch) * kStepEx),
                kMoveVertical, this, kHandleNote);
    list.push_back(index);
}

void CNoteChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op)
{
    if (handle == nullptr || handle->GetSubIndex() != kHandleNote)
        return;
    const int pitch = y >> 8;
    const int oldPitch = m_nPitch;
    if (IsSelected()) {
        if (handle->m_pStaff != nullptr) {
            const int oldBand = oldPitch & kPitchBandMask;
            const int newBand = pitch & kPitchBandMask;
            int staffChange = 0;
            if (newBand != oldBand)
                staffChange = newBand == kPitchStaffBelow ? 1 : newBand == kPitchStaffAbove ? -1 : 0;
            handle->m_pStaff->MassPitchChange(op, (pitch & 0xFFFF) - (oldPitch & 0xFFFF), staffChange);
        }
        return;
    }
    SetPitch(op, pitch, false);
    if (CStemChunk* stem = GetStem()) {
        stem->Flip(op, oldPitch, pitch, false);
        stem->UpdateSlursPosition(op);
    }
    ScoreTwin().RecalculateNoteTwin(this);
    if (pitch != oldPitch)
        PlaySelf();
}

unsigned CNoteChunk::GetMainCommand(CStaffRect* rect)
{
    if (IsAccidentalZone(rect)) {
        switch (m_nAccidental & ~kAccidentalParenthesis) {
        case kAccidentalSharp:
            return kSharpCommand;
        case kAccidentalDoubleSharp:
            return kDoubleSharpCommand;
        case kAccidentalFlat:
            return kFlatCommand;
        case kAccidentalDoubleFlat:
            return kDoubleFlatCommand;
        case kAccidentalNatural:
            return kNaturalCommand;
        default:
            break;
        }
    }
    return m_pStem != nullptr ? m_pStem->GetMainCommand(nullptr) : 0;
}

unsigned CNoteChunk::GetSubCommand1(CStaffRect* rect)
{
    if (IsAccidentalZone(rect) && (m_nAccidental & kAccidentalParenthesis) != 0)
        return kParenthesisCommand;
    return m_pStem != nullptr ? m_pStem->GetSubCommand1(nullptr) : 0;
}

unsigned CNoteChunk::GetSubCommand2(CStaffRect* rect)
{
    if (IsAccidentalZone(rect))
        return 0;
    return m_pStem != nullptr ? m_pStem->GetSubCommand2(nullptr) : 0;
}

unsigned CNoteChunk::GetSubCommand3(CStaffRect* rect)
{
    if (IsAccidentalZone(rect))
        return 0;
    return m_pStem != nullptr ? m_pStem->GetSubCommand3(nullptr) : 0;
}

unsigned CNoteChunk::GetSubCommand4(CStaffRect* rect)
{
    if (IsAccidentalZone(rect) || m_nHeadShape < 0 || m_nHeadShape >= kHeadShapesWithCommands)
        return 0;
    return kHeadShapeCommandBase + static_cast<unsigned>(m_nHeadShape);
}

bool CNoteChunk::IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags)
{
    const bool accidentalZone = IsAccidentalZone(rect);
    if ((flags & 0x2) != 0)
        return accidentalZone;
    if ((mode & kModeInsert) != 0) {
        if (IsAccidentalCommand(command))
            return true;
        if (command == kGlissandoCommand)
            return CanInsertGlissando();
        if (command == kArpeggioCommand)
            return m_pStem == nullptr || m_pStem->GetVe() == nullptr || m_pStem->GetVe()->GetArpeggio() == nullptr;
        if (command == kTieCommand)
            return m_pTieOut == nullptr && FindTiePairCandidate() != nullptr;
    }
    if ((mode & kModeDelete) != 0) {
        if (command == 0 && accidentalZone)
            return true;
        if (command == kClusterCommand || IsAccidentalCommand(command))
            return true;
        if (command == kTieCommand)
            return m_pTieOut != nullptr;
        if (command == kGlissandoCommand)
            return m_pGlissOut != nullptr;
    }
    if ((mode & kModeSelectAll) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

CNoteBaseChunk* CNoteChunk::PasteCopyOfSelfToStemChunk(CStemChunk* stem, CScoreOperator* op,
                                                       CPasteAssociationsMap* associations,
                                                       const ClipboardData* clipboard)
{
    CMeasure* target = stem != nullptr ? stem->GetParentMeasure() : nullptr;
    if (target == nullptr)
        return nullptr;
    int pitch = m_nPitch;
    const int band = pitch & kPitchBandMask;
    const bool keepBand = (band == kPitchStaffAbove && target->GetUpMeasure(false) != nullptr) ||
                          (band == kPitchStaffBelow && target->GetDownMeasure(false) != nullptr);
    if (!keepBand)
        pitch = (pitch & ~kPitchBandMask) | kPitchOwnStaff;
    CNoteChunk* note = Create(op, stem, pitch);
    if (note == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), note});
    note->SetBaseVelocity(op, m_nBaseVelocity);
    note->SetNotehead(op, m_nHeadShape);
    note->ChangeAccidental(op, m_nAccidental);
    if (ClipboardData::KeepsWrittenPitch(clipboard))
        note->SetPitchFromMusicPitch(m_nMusicPitch, m_nMusicAccidental, op);
    return note;
}

// ---------------------------------------------------------------------------
// Score file

void CNoteChunk::PrepareLoadData()
{
    CNoteBaseChunk::PrepareLoadData();
    PendingIDs()[0].resize(1, 0);
    PendingIDs()[kLinkRow].resize(kLinks, 0);
}

void CNoteChunk::SetStemID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[0][0] = id;
}

uint32_t CNoteChunk::GetStemID_Load() const
{
    return !PendingIDs().empty() && !PendingIDs()[0].empty() ? PendingIDs()[0][0] : 0;
}

uint32_t CNoteChunk::GetTieID_Load(bool incoming) const
{
    return PendingIDs().size() > kLinkRow && PendingIDs()[kLinkRow].size() == kLinks
               ? PendingIDs()[kLinkRow][incoming ? 0 : 1]
               : 0;
}

uint32_t CNoteChunk::GetGlissandoID_Load(bool incoming) const
{
    return PendingIDs().size() > kLinkRow && PendingIDs()[kLinkRow].size() == kLinks
               ? PendingIDs()[kLinkRow][incoming ? 2 : 3]
               : 0;
}

void CNoteChunk::SetTieID(bool incoming, uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kLinkRow][incoming ? 0 : 1] = id;
}

void CNoteChunk::Load(CENFLoader& loader)
{
    CNoteBaseChunk::Load(loader);
    PrepareLoadData();
    PendingIDs()[0][0] = GetENFNumber<uint32_t>(loader);
    m_nPitch = GetENFNumber<int32_t>(loader);
    m_nAccidental = GetENFNumber<uint8_t>(loader);
    m_nMusicPitch = GetENFNumber<int8_t>(loader);
    m_nMusicAccidental = GetENFNumber<int8_t>(loader);
    if (loader.m_version >= kFirstVersionWithStoredMidiPitch)
        m_nStoredMidiPitch = GetENFNumber<int8_t>(loader);
    loader.LoadIDList(PendingIDs()[kLinkRow]);
    // Always four links; a list of another length is taken as far as it goes.
    PendingIDs()[kLinkRow].resize(kLinks, 0);
    m_nBaseVelocity = GetENFNumber<uint8_t>(loader);
    m_nHeadShape = GetENFNumber<uint8_t>(loader);
    m_recogRect.Load(loader);
}

void CNoteChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() <= kLinkRow)
        return;
    const uint32_t id = object->GetID();
    switch (object->GetType()) {
    case CTieChunkData::kType:
        // The tie links both sides when its record names this note too.
        break;
    case CGlissChunkData::kType:
        // The glissando links both sides when its record names this note too.
        break;
    case CStemChunk::kType:
        // The stem files its notes itself; only the stem that holds the
        // note is its stem.
        if (id == GetStemID_Load()) {
            auto* stem = static_cast<CStemChunk*>(object);
            if (stem->GetNotes().GetPosNum(this) != 0xFFFFFFFF)
                m_pStem = stem;
        }
        break;
    default:
        break;
    }
}

void CNoteChunk::Save(CENFSaver& saver, bool recomputeSpelling)
{
    StoreMidiPitchForSave(saver);
    if (recomputeSpelling)
        CalculateMusicPitch();
    CNoteBaseChunk::Save(saver, recomputeSpelling);
}

void CNoteChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CNoteBaseChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pStem != nullptr ? m_pStem->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nPitch);
    PutENFNumber<uint8_t>(saver, m_nAccidental);
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nMusicPitch));
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nMusicAccidental));
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(MidiPitchToStore()));
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(kLinks));
    for (const CScoreObject* link : {static_cast<const CScoreObject*>(m_pTieIn), static_cast<const CScoreObject*>(m_pTieOut),
                                     static_cast<const CScoreObject*>(m_pGlissIn),
                                     static_cast<const CScoreObject*>(m_pGlissOut)})
        PutENFNumber<uint32_t>(saver, link != nullptr ? link->GetID() : 0);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nBaseVelocity));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nHeadShape));
    m_recogRect.Save(saver);
}

} // namespace qn
