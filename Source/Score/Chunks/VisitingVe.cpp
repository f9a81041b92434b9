#include "Score/Chunks/VisitingVe.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// The measure that holds an event's visiting event of the band.
CMeasure* NeighbourMeasure(const CMeasure& measure, int band)
{
    if (band == kPitchStaffAbove)
        return measure.GetUpMeasure(false);
    if (band == kPitchStaffBelow)
        return measure.GetDownMeasure(false);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CVisitingVe

CVisitingVe::CVisitingVe(uint32_t id, CVerticalEventChunk* owner, int band)
    : CVeBaseChunk(id, kType), m_pOwner(owner), m_nBand(band)
{
}

CVisitingVe::~CVisitingVe()
{
    if (m_pOwner != nullptr)
        m_pOwner->RemoveVisitingVE(this);
}

bool CVisitingVe::Remove(CScoreOperator*, CStaffRect*)
{
    COpMeasureChunkDel::DoIt(this);
    return true;
}

void CVisitingVe::MoveTo(CScoreOperator*, int position)
{
    CVeBaseChunk::SetLogicalPos(position);
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    measure->SortChunks();
    measure->SetupClefAndSignaturesinVEs();
    if (CSystem* system = measure->GetSystem())
        system->SetupTimePositions();
}

void CVisitingVe::SetupAccidentalModifiers(CAccidentalModifiers& running)
{
    // An orphan forwards nothing; it only keeps the state that runs past it.
    if (m_pOwner == nullptr) {
        SetAccidentalModifiersDirect(running, running);
        return;
    }
    m_pOwner->SetupAccidentalModifiers(running, m_nBand, After(), Before());
}

void CVisitingVe::DrawLedgerLines(CScoreDC* dc, int)
{
    if (m_pOwner != nullptr)
        m_pOwner->DrawLedgerLines(dc, m_nBand == kPitchStaffBelow ? 1 : -1);
}

void CVisitingVe::CreateNoteMidiPitchList(NoteMidiPitchList& list) const
{
    if (m_pOwner != nullptr)
        m_pOwner->CreateNoteMidiPitchList(list);
}

void CVisitingVe::AddToList(CScoreObjectList&) {}

namespace {

// Whether the event has notes drawn in the staff above (below).  Notes
// are sorted by their pitch word, so the highest tells the band above;
// the lowest tells the band below unless it has a band of no meaning.
void NeighbourBands(const CVerticalEventChunk& event, bool& above, bool& below)
{
    above = below = false;
    for (const CDurationChunk* chunk : event.GetVoices()) {
        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
            continue;
        const CNoteChunksStorageType& notes = static_cast<const CStemChunk*>(chunk)->GetNotes();
        if (notes.GetCount() == 0)
            continue;
        const auto* stem = static_cast<const CStemChunk*>(chunk);
        above = above || (notes.GetHighest() & kPitchBandMask) == kPitchStaffAbove;
        const int low = notes.GetLowest() & kPitchBandMask;
        if (low == kPitchStaffBelow) {
            below = true;
        } else if (low != kPitchOwnStaff && !below) {
            for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
                below = below || (note->GetPitch() & kPitchBandMask) == kPitchStaffBelow;
        }
    }
}

CVisitingVe* LinkOf(const CVerticalEventChunk& event, int band)
{
    return band == kPitchStaffAbove ? event.GetVisitingVeAbove() : event.GetVisitingVeBelow();
}

// Whether the visiting event stands where the staff order puts it: linked
// from a live owner, in the measure of the staff next to the owner's.
bool InPlace(const CVisitingVe& visiting)
{
    const CVerticalEventChunk* owner = visiting.GetOwner();
    const CMeasure* at = owner != nullptr ? owner->GetMeasure() : nullptr;
    return at != nullptr && visiting.GetMeasure() != nullptr && LinkOf(*owner, visiting.GetBand()) == &visiting &&
           NeighbourMeasure(*at, visiting.GetBand()) == visiting.GetMeasure();
}

bool NeedsVisiting(const CVerticalEventChunk& event)
{
    bool above = false;
    bool below = false;
    NeighbourBands(event, above, below);
    for (int band : {kPitchStaffAbove, kPitchStaffBelow}) {
        const CVisitingVe* visiting = LinkOf(event, band);
        if (visiting != nullptr ? !InPlace(*visiting) : (band == kPitchStaffAbove ? above : below))
            return true;
    }
    return false;
}

// Whether the measure takes part in cross-staff links: it holds visiting
// events, or events with visiting events or with notes drawn on a
// neighbouring staff.
bool HasCrossStaffLinks(const CMeasure& measure)
{
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() == CVisitingVe::kType)
            return true;
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        bool above = false;
        bool below = false;
        NeighbourBands(*event, above, below);
        if (above || below || event->GetVisitingVeAbove() != nullptr || event->GetVisitingVeBelow() != nullptr)
            return true;
    }
    return false;
}

void AddOnce(std::vector<CMeasure*>& list, CMeasure* measure)
{
    if (measure != nullptr && std::find(list.begin(), list.end(), measure) == list.end())
        list.push_back(measure);
}

} // namespace

bool CVisitingVe::NeedsPreparing(const CMeasureChunk& chunk)
{
    return NeedsPreparing(chunk, chunk.GetType());
}

bool CVisitingVe::NeedsPreparing(const CMeasureChunk& chunk, uint32_t type)
{
    if (type == kType)
        return !InPlace(static_cast<const CVisitingVe&>(chunk));
    if (type == CVerticalEventChunk::kType)
        return NeedsVisiting(static_cast<const CVerticalEventChunk&>(chunk));
    return false;
}

void CVisitingVe::PrepareFoundWork(CMeasure& measure)
{
    // Deleting a visiting event and making one change the lists, so the
    // list is walked in a copy; a new visiting event in this measure sets
    // it up at once (the caller's own set-up then follows).  Measures whose accidental chains lose or gain a visiting event here
    // are set up again at the end.
    std::vector<CMeasure*> follow;
    // Visiting events that no longer stand where they belong leave: those
    // whose owner is gone and those of a staff that is no longer next to
    // their owner's (staves inserted, deleted or swapped).  An owner left
    // without its visiting event makes one where it now belongs.
    std::vector<CMeasureChunk*> chunks(measure.GetChunks().begin(), measure.GetChunks().end());
    for (CMeasureChunk* chunk : chunks)
        if (chunk->GetType() == kType && !InPlace(*static_cast<CVisitingVe*>(chunk))) {
            const CVerticalEventChunk* owner = static_cast<CVisitingVe*>(chunk)->GetOwner();
            if (owner != nullptr && owner->GetMeasure() != &measure)
                AddOnce(follow, owner->GetMeasure());
            chunk->RemoveSelfFromMeasure(&measure, true, nullptr);
        }
    // What the measure holds now.
    chunks.assign(measure.GetChunks().begin(), measure.GetChunks().end());
    for (CMeasureChunk* chunk : chunks) {
        if (chunk->GetType() != CVerticalEventChunk::kType || chunk->GetMeasure() != &measure)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        bool above = false;
        bool below = false;
        NeighbourBands(*event, above, below);
        for (int band : {kPitchStaffAbove, kPitchStaffBelow}) {
            CVisitingVe* visiting = LinkOf(*event, band);
            if (visiting != nullptr && !InPlace(*visiting)) {
                CMeasure* at = visiting->GetMeasure();
                if (at != nullptr && at != &measure) {
                    AddOnce(follow, at);
                    visiting->RemoveSelfFromMeasure(at, true, nullptr);
                } else if (at == nullptr) {
                    delete visiting;
                }
                visiting = LinkOf(*event, band);
            }
            if (visiting == nullptr && (band == kPitchStaffAbove ? above : below))
                event->GetVisitingVe(band);
        }
    }
    for (CMeasure* other : follow)
        if (other != &measure)
            other->SetupClefAndSignaturesinVEs();
}

void CVisitingVe::RelinkSystem(CSystem* system)
{
    if (system == nullptr)
        return;
    for (int i = 0; i < system->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = system->GetMeasureRef(i); measure != nullptr && HasCrossStaffLinks(*measure))
            measure->SetupClefAndSignaturesinVEs();
}

void CVisitingVe::RelinkSystems(const CSystemManager& manager)
{
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        RelinkSystem(manager.GetSystemRef(i));
}

namespace {

// Marks the twin of the visiting event's owner's measure, unless it is the
// measure marked last (`marked`).
void MarkOwnerOf(const CVisitingVe& visiting, CMeasure*& marked)
{
    const CVerticalEventChunk* owner = visiting.GetOwner();
    CMeasure* at = owner != nullptr ? owner->GetMeasure() : nullptr;
    if (at == nullptr || at == marked)
        return;
    marked = at;
    ScoreTwin().MarkMeasure(at, false);
}

} // namespace

void CVisitingVe::MarkOwnersForRecalculation(const CMeasure& measure)
{
    CMeasure* marked = nullptr;
    for (const CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetType() == kType)
            MarkOwnerOf(*static_cast<const CVisitingVe*>(chunk), marked);
}

void CVisitingVe::MarkOwnersForRecalculation(const std::vector<const CVisitingVe*>& visiting)
{
    CMeasure* marked = nullptr;
    for (const CVisitingVe* each : visiting)
        MarkOwnerOf(*each, marked);
}

// ---------------------------------------------------------------------------
// The real event's side

CVisitingVe* CVerticalEventChunk::GetVisitingVe(int band, bool create)
{
    if (band == kPitchStaffAbove && m_pVisitingUp != nullptr)
        return m_pVisitingUp;
    if (band == kPitchStaffBelow && m_pVisitingDown != nullptr)
        return m_pVisitingDown;
    if ((band != kPitchStaffAbove && band != kPitchStaffBelow) || !create)
        return nullptr;
    CMeasure* measure = GetMeasure();
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr)
        return nullptr;
    CMeasure* neighbour = NeighbourMeasure(*measure, band);
    CScoreIdGenerator* generator = staff->GetIDGen();
    if (neighbour == nullptr || generator == nullptr)
        return nullptr;
    auto* visiting = new CVisitingVe(generator->GetNewID(), this, band);
    visiting->SetLogicalPos(GetLogicalPos());
    (band == kPitchStaffAbove ? m_pVisitingUp : m_pVisitingDown) = visiting;
    visiting->InsertSelfToMeasure(neighbour);
    neighbour->SetupClefAndSignaturesinVEs();
    return visiting;
}

bool CVerticalEventChunk::HasStaffForBand(int band) const
{
    const CMeasure* measure = GetMeasure();
    return measure != nullptr && NeighbourMeasure(*measure, band) != nullptr;
}

void CVerticalEventChunk::RemoveVisitingVE(const CVisitingVe* visiting)
{
    if (visiting == nullptr)
        return;
    if (m_pVisitingUp == visiting)
        m_pVisitingUp = nullptr;
    if (m_pVisitingDown == visiting)
        m_pVisitingDown = nullptr;
}

} // namespace qn
