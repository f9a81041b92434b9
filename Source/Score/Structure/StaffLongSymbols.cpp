// The staff's list of spanning symbols and the checks that keep them in
// step with the measures.  Walks that may remove or move symbols walk a
// copy of the list.
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qn {

namespace {

constexpr uint32_t kHairpinType = ChunkCode("dyn-");
constexpr uint32_t kSlurType = ChunkCode("slu-");
constexpr uint32_t kTrillType = ChunkCode("tri-");
constexpr uint32_t kTupletType = ChunkCode("tup-");

} // namespace

thread_local long CStaff::s_nLongSymbolsChecked = 0;
thread_local long CStaff::s_nLongSymbolsVisited = 0;

const std::unordered_map<uint32_t, CLongChunkData*>& CStaff::LongIndex() const
{
    const unsigned changes = CScoreObject::IDChanges();
    if (!m_bLongIndexValid || m_nLongIndexIDChanges != changes) {
        m_longIndex.clear();
        m_longIndex.reserve(m_longChunks.size());
        m_nLongIndexShadowed = 0;
        for (CLongChunkData* data : m_longChunks)
            if (!m_longIndex.emplace(data->GetID(), data).second)
                ++m_nLongIndexShadowed;
        m_bLongIndexValid = true;
        m_nLongIndexIDChanges = changes;
    }
    return m_longIndex;
}

bool CStaff::HoldsLongChunk(const CLongChunkData* data) const
{
    const auto& index = LongIndex();
    const auto found = index.find(data->GetID());
    if (found == index.end())
        return false;
    // Two data of one identifier: the list decides.
    return found->second == data || std::find(m_longChunks.begin(), m_longChunks.end(), data) != m_longChunks.end();
}

void CStaff::AppendLongChunk(CLongChunkData* data)
{
    m_longChunks.push_back(data);
    m_longSpans.Invalidate();
    if (data->GetType() == CAll8ChunkData::kType)
        ++m_nOctaveLines;
    if (m_bLongIndexValid && m_nLongIndexIDChanges == CScoreObject::IDChanges() &&
        !m_longIndex.emplace(data->GetID(), data).second)
        ++m_nLongIndexShadowed;
}

bool CStaff::InsertLongChunkDirect(CLongChunkData* data)
{
    if (data == nullptr)
        return false;
    if (data->GetStaff() != this)
        return data->InsertSelf(this);
    if (!HoldsLongChunk(data))
        AppendLongChunk(data);
    return true;
}

void CStaff::RemoveLongChunkDirect(CLongChunkData* data)
{
    // The last data (each one in turn when the staff goes) needs no walk.
    const auto listed = !m_longChunks.empty() && m_longChunks.back() == data
                            ? std::prev(m_longChunks.end())
                            : std::find(m_longChunks.begin(), m_longChunks.end(), data);
    if (listed == m_longChunks.end())
        return;
    m_longChunks.erase(listed);
    m_longSpans.Invalidate();
    if (data->GetType() == CAll8ChunkData::kType)
        --m_nOctaveLines;
    if (!m_bLongIndexValid || m_nLongIndexIDChanges != CScoreObject::IDChanges())
        return;
    const auto found = m_longIndex.find(data->GetID());
    if (found == m_longIndex.end() || found->second != data)
        return;
    m_longIndex.erase(found);
    if (m_nLongIndexShadowed == 0)
        return;
    // The next data of the identifier takes its place.
    for (CLongChunkData* other : m_longChunks)
        if (other->GetID() == data->GetID()) {
            m_longIndex.emplace(other->GetID(), other);
            --m_nLongIndexShadowed;
            break;
        }
}

CLongChunkData* CStaff::FindLongChunkByID(uint32_t id) const
{
    const auto& index = LongIndex();
    const auto found = index.find(id);
    return found != index.end() ? found->second : nullptr;
}

int CStaff::GetLongChunkIndex(const CLongChunkData* data) const
{
    const auto found = std::find(m_longChunks.begin(), m_longChunks.end(), data);
    return found != m_longChunks.end() ? static_cast<int>(found - m_longChunks.begin()) : -1;
}

void CStaff::MoveLongChunkDirect(CLongChunkData* data, int index)
{
    const int from = GetLongChunkIndex(data);
    if (from < 0 || index < 0)
        return;
    m_longChunks.erase(m_longChunks.begin() + from);
    const auto to = std::min(static_cast<std::size_t>(index), m_longChunks.size());
    m_longChunks.insert(m_longChunks.begin() + static_cast<std::ptrdiff_t>(to), data);
    InvalidateLongIndex();
}

CLongChunkData* CStaff::GetFirstLongChunk(uint32_t type) const
{
    for (CLongChunkData* data : m_longChunks)
        if (type == 0 || data->GetType() == type)
            return data;
    return nullptr;
}

bool CStaff::IsCheckBatched() const
{
    return m_pSystemManager != nullptr && m_pSystemManager->IsCheckBatched();
}

void CStaff::CheckLongSymbols()
{
    if (IsCheckBatched()) {
        m_bLongCheckPending = true;
        return;
    }
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks)) {
        data->CheckMeasures();
        ++s_nLongSymbolsChecked;
    }
    // The measures the symbols marked play again.
    ScoreTwin().RecalculateMarkedMeasures(this);
}

namespace {

constexpr int kEverySystem = 2147483647;

// The position of the system that holds the measure, or -1.
int SystemPositionOf(const CMeasure* measure)
{
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetPosition() : -1;
}

int SystemPositionOf(const CMeasureChunk* end)
{
    return SystemPositionOf(end != nullptr ? end->GetMeasure() : nullptr);
}

// The span of system positions a spanning symbol reaches: from its begin
// to its end; a symbol without ends (a beam, a tuplet) from its first
// piece's measure to its last, widened to its first and last stems' (a
// stem given to it since its pieces were made); every system when some of
// those has no system.
std::pair<int, int> SystemSpanOf(const CLongChunkData* data)
{
    const std::pair<int, int> every(0, kEverySystem);
    // At most four ends are read; the walk over every symbol of a staff
    // asks this of each, so nothing is allocated.
    std::array<int, 4> positions{};
    std::size_t count = 0;
    if (data->GetBeginChunk() != nullptr && data->GetEndChunk() != nullptr) {
        positions[count++] = SystemPositionOf(data->GetBeginChunk());
        positions[count++] = SystemPositionOf(data->GetEndChunk());
    } else {
        const std::vector<CLongChunk*>& pieces = data->GetPieces();
        const std::vector<CDurationChunk*>* stems = nullptr;
        if (data->GetType() == CBeamChunkData::kType)
            stems = &static_cast<const CBeamChunkData*>(data)->GetStems();
        else if (data->GetType() == kTupletType)
            stems = &static_cast<const CTupletChunkData*>(data)->GetStems();
        if (pieces.empty() && (stems == nullptr || stems->empty()))
            return every;
        if (!pieces.empty()) {
            positions[count++] = SystemPositionOf(pieces.front()->GetMeasure());
            positions[count++] = SystemPositionOf(pieces.back()->GetMeasure());
        }
        if (stems != nullptr && !stems->empty()) {
            positions[count++] = SystemPositionOf(stems->front()->GetParentMeasure());
            positions[count++] = SystemPositionOf(stems->back()->GetParentMeasure());
        }
    }
    const auto [low, high] = std::minmax_element(positions.begin(), positions.begin() + count);
    if (*low < 0)
        return every;
    return {*low, *high};
}

#ifndef NDEBUG
// Debug builds compare what the index of spanning symbols gives a question
// with a walk of the staff's whole list: the same symbols, in the same
// order, or the program stops here.
template <typename Takes>
void AbortWhereTheIndexMissed(const char* where, const std::vector<CLongChunkData*>& candidates,
                              const std::vector<CLongChunkData*>& all, const Takes& takes)
{
    std::vector<const CLongChunkData*> taken;
    for (const CLongChunkData* data : candidates)
        if (takes(data))
            taken.push_back(data);
    std::vector<const CLongChunkData*> walked;
    for (const CLongChunkData* data : all)
        if (takes(data))
            walked.push_back(data);
    if (taken != walked) {
        std::fprintf(stderr, "%s: the index of spanning symbols missed %d of %d\n", where,
                     static_cast<int>(walked.size()) - static_cast<int>(taken.size()),
                     static_cast<int>(walked.size()));
        std::abort();
    }
}
#endif

} // namespace

std::vector<std::pair<int, int>> CStaff::CheckLongSymbolsOver(int first, int last)
{
    if (IsCheckBatched()) {
        m_bLongCheckPending = true;
        m_bLongRecalcPending = true;
        return {{0, kEverySystem}};
    }
    const auto meets = [first, last](const std::pair<int, int>& span) {
        return span.second >= first && span.first <= last;
    };
    // The symbols the index gives (a copy: the checks may change the list).
    const std::vector<CLongChunkData*> candidates = m_longSpans.Candidates(m_longChunks, first, last);
#ifndef NDEBUG
    AbortWhereTheIndexMissed("CStaff::CheckLongSymbolsOver", candidates, m_longChunks,
                             [&](const CLongChunkData* data) { return meets(SystemSpanOf(data)); });
#endif
    std::vector<std::pair<int, int>> spans;
    for (CLongChunkData* data : candidates) {
        ++s_nLongSymbolsVisited;
        const std::pair<int, int> span = SystemSpanOf(data);
        if (!meets(span))
            continue;
        data->CheckMeasures();
        data->RecalculateSelf();
        ++s_nLongSymbolsChecked;
        spans.push_back(span);
    }
    ScoreTwin().RecalculateMarkedMeasures(this);
    return spans;
}

void CStaff::FitSlurEnds(CScoreOperator* op)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == CSlurChunkData::kType)
            static_cast<CSlurChunkData*>(data)->ValidateEnsPositions(op);
}

void CStaff::RecalculateLongSymbols()
{
    if (IsCheckBatched()) {
        m_bLongRecalcPending = true;
        return;
    }
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        data->RecalculateSelf();
}

void CStaff::CheckLongSymbolsFor(CLongChunkData* data)
{
    if (IsCheckBatched() && data != nullptr)
        data->CheckMeasures();
    CheckLongSymbols();
}

void CStaff::RecalculateLongSymbolsFor(CLongChunkData* data)
{
    if (IsCheckBatched() && data != nullptr)
        data->RecalculateSelf();
    RecalculateLongSymbols();
}

void CStaff::RunBatchedChecks()
{
    if (IsCheckBatched())
        return;
    if (m_bLongCheckPending) {
        m_bLongCheckPending = false;
        CheckLongSymbols();
    }
    if (m_bLongRecalcPending) {
        m_bLongRecalcPending = false;
        RecalculateLongSymbols();
    }
    if (m_bDynamicsPending) {
        m_bDynamicsPending = false;
        RecalculateDynamicsInfo();
    }
}

void CStaff::RegenerateMidiForLongSymbols()
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        data->ReassociateMidi();
}

void CStaff::RegenerateMidiForLongSymbolsAt(const CMeasure* measure)
{
    RegenerateMidiForLongSymbolsAt(std::vector<const CMeasure*>{measure});
}

void CStaff::RegenerateMidiForLongSymbolsAt(const std::vector<const CMeasure*>& measures)
{
    std::vector<int> places;
    std::vector<int> systems;
    bool everySystem = false;
    for (const CMeasure* measure : measures)
        if (const int at = measure != nullptr ? FindMeasure(measure) : -1; at >= 0) {
            places.push_back(at);
            const CSystem* system = measure->GetSystem();
            if (system == nullptr || system->GetPosition() < 0)
                everySystem = true;
            else
                systems.push_back(system->GetPosition());
        }
    if (places.empty())
        return;
    std::sort(places.begin(), places.end());
    // The index of a symbol's first or last measure: that of its marker,
    // else of its first or last piece, else of the stem that holds it.
    const auto indexOf = [this](const auto* marker, const auto* piece, const CMeasure* stemMeasure) {
        const CMeasure* in = marker != nullptr  ? marker->GetMeasure()
                             : piece != nullptr ? piece->GetMeasure()
                                                : stemMeasure;
        return in != nullptr ? FindMeasure(in) : -1;
    };
    // Whether one of the measures lies from its first to its last.
    const auto takes = [&](const CLongChunkData* data) {
        const int first = indexOf(data->GetBeginChunk(), data->GetFirstMeasureAssociation(), data->GetStemMeasure(false));
        const int last = indexOf(data->GetEndChunk(), data->GetLastMeasureAssociation(), data->GetStemMeasure(true));
        const auto from = std::lower_bound(places.begin(), places.end(), first);
        return first >= 0 && last >= 0 && from != places.end() && *from <= last;
    };
    // A measure of no system: every symbol is looked at (a copy: the
    // re-association may change the list).
    const std::vector<CLongChunkData*> candidates =
        everySystem ? m_longChunks : m_longSpans.Candidates(m_longChunks, systems);
#ifndef NDEBUG
    AbortWhereTheIndexMissed("CStaff::RegenerateMidiForLongSymbolsAt", candidates, m_longChunks, takes);
#endif
    bool touched = false;
    for (CLongChunkData* data : candidates) {
        ++s_nLongSymbolsVisited;
        if (!takes(data))
            continue;
        data->ReassociateStems();
        data->ReassociateMidi();
        touched = true;
    }
    if (!touched)
        return;
    ScoreTwin().RecalculateMarkedMeasures(this);
}

void CStaff::RemoveUnusedLongs(CScoreOperator* op)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks)) {
        // An earlier removal may have taken this one with it.
        if (std::find(m_longChunks.begin(), m_longChunks.end(), data) == m_longChunks.end())
            continue;
        data->CheckMeasures();
        if (!data->IsUsefull())
            data->Remove(op, nullptr);
    }
    // The dirty MIDI measures recalculate here once staves have tracks.
}

void CStaff::CorrectLongSymbols(CScoreOperator* op)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (std::find(m_longChunks.begin(), m_longChunks.end(), data) != m_longChunks.end())
            data->CorrectStaffAttachment(op);
}

void CStaff::RemoveIncompleteSymbols(CScoreOperator* op)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (std::find(m_longChunks.begin(), m_longChunks.end(), data) != m_longChunks.end() && !data->IsComplete())
            data->Remove(op, nullptr);
}

void CStaff::TrimLongSymbols(CScoreOperator* op, CScoreObjectList* removed)
{
    const auto hasEvent = [](const CMeasure* measure) {
        return measure->GetFirstChunk(CVerticalEventChunk::kType) != nullptr;
    };
    const int count = GetNumOfMeasures();
    for (int i = 0; i < count; ++i) {
        CMeasure* measure = GetMeasure(i);
        if (measure == nullptr)
            continue;
        measure->LeftTrimLongSymbols(op, removed);
        if (hasEvent(measure))
            break;
    }
    for (int i = count - 1; i >= 0; --i) {
        CMeasure* measure = GetMeasure(i);
        if (measure == nullptr)
            continue;
        measure->RightTrimLongSymbols(op, removed);
        if (hasEvent(measure))
            break;
    }
}

void CStaff::RemoveAllLongSymbols(CScoreOperator* op)
{
    while (!m_longChunks.empty()) {
        CLongChunkData* data = m_longChunks.front();
        data->Remove(op, nullptr);
        // A removal that left the data in the list must not loop for ever.
        if (!m_longChunks.empty() && m_longChunks.front() == data)
            data->RemoveDirect(nullptr);
    }
    if (CPart* part = GetPart())
        part->RearrangePages();
}

void CStaff::PostRecog_ManageLongChunks(CScoreOperator*)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == kTrillType || data->GetType() == kTupletType)
            data->PostRecogSetup();
}

void CStaff::UnhighlightAll()
{
    for (CLongChunkData* data : m_longChunks)
        data->Unhighlight();
}

void CStaff::ChangeAllHearpins(CScoreOperator* op, int begin, int end, int subType)
{
    if (subType != 1 && subType != 2)
        return;
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == kHairpinType && data->GetSubType() == subType)
            data->ChangeBeginEndPermill(op, begin, end);
}

void CStaff::ChangeAllSlurs(CScoreOperator* op, int value, bool on)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == kSlurType)
            data->ChangeExtendDurationValue(op, value, on);
}

void CStaff::ChangeAllTrillsProp(CScoreOperator* op, int value)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == kTrillType)
            data->ChangeValue(op, value);
}

void CStaff::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks)) {
        auto* tuplet = data->GetType() == kTupletType ? dynamic_cast<CTupletChunkData*>(data) : nullptr;
        if (tuplet != nullptr && tuplet->GetActual() == actual && tuplet->GetNormal() == normal)
            tuplet->SetData(op, actual, normal, text);
    }
}

void CStaff::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, int subType)
{
    if (subType != 1 && subType != 2)
        return;
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == CCrescendoChunkData::kType && data->GetSubType() == subType)
            data->ChangeBeginEndPermill(op, begin, end);
}

void CStaff::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, int subType)
{
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetType() == CAccelerandoChunkData::kType && data->GetSubType() == subType)
            if (auto* line = dynamic_cast<CAccelerandoChunkData*>(data))
                line->ChangeBeginEndValues(op, begin, end);
}

void CStaff::LongSymbolsToCopyVoices(const int* voices, int count)
{
    for (CLongChunkData* data : m_longChunks)
        data->ToCopyVoices(voices, count, false);
}

} // namespace qn
