#include "Score/Operations/UndoManager.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/MidiRecalculator.h"

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "MIDI/Model/MidiAtomOperation.h"
#include "Score/Operations/Operation.h"
#include "Score/Operations/ScoreAtomOperation.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/VerticalEventOperations.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureSetupDeferral.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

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

namespace {

// The MIDI measures an undone or redone action marked are performed again.
void RecalculateMidi(CQuillatone4Doc* document)
{
    if (CMidi* midi = GetDocumentMidi(document))
        midi->RecalculateAllParts(false);
}

// The atoms that change notes, stems and rests inside one measure (a
// vertical event, or what it holds), or show or hide the measure, and no
// other system: a note entered, deleted or changed, with the measure rest
// it hides or shows and the events it moves within the measure.
bool ChangesNotesOfItsMeasure(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpHideMeasure*>(atom) != nullptr ||
           dynamic_cast<const COpHideDurationChunk*>(atom) != nullptr ||
           dynamic_cast<const COpNoteIns*>(atom) != nullptr || dynamic_cast<const COpNoteDel*>(atom) != nullptr ||
           dynamic_cast<const COpNoteParam*>(atom) != nullptr || dynamic_cast<const COpStemIns*>(atom) != nullptr ||
           dynamic_cast<const COpStemDel*>(atom) != nullptr || dynamic_cast<const COpStemHeight*>(atom) != nullptr ||
           dynamic_cast<const COpStemParamChg*>(atom) != nullptr ||
           dynamic_cast<const COpRestBasePitch*>(atom) != nullptr ||
           dynamic_cast<const COpDurationChunkVoice*>(atom) != nullptr ||
           dynamic_cast<const COpVeReorderVoices*>(atom) != nullptr ||
           dynamic_cast<const COpVeGrace*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkIns*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkMove*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkDel*>(atom) != nullptr;
}

// Adds to the extent the systems whose notes and rests the operation's
// atoms change, as the score stands now (asked before and after a step, so
// that a chunk the step makes or deletes is found on one side); any other
// change, or a chunk that is no vertical event, makes the extent whole.
void AddReach(COperation* operation, CScore* score, CEditExtent& extent)
{
    if (extent.IsMarkedWhole())
        return;
    if (auto* multi = dynamic_cast<CMultiOperation*>(operation)) {
        for (int i = 0; i < multi->GetCount(); ++i)
            AddReach(multi->GetOperation(i), score, extent);
        return;
    }
    if (dynamic_cast<CMidiAtomOperation*>(operation) != nullptr)
        return;
    auto* atom = dynamic_cast<CScoreAtomOperation*>(operation);
    if (atom == nullptr || score == nullptr || !ChangesNotesOfItsMeasure(atom)) {
        extent.MakeWhole();
        return;
    }
    CScoreAtomOperation::PointerPath pointers{};
    atom->FindPointers(score, atom->GetIDs(), pointers);
    auto* measure = dynamic_cast<CMeasure*>(pointers[CScoreAtomOperation::kMeasure]);
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    // A chunk-level path names the chunk (an insertion names it before it
    // exists); only the measure's own atom names none.
    const uint32_t chunkID = atom->GetIDs()[CScoreAtomOperation::kChunk];
    const CChunk* chunk = measure != nullptr && chunkID != 0 ? measure->FindChunkByID(chunkID) : nullptr;
    const bool ownAtom = dynamic_cast<const COpHideMeasure*>(atom) != nullptr;
    if (system == nullptr || (chunkID == 0) != ownAtom ||
        (chunk != nullptr && dynamic_cast<const CVerticalEventChunk*>(chunk) == nullptr)) {
        extent.MakeWhole();
        return;
    }
    extent.Add(system->GetPart(), system->GetPosition());
}

} // namespace

void CUndoManager::StartStepExtent(COperation* operation)
{
    m_stepExtent.Clear();
    AddReach(operation, GetDocumentScore(m_pDocument), m_stepExtent);
}

void CUndoManager::FinishStepExtent(COperation* operation)
{
    AddReach(operation, GetDocumentScore(m_pDocument), m_stepExtent);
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
    {
        // The notation's atoms each ask for their MIDI measures again, and
        // for the clef and accidental walks of their measures; each measure
        // walks once after them (or before an atom that needs it), then the
        // MIDI measures are set up together.
        const CMidiRecalculator::Deferral deferral(GetDocumentMidi(m_pDocument));
        const CMeasureSetupDeferral setups(GetDocumentScore(m_pDocument));
        StartStepExtent(inverse.get());
        inverse->Execute();
    }
    FinishStepExtent(inverse.get());
    inverse.reset();
    m_cursor = m_cursor == m_history.begin() ? m_history.end() : std::prev(m_cursor);
    ++m_nHistorySteps;
    RecalculateMidi(m_pDocument);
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
    RecalculateMidi(m_pDocument);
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
