#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"

#include "Score/Records/ENFNumbers.h"
#include "Mac/MacMFC/IO/EncodingConversion.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffBracketingOperations.h"
#include "Score/Records/ScoreObjectList.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace qn {

namespace {

// Pending rows: the part, the measures, the spanning symbols.
enum { kPartRow = 0, kMeasuresRow = 1, kLongSymbolsRow = 2, kRows = 3 };

// File versions that changed the record.
constexpr unsigned short kFirstVersionWithInstruments = 521;
constexpr unsigned short kFirstVersionWithVolumeAndPan = 527;
constexpr unsigned short kFirstVersionWithInstrumentFlags = 530;

// Bits of the instrument block's settings byte.
constexpr uint8_t kOwnVolume = 1;
constexpr uint8_t kOwnPan = 2;

} // namespace

CStaff::CStaff(uint32_t id) : CScoreObject(kType, id) {}

CStaff::~CStaff()
{
    // Instruments a list holds outlive the staff: they forget it (and a
    // solo mark; the staff's record keeps it for an undo that brings the
    // staff back).
    IScoreTwinLink& twin = ScoreTwin();
    twin.StaffLeaves(this);
    RemoveLongChunksDirect(nullptr);
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->GetStaff() == this)
            measure->SetStaffDirect(nullptr);
    twin.StaffGone(this);
}

void CStaff::CreateStaff(CSystemManager* manager, int index, int systemCount)
{
    m_pSystemManager = manager;
    m_nIndex = index;
    m_measures.assign(static_cast<std::size_t>(systemCount > 0 ? systemCount : 0), nullptr);
    for (int voice = 0; voice < kVoices; ++voice)
        HasInstrument(voice);
}

CPart* CStaff::GetPart() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
}

CScoreIdGenerator* CStaff::GetIDGen() const
{
    const CPart* part = GetPart();
    return part != nullptr && part->GetScore() != nullptr ? part->GetScore()->GetIDGen() : nullptr;
}

CStaff* CStaff::GetNextStaff() const
{
    if (m_pSystemManager == nullptr)
        return nullptr;
    const unsigned long position = m_pSystemManager->FindStaffPosition(this);
    return position == CSystemManager::kNotFound ? nullptr : m_pSystemManager->GetStaffRef(static_cast<int>(position) + 1);
}

CStaff* CStaff::GetPrevStaff() const
{
    if (m_pSystemManager == nullptr)
        return nullptr;
    const unsigned long position = m_pSystemManager->FindStaffPosition(this);
    return position == CSystemManager::kNotFound ? nullptr : m_pSystemManager->GetStaffRef(static_cast<int>(position) - 1);
}

void CStaff::SetNameDirect(const CString& name, const CString& abbreviation)
{
    m_strName = name;
    m_strAbbreviation = abbreviation;
}

CMeasure* CStaff::GetMeasure(int systemIndex) const
{
    return systemIndex >= 0 && systemIndex < GetNumOfMeasures() ? m_measures[static_cast<std::size_t>(systemIndex)]
                                                                 : nullptr;
}

bool CStaff::SetMeasure(int systemIndex, CMeasure* measure)
{
    if (systemIndex < 0 || systemIndex >= GetNumOfMeasures())
        return false;
    m_measures[static_cast<std::size_t>(systemIndex)] = measure;
    if (measure != nullptr)
        measure->SetStaffDirect(this);
    return true;
}

void CStaff::InsertMeasureAtPos(int systemIndex, CMeasure* measure)
{
    if (measure != nullptr)
        measure->SetStaffDirect(this);
    if (systemIndex < 0 || systemIndex > GetNumOfMeasures())
        systemIndex = GetNumOfMeasures();
    m_measures.insert(m_measures.begin() + systemIndex, measure);
}

CMeasure* CStaff::RemoveMeasureAtPos(int systemIndex, bool keepSlot)
{
    CMeasure* measure = GetMeasure(systemIndex);
    if (systemIndex >= 0 && systemIndex < GetNumOfMeasures())
        m_measures[static_cast<std::size_t>(systemIndex)] = nullptr;
    if (!keepSlot)
        m_measures.erase(std::remove(m_measures.begin(), m_measures.end(), nullptr), m_measures.end());
    return measure;
}

void CStaff::SetBracketing(CScoreOperator* op, uint32_t flags)
{
    if (!OperatorRecords(op)) {
        COpStaffBracketing::DoIt(this, flags);
        return;
    }
    op->ExecuteAtom(new COpStaffBracketing(this, flags));
}

void CStaff::CheckMeasures()
{
    for (;;) {
        const auto empty = std::find(m_measures.begin(), m_measures.end(), nullptr);
        if (empty == m_measures.end())
            return;
        const int index = static_cast<int>(empty - m_measures.begin());
        CSystem* system = m_pSystemManager != nullptr ? m_pSystemManager->GetSystemRef(static_cast<unsigned long>(index))
                                                      : nullptr;
        if (system != nullptr) {
            if (CMeasure* measure = system->GetMeasureRef(m_nIndex)) {
                SetMeasure(index, measure);
            } else if (CScoreIdGenerator* generator = m_pSystemManager != nullptr ? &m_pSystemManager->GetIDGenerator()
                                                                                    : nullptr) {
                auto* created = new CMeasure(generator->GetNewID());
                if (system->GetMeasureRef(m_nIndex) == nullptr && m_nIndex < system->GetNumOfMeasures()) {
                    created->CreateMeasure(system, this);
                } else {
                    delete created;
                }
            }
        } else {
            RemoveMeasureAtPos(index, false);
        }
        if (GetMeasure(index) == nullptr && index < GetNumOfMeasures())
            return;
    }
}

int CStaff::FindMeasure(const CMeasure* measure) const
{
    if (measure == nullptr)
        return -1;
    if (const CSystem* system = measure->GetSystem()) {
        const int guess = system->GetPosition();
        if (GetMeasure(guess) == measure)
            return guess;
    }
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    return found != m_measures.end() ? static_cast<int>(found - m_measures.begin()) : -1;
}

CMeasure* CStaff::FindMeasureByID(uint32_t id) const
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->GetID() == id)
            return measure;
    return nullptr;
}

CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const
{
    if (m_measures.empty())
        return nullptr;
    if (measure == nullptr)
        return m_measures.front();
    const int index = FindMeasure(measure);
    if (index < 0)
        return m_measures.front();
    return GetMeasure(index + 1);
}

CMeasure* CStaff::GetPrevMeasure(const CMeasure* measure) const
{
    if (m_measures.empty())
        return nullptr;
    if (measure == nullptr)
        return m_measures.front();
    const int index = FindMeasure(measure);
    return index > 0 ? GetMeasure(index - 1) : nullptr;
}

namespace {

// Walks the staff's events from one event on, forwards or backwards, until
// the test accepts one; null at the end of the staff.
template <typename Test>
CVerticalEventChunk* WalkEvents(const CStaff& staff, const CVerticalEventChunk* event, bool forward, Test accept)
{
    // Without an event the walk starts in the first measure.
    CMeasure* measure = event != nullptr ? event->GetMeasure() : staff.GetNextMeasure(nullptr);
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

CDurationChunk* CStaff::GetNextStem(const CDurationChunk* chunk) const
{
    const CVerticalEventChunk* event = chunk != nullptr ? chunk->GetVe() : nullptr;
    if (event != nullptr)
        if (CDurationChunk* next = event->GetNextStem(chunk))
            return next;
    CVerticalEventChunk* found =
        WalkEvents(*this, event, true, [](const CVerticalEventChunk& each) { return each.GetNextStem(nullptr) != nullptr; });
    return found != nullptr ? found->GetNextStem(nullptr) : nullptr;
}

bool CStaff::ContainsVoice(int voice) const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->ContainsVoice(voice))
            return true;
    return false;
}

bool CStaff::IsEmpty() const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && !measure->IsEmpty())
            return false;
    return true;
}

void CStaff::RecalculateClefInfo()
{
    if (!m_bClefRecalculation)
        return;
    RemoveClefsInfo();
    SetupClefsInfo();
}

void CStaff::CheckKeySignatures()
{
    LinkKeySignatures(nullptr);
    SetupClefAndSignaturesInVEs();
}

void CStaff::CheckKeySignaturesAfterKeyEdit(std::vector<CMeasure*> touched)
{
    LinkKeySignatures(&touched);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (CMeasure* measure : touched)
        if (measure != nullptr && measure->GetStaff() == this)
            measure->SetupClefAndSignaturesinVEs();
}

void CStaff::LinkKeySignatures(std::vector<CMeasure*>* moved)
{
    // Where each key begins is read before the walk changes any list: a
    // measure the walk takes out of a key sorts what stays, and a list left
    // out of order by an exchange of measures (a measure that followed the
    // key swapped ahead of the key's own) would then begin at a follower.
    std::unordered_map<const CKeySignatureChunk*, const CMeasure*> begins;
    for (const CMeasure* measure : m_measures)
        if (const CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr)
            begins.emplace(key, key->GetFirstMeasure());
    const auto beginsIn = [&begins](const CKeySignatureChunk* key, const CMeasure* measure) {
        const auto found = begins.find(key);
        return found != begins.end() && found->second == measure;
    };
    CKeySignatureChunk* current = nullptr;
    // The measures that join the current key, taken in one go (its list is
    // sorted once, not once per measure) before its list is read again.
    std::vector<CMeasure*> joining;
    const auto join = [&current, &joining]() {
        if (current != nullptr && !joining.empty())
            current->AssociateToMeasures(joining);
        joining.clear();
    };
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        CKeySignatureChunk* key = measure->GetKeySignature();
        if (key != nullptr && key == current)
            join();
        if (key != nullptr && beginsIn(key, measure)) {
            join();
            if (current != nullptr)
                current->SetNextKeySignature(key);
            key->SetPrevKeySignature(current);
            current = key;
        } else if (current != nullptr && key != current) {
            if (key != nullptr)
                key->DeassociateFromMeasure(measure, true, nullptr);
            // Read as the current key's from here on, as after joining.
            measure->SetKeySignatureDirect(current);
            joining.push_back(measure);
            if (moved != nullptr)
                moved->push_back(measure);
        } else if (current == nullptr && key != nullptr) {
            // Before the staff's first key a measure has none: a key it
            // still names came with it from another staff.
            key->DeassociateFromMeasure(measure, true, nullptr);
            if (moved != nullptr)
                moved->push_back(measure);
        }
    }
    join();
    if (current != nullptr)
        current->SetNextKeySignature(nullptr);
}

void CStaff::SetupClefAndSignaturesInVEs()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetupClefAndSignaturesinVEs();
}

void CStaff::LoadDrumSet(CENFLoader& loader)
{
    if (loader.m_version >= CDrumSet::kFirstVersionWithKits)
        m_drumSet.Load(loader);
    else
        m_drumSet = loader.m_drumSet;
}

void CStaff::SaveInstrument(CENFSaver& saver, int voice) const
{
    const CStaffInstrument record = ScoreTwin().HeldInstrumentRecord(this, voice);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(record.device));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(record.channel));
    PutENFNumber<uint8_t>(saver, record.lock ? 1 : 0);
    PutENFNumber<int32_t>(saver, record.transposition);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(record.program));
    uint8_t flags = 0;
    if (record.volumeSet)
        flags |= kOwnVolume;
    if (record.panSet)
        flags |= kOwnPan;
    PutENFNumber<uint8_t>(saver, flags);
    if ((flags & kOwnVolume) != 0)
        PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(record.volume));
    if ((flags & kOwnPan) != 0)
        PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(record.pan));
    PutENFNumber<uint8_t>(saver, record.mute ? 1 : 0);
    PutENFNumber<uint8_t>(saver, record.solo ? 1 : 0);
}

void CStaff::LoadInstrument(CENFLoader& loader, int voice)
{
    CStaffInstrument loaded;
    loaded.device = static_cast<int>(GetENFNumber<uint32_t>(loader));
    loaded.channel = GetENFNumber<uint8_t>(loader);
    loaded.lock = GetENFNumber<uint8_t>(loader) != 0;
    loaded.transposition = GetENFNumber<int32_t>(loader);
    loaded.program = GetENFNumber<uint8_t>(loader);
    const bool withMix = loader.m_version >= kFirstVersionWithVolumeAndPan;
    if (withMix) {
        const uint8_t flags = loader.m_version >= kFirstVersionWithInstrumentFlags ? GetENFNumber<uint8_t>(loader)
                                                                                   : (kOwnVolume | kOwnPan);
        loaded.volumeSet = (flags & kOwnVolume) != 0;
        if (loaded.volumeSet)
            loaded.volume = GetENFNumber<uint8_t>(loader);
        loaded.panSet = (flags & kOwnPan) != 0;
        if (loaded.panSet)
            loaded.pan = GetENFNumber<uint8_t>(loader);
        loaded.mute = GetENFNumber<uint8_t>(loader) != 0;
        loaded.solo = GetENFNumber<uint8_t>(loader) != 0;
    }
    ScoreTwin().VoiceInstrumentLoaded(this, voice, loaded, withMix);
}

void CStaff::Save(CENFSaver& saver, bool copyMode) const
{
    saver.StartObject(kType, GetID());
    const CPart* part = GetPart();
    PutENFNumber<uint32_t>(saver, part != nullptr ? part->GetID() : 0);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_nIndex));
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF_8);
    saver.AddStringMFC(m_strAbbreviation, CEncodingConversion::UTF_8);
    PutENFNumber<uint32_t>(saver, m_nBracketing);
    PutENFNumber<uint32_t>(saver, static_cast<uint32_t>(m_nTemplateIndex));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nKind));
    for (int voice = 0; voice < kVoices; ++voice)
        SaveInstrument(saver, voice);
    m_drumSet.Save(saver);
    saver.AddIDListCount(m_measures.size());
    for (const CMeasure* measure : m_measures)
        PutENFNumber<uint32_t>(saver, measure != nullptr ? measure->GetID() : 0);
    std::vector<const CLongChunkData*> listed;
    for (const CLongChunkData* data : m_longChunks)
        if (!copyMode || data->IsToCopy())
            listed.push_back(data);
    saver.AddIDListCount(listed.size());
    for (const CLongChunkData* data : listed)
        PutENFNumber<uint32_t>(saver, data->GetID());
    saver.FinishObject();
    for (const CLongChunkData* data : listed)
        data->Save(saver);
}

void CStaff::PrepareLoadData()
{
    PrepareLoadRows(kRows);
    PendingIDs()[kPartRow].resize(1, 0);
}

void CStaff::Load(CENFLoader& loader)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
    m_nIndex = static_cast<int>(GetENFNumber<uint32_t>(loader));
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_strAbbreviation = loader.GetStringMFC(CEncodingConversion::UTF_8);
    m_nBracketing = GetENFNumber<uint32_t>(loader);
    m_nTemplateIndex = static_cast<int>(GetENFNumber<uint32_t>(loader));
    // A kind this program does not write (a damaged byte) reads as a normal
    // staff: the staff and its music stay.
    const unsigned kind = GetENFNumber<uint8_t>(loader);
    m_nKind = kind <= kStaffOssiaBelow ? static_cast<STAFF_TYPE>(kind) : kStaffNormal;
    if (loader.m_version >= kFirstVersionWithInstruments)
        for (int voice = 0; voice < kVoices; ++voice)
            LoadInstrument(loader, voice);
    LoadDrumSet(loader);
    loader.LoadIDList(PendingIDs()[kMeasuresRow]);
    m_loadSlots.clear();
    m_measures.assign(PendingIDs()[kMeasuresRow].size(), nullptr);
    loader.LoadIDList(PendingIDs()[kLongSymbolsRow]);
}

void CStaff::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() < kRows)
        return;
    if (IsLongChunkDataCode(object->GetType())) {
        // A data of a known kind that names this staff and no other, once.
        auto* data = dynamic_cast<CLongChunkData*>(object);
        if (data == nullptr || !IsOnList(kLongSymbolsRow, data->GetID()) || data->GetStaffID_Load() != GetID() ||
            (data->GetStaff() != nullptr && data->GetStaff() != this) || HoldsLongChunk(data))
            return;
        data->SetStaffDirect(this);
        AppendLongChunk(data);
        return;
    }
    if (object->GetType() != CMeasure::kType)
        return;  // the part places the staff
    // A measure takes the first slot that names it.
    const auto& ids = PendingIDs()[kMeasuresRow];
    if (m_loadSlots.empty()) {
        m_loadSlots.reserve(ids.size());
        for (std::size_t slot = 0; slot < ids.size(); ++slot)
            m_loadSlots.emplace(ids[slot], slot);
    }
    const auto found = m_loadSlots.find(object->GetID());
    if (found != m_loadSlots.end() && found->second < m_measures.size())
        m_measures[found->second] = static_cast<CMeasure*>(object);
}

void CStaff::OnFinishLoading()
{
    std::unordered_map<uint32_t, std::size_t>().swap(m_loadSlots);
    CheckMeasures();
    // A data of the list that names another staff in its record is not
    // this staff's: it is dropped (the loaded list destroys what nobody
    // holds).
    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        if (data->GetStaff() != this)
            RemoveLongChunkDirect(data);
    {
        // The measures whose pieces the symbols rebuild are timed once,
        // after them.
        const CStaffCheckBatch setups(m_pSystemManager, CStaffCheckBatch::Holds::MeasureSetups);
        for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
            data->CheckMeasures();
        // A beam's check ends by fitting its stems, which no other symbol's
        // check changes: only the other symbols are recalculated again.
        for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
            if (data->GetType() != CBeamChunkData::kType)
                data->RecalculateSelf();
    }
    // The MIDI track comes here once it exists.
    ScoreTwin().AddVoiceInstrumentsToList(this);
    CheckPedals();
    {
        // Both walks ask every measure for its clef and accidental walk: it
        // runs once, after both.
        const CStaffCheckBatch setups(m_pSystemManager, CStaffCheckBatch::Holds::MeasureSetups);
        CheckKeySignatures();
        RecalculateClefInfo();
    }
    RecalculateDynamicsInfo();
    // The staff-name chunk follows when every loaded object has finished
    // (CPart::UpdateStaffNameChunks).
}

void CStaff::SetLoadPartID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = id;
}

void CStaff::AddMeasureID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kMeasuresRow].push_back(id);
    m_loadSlots.clear();
    m_measures.push_back(nullptr);
}

void CStaff::ToCopy(bool toCopy)
{
    CScoreObject::ToCopy(toCopy);
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->ToCopy(toCopy);
    for (CLongChunkData* data : m_longChunks)
        data->ToCopy(toCopy);
}

bool CStaff::SelectedToCopy()
{
    bool any = false;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsToCopy())
            any = true;
    for (CLongChunkData* data : m_longChunks)
        if (data->SelectedToCopy())
            any = true;
    CScoreObject::ToCopy(any);
    return any;
}

void CStaff::AddToList(CScoreObjectList& list)
{
    for (CLongChunkData* data : m_longChunks)
        data->AddToList(list);
    CScoreObject::AddToList(list);
}

void CStaff::AddLongSymbolID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kLongSymbolsRow].push_back(id);
}

bool CStaff::IsGrandStaffConnectedWith(const CStaff* other) const
{
    const uint32_t kMember = kGrandStaffGroup.member;
    const uint32_t kFirst = kGrandStaffGroup.begin;
    const uint32_t kLast = kGrandStaffGroup.end;
    if ((m_nBracketing & (kMember | kFirst | kLast)) == 0 || other == nullptr || m_pSystemManager == nullptr)
        return false;
    const unsigned long own = m_pSystemManager->FindStaffPosition(this);
    const unsigned long target = m_pSystemManager->FindStaffPosition(other);
    if (own == CSystemManager::kNotFound || target == CSystemManager::kNotFound)
        return false;
    if (own == target)
        return other == this && (m_nBracketing & kMember) != 0;
    // Every staff between the two is a member that does not close (open)
    // the group on the way down (up).
    const bool down = target > own;
    if ((m_nBracketing & (down ? kLast : kFirst)) != 0)
        return false;
    const uint32_t mask = kMember | (down ? kLast : kFirst);
    const unsigned long from = std::min(own, target) + 1;
    const unsigned long to = std::max(own, target);
    for (unsigned long i = from; i < to; ++i) {
        const CStaff* between = m_pSystemManager->GetStaffRef(static_cast<int>(i));
        if (between == nullptr || (between->GetBracketing() & mask) != kMember)
            return false;
    }
    return true;
}

void CStaff::CheckPedals()
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->CheckPedals();
}

} // namespace qn
