#include "Undo/UndoManager.h"

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Undo/Operation.h"
#include "Undo/UndoDocumentLink.h"

#include <iterator>

namespace qn {

CUndoManager::CUndoManager() : m_cursor(m_history.end()) {}

CUndoManager::~CUndoManager() = default;

void CUndoManager::CountAction() const
{
    CountUndoAction(m_pDocument);
}

void CUndoManager::AddOperation(COperation* operation)
{
    if (!operation)
        return;
    CountAction();
    RemoveRedoOperations();
    m_history.emplace_back(operation);
    m_cursor = std::prev(m_history.end());
    // Undo and Redo follow the history whichever road changed it.
    RefreshCommandStatesSoon();
}

void CUndoManager::RemoveRedoOperations()
{
    RefreshCommandStatesSoon();
    if (m_cursor == m_history.end()) {
        m_history.clear();
        m_cursor = m_history.end();
        return;
    }
    // Newest first, as the actions were made.
    while (std::prev(m_history.end()) != m_cursor)
        m_history.pop_back();
}

bool CUndoManager::CanUndo() const
{
    return !m_history.empty() && m_cursor != m_history.end();
}

bool CUndoManager::CanRedo() const
{
    if (m_history.empty())
        return false;
    return m_cursor == m_history.end() || std::next(m_cursor) != m_history.end();
}

void CUndoManager::StartStepExtent(COperation* operation)
{
    m_stepExtent.Clear();
    AddStepReach(operation, m_pDocument, m_stepExtent);
}

void CUndoManager::FinishStepExtent(COperation* operation)
{
    AddStepReach(operation, m_pDocument, m_stepExtent);
}

bool CUndoManager::Undo()
{
    if (!CanUndo())
        return false;
    CountAction();
    COperation* operation = m_cursor->get();
    std::unique_ptr<COperation> inverse(operation ? operation->CreateInverted() : nullptr);
    if (!inverse)
        return false;
    // The models set up what the inverse's atoms ask for once, at its end
    // (or before an atom that needs it).
    RunUndoInverse(m_pDocument, [&] {
        StartStepExtent(inverse.get());
        inverse->Execute();
    });
    FinishStepExtent(inverse.get());
    inverse.reset();
    m_cursor = m_cursor == m_history.begin() ? m_history.end() : std::prev(m_cursor);
    ++m_nHistorySteps;
    TellUndoActionDone(m_pDocument);
    RefreshCommandStatesSoon();
    return true;
}

bool CUndoManager::Redo()
{
    if (m_history.empty() || (m_cursor != m_history.end() && std::next(m_cursor) == m_history.end()))
        return false;
    CountAction();
    m_cursor = m_cursor == m_history.end() ? m_history.begin() : std::next(m_cursor);
    StartStepExtent(m_cursor->get());
    (*m_cursor)->Execute();
    FinishStepExtent(m_cursor->get());
    ++m_nHistorySteps;
    TellUndoActionDone(m_pDocument);
    RefreshCommandStatesSoon();
    return true;
}


unsigned int CUndoManager::GetUndoStackLength() const
{
    if (m_cursor == m_history.end())
        return 0;
    return static_cast<unsigned int>(std::distance(m_history.cbegin(), History::const_iterator(m_cursor))) + 1;
}

unsigned int CUndoManager::GetRedoStackLength() const
{
    return static_cast<unsigned int>(m_history.size()) - GetUndoStackLength();
}

COperation* CUndoManager::GetLastOperation() const
{
    return m_cursor == m_history.end() ? nullptr : m_cursor->get();
}

COperation* CUndoManager::GetNextOperation() const
{
    const auto next = m_cursor == m_history.end() ? m_history.begin() : std::next(m_cursor);
    return next == m_history.end() ? nullptr : next->get();
}

void CUndoManager::UpdateContentsList(CListBox* listBox, unsigned short command) const
{
    if (!listBox)
        return;
    listBox->ResetContent();
    int rows = 0;
    auto add = [&](const COperation& operation) {
        listBox->AddString(CString::LoadString_(operation.GetCaptionID()).GetString());
        return ++rows < kMaxListedCaptions;
    };
    if (command == kRedoCommand) {
        auto it = m_cursor == m_history.end() ? m_history.begin() : std::next(m_cursor);
        for (; it != m_history.end(); ++it)
            if (!add(**it))
                break;
    } else if (command == kUndoCommand && m_cursor != m_history.end()) {
        for (auto it = History::const_iterator(m_cursor);; --it) {
            if (!add(**it) || it == m_history.begin())
                break;
        }
    }
}

} // namespace qn
