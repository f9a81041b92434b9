#include "Score/Structure/Measure.h"

#include "IO/ENFNumbers.h"
#include "IO/ScoreObjectList.h"
#include "MIDI/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <set>

namespace qn {

namespace {

constexpr std::array<int, CMeasure::kParamCount> kDefaultParams = {2286, 2286, 609, 0x087FF900, 5, 32768, 0};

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

} // namespace

CMeasure::CMeasure(uint32_t id)
    : CScoreObject(kType, id), m_params(kDefaultParams), m_nCurrentLineDistance(kDefaultParams[kLineDistance])
{
}

CMeasure::~CMeasure()
{
    SetBeginingClefDirect(nullptr);
    SetEndingClefDirect(nullptr);
    while (!m_chunks.empty()) {
        CMeasureChunk* chunk = m_chunks.front();
        m_chunks.pop_front();
        delete chunk;
    }
}

void CMeasure::CreateMeasure(CSystem* system, CStaff* staff)
{
    m_pSystem = system;
    m_pStaff = staff;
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

CMidiMeasure* CMeasure::GetCorrespondingMidiMeasure() const
{
    return dynamic_cast<CMidiMeasure*>(GetCorrespondingMidiObject());
}

bool CMeasure::InsertChunk(CMeasureChunk* chunk)
{
    if (chunk == nullptr)
        return false;
    // The chunk makes this measure its parent first and comes back here.
    if (!chunk->InsertSelfToMeasure(this) && chunk->GetMeasure() == this && !Contains(chunk))
        m_chunks.push_back(chunk);
    SortChunks();
    if (m_pSystem != nullptr)
        m_pSystem->SetupTimePositions();
    return true;
}

bool CMeasure::RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CScoreObjectList* removed)
{
    if (chunk == nullptr)
        return false;
    // The chunk leaves its parent first and comes back here.
    if (chunk->RemoveSelfFromMeasure(this, deleteIt, removed))
        return true;
    const bool held = Contains(chunk);
    m_chunks.remove(chunk);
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
    // std::list::sort is a stable merge sort.
    m_chunks.sort([](const CMeasureChunk* a, const CMeasureChunk* b) { return a->GetLogicalPos() < b->GetLogicalPos(); });
}

bool CMeasure::Contains(const CMeasureChunk* chunk) const
{
    return std::find(m_chunks.begin(), m_chunks.end(), chunk) != m_chunks.end();
}

CChunk* CMeasure::FindChunkByID(uint32_t id) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if (chunk->GetID() == id)
            return chunk;
    return nullptr;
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
        it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
        if (it == m_chunks.end())
            return nullptr;
        ++it;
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
        it = std::find(m_chunks.rbegin(), m_chunks.rend(), chunk);
        if (it == m_chunks.rend())
            return nullptr;
        ++it;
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

CMeasure* CMeasure::GetPrevMeasure() const
{
    if (m_pStaff == nullptr || m_pSystem == nullptr)
        return nullptr;
    return m_pStaff->GetMeasure(m_pSystem->GetPosition() - 1);
}

CMeasure* CMeasure::GetNextMeasure() const
{
    if (m_pStaff == nullptr || m_pSystem == nullptr)
        return nullptr;
    return m_pStaff->GetMeasure(m_pSystem->GetPosition() + 1);
}

CMeasure* CMeasure::GetUpMeasure(bool) const
{
    if (m_pStaff == nullptr || m_pSystem == nullptr)
        return nullptr;
    return m_pSystem->GetMeasure(m_pStaff->GetIndex() - 1);
}

CMeasure* CMeasure::GetDownMeasure(bool) const
{
    if (m_pStaff == nullptr || m_pSystem == nullptr)
        return nullptr;
    return m_pSystem->GetMeasure(m_pStaff->GetIndex() + 1);
}

int CMeasure::GetFavouriteMeasureParam(measure_param param) const
{
    return param >= 0 && param < kParamCount ? m_params[static_cast<std::size_t>(param)] : 0;
}

void CMeasure::SetFavouriteMeasureParamDirect(measure_param param, int value)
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
    return std::clamp(m_params[kLineCount], 1, 5);
}

bool CMeasure::IsTabulatureMeasure() const
{
    return m_pStaff != nullptr && m_pStaff->IsTabulature();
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

int CMeasure::GetNoteheadWidthInLogicalUnits_Current() const
{
    const int inside = GetCurrentInsideWidth();
    if (inside <= 0)
        return 0;
    const int notehead = m_nCurrentLineDistance * 9 / 8;
    return static_cast<int>(static_cast<double>(notehead) / inside * kLogicalWidth);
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
    if (m_pBeginingClef != nullptr)
        m_pBeginingClef->RemoveMeasureReference(this, false);
    m_pBeginingClef = clef;
    if (clef != nullptr)
        clef->AddReferencedMeasure(this, false);
}

void CMeasure::SetEndingClefDirect(CClefChunk* clef)
{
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

void CMeasure::SetupClefAndSignaturesinVEs()
{
    CClefChunk* clef = nullptr;
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CClefChunk::kType)
            clef = static_cast<CClefChunk*>(chunk);
        else if (auto* event = dynamic_cast<CVeBaseChunk*>(chunk))
            event->SetClef(clef);
    }
    CAccidentalModifiers running;
    if (m_pKeySignature != nullptr)
        m_pKeySignature->SetupAccidentalModifiers(running);
    for (CMeasureChunk* chunk : m_chunks)
        if (auto* event = dynamic_cast<CVeBaseChunk*>(chunk))
            event->SetupAccidentalModifiers(running);
    if (CMidiMeasure* midi = GetCorrespondingMidiMeasure())
        midi->MarkForRecalculation(false);
}

void CMeasure::GetTiedRegion(CMeasure*& first, CMeasure*& last)
{
    // A measure is in the run when one of its notes is tied to a note of
    // the measure next to it; every measure is visited once.
    auto tiedNeighbour = [](CMeasure* measure, bool forward) -> CMeasure* {
        for (CMeasureChunk* chunk : measure->m_chunks) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            if (event == nullptr)
                continue;
            for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
                auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(voice));
                for (CNoteChunk* note = stem != nullptr ? stem->GetFirstNote() : nullptr; note != nullptr;
                     note = stem->GetNextNote(note)) {
                    const CNoteChunk* other = forward ? note->GetNextTiedNote() : note->GetPrevTiedNote();
                    CMeasure* at = other != nullptr ? other->GetParentMeasure() : nullptr;
                    if (at != nullptr && at != measure)
                        return at;
                }
            }
        }
        return nullptr;
    };
    std::set<const CMeasure*> seen{this};
    first = this;
    while (CMeasure* previous = tiedNeighbour(first, false)) {
        if (!seen.insert(previous).second)
            break;
        first = previous;
    }
    last = this;
    while (CMeasure* next = tiedNeighbour(last, true)) {
        if (!seen.insert(next).second)
            break;
        last = next;
    }
}

void CMeasure::CreateNoteMidiPitchList(NoteMidiPitchList& list) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if (auto* event = dynamic_cast<CVeBaseChunk*>(chunk))
            event->CreateNoteMidiPitchList(list);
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
            if (chunk != clefHere && chunk->IsToCopy() && chunk->GetType() != kMetaType)
                listed.push_back(chunk);
    } else {
        listed.assign(m_chunks.begin(), m_chunks.end());
    }
    saver.StartObject(kType, GetID());
    PutENFNumber<uint32_t>(saver, m_pSystem != nullptr ? m_pSystem->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pStaff != nullptr ? m_pStaff->GetID() : 0);
    PutENFNumber<uint32_t>(saver, 0);  // key signatures come with their class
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
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(listed.size()));
    for (const CMeasureChunk* chunk : listed)
        PutENFNumber<uint32_t>(saver, chunk->GetID());
    saver.FinishObject();
    for (CMeasureChunk* chunk : listed)
        chunk->Save(saver, copyMode);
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
        // The system files its measures itself and sets this link.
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
    m_chunks.push_back(chunk);
    chunk->SetMeasureDirect(this);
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
    list.Add(this);
}

} // namespace qn
