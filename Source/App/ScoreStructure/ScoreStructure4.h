// The document builder: one new score document per planned document, its
// parts and staves filled with the music of their sources in the open
// documents, one source after another along the new part's systems.
//
// The copying runs on the GUI thread: the open sources are only read (their
// copy marks are set and cleared again), never edited under their views.
// Between sources the builder lets its progress dialog paint and reads its
// Cancel; a cancelled document is not created.
#pragma once

#include "App/ScoreStructure/ScrStrucDoc.h"

#include <functional>

namespace qn {

class CPart;
class CQuillatone4Doc;
class CScoreOperator;
class CVoices;

class CScoreStructure4
{
public:
    CScoreStructure4();
    virtual ~CScoreStructure4();
    CScoreStructure4(const CScoreStructure4&) = delete;
    CScoreStructure4& operator=(const CScoreStructure4&) = delete;

    // The living builder, through which a new document's creation step
    // finds it; null when none.
    static CScoreStructure4* Current() { return m_pThis; }

    CScore* GetScore() const;
    // Runs the application's new-file command once per planned document;
    // the new-document flag is cleared after the last.  The number of
    // documents made.
    int CreateAllDocs(const CScrStrucDocList& list);
    // Fills the new document's empty score with the planned document; 0 for
    // a missing document or score, or when cancelled.
    int CreateDocument(CQuillatone4Doc* doc);

    // Between sources: true when the user asked to stop.  The default
    // shows a progress dialog on the GUI thread; tests set their own.
    using ProgressHook = std::function<bool(int done, int total)>;
    void SetProgressHook(ProgressHook hook) { m_progress = std::move(hook); }

    bool CreateScorePart(CQuillatone4Doc* doc, const CScrStrucScorePart& scorePart);
    bool CreatePart(CPart* part, CQuillatone4Doc* doc, const CScrStrucPart& plannedPart, const int* voiceMap);
    // The voices of the score part's n-th source's score that the table
    // lacks, added; voiceMap maps their numbers.
    void CreateMergedVoices(CVoices* voices, const CScrStrucScorePart& scorePart, int* voiceMap, int n);

    const CScrStrucDoc& Planned() const { return m_planned; }
    // The document CreateDocument fills next (CreateAllDocs sets it).
    void SetPlanned(const CScrStrucDoc& planned) { m_planned = planned; }
    // What makes a new document; the application's File > New by default.
    void SetNewFileCommand(std::function<void()> command) { m_newFile = std::move(command); }

private:
    bool Cancelled();

    static CScoreStructure4* m_pThis;
    CScrStrucDoc m_planned;
    CQuillatone4Doc* m_pTarget = nullptr;
    ProgressHook m_progress;
    std::function<void()> m_newFile;
    int m_nDone = 0;
    int m_nTotal = 0;
    bool m_bCancelled = false;
};

} // namespace qn
