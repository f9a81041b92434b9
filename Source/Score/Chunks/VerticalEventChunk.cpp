#include "Score/Chunks/VerticalEventChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/TabulatureVEOrganizer.h"
#include "Score/Pagging/VerticalEventOrganizer.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Spanning/TempoChunkData.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <array>
#include <climits>

namespace qn {

namespace {

constexpr uint32_t kRestType = 0x72657374;       // 'rest'
constexpr uint32_t kTabStemType = 0x7473746D;    // 'tstm'
constexpr uint32_t kArpeggioType = 0x61727067;   // 'arpg'
constexpr std::size_t kArpeggioSlot = 4;
constexpr std::size_t kSlotIDs = 5;

bool IsDurationType(uint32_t type)
{
    return type == CStemChunk::kType || type == kRestType || type == kTabStemType;
}

} // namespace

CClefChunk gVirtualClef(0);

// ---------------------------------------------------------------------------
// CVeBaseChunk

CVeBaseChunk::CVeBaseChunk(uint32_t id, uint32_t type) : CMeasureChunk(id, type) {}

CVeBaseChunk::~CVeBaseChunk()
{
    if (m_pClef != nullptr)
        m_pClef->RemoveVerticalEvent(this);
}

void CVeBaseChunk::SetClef(CClefChunk* clef)
{
    // Every set-up gives every event its clef again: mostly the same one.
    if (clef == m_pClef)
        return;
    if (m_pClef != nullptr)
        m_pClef->RemoveVerticalEvent(this);
    m_pClef = clef;
    if (clef != nullptr)
        clef->AddVerticalEvent(this);
}

CClefChunk* CVeBaseChunk::GetClef() const
{
    if (m_pClef != nullptr)
        return m_pClef;
    if (CMeasure* measure = GetMeasure())
        if (CClefChunk* clef = measure->GetBeginingClef())
            return clef;
    return &gVirtualClef;
}

// ---------------------------------------------------------------------------
// CVerticalEventChunk: life

CVerticalEventChunk::CVerticalEventChunk(uint32_t id) : CVeBaseChunk(id, kType) {}

void CVerticalEventChunk::OnMeasureChanged()
{
    for (const CDurationChunk* stem : m_voices)
        if (stem != nullptr)
            stem->NoteSpansChanged();
}

CVerticalEventChunk::~CVerticalEventChunk()
{
    // The tempo lines over the event let it go first.
    while (!m_tempoLines.empty())
        DeassociateTempoSymbol(m_tempoLines.front());
    for (CDurationChunk*& slot : m_voices) {
        CDurationChunk* chunk = slot;
        slot = nullptr;
        if (chunk == nullptr)
            continue;
        chunk->SetVeDirect(nullptr);
        delete chunk;
    }
    delete m_pArpeggio;
    m_pArpeggio = nullptr;
    if (m_pDyna != nullptr)
        m_pDyna->RemoveVerticalEvent(this);
    // The visiting events stay in their measures without an owner.
    for (CVisitingVe* visiting : {m_pVisitingUp, m_pVisitingDown})
        if (visiting != nullptr)
            visiting->ForgetOwner();
    m_pVisitingUp = nullptr;
    m_pVisitingDown = nullptr;
}

CVerticalEventChunk* CVerticalEventChunk::Create(CScoreOperator* op, CMeasure* measure, int position)
{
    if (measure == nullptr)
        return nullptr;
    const uint32_t id = op != nullptr ? op->GetNewID() : 0;
    if (id == 0)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkIns(measure, kType, position, id, 0));
    else
        COpMeasureChunkIns::DoIt(kType, id, measure, position, 0);
    return dynamic_cast<CVerticalEventChunk*>(measure->FindChunkByID(id));
}

// ---------------------------------------------------------------------------
// Voice slots

CDurationChunk* CVerticalEventChunk::GetVoiceChunk(int voice) const
{
    return voice >= 0 && voice < kVoices ? m_voices[static_cast<std::size_t>(voice)] : nullptr;
}

int CVerticalEventChunk::FindFreeVoice() const
{
    for (int voice = 0; voice < kVoices; ++voice)
        if (m_voices[static_cast<std::size_t>(voice)] == nullptr)
            return voice;
    return -1;
}

bool CVerticalEventChunk::CanAddVoice(int voice) const
{
    return voice >= 0 && voice < kVoices && m_voices[static_cast<std::size_t>(voice)] == nullptr;
}

int CVerticalEventChunk::FindStem(const CDurationChunk* chunk) const
{
    if (chunk == nullptr)
        return -1;
    for (int voice = 0; voice < kVoices; ++voice)
        if (m_voices[static_cast<std::size_t>(voice)] == chunk)
            return voice;
    return -1;
}

bool CVerticalEventChunk::HasStems() const
{
    return std::any_of(m_voices.begin(), m_voices.end(), [](const CDurationChunk* chunk) { return chunk != nullptr; });
}

int CVerticalEventChunk::GetVoicesCount(bool stemsOnly) const
{
    int count = 0;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && (!stemsOnly || chunk->GetType() == CStemChunk::kType))
            ++count;
    return count;
}

CDurationChunk* CVerticalEventChunk::GetNextStem(const CDurationChunk* chunk) const
{
    int voice = 0;
    if (chunk != nullptr) {
        voice = FindStem(chunk);
        if (voice < 0)
            return nullptr;
        ++voice;
    }
    for (; voice < kVoices; ++voice)
        if (CDurationChunk* next = m_voices[static_cast<std::size_t>(voice)])
            return next;
    return nullptr;
}

bool CVerticalEventChunk::InsertStem(CDurationChunk* chunk, int& voice)
{
    if (chunk == nullptr)
        return false;
    if (chunk->GetVe() != this) {
        // The chunk sets its link first and comes back here, asking for the
        // slot it holds as its voice.
        const int previous = chunk->GetVoice();
        chunk->SetVoiceDirect(voice);
        if (!chunk->InsertSelfToVE(this)) {
            chunk->SetVoiceDirect(previous);
            return false;
        }
        voice = chunk->GetVoice();
        return true;
    }
    if (FindStem(chunk) >= 0)
        return false;
    int slot = voice;
    if (slot == -1) {
        slot = FindFreeVoice();
        if (slot == -1)
            return false;
    }
    if (!CanAddVoice(slot))
        return false;
    voice = slot;
    m_voices[static_cast<std::size_t>(slot)] = chunk;
    chunk->SetVoice(slot);
    ManageStemPositions();
    if (CMeasure* measure = GetMeasure())
        if (CSystem* system = measure->GetSystem())
            system->SetupTimePositions();
    return true;
}

void CVerticalEventChunk::RemoveStem(CDurationChunk* chunk)
{
    const int voice = FindStem(chunk);
    if (voice < 0)
        return;
    m_voices[static_cast<std::size_t>(voice)] = nullptr;
    ManageStemPositions();
    if (CMeasure* measure = GetMeasure())
        if (CSystem* system = measure->GetSystem())
            system->SetupTimePositions();
}

void CVerticalEventChunk::ForgetStem(const CDurationChunk* chunk)
{
    for (CDurationChunk*& slot : m_voices)
        if (slot == chunk)
            slot = nullptr;
}

void CVerticalEventChunk::CompressStems()
{
    std::array<CDurationChunk*, kVoices> packed{};
    std::size_t next = 0;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            packed[next++] = chunk;
    m_voices = packed;
}

bool CVerticalEventChunk::ChangeStemVoice(CDurationChunk* chunk, int to, int from)
{
    if (to < 0 || to >= kVoices)
        return false;
    // The chunk's own slot is where it comes from, whatever the caller says.
    const int present = FindStem(chunk);
    if (present < 0)
        return false;
    if (present != from)
        from = present;
    CDurationChunk* other = m_voices[static_cast<std::size_t>(to)];
    if (other != nullptr && other != chunk) {
        m_voices[static_cast<std::size_t>(from)] = other;
        other->SetVoice(from);
    } else {
        m_voices[static_cast<std::size_t>(from)] = nullptr;
    }
    m_voices[static_cast<std::size_t>(to)] = chunk;
    chunk->SetVoice(to);
    // Equal draw priorities are placed in slot order.
    ManageStemPositions();
    if (CMeasure* measure = GetMeasure()) {
        if (CSystem* system = measure->GetSystem())
            system->SetupTimePositions();
        // The symbols over the measure that gather the stems of one voice
        // (trills, slurs, tuplets) gather them again.
        if (CStaff* staff = measure->GetStaff())
            staff->RegenerateMidiForLongSymbolsAt(measure);
    }
    if (to != from)
        OnSlotOrderChanged();
    return true;
}

bool CVerticalEventChunk::ReorderVoices(const int* permutation)
{
    if (permutation == nullptr)
        return false;
    std::array<bool, kVoices> used{};
    for (int i = 0; i < kVoices; ++i) {
        const int from = permutation[i];
        if (from < 0 || from >= kVoices || used[static_cast<std::size_t>(from)])
            return false;
        used[static_cast<std::size_t>(from)] = true;
    }
    const std::array<CDurationChunk*, kVoices> old = m_voices;
    for (int i = 0; i < kVoices; ++i) {
        CDurationChunk* chunk = old[static_cast<std::size_t>(permutation[i])];
        m_voices[static_cast<std::size_t>(i)] = chunk;
        if (chunk != nullptr)
            chunk->SetVoice(i);
    }
    ManageStemPositions();
    if (CMeasure* measure = GetMeasure()) {
        if (CSystem* system = measure->GetSystem())
            system->SetupTimePositions();
        // A spanning symbol of one voice (a crescendo, a tuplet) takes the
        // stems of its voice again: a stem that moved to another voice
        // leaves it and the one that came into its voice joins it, the same
        // whether the reorder is made, undone or redone.
        if (m_voices != old)
            ScoreTwin().ReassociateSpanningSymbols(measure);
    }
    if (m_voices != old)
        OnSlotOrderChanged();
    return true;
}

void CVerticalEventChunk::OnSlotOrderChanged()
{
    // The accidentals of the event run in slot order: of two voices with
    // different accidentals on one line the later slot's is in force after
    // the event, so the spelling of its notes and of the measure after it
    // is set up again in the new order.
    if (CMeasure* measure = GetMeasure())
        if (CSystem* system = measure->GetSystem())
            system->NoteWalkInputChange();
    OnChangeAccidentalPitch();
}

int CVerticalEventChunk::GetVoiceDrawingOrder(int order[kVoices]) const
{
    int count = 0;
    for (int voice = 0; voice < kVoices; ++voice)
        if (m_voices[static_cast<std::size_t>(voice)] != nullptr)
            order[count++] = voice;
    // An exchange sort that swaps only on a strictly smaller priority.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (m_voices[static_cast<std::size_t>(order[j])]->GetDrawPriority() <
                m_voices[static_cast<std::size_t>(order[i])]->GetDrawPriority())
                std::swap(order[i], order[j]);
    return count;
}

CDurationChunk* CVerticalEventChunk::GetStemByDrawPriority(int priority) const
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetDrawPriority() == priority)
            return chunk;
    return nullptr;
}

thread_local long CVerticalEventChunk::s_nArrangementsRun = 0;

void CVerticalEventChunk::ManageStemPositions()
{
    ++m_nArrangements;
    ++s_nArrangementsRun;
    CVerticalEventOrganizer(this).Organize();
}

// ---------------------------------------------------------------------------
// Links

void CVerticalEventChunk::SetDyna(CDynaSymbolChunk* dyna)
{
    // Every set-up gives every event its mark again: mostly the same one.
    if (dyna == m_pDyna)
        return;
    if (m_pDyna != nullptr)
        m_pDyna->RemoveVerticalEvent(this);
    m_pDyna = dyna;
    if (dyna != nullptr)
        dyna->AddVerticalEvent(this);
    // The notes play at the new loudness (also when the mark in force goes
    // with its chunk and no set-up of the measure follows).
    if (CMeasure* measure = GetMeasure())
        ScoreTwin().MarkMeasure(measure, false);
}

CClefChunk* CVerticalEventChunk::GetClef(int band) const
{
    // A neighbouring band is asked of its visiting event, made on demand.
    if (CVisitingVe* visiting = const_cast<CVerticalEventChunk*>(this)->GetVisitingVe(band))
        return visiting->GetClef();
    return GetClef();
}

const CAccidentalModifiers& CVerticalEventChunk::GetAccidentalModifiers(int band) const
{
    if (CVisitingVe* visiting = const_cast<CVerticalEventChunk*>(this)->GetVisitingVe(band))
        return visiting->GetAccidentalModifiersAfter();
    return GetAccidentalModifiersAfter();
}

void CVerticalEventChunk::ManageTabulaturePositions(CScoreOperator* op)
{
    ++m_nArrangements;
    CTabulatureVEOrganizer().Organize(op, this, -1);
    OnChangeAccidentalPitch();
}

void CVerticalEventChunk::OnChangeAccidentalPitch()
{
    if (CMeasure* measure = GetMeasure())
        measure->SetupClefAndSignaturesinVEs();
    // The staves where notes of the event are drawn follow.
    for (CVisitingVe* visiting : {m_pVisitingDown, m_pVisitingUp})
        if (visiting != nullptr && visiting->GetMeasure() != nullptr)
            visiting->GetMeasure()->SetupClefAndSignaturesinVEs();
}

void CVerticalEventChunk::ResetGraceDurationData()
{
    m_nAppoggiaturaShift = 0;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->SetGraceShare(0);
}

CLyricSyllabe CVerticalEventChunk::GetLyric(int line) const
{
    return line >= 0 && line < GetNumLyricLines() ? m_lyrics[static_cast<std::size_t>(line)] : CLyricSyllabe();
}

// ---------------------------------------------------------------------------
// Queries over the voices

int CVerticalEventChunk::GetNumberNotes() const
{
    int count = 0;
    for (const CDurationChunk* chunk : m_voices)
        for (const CNoteBaseChunk* note = chunk != nullptr ? chunk->GetFirstNote() : nullptr; note != nullptr;
             note = chunk->GetNextNote(note))
            ++count;
    return count;
}

int CVerticalEventChunk::GetVelocity() const
{
    long long sum = 0;
    int count = 0;
    for (const CDurationChunk* chunk : m_voices)
        for (const CNoteBaseChunk* note = chunk != nullptr ? chunk->GetFirstNote() : nullptr; note != nullptr;
             note = chunk->GetNextNote(note)) {
            sum += note->GetVelocity();
            ++count;
        }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

int CVerticalEventChunk::GetBaseVelocity() const
{
    long long sum = 0;
    int count = 0;
    for (const CDurationChunk* chunk : m_voices)
        for (const CNoteBaseChunk* note = chunk != nullptr ? chunk->GetFirstNote() : nullptr; note != nullptr;
             note = chunk->GetNextNote(note)) {
            sum += note->GetBaseVelocity();
            ++count;
        }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

void CVerticalEventChunk::SetVelocity(CScoreOperator* op, int velocity)
{
    for (CDurationChunk* chunk : m_voices)
        for (CNoteBaseChunk* note = chunk != nullptr ? chunk->GetFirstNote() : nullptr; note != nullptr;
             note = chunk->GetNextNote(note))
            note->SetVelocity(op, velocity);
}

void CVerticalEventChunk::SetBaseVelocity(CScoreOperator* op, int velocity)
{
    for (CDurationChunk* chunk : m_voices)
        for (CNoteBaseChunk* note = chunk != nullptr ? chunk->GetFirstNote() : nullptr; note != nullptr;
             note = chunk->GetNextNote(note))
            note->SetBaseVelocity(op, velocity);
}

int CVerticalEventChunk::GetVoiceTimeDur(int voice, bool whole) const
{
    const CDurationChunk* chunk = GetVoiceChunk(voice);
    return chunk != nullptr ? chunk->GetLogTimeDur(whole) : 0;
}

int CVerticalEventChunk::GetMaxTimeDur(bool whole) const
{
    int longest = 0;
    for (int voice = 0; voice < kVoices; ++voice)
        longest = std::max(longest, GetVoiceTimeDur(voice, whole));
    return longest;
}

int CVerticalEventChunk::GetMinTimeDur(bool whole) const
{
    int shortest = 0;
    for (int voice = 0; voice < kVoices; ++voice) {
        const int length = GetVoiceTimeDur(voice, whole);
        if (length != 0 && (shortest == 0 || length < shortest))
            shortest = length;
    }
    return shortest;
}

int CVerticalEventChunk::GetMaxDur() const
{
    int largest = -1;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            largest = std::max(largest, static_cast<int>(chunk->GetDuration()));
    return largest;
}

int CVerticalEventChunk::GetMinDur() const
{
    int smallest = -1;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && (smallest == -1 || chunk->GetDuration() < smallest))
            smallest = chunk->GetDuration();
    return smallest;
}

int CVerticalEventChunk::GetUpEnd() const
{
    int up = 0;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            up = std::max(up, chunk->GetUpEnd(false));
    return up;
}

int CVerticalEventChunk::GetDownEnd() const
{
    int down = INT_MAX;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            down = std::min(down, chunk->GetDownEnd(false));
    return down;
}

bool CVerticalEventChunk::IsTabulatureVE() const
{
    return GetMeasure() != nullptr && GetMeasure()->IsTabulatureMeasure();
}

bool CVerticalEventChunk::HasTabulatureStems() const
{
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const CDurationChunk* chunk) { return chunk != nullptr && chunk->GetType() == kTabStemType; });
}

void CVerticalEventChunk::Tabulature_GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const
{
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetType() == CTabulatureStemChunk::kType)
            for (CTabulatureNoteChunk* note : static_cast<const CTabulatureStemChunk*>(chunk)->GetNoteList())
                notes.push_back(note);
}

int CVerticalEventChunk::Tabulature_GetBaseFret() const
{
    int base = CTabulatureStemChunk::kNoFret;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetType() == CTabulatureStemChunk::kType)
            base = std::min(base, static_cast<const CTabulatureStemChunk*>(chunk)->GetMinNonZeroFret());
    return base;
}

void CVerticalEventChunk::StoreMidiPitches()
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->StoreMidiPitches();
}

CVerticalEventChunk* CVerticalEventChunk::GetNextVE(bool inMeasure, bool skipGrace) const
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return nullptr;
    if (inMeasure) {
        if (skipGrace)
            return measure->GetNextNoGraceVEInMeasure(this);
        return static_cast<CVerticalEventChunk*>(measure->GetNextChunk(this, kType));
    }
    CStaff* staff = measure->GetStaff();
    if (staff == nullptr)
        return nullptr;
    return skipGrace ? staff->GetNextNoGraceVE(this) : staff->GetNextVE(this);
}

CVerticalEventChunk* CVerticalEventChunk::GetPrevVE(bool inMeasure, bool skipGrace) const
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return nullptr;
    if (inMeasure) {
        if (skipGrace)
            return measure->GetPrevNoGraceVEInMeasure(this);
        return static_cast<CVerticalEventChunk*>(measure->GetPrevChunk(this, kType));
    }
    CStaff* staff = measure->GetStaff();
    if (staff == nullptr)
        return nullptr;
    return skipGrace ? staff->GetPrevNoGraceVE(this) : staff->GetPrevVE(this);
}

void CVerticalEventChunk::ToCopyVoice(int voice, bool clearOthers)
{
    ToCopyVoices(&voice, 1, clearOthers);
}

void CVerticalEventChunk::ToCopyVoices(const int* voices, int count, bool clearOthers)
{
    CScoreObject::ToCopy(false);
    for (int slot = 0; slot < kVoices; ++slot) {
        CDurationChunk* chunk = m_voices[static_cast<std::size_t>(slot)];
        if (chunk == nullptr)
            continue;
        const bool listed = voices != nullptr && std::find(voices, voices + std::max(count, 0), slot) != voices + std::max(count, 0);
        if (listed) {
            chunk->ToCopy(true);
            CScoreObject::ToCopy(true);
        } else if (clearOthers) {
            chunk->ToCopy(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Selection

void CVerticalEventChunk::Unselect()
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->Unselect();
    if (m_pArpeggio != nullptr)
        m_pArpeggio->Unselect();
    CVeBaseChunk::Unselect();
}

void CVerticalEventChunk::ToCopy(bool toCopy)
{
    CVeBaseChunk::ToCopy(toCopy);
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->ToCopy(toCopy);
    if (m_pArpeggio != nullptr)
        m_pArpeggio->ToCopy(toCopy);
}

bool CVerticalEventChunk::SelectedToCopy()
{
    bool any = false;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->SelectedToCopy())
            any = true;
    if (m_pArpeggio != nullptr)
        m_pArpeggio->SelectedToCopy();
    CScoreObject::ToCopy(any);
    return any;
}

bool CVerticalEventChunk::HasSelected(uint32_t type) const
{
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && (type == 0 || chunk->GetType() == type) && chunk->IsSelected())
            return true;
    return false;
}

void CVerticalEventChunk::UnhighlightAll()
{
    Unhighlight();
    CVeBaseChunk::UnhighlightAll();
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->UnhighlightAll();
    if (m_pArpeggio != nullptr)
        m_pArpeggio->Unhighlight();
}

CChunk* CVerticalEventChunk::FindSubChunkByID(uint32_t id) const
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetID() == id)
            return chunk;
    if (m_pArpeggio != nullptr && m_pArpeggio->GetID() == id)
        return m_pArpeggio;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Measure membership

bool CVerticalEventChunk::InsertSelfToMeasure(CMeasure* measure)
{
    if (!CVeBaseChunk::InsertSelfToMeasure(measure))
        return false;
    ScoreTwin().ConvertEventNotes(this, measure);
    measure->SetupClefAndSignaturesinVEs();
    return true;
}

bool CVerticalEventChunk::RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed)
{
    if (measure == nullptr || measure != GetMeasure())
        return false;
    if (removed != nullptr) {
        for (CDurationChunk* chunk : m_voices) {
            if (chunk == nullptr)
                continue;
            removed->Add(chunk);
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
                removed->Add(note);
        }
        // The arpeggio is the event's own: it goes with it.
        if (m_pArpeggio != nullptr && destroy)
            removed->Add(m_pArpeggio);
    }
    // The visiting events leave the neighbouring measures with the event.
    for (CVisitingVe* visiting : {m_pVisitingUp, m_pVisitingDown})
        if (visiting != nullptr && visiting->GetMeasure() != nullptr)
            visiting->RemoveSelfFromMeasure(visiting->GetMeasure(), true, nullptr);
    m_pVisitingUp = nullptr;
    m_pVisitingDown = nullptr;
    // The notes' twins leave with the event; it brings them again when it comes back.
    ScoreTwin().RemoveEventNotes(this);
    const bool left = CVeBaseChunk::RemoveSelfFromMeasure(measure, destroy, removed);
    if (left)
        ScoreTwin().ReassociateSpanningSymbols(measure);
    return left;
}

// ---------------------------------------------------------------------------
// Accidentals, ledger lines, MIDI pitches

void CVerticalEventChunk::SetupAccidentalModifiers(CAccidentalModifiers& running)
{
    SetupAccidentalModifiers(running, kPitchOwnStaff, After(), Before());
}

void CVerticalEventChunk::SetupAccidentalModifiers(CAccidentalModifiers& running, int band,
                                                   CAccidentalModifiers& after, CAccidentalModifiers& before)
{
    before = running;
    // An event without notes leaves the accidentals as they were (and a
    // long measure's walk reads nothing of its measure for it).
    if (std::none_of(m_voices.begin(), m_voices.end(), [](const CDurationChunk* chunk) {
            return chunk != nullptr && chunk->GetType() == CStemChunk::kType;
        })) {
        after = running;
        return;
    }
    // Notes drawn above the top staff or below the bottom one have no
    // visiting event to run their band: they belong to the own staff.
    std::array<int, 3> bands{band, 0, 0};
    std::size_t count = 1;
    if (band == kPitchOwnStaff)
        for (int neighbour : {kPitchStaffAbove, kPitchStaffBelow})
            if (!HasStaffForBand(neighbour))
                bands[count++] = neighbour;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetType() == CStemChunk::kType)
            for (std::size_t i = 0; i < count; ++i)
                static_cast<CStemChunk*>(chunk)->SetupAccidentalsModifiers(running, bands[i]);
    after = running;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetType() == CStemChunk::kType)
            for (std::size_t i = 0; i < count; ++i)
                static_cast<CStemChunk*>(chunk)->CalculateMusicPitches(bands[i]);
}

void CVerticalEventChunk::DrawLedgerLines(CScoreDC* dc, int bandOffset)
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->DrawLedgerLines(dc, bandOffset);
}

void CVerticalEventChunk::CreateNoteMidiPitchList(NoteMidiPitchList& list) const
{
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->GetType() == CStemChunk::kType)
            static_cast<const CStemChunk*>(chunk)->CreateNoteMidiPitchList(list);
}

// ---------------------------------------------------------------------------
// Score file

void CVerticalEventChunk::PrepareLoadData()
{
    CVeBaseChunk::PrepareLoadData();
    PendingIDs()[kSlotRow].resize(kSlotIDs, 0);
}

void CVerticalEventChunk::AddStemID(uint32_t id, int slot)
{
    if (PendingIDs().size() <= kSlotRow)
        PrepareLoadData();
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlotIDs)
        return;
    PendingIDs()[kSlotRow].resize(kSlotIDs, 0);
    PendingIDs()[kSlotRow][static_cast<std::size_t>(slot)] = id;
}

void CVerticalEventChunk::Load(CENFLoader& loader)
{
    CVeBaseChunk::Load(loader);
    PrepareLoadData();
    m_nGraceType = GetENFNumber<uint8_t>(loader);
    for (std::size_t slot = 0; slot < kSlotIDs; ++slot)
        PendingIDs()[kSlotRow][slot] = GetENFNumber<uint32_t>(loader);
    CLyricSyllabe::LoadLines(loader, m_lyrics);
}

void CVerticalEventChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() <= kSlotRow)
        return;
    const CIDRow& ids = PendingIDs()[kSlotRow];
    const uint32_t type = object->GetType();
    if (type == kArpeggioType) {
        // The arpeggio's own record must name this event too.
        auto* arpeggio = dynamic_cast<CArpeggioChunk*>(object);
        if (arpeggio != nullptr && m_pArpeggio == nullptr && ids.size() > kArpeggioSlot &&
            ids[kArpeggioSlot] == object->GetID() && arpeggio->TakeLoadedVe(this))
            m_pArpeggio = arpeggio;
        CVeBaseChunk::ConnectSelfTo(object);
        return;
    }
    if (!IsDurationType(type)) {
        CVeBaseChunk::ConnectSelfTo(object);
        return;
    }
    auto* chunk = dynamic_cast<CDurationChunk*>(object);
    // The chunk must name this event itself, and it takes one slot only.
    if (chunk == nullptr || chunk->GetVEID_Load() != GetID() || FindStem(chunk) >= 0 ||
        (chunk->GetVe() != nullptr && chunk->GetVe() != this))
        return;
    for (int slot = 0; slot < kVoices && static_cast<std::size_t>(slot) < ids.size(); ++slot) {
        if (ids[static_cast<std::size_t>(slot)] != object->GetID() || m_voices[static_cast<std::size_t>(slot)] != nullptr)
            continue;
        m_voices[static_cast<std::size_t>(slot)] = chunk;
        chunk->SetVeDirect(this);
        return;
    }
}

bool CVerticalEventChunk::RemoveSelfIfInvalid(CScoreObjectList* removed)
{
    if (HasStems())
        return false;
    return RemoveSelfFromMeasure(GetMeasure(), true, removed);
}

void CVerticalEventChunk::OnFinishLoading()
{
    CVeBaseChunk::OnFinishLoading();
    for (int slot = 0; slot < kVoices; ++slot)
        if (CDurationChunk* chunk = m_voices[static_cast<std::size_t>(slot)]; chunk != nullptr && chunk->GetVoice() != slot)
            chunk->SetVoiceDirect(slot);
}

void CVerticalEventChunk::AddToList(CScoreObjectList& list)
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->AddToList(list);
    if (m_pArpeggio != nullptr)
        m_pArpeggio->AddToList(list);
    list.Add(this);
}

void CVerticalEventChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CVeBaseChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, m_nGraceType);
    for (const CDurationChunk* chunk : m_voices) {
        const bool written = chunk != nullptr && (!copyMode || chunk->IsToCopy());
        PutENFNumber<uint32_t>(saver, written ? chunk->GetID() : 0);
    }
    PutENFNumber<uint32_t>(saver, m_pArpeggio != nullptr ? m_pArpeggio->GetID() : 0);
    CLyricSyllabe::SaveLines(saver, m_lyrics);
}

void CVerticalEventChunk::SaveSubChunks(CENFSaver& saver, bool copyMode)
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && (!copyMode || chunk->IsToCopy()))
            chunk->Save(saver, copyMode);
    if (m_pArpeggio != nullptr && (!copyMode || m_pArpeggio->IsToCopy()))
        m_pArpeggio->Save(saver, copyMode);
}

void CVerticalEventChunk::AssociateTempoSymbol(CTempoChunkData* line)
{
    if (line == nullptr)
        return;
    m_tempoLines.push_back(line);
    line->AssociateVE(this);
}

void CVerticalEventChunk::DeassociateTempoSymbol(CTempoChunkData* line)
{
    m_tempoLines.erase(std::remove(m_tempoLines.begin(), m_tempoLines.end(), line), m_tempoLines.end());
    if (line != nullptr)
        line->DeassociateVE(this);
}

} // namespace qn
