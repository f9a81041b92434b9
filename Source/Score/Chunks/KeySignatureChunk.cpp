#include "Score/Chunks/KeySignatureChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/GridCells.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <unordered_set>
#include <climits>

namespace qn {

namespace {

constexpr unsigned kCaptionChangeVisibility = 44115;
// Palette commands: C major, then the sharp keys, then the flat keys.
constexpr unsigned kCommandCMajor = 16482;
constexpr unsigned kCommandLastKey = 16496;

constexpr int kRectTop = 0x08800900;
constexpr int kRectBottom = 0x087FFF00;
constexpr unsigned kRepeatedAtLineStart = 0x1;
constexpr int kPercussionClef = 10;
constexpr int kTablatureClef = 11;

bool IsKeyCommand(unsigned command)
{
    return command >= kCommandCMajor && command <= kCommandLastKey;
}

int SystemPosition(const CMeasure* measure)
{
    const CSystem* system = measure->GetSystem();
    return system != nullptr ? system->GetPosition() : INT_MAX;
}

} // namespace

CKeySignatureChunk::CKeySignatureChunk(uint32_t id) : CChunk(kType, id) {}

CKeySignatureChunk::CKeySignatureChunk(int count, unsigned char kind) : CChunk(kType, 0)
{
    m_nKind = kind;
    m_nCount = static_cast<unsigned char>(std::max(0, std::min(kMaxCount, count)));
}

CKeySignatureChunk::~CKeySignatureChunk()
{
    if (m_pPrev != nullptr && m_pPrev->m_pNext == this)
        m_pPrev->m_pNext = nullptr;
    if (m_pNext != nullptr && m_pNext->m_pPrev == this)
        m_pNext->m_pPrev = nullptr;
    ReleaseMeasures();
}

int CKeySignatureChunk::GetMidiKey() const
{
    if (m_nKind == kSharps)
        return m_nCount;
    if (m_nKind == kFlats)
        return -static_cast<int>(m_nCount);
    return 0;
}

void CKeySignatureChunk::SetupAccidentalModifiers(CAccidentalModifiers& modifiers) const
{
    const bool sharps = m_nKind == kSharps;
    const int count = std::min<int>(m_nCount, kMaxCount);
    for (int i = 0; i < count; ++i) {
        const int step = sharps ? kSharpSteps[i] : kFlatSteps[i];
        for (int octave = 0; octave < CAccidentalModifiers::kOctaves; ++octave)
            modifiers.Set(octave * CAccidentalModifiers::kSteps + step, sharps ? 1 : -1);
    }
}

int CKeySignatureChunk::GetNumNaturals() const
{
    if (m_pPrev == nullptr)
        return 0;
    if (m_pPrev->m_nKind != m_nKind)
        return m_pPrev->m_nCount;
    return std::max(0, static_cast<int>(m_pPrev->m_nCount) - static_cast<int>(m_nCount));
}

int CKeySignatureChunk::GetNaturalPitches(int clefType, int* pitches) const
{
    if (m_pPrev == nullptr)
        return 0;
    const int* row = CClefChunk::GetKeyPitches(clefType, m_pPrev->m_nKind == kFlats);
    const int first = m_pPrev->m_nKind != m_nKind ? 0 : m_nCount;
    const int count = GetNumNaturals();
    for (int i = 0; i < count && first + i < kMaxCount; ++i)
        pitches[i] = row != nullptr ? row[first + i] : 0;
    return std::min(count, kMaxCount - first);
}

int CKeySignatureChunk::GetWidth(int unit, bool withNaturals) const
{
    if (withNaturals && m_pPrev != nullptr && m_pPrev->m_nKind == m_nKind && m_pPrev->m_nCount == m_nCount)
        return 0;
    const int naturals = withNaturals ? GetNumNaturals() : 0;
    return unit * (naturals + m_nCount) + unit / 2;
}

void CKeySignatureChunk::Set(int count, unsigned char kind, bool showChange)
{
    m_nCount = static_cast<unsigned char>(std::max(0, std::min(kMaxCount, count)));
    m_nKind = kind;
    m_bShowChange = showChange;
    // The key the first measure's MIDI twin plays follows at once; through
    // the operator, the staff's key check that follows (COpKeySignatureChg)
    // also marks the measures to play again where the key changes.
    if (CMeasure* first = GetFirstMeasure())
        ScoreTwin().ConvertKeySignature(first);
}

void CKeySignatureChunk::Set(CScoreOperator* op, int count, unsigned char kind, bool showChange)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpKeySignatureChg(this, count, kind, showChange));
    else
        COpKeySignatureChg::DoIt(this, count, kind, showChange);
}

CKeySignatureChunk* CKeySignatureChunk::InsertKeySignature(CScoreOperator* op, uint32_t id, CMeasure* measure)
{
    if (measure == nullptr)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpKeySignatureIns(measure, id));
    else
        COpKeySignatureIns::DoIt(measure, id);
    return measure->GetKeySignature();
}

void CKeySignatureChunk::SetHidden(CScoreOperator* op, bool hide)
{
    if (!OperatorRecords(op)) {
        SetHiddenDirect(hide);
        return;
    }
    op->BeginOperation(kCaptionChangeVisibility);
    op->ExecuteAtom(new COpHideKeySignature(this, hide));
    op->FinishOperation();
}

bool CKeySignatureChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    if (!OperatorRecords(op)) {
        COpKeySignatureDel::DoIt(this);
        return true;
    }
    op->BeginOperation(kCaptionChangeKeySignature);
    op->ExecuteAtom(new COpKeySignatureChg(this, m_nCount, m_nKind, m_bShowChange));
    SetHidden(op, false);
    const bool removed = op->ExecuteAtom(new COpKeySignatureDel(this));
    op->FinishOperation();
    return removed;
}

CKeySignatureChunk* CKeySignatureChunk::PasteCopyOfSelf(CMeasure* target, CScoreOperator* op,
                                                        CPasteAssociationsMap* map, const ClipboardData*, int)
{
    if (target == nullptr)
        return nullptr;
    CKeySignatureChunk* key = target->GetKeySignature();
    if (key == nullptr || !key->IsFirst(target)) {
        CSystemManager* manager = target->GetSystemManager();
        key = InsertKeySignature(op, NewScoreID(op, manager != nullptr ? &manager->GetIDGenerator() : nullptr), target);
    }
    if (key == nullptr)
        return nullptr;
    if (map != nullptr)
        map->insert({GetID(), key});
    key->Set(op, m_nCount, m_nKind, m_bShowChange);
    return key;
}

void CKeySignatureChunk::AssociateToMeasure(CMeasure* measure)
{
    if (measure != nullptr)
        AssociateToMeasures({measure});
}

void CKeySignatureChunk::AssociateToMeasures(const std::vector<CMeasure*>& measures)
{
    // Sorting (stably) after each append or once after all of them gives
    // the same list.
    std::unordered_set<const CMeasure*> held;
    if (measures.size() > 1)
        held.insert(m_measures.begin(), m_measures.end());
    bool any = false;
    for (CMeasure* measure : measures) {
        if (measure == nullptr)
            continue;
        any = true;
        TakeMeasure(measure);
        const bool absent = measures.size() > 1
                                ? held.insert(measure).second
                                : std::find(m_measures.begin(), m_measures.end(), measure) == m_measures.end();
        if (absent)
            m_measures.push_back(measure);
    }
    if (any)
        SortMeasures();
}

void CKeySignatureChunk::AddMeasure(CMeasure* measure)
{
    if (measure == nullptr)
        return;
    TakeMeasure(measure);
    if (std::find(m_measures.begin(), m_measures.end(), measure) == m_measures.end())
        m_measures.push_back(measure);
}

void CKeySignatureChunk::TakeMeasure(CMeasure* measure)
{
    // The measure names exactly the key that lists it: a measure listed
    // here without naming this key would not leave the list when it is
    // destroyed.
    CKeySignatureChunk* old = measure->GetKeySignature();
    if (old != nullptr && old != this)
        old->DeassociateFromMeasure(measure, true, nullptr);
    measure->SetKeySignatureDirect(this);
}

void CKeySignatureChunk::DeassociateFromMeasure(CMeasure* measure, bool deleteWhenEmpty, CScoreObjectList* removed)
{
    if (measure == nullptr)
        return;
    if (measure->GetKeySignature() == this)
        measure->SetKeySignatureDirect(nullptr);
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (found == m_measures.end())
        return;  // a key that never held the measure keeps its life
    m_measures.erase(found);
    SortMeasures();
    if (deleteWhenEmpty && m_bDeleteWhenEmpty && m_measures.empty()) {
        if (removed != nullptr)
            removed->Add(this);
        delete this;
    }
}

void CKeySignatureChunk::DeassociateFromMeasures(const std::unordered_set<CMeasure*>& measures)
{
    for (CMeasure* measure : measures)
        if (measure->GetKeySignature() == this)
            measure->SetKeySignatureDirect(nullptr);
    // What stays keeps its order, as after the same removals one by one.
    if (!RemoveCells(m_measures, measures))
        return;
    SortMeasures();
    if (m_bDeleteWhenEmpty && m_measures.empty())
        delete this;
}

void CKeySignatureChunk::ReleaseFollowers(const std::unordered_set<CMeasure*>& measures)
{
    if (m_measures.empty())
        return;
    const CMeasure* first = m_measures.front();
    for (CMeasure* measure : measures)
        if (measure != first && measure->GetKeySignature() == this)
            measure->SetKeySignatureDirect(nullptr);
    m_measures.erase(std::remove_if(m_measures.begin() + 1, m_measures.end(),
                                    [&measures](CMeasure* each) { return measures.count(each) != 0; }),
                     m_measures.end());
}

void CKeySignatureChunk::ReleaseMeasures()
{
    const std::vector<CMeasure*> measures = m_measures;
    m_measures.clear();
    for (CMeasure* measure : measures)
        if (measure->GetKeySignature() == this)
            measure->SetKeySignatureDirect(nullptr);
}

void CKeySignatureChunk::SortMeasures()
{
    // A list in order stays as it is (the common case: a measure appended
    // after the others): checking costs less than sorting.
    const auto before = [](const CMeasure* a, const CMeasure* b) { return SystemPosition(a) < SystemPosition(b); };
    if (!std::is_sorted(m_measures.begin(), m_measures.end(), before))
        std::stable_sort(m_measures.begin(), m_measures.end(), before);
}

void CKeySignatureChunk::CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list,
                                                  unsigned flags, CClefChunk* clef)
{
    if (pool == nullptr)
        return;
    int naturals = 0;
    if ((flags & kRepeatedAtLineStart) == 0 && m_pPrev != nullptr) {
        if (m_pPrev->m_nKind == m_nKind) {
            if (m_pPrev->m_nCount == m_nCount)
                return;
            naturals = std::max(0, static_cast<int>(m_pPrev->m_nCount) - static_cast<int>(m_nCount));
        } else {
            naturals = m_pPrev->m_nCount;
        }
    }
    const int width = unit * (naturals + m_nCount) + unit / 2;
    if (width == 0)
        return;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    if (rect == nullptr)
        return;
    rect->Set(this, x, kRectTop, x + width, kRectBottom, x);
    rect->m_nFlags = flags;
    rect->m_pClef = clef;
    AddRect(pool, index);
    list.push_back(index);
}

void CKeySignatureChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (rect == nullptr)
        return;
    DrawAt(dc, rect->m_nLeft, rect->m_pClef != nullptr ? rect->m_pClef->GetClefType() : 0, rect->m_nFlags, flags);
}

void CKeySignatureChunk::DrawAt(CScoreDC* dc, int x, int clefType, unsigned rectFlags, unsigned drawFlags)
{
    if (dc == nullptr || clefType == kPercussionClef || clefType == kTablatureClef)
        return;
    if (clefType == 0)
        clefType = 1;
    if (IsHidden())
        drawFlags |= CScoreDC::kStateHidden;
    int naturals[kMaxCount] = {};
    const int naturalCount = (rectFlags & kRepeatedAtLineStart) != 0 ? 0 : GetNaturalPitches(clefType, naturals);
    const int* keyPitches = CClefChunk::GetKeyPitches(clefType, m_nKind == kFlats);
    dc->SetDefaultColor(drawFlags, -1, 0);
    dc->DrawKeySignature(x, m_nKind, naturalCount, naturals, m_nCount, keyPitches);
    dc->RestoreColor(1);
}

unsigned CKeySignatureChunk::GetMainCommand(CStaffRect*)
{
    if (m_nCount < 1 || m_nCount > kMaxCount)
        return kCommandCMajor;
    return (m_nKind == kFlats ? 16489u : 16482u) + m_nCount;
}

bool CKeySignatureChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & 0x10) != 0 && IsKeyCommand(command))
        return true;
    if ((mode & 0x100100) != 0)
        return true;
    if ((mode & 0x40) != 0 && (command == 0 || IsKeyCommand(command)))
        return true;
    return (mode & 0x10) != 0 && (mode & 0x10000) != 0 && command == 0;
}

void CKeySignatureChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    m_bDeleteWhenEmpty = false;
    m_nKind = GetENFNumber<uint8_t>(loader);
    m_nCount = static_cast<unsigned char>(std::min<int>(GetENFNumber<uint8_t>(loader), kMaxCount));
    m_bShowChange = GetENFNumber<uint8_t>(loader) != 0;
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CKeySignatureChunk::OnFinishLoading()
{
    m_bDeleteWhenEmpty = true;
    SortMeasures();
}

void CKeySignatureChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, m_nKind);
    PutENFNumber<uint8_t>(saver, m_nCount);
    PutENFNumber<uint8_t>(saver, m_bShowChange ? 1 : 0);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

} // namespace qn
