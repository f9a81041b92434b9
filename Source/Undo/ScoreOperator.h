// The single entry through which the model's undoable changes are applied
// and recorded.  Changes are bracketed by BeginOperation/FinishOperation;
// the outermost close hands the action to the undo manager.  An operator
// without an undo manager applies changes and records nothing.
#pragma once

#include <cstdint>

namespace qn {

class CAtomOperation;
class CMultiOperation;
class CQuillatone4Doc;
class CScore;
class CScoreIdGenerator;
class CUndoManager;

class CScoreOperator
{
public:
    // Any of the three may be null; without a generator the operator makes
    // and owns its own.
    CScoreOperator(CQuillatone4Doc* document, CUndoManager* undoManager, CScoreIdGenerator* generator);
    ~CScoreOperator();
    CScoreOperator(const CScoreOperator&) = delete;
    CScoreOperator& operator=(const CScoreOperator&) = delete;

    // Opens an action under a caption (string identifier), or nests one.
    void BeginOperation(unsigned int captionId);
    // Runs the atom inside the open action and keeps it; takes ownership in
    // every case.  False (and nothing kept) without an open action or when
    // the atom fails.
    bool ExecuteAtom(CAtomOperation* atom);
    // Closes one level; the outermost close records the action.  Without an
    // open action it does nothing.
    void FinishOperation();
    // Reverts everything the open action did and drops it, at any depth.
    void CancelOperation();
    // The next object identifier.
    uint32_t GetNewID();
    // The history the operator records into (null: none).
    CUndoManager* GetUndoManager() const { return m_pUndoManager; }

    int m_nDepth = 0;
    CQuillatone4Doc* m_pDocument = nullptr;
    // When set, atoms run against this score instead of the document's.
    CScore* m_pOverrideScore = nullptr;
    CMultiOperation* m_pOperation = nullptr;  // the open action
    CUndoManager* m_pUndoManager = nullptr;
    CScoreIdGenerator* m_pIdGenerator = nullptr;
    bool m_bOwnsGenerator = false;
};

// True when the operator records its changes for undo: it exists and has an
// undo manager.  Model code changes the model directly otherwise.
inline bool OperatorRecords(const CScoreOperator* op)
{
    return op != nullptr && op->m_pUndoManager != nullptr;
}

// A new object identifier: the operator's, else the generator's, else 0.
uint32_t NewScoreID(CScoreOperator* op, CScoreIdGenerator* generator);

// Opens an action (caption 0, or nested in the caller's) on the operator
// for the scope, so that a change made of several steps records them all;
// nothing without an operator.
class CScopedScoreAction
{
public:
    explicit CScopedScoreAction(CScoreOperator* op, unsigned int captionId = 0) : m_op(op)
    {
        if (m_op != nullptr)
            m_op->BeginOperation(captionId);
    }
    ~CScopedScoreAction()
    {
        if (m_op != nullptr)
            m_op->FinishOperation();
    }
    CScopedScoreAction(const CScopedScoreAction&) = delete;
    CScopedScoreAction& operator=(const CScopedScoreAction&) = delete;

private:
    CScoreOperator* m_op;
};

} // namespace qn
