#include "Score/Structure/Staff.h"

#include "IO/ENFLoader.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

CStaff::CStaff(uint32_t id) : CScoreObject(kType, id) {}

CStaff::~CStaff() = default;

void CStaff::CreateStaff(CSystemManager* manager, int index, int systemCount)
{
    m_pSystemManager = manager;
    m_nIndex = index;
    m_measures.assign(static_cast<std::size_t>(systemCount > 0 ? systemCount : 0), nullptr);
}

CPart* CStaff::GetPart() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
}

CMeasure* CStaff::GetMeasure(int systemIndex) const
{
    return systemIndex >= 0 && systemIndex < GetNumOfMeasures() ? m_measures[static_cast<std::size_t>(systemIndex)]
                                                                 : nullptr;
}

void CStaff::InsertMeasureAtPos(int systemIndex, CMeasure* measure)
{
    if (systemIndex < 0 || systemIndex > GetNumOfMeasures())
        systemIndex = GetNumOfMeasures();
    m_measures.insert(m_measures.begin() + systemIndex, measure);
}

CMeasure* CStaff::GetPrevMeasure(const CMeasure* measure) const
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (measure == nullptr || found == m_measures.end() || found == m_measures.begin())
        return nullptr;
    return *std::prev(found);
}

CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (measure == nullptr || found == m_measures.end() || std::next(found) == m_measures.end())
        return nullptr;
    return *std::next(found);
}

CScoreIdGenerator* CStaff::GetIDGen() const
{
    return m_pSystemManager != nullptr ? &m_pSystemManager->GetIDGenerator() : nullptr;
}

namespace {

// Walks the staff's events from one event on, forwards or backwards, until
// the test accepts one; null at the end of the staff.
template <typename Test>
CVerticalEventChunk* WalkEvents(const CStaff& staff, const CVerticalEventChunk* event, bool forward, Test accept)
{
    CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    const CMeasureChunk* from = event;
    while (measure != nullptr) {
        for (CMeasureChunk* chunk = forward ? measure->GetNextChunk(from, CVerticalEventChunk::kType)
                                            : measure->GetPrevChunk(from, CVerticalEventChunk::kType);
             chunk != nullptr;
             chunk = forward ? measure->GetNextChunk(chunk, CVerticalEventChunk::kType)
                             : measure->GetPrevChunk(chunk, CVerticalEventChunk::kType)) {
            auto* found = static_cast<CVerticalEventChunk*>(chunk);
            if (accept(*found))
                return found;
        }
        measure = forward ? staff.GetNextMeasure(measure) : staff.GetPrevMeasure(measure);
        from = nullptr;
    }
    return nullptr;
}

bool AnyEvent(const CVerticalEventChunk&)
{
    return true;
}

bool NoGraceEvent(const CVerticalEventChunk& event)
{
    return event.GetGraceType() == kGraceNone;
}

} // namespace

CVerticalEventChunk* CStaff::GetNextVE(const CVerticalEventChunk* event) const
{
    return WalkEvents(*this, event, true, AnyEvent);
}

CVerticalEventChunk* CStaff::GetPrevVE(const CVerticalEventChunk* event) const
{
    return WalkEvents(*this, event, false, AnyEvent);
}

CVerticalEventChunk* CStaff::GetNextNoGraceVE(const CVerticalEventChunk* event) const
{
    return WalkEvents(*this, event, true, NoGraceEvent);
}

CVerticalEventChunk* CStaff::GetPrevNoGraceVE(const CVerticalEventChunk* event) const
{
    return WalkEvents(*this, event, false, NoGraceEvent);
}

CDurationChunk* CStaff::FindNextStemInVoice(const CDurationChunk* chunk, int voice) const
{
    const CVerticalEventChunk* event = chunk != nullptr ? chunk->GetVe() : nullptr;
    CVerticalEventChunk* found =
        WalkEvents(*this, event, true, [voice](const CVerticalEventChunk& each) { return each.GetVoiceChunk(voice) != nullptr; });
    return found != nullptr ? found->GetVoiceChunk(voice) : nullptr;
}

CDurationChunk* CStaff::FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const
{
    const CVerticalEventChunk* event = chunk != nullptr ? chunk->GetVe() : nullptr;
    CVerticalEventChunk* found =
        WalkEvents(*this, event, false, [voice](const CVerticalEventChunk& each) { return each.GetVoiceChunk(voice) != nullptr; });
    return found != nullptr ? found->GetVoiceChunk(voice) : nullptr;
}

void CStaff::LoadDrumSet(CENFLoader& loader)
{
    if (loader.m_version >= CDrumSet::kFirstVersionWithKits)
        m_drumSet.Load(loader);
    else
        m_drumSet = loader.m_drumSet;
}

} // namespace qn
