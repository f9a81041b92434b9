// A document's history of actions with undo and redo.  The cursor stands on
// the last executed action, or before the first when nothing is executed.
#pragma once

#include "Undo/EditExtent.h"

#include <list>
#include <memory>

namespace qn {

class CListBox;
class COperation;
class CQuillatone4Doc;

class CUndoManager
{
public:
    CUndoManager();
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    CQuillatone4Doc* GetDocument() const { return m_pDocument; }
    void SetDocument(CQuillatone4Doc* document) { m_pDocument = document; }

    // Records an executed action (taking it) after dropping the redo tail.
    void AddOperation(COperation* operation);
    // Destroys every action after the cursor.
    void RemoveRedoOperations();

    bool CanUndo() const;
    bool CanRedo() const;
    // True when a step was made.
    bool Undo();
    bool Redo();

    // Actions from the first through the cursor.
    unsigned int GetUndoStackLength() const;
    // Undo and redo steps made so far: a view that holds objects of the
    // model tells by it that a step took some away and gave others back.
    unsigned int GetHistorySteps() const { return m_nHistorySteps; }
    // Actions after the cursor.
    unsigned int GetRedoStackLength() const;
    // The action at the cursor, or null.
    COperation* GetLastOperation() const;
    // The action after the cursor (the next redo), or null.
    COperation* GetNextOperation() const;
    // Fills the list with the captions of the undo (57643) or redo (57644)
    // list, the next step on top, at most 1000 rows.
    void UpdateContentsList(CListBox* listBox, unsigned short command) const;

    // The systems the last undo or redo changed (whole when it may have
    // changed more than notes and rests inside measures).
    const CEditExtent& GetLastStepExtent() const { return m_stepExtent; }

    static constexpr unsigned short kUndoCommand = 57643;
    static constexpr unsigned short kRedoCommand = 57644;
    static constexpr int kMaxListedCaptions = 1000;

private:
    using History = std::list<std::unique_ptr<COperation>>;
    void CountAction() const;
    void StartStepExtent(COperation* operation);
    void FinishStepExtent(COperation* operation);

    History m_history;
    History::iterator m_cursor;  // end(): before the first
    CQuillatone4Doc* m_pDocument = nullptr;
    CEditExtent m_stepExtent;
    unsigned int m_nHistorySteps = 0;
};

} // namespace qn
