// The score document's commands: the table, the default tempo with its undo,
// the MIDI file of the CD writer, the small queries and the playback keys.
#include "../AppTestSupport.h"
#include "../SmfBytes.h"
#include "../TempoDialogAnswer.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/View/Quillatone4View.h"
#include "App/MidiViews/MidiViews.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/MIDI/PlaybackRig.h"
#include "../score/Structure/StructureTestSupport.h"
#include "Dialogs/MidiEvents/MidiFileDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiState.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Score/Structure/Score.h"
#include "MIDI/Model/MidiStyles.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <string>
#include <vector>

namespace qn::test {
namespace {

TEST(DocCommands, TheTableHasTheCommandsInTheirOrderWithTheirUpdateHandlers)
{
    struct Row
    {
        unsigned int id;
        bool update;
    };
    const std::vector<Row> expected = {
        {57603, false}, {57604, false}, {34112, false}, {34113, false}, {64719, false}, {32889, false}, {32869, true},  {32870, true},  {32871, true},
        {32881, true},  {32922, false}, {32872, true},  {33224, false}, {33133, true},  {33134, true},
        {33131, true},  {33132, true},  {22411, false}, {22442, true},  {33176, true},  {33231, true},  {33232, true},  {22459, true},
        {22466, true},  {33174, false}, {22450, true},  {22451, true},  {22453, true},  {22474, false}, {32800, true},
        {32794, true},
    };
    const auto& table = CQuillatone4Doc::CommandTable();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_EQ(table[i].id, expected[i].id);
        EXPECT_EQ(table[i].update != nullptr, expected[i].update);
    }
    const auto& keys = CQuillatone4Doc::PlaybackKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_STREQ(keys[0].key, ",");
    EXPECT_EQ(keys[0].command, 32871u);
    EXPECT_STREQ(keys[1].key, " ");
    EXPECT_EQ(keys[1].command, 32869u);
}


TEST(DocCommands, DefaultTempoIsOneUndoableEdit)
{
    ChunkScore s;
    s.score().SetDefaultTempoDirect(kQuarter, 0, 96);
    const std::vector<char> before = SaveBytes(s.score());
    {
        RecordingAnswerer cancel(0, [](const ModalRequest&) { return test::TempoDialogAnswer("half", 50, false); });
        s.doc.OnDefaultTempo();
        ASSERT_EQ(cancel.calls, std::vector<std::string>{"dialog:CTempoDlg"});
    }
    EXPECT_FALSE(s.doc.GetUndoManager().CanUndo());
    EXPECT_EQ(SaveBytes(s.score()), before);

    test::TempoDialogSeen seen;
    {
        RecordingAnswerer ok(0, [&](const ModalRequest&) {
            return test::TempoDialogAnswer("dotted quarter", 50, true, &seen);
        });
        s.doc.OnDefaultTempo();
    }
    // The dialog was primed with the score's tempo.
    EXPECT_EQ(seen.base, "quarter");
    EXPECT_EQ(seen.tempo, 96);
    ENF_DURATION unit = kQuarter;
    int dots = 0;
    int tempo = 0;
    s.score().GetDefaultTempo(unit, dots, tempo);
    EXPECT_EQ(unit, kQuarter);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(tempo, 50);
    const std::vector<char> after = SaveBytes(s.score());
    EXPECT_NE(after, before);
    ASSERT_TRUE(s.doc.GetUndoManager().Undo());
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_FALSE(s.doc.GetUndoManager().CanUndo()) << "one edit";
    ASSERT_TRUE(s.doc.GetUndoManager().Redo());
    EXPECT_EQ(SaveBytes(s.score()), after);
}

TEST(DocCommands, DefaultTempoWithoutAScoreAsksNothing)
{
    CQuillatone4Doc document;
    RecordingAnswerer answers(IDOK);
    document.OnDefaultTempo();
    EXPECT_TRUE(answers.calls.empty());
}

TEST(DocCommands, AutoSaveAsMidiReportsWhatHappened)
{
    QTemporaryDir dir;
    ChunkScore s;
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(s.doc.GetScore());
    s.doc.SetMidi(midi);
    RecordingAnswerer answers(IDOK);
    const QByteArray good = QFile::encodeName(dir.path() + "/take.mid");
    EXPECT_EQ(s.doc.AutoSaveAsMidi(good.constData()), 1);
    EXPECT_TRUE(QFile::exists(dir.path() + "/take.mid"));
    const QByteArray bad = QFile::encodeName(dir.path() + "/none/take.mid");
    EXPECT_EQ(s.doc.AutoSaveAsMidi(bad.constData()), 0);
    EXPECT_EQ(s.doc.AutoSaveAsMidi(nullptr), 0);
}

TEST(DocCommands, PlayingAndRecordingQueries)
{
    CQuillatone4Doc document;
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    playback->LoadDLL();
    EXPECT_FALSE(document.CanRecord());
    EXPECT_TRUE(document.CanRecordVDK());
    playback->SetDeviceMask(0);
    EXPECT_FALSE(document.CanPlay()) << "no output device";
    playback->SetDeviceMask(1);
    EXPECT_TRUE(document.CanPlay());
    playback->SetPlaying(true);
    EXPECT_FALSE(document.CanPlay()) << "already playing";
    playback->SetPlaying(false);
    playback->SetDeviceMask(0);
    EXPECT_FALSE(document.IsRecordChecked());
    EXPECT_EQ(document.GetQuillatone4View(), nullptr);
}

TEST(DocCommands, TheMidiCommandsRecordTheirCalls)
{
    CQuillatone4Doc document;
    TakeStandInCalls();
    // Both run the view chooser; cancelled, they open nothing.
    std::vector<std::string> asked;
    ScopedModalAnswerer answers([&](const ModalRequest& request) {
        asked.push_back(request.text.toStdString());
        return QVariant(IDCANCEL);
    });
    document.OnMidiPianoroll();
    document.OnMidiEventlist();
    EXPECT_EQ(asked, (std::vector<std::string>{"CMidiNewView", "CMidiNewView"}));
    EXPECT_EQ(TakeStandInCalls(), (std::vector<std::string>{"CQuillatone4Doc::OnMidiPianoroll",
                                                            "CQuillatone4Doc::OnMidiEventlist"}));
}

// A MIDI twin converted from the settled score, linked to its document.
CMidi* LinkMidi(ChunkScore& s)
{
    s.Settle();
    auto* midi = new CMidi;
    midi->CreateMidi(&s.doc);
    midi->SetNewCorrespondingScore(&s.score());
    s.doc.SetMidi(midi);
    return midi;
}

TEST(DocCommands, TheStyleCommandsAddAndRemoveThePlaybackStyles)
{
    ChunkScore s;
    CMidi* midi = LinkMidi(s);
    CMidiStylesGroup& styles = midi->GetStyles();
    s.doc.OnOptionsSwingPlayback();
    EXPECT_TRUE(s.doc.GetPropertyValue_bool(8322));
    EXPECT_NE(styles.GetStyle(kMidiGroupSwing), nullptr);
    s.doc.OnRandomizer();
    const auto* random = dynamic_cast<const CMidiRandomStyle*>(styles.GetStyle(kMidiGroupRandomStyle));
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->GetTimeRange(), 5u);
    EXPECT_EQ(random->GetVelocityRange(), 15u);
    // New ranges reach the style the model has.
    s.doc.SetPropertyValue_int(8324, 20);
    s.doc.UpdateMidiStyles();
    EXPECT_EQ(styles.GetStyle(kMidiGroupRandomStyle), random);
    EXPECT_EQ(random->GetTimeRange(), 20u);
    s.doc.OnOptionsSwingPlayback();
    s.doc.OnRandomizer();
    EXPECT_TRUE(styles.IsEmpty());
    EXPECT_FALSE(s.doc.GetPropertyValue_bool(8323));
}

// The style commands belong to a document that owns its score and its twin:
// disabled where either is another document's, checked only with a twin of
// its own; without a twin a command changes nothing.
TEST(DocCommands, TheStyleCommandsWaitForTheDocumentsOwnScoreAndTwin)
{
    using D = CQuillatone4Doc;
    enum Twin { kNone, kOwn, kOthers };
    const struct
    {
        const char* name;
        bool ownScore;
        Twin twin;
        bool enabled;
        bool checked;
    } rows[] = {
        {"its own score and twin", true, kOwn, true, true},
        {"another document's twin", true, kOthers, false, false},
        {"another document's score", false, kOwn, false, true},
        {"no twin", true, kNone, false, false},
    };
    CQuillatone4Doc other;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CQuillatone4Doc doc;
        auto* score = new CScore;
        score->CreateScoreEmpty(row.ownScore ? &doc : &other);
        doc.SetScore(score);
        if (row.twin != kNone) {
            auto* midi = new CMidi;
            midi->CreateMidi(row.twin == kOwn ? &doc : &other);
            doc.SetMidi(midi);
        }
        doc.SetPropertyValue_bool(8322, true);
        doc.SetPropertyValue_bool(8323, true);
        for (void (D::*update)(CCmdUI*) : {&D::OnUpdateRandomizer, &D::OnUpdateOptionsSwingPlayback}) {
            CTestCmdUI state;
            (doc.*update)(&state);
            EXPECT_EQ(state.m_bEnabled != 0, row.enabled);
            EXPECT_EQ(state.m_nCheck, row.checked ? 1 : 0);
        }
        if (row.twin == kNone) {
            doc.OnRandomizer();
            doc.OnOptionsSwingPlayback();
            EXPECT_TRUE(doc.GetPropertyValue_bool(8322));
            EXPECT_TRUE(doc.GetPropertyValue_bool(8323));
        }
    }
}

// "Document Preferences" closed with OK: the playback styles follow the
// values the dialog stored; closed with Cancel, the model keeps its styles
// (the values, set here as the dialog would store them, wait for the next
// OK or command).
TEST(DocCommands, TheSettingsDialogClosedWithOkSetsThePlaybackStyles)
{
    ChunkScore s;
    CMidi* midi = LinkMidi(s);
    const CMidiStylesGroup& styles = midi->GetStyles();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        int asked = 0;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog) {
                ++asked;
                s.doc.SetPropertyValue_bool(8322, true);
                s.doc.SetPropertyValue_bool(8323, true);
                s.doc.SetPropertyValue_int(8324, 9);
            }
            return ok ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(s.doc.EditSettings(nullptr), ok ? IDOK : IDCANCEL);
        EXPECT_EQ(asked, 1) << "the dialog is asked through the modal seam";
        EXPECT_EQ(styles.GetStyle(kMidiGroupSwing) != nullptr, ok);
        const auto* random = dynamic_cast<const CMidiRandomStyle*>(styles.GetStyle(kMidiGroupRandomStyle));
        EXPECT_EQ(random != nullptr, ok);
        if (random != nullptr)
            EXPECT_EQ(random->GetTimeRange(), 9u);
    }
}

// The styles are the document's settings, kept in its score file: a score
// saved with them on plays with them when it is opened again.
TEST(DocCommands, AScoreOpenedWithItsStylesOnPlaysWithThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("swung.enf");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "styles on" : "styles off");
        {
            ChunkScore s;
            s.Settle();
            s.doc.SetPropertyValue_bool(8322, on);
            s.doc.SetPropertyValue_bool(8323, on);
            s.doc.SetPropertyValue_int(8324, 12);
            const std::vector<char> bytes = SaveBytes(s.score());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
        }
        CQuillatone4Doc reread;
        ASSERT_TRUE(reread.OnOpenDocument(QFile::encodeName(path).constData()));
        ASSERT_NE(reread.GetMidi(), nullptr);
        const CMidiStylesGroup& styles = reread.GetMidi()->GetStyles();
        EXPECT_EQ(styles.GetStyle(kMidiGroupSwing) != nullptr, on);
        const auto* random = dynamic_cast<const CMidiRandomStyle*>(styles.GetStyle(kMidiGroupRandomStyle));
        EXPECT_EQ(random != nullptr, on);
        if (random != nullptr)
            EXPECT_EQ(random->GetTimeRange(), 12u);
    }
}

// The main window with the playback keys on it and a score file to open.
class PlaybackKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A main window deleted before leaves its widget, with its keys, to
        // the event loop: it goes now, so that no key is bound twice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteQuietStartSettings();
        InstallMainWindow(m_frame);
        CQuillatone4Doc::InstallPlaybackKeys(m_frame->GetSafeHwnd());
        m_frame->GetSafeHwnd()->show();
        QApplication::setActiveWindow(m_frame->GetSafeHwnd());
        ChunkScore score;
        const std::vector<char> bytes = SaveBytes(score.score());
        QFile file(m_dir.path() + "/keys.enf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        m_path = QFile::encodeName(file.fileName()).toStdString();
        TakeStandInCalls();
    }

    void TearDown() override
    {
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
        TakeStandInCalls();
    }

    // Presses the key in the application and returns the document's
    // recorded handlers.
    std::vector<std::string> Press(Qt::Key key)
    {
        m_frame->GetTabBar()->SetCurrentTab(CBlueTabBar::kInputOutput);
        TakeStandInCalls();
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_frame->GetSafeHwnd();
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
        std::vector<std::string> handlers;
        for (const std::string& call : TakeStandInCalls())
            if (call.rfind("CQuillatone4Doc::", 0) == 0)
                handlers.push_back(call);
        return handlers;
    }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = new CMainFrame;
    std::string m_path;
};

TEST_F(PlaybackKeysTest, WithoutADocumentOnlyThePageChanges)
{
    EXPECT_TRUE(Press(Qt::Key_Space).empty());
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
    EXPECT_TRUE(Press(Qt::Key_Comma).empty());
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
}

TEST_F(PlaybackKeysTest, FromAScoreViewTheKeysReachItsDocumentThenThePlaybackPage)
{
    RecordingAnswerer answers(IDOK);
    CDocument* document = App()->OpenDocumentFile(m_path.c_str());
    ASSERT_NE(document, nullptr);
    ActivateFirstView(document);
    // The score pane has the keyboard, as after a click into it.
    CView* view = App()->GetActiveView();
    ASSERT_NE(view, nullptr);
    view->GetSafeHwnd()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(App()->GetCurrentDocument(), document);
    ASSERT_EQ(QApplication::focusWidget(), view->GetSafeHwnd());
    EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
    EXPECT_EQ(Press(Qt::Key_Comma), std::vector<std::string>{"CQuillatone4Doc::OnRewind"});
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
}

// A MIDI view (piano roll) of the document in a frame of its own, made the
// main window's active view.
CView* OpenPianoRoll(CMainFrame* main, CDocument* document)
{
    CDocTemplate* rolls = App()->GetTemplate(4);
    CFrameWnd* frame = rolls != nullptr ? rolls->CreateNewFrame(document, nullptr) : nullptr;
    if (frame == nullptr)
        return nullptr;
    rolls->InitialUpdateFrame(frame, document, 1);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        main->GetMDIArea()->setActiveSubWindow(sub);
    CView* view = frame->GetActiveView();
    if (view != nullptr)
        frame->SetActiveView(view);
    return view;
}

TEST_F(PlaybackKeysTest, FromTheImagePaneOrAMidiViewTheKeysReachTheSameDocument)
{
    RecordingAnswerer answers(IDOK);
    CDocument* document = App()->OpenDocumentFile(m_path.c_str());
    ASSERT_NE(document, nullptr);
    ActivateFirstView(document);
    auto* score = dynamic_cast<CQuillatone4View*>(App()->GetActiveView());
    ASSERT_NE(score, nullptr);
    // The image pane has the keyboard; the score pane stays the active view.
    CQuillatone4View* image = score->GetOtherPane();
    ASSERT_TRUE(image != nullptr && image->IsImagePane());
    image->GetSafeHwnd()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
    // A MIDI view of the document: the MIDI layout, and the keys reach the
    // same document.
    CView* roll = OpenPianoRoll(m_frame, document);
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(dynamic_cast<CMidiView*>(App()->GetActiveView()), nullptr);
    EXPECT_EQ(App()->GetCurrentDocument(), document);
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutMidi);
    // The MIDI views' own bar.
    EXPECT_EQ(m_frame->GetMenuBarId(), 20753u);
    std::vector<std::string> titles;
    for (CMenu* menu : m_frame->GetMenuCollection(m_frame->GetMenuBarId()))
        titles.push_back(menu->title().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Options", "&Playback", "&Window", "&Help"}));
    if (QWidget* widget = roll->GetSafeHwnd())
        widget->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Press(Qt::Key_Comma), std::vector<std::string>{"CQuillatone4Doc::OnRewind"});
    EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
    EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
}

// A score of four measures, a whole note each: C D E F at ticks 0, 480,
// 960 and 1440 (120 ticks a quarter).
void WriteFourWholeNotes(const QString& path)
{
    ChunkScore score(4);
    score.AddClef(score.measure(), 0, kClefTreble);
    for (const int step : {0, 1, 2, 3})
        score.AddNote(score.AddStem(score.AddEvent(score.measure(step), 4000), 0, kWhole),
                      kPitchOwnStaff | (32766 + step));
    score.Settle();
    const std::vector<char> bytes = SaveBytes(score.score());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// The key of the first note-on the rig's device received, -1 for none.
int FirstKeyPlayed(const PlaybackRig& rig)
{
    for (const std::string& note : rig.Notes())
        if (note.find(":on:") != std::string::npos)
            return std::stoi(note.substr(note.rfind(':') + 1));
    return -1;
}

// Space in a piano roll with its edit mark at tick 480 plays from there;
// from the score view, with the mark at 0, or with playback paused, it
// plays from where the play state stands.
TEST_F(PlaybackKeysTest, SpaceInThePianoRollPlaysFromItsEditMark)
{
    PlaybackRig rig;
    RecordingAnswerer answers(IDOK);
    const QString path = m_dir.path() + "/whole.enf";
    WriteFourWholeNotes(path);
    auto* document = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(QFile::encodeName(path).constData()));
    ASSERT_NE(document, nullptr);
    CMidi* midi = document->GetMidi();
    ASSERT_NE(midi, nullptr);
    ActivateFirstView(document);
    CView* score = App()->GetActiveView();
    ASSERT_NE(dynamic_cast<CQuillatone4View*>(score), nullptr);
    CView* roll = OpenPianoRoll(m_frame, document);
    ASSERT_NE(roll, nullptr);
    // Space from the view that has the keyboard; the first note sounded.
    const auto playFrom = [&](CView* view) {
        CFrameWnd* frame = view->GetParentFrame();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
            m_frame->GetMDIArea()->setActiveSubWindow(sub);
        frame->SetActiveView(view);
        EXPECT_EQ(App()->GetActiveView(), view);
        if (QWidget* widget = view->GetSafeHwnd())
            widget->setFocus();
        QCoreApplication::processEvents();
        rig.received.clear();
        rig.startClock = rig.clock;
        EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
        EXPECT_TRUE(midi->IsPlaying());
        rig.RunUntil(300);
        return FirstKeyPlayed(rig);
    };
    const struct
    {
        const char* name;
        CView* view;
        long mark;
        int firstKey;
    } rows[] = {
        {"piano roll, mark 480", roll, 480, 62},
        {"score view, mark 480", score, 480, 60},
        {"piano roll, mark 0", roll, 0, 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        midi->SetEditMarkTime(row.mark);
        EXPECT_EQ(playFrom(row.view), row.firstKey);
        document->OnStop();
        EXPECT_FALSE(midi->IsPlaying());
    }
    // Paused past the second note's start, the piano roll's Space goes on
    // from there, not from the mark: the third note is the next.
    midi->SetEditMarkTime(0);
    ASSERT_EQ(playFrom(roll), 60);
    rig.RunUntil(2500);
    EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
    ASSERT_FALSE(midi->IsPlaying());
    ASSERT_TRUE(midi->IsPaused());
    midi->SetEditMarkTime(480);
    rig.received.clear();
    rig.startClock = rig.clock;
    EXPECT_EQ(Press(Qt::Key_Space), std::vector<std::string>{"CQuillatone4Doc::OnPlayOnOff"});
    rig.RunUntil(2500);
    EXPECT_EQ(FirstKeyPlayed(rig), 64) << ::testing::PrintToString(rig.Notes());
    document->OnStop();
}

// A sound device that never opens: no sound card, no audio server.
class DeadSoundDevice : public StampingDevice
{
public:
    using StampingDevice::StampingDevice;
    bool Initialize() override { return false; }
};

// Playback that reaches no sound device says so in the status bar, once
// in a run, naming the audio export; with a device it says nothing.
TEST_F(PlaybackKeysTest, PlaybackToNoSoundDeviceIsToldOnceInTheStatusBar)
{
    PlaybackRig rig;
    RecordingAnswerer answers(IDOK);
    CQuillatone4Doc::ForgetSilentPlaybackNotice();
    const QString path = m_dir.path() + "/silent.enf";
    WriteFourWholeNotes(path);
    auto* document = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(QFile::encodeName(path).constData()));
    ASSERT_NE(document, nullptr);
    ActivateFirstView(document);
    CFrameWnd* frame = App()->GetActiveView()->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    CStatusBarMac* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const struct
    {
        const char* name;
        bool deviceOpens;
        bool told;
    } rows[] = {
        {"a device plays", true, false},
        {"no device", false, true},
        {"no device again", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The slots open afresh with the next start.
        CMidiTimerDll::DisableSound();
        CNativeSoundsPlayer::GetInstance()->DeleteDevices();
        if (row.deviceOpens)
            CNativeSoundsPlayer::SetDeviceFactory(0, [&rig](CNativeSoundsDevice::Device type) {
                return std::make_unique<StampingDevice>(type, &rig.received, &rig.clock);
            });
        else
            CNativeSoundsPlayer::SetDeviceFactory(0, [&rig](CNativeSoundsDevice::Device type) {
                return std::make_unique<DeadSoundDevice>(type, &rig.received, &rig.clock);
            });
        bar->SetPaneText(0, CString("Ready"), true);
        document->OnPlay();
        EXPECT_TRUE(document->GetMidi()->IsPlaying());
        const std::string shown = bar->GetPaneText(0).GetString();
        EXPECT_EQ(shown.find("plays silently") != std::string::npos, row.told) << shown;
        if (row.told)
            EXPECT_NE(shown.find("Save as MP3"), std::string::npos) << shown;
        document->OnStop();
    }
}

// A MIDI file's window has no audio export: the notice names the sound
// devices' settings instead, which its menus reach.
TEST_F(PlaybackKeysTest, PlaybackOfAMidiFileToNoSoundDeviceNamesTheDeviceSettings)
{
    PlaybackRig rig;
    RecordingAnswerer answers(IDOK);
    CQuillatone4Doc::ForgetSilentPlaybackNotice();
    const QString path = m_dir.path() + "/silent.mid";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmfOf(4, 2, {{0, 480, 60}, {480, 480, 64}}));
    }
    auto* document = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(QFile::encodeName(path).constData()));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetScore(), nullptr);
    ActivateFirstView(document);
    CFrameWnd* frame = App()->GetActiveView()->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    CStatusBarMac* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    CMidiTimerDll::DisableSound();
    CNativeSoundsPlayer::GetInstance()->DeleteDevices();
    CNativeSoundsPlayer::SetDeviceFactory(0, [&rig](CNativeSoundsDevice::Device type) {
        return std::make_unique<DeadSoundDevice>(type, &rig.received, &rig.clock);
    });
    bar->SetPaneText(0, CString("Ready"), true);
    document->OnPlay();
    const std::string shown = bar->GetPaneText(0).GetString();
    EXPECT_NE(shown.find("the MIDI file plays silently"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Program Preferences"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("MP3"), std::string::npos) << shown;
    document->OnStop();
    document->OnCloseDocument();
}

// The Playback page's buttons in front of a MIDI file's own view: a
// command it cannot carry out says why, never nothing.
TEST_F(PlaybackKeysTest, DrumPatternAndProgramChangeOnAMidiFileSayWhatIsMissing)
{
    RecordingAnswerer answers(IDOK);
    const QString path = m_dir.path() + "/plain.mid";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmfOf(4, 2, {{0, 480, 60}, {480, 480, 64}}));
    }
    auto* document = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(QFile::encodeName(path).constData()));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetScore(), nullptr);
    ActivateFirstView(document);
    const struct
    {
        unsigned command;
        const char* said;
    } rows[] = {{33174, "Convert the MIDI file to a score first"}, {22464, "A program change goes into one track"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        answers.calls.clear();
        QNQtAction* action = QNQtActionManager::Get().GetAction(row.command);
        ASSERT_NE(action, nullptr);
        action->activate(QAction::Trigger);
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_NE(answers.calls[0].find(row.said), std::string::npos) << answers.calls[0];
    }
    document->OnCloseDocument();
}

// A file's tempo stands in its tempo track and its key in the tracks of the
// instruments (as LilyPond writes them): File Settings opens with both.
TEST_F(PlaybackKeysTest, FileSettingsOpenWithTheTempoAndKeyTheFileStartsIn)
{
    RecordingAnswerer answers(IDOK);
    const auto track = [](const QByteArray& events) {
        QByteArray body = events;
        body.append("\x00\xFF\x2F\x00", 4);
        QByteArray chunk("MTrk");
        const auto size = static_cast<quint32>(body.size());
        for (int shift : {24, 16, 8, 0})
            chunk.append(static_cast<char>((size >> shift) & 0xFF));
        return chunk + body;
    };
    // 60 quarters a minute (1,000,000 microseconds each), 3/4; G major.
    const QByteArray tempo = track(QByteArray("\x00\xFF\x51\x03\x0F\x42\x40\x00\xFF\x58\x04\x03\x02\x18\x08", 15));
    const QByteArray notes = track(QByteArray("\x00\xFF\x59\x02\x01\x00\x00\x90\x43\x50\x83\x60\x80\x43\x40", 15));
    const QString path = m_dir.path() + "/g-major.mid";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("MThd\x00\x00\x00\x06\x00\x01\x00\x02\x01\xE0", 14) + tempo + notes);
    }
    auto* document = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(QFile::encodeName(path).constData()));
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetMidi(), nullptr);
    CMidiPart* part = document->GetMidi()->GetPart(0);
    ASSERT_NE(part, nullptr);
    CMidiFileDialog dialog(part, nullptr);
    EXPECT_EQ(dialog.m_nTempo, 60);
    EXPECT_EQ(dialog.GetKeySignature(), 1);
    document->OnCloseDocument();
}

} // namespace
} // namespace qn::test
