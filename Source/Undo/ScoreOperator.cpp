#include "Undo/ScoreOperator.h"

#include "Undo/Operation.h"
#include "Undo/ScoreIdGenerator.h"
#include "Undo/UndoDocumentLink.h"
#include "Undo/UndoManager.h"

namespace qn {

CScoreOperator::CScoreOperator(CQuillatone4Doc* document, CUndoManager* undoManager,
                               CScoreIdGenerator* generator)
    : m_pDocument(document), m_pUndoManager(undoManager), m_pIdGenerator(generator)
{
    if (!m_pIdGenerator) {
        m_pIdGenerator = new CScoreIdGenerator;
        m_bOwnsGenerator = true;
    }
}

CScoreOperator::~CScoreOperator()
{
    // Callers close their actions; one left open is dropped unrecorded.
    delete m_pOperation;
    if (m_bOwnsGenerator)
        delete m_pIdGenerator;
}

void CScoreOperator::BeginOperation(unsigned int captionId)
{
    if (m_nDepth++ == 0)
        m_pOperation = new CMultiOperation(captionId);
}

bool CScoreOperator::ExecuteAtom(CAtomOperation* atom)
{
    if (!atom)
        return false;
    if (!m_pOperation) {
        delete atom;
        return false;
    }
    atom->SetDocument(m_pDocument);
    if (m_pOverrideScore)
        atom->SetOverrideScore(m_pOverrideScore);
    if (!atom->Execute()) {
        delete atom;
        return false;
    }
    m_pOperation->AddOperation(atom);
    return true;
}

void CScoreOperator::FinishOperation()
{
    // A close without an open action is ignored: letting the balance go
    // negative would make every later action of the document open nothing
    // and drop its edits.
    if (m_nDepth <= 0)
        return;
    if (--m_nDepth != 0)
        return;
    CMultiOperation* operation = m_pOperation;
    m_pOperation = nullptr;
    // The models take up what the action marked (the MIDI twin performs
    // its marked measures again).
    TellUndoActionDone(m_pDocument);
    if (!operation)
        return;
    if (operation->GetCount() > 0 && m_pUndoManager) {
        SetUndoDocumentModified(m_pDocument);
        m_pUndoManager->AddOperation(operation);
    } else {
        delete operation;
    }
}

void CScoreOperator::CancelOperation()
{
    if (!m_pOperation)
        return;
    if (COperation* inverse = m_pOperation->CreateInverted()) {
        inverse->Execute();
        delete inverse;
    }
    delete m_pOperation;
    m_pOperation = nullptr;
    m_nDepth = 0;
}

uint32_t CScoreOperator::GetNewID()
{
    return ++m_pIdGenerator->m_nLastID;
}

uint32_t NewScoreID(CScoreOperator* op, CScoreIdGenerator* generator)
{
    if (op != nullptr)
        return op->GetNewID();
    return generator != nullptr ? generator->GetNewID() : 0;
}

} // namespace qn
