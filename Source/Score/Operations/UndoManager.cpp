#include "Score/Operations/UndoManager.h"

#include "MIDI/MidiModel.h"
#include "MIDI/MidiRecalculator.h"

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Operations/Operation.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/MeasureSetupDeferral.h"

#include <iterator>

namespace qn {

CUndoManager::CUndoManager() : m_cursor(m_history.end()) {}

CUndoManager::~CUndoManager() = default;

void CUndoManager::CountAction() const
{
    if (m_pDocument && GetDocumentScore(m_pDocument))
        CountDocumentAction(m_pDocument);
}

void CUndoManager::AddOperation(COperation* operation)
{
    if (!operation)
        return;
    CountAction();
    RemoveRedoOperations();
    m_history.emplace_back(operation);
    m_cursor = std::prev(m_history.end());
}

void CUndoManager::RemoveRedoOperations()
{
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

namespace {

// The MIDI measures an undone or redone action marked are performed again.
void RecalculateMidi(CQuillatone4Doc* document)
{
    if (CMidi* midi = GetDocumentMidi(document))
        midi->RecalculateAllParts(false);
}

} // namespace

bool CUndoManager::Undo()
{
    if (!CanUndo())
        return false;
    CountAction();
    COperation* operation = m_cursor->get();
    std::unique_ptr<COperation> inverse(operation ? operation->CreateInverted() : nullptr);
    if (!inverse)
        return false;
    {
        // The notation's atoms each ask for their MIDI measures again, and
        // for the clef and accidental walks of their measures; each measure
        // walks once after them (or before an atom that needs it), then the
        // MIDI measures are set up together.
        const CMidiRecalculator::Deferral deferral(GetDocumentMidi(m_pDocument));
        const CMeasureSetupDeferral setups(GetDocumentScore(m_pDocument));
        inverse->Execute();
    }
    inverse.reset();
    m_cursor = m_cursor == m_history.begin() ? m_history.end() : std::prev(m_cursor);
    RecalculateMidi(m_pDocument);
    return true;
}

bool CUndoManager::Redo()
{
    if (m_history.empty() || (m_cursor != m_history.end() && std::next(m_cursor) == m_history.end()))
        return false;
    CountAction();
    m_cursor = m_cursor == m_history.end() ? m_history.begin() : std::next(m_cursor);
    (*m_cursor)->Execute();
    RecalculateMidi(m_pDocument);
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
