// The overview's rebuild after a change: the bars of the measures that did
// not change are kept, and what it shows is what a view built afresh shows,
// bar for bar, with the pieces of tied notes linked alike.
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiOverView.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr int kTracks = 3;
constexpr int kMeasures = 4;

// Every bar of a view: line, column, the column's rectangle and measure, the
// bar's event, rectangle, colours, highlight and the events of its chain
// neighbours.
std::string Describe(const CMidiOverView& view)
{
    std::ostringstream out;
    const auto& lines = view.GetLines();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t column = 0; column < lines[line].size(); ++column) {
            const CMidiMeasureRect& rect = lines[line][column];
            out << line << ':' << column << " [" << rect.m_rect.left << ',' << rect.m_rect.top << ','
                << rect.m_rect.right << ',' << rect.m_rect.bottom << "] " << rect.m_pMeasure << '\n';
            for (const auto& bar : rect.GetRects()) {
                out << "  " << bar->m_pEvent << " [" << bar->m_rect.left << ',' << bar->m_rect.top << ','
                    << bar->m_rect.right << ',' << bar->m_rect.bottom << "] " << bar->m_fillColour << ' '
                    << bar->m_nHighlight << " owner " << (bar->m_pOwner == &rect) << " prev "
                    << (bar->m_pPrev != nullptr ? bar->m_pPrev->m_pEvent : nullptr) << " next "
                    << (bar->m_pNext != nullptr ? bar->m_pNext->m_pEvent : nullptr) << " recorded "
                    << (bar->m_pEvent != nullptr && bar->m_pEvent->GetViewRect(&view) == bar.get()) << '\n';
            }
        }
    }
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        const CMidiOverView::TrackRange range = view.GetTrackRange(line);
        out << "range " << line << ' ' << range.lowest << ' ' << range.highest << ' ' << range.scale << '\n';
    }
    return out.str();
}

class OverViewRebuildTest : public ::testing::Test
{
public:
    // Three tracks of four measures, four quarters a measure; in track 2 a
    // note tied from the end of measure 0 through measure 1 into measure 2.
    void SetUp() override
    {
        m_doc.m_bAutoDelete = 0;
        m_midi = new CMidi;
        m_midi->CreateMidi(&m_doc);
        m_doc.SetMidi(m_midi);
        m_part = m_midi->InsertNewPart(0);
        for (int t = 0; t < kTracks; ++t)
            m_part->AppendTrack(new CMidiTrack(m_midi->GenID(), m_part));
        for (int m = 0; m < kMeasures; ++m)
            m_part->AppendNewSystem(true);
        for (int t = 1; t <= kTracks; ++t)
            for (int m = 0; m < kMeasures; ++m)
                for (int n = 0; n < 4; ++n)
                    if (t != 2 || m > 2 || n != 3)
                        Add(t, m, 55 + t * 2 + n, n);
        CMidiNote* first = Add(2, 0, 60, 3);
        CMidiNote* middle = Add(2, 1, 60, 0);
        middle->SetDuration(Step() * 4);
        middle->SetDisplayDuration(Step() * 4);
        CMidiNote* last = Add(2, 2, 60, 0);
        first->SetNextTiedNote(middle);
        middle->SetPrevTiedNote(first);
        middle->SetNextTiedNote(last);
        last->SetPrevTiedNote(middle);
        m_doc.AddView(&m_view);
        m_view.SetDisplayedPart(m_part);
        m_view.OnUpdate(nullptr, 0, nullptr);
    }
    void TearDown() override { m_doc.RemoveView(&m_view); }

    long Step() const { return m_part->GetTrack(1)->GetMeasure(0)->GetMeasureDuration() / 4; }
    CMidiMeasure* Measure(int track, int measure) const { return m_part->GetTrack(track)->GetMeasure(measure); }
    CMidiNote* Add(int track, int measure, int pitch, int quarter)
    {
        auto* note = new CMidiNote(m_midi->GenID(), pitch, 80, quarter * Step(), Step());
        note->SetDisplayTime(quarter * Step());
        note->SetDisplayDuration(Step());
        Measure(track, measure)->InsertEvent(note);
        return note;
    }
    CMidiNote* NoteOf(int track, int measure, int index) const
    {
        int seen = 0;
        CMidiMeasure* in = Measure(track, measure);
        for (int i = 0; i < in->GetNumEvents(); ++i)
            if (auto* note = dynamic_cast<CMidiNote*>(in->GetEvent(i)); note != nullptr && seen++ == index)
                return note;
        return nullptr;
    }
    const CMidiRect* BarOf(const CMidiNote* note) const
    {
        return dynamic_cast<const CMidiRect*>(note->GetViewRect(&m_view));
    }
    // What a view that never showed the part shows of it now.
    std::string Afresh()
    {
        CMidiOverView fresh;
        m_doc.AddView(&fresh);
        fresh.SetDisplayedPart(m_part);
        fresh.SetDisplay0Track(m_view.IsTrack0Shown());
        fresh.SetTimeType(m_view.GetTimeType());
        fresh.OnUpdate(nullptr, 0, nullptr);
        const std::string text = Describe(fresh);
        m_doc.RemoveView(&fresh);
        return text;
    }

    CQuillatone4Doc m_doc;
    CMidi* m_midi = nullptr;
    CMidiPart* m_part = nullptr;
    CMidiOverView m_view;
};

TEST_F(OverViewRebuildTest, AfterEachChangeTheRebuildShowsWhatAFreshViewShows)
{
    ASSERT_EQ(Describe(m_view), Afresh());
    struct
    {
        const char* what;
        std::function<void(OverViewRebuildTest&)> change;
    } const cases[] = {
        {"a pitch within the row's range", [](OverViewRebuildTest& t) { t.NoteOf(1, 1, 1)->SetPitch(58); }},
        {"a pitch widening the row's range", [](OverViewRebuildTest& t) { t.NoteOf(3, 2, 0)->SetPitch(30); }},
        {"a note longer", [](OverViewRebuildTest& t) { t.NoteOf(1, 3, 0)->SetDisplayDuration(t.Step() * 2); }},
        {"a note moved later",
         [](OverViewRebuildTest& t) {
             CMidiNote* note = t.NoteOf(3, 0, 0);
             note->SetDisplayTime(t.Step() * 3 + 1);
             t.Measure(3, 0)->SortEventsByDisplayTime();
         }},
        {"a note removed", [](OverViewRebuildTest& t) { t.Measure(1, 2)->RemoveEvent(t.NoteOf(1, 2, 2), true); }},
        {"a note added", [](OverViewRebuildTest& t) { t.Add(3, 3, 70, 1); }},
        {"the middle of a tie chain higher", [](OverViewRebuildTest& t) { t.NoteOf(2, 1, 0)->SetPitch(61); }},
        {"the middle of a tie chain removed",
         [](OverViewRebuildTest& t) {
             CMidiNote* first = t.NoteOf(2, 0, 3);
             CMidiNote* middle = first->GetNextTiedNote();
             CMidiNote* last = middle->GetNextTiedNote();
             first->SetNextTiedNote(last);
             last->SetPrevTiedNote(first);
             middle->SetPrevTiedNote(nullptr);
             middle->SetNextTiedNote(nullptr);
             t.Measure(2, 1)->RemoveEvent(middle, true);
         }},
        {"a note on an instrument",
         [](OverViewRebuildTest& t) { t.NoteOf(3, 1, 2)->SetInstrument(t.m_midi->CreateInstrumentForChannel(4)); }},
        {"a tie made across a barline",
         [](OverViewRebuildTest& t) { t.NoteOf(1, 0, 3)->SetNextTiedNote(t.NoteOf(1, 1, 0)); }},
        {"a shorter metre from the third measure on",
         [](OverViewRebuildTest& t) { t.m_part->GetSystem(2)->SetSignature(3, 4, 24, 8); }},
        {"the other times shown",
         [](OverViewRebuildTest& t) {
             t.m_view.SetTimeType(t.m_view.GetTimeType() == kMidiPlayTime ? kMidiDisplayTime : kMidiPlayTime);
         }},
        {"a note moved in the times not shown",
         [](OverViewRebuildTest& t) {
             CMidiNote* note = t.NoteOf(3, 3, 0);
             if (t.m_view.GetTimeType() == kMidiPlayTime)
                 note->SetDisplayTime(note->GetDisplayTime() + 7);
             else
                 note->SetTime(note->GetTime() + 7);
         }},
        {"a measure appended", [](OverViewRebuildTest& t) { t.m_part->AppendNewSystem(true); }},
        {"track 0 shown", [](OverViewRebuildTest& t) { t.m_view.SetDisplay0Track(true); }},
        {"nothing", [](OverViewRebuildTest&) {}},
    };
    for (const auto& c : cases) {
        c.change(*this);
        m_view.OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(Describe(m_view), Afresh()) << c.what;
    }
}

TEST_F(OverViewRebuildTest, TheBarsOfUnchangedMeasuresAreKeptAndAChangedMeasuresMadeAgain)
{
    CMidiNote* changed = NoteOf(1, 1, 1);
    CMidiNote* neighbour = NoteOf(1, 1, 0);
    CMidiNote* elsewhere = NoteOf(1, 2, 0);
    CMidiNote* otherTrack = NoteOf(3, 1, 0);
    // A mark a bar made again does not have (an address may be reused).
    constexpr COLORREF kMark = 0x123456;
    for (const CMidiNote* note : {changed, neighbour, elsewhere, otherTrack})
        const_cast<CMidiRect*>(BarOf(note))->m_highlightColour = kMark;
    const int top = BarOf(changed)->m_rect.top;
    changed->SetPitch(changed->GetPitch() + 1);
    m_view.OnUpdate(nullptr, 0, nullptr);
    EXPECT_NE(BarOf(changed)->m_highlightColour, kMark) << "the changed measure is made again";
    EXPECT_NE(BarOf(neighbour)->m_highlightColour, kMark);
    EXPECT_EQ(BarOf(elsewhere)->m_highlightColour, kMark) << "the next measure is kept";
    EXPECT_EQ(BarOf(otherTrack)->m_highlightColour, kMark) << "another track's measure is kept";
    EXPECT_LT(BarOf(changed)->m_rect.top, top) << "drawn higher";
}

TEST_F(OverViewRebuildTest, AKeptBarLosesThePlaybackHighlightAsAFreshOneHasNone)
{
    auto* bar = const_cast<CMidiRect*>(BarOf(NoteOf(1, 0, 0)));
    bar->m_highlightColour = 0x123456;
    bar->SetSelected(true);
    m_view.OnUpdate(nullptr, 0, nullptr);
    ASSERT_EQ(BarOf(NoteOf(1, 0, 0))->m_highlightColour, 0x123456u) << "kept";
    EXPECT_EQ(BarOf(NoteOf(1, 0, 0))->m_nHighlight, 0);
}

} // namespace
} // namespace qn::test
