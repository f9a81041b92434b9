#include "Score/Structure/Measure.h"

#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

bool HasKey(const CKeySignatureChunk* key, int count, unsigned char kind)
{
    const int heldCount = key != nullptr ? key->GetAccidentalCount() : 0;
    const unsigned char heldKind = key != nullptr ? key->GetAccidentalKind() : 0;
    return heldCount == count && heldKind == kind;
}

} // namespace

CKeySignatureChunk* CMeasure::SetKeySignature(CScoreOperator* op, int count, unsigned char kind, bool confine)
{
    if (m_pKeySignature != nullptr && HasKey(m_pKeySignature, count, kind))
        return m_pKeySignature;
    // The key the measure of the next system shows now, kept there below.
    CMeasure* next = confine ? GetNextMeasure() : nullptr;
    const CKeySignatureChunk* nextKey = next != nullptr ? next->GetKeySignature() : nullptr;
    const int nextCount = nextKey != nullptr ? nextKey->GetAccidentalCount() : 0;
    const unsigned char nextKind = nextKey != nullptr ? nextKey->GetAccidentalKind() : 0;
    if (op != nullptr)
        op->BeginOperation(CKeySignatureChunk::kCaptionChangeKeySignature);
    CKeySignatureChunk* key = m_pKeySignature;
    if (key == nullptr || !key->IsFirst(this)) {
        CSystemManager* manager = GetSystemManager();
        key = CKeySignatureChunk::InsertKeySignature(
            op, NewScoreID(op, manager != nullptr ? &manager->GetIDGenerator() : nullptr), this);
    }
    if (key != nullptr) {
        key->Set(op, count, kind, true);
        if (next != nullptr && !HasKey(next->GetKeySignature(), nextCount, nextKind))
            next->SetKeySignature(op, nextCount, nextKind, false);
    }
    if (op != nullptr)
        op->FinishOperation();
    return m_pKeySignature;
}

} // namespace qn
