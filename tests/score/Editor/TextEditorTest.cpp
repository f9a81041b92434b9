// The in-place text editor: keys, typed bytes assembled into whole UTF-8
// characters, selections, the clipboard, clicks and drags, its drawing with
// the blinking caret and the host's timer.
#include "Score/Editor/TextEditor.h"

#include "../Drawing/ScoreDCTestSupport.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr double kZoom = 10.0;

// Style 0 of height -16 (a line of 152 pixels at zoom 10); style 1 is the
// centred lyric style.
CETextStyleMgr Styles()
{
    CETextStyleMgr styles;
    styles.GetAt(0).font.lfHeight = -16;
    styles.GetAt(0).attributes = 0;
    styles.GetAt(1).font.lfHeight = -16;
    styles.GetAt(1).attributes = 0;
    return styles;
}

// Records what the editor asks of the view; hands out a recording device.
class RecordingHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override
    {
        ++drawingContexts;
        return &dc;
    }
    void ReleaseDrawingContext(CDC* released) override
    {
        EXPECT_EQ(released, &dc);
        ++releases;
    }
    void SetContextTimer(unsigned int id, unsigned int milliseconds) override
    {
        calls.push_back("set " + std::to_string(id) + " " + std::to_string(milliseconds));
    }
    void KillContextTimer(unsigned int id) override { calls.push_back("kill " + std::to_string(id)); }

    RecordingCDC dc;
    int drawingContexts = 0;
    int releases = 0;
    std::vector<std::string> calls;
};

// An editor whose clock the test sets.
class ClockedEditor : public CTextEditor
{
public:
    using CTextEditor::CTextEditor;
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);

protected:
    Clock::time_point Now() const override { return now; }
};

CTextData Lines(const std::vector<std::string>& lines, int style = 0)
{
    CTextData data;
    std::vector<CString> texts;
    for (const std::string& line : lines)
        texts.emplace_back(line.data(), static_cast<int>(line.size()));
    data.SetLines(texts);
    data.SetStyle(style);
    return data;
}

std::vector<std::string> TextOf(const CTextEditor& editor)
{
    std::vector<std::string> lines;
    for (const CString& line : editor.GetText().GetLines())
        lines.emplace_back(line.GetString(), static_cast<std::size_t>(line.GetLength()));
    return lines;
}

// The bytes of the text arrive one by one, sign-extended as the view's
// character events deliver them.
void Type(CTextEditor& editor, const std::string& text)
{
    for (const char byte : text)
        editor.ProcessChar(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(byte))), false);
}

// A script of keys and typing: "Right", "S+Down" (with Shift), "'xy'"
// (typed bytes), "Copy", "Cut", "Paste".
void Press(CTextEditor& editor, const std::string& script)
{
    struct Key
    {
        const char* name;
        unsigned int code;
    };
    static const Key kKeys[] = {
        {"BS", CTextEditor::kKeyBackspace}, {"Enter", CTextEditor::kKeyEnter}, {"PgUp", CTextEditor::kKeyPageUp},
        {"PgDn", CTextEditor::kKeyPageDown}, {"End", CTextEditor::kKeyEnd},    {"Home", CTextEditor::kKeyHome},
        {"Left", CTextEditor::kKeyLeft},    {"Up", CTextEditor::kKeyUp},       {"Right", CTextEditor::kKeyRight},
        {"Down", CTextEditor::kKeyDown},    {"Del", CTextEditor::kKeyDelete},  {"A", 'A'},
    };
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') {
            Type(editor, word.substr(1, word.size() - 2));
            continue;
        }
        if (word == "Copy" || word == "Cut" || word == "Paste") {
            (word == "Copy" ? editor.Copy() : word == "Cut" ? editor.Cut() : editor.Paste());
            continue;
        }
        const bool shift = word.rfind("S+", 0) == 0;
        const std::string name = shift ? word.substr(2) : word;
        bool found = false;
        for (const Key& key : kKeys)
            if (name == key.name) {
                EXPECT_TRUE(editor.ProcessKey(key.code, shift));
                found = true;
            }
        ASSERT_TRUE(found) << word;
    }
}

struct Caret
{
    int column;
    int line;
};

std::string Clipboard()
{
    const CString text = GetClipboardText();
    return std::string(text.GetString());
}

// An editor at (1000, 2000) over the lines with the caret placed.
struct Editing
{
    Editing(const std::vector<std::string>& lines, Caret caret, int style = 0)
        : editor(1000, 2000, kZoom, &host, &styles)
    {
        editor.SetText(Lines(lines, style));
        Place(caret);
    }
    // Moves the caret with keys from the start: Down per line, Right per
    // character.
    void Place(Caret caret)
    {
        Press(editor, "PgUp Home");
        for (int i = 0; i < caret.line; ++i)
            Press(editor, "Down");
        Press(editor, "Home");
        while (editor.GetCaretColumn() < caret.column)
            Press(editor, "Right");
        ASSERT_EQ(editor.GetCaretColumn(), caret.column);
        ASSERT_EQ(editor.GetCaretLine(), caret.line);
    }

    CETextStyleMgr styles = Styles();
    RecordingHost host;
    ClockedEditor editor;
};

TEST(TextEditor, OpensWithOneEmptyLineAndTheBlinkTimer)
{
    RecordingHost host;
    const CETextStyleMgr styles = Styles();
    {
        CTextEditor editor(30, 40, kZoom, &host, &styles);
        EXPECT_EQ(TextOf(editor), std::vector<std::string>{""});
        EXPECT_EQ(editor.GetText().GetStyle(), 0);
        EXPECT_EQ(editor.GetRect(), CRect(30, 40, 130, 140));
        EXPECT_FALSE(editor.IsModified());
        EXPECT_EQ(editor.GetSeparator(), 0);
        EXPECT_TRUE(editor.IsCarretAtBegin());
        EXPECT_TRUE(editor.IsCarretAtEnd());
        EXPECT_EQ(host.calls, std::vector<std::string>{"set 3 500"});
        editor.ProcessKey(CTextEditor::kKeyLeft, false);
        EXPECT_EQ(host.calls.back(), "set 3 500") << "every key restarts the blinking";
    }
    EXPECT_EQ(host.calls.back(), "kill 3");
    // Without a host nothing is timed.
    CTextEditor alone(0, 0, kZoom, nullptr, &styles);
    EXPECT_TRUE(alone.ProcessKey(CTextEditor::kKeyRight, false));
}

// The behaviour a user sees, each row from a starting text and caret.
TEST(TextEditor, KeysAndTyping)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        Caret caret;
        const char* script;
        std::vector<std::string> expected;
        Caret after;
    };
    const Case cases[] = {
        {"Shift+Right three times then a character replaces columns 2 to 5", {"abcdef"}, {2, 0},
         "S+Right S+Right S+Right 'X'", {"abXf"}, {3, 0}},
        {"Shift on a letter leaves the selection empty", {"abc"}, {1, 0}, "S+A 'x'", {"axbc"}, {2, 0}},
        {"Left at the very start stays", {"ab", "cd"}, {0, 0}, "Left", {"ab", "cd"}, {0, 0}},
        {"Right at the very end stays", {"ab", "cd"}, {2, 1}, "Right", {"ab", "cd"}, {2, 1}},
        {"Left at a line's start goes to the end of the line above", {"abc", "d"}, {0, 1}, "Left", {"abc", "d"},
         {3, 0}},
        {"Right at a line's end goes to the start of the next", {"abc", "d"}, {3, 0}, "Right", {"abc", "d"}, {0, 1}},
        {"Down onto a shorter line keeps the column; typing appends", {"abcdef", "gh"}, {6, 0}, "Down 'x'",
         {"abcdef", "ghx"}, {3, 1}},
        {"Down then Up comes back to the column", {"abcdef", "gh"}, {5, 0}, "Down Up", {"abcdef", "gh"}, {5, 0}},
        {"Backspace past a shorter line's end only reaches the end", {"abcdef", "gh"}, {6, 0}, "Down BS",
         {"abcdef", "gh"}, {2, 1}},
        {"Delete past a shorter line's end joins at the line's end", {"abcdef", "gh", "ij"}, {6, 0}, "Down Del",
         {"abcdef", "ghij"}, {2, 1}},
        {"Enter splits the line; Backspace joins it again", {"abcdef"}, {3, 0}, "Enter", {"abc", "def"}, {0, 1}},
        {"Enter then Backspace", {"abcdef"}, {3, 0}, "Enter BS", {"abcdef"}, {3, 0}},
        {"Backspace at the very start does nothing", {"ab"}, {0, 0}, "BS", {"ab"}, {0, 0}},
        {"Delete at the very end does nothing", {"ab"}, {2, 0}, "Del", {"ab"}, {2, 0}},
        {"Delete at a line's end joins the next line", {"ab", "cd"}, {2, 0}, "Del", {"abcd"}, {2, 0}},
        {"Home and End", {"abc"}, {1, 0}, "End 'x' Home 'y'", {"yabcx"}, {1, 0}},
        {"Page Down to the last line keeps the column", {"abcd", "e", "fghij"}, {3, 0}, "PgDn", {"abcd", "e", "fghij"},
         {3, 2}},
        {"Page Up to the first line", {"ab", "cdef"}, {4, 1}, "PgUp 'x'", {"abx", "cdef"}, {3, 0}},
        {"Shift+Up selects back to the same column above; Delete removes it", {"abcd", "efgh"}, {2, 1}, "S+Up Del",
         {"abgh"}, {2, 0}},
        {"Backspace deletes a selection", {"abcd"}, {1, 0}, "S+Right S+Right BS", {"ad"}, {1, 0}},
        {"A move without Shift empties the selection", {"abcd"}, {1, 0}, "S+Right Right Del", {"abc"}, {3, 0}},
        {"Shift+Backspace joining lines leaves nothing selected", {"ab", "cd"}, {0, 1}, "S+BS 'x'", {"abxcd"},
         {3, 0}},
        {"Shift+Backspace inside a line leaves nothing selected", {"abcd"}, {2, 0}, "S+BS 'x'", {"axcd"}, {2, 0}},
        {"Shift+Enter leaves the new line break unselected", {"abcd"}, {2, 0}, "S+Enter 'x'", {"ab", "xcd"}, {1, 1}},
        {"Shift+Delete", {"abcd"}, {1, 0}, "S+Del 'x'", {"axcd"}, {2, 0}},
        {"A selection from past a shorter line's end is deleted from that end", {"abcdef", "ab", "abcdef"}, {6, 0},
         "Down S+Down 'x'", {"abcdef", "abx"}, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing e(c.lines, c.caret);
        Press(e.editor, c.script);
        EXPECT_EQ(TextOf(e.editor), c.expected);
        EXPECT_EQ(e.editor.GetCaretColumn(), c.after.column);
        EXPECT_EQ(e.editor.GetCaretLine(), c.after.line);
    }
}

TEST(TextEditor, ModifiedByEveryChangeEvenWithoutEffect)
{
    struct Case
    {
        const char* script;
        bool modified;
    };
    for (const Case c : {Case{"Left Right Up Down Home End PgUp PgDn S+Left Copy", false}, Case{"BS", true},
                         Case{"Del", true}, Case{"Enter", true}, Case{"'a'", true}, Case{"Paste", true}}) {
        Editing e({"ab"}, {0, 0});
        SetClipboardText("");
        Press(e.editor, c.script);
        EXPECT_EQ(e.editor.IsModified(), c.modified) << c.script;
    }
}

TEST(TextEditor, CaretQueriesAtLineEnds)
{
    Editing e({"ab", "cd", ""}, {2, 0});
    EXPECT_FALSE(e.editor.IsCarretAtEnd()) << "a line's end that is not the last line";
    Press(e.editor, "Down");
    EXPECT_FALSE(e.editor.IsCarretAtEnd());
    Press(e.editor, "Down");
    EXPECT_FALSE(e.editor.IsCarretAtEnd()) << "column 2 kept past the empty last line's end";
    Press(e.editor, "End");
    EXPECT_TRUE(e.editor.IsCarretAtEnd());
    EXPECT_FALSE(e.editor.IsCarretAtBegin());
    Press(e.editor, "PgUp Home");
    EXPECT_TRUE(e.editor.IsCarretAtBegin());
}

TEST(TextEditor, SelectionOrderedAndCopiedWithLineBreaks)
{
    Editing e({"abcdefg", "hijkl"}, {4, 0});
    Press(e.editor, "S+Down S+Left");
    int startColumn = -1;
    int startLine = -1;
    int endColumn = -1;
    int endLine = -1;
    e.editor.GetSel(startColumn, startLine, endColumn, endLine);
    EXPECT_EQ(std::vector<int>({startColumn, startLine, endColumn, endLine}), std::vector<int>({4, 0, 3, 1}));
    EXPECT_EQ(std::string(e.editor.GetSelectedText().GetString()), "efg\r\nhij");
    Press(e.editor, "Copy");
    EXPECT_EQ(Clipboard(), "efg\r\nhij");

    // Selected backwards: the same order.
    Editing back({"abcdefg", "hijkl"}, {3, 1});
    Press(back.editor, "S+Up S+Right");
    back.editor.GetSel(startColumn, startLine, endColumn, endLine);
    EXPECT_EQ(std::vector<int>({startColumn, startLine, endColumn, endLine}), std::vector<int>({4, 0, 3, 1}));

    // Three lines: the middle one whole.
    Editing three({"abc", "def", "ghi"}, {1, 0});
    Press(three.editor, "S+PgDn");
    EXPECT_EQ(std::string(three.editor.GetSelectedText().GetString()), "bc\r\ndef\r\ng");
}

TEST(TextEditor, CutCopyAndPasteThroughTheClipboard)
{
    Editing e({"hello world"}, {0, 0});
    SetClipboardText("unchanged");
    Press(e.editor, "Copy Cut");
    EXPECT_EQ(Clipboard(), "unchanged") << "nothing selected: nothing copied";
    EXPECT_FALSE(e.editor.IsModified());
    Press(e.editor, "S+Right S+Right S+Right S+Right S+Right Cut");
    EXPECT_EQ(Clipboard(), "hello");
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{" world"});
    EXPECT_TRUE(e.editor.IsModified());
    Press(e.editor, "End Paste");
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{" worldhello"});
    EXPECT_EQ(e.editor.GetCaretColumn(), 11);
}

TEST(TextEditor, PasteDropsControlBytesAndBreaksLinesAtLineFeeds)
{
    struct Case
    {
        const char* name;
        std::string clipboard;
        std::vector<std::string> expected;
        Caret after;
    };
    const Case cases[] = {
        {"CR LF between two characters", "a\r\nb", {"[a", "b]"}, {1, 1}},
        {"tab, DEL and other control bytes dropped", "a\tb\x7F" "c\x01", {"[abc]"}, {4, 0}},
        {"several lines", "one\ntwo\nthree", {"[one", "two", "three]"}, {5, 2}},
        {"a trailing line feed", "x\n", {"[x", "]"}, {0, 1}},
        {"whole characters", "a\xC3\xA9\xE4\xB8\xAD", {"[a\xC3\xA9\xE4\xB8\xAD]"}, {7, 0}},
        {"empty clipboard", "", {"[]"}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing e({"[]"}, {1, 0});
        SetClipboardText(CString(c.clipboard.data(), static_cast<int>(c.clipboard.size())));
        Press(e.editor, "Paste");
        EXPECT_EQ(TextOf(e.editor), c.expected);
        EXPECT_EQ(e.editor.GetCaretColumn(), c.after.column);
        EXPECT_EQ(e.editor.GetCaretLine(), c.after.line);
        EXPECT_FALSE(e.editor.HasSelection());
    }
}

TEST(TextEditor, PasteReplacesTheSelectionOnlyWhenItInsertsSomething)
{
    Editing e({"abcdef"}, {1, 0});
    Press(e.editor, "S+Right S+Right");
    SetClipboardText("");
    Press(e.editor, "Paste");
    EXPECT_TRUE(e.editor.HasSelection());
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{"abcdef"});
    SetClipboardText("X\nY");
    Press(e.editor, "Paste");
    EXPECT_EQ(TextOf(e.editor), (std::vector<std::string>{"aX", "Ydef"}));
    EXPECT_EQ(e.editor.GetCaretColumn(), 1);
    EXPECT_EQ(e.editor.GetCaretLine(), 1);
    EXPECT_FALSE(e.editor.HasSelection());
}

TEST(TextEditor, PasteOverTheLimitIsCutAtACharacterWithAMessage)
{
    std::vector<std::string> messages;
    const ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        EXPECT_EQ(request.kind, ModalRequest::Kind::MessageBox);
        messages.push_back(request.text.toStdString());
        return QVariant(1);
    });
    const int limit = CTextEditor::kMaxPasteBytes;
    // Exactly the limit: all of it, no message.
    {
        Editing e({""}, {0, 0});
        SetClipboardText(CString(std::string(static_cast<std::size_t>(limit), 'a').c_str()));
        Press(e.editor, "Paste");
        EXPECT_EQ(e.editor.GetText().GetLine(0).GetLength(), limit);
        EXPECT_TRUE(messages.empty());
    }
    // A two-byte character across the limit goes whole; lines stay lines.
    {
        Editing e({"<>"}, {1, 0});
        const std::string text = "ab\n" + std::string(static_cast<std::size_t>(limit - 4), 'x') + "\xC3\xA9" + "tail";
        SetClipboardText(CString(text.c_str()));
        Press(e.editor, "Paste");
        const std::vector<std::string> lines = TextOf(e.editor);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "<ab");
        EXPECT_EQ(lines[1], std::string(static_cast<std::size_t>(limit - 4), 'x') + ">");
        EXPECT_EQ(e.editor.GetCaretColumn(), limit - 4);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("64 KB"), std::string::npos) << messages[0];
    }
    SetClipboardText("");
}

// "é", "ß", a CJK character and an emoji, typed byte by byte.
TEST(TextEditor, WholeUtf8Characters)
{
    const std::string e = "\xC3\xA9";
    const std::string ss = "\xC3\x9F";
    const std::string cjk = "\xE4\xB8\xAD";
    const std::string emoji = "\xF0\x9F\x98\x80";
    Editing ed({""}, {0, 0});
    Type(ed.editor, "a" + e + ss + cjk + emoji + "z");
    EXPECT_EQ(TextOf(ed.editor), std::vector<std::string>{"a" + e + ss + cjk + emoji + "z"});
    EXPECT_EQ(ed.editor.GetCaretColumn(), 13);

    // Left steps over whole characters; so does Right.
    std::vector<int> columns;
    for (int i = 0; i < 7; ++i) {
        Press(ed.editor, "Left");
        columns.push_back(ed.editor.GetCaretColumn());
    }
    EXPECT_EQ(columns, (std::vector<int>{12, 8, 5, 3, 1, 0, 0}));
    columns.clear();
    for (int i = 0; i < 7; ++i) {
        Press(ed.editor, "Right");
        columns.push_back(ed.editor.GetCaretColumn());
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 3, 5, 8, 12, 13, 13}));

    // Shift+Left selects the emoji whole and copies it.
    Press(ed.editor, "Left S+Left Copy");
    EXPECT_EQ(std::string(ed.editor.GetSelectedText().GetString()), emoji);
    EXPECT_EQ(Clipboard(), emoji);

    // Backspace and Delete remove whole characters.
    Press(ed.editor, "Right BS");
    EXPECT_EQ(TextOf(ed.editor), std::vector<std::string>{"a" + e + ss + cjk + "z"});
    Press(ed.editor, "Home Right Del");
    EXPECT_EQ(TextOf(ed.editor), std::vector<std::string>{"a" + ss + cjk + "z"});
    Press(ed.editor, "Right BS Del");
    EXPECT_EQ(TextOf(ed.editor), std::vector<std::string>{"az"});
    EXPECT_EQ(ed.editor.GetCaretColumn(), 1);
}

TEST(TextEditor, VerticalMovesLandOnCharacterBoundaries)
{
    // Column 2 of the first line falls inside "é" of the second.
    Editing e({"abcd", "\xC3\xA9\xC3\xA9"}, {3, 0});
    Press(e.editor, "Down");
    EXPECT_EQ(e.editor.GetCaretColumn(), 2);
    Press(e.editor, "Up Right Right Down");
    EXPECT_EQ(e.editor.GetCaretColumn(), 4);
    Press(e.editor, "PgUp Home Right PgDn");
    EXPECT_EQ(e.editor.GetCaretColumn(), 0);
    Press(e.editor, "PgUp Home Right Right Right PgDn");
    EXPECT_EQ(e.editor.GetCaretColumn(), 2);
}

// Every byte sequence with what it leaves and what ProcessChar answered.
TEST(TextEditor, TypedBytesAssembleCharactersAndDropBrokenSequences)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text;
        std::string answers;  // one per byte: t true, f false
    };
    const Case cases[] = {
        {"a two-byte character", "\xC3\xA9", "\xC3\xA9", "tt"},
        {"a lead byte then an ASCII byte: the lead is dropped", "\xC3" "a", "a", "tt"},
        {"a stray continuation byte", "\xA9", "", "f"},
        {"a lead cut by another character", "\xE4\xB8\xC3\xA9", "\xC3\xA9", "tttt"},
        {"bytes that start nothing", "\xC0\xC1\xF5\xFF", "", "ffff"},
        {"an overlong form", "\xE0\x80\x80", "", "tff"},
        {"a surrogate", "\xED\xA0\x80", "", "tff"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "", "tfff"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "tttt"},
        {"control characters refused", "\x01\x1F\x7F", "", "fff"},
        {"a control character breaks a sequence", "\xC3\x09\xA9", "", "tff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing e({""}, {0, 0});
        std::string answers;
        for (const char byte : c.bytes)
            answers += e.editor.ProcessChar(static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(byte))),
                                            false)
                           ? 't'
                           : 'f';
        EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{c.text});
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(e.editor.GetCaretColumn(), static_cast<int>(c.text.size()));
        EXPECT_EQ(e.editor.IsModified(), !c.text.empty());
    }
    // Bytes also arrive without sign extension; other large values are no bytes.
    Editing e({""}, {0, 0});
    EXPECT_TRUE(e.editor.ProcessChar(0xC3, false));
    EXPECT_TRUE(e.editor.ProcessChar(0xA9, false));
    EXPECT_FALSE(e.editor.ProcessChar(0x4E2D, false));
    EXPECT_TRUE(e.editor.ProcessChar('\t', true)) << "admitted control character";
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{"\xC3\xA9\t"});
    // A key between the bytes of a character drops what came so far.
    EXPECT_TRUE(e.editor.ProcessChar(0xC3, false));
    e.editor.ProcessKey(CTextEditor::kKeyHome, false);
    EXPECT_FALSE(e.editor.ProcessChar(0xA9, false));
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{"\xC3\xA9\t"});
}

// Where a position lies on a character boundary of the line (or past it).
bool OnCharacter(const CTextEditor& editor, int column, int line)
{
    const CString text = editor.GetText().GetLine(line);
    if (column < 0)
        return false;
    if (column >= text.GetLength())
        return true;
    return (static_cast<unsigned char>(text.GetString()[column]) & 0xC0) != 0x80;
}

bool ValidUtf8(const CString& text)
{
    const QByteArray bytes(text.GetString(), text.GetLength());
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

TEST(TextEditor, RandomKeysKeepCaretAndSelectionOnCharacters)
{
    std::mt19937 random(52);
    const std::vector<std::string> typed = {"a", "Z", " ", "\xC3\xA9", "\xC3\x9F", "\xE4\xB8\xAD",
                                            "\xF0\x9F\x98\x80", "\xC3", "\xA9", "\xE4\xB8"};
    const unsigned int keys[] = {CTextEditor::kKeyBackspace, CTextEditor::kKeyEnter, CTextEditor::kKeyPageUp,
                                 CTextEditor::kKeyPageDown,  CTextEditor::kKeyEnd,   CTextEditor::kKeyHome,
                                 CTextEditor::kKeyLeft,      CTextEditor::kKeyUp,    CTextEditor::kKeyRight,
                                 CTextEditor::kKeyDown,      CTextEditor::kKeyDelete, 'Q'};
    // Pastes take what the run copies; no message is expected.
    SetClipboardText("x\n\xC3\xA9");
    const ScopedModalAnswerer noMessage([](const ModalRequest& request) {
        ADD_FAILURE() << request.text.toStdString();
        return QVariant(1);
    });
    Editing e({"start", "\xC3\xA9t\xC3\xA9"}, {0, 0});
    for (int step = 0; step < 4000; ++step) {
        const int action = static_cast<int>(random() % 10);
        std::string what;
        if (action < 4) {
            what = typed[random() % typed.size()];
            Type(e.editor, what);
        } else if (action < 9) {
            const unsigned int key = keys[random() % std::size(keys)];
            const bool shift = random() % 2 == 0;
            what = "key " + std::to_string(key) + (shift ? " shift" : "");
            e.editor.ProcessKey(key, shift);
        } else {
            const int pick = static_cast<int>(random() % 3);
            what = pick == 0 ? "cut" : pick == 1 ? "copy" : "paste";
            if (pick == 0)
                e.editor.Cut();
            else if (pick == 1)
                e.editor.Copy();
            else
                e.editor.Paste();
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        const CTextData& text = e.editor.GetText();
        ASSERT_GE(text.GetLineCount(), 1);
        ASSERT_GE(e.editor.GetCaretLine(), 0);
        ASSERT_LT(e.editor.GetCaretLine(), text.GetLineCount());
        ASSERT_TRUE(OnCharacter(e.editor, e.editor.GetCaretColumn(), e.editor.GetCaretLine()));
        int startColumn = 0;
        int startLine = 0;
        int endColumn = 0;
        int endLine = 0;
        e.editor.GetSel(startColumn, startLine, endColumn, endLine);
        ASSERT_TRUE(startLine >= 0 && endLine < text.GetLineCount());
        ASSERT_TRUE(OnCharacter(e.editor, startColumn, startLine));
        ASSERT_TRUE(OnCharacter(e.editor, endColumn, endLine));
        for (const CString& line : text.GetLines())
            ASSERT_TRUE(ValidUtf8(line));
        ASSERT_TRUE(ValidUtf8(e.editor.GetSelectedText()));
        // Keep the text small enough to wander over.
        if (text.GetLineCount() > 12 || text.GetLine(e.editor.GetCaretLine()).GetLength() > 60) {
            e.editor.SetText(Lines({"reset", "\xE4\xB8\xAD"}));
            e.editor.VerifyPosition();
            Press(e.editor, "Home");
        }
    }
}

TEST(TextEditor, ClickPlacesTheCaretAndADragSelects)
{
    Editing e({"abcdef", "ghijkl"}, {0, 0});
    e.editor.Draw(&e.host.dc, false);  // fits the rectangle to the text
    const CRect rect = e.editor.GetRect();
    const CTextDataDrawer drawer(nullptr, &e.editor.GetText(), &e.styles, kZoom, false);
    const int lineHeight = drawer.GetLineHeight();
    ASSERT_GT(lineHeight, 0);

    EXPECT_FALSE(e.editor.OnClick(CPoint(rect.left - 1, rect.top + 1), true));
    EXPECT_FALSE(e.editor.OnClick(CPoint(rect.right, rect.top + 1), true));
    EXPECT_EQ(e.host.drawingContexts, 0) << "nothing measured outside";

    // Just right of the end of "ab": the caret after "ab".
    const int x2 = rect.left + drawer.GetXCarretPos(0, 2) + 1;
    ASSERT_TRUE(e.editor.OnClick(CPoint(x2, rect.top + lineHeight / 2), true));
    EXPECT_EQ(e.editor.GetCaretColumn(), 2);
    EXPECT_EQ(e.editor.GetCaretLine(), 0);
    EXPECT_FALSE(e.editor.HasSelection());
    EXPECT_EQ(e.host.releases, e.host.drawingContexts);

    // A move without the button does nothing; with it the selection follows.
    const int x4 = rect.left + drawer.GetXCarretPos(1, 4) + 1;
    EXPECT_FALSE(e.editor.OnMouseMove(CPoint(x4, rect.top + lineHeight + lineHeight / 2), 0));
    EXPECT_EQ(e.editor.GetCaretColumn(), 2);
    EXPECT_TRUE(e.editor.OnMouseMove(CPoint(x4, rect.top + lineHeight + lineHeight / 2), 1));
    EXPECT_EQ(e.editor.GetCaretColumn(), 4);
    EXPECT_EQ(e.editor.GetCaretLine(), 1);
    EXPECT_EQ(std::string(e.editor.GetSelectedText().GetString()), "cdef\r\nghij");
    EXPECT_EQ(e.host.releases, e.host.drawingContexts);
}

TEST(TextEditor, ClickInsideACharacterLandsOnItsStart)
{
    const std::string e2 = "\xC3\xA9";
    Editing e({"a" + e2 + e2 + "b"}, {0, 0});
    e.editor.Draw(&e.host.dc, false);
    const CRect rect = e.editor.GetRect();
    const CTextDataDrawer drawer(nullptr, &e.editor.GetText(), &e.styles, kZoom, false);
    const int left = drawer.GetXCarretPos(0, 3);
    const int right = drawer.GetXCarretPos(0, 5);
    ASSERT_GT(right, left + 1);
    for (int x = left + 1; x <= right; ++x) {
        ASSERT_TRUE(e.editor.OnClick(CPoint(rect.left + x, rect.top + 1), true));
        EXPECT_EQ(e.editor.GetCaretColumn(), 3) << x;
    }
}

TEST(TextEditor, DrawFitsTheRectangleAndDrawsSelectionTextAndCaret)
{
    Editing e({"abc", "de"}, {1, 0});
    Press(e.editor, "S+Right");
    e.host.dc.calls.clear();
    e.editor.Draw(&e.host.dc, true);
    const CTextDataDrawer drawer(nullptr, &e.editor.GetText(), &e.styles, kZoom, false);
    const int width = drawer.GetTextWidth();
    const int height = drawer.GetTextHeight();
    EXPECT_EQ(e.editor.GetRect(), CRect(1000, 2000, 1000 + width + 5, 2000 + height));

    const std::vector<std::string>& calls = e.host.dc.calls;
    // Selection in grey, then the previous pen and brush back; then the text; then the caret.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "brush 0xAAAAAA");
    EXPECT_EQ(calls[1], "pen 0xAAAAAA 0 0");
    EXPECT_EQ(calls[2].rfind("rect ", 0), 0u) << calls[2];
    const std::vector<std::string> glyphs = e.host.dc.Only("glyph");
    ASSERT_EQ(glyphs.size(), 2u);
    const int caretX = 1000 + drawer.GetXCarretPos(0, 2) - 1;
    EXPECT_FALSE(e.host.dc.Only("move " + std::to_string(caretX) + " ").empty()) << "caret after \"ab\"";

    // The caret blinks: hidden in the second half-second, shown in the third.
    struct Case
    {
        int milliseconds;
        bool shown;
    };
    for (const Case c : {Case{499, true}, Case{500, false}, Case{999, false}, Case{1000, true}}) {
        const auto start = e.editor.now;
        e.editor.now = start + std::chrono::milliseconds(c.milliseconds);
        e.host.dc.calls.clear();
        e.editor.Draw(&e.host.dc, true);
        EXPECT_EQ(!e.host.dc.Only("move").empty(), c.shown) << c.milliseconds;
        e.editor.now = start;
    }
    // A key shows the caret again at once.
    e.editor.now += std::chrono::milliseconds(700);
    e.host.dc.calls.clear();
    e.editor.Draw(&e.host.dc, true);
    EXPECT_TRUE(e.host.dc.Only("move").empty());
    Press(e.editor, "End");
    e.host.dc.calls.clear();
    e.editor.Draw(&e.host.dc, true);
    EXPECT_FALSE(e.host.dc.Only("move").empty());
    e.host.dc.calls.clear();
    e.editor.Draw(&e.host.dc, false);
    EXPECT_TRUE(e.host.dc.Only("move").empty()) << "no caret asked for";
}

TEST(TextEditor, CaretPastAShorterLineShowsAtItsEnd)
{
    Editing e({"abcdef", "gh"}, {6, 0});
    Press(e.editor, "Down");
    ASSERT_EQ(e.editor.GetCaretColumn(), 6);
    e.host.dc.calls.clear();
    e.editor.Draw(&e.host.dc, true);
    const CTextDataDrawer drawer(nullptr, &e.editor.GetText(), &e.styles, kZoom, false);
    const int caretX = e.editor.GetRect().left + drawer.GetXCarretPos(1, 2) - 1;
    EXPECT_FALSE(e.host.dc.Only("move " + std::to_string(caretX) + " ").empty());
}

TEST(TextEditor, LyricTextIsCentredOnTheAnchor)
{
    Editing e({"syllable"}, {0, 0}, CTextEditor::kCentredStyle);
    e.editor.Draw(&e.host.dc, false);
    const CTextDataDrawer drawer(nullptr, &e.editor.GetText(), &e.styles, kZoom, false);
    const int width = drawer.GetTextWidth();
    EXPECT_EQ(e.editor.GetRect(), CRect(1000 - width / 2, 2000, 1000 - width / 2 + width + 5,
                                        2000 + drawer.GetTextHeight()));
}

TEST(TextEditor, DrawCaretAloneOnTheHostsContext)
{
    Editing e({"ab"}, {1, 0});
    e.host.dc.calls.clear();
    e.editor.DrawCarret(nullptr, false);
    EXPECT_EQ(e.host.drawingContexts, 1);
    EXPECT_EQ(e.host.releases, 1);
    EXPECT_EQ(e.host.dc.Only("pen"), (std::vector<std::string>{"pen 0xFFFFFF 0 0", "pen none"}))
        << "hidden: drawn with the erasing colour";
    EXPECT_EQ(e.host.dc.Only("move").size(), 2u);
}

TEST(TextEditor, FontOfTheStyle)
{
    CETextStyleMgr styles = Styles();
    styles.GetAt(2).font.lfHeight = -40;
    CTextEditor editor(0, 0, kZoom, nullptr, &styles);
    struct Case
    {
        int style;
        int height;
    };
    for (const Case c : {Case{2, -40}, Case{0, -16}, Case{-1, -16}, Case{styles.GetSize(), -16}}) {
        editor.SetStyle(c.style);
        ASSERT_NE(editor.GetLogFont(), nullptr);
        EXPECT_EQ(editor.GetLogFont()->lfHeight, c.height) << c.style;
    }
    CTextEditor noStyles(0, 0, kZoom, nullptr, nullptr);
    EXPECT_EQ(noStyles.GetLogFont(), nullptr);
}

TEST(TextEditor, SetTextKeepsOneLine)
{
    Editing e({"abc"}, {3, 0});
    e.editor.SetText(Lines({}));
    EXPECT_EQ(TextOf(e.editor), std::vector<std::string>{""});
    e.editor.VerifyPosition();
    EXPECT_EQ(e.editor.GetCaretColumn(), 0);
    e.editor.SetSeparator('-');
    EXPECT_EQ(e.editor.GetSeparator(), '-');
}

} // namespace
} // namespace qn::test
