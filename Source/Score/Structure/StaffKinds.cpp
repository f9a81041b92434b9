// What a staff is (melody, percussion or tablature, told by the clef at
// its start), the clefs and keys in force along the staff, and the
// staff-wide clean-up of keys.
#include "Score/Structure/Staff.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"

#include <vector>

namespace qn {

namespace {

// The key a measure starts, with its values.
struct KeyValues
{
    int count = 0;
    unsigned char kind = CKeySignatureChunk::kSharps;
    bool showChange = false;
};

} // namespace

bool CStaff::IsTabulature() const
{
    if (m_bTabulature)
        return true;
    const CMeasure* first = GetMeasure(0);
    const CClefChunk* clef = first != nullptr ? first->GetBeginingClef() : nullptr;
    return clef != nullptr && clef->GetClefType() == kClefTablature;
}

void CStaff::TurnOnClefRecalculationAndSignatures()
{
    m_bClefRecalculation = true;
    RecalculateClefInfo();
}

void CStaff::RemoveClefsInfo()
{
    // Last to first: each measure is then the last of its clefs' lists.
    for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
        if (CMeasure* measure = *it) {
            measure->SetBeginingClefDirect(nullptr);
            measure->SetEndingClefDirect(nullptr);
        }
    }
}

void CStaff::SetupClefsInfo()
{
    if (!m_bClefRecalculation)
        return;
    CClefChunk* carried = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            carried = measure->SetupClefs(carried);
}

void CStaff::RemoveAllKeySignatures(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr && measure->GetKeySignature() != nullptr)
            measure->GetKeySignature()->Remove(op, nullptr);
}

void CStaff::RemoveDuplicateSignatures(CScoreOperator* op)
{
    CKeySignatureChunk* last = nullptr;
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
        if (key == nullptr || key == last)
            continue;
        if (last != nullptr && last->GetAccidentalKind() == key->GetAccidentalKind() &&
            last->GetAccidentalCount() == key->GetAccidentalCount())
            key->Remove(op, nullptr);
        else
            last = key;
    }
    CheckKeySignatures();
}

void CStaff::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op)
{
    KeyValues values;
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr || !measure->IsVisible())
            continue;
        if (const CKeySignatureChunk* key = measure->GetKeySignature()) {
            values.count = key->GetAccidentalCount();
            values.kind = key->GetAccidentalKind();
        }
        break;
    }
    RemoveAllKeySignatures(op);
    CMeasure* first = GetMeasure(0);
    if (first == nullptr)
        return;
    const uint32_t id = NewScoreID(op, GetIDGen());
    if (CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(op, id, first))
        key->Set(op, values.count, values.kind, true);
}

void CStaff::SetupClefKeyInFirstHiddenMeasure(CScoreOperator* op)
{
    CMeasure* first = GetMeasure(0);
    if (first == nullptr || first->IsVisible())
        return;
    if (op != nullptr)
        op->BeginOperation(0);
    if (first->GetBeginingClef() == nullptr) {
        for (int i = 1; i < GetNumOfMeasures(); ++i) {
            CMeasure* measure = GetMeasure(i);
            if (measure == nullptr)
                break;
            CClefChunk* clef = measure->GetBeginingClef();
            if (clef != nullptr) {
                // Only a clef written at the start of its measure moves.
                if (clef->GetMeasure() == measure && clef->GetLogicalPos() == 0)
                    clef->ChangeMeasure(op, first);
                break;
            }
            if (measure->IsVisible())
                break;
        }
    }
    if (first->GetKeySignature() == nullptr) {
        for (int i = 1; i < GetNumOfMeasures(); ++i) {
            CMeasure* measure = GetMeasure(i);
            if (measure == nullptr)
                break;
            CKeySignatureChunk* key = measure->GetKeySignature();
            // A key the first measure already shares has moved with it.
            if (key != nullptr && key != first->GetKeySignature()) {
                const KeyValues values{key->GetAccidentalCount(), key->GetAccidentalKind(), key->GetShowChange()};
                // One key in the first measure, taking the last values met.
                CKeySignatureChunk* moved = first->GetKeySignature();
                if (moved == nullptr)
                    moved = CKeySignatureChunk::InsertKeySignature(op, NewScoreID(op, GetIDGen()), first);
                if (moved != nullptr)
                    moved->Set(op, values.count, values.kind, values.showChange);
                key = measure->GetKeySignature();
                if (key != nullptr && key != first->GetKeySignature())
                    key->Remove(op, nullptr);
            }
            if (measure->IsVisible())
                break;
        }
    }
    RecalculateClefInfo();
    CheckKeySignatures();
    if (op != nullptr)
        op->FinishOperation();
}

void CStaff::RemoveUselessClefs(CScoreOperator* op)
{
    TurnOffClefRecalculationAndSignatures();
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveUselessClefs(op);
    TurnOnClefRecalculationAndSignatures();
}

void CStaff::RemoveDynamicsInfo()
{
    for (CMeasure* measure : m_measures) {
        if (measure != nullptr) {
            measure->SetBeginingDynamics(nullptr);
            measure->SetEndingDynamics(nullptr);
        }
    }
}

void CStaff::SetupDynamicsInfo()
{
    CDynaSymbolChunk* carried = nullptr;
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            carried = measure->SetupDyna(carried);
}

void CStaff::RecalculateDynamicsInfoFrom(CMeasure* changed)
{
    const int from = FindMeasure(changed);
    if (from < 0 || IsCheckBatched() || m_bDynamicsPending) {
        RecalculateDynamicsInfo();
        return;
    }
    // Every measure's state follows from the mark in force at its start and
    // its own marks: once a later measure starts with what it started with
    // before, it and all after it are as they were.
    const CMeasure* previous = from > 0 ? m_measures[static_cast<std::size_t>(from - 1)] : nullptr;
    CDynaSymbolChunk* carried = previous != nullptr ? previous->GetEndingDynamics() : nullptr;
    for (std::size_t i = static_cast<std::size_t>(from); i < m_measures.size(); ++i) {
        CMeasure* measure = m_measures[i];
        if (measure == nullptr)
            continue;
        if (static_cast<int>(i) > from && measure->GetBeginingDynamics() == carried)
            return;
        carried = measure->SetupDyna(carried);
    }
}

void CStaff::RecalculateDynamicsInfo()
{
    if (IsCheckBatched()) {
        m_bDynamicsPending = true;
        return;
    }
    RemoveDynamicsInfo();
    SetupDynamicsInfo();
}

} // namespace qn
