#include "Score/Operations/DurationChunkOperations.h"

#include "Score/Chunks/NoteChunkCast.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Staff.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <typeinfo>

namespace qn {

namespace {

constexpr int kJoinStemHeight = 4;
constexpr int kJoinRestBasePitch = 5;
constexpr int kJoinNoteParam = 8;
constexpr uint32_t kRestType = 0x72657374;  // 'rest'

CDurationChunk* DurationChunk(const CScoreAtomOperation& op)
{
    return dynamic_cast<CDurationChunk*>(op.GetChunkPtr(CScoreAtomOperation::kSubChunk));
}

CNoteBaseChunk* Note(const CScoreAtomOperation& op)
{
    return AsNoteBase(op.GetChunkPtr(CScoreAtomOperation::kSubSubChunk));
}

// The classes the stem insertion creates, by type code.
struct DurationChunkRow
{
    uint32_t type;
    CDurationChunk* (*create)(uint32_t id, ENF_DURATION value);
};

constexpr DurationChunkRow kDurationChunkRows[] = {
    {CStemChunk::kType, [](uint32_t id, ENF_DURATION value) -> CDurationChunk* { return new CStemChunk(id, value, 0); }},
    {CRestChunk::kType, [](uint32_t id, ENF_DURATION value) -> CDurationChunk* { return new CRestChunk(id, value, 0); }},
    {CTabulatureStemChunk::kType,
     [](uint32_t id, ENF_DURATION value) -> CDurationChunk* { return new CTabulatureStemChunk(id, value, 0); }},
};

} // namespace

// ---------------------------------------------------------------------------
// Note heads

COpNoteIns::COpNoteIns(CDurationChunk* stem, uint32_t noteId)
{
    SetDurationPath(stem);
    m_nIDs[kSubSubChunk] = noteId;
}

COperation* COpNoteIns::CreateInverted()
{
    auto* inverse = new COpNoteDel();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 3;
    inverse->m_pLockedInstrument = m_pLockedInstrument;
    return inverse;
}

bool COpNoteIns::Execute()
{
    if (!EnsurePointers())
        return false;
    CDurationChunk* stem = DurationChunk(*this);
    if (stem == nullptr)
        return false;
    DoIt(stem, m_nIDs[kSubSubChunk], &m_pLockedInstrument);
    // The note made again plays what it played before it went: the pitch
    // its clef gives, set back by the later steps, or else its twin's; a
    // note without a twin keeps the pitch it had stored.
    if (m_nTwinPitch >= 0)
        if (auto* note = dynamic_cast<CNoteBaseChunk*>(stem->FindSubChunkByID(m_nIDs[kSubSubChunk]))) {
            if (ScoreTwin().TwinPitch(note) >= 0)
                ScoreTwin().RestoreTwinPitch(note, m_nTwinPitch);
            else
                note->SetParamDirect(kNoteParamTwinPitch, m_nTwinPitch);
        }
    return true;
}

bool COpNoteIns::DoIt(CDurationChunk* stem, uint32_t noteId, CMidiInstrument** locked)
{
    if (stem == nullptr)
        return false;
    if (locked != nullptr)
        *locked = nullptr;
    return stem->CreateNote(noteId) != nullptr;
}

CNoteBaseChunk* COpNoteIns::CreateNew(CScoreOperator* op, CDurationChunk* stem)
{
    if (stem == nullptr || op == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpNoteIns(stem, id));
    else
        DoIt(stem, id, nullptr);
    return dynamic_cast<CNoteBaseChunk*>(stem->FindSubChunkByID(id));
}

COpNoteDel::COpNoteDel(CNoteBaseChunk* note)
{
    SetNotePath(note);
}

COperation* COpNoteDel::CreateInverted()
{
    auto* inverse = new COpNoteIns();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 2;
    inverse->m_nTwinPitch = m_nTwinPitch;
    return inverse;
}

bool COpNoteDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CNoteBaseChunk* note = Note(*this);
    if (note == nullptr)
        return false;
    // What the note plays: its twin's pitch, or, when the twin has gone
    // (a reconversion lets go of it first, after storing its pitch), the
    // pitch the note kept (the one it plays where its clef tells none).
    const int twinPitch = ScoreTwin().TwinPitch(note);
    m_nTwinPitch = twinPitch >= 0 ? twinPitch : note->GetParamValue(kNoteParamTwinPitch);
    DoIt(note, m_pLockedInstrument);
    m_pLockedInstrument = nullptr;
    RemovePointers();
    return true;
}

bool COpNoteDel::DoIt(CNoteBaseChunk* note, CMidiInstrument*)
{
    if (note == nullptr)
        return false;
    note->RemoveSelf();
    return true;
}

COpNoteParam::COpNoteParam()
{
    m_nJoinKind = kJoinNoteParam;
}

COpNoteParam::COpNoteParam(CNoteBaseChunk* note, ParamType param, int value) : COpNoteParam()
{
    SetNotePath(note);
    m_nParam = param;
    m_nNewValue = value;
    if (note != nullptr)
        m_nOldValue = note->GetParamValue(param);
}

COperation* COpNoteParam::CreateInverted()
{
    auto* inverse = new COpNoteParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpNoteParam::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(Note(*this), m_nParam, m_nNewValue);
}

bool COpNoteParam::DoIt(CNoteBaseChunk* note, ParamType param, int value)
{
    if (note == nullptr)
        return false;
    note->SetParamDirect(param, value);
    return true;
}

bool COpNoteParam::IsJoinableWith(COperation* newer)
{
    auto* change = newer != nullptr && typeid(*newer) == typeid(COpNoteParam) ? static_cast<COpNoteParam*>(newer)
                                                                              : dynamic_cast<COpNoteParam*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nParam == m_nParam &&
           change->m_nOldValue == m_nNewValue;
}

bool COpNoteParam::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpNoteParam*>(newer);
    if (change == nullptr)
        return false;
    m_nNewValue = change->m_nNewValue;
    delete change;
    return true;
}

COpNoteHeadChgStem::COpNoteHeadChgStem(CNoteBaseChunk* note, CDurationChunk* target)
{
    SetNotePath(note);
    CVerticalEventChunk* event = target != nullptr ? target->GetVe() : nullptr;
    SetMeasure(event != nullptr ? event->GetMeasure() : nullptr, m_nTargetIDs, m_pTargetPointers);
    m_nTargetIDs[kChunk] = event != nullptr ? event->GetID() : 0;
    m_pTargetPointers[kChunk] = event;
    m_nTargetIDs[kSubChunk] = target != nullptr ? target->GetID() : 0;
    m_pTargetPointers[kSubChunk] = target;
}

COperation* COpNoteHeadChgStem::CreateInverted()
{
    auto* inverse = new COpNoteHeadChgStem();
    CopyPathTo(*inverse);
    // The note goes back: the stem paths change places, its id stays.
    for (int level = kPart; level <= kSubChunk; ++level) {
        inverse->m_nIDs[static_cast<std::size_t>(level)] = m_nTargetIDs[static_cast<std::size_t>(level)];
        inverse->m_nTargetIDs[static_cast<std::size_t>(level)] = m_nIDs[static_cast<std::size_t>(level)];
    }
    inverse->m_nTargetIDs[kSubSubChunk] = 0;
    return inverse;
}

bool COpNoteHeadChgStem::Execute()
{
    if (!EnsurePointers())
        return false;
    if (!FindPointers(m_pScore, m_nTargetIDs, m_pTargetPointers))
        return false;
    auto* target = dynamic_cast<CDurationChunk*>(static_cast<CChunk*>(m_pTargetPointers[kSubChunk]));
    CNoteBaseChunk* note = Note(*this);
    if (note == nullptr || target == nullptr)
        return false;
    DoIt(note, target);
    InvalidatePointers();
    return true;
}

bool COpNoteHeadChgStem::DoIt(CNoteBaseChunk* note, CDurationChunk* target)
{
    if (note == nullptr || target == nullptr)
        return false;
    CVerticalEventChunk* source = nullptr;
    if (CDurationChunk* present = note->GetParent()) {
        if (present == target)
            return true;
        source = present->GetVe();
        present->RemoveNote(note);
        note->SetParent(nullptr);
    }
    note->InsertSelf(target);
    // The spanning symbols over the new stem (a slur of its voice) and its
    // chord's arpeggio take the note, as those over the old one let it go
    // (the same gathering again, now with the note on its new stem).
    ScoreTwin().ConvertNoteLeftStem(target);
    // The accidental in force at a place follows the order of the event's
    // notes, which the move changes: both events are spelled again.
    CVerticalEventChunk* reached = target->GetVe();
    for (CVerticalEventChunk* event : {source, reached != source ? reached : nullptr})
        if (event != nullptr && event->GetMeasure() != nullptr)
            event->OnChangeAccidentalPitch();
    return true;
}

// ---------------------------------------------------------------------------
// Stems and rests

COpStemIns::COpStemIns(CVerticalEventChunk* event, int voice, uint32_t type, ENF_DURATION value, uint32_t id)
    : m_nVoice(voice), m_nValue(value), m_nType(type)
{
    SetChunkPath(event);
    m_nIDs[kSubChunk] = id;
}

COperation* COpStemIns::CreateInverted()
{
    auto* inverse = new COpStemDel();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 2;
    inverse->m_nVoice = m_nVoice;
    inverse->m_nValue = m_nValue;
    inverse->m_nType = m_nType;
    return inverse;
}

bool COpStemIns::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* event = dynamic_cast<CVerticalEventChunk*>(GetChunkPtr(kChunk));
    if (event == nullptr)
        return false;
    return DoIt(event, m_nVoice, m_nType, m_nValue, m_nIDs[kSubChunk]);
}

bool COpStemIns::DoIt(CVerticalEventChunk* event, int& voice, uint32_t type, ENF_DURATION value, uint32_t id)
{
    if (event == nullptr)
        return false;
    for (const DurationChunkRow& row : kDurationChunkRows) {
        if (row.type != type)
            continue;
        CDurationChunk* chunk = row.create(id, value);
        chunk->SetVoice(voice);
        if (!chunk->InsertSelfToVE(event)) {
            // The event had no room: nothing belongs to anybody.
            delete chunk;
            return false;
        }
        if (CChunk* found = event->FindSubChunkByID(id))
            voice = found->GetVoice();
        // The spanning symbols over the event that gather the chunks of its
        // voice (a tuplet its rest stood in before its deletion) take it.
        ScoreTwin().ReassociateSpanningSymbols(event->GetMeasure());
        return true;
    }
    return false;
}

CDurationChunk* COpStemIns::CreateInVoice(CScoreOperator* op, CVerticalEventChunk* event, int voice, uint32_t type,
                                          ENF_DURATION value)
{
    if (event == nullptr)
        return nullptr;
    if (voice >= 0 && voice < CVerticalEventChunk::kVoices) {
        if (CDurationChunk* present = event->GetVoiceChunk(voice)) {
            if (present->GetType() != kRestType)
                return present;
            present->Remove(op, nullptr);
            if (event->GetVoiceChunk(voice) != nullptr)
                return event->GetVoiceChunk(voice);
        }
    }
    uint32_t id = 0;
    if (op != nullptr) {
        id = op->GetNewID();
    } else {
        CStaff* staff = event->GetMeasure() != nullptr ? event->GetMeasure()->GetStaff() : nullptr;
        CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
        if (generator == nullptr)
            return nullptr;
        id = generator->GetNewID();
    }
    if (OperatorRecords(op)) {
        if (!op->ExecuteAtom(new COpStemIns(event, voice, type, value, id)))
            return nullptr;
    } else if (!DoIt(event, voice, type, value, id)) {
        return nullptr;
    }
    return dynamic_cast<CDurationChunk*>(event->FindSubChunkByID(id));
}

COpStemDel::COpStemDel(CDurationChunk* chunk)
{
    SetDurationPath(chunk);
    if (chunk != nullptr) {
        m_nVoice = chunk->GetVoice();
        m_nValue = chunk->GetDuration();
        m_nType = chunk->GetType();
    }
}

COperation* COpStemDel::CreateInverted()
{
    auto* inverse = new COpStemIns();
    CopyPathTo(*inverse);
    inverse->m_nChunkDepth = 1;
    inverse->m_nVoice = m_nVoice;
    inverse->m_nValue = m_nValue;
    inverse->m_nType = m_nType;
    return inverse;
}

bool COpStemDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CDurationChunk* chunk = DurationChunk(*this);
    if (chunk == nullptr)
        return false;
    DoIt(chunk);
    RemovePointers();
    return true;
}

void COpStemDel::Delete(CScoreOperator* op, CDurationChunk* chunk)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStemDel(chunk));
    else
        DoIt(chunk);
}

bool COpStemDel::DoIt(CDurationChunk* chunk)
{
    if (chunk == nullptr)
        return false;
    chunk->RemoveSelf(true);
    return true;
}

COpStemHeight::COpStemHeight()
{
    m_nJoinKind = kJoinStemHeight;
}

COpStemHeight::COpStemHeight(CStemChunk* stem, int height) : COpStemHeight()
{
    SetDurationPath(stem);
    m_nNewHeight = height;
    if (stem != nullptr)
        m_nOldHeight = stem->GetRawStemHeight();
}

COperation* COpStemHeight::CreateInverted()
{
    auto* inverse = new COpStemHeight();
    CopyPathTo(*inverse);
    inverse->m_nNewHeight = m_nOldHeight;
    inverse->m_nOldHeight = m_nNewHeight;
    return inverse;
}

bool COpStemHeight::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CStemChunk*>(DurationChunk(*this)), m_nNewHeight);
}

bool COpStemHeight::DoIt(CStemChunk* stem, int height)
{
    if (stem == nullptr)
        return false;
    stem->SetStemHeightDirect(height);
    stem->ManageNoteSides();
    return true;
}

bool COpStemHeight::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpStemHeight*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nOldHeight == m_nNewHeight;
}

bool COpStemHeight::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpStemHeight*>(newer);
    if (change == nullptr)
        return false;
    m_nNewHeight = change->m_nNewHeight;
    delete change;
    return true;
}

COpStemParamChg::COpStemParamChg(CDurationChunk* chunk, StemParamType param, int value)
    : m_nNewValue(value), m_nParam(param)
{
    SetDurationPath(chunk);
    if (chunk != nullptr)
        m_nOldValue = chunk->GetParam(param);
}

COperation* COpStemParamChg::CreateInverted()
{
    auto* inverse = new COpStemParamChg();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpStemParamChg::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(DurationChunk(*this), m_nParam, m_nNewValue);
}

bool COpStemParamChg::DoIt(CDurationChunk* chunk, StemParamType param, int value)
{
    if (chunk == nullptr)
        return false;
    chunk->SetParamDirect(param, value);
    return true;
}

COpStemArticulationChg::COpStemArticulationChg(CStemChunk* stem, const CStemArticulation& set) : m_newSet(set)
{
    SetDurationPath(stem);
    if (stem != nullptr)
        m_oldSet = stem->GetArticulation();
}

COperation* COpStemArticulationChg::CreateInverted()
{
    auto* inverse = new COpStemArticulationChg();
    CopyPathTo(*inverse);
    inverse->m_newSet = m_oldSet;
    inverse->m_oldSet = m_newSet;
    return inverse;
}

bool COpStemArticulationChg::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* stem = dynamic_cast<CStemChunk*>(DurationChunk(*this));
    if (stem == nullptr)
        return false;
    stem->SetArticulationDirect(m_newSet);
    return true;
}

COpDurationChunkChangeVe::COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* target, int voice)
    : m_nNewVoice(voice)
{
    SetDurationPath(chunk);
    if (chunk != nullptr) {
        m_nOldVoice = chunk->GetVoice();
        m_nOldPriority = chunk->GetDrawPriority();
    }
    SetMeasure(target != nullptr ? target->GetMeasure() : nullptr, m_nTargetIDs, m_pTargetPointers);
    m_nTargetIDs[kChunk] = target != nullptr ? target->GetID() : 0;
    m_pTargetPointers[kChunk] = target;
}

COperation* COpDurationChunkChangeVe::CreateInverted()
{
    auto* inverse = new COpDurationChunkChangeVe();
    CopyPathTo(*inverse);
    // The chunk goes back: the event paths change places, its id stays.
    for (int level = kPart; level <= kChunk; ++level) {
        inverse->m_nIDs[static_cast<std::size_t>(level)] = m_nTargetIDs[static_cast<std::size_t>(level)];
        inverse->m_nTargetIDs[static_cast<std::size_t>(level)] = m_nIDs[static_cast<std::size_t>(level)];
    }
    inverse->m_nNewVoice = m_nOldVoice;
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nOldPriority = m_nOldPriority;
    inverse->m_bRestorePriority = true;
    return inverse;
}

bool COpDurationChunkChangeVe::Execute()
{
    if (!EnsurePointers())
        return false;
    const int depth = m_nChunkDepth;
    // The target path ends at the event.
    m_nChunkDepth = 1;
    const bool found = FindPointers(m_pScore, m_nTargetIDs, m_pTargetPointers);
    m_nChunkDepth = depth;
    if (!found)
        return false;
    CDurationChunk* chunk = DurationChunk(*this);
    auto* target = dynamic_cast<CVerticalEventChunk*>(static_cast<CChunk*>(m_pTargetPointers[kChunk]));
    if (chunk == nullptr || target == nullptr)
        return false;
    const bool moved = DoIt(chunk, target, m_nNewVoice);
    if (moved && m_bRestorePriority && m_nOldPriority >= 0)
        chunk->SetDrawPriorityDirect(m_nOldPriority);
    InvalidatePointers();
    return moved;
}

bool COpDurationChunkChangeVe::DoIt(CDurationChunk* chunk, CVerticalEventChunk* target, int voice)
{
    if (chunk == nullptr || target == nullptr)
        return false;
    CVerticalEventChunk* source = chunk->GetVe();
    const int oldVoice = chunk->GetVoice();
    if (source == target)
        return true;
    chunk->RemoveSelf(false);
    chunk->SetVoice(voice);
    if (chunk->InsertSelfToVE(target)) {
        // The symbols over the measures that gather stems (hairpins, trills,
        // slurs) gather them again, and play over the chunk where it is now.
        // The arpeggios of both events hold the chords' notes as they are
        // now (stems brought back under an arpeggio spread with it again).
        for (const CVerticalEventChunk* event : {source, target}) {
            if (CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr)
                if (CStaff* staff = measure->GetStaff())
                    staff->RegenerateMidiForLongSymbolsAt(measure);
            ScoreTwin().ReassociateArpeggio(event);
        }
        // The notes are spelled under the clef and accidentals in force at
        // their new place (a stem joined across a clef reads in the other).
        for (CVerticalEventChunk* event : {source, target})
            if (event != nullptr && event->GetMeasure() != nullptr)
                event->OnChangeAccidentalPitch();
        return true;
    }
    // The target refused it: the chunk goes back where it was, not lost.
    if (source != nullptr) {
        chunk->SetVoice(oldVoice);
        chunk->InsertSelfToVE(source);
    }
    return false;
}

COpDurationChunkPermanentVoice::COpDurationChunkPermanentVoice(CDurationChunk* chunk, int voice) : m_nNewVoice(voice)
{
    SetDurationPath(chunk);
    if (chunk != nullptr)
        m_nOldVoice = chunk->GetPermanentVoice();
}

COperation* COpDurationChunkPermanentVoice::CreateInverted()
{
    auto* inverse = new COpDurationChunkPermanentVoice();
    CopyPathTo(*inverse);
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nNewVoice = m_nOldVoice;
    return inverse;
}

bool COpDurationChunkPermanentVoice::Execute()
{
    if (!EnsurePointers())
        return false;
    CDurationChunk* chunk = DurationChunk(*this);
    if (chunk == nullptr)
        return false;
    chunk->SetPermanentVoice(m_nNewVoice);
    return true;
}

COpDurationChunkVoice::COpDurationChunkVoice(CDurationChunk* chunk, int voice) : m_nNewVoice(voice)
{
    SetDurationPath(chunk);
    if (chunk == nullptr)
        return;
    m_nOldVoice = chunk->GetVoice();
    m_nOldPriority = chunk->GetDrawPriority();
    const CVerticalEventChunk* event = chunk->GetVe();
    const CDurationChunk* other = event != nullptr && voice >= 0 && voice < CVerticalEventChunk::kVoices
                                      ? event->GetVoiceChunk(voice)
                                      : nullptr;
    if (other != nullptr && other != chunk)
        m_nOldOtherPriority = other->GetDrawPriority();
}

COperation* COpDurationChunkVoice::CreateInverted()
{
    auto* inverse = new COpDurationChunkVoice();
    CopyPathTo(*inverse);
    inverse->m_nOldVoice = m_nNewVoice;
    inverse->m_nNewVoice = m_nOldVoice;
    inverse->m_nOldPriority = m_nOldPriority;
    inverse->m_nOldOtherPriority = m_nOldOtherPriority;
    inverse->m_bRestorePriorities = true;
    return inverse;
}

bool COpDurationChunkVoice::Execute()
{
    if (!EnsurePointers())
        return false;
    CDurationChunk* chunk = DurationChunk(*this);
    if (!DoIt(chunk, m_nNewVoice))
        return false;
    if (m_bRestorePriorities) {
        // The chunk is back in its slot, the other one in the slot it had
        // taken.
        if (m_nOldPriority >= 0)
            chunk->SetDrawPriorityDirect(m_nOldPriority);
        CDurationChunk* other = chunk->GetVe() != nullptr && m_nOldVoice >= 0 &&
                                        m_nOldVoice < CVerticalEventChunk::kVoices
                                    ? chunk->GetVe()->GetVoiceChunk(m_nOldVoice)
                                    : nullptr;
        if (other != nullptr && other != chunk && m_nOldOtherPriority >= 0)
            other->SetDrawPriorityDirect(m_nOldOtherPriority);
    }
    return true;
}

bool COpDurationChunkVoice::DoIt(CDurationChunk* chunk, int voice)
{
    if (chunk == nullptr || chunk->GetVe() == nullptr)
        return false;
    return chunk->GetVe()->ChangeStemVoice(chunk, voice, chunk->GetVoice());
}

// ---------------------------------------------------------------------------
// Rests and lyrics

COpRestBasePitch::COpRestBasePitch()
{
    m_nJoinKind = kJoinRestBasePitch;
}

COpRestBasePitch::COpRestBasePitch(CRestChunk* rest, int pitch) : COpRestBasePitch()
{
    SetDurationPath(rest);
    m_nNewPitch = pitch;
    if (rest != nullptr)
        m_nOldPitch = rest->GetBasePitch();
}

COperation* COpRestBasePitch::CreateInverted()
{
    auto* inverse = new COpRestBasePitch();
    CopyPathTo(*inverse);
    inverse->m_nNewPitch = m_nOldPitch;
    inverse->m_nOldPitch = m_nNewPitch;
    return inverse;
}

bool COpRestBasePitch::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CRestChunk*>(DurationChunk(*this)), m_nNewPitch);
}

bool COpRestBasePitch::DoIt(CRestChunk* rest, int pitch)
{
    if (rest == nullptr)
        return false;
    rest->SetBasePitchDirect(pitch);
    return true;
}

bool COpRestBasePitch::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpRestBasePitch*>(newer);
    return change != nullptr && IsTheSameKind(change) && change->m_nOldPitch == m_nNewPitch;
}

bool COpRestBasePitch::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpRestBasePitch*>(newer);
    if (change == nullptr)
        return false;
    m_nNewPitch = change->m_nNewPitch;
    delete change;
    return true;
}

COpVeLyric::COpVeLyric(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable)
    : m_newSyllable(syllable), m_nLine(line)
{
    SetChunkPath(event);
    if (event != nullptr)
        m_oldSyllable = event->GetLyric(line);
}

COperation* COpVeLyric::CreateInverted()
{
    auto* inverse = new COpVeLyric();
    CopyPathTo(*inverse);
    inverse->m_nLine = m_nLine;
    inverse->m_newSyllable = m_oldSyllable;
    inverse->m_oldSyllable = m_newSyllable;
    return inverse;
}

bool COpVeLyric::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(dynamic_cast<CVerticalEventChunk*>(GetChunkPtr(kChunk)), m_nLine, m_newSyllable);
}

bool COpVeLyric::DoIt(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable)
{
    // A line the event cannot keep changes nothing.
    if (event == nullptr || line < 0 || line >= CLyricSyllabe::kMaxLines)
        return false;
    event->SetLyricLineDirect(syllable, line);
    return true;
}

} // namespace qn
