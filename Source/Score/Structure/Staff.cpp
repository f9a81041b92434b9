#include "Score/Structure/Staff.h"

#include "IO/ENFLoader.h"
#include "IO/ENFNumbers.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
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

namespace {

constexpr unsigned short kFirstVersionWithInstruments = 521;
constexpr unsigned short kFirstVersionWithVolumeAndPan = 527;
constexpr unsigned short kFirstVersionWithInstrumentFlags = 530;
constexpr std::size_t kMeasureRow = 1;
constexpr std::size_t kLongSymbolRow = 2;

} // namespace

void CStaff::Save(CENFSaver& saver, bool) const
{
    const CPart* part = GetPart();
    saver.StartObject(kType, GetID());
    PutENFNumber<uint32_t>(saver, part != nullptr ? part->GetID() : 0);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_nIndex));
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF_8);
    saver.AddStringMFC(m_strAbbreviation, CEncodingConversion::UTF_8);
    PutENFNumber<uint32_t>(saver, m_nBracketing);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_nTemplateIndex));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nKind));
    for (const VoiceInstrument& instrument : m_instruments) {
        PutENFNumber<uint32_t>(saver, instrument.device);
        PutENFNumber<uint8_t>(saver, instrument.channel);
        PutENFNumber<uint8_t>(saver, instrument.lock ? 1 : 0);
        PutENFNumber<int32_t>(saver, instrument.transposition);
        PutENFNumber<uint8_t>(saver, instrument.program);
        PutENFNumber<uint8_t>(saver, static_cast<uint8_t>((instrument.hasVolume ? 1 : 0) | (instrument.hasPan ? 2 : 0)));
        if (instrument.hasVolume)
            PutENFNumber<uint8_t>(saver, instrument.volume);
        if (instrument.hasPan)
            PutENFNumber<uint8_t>(saver, instrument.pan);
        PutENFNumber<uint8_t>(saver, instrument.mute ? 1 : 0);
        PutENFNumber<uint8_t>(saver, instrument.solo ? 1 : 0);
    }
    m_drumSet.Save(saver);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_measures.size()));
    for (const CMeasure* measure : m_measures)
        PutENFNumber<uint32_t>(saver, measure != nullptr ? measure->GetID() : 0);
    // Spanning symbols come with their classes.
    PutENFNumber<uint16_t>(saver, 0);
    saver.FinishObject();
}

void CStaff::PrepareLoadData()
{
    PrepareLoadRows(3);
    PendingIDs()[0].resize(1, 0);
}

void CStaff::Load(CENFLoader& loader)
{
    PrepareLoadData();
    const unsigned short version = loader.m_version;
    PendingIDs()[0][0] = GetENFNumber<uint32_t>(loader);
    m_nIndex = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_strAbbreviation = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_nBracketing = GetENFNumber<uint32_t>(loader);
    m_nTemplateIndex = static_cast<int>(GetENFNumber<uint32_t>(loader));
    const uint8_t kind = GetENFNumber<uint8_t>(loader);
    m_nKind = kind <= kStaffOssiaBelow ? static_cast<STAFF_TYPE>(kind) : kStaffNormal;
    if (version >= kFirstVersionWithInstruments) {
        for (VoiceInstrument& instrument : m_instruments) {
            instrument = VoiceInstrument();
            instrument.device = GetENFNumber<uint32_t>(loader);
            instrument.channel = GetENFNumber<uint8_t>(loader);
            instrument.lock = GetENFNumber<uint8_t>(loader) != 0;
            instrument.transposition = GetENFNumber<int32_t>(loader);
            instrument.program = GetENFNumber<uint8_t>(loader);
            if (version < kFirstVersionWithVolumeAndPan)
                continue;
            uint8_t flags = 3;
            if (version >= kFirstVersionWithInstrumentFlags)
                flags = GetENFNumber<uint8_t>(loader);
            instrument.hasVolume = (flags & 1) != 0;
            instrument.hasPan = (flags & 2) != 0;
            if (instrument.hasVolume)
                instrument.volume = GetENFNumber<uint8_t>(loader);
            if (instrument.hasPan)
                instrument.pan = GetENFNumber<uint8_t>(loader);
            instrument.mute = GetENFNumber<uint8_t>(loader) != 0;
            instrument.solo = GetENFNumber<uint8_t>(loader) != 0;
        }
    }
    LoadDrumSet(loader);
    loader.LoadIDList(PendingIDs()[kMeasureRow]);
    m_measures.assign(PendingIDs()[kMeasureRow].size(), nullptr);
    loader.LoadIDList(PendingIDs()[kLongSymbolRow]);
}

void CStaff::OnFinishLoading()
{
    // Every slot holds the measure of the system of that index at this
    // staff's place, so the staff never names a measure no system owns.
    if (m_pSystemManager == nullptr)
        return;
    const auto systems = static_cast<std::size_t>(m_pSystemManager->GetNumOfSystems());
    m_measures.assign(systems, nullptr);
    for (std::size_t i = 0; i < systems; ++i) {
        CSystem* system = m_pSystemManager->GetSystemRef(static_cast<unsigned long>(i));
        CMeasure* measure = system != nullptr ? system->GetMeasure(m_nIndex) : nullptr;
        m_measures[i] = measure;
        if (measure != nullptr)
            measure->SetStaffDirect(this);
    }
}

void CStaff::RecalculateClefInfo()
{
    for (CMeasure* measure : m_measures) {
        if (measure != nullptr) {
            measure->SetBeginingClefDirect(nullptr);
            measure->SetEndingClefDirect(nullptr);
        }
    }
    CClefChunk* carried = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            carried = measure->SetupClefs(carried);
}

void CStaff::LoadDrumSet(CENFLoader& loader)
{
    if (loader.m_version >= CDrumSet::kFirstVersionWithKits)
        m_drumSet.Load(loader);
    else
        m_drumSet = loader.m_drumSet;
}

} // namespace qn
