// The karaoke view: positions along a line for a time, the ball's bounce,
// the fading of sung syllables, paging in ball mode, the lines built from a
// score's lyrics (separators, dashes, placeholders, repeated measures), and
// its frame a third of the main window's height.
#include "../AppTestSupport.h"
#include "../MidiViewTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiKaraokeFrame.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "UIResources/Theme.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <string>
#include <vector>

namespace qn::test {
namespace {

CKaraokeLine::Entry At(long start, long duration, int startX, int endX)
{
    CKaraokeLine::Entry entry;
    entry.syllable = CMidiSyllabe(start, duration, CString("la"), ' ', 0);
    entry.startX = startX;
    entry.endX = endX;
    return entry;
}

TEST(KaraokeLine, PositionsInterpolateBetweenStartsAndExtrapolateOutside)
{
    CKaraokeLine line;
    EXPECT_EQ(line.FindPosForTime(100, true), 0) << "an empty line";
    line.m_entries = {At(0, 480, 0, 50), At(480, 480, 50, 120)};
    const struct
    {
        long time;
        int x;
        int current;
    } cases[] = {
        {-100, -100, -1},  // one pixel a tick before the first
        {0, 0, 0},         {240, 25, 0},  {480, 50, 1}, {720, 85, 1},
        {960, 120, 2},     // the end of the last: past it
        {1440, 190, 2},    // along the last syllable's extent
        {300, 31, 0},      // back again from past the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line.FindPosForTime(c.time, true), c.x) << c.time;
        EXPECT_EQ(line.m_nCurrent, c.current) << c.time;
    }
    line.m_nCurrent = 7;  // a stale index is clamped
    EXPECT_EQ(line.FindPosForTime(0, false), 0);
    EXPECT_EQ(line.m_nCurrent, 1) << "clamped, not moved without update";
}

TEST(KaraokeLine, ASyllableOfNoLengthStaysAtItsStart)
{
    CKaraokeLine line;
    line.m_entries = {At(0, 0, 10, 40)};
    EXPECT_EQ(line.FindPosForTime(0, true), 10);
    EXPECT_EQ(line.FindPosForTime(500, true), 10);
}

TEST(KaraokeBall, LowestOnTheBeatAndHighestBetween)
{
    // Division 480, quarter frequency: lowest at 0, 960, 1920; highest at 480, 1440.
    for (long t : {0L, 960L, 1920L})
        EXPECT_EQ(CMidiKaraokeView::BallBounce(t, 480, 1, 100), 0) << t;
    for (long t : {480L, 1440L})
        EXPECT_EQ(CMidiKaraokeView::BallBounce(t, 480, 1, 100), 100) << t;
    EXPECT_EQ(CMidiKaraokeView::BallBounce(240, 480, 2, 100), 100) << "eighths bounce twice as often";
    // Nothing divides by zero.
    EXPECT_EQ(CMidiKaraokeView::BallBounce(480, 480, 0, 100), 0);
    EXPECT_EQ(CMidiKaraokeView::BallBounce(480, 0, 1, 100), 0);
    EXPECT_EQ(CMidiKaraokeView::BallBounce(480, 1, 2, 100), 0) << "a division below the frequency";
    EXPECT_EQ(CMidiKaraokeView::BallBounce(480, 480, 1, -10), 0) << "no room";
}

TEST(KaraokeFade, PastSyllablesFadeTowardTheBackgroundLeftOfTheBall)
{
    const COLORREF background = 0x000000;
    const COLORREF text = 0xC86432;  // red 0x32, green 0x64, blue 0xC8
    const struct
    {
        int centre;
        int ball;
        COLORREF colour;
    } cases[] = {
        {0, 100, background},    {-20, 100, background},  {100, 100, text},
        {50, 100, 0x643219},     {1, 100, 0x020100},      {50, 0, text},  // no ball x: no division
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMidiKaraokeView::FadeColor(background, text, c.centre, c.ball), c.colour)
            << c.centre << " " << c.ball;
}

TEST(KaraokePaging, TheLinesMoveByAPageWhenTheBallPassesEitherMargin)
{
    // A view 800 wide: m = 80, a page is 720.
    const struct
    {
        int offset;
        int position;
        int right;
        int expected;
    } cases[] = {
        {0, 400, 800, 0},        // within the page
        {0, 900, 800, 720},      // past right - m: one page
        {0, 2400, 800, 2160},    // as many pages as needed
        {720, 100, 800, 0},      // left of m: back a page
        {720, 20, 800, -80},     // never below -m
        {-80, 20, 800, -80},
        {0, 900, 80, 0},         // no page step: no move
        {0, 900, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMidiKaraokeView::PageOffset(c.offset, c.position, 80, c.right), c.expected)
            << c.offset << " " << c.position << " " << c.right;
}

// Text measured at ten pixels a character and twenty high.
class MeasuredKaraokeView : public CMidiKaraokeView
{
public:
    mutable int measured = 0;

protected:
    CSize MeasureText(const CString& text) const override
    {
        ++measured;
        return CSize(10 * text.GetLength(), 20);
    }
};

struct KaraokeScore
{
    KaraokeScore()
    {
        const auto notes = c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        const struct
        {
            const char* text;
            char separator;
        } syllables[] = {{"Ky", '-'}, {"rie", ' '}, {"e", '_'}, {"_", ' '}};
        for (int i = 0; i < 4; ++i)
            notes[static_cast<std::size_t>(i)]->GetStem()->GetVe()->SetLyricLineDirect(
                CLyricSyllabe(CString(syllables[i].text), syllables[i].separator, 0), 0);
        c.Line(c.s.measure(1), {{67, kWhole}});
        c.Link();
        c.s.doc.m_bAutoDelete = 0;
        c.s.doc.AddView(&view);
    }
    ~KaraokeScore() { c.s.doc.RemoveView(&view); }

    std::vector<std::string> Texts(int line) const
    {
        std::vector<std::string> texts;
        for (const CKaraokeLine::Entry& e : view.GetLines()[static_cast<std::size_t>(line)].m_entries)
            texts.push_back(view.GetSyllable(e.syllable).GetString());
        return texts;
    }
    std::vector<std::pair<int, int>> Extents(int line) const
    {
        std::vector<std::pair<int, int>> extents;
        for (const CKaraokeLine::Entry& e : view.GetLines()[static_cast<std::size_t>(line)].m_entries)
            extents.emplace_back(e.startX, e.endX);
        return extents;
    }
    int StaffLine() const { return c.midi->GetPart(0)->GetTrack(1)->GetAbsTrackNo(); }

    ConvertedScore c{2};
    MeasuredKaraokeView view;
};

TEST(KaraokeLines, SeparatorsSpacesAndAPlaceholderForAMeasureWithoutLyrics)
{
    KaraokeScore k;
    k.view.OnUpdate(nullptr, 0, nullptr);
    ASSERT_GT(static_cast<int>(k.view.GetLines().size()), k.StaffLine());
    const CKaraokeLine& line = k.view.GetLines()[static_cast<std::size_t>(k.StaffLine())];
    EXPECT_EQ(k.Texts(k.StaffLine()), (std::vector<std::string>{"Ky", "rie ", "e ", " ", ""}));
    // "Ky" joins the next syllable; the others get a space; "_" shows none;
    // the second measure is a placeholder of 100 pixels lasting the measure.
    EXPECT_EQ(k.Extents(k.StaffLine()),
              (std::vector<std::pair<int, int>>{{0, 20}, {20, 60}, {60, 80}, {80, 90}, {90, 190}}));
    EXPECT_EQ(line.m_nWidth, 190);
    EXPECT_EQ(line.m_nHeight, 20);
    const CMidiSyllabe& placeholder = line.m_entries.back().syllable;
    EXPECT_EQ(placeholder.GetStart(), k.c.midi->GetPart(0)->GetFirstSystem()->GetNextSystem()->GetStartTime());
    EXPECT_EQ(placeholder.GetDuration(), k.c.midi->GetPart(0)->GetFirstSystem()->GetMeasureDuration());
    // The tempo track has no lyrics: a line of placeholders of no height.
    EXPECT_EQ(k.view.GetLines()[0].m_nHeight, 0);
}

TEST(KaraokeLines, DashesShowTheSeparatorButNotAnExtender)
{
    KaraokeScore k;
    k.view.OnShowDashesAndUnderlines();  // rebuilds
    EXPECT_TRUE(k.view.ShowsDashes());
    EXPECT_EQ(k.Texts(k.StaffLine()), (std::vector<std::string>{"Ky-", "rie   ", "e ", "   ", " "}));
    // Measured as shown when built: "Ky-" and "rie" with its separator and a space.
    EXPECT_EQ(k.Extents(k.StaffLine())[1], (std::pair<int, int>{30, 80}));
    k.view.OnShowDashesAndUnderlines();
}

TEST(KaraokeLines, AMeasureRepeatingThePreviousShowsItsLyricsAgainLater)
{
    KaraokeScore k;
    CMidiTrack* track = k.c.midi->GetPart(0)->GetTrack(1);
    CMidiSystem* second = k.c.midi->GetPart(0)->GetFirstSystem()->GetNextSystem();
    second->GetMeasureByTrack(track)->SetRepeatLastMeasureDirect(true);
    k.view.OnUpdate(nullptr, 0, nullptr);
    const CKaraokeLine& line = k.view.GetLines()[static_cast<std::size_t>(k.StaffLine())];
    ASSERT_EQ(line.m_entries.size(), 8u);
    EXPECT_EQ(line.m_entries[4].syllable.GetText(), line.m_entries[0].syllable.GetText());
    EXPECT_EQ(line.m_entries[4].syllable.GetStart(), line.m_entries[0].syllable.GetStart() + second->GetStartTime());
    EXPECT_EQ(line.m_entries[4].startX, line.m_nWidth / 2);
}

TEST(KaraokeView, TheTextSizeInUseRebuildsNothingAndPlayTimesRepaintOnlyWhenNew)
{
    KaraokeScore k;
    k.view.OnUpdate(nullptr, 0, nullptr);
    const int measured = k.view.measured;
    k.view.ChangeFontSize(k.view.GetFontSize());
    EXPECT_EQ(k.view.measured, measured) << "the same size measures nothing again";
    k.view.ChangeFontSize(k.view.GetFontSize() + 10);
    EXPECT_GT(k.view.measured, measured);

    CPlayTimeHint hint(k.c.midi, {}, 480, true);
    k.view.OnUpdate(nullptr, 2, &hint);
    EXPECT_EQ(k.view.GetCurrentTime(), 480);
    CPlayTimeHint before(k.c.midi, {}, -1, true);
    k.view.OnUpdate(nullptr, 2, &before);
    EXPECT_EQ(k.view.GetCurrentTime(), 480) << "a negative time changes nothing";
}

TEST(KaraokeView, AlignedLinesPutSimultaneousSyllablesAtOneX)
{
    KaraokeScore k;
    k.view.OnOptionsScrollMode(57404);  // ball mode: aligned
    EXPECT_TRUE(k.view.IsBallMode());
    const CKaraokeLine& line = k.view.GetLines()[static_cast<std::size_t>(k.StaffLine())];
    ASSERT_GE(line.m_entries.size(), 2u);
    for (std::size_t e = 1; e < line.m_entries.size(); ++e)
        EXPECT_GE(line.m_entries[e].startX, line.m_entries[e - 1].startX) << e;
    k.view.OnOptionsScrollMode(57403);
    EXPECT_FALSE(k.view.IsBallMode());
}

TEST(KaraokeFrame, AThirdOfTheAreaAtItsTopLeftOverItsWidth)
{
    EXPECT_TRUE(CMidiKaraokeFrame::PlaceIn(CRect(0, 0, 1200, 900)) == CRect(0, 0, 1200, 300));
    EXPECT_TRUE(CMidiKaraokeFrame::PlaceIn(CRect(10, 20, 110, 120)) == CRect(10, 20, 110, 53));
}


// The texts a drawing context is given, each with the colour it was drawn in.
class TextRecordingDC : public CDC
{
public:
    COLORREF SetTextColor(COLORREF colour) override
    {
        const COLORREF old = current;
        current = colour;
        return old;
    }
    int DrawText(const char* text, int, tagRECT* rect, unsigned int) override
    {
        drawn.push_back({text, current, rect != nullptr ? rect->left : 0});
        return 1;
    }
    struct Text
    {
        std::string text;
        COLORREF colour;
        int left;
    };
    COLORREF current = 0;
    std::vector<Text> drawn;
};

// The karaoke window of a real score document with lyrics.
class KaraokeWindowTest : public MidiWindowTest
{
protected:
    void Open()
    {
        ASSERT_TRUE(WriteLyricsScore(m_dir.path() + "/karaoke.enf"));
        ASSERT_NE(OpenFile(m_dir.path() + "/karaoke.enf"), nullptr);
        m_doc->OnMidiKaraoke();
        QCoreApplication::processEvents();
        m_view = FindView<CMidiKaraokeView>();
        ASSERT_NE(m_view, nullptr);
    }
    void PlayAt(long time)
    {
        CPlayTimeHint hint(m_doc->GetMidi(), {}, time, true);
        m_view->OnUpdate(nullptr, 2, &hint);
    }
    QImage Picture()
    {
        QWidget* widget = m_view->GetParentFrame()->GetSafeHwnd();
        QCoreApplication::processEvents();
        return widget->grab().toImage();
    }

    CMidiKaraokeView* m_view = nullptr;
};

TEST_F(KaraokeWindowTest, OpensAThirdHighAndDrawsSungCurrentAndComingSyllables)
{
    // Whatever arrangement the windows have, the band opens a third high.
    App()->SetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty, QNQtMdiArea::kColumns);
    Open();
    QCoreApplication::processEvents();
    auto* main = dynamic_cast<CMDIFrameWnd*>(m_frame);
    ASSERT_NE(main, nullptr);
    const CRect area = main->GetMaximizeRect();
    QWidget* sub = m_view->GetParentFrame()->GetSafeHwnd();
    EXPECT_EQ(sub->height(), area.Height() / 3);
    EXPECT_EQ(sub->width(), area.Width());

    // The third syllable is sung (a quarter is 120 ticks here).
    PlayAt(250);
    TextRecordingDC dc;
    m_view->OnDraw(&dc);
    ASSERT_GE(dc.drawn.size(), 4u);
    const COLORREF current = m_view->GetCurrentColor();
    const COLORREF text = m_view->GetTextColor();
    int currents = 0;
    for (const auto& t : dc.drawn) {
        if (t.text == "twin")
            EXPECT_EQ(t.colour, current);
        if (t.text == "lit")
            EXPECT_EQ(t.colour, text) << "to come";
        if (t.text == "Twin")
            EXPECT_NE(t.colour, text) << "sung: faded";
        currents += t.colour == current ? 1 : 0;
    }
    EXPECT_EQ(currents, 1);

    // Pictures of the window in the light and the dark theme, side by side.
    const QImage light = Picture();
    CTheme* previous = CTheme::Get();
    CDarkTheme darkTheme;
    CTheme::SetCurrent(&darkTheme);
    m_view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(m_view->GetBackgroundColor(), darkTheme.GetDefaultKaraokeViewColor(CTheme::KaraokeViewRole::Background));
    const QImage dark = Picture();
    CTheme::SetCurrent(previous);
    m_view->OnUpdate(nullptr, 0, nullptr);
    QImage sheet(light.width() + dark.width() + 10, std::max(light.height(), dark.height()), QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    {
        QPainter painter(&sheet);
        painter.drawImage(0, 0, light);
        painter.drawImage(light.width() + 10, 0, dark);
    }
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    if (QDir().mkpath(folder))
        sheet.save(QDir(folder).filePath("karaoke-light-dark.png"), "PNG");
}

} // namespace
} // namespace qn::test
