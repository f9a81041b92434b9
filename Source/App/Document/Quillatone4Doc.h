// The score document: the score and its MIDI twin, the undo history, the
// identifier counter and the score operator built over both, the instrument
// list, the crash-recovery copy, the drum pattern it edits, the recognition
// summary and the recording state.  Core services in Quillatone4Doc.cpp, the
// new-document roads in Quillatone4DocNew.cpp, opening in
// Quillatone4DocOpen.cpp.
#pragma once

#include "IO/AutoSave.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Dialogs/Recognition/SummaryAfterRecogData.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Undo/ScoreIdGenerator.h"

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace qn {

class CCmdUI;
class CDrumData;
class CDocTemplate;
class CInstrumentList;
class CMidi;
class CMidiPart;
class CMidiView;
class CMidiTrack;
class CMultithreadProgressInterface;
class CNewEmfDlg;
class CNewScoreTemplates;
class CObject;
class CPageInfo;
class CPageInfoManager;
class CPart;
class CProgressInterface;
class CRecogList;
class CScore;
class CScoreSetup;
class CSystemSetup;
class CView;
class CQuillatone4View;
class QNQtActionManager;

// What a document can be written as.
enum SaveDocTypes { kSaveDocEnf = 0, kSaveDocMidiFormat0 = 1, kSaveDocMidiFormat1 = 2 };

// The score document (qn::CQuillatone4Doc) comes into being by one road: new
// (App/Document/Quillatone4DocNew.cpp: the New Score dialog, a MIDI document, the drum template, the
// drum-pattern editor, recognition, or a crash-recovery copy, chosen by the application's mode word),
// open (App/Document/Quillatone4DocOpen.cpp: the reader by the file name's extension, in lower case:
// MIDI files, score files, MusicXML files (.musicxml and .xml, CQuillatone4Doc::kMusicXmlExtensions,
// which the score template takes as its own too); only regular files are read (a missing file, a
// folder, a pipe or a device is reported as the framework reports a file it cannot open), and a score
// file above kMaxScoreFileSize is refused before a byte of it is read) or clone. Its ready flag is
// clear for the length of every road (ReadyScope puts it back on every return). A window closed under
// a message box of the open takes the document with it: the open (and the template's OpenInNewFrame)
// then touch it no more, told by the document's life token (CDocument::GetLifeToken, a weak pointer
// that expires in its destructor). A score gets its MIDI twin at the end of its road. A crash-recovery
// copy is opened by the auto-save object's opener (RetrieveRecoveryCopy): a new document whose road
// opens the copy through the application's open-document entry as a document of its own, untitled and
// modified, and clears mode bit 0x10000 when it did:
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

    // The transport of the MIDI twin (each also records its call, as
    // "CQuillatone4Doc::OnRewind", for the program's state report): rewind
    // stops and clears the edit mark, stop stops and goes back to the start
    // of the range, play pauses while playing and otherwise plays (not while
    // the jukebox plays); each reports to the mini console.
    virtual void OnRewind();
    virtual void OnStop();
    // Stops a recording; pauses while playing; with a view armed for
    // recording records into it, else plays (from the edit mark when a
    // MIDI view is active).
    virtual void OnPlayOnOff();
    // Plays the twin (not while the jukebox plays).  When it plays to no
    // sound device at all, the status bar says so, once in a run, and
    // names the audio export.
    virtual void OnPlay();
    // Forgets that the silent playback was told (a new run, for tests).
    static void ForgetSilentPlaybackNotice();
    // Pauses the twin, or stops its recording.
    virtual void OnPause();
    // Records into the first track (notes up to the split pitch) and the
    // second one (the notes above), of the given voice or channel each.
    void OnRecord2(CMidiTrack* first, int voiceOrChannel, CMidiTrack* second, int voiceOrChannel2, int splitPitch);
    // Ends a recording: the take is snapped to the recording view's grid
    // (and turned into notation where the track has a staff of this
    // document's score) as one undoable edit; recording is disarmed.  A
    // take that stops on its own (its last track removed, the end of the
    // play range, a stop message, another playback) ends here too.
    virtual void OnStopRecord();
    // The snapping grid of a finished take: the recording view's snap grid
    // when it is a MIDI view, else the twin's division.
    long GetRecordGrid() const;
    bool IsStepTimeRecording() const { return m_bStepTime; }
    bool IsNewTrackRecording() const { return m_bNewTrack; }
    void SetNewTrackRecording(bool on) { m_bNewTrack = on; }
    void SetSecondRecordView(CView* view, int splitPitch)
    {
        m_pRecordView2 = view;
        m_nSplitPitch = splitPitch;
    }

    // The document's commands (Quillatone4DocCommands.cpp).
    struct CommandEntry
    {
        unsigned int id;
        void (CQuillatone4Doc::*handler)();
        void (CQuillatone4Doc::*update)(CCmdUI*);
    };
    // The table in the order of registration.
    static const std::vector<CommandEntry>& CommandTable();
    static void RegisterActions(QNQtActionManager& registry);
    // The playback keys: "," rewinds and Space plays or pauses in any
    // window of the application; after the command the main window shows
    // its playback page.
    struct PlaybackKey
    {
        const char* key;
        unsigned int command;
    };
    static const std::vector<PlaybackKey>& PlaybackKeys();
    static void InstallPlaybackKeys(QWidget* window);
    static constexpr unsigned int kIdPlayOnOff = 32869;
    static constexpr unsigned int kIdRewind = 32871;
    // The tempo dialog over the score's default tempo; OK changes it as
    // one undoable edit.  Nothing without a score.
    virtual void OnDefaultTempo();
    virtual void OnEnfView();
    virtual void OnChangeVoice();
    // The first view of the document that is a score view, or null.
    CQuillatone4View* GetQuillatone4View();
    const CQuillatone4View* GetQuillatone4View() const;
    // Writes the document as a MIDI file of format 1 for playback; 1 when
    // it was written, else 0.
    int AutoSaveAsMidi(const char* path);
    // Playback can start: a MIDI service, output devices, nothing playing.
    bool CanPlay() const;
    // Recording from MIDI input is not available.
    bool CanRecord() const;
    bool CanRecordVDK() const;
    bool IsRecordChecked() const;
    // Transport, recording, MIDI views and playback styles: their own work
    // comes with MIDI playback; so far each records its call
    // ("CQuillatone4Doc::OnRecord") and the update handlers leave the
    // commands enabled.
    virtual void OnPlayRange();
    virtual void OnMidiOverview();
    virtual void OnMidiKaraoke();
    virtual void OnMidiPianoroll();
    // A new MIDI view of the kind (0 piano roll, 1 event list, 2 overview,
    // 3 karaoke) in a frame of its own, set up for the part and track (a
    // per-part view: the part, else the track's, else the first part; a
    // per-track view: the track); null when none could be made.
    CMidiView* NewMidiView(int type, CMidiPart* part, CMidiTrack* track);
    // Runs the view chooser preset to the type; on OK opens its choice.
    CMidiView* ChooseMidiView(int type);
    // Playback > Record into Track...: the chosen track's piano roll (and in
    // two-hand mode the right hand's, with the split key) becomes the
    // recording's target.
    static constexpr unsigned int kIdRecordIntoTrack = 33231;
    void OnRecordIntoTrack();
    // Enabled while the MIDI model has a track to record into.
    void OnUpdateRecordIntoTrack(CCmdUI* pCmdUI);
    // Edit > Convert MIDI to ENF...: the "MIDI To ENF" options, then a new
    // score document written from this document's MIDI model.
    static constexpr unsigned int kIdConvertMidiToScore = 33232;
    void OnConvertMidiToScore();
    // Enabled for a MIDI document without a score whose model holds notes.
    void OnUpdateConvertMidiToScore(CCmdUI* pCmdUI);
    virtual void OnMidiEventlist();
    virtual void OnNewMidiView();
    virtual void OnRecord();
    virtual void OnRecordNew();
    virtual void OnStepTimeRecord();
    virtual void OnCreateAutoDrumTrack();
    // The automatic drum track command where no score view takes it (a
    // MIDI view in front): a score's own view runs it, a document without
    // a score says why it cannot.
    void OnAutomaticDrumTrack();
    virtual void OnMidiExternalTimer();
    virtual void OnMidiSynchroStart();
    virtual void OnMidiMetronome();
    virtual void OnMetronomeSettings();
    virtual void OnRandomizer();
    virtual void OnOptionsSwingPlayback();
    // The model's playback styles as the document's settings ask: swing
    // added or removed, the randomizer added, given its ranges or removed.
    void UpdateMidiStyles();
    // The "Document Preferences" dialog over `parent`; each confirm with a
    // change is one undo step, and the playback follows the values it
    // stored.  Its answer.
    int EditSettings(CWnd* parent);
    // The model's playback takes up the document's settings as they are:
    // the styles, and the systems' locks when "Play all measures as
    // written" differs from what they were last set up with.
    void FollowPlaybackSettings();
    // Whether every measure plays as written rather than locked to its time
    // signature (0 or 1).
    static constexpr unsigned int kPlayAsWrittenSetting = 8321;
    // The score's systems and its MIDI twin take up that setting: the locks
    // to the time signatures and the time positions are set up again.
    void ApplyPlayAsWritten();
    virtual void OnUpdateMidiFunctions(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiConsole(CCmdUI* pCmdUI);
    virtual void OnUpdateRecord(CCmdUI* pCmdUI);
    virtual void OnUpdateRecordNew(CCmdUI* pCmdUI);
    virtual void OnUpdateStepTimeRecord(CCmdUI* pCmdUI);
    virtual void OnUpdateCreateAutoDrumTrack(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiExternalTimer(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiSynchroStart(CCmdUI* pCmdUI);
    virtual void OnUpdateMidiMetronome(CCmdUI* pCmdUI);
    virtual void OnUpdateRandomizer(CCmdUI* pCmdUI);
    virtual void OnUpdateOptionsSwingPlayback(CCmdUI* pCmdUI);

    CUndoManager& GetUndoManager() { return m_UndoManager; }
    CScoreIdGenerator& GetIdGenerator() { return m_IdGenerator; }
    CScoreOperator& GetScoreOperator() { return m_ScoreOperator; }
    CAutoSave& GetAutoSave() { return m_AutoSave; }
    // Writes the crash-recovery copy: the score as a score file
    // (atomically); false without a score or when the write fails.  Path,
    // modified flag and settings stay as they are.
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
    // The extensions of MusicXML files the open road imports (letter case
    // ignored), in the form of a template's extension list.
    static constexpr const char* kMusicXmlExtensions = ".musicxml;.xml";

    // Clears the ready flag for its lifetime and restores the value it found
    // (unless the document was destroyed meanwhile, by a window closed
    // under a message box).
    class ReadyScope
    {
    public:
        explicit ReadyScope(CQuillatone4Doc& document)
            : m_document(document), m_life(document.GetLifeToken()), m_saved(document.m_bReady)
        {
            document.m_bReady = false;
        }
        ~ReadyScope()
        {
            if (!m_life.expired())
                m_document.m_bReady = m_saved;
        }
        ReadyScope(const ReadyScope&) = delete;
        ReadyScope& operator=(const ReadyScope&) = delete;

    private:
        CQuillatone4Doc& m_document;
        std::weak_ptr<const void> m_life;
        bool m_saved;
    };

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
    // Shows (or hides) the document's MIDI console; there is no console
    // yet: the call is recorded.
    void ShowMidiConsole(bool show);
    // The MIDI console command: closes the console when it shows this
    // document's MIDI model, else shows it for that model, then brings the
    // playback page of the main window's command bar to the front.
    virtual void OnMidiConsole();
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
    // The score of the New Score dialog's choices (`NewDocTemplate` with its
    // page, score and system setups, page templates and template list), then
    // the document settings reset to the defaults and the stored values;
    // FALSE, with nothing changed, when the score cannot be built.
    int NewScoreFromChoices(const CNewEmfDlg& choices);
    // Fills a new document from the live score structure builder; 0 (and
    // no score) without one or when its build fails or is cancelled.
    int NewDocScrStruc();
    // Fills this new document from a crash-recovery copy: untitled, without
    // a path, modified; true when it holds the copy.
    bool OpenRecoveryCopy(const CString& path);
    // The auto-save object's opener: a new document of the template that
    // holds the current recovery copy; true when the copy is open.
    static bool RetrieveRecoveryCopy(CDocTemplate* scoreTemplate);

    // Saving and crash-recovery copies (Quillatone4DocSave.cpp).
    // Settings the save roads keep: the last score file, the score and MIDI
    // folders (hidden), the last answer to the articulation question and
    // whether it is asked.
    static constexpr unsigned kLastScorePathSetting = 265;
    static constexpr unsigned kScoreFolderSetting = 266;
    static constexpr unsigned kMidiFolderSetting = 267;
    static constexpr unsigned kArticulationAnswerSetting = 1442;
    static constexpr unsigned kAskArticulationSetting = 1443;
    // String-table rows of the save roads.
    static constexpr unsigned kUnnamedScoreString = 63527;
    static constexpr unsigned kApplicationTitleString = 57344;
    static constexpr unsigned kArticulationQuestionString = 303;
    static constexpr unsigned kDontAskAgainString = 30;
    static constexpr unsigned kRemoveArticulationsString = 304;
    static constexpr unsigned kLeaveArticulationsString = 305;
    // A plain save: a document without a path, made by recognition, or
    // read from another format (MusicXML) asks for a name first, so a file
    // of another format is never written over.
    void OnFileSave() override;
    // Asks for a path and a file type (score file, MIDI format 0 or 1) and
    // writes the document.
    void OnFileSaveAs() override;
    // File > Save as WAV..., Save as AIFF... and Save as MP3... of the score
    // and MIDI windows: what the document plays, as an audio file.
    void OnFileSaveAsWave();
    void OnFileSaveAsAiff();
    void OnFileSaveAsMp3();
    // The framework's save of a modified document being closed: a document
    // that does not save in place goes through the Save As prompt.
    int DoFileSave() override;
    // True when a plain save writes to the document's own path: it has one,
    // was not made by recognition, and a score document's file is a score
    // file.
    bool SavesInPlace() const;
    // Writes the document as the type.  A score file or the MIDI file of a
    // document without score makes the path the document's and clears its
    // modified flag; a score document written as MIDI keeps both.  The flag
    // writes MIDI for playback without asking.  False, with a message and
    // the document and any old file as they were, when it was not written.
    bool SaveDocument(const char* path, SaveDocTypes type, bool forPlayback);
    // The framework's save entry: TRUE when the file was written completely.
    int OnSaveDocument(const char* path) override;
    // The name the save dialog proposes: the path without the extension of
    // its file name; for a new score the score folder with the score's title
    // (or "Unnamed.enf").
    CString CreateSaveAsFilePath(const char* path, const char* extension) const;
    // Writes every part as a MusicXML file of its own; true when all were.
    bool SaveAsMusicXMLProc(const char* path, CProgressInterface* progress);
    // The same behind a progress dialog.
    bool SaveAsMusicXML(const char* path);

    // Recognition road (Quillatone4DocRecog.cpp).
    // Fills the document by recognizing the pages the user chooses; true
    // when it holds a recognized score, named after the first page.
    bool Recognize();
    // The pages the user chose, measured; null when cancelled.
    std::unique_ptr<CRecogList> PrepareRecogList();
    // Loads and measures the pages (behind a progress dialog from six pages
    // on); false when cancelled.
    bool PrepareRecogListImages(CRecogList* list);
    bool PrepareRecogListImagesProc(CRecogList* list, CProgressInterface* progress);
    // The work of the recognition run, on the progress worker.
    bool RecognizeProc(CMultithreadProgressInterface* progress);
    static int __RecognizeProc(CMultithreadProgressInterface* progress, void* document);
    // The input list while Recognize runs, else null.
    CRecogList* GetRecogList() const { return m_pRecogList.get(); }

    // Cloning (Quillatone4DocClone.cpp).
    // Fills this new document with a copy of the source's score, or of the
    // one part; TRUE when the framework took the new document.
    int Clone(CQuillatone4Doc* source, CPart* part);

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

    // Core and new documents.
    int OpenMidiFile(const char* path);
    int OpenScoreFile(const char* path);
    int OpenMusicXMLFile(const char* path);
    void AskForMissingImages();
    void ResetDocumentSettings();
    // A new document filled by the running MIDI-to-score conversion.
    int NewDocFromMidi();
    // An empty score with the default settings, for a builder to fill.
    void StartEmptyScore();
    // The MIDI twin built from the score, when there is none yet.
    void LinkMidiToScore();
    // Writes a hidden string setting of the application; nothing without
    // settings.
    static void SetHiddenString(unsigned int id, const CString& value);
    // The application's mode word; 0 without an application.
    static unsigned int AppModeWord();

    uint8_t m_bBusy = 0;
    uint8_t m_bPostRecogDialogsShown = 0;
    uint8_t m_bRecoveryCopy = 0;
    CSummaryAfterRecogData m_Summary;
    std::unique_ptr<CDrumData> m_pDrumData;
    // "Play all measures as written" as the systems' locks were last set up
    // with (a score opened with it on is set up once more, which changes
    // nothing).
    int m_nPlayAsWrittenApplied = 0;
    CView* m_pRecordView = nullptr;
    CView* m_pRecordView2 = nullptr;
    int m_nSplitPitch = 0;
    bool m_bStepTime = false;
    bool m_bNewTrack = false;
    // Set while OnStopRecord runs: the take's stop reports back then.
    bool m_bStoppingRecord = false;
    void StopRecordInternal();

    // Saving and recognition.
    // Writes the score as a score file; false without a score or when not
    // every byte was written (the old file is then as it was).
    bool WriteScoreFile(const char* path) const;
    // The path without the extension of its file name ("/a/v1.2/score"
    // stays whole).
    static CString WithoutExtension(const CString& path);
    // The name in the folder: a "/" between them unless the folder is empty
    // or ends in one.
    static CString InFolder(const CString& folder, const CString& name);
    // A hidden string setting of the application; empty without settings.
    static CString HiddenString(unsigned int id);
    // The MIDI writer's time type (0 playback, 1 notation programs); asks
    // the articulation question when the settings say so.
    int ChooseMidiTimeType(bool forPlayback);
    // Makes the written file the document's path (no recent-file entry);
    // false, with a message, when the document cannot carry the name.
    bool TakeSavedPath(const char* path);
    // The plain save (in place, or through the prompt when the document
    // does not save in place) and Save As; true when a file was written.
    bool SaveInPlaceOrAsk();
    bool SaveAsWithPrompt();
    std::unique_ptr<CRecogList> m_pRecogList;

public:
    // Flags of the new and open roads.
    // Set when the document was made by recognition.
    bool m_bRecognized = false;
    // Cleared for the length of every new, open, save and clone road.
    bool m_bReady = true;
    // The number of views at the last change of the view list.
    int m_nViewsSeen = 0;
};

} // namespace qn
