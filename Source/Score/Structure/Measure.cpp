#include "Score/Structure/Measure.h"
#include "Score/Structure/LongSpanIndex.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/CrossStaffNotes.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/TempoChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/MeasureSetupDeferral.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithVerticalBase = 518;
constexpr unsigned short kFirstVersionWithLineLayout = 576;
constexpr unsigned short kFirstVersionWithHiddenLines = 580;

// Pending rows of a loading measure.
constexpr std::size_t kSystemRow = 0;
constexpr std::size_t kStaffRow = 1;
constexpr std::size_t kChunkRow = 2;
constexpr std::size_t kKeyRow = 3;

constexpr uint32_t kMetaType = 0x6D657461;  // 'meta'

// The chunks a measure files in its list while loading.
constexpr uint32_t kMeasureChunkCodes[] = {
    ChunkCode("acc["), ChunkCode("acc]"), ChunkCode("al8["), ChunkCode("al8]"), ChunkCode("bend"), ChunkCode("brth"),
    ChunkCode("chpr"), ChunkCode("clef"), ChunkCode("cre["), ChunkCode("cre]"), ChunkCode("ctrl"), ChunkCode("dyn["),
    ChunkCode("dyn]"), ChunkCode("dyns"), ChunkCode("expr"), ChunkCode("fing"), ChunkCode("guch"), ChunkCode("kepr"),
    ChunkCode("meta"), ChunkCode("oss["), ChunkCode("oss]"), ChunkCode("pchg"), ChunkCode("ped^"), ChunkCode("pedl"),
    ChunkCode("slu["), ChunkCode("slu]"), ChunkCode("sysx"), ChunkCode("temk"), ChunkCode("temp"), ChunkCode("temr"),
    ChunkCode("text"), ChunkCode("tri["), ChunkCode("tri]"), ChunkCode("tup["), ChunkCode("tup]"), ChunkCode("vert"),
};

bool OfType(const CMeasureChunk* chunk, uint32_t type)
{
    return type == 0 || chunk->GetType() == type;
}

// How far from a chunk the neighbour searches walk before they look the
// neighbour up by position.
constexpr int kNearChunks = 8;

} // namespace

bool CMeasure::IsVisitingCopy(const CMeasureChunk* chunk)
{
    const uint32_t type = chunk->GetType();
    return type == CVisitingVe::kType || type == CLongPedalChunkData::kVisitingType ||
           type == CVisitingPedalChunk::kType;
}

CMeasure::CMeasure(uint32_t id)
    : CScoreObject(kType, id), m_params(kDefaultParams), m_nCurrentLineDistance(kDefaultParams[kLineDistance])
{
}

CMeasure::~CMeasure()
{
    CLongSpanIndex::NoteSystemsChanged();
    SetSelectedFlag(m_bMeasureSelected, false);
    CMeasureSetupDeferral::Forget(this);
    SetBeginingClefDirect(nullptr);
    SetEndingClefDirect(nullptr);
    SetBeginingDynamics(nullptr);
    SetEndingDynamics(nullptr);
    if (CKeySignatureChunk* key = m_pKeySignature)
        key->DeassociateFromMeasure(this, true, nullptr);
    while (!m_chunks.empty()) {
        CMeasureChunk* chunk = m_chunks.front();
        UnlistChunk(chunk);
        delete chunk;
    }
}

void CMeasure::SetSystemDirect(CSystem* system)
{
    if (system != m_pSystem)
        CLongSpanIndex::NoteSystemsChanged();
    m_pSystem = system;
    NoteHeldBackWalk();
}

void CMeasure::NoteHeldBackWalk()
{
    if (m_bSignaturesPending && m_pSystem != nullptr && m_pSystem->GetSystemManager() != nullptr)
        m_pSystem->GetSystemManager()->NoteSetupsHeldBack(m_pSystem);
}

void CMeasure::CreateMeasure(CSystem* system, bool visible)
{
    if (system != m_pSystem)
        CLongSpanIndex::NoteSystemsChanged();
    m_pSystem = system;
    NoteHeldBackWalk();
    m_bVisible = visible;
}

void CMeasure::CreateMeasure(CSystem* system, CStaff* staff)
{
    if (system != m_pSystem)
        CLongSpanIndex::NoteSystemsChanged();
    m_pSystem = system;
    NoteHeldBackWalk();
    m_pStaff = staff;
    if (system != nullptr && staff != nullptr) {
        system->SetMeasure(staff->GetIndex(), this);
        staff->SetMeasure(system->GetPosition(), this);
    }
    m_bVisible = false;
    // The key and the clef in force go on from the staff's measure in the
    // previous system: the clef that measure ends with, so that the events
    // a re-created measure gets back read their notes as before.  (The MIDI
    // twin is taken over once it is kept.)
    const CSystem* previous = system != nullptr ? system->GetPrevSystem() : nullptr;
    const CMeasure* before = previous != nullptr && staff != nullptr ? previous->GetMeasureRef(staff->GetIndex()) : nullptr;
    if (before != nullptr && before->GetKeySignature() != nullptr)
        before->GetKeySignature()->AssociateToMeasure(this);
    if (CClefChunk* clef = before != nullptr ? before->GetEndingClef() : nullptr) {
        SetBeginingClefDirect(clef);
        SetEndingClefDirect(clef);
    }
    if (system != nullptr && staff != nullptr && staff->GetKind() == kStaffNormal &&
        staff->HasTrackTwin())
        ScoreTwin().ConvertMeasure(this, system);
}

void CMeasure::RemoveMeasure(CScoreObjectList* removed)
{
    CSystem* system = m_pSystem;
    if (m_pSystem != nullptr && m_pStaff != nullptr) {
        if (m_pSystem->GetMeasureRef(m_pStaff->GetIndex()) == this)
            m_pSystem->RemoveMeasureAtPos(m_pStaff->GetIndex());
        if (m_pStaff->GetMeasure(m_pSystem->GetPosition()) == this)
            m_pStaff->RemoveMeasureAtPos(m_pSystem->GetPosition(), true);
    }
    // The twin leaves its track with the measure.
    ScoreTwin().RemoveMeasureTwin(this);
    RemoveSelf(removed);
    // The measures above and below are neighbours now.
    CVisitingVe::RelinkSystem(system);
}

void CMeasure::Remove(CScoreOperator* op)
{
    EmptyForRemoval(op);
    if (!OperatorRecords(op)) {
        RemoveMeasure(nullptr);
        return;
    }
    op->ExecuteAtom(new COpMeasureDel(this));
}

void CMeasure::EmptyForRemoval(CScoreOperator* op)
{
    CarrySignaturesToNext(op);
    const bool records = OperatorRecords(op);
    if (records)
        op->ExecuteAtom(new COpMeasureRecogRect(this, m_recogRect));
    // Without recording too: a spanning symbol that reaches into another
    // measure goes as a whole, not only its marker here.
    RemoveChunksAndHide(op, true);
    if (!records)
        return;
    // The hidden-line mask too: undo would lose it otherwise.
    for (int param = 0; param < kParamCount; ++param)
        op->ExecuteAtom(new COpMeasureParam(this, static_cast<measure_param>(param), m_params[static_cast<std::size_t>(param)]));
}

void CMeasure::CarrySignaturesToNext(CScoreOperator* op)
{
    CMeasure* next = GetNextMeasure();
    CSystemManager* manager = GetSystemManager();
    CScoreIdGenerator* generator = manager != nullptr ? &manager->GetIDGenerator() : nullptr;
    // A key that begins here goes on from the next measure, unless that
    // one begins its own.
    if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this)) {
        const int count = m_pKeySignature->GetAccidentalCount();
        const unsigned char kind = m_pKeySignature->GetAccidentalKind();
        const bool showChange = m_pKeySignature->GetShowChange();
        m_pKeySignature->Remove(op, nullptr);
        if (next != nullptr) {
            CKeySignatureChunk* own = next->GetKeySignature();
            if (own == nullptr || !own->IsFirst(next)) {
                const uint32_t id = NewScoreID(op, generator);
                if (CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(op, id, next))
                    if (key->GetID() == id)
                        key->Set(op, count, kind, showChange);
            }
        }
    }
    // A clef of this measure's own that governs the next one goes on at
    // the start of it, unless the clef in force there without it reads
    // alike (the one the measure before ends with, or for a first measure
    // the default clef): a changed clef, and the bass or tablature clef a
    // first measure begins with (the rest of the staff would fall back to
    // the default clef, a tablature lose its tuning and its notes their
    // pitches).
    const CClefChunk* instead = GetPrevMeasure() != nullptr ? GetPrevMeasure()->GetEndingClef() : nullptr;
    const auto readsAlike = [](const CClefChunk& clef, const CClefChunk* other) {
        return other != nullptr ? clef.GetClefType() == other->GetClefType() &&
                                      clef.GetStringPitches() == other->GetStringPitches()
                                : clef.GetClefType() == kClefTreble && clef.GetStringPitches().empty();
    };
    if (next != nullptr && m_pEndingClef != nullptr && m_pEndingClef->GetMeasure() == this &&
        next->GetBeginingClef() == m_pEndingClef && !readsAlike(*m_pEndingClef, instead)) {
        const ClefType type = m_pEndingClef->GetClefType();
        const std::vector<int> tuning = m_pEndingClef->GetStringPitches();
        if (CClefChunk* clef = CClefChunk::InsertClef(op, next, 0, NewScoreID(op, generator))) {
            clef->SetClefType(op, type);
            for (std::size_t string = 0; string < tuning.size(); ++string)
                clef->SetMidiPitchForTabulatureString(op, static_cast<int>(string), tuning[string]);
        }
    }
}

void CMeasure::RemoveSelf(CScoreObjectList* removed)
{
    if (m_pSystem != nullptr) {
        const int index = m_pSystem->FindMeasure(this);
        if (index >= 0)
            m_pSystem->RemoveMeasureAtPos(index);
    }
    // A key signature that this measure alone held goes with it, listed
    // like the measure: whoever processes the list must not meet it again.
    if (CKeySignatureChunk* key = m_pKeySignature)
        key->DeassociateFromMeasure(this, true, removed);
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

CSystemManager* CMeasure::GetSystemManager() const
{
    return m_pSystem != nullptr ? m_pSystem->GetSystemManager() : nullptr;
}

int CMeasure::GetInternalNumber() const
{
    if (m_pStaff != nullptr)
        return m_pStaff->FindMeasure(this);
    return m_pSystem != nullptr ? m_pSystem->FindMeasure(this) : -1;
}

CBarlineChunk* CMeasure::GetBarline(bool beginning) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    return beginning ? m_pSystem->GetBegBarline() : m_pSystem->GetEndBarline();
}

CScore* CMeasure::GetScore() const
{
    CPart* part = m_pSystem != nullptr ? m_pSystem->GetPart() : nullptr;
    return part != nullptr ? part->GetScore() : nullptr;
}

IPropertiesOwner* CMeasure::GetDocProperties() const
{
    CPart* part = m_pSystem != nullptr ? m_pSystem->GetPart() : nullptr;
    return part != nullptr ? part->GetDocProperties() : nullptr;
}

bool CMeasure::InsertChunk(CMeasureChunk* chunk)
{
    if (chunk == nullptr)
        return false;
    // The chunk makes this measure its parent first and comes back here.
    bool appended = false;
    if (!chunk->InsertSelfToMeasure(this) && chunk->GetMeasure() == this && !Contains(chunk)) {
        // In an ordered list the chunk goes where the stable sort would
        // take it: after every chunk at or before its position.
        ListChunkAt(ChunksKnownInOrder() ? InsertionPoint(chunk->GetLogicalPos()) : m_chunks.end(), chunk);
        appended = true;
    }
    SortChunks();
    // A new chunk filed last that stays last after the sort already stands
    // after every chunk at its position.
    const bool placedLast = appended && m_nRankedAt == kLastRank && m_chunks.back() == chunk;
    // Back among the chunks at its position after `rank` of them; the
    // stable sort keeps that order from now on.
    if (chunk == m_pRankedChunk && !placedLast)
        SetRank(chunk, m_nRankedAt);
    else if (appended && TrailsCopies(chunk))
        SetRank(chunk, kLastRank);
    // A new event plays at the loudness in force where it stands.
    if (chunk->GetType() == CVerticalEventChunk::kType)
        SetupDynamicsOf(static_cast<CVerticalEventChunk*>(chunk));
    if (m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return true;
}

bool CMeasure::PlaceAtRank(CMeasureChunk* chunk, int rank)
{
    if (chunk == nullptr)
        return false;
    // Whatever the chunk's own insertion sets up after filing it (clefs in
    // force, events' clefs, visiting copies) sees it in its place.
    const CMeasureChunk* outer = m_pRankedChunk;
    const int outerRank = m_nRankedAt;
    m_pRankedChunk = chunk;
    m_nRankedAt = rank < 0 ? kLastRank : rank;
    const bool placed = chunk->InsertSelfToMeasure(this);
    m_pRankedChunk = outer;
    m_nRankedAt = outerRank;
    return placed;
}

bool CMeasure::RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CScoreObjectList* removed)
{
    if (chunk == nullptr)
        return false;
    // The chunk leaves its parent first and comes back here.
    if (chunk->RemoveSelfFromMeasure(this, deleteIt, removed))
        return true;
    const bool held = Contains(chunk);
    UnlistChunk(chunk);
    if (m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    if (!held)
        return true;
    if (removed != nullptr)
        removed->Add(chunk);
    if (deleteIt)
        delete chunk;
    return true;
}

void CMeasure::SortChunks()
{
    // A list that no chunk has left out of order since it was last in
    // order needs nothing.  std::list::sort is a stable merge sort: a list
    // already in order would not change, and checking costs less than
    // sorting.
    if (ChunksKnownInOrder())
        return;
    const auto before = [](const CMeasureChunk* a, const CMeasureChunk* b) {
        return a->GetLogicalPos() < b->GetLogicalPos();
    };
    if (!std::is_sorted(m_chunks.begin(), m_chunks.end(), before)) {
        m_chunks.sort(before);
        NoteListChange();
        NoteReorder();
    }
    m_bInOrder = true;
    m_nInOrderAt = CMeasureChunk::PositionChanges();
}

bool CMeasure::ChunksKnownInOrder() const
{
    return m_bInOrder && m_nInOrderAt == CMeasureChunk::PositionChanges();
}

void CMeasure::OnChunkMoved(const CMeasureChunk* chunk, unsigned changesBefore)
{
    // Only this move since the list was last known in order.
    if (!m_bInOrder || m_nInOrderAt != changesBefore || CMeasureChunk::PositionChanges() != changesBefore + 1)
        return;
    ChunkIterator at;
    if (!FindIndexed(chunk, at))
        return;
    const int position = chunk->GetLogicalPos();
    if ((at != m_chunks.begin() && (*std::prev(at))->GetLogicalPos() > position) ||
        (std::next(at) != m_chunks.end() && (*std::next(at))->GetLogicalPos() < position))
        return;
    m_nInOrderAt = changesBefore + 1;
}

bool CMeasure::FindIndexed(const CMeasureChunk* chunk, ChunkIterator& at) const
{
    return m_pChunkIndex && m_pChunkIndex->FindSingle(chunk, at);
}

const std::vector<CMeasureChunk*>& CMeasure::ChunksOfTypeInOrder(uint32_t type) const
{
    const auto [entry, made] = m_typeLists.try_emplace(type);
    auto& [madeAt, chunks] = entry->second;
    const TypeStamp now = StampOf(type);
    if (made || !(madeAt == now)) {
        chunks.clear();
        for (const ListedChunk& listed : ListedChunks())
            if (listed.type == type)
                chunks.push_back(listed.chunk);
        madeAt = now;
    }
    return chunks;
}

bool CMeasure::ListedChunksCurrent() const
{
    return m_bListedMade && m_nListedAt == m_nListChanges;
}

const std::vector<CMeasure::ListedChunk>& CMeasure::ListedChunks() const
{
    if (!ListedChunksCurrent()) {
        m_listed.clear();
        m_listed.reserve(m_chunks.size());
        for (CMeasureChunk* chunk : m_chunks)
            m_listed.push_back({chunk, chunk->GetType()});
        m_nListedAt = m_nListChanges;
        m_bListedMade = true;
    }
    return m_listed;
}

CMeasure::TypeStamp CMeasure::StampOf(uint32_t type) const
{
    const auto changes = m_typeChanges.find(type);
    return TypeStamp{m_nReorders, changes != m_typeChanges.end() ? changes->second : 0};
}

void CMeasure::NoteTypeChange(uint32_t type)
{
    ++m_typeChanges[type];
}

void CMeasure::NoteReorder()
{
    ++m_nReorders;
}

bool CMeasure::IdIndexCurrent() const
{
    return m_pIdIndex && m_nIdIndexAt == CScoreObject::IDChanges();
}

bool CMeasure::FindByPosition(const CMeasureChunk* chunk, uint32_t type, bool after, CMeasureChunk*& found) const
{
    if (type == 0 || !m_pChunkIndex || !ChunksKnownInOrder())
        return false;
    // In order, the chunks of the type before the chunk stand at smaller
    // positions and those after it at larger ones; at its own position the
    // list alone tells.
    const std::vector<CMeasureChunk*>& chunks = ChunksOfTypeInOrder(type);
    const int position = chunk->GetLogicalPos();
    const auto below = std::lower_bound(chunks.begin(), chunks.end(), position,
                                        [](const CMeasureChunk* each, int value) { return each->GetLogicalPos() < value; });
    if (below != chunks.end() && (*below)->GetLogicalPos() == position)
        return false;
    if (after)
        found = below == chunks.end() ? nullptr : *below;
    else
        found = below == chunks.begin() ? nullptr : *std::prev(below);
    return true;
}

bool CMeasure::Contains(const CMeasureChunk* chunk) const
{
    // The pointer is only compared: callers ask about chunks that may be
    // gone.
    if (m_pChunkIndex)
        return m_pChunkIndex->Contains(chunk);
    return std::find(m_chunks.begin(), m_chunks.end(), chunk) != m_chunks.end();
}

namespace {

// Lists up to this many chunks are walked; longer ones keep an index.
constexpr std::size_t kIndexedListSize = 32;

} // namespace

void CMeasure::ListChunkAt(ChunkIterator at, CMeasureChunk* chunk)
{
    // The list stays in order when the chunk fits between its neighbours.
    const int position = chunk->GetLogicalPos();
    if (m_bInOrder && ((at != m_chunks.begin() && (*std::prev(at))->GetLogicalPos() > position) ||
                       (at != m_chunks.end() && (*at)->GetLogicalPos() < position)))
        m_bInOrder = false;
    // A block current before a chunk filed last (as filing in time order
    // files it) stays current with the chunk added at its end; an empty
    // list's block is empty.  Any other change makes it again when read.
    const bool blockKept = at == m_chunks.end() && (m_chunks.empty() || ListedChunksCurrent());
    const ChunkIterator placed = m_chunks.insert(at, chunk);
    if (chunk->GetType() == CDynaSymbolChunk::kType)
        ++m_nListedDynamics;
    NoteListChange();
    if (blockKept) {
        if (m_chunks.size() == 1)
            m_listed.clear();
        m_listed.push_back({chunk, chunk->GetType()});
        m_nListedAt = m_nListChanges;
        m_bListedMade = true;
    }
    NoteTypeChange(chunk->GetType());
    if (IdIndexCurrent()) {
        IdEntry& entry = (*m_pIdIndex)[chunk->GetID()];
        entry.chunk = entry.count++ == 0 ? chunk : nullptr;
    } else {
        m_pIdIndex.reset();
    }
    if (m_pChunkIndex) {
        m_pChunkIndex->Add(chunk, placed);
    } else if (m_chunks.size() > kIndexedListSize) {
        m_pChunkIndex = std::make_unique<CChunkIndex>();
        m_pChunkIndex->Reserve(m_chunks.size() * 2);
        for (auto listed = m_chunks.begin(); listed != m_chunks.end(); ++listed)
            m_pChunkIndex->Add(*listed, listed);
    }
}

void CMeasure::UnlistChunk(const CMeasureChunk* chunk)
{
    NoteListChange();
    if (!m_pChunkIndex) {
        const std::size_t before = m_chunks.size();
        m_chunks.remove(const_cast<CMeasureChunk*>(chunk));
        if (m_chunks.size() != before)
            NoteUnlisted(chunk, static_cast<int>(before - m_chunks.size()));
        return;
    }
    int left = m_pChunkIndex->Remove(chunk);
    if (left == 0)
        return;
    NoteUnlisted(chunk, left);
    // Searched from both ends: the chunks that come and go are mostly the
    // first or the last ones.
    auto front = m_chunks.begin();
    auto back = m_chunks.end();
    while (left > 0 && front != back) {
        if (*front == chunk) {
            front = m_chunks.erase(front);
            --left;
            continue;
        }
        ++front;
        if (front == back)
            break;
        const auto last = std::prev(back);
        if (last == front)
            continue;  // the front side reads it next
        if (*last == chunk) {
            m_chunks.erase(last);
            --left;
        } else {
            back = last;
        }
    }
}

void CMeasure::NoteUnlisted(const CMeasureChunk* chunk, int occurrences)
{
    // The chunk was listed, so it is still whole (at worst in its own
    // destructor, where its type and identifier stay readable).
    NoteTypeChange(chunk->GetType());
    if (chunk->GetType() == CDynaSymbolChunk::kType)
        m_nListedDynamics -= occurrences;
    if (!IdIndexCurrent()) {
        m_pIdIndex.reset();
        return;
    }
    const auto entry = m_pIdIndex->find(chunk->GetID());
    if (entry == m_pIdIndex->end() || entry->second.count <= occurrences) {
        if (entry != m_pIdIndex->end())
            m_pIdIndex->erase(entry);
        return;
    }
    // Chunks of the identifier are left: which one comes first is found by
    // the next search.
    entry->second.count -= occurrences;
    entry->second.chunk = nullptr;
}

void CMeasure::UnlistAllChunks()
{
    NoteListChange();
    NoteReorder();
    m_typeChanges.clear();
    m_chunks.clear();
    m_nListedDynamics = 0;
    m_pChunkIndex.reset();
    m_pIdIndex.reset();
}

CMeasure::ChunkIterator CMeasure::InsertionPoint(int position)
{
    // Every chunk before `front` stands at or before the position, every
    // one from `back` on after it.
    auto front = m_chunks.begin();
    auto back = m_chunks.end();
    while (front != back) {
        if ((*front)->GetLogicalPos() > position)
            return front;
        ++front;
        if (front == back)
            break;
        const auto last = std::prev(back);
        if ((*last)->GetLogicalPos() <= position)
            return back;
        back = last;
    }
    return back;
}

CChunk* CMeasure::FindChunkByID(uint32_t id) const
{
    // The key in force is found before the chunks.
    if (m_pKeySignature != nullptr && m_pKeySignature->GetID() == id)
        return m_pKeySignature;
    // A long list answers through its index by identifier; the first of
    // several chunks with one identifier is found by the walk.
    if (m_pChunkIndex && !IdIndexCurrent()) {
        m_pIdIndex = std::make_unique<std::unordered_map<uint32_t, IdEntry>>();
        m_pIdIndex->reserve(m_chunks.size() * 2);
        for (CMeasureChunk* chunk : m_chunks) {
            IdEntry& entry = (*m_pIdIndex)[chunk->GetID()];
            entry.chunk = entry.count++ == 0 ? chunk : nullptr;
        }
        m_nIdIndexAt = CScoreObject::IDChanges();
    }
    IdEntry* entry = nullptr;
    if (IdIndexCurrent()) {
        const auto indexed = m_pIdIndex->find(id);
        if (indexed == m_pIdIndex->end())
            return nullptr;
        entry = &indexed->second;
        if (entry->count == 1 && entry->chunk != nullptr)
            return entry->chunk;
    }
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetID() == id) {
            if (entry != nullptr && entry->count == 1)
                entry->chunk = chunk;
            return chunk;
        }
    }
    return nullptr;
}

bool CMeasure::IsEmpty() const
{
    for (const CMeasureChunk* chunk : m_chunks) {
        const uint32_t type = chunk->GetType();
        if (type == ChunkCode("clef") || type == kMetaType || chunk->IsLongChunkEnd() || chunk->IsDynaChunk() ||
            IsVisitingCopy(chunk))
            continue;
        return false;
    }
    return true;
}

bool CMeasure::HasChunkType(uint32_t type) const
{
    return GetFirstChunk(type) != nullptr;
}

CMeasureChunk* CMeasure::GetFirstChunk(uint32_t type) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if (OfType(chunk, type))
            return chunk;
    return nullptr;
}

CMeasureChunk* CMeasure::GetLastChunk(uint32_t type) const
{
    for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it)
        if (OfType(*it, type))
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetNextChunk(const CMeasureChunk* chunk, uint32_t type) const
{
    auto it = m_chunks.begin();
    if (chunk != nullptr) {
        ChunkIterator at;
        if (FindIndexed(chunk, at)) {
            it = std::next(at);
            // A near one is found by walking; a far one by its position.
            for (int step = 0; step < kNearChunks && it != m_chunks.end(); ++step, ++it)
                if (OfType(*it, type))
                    return *it;
            CMeasureChunk* found = nullptr;
            if (it != m_chunks.end() && FindByPosition(chunk, type, true, found))
                return found;
        } else {
            it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
            if (it == m_chunks.end())
                return nullptr;
            ++it;
        }
    }
    for (; it != m_chunks.end(); ++it)
        if (OfType(*it, type))
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetPrevChunk(const CMeasureChunk* chunk, uint32_t type) const
{
    auto it = m_chunks.rbegin();
    if (chunk != nullptr) {
        ChunkIterator at;
        if (FindIndexed(chunk, at)) {
            it = std::make_reverse_iterator(at);
            for (int step = 0; step < kNearChunks && it != m_chunks.rend(); ++step, ++it)
                if (OfType(*it, type))
                    return *it;
            CMeasureChunk* found = nullptr;
            if (it != m_chunks.rend() && FindByPosition(chunk, type, false, found))
                return found;
        } else {
            it = std::find(m_chunks.rbegin(), m_chunks.rend(), chunk);
            if (it == m_chunks.rend())
                return nullptr;
            ++it;
        }
    }
    for (; it != m_chunks.rend(); ++it)
        if (OfType(*it, type))
            return *it;
    return nullptr;
}

CVerticalEventChunk* CMeasure::GetNextNoGraceVEInMeasure(const CVerticalEventChunk* event) const
{
    const CMeasureChunk* from = event;
    while (CMeasureChunk* chunk = GetNextChunk(from, CVerticalEventChunk::kType)) {
        auto* next = static_cast<CVerticalEventChunk*>(chunk);
        if (next->GetGraceType() == kGraceNone)
            return next;
        from = chunk;
    }
    return nullptr;
}

CVerticalEventChunk* CMeasure::GetPrevNoGraceVEInMeasure(const CVerticalEventChunk* event) const
{
    const CMeasureChunk* from = event;
    while (CMeasureChunk* chunk = GetPrevChunk(from, CVerticalEventChunk::kType)) {
        auto* previous = static_cast<CVerticalEventChunk*>(chunk);
        if (previous->GetGraceType() == kGraceNone)
            return previous;
        from = chunk;
    }
    return nullptr;
}

CVerticalEventChunk* CMeasure::FindClosestVerticalEvent(int position, int direction) const
{
    CVerticalEventChunk* best = nullptr;
    long long bestDistance = 0;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const int at = chunk->GetLogicalPos();
        if ((direction < 0 && at > position) || (direction > 0 && at < position))
            continue;
        const long long distance = std::llabs(static_cast<long long>(at) - position);
        // List order is position order: on equal distances the earlier stays.
        if (best == nullptr || distance < bestDistance) {
            best = static_cast<CVerticalEventChunk*>(chunk);
            bestDistance = distance;
        }
    }
    return best;
}

void CMeasure::FindNeighbours(const CDurationChunk* chunk, int voice, CDurationChunk*& previous,
                              CDurationChunk*& next) const
{
    previous = FindPrevStemInVoice(chunk, voice);
    next = FindNextStemInVoice(chunk, voice);
}

CDurationChunk* CMeasure::FindNextStemInVoice(const CDurationChunk* chunk, int voice) const
{
    const CMeasureChunk* from = nullptr;
    if (chunk != nullptr) {
        from = chunk->GetVe();
        if (from == nullptr || !Contains(from))
            return nullptr;
    }
    while (CMeasureChunk* found = GetNextChunk(from, CVerticalEventChunk::kType)) {
        if (CDurationChunk* stem = static_cast<CVerticalEventChunk*>(found)->GetVoiceChunk(voice))
            return stem;
        from = found;
    }
    return nullptr;
}

CDurationChunk* CMeasure::FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const
{
    const CMeasureChunk* from = nullptr;
    if (chunk != nullptr) {
        from = chunk->GetVe();
        if (from == nullptr || !Contains(from))
            return nullptr;
    }
    while (CMeasureChunk* found = GetPrevChunk(from, CVerticalEventChunk::kType)) {
        if (CDurationChunk* stem = static_cast<CVerticalEventChunk*>(found)->GetVoiceChunk(voice))
            return stem;
        from = found;
    }
    return nullptr;
}

namespace {

// The staff index of the measure's row: its staff's, or its slot in the
// system without a staff.
int RowIndex(const CMeasure* measure, const CSystem* system)
{
    if (measure->GetStaff() != nullptr)
        return measure->GetStaff()->GetIndex();
    return system->FindMeasure(measure);
}

} // namespace

CMeasure* CMeasure::GetNextMeasure() const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int row = RowIndex(this, m_pSystem);
    const CSystem* next = m_pSystem->GetNextSystem();
    return row >= 0 && next != nullptr ? next->GetMeasureRef(row) : nullptr;
}

CMeasure* CMeasure::GetPrevMeasure() const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int row = RowIndex(this, m_pSystem);
    const CSystem* previous = m_pSystem->GetPrevSystem();
    return row >= 0 && previous != nullptr ? previous->GetMeasureRef(row) : nullptr;
}

CMeasure* CMeasure::GetUpMeasure(bool onlyLaidOut) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    for (int i = m_pSystem->FindMeasure(this) - 1; i >= 0; --i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(i);
        if (measure != nullptr && (!onlyLaidOut || measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

CMeasure* CMeasure::GetDownMeasure(bool onlyLaidOut) const
{
    if (m_pSystem == nullptr)
        return nullptr;
    const int index = m_pSystem->FindMeasure(this);
    if (index < 0)
        return nullptr;
    for (int i = index + 1; i < m_pSystem->GetNumOfMeasures(); ++i) {
        CMeasure* measure = m_pSystem->GetMeasureRef(i);
        if (measure != nullptr && (!onlyLaidOut || measure->IsLaidOut()))
            return measure;
    }
    return nullptr;
}

int CMeasure::GetFavouriteMeasureParam(int param) const
{
    return param >= 0 && param < kParamCount ? m_params[static_cast<std::size_t>(param)] : 0;
}

void CMeasure::SetFavouriteMeasureParamDirect(int param, int value)
{
    if (param < 0 || param >= kParamCount)
        return;
    m_params[static_cast<std::size_t>(param)] = value;
    if (param == kLineDistance)
        m_nCurrentLineDistance = value < 1 ? 1 : value;
}

void CMeasure::SetFavouriteMeasureParam(CScoreOperator* op, measure_param param, int value)
{
    if (!OperatorRecords(op)) {
        COpMeasureParam::DoIt(this, param, value);
        return;
    }
    op->ExecuteAtom(new COpMeasureParam(this, param, value));
}

int CMeasure::GetRealNumStaffLines() const
{
    const int lines = m_params[kLineCount];
    const auto mask = static_cast<uint32_t>(m_params[kHiddenLines]);
    if (mask == 0 || lines <= 0)
        return lines;
    int hidden = 0;
    for (int line = 0; line < lines && line < 32; ++line)
        if ((mask >> line) & 1u)
            ++hidden;
    return lines - hidden;
}

bool CMeasure::IsTabulatureMeasure() const
{
    return m_pStaff != nullptr && m_pStaff->IsTabulature();
}

bool CMeasure::IsOssia() const
{
    return m_pStaff != nullptr && m_pStaff->IsOssia();
}

int CMeasure::GetMidiPitchForTabulature(int string, int fret) const
{
    const CClefChunk* clef = GetBeginingClef();
    if (clef != nullptr && clef->GetClefType() == kClefTablature)
        return clef->GetMidiPitchForTabulatureString(string) + fret;
    return CClefChunk::GetStandardMidiPitchForTabulatureString(GetNumStaffLines(), string) + fret;
}

int CMeasure::GetCurrentWidth() const
{
    return m_pSystem != nullptr ? m_pSystem->GetCurrentWidth() : 0;
}

int CMeasure::GetCurrentBeginZoneWidth() const
{
    return m_pSystem != nullptr ? m_pSystem->GetBeginZone() : 0;
}

int CMeasure::GetCurrentEndingZoneWidth() const
{
    return m_pSystem != nullptr ? m_pSystem->GetEndingZone() : 0;
}

int CMeasure::GetCurrentInsideWidth() const
{
    return GetCurrentWidth() - GetCurrentBeginZoneWidth() - GetCurrentEndingZoneWidth();
}

CTimeSignatureChunk* CMeasure::GetTimeSignature() const
{
    return m_pSystem != nullptr ? m_pSystem->GetTimeSignature() : nullptr;
}

int CMeasure::GetTimeLength() const
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    return signature != nullptr ? signature->GetTimeDuration() : kWholeNoteTime;
}

void CMeasure::SetBeginingClefDirect(CClefChunk* clef)
{
    if (clef != m_pBeginingClef)
        NoteWalkInputChange();
    if (m_pBeginingClef != nullptr)
        m_pBeginingClef->RemoveMeasureReference(this, false);
    m_pBeginingClef = clef;
    if (clef != nullptr)
        clef->AddReferencedMeasure(this, false);
}

CMidiChunk* CMeasure::GetNextMidiChunk(const CMidiChunk* after, uint32_t type, int kind) const
{
    auto it = m_chunks.begin();
    if (after != nullptr) {
        it = std::find(m_chunks.begin(), m_chunks.end(), after);
        if (it == m_chunks.end())
            return nullptr;
        ++it;
    }
    for (; it != m_chunks.end(); ++it) {
        if (type != 0 && (*it)->GetType() != type)
            continue;
        auto* chunk = dynamic_cast<CMidiChunk*>(*it);
        if (chunk != nullptr && (kind == -1 || static_cast<int>(chunk->GetData().nSubType) == kind))
            return chunk;
    }
    return nullptr;
}

void CMeasure::SetBeginingDynamics(CDynaSymbolChunk* mark)
{
    if (mark == m_pBeginingDynamics)
        return;
    if (m_pBeginingDynamics != nullptr)
        m_pBeginingDynamics->RemoveMeasureReference(this, false);
    m_pBeginingDynamics = mark;
    if (mark != nullptr)
        mark->AddReferencedMeasure(this, false);
}

void CMeasure::SetEndingDynamics(CDynaSymbolChunk* mark)
{
    if (mark == m_pEndingDynamics)
        return;
    if (m_pEndingDynamics != nullptr)
        m_pEndingDynamics->RemoveMeasureReference(this, true);
    m_pEndingDynamics = mark;
    if (mark != nullptr)
        mark->AddReferencedMeasure(this, true);
}

void CMeasure::SetEndingClefDirect(CClefChunk* clef)
{
    if (clef != m_pEndingClef)
        NoteWalkInputChange();
    if (m_pEndingClef != nullptr)
        m_pEndingClef->RemoveMeasureReference(this, true);
    m_pEndingClef = clef;
    if (clef != nullptr)
        clef->AddReferencedMeasure(this, true);
}

CClefChunk* CMeasure::SetupClefs(CClefChunk* carried)
{
    SetBeginingClefDirect(carried);
    CClefChunk* last = carried;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() != CClefChunk::kType)
            continue;
        last = static_cast<CClefChunk*>(chunk);
        if (chunk->GetLogicalPos() == 0)
            SetBeginingClefDirect(last);
    }
    SetEndingClefDirect(last);
    SetupClefAndSignaturesinVEs();
    return last;
}

void CMeasure::RunBatchedSetups()
{
    if (!m_bSignaturesPending)
        return;
    m_bSignaturesPending = false;
    SetupClefAndSignaturesinVEs();
}

namespace {

// A tied chain sounds as its first note: when the walk over the measure of
// a chain's first note runs, the chain's notes in later measures may sound
// another pitch, and their MIDI measures are performed again as well (the
// measure's own is marked by the walk).  Without this the twin of a note
// tied on into a measure that no edit touched kept the pitch its chain had
// before, e.g. when an undo brought the chain's first note back before the
// note whose accidental it takes.
void MarkTiedOnMidiMeasures(const CMeasure& measure, const CVerticalEventChunk& event)
{
    for (CDurationChunk* stem : event.GetVoices()) {
        if (stem == nullptr || stem->GetType() != CStemChunk::kType)
            continue;
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note)) {
            if (note->GetPrevTiedNote() != nullptr || note->GetNextTiedNote() == nullptr)
                continue;
            std::set<const CNoteBaseChunk*> seen{note};
            const CMeasure* last = &measure;
            for (CNoteBaseChunk* next = note->GetNextTiedNote(); next != nullptr && seen.insert(next).second;
                 next = next->GetNextTiedNote()) {
                CMeasure* in = next->GetParentMeasure();
                if (in != nullptr && in != last)
                    ScoreTwin().MarkMeasure(in, false);
                last = in;
            }
        }
    }
}

} // namespace

void CMeasure::SetupClefAndSignaturesinVEs()
{
    if (m_pSystem != nullptr && m_pSystem->GetSystemManager() != nullptr &&
        m_pSystem->GetSystemManager()->AreSetupsBatched()) {
        m_bSignaturesPending = true;
        NoteHeldBackWalk();
        return;
    }
    m_bSignaturesPending = false;
    if (IsWalkCurrent(kSignatureWalk) || CMeasureSetupDeferral::Take(this))
        return;
    ++s_nSignatureWalksRun;
    const unsigned start = WalkInputsNow();
    // One walk over the events gives each the clef in force and takes the
    // running accidentals through it.  It walks copies of the events, the
    // visiting events and the clefs, taken from the block of the list (on
    // the stack for the usual sizes), so that what the accidentals call may
    // change in the list changes nothing the walk meets; giving a clef
    // changes no list.  The same walk asks each chunk whether the visiting
    // events need preparing first; the first that does ends it, and after
    // the preparation the walk starts again from the key's accidentals.
    constexpr std::size_t kOnStack = 48;
    std::array<ListedChunk, kOnStack> onStack;
    std::vector<ListedChunk> onHeap;
    std::vector<const CVisitingVe*> visiting;
    std::size_t count = 0;
    unsigned listed = m_nListChanges;
    const auto entryAt = [&](std::size_t i) -> ListedChunk& {
        return i < kOnStack ? onStack[i] : onHeap[i - kOnStack];
    };
    const auto copyAt = [&](std::size_t i) -> const ListedChunk& { return entryAt(i); };
    for (bool checking = true;;) {
        onHeap.clear();
        visiting.clear();
        count = 0;
        const std::vector<ListedChunk>& block = ListedChunks();
        if (block.size() > kOnStack)
            onHeap.reserve(block.size() - kOnStack);
        for (const ListedChunk& entry : block) {
            if (entry.type != CClefChunk::kType && entry.type != CVerticalEventChunk::kType &&
                entry.type != CVisitingVe::kType)
                continue;
            if (count < kOnStack)
                onStack[count] = entry;
            else
                onHeap.push_back(entry);
            // At one position the staff's own events and clefs come before
            // the copies of the neighbour staves' events drawn here, as a
            // loaded file lists them: which of two accidentals of one
            // moment runs on must not hang on the order the edits left.
            for (std::size_t at = count; at > 0; --at) {
                ListedChunk& later = entryAt(at);
                ListedChunk& earlier = entryAt(at - 1);
                if (later.type == CVisitingVe::kType || earlier.type != CVisitingVe::kType ||
                    earlier.chunk->GetLogicalPos() != later.chunk->GetLogicalPos())
                    break;
                std::swap(later, earlier);
            }
            ++count;
        }
        listed = m_nListChanges;
        CAccidentalModifiers running;
        if (m_pKeySignature != nullptr)
            m_pKeySignature->SetupAccidentalModifiers(running);
        CClefChunk* clef = nullptr;
        bool prepare = false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& [chunk, type] = copyAt(i);
            if (type == CClefChunk::kType) {
                clef = static_cast<CClefChunk*>(chunk);
                continue;
            }
            if (checking && CVisitingVe::NeedsPreparing(*chunk, type)) {
                prepare = true;
                break;
            }
            // Called by the block's type: a long measure's walk reads no
            // event's first line for its type or its virtual table.
            if (type == CVerticalEventChunk::kType) {
                auto* event = static_cast<CVerticalEventChunk*>(chunk);
                event->SetClef(clef);
                event->CVerticalEventChunk::SetupAccidentalModifiers(running);
            } else {
                auto* event = static_cast<CVisitingVe*>(chunk);
                event->SetClef(clef);
                event->CVisitingVe::SetupAccidentalModifiers(running);
                visiting.push_back(event);
            }
        }
        if (!prepare)
            break;
        CVisitingVe::PrepareFoundWork(*this);
        checking = false;
    }
    // The copies stand for the list while the list stays as it was.
    const bool copiesCurrent = m_nListChanges == listed;
    if (ScoreTwin().MarkMeasure(this, false)) {
        if (copiesCurrent) {
            for (std::size_t i = 0; i < count; ++i)
                if (copyAt(i).type == CVerticalEventChunk::kType)
                    MarkTiedOnMidiMeasures(*this, *static_cast<const CVerticalEventChunk*>(copyAt(i).chunk));
        } else {
            for (CMeasureChunk* chunk : m_chunks)
                if (chunk->GetType() == CVerticalEventChunk::kType)
                    MarkTiedOnMidiMeasures(*this, *static_cast<const CVerticalEventChunk*>(chunk));
        }
    }
    if (copiesCurrent)
        CVisitingVe::MarkOwnersForRecalculation(visiting);
    else
        CVisitingVe::MarkOwnersForRecalculation(*this);
    NoteWalkRan(kSignatureWalk, start);
}

bool CMeasure::IsWalkCurrent(WalkKind kind) const
{
    const auto at = static_cast<std::size_t>(kind);
    return m_pSystem != nullptr && m_pSystem->InPlacementScope() && m_walkedIn[at] == m_pSystem &&
           m_walkedAt[at] == m_pSystem->GetWalkInputChanges();
}

unsigned CMeasure::WalkInputsNow() const
{
    return m_pSystem != nullptr ? m_pSystem->GetWalkInputChanges() : 0;
}

void CMeasure::NoteWalkRan(WalkKind kind, unsigned start)
{
    if (m_pSystem == nullptr)
        return;
    // Only a walk that nothing changed under is current afterwards; the
    // other walk stays current when it was before this one (neither reads
    // what the other sets).
    const bool undisturbed = m_pSystem->GetWalkInputChanges() == start;
    const unsigned now = m_pSystem->NoteWalkInputChange();
    for (std::size_t at = 0; at < kWalkKinds; ++at) {
        const bool current = undisturbed && (at == static_cast<std::size_t>(kind) ||
                                              (m_walkedIn[at] == m_pSystem && m_walkedAt[at] == start));
        m_walkedIn[at] = current ? m_pSystem : nullptr;
        m_walkedAt[at] = now;
    }
}

void CMeasure::NoteListChange()
{
    ++m_nListChanges;
    NoteWalkInputChange();
}

void CMeasure::NoteWalkInputChange()
{
    // Objects torn down together (a refused file's) may have freed the
    // system already; nothing walks them again.
    if (m_pSystem != nullptr && !CScoreObjectTeardown::IsRunning())
        m_pSystem->NoteWalkInputChange();
}

void CMeasure::SetKeySignatureDirect(CKeySignatureChunk* key)
{
    if (key != m_pKeySignature)
        NoteWalkInputChange();
    m_pKeySignature = key;
}

void CMeasure::CreateNoteMidiPitchList(NoteMidiPitchList& list) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if (auto* event = dynamic_cast<CVeBaseChunk*>(chunk))
            event->CreateNoteMidiPitchList(list);
}

namespace {

// Whether the event has a note drawn on the staff above or below, or a
// stand-in there.
bool ReachesOtherStaves(const CVerticalEventChunk& event)
{
    return event.GetVisitingVeAbove() != nullptr || event.GetVisitingVeBelow() != nullptr ||
           HasNotesOfOtherStaves(event);
}

} // namespace

void CMeasure::CreateNoteMidiPitchListFrom(const CMeasureChunk* event, NoteMidiPitchList& list) const
{
    // The accidentals' walk goes through the chunks in order, each event
    // reading those in force after the events before it: an accidental at
    // the event leaves the notes before it as they sound.
    auto from = m_chunks.end();
    for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
        const uint32_t type = (*it)->GetType();
        if (type == CVisitingVe::kType ||
            (type == CVerticalEventChunk::kType && ReachesOtherStaves(*static_cast<const CVerticalEventChunk*>(*it)))) {
            CreateNoteMidiPitchList(list);
            return;
        }
        if (*it == event)
            from = it;
    }
    if (from == m_chunks.end()) {
        CreateNoteMidiPitchList(list);
        return;
    }
    // No visiting event is listed here (one sends the walk above to the
    // whole measure), so the events are the vertical events.
    for (auto it = from; it != m_chunks.end(); ++it)
        if ((*it)->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(*it)->CreateNoteMidiPitchList(list);
}

void CMeasure::RecalculateNumLyricLines()
{
    int lines = 0;
    for (CMeasureChunk* chunk : m_chunks)
        if (chunk->GetType() == CVerticalEventChunk::kType)
            lines = std::max(lines, static_cast<CVerticalEventChunk*>(chunk)->GetNumLyricLines());
    m_nLyricLines = lines;
}

void CMeasure::Save(CENFSaver& saver, bool copyMode) const
{
    // In copy mode: the beginning clef when it lies here, then the marked
    // chunks (never MIDI meta events).
    std::vector<CMeasureChunk*> listed;
    CMeasureChunk* clefHere = nullptr;
    if (copyMode) {
        for (CMeasureChunk* chunk : m_chunks)
            if (chunk == static_cast<CMeasureChunk*>(m_pBeginingClef))
                clefHere = chunk;
        if (clefHere != nullptr)
            listed.push_back(clefHere);
        for (CMeasureChunk* chunk : m_chunks)
            if (chunk != clefHere && chunk->IsToCopy() && chunk->GetType() != kMetaType && !chunk->IsLongChunk())
                listed.push_back(chunk);
    } else {
        // Pieces of spanning symbols are rebuilt after loading: not saved.
        for (CMeasureChunk* chunk : m_chunks)
            if (!chunk->IsLongChunk())
                listed.push_back(chunk);
    }
    // Visiting events are made again on demand, never saved.
    listed.erase(std::remove_if(listed.begin(), listed.end(), IsVisitingCopy), listed.end());
    saver.StartObject(kType, GetID());
    PutENFNumber<uint32_t>(saver, m_pSystem != nullptr ? m_pSystem->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pStaff != nullptr ? m_pStaff->GetID() : 0);
    // The run's first measure names its key and writes its record.
    CKeySignatureChunk* key = m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this) ? m_pKeySignature : nullptr;
    if (key != nullptr && copyMode && !key->IsToCopy())
        key = nullptr;
    PutENFNumber<uint32_t>(saver, key != nullptr ? key->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_params[kTopDistance]);
    PutENFNumber<int32_t>(saver, m_params[kBottomDistance]);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_params[kLineDistance] & 0xFFFF));
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_params[kVerticalBase]));
    PutENFNumber<int32_t>(saver, m_params[kLineOffset]);
    PutENFNumber<int32_t>(saver, m_params[kLineCount]);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_params[kHiddenLines]));
    m_recogRect.Save(saver);
    PutENFNumber<uint8_t>(saver, m_bVisible ? 1 : 0);
    PutENFNumber<uint8_t>(saver, m_bRepeatLast ? 1 : 0);
    saver.AddIDListCount(listed.size());
    for (const CMeasureChunk* chunk : listed)
        PutENFNumber<uint32_t>(saver, chunk->GetID());
    saver.FinishObject();
    for (CMeasureChunk* chunk : listed)
        chunk->Save(saver, copyMode);
    if (key != nullptr)
        key->Save(saver, copyMode);
}

void CMeasure::PrepareLoadData()
{
    PrepareLoadRows(4);
    PendingIDs()[kSystemRow].resize(1, 0);
    PendingIDs()[kStaffRow].resize(1, 0);
    PendingIDs()[kKeyRow].resize(1, 0);
}

uint32_t CMeasure::GetSystemID_Load() const
{
    return PendingIDs().size() > kSystemRow && !PendingIDs()[kSystemRow].empty() ? PendingIDs()[kSystemRow][0] : 0;
}

void CMeasure::Load(CENFLoader& loader)
{
    PrepareLoadData();
    const unsigned short version = loader.m_version;
    PendingIDs()[kSystemRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kStaffRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kKeyRow][0] = GetENFNumber<uint32_t>(loader);
    m_params[kTopDistance] = GetENFNumber<int32_t>(loader);
    m_params[kBottomDistance] = GetENFNumber<int32_t>(loader);
    SetFavouriteMeasureParamDirect(kLineDistance, GetENFNumber<uint16_t>(loader));
    if (version >= kFirstVersionWithVerticalBase)
        m_params[kVerticalBase] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    if (version >= kFirstVersionWithLineLayout) {
        m_params[kLineOffset] = GetENFNumber<int32_t>(loader);
        m_params[kLineCount] = GetENFNumber<int32_t>(loader);
    }
    if (version >= kFirstVersionWithHiddenLines)
        m_params[kHiddenLines] = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_recogRect.Load(loader);
    m_bVisible = GetENFNumber<uint8_t>(loader) != 0;
    m_bRepeatLast = GetENFNumber<uint8_t>(loader) != 0;
    loader.LoadIDList(PendingIDs()[kChunkRow]);
}

void CMeasure::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() <= kKeyRow)
        return;
    const uint32_t type = object->GetType();
    if (type == CSystem::kType) {
        if (object->GetID() == PendingIDs()[kSystemRow][0]) {
            m_pSystem = static_cast<CSystem*>(object);
            CLongSpanIndex::NoteSystemsChanged();
        }
        NoteHeldBackWalk();
        return;
    }
    if (type == CStaff::kType) {
        if (object->GetID() == PendingIDs()[kStaffRow][0])
            m_pStaff = static_cast<CStaff*>(object);
        return;
    }
    if (type == CKeySignatureChunk::kType) {
        // The grid check refuses a key that two measures name.
        if (object->GetID() == PendingIDs()[kKeyRow][0] && m_pKeySignature == nullptr)
            static_cast<CKeySignatureChunk*>(object)->AddMeasure(this);
        return;
    }
    if (std::find(std::begin(kMeasureChunkCodes), std::end(kMeasureChunkCodes), type) == std::end(kMeasureChunkCodes))
        return;
    auto* chunk = dynamic_cast<CMeasureChunk*>(object);
    // The chunk must name this measure itself, and it enters the list once.
    if (chunk == nullptr || chunk->GetParentID_Load() != GetID() ||
        (chunk->GetMeasure() != nullptr && chunk->GetMeasure() != this) || Contains(chunk) ||
        !IsOnList(static_cast<int>(kChunkRow), chunk->GetID()))
        return;
    ListChunkAt(m_chunks.end(), chunk);
    chunk->SetMeasureDirect(this);
}

namespace {

constexpr uint32_t kRestType = ChunkCode("rest");
// No time signature: the measure holds as much as anything.
constexpr uint32_t kUnboundedLength = 0x7FFFFFFF;

bool IsRest(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == kRestType;
}

// A half rest, whole rest or breve rest.
bool IsLongRest(const CDurationChunk* chunk)
{
    return IsRest(chunk) && chunk->GetDuration() <= kHalf;
}

CVerticalEventChunk* AsEvent(CMeasureChunk* chunk)
{
    return chunk->GetType() == CVerticalEventChunk::kType ? static_cast<CVerticalEventChunk*>(chunk) : nullptr;
}

// What the MIDI twin reads of a measure's timing: each event's time and the
// lead its appoggiaturas take, in list order (read from the block of the
// list's chunks and types).
template <typename ListedChunks>
std::vector<std::pair<int, int>> EventTimings(const ListedChunks& chunks)
{
    std::vector<std::pair<int, int>> timings;
    for (const auto& [chunk, type] : chunks)
        if (type == CVerticalEventChunk::kType) {
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            timings.emplace_back(event->GetTimePos(), event->GetAppoggiaturaShift());
        }
    return timings;
}

} // namespace

uint32_t CMeasure::PlanTimePositions(std::vector<PlannedStart>& starts) const
{
    return PlanTimePositionsVisiting(starts, [](CVerticalEventChunk*) {});
}

template <typename Visit>
uint32_t CMeasure::PlanTimePositionsVisiting(std::vector<PlannedStart>& starts, Visit&& visit) const
{
    starts.clear();
    // At most one start a listed chunk: the list grows no further inside.
    starts.reserve(ListedChunks().size());
    const CTimeSignatureChunk* signature = GetTimeSignature();
    const uint32_t length = signature != nullptr ? static_cast<uint32_t>(signature->GetTimeDuration()) : kUnboundedLength;
    std::array<uint32_t, 4> cursors{};
    const CVerticalEventChunk* reference = nullptr;
    uint32_t referenceTime = 0;
    // The events picked from the block of the list's chunks and types: a
    // long measure's walk reads neither the list's nodes nor the other
    // chunks (`visit` changes no list).
    for (const auto& [chunk, type] : ListedChunks()) {
        if (type != CVerticalEventChunk::kType)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        visit(event);
        if (event->GetGraceType() != kGraceNone)
            continue;
        uint32_t t = 0;
        bool anyVoice = false;
        bool onlyLongRests = true;
        int highestVoice = -1;
        for (int v = 0; v < 4; ++v) {
            const CDurationChunk* occupant = event->GetVoiceChunk(v);
            if (occupant == nullptr)
                continue;
            anyVoice = true;
            highestVoice = v;
            t = std::max(t, cursors[static_cast<std::size_t>(v)]);
            if (!IsLongRest(occupant))
                onlyLongRests = false;
        }
        // An event at or before the reference starts at the earliest end of
        // one of the reference's voices.
        if (reference != nullptr && t <= referenceTime) {
            bool found = false;
            uint32_t earliest = 0;
            for (int v = 0; v < 4; ++v) {
                const CDurationChunk* occupant = reference->GetVoiceChunk(v);
                if (occupant == nullptr)
                    continue;
                const long long end = static_cast<long long>(referenceTime) + occupant->GetLogTimeDur(true);
                if (v == 0 && end < 0)
                    continue;
                const auto candidate = static_cast<uint32_t>(end);
                if (!found || candidate < earliest)
                    earliest = candidate;
                found = true;
            }
            if (found)
                t = std::max(t, earliest);
        }
        const bool restsOnly = anyVoice && onlyLongRests;
        const uint32_t time = restsOnly ? cursors[static_cast<std::size_t>(highestVoice)] : t;
        starts.push_back({event, time});
        for (int v = 0; v < 4; ++v) {
            const CDurationChunk* occupant = event->GetVoiceChunk(v);
            if (occupant == nullptr)
                continue;
            const auto duration = static_cast<uint32_t>(occupant->GetLogTimeDur(true));
            uint32_t& cursor = cursors[static_cast<std::size_t>(v)];
            // A long rest counts from its own voice and never for more than
            // the measure.
            cursor = IsLongRest(occupant) ? cursor + std::min(length, duration) : t + duration;
        }
        if (anyVoice && !onlyLongRests) {
            reference = event;
            referenceTime = time;
        }
    }
    return *std::max_element(cursors.begin(), cursors.end());
}

namespace {

// The voices' run through a measure's plain events, fed in list order with
// each event's start: whether a voice leaves a gap or overlaps, and where
// each voice ends.  Once a voice broke, later events change nothing.
class RhythmRun
{
public:
    void Add(const CVerticalEventChunk& event, long long start)
    {
        if (m_bBroken)
            return;
        ++m_nEvents;
        for (int v = 0; v < 4; ++v) {
            const CDurationChunk* occupant = event.GetVoiceChunk(v);
            if (occupant == nullptr)
                continue;
            long long& cursor = m_cursors[static_cast<std::size_t>(v)];
            const long long duration = event.GetVoiceTimeDur(v, true);
            if (cursor == -1 && IsRest(occupant) && occupant->GetDuration() == kWhole) {
                cursor = duration;
                m_bWholeRest = true;
                continue;
            }
            if (IsLongRest(occupant)) {
                cursor = std::max(cursor, 0LL) + duration;
                continue;
            }
            if (v == 0 && IsRest(occupant) && event.GetVoicesCount(false) == 1 &&
                std::all_of(m_cursors.begin() + 1, m_cursors.end(),
                            [&](long long other) { return other == -1 || other == m_cursors[0]; })) {
                // A lone short rest brings every started voice to its end.
                const long long end = start + event.GetVoiceTimeDur(0, true);
                for (long long& other : m_cursors)
                    if (other != -1)
                        other = end;
                cursor = end;
                continue;
            }
            if (cursor != -1 && cursor != start) {
                m_bBroken = true;  // a gap or an overlap
                return;
            }
            cursor = start + duration;
        }
    }

    bool Broken() const { return m_bBroken; }
    // A lone whole rest fills any measure.
    bool OnlyAWholeRest() const { return m_bWholeRest && m_nEvents == 1; }
    const std::array<long long, 4>& Ends() const { return m_cursors; }

private:
    std::array<long long, 4> m_cursors{-1, -1, -1, -1};
    bool m_bWholeRest = false;
    bool m_bBroken = false;
    int m_nEvents = 0;
};

// The rhythm check of the measure over the voices' run that `run()` gives,
// asked for only once the measure's and the system's state call for it.
template <typename Run>
bool CheckForErrorsOf(const CMeasure& measure, Run&& run, bool* systemWide)
{
    if (systemWide != nullptr)
        *systemWide = false;
    const CStaff* staff = measure.GetStaff();
    const CSystem* system = measure.GetSystem();
    if (staff == nullptr || staff->IsOssia() || system == nullptr || measure.IsRepeatLast() ||
        system->GetMultiRest() != 0)
        return false;
    const CTimeSignatureChunk* signature = system->GetTimeSignature();
    const bool locked = system->LockToTimeSignature() && signature != nullptr;
    long long expected = 0;
    if (locked) {
        expected = signature->GetTimeDuration();
    } else {
        if (system->HasErrorsOver(staff->GetIndex()))
            return true;
        expected = system->GetFullTime();
    }
    const RhythmRun& rhythm = run();
    if (rhythm.Broken())
        return true;
    if (expected == -1 || rhythm.OnlyAWholeRest())
        return false;
    for (long long cursor : rhythm.Ends()) {
        if (cursor == -1 || std::llabs(cursor - expected) < 5)
            continue;
        if (locked)
            return true;
        if (systemWide != nullptr)
            *systemWide = true;
    }
    return false;
}

} // namespace

thread_local int CMeasure::s_nTwinsMarkedWhenMoved = 0;
thread_local long CMeasure::s_nSignatureWalksRun = 0;
thread_local long CMeasure::s_nTimeWalksRun = 0;

void CMeasure::SetupTimePositions(bool skipGrace)
{
    // In a batch the system re-times its measures once, at the batch's end
    // (or when the batch's owner asks it to).
    if (!skipGrace && m_pSystem != nullptr && m_pSystem->GetSystemManager() != nullptr &&
        m_pSystem->GetSystemManager()->AreSetupsBatched()) {
        m_pSystem->SetupTimePositions();
        return;
    }
    if (!skipGrace && IsWalkCurrent(kTimeWalk))
        return;
    ++s_nTimeWalksRun;
    const unsigned start = WalkInputsNow();
    // The events' timings before are only wanted for a twin marked when
    // they move; they are read in the walk that resets the grace shares.
    const bool compare = s_nTwinsMarkedWhenMoved != 0 && ScoreTwin().MeasureHasTwin(this);
    std::vector<std::pair<int, int>> before;
    const uint32_t widthBefore = m_nTimeWidth;
    // The walk that plans the times also clears the events' grace shares
    // (the planned times read whole durations, which the shares leave
    // alone), takes the timings before and picks out the grace events.
    std::vector<CVerticalEventChunk*> graces;
    std::vector<PlannedStart> starts;
    // Each planned time is set as the walk comes to the next event (the
    // planning reads durations, never the times it sets), and the voices
    // are run for the rhythm check there too: without grace events
    // nothing moves a time after it (an appoggiatura delays its main event
    // and its lead alike, but a beamed group may move a plain event, so
    // with grace events the check walks the events again once their times
    // are set up).
    RhythmRun rhythm;
    std::size_t set = 0;
    const auto setPlanned = [&]() {
        for (; set < starts.size(); ++set) {
            const PlannedStart& planned = starts[set];
            planned.event->SetTimePos(static_cast<int>(planned.time));
            for (int v = 0; v < 4; ++v)
                if (CDurationChunk* occupant = planned.event->GetVoiceChunk(v))
                    occupant->RecalcMidiVelocityAsMod();
            rhythm.Add(*planned.event, static_cast<long long>(static_cast<int>(planned.time)));
        }
    };
    m_nTimeWidth = PlanTimePositionsVisiting(starts, [&](CVerticalEventChunk* event) {
        setPlanned();
        if (compare)
            before.emplace_back(event->GetTimePos(), event->GetAppoggiaturaShift());
        event->ResetGraceDurationData();
        if (event->GetGraceType() != kGraceNone)
            graces.push_back(event);
    });
    setPlanned();
    if (m_pSystem != nullptr)
        m_pSystem->UpdateFullTime();
    if (!skipGrace)
        SetupGraceNotesTimePositions(graces);
    if (ScoreTwin().MeasureHasTwin(this)) {
        if (!compare || m_nTimeWidth != widthBefore || EventTimings(ListedChunks()) != before) {
            ScoreTwin().MarkMeasure(this, false);
            MarkPedalCopiesForRecalculation();
            MarkTempoLineEndsForRecalculation();
        }
    } else {
        // A measure without a twin (an ossia's) plays nothing itself, but
        // the copies of its pedal steps on the other staves play where its
        // events stand now.
        MarkPedalCopiesForRecalculation();
    }
    bool systemWide = false;
    m_bHasErrors = graces.empty() ? CheckForErrorsOf(*this, [&]() -> const RhythmRun& { return rhythm; }, &systemWide)
                                  : CheckForErrors(&systemWide);
    if (systemWide && m_pSystem != nullptr)
        m_pSystem->MakeAllMeasuresError();
    // Without the grace notes' times the re-timing is not the whole one.
    if (skipGrace)
        NoteWalkInputChange();
    else
        NoteWalkRan(kTimeWalk, start);
}

void CMeasure::MarkPedalCopiesForRecalculation()
{
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() != CLongPedalChunkData::kStepType)
            continue;
        for (CLongPedalStepVisitingChunk* copy : static_cast<CLongPedalStepChunk*>(chunk)->GetVisiting())
            if (CMeasure* measure = copy->GetMeasure(); measure != nullptr && measure != this)
                ScoreTwin().MarkMeasure(measure, false);
    }
}

void CMeasure::MarkTempoLineEndsForRecalculation()
{
    for (CMeasureChunk* chunk : m_chunks)
        if (const CVerticalEventChunk* event = AsEvent(chunk))
            for (CTempoChunkData* line : event->GetTempoSymbols())
                if (line != nullptr && (line->GetFirstVerticalEvent() == event || line->GetLastVerticalEvent() == event))
                    line->MarkCorrespondingMidi();
}

void CMeasure::SetupGraceNotesTimePositions(const std::vector<CVerticalEventChunk*>& graces)
{
    // Every grace event's time is cleared before any is set up; the
    // set-ups then go over the grace events alone, in the list's order
    // (the re-timing moves no chunk and changes no event's kind).
    for (CVerticalEventChunk* event : graces)
        event->SetTimePos(-1);
    for (CVerticalEventChunk* event : graces) {
        if (event->GetGraceType() == kGraceAcciaccatura)
            SetupAcciaccaturaTimePosition(event);
        else if (event->GetGraceType() == kGraceAppoggiatura)
            SetupAppoggiaturaTimePosition(event);
    }
}

void CMeasure::SetupAcciaccaturaTimePosition(CVerticalEventChunk* grace)
{
    const CVerticalEventChunk* main = GetNextNoGraceVEInMeasure(grace);
    if (main != nullptr && main->GetAppoggiaturaShift() == 0 && main->GetTimePos() != 0)
        grace->SetTimePos(main->GetTimePos() - grace->GetMaxTimeDur(false));
}

void CMeasure::SetupAppoggiaturaTimePosition(CVerticalEventChunk* grace)
{
    CVerticalEventChunk* main = GetNextNoGraceVEInMeasure(grace);
    if (main == nullptr || main->GetAppoggiaturaShift() != 0 || grace->GetVoiceChunk(0) == nullptr)
        return;
    // A beamed group sounds one event after the other from the beam's
    // first stem to its last.
    std::vector<CVerticalEventChunk*> group{grace};
    if (const CBeamChunkData* beam = grace->GetVoiceChunk(0)->GetBeam()) {
        group.clear();
        for (const CDurationChunk* stem : beam->GetStems())
            if (CVerticalEventChunk* event = stem->GetVe())
                if (std::find(group.begin(), group.end(), event) == group.end())
                    group.push_back(event);
    }
    const int start = main->GetTimePos();
    const int duration = grace->GetMaxTimeDur(false);
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->SetTimePos(start + static_cast<int>(i) * duration);
    const int delay = static_cast<int>(group.size()) * duration;
    main->SetAppoggiaturaShift(main->GetAppoggiaturaShift() + delay);
    main->SetTimePos(main->GetTimePos() + delay);
}

void CMeasure::ArrangeVerticalEvents()
{
    if (m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    else
        SetupTimePositions(false);
    if (m_nTimeWidth == 0)
        return;
    // A copy: placing an event sets the measure up again.
    for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(m_chunks.begin(), m_chunks.end())) {
        CVerticalEventChunk* event = AsEvent(chunk);
        if (event == nullptr || event->GetTimePos() < 0)
            continue;
        const uint64_t time = static_cast<uint32_t>(event->GetTimePos());
        event->SetLogicalPos(static_cast<int>(time * 32768U / m_nTimeWidth));
    }
    // The visiting events of other staves' chords keep their places: the
    // list is sorted again and the chain run in the new order.
    if (HasChunkType(CVisitingVe::kType)) {
        SortChunks();
        SetupClefAndSignaturesinVEs();
    }
}

bool CMeasure::CheckForErrors(bool* systemWide) const
{
    RhythmRun rhythm;
    return CheckForErrorsOf(
        *this,
        [&]() -> const RhythmRun& {
            for (const auto& [chunk, type] : ListedChunks()) {
                if (type != CVerticalEventChunk::kType)
                    continue;
                const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
                if (event->GetGraceType() == kGraceNone)
                    rhythm.Add(*event, static_cast<long long>(event->GetTimePos()) - event->GetAppoggiaturaShift());
            }
            return rhythm;
        },
        systemWide);
}

namespace {

// The vertical events of the list, in list order.
std::vector<CVerticalEventChunk*> CollectEvents(const std::list<CMeasureChunk*>& chunks)
{
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : chunks)
        if (CVerticalEventChunk* event = AsEvent(chunk))
            events.push_back(event);
    return events;
}

} // namespace

namespace {

// The logical position of a time between the events (in list order) that
// lie around it, the measure's start and its end (at `length`) standing in
// where none does; never before the start nor past the end.
int LogPosForTime(const std::vector<CVerticalEventChunk*>& events, int time, int length)
{
    int lowPos = 0;
    int lowTime = 0;
    if (!events.empty() && events.front()->GetTimePos() <= time) {
        std::size_t i = 0;
        while (i + 1 < events.size() && events[i + 1]->GetTimePos() <= time)
            ++i;
        lowPos = events[i]->GetLogicalPos();
        lowTime = events[i]->GetTimePos();
    }
    int highPos = 32768;
    int highTime = length;
    if (!events.empty() && events.back()->GetTimePos() >= time) {
        std::size_t i = events.size() - 1;
        while (i > 0 && events[i - 1]->GetTimePos() >= time)
            --i;
        highPos = events[i]->GetLogicalPos();
        highTime = events[i]->GetTimePos();
    }
    int position = 0;
    if (lowPos == highPos)
        position = lowPos;
    else if (highTime <= lowTime)
        position = (lowPos + highPos) / 2;
    else {
        const double share = static_cast<double>(time - lowTime) / static_cast<double>(highTime - lowTime);
        position = lowPos + static_cast<int>(share * (highPos - lowPos));
    }
    return std::clamp(position, 0, 32768);
}

} // namespace

int CMeasure::GetLogPosForTimePos(int time) const
{
    return LogPosForTime(CollectEvents(m_chunks), time, GetTimeLength());
}

int CMeasure::GetXPosForTimePos(unsigned time) const
{
    const std::vector<CVerticalEventChunk*> events = CollectEvents(m_chunks);
    long long lowPos = 0;
    long long lowTime = 0;
    long long highPos = 32768;
    long long highTime = static_cast<unsigned>(GetTimeLength());
    std::size_t i = 0;
    while (i < events.size() && static_cast<unsigned>(events[i]->GetTimePos()) < time) {
        lowPos = events[i]->GetLogicalPos();
        lowTime = static_cast<unsigned>(events[i]->GetTimePos());
        ++i;
    }
    if (i < events.size()) {
        highPos = events[i]->GetLogicalPos();
        highTime = static_cast<unsigned>(events[i]->GetTimePos());
    }
    if (highTime - lowTime == 0)
        return 0;
    const long long position = lowPos + (highPos - lowPos) * (static_cast<long long>(time) - lowTime) / (highTime - lowTime);
    return position < 0 ? 0 : static_cast<int>(position);
}

int CMeasure::GetLogPosForTimePosDirect(int time) const
{
    const int length = GetTimeLength();
    if (length <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(time) * 32768 / length);
}

int CMeasure::GetTimePosForLogPosDirect(int position) const
{
    return static_cast<int>(static_cast<long long>(position) * GetTimeLength() / 32768);
}

namespace {

template <typename Test>
CVerticalEventChunk* FindEvent(const std::list<CMeasureChunk*>& chunks, bool fromEnd, Test accept)
{
    const std::vector<CVerticalEventChunk*> events = CollectEvents(chunks);
    if (fromEnd) {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (accept(**it))
                return *it;
        return nullptr;
    }
    for (CVerticalEventChunk* event : events)
        if (accept(*event))
            return event;
    return nullptr;
}

} // namespace

CVerticalEventChunk* CMeasure::FindVEforTime(int time, bool fromEnd) const
{
    return FindEvent(m_chunks, fromEnd, [time](const CVerticalEventChunk& event) { return event.GetTimePos() == time; });
}

CVerticalEventChunk* CMeasure::FindVEforPercentTime(double fraction, bool fromEnd) const
{
    // The time the insertion at the fraction gives; a fraction outside what
    // an int holds finds nothing.
    int time = 0;
    int position = 0;
    if (!GetPercentPlace(fraction, time, position))
        return nullptr;
    return FindVEforTime(time, fromEnd);
}

CVerticalEventChunk* CMeasure::FindVEforLogical(int position, bool skipGrace, bool fromEnd) const
{
    return FindEvent(m_chunks, fromEnd, [position, skipGrace](const CVerticalEventChunk& event) {
        return event.GetLogicalPos() == position && (!skipGrace || event.GetGraceType() == kGraceNone);
    });
}

CDurationChunk* CMeasure::GetFullRest() const
{
    CDurationChunk* rest = nullptr;
    bool seen = false;
    for (CMeasureChunk* chunk : m_chunks) {
        const CVerticalEventChunk* event = AsEvent(chunk);
        if (event == nullptr)
            continue;
        if (seen || event->GetVoicesCount(false) != 1)
            return nullptr;
        seen = true;
        for (int v = 0; v < 4; ++v) {
            CDurationChunk* occupant = event->GetVoiceChunk(v);
            if (occupant == nullptr)
                continue;
            if (!IsRest(occupant) || occupant->GetDuration() != kWhole)
                return nullptr;
            rest = occupant;
        }
    }
    return rest;
}

void CMeasure::SetupLogicalPositions(CScoreOperator* op, const CMeasure* reference)
{
    if (reference == nullptr)
        return;
    // The reference's events over this measure's length: a reference kept
    // in a clipboard has no time signature, and would be a whole note long.
    const std::vector<CVerticalEventChunk*> anchors = CollectEvents(reference->m_chunks);
    const int length = GetTimeLength();
    std::vector<std::pair<CVerticalEventChunk*, int>> moves;
    for (CVerticalEventChunk* event : CollectEvents(m_chunks))
        moves.emplace_back(event, LogPosForTime(anchors, event->GetTimePos(), length));
    for (const auto& move : moves)
        move.first->MoveTo(op, move.second);
}

namespace {

// Logical units of a width on a measure's inside; none for a width that
// is not positive, and nothing that is not a number.
int LogicalUnits(long long width, int inside)
{
    if (inside <= 0 || width <= 0)
        return 0;
    const double units = static_cast<double>(width) / inside * 32768.0;
    return units < 2147483647.0 ? static_cast<int>(units) : 2147483647;
}

} // namespace

bool CMeasure::GetLogicalPosForCurrentX(int x, int& position) const
{
    const int inside = GetCurrentInsideWidth();
    if (inside <= 0)
        return false;
    const double exact =
        std::trunc((static_cast<double>(x) - GetCurrentBeginZoneWidth()) / static_cast<double>(inside) * 32768.0);
    position = static_cast<int>(std::clamp(exact, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    return true;
}

int CMeasure::GetNoteheadWidthInLogicalUnits_Current() const
{
    if (m_pSystem == nullptr)
        return 0;
    const int inside = m_pSystem->GetCurrentWidth() - m_pSystem->GetBeginZone() - m_pSystem->GetEndingZone();
    return LogicalUnits(m_nCurrentLineDistance * 9LL / 8, inside);
}

int CMeasure::GetNoteheadWidthInLogicalUnits_Favourite() const
{
    if (m_pSystem == nullptr)
        return 0;
    return LogicalUnits(m_params[kLineDistance] * 9LL / 8, m_pSystem->GetFavouriteWidth());
}

void CMeasure::SetParentsID(uint32_t staffId, uint32_t systemId)
{
    PrepareLoadData();
    PendingIDs()[kStaffRow][0] = staffId;
    PendingIDs()[kSystemRow][0] = systemId;
}

void CMeasure::AddChunkID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kChunkRow].push_back(id);
}

int CMeasure::GetNumChunkIDs() const
{
    return PendingIDs().size() <= kKeyRow ? 0 : static_cast<int>(PendingIDs()[kChunkRow].size());
}

void CMeasure::OnFinishLoading()
{
    SortChunks();
    SetupTimePositions(false);
}

void CMeasure::AddToList(CScoreObjectList& list)
{
    for (CMeasureChunk* chunk : m_chunks)
        chunk->AddToList(list);
    // The key goes with the first measure of its run, and only with one in
    // its cell (a loaded measure that no system took holds no key).
    if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this) && m_pSystem != nullptr &&
        m_pSystem->FindMeasure(this) >= 0)
        list.Add(m_pKeySignature);
    list.Add(this);
}

void CMeasure::AddKeySignatureID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kKeyRow][0] = id;
}

void CMeasure::CheckPedals()
{
    // The copies go to other measures; walk a copy of the list all the same.
    for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(m_chunks.begin(), m_chunks.end())) {
        if (chunk->GetType() == CLongPedalChunkData::kStepType)
            static_cast<CLongPedalStepChunk*>(chunk)->VerifyVisiting();
        else if (chunk->GetType() == CPedalChunk::kType)
            static_cast<CPedalChunk*>(chunk)->VerifyVisiting();
    }
}

} // namespace qn
