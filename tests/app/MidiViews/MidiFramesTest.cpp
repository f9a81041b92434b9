// The MIDI frames: the piano roll over its controllers lane with the panes
// kept in step, the splitter's row ratio, the conversion hint, the view
// chooser with SetupView, the View menu's commands and the console's proxy.
#include "../MidiViewTestSupport.h"
#include "App/MidiViews/MidiConsoleViewProxy.h"
#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiNewView.h"
#include "UI/Console/MidiConsole.h"
#include "UI/Console/TrPlayCtrls.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/PlaybackViews.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace qn::test {
namespace {

TEST(MidiSplitterRatio, ResizingKeepsTheRowsRatioAndTheBottomMinimum)
{
    const struct
    {
        int c0, c1, m0, m1, available, top, bottom;
    } cases[] = {
        {600, 400, 10, 10, 500, 300, 200},  // 3 : 2 kept
        {600, 400, 10, 10, 2000, 1200, 800},
        {990, 10, 10, 50, 500, 450, 50},     // raised to its minimum
        {990, 10, 10, 50, 55, 54, 1},        // no room for both minimums: the ratio alone
        {500, 0, 10, 10, 300, 300, 0},       // a closed bottom row stays closed
    };
    for (const auto& c : cases) {
        int top = 0;
        int bottom = 0;
        CMidiSplitter::KeepRatio(c.c0, c.c1, c.m0, c.m1, c.available, top, bottom);
        EXPECT_EQ(top, c.top) << c.c0 << ":" << c.c1 << " in " << c.available;
        EXPECT_EQ(bottom, c.bottom) << c.c0 << ":" << c.c1 << " in " << c.available;
    }
}

class MidiFramesTest : public MidiDocumentTest
{
protected:
    // Two staves of two measures.
    void Open()
    {
        ConvertedScore c(2);
        c.s.AddStaff();
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        c.Line(c.s.measureOf(1, 0), {{72, kWhole}});
        OpenScore(c);
    }
    void OpenRoll()
    {
        ChooseWithOk([this] { m_doc->OnMidiPianoroll(); });
        m_roll = FindView<CMidiPianoRoll>();
        m_lane = FindView<CMidiControllersView>();
        ASSERT_NE(m_roll, nullptr);
        ASSERT_NE(m_lane, nullptr);
        ResizeFrameOf(m_roll, 1000, 800);
    }

    CMidiPianoRoll* m_roll = nullptr;
    CMidiControllersView* m_lane = nullptr;
};

TEST_F(MidiFramesTest, ThePianoRollOpensOverItsControllersLaneInOneFrame)
{
    Open();
    OpenRoll();
    auto* frame = dynamic_cast<CMidiFrame*>(m_roll->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, m_lane->GetParentFrame());
    EXPECT_EQ(frame->GetSplitter().GetPane(0, 0), m_roll) << "the piano roll on top";
    EXPECT_EQ(frame->GetSplitter().GetPane(1, 0), m_lane);
    EXPECT_EQ(frame->GetOtherView(m_roll), m_lane);
    EXPECT_EQ(frame->GetOtherView(m_lane), m_roll);
    EXPECT_EQ(frame->GetActiveView(), m_roll);
    EXPECT_EQ(m_lane->GetDisplayedTrack(), m_roll->GetDisplayedTrack());
    EXPECT_TRUE(frame->GetSplitter().HasHorizontalBars());
    EXPECT_TRUE(frame->GetSplitter().HasVerticalBars());
    const QList<int> sizes = frame->GetSplitter().GetSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes[0], sizes[1]) << "the piano roll has the larger share";
    EXPECT_GT(sizes[1], 0);
    // Deleting a row never takes the top pane.
    EXPECT_EQ(frame->GetSplitter().GetOtherPane(nullptr), m_roll);
}

TEST_F(MidiFramesTest, ZoomMarginScrollTrackAndTimeTypeFollowInBothDirections)
{
    Open();
    OpenRoll();
    m_roll->SetXZoom(0.6);
    EXPECT_DOUBLE_EQ(m_lane->GetXZoom(), 0.6);
    m_lane->SetXZoom(0.3);
    EXPECT_DOUBLE_EQ(m_roll->GetXZoom(), 0.3) << "and back up";
    m_lane->SetLeftMargin(140);
    EXPECT_EQ(m_roll->GetLeftMargin(), 140);
    m_roll->SetXZoom(4.0);
    m_roll->ScrollToTime(960, false, 2, 0);
    EXPECT_EQ(m_lane->GetScrollPosition().x, m_roll->GetScrollPosition().x);
    EXPECT_GT(m_lane->GetScrollPosition().x, 0);

    CMidiTrack* first = m_roll->GetDisplayedTrack();
    m_roll->OnNextPage();
    ASSERT_NE(m_roll->GetDisplayedTrack(), first);
    EXPECT_EQ(m_lane->GetDisplayedTrack(), m_roll->GetDisplayedTrack());
    m_lane->OnPrevPage();
    EXPECT_EQ(m_roll->GetDisplayedTrack(), first) << "the lane leads the roll too";

    m_roll->SetTimeType(kMidiPlayTime);
    EXPECT_EQ(m_lane->GetTimeType(), kMidiPlayTime);
    m_lane->SetTimeType(kMidiDisplayTime);
    EXPECT_EQ(m_roll->GetTimeType(), kMidiDisplayTime);
    auto* frame = dynamic_cast<CMidiFrame*>(m_roll->GetParentFrame());
    EXPECT_FALSE(frame->IsSynchronizing()) << "the guard is down again";
}

// The lane shows each time where the roll above shows it, however the roll
// was zoomed and scrolled, and measure 1 comes back into view at the left.
TEST_F(MidiFramesTest, TheLaneKeepsTheRollsTimesUnderItThroughZoomsAndScrolls)
{
    Open();
    OpenRoll();
    auto sameTimes = [&](const std::string& when) {
        for (long tick : {0L, 480L, 960L, 1920L, 2880L, 3840L})
            EXPECT_EQ(m_lane->LogicToScreen(CPoint(tick, 0)).x, m_roll->LogicToScreen(CPoint(tick, 0)).x)
                << when << ", tick " << tick;
    };
    const CRect data = m_roll->GetDataArea();
    const struct
    {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"a zoom click right of the middle", [&] { m_roll->Zoom(m_roll->GetXZoom() * 1.5, 1.0, CPoint(data.right - 20, data.top + 40)); }},
        {"a second zoom click", [&] { m_roll->Zoom(m_roll->GetXZoom() * 1.5, 1.0, CPoint(data.right - 20, data.top + 40)); }},
        {"Zoom In", [&] { m_roll->ZoomIn(); }},
        {"the roll scrolled to its end", [&] { m_roll->OnHScroll2(CScrView::kTrack, 1 << 30); }},
        {"the lane scrolled to its end", [&] { m_lane->OnHScroll2(CScrView::kTrack, 1 << 30); }},
        {"Zoom Out", [&] { m_roll->ZoomOut(); }},
    };
    for (const auto& step : steps) {
        step.step();
        QCoreApplication::processEvents();
        sameTimes(step.name);
    }
    // Back to the start by either pane's bar: measure 1 at the left edge of
    // both.
    for (CMidiViewBase* pane : {static_cast<CMidiViewBase*>(m_lane), static_cast<CMidiViewBase*>(m_roll)}) {
        m_roll->ZoomIn();
        m_roll->OnHScroll2(CScrView::kTrack, 1 << 30);
        pane->OnHScroll2(CScrView::kTrack, 0);
        QCoreApplication::processEvents();
        const char* which = pane == m_roll ? "the roll's bar" : "the lane's bar";
        EXPECT_EQ(m_roll->LogicToScreen(CPoint(0, 0)).x, m_roll->GetLeftMargin()) << which;
        EXPECT_EQ(m_lane->LogicToScreen(CPoint(0, 0)).x, m_lane->GetLeftMargin()) << which;
    }
}

TEST_F(MidiFramesTest, ClosingTheFrameWhileItsPanesGoTouchesNoPane)
{
    Open();
    OpenRoll();
    CFrameWnd* frame = m_roll->GetParentFrame();
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(FindView<CMidiPianoRoll>(), nullptr);
    EXPECT_EQ(FindView<CMidiControllersView>(), nullptr);
    m_doc->UpdateAllViews(nullptr, 0, nullptr);
}

TEST_F(MidiFramesTest, TheChooserNeverOffersKaraokeAndListsPartsForTheOverview)
{
    Open();
    std::vector<std::string> types;
    std::vector<std::string> trackRows;
    std::vector<std::string> partRows;
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CMidiNewView"))
            return QVariant();
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            auto* chooser = static_cast<CMidiNewView*>(dialog);
            for (int i = 0; i < chooser->m_comboType.GetCount(); ++i) {
                CString text;
                chooser->m_comboType.GetLBText(i, text);
                types.emplace_back(text.GetString());
            }
            auto rows = [&](std::vector<std::string>& into) {
                for (int i = 0; i < chooser->m_listTracks.GetCount(); ++i) {
                    CString text;
                    chooser->m_listTracks.GetText(i, text);
                    into.emplace_back(text.GetString());
                }
            };
            rows(trackRows);
            chooser->m_comboType.SetCurSel(kMidiOverviewView);
            chooser->OnSelchangeComboViewType();
            rows(partRows);
            chooser->OnOK();
        }));
    });
    m_doc->OnNewMidiView();
    QCoreApplication::processEvents();
    EXPECT_EQ(types, (std::vector<std::string>{"Piano roll", "Event list", "Over view"}));
    EXPECT_EQ(trackRows.size(), 2u) << "the piano roll's list leaves the tempo track out";
    ASSERT_EQ(partRows.size(), 1u);
    EXPECT_NE(FindView<CMidiOverView>(), nullptr) << "the choice opened";
}

// View > Piano Roll and View > Event List ask the chooser, which offers the
// staff's track, not the tempo track before it; OK opens that track.
TEST_F(MidiFramesTest, TheChooserOffersTheFirstTrackWithMusic)
{
    Open();
    CMidiTrack* staffTrack = m_doc->GetMidi()->GetPart(0)->GetTrack(1);
    ASSERT_FALSE(staffTrack->IsTempoTrack());
    const struct
    {
        const char* name;
        void (CQuillatone4Doc::*command)();
    } cases[] = {{"piano roll", &CQuillatone4Doc::OnMidiPianoroll}, {"event list", &CQuillatone4Doc::OnMidiEventlist}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiTrack* offered = nullptr;
        ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
            if (request.text != QLatin1String("CMidiNewView"))
                return QVariant();
            return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
                auto* chooser = static_cast<CMidiNewView*>(dialog);
                const int row = chooser->m_listTracks.GetCurSel();
                offered = row >= 0 ? static_cast<CMidiTrack*>(chooser->m_listTracks.GetItemDataPtr(row)) : nullptr;
                chooser->OnOK();
            }));
        });
        (m_doc->*c.command)();
        QCoreApplication::processEvents();
        EXPECT_EQ(offered, staffTrack);
    }
    auto* list = FindView<CMidiEventList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDisplayedTrack(), staffTrack);
}

TEST_F(MidiFramesTest, SetupViewGivesAPartAnOverviewTheTracksPartOrTheFirstPart)
{
    Open();
    m_doc->OnMidiOverview();
    auto* overview = FindView<CMidiOverView>();
    ASSERT_NE(overview, nullptr);
    CMidiPart* part = m_doc->GetMidi()->GetNextPart(nullptr);
    overview->SetDisplayedPart(nullptr);
    CMidiNewView::SetupView(overview, nullptr, part->GetTrack(2));
    EXPECT_EQ(overview->GetDisplayedPart(), part) << "the track's part";
    overview->SetDisplayedPart(nullptr);
    CMidiNewView::SetupView(overview, nullptr, nullptr);
    EXPECT_EQ(overview->GetDisplayedPart(), part) << "the model's first part";
    CMidiNewView::SetupView(nullptr, part, nullptr);
}

TEST_F(MidiFramesTest, KaraokeIsEnabledByTheMidiRuleAndOpensItsFrame)
{
    Open();
    bool found = false;
    for (const auto& entry : CQuillatone4Doc::CommandTable()) {
        if (entry.id != 33134)
            continue;
        found = true;
        EXPECT_TRUE(entry.update == &CQuillatone4Doc::OnUpdateMidiFunctions) << "the MIDI functions' rule";
    }
    EXPECT_TRUE(found);
    m_doc->OnMidiKaraoke();
    QCoreApplication::processEvents();
    auto* karaoke = FindView<CMidiKaraokeView>();
    ASSERT_NE(karaoke, nullptr);
    EXPECT_NE(dynamic_cast<CMidiKaraokeFrame*>(karaoke->GetParentFrame()), nullptr);
}

TEST_F(MidiFramesTest, TheConsolesProxyPassesTheDocumentsUpdatesToTheConsole)
{
    Open();
    CMidiConsole console(m_doc->GetMidi(), nullptr);
    CMidiConsoleViewProxy proxy;
    m_doc->AddView(&proxy);
    EXPECT_EQ(proxy.GetMidi(), m_doc->GetMidi());
    TakeStandInCalls();
    m_doc->UpdateAllViews(nullptr, 14, nullptr);
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CMidiConsole::UpdateData(14)"), calls.end());
    m_doc->RemoveView(&proxy);
}

// The application's playback reports and the console's proxy, for one test.
struct ScopedPlaybackViews
{
    ScopedPlaybackViews() { InstallPlaybackViews(); }
    ~ScopedPlaybackViews() { SetMidiPlaybackViews({}); }
};

// The console opened by its command hears the document through its own
// proxy: the model's structure hints rebuild the strips, the others refresh
// them in place.
TEST_F(MidiFramesTest, TheConsoleAttachesItsProxyAndRebuildsItsStripsOnStructureHints)
{
    ScopedPlaybackViews views;
    Open();
    m_doc->OnMidiConsole();
    CMidiConsole* console = CMidiConsole::m_pInstance;
    ASSERT_NE(console, nullptr);
    ASSERT_NE(console->GetViewProxy(), nullptr);
    EXPECT_EQ(console->GetViewProxy()->GetDocument(), m_doc);
    EXPECT_EQ(FindView<CMidiConsoleViewProxy>(), console->GetViewProxy());
    const struct
    {
        long long hint;
        bool rebuilt;
    } cases[] = {{5, true}, {6, true}, {8, true}, {9, true}, {19, true}, {0, false}, {14, false}, {18, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        const auto& strips = console->GetStripHost().GetStrips();
        ASSERT_FALSE(strips.empty());
        QPointer<QWidget> mute = strips.front()->GetWidget(kTrMute);
        ASSERT_FALSE(mute.isNull());
        m_doc->UpdateAllViews(nullptr, c.hint, nullptr);
        EXPECT_EQ(mute.isNull(), c.rebuilt);
        EXPECT_FALSE(console->GetStripHost().GetStrips().empty());
    }
    // Another document's model takes the proxy along.
    CQuillatone4Doc* first = m_doc;
    const std::vector<char> bytes = SaveBytes(*first->GetScore());
    QFile file(m_dir.path() + "/other.enf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    ASSERT_NE(OpenFile(file.fileName()), nullptr);
    ASSERT_NE(m_doc, first);
    // (The new frame's activation may have re-opened the console already.)
    console = CMidiConsole::m_pInstance;
    ASSERT_NE(console, nullptr);
    console->SetMidi(m_doc->GetMidi());
    EXPECT_EQ(console->GetViewProxy()->GetDocument(), m_doc);
    EXPECT_EQ(FindView<CMidiConsoleViewProxy>(), console->GetViewProxy());
    POSITION pos = first->GetFirstViewPosition();
    while (pos != nullptr)
        EXPECT_EQ(dynamic_cast<CMidiConsoleViewProxy*>(first->GetNextView(pos)), nullptr);
    console->Close();
}

// A rebuild asked while a strip's handler runs (here inside its colour
// dialog) waits until the handler has returned: the strip is not deleted
// under it.
TEST_F(MidiFramesTest, TheConsoleRebuildsAfterTheStripHandlerThatCausedIt)
{
    ScopedPlaybackViews views;
    Open();
    m_doc->OnMidiConsole();
    CMidiConsole* console = CMidiConsole::m_pInstance;
    ASSERT_NE(console, nullptr);
    ASSERT_FALSE(console->GetStripHost().GetStrips().empty());
    CTrPlayCtrls* strip = console->GetStripHost().GetStrips().front().get();
    QPointer<QWidget> voice = strip->GetWidget(kTrVoice);
    bool aliveInside = false;
    ScopedModalAnswerer answers([&](const ModalRequest&) -> QVariant {
        m_doc->UpdateAllViews(nullptr, 19, nullptr);
        QCoreApplication::processEvents();
        aliveInside = !voice.isNull();
        return QVariant(IDOK);
    });
    qobject_cast<QPushButton*>(voice.data())->click();
    EXPECT_TRUE(aliveInside);
    for (int i = 0; i < 20 && !voice.isNull(); ++i)
        QTest::qWait(5);
    EXPECT_TRUE(voice.isNull()) << "rebuilt once the handler returned";
    EXPECT_FALSE(console->GetStripHost().GetStrips().empty());
    console->Close();
}

// The console alone keeps no document open: closing the last frame of the
// document it shows closes the document, and with it the console.
TEST_F(MidiFramesTest, ClosingTheLastFrameClosesTheDocumentTheConsoleShows)
{
    ScopedPlaybackViews views;
    Open();
    m_doc->OnMidiConsole();
    ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
    auto* view = FindView<CQuillatone4View>();
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    CDocument* closing = m_doc;
    frame->OnClose();
    QCoreApplication::processEvents();
    int still = 0;
    App()->ForEachDocument([&](CDocument* document) { still += document == closing ? 1 : 0; });
    EXPECT_EQ(still, 0);
    EXPECT_EQ(CMidiConsole::m_pInstance, nullptr);
    m_doc = nullptr;
}

TEST_F(MidiFramesTest, AMidiOnlyDocumentOffersTheConversionUntilTheBoxIsLeftTicked)
{
    Open();
    const QByteArray midiPath = QFile::encodeName(m_dir.path() + "/only.mid");
    ASSERT_EQ(m_doc->AutoSaveAsMidi(midiPath.constData()), 1);
    App()->CloseAllDocuments(1);
    CQuillatone4App* settings = App();
    settings->SetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting, true);
    int shown = 0;
    int tick = 0;
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox &&
            request.caption == QLatin1String("Convert MIDI to ENF information")) {
            ++shown;
            return QVariantList{IDOK, tick};
        }
        if (request.text == QLatin1String("CMidiNewView"))
            return IDOK;
        return QVariant(IDOK);
    });
    auto* midiDoc = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(midiPath.constData()));
    ASSERT_NE(midiDoc, nullptr);
    ASSERT_FALSE(midiDoc->HasScore());
    m_doc = midiDoc;
    const int before = shown;
    tick = 0;
    m_doc->OnMidiPianoroll();
    EXPECT_EQ(shown, before + 1);
    EXPECT_TRUE(settings->GetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting)) << "unticked: again";
    tick = 1;
    m_doc->OnMidiPianoroll();
    EXPECT_EQ(shown, before + 2);
    EXPECT_FALSE(settings->GetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting));
    m_doc->OnMidiPianoroll();
    EXPECT_EQ(shown, before + 2) << "ticked: never again";
    settings->SetHiddenPropertyValue_bool(CMidiBaseFrame::kConvertHintSetting, true);
}

} // namespace
} // namespace qn::test
