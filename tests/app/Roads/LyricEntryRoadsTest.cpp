// Lyrics typed as a user types them, and chord notes added with a click:
// a MusicXML song opened as the user opens one, the Lyric tool reached by
// each of its roads (the tool search, the symbol selector's page, the
// palette's recent tools, the command itself), a press on a note's head, on
// its stem or under the staff, and the letters, hyphens and spaces typed
// into the main window, all as Qt events that the program's own handlers
// receive.  The saved score shows the syllables, each syllable is one step,
// and its undo gives the save from before it back.
#include "../score/Structure/StructureTestSupport.h"
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

constexpr unsigned kLyricTool = 16530;
constexpr unsigned kQuarterTool = 16403;
constexpr unsigned kToolSearchCommand = 64780;
constexpr int kTextAndToolsPage = 11;

// Three bars of quarters in 4/4, the second from B4 down.
const char* const kSong = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Voice</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
    </measure>
    <measure number="3">
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
    </measure>
  </part>
</score-partwise>
)";

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class ClickRoadsFixture : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        const QString path = m_dir.filePath("song.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSong);
        file.close();
        m_doc = dynamic_cast<CQuillatone4Doc*>(
            App()->GetScoreTemplate()->OpenDocumentFile(test::Utf8(path).c_str(), 1));
        ASSERT_NE(m_doc, nullptr);
        test::ActivateFirstView(m_doc);
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr)
            if (auto* view = dynamic_cast<CQuillatone4View*>(m_doc->GetNextView(pos)); view != nullptr &&
                                                                                      !view->IsImagePane())
                m_view = view;
        ASSERT_NE(m_view, nullptr);
        QWidget* window = m_frame->GetSafeHwnd();
        window->resize(1200, 900);
        window->show();
        window->activateWindow();
        // The document window fills the main window, as the program shows
        // a score it opens.
        QWidget* frame = m_view->GetSafeHwnd();
        while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr)
            frame = frame->parentWidget();
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        Settle();
        ASSERT_NE(window->windowHandle(), nullptr);
        }

    CScoreContext& Context() { return *m_view->GetScoreContext(); }
    QWindow* Window() { return m_frame->GetSafeHwnd()->windowHandle(); }

    // The index-th event of a bar (from 0).
    CVerticalEventChunk* Event(int bar, int index)
    {
        CSystemManager* manager = m_doc->GetScore()->GetPart(0)->GetSystemManager();
        CMeasure* measure = manager->GetSystemRef(static_cast<unsigned long>(bar))->GetMeasure(0);
        int seen = 0;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                if (seen++ == index)
                    return event;
        return nullptr;
    }

    static CStemChunk* StemOf(CVerticalEventChunk* event)
    {
        for (CDurationChunk* voice : event->GetVoices())
            if (auto* stem = dynamic_cast<CStemChunk*>(voice))
                return stem;
        return nullptr;
    }

    // A point of the page area on the main window.
    QPoint OnWindow(const CPoint& device)
    {
        const CPoint client = m_view->FromPageArea(device);
        return m_view->GetSafeHwnd()->mapTo(m_frame->GetSafeHwnd(), QPoint(client.x, client.y));
    }

    // The page-area y of a staff step on the staff of a rectangle.
    int DeviceY(const CStaffRect* rect, int step)
    {
        CScoreDC& dc = Context().GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        return dc.GetScaledPosForPitch((step & 0xFFFF) | CScoreDC::kSelectorOwn);
    }

    // The pointer comes over the staff's lines to the point and presses
    // there, as a user's hand does.
    void PressAt(const CStaffRect* onStaff, const CPoint& device)
    {
        const CPoint across(device.x, DeviceY(onStaff, 0x8004));
        QTest::mouseMove(Window(), OnWindow(across));
        Settle();
        QTest::mouseMove(Window(), OnWindow(device));
        Settle();
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, OnWindow(device));
        Settle();
        QWidget* under = m_frame->GetSafeHwnd()->childAt(OnWindow(device));
    }

    // Keys typed into the main window: Qt gives each to its focus widget,
    // shortcuts first.
    void Type(const std::string& text)
    {
        for (const char c : text) {
            QTest::keyClick(Window(), c);
            Settle();
        }
    }
    void Press(Qt::Key key)
    {
        QTest::keyClick(Window(), key);
        Settle();
    }

    std::vector<char> Saved() { return test::SaveBytes(*m_doc->GetScore()); }

    CQuillatone4View* m_view = nullptr;
};

// ---------------------------------------------------------------------------
// The Lyric tool by every road, every press

struct LyricRoad
{
    const char* name;
    std::function<void(ClickRoadsFixture&)> choose;
};

enum class Place { kHead, kStem, kUnderTheStaff };

struct LyricCase
{
    int road;
    Place place;
};

const std::vector<LyricRoad>& Roads();

class LyricEntryRoads : public ClickRoadsFixture, public ::testing::WithParamInterface<LyricCase>
{
public:
    CToolSearchWidget* Search() { return m_frame->GetSafeHwnd()->findChild<CToolSearchWidget*>(); }
    // Ctrl+F's command and the phrase typed into the search field.
    void TypeIntoSearch(const char* phrase)
    {
        test::RunCommand(kToolSearchCommand);
        CToolSearchWidget* search = Search();
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(search->GetLineEdit()->hasFocus());
        QTest::keyClicks(search->GetLineEdit(), QString::fromLatin1(phrase));
        Settle();
    }
    // A command button of a palette widget clicked.
    static void ClickButton(QWidget* holder, unsigned command)
    {
        CQNToolBtn* found = nullptr;
        for (CQNToolBtn* button : holder->findChildren<CQNToolBtn*>())
            if (button->GetCommandID() == command && button->isVisible())
                found = button;
        ASSERT_NE(found, nullptr) << command;
        QTest::mouseClick(found, Qt::LeftButton);
        Settle();
    }
};

const std::vector<LyricRoad>& Roads()
{
    static const std::vector<LyricRoad> roads = {
        {"the tool search's row clicked",
         [](ClickRoadsFixture& f) {
             auto& t = static_cast<LyricEntryRoads&>(f);
             ASSERT_NO_FATAL_FAILURE(t.TypeIntoSearch("Lyric"));
             QAbstractItemView* popup = t.Search()->GetCompleter()->popup();
             ASSERT_TRUE(popup->isVisible());
             const QModelIndex row = popup->model()->index(0, 0);
             ASSERT_EQ(row.data(CToolSearchModel::kCommandRole).toUInt(), kLyricTool);
             QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(row).center());
             Settle();
         }},
        {"the tool search and Return",
         [](ClickRoadsFixture& f) {
             auto& t = static_cast<LyricEntryRoads&>(f);
             ASSERT_NO_FATAL_FAILURE(t.TypeIntoSearch("lyr"));
             QAbstractItemView* popup = t.Search()->GetCompleter()->popup();
             ASSERT_TRUE(popup->isVisible());
             QTest::keyClick(popup, Qt::Key_Return);
             Settle();
         }},
        {"the symbol selector's Text & Tools page",
         [](ClickRoadsFixture& f) {
             CMainFrame* main = CMainFrame::Get();
             ASSERT_NE(main, nullptr);
             main->ShowPaletteSelector(true);
             CPaletteSelectorDlg* selector = main->GetPaletteSelector();
             ASSERT_NE(selector, nullptr);
             selector->SetCurrentPage(kTextAndToolsPage);
             Settle();
             LyricEntryRoads::ClickButton(selector->GetPageWidget(kTextAndToolsPage), kLyricTool);
         }},
        {"the recent tools of the palette bar",
         [](ClickRoadsFixture&) {
             // Chosen once, then the quarter: the bar keeps the Lyric tool.
             test::RunCommand(kLyricTool);
             test::RunCommand(kQuarterTool);
             ASSERT_EQ(Palettes().GetActiveCommand(), kQuarterTool);
             CPaletteBar* bar = Palettes().GetBar(CEMFPalettes::kStackBar);
             ASSERT_NE(bar, nullptr);
             LyricEntryRoads::ClickButton(bar, kLyricTool);
         }},
        {"the command, as its menu item or key runs it",
         [](ClickRoadsFixture&) { test::RunCommand(kLyricTool); }},
    };
    return roads;
}

TEST_P(LyricEntryRoads, SyllablesTypedAfterThePressAreOneStepEachAndUndoneWhole)
{
    const LyricCase c = GetParam();
    SCOPED_TRACE(Roads()[static_cast<std::size_t>(c.road)].name);
    ASSERT_NO_FATAL_FAILURE(Roads()[static_cast<std::size_t>(c.road)].choose(*this));
    // Every road ends as the command does: the tool on in insert mode.
    ASSERT_EQ(Palettes().GetActiveCommand(), kLyricTool);
    ASSERT_NE(Palettes().GetModeWord() & CEMFPalettes::kModeInsert, 0u);
    CUndoManager& history = m_doc->GetUndoManager();
    const unsigned base = history.GetUndoStackLength();

    // The first note of the second bar, B4.
    Context().Validate_Correct();
    CVerticalEventChunk* first = Event(1, 0);
    ASSERT_NE(first, nullptr);
    CStemChunk* stem = StemOf(first);
    ASSERT_NE(stem, nullptr);
    const CStaffRect* head = stem->GetFirstNote()->GetSingleStaffRect();
    const CStaffRect* line = stem->GetSingleStaffRect();
    ASSERT_NE(head, nullptr);
    ASSERT_NE(line, nullptr);
    CPoint at = Context().GetDeviceRect(head).CenterPoint();
    if (c.place == Place::kStem) {
        // On the drawn line, halfway along it.
        const double zoom = Context().GetZoom() > 0.0 ? Context().GetZoom() : 100.0;
        const int middle = static_cast<int>((static_cast<long long>(line->m_nTop) + line->m_nBottom) / 2);
        at = CPoint(static_cast<int>((line->m_pStaff->GetOriginX() + line->m_nAnchorX) * zoom / 100.0),
                    DeviceY(line, middle >> 8));
    } else if (c.place == Place::kUnderTheStaff) {
        // Where the syllable is drawn, under the bottom line.
        at.y = DeviceY(head, 0x8000 - 5);
    }
    const std::vector<char> before = Saved();
    PressAt(head, at);
    ASSERT_NE(Context().GetActiveTextEditor(), nullptr) << "the press opened no syllable";
    EXPECT_EQ(Context().GetEditingReason(), CScoreContext::kEditingFirstLyric);

    // "la", a hyphen: stored, and the next note's syllable opens there.
    Type("la");
    EXPECT_EQ(history.GetUndoStackLength(), base);
    Type("-");
    const std::vector<char> afterFirst = Saved();
    Type("lo ");
    const std::vector<char> afterSecond = Saved();
    Type("li");
    // Each editor stands under its own note, as drawn.
    m_view->GetSafeHwnd()->repaint();
    ASSERT_NE(Context().GetActiveTextEditor(), nullptr);
    const CRect third = Context().GetDeviceRect(Event(1, 2)->GetSingleStaffRect());
    const int editorX = Context().GetActiveTextEditor()->GetAnchor().x;
    EXPECT_GE(editorX, third.left - 2);
    EXPECT_LE(editorX, third.right + 2);
    // Escape ends the editing and keeps what was typed.
    Press(Qt::Key_Escape);
    EXPECT_EQ(Context().GetActiveTextEditor(), nullptr);
    const std::vector<char> afterThird = Saved();

    // No letter reached a shortcut: the tool and the mode are as chosen.
    EXPECT_EQ(Palettes().GetActiveCommand(), kLyricTool);
    EXPECT_NE(Palettes().GetModeWord() & CEMFPalettes::kModeInsert, 0u);
    const struct
    {
        int index;
        const char* text;
        char separator;
    } syllables[] = {{0, "la", '-'}, {1, "lo", ' '}, {2, "li", ' '}};
    for (const auto& s : syllables) {
        const CLyricSyllabe syllable = Event(1, s.index)->GetLyric(0);
        EXPECT_STREQ(syllable.GetText().GetString(), s.text) << s.index;
        EXPECT_EQ(syllable.GetSeparator(), s.separator) << s.index;
    }
    EXPECT_TRUE(Event(1, 3)->GetLyric(0).GetText().IsEmpty());
    // Saved and read back, the syllables stay.
    CQuillatone4Doc reread;
    ASSERT_TRUE(test::LoadScore(reread, afterThird).loaded);
    EXPECT_EQ(test::SaveBytes(*reread.GetScore()), afterThird);

    // One step a syllable, each undone to the save before it.
    ASSERT_EQ(history.GetUndoStackLength(), base + 3);
    for (const std::vector<char>* expected : {&afterSecond, &afterFirst, &before}) {
        test::RunCommand(57643);
        EXPECT_EQ(Saved(), *expected);
    }
    EXPECT_EQ(history.GetUndoStackLength(), base);
}

std::string CaseName(const ::testing::TestParamInfo<LyricCase>& info)
{
    static const char* const kRoads[] = {"SearchRow", "SearchReturn", "Selector", "RecentTools", "Command"};
    static const char* const kPlaces[] = {"Head", "Stem", "UnderTheStaff"};
    return std::string(kRoads[info.param.road]) + "On" + kPlaces[static_cast<int>(info.param.place)];
}

std::vector<LyricCase> EveryRoadAndPlace()
{
    std::vector<LyricCase> cases;
    for (int road = 0; road < 5; ++road)
        for (Place place : {Place::kHead, Place::kStem, Place::kUnderTheStaff})
            cases.push_back({road, place});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, LyricEntryRoads, ::testing::ValuesIn(EveryRoadAndPlace()), CaseName);

// ---------------------------------------------------------------------------
// A press that brings the main window back

// The symbol selector, closed or left open by the road that chose the tool,
// leaves no window of the program active (the document area reports no
// active sub-window); the next press on a note opens its syllable, and the
// main window's activation, which the window system delivers after that
// press, keeps it open for the letters.
TEST_F(LyricEntryRoads, ThePressThatReactivatesTheWindowKeepsItsSyllable)
{
    const struct
    {
        int road;
        bool closeSelector;
        int note;   // of the second bar
    } cases[] = {{2, true, 0}, {3, false, 2}};
    auto* area = m_frame->GetSafeHwnd()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QMdiSubWindow* document = area->currentSubWindow();
    ASSERT_NE(document, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(Roads()[static_cast<std::size_t>(c.road)].name);
        ASSERT_NO_FATAL_FAILURE(Roads()[static_cast<std::size_t>(c.road)].choose(*this));
        ASSERT_EQ(Palettes().GetActiveCommand(), kLyricTool);
        if (c.closeSelector) {
            CMainFrame::Get()->GetPaletteSelector()->OnCancel();
            Settle();
        }
        emit area->subWindowActivated(nullptr);
        Settle();

        Context().Validate_Correct();
        CStemChunk* stem = StemOf(Event(1, c.note));
        ASSERT_NE(stem, nullptr);
        const CStaffRect* head = stem->GetFirstNote()->GetSingleStaffRect();
        ASSERT_NE(head, nullptr);
        PressAt(head, Context().GetDeviceRect(head).CenterPoint());
        ASSERT_NE(Context().GetActiveTextEditor(), nullptr) << "the press opened no syllable";
        emit area->subWindowActivated(document);
        Settle();
        ASSERT_NE(Context().GetActiveTextEditor(), nullptr) << "the activation closed the syllable";
        Type("la");
        Press(Qt::Key_Escape);
        EXPECT_STREQ(Event(1, c.note)->GetLyric(0).GetText().GetString(), "la");
        EXPECT_EQ(Palettes().GetActiveCommand(), kLyricTool) << "a letter reached a shortcut";
        CMainFrame::Get()->GetPaletteSelector()->OnCancel();
        Settle();
    }
}

// ---------------------------------------------------------------------------
// Chord notes by a click on a stem

class ChordNoteClicks : public ClickRoadsFixture
{
};

TEST_F(ChordNoteClicks, TheSameValueOnAStemAddsTheChordNoteAndOffTheNotesANoteBeforeIt)
{
    test::RunCommand(kQuarterTool);
    ASSERT_EQ(Palettes().GetActiveCommand(), kQuarterTool);
    Context().Validate_Correct();
    struct Case
    {
        const char* what;
        int index;       // the note of the second bar
        int step;        // the pitch clicked (staff step)
        int beside;      // device pixels right of the drawn stem line
    };
    // B4 (stem down, on the head's left) and A4 (stem up, on its right):
    // on the line, just beside it on either side, at a pitch the chord
    // does not hold.
    const Case cases[] = {
        {"B4's stem, on the line, at G4", 0, 0x8002, 0},
        {"B4's stem, left of the line, at F4", 0, 0x8001, -1},
        {"A4's stem, right of the line, at C5", 1, 0x8005, 1},
        {"A4's stem, on the line, at D5", 1, 0x8006, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Context().Validate_Correct();
        CVerticalEventChunk* event = Event(1, c.index);
        CStemChunk* stem = StemOf(event);
        ASSERT_NE(stem, nullptr);
        const int notes = stem->GetNotesCount();
        CUndoManager& history = m_doc->GetUndoManager();
        const unsigned base = history.GetUndoStackLength();
        const int events = static_cast<int>(event->GetMeasure()->GetChunks().size());
        const CStaffRect* line = stem->GetSingleStaffRect();
        ASSERT_NE(line, nullptr);
        const double zoom = Context().GetZoom() > 0.0 ? Context().GetZoom() : 100.0;
        const CPoint at(static_cast<int>((line->m_pStaff->GetOriginX() + line->m_nAnchorX) * zoom / 100.0) + c.beside,
                        DeviceY(line, c.step));
        const std::vector<char> before = Saved();
        PressAt(line, at);
        EXPECT_EQ(stem->GetNotesCount(), notes + 1);
        EXPECT_NE(stem->FindNote(c.step | 0x80000), nullptr);
        EXPECT_EQ(static_cast<int>(event->GetMeasure()->GetChunks().size()), events) << "no new event";
        ASSERT_EQ(history.GetUndoStackLength(), base + 1);
        EXPECT_STREQ(CString::LoadString_(history.GetLastOperation()->GetCaptionID()).GetString(), "Add notehead");
        test::RunCommand(57643);
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(history.GetUndoStackLength(), base);
    }

    // Off every note, left of B4 in its bar: a new quarter before it.
    Context().Validate_Correct();
    CVerticalEventChunk* b4 = Event(1, 0);
    std::vector<CVerticalEventChunk*> old;
    for (int i = 0; Event(1, i) != nullptr; ++i)
        old.push_back(Event(1, i));
    const CStaffRect* head = StemOf(b4)->GetFirstNote()->GetSingleStaffRect();
    const CRect shown = Context().GetDeviceRect(head);
    const CPoint before(shown.left - shown.Width(), DeviceY(head, 0x8006));
    const unsigned base = m_doc->GetUndoManager().GetUndoStackLength();
    PressAt(head, before);
    ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), base + 1);
    EXPECT_STREQ(CString::LoadString_(m_doc->GetUndoManager().GetLastOperation()->GetCaptionID()).GetString(),
                 "Insert note");
    CVerticalEventChunk* entered = nullptr;
    for (int i = 0; Event(1, i) != nullptr; ++i)
        if (std::find(old.begin(), old.end(), Event(1, i)) == old.end())
            entered = Event(1, i);
    ASSERT_NE(entered, nullptr);
    EXPECT_LT(entered->GetCurrentPos(), b4->GetCurrentPos()) << "drawn before B4";
    ASSERT_NE(StemOf(entered), nullptr);
    EXPECT_NE(StemOf(entered)->FindNote(0x8006 | 0x80000), nullptr);
    EXPECT_EQ(StemOf(b4)->GetNotesCount(), 1);
}

} // namespace
} // namespace qn
