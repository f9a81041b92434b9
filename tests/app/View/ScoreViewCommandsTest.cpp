// The score view's command table through the command registry, its mouse
// and key input, its edit-mode, tool and clipboard commands, its magnifier
// commands and its prompts at first display.  The editing context, the
// palettes and the magnifier are least stand-ins: their calls are recorded
// and checked here.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../AppTestSupport.h"
#include "App/MidiViews/MidiViews.h"
#include "Dialogs/Base/DialogUndoRedo.h"
#include "Dialogs/DrumTrack/SelectAutoDrumPtrn.h"
#include "Dialogs/Recognition/SummaryAfterRecogDlg.h"
#include "../ScoreViewTestSupport.h"
#include "TestSupport.h"

#include "Score/Structure/AssociatedImage.h"
#include "Score/Structure/ImgList.h"
#include "Score/Settings/DrumData.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiModel.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/TestCmdUI.h"
#include "Mac/MacMFC/WinApi/KeyStateInjection.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Undo/Operation.h"
#include "Score/Editor/TextEditor.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Views/EMFSplitter.h"
#include "UI/Views/ZoomWnd.h"
#include "MIDI/Playback/MidiState.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

constexpr uint32_t kMask = CEMFPalettes::kEditModeMask;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

// A score of `systems` systems with a few notes, laid out; with an image
// file, the scan of its first page.
std::vector<char> ScoreBytes(int systems, const std::string& image = std::string())
{
    test::ChunkScore s(systems);
    s.AddClef(s.measure(0), 0);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8002);
    s.score().RearrangePages(&s.part());
    if (!image.empty())
        s.score().AssociateImage(0, 0, image.c_str(), 1);
    return test::SaveBytes(s.score());
}

// The stem of the first event of the score's first measure, or null.
CStemChunk* FirstStem(CQuillatone4View* view)
{
    CMeasure* measure = view->GetScore()->GetPart(0)->GetSystemManager()->GetFirstMeasure(false);
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            for (CDurationChunk* voice : static_cast<CVerticalEventChunk*>(chunk)->GetVoices())
                if (voice != nullptr && voice->GetType() == CStemChunk::kType)
                    return static_cast<CStemChunk*>(voice);
    return nullptr;
}

int FirstNotePitch(CQuillatone4View* view)
{
    CStemChunk* stem = FirstStem(view);
    const auto* note = stem != nullptr ? dynamic_cast<const CNoteChunk*>(stem->GetFirstNote()) : nullptr;
    // The staff pitch without its staff band.
    return note != nullptr ? note->GetPitch() & 0xFFFF : -1;
}

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The position of a call in the record; -1 when it is not there.
int IndexOf(const std::vector<std::string>& calls, const std::string& call)
{
    const auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

class ScoreViewCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearPendingDocuments();
        test::InstallMainWindow(m_frame);
        ASSERT_TRUE(m_dir.isValid());
        Palettes().Reset();
        ASSERT_NE(CZoomWnd::CreateEx(), nullptr);
        theZoomWnd->ShowWindow(SW_HIDE);
        theZoomWnd->SetFlags(CZoomWnd::kDefaultFlags);
        TakeStandInCalls();
    }

    void TearDown() override
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        App()->CloseAllDocuments(1);
        test::DeleteMainWindow();
        App()->ClearPendingDocuments();
        Palettes().Reset();
        theZoomWnd->ShowWindow(SW_HIDE);
        theZoomWnd->SetFlags(CZoomWnd::kDefaultFlags);
        TakeStandInCalls();
    }

    // Opens a score and makes its score pane the active view.
    CQuillatone4View* Open(int systems = 12, const std::string& image = std::string())
    {
        const QString path = m_dir.filePath("score.enf");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        const std::vector<char> bytes = ScoreBytes(systems, image);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        m_doc = dynamic_cast<CQuillatone4Doc*>(
            App()->GetScoreTemplate()->OpenDocumentFile(test::Utf8(path).c_str(), 1));
        if (m_doc == nullptr)
            return nullptr;
        test::ActivateFirstView(m_doc);
        auto* view = dynamic_cast<CQuillatone4View*>(GetCommandTarget(QNQtAction::ActiveView));
        if (view == nullptr || view->GetScoreContext() == nullptr)
            return nullptr;
        TakeStandInCalls();
        return view;
    }

    // A text editor for a new text opened on the current staff, as the text
    // tool's click does; false when none opened.
    static bool OpenTextEditor(CScoreContext* context)
    {
        context->Validate_Correct();
        CENFStaff* staff = context->GetCurrentStaff();
        if (staff == nullptr)
            return false;
        CScoreDC& dc = context->GetPagesDC();
        dc.SetCurrentStaff(staff);
        const double zoom = context->GetZoom() > 0.0 ? context->GetZoom() : 100.0;
        const CPoint at(static_cast<int>((staff->GetOriginX() + 400) * zoom / 100.0),
                        dc.GetScaledPosForPitch(0x88004 | CScoreDC::kSelectorOwn));
        context->StartTextEditing(CPointEx(at, zoom), CScoreContext::kEditingNewText);
        return context->GetActiveTextEditor() != nullptr;
    }

    static void Run(unsigned int id) { test::RunCommand(id); }
    static const QAction* Refreshed(unsigned int id) { return test::RefreshedCommand(id); }
    static bool Enabled(unsigned int id) { return test::CommandEnabled(id); }
    static bool Checked(unsigned int id) { return test::CommandChecked(id); }

    static uint32_t Mode() { return Palettes().GetModeWord(); }

    CMainFrame* m_frame = new CMainFrame;
    QTemporaryDir m_dir;
    CQuillatone4Doc* m_doc = nullptr;
    test::ScopedGlobalOwner m_global{App()};
};

// ---------------------------------------------------------------------------
// The command table

// Registration order as the command table is written: ranges ascending, one
// entry per id.
const std::vector<std::pair<unsigned int, unsigned int>> kOrder = {
    {57603, 57603}, {57604, 57604}, {63580, 63585}, {64349, 64349},
    {64703, 64703}, {64759, 64772}, {16400, 16578}, {32808, 32808}, {32807, 32807}, {64776, 64776},
    {64777, 64777}, {285, 285},     {286, 286},     {287, 287},     {288, 288},     {33159, 33159},
    {32834, 32834}, {32845, 32845}, {32848, 32848}, {32849, 32849}, {32850, 32850}, {32879, 32879},
    {32836, 32836}, {32878, 32878}, {32957, 32957}, {32855, 32855}, {33186, 33186}, {33207, 33207},
    {32918, 32918}, {64310, 64310}, {32960, 32960}, {63506, 63506}, {63505, 63505}, {902, 902},
    {904, 904},     {905, 905},     {903, 903},     {32830, 32830}, {32827, 32827}, {32833, 32833},
    {57642, 57642}, {32921, 32921}, {64774, 64774}, {64775, 64775}, {32828, 32828}, {32829, 32829},
    {32831, 32831}, {33213, 33213}, {33214, 33214}, {33215, 33215}, {57634, 57634}, {57635, 57635},
    {57637, 57637}, {57639, 57639}, {32815, 32815}, {32980, 32983}, {32988, 32988}, {32989, 32989},
    {63546, 63546}, {63545, 63545}, {32770, 32770}, {35025, 35025}, {35027, 35027}, {33225, 33225},
    {32939, 32939}, {32819, 32819}, {32945, 32945}, {32951, 32953}, {32776, 32776}, {32837, 32837}, {32936, 32936}, {32901, 32901},
    {63502, 63502}, {63547, 63547}, {32900, 32900}, {32888, 32888}, {36500, 36500}, {22446, 22446}, {32876, 32876},
    {32853, 32853}, {32851, 32851}, {32947, 32947}, {33190, 33190}, {33174, 33174}, {906, 906},     {57643, 57643}, {34110, 34110},
    {57644, 57644}, {34111, 34111}, {375, 375},     {57632, 57632}, {149, 149},     {32892, 32892}, {36501, 36501},
    {32839, 32839}, {33189, 33189}, {32933, 32933}, {64754, 64758}, {115, 117},     {32814, 32814},
    {2, 2},         {32991, 32991}, {32992, 32992}, {33140, 33143}, {33144, 33147}, {63543, 63543},
    {63544, 63544}, {35024, 35024}, {32925, 32925}, {63591, 63591}, {32821, 32821}, {22464, 22464}};

// The commands that have no update handler.
const std::vector<std::pair<unsigned int, unsigned int>> kWithoutUpdate = {
    {64759, 64772}, {32845, 32845}, {32848, 32850}, {32879, 32879}, {32878, 32878}, {32830, 32830},
    {32827, 32827}, {32833, 32833}, {57642, 57642}, {32828, 32829}, {33213, 33214}, {57634, 57635},
    {57637, 57637}, {57639, 57639}, {63545, 63546}, {35025, 35025}, {35027, 35027},
    {33225, 33225}, {32939, 32939}, {32819, 32819}, {32945, 32945}, {32776, 32776}, {32837, 32837}, {32936, 32936}, {32901, 32901},
    {63502, 63502}, {63547, 63547}, {32900, 32900}, {32888, 32888}, {36500, 36500}, {32876, 32876}, {32853, 32853},
    {32851, 32851}, {32947, 32947}, {33190, 33190}, {33174, 33174}, {906, 906},     {57632, 57632}, {149, 149},     {36501, 36501}, {32933, 32933},
    {64754, 64758}, {32814, 32814}, {2, 2},         {32991, 32992}, {33140, 33147}, {35024, 35024},
    {32821, 32821}};

std::vector<unsigned int> Ids(const std::vector<std::pair<unsigned int, unsigned int>>& ranges)
{
    std::vector<unsigned int> ids;
    for (const auto& [first, last] : ranges)
        for (unsigned int id = first; id <= last; ++id)
            ids.push_back(id);
    return ids;
}

TEST(ScoreViewCommandTable, EveryCommandOnceInTheRegistrationOrderWithItsUpdateHandler)
{
    std::vector<unsigned int> ids;
    std::set<unsigned int> withoutUpdate;
    for (const CQuillatone4View::CommandEntry& entry : CQuillatone4View::CommandTable()) {
        EXPECT_TRUE((entry.plain != nullptr) != (entry.range != nullptr)) << entry.first;
        for (unsigned int id = entry.first; id <= entry.last; ++id) {
            ids.push_back(id);
            if (entry.update == nullptr)
                withoutUpdate.insert(id);
        }
    }
    EXPECT_EQ(ids, Ids(kOrder));
    EXPECT_EQ(std::set<unsigned int>(ids.begin(), ids.end()).size(), ids.size()) << "an id twice";
    const std::vector<unsigned int> expected = Ids(kWithoutUpdate);
    EXPECT_EQ(withoutUpdate, std::set<unsigned int>(expected.begin(), expected.end()));
}

TEST_F(ScoreViewCommandsTest, TheDrumEditorsPatternButtonsOpenADocumentOfTheirOwn)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CDrumData pattern;
    pattern.SetName(CString("Road beat"));
    pattern.AddEvent({0, 0, 0, 36, 250, 100});
    pattern.AddEvent({2, 2, 0, 38, 250, 90});
    const auto endWith = [&pattern](int result) {
        return test::RecordingAnswerer(0, [&pattern, result](const ModalRequest& request) -> QVariant {
            if (request.text != "CSelectAutoDrumPtrn")
                return QVariant();
            return QVariant::fromValue(DialogModalAction([&pattern, result](CDialog* running) {
                auto* editor = static_cast<CSelectAutoDrumPtrn*>(running);
                editor->m_openedPattern = pattern;
                editor->EndDialog(result);
            }));
        });
    };
    CDocTemplate* roll = App()->GetMidiTemplate(0);
    CDocTemplate* scores = App()->GetScoreTemplate();
    const int rolls = test::DocumentCount(roll);
    const int scoreCount = test::DocumentCount(scores);
    {
        test::RecordingAnswerer answers = endWith(CSelectAutoDrumPtrn::kModifyDrumTrack);
        view->GetScoreContext()->EditAutomaticDrumTrack();
        EXPECT_EQ(test::DocumentCount(roll), rolls) << "not while the score's command runs";
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(answers.calls.empty());
        EXPECT_EQ(answers.calls.front(), "dialog:CSelectAutoDrumPtrn");
    }
    ASSERT_EQ(test::DocumentCount(roll), rolls + 1);
    POSITION pos = roll->GetFirstDocPosition();
    CDocument* last = nullptr;
    while (pos != nullptr)
        last = roll->GetNextDoc(pos);
    auto* edited = dynamic_cast<CQuillatone4Doc*>(last);
    ASSERT_NE(edited, nullptr);
    EXPECT_FALSE(edited->HasScore());
    EXPECT_EQ(std::string(edited->GetDrumData().GetName()), "Road beat");
    EXPECT_EQ(edited->GetDrumData().GetEvents(), pattern.GetEvents());
    ASSERT_TRUE(edited->HasMidi());
    EXPECT_EQ(edited->GetMidi()->GetPart(0)->GetSystemCount(), 3) << "a system per measure of the pattern";
    EXPECT_EQ(App()->GetModeWord() & (CQuillatone4App::kModeDrumTrackPattern | CQuillatone4App::kModeMidiDocument),
              0u);
    EXPECT_EQ(test::DocumentCount(scores), scoreCount);

    {
        test::RecordingAnswerer answers = endWith(CSelectAutoDrumPtrn::kNewPattern);
        view->GetScoreContext()->EditAutomaticDrumTrack();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(std::count(answers.calls.begin(), answers.calls.end(), "dialog:CNewEmfDlg"), 0)
            << "no New Score dialog";
    }
    ASSERT_EQ(test::DocumentCount(scores), scoreCount + 1);
    pos = scores->GetFirstDocPosition();
    while (pos != nullptr)
        last = scores->GetNextDoc(pos);
    auto* drumScore = dynamic_cast<CQuillatone4Doc*>(last);
    ASSERT_NE(drumScore, nullptr);
    EXPECT_NE(drumScore, m_doc);
    EXPECT_TRUE(drumScore->HasScore()) << "made from the drum template";
    EXPECT_EQ(App()->GetModeWord() & CQuillatone4App::kModeDrumTemplateScore, 0u);
}

TEST_F(ScoreViewCommandsTest, CommandsAreEnabledOnlyWhileAScoreViewIsActive)
{
    // Select All, Copy, Paste and a structure command without update
    // handler; a command of the view alone.
    const unsigned int commands[] = {57642, 57634, 57637, 32830, 32936, 64754};
    QNQtActionManager::Get().UpdateCommandUI();
    for (unsigned int id : commands)
        EXPECT_FALSE(Enabled(id)) << id << " with no view";
    ASSERT_NE(Open(), nullptr);
    for (unsigned int id : commands)
        EXPECT_TRUE(Enabled(id)) << id << " with nothing selected";
    EXPECT_FALSE(Enabled(57643)) << "undo with an empty history";
}

// Save is the score view's under a score view (which ends the text being
// typed) and the document's under a MIDI view of the same document.
TEST_F(ScoreViewCommandsTest, SaveReachesTheViewUnderAScoreViewAndTheDocumentUnderAMidiView)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const QString path = m_dir.filePath("score.enf");
    CDocTemplate* rolls = App()->GetTemplate(4);
    ASSERT_NE(rolls, nullptr);
    CFrameWnd* rollFrame = rolls->CreateNewFrame(m_doc, nullptr);
    ASSERT_NE(rollFrame, nullptr);
    rolls->InitialUpdateFrame(rollFrame, m_doc, 1);
    m_frame->GetMDIArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(rollFrame->GetSafeHwnd()));
    rollFrame->SetActiveView(rollFrame->GetActiveView());
    ASSERT_NE(dynamic_cast<CMidiView*>(GetCommandTarget(QNQtAction::ActiveView)), nullptr);

    ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
    QFile(path).resize(0);
    TakeStandInCalls();
    Run(57603);
    EXPECT_GT(QFile(path).size(), 0) << "the document saved";
    EXPECT_NE(view->GetScoreContext()->GetActiveTextEditor(), nullptr) << "the score view was not asked";
    EXPECT_FALSE(Contains(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));

    test::ActivateFirstView(m_doc);
    ASSERT_EQ(GetCommandTarget(QNQtAction::ActiveView), view);
    if (view->GetScoreContext()->GetActiveTextEditor() == nullptr)
        ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
    QFile(path).resize(0);
    TakeStandInCalls();
    Run(57603);
    EXPECT_GT(QFile(path).size(), 0);
    EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
    EXPECT_EQ(view->GetScoreContext()->GetActiveTextEditor(), nullptr);
}

TEST_F(ScoreViewCommandsTest, SaveAndSaveAsReachTheViewWhichFinishesTextEditingFirst)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    const QString path = m_dir.filePath("score.enf");
    QFile(path).resize(0);
    // A text being typed is stored before the save.
    ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
    view->OnChar('f', 1, 0);
    Run(57603);
    EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
    EXPECT_EQ(view->GetScoreContext()->GetActiveTextEditor(), nullptr);
    EXPECT_GT(QFile(path).size(), 0) << "the document saved";
    // The file dialog of Save As is cancelled.
    ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
    test::RecordingAnswerer answers(0);
    Run(57604);
    EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::FinishTextEditing"));
    EXPECT_EQ(view->GetScoreContext()->GetActiveTextEditor(), nullptr);
    EXPECT_EQ(answers.calls.size(), 1u) << "the document's save-as asked for a name";
}

TEST_F(ScoreViewCommandsTest, TheContextRunsAndPostsCommandsAndShowsTheSelectorThroughTheView)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContextHost* host = view;
    // Run now: the palette tool is chosen before the call returns.
    host->TriggerCommand(16403);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16403u);
    // Posted: it runs after the current event.
    host->PostCommand(16456);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16403u);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16456u);
    // An identifier without an action does nothing.
    host->TriggerCommand(1);
    host->PostCommand(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Palettes().GetActiveCommand(), 16456u);
    host->ShowPaletteSelector();
    ASSERT_NE(m_frame->GetPaletteSelector(), nullptr);
    EXPECT_TRUE(m_frame->GetPaletteSelector()->GetSafeHwnd() != nullptr &&
                m_frame->GetPaletteSelector()->GetSafeHwnd()->isVisible());
}

TEST_F(ScoreViewCommandsTest, ThePianoDynamicsHintShowsAfterTheEventUntilItsBoxIsTicked)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContextHost* host = view;
    IPropertiesOwner* settings = CGProperties::getInstance();
    ASSERT_NE(settings, nullptr);
    settings->SetHiddenPropertyValue_bool(8365, true);
    std::vector<ModalRequest> boxes;
    bool tick = false;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request);
        return QVariant(QVariantList{IDOK, tick});
    });
    const auto serve = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    host->ShowPianoDynamicsHint();
    EXPECT_TRUE(boxes.empty()) << "shown after the current event";
    serve();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ModalRequest::Kind::MessageBox);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Dynamic Markings for Piano"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("If you are applying this dynamic to a piano part, you will need to enter it for both "
                             "left and right-hand parts.\nIf you only want one dynamic marking to be visible, insert "
                             "the second marking in HIDDEN mode\n(The button is found in the tool palette inside the "
                             "TOOLS tab.)"));
    EXPECT_EQ(boxes[0].type, 64u);
    EXPECT_EQ(boxes[0].detail.toList().value(0).toString(), QStringLiteral("Don't show this message again."));
    EXPECT_EQ(boxes[0].detail.toList().value(1).toInt(), 0);
    EXPECT_TRUE(settings->GetHiddenPropertyValue_bool(8365)) << "not ticked: shown again next time";
    tick = true;
    host->ShowPianoDynamicsHint();
    serve();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(settings->GetHiddenPropertyValue_bool(8365));
    host->ShowPianoDynamicsHint();
    serve();
    EXPECT_EQ(boxes.size(), 2u) << "ticked: never again";
    settings->SetHiddenPropertyValue_bool(8365, true);
}

TEST_F(ScoreViewCommandsTest, TheAutoTupletQuestionIsACheckedYesNoBox)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContextHost* host = view;
    std::vector<ModalRequest> boxes;
    QVariantList answer;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request);
        return QVariant(answer);
    });
    const struct
    {
        int button;
        bool tick;
    } cases[] = {{IDYES, false}, {IDNO, true}, {IDYES, true}, {IDNO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.tick ? " ticked" : ""));
        answer = QVariantList{c.button, c.tick};
        bool stop = !c.tick;
        EXPECT_EQ(host->AskAutoTuplets(CString("Apply it?"), stop), c.button == IDYES);
        EXPECT_EQ(stop, c.tick);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().caption, QStringLiteral("Auto tuplets"));
        EXPECT_EQ(boxes.back().text, QStringLiteral("Apply it?"));
        EXPECT_EQ(boxes.back().type, 36u) << "question icon, Yes and No";
        EXPECT_EQ(boxes.back().detail.toList().value(0).toString(),
                  QStringLiteral("Stop attempting to find and replace tuplets in this document."));
    }
}

TEST_F(ScoreViewCommandsTest, ARangeHandlerGetsTheTriggeredId)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // 64758 has no menu item: the fifth voice, kept as it is.
    // The main window's voice buttons follow; the fifth voice has no icon
    // of its own and leaves the fourth's.
    const struct { unsigned int id; int voice; unsigned int icon; } voices[] = {
        {64754, 1, 32839}, {64757, 4, 647908}, {64758, 5, 647908}};
    for (const auto& v : voices) {
        m_frame->SetVoiceMode(0, false);
        Run(v.id);
        EXPECT_EQ(view->GetScoreContext()->GetCurrentVoice(), v.voice);
        const bool coloured = (CGProperties::GetHiddenDword(CQuillatone4View::kVoiceColoursSetting, 1) & 3) != 0;
        EXPECT_EQ(test::VoiceIcons(m_frame), std::make_pair(coloured ? 33189u : 647958u, v.icon));
    }
    // Past the palette range: no state byte, nothing checked.
    Run(16578);
    EXPECT_EQ(Palettes().GetActiveCommand(), 0u);
    Run(16400);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16400u);
}

TEST_F(ScoreViewCommandsTest, EditingCommandsSwitchToTheNoteEditorTabEvenWhenNothingChanges)
{
    ASSERT_NE(Open(), nullptr);
    CBlueTabBar* tabs = m_frame->GetTabBar();
    ASSERT_NE(tabs, nullptr);
    // The dialogs some of them open are cancelled.
    test::RecordingAnswerer cancel(IDCANCEL);
    for (unsigned int id : CQuillatone4View::NoteEditorTabCommands()) {
        SCOPED_TRACE(id);
        tabs->SetCurrentTab(CBlueTabBar::kTools);
        Run(id);
        EXPECT_EQ(tabs->GetCurrentTab(), CBlueTabBar::kNoteEditor);
    }
    // Others leave the tab alone.
    tabs->SetCurrentTab(CBlueTabBar::kTools);
    Run(57634);
    EXPECT_EQ(tabs->GetCurrentTab(), CBlueTabBar::kTools);
}

// ---------------------------------------------------------------------------
// Mouse

// The layout position a ruler takes for a press at client coordinate p
// along it (the other ruler's band lies before the scrolled area).
int RulerPositionUnder(CQuillatone4View* view, bool vertical, int p)
{
    const CPoint scroll = view->GetScrollPosition();
    const CPoint origin = view->GetCurrentPageOrigin(true);
    const int along = vertical ? p + scroll.y - origin.y : p + scroll.x - origin.x;
    return static_cast<int>((along * 100.0 - 2000) / view->GetZoom());
}

TEST_F(ScoreViewCommandsTest, ClicksGoToTheTopRulerFirstThenTheLeftRulerThenTheContext)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    view->OnVScroll2(5, 72);
    CQNRuler& top = view->GetHorizontalRuler();
    CQNRuler& left = view->GetVerticalRuler();
    enum Target { kTop, kLeft, kContext };
    const struct { CPoint point; Target target; const char* call; } cases[] = {
        {CPoint(5, 5), kTop, nullptr},
        {CPoint(300, 5), kTop, nullptr},
        {CPoint(300, 19), kTop, nullptr},
        {CPoint(19, 300), kLeft, nullptr},
        // Client point plus scroll position less the ruler band.
        {CPoint(120, 50), kContext, "CScoreContext::LButtonClick(100, 102, 1)"},
        {CPoint(20, 20), kContext, "CScoreContext::LButtonClick(0, 72, 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        // A marker under the press on each ruler, in the half it was
        // pressed (an identifier whose drag changes nothing).
        top.GetPositions().clear();
        left.GetPositions().clear();
        // (A press before the page's origin has no marker under it.)
        const int topAt = RulerPositionUnder(view, false, c.point.x);
        const int leftAt = RulerPositionUnder(view, true, c.point.y);
        top.AddPosition(topAt, 7, c.point.y < 10, false);
        left.AddPosition(leftAt, 7, c.point.x < 10, false);
        view->OnLButtonDown(1, c.point);
        const std::vector<std::string> calls = TakeStandInCalls();
        EXPECT_EQ(top.IsDragging(), c.target == kTop && topAt >= 0);
        EXPECT_EQ(left.IsDragging(), c.target == kLeft && leftAt >= 0);
        if (c.call != nullptr)
            EXPECT_TRUE(Contains(calls, c.call)) << ::testing::PrintToString(calls);
        else
            EXPECT_FALSE(std::any_of(calls.begin(), calls.end(),
                                     [](const std::string& call) {
                                         return call.rfind("CScoreContext::LButtonClick", 0) == 0;
                                     }))
                << ::testing::PrintToString(calls);
        // A ruler that took the press gets the release too.
        view->OnLButtonUp(1, c.point);
        TakeStandInCalls();
        EXPECT_FALSE(top.IsDragging() || left.IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << "released";
    }
    // A move reaches the context as a page-area point.
    view->OnMouseMove(0, CPoint(220, 120));
    EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::MouseMove(200, 172, 0)"));
}

TEST_F(ScoreViewCommandsTest, DraggingTheLeftIndentMarkerIsOneChangePositionStep)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    CQNRuler& top = view->GetHorizontalRuler();
    const auto indentMarker = [&top]() -> const CRulerMarker* {
        for (const CRulerMarker& marker : top.GetPositions())
            if (marker.identifier == CScoreContext::kRulerLeftIndent)
                return &marker;
        return nullptr;
    };
    ASSERT_NE(indentMarker(), nullptr);
    const int before = indentMarker()->position;
    const double zoom = view->GetZoom();
    const int x = static_cast<int>(before * zoom / 100.0 + view->GetCurrentPageOrigin(true).x -
                                   view->GetScrollPosition().x) +
                  CQuillatone4View::kRulerBand;
    CUndoManager& undo = m_doc->GetUndoManager();
    const unsigned int steps = undo.GetUndoStackLength();
    view->OnLButtonDown(1, CPoint(x, 5));
    EXPECT_EQ(top.GetDraggedIdentifier(), CScoreContext::kRulerLeftIndent);
    view->OnMouseMove(1, CPoint(x + 40, 5));
    view->OnLButtonUp(1, CPoint(x + 40, 5));
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    ASSERT_EQ(undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), CScoreContext::kCaptionChangePosition);
    // The rulers were brought up to date: the marker stands where it was
    // dropped (within a pixel).
    ASSERT_NE(indentMarker(), nullptr);
    EXPECT_NEAR(indentMarker()->position, before + 40 * 100.0 / zoom, 100.0 / zoom + 1);
}

TEST_F(ScoreViewCommandsTest, TheHandPansByTheDragDistance)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    Palettes().Flags(kMask, CQuillatone4View::kModeHand);
    // (line step, drag from, drag to, scroll position after): the line step
    // plays no part.
    const struct { int unit; CPoint from; CPoint to; CPoint scroll; } cases[] = {
        {36, CPoint(300, 300), CPoint(200, 220), CPoint(100, 80)},
        {36, CPoint(300, 300), CPoint(290, 290), CPoint(10, 10)},
        {10, CPoint(300, 300), CPoint(155, 275), CPoint(145, 25)},
        {0, CPoint(300, 300), CPoint(233, 280), CPoint(67, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        view->SetScrollSizes(CSize(20000, 20000), CSize(c.unit, c.unit));
        view->OnHScroll2(5, 0);
        view->OnVScroll2(5, 0);
        view->OnLButtonDown(1, c.from);
        TakeStandInCalls();
        view->OnMouseMove(1, c.to);
        EXPECT_EQ(view->GetScrollPosition(), c.scroll);
        EXPECT_FALSE(Contains(TakeStandInCalls(), "CScoreContext::MouseMove(" + std::to_string(c.to.x - 20) + ", " +
                                                      std::to_string(c.to.y - 20) + ", 1)"));
        // The same point again does not scroll.
        view->OnHScroll2(5, 0);
        view->OnMouseMove(1, c.to);
        EXPECT_EQ(view->GetScrollPosition().x, 0);
        view->OnLButtonUp(1, c.to);
    }
}

TEST_F(ScoreViewCommandsTest, ARightClickInArrowModeOpensScorePropertiesWithoutCapture)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // (mode, active tool, menu shown)
    const struct { uint32_t mode; unsigned int tool; bool menu; } cases[] = {
        {CQuillatone4View::kModeArrow, 0, true},
        {CQuillatone4View::kModeArrow, 16404, true},
        {CQuillatone4View::kModeInsert, 0, true},
        {CQuillatone4View::kModeDelete, 0, true},
        {CQuillatone4View::kModeInsert, 16404, false},
        {CQuillatone4View::kModeDelete, 16404, false},
        {CQuillatone4View::kModeHand, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.tool));
        Palettes().Reset();
        if (c.tool != 0)
            Palettes().UpdateCommandsState(c.tool);
        Palettes().Flags(kMask, c.mode);
        std::vector<std::string> titles;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            if (request.kind == ModalRequest::Kind::PopupMenu) {
                const QVariantList items = request.detail.toList();
                titles.push_back(items.isEmpty() ? std::string()
                                                 : items.first().toMap().value("text").toString().toStdString());
            }
            return QVariant();
        });
        view->OnRButtonDown(2, CPoint(120, 120));
        EXPECT_EQ(titles, c.menu ? std::vector<std::string>{"Score Properties"} : std::vector<std::string>{});
        EXPECT_EQ(CWnd::GetCapture() == view, !c.menu);
        EXPECT_EQ(Contains(TakeStandInCalls(), "CScoreContext::RButtonClick(100, 100, 2)"), !c.menu);
        view->OnRButtonUp(2, CPoint(120, 120));
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

TEST_F(ScoreViewCommandsTest, TheViewTellsTheContextWhetherTheDocumentPlays)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(m_doc->GetMidi(), nullptr);
    CMidiState& state = *m_doc->GetMidi()->CreateState(false);
    Palettes().UpdateCommandsState(16403);
    Palettes().Flags(kMask, CQuillatone4View::kModeInsert);
    for (const bool playing : {false, true, false}) {
        SCOPED_TRACE(playing);
        state.SetPlaying(playing);
        EXPECT_EQ(view->IsDocumentPlaying(), playing);
        // The press reaches the context, which asks the view.
        view->OnLButtonDown(1, CPoint(120, 120));
        view->OnLButtonUp(1, CPoint(120, 120));
        EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::LButtonClick(100, 100, 1)"));
    }
    state.SetPlaying(false);
}

TEST_F(ScoreViewCommandsTest, ARightClickInZoomModeZoomsOutByTheSquareRootOfTwo)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->Zoom(200.0, nullptr, nullptr);
    const double before = view->GetZoom();
    Palettes().Flags(kMask, CQuillatone4View::kModeImageZoom);
    view->OnRButtonDown(2, CPoint(200, 200));
    view->OnRButtonUp(2, CPoint(200, 200));
    EXPECT_NEAR(view->GetZoom(), before * 0.7071067811865475, 1e-6);
    EXPECT_EQ(view->GetScoreContext()->m_nMouseMode, 0);
}

TEST_F(ScoreViewCommandsTest, TheContextScrollsBothPanesAndUsesTheViewsTimers)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CQuillatone4View* other = view->GetOtherPane();
    ASSERT_NE(other, view);
    for (CQuillatone4View* pane : {view, other}) {
        pane->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
        pane->OnHScroll2(5, 0);
        pane->OnVScroll2(5, 0);
    }
    view->ScrollContextTo(1, 144);
    view->ScrollContextTo(0, 72);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(72, 144));
    EXPECT_EQ(other->GetScrollPosition(), CPoint(72, 144));
    EXPECT_EQ(view->GetContextScrollLimit(1), view->GetScrollLimit2(1));
    // The context's timers are the window's.
    view->SetContextTimer(CScoreContext::kMeasureBandTimer, 50);
    EXPECT_EQ(view->GetTimerElapse(CScoreContext::kMeasureBandTimer), 50u);
    view->KillContextTimer(CScoreContext::kMeasureBandTimer);
    EXPECT_EQ(view->GetTimerElapse(CScoreContext::kMeasureBandTimer), 0u);
    // The application's score clipboard.
    EXPECT_EQ(view->GetScoreClipboard(), App()->GetClipboard());
}

TEST_F(ScoreViewCommandsTest, ABandDraggedBelowTheViewScrollsOnEveryTurnOfTheEventLoopUntilReleased)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    view->OnVScroll2(5, 0);
    Palettes().Flags(kMask, CQuillatone4View::kModeSelect);
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    ASSERT_GT(client.Height(), 100);
    const CPoint press(client.Width() / 2, client.Height() / 2);
    view->OnLButtonDown(1, press);
    ASSERT_EQ(view->GetScoreContext()->m_nMouseMode, CScoreContext::kMouseSelectBand);
    // The move itself scrolls nothing: the timer does, turn by turn.
    view->OnMouseMove(1, CPoint(press.x, client.bottom + 60));
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    int last = 0;
    for (int turn = 0; turn < 3; ++turn) {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_GT(view->GetScrollPosition().y, last) << "turn " << turn;
        last = view->GetScrollPosition().y;
    }
    view->OnLButtonUp(1, CPoint(press.x, client.bottom + 60));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(view->GetScrollPosition().y, last) << "the release stops the scrolling";
}

TEST_F(ScoreViewCommandsTest, AGestureThatLosesFitToPageShowsTheHiddenMagnifier)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScore* score = view->GetScore();
    // (fit before, fit after, magnifier shown before, shown after)
    const struct { int before; int after; bool shown; bool shownAfter; } cases[] = {
        {1, 0, false, true},
        {1, 1, false, false},
        {0, 0, false, false},
        {1, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + std::to_string(c.after));
        theZoomWnd->ShowWindow(c.shown ? SW_SHOW : SW_HIDE);
        score->SetScoreParamDirect(kScoreParamScanSynchronised, c.before);
        view->OnLButtonDown(1, CPoint(100, 100));
        score->SetScoreParamDirect(kScoreParamScanSynchronised, c.after);
        view->OnLButtonUp(1, CPoint(100, 100));
        EXPECT_EQ(theZoomWnd->IsWindowVisible(), c.shownAfter);
    }
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(ScoreViewCommandsTest, ShiftHeldSwitchesToEditShapeAndTheScorePictureUntilReleased)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    Palettes().UpdateCommandsState(16404);
    Palettes().Flags(kMask, CQuillatone4View::kModeInsert);
    const int depth = Palettes().GetStateDepth();
    view->OnKeyDown(16, 1, 0);
    EXPECT_EQ(Mode() & kMask, 0x8008u);
    EXPECT_EQ(Palettes().GetActiveCommand(), 0u);
    EXPECT_EQ(Palettes().GetStateDepth(), depth + 1);
    EXPECT_EQ(theZoomWnd->GetFlags() & 0x300u, CZoomWnd::kScorePicture);
    // Held down, the key repeats: nothing more is stored.
    view->OnKeyDown(16, 1, 0);
    EXPECT_EQ(Palettes().GetStateDepth(), depth + 1);
    view->OnKeyUp(16, 1, 0);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16404u);
    // The restored record stays in the recent list.
    EXPECT_EQ(Palettes().GetStateDepth(), depth + 1);
    EXPECT_EQ(theZoomWnd->GetFlags() & 0x300u, CZoomWnd::kImagePicture);

    // While a velocity or tempo curve is shown, Shift changes nothing.
    for (bool tempo : {false, true}) {
        view->GetScoreContext()->m_bVelocityShown = !tempo;
        view->GetScoreContext()->m_bTempoShown = tempo;
        view->OnKeyDown(16, 1, 0);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
        EXPECT_EQ(Palettes().GetStateDepth(), depth + 1);
        EXPECT_EQ(Palettes().GetActiveCommand(), 16404u);
    }
}

TEST_F(ScoreViewCommandsTest, ShiftInTheArrowModeWithNoToolEndsInTheArrowMode)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // The recent list holds records (the first run's have no mode); no tool.
    Palettes().GetStates().Clear();
    for (unsigned int tool : {16505u, 16504u, 16436u, 16528u}) {
        Palettes().UncheckAll(1);
        Palettes().UpdateCommandsState(tool);
        Palettes().Flags(kMask, 0);
        Palettes().StoreState();
    }
    const std::vector<unsigned char> before = Palettes().GetStates().ToBytes();
    view->OnKeyDown(27, 1, 0);
    ASSERT_EQ(Mode() & kMask, CQuillatone4View::kModeArrow);
    ASSERT_EQ(Palettes().GetActiveCommand(), 0u);
    view->OnKeyDown(16, 1, 0);
    EXPECT_EQ(Mode() & kMask, 0x8008u);
    view->OnKeyUp(16, 1, 0);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeArrow);
    EXPECT_EQ(Palettes().GetActiveCommand(), 0u);
    EXPECT_EQ(Palettes().GetStates().ToBytes(), before);
}

TEST_F(ScoreViewCommandsTest, EscapeEndsInArrowModeUnlessTheContextTakesIt)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        Palettes().UpdateCommandsState(16404);
        Palettes().Flags(kMask, CQuillatone4View::kModeInsert);
        if (taken)
            ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
        view->OnKeyDown(27, 1, 0);
        EXPECT_EQ(view->GetScoreContext()->GetActiveTextEditor(), nullptr);
        EXPECT_EQ(Mode() & kMask, taken ? CQuillatone4View::kModeInsert : CQuillatone4View::kModeArrow);
        EXPECT_EQ(Palettes().GetActiveCommand(), taken ? 16404u : 0u);
        EXPECT_EQ(Palettes().GetCommandState(16404) & CEMFPalettes::kChecked, taken ? CEMFPalettes::kChecked : 0);
        EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::ProcessKey(27, 0)"));
    }
}

TEST_F(ScoreViewCommandsTest, TheKeyTable)
{
    CQuillatone4View* view = Open(60);
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    ASSERT_GE(context->GetNumberOfPagesInPart(), 3);
    view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    // Page Down and Page Up step pages.
    view->OnKeyDown(34, 1, 0);
    EXPECT_EQ(context->GetCurrentPageIndex(), 1);
    view->OnKeyDown(34, 1, 0);
    view->OnKeyDown(33, 1, 0);
    EXPECT_EQ(context->GetCurrentPageIndex(), 1);
    // End and Home scroll to the bottom and the top; Down and Up a line.
    view->OnVScroll2(5, 360);
    const int top = view->GetScrollPosition().y;
    view->OnVScroll(1, 0, view->GetScrollBarCtrl(1));
    const int line = view->GetScrollPosition().y - top;
    ASSERT_GT(line, 0);
    view->OnVScroll2(5, 360);
    view->OnKeyDown(40, 1, 0);
    EXPECT_EQ(view->GetScrollPosition().y, top + line);
    view->OnKeyDown(38, 1, 0);
    EXPECT_EQ(view->GetScrollPosition().y, top);
    view->OnKeyDown(36, 1, 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    view->OnKeyDown(35, 1, 0);
    EXPECT_GT(view->GetScrollPosition().y, top + line);
    // A selection rectangle goes with any key; the selection too, but for
    // the control key.
    for (unsigned int key : {17u, 65u}) {
        context->SetSelectionRect(std::make_unique<CSelectionRect>());
        view->OnKeyDown(key, 1, 0);
        EXPECT_FALSE(context->HasSelectionRect()) << key;
    }
    // Characters go to the context.
    view->OnChar('a', 1, 0);
    EXPECT_TRUE(Contains(TakeStandInCalls(), "CScoreContext::ProcessChar(97, 0)"));
}

TEST_F(ScoreViewCommandsTest, LeftAndRightJumpMeasuresWhilePlayingAndScrollLaterWhenStopped)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(m_doc->GetMidi(), nullptr);
    CMidiState& state = *m_doc->GetMidi()->CreateState(false);
    view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    view->OnHScroll2(5, 144);
    view->OnHScroll(1, 0, view->GetScrollBarCtrl(0));
    const int line = view->GetScrollPosition().x - 144;
    ASSERT_GT(line, 0);
    // (playing, recording, key, direction of the jump, lines scrolled after the tasks)
    const struct { bool playing; bool recording; unsigned int key; int jump; int lines; } cases[] = {
        {true, false, 39, 1, 0},
        {true, false, 37, -1, 0},
        {false, false, 39, 0, 1},
        {false, false, 37, 0, -1},
        {true, true, 39, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        state.SetPlaying(c.playing);
        state.SetRecording(c.recording);
        view->OnHScroll2(5, 144);
        const std::int64_t before = state.GetCurrentPlayTime();
        view->OnKeyDown(c.key, 1, 0);
        // The scroll waits until the key has been handled.
        EXPECT_EQ(view->GetScrollPosition().x, 144);
        const std::int64_t after = state.GetCurrentPlayTime();
        EXPECT_EQ((after > before) - (after < before), c.jump) << before << " to " << after;
        QCoreApplication::processEvents();
        EXPECT_EQ(view->GetScrollPosition().x, 144 + c.lines * line);
    }
    state.SetPlaying(false);
    state.SetRecording(false);
}

TEST_F(ScoreViewCommandsTest, ALineScrollPostedByAClosedViewDoesNothing)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnKeyDown(39, 1, 0);
    // The document closes before the posted scroll runs; the view of the
    // score opened next is not the one it scrolls.
    App()->CloseAllDocuments(1);
    m_doc = nullptr;
    CQuillatone4View* next = Open();
    ASSERT_NE(next, nullptr);
    next->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    next->OnHScroll2(5, 144);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(next->GetScrollPosition().x, 144);
    EXPECT_EQ(GetCommandTarget(QNQtAction::ActiveView), next);
}

TEST_F(ScoreViewCommandsTest, TheBeamKeyStepsRightMiddleLeftOnlyForBeamableNotes)
{
    ASSERT_NE(Open(), nullptr);
    auto checkedBeam = [] {
        for (unsigned int id : {16410u, 16411u, 16412u})
            if (Palettes().GetCommandState(id) & CEMFPalettes::kChecked)
                return id;
        return 0u;
    };
    Palettes().UpdateCommandsState(16404);
    for (unsigned int expected : {16410u, 16411u, 16412u, 16410u}) {
        Run(32850);
        EXPECT_EQ(checkedBeam(), expected);
        EXPECT_EQ(Palettes().GetActiveCommand(), 16404u) << "the note value stays";
    }
    // A checked but disabled right beam counts as unchecked: the right
    // beam is chosen again, not the middle one, and the selection step
    // toggles its check off.
    Palettes().SetCommandState(16410, CEMFPalettes::kChecked);
    Run(32850);
    EXPECT_EQ(checkedBeam(), 0u);
    Run(32850);
    EXPECT_EQ(checkedBeam(), 16410u);

    Palettes().Reset();
    Palettes().UpdateCommandsState(16403);  // a quarter note
    Run(32850);
    EXPECT_EQ(checkedBeam(), 0u);
}

TEST_F(ScoreViewCommandsTest, TheDotAndTieKeysChooseTheirToolThenSwapInsertAndDelete)
{
    ASSERT_NE(Open(), nullptr);
    for (unsigned int key : {32848u, 32849u}) {
        const unsigned int tool = key == 32848 ? 16432 : 16415;
        SCOPED_TRACE(key);
        Palettes().Reset();
        Palettes().Flags(kMask, CQuillatone4View::kModeArrow);
        Run(key);
        EXPECT_EQ(Palettes().GetActiveCommand(), tool);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
        Run(key);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeDelete);
        Run(key);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
        Palettes().Flags(kMask, CQuillatone4View::kModeHand);
        Run(key);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
    }
}

TEST_F(ScoreViewCommandsTest, TheClusterKeyTogglesTheClusterAndReturnsToTheNote)
{
    ASSERT_NE(Open(), nullptr);
    Palettes().UpdateCommandsState(16405);
    Run(32879);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16409u);
    Run(32879);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16405u);
}

TEST_F(ScoreViewCommandsTest, TheZoomToolKeepsAndRestoresTheMode)
{
    ASSERT_NE(Open(), nullptr);
    // A tool chosen gives a record to keep the mode in.
    Palettes().UpdateCommandsState(16404);
    Palettes().StoreState();
    Palettes().Flags(kMask, CQuillatone4View::kModeSelect);
    Run(375);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeImageZoom);
    EXPECT_TRUE(Checked(375));
    Run(375);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeSelect);
    EXPECT_FALSE(Checked(375));
}

TEST_F(ScoreViewCommandsTest, LyricsShowAndHideByTheDocumentSetting)
{
    ASSERT_NE(Open(), nullptr);
    Run(63544);
    EXPECT_EQ(m_doc->GetPropertyValue_int(CQuillatone4View::kLyricAppearanceSetting), 1);
    EXPECT_TRUE(Checked(63544));
    EXPECT_FALSE(Checked(63543));
    EXPECT_FALSE(Enabled(16530)) << "the lyric tool while lyrics are hidden";
    Run(63543);
    EXPECT_EQ(m_doc->GetPropertyValue_int(CQuillatone4View::kLyricAppearanceSetting), 0);
    EXPECT_TRUE(Checked(63543));
    EXPECT_TRUE(Enabled(16530));
}

// ---------------------------------------------------------------------------
// Edit modes, tools and clipboard

TEST_F(ScoreViewCommandsTest, ModeCommandsSetOneModeAndTheRadioStatesFollow)
{
    ASSERT_NE(Open(), nullptr);
    // (command, mode bit); the radio commands of the modes.
    // (command, mode bit, cursor identifier without a tool while hidden
    // symbols show; 0 the arrow)
    const struct { unsigned int id; uint32_t bit; unsigned int cursor; } modes[] = {
        {32834, 0x10, 20607}, {32845, 0x10, 20607}, {32836, 0x40, 20602}, {33186, 0x100000, 0},
        {33207, 0x200000, 342},
    };
    const unsigned int radios[] = {32834, 32836, 33186, 33207, 32957, 32855};
    const uint32_t radioBits[] = {0x10, 0x40, 0x100000, 0x200000, 0x8000, 0x100};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.id);
        Palettes().Flags(0, CQuillatone4View::kModeHidden | CQuillatone4View::kModeAutoBeaming);
        // A cursor identifier that no mode gives: the command reloads it.
        Palettes().LoadEMFCursor(16577, false, false, false);
        Run(m.id);
        EXPECT_EQ(Mode() & kMask, m.bit);
        EXPECT_EQ(Mode() & (CQuillatone4View::kModeHidden | CQuillatone4View::kModeAutoBeaming),
                  CQuillatone4View::kModeHidden | CQuillatone4View::kModeAutoBeaming)
            << "bits outside the mode mask stay";
        EXPECT_EQ(Palettes().GetCursorId(), m.cursor);
        for (size_t i = 0; i < std::size(radios); ++i)
            EXPECT_EQ(Checked(radios[i]), radioBits[i] == m.bit) << radios[i];
    }
}

TEST_F(ScoreViewCommandsTest, NudgeAndSelectPressedTwiceReturnToTheModeBefore)
{
    ASSERT_NE(Open(), nullptr);
    for (unsigned int id : {32957u, 32855u}) {
        const uint32_t bit = id == 32957 ? CQuillatone4View::kModeEditShape : CQuillatone4View::kModeSelect;
        SCOPED_TRACE(id);
        // A palette tool chosen saves a state to keep the mode in.
        Run(16404);
        Run(33207);
        Run(id);
        EXPECT_EQ(Mode() & kMask, bit);
        EXPECT_TRUE(Checked(id));
        Run(id);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeHand);
        // The mode kept was this one: insert.
        Palettes().Flags(kMask, bit);
        Palettes().StoreMode();
        Run(id);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
    }
}

TEST_F(ScoreViewCommandsTest, APaletteToolCommitsTheTextFirstAndLeavesInsertMode)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    m_frame->GetTabBar()->SetCurrentTab(CBlueTabBar::kTools);
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        if (editing)
            ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
        Palettes().Flags(kMask, CQuillatone4View::kModeArrow);
        Palettes().UncheckAll(1);
        Run(16456);
        const std::vector<std::string> calls = TakeStandInCalls();
        EXPECT_EQ(Contains(calls, "CScoreContext::FinishTextEditing"), editing);
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeInsert);
        EXPECT_EQ(Palettes().GetActiveCommand(), 16456u);
        // The tool's record goes first in the recent list, once.
        EXPECT_EQ(Palettes().GetStateDepth(), 1);
        EXPECT_EQ(Palettes().GetStates().GetList().front(),
                  (EMF_LAST_STATE{CQuillatone4View::kModeInsert, 16456, 0, 0, 0}));
        EXPECT_EQ(m_frame->GetTabBar()->GetCurrentTab(), CBlueTabBar::kNoteEditor);
        EXPECT_TRUE(Checked(16456));
        EXPECT_EQ(view->GetScoreContext()->GetActiveTextEditor(), nullptr);
    }
}

TEST_F(ScoreViewCommandsTest, PaletteStatesAndTheProgramChangeShowTheStateBytes)
{
    ASSERT_NE(Open(), nullptr);
    // (state byte of 16576, checked, enabled)
    const struct { uint8_t state; bool checked; bool enabled; } cases[] = {
        {0x60, true, true}, {0x40, false, true}, {0x20, false, false}, {0x00, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Palettes().SetCommandState(16576, c.state);
        for (unsigned int id : {16576u, 22464u}) {
            EXPECT_EQ(Checked(id), c.checked) << id;
            EXPECT_EQ(Enabled(id), c.enabled) << id;
        }
    }
    Palettes().SetCommandState(16576, CEMFPalettes::InitialCommandStates()[16576 - 16400]);
    Run(22464);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16576u);
}

TEST_F(ScoreViewCommandsTest, TheHiddenSymbolsHintShowsUntilItsBoxIsTicked)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    App()->SetPropertyValue_bool(CQuillatone4View::kHiddenHintSetting, true);
    // (tick the box, hint shown, setting after); every other press turns
    // the mode off, which never shows it.
    const struct { bool tick; bool shown; bool after; } presses[] = {
        {false, true, true}, {false, false, true}, {true, true, false},
        {false, false, false}, {false, false, false}, {false, false, false}};
    for (size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE(i);
        const auto& p = presses[i];
        test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) {
            EXPECT_EQ(request.caption.toStdString(), CQuillatone4App::kApplicationName);
            EXPECT_EQ(request.detail.toList().value(0).toString().toStdString(),
                      "Do not display this dialog box in the future");
            return QVariant(QVariantList{IDOK, p.tick});
        });
        Run(33159);
        EXPECT_EQ((Mode() & CQuillatone4View::kModeHidden) != 0, i % 2 == 0);
        EXPECT_EQ(answers.calls.size(), p.shown ? 1u : 0u);
        if (p.shown) {
            EXPECT_EQ(answers.calls[0].rfind("box:HINTS\n\n1. All ENF objects entered in this mode become hidden.", 0),
                      0u);
        }
        EXPECT_EQ(App()->GetPropertyValue_bool(CQuillatone4View::kHiddenHintSetting), p.after);
        EXPECT_EQ(Checked(33159), i % 2 == 0);
    }
    App()->SetPropertyValue_bool(CQuillatone4View::kHiddenHintSetting, true);
}

TEST_F(ScoreViewCommandsTest, QuickDeleteTakesEveryKindThenGivesTheToolBack)
{
    ASSERT_NE(Open(), nullptr);
    Run(16404);
    Run(32878);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeDelete);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16404u) << "delete mode first";
    Run(32878);
    EXPECT_EQ(Palettes().GetActiveCommand(), 0u) << "every kind of symbol";
    Run(32878);
    EXPECT_EQ(Palettes().GetActiveCommand(), 16404u);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeDelete);
}

TEST_F(ScoreViewCommandsTest, AutoBeamingAndSpacingOnlyFlipTheirBits)
{
    ASSERT_NE(Open(), nullptr);
    Palettes().Flags(kMask, CQuillatone4View::kModeSelect);
    for (unsigned int id : {63506u, 63505u}) {
        const uint32_t bit = id == 63506 ? CQuillatone4View::kModeAutoBeaming : CQuillatone4View::kModeAutoSpacing;
        TakeStandInCalls();
        Run(id);
        EXPECT_EQ(Mode() & bit, bit);
        EXPECT_TRUE(Checked(id));
        Run(id);
        EXPECT_EQ(Mode() & bit, 0u);
        EXPECT_FALSE(Checked(id));
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeSelect);
        EXPECT_FALSE(Contains(TakeStandInCalls(), "CEMFPalettes::RedrawCursor(false, false, false)"));
    }
}

TEST_F(ScoreViewCommandsTest, TheVoiceToolIsEnabledOnlyWhileVoicesAreColouredByVoice)
{
    ASSERT_NE(Open(), nullptr);
    const unsigned int kept = App()->GetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting);
    for (unsigned int colouring : {0u, 1u, 2u, 5u}) {
        App()->SetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting, colouring);
        EXPECT_EQ(Enabled(32839), (colouring & 3) == 1) << colouring;
    }
    // The tool: the voice-number mode, then the Set Voice menu.
    std::vector<std::string> menus;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        if (request.kind == ModalRequest::Kind::PopupMenu)
            menus.push_back(request.detail.toString().toStdString());
        return QVariant();
    });
    Run(32839);
    EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeVoiceNumber);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_TRUE(Checked(32839));
    App()->SetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting, kept);
}

TEST_F(ScoreViewCommandsTest, PasteGoesIntoTheTextOrChoosesThePasteTool)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    for (unsigned int id : {57637u, 57639u}) {
        const uint32_t tool = id == 57637 ? CQuillatone4View::kModePaste : CQuillatone4View::kModePasteReplace;
        SCOPED_TRACE(id);
        // With a text being edited: the text gets it, the tool stays.
        Palettes().Flags(kMask, CQuillatone4View::kModeArrow);
        ASSERT_TRUE(OpenTextEditor(context));
        QGuiApplication::clipboard()->setText(QStringLiteral("x\u00e9"));
        App()->GetClipboard()->SetShowDialog(false);
        Run(id);
        EXPECT_EQ(std::string(context->GetActiveTextEditor()->GetText().GetLine(0).GetString()), "x\xc3\xa9");
        EXPECT_EQ(Mode() & kMask, CQuillatone4View::kModeArrow);
        EXPECT_FALSE(App()->GetClipboard()->GetShowDialog());
        // The pasted text is given up: an empty text inserts nothing.
        context->GetActiveTextEditor()->SetText(CTextData());
        context->FinishTextEditing(false);
        // Otherwise the paste tool, twice the same.
        for (int press = 0; press < 2; ++press) {
            Run(id);
            EXPECT_EQ(Mode() & kMask, tool);
            EXPECT_TRUE(App()->GetClipboard()->GetShowDialog());
            EXPECT_EQ(context->GetActiveTextEditor(), nullptr);
        }
    }
}

TEST_F(ScoreViewCommandsTest, EraseDeletesTheSelectionUnlessTheContextTakesTheDeleteKey)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // The selected note goes unless a text editor takes the key.
    CStemChunk* stem = FirstStem(view);
    ASSERT_NE(stem, nullptr);
    for (bool taken : {true, false}) {
        if (taken)
            ASSERT_TRUE(OpenTextEditor(view->GetScoreContext()));
        else
            view->GetScoreContext()->FinishTextEditing(false);
        stem->Select();
        const unsigned int steps = m_doc->GetUndoManager().GetUndoStackLength();
        Run(57632);
        const std::vector<std::string> calls = TakeStandInCalls();
        EXPECT_TRUE(Contains(calls, "CScoreContext::ProcessKey(46, 0)"));
        EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), steps + (taken ? 0u : 1u));
        EXPECT_EQ(FirstStem(view) == nullptr, !taken);
    }
}

TEST_F(ScoreViewCommandsTest, SelectAllCopyAndCutCallTheContext)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    Run(57642);
    // Every symbol of the part, with the whole page as the picture to copy.
    CScoreContext* context = view->GetScoreContext();
    ASSERT_NE(context->GetSelection(), nullptr);
    EXPECT_FALSE(context->GetSelection()->GetChunkList().empty());
    EXPECT_EQ(context->GetSelection()->GetBitmapRect(),
              context->GetPagesDC().GetPageWithoutShadowRect(context->GetCurrentPageIndex()));
    CClipboard* clipboard = App()->GetClipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->Kill();
    const unsigned int steps = m_doc->GetUndoManager().GetUndoStackLength();
    // Copy fills the application's score clipboard and changes nothing.
    Run(57634);
    EXPECT_FALSE(clipboard->IsEmpty());
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), steps);
    // Cut copies and deletes as one step.
    clipboard->Kill();
    Run(57642);
    Run(57635);
    EXPECT_FALSE(clipboard->IsEmpty());
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), steps + 1);
    EXPECT_EQ(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID(), 44043u);
    // The application's clipboard is shared by every test.
    clipboard->Kill();
}

TEST_F(ScoreViewCommandsTest, UndoAndRedoThroughTheRegistryRestoreTheWholeScore)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScore* score = m_doc->GetScore();
    CScoreOperator& op = m_doc->GetScoreOperator();
    EXPECT_FALSE(Enabled(57643));
    EXPECT_FALSE(Enabled(57644));
    score->RearrangePages(nullptr);
    const std::vector<char> before = test::SaveBytes(*score);
    op.BeginOperation(44001);
    score->GetPart(0)->GetSystemManager()->InsertNewSystem(&op, 1, false);
    op.FinishOperation();
    score->RearrangePages(nullptr);
    const std::vector<char> after = test::SaveBytes(*score);
    ASSERT_NE(after, before);
    EXPECT_TRUE(Enabled(57643));
    EXPECT_TRUE(Enabled(34110));
    Run(57643);
    const std::vector<char> undone = test::SaveBytes(*score);
    EXPECT_TRUE(undone == before) << test::FirstDifference(undone, before);
    EXPECT_FALSE(Enabled(57643));
    EXPECT_TRUE(Enabled(57644));
    EXPECT_TRUE(Enabled(34111));
    Run(57644);
    const std::vector<char> redone = test::SaveBytes(*score);
    EXPECT_TRUE(redone == after) << test::FirstDifference(redone, after);
    // The lists open under the main window's buttons.
    CDialogUndoRedo* dropDown = m_frame->GetUndoRedoDropDown();
    ASSERT_NE(dropDown, nullptr);
    for (unsigned int list : {34110u, 34111u}) {
        Run(list);
        EXPECT_EQ(dropDown->m_nID, list == 34110u ? 57643u : 57644u);
        EXPECT_TRUE(dropDown->GetSafeHwnd()->isVisible()) << list;
        dropDown->ShowWindow(SW_HIDE);
    }
}

// ---------------------------------------------------------------------------
// The magnifier

TEST_F(ScoreViewCommandsTest, MagnifierCommandsAreDisabledWithoutTheMagnifier)
{
    ASSERT_NE(Open(), nullptr);
    for (unsigned int id : {285u, 286u, 287u, 288u, 64776u, 64777u})
        EXPECT_TRUE(Enabled(id)) << id;
    CZoomWnd* magnifier = theZoomWnd;
    theZoomWnd = nullptr;
    for (unsigned int id : {285u, 286u, 287u, 288u, 64776u, 64777u}) {
        EXPECT_FALSE(Enabled(id)) << id;
        Run(id);
    }
    theZoomWnd = magnifier;
    EXPECT_FALSE(theZoomWnd->IsWindowVisible());
}

TEST_F(ScoreViewCommandsTest, AZoomChosenWhileTheMagnifierIsHiddenShowsIt)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    // (visible before, command, zoom after, visible after)
    const struct { bool shown; unsigned int id; int zoom; bool shownAfter; } cases[] = {
        {false, 286, 50, true}, {true, 285, 100, true}, {true, 287, 25, true},
        {true, 288, 25, false}, {false, 288, 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        theZoomWnd->ShowWindow(c.shown ? SW_SHOW : SW_HIDE);
        Run(c.id);
        EXPECT_EQ(theZoomWnd->GetZoom(), c.zoom);
        EXPECT_EQ(theZoomWnd->IsWindowVisible(), c.shownAfter);
        EXPECT_EQ(Checked(288), c.shownAfter);
        for (unsigned int zoom : {285u, 286u, 287u})
            EXPECT_EQ(Checked(zoom), (zoom == 285 && c.zoom == 100) || (zoom == 286 && c.zoom == 50) ||
                                         (zoom == 287 && c.zoom == 25));
    }
}

TEST_F(ScoreViewCommandsTest, ShowingTheMagnifierClosesTheTopPaneAndHidingItReopensItAtHalfHeight)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CEMFSplitter* splitter = view->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    QNQtSplitter* qt = splitter->GetSplitter();
    for (int i = 0; i < qt->count(); ++i)
        qt->widget(i)->setMinimumSize(1, 1);
    qt->setHandleWidth(0);
    qt->setGeometry(0, 0, 400, 600);
    splitter->ShowNormalizet2Views();
    Run(288);
    EXPECT_TRUE(theZoomWnd->IsWindowVisible());
    EXPECT_FLOAT_EQ(splitter->GetSplitPos(), 0.0f);
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    ASSERT_GT(client.Height(), 0);
    Run(288);
    EXPECT_FALSE(theZoomWnd->IsWindowVisible());
    // Split at half the score pane's height.
    EXPECT_NEAR(splitter->GetSplitPos(), static_cast<float>(client.Height() / 2) / 600.0f, 1.0f / 600.0f)
        << "the top pane is open again";
}

TEST_F(ScoreViewCommandsTest, TheMagnifierFollowsTheMouseOnlyWhenAskedAndEmptiesOverNoImage)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    theZoomWnd->ShowWindow(SW_SHOW);
    // Not following: nothing moves.
    theZoomWnd->SetFlags(CZoomWnd::kImagePicture | 4);
    const CPoint marker(1, 2);
    ASSERT_TRUE(theZoomWnd->Update(&marker, 9, false));
    theZoomWnd->AssignImage("no-such-scan.tif", 1);
    TakeStandInCalls();
    view->OnMouseMove(0, CPoint(120, 120));
    std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_FALSE(Contains(calls, "CScoreContext::GetPosForZoomWnd(100, 100)"));
    EXPECT_EQ(theZoomWnd->GetPosition(), marker);
    EXPECT_EQ(theZoomWnd->GetValue(), 9);
    EXPECT_EQ(theZoomWnd->GetImagePath(), "no-such-scan.tif");

    // Following the image picture: over no image the magnifier empties;
    // over an image it moves there, and once more when the image changed.
    theZoomWnd->SetFlags(CZoomWnd::kDefaultFlags);
    // The measures' recognition areas say where the notation lies on which
    // scanned page: (image, area's left edge); image -1 is no area.
    const struct { int index; int left; bool changed; } cases[] = {
        {-1, 0, false},
        {0, 400, true},
        {0, 460, false},
        {1, 100, true},
    };
    CSystemManager* manager = view->GetScore()->GetPart(0)->GetSystemManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        for (unsigned long system = 0; system < manager->GetNumOfSystems(); ++system)
            for (int staff = 0; staff < manager->GetNumOfStaffs(); ++staff)
                if (CMeasure* measure = manager->GetSystemRef(system)->GetMeasure(staff))
                    measure->SetRecogRectDirect(CRecogRect(c.index, CRect(c.left, 300, c.left + 900, 420)));
        view->OnMouseMove(0, CPoint(120, 120));
        int image = -2;
        const CPoint at = context->GetPosForZoomWnd(CPoint(100, 100), image);
        ASSERT_EQ(image, c.index);
        // Over no image the magnifier forgets its image; over one it is
        // pointed there (value 1), and repainted plainly (value 0) when
        // the image changed.
        if (c.index < 0)
            EXPECT_EQ(theZoomWnd->GetImagePath(), "");
        else
            EXPECT_EQ(theZoomWnd->GetValue(), c.changed ? 0 : 1);
        EXPECT_EQ(view->GetZoomImageIndex(), c.index);
        if (c.index >= 0) {
            EXPECT_EQ(theZoomWnd->GetPosition(), at);
            EXPECT_GE(at.x, c.left);
            EXPECT_LE(at.x, c.left + 900);
        }
    }
    // The score picture points at the page-area position itself.
    theZoomWnd->SetFlags(CZoomWnd::kFollowMouse | CZoomWnd::kScorePicture | 1);
    view->OnMouseMove(0, CPoint(120, 130));
    EXPECT_EQ(theZoomWnd->GetPosition(), CPoint(100, 110));
    EXPECT_EQ(view->GetZoomImageIndex(), 0);
    EXPECT_TRUE(Checked(64777));
    EXPECT_FALSE(Checked(64776));
    Run(64776);
    EXPECT_EQ(theZoomWnd->GetFlags() & 0x300u, CZoomWnd::kImagePicture);
}

TEST(ScoreViewMagnifier, TheScorePictureZoomAndOriginAndTheirZeroDivisors)
{
    double zoom = 0.0;
    // Bitmap 500 pixels wide for a scan of 2000 pixels at scale 0.5.
    ASSERT_TRUE(CQuillatone4View::MagnifierScoreZoom(500, 0.5, 2000, zoom));
    EXPECT_DOUBLE_EQ(zoom, 50.0);
    EXPECT_FALSE(CQuillatone4View::MagnifierScoreZoom(500, 0.0, 2000, zoom));
    EXPECT_FALSE(CQuillatone4View::MagnifierScoreZoom(500, 0.5, 0, zoom));
    // p (300, 200), factor 100, score zoom 50, effective zoom 100: ratio
    // 50, origin (15000 - 120, 10000 - 90).
    CPoint origin(0, 0);
    ASSERT_TRUE(CQuillatone4View::MagnifierScoreOrigin(CPoint(300, 200), 100.0, 50.0, 100.0, CSize(240, 180), origin));
    EXPECT_EQ(origin, CPoint(14880, 9910));
    // Truncated: 7 x 100 x 0.3 / 2 = 105, 5 x 15 = 75 less (1, 2).
    ASSERT_TRUE(CQuillatone4View::MagnifierScoreOrigin(CPoint(7, 5), 100.0, 0.3, 2.0, CSize(3, 5), origin));
    EXPECT_EQ(origin, CPoint(104, 73));
    EXPECT_FALSE(CQuillatone4View::MagnifierScoreOrigin(CPoint(7, 5), 100.0, 50.0, 0.0, CSize(3, 5), origin));
}

TEST_F(ScoreViewCommandsTest, TheMagnifierPaintIsDeclinedDuringADragAndOtherwiseShowsItsBackground)
{
    CQuillatone4View* view = Open();
    ASSERT_NE(view, nullptr);
    test::RecordingCDC dc;
    const auto address = reinterpret_cast<unsigned long long>(&dc);
    EXPECT_FALSE(view->OnZoomWindowPaint(address, 0)) << "hidden";
    theZoomWnd->ShowWindow(SW_SHOW);
    EXPECT_FALSE(view->OnZoomWindowPaint(0, 0)) << "no drawing context";
    view->OnLButtonDown(1, CPoint(100, 100));
    EXPECT_FALSE(view->OnZoomWindowPaint(address, 0)) << "during a drag";
    view->OnLButtonUp(1, CPoint(100, 100));
    EXPECT_TRUE(view->OnZoomWindowPaint(address, 0));
    EXPECT_FALSE(dc.Only("rect").empty());
}

// A recording drawing context that records its viewport origin too.
class ViewportRecordingDC : public test::RecordingCDC
{
public:
    CPoint SetViewportOrg(int x, int y) override
    {
        calls.push_back("viewport " + std::to_string(x) + " " + std::to_string(y));
        return test::RecordingCDC::SetViewportOrg(x, y);
    }
};

TEST_F(ScoreViewCommandsTest, TheScorePictureDrawsTheScoreAtTheScaleOfTheScanAroundThePoint)
{
    // The scan of the first page: 1200 x 1600 pixels at 300 dpi, so a pixel
    // is 9144 / 300 = 30.48 layout units.
    const QString image = m_dir.filePath("scan.png");
    QImage scan(1200, 1600, QImage::Format_Mono);
    scan.fill(1);
    scan.setDotsPerMeterX(11811);
    scan.setDotsPerMeterY(11811);
    ASSERT_TRUE(scan.save(image));
    CQuillatone4View* view = Open(12, test::Utf8(image));
    ASSERT_NE(view, nullptr);
    const double viewZoom = view->GetZoom();
    ASSERT_GT(viewZoom, 0.0);
    theZoomWnd->ShowWindow(SW_SHOW);
    CEMFPalettes& palettes = Palettes();
    palettes.Flags(0, CQuillatone4View::kModeEditShape);
    const uint32_t mode = palettes.GetModeWord();
    const int depth = palettes.GetStateDepth();
    // The score zoom is the bitmap's width over the image's at the scale:
    // z / 30.48 percent; the origin is the point at that zoom over the
    // view's zoom value (the calibration cancels out), less half the
    // window.
    const struct
    {
        unsigned int zoomBits;
        double scoreZoom;
    } cases[] = {{1, 100.0 / 30.48}, {2, 50.0 / 30.48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoomBits);
        theZoomWnd->SetFlags(CZoomWnd::kScorePicture | CZoomWnd::kFollowMouse | c.zoomBits);
        view->SetupZoomWnd(CPoint(3000, 2000));
        ASSERT_EQ(view->GetZoomImageIndex(), 0);
        ASSERT_EQ(theZoomWnd->GetPosition(), CPoint(3000, 2000));
        const CSize client = theZoomWnd->GetClientSize();
        ASSERT_GT(client.cx, 0);
        ASSERT_GT(client.cy, 0);
        ViewportRecordingDC dc;
        ASSERT_TRUE(view->OnZoomWindowPaint(reinterpret_cast<unsigned long long>(&dc), 0));
        EXPECT_EQ(theZoomWnd->GetImageSize(), CSize(1200, 1600));
        EXPECT_NEAR(theZoomWnd->GetImageResolution(), 300.0, 0.01);
        // Grey behind the picture, then the viewport at minus the origin.
        ASSERT_GE(dc.calls.size(), 4u);
        EXPECT_EQ(dc.calls[0], "brush 0xCCCCCC");
        EXPECT_EQ(dc.calls[1], "pen 0xCCCCCC 1 0");
        EXPECT_EQ(dc.calls[2], "rect 0 0 " + std::to_string(client.cx) + " " + std::to_string(client.cy));
        const auto viewport = std::find_if(dc.calls.begin(), dc.calls.end(), [](const std::string& call) {
            return call.rfind("viewport ", 0) == 0;
        });
        ASSERT_NE(viewport, dc.calls.end());
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(viewport->c_str(), "viewport %d %d", &x, &y), 2);
        EXPECT_NEAR(-x, 3000 * c.scoreZoom / viewZoom - client.cx / 2, 1.0);
        EXPECT_NEAR(-y, 2000 * c.scoreZoom / viewZoom - client.cy / 2, 1.0);
        EXPECT_TRUE(dc.Only("brush 0xC0FFFF").empty()) << "no pale background";
        // The view's zoom and the palette state come back.
        EXPECT_DOUBLE_EQ(view->GetScoreContext()->GetZoom(), view->GetZoom());
        EXPECT_EQ(palettes.GetModeWord(), mode);
        EXPECT_EQ(palettes.GetStateDepth(), depth);
    }
    // The image picture of the same image: the scan at the zoom on the pale
    // background, the image point at the window's centre.
    theZoomWnd->SetFlags(CZoomWnd::kImagePicture | 2);
    ViewportRecordingDC dc;
    ASSERT_TRUE(view->OnZoomWindowPaint(reinterpret_cast<unsigned long long>(&dc), 0));
    EXPECT_TRUE(dc.Only("viewport").empty());
    EXPECT_EQ(dc.Only("brush"), std::vector<std::string>({"brush 0xC0FFFF", "brush none"}));
    const CSize client = theZoomWnd->GetClientSize();
    const int left = client.cx / 2 - 1500;
    const int top = client.cy / 2 - 1000;
    EXPECT_EQ(dc.Only("bitmap"), std::vector<std::string>({"bitmap " + std::to_string(left) + " " + std::to_string(top) +
                                                           " " + std::to_string(left + 600) + " " +
                                                           std::to_string(top + 800) + " 0 0 0 0"}));
    palettes.Flags(CQuillatone4View::kModeEditShape, 0);
}

TEST_F(ScoreViewCommandsTest, ControlUpAndDownChangeThePitchThroughTheKeyEntry)
{
    CQuillatone4View* view = Open(60);
    ASSERT_NE(view, nullptr);
    view->SetScrollSizes(CSize(20000, 20000), CSize(36, 36));
    view->OnVScroll2(5, 360);
    const int top = view->GetScrollPosition().y;
    // One line down, measured through the same key road as the cases.
    {
        CScopedKeyModifiers held(Qt::NoModifier);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(view->GetSafeHwnd(), &press);
    }
    const int line = view->GetScrollPosition().y - top;
    ASSERT_GT(line, 0);
    // (key, Control held, pitch steps of the selected note, lines scrolled)
    const struct
    {
        int key;
        bool control;
        int steps;
        int lines;
    } cases[] = {
        {Qt::Key_Up, true, 1, 0},
        {Qt::Key_Down, true, -1, 0},
        {Qt::Key_Down, false, 0, 1},
        {Qt::Key_Up, false, 0, -1},
    };
    CStemChunk* stem = FirstStem(view);
    ASSERT_NE(stem, nullptr);
    stem->Select();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.control ? " with Control" : ""));
        view->OnVScroll2(5, 360);
        const int start = view->GetScrollPosition().y;
        // The line the view scrolls by now (a refresh of the view sets its
        // own).
        const int step = view->GetLineSize().cy;
        TakeStandInCalls();
        const int pitch = FirstNotePitch(view);
        {
            // The offscreen platform keeps no key state: Control is held
            // for the key state the view reads.
            CScopedKeyModifiers held(c.control ? Qt::ControlModifier : Qt::NoModifier);
            QKeyEvent press(QEvent::KeyPress, c.key, c.control ? Qt::ControlModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(view->GetSafeHwnd(), &press);
        }
        // The selected note moves a step with Control, and only then.
        EXPECT_EQ(FirstNotePitch(view), pitch + c.steps);
        EXPECT_EQ(view->GetScrollPosition().y, start + c.lines * step);
    }
}

// ---------------------------------------------------------------------------
// Prompts at first display

class ScoreViewPromptsTest : public ScoreViewCommandsTest
{
protected:
    // Opens a recognized score in a shown window; the three recognition
    // settings as given.
    CQuillatone4View* OpenRecognized(bool report, bool unify, bool saveAs)
    {
        App()->SetPropertyValue_bool(CQuillatone4View::kShowSummarySetting, report);
        App()->SetPropertyValue_bool(CQuillatone4View::kUnifyAfterRecognitionSetting, unify);
        App()->SetPropertyValue_bool(CQuillatone4View::kSaveAsAfterRecognitionSetting, saveAs);
        CQuillatone4View* view = Open();
        if (view == nullptr)
            return nullptr;
        m_doc->m_bRecognized = true;
        m_doc->SetPostRecogDialogsShown(false);
        m_frame->ShowWindow();
        QCoreApplication::processEvents();
        return view;
    }

    void TearDown() override
    {
        for (unsigned int id : {CQuillatone4View::kShowSummarySetting, CQuillatone4View::kUnifyAfterRecognitionSetting,
                                CQuillatone4View::kSaveAsAfterRecognitionSetting})
            App()->SetPropertyValue_bool(id, true);
        App()->SetPropertyValue_bool(CQuillatone4View::kKeepConsoleOpenSetting, false);
        ScoreViewCommandsTest::TearDown();
    }
};

TEST_F(ScoreViewPromptsTest, TheReportThenTheSaveAsQuestionOnceAfterRecognition)
{
    CQuillatone4View* view = OpenRecognized(true, true, true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsWindowVisible());
    test::RecordingAnswerer answers(IDOK);
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_GE(answers.calls.size(), 3u) << ::testing::PrintToString(answers.calls);
    EXPECT_EQ(answers.calls[0], "dialog:CSummaryAfterRecogDlg");
    // The unification asked for (its worker shows its progress), then the
    // save-as file dialog.
    EXPECT_EQ(answers.calls[1], "dialog:CUnifyScoreDlg");
    EXPECT_EQ(answers.calls.back().rfind("other:", 0), 0u) << "the save-as file dialog: " << answers.calls.back();
    EXPECT_TRUE(m_doc->ArePostRecogDialogsShown());
    // The timer has stopped; asked again, nothing is shown again.
    answers.calls.clear();
    view->PostRecogDialogs();
    EXPECT_TRUE(answers.calls.empty());
}

TEST_F(ScoreViewPromptsTest, OpeningTheImageEditorSkipsRepeatedFilesAndTheSaveQuestion)
{
    CQuillatone4View* view = OpenRecognized(true, false, true);
    ASSERT_NE(view, nullptr);
    test::RecordingAnswerer answers(0, [](const ModalRequest& request) {
        if (request.text == "CSummaryAfterRecogDlg")
            return QVariant(QVariantList{3, true});
        return QVariant();
    });
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CSummaryAfterRecogDlg"});
    EXPECT_TRUE(App()->GetPropertyValue_bool(CQuillatone4View::kShowSummarySetting))
        << "the tick counts with Open Quillatone file only";
}

TEST_F(ScoreViewPromptsTest, TheReportsFormTickedAndOpenedStopsLaterReports)
{
    CQuillatone4View* view = OpenRecognized(true, false, false);
    ASSERT_NE(view, nullptr);
    std::string summary;
    test::RecordingAnswerer answers(0, [&](const ModalRequest& request) {
        if (request.text != "CSummaryAfterRecogDlg")
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* report) {
            summary = report->GetSafeHwnd()->findChild<QLabel*>("summaryLabel")->text().toStdString();
            report->GetSafeHwnd()->findChild<QCheckBox*>("checkBox")->setChecked(true);
            report->GetSafeHwnd()->findChild<QPushButton*>("openButton")->click();
        }));
    });
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The document's counts reach the report.
    const CSummaryAfterRecogData& counts = m_doc->GetSummary();
    EXPECT_EQ(summary.rfind("Number of Systems Found = " + std::to_string(counts.nSystems) + " system(s) found on " +
                                std::to_string(counts.nPages) + " pages\n\n",
                            0),
              0u)
        << summary;
    EXPECT_FALSE(App()->GetPropertyValue_bool(CQuillatone4View::kShowSummarySetting));
}

TEST_F(ScoreViewPromptsTest, TheImageEditorOpensEachScanOnceInARowAndOnlyRegularFiles)
{
    CQuillatone4View* view = OpenRecognized(true, false, true);
    ASSERT_NE(view, nullptr);
    const auto file = [this](const char* name) {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        return m_dir.filePath(name).toStdString();
    };
    const std::string a = file("a.tif");
    const std::string b = file("b.tif");
    const std::string folder = m_dir.path().toStdString();
    const std::string missing = m_dir.filePath("gone.tif").toStdString();
    // A, A, B, (none), a folder, a missing file, /dev/zero, A.
    CAssociatedImage& images = m_doc->GetScore()->GetPart(0)->GetImages();
    const std::vector<std::string> named{a, a, b, "", folder, missing, "/dev/zero", a};
    for (std::size_t i = 0; i < named.size(); ++i)
        images.SetAssociation(static_cast<int>(i), named[i], 0, CString(""), CString(""));
    test::RecordingAnswerer answers(0, [](const ModalRequest& request) {
        if (request.text == "CSummaryAfterRecogDlg")
            return QVariant(QVariantList{3, false});
        return QVariant();
    });
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // The files are no pictures: each open the image editor tries says so
    // once (A, B, A again), the others are not tried.
    std::vector<std::string> refused;
    std::vector<std::string> others;
    for (const std::string& call : answers.calls)
        (call.rfind("box:", 0) == 0 && call.find(" is not an image file.") != std::string::npos ? refused : others)
            .push_back(call);
    EXPECT_EQ(refused.size(), 3u) << ::testing::PrintToString(answers.calls);
    EXPECT_EQ(others, std::vector<std::string>{"dialog:CSummaryAfterRecogDlg"}) << "no save question";
}

TEST_F(ScoreViewPromptsTest, NothingIsAskedWithTheSettingsOffButTheConsoleOpens)
{
    CQuillatone4View* view = OpenRecognized(false, false, false);
    ASSERT_NE(view, nullptr);
    App()->SetPropertyValue_bool(CQuillatone4View::kKeepConsoleOpenSetting, true);
    test::RecordingAnswerer answers(0);
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answers.calls.empty()) << ::testing::PrintToString(answers.calls);
    ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
    EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), m_doc->GetMidi());
    ASSERT_NE(CMidiConsole::m_pInstance->GetWindow(), nullptr);
    EXPECT_TRUE(CMidiConsole::m_pInstance->GetWindow()->isVisible());
    EXPECT_TRUE(m_doc->ArePostRecogDialogsShown());
}

TEST_F(ScoreViewPromptsTest, TheOpenConsoleMovesToTheDesktopsTopRightCornerOnTop)
{
    CQuillatone4View* view = OpenRecognized(false, false, false);
    ASSERT_NE(view, nullptr);
    App()->SetPropertyValue_bool(CQuillatone4View::kKeepConsoleOpenSetting, true);
    auto* console = new CMidiConsole(nullptr, nullptr);
    console->SetWindowPos(nullptr, 10, 20, 300, 200, SWP_NOZORDER);
    TakeStandInCalls();
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    CRect desktop(0, 0, 0, 0);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0));
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_TRUE(Contains(calls, "CMidiConsole::SetWindowPos(" + std::to_string(desktop.right - 300) + "," +
                                    std::to_string(desktop.top) + ",0,0," + std::to_string(SWP_NOSIZE) + ",topmost)"))
        << ::testing::PrintToString(calls);
    CRect place(0, 0, 0, 0);
    console->GetWindowRect(&place);
    EXPECT_EQ(place, CRect(desktop.right - 300, desktop.top, desktop.right, desktop.top + 200)) << "size kept";
    console->Close();
}

TEST_F(ScoreViewPromptsTest, TheTimerWaitsForAReadyDocument)
{
    CQuillatone4View* view = OpenRecognized(true, false, false);
    ASSERT_NE(view, nullptr);
    test::RecordingAnswerer answers(IDOK);
    m_doc->m_bReady = false;
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    EXPECT_TRUE(answers.calls.empty());
    m_doc->m_bReady = true;
    view->OnTimer(CQuillatone4View::kFirstDisplayTimer);
    EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CSummaryAfterRecogDlg"});
}

} // namespace
} // namespace qn
