#include "Score/Operations/BarlineSignatureOperations.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn {

namespace {

CKeySignatureChunk* AsKey(CChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CKeySignatureChunk::kType ? static_cast<CKeySignatureChunk*>(chunk)
                                                                             : nullptr;
}

// The key path: its first measure, the key at the chunk level.
void SetKeyPath(CScoreAtomOperation& atom, CKeySignatureChunk* key)
{
    atom.SetMeasure(key != nullptr ? key->GetFirstMeasure() : nullptr);
    atom.SetChunk(CScoreAtomOperation::kChunk, key);
    atom.SetChunkDepth(1);
}

// The staff's keys linked again after one key's edit; the measures the
// key had or has set up their accidentals again (with those whose key
// the walk changes).
void CheckKeys(CStaff* staff, std::vector<CMeasure*> touched)
{
    if (staff != nullptr)
        staff->CheckKeySignaturesAfterKeyEdit(std::move(touched));
}

// The time-signature path: the part and the signature's first system.
void SetSignaturePath(CScoreAtomOperation& atom, CTimeSignatureChunk* signature)
{
    atom.SetSystem(signature != nullptr ? signature->GetFirstSystem() : nullptr, true);
    atom.SetChunkDepth(0);
}

} // namespace

// ---------------------------------------------------------------------------
// Key signatures

COpKeySignatureChg::COpKeySignatureChg(CKeySignatureChunk* key, int count, unsigned char kind, bool showChange)
    : m_nNewCount(count), m_nNewKind(kind), m_bNewShow(showChange)
{
    SetKeyPath(*this, key);
    if (key != nullptr) {
        m_nOldCount = key->GetAccidentalCount();
        m_nOldKind = key->GetAccidentalKind();
        m_bOldShow = key->GetShowChange();
    }
}

COperation* COpKeySignatureChg::CreateInverted()
{
    auto* inverse = new COpKeySignatureChg();
    CopyPathTo(*inverse);
    inverse->m_nNewCount = m_nOldCount;
    inverse->m_nNewKind = m_nOldKind;
    inverse->m_bNewShow = m_bOldShow;
    inverse->m_nOldCount = m_nNewCount;
    inverse->m_nOldKind = m_nNewKind;
    inverse->m_bOldShow = m_bNewShow;
    return inverse;
}

bool COpKeySignatureChg::Execute()
{
    if (!EnsurePointers())
        return false;
    CKeySignatureChunk* key = AsKey(GetChunkPtr());
    if (key == nullptr)
        return false;
    DoIt(key, m_nNewCount, m_nNewKind, m_bNewShow);
    return true;
}

void COpKeySignatureChg::DoIt(CKeySignatureChunk* key, int count, unsigned char kind, bool showChange)
{
    if (key == nullptr)
        return;
    key->Set(count, kind, showChange);
    const CMeasure* first = key->GetFirstMeasure();
    CheckKeys(first != nullptr ? first->GetStaff() : nullptr, key->GetMeasures());
}

COpKeySignatureIns::COpKeySignatureIns(CMeasure* measure, uint32_t id)
{
    SetMeasure(measure);
    m_nIDs[kChunk] = id;
    SetChunkDepth(0);
}

COperation* COpKeySignatureIns::CreateInverted()
{
    auto* inverse = new COpKeySignatureDel();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(1);
    return inverse;
}

bool COpKeySignatureIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nIDs[kChunk]) != nullptr;
}

CKeySignatureChunk* COpKeySignatureIns::DoIt(CMeasure* measure, uint32_t id)
{
    if (measure == nullptr || measure->FindChunkByID(id) != nullptr)
        return nullptr;
    auto* key = new CKeySignatureChunk(id);
    key->AssociateToMeasure(measure);
    CheckKeys(measure->GetStaff(), {measure});
    return measure->GetKeySignature() == key ? key : nullptr;
}

COpKeySignatureDel::COpKeySignatureDel(CKeySignatureChunk* key)
{
    SetKeyPath(*this, key);
}

COperation* COpKeySignatureDel::CreateInverted()
{
    auto* inverse = new COpKeySignatureIns();
    CopyPathTo(*inverse);
    inverse->SetChunkDepth(0);
    return inverse;
}

bool COpKeySignatureDel::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(AsKey(GetChunkPtr()));
}

bool COpKeySignatureDel::DoIt(CKeySignatureChunk* key)
{
    if (key == nullptr)
        return false;
    const CMeasure* first = key->GetFirstMeasure();
    CStaff* staff = first != nullptr ? first->GetStaff() : nullptr;
    std::vector<CMeasure*> measures = key->GetMeasures();
    // The key lets its measures go as it is destroyed.
    delete key;
    CheckKeys(staff, std::move(measures));
    return true;
}

COpHideKeySignature::COpHideKeySignature(CKeySignatureChunk* key, bool hidden) : m_bNewHidden(hidden)
{
    SetKeyPath(*this, key);
    if (key != nullptr)
        m_bOldHidden = key->IsHidden();
}

COperation* COpHideKeySignature::CreateInverted()
{
    auto* inverse = new COpHideKeySignature();
    CopyPathTo(*inverse);
    inverse->m_bNewHidden = m_bOldHidden;
    inverse->m_bOldHidden = m_bNewHidden;
    return inverse;
}

bool COpHideKeySignature::Execute()
{
    if (!EnsurePointers())
        return false;
    CKeySignatureChunk* key = AsKey(GetChunkPtr());
    if (key == nullptr)
        return false;
    key->SetHiddenDirect(m_bNewHidden);
    return true;
}

// ---------------------------------------------------------------------------
// Time signatures

COpTimeSignatureChg::COpTimeSignatureChg(CTimeSignatureChunk* signature, int numerator, int denominator,
                                         bool showChange)
    : m_nNewNumerator(numerator), m_nNewDenominator(denominator), m_bNewShow(showChange)
{
    SetSignaturePath(*this, signature);
    if (signature != nullptr) {
        signature->GetNumDenom(m_nOldNumerator, m_nOldDenominator);
        if (signature->GetDenominator() == 0)
            m_nOldDenominator = 0;
        m_bOldShow = signature->GetShowChange();
    }
}

COperation* COpTimeSignatureChg::CreateInverted()
{
    auto* inverse = new COpTimeSignatureChg();
    CopyPathTo(*inverse);
    inverse->m_nNewNumerator = m_nOldNumerator;
    inverse->m_nNewDenominator = m_nOldDenominator;
    inverse->m_bNewShow = m_bOldShow;
    inverse->m_nOldNumerator = m_nNewNumerator;
    inverse->m_nOldDenominator = m_nNewDenominator;
    inverse->m_bOldShow = m_bNewShow;
    return inverse;
}

bool COpTimeSignatureChg::Execute()
{
    if (!EnsurePointers())
        return false;
    CTimeSignatureChunk* signature = GetSystemPtr() != nullptr ? GetSystemPtr()->GetTimeSignature() : nullptr;
    if (signature == nullptr)
        return false;
    DoIt(signature, m_nNewNumerator, m_nNewDenominator, m_bNewShow);
    return true;
}

void COpTimeSignatureChg::DoIt(CTimeSignatureChunk* signature, int numerator, int denominator, bool showChange)
{
    if (signature == nullptr)
        return;
    signature->Set(numerator, denominator, showChange);
    for (CSystem* system : std::vector<CSystem*>(signature->GetSystems()))
        system->SetupTimePositions();
}

bool COpTimeSignatureChg::KeepsBarLength() const
{
    // A bar lasts numerator / denominator wholes, a symbol form (raw
    // denominator 0) one whole.
    const auto numerator = [](int n, int d) { return d == 0 ? 1LL : static_cast<long long>(n); };
    const auto denominator = [](int d) { return d == 0 ? 1LL : static_cast<long long>(d); };
    return numerator(m_nOldNumerator, m_nOldDenominator) * denominator(m_nNewDenominator) ==
           numerator(m_nNewNumerator, m_nNewDenominator) * denominator(m_nOldDenominator);
}

COpTimeSignatureIns::COpTimeSignatureIns(CSystem* system, uint32_t id)
{
    SetSystem(system, true);
    m_nIDs[kChunk] = id;
    SetChunkDepth(0);
}

COperation* COpTimeSignatureIns::CreateInverted()
{
    auto* inverse = new COpTimeSignatureDel();
    CopyPathTo(*inverse);
    return inverse;
}

bool COpTimeSignatureIns::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetSystemPtr(), m_nIDs[kChunk]) != nullptr;
}

CTimeSignatureChunk* COpTimeSignatureIns::DoIt(CSystem* system, uint32_t id)
{
    if (system == nullptr)
        return nullptr;
    CTimeSignatureChunk* old = system->GetTimeSignature();
    if (old != nullptr && old->GetID() == id)
        return nullptr;
    auto* created = new CTimeSignatureChunk(id);
    std::vector<CSystem*> taken;
    for (CSystem* at = system; at != nullptr;) {
        if (old != nullptr)
            old->DeassociateFromSystem(at, false);
        created->AssociateToSystem(at, true);
        taken.push_back(at);
        at = at->GetNextSystem();
        if (at == nullptr || at->GetTimeSignature() != old)
            break;
        // A ring of systems (a damaged part) is walked once.
        if (std::find(taken.begin(), taken.end(), at) != taken.end())
            break;
    }
    if (old != nullptr && old->GetSystems().empty()) {
        // Nothing in the part holds it any more; operations in the history
        // may still name it, so the score keeps it.
        if (CScore* score = system->GetScore())
            score->AddDetachedObject(old);
        else
            delete old;
    }
    for (CSystem* at : taken)
        at->SetupTimePositions();
    return created;
}

COpTimeSignatureDel::COpTimeSignatureDel(CTimeSignatureChunk* signature)
{
    SetSignaturePath(*this, signature);
    m_nIDs[kChunk] = signature != nullptr ? signature->GetID() : 0;
}

COpTimeSignatureDel::COpTimeSignatureDel(CPart* part, CSystem* system, uint32_t id)
{
    SetPart(part);
    SetSystem(system, false);
    m_nIDs[kChunk] = id;
    SetChunkDepth(0);
}

COperation* COpTimeSignatureDel::CreateInverted()
{
    auto* inverse = new COpTimeSignatureIns();
    CopyPathTo(*inverse);
    return inverse;
}

bool COpTimeSignatureDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CTimeSignatureChunk* signature = GetSystemPtr() != nullptr ? GetSystemPtr()->GetTimeSignature() : nullptr;
    if (signature == nullptr || signature->GetID() != m_nIDs[kChunk])
        return false;
    return DoIt(signature);
}

bool COpTimeSignatureDel::DoIt(CTimeSignatureChunk* signature)
{
    if (signature == nullptr)
        return false;
    const CSystem* first = signature->GetFirstSystem();
    const CSystem* before = first != nullptr ? first->GetPrevSystem() : nullptr;
    CTimeSignatureChunk* previous = before != nullptr ? before->GetTimeSignature() : nullptr;
    if (previous == signature)
        previous = nullptr;
    const std::vector<CSystem*> run = signature->GetSystems();
    if (run.empty()) {
        delete signature;
        return true;
    }
    for (CSystem* system : run) {
        // The last system to leave deletes the signature.
        signature->DeassociateFromSystem(system, true);
        if (previous != nullptr)
            previous->AssociateToSystem(system, true);
        system->SetupTimePositions();
    }
    return true;
}

COpHideTimeSignature::COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden) : m_bNewHidden(hidden)
{
    SetSignaturePath(*this, signature);
    if (signature != nullptr)
        m_bOldHidden = signature->IsHidden();
}

COperation* COpHideTimeSignature::CreateInverted()
{
    auto* inverse = new COpHideTimeSignature();
    CopyPathTo(*inverse);
    inverse->m_bNewHidden = m_bOldHidden;
    inverse->m_bOldHidden = m_bNewHidden;
    return inverse;
}

bool COpHideTimeSignature::Execute()
{
    if (!EnsurePointers())
        return false;
    CTimeSignatureChunk* signature = GetSystemPtr() != nullptr ? GetSystemPtr()->GetTimeSignature() : nullptr;
    if (signature == nullptr)
        return false;
    signature->SetHiddenDirect(m_bNewHidden);
    return true;
}

// ---------------------------------------------------------------------------
// Barlines

void CBarlineAtomOperation::SetBarlinePath(CBarlineChunk* barline)
{
    CSystem* system = nullptr;
    if (barline != nullptr)
        system = barline->GetSystemBefore() != nullptr ? barline->GetSystemBefore() : barline->GetSystemAfter();
    CPart* part = system != nullptr ? system->GetPart() : (barline != nullptr ? barline->GetPart() : nullptr);
    SetPart(part);
    SetChunk(kChunk, barline);
    SetChunkDepth(0);
}

CBarlineChunk* CBarlineAtomOperation::FindBarline()
{
    if (!EnsurePointers())
        return nullptr;
    CPart* part = GetPartPtr();
    return part != nullptr ? part->FindBarlineByID(m_nIDs[kChunk]) : nullptr;
}

COpBarlineParam::COpBarlineParam(CBarlineChunk* barline, int param, int value) : m_nNewValue(value), m_nParam(param)
{
    SetBarlinePath(barline);
    if (barline != nullptr)
        m_nOldValue = barline->GetProperty(param);
}

COperation* COpBarlineParam::CreateInverted()
{
    auto* inverse = new COpBarlineParam();
    CopyPathTo(*inverse);
    inverse->m_nOldValue = m_nNewValue;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nParam = m_nParam;
    return inverse;
}

bool COpBarlineParam::Execute()
{
    CBarlineChunk* barline = FindBarline();
    if (barline == nullptr)
        return false;
    DoIt(barline, m_nParam, m_nNewValue);
    return true;
}

void COpBarlineParam::DoIt(CBarlineChunk* barline, int param, int value)
{
    if (barline != nullptr)
        barline->SetPropertyDirect(param, value);
}

namespace {

void RenumberBarsOf(CBarlineChunk* barline)
{
    CSystem* system = barline->GetSystemBefore() != nullptr ? barline->GetSystemBefore() : barline->GetSystemAfter();
    if (CSystemManager* manager = system != nullptr ? system->GetSystemManager() : nullptr)
        manager->RenumberBarlines();
}

} // namespace

COpBarlineAltRepeatNum::COpBarlineAltRepeatNum(CBarlineChunk* barline, uint32_t mask) : m_nNewMask(mask)
{
    SetBarlinePath(barline);
    if (barline != nullptr)
        m_nOldMask = barline->GetAltRepeatNum();
}

COperation* COpBarlineAltRepeatNum::CreateInverted()
{
    auto* inverse = new COpBarlineAltRepeatNum();
    CopyPathTo(*inverse);
    inverse->m_nNewMask = m_nOldMask;
    inverse->m_nOldMask = m_nNewMask;
    return inverse;
}

bool COpBarlineAltRepeatNum::Execute()
{
    CBarlineChunk* barline = FindBarline();
    if (barline == nullptr)
        return false;
    DoIt(barline, m_nNewMask);
    return true;
}

void COpBarlineAltRepeatNum::DoIt(CBarlineChunk* barline, uint32_t mask)
{
    if (barline == nullptr)
        return;
    barline->SetAltRepeatNumDirect(mask);
    RenumberBarsOf(barline);
}

COpBarlineAltRepeatEnd::COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool end) : m_bNewEnd(end)
{
    SetBarlinePath(barline);
    if (barline != nullptr)
        m_bOldEnd = barline->GetAltRepeatEnd();
}

COperation* COpBarlineAltRepeatEnd::CreateInverted()
{
    auto* inverse = new COpBarlineAltRepeatEnd();
    CopyPathTo(*inverse);
    inverse->m_bNewEnd = m_bOldEnd;
    inverse->m_bOldEnd = m_bNewEnd;
    return inverse;
}

bool COpBarlineAltRepeatEnd::Execute()
{
    CBarlineChunk* barline = FindBarline();
    if (barline == nullptr)
        return false;
    DoIt(barline, m_bNewEnd);
    return true;
}

void COpBarlineAltRepeatEnd::DoIt(CBarlineChunk* barline, bool end)
{
    if (barline == nullptr)
        return;
    barline->SetAltRepeatEndDirect(end);
    RenumberBarsOf(barline);
}

} // namespace qn
