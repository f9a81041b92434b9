// New score documents: the New Score dialog, its cancel, the refused new
// document, new MIDI documents, the drum template and the drum-pattern
// editor, the mini console's task, and a crash-recovery copy opened as a
// document of its own.
#include "../AppTestSupport.h"
#include "TestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/NewScore/NewEmfDlg.h"
#include "UI/Console/Controls/MCButton.h"
#include "Score/Settings/DrumData.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "IO/AutoSave.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::ChunkScore;
using test::ScopedGlobalOwner;

using test::App;
using test::RecordingAnswerer;

constexpr unsigned kModeBits = CQuillatone4App::kModeRecognize | CQuillatone4App::kModeRefuseNewScore |
                               CQuillatone4App::kModeRetrieveAutoSaved | CQuillatone4App::kModeMidiDocument |
                               CQuillatone4Doc::kModeMidiDocumentToo | CQuillatone4App::kModeDrumTemplateScore |
                               CQuillatone4App::kModeDrumTrackPattern;

void RunPostedTasks()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The application's settings as the global owner, the mode word clear, and
// the palettes' mode word at a known value.
class DocumentNewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        App()->ClearModeBits(kModeBits);
        m_paletteWord = CEMFPalettes::GetInstance()->GetModeWord();
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, kPaletteBefore);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        App()->ClearModeBits(kModeBits);
        RunPostedTasks();
        TakeStandInCalls();
        // The tests after these find the palettes' modes as they were (with
        // every mode on, a piano-roll drag edits nothing).
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, m_paletteWord);
    }

    static constexpr uint32_t kPaletteBefore = 0xFFFFFFFF & ~0x400000u;
    uint32_t m_paletteWord = 0;
    CSyncProgressScope m_sync;
    ScopedGlobalOwner m_global{App()};
};

uint32_t PaletteWord()
{
    return CEMFPalettes::GetInstance()->GetModeWord();
}

TEST_F(DocumentNewTest, NewScoreFromTheDialogHasItsMidiTwinAndTheStoredSharedSettings)
{
    // The application stores the shared settings; the document's own
    // values, changed after construction, go back to the stored ones.
    App()->SetPropertyValue_int(8240, 2);
    App()->SetPropertyValue_string(8213, CString("Palatino"));
    CQuillatone4Doc doc;
    doc.SetPropertyValue_int(8240, 4);
    doc.SetPropertyValue_string(8213, CString("Courier"));
    bool readyDuringDialog = true;
    RecordingAnswerer answers(IDOK, [&](const ModalRequest&) {
        readyDuringDialog = doc.IsReady();
        return QVariant();
    });

    ASSERT_TRUE(doc.OnNewDocument());

    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CNewEmfDlg"});
    EXPECT_FALSE(readyDuringDialog);
    EXPECT_TRUE(doc.IsReady());
    ASSERT_TRUE(doc.HasScore());
    ASSERT_TRUE(doc.HasMidi());
    EXPECT_EQ(doc.GetMidi()->GetCorrespondingScore(), doc.GetScore());
    EXPECT_GT(doc.GetScore()->GetPartCount(), 0);
    EXPECT_EQ(doc.GetPropertyValue_int(8240), 2);
    EXPECT_EQ(std::string(doc.GetPropertyValue_string(8213)), "Palatino");
    // The image and score tool bits go, the edit bit comes.
    EXPECT_EQ(PaletteWord(), (kPaletteBefore & ~0xB0BF58u) | 0x400000u);
    EXPECT_EQ(doc.GetRecordView(), nullptr);
    EXPECT_EQ(doc.GetSplitPitch(), 0);
    App()->SetPropertyValue_int(8240, 5);
    App()->SetPropertyValue_string(8213, CString("Times New Roman"));
}

// What the New Score road does with each answer and mode bit: whether a
// document comes out, and what it holds.
TEST_F(DocumentNewTest, RoadsThatRefuseTheNewDocument)
{
    const struct
    {
        const char* name;
        unsigned mode;
        int dialogAnswer;
        bool dialogAsked;
    } cases[] = {
        {"dialog cancelled", 0, IDCANCEL, true},
        {"dialog closed", 0, 0, true},
        {"score-structure documents being built", CQuillatone4App::kModeRefuseNewScore, IDOK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App()->SetModeBits(c.mode);
        RecordingAnswerer answers(c.dialogAnswer);
        CQuillatone4Doc doc;
        EXPECT_FALSE(doc.OnNewDocument());
        EXPECT_EQ(answers.calls.size(), c.dialogAsked ? 1u : 0u);
        EXPECT_FALSE(doc.HasScore());
        EXPECT_FALSE(doc.HasMidi());
        EXPECT_TRUE(doc.IsReady());
        EXPECT_EQ(PaletteWord(), kPaletteBefore);
        App()->ClearModeBits(kModeBits);
    }
}

TEST_F(DocumentNewTest, CancelledDialogLeavesNoDocumentAndNoFrame)
{
    test::RecordingAnswerer answers(IDCANCEL);
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    App()->m_pMainWnd = frame;
    App()->RegisterDocTemplates();
    CDocTemplate* scores = App()->GetScoreTemplate();
    EXPECT_EQ(scores->OpenDocumentFile(nullptr, 1), nullptr);
    EXPECT_EQ(scores->GetFirstDocPosition(), nullptr);
    test::DeleteMainWindow();
}

TEST_F(DocumentNewTest, NewMidiDocumentHasOnePartOneTrackOneSystemAndNoScore)
{
    // An open MIDI console whose play button still shows a run that ended.
    CQuillatone4Doc other;
    auto* shown = new CMidi;
    shown->CreateMidi(&other);
    other.SetMidi(shown);
    auto* console = new CMidiConsole(shown, nullptr);
    ASSERT_TRUE(console->Create(CMidiConsole::kFormId, nullptr));
    ASSERT_NE(console->GetPlayButton(), nullptr);
    console->GetPlayButton()->UseBitmap(2);
    App()->SetModeBits(CQuillatone4App::kModeMidiDocument | CQuillatone4Doc::kModeMidiDocumentToo);
    RecordingAnswerer answers(IDCANCEL);
    CQuillatone4Doc doc;
    ASSERT_TRUE(doc.OnNewDocument());

    EXPECT_TRUE(answers.calls.empty());
    EXPECT_FALSE(doc.HasScore());
    ASSERT_TRUE(doc.HasMidi());
    const CMidi& midi = *doc.GetMidi();
    ASSERT_EQ(midi.GetNumParts(), 1);
    const CMidiPart& part = *midi.GetPart(0);
    // The tempo track first, then track 1, the one the user writes into.
    ASSERT_EQ(part.GetTrackCount(), 2);
    EXPECT_TRUE(part.GetTrack(0)->IsTempoTrack());
    EXPECT_FALSE(part.GetTrack(1)->IsTempoTrack());
    EXPECT_EQ(part.GetSystemCount(), 1);
    EXPECT_EQ(part.GetTrack(1)->GetMeasureCount(), 1);
    EXPECT_EQ(App()->GetModeWord() & (CQuillatone4App::kModeMidiDocument | CQuillatone4Doc::kModeMidiDocumentToo),
              0u);
    // The console was refreshed: its play button shows the stopped model.
    EXPECT_EQ(console->GetPlayButton()->GetBitmapSet(), 0);
    delete console;
    // A MIDI document leaves the palettes as they were.
    EXPECT_EQ(PaletteWord(), kPaletteBefore);
}

TEST_F(DocumentNewTest, DrumPatternGivesOneSystemPerMeasureWithThePatternsSignature)
{
    const struct
    {
        uint16_t measures;
        uint16_t beats;
    } cases[] = {{4, 3}, {1, 4}, {2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.measures) + " measures of " + std::to_string(c.beats));
        CDrumData& pattern = App()->GetDrumData();
        pattern = CDrumData();
        pattern.SetName(CString("Shuffle"));
        pattern.AddEvent({0, 0, 0, 36, 250, 100});
        pattern.AddEvent({static_cast<uint16_t>(c.measures - 1), static_cast<uint8_t>(c.beats - 1), 500, 38, 250, 90});
        pattern.m_nStyle = 3;
        App()->SetModeBits(CQuillatone4App::kModeDrumTrackPattern);

        CQuillatone4Doc doc;
        ASSERT_TRUE(doc.OnNewDocument());

        EXPECT_FALSE(doc.HasScore());
        EXPECT_EQ(App()->GetModeWord() & (CQuillatone4App::kModeDrumTrackPattern | CQuillatone4App::kModeMidiDocument),
                  0u);
        const CDrumData& copy = doc.GetDrumData();
        EXPECT_EQ(std::string(copy.GetName()), "Shuffle");
        EXPECT_EQ(copy.GetEvents(), pattern.GetEvents());
        EXPECT_EQ(copy.m_nStyle, 3);
        EXPECT_EQ(copy.m_nMeasures, c.measures);
        const CMidiPart& part = *doc.GetMidi()->GetPart(0);
        ASSERT_EQ(part.GetSystemCount(), c.measures);
        const CMidiTrack& track = *part.GetTrack(1);
        ASSERT_EQ(track.GetMeasureCount(), c.measures);
        for (int i = 0; i < track.GetMeasureCount(); ++i) {
            const CMidiMeasure& measure = *track.GetMeasure(i);
            EXPECT_EQ(measure.GetSystem(), part.GetSystem(i));
            EXPECT_EQ(measure.GetSystem()->GetNumerator(), c.beats);
            EXPECT_EQ(measure.GetSystem()->GetDenominator(), 4);
            EXPECT_EQ(measure.GetSystem()->GetClocks(), 120);
            EXPECT_EQ(measure.GetSystem()->GetThirtySeconds(), 8);
            // The measure plays the pattern's hits of its measure.
            std::size_t hits = 0;
            for (const CDrumEvent& event : copy.GetEvents())
                if (event.measure == i % copy.m_nMeasures)
                    ++hits;
            std::size_t notes = 0;
            for (const CMidiTrackEvent* event : measure.GetEvents())
                if (dynamic_cast<const CMidiNote*>(event) != nullptr)
                    ++notes;
            EXPECT_EQ(notes, hits) << "measure " << i;
        }
    }
    App()->GetDrumData() = CDrumData();
}

TEST_F(DocumentNewTest, DrumTemplateScoreWithoutTheDialog)
{
    App()->SetModeBits(CQuillatone4App::kModeDrumTemplateScore);
    RecordingAnswerer answers(IDCANCEL);
    CQuillatone4Doc doc;
    ASSERT_TRUE(doc.OnNewDocument());

    EXPECT_TRUE(answers.calls.empty());
    ASSERT_TRUE(doc.HasScore());
    EXPECT_TRUE(doc.HasMidi());
    EXPECT_GT(doc.GetScore()->GetPartCount(), 0);
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeDrumTemplateScore, 0u);
    EXPECT_EQ(PaletteWord(), (kPaletteBefore & ~0x30BF58u) | 0xC00000u);
}

// The drum road and the dialog road build their score the same way; a
// template list without the chosen template (no drum template among them)
// refuses the score and leaves the document's settings alone.
TEST_F(DocumentNewTest, ChoicesWhoseTemplateIsMissingBuildNoScore)
{
    App()->SetPropertyValue_int(8240, 2);
    CQuillatone4Doc doc;
    doc.SetPropertyValue_int(8240, 4);

    CNewEmfDlg missing;
    ASSERT_FALSE(missing.m_Templates.LoadFromText(QByteArray()));
    missing.m_ScoreSetup.m_nTemplate = missing.m_Templates.FindTemplateById(CQuillatone4Doc::kDrumTemplateId);
    EXPECT_EQ(missing.m_ScoreSetup.m_nTemplate, -1);
    EXPECT_FALSE(doc.NewScoreFromChoices(missing));
    EXPECT_FALSE(doc.HasScore());
    EXPECT_EQ(doc.GetPropertyValue_int(8240), 4) << "nothing changed";

    CNewEmfDlg drums;
    drums.m_ScoreSetup.m_nTemplate = drums.m_Templates.FindTemplateById(CQuillatone4Doc::kDrumTemplateId);
    ASSERT_GE(drums.m_ScoreSetup.m_nTemplate, 0) << "the built-in list has the drum template";
    EXPECT_TRUE(doc.NewScoreFromChoices(drums));
    EXPECT_TRUE(doc.HasScore());
    EXPECT_EQ(doc.GetPropertyValue_int(8240), 2) << "the stored value";
    App()->SetPropertyValue_int(8240, 5);
}

TEST_F(DocumentNewTest, FailedRecognitionRefusesTheDocumentButMarksItRecognized)
{
    App()->SetModeBits(CQuillatone4App::kModeRecognize);
    // The recognition dialog is cancelled: no pages.
    RecordingAnswerer answers(IDCANCEL);
    CQuillatone4Doc doc;
    EXPECT_FALSE(doc.OnNewDocument());

    EXPECT_TRUE(doc.m_bRecognized);
    EXPECT_TRUE(doc.IsReady());
    EXPECT_FALSE(doc.HasScore());
    EXPECT_FALSE(doc.HasMidi());
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeRecognize, 0u);
    // The image bit goes and the edit bit comes, whatever the result.
    EXPECT_EQ(PaletteWord(), (kPaletteBefore & ~0x800000u) | 0x400000u);
    EXPECT_TRUE(std::find(answers.calls.begin(), answers.calls.end(), "dialog:CRecognitionDlg") != answers.calls.end());
}

TEST_F(DocumentNewTest, MiniConsoleMovesToItsPlaceUnlessTheSettingKeepsIt)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    App()->m_pMainWnd = frame;
    CQNMiniConsole* console = frame->GetMiniConsole();
    ASSERT_NE(console, nullptr);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "moved");
        console->SetFloating(false);
        App()->SetPropertyValue_bool(8366, keep);
        App()->SetModeBits(CQuillatone4App::kModeMidiDocument);
        CQuillatone4Doc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_FALSE(console->IsFloating()) << "later, once the document is up";
        RunPostedTasks();
        EXPECT_EQ(console->IsFloating(), !keep);
    }
    console->SetFloating(false);
    App()->SetPropertyValue_bool(8366, false);
    test::DeleteMainWindow();
    App()->SetHiddenPropertyValue_binary(CQNMiniConsole::kIdGeometry, {});
    App()->SetHiddenPropertyValue_bool(CQNMiniConsole::kIdFloating, false);
}

// A crash-recovery copy opens through the score template as a document of
// its own, untitled, modified and marked as a copy; the empty document that
// was asked for does not stay.
class RecoveryCopyTest : public DocumentNewTest
{
protected:
    void SetUp() override
    {
        DocumentNewTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        App()->RegisterDocTemplates();
        ASSERT_TRUE(m_frame->LoadFrame());
        App()->m_pMainWnd = m_frame;
    }
    void TearDown() override
    {
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
        CAutoSave::actfilename = CString();
        DocumentNewTest::TearDown();
    }

    int DocumentCount() const
    {
        int count = 0;
        POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
        while (pos != nullptr) {
            App()->GetScoreTemplate()->GetNextDoc(pos);
            ++count;
        }
        return count;
    }

    CMainFrame* m_frame = new CMainFrame;
    QTemporaryDir m_dir;
};

TEST_F(RecoveryCopyTest, CopyOpensUntitledAndModified)
{
    const QString path = m_dir.filePath("recover0001.enf");
    {
        ChunkScore source;
        ASSERT_TRUE(source.doc.AutoSave(QFile::encodeName(path).constData()));
    }
    CAutoSave::actfilename = CString(QFile::encodeName(path).constData());
    RecordingAnswerer answers(IDCANCEL);

    EXPECT_TRUE(CQuillatone4Doc::RetrieveRecoveryCopy(App()->GetScoreTemplate()));

    EXPECT_TRUE(answers.calls.empty());
    ASSERT_EQ(DocumentCount(), 1);
    POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
    auto* copy = dynamic_cast<CQuillatone4Doc*>(App()->GetScoreTemplate()->GetNextDoc(pos));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->HasScore());
    EXPECT_TRUE(copy->HasMidi());
    EXPECT_TRUE(copy->GetPathName().IsEmpty());
    EXPECT_NE(std::string(copy->GetTitle()), "recover0001.enf");
    EXPECT_TRUE(copy->IsModified());
    EXPECT_TRUE(copy->IsRecoveryCopy());
    EXPECT_TRUE(copy->IsReady());
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeRetrieveAutoSaved, 0u);
}

// The copy lives in the recovery folder, which may be wiped at the next
// start: neither its path nor its folder reaches the settings or the recent
// files, and a save proposes the user's own score folder.
TEST_F(RecoveryCopyTest, NothingOfTheRecoveryFolderReachesTheSettingsOrTheRecentFiles)
{
    if (App()->GetRecentFileList() == nullptr)
        App()->LoadStdProfileSettings(4);
    CRecentFileList* recent = App()->GetRecentFileList();
    ASSERT_NE(recent, nullptr);
    QTemporaryDir scores;
    ASSERT_TRUE(scores.isValid());
    const std::string last = QFile::encodeName(scores.filePath("last.enf")).toStdString();
    const std::string folder = QFile::encodeName(scores.path()).toStdString();
    App()->AddToRecentFileList(last.c_str());
    App()->SetHiddenPropertyValue_string(CQuillatone4Doc::kLastScorePathSetting, CString(last.c_str()));
    App()->SetHiddenPropertyValue_string(CQuillatone4Doc::kScoreFolderSetting, CString(folder.c_str()));

    const QString path = m_dir.filePath("recover0001.enf");
    {
        ChunkScore source;
        source.score().SetTitleDirect(CString("Nocturne"));
        ASSERT_TRUE(source.doc.AutoSave(QFile::encodeName(path).constData()));
    }
    CAutoSave::actfilename = CString(QFile::encodeName(path).constData());
    RecordingAnswerer answers(IDCANCEL);
    ASSERT_TRUE(CQuillatone4Doc::RetrieveRecoveryCopy(App()->GetScoreTemplate()));

    EXPECT_EQ(std::string(App()->GetHiddenPropertyValue_string(CQuillatone4Doc::kLastScorePathSetting)), last);
    EXPECT_EQ(std::string(App()->GetHiddenPropertyValue_string(CQuillatone4Doc::kScoreFolderSetting)), folder);
    EXPECT_EQ(std::string((*recent)[0]), last);
    for (int i = 0; i < recent->GetSize(); ++i)
        EXPECT_EQ(std::string((*recent)[i]).find(QFile::encodeName(m_dir.path()).toStdString()), std::string::npos)
            << i << " " << (*recent)[i];
    ASSERT_EQ(DocumentCount(), 1);
    POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
    auto* copy = dynamic_cast<CQuillatone4Doc*>(App()->GetScoreTemplate()->GetNextDoc(pos));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetPathName().IsEmpty());
    EXPECT_EQ(std::string(copy->CreateSaveAsFilePath(copy->GetPathName(), "enf")), folder + "/Nocturne");
}

// The recovery folder in a fresh TEMP, with the program's opener of copies,
// for the life of the scope.
class ScopedRecoveryFolder
{
public:
    ScopedRecoveryFolder()
        : m_hadTemp(qEnvironmentVariableIsSet("TEMP")), m_oldTemp(qgetenv("TEMP"))
    {
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
        CAutoSave::ResetRetrieval();
        m_folder = CAutoSave::GetAutoSaveDir().GetString();
        CAutoSave::SetRetrieveOpener(
            [](const CString&) { return CQuillatone4Doc::RetrieveRecoveryCopy(App()->GetScoreTemplate()); });
    }
    ~ScopedRecoveryFolder()
    {
        CAutoSave::SetRetrieveOpener(nullptr);
        CAutoSave::ResetRetrieval();
        if (m_hadTemp)
            qputenv("TEMP", m_oldTemp);
        else
            qunsetenv("TEMP");
    }
    ScopedRecoveryFolder(const ScopedRecoveryFolder&) = delete;
    ScopedRecoveryFolder& operator=(const ScopedRecoveryFolder&) = delete;

    bool IsValid() const { return m_temp.isValid() && !m_folder.empty(); }
    const std::string& Folder() const { return m_folder; }
    // A copy left by a run that ended abnormally.
    std::string Plant(const char* name, const char* title = nullptr) const
    {
        ChunkScore source;
        if (title != nullptr)
            source.score().SetTitleDirect(CString(title));
        EXPECT_TRUE(source.doc.AutoSave((m_folder + name).c_str()));
        return m_folder + name;
    }

private:
    QTemporaryDir m_temp;
    bool m_hadTemp;
    QByteArray m_oldTemp;
    std::string m_folder;
};

// At start every copy is offered in turn: the first display of a recovered
// document asks whether to save it, and then the next copy is offered.
TEST_F(RecoveryCopyTest, TheFirstDisplayOfARecoveredCopyAsksToSaveItThenTheNextCopyIsOffered)
{
    const ScopedRecoveryFolder recovery;
    ASSERT_TRUE(recovery.IsValid());
    for (const char* name : {"recover0003.enf", "recover0004.enf"})
        recovery.Plant(name);
    CString savePrompt;
    savePrompt.LoadStringA(50036);
    ASSERT_FALSE(savePrompt.IsEmpty());
    RecordingAnswerer answers(IDYES, [&](const ModalRequest& request) {
        return request.text == QString::fromUtf8(savePrompt.GetString()) ? QVariant(IDNO) : QVariant();
    });

    CAutoSave::Retrieve();
    ASSERT_EQ(DocumentCount(), 1) << ::testing::PrintToString(answers.calls);
    POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
    auto* first = dynamic_cast<CQuillatone4Doc*>(App()->GetScoreTemplate()->GetNextDoc(pos));
    ASSERT_NE(first, nullptr);
    // The score pane asks; the image pane beside it does not.
    CQuillatone4View* view = nullptr;
    for (POSITION views = first->GetFirstViewPosition(); views != nullptr;) {
        auto* each = dynamic_cast<CQuillatone4View*>(first->GetNextView(views));
        if (each != nullptr && !each->IsImagePane())
            view = each;
    }
    ASSERT_NE(view, nullptr);
    // The prompt waits for the view to be shown.
    m_frame->ShowWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->IsWindowVisible());
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    // A second display (another pane) asks nothing more.
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    RunPostedTasks();

    const std::string offer = "box:" + std::string(CQuillatone4App::kApplicationName) + " ended abnormally.";
    // On a slow machine the second copy's own first-display timer may have run
    // by now: it asks the same save question for that copy, and nothing else.
    ASSERT_GE(answers.calls.size(), 3u) << ::testing::PrintToString(answers.calls);
    ASSERT_LE(answers.calls.size(), 4u) << ::testing::PrintToString(answers.calls);
    if (answers.calls.size() == 4u)
        EXPECT_EQ(answers.calls[3], "box:" + std::string(savePrompt));
    EXPECT_EQ(answers.calls[0].rfind(offer, 0), 0u) << answers.calls[0];
    EXPECT_EQ(answers.calls[1], "box:" + std::string(savePrompt));
    EXPECT_EQ(answers.calls[2].rfind(offer, 0), 0u) << answers.calls[2];
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_FALSE(first->IsRecoveryCopy());
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(first->GetPathName().IsEmpty());
    EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
}

// A recovered document holds its copy, so that a second crash before its
// work is saved loses nothing; the copy goes once that work is saved or the
// document is closed.
TEST_F(RecoveryCopyTest, ARecoveredCopyStaysUntilItsWorkIsSavedOrTheDocumentCloses)
{
    QTemporaryDir scores;
    ASSERT_TRUE(scores.isValid());
    const std::string saved = QFile::encodeName(scores.filePath("Recovered.enf")).toStdString();
    enum class End { kCrash, kSave, kSaveAs, kCloseUnchanged, kCloseDiscarding };
    const struct
    {
        const char* name;
        End end;
        bool copyStays;
    } cases[] = {
        {"the program ends abnormally again", End::kCrash, true},
        {"saved", End::kSave, false},
        {"saved through the file dialog", End::kSaveAs, false},
        {"closed without changes", End::kCloseUnchanged, false},
        {"closed, its changes given up", End::kCloseDiscarding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedRecoveryFolder recovery;
        ASSERT_TRUE(recovery.IsValid());
        const std::string copy = recovery.Plant("recover0005.enf", "Nocturne");
        RecordingAnswerer answers(IDYES, [&](const ModalRequest& request) {
            if (request.kind == ModalRequest::Kind::FileDialog)
                return QVariant(QStringList{QString::fromStdString(saved),
                                            QNQtFileDialog::FilterString(QNQtFileDialog::FilterEnf)});
            return c.end == End::kCloseDiscarding && request.text.contains("Save changes") ? QVariant(IDNO)
                                                                                            : QVariant();
        });
        CAutoSave::Retrieve();
        ASSERT_EQ(DocumentCount(), 1) << ::testing::PrintToString(answers.calls);
        POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
        auto* doc = dynamic_cast<CQuillatone4Doc*>(App()->GetScoreTemplate()->GetNextDoc(pos));
        ASSERT_NE(doc, nullptr);

        // Open: the copy is there, held by this document and so offered to
        // no other instance, and the document's later copies go into it.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(copy)));
        EXPECT_FALSE(CAutoSave::IsAnythingToRetrieve());
        EXPECT_EQ(std::string(doc->GetAutoSave().CreateFullFileName().GetString()), copy);
        doc->GetScore()->SetTitleDirect(CString("Nocturne, edited"));
        doc->GetAutoSave().AutoSave();
        CQuillatone4Doc reread;
        ASSERT_TRUE(reread.OnOpenDocument(copy.c_str()));
        EXPECT_EQ(std::string(reread.GetScore()->GetTitle()), "Nocturne, edited");

        switch (c.end) {
        case End::kCrash: break;
        case End::kSave: ASSERT_TRUE(doc->OnSaveDocument(saved.c_str())); break;
        case End::kSaveAs: doc->OnFileSaveAs(); break;
        case End::kCloseUnchanged:
            doc->SetModifiedFlag(0);
            App()->CloseAllDocuments(0);
            break;
        case End::kCloseDiscarding:
            ASSERT_TRUE(doc->SaveModified());
            App()->CloseAllDocuments(0);
            break;
        }
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(copy)), c.copyStays);
        if (c.end == End::kSave || c.end == End::kSaveAs) {
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
        }
        App()->CloseAllDocuments(1);
        QFile::remove(QString::fromStdString(saved));
    }
}

TEST_F(RecoveryCopyTest, CopyThatCannotBeOpenedLeavesNothing)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool write;
    } cases[] = {
        {"damaged", "ENF \x02\x4a garbage", true},
        {"gone", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString("recover%1.enf").arg(c.name));
        if (c.write)
            test::WriteBytes(path, c.bytes);
        CAutoSave::actfilename = CString(QFile::encodeName(path).constData());
        RecordingAnswerer answers(IDOK);
        EXPECT_FALSE(CQuillatone4Doc::RetrieveRecoveryCopy(App()->GetScoreTemplate()));
        EXPECT_EQ(DocumentCount(), 0);
        EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeRetrieveAutoSaved, 0u);
    }
}

} // namespace
} // namespace qn
