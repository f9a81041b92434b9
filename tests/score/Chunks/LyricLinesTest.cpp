// Lyric lines of vertical events: setting, trimming and the line limit, the
// measure's line count, the MIDI twin of line 0, inserting and removing
// lines, undo and redo of lyric changes, and the drawing of syllables,
// hyphens and extenders.
#include "ChunkTestSupport.h"

#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

CLyricSyllabe Syllable(const char* text, char separator = ' ', int line = 0, int width = 0)
{
    CLyricSyllabe syllable{CString(text), separator, line};
    syllable.SetWidth(width);
    return syllable;
}

std::vector<std::string> Texts(const CVerticalEventChunk& event)
{
    std::vector<std::string> texts;
    for (int line = 0; line < event.GetNumLyricLines(); ++line)
        texts.push_back(event.GetLyric(line).IsEmpty() ? "<empty>" : event.GetLyric(line).GetText().GetString());
    return texts;
}

class LyricLinesTest : public ::testing::Test
{
protected:
    LyricLinesTest()
    {
        event = s.AddEvent(s.measure(), 1000);
        s.AddStem(event, 0);
    }

    ChunkScore s;
    CVerticalEventChunk* event;
};

TEST_F(LyricLinesTest, SettingALaterLineFillsTheLinesBeforeWithEmptySyllables)
{
    event->SetLyricLineDirect(Syllable("la", ' ', 2), 2);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"<empty>", "<empty>", "la"}));
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 3);
    EXPECT_EQ(event->GetNumNonEmptyLyric(), 1);
    // Lines past the last read as empty, with width 0.
    EXPECT_TRUE(event->GetLyric(7).IsEmpty());
    EXPECT_TRUE(event->GetLyric(-1).IsEmpty());
    EXPECT_EQ(event->GetLyricWidth(7), 0);
}

TEST_F(LyricLinesTest, EmptyingTheLastLineTrimsEveryEmptyLineBeforeIt)
{
    event->SetLyricLineDirect(Syllable("a"), 0);
    event->SetLyricLineDirect(Syllable("c", ' ', 3), 3);
    ASSERT_EQ(event->GetNumLyricLines(), 4);
    event->SetLyricLineDirect(CLyricSyllabe(), 3);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"a"}));
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 1);
    // An empty syllable beyond the last line changes nothing.
    event->SetLyricLineDirect(CLyricSyllabe(), 6);
    EXPECT_EQ(event->GetNumLyricLines(), 1);
    // Emptying a middle line keeps the lines after it.
    event->SetLyricLineDirect(Syllable("b", ' ', 1, 120), 1);
    event->SetLyricLineDirect(Syllable("c", ' ', 2), 2);
    event->SetLyricLineDirect(CLyricSyllabe(), 1);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"a", "<empty>", "c"}));
    event->SetLyricLineDirect(CLyricSyllabe(), 0);
    event->SetLyricLineDirect(CLyricSyllabe(), 2);
    EXPECT_EQ(event->GetNumLyricLines(), 0);
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 0);
}

TEST_F(LyricLinesTest, LinesAbove254AreRefusedSoTheCountByteNeverWraps)
{
    event->SetLyricLineDirect(Syllable("x", ' ', 255), 255);
    event->SetLyricLineDirect(Syllable("y", ' ', 1000), 1000);
    event->SetLyricLineDirect(Syllable("z", ' ', 0), -1);
    EXPECT_EQ(event->GetNumLyricLines(), 0);
    event->SetLyricLineDirect(Syllable("last", ' ', 254), 254);
    EXPECT_EQ(event->GetNumLyricLines(), 255);

    // Saved with the count byte 255 and read back whole.
    CVerticalEventChunk loaded(event->GetID());
    std::vector<char> bytes = ChunkBytes(*event);
    auto loader = Reader(bytes);
    LoadRecord(loaded, *loader);
    ASSERT_EQ(loaded.GetNumLyricLines(), 255);
    EXPECT_EQ(loaded.GetLyric(254).GetText(), CString("last"));

    // Nor do the undoable forms record anything for such a line, and
    // inserting a line into a full event keeps its lines.
    const unsigned recorded = s.undo().GetUndoStackLength();
    event->SetLyricLine(&s.op(), 255, CString("x"), ' ');
    event->InsertLyricLine(&s.op(), 3);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(event->GetLyric(254).GetText(), CString("last"));
    COpVeLyric beyond(event, 255, Syllable("x"));
    beyond.SetDocument(&s.doc);
    EXPECT_FALSE(beyond.Execute());
    EXPECT_EQ(event->GetNumLyricLines(), 255);
}

TEST_F(LyricLinesTest, OnlyLineZeroReachesTheMidiTwin)
{
    CMidiMeasure midi(1);
    s.measure()->SetCorrespondingMidiObject(&midi);
    event->SetLyricLineDirect(Syllable("one", ' ', 1), 1);
    EXPECT_EQ(LyricTwinOf(event), nullptr);
    // A word's last syllable is sent with its blank.
    event->SetLyricLineDirect(Syllable("zero"), 0);
    CMidiLyricText* twin = LyricTwinOf(event);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetText(), CString("zero "));
    event->SetLyricLineDirect(Syllable("uno", ' ', 1), 1);
    EXPECT_EQ(twin->GetText(), CString("zero "));
    event->SetLyricLineDirect(Syllable("nil"), 0);
    EXPECT_EQ(LyricTwinOf(event), twin);
    EXPECT_EQ(twin->GetText(), CString("nil "));
    s.measure()->SetCorrespondingMidiObject(nullptr);
}

TEST_F(LyricLinesTest, ALyricChangeIsUndoneAndRedoneAsOneSetLyricAction)
{
    event->SetLyricLineDirect(Syllable("old"), 0);
    s.ExpectUndoAndRedo([&] { event->SetLyricLine(&s.op(), 1, CString("new"), '-'); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44129u);
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1);
    auto* atom = dynamic_cast<COpVeLyric*>(action->GetOperation(0));
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(atom->GetLine(), 1);
    EXPECT_TRUE(atom->GetOldSyllable().IsEmpty());
    EXPECT_EQ(atom->GetNewSyllable(), CLyricSyllabe(CString("new"), '-', 1));
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 2);

    // Emptying the line again trims it; undo brings it back.
    s.ExpectUndoAndRedo([&] { event->SetLyricLine(&s.op(), 1, CString(), ' '); });
    EXPECT_EQ(event->GetNumLyricLines(), 1);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(event->GetLyric(1).GetText(), CString("new"));
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 2);
}

TEST_F(LyricLinesTest, InsertingAndRemovingLines)
{
    event->SetLyricLineDirect(Syllable("A", ' ', 0), 0);
    event->SetLyricLineDirect(Syllable("B", ' ', 1), 1);
    const unsigned before = s.undo().GetUndoStackLength();
    const std::vector<char> saved = SaveBytes(s.score());
    event->InsertLyricLine(&s.op(), 0);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"<empty>", "A", "B"}));
    // One "Set lyric" action per moved line and one for the new line.
    EXPECT_EQ(s.undo().GetUndoStackLength(), before + 3);
    // The syllables keep their own line values.
    EXPECT_EQ(event->GetLyric(2).GetLine(), 1);
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 3);
    const std::vector<char> inserted = SaveBytes(s.score());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(SaveBytes(s.score()) == saved);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.undo().Redo());
    EXPECT_TRUE(SaveBytes(s.score()) == inserted);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.undo().Undo());

    event->RemoveLyricLine(&s.op(), 0);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"B"}));
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 1);
    // A line the event does not have removes nothing.
    const unsigned recorded = s.undo().GetUndoStackLength();
    event->RemoveLyricLine(&s.op(), 4);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);

    // Inserting past the end only sets an empty line: nothing changes.
    event->InsertLyricLine(nullptr, 5);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"B"}));
    // Removing a middle line pulls the later lines up.
    event->SetLyricLineDirect(Syllable("C", ' ', 1), 1);
    event->SetLyricLineDirect(Syllable("D", ' ', 2), 2);
    event->RemoveLyricLine(nullptr, 1);
    EXPECT_EQ(Texts(*event), (std::vector<std::string>{"B", "D"}));
}

// Three events of one staff line, each with its lyric rectangle.
class LyricDrawingTest : public ::testing::Test
{
protected:
    LyricDrawingTest()
    {
        line.m_nLyricBasePos = 5000;
        line.m_nWidth = 20000;
        line.m_bHasLyric = true;
        line.m_pRectPool = &pool;
        const int xs[] = {1000, 3000, 5000};
        for (int i = 0; i < 3; ++i) {
            events[i] = s.AddEvent(s.measure(), 1000 + 5000 * i);
            s.AddStem(events[i], 0);
            rects[i] = pool.TakeFree();
            pool.Get(rects[i])->Set(events[i], xs[i], 0, xs[i] + 500, 0, xs[i]);
            pool.Get(rects[i])->m_pStaff = &line;
            events[i]->AddRect(&pool, rects[i]);
            line.m_lyricRects.push_back(rects[i]);
        }
    }

    std::vector<std::string> Draw(int i, bool withPrev = true, bool withNext = true)
    {
        RecordingDC dc;
        events[i]->DrawLyric(&dc, pool.Get(rects[i]), withPrev && i > 0 ? pool.Get(rects[i - 1]) : nullptr,
                             withNext && i < 2 ? pool.Get(rects[i + 1]) : nullptr);
        return dc.calls;
    }

    CStaffRectPool pool;  // before the score: the chunks forget it when it goes
    ChunkScore s;
    CENFStaff line;
    CVerticalEventChunk* events[3] = {};
    int rects[3] = {};
};

TEST_F(LyricDrawingTest, HyphensSitBetweenTheSyllables)
{
    events[0]->SetLyricLineDirect(Syllable("glo", '-', 0, 400), 0);
    events[1]->SetLyricLineDirect(Syllable("ri", '-', 0, 200), 0);
    // Line 1 of the measure too: the count is 2.
    events[2]->SetLyricLineDirect(Syllable("a", ' ', 1, 100), 1);
    struct Case
    {
        const char* name;
        int event;
        bool next;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        // The hyphen halfway between the syllable's right end and the next
        // syllable's start: (3000 - 200 / 2 + 1000 + 400 / 2) / 2.
        {"to the next syllable", 0, true, {"syllable 1000 5000 0 2 glo", "syllable 2050 5000 0 2 -"}},
        // The next event has no line 0: its start is its x.
        {"to an event without the line", 1, true, {"syllable 3000 5000 0 2 ri", "syllable 4050 5000 0 2 -"}},
        // The last event of the line: the next start lies halfway to the
        // line's end, 3000 + (20000 - 3000) / 2.
        {"at the end of the line", 1, false, {"syllable 3000 5000 0 2 ri", "syllable 7300 5000 0 2 -"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.event, true, c.next), c.calls) << c.name;
}

TEST_F(LyricDrawingTest, ALoneHyphenNextDrawsNoSecondHyphen)
{
    events[0]->SetLyricLineDirect(Syllable("glo", '-', 0, 400), 0);
    events[1]->SetLyricLineDirect(Syllable("-", '-', 0, 0), 0);
    events[2]->SetLyricLineDirect(Syllable("ry", ' ', 0, 200), 0);
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"syllable 1000 5000 0 1 glo"}));
    // The lone hyphen itself draws its text and no hyphen of its own.
    EXPECT_EQ(Draw(1), (std::vector<std::string>{"syllable 3000 5000 0 1 -"}));
}

TEST_F(LyricDrawingTest, ExtendersRunFromTheLastSungSyllableOnePiecePerEvent)
{
    events[0]->SetLyricLineDirect(Syllable("love", '_', 0, 600), 0);
    events[1]->SetLyricLineDirect(Syllable("_", ' ', 0, 0), 0);
    events[2]->SetLyricLineDirect(Syllable("_", ' ', 0, 0), 0);
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"syllable 1000 5000 0 1 love"}));
    EXPECT_EQ(Draw(1), (std::vector<std::string>{"underline 1300 3000 5000 0 1 0 _"}));
    EXPECT_EQ(Draw(2), (std::vector<std::string>{"underline 3000 5000 5000 0 1 0 _"}));

    // A syllable with an extender at the end of a line draws it on to
    // halfway to the line's end: 1000 + 600 / 2 to 1000 + (20000 - 1000) / 2.
    EXPECT_EQ(Draw(0, true, false),
              (std::vector<std::string>{"syllable 1000 5000 0 1 love", "underline 1300 10500 5000 0 1 0 _"}));

    // An event without the line is passed over: the third event's extender
    // starts where the first one's syllable ends.
    events[1]->SetLyricLineDirect(CLyricSyllabe(), 0);
    EXPECT_EQ(Draw(2), (std::vector<std::string>{"underline 1300 5000 5000 0 1 0 _"}));
    // Without a lyric rectangle for that syllable's event it starts at the
    // previous rectangle's x plus half its syllable (3000 + 0).
    line.m_lyricRects.clear();
    EXPECT_EQ(Draw(2), (std::vector<std::string>{"underline 3000 5000 5000 0 1 0 _"}));
}

TEST_F(LyricDrawingTest, TheEditedLineAndEventsOutsideAMeasureDrawNothing)
{
    events[0]->SetLyricLineDirect(Syllable("one", ' ', 0, 10), 0);
    events[0]->SetLyricLineDirect(Syllable("two", ' ', 1, 10), 1);
    events[0]->SetEditedLyricLine(0);
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"syllable 1000 5000 1 2 two"}));
    events[0]->SetEditedLyricLine(-1);

    CVerticalEventChunk loose(s.NewID());
    loose.SetLyricLineDirect(Syllable("x"), 0);
    RecordingDC dc;
    loose.DrawLyric(&dc, pool.Get(rects[0]), nullptr, nullptr);
    EXPECT_TRUE(dc.calls.empty());
}

} // namespace
} // namespace qn
