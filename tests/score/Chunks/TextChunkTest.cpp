// Free texts and rehearsal marks: the text editor's line operations with
// indexes outside the text, the records of every version, sizes and hit
// rectangles, drawing in the style's colour, editor answers, paste through
// the style map, and every change through undo and redo.
#include "ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/TextOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<std::string> Lines(const CTextData& data)
{
    std::vector<std::string> lines;
    for (const CString& line : data.GetLines())
        lines.emplace_back(line.GetString());
    return lines;
}

CTextData Text(const std::vector<std::string>& lines, int style = 0)
{
    CTextData data;
    std::vector<CString> stored;
    for (const std::string& line : lines)
        stored.emplace_back(line);
    data.SetLines(stored);
    data.SetStyle(style);
    return data;
}

// ---------------------------------------------------------------------------
// The text editor's operations

TEST(TextData, LineOperationsKeepToTheText)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> before;
        std::function<void(CTextData&)> edit;
        std::vector<std::string> after;
    };
    const std::vector<std::string> seven{"abcdefg"};
    const std::vector<Case> cases = {
        {"divide inside", seven, [](CTextData& t) { t.DivideLine(3, 0); }, {"abc", "defg"}},
        {"divide at the start", seven, [](CTextData& t) { t.DivideLine(0, 0); }, {"", "abcdefg"}},
        {"divide at the end", seven, [](CTextData& t) { t.DivideLine(7, 0); }, {"abcdefg", ""}},
        {"join", {"abc", "defg"}, [](CTextData& t) { t.JoinLines(0); }, seven},
        {"join the middle", {"a", "b", "c"}, [](CTextData& t) { t.JoinLines(1); }, {"a", "bc"}},
        {"insert", seven, [](CTextData& t) { t.InsertCharacter(2, 0, 'X'); }, {"abXcdefg"}},
        {"delete", seven, [](CTextData& t) { t.DeleteCharacter(6, 0); }, {"abcdef"}},
        {"add a line", seven, [](CTextData& t) { t.AddLine(CString("h")); }, {"abcdefg", "h"}},
        // Columns are limited to their line.
        {"divide past the end", seven, [](CTextData& t) { t.DivideLine(99, 0); }, {"abcdefg", ""}},
        {"divide before the start", seven, [](CTextData& t) { t.DivideLine(-4, 0); }, {"", "abcdefg"}},
        {"insert past the end", seven, [](CTextData& t) { t.InsertCharacter(50, 0, 'X'); }, {"abcdefgX"}},
        {"insert before the start", seven, [](CTextData& t) { t.InsertCharacter(-50, 0, 'X'); }, {"Xabcdefg"}},
        {"delete at the end", seven, [](CTextData& t) { t.DeleteCharacter(7, 0); }, seven},
        {"delete past the end", seven, [](CTextData& t) { t.DeleteCharacter(1000, 0); }, seven},
        // A line outside the text changes nothing.
        {"divide a missing line", seven, [](CTextData& t) { t.DivideLine(3, 1); }, seven},
        {"divide a negative line", seven, [](CTextData& t) { t.DivideLine(3, -1); }, seven},
        {"insert into a missing line", seven, [](CTextData& t) { t.InsertCharacter(0, 5, 'X'); }, seven},
        {"delete in a missing line", seven, [](CTextData& t) { t.DeleteCharacter(0, -2); }, seven},
        {"divide in no line", {}, [](CTextData& t) { t.DivideLine(0, 0); }, {}},
        // The last line has nothing to join.
        {"join the last line", seven, [](CTextData& t) { t.JoinLines(0); }, seven},
        {"join the last of two", {"ab", "cd"}, [](CTextData& t) { t.JoinLines(1); }, {"ab", "cd"}},
        {"join a negative line", {"ab", "cd"}, [](CTextData& t) { t.JoinLines(-1); }, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        CTextData data = Text(c.before, 3);
        c.edit(data);
        EXPECT_EQ(Lines(data), c.after) << c.what;
        EXPECT_EQ(data.GetStyle(), 3) << c.what;
    }
}

TEST(TextData, EmptyMeansNoCharacterOnAnyLine)
{
    EXPECT_TRUE(CTextData().IsEmpty());
    EXPECT_EQ(Lines(CTextData()), (std::vector<std::string>{""}));
    EXPECT_EQ(CTextData().GetStyle(), 0);
    EXPECT_TRUE(Text({"", "", ""}).IsEmpty());
    EXPECT_TRUE(Text({}).IsEmpty());
    EXPECT_FALSE(Text({"", " ", ""}).IsEmpty());
    // A line break is kept inside the one line.
    const CTextData single(CString("a\nb"), 4);
    EXPECT_EQ(Lines(single), (std::vector<std::string>{"a\nb"}));
    EXPECT_EQ(single.GetStyle(), 4);
    EXPECT_EQ(single.GetLine(1), CString());
}

// ---------------------------------------------------------------------------
// Records

TEST(TextRecord, WritesTheCurrentRecord)
{
    ChunkScore s;
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 700); });
    ASSERT_NE(text, nullptr);
    text->SetDataDirect(Text({"Allegro", "ma non troppo"}, 6));
    text->SetBasePitchExDirect(0x08801400);
    EXPECT_EQ(ChunkBytes(*text), Record("text", text->GetID(),
                                        Concat({
                                            U32(s.measure()->GetID()),  // measure
                                            I32(700),                   // logical position
                                            I32(0x08801400),            // base pitch
                                            U8(0),                      // hidden
                                            U16(6),                     // style
                                            U16(2),                     // line count
                                            Str("Allegro"),
                                            Str("ma non troppo"),
                                        })));
}

TEST(TextRecord, ReadsEveryVersion)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        int style;
        bool hidden;
        int pitch;
    };
    const Case cases[] = {
        // Style 6 stays 6 in a current file.
        {586, Concat({U32(7), I32(10), I32(0x08801000), U8(1), U16(6), U16(2), Str("Allegro"), Str("vivace")}), 6,
         true, 0x08801000},
        // Files without the rehearsal-mark style: 6 is read as 7, 4 stays.
        {585, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(6), U16(2), Str("Allegro"), Str("vivace")}), 7,
         false, 0x08801000},
        {585, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(4), U16(2), Str("Allegro"), Str("vivace")}), 4,
         false, 0x08801000},
        // 582: strings without encoding byte, a base pitch without staff band.
        {582, Concat({U32(7), I32(10), I32(0x00801000), U8(1), U16(5), U16(2), OldStr("Allegro"), OldStr("vivace")}),
         6, true, 0x08801000},
        // 581: no hidden byte.
        {581, Concat({U32(7), I32(10), I32(0x08801000), U16(0), U16(2), OldStr("Allegro"), OldStr("vivace")}), 0,
         false, 0x08801000},
    };
    for (const Case& c : cases) {
        CTextChunk text(9);
        const std::vector<char> bytes = Record("text", 9, c.payload);
        auto loader = Reader(bytes, c.version);
        LoadRecord(text, *loader);
        EXPECT_EQ(Lines(text.GetData()), (std::vector<std::string>{"Allegro", "vivace"})) << c.version;
        EXPECT_EQ(text.GetData().GetStyle(), c.style) << c.version;
        EXPECT_EQ(text.IsHidden(), c.hidden) << c.version;
        EXPECT_EQ(text.GetBasePitchEx(), c.pitch) << c.version;
        EXPECT_EQ(text.GetLogicalPos(), 10) << c.version;
        EXPECT_EQ(text.GetParentID_Load(), 7u) << c.version;
    }
}

TEST(TextRecord, ALineCountPastTheRecordIsDamage)
{
    CTextChunk text(9);
    const std::vector<char> bytes =
        Record("text", 9, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(0), U16(60000), Str("only one")}));
    auto loader = Reader(bytes, 586);
    EXPECT_THROW(
        {
            try {
                LoadRecord(text, *loader);
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(TextRecord, MoreLinesThanTheCountHoldsFailTheSaveAndStayReadable)
{
    CTextData many;
    for (int i = 1; i < 0x10000 + 5; ++i)
        many.AddLine(CString("x"));
    ASSERT_EQ(many.GetLineCount(), 0x10000 + 5);
    CENFSaver saver(CString(""));
    many.SaveSelf(saver);
    EXPECT_TRUE(saver.HasFailed());
    // The count says what follows: 65535 lines, not the count wrapped to 5.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(saver.GetBytes());
    EXPECT_EQ((bytes[2] << 8) | bytes[3], 0xFFFF);
}

TEST(RehearsalRecord, WritesTheTextWithTheHiddenFlagAgain)
{
    ChunkScore s;
    CRehearsalChunk* mark = InAction(s, [&] { return CRehearsalChunk::Create(&s.op(), s.measure(), 0); });
    ASSERT_NE(mark, nullptr);
    mark->SetDataDirect(Text({"B"}, 0));
    mark->SetHiddenDirect(true);
    EXPECT_EQ(ChunkBytes(*mark), Record("fing", mark->GetID(),
                                        Concat({
                                            U32(s.measure()->GetID()),  // measure
                                            I32(0),                     // logical position
                                            I32(0x8801000),             // base pitch
                                            U8(1),                      // hidden
                                            U16(5),                     // the rehearsal-mark style
                                            U16(1), Str("B"),           // one line
                                            U8(1),                      // hidden once more
                                        })));
}

TEST(RehearsalRecord, ReadsTextsAndOldNumbers)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> payload;
        std::vector<std::string> lines;
        bool hidden;
    };
    const Case cases[] = {
        // The style is the rehearsal-mark style whatever the file says.
        {586, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(0), U16(1), Str("A"), U8(1)}), {"A"}, true},
        {586, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(9), U16(2), Str("Coda"), Str("2"), U8(0)}),
         {"Coda", "2"}, false},
        // Old marks are numbers: n = 2 reads "3".
        {585, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(2), U8(1)}), {"3"}, true},
        {585, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(0), U8(0)}), {"1"}, false},
        // Before 582 no hidden byte in the position fields.
        {581, Concat({U32(7), I32(10), I32(0x08801000), U16(8), U8(0)}), {"9"}, false},
        // A number past the printable characters reads as its decimal text.
        {585, Concat({U32(7), I32(10), I32(0x08801000), U8(0), U16(199), U8(0)}), {"200"}, false},
    };
    for (const Case& c : cases) {
        CRehearsalChunk mark(9);
        const std::vector<char> bytes = Record("fing", 9, c.payload);
        auto loader = Reader(bytes, c.version);
        LoadRecord(mark, *loader);
        EXPECT_EQ(Lines(mark.GetData()), c.lines) << c.version;
        EXPECT_EQ(mark.GetData().GetStyle(), CRehearsalChunk::kStyle) << c.version;
        EXPECT_EQ(mark.IsHidden(), c.hidden) << c.version;
        EXPECT_EQ(mark.GetLogicalPos(), 10) << c.version;
    }
    EXPECT_EQ(Lines(CRehearsalChunk(1, 0).GetData()), (std::vector<std::string>{"1"}));
    EXPECT_EQ(Lines(CRehearsalChunk(1, 1).GetData()), (std::vector<std::string>{"2"}));
}

TEST(TextFile, TextsAndMarksSaveLoadAndSaveAgain)
{
    ChunkScore built(2);
    CTextChunk* text = InAction(built, [&] { return CTextChunk::Create(&built.op(), built.measure(0), 100); });
    text->SetDataDirect(Text({"Allegro", "", "dolce"}, 3));
    CRehearsalChunk* mark = InAction(built, [&] { return CRehearsalChunk::Create(&built.op(), built.measure(1), 0); });
    mark->SetDataDirect(Text({"C"}));
    mark->SetHiddenDirect(true);
    CQuillatone4Doc second;
    ExpectStableReload(built.score(), second);

    // The loaded measures hold both, as they were.
    const CMeasure* first = second.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    const CMeasure* next = second.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasure(0);
    auto* loadedText = dynamic_cast<const CTextChunk*>(first->GetFirstChunk(CTextChunk::kType));
    auto* loadedMark = dynamic_cast<const CRehearsalChunk*>(next->GetChunks().front());
    ASSERT_NE(loadedText, nullptr);
    ASSERT_NE(loadedMark, nullptr);
    EXPECT_EQ(loadedText->GetData(), text->GetData());
    EXPECT_EQ(Lines(loadedMark->GetData()), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(loadedMark->IsHidden());
}

// ---------------------------------------------------------------------------
// Size, rectangle, drawing, editor

TEST(TextChunk, SizeAndHitRectangle)
{
    ChunkScore s;
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 16384); });
    EXPECT_EQ(text->GetWidth(), -1);
    EXPECT_EQ(text->GetHeight(), -1);
    EXPECT_EQ(text->GetBasePitchEx(), 0x8801000);
    text->SetDataDirect(Text({"abc", "d\xC3\xA9"}));
    text->RecalculateSize(nullptr);
    // Two lines of the style's scaled height; the width of the widest line.
    const CTextData data = Text({"abc", "d\xC3\xA9"});
    const CTextDataDrawer drawer(nullptr, &data, &s.score().GetTextStyles(), 100.0, false);
    ASSERT_GT(drawer.GetLineHeight(), 0);
    EXPECT_EQ(text->GetHeight(), 2 * drawer.GetLineHeight());
    EXPECT_EQ(text->GetWidth(), std::max(drawer.GetLineWidthFast(0), drawer.GetLineWidthFast(1)));
    EXPECT_GT(text->GetWidth(), 0);
    const int height = text->GetHeight();

    // Left at x + begin zone + half the inside (position 16384).
    const CMeasure* measure = s.measure();
    const int left = 100 + measure->GetCurrentBeginZoneWidth() + measure->GetCurrentInsideWidth() / 2;
    ASSERT_GT(measure->GetCurrentInsideWidth(), 0);
    struct Case
    {
        int lineDistance;
        int bottom;
    };
    for (const Case c : {Case{256, 0x8801000 - height * 512 / 256}, Case{200, 0x8801000 - height * 512 / 200},
                         // A line without line distance gives no height.
                         Case{0, 0x8801000}}) {
        CStaffRectPool pool;
        std::vector<int> list;
        text->CalculateChunkRectangles(&pool, 100, c.lineDistance, list, 0);
        ASSERT_EQ(list.size(), 1u);
        const CStaffRect* rect = pool.Get(list[0]);
        EXPECT_EQ(rect->m_nLeft, left) << c.lineDistance;
        EXPECT_EQ(rect->m_nRight, left + text->GetWidth()) << c.lineDistance;
        EXPECT_EQ(rect->m_nAnchorX, left) << c.lineDistance;
        EXPECT_EQ(rect->m_nTop, 0x8801000) << c.lineDistance;
        EXPECT_EQ(rect->m_nBottom, c.bottom) << c.lineDistance;
        text->RemoveAllRects();
    }
}

// Records the colour a text is drawn in as well.
class TextDC : public RecordingDC
{
public:
    void SetDefaultColor(unsigned flags, int voice, int colour) override
    {
        calls.push_back("colour " + std::to_string(flags) + " " + std::to_string(voice) + " " +
                        std::to_string(colour));
    }
};

TEST(TextChunk, DrawsInItsStylesColour)
{
    ChunkScore s;
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 0); });
    CStaffRectPool pool;
    std::vector<int> list;
    text->CalculateChunkRectangles(&pool, 0, 256, list, 0);
    const int left = text->GetSingleStaffRect()->m_nLeft;
    const CETextStyleMgr& styles = s.score().GetTextStyles();
    ASSERT_NE(styles.GetAt(1).colour, styles.GetAt(0).colour);
    const std::string at = std::to_string(left) + " " + std::to_string(0x8801000);

    struct Case
    {
        int style;
        unsigned colour;
    };
    for (const Case c : {Case{1, styles.GetAt(1).colour}, Case{0, styles.GetAt(0).colour},
                         // Past the table: style 0's colour.
                         Case{styles.GetSize(), styles.GetAt(0).colour}, Case{500, styles.GetAt(0).colour}}) {
        text->SetDataDirect(Text({"Fine"}, c.style));
        TextDC dc;
        text->Draw(&dc, nullptr, 2, false);
        EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour " + std::to_string(2 | 0x40) + " -1 " +
                                                          std::to_string(static_cast<int>(c.colour)),
                                                      "text " + at + " " + std::to_string(c.style) + " [Fine]",
                                                      "restore"}))
            << c.style;
    }

    // While the text editor is open on it, the chunk is not drawn.
    text->SetEditing(true);
    TextDC editing;
    text->Draw(&editing, nullptr, 0, false);
    EXPECT_TRUE(editing.calls.empty());
}

TEST(TextChunk, EditorAnswers)
{
    CTextChunk text(1);
    CRehearsalChunk mark(2);
    EXPECT_EQ(text.GetMainCommand(nullptr), 16529u);
    EXPECT_EQ(mark.GetMainCommand(nullptr), 16577u);
    struct Case
    {
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool text;
        bool mark;
    };
    const Case cases[] = {
        {0, 0, CChunk::kOptionAny, true, true},
        {CChunk::kModeSelect, 16400, 0, true, true},
        {CChunk::kModeInsert, 16529, 0, true, false},
        {CChunk::kModeInsert, 16577, 0, false, true},
        {CChunk::kModeInsert | CChunk::kModeInsertAny, 0, 0, false, false},
        {CChunk::kModeDelete, 0, 0, true, true},
        {CChunk::kModeDelete, 16529, 0, true, false},
        {CChunk::kModeDelete, 16577, 0, false, true},
        {CChunk::kModeDelete, 16400, 0, false, false},
        {0, 16529, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.text)
            << c.mode << " " << c.command;
        EXPECT_EQ(mark.IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.mark)
            << c.mode << " " << c.command;
    }
}

TEST(RehearsalChunk, AnyTextGivenToAMarkTakesTheRehearsalStyle)
{
    ChunkScore s;
    CRehearsalChunk* mark = InAction(s, [&] { return CRehearsalChunk::Create(&s.op(), s.measure(), 0); });
    for (int style : {0, 4, 6, 99}) {
        mark->SetData(&s.op(), Text({"A", "b"}, style));
        EXPECT_EQ(mark->GetData().GetStyle(), 5) << style;
        EXPECT_EQ(Lines(mark->GetData()), (std::vector<std::string>{"A", "b"}));
    }
    mark->SetTextStyle(&s.op(), 2);
    EXPECT_EQ(mark->GetData().GetStyle(), 5);
}

// ---------------------------------------------------------------------------
// Undoable changes

TEST(TextChunk, ChangesUndoAndRedo)
{
    ChunkScore s;
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 300); });
    s.ExpectUndoAndRedo([&] { text->SetData(&s.op(), Text({"Allegro", "con brio"}, 2)); });
    s.ExpectUndoAndRedo([&] { text->SetTextStyle(&s.op(), 4); });
    EXPECT_EQ(text->GetData().GetStyle(), 4);
    s.ExpectUndoAndRedo([&] { text->RemoveTextStyle(&s.op(), 4); });
    EXPECT_EQ(text->GetData().GetStyle(), 0);
    // Nothing to do: no step.
    const unsigned int steps = s.undo().GetUndoStackLength();
    text->SetTextStyle(&s.op(), 0);
    text->RemoveTextStyle(&s.op(), 3);
    EXPECT_EQ(s.undo().GetUndoStackLength(), steps);
}

TEST(TextChunk, DeletionUndoesWithLinesStylePitchAndVisibility)
{
    ChunkScore s;
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 300); });
    text->SetDataDirect(Text({"poco", "a poco"}, 3));
    text->SetBasePitchExDirect(0x08802400);
    text->SetHiddenDirect(true);
    CRehearsalChunk* mark = InAction(s, [&] { return CRehearsalChunk::Create(&s.op(), s.measure(), 900); });
    mark->SetDataDirect(Text({"D"}));
    s.ExpectUndoAndRedo([&] { text->Remove(&s.op(), nullptr); });
    s.ExpectUndoAndRedo([&] { mark->Remove(&s.op(), nullptr); });
}

TEST(TextChunk, LaterChangesApplyToTheTextUndoCreatedAgain)
{
    ChunkScore s;
    uint32_t id = 0;
    auto text = [&] { return dynamic_cast<CTextChunk*>(s.measure()->FindChunkByID(id)); };
    ExpectUndoAndRedoChain(s.score(), s.undo(),
                           {
                               [&] {
                                   s.op().BeginOperation(44000);
                                   id = CTextChunk::Create(&s.op(), s.measure(), 100)->GetID();
                                   s.op().FinishOperation();
                               },
                               [&] { text()->SetData(&s.op(), Text({"rit."}, 1)); },
                               [&] {
                                   s.op().BeginOperation(44000);
                                   text()->SetBasePitchEx(&s.op(), 0x08801800);
                                   s.op().FinishOperation();
                               },
                               [&] { text()->Remove(&s.op(), nullptr); },
                           });
    // Redone to the end: the text is gone again.
    EXPECT_EQ(text(), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(Lines(text()->GetData()), (std::vector<std::string>{"rit."}));
    EXPECT_EQ(text()->GetBasePitchEx(), 0x08801800);
}

TEST(RehearsalChunk, CreationWithItsTextUndoesAndRedoes)
{
    ChunkScore s;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        CRehearsalChunk* mark = CRehearsalChunk::Create(&s.op(), s.measure(), 400);
        mark->SetData(&s.op(), Text({"A"}, 0));
        s.op().FinishOperation();
    });
}

TEST(TextChunk, WithoutAnOperatorNothingIsCreated)
{
    ChunkScore s;
    EXPECT_EQ(CTextChunk::Create(nullptr, s.measure(), 0), nullptr);
    EXPECT_EQ(CTextChunk::Create(&s.op(), nullptr, 0), nullptr);
    // An operation whose text is gone changes nothing.
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 0); });
    COpTextChangeData change(text, Text({"x"}));
    change.SetDocument(&s.doc);
    text->Remove(nullptr, nullptr);
    change.InvalidatePointers();
    EXPECT_FALSE(change.Execute());
}

// ---------------------------------------------------------------------------
// Paste

TEST(TextChunk, PasteTranslatesTheStyleAndKeepsTheText)
{
    ChunkScore s(2);
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(0), 1000); });
    text->SetDataDirect(Text({"cresc.", "poco"}, 2));
    text->SetBasePitchExDirect(0x08801C00);

    std::multimap<int, int> styleMap{{2, 7}};
    std::multimap<int, int> used{{7, 4}};
    ClipboardData clipboard;
    clipboard.m_pTextStyleMap = &styleMap;
    clipboard.m_pUsedTextStyles = &used;
    CPasteAssociationsMap map;
    auto* copy = dynamic_cast<CTextChunk*>(
        InAction(s, [&] { return text->PasteCopyOfSelf(s.measure(1), &s.op(), &map, &clipboard, 500); }));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLogicalPos(), 1500);
    EXPECT_EQ(copy->GetBasePitchEx(), 0x08801C00);
    EXPECT_EQ(Lines(copy->GetData()), (std::vector<std::string>{"cresc.", "poco"}));
    EXPECT_EQ(copy->GetData().GetStyle(), 7);
    EXPECT_EQ(map.Find(text->GetID()), copy);
    // A style already used keeps its count.
    EXPECT_EQ(used, (std::multimap<int, int>{{7, 4}}));

    // A style the map does not hold stays, and the text still comes along.
    text->SetDataDirect(Text({"dim."}, 3));
    auto* second = dynamic_cast<CTextChunk*>(
        InAction(s, [&] { return text->PasteCopyOfSelf(s.measure(1), &s.op(), &map, &clipboard, 0); }));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Lines(second->GetData()), (std::vector<std::string>{"dim."}));
    EXPECT_EQ(second->GetData().GetStyle(), 3);
    EXPECT_EQ(used, (std::multimap<int, int>{{3, 1}, {7, 4}}));

    // A pasted rehearsal mark is a mark again, without a clipboard too.
    CRehearsalChunk* mark = InAction(s, [&] { return CRehearsalChunk::Create(&s.op(), s.measure(0), 0); });
    mark->SetDataDirect(Text({"E"}));
    auto* pastedMark = dynamic_cast<CRehearsalChunk*>(
        InAction(s, [&] { return mark->PasteCopyOfSelf(s.measure(1), &s.op(), nullptr, nullptr, 0); }));
    ASSERT_NE(pastedMark, nullptr);
    EXPECT_EQ(Lines(pastedMark->GetData()), (std::vector<std::string>{"E"}));

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        text->PasteCopyOfSelf(s.measure(1), &s.op(), &map, &clipboard, 200);
        s.op().FinishOperation();
    });
}

} // namespace
} // namespace qn
