// The score view's display, structure and dialog commands, called as the
// command table calls them: settings and radio states, the editing
// context's calls and redraw steps, dialogs answered through the modal seam.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../score/Structure/AssociatedImageTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../ScoreViewTestSupport.h"
#include "../TwoPageTiff.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Dialogs/ImageAssociation/AssociateDlg.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/System.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "UI/Dialogs/GotoDlg.h"
#include "UI/Views/ZoomWnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

// The state an update handler leaves: enabled (-1 untouched), check and
// radio marks (-1 untouched).
class StateCmdUI : public CCmdUI
{
public:
    explicit StateCmdUI(unsigned int id) { m_nID = id; }
    void Enable(int on) override { enabled = on != 0 ? 1 : 0; }
    void SetCheck(int check) override { checked = check != 0 ? 1 : 0; }
    void SetRadio(int on) override { radio = on != 0 ? 1 : 0; }
    void SetText(const char*) override {}
    int enabled = -1;
    int checked = -1;
    int radio = -1;
};

// The view's rulers lose their markers; RulersRefreshed tells whether the
// editing context has since given them again (the view refreshed them).
void ClearRulers(CQuillatone4View* view)
{
    view->GetHorizontalRuler().GetPositions().clear();
    view->GetVerticalRuler().GetPositions().clear();
}

bool RulersRefreshed(CQuillatone4View* view)
{
    return !view->GetHorizontalRuler().GetPositions().empty();
}

struct State
{
    int enabled;
    int checked;
    int radio;
};

template <class Update>
State StateOf(CQuillatone4View* view, Update update, unsigned int id)
{
    StateCmdUI ui(id);
    (view->*update)(&ui);
    return {ui.enabled, ui.checked, ui.radio};
}

int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// A score of `parts` parts of `systems` systems; with the path of a scanned
// file, its page `imagePage` (from 1) is associated with the first page of
// part `imagePart`.
std::vector<char> PartsScoreBytes(int systems, int parts = 1, const std::string& image = std::string(), int imagePart = 0,
                                  int imagePage = 1)
{
    test::ChunkScore s(systems);
    s.AddClef(s.measure(0), 0);
    for (int i = 1; i < parts; ++i) {
        CPart* other = s.score().InsertPart(nullptr, i);
        other->SetPageTemplatesDirect(s.part().GetPageTemplates());
    }
    s.score().RearrangePages(nullptr);
    if (!image.empty())
        s.score().AssociateImage(imagePart, 0, image.c_str(), imagePage);
    return test::SaveBytes(s.score());
}

// Two systems with a quarter note in the first measure.
std::vector<char> NoteScoreBytes()
{
    test::ChunkScore s(2);
    s.AddClef(s.measure(0), 0);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8002);
    s.Settle();
    s.score().RearrangePages(nullptr);
    return test::SaveBytes(s.score());
}

class ScoreViewDisplayCommandsTest : public test::ScoreWindowFixture
{
protected:
    CQuillatone4View* Open(const std::vector<char>& bytes, const char* name = "score.enf")
    {
        return OpenBytes(bytes, name);
    }
};

// Keeps a hidden dword setting of the application and puts it back.
class ScopedHiddenDword
{
public:
    ScopedHiddenDword(unsigned int id, unsigned int value) : m_id(id), m_saved(App()->GetHiddenPropertyValue_dword(id))
    {
        App()->SetHiddenPropertyValue_dword(id, value);
    }
    ~ScopedHiddenDword() { App()->SetHiddenPropertyValue_dword(m_id, m_saved); }

private:
    unsigned int m_id;
    unsigned int m_saved;
};

// --- Display ----------------------------------------------------------------

TEST_F(ScoreViewDisplayCommandsTest, PageLayoutsSwitchTheScoreAndMarkTheirCommand)
{
    CQuillatone4View* view = Open(PartsScoreBytes(6));
    ASSERT_NE(view, nullptr);
    using Handler = void (CQuillatone4View::*)();
    const struct
    {
        Handler handler;
        ViewModeType mode;
    } cases[] = {
        {&CQuillatone4View::OnVerticalView, kViewVertical},
        {&CQuillatone4View::OnFacingView, kViewFacing},
        {&CQuillatone4View::OnLongView, kViewLong},
        {&CQuillatone4View::OnHorizontalView, kViewHorizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TakeStandInCalls();
        ClearRulers(view);
        (view->*c.handler)();
        EXPECT_EQ(view->GetScore()->GetViewMode(), c.mode);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateHorizontalView, 904).radio, c.mode == kViewHorizontal);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateVerticalView, 905).radio, c.mode == kViewVertical);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateFacingView, 903).radio, c.mode == kViewFacing);
        const State longView = StateOf(view, &CQuillatone4View::OnUpdateLongView, 902);
        EXPECT_EQ(longView.checked, c.mode == kViewLong);
        EXPECT_EQ(longView.enabled, 1);
        // Every view of the document was refreshed (the score pane's rulers).
        EXPECT_TRUE(RulersRefreshed(view));
    }
}

TEST_F(ScoreViewDisplayCommandsTest, TheLongViewNotesTheMagnifierInBothPanesOnlyWhenItShowsIt)
{
    CQuillatone4View* view = Open(PartsScoreBytes(6));
    ASSERT_NE(view, nullptr);
    CQuillatone4View* other = view->GetOtherPane();
    ASSERT_NE(other, view);
    ASSERT_EQ(view->GetPaneCount(), 2);
    CZoomWnd::CreateEx();
    // Shown already: the long view did not open it.
    theZoomWnd->ShowWindow(SW_SHOW);
    view->OnLongView();
    EXPECT_FALSE(view->IsLongViewZoom());
    EXPECT_FALSE(other->IsLongViewZoom());
    view->OnHorizontalView();
    // Hidden: both panes note that the long view shows it.
    theZoomWnd->ShowWindow(SW_HIDE);
    view->OnLongView();
    EXPECT_TRUE(view->IsLongViewZoom());
    EXPECT_TRUE(other->IsLongViewZoom());
    // Any other layout clears this pane's note.
    view->OnFacingView();
    EXPECT_FALSE(view->IsLongViewZoom());
}

TEST_F(ScoreViewDisplayCommandsTest, DisplaySwitchesInvertTheirSettingAndCheckTheirCommand)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    using Handler = void (CQuillatone4View::*)();
    using Update = void (CQuillatone4View::*)(CCmdUI*);
    const bool staffBefore = App()->GetPropertyValue_bool(65);
    const bool marginsBefore = App()->GetPropertyValue_bool(66);
    const struct
    {
        const char* name;
        Handler handler;
        Update update;
        unsigned int id;
        std::function<bool()> value;
    } cases[] = {
        {"active staff", &CQuillatone4View::OnShowActiveStaff, &CQuillatone4View::OnUpdateShowActiveStaff, 32918,
         [] { return App()->GetPropertyValue_bool(65); }},
        {"margins", &CQuillatone4View::OnShowMargins, &CQuillatone4View::OnUpdateShowMargins, 64310,
         [] { return App()->GetPropertyValue_bool(66); }},
        {"rhythm errors", &CQuillatone4View::OnShowErrors, &CQuillatone4View::OnUpdateShowErrors, 32960,
         [this] { return m_doc->GetPropertyValue_bool(8252); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {
            const bool before = c.value();
            (view->*c.handler)();
            EXPECT_EQ(c.value(), !before);
            EXPECT_EQ(StateOf(view, c.update, c.id).checked, c.value() ? 1 : 0);
        }
    }
    EXPECT_TRUE(m_doc->GetPropertyValue_bool(8252)) << "shown by default";
    App()->SetPropertyValue_bool(65, staffBefore);
    App()->SetPropertyValue_bool(66, marginsBefore);
}

TEST_F(ScoreViewDisplayCommandsTest, MeasureNumbersOffAndOnAgainRestoreTheChoice)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    for (int choice : {2, 1}) {
        SCOPED_TRACE(choice);
        m_doc->SetPropertyValue_int(8243, choice);
        view->OnShowMeasureNumbers();
        EXPECT_EQ(m_doc->GetPropertyValue_int(8243), 0);
        EXPECT_EQ(m_doc->GetHiddenPropertyValue_int(8299), choice);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateShowMeasureNumbers, 63591).checked, 0);
        view->OnShowMeasureNumbers();
        EXPECT_EQ(m_doc->GetPropertyValue_int(8243), choice);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateShowMeasureNumbers, 63591).checked, 1);
    }
}

TEST_F(ScoreViewDisplayCommandsTest, PartNameCommandsSetTheirValueAndTheRadioFollowsTheValue)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    // Menu order 63580 to 63585 stores {0, 1, 2, 4, 5, 3}.
    const int values[] = {0, 1, 2, 4, 5, 3};
    for (unsigned int id = 63580; id <= 63585; ++id) {
        SCOPED_TRACE(id);
        m_doc->SetModifiedFlag(0);
        view->OnRangeShowVoiceName(id);
        EXPECT_EQ(m_doc->GetPropertyValue_int(8240), values[id - 63580]);
        EXPECT_TRUE(m_doc->IsModified());
        for (unsigned int other = 63580; other <= 63585; ++other)
            EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateRangeShowVoiceName, other).radio, other == id ? 1 : 0)
                << other;
    }
}

TEST_F(ScoreViewDisplayCommandsTest, VoiceColoursSetTheLowBitsOnlyAndTheVoiceButton)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    ScopedHiddenDword colours(CQuillatone4View::kVoiceColoursSetting, 0xF0 | 1);
    const struct
    {
        unsigned int id;
        unsigned int word;
        bool shown;
    } cases[] = {
        {117, 0xF2, true},
        {115, 0xF0, false},
        {116, 0xF1, true},
    };
    CMainFrame* main = CMainFrame::Get();
    ASSERT_NE(main, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        main->SetVoiceMode(3, !c.shown);
        view->OnRangeVoiceColors(c.id);
        EXPECT_EQ(App()->GetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting), c.word);
        // The main window's voice buttons: voice 1, shown in colour or not.
        EXPECT_EQ(test::VoiceIcons(main), std::make_pair(c.shown ? 33189u : 647958u, 32839u));
        for (unsigned int other = 115; other <= 117; ++other)
            EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateRangeVoiceColors, other).radio, other == c.id ? 1 : 0);
    }
    // Voice visibility toggles between black and colour by voice.
    view->OnVoiceMode();
    EXPECT_EQ(App()->GetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting), 0xF0u);
    view->OnVoiceMode();
    EXPECT_EQ(App()->GetHiddenPropertyValue_dword(CQuillatone4View::kVoiceColoursSetting), 0xF1u);
}

TEST_F(ScoreViewDisplayCommandsTest, PlayAsWrittenBecomesOneFromAnyOtherValue)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    const struct
    {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 0}, {7, 1}};
    for (const auto& c : cases) {
        m_doc->SetPropertyValue_int(8321, c.before);
        view->OnPlayAsWritten();
        EXPECT_EQ(m_doc->GetPropertyValue_int(8321), c.after) << c.before;
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePlayAsWritten, 32770).checked, c.after == 1 ? 1 : 0);
    }
}

TEST_F(ScoreViewDisplayCommandsTest, SelectorPagesShowHideOrTurnThePage)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    CPaletteSelectorDlg* selector = m_frame->GetPaletteSelector();
    ASSERT_NE(selector, nullptr);
    m_frame->ShowPaletteSelector(false);
    // Hidden: shown at the page.
    view->OnRangeOpenSymbolSelectorPage(64759 + 3);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 3);
    // Visible on another page: turned to it, kept open.
    view->OnRangeOpenSymbolSelectorPage(64759 + 13);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 13);
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePaletteSelector, 64349).checked, 1);
    // Visible on that page: hidden.
    view->OnRangeOpenSymbolSelectorPage(64759 + 13);
    EXPECT_FALSE(selector->IsWindowVisible());
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePaletteSelector, 64349).checked, 0);
    // The selector command shows and hides it.
    view->OnPaletteSelector();
    EXPECT_TRUE(selector->IsWindowVisible());
    view->OnPaletteSelector();
    EXPECT_FALSE(selector->IsWindowVisible());
}

TEST_F(ScoreViewDisplayCommandsTest, TheSymbolRowExplainsItselfUntilTheBoxIsTicked)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    const bool cycleBefore = App()->GetHiddenPropertyValue_bool(8347);
    App()->SetHiddenPropertyValue_bool(8348, true);
    std::vector<ModalRequest> boxes;
    bool tick = false;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request);
        return QVariant(QVariantList{IDOK, tick});
    });
    // The stack bar's first slot shows the newest record only while the
    // stack follows the recent list.
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Create(m_frame);
    CPaletteBar* stack = palettes->GetBar(CEMFPalettes::kStackBar);
    ASSERT_NE(stack, nullptr);
    unsigned int tool = 16456;
    for (bool ticked : {false, true, false}) {
        tick = ticked;
        const bool cycle = App()->GetHiddenPropertyValue_bool(8347);
        const unsigned int shown = stack->GetButtonByIndex(2)->GetCommandID();
        palettes->GetStates().AddState({0, ++tool, 0, 0, 0});
        view->OnPaletteStack();
        EXPECT_EQ(App()->GetHiddenPropertyValue_bool(8347), !cycle);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePaletteStack, 64703).checked, cycle ? 0 : 1);
        EXPECT_EQ(stack->GetButtonByIndex(2)->GetCommandID(), cycle ? shown : tool);
    }
    // Asked twice: the tick silenced it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(App()->GetHiddenPropertyValue_bool(8348));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Show Last Used Symbols"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("When activated, this button will cycle the last selected symbols.\nWhen "
                                            "it is deactivated, it will stop cycling and \"lock in\" the last used "
                                            "symbols."));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<unsigned int>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].detail.toList().value(0).toString(), QStringLiteral("Don't show this message again."));
    EXPECT_EQ(boxes[0].detail.toList().value(1).toInt(), 0) << "the box starts clear";
    App()->SetHiddenPropertyValue_bool(8347, cycleBefore);
    App()->SetHiddenPropertyValue_bool(8348, true);
}

// The command shows the image information window on the current page's
// image, the page of the file it was scanned from, and hands on only a
// regular file.
TEST_F(ScoreViewDisplayCommandsTest, ImageInformationShowsThePagesImage)
{
    const QString image = test::WriteTwoPageTiff(m_dir.filePath(QStringLiteral("page.tif")));
    const QString broken = m_dir.filePath(QStringLiteral("broken.tif"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("II*\0", 4);
    file.close();
    struct Case
    {
        std::string image;
        int page;  // from 1
        int enabled;
        QStringList shown;  // empty: no window
    };
    const QString folder = m_dir.path();
    const Case cases[] = {
        {"", 1, 0, {}},
        {test::Utf8(image), 1, 1,
         {"page", "1", "TIF", folder, "8", "40", "pixels", "20", "pixels", "300", "dpi", "300", "dpi"}},
        {test::Utf8(image), 2, 1,
         {"page", "2", "TIF", folder, "1", "16", "pixels", "16", "pixels", "200", "dpi", "200", "dpi"}},
        {test::Utf8(broken), 1, 1, {}},        // unreadable: nothing to show
        {test::Utf8(m_dir.path()), 1, 1, {}},  // a folder: never handed on
        {"/dev/zero", 1, 1, {}},               // a device: never handed on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + " page " + std::to_string(c.page));
        std::vector<QStringList> windows;
        // Opening asks about the images it cannot read: not now.
        test::RecordingAnswerer answerer(IDNO, [&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QLatin1String("CImageInfoDlg")) {
                windows.push_back(request.detail.toStringList());
                return IDOK;
            }
            return {};
        });
        CQuillatone4View* view = Open(PartsScoreBytes(2, 1, c.image, 0, c.page), "images.enf");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateImageInfo, 32815).enabled, c.enabled);
        view->OnImageInfo();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(windows.empty());
        } else {
            ASSERT_EQ(windows.size(), 1u);
            EXPECT_EQ(windows[0], c.shown);
        }
        App()->CloseAllDocuments(1);
    }
}

// --- Structure and notation ---------------------------------------------------

TEST_F(ScoreViewDisplayCommandsTest, StructureCommandsCallTheContextAndRedraw)
{
    CQuillatone4View* view = Open(PartsScoreBytes(4));
    ASSERT_NE(view, nullptr);
    using Handler = void (CQuillatone4View::*)();
    // A built command shows itself by its undo step (0: none, as without a
    // selection), a stand-in by its recorded call.
    const struct
    {
        Handler handler;
        const char* call;
        unsigned int caption;
        bool rearranged;
        bool refreshed;
    } cases[] = {
        {&CQuillatone4View::OnSystemInsertAbove, nullptr, 44002, true, true},
        {&CQuillatone4View::OnSystemInsertBelow, nullptr, 44001, true, true},
        {&CQuillatone4View::OnSystemRemove, nullptr, 44003, true, true},
        {&CQuillatone4View::OnStaffInsertAbove, nullptr, 44005, true, true},
        {&CQuillatone4View::OnStaffInsertBelow, nullptr, 44006, true, true},
        {&CQuillatone4View::OnStaffRemove, nullptr, 44004, true, true},
        // The part form of the new-score dialog, cancelled: nothing changes.
        {&CQuillatone4View::OnPartInsertAbove, nullptr, 0, false, true},
        {&CQuillatone4View::OnPartInsertBelow, nullptr, 0, false, true},
        {&CQuillatone4View::OnBeamNotes, nullptr, 0, true, true},
        {&CQuillatone4View::OnSplitVoices, nullptr, 0, true, true},
        {&CQuillatone4View::OnVerticalAlignment, nullptr, 0, true, true},
        {&CQuillatone4View::OnSwapStems, nullptr, 0, true, true},
        {&CQuillatone4View::OnHalfBeamDirection, nullptr, 0, true, true},
        {&CQuillatone4View::OnDeleteSelectedArticulations, nullptr, 0, true, true},
        {&CQuillatone4View::OnDefaultVoices, "CScoreContext::DefaultVoices", 0, false, false},
        // Without an answer the header and empty-pages dialogs are
        // cancelled; the header lays the part out again all the same.
        {&CQuillatone4View::OnScoreHeader, nullptr, 0, true, true},
        {&CQuillatone4View::OnAddEmptyPages, nullptr, 0, false, true},
        // The unify dialog cancelled over a laid-out score changes nothing:
        // the views are neither laid out nor painted again (it follows every
        // recognition over the score just shown).
        {&CQuillatone4View::OnUnifyScore, nullptr, 0, false, false},
        {&CQuillatone4View::OnMasterPercussionMap, "CScoreContext::MasterPercussionMap", 0, false, false},
    };
    CUndoManager& undo = m_doc->GetUndoManager();
    test::RecordingAnswerer answerer(IDCANCEL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call != nullptr ? c.call : std::to_string(c.caption));
        const unsigned int generation = view->GetScore()->GetLayoutGeneration();
        const unsigned int steps = undo.GetUndoStackLength();
        TakeStandInCalls();
        ClearRulers(view);
        (view->*c.handler)();
        const std::vector<std::string> calls = TakeStandInCalls();
        if (c.call != nullptr)
            EXPECT_EQ(Count(calls, c.call), 1);
        EXPECT_EQ(undo.GetUndoStackLength(), steps + (c.caption != 0 ? 1u : 0u));
        if (c.caption != 0 && undo.GetLastOperation() != nullptr)
            EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), c.caption);
        EXPECT_EQ(view->GetScore()->GetLayoutGeneration() != generation, c.rearranged);
        EXPECT_EQ(RulersRefreshed(view), c.refreshed);
    }
    EXPECT_EQ(answerer.calls, (std::vector<std::string>{"dialog:CNewEmfDlg", "dialog:CNewEmfDlg",
                                                         "dialog:CFirstPageDlg", "dialog:CAddEmptyPagesDlg",
                                                         "dialog:CUnifyScoreDlg"}))
        << "each part command asks the new-score dialog once, the header and empty pages their own dialogs";
}

TEST_F(ScoreViewDisplayCommandsTest, QueriesOfTheContextEnableTheirCommands)
{
    // One staff on every line: staves may be added, none removed, and no
    // ossia staff is current.
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    using Update = void (CQuillatone4View::*)(CCmdUI*);
    const struct
    {
        Update update;
        unsigned int id;
        int enabled;
    } cases[] = {
        {&CQuillatone4View::OnUpdateStaffInsertAbove, 64774, 1},
        {&CQuillatone4View::OnUpdateStaffInsertBelow, 64775, 1},
        {&CQuillatone4View::OnUpdateStaffRemove, 32921, 0},
        {&CQuillatone4View::OnUpdateOssiaRemove, 33215, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StateOf(view, c.update, c.id).enabled, c.enabled) << c.id;
    // A second staff shown in the line: it can go.
    view->OnStaffInsertBelow();
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateStaffRemove, 32921).enabled, 1);
    // The bracket kind of the current staff marks one command.
    context->EditBracketing_PS(CScoreContext::kBracketBraceCommand);
    for (unsigned int id = 32951; id <= 32953; ++id)
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateBracket_PS, id).radio, id == 32952 ? 1 : 0) << id;
    CUndoManager& undo = m_doc->GetUndoManager();
    const unsigned int steps = undo.GetUndoStackLength();
    view->OnBracket_PS(32953);
    EXPECT_EQ(undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateBracket_PS, 32953).radio, 1);
}

TEST_F(ScoreViewDisplayCommandsTest, OssiaCommandsActAtTheDragAnchorInThePageArea)
{
    CQuillatone4View* view = Open(PartsScoreBytes(8));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CScore* score = view->GetScore();
    // The anchor over the middle of the first line's staff, in client
    // pixels of the scrolled view.
    ASSERT_TRUE(context->Validate_Correct());
    CENFStaff* staff = context->GetCurrentStaff();
    ASSERT_NE(staff, nullptr);
    CScoreDC& dc = context->GetPagesDC();
    dc.SetCurrentStaff(staff);
    const double zoom = context->GetZoom();
    const CPoint layout(staff->GetOriginX() + 3000, dc.GetScaledPosForPitch(0x8004 | CScoreDC::kSelectorOwn));
    const CPoint page(static_cast<int>(layout.x * zoom / 100.0), static_cast<int>(layout.y * zoom / 100.0) + 1);
    const CPoint scroll = view->GetScrollPosition();
    view->SetDragAnchor(CPoint(page.x - scroll.x + 20, page.y - scroll.y + 20));
    CUndoManager& undo = m_doc->GetUndoManager();
    const unsigned int steps = undo.GetUndoStackLength();
    const int staves = score->GetPart(0)->GetSystemManager()->GetNumOfStaffs();
    view->OnOssiaInsertAbove();
    ASSERT_EQ(undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), 44137u);
    EXPECT_EQ(score->GetPart(0)->GetSystemManager()->GetNumOfStaffs(), staves + 1);
    ASSERT_TRUE(undo.Undo());
    // Staff properties take the client point itself.
    view->SetDragAnchor(CPoint(130, 75));
    TakeStandInCalls();
    view->OnStaffProperties();
    view->OnStaffPropertiesTAB();
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_EQ(Count(calls, "CScoreContext::StaffProperties(130, 75, false)"), 1);
    EXPECT_EQ(Count(calls, "CScoreContext::StaffProperties(130, 75, true)"), 1);
}

TEST_F(ScoreViewDisplayCommandsTest, FlipWithoutStemsFlipsTheStemDirectionOfNoteEntry)
{
    CQuillatone4View* view = Open(NoteScoreBytes());
    ASSERT_NE(view, nullptr);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const uint32_t before = palettes->GetModeWord();
    const unsigned int generation = view->GetScore()->GetLayoutGeneration();
    // With a quarter note in insert mode the cursor shows the flip.
    palettes->UpdateCommandsState(16403);
    palettes->Flags(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeInsert);
    ASSERT_EQ(palettes->GetModeWord(), before);
    view->OnFlipStems();
    EXPECT_EQ(palettes->GetModeWord(), before ^ 3u);
    EXPECT_EQ(palettes->GetCursorId(), 16403u + 2048u);
    EXPECT_EQ(view->GetScore()->GetLayoutGeneration(), generation);
    view->OnFlipStems();
    EXPECT_EQ(palettes->GetModeWord(), before);
    // Flipped stems are laid out again; the mode word stays.
    CPart* part = view->GetScore()->GetPart(0);
    CStemChunk* stem = nullptr;
    for (CMeasureChunk* chunk : part->GetSystemManager()->GetFirstMeasure(false)->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType && stem == nullptr)
            for (CDurationChunk* voice : static_cast<CVerticalEventChunk*>(chunk)->GetVoices())
                if (voice != nullptr && voice->GetType() == CStemChunk::kType)
                    stem = static_cast<CStemChunk*>(voice);
    ASSERT_NE(stem, nullptr) << "the score has a note to flip";
    stem->Select();
    view->OnFlipStems();
    EXPECT_EQ(palettes->GetModeWord(), before);
    EXPECT_NE(view->GetScore()->GetLayoutGeneration(), generation);
}

TEST_F(ScoreViewDisplayCommandsTest, PartDeleteNeedsTwoPartsAndUndoesExactly)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2, 1));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePartDelete, 32831).enabled, 0);
    view->OnPartDelete();
    EXPECT_EQ(view->GetScore()->GetPartCount(), 1) << "the context refuses it as well";
    App()->CloseAllDocuments(1);

    view = Open(PartsScoreBytes(2, 3), "parts.enf");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdatePartDelete, 32831).enabled, 1);
    CScoreContext* context = view->GetScoreContext();
    context->SetCurrentPageIndexInScore(context->GetFirstPageIndexOfPart(2));
    ASSERT_EQ(context->GetCurrentPartIndexInScore(), 2);
    CUndoManager& undo = m_doc->GetUndoManager();
    const unsigned int steps = undo.GetUndoStackLength();
    const CScore& score = *view->GetScore();
    const std::vector<char> before = test::SaveBytes(score);
    view->OnPartDelete();
    EXPECT_EQ(score.GetPartCount(), 2);
    EXPECT_EQ(undo.GetUndoStackLength(), steps + 1) << "one step";
    EXPECT_EQ(context->GetCurrentPartIndexInScore(), 1) << "the part before becomes current";
    const std::vector<char> after = test::SaveBytes(score);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(score.GetPartCount(), 3);
    const std::vector<char> undone = test::SaveBytes(score);
    EXPECT_TRUE(undone == before) << "undo: " << test::FirstDifference(undone, before);
    ASSERT_TRUE(undo.Redo());
    const std::vector<char> redone = test::SaveBytes(score);
    EXPECT_TRUE(redone == after) << "redo: " << test::FirstDifference(redone, after);
}

TEST_F(ScoreViewDisplayCommandsTest, VelocityTwiceHidesTheCurveAndHiddenSymbolsFollowIt)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Flags(0x10000, 0);
    palettes->UpdateCommandsState(16404);
    const struct
    {
        unsigned int id;
        int mode;
        bool velocity;
        bool tempo;
        const char* palette;
    } steps[] = {
        {32988, 3, true, false, "CEMFPalettes::StoreState"},   // velocity in line view
        {32988, 0, false, false, "CEMFPalettes::RestoreState"},  // again: invisible
        {32988, 3, true, false, "CEMFPalettes::StoreState"},   // again: line view
        {32989, 3, false, true, nullptr},                        // tempo in the same mode
        {32989, 0, false, false, "CEMFPalettes::RestoreState"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.id);
        const int depth = palettes->GetStateDepth();
        view->OnGrCtDataView(s.id);
        EXPECT_EQ(context->GrCtGetMode(), s.mode);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateGrCtDataView, 32988).radio, s.velocity ? 1 : 0);
        EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateGrCtDataView, 32989).radio, s.tempo ? 1 : 0);
        EXPECT_EQ((palettes->GetModeWord() & 0x10000) != 0, s.velocity) << "hidden-symbols mode";
        // Showing a curve keeps the palette state and unchecks the tool;
        // hiding it gives the tool back.
        const bool restored = s.palette != nullptr && std::string(s.palette) == "CEMFPalettes::RestoreState";
        EXPECT_EQ(palettes->GetActiveCommand(), restored ? 16404u : 0u);
        EXPECT_EQ(palettes->GetStateDepth(), std::max(depth, 1));
        for (unsigned int id = 32980; id <= 32983; ++id)
            EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateRangeGraphicalControllers, id).radio,
                      id - 32980 == static_cast<unsigned int>(s.mode) ? 1 : 0);
    }
    // The same mode again changes nothing.
    TakeStandInCalls();
    view->OnRangeGraphicalControllers(32980);
    EXPECT_TRUE(TakeStandInCalls().empty());
    palettes->Flags(0x10000, 0);
}

TEST_F(ScoreViewDisplayCommandsTest, TheImagePaneHandsTheCurveCommandsToTheScorePane)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    CQuillatone4View* image = view->GetOtherPane();
    ASSERT_TRUE(image->IsImagePane());
    image->OnGrCtDataView(32988);
    EXPECT_EQ(view->GetScoreContext()->GrCtGetMode(), 3);
    if (image->GetScoreContext() != nullptr)
        EXPECT_EQ(image->GetScoreContext()->GrCtGetMode(), 0);
    view->OnGrCtDataView(32988);
    CEMFPalettes::GetInstance()->Flags(0x10000, 0);
}

TEST_F(ScoreViewDisplayCommandsTest, ScorePropertiesOpensTheStructureMenuTitledInTheView)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    std::vector<ModalRequest> menus;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        if (request.kind == ModalRequest::Kind::PopupMenu)
            menus.push_back(request);
        return QVariant();
    });
    view->OnScoreProperties();
    ASSERT_EQ(menus.size(), 1u);
    // The title line, then the rows of popup 22502 (their commands are the
    // view's own and show as such once registered).
    const QVariantList items = menus[0].detail.toList();
    EXPECT_GE(items.size(), 10);
}

TEST_F(ScoreViewDisplayCommandsTest, CurvesAreNormalizedAndResetAsOneUndoableStep)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    // A step only when the curves changed; its undo gives the score back
    // byte for byte.
    CUndoManager& undo = m_doc->GetUndoManager();
    using Handler = void (CQuillatone4View::*)(unsigned int);
    const struct
    {
        Handler handler;
        unsigned int id;
    } cases[] = {
        {&CQuillatone4View::OnRangeGrCtNormalizeVelocity, 33140}, {&CQuillatone4View::OnRangeGrCtNormalizeVelocity, 33143},
        {&CQuillatone4View::OnRangeGrCtNormalizeTempo, 33144},    {&CQuillatone4View::OnRangeGrCtNormalizeTempo, 33147},
        {&CQuillatone4View::OnRangeGrCtReset, 32991},             {&CQuillatone4View::OnRangeGrCtReset, 32992},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<char> before = test::SaveBytes(*view->GetScore());
        const unsigned int steps = undo.GetUndoStackLength();
        test::RecordingAnswerer answers(IDOK);
        (view->*c.handler)(c.id);
        const std::vector<char> after = test::SaveBytes(*view->GetScore());
        const bool reset = c.id == 32991 || c.id == 32992;
        if (after == before) {
            EXPECT_EQ(undo.GetUndoStackLength(), steps) << "no change, no step";
            // A reset with nothing to take back says why.
            if (reset) {
                ASSERT_EQ(answers.calls.size(), 1u);
                EXPECT_NE(answers.calls[0].find("has no"), std::string::npos) << answers.calls[0];
            }
            continue;
        }
        EXPECT_TRUE(answers.calls.empty());
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 1);
        ASSERT_TRUE(undo.Undo());
        EXPECT_TRUE(test::SaveBytes(*view->GetScore()) == before);
    }
}

// --- Dialogs ------------------------------------------------------------------

TEST_F(ScoreViewDisplayCommandsTest, AssociationOkAssociatesChosenEntriesSplitsAndRebuildsImages)
{
    const QString image = m_dir.filePath(QStringLiteral("scan.tif"));
    // The second part's page shows a scan already: the image pane holds its
    // picture until the pictures are rebuilt.
    const std::string shown = test::Utf8(m_dir.filePath(QStringLiteral("shown.tif")));
    ASSERT_TRUE(test::WriteScanTiff(shown, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    struct Case
    {
        const char* name;
        int end;
        bool associated;
    };
    for (const Case c : {Case{"cancel", IDCANCEL, false}, Case{"ok", IDOK, true}}) {
        SCOPED_TRACE(c.name);
        CQuillatone4View* view = Open(PartsScoreBytes(3, 2, shown, 1), "assoc.enf");
        ASSERT_NE(view, nullptr);
        CQuillatone4View* scan = view->GetOtherPane();
        ASSERT_NE(scan, view);
        ASSERT_TRUE(scan->IsImagePane());
        // The image pane's pages drawn whole: the second part's picture.
        test::RecordingCDC paint;
        scan->GetScoreContext()->DrawImages(&paint, nullptr);
        ASSERT_EQ(paint.Only("bitmap").size(), 1u) << "the shown scan";
        const auto& images = scan->GetScoreContext()->GetZoomedImages();
        ASSERT_EQ(images.size(), 2u);
        ASSERT_FALSE(images[1].empty());
        const CBitmap* picture = images[1][0];
        ASSERT_NE(picture, nullptr);
        m_doc->SetModifiedFlag(0);
        std::vector<CImgList::Row> offered;
        int parts = 0;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant();
            return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
                auto* association = dynamic_cast<CAssociateDlg*>(dialog);
                if (association == nullptr) {
                    dialog->EndDialog(IDCANCEL);
                    return;
                }
                offered = association->m_ImgList.GetRows();
                parts = association->m_nParts;
                // Chosen by the user: image 2 of the file for the first row.
                CImgList::Row& first = association->m_ImgList.GetRows()[0];
                first.path = CString(test::Utf8(image).c_str());
                first.pageNumber = 2;
                first.pageCount = 2;
                first.state = 1;
                dialog->EndDialog(c.end);
            }));
        });
        view->OnImageAssociate();
        ASSERT_FALSE(offered.empty());
        EXPECT_EQ(parts, 2) << "two parts";
        EXPECT_EQ(offered[0].state, 0) << "nothing chosen yet";
        CString path;
        int page = 0;
        EXPECT_EQ(view->GetScore()->GetPart(0)->GetImageData(0, path, page), c.associated);
        EXPECT_EQ(m_doc->IsModified() != 0, c.associated);
        // OK: the image pane's pictures are made again (the shown one is
        // gone until the next paint); Cancel rebuilds none.
        ASSERT_EQ(images.size(), 2u);
        ASSERT_FALSE(images[1].empty());
        if (c.associated)
            EXPECT_EQ(images[1][0], nullptr) << "hint 3";
        else
            EXPECT_EQ(images[1][0], picture) << "no rebuild";
        if (c.associated) {
            EXPECT_EQ(std::string(path.GetString()), test::Utf8(image));
            EXPECT_EQ(page, 1) << "image 2 of the file";
        }
        App()->CloseAllDocuments(1);
    }
}

TEST_F(ScoreViewDisplayCommandsTest, UndoingAndRedoingAnAssociationRebuildsTheImagePanesPictures)
{
    const QString image = m_dir.filePath(QStringLiteral("scan.tif"));
    ASSERT_TRUE(test::WriteScanTiff(test::Utf8(image), {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    const std::string shown = test::Utf8(m_dir.filePath(QStringLiteral("shown.tif")));
    ASSERT_TRUE(test::WriteScanTiff(shown, {test::ScanPage{64, 64, 8, 8, 16, 16}}));
    CQuillatone4View* view = Open(PartsScoreBytes(3, 2, shown, 1), "assoc.enf");
    ASSERT_NE(view, nullptr);
    CQuillatone4View* scan = view->GetOtherPane();
    ASSERT_TRUE(scan != view && scan->IsImagePane());
    const auto& images = scan->GetScoreContext()->GetZoomedImages();
    // The pictures drawn, so that a rebuild shows as a dropped picture.
    const auto paint = [&] {
        test::RecordingCDC dc;
        scan->GetScoreContext()->DrawImages(&dc, nullptr);
        return dc.Only("bitmap").size();
    };
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            auto* association = dynamic_cast<CAssociateDlg*>(dialog);
            ASSERT_NE(association, nullptr);
            CImgList::Row& first = association->m_ImgList.GetRows()[0];
            first.path = CString(test::Utf8(image).c_str());
            first.pageNumber = 1;
            first.pageCount = 1;
            first.state = 1;
            dialog->EndDialog(IDOK);
        }));
    });
    view->OnImageAssociate();
    EXPECT_EQ(paint(), 2u) << "both parts' scans";
    ASSERT_EQ(images.size(), 2u);
    ASSERT_FALSE(images[1].empty());
    ASSERT_NE(images[1][0], nullptr);

    view->OnEditUndo();
    ASSERT_EQ(images.size(), 2u);
    ASSERT_FALSE(images[1].empty());
    EXPECT_EQ(images[1][0], nullptr) << "rebuilt by the undo";
    EXPECT_EQ(paint(), 1u) << "the first part's scan is gone";

    view->OnEditRedo();
    ASSERT_FALSE(images[1].empty());
    EXPECT_EQ(images[1][0], nullptr) << "rebuilt by the redo";
    EXPECT_EQ(paint(), 2u);
    App()->CloseAllDocuments(1);
}

TEST_F(ScoreViewDisplayCommandsTest, TheDrumTrackRefreshesEveryViewButItsSender)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    ClearRulers(view);
    int editors = 0;
    {
        // The editor is cancelled.
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CSelectAutoDrumPtrn"))
                ++editors;
            return QVariant(IDCANCEL);
        });
        view->OnAutomaticDrumTrack();
    }
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(RulersRefreshed(view)) << "the sender is skipped";
    // The header refreshes every view, the sender too.
    test::RecordingAnswerer cancel(IDCANCEL);
    view->OnScoreHeader();
    EXPECT_TRUE(RulersRefreshed(view));
}

TEST_F(ScoreViewDisplayCommandsTest, SystemDialogsShowTheHighlightWhileTheyRun)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    struct Case
    {
        const char* dialog;
        void (CQuillatone4View::*handler)();
        bool spacing;
    };
    for (const Case c : {Case{"CRelinkDlg", &CQuillatone4View::OnRelink, false},
                         Case{"CENFSpacingDlg", &CQuillatone4View::OnSpacing, true}}) {
        SCOPED_TRACE(c.dialog);
        for (CQuillatone4View* pane : {view, view->GetOtherPane()}) {
            int runs = 0;
            ScopedModalAnswerer answerer([&](const ModalRequest& request) {
                if (request.kind == ModalRequest::Kind::Dialog && request.text == QString::fromUtf8(c.dialog)) {
                    ++runs;
                    EXPECT_TRUE(context->ShowsSystemHighlight());
                    EXPECT_EQ(context->ShowsSpacing(), c.spacing);
                }
                return QVariant(IDOK);
            });
            (pane->*c.handler)();
            EXPECT_EQ(runs, 1) << "once, in the score pane";
            EXPECT_FALSE(context->ShowsSystemHighlight());
            EXPECT_FALSE(context->ShowsSpacing());
        }
    }
}

TEST_F(ScoreViewDisplayCommandsTest, PercussionMapNeedsAPercussionStaffInTheCurrentPart)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(StateOf(view, &CQuillatone4View::OnUpdateMasterPercussionMap, 22446).enabled, 0);
}

TEST_F(ScoreViewDisplayCommandsTest, ALayoutChangeUpdatesAnOpenPlayRangeDialog)
{
    CQuillatone4View* view = Open(PartsScoreBytes(2));
    ASSERT_NE(view, nullptr);
    TakeStandInCalls();
    {
        test::RecordingAnswerer cancel(IDCANCEL);
        view->OnFormatScore();
        EXPECT_EQ(cancel.calls, std::vector<std::string>{"dialog:CFormatScoreDlg"});
    }
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr) << "none open, none made";
    CMidiPlayRangeDialog range(nullptr, nullptr);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    {
        // The page setup is left alone (no recognized pages); the format
        // dialog is made without showing and chooses its scale: nothing asks.
        test::RecordingAnswerer none(IDCANCEL);
        view->FitToPage();
        EXPECT_EQ(none.calls, std::vector<std::string>{});
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    EXPECT_EQ(range.GetMidi(), m_doc->GetMidi());
}

// --- Go to ---------------------------------------------------------------------

// The score panes of the document's windows.
std::vector<CQuillatone4View*> ScorePanes(CQuillatone4Doc* doc)
{
    std::vector<CQuillatone4View*> panes;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos != nullptr)
        if (auto* view = dynamic_cast<CQuillatone4View*>(doc->GetNextView(pos)); view != nullptr && !view->IsImagePane())
            panes.push_back(view);
    return panes;
}

TEST_F(ScoreViewDisplayCommandsTest, GoToProposesTheCurrentPlaceAndJumpsToTheChoice)
{
    CQuillatone4View* view = Open(PartsScoreBytes(60));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    const int pages = context->GetNumberOfPagesInScore();
    ASSERT_GE(pages, 3);
    context->ChangeToNextPage();
    context->ChangeToNextPage();
    context->ChangeToNextSystem();
    const int lineMeasure = context->GetCurrentSystem()->GetFirstSystem()->GetBeginingBarlineNumber();
    const CSystemManager* manager = m_doc->GetScore()->GetPart(0)->GetSystemManager();
    struct Shown
    {
        std::string range;
        std::string number;
        std::string page;
    };
    const auto run = [&](CQuillatone4View* on, const char* kind, const char* typed, bool newView, Shown& shown) {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(1);
            return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
                CString text;
                dialog->GetDlgItemText(CGotoDlg::kRangeLabel, text);
                shown.range = text.GetString();
                dialog->GetDlgItemText(CGotoDlg::kNumber, text);
                shown.number = text.GetString();
                QWidget* form = dialog->GetSafeHwnd();
                form->findChild<QRadioButton*>(QStringLiteral("radioButton2"))->click();
                dialog->GetDlgItemText(CGotoDlg::kNumber, text);
                shown.page = text.GetString();
                form->findChild<QRadioButton*>(QString::fromLatin1(kind))->click();
                dialog->SetDlgItemText(CGotoDlg::kNumber, typed);
                form->findChild<QCheckBox*>(QStringLiteral("checkBox1"))->setChecked(newView);
                form->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
            }));
        });
        on->OnGoto();
    };
    CGotoDlg::m_enGoTo = kGoToMeasure;
    Shown shown;
    run(view, "radioButton2", "1", false, shown);
    // The measure of the current line among the part's measures, the page.
    EXPECT_EQ(shown.range, std::to_string(manager->GetFirstMeasureNumber()) + " ... " +
                               std::to_string(manager->GetLastMeasureNumber()));
    EXPECT_EQ(shown.number, std::to_string(lineMeasure));
    EXPECT_EQ(shown.page, "3");
    EXPECT_EQ(context->GetCurrentPageIndex(), 0);
    EXPECT_EQ(context->GetCurrentSystemIndex(), 0);

    // A page past the last goes to the last; a measure to its line.
    run(view, "radioButton2", "999", false, shown);
    EXPECT_EQ(context->GetCurrentPageIndex(), pages - 1);
    const int last = manager->GetLastMeasureNumber();
    run(view, "radioButton3", std::to_string(last).c_str(), false, shown);
    ASSERT_NE(context->GetCurrentPage(), nullptr);
    EXPECT_EQ(context->GetCurrentPage()->FindMeasureByNumber(last), context->GetCurrentSystem());

    // In a new window: that window's pane jumps, this one stays.
    const int before = context->GetCurrentPageIndex();
    run(view, "radioButton2", "2", true, shown);
    const std::vector<CQuillatone4View*> panes = ScorePanes(m_doc);
    ASSERT_EQ(panes.size(), 2u);
    CQuillatone4View* opened = panes[0] == view ? panes[1] : panes[0];
    EXPECT_EQ(opened->GetScoreContext()->GetCurrentPageIndex(), 1);
    EXPECT_EQ(context->GetCurrentPageIndex(), before);

    // Cancelled: nothing moves.
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(IDCANCEL); });
        view->OnGoto();
    }
    EXPECT_EQ(context->GetCurrentPageIndex(), before);
}

} // namespace
} // namespace qn
