// The score document: the score and its MIDI twin, the undo history, the
// identifier counter and the score operator built over both, the instrument
// list, the crash-recovery copy, the drum pattern it edits, the recognition
// summary and the recording state.  Core services in Quillatone4Doc.cpp, the
// new-document roads in Quillatone4DocNew.cpp, opening in
// Quillatone4DocOpen.cpp.
#pragma once

#include "IO/AutoSave.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
#include "Score/ScoreIdGenerator.h"

#include "Recognition/SummaryAfterRecogData.h"

#include <cstdint>
#include <memory>

namespace qn {

class CDrumData;
class CInstrumentList;
class CMidi;
class CNewScoreTemplates;
class CObject;
class CPageInfo;
class CPageInfoManager;
class CScore;
class CScoreSetup;
class CSystemSetup;
class CView;

class CQuillatone4Doc : public CDocument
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

    // Core and new documents (Quillatone4Doc.cpp, Quillatone4DocNew.cpp,
    // Quillatone4DocOpen.cpp).
    // The mode word's bit of the second MIDI-document request, cleared with
    // the first by a new MIDI document.
    static constexpr unsigned int kModeMidiDocumentToo = 0x40000;
    // The built-in template of a drum-track score.
    static constexpr const char* kDrumTemplateId = "IDR_ST_SYSTEM_DRUM";
    // An ENF file larger than this is refused before it is read.
    static constexpr long long kMaxScoreFileSize = 256LL * 1024 * 1024;

    // Clears the ready flag for its lifetime and restores the value it found.
    class ReadyScope
    {
    public:
        explicit ReadyScope(CQuillatone4Doc& document) : m_document(document), m_saved(document.m_bReady)
        {
            document.m_bReady = false;
        }
        ~ReadyScope() { m_document.m_bReady = m_saved; }
        ReadyScope(const ReadyScope&) = delete;
        ReadyScope& operator=(const ReadyScope&) = delete;

    private:
        CQuillatone4Doc& m_document;
        bool m_saved;
    };

    // The dynamic creation the templates use.
    static CQuillatone4Doc* CreateObject() { return new CQuillatone4Doc; }

    void OnChangedViewList() override;
    int OnNewDocument() override;
    int OnOpenDocument(const char* lpszPathName) override;
    void OnCloseDocument() override;
    int SaveModified() override;

    bool HasScore() const;
    bool HasMidi() const;
    bool IsDuringOperation() const { return m_bBusy != 0; }
    void SetDuringOperation(bool busy) { m_bBusy = busy ? 1 : 0; }
    bool IsReady() const { return m_bReady; }
    bool ArePostRecogDialogsShown() const { return m_bPostRecogDialogsShown != 0; }
    void SetPostRecogDialogsShown(bool shown) { m_bPostRecogDialogsShown = shown ? 1 : 0; }
    bool IsRecoveryCopy() const { return m_bRecoveryCopy != 0; }
    void SetRecoveryCopy(bool copy) { m_bRecoveryCopy = copy ? 1 : 0; }
    CSummaryAfterRecogData& GetSummary() { return m_Summary; }
    CDrumData& GetDrumData() { return *m_pDrumData; }

    // Recording state: the MIDI view recording writes into, a second one,
    // and the upper pitch of the first recording track.
    CView* GetRecordView() const { return m_pRecordView; }
    void SetRecordView(CView* view) { m_pRecordView = view; }
    CView* GetSecondRecordView() const { return m_pRecordView2; }
    int GetSplitPitch() const { return m_nSplitPitch; }
    void ClearRecordingState();

    // The frame title suffix: empty, or " : " and the suffix.
    void SetViewTitle(CView* view, const CString& suffix);
    // Update of every MIDI view but the sender, then the MIDI console.
    void UpdateMidiViews(CView* sender, long long hint, CObject* object);
    void UpdateViewsMode() {}
    void UpdatePalettesData() {}
    void OnMidiDevicesChanged();

    // New-document variants; TRUE or FALSE.
    int NewMidiDoc();
    int NewDocTemplate(const CPageInfo& page, const CScoreSetup& scoreSetup, const CSystemSetup& systemSetup,
                       const CPageInfoManager& pages, const CNewScoreTemplates& templates);
    int EditDrumTrackPattern();
    // Opens a crash-recovery copy as a document of its own, untitled and
    // modified; true when one holds it.  The auto-save object's opener.
    static bool OpenRecoveryCopy(const CString& path);

private:
    CScore* m_pScore = nullptr;
    CMidi* m_pMidi = nullptr;
    CUndoManager m_UndoManager;
    CScoreIdGenerator m_IdGenerator;
    CScoreOperator m_ScoreOperator;
    CAutoSave m_AutoSave;
    std::unique_ptr<CInstrumentList> m_pInstrumentList;

    // Core and new documents.
    int OpenMidiFile(const char* path);
    int OpenScoreFile(const char* path);
    int OpenMusicXMLFile(const char* path);
    void AskForMissingImages();
    void ResetDocumentSettings();
    // The MIDI twin built from the score, when there is none yet.
    void LinkMidiToScore();

    uint8_t m_bBusy = 0;
    uint8_t m_bPostRecogDialogsShown = 0;
    uint8_t m_bRecoveryCopy = 0;
    CSummaryAfterRecogData m_Summary;
    std::unique_ptr<CDrumData> m_pDrumData;
    CView* m_pRecordView = nullptr;
    CView* m_pRecordView2 = nullptr;
    int m_nSplitPitch = 0;
};

} // namespace qn
