// The score document.  So far the least of it: the score and its MIDI twin,
// the undo history, the identifier counter and the score operator built over
// both, and the crash-recovery copy.
#pragma once

#include "IO/AutoSave.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
#include "Score/ScoreIdGenerator.h"

#include <memory>

namespace qn {

class CInstrumentList;
class CMidi;
class CScore;

class CQuillatone4Doc : public CDocument, public IPropertiesOwner
{
public:
    static constexpr unsigned kAutoSaveTimer = 1;

    CQuillatone4Doc();
    ~CQuillatone4Doc() override;

    CScore* GetScore() const { return m_pScore; }
    // Takes the score (deleting the one before).
    void SetScore(CScore* score);
    CMidi* GetMidi() const { return m_pMidi; }
    // Takes the MIDI twin (deleting the one before).
    void SetMidi(CMidi* midi);

    CUndoManager& GetUndoManager() { return m_UndoManager; }
    CScoreIdGenerator& GetIdGenerator() { return m_IdGenerator; }
    CScoreOperator& GetScoreOperator() { return m_ScoreOperator; }
    CAutoSave& GetAutoSave() { return m_AutoSave; }
    // Writes the score to the path as a score file (atomically); false
    // without a score or when the write fails.
    bool AutoSave(const char* path);
    // The document's timers: 1 counts a minute for the crash-recovery copy.
    void Timer(unsigned id);
    // The MIDI instruments of the document's staves (it outlives the
    // score, which the destructor deletes first).
    CInstrumentList& GetInstrumentList() { return *m_pInstrumentList; }

    // Settings of this score, kept in its file: the visible set (Text
    // symbols, the shared pages, Playback) and the hidden set, neither
    // persistent.  The constructor declares both.
    void InitializeProperties();
    void InitializeHiddenProperties();

    // Made by the document templates from the class record.
    DECLARE_DYNCREATE(CQuillatone4Doc)

private:
    CScore* m_pScore = nullptr;
    CMidi* m_pMidi = nullptr;
    CUndoManager m_UndoManager;
    CScoreIdGenerator m_IdGenerator;
    CScoreOperator m_ScoreOperator;
    CAutoSave m_AutoSave;
    std::unique_ptr<CInstrumentList> m_pInstrumentList;
};

} // namespace qn
