// The editing context's keyboard and in-place texts: new texts and
// rehearsal marks typed byte by byte and stored on Escape, edited and
// emptied texts, the keys a text editor takes, the fret typed into a
// tablature note, the lyric keys from syllable to syllable and line to
// line, the editor's copy, cut and paste, and the busy flag that keeps
// every GUI entry out while a worker task runs.  Every edit is one undo
// step that undo and redo take back and forth exactly.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/KeyStateInjection.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kBackspace = 8;
constexpr unsigned kTab = 9;
constexpr unsigned kEnter = 13;
constexpr unsigned kEscape = 27;
constexpr unsigned kSpace = 32;
constexpr unsigned kPageUp = 33;
constexpr unsigned kPageDown = 34;
constexpr unsigned kEnd = 35;
constexpr unsigned kHome = 36;
constexpr unsigned kKeyLeft = 37;
constexpr unsigned kUp = 38;
constexpr unsigned kRight = 39;
constexpr unsigned kDown = 40;
constexpr unsigned kKeyDelete = 46;

// The view as the keys see it: its timers, repaints, drawing context and
// busy flag.
class KeysHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    void SetContextTimer(unsigned int id, unsigned int ms) override { timers.push_back({id, ms}); }
    void KillContextTimer(unsigned int id) override { killed.push_back(id); }
    void InvalidateContext() override { ++invalidated; }
    void UpdateAllViews() override { ++updates; }
    bool IsContextBusy() const override { return busy; }
    int EditTextStyle(int style, bool lyric) override
    {
        styleAsked.push_back({style, lyric});
        return styleAnswer;
    }

    RecordingCDC dc;
    bool busy = false;
    int styleAnswer = -1;
    std::vector<std::pair<int, bool>> styleAsked;
    std::vector<std::pair<unsigned, unsigned>> timers;
    std::vector<unsigned> killed;
    int invalidated = 0;
    int updates = 0;
};

class KeysPalettesReset
{
public:
    KeysPalettesReset() { CEMFPalettes::GetInstance()->Reset(); }
    ~KeysPalettesReset()
    {
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::GetInstance()->Flags(~0U, 0);
    }
};

// One staff of two systems on one line, laid out; the context on it with a
// host.
class KeysTest : public ::testing::Test, public LayoutScore
{
protected:
    explicit KeysTest(const std::vector<int>& widths = {10000, 10000}, const CPageInfo& page = TestTemplate(24000))
    {
        m_part = AddPart(widths, page);
        score().RearrangePages(m_part);
        context = std::make_unique<CScoreContext>(&score(), &doc.GetScoreOperator(), nullptr);
        context->SetZoom(100.0);
        context->SetHost(&host);
        context->Validate_Correct();
    }
    ~KeysTest() override
    {
        context->FinishTextEditing(false);
        context->SetHost(nullptr);
    }

    CUndoManager& undo() { return doc.GetUndoManager(); }
    CStaff* staff() { return m_part->GetSystemManager()->GetStaffRef(0); }
    CMeasure* measure(int i = 0) { return staff()->GetMeasure(i); }
    CTextEditor* editor() { return context->GetActiveTextEditor(); }
    std::string EditorText() { return editor() != nullptr ? editor()->GetText().GetLine(0).GetString() : "<none>"; }

    // A device point on the current staff's middle line, `x` layout units
    // right of its origin.
    CPointEx PointOnStaff(int x)
    {
        context->Validate_Correct();
        CENFStaff* line = context->GetCurrentStaff();
        CScoreDC& dc = context->GetPagesDC();
        dc.SetCurrentStaff(line);
        return CPointEx(CPoint(line->GetOriginX() + x, dc.GetScaledPosForPitch(0x88004 | CScoreDC::kSelectorOwn)),
                        100.0);
    }

    void Type(const std::string& bytes)
    {
        for (const char byte : bytes)
            context->ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))), 0);
    }

    std::vector<CTextChunk*> Texts(int i = 0)
    {
        std::vector<CTextChunk*> found;
        for (CMeasureChunk* chunk : measure(i)->GetChunks())
            if (auto* text = dynamic_cast<CTextChunk*>(chunk))
                found.push_back(text);
        return found;
    }

    // The edit makes one step of the caption, undone and redone exactly.
    void ExpectStep(unsigned caption, const std::function<void()>& edit)
    {
        ExpectUndoAndRedo(score(), undo(), edit);
        const COperation* last = undo().GetLastOperation();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetCaptionID(), caption);
    }

    KeysPalettesReset palettes;
    KeysHost host;
    CPart* m_part = nullptr;
    std::unique_ptr<CScoreContext> context;
};

// --- New texts -------------------------------------------------------------------

struct TypedTextCase
{
    const char* name;
    std::string bytes;  // typed one byte at a time
    std::string stored;
};

class TypedTextTest : public KeysTest, public ::testing::WithParamInterface<TypedTextCase>
{
};

TEST_P(TypedTextTest, ANewTextTypedByteByByteIsInsertedWhole)
{
    const TypedTextCase& c = GetParam();
    ExpectStep(CScoreContext::kCaptionInsertText, [&] {
        context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
        ASSERT_NE(editor(), nullptr);
        Type(c.bytes);
        EXPECT_EQ(EditorText(), c.stored);
        EXPECT_TRUE(context->ProcessKey(kEscape, 0));
    });
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(context->GetEditingReason(), 0);
    const std::vector<CTextChunk*> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetType(), CTextChunk::kType);
    ASSERT_EQ(texts[0]->GetData().GetLineCount(), 1);
    EXPECT_EQ(std::string(texts[0]->GetData().GetLine(0).GetString()), c.stored);
    // The saved file holds the bytes as typed.
    const std::vector<char> saved = SaveBytes(score());
    EXPECT_NE(std::search(saved.begin(), saved.end(), c.stored.begin(), c.stored.end()), saved.end());
}

INSTANTIATE_TEST_SUITE_P(
    Characters, TypedTextTest,
    ::testing::Values(TypedTextCase{"Ascii", "Allegro", "Allegro"},
                      TypedTextCase{"EAcute", "Caf\xc3\xa9", "Caf\xc3\xa9"},
                      TypedTextCase{"SharpS", "Stra\xc3\x9f" "e", "Stra\xc3\x9f" "e"},
                      TypedTextCase{"Cjk", "\xe6\xad\x8c\xe8\xa9\x9e", "\xe6\xad\x8c\xe8\xa9\x9e"},
                      TypedTextCase{"Emoji", "ok\xf0\x9f\x8e\xb5", "ok\xf0\x9f\x8e\xb5"},
                      // A sequence broken by a new lead byte is dropped.
                      TypedTextCase{"BrokenSequence", "a\xc3" "b\xe6\xad" "c", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysTest, ARehearsalMarkIsTypedInItsStyleUnderItsCaption)
{
    ExpectStep(CScoreContext::kCaptionInsertRehearsal, [&] {
        context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewRehearsal);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->GetText().GetStyle(), CRehearsalChunk::kStyle);
        Type("B");
        context->ProcessKey(kEscape, 0);
    });
    const std::vector<CTextChunk*> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetType(), CRehearsalChunk::kType);
    EXPECT_EQ(std::string(texts[0]->GetData().GetLine(0).GetString()), "B");
}

TEST_F(KeysTest, AnEmptyNewTextOrOneOffEveryStaffInsertsNothing)
{
    const unsigned steps = undo().GetUndoStackLength();
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(context->ProcessKey(kEscape, 0));
    EXPECT_EQ(undo().GetUndoStackLength(), steps);
    EXPECT_TRUE(Texts().empty());
    // A reason that is not a new text's opens nothing.
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingText);
    EXPECT_EQ(editor(), nullptr);
}

// --- Existing texts ---------------------------------------------------------------

struct EditedTextCase
{
    const char* name;
    std::vector<unsigned> keys;  // pressed after the caret went to the end
    std::string typed;
    unsigned caption;  // 0: no step
    std::string stored;  // "" : the text is gone
};

class EditedTextTest : public KeysTest, public ::testing::WithParamInterface<EditedTextCase>
{
};

TEST_P(EditedTextTest, AnEditedTextIsChangedRemovedOrLeft)
{
    const EditedTextCase& c = GetParam();
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    Type("dolce");
    context->ProcessKey(kEscape, 0);
    context->Validate_Correct();
    ASSERT_EQ(Texts().size(), 1u);
    CTextChunk* text = Texts()[0];
    CStaffRect* rect = text->GetSingleStaffRect();
    ASSERT_NE(rect, nullptr);
    const CPointEx at(context->GetDeviceRect(rect).TopLeft(), 100.0);
    const unsigned steps = undo().GetUndoStackLength();
    const std::vector<char> before = SaveBytes(score());
    context->StartTextEditing(at, rect, CScoreContext::kEditingText);
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(text->IsEditing());
    EXPECT_EQ(EditorText(), "dolce");
    context->ProcessKey(kEnd, 0);
    for (unsigned key : c.keys)
        EXPECT_TRUE(context->ProcessKey(key, 0));
    Type(c.typed);
    context->ProcessKey(kEscape, 0);
    if (c.caption == 0) {
        EXPECT_EQ(undo().GetUndoStackLength(), steps);
        EXPECT_FALSE(text->IsEditing());
        return;
    }
    ASSERT_EQ(undo().GetUndoStackLength(), steps + 1);
    EXPECT_EQ(undo().GetLastOperation()->GetCaptionID(), c.caption);
    if (c.stored.empty()) {
        EXPECT_TRUE(Texts().empty());
    } else {
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_FALSE(Texts()[0]->IsEditing());
        EXPECT_EQ(std::string(Texts()[0]->GetData().GetLine(0).GetString()), c.stored);
    }
    const std::vector<char> after = SaveBytes(score());
    ASSERT_TRUE(undo().Undo());
    EXPECT_TRUE(SaveBytes(score()) == before) << FirstDifference(SaveBytes(score()), before);
    ASSERT_TRUE(undo().Redo());
    EXPECT_TRUE(SaveBytes(score()) == after) << FirstDifference(SaveBytes(score()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedTextTest,
    ::testing::Values(EditedTextCase{"Appended", {}, " espr.", 44126, "dolce espr."},
                      EditedTextCase{"LastCharacterDeleted", {kBackspace}, "", 44126, "dolc"},
                      EditedTextCase{"Emptied", {kBackspace, kBackspace, kBackspace, kBackspace, kBackspace}, "",
                                     44127, ""},
                      EditedTextCase{"Unchanged", {kKeyLeft, kRight}, "", 0, "dolce"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysTest, EveryKeyGoesToATextEditorAndNoneToTheView)
{
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    ASSERT_NE(editor(), nullptr);
    for (unsigned key : {kPageUp, kPageDown, kHome, kEnd, kKeyLeft, kRight, kUp, kDown, kEnter, kKeyDelete, kBackspace,
                         kTab, 65u, 17u})
        EXPECT_TRUE(context->ProcessKey(key, 0)) << key;
    EXPECT_NE(editor(), nullptr);
    // Without an editor nothing is taken.
    context->FinishTextEditing(false);
    for (unsigned key : {kPageUp, kEscape, kEnter, kKeyLeft})
        EXPECT_FALSE(context->ProcessKey(key, 0)) << key;
    EXPECT_FALSE(context->ProcessChar('a', 0));
}

TEST_F(KeysTest, CopyCutAndPasteGoToTheEditorOnly)
{
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    Type("ab\xc3\xa9");
    {
        CScopedKeyModifiers shift(Qt::ShiftModifier);
        context->ProcessKey(kKeyLeft, 0);
    }
    const std::vector<char> before = SaveBytes(score());
    const unsigned steps = undo().GetUndoStackLength();
    context->CopySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "\xc3\xa9");
    context->Cut();
    EXPECT_EQ(EditorText(), "ab");
    QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
    context->PasteText();
    EXPECT_EQ(EditorText(), "abxy");
    EXPECT_EQ(undo().GetUndoStackLength(), steps);
    EXPECT_TRUE(SaveBytes(score()) == before);
}

TEST_F(KeysTest, TheRightButtonOnTheTextAsksForItsStyle)
{
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    ASSERT_NE(editor(), nullptr);
    const CPoint inside = editor()->GetRect().CenterPoint();
    for (const int answer : {-1, 3}) {
        host.styleAnswer = answer;
        context->RButtonUp(inside);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(context->GetParkedTextEditor(), nullptr);
        EXPECT_EQ(editor()->GetText().GetStyle(), answer < 0 ? 0 : answer);
    }
    ASSERT_EQ(host.styleAsked.size(), 2u);
    EXPECT_EQ(host.styleAsked[0], std::make_pair(0, false));
    EXPECT_EQ(host.styleAsked[1], std::make_pair(0, false));
    // Outside the text the right button ends the editing.
    context->RButtonUp(CPoint(editor()->GetRect().right + 4000, editor()->GetRect().bottom + 4000));
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(KeysTest, TheEditorIsPaintedWithTheViewAndItsCaretBlinksByTimerThree)
{
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    Type("p");
    ASSERT_FALSE(host.timers.empty());
    EXPECT_EQ(host.timers.back(), std::make_pair(CScoreContext::kTextEditorTimer, CTextEditor::kBlinkPeriodMs));
    RecordingCDC with;
    context->DrawScore(&with, nullptr);
    context->FinishTextEditing(false);
    RecordingCDC without;
    context->DrawScore(&without, nullptr);
    EXPECT_GT(with.calls.size(), without.calls.size());
    const int invalidated = host.invalidated;
    context->Timer(CScoreContext::kTextEditorTimer);
    EXPECT_EQ(host.invalidated, invalidated) << "no editor, no caret";
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    context->Timer(CScoreContext::kTextEditorTimer);
    EXPECT_EQ(host.invalidated, invalidated + 1);
}

// --- The busy flag ------------------------------------------------------------------

struct BusyCase
{
    const char* name;
    std::function<void(CScoreContext&, const CPoint&)> entry;
};

class BusyTest : public KeysTest, public ::testing::WithParamInterface<BusyCase>
{
};

TEST_P(BusyTest, NoGuiEntryRunsWhileAWorkerTaskDoes)
{
    context->StartTextEditing(PointOnStaff(3000), CScoreContext::kEditingNewText);
    Type("ab");
    const CPoint outside(editor()->GetRect().right + 4000, editor()->GetRect().bottom + 4000);
    host.busy = true;
    host.invalidated = 0;
    host.dc.calls.clear();
    RecordingCDC dc;
    GetParam().entry(*context, outside);
    EXPECT_NE(editor(), nullptr);
    EXPECT_EQ(EditorText(), "ab");
    EXPECT_EQ(host.invalidated, 0);
    EXPECT_TRUE(host.dc.calls.empty());
    host.busy = false;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BusyTest,
    ::testing::Values(
        BusyCase{"Key", [](CScoreContext& c, const CPoint&) { EXPECT_FALSE(c.ProcessKey(kEscape, 0)); }},
        BusyCase{"Character", [](CScoreContext& c, const CPoint&) { EXPECT_FALSE(c.ProcessChar('x', 0)); }},
        BusyCase{"LeftPress", [](CScoreContext& c, const CPoint& p) { EXPECT_FALSE(c.LButtonClick(p, 0)); }},
        BusyCase{"RightRelease", [](CScoreContext& c, const CPoint& p) { c.RButtonUp(p); }},
        BusyCase{"Move", [](CScoreContext& c, const CPoint& p) { EXPECT_FALSE(c.MouseMove(p, 1)); }},
        BusyCase{"Leave", [](CScoreContext& c, const CPoint&) { c.MouseLeave(); }},
        BusyCase{"CaretTimer", [](CScoreContext& c, const CPoint&) { c.Timer(CScoreContext::kTextEditorTimer); }},
        BusyCase{"Paint",
                 [](CScoreContext& c, const CPoint&) {
                     RecordingCDC paint;
                     c.DrawScore(&paint, nullptr);
                     EXPECT_TRUE(paint.calls.empty());
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Frets ---------------------------------------------------------------------------

class FretTest : public KeysTest
{
protected:
    FretTest()
    {
        staff()->SetTabulatureDirect(true);
        for (int i = 0; i < 2; ++i)
            measure(i)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        score().RearrangePages(m_part);
        context->Validate_Correct();
    }

    CTabulatureNoteChunk* NewNote()
    {
        CENFStaff* line = context->GetCurrentStaff();
        const int x = line->GetOriginX() + measure()->GetCurrentBeginZoneWidth() + 3000;
        context->CreateVEAndTabulatureStem(x, kQuarter, 0x88002, 0, false);
        return context->GetEditedTabNote();
    }
};

TEST_F(FretTest, DigitsAndBackspaceTypeTheFretEachAsOneStep)
{
    CTabulatureNoteChunk* note = NewNote();
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->GetTypingState(), 1);
    // (the digit typed, 0 for Backspace; the fret after it)
    const struct { char digit; int fret; } steps[] = {{'1', 1}, {'2', 12}, {'5', 25}, {0, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.fret);
        const std::vector<char> before = SaveBytes(score());
        if (step.digit != 0) {
            EXPECT_TRUE(context->ProcessKey(static_cast<unsigned>(step.digit), 0)) << "the key waits for its character";
            EXPECT_TRUE(context->ProcessChar(static_cast<unsigned>(step.digit), 0));
        } else {
            EXPECT_TRUE(context->ProcessKey(kBackspace, 0));
        }
        note = context->GetEditedTabNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetFret(), step.fret);
        EXPECT_EQ(note->GetTypingState(), 2);
        const std::vector<char> after = SaveBytes(score());
        ASSERT_TRUE(undo().Undo());
        EXPECT_TRUE(SaveBytes(score()) == before) << FirstDifference(SaveBytes(score()), before);
        ASSERT_TRUE(undo().Redo());
        EXPECT_TRUE(SaveBytes(score()) == after) << FirstDifference(SaveBytes(score()), after);
        ASSERT_EQ(context->GetEditedTabNote(), note) << "the entry goes on";
    }
}

TEST_F(FretTest, EnterEscapeAndSpaceEndTheEntryAndReachTheView)
{
    struct Case
    {
        unsigned key;
        bool taken;
        bool ends;
    };
    const Case cases[] = {{kEnter, false, true}, {kEscape, false, true}, {kSpace, false, true},
                          {'7', true, false},    {kKeyDelete, true, false}, {kPageDown, false, false},
                          {65, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CTabulatureNoteChunk* note = context->GetEditedTabNote();
        if (note == nullptr)
            note = NewNote();
        ASSERT_NE(note, nullptr);
        host.killed.clear();
        EXPECT_EQ(context->ProcessKey(c.key, 0), c.taken);
        EXPECT_EQ(context->GetEditedTabNote() == nullptr, c.ends);
        if (c.ends) {
            EXPECT_EQ(note->GetTypingState(), 0);
            EXPECT_EQ(host.killed, std::vector<unsigned>{CScoreContext::kTabNoteTimer});
        }
    }
    // A letter is no fret.
    CTabulatureNoteChunk* note = context->GetEditedTabNote();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(context->ProcessChar('x', 0));
}

// --- Lyrics --------------------------------------------------------------------------

// Four quarters in the first measure, a fifth in the second.
class LyricTest : public KeysTest
{
protected:
    LyricTest()
    {
        for (int offset : {500, 2500, 4500, 6500})
            Enter(0, offset);
        Enter(1, 500);
        context->Validate_Correct();
    }

    void Enter(int i, int offset)
    {
        CENFStaff* line = context->GetCurrentStaff();
        int left = line->GetOriginX();
        for (CMeasure* each = line->GetNextMeasure(nullptr); each != nullptr && each != measure(i);
             each = line->GetNextMeasure(each))
            left += each->GetCurrentWidth();
        const int x = left + measure(i)->GetCurrentBeginZoneWidth() + offset + line->GetLineDistance() * 9 / 8;
        context->CreateVEAndStem(x, kQuarter, 0x88002, 0, false, kGraceNone, false);
    }

    // The events along the staff.
    std::vector<CVerticalEventChunk*> Events()
    {
        std::vector<CVerticalEventChunk*> all = measure(0)->GetVerticalEvents();
        for (CVerticalEventChunk* event : measure(1)->GetVerticalEvents())
            all.push_back(event);
        return all;
    }
    CVerticalEventChunk* Event(int i) { return Events().at(static_cast<std::size_t>(i)); }

    void EditLyric(int event, int line = 0)
    {
        context->Validate_Correct();
        CStaffRect* rect = Event(event)->GetSingleStaffRect();
        ASSERT_NE(rect, nullptr);
        context->SetCurrentFromRect(rect);
        context->StartLyricEditing(rect, static_cast<CScoreContext::EditingReason>(3 + line));
        ASSERT_NE(editor(), nullptr);
    }

    // The event whose syllable is edited (-1: none) and the line.
    int EditedEvent()
    {
        for (std::size_t i = 0; i < Events().size(); ++i)
            if (Events()[i]->GetEditedLyricLine() >= 0)
                return static_cast<int>(i);
        return -1;
    }
    std::string Syllable(int event, int line = 0)
    {
        const CLyricSyllabe s = Event(event)->GetLyric(line);
        return std::string(s.GetText().GetString()) + "|" + (s.IsEmpty() ? ' ' : s.GetSeparator());
    }
};

TEST_F(LyricTest, AHyphenStoresTheSyllableAndOpensTheNextOne)
{
    EditLyric(0);
    Type("Glo");
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] { EXPECT_TRUE(context->ProcessChar('-', 0)); });
    EXPECT_EQ(Syllable(0), "Glo|-");
    EXPECT_EQ(EditedEvent(), 1);
    EXPECT_EQ(context->GetEditingReason(), 3);
    EXPECT_EQ(EditorText(), "");
    // In an empty syllable the hyphen is the text.
    Type("-");
    EXPECT_EQ(Syllable(1), "-|-");
    EXPECT_EQ(EditedEvent(), 2);
}

TEST_F(LyricTest, AnExtenderGoesToTheNextEventAndEditingSkipsIt)
{
    EditLyric(0);
    Type("Ah");
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] { context->ProcessChar('_', 0); });
    EXPECT_EQ(Syllable(0), "Ah|_");
    EXPECT_EQ(Syllable(1), "_|_");
    EXPECT_EQ(EditedEvent(), 2);
}

TEST_F(LyricTest, SpaceAndTabMoveOnTabStoresOnlyAChangedSyllable)
{
    EditLyric(0);
    Type("la");
    context->ProcessChar(kSpace, 0);
    EXPECT_EQ(Syllable(0), "la| ");
    const unsigned steps = undo().GetUndoStackLength();
    EXPECT_TRUE(context->ProcessChar(kTab, 0));
    EXPECT_EQ(undo().GetUndoStackLength(), steps) << "an unchanged empty syllable is not stored";
    EXPECT_EQ(EditedEvent(), 2);
    Type("lo");
    context->ProcessChar(kTab, 0);
    EXPECT_EQ(Syllable(2), "lo|\t");
    EXPECT_EQ(EditedEvent(), 3);
}

TEST_F(LyricTest, BackspaceAtTheStartJoinsThePreviousSyllable)
{
    EditLyric(0);
    Type("Ky");
    context->ProcessChar('-', 0);
    Type("ri");
    context->ProcessKey(kHome, 0);
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] { EXPECT_TRUE(context->ProcessKey(kBackspace, 0)); });
    EXPECT_EQ(Syllable(0), "Ky| ");
    EXPECT_EQ(Syllable(1), "ri| ");
    EXPECT_EQ(EditedEvent(), 0);
    EXPECT_TRUE(editor()->IsCarretAtEnd());
    // Inside the text Backspace deletes a character.
    context->ProcessKey(kBackspace, 0);
    EXPECT_EQ(EditorText(), "K");
    EXPECT_EQ(EditedEvent(), 0);
}

TEST_F(LyricTest, BackspaceOnTheFirstSyllableOfAnEmptyLineRemovesTheLine)
{
    // Line 2 holds a syllable, line 1 none: Backspace at the staff's
    // start on line 1 removes it and line 2 moves up.
    EditLyric(2, 1);
    Type("x");
    context->FinishTextEditing(false);
    ASSERT_EQ(Syllable(2, 1), "x| ");
    ASSERT_TRUE(context->GetCurrentStaff()->IsLyricLineEmpty(0));
    EditLyric(0, 0);
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] { EXPECT_TRUE(context->ProcessKey(kBackspace, 0)); });
    EXPECT_EQ(Syllable(2, 0), "x| ");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(EditedEvent(), -1);
}

TEST_F(LyricTest, LeftAndRightAtTheEndsMoveBetweenSyllables)
{
    EditLyric(0);
    Type("a");
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] { EXPECT_TRUE(context->ProcessKey(kRight, 0)); });
    EXPECT_EQ(Syllable(0), "a| ");
    EXPECT_EQ(EditedEvent(), 1);
    Type("men");
    context->ProcessKey(kHome, 0);
    EXPECT_TRUE(context->ProcessKey(kKeyLeft, 0));
    EXPECT_EQ(EditedEvent(), 0);
    EXPECT_TRUE(editor()->IsCarretAtEnd());
    EXPECT_EQ(Syllable(1), "men| ");
    // Right at the end of the last syllable ends the editing.
    EditLyric(4);
    EXPECT_TRUE(context->ProcessKey(kRight, 0));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(EditedEvent(), -1);
    // Left at the first syllable likewise.
    EditLyric(0);
    context->ProcessKey(kHome, 0);
    EXPECT_TRUE(context->ProcessKey(kKeyLeft, 0));
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(LyricTest, UpAndDownChangeTheLineWithinOneToTen)
{
    struct Case
    {
        int line;
        unsigned key;
        int expectLine;
    };
    const Case cases[] = {{0, kDown, 1}, {1, kUp, 0}, {0, kUp, 0}, {9, kDown, 9}, {8, kDown, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + std::to_string(c.key));
        EditLyric(2, c.line);
        EXPECT_TRUE(context->ProcessKey(c.key, 0));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(context->GetEditingReason(), 3 + c.expectLine);
        EXPECT_EQ(EditedEvent(), 2);
        EXPECT_EQ(Event(2)->GetEditedLyricLine(), c.expectLine);
        context->FinishTextEditing(false);
    }
}

TEST_F(LyricTest, EnterGoesToTheStaffsStartOnTheNextLineAndNotPastTheTenth)
{
    EditLyric(2);
    Type("do");
    EXPECT_TRUE(context->ProcessKey(kEnter, 0));
    EXPECT_EQ(Syllable(2), "do| ");
    EXPECT_EQ(EditedEvent(), 0);
    EXPECT_EQ(context->GetEditingReason(), 4);
    context->FinishTextEditing(false);
    // On the tenth line Enter does nothing, as Down; no other syllable is
    // marked as edited.
    EditLyric(2, 9);
    Type("x");
    EXPECT_TRUE(context->ProcessKey(kEnter, 0));
    EXPECT_EQ(context->GetEditingReason(), 12);
    EXPECT_EQ(EditedEvent(), 2);
    EXPECT_EQ(EditorText(), "x");
    context->FinishTextEditing(false);
    EXPECT_EQ(EditedEvent(), -1);
}

TEST_F(LyricTest, ShiftEnterOpensALineBelowTheCurrentOneAsOneStep)
{
    EditLyric(0);
    Type("one");
    context->ProcessChar(kSpace, 0);
    context->FinishTextEditing(false);
    EditLyric(1, 0);
    Type("two");
    ExpectStep(CScoreContext::kCaptionSetLyric, [&] {
        CScopedKeyModifiers shift(Qt::ShiftModifier);
        EXPECT_TRUE(context->ProcessKey(kEnter, 0));
    });
    // The syllables of line 1 moved down to line 2; editing goes on at the
    // staff's start on the new line.
    EXPECT_EQ(Syllable(0, 0), "| ");
    EXPECT_EQ(Syllable(0, 1), "one| ");
    EXPECT_EQ(Syllable(1, 1), "two| ");
    EXPECT_EQ(EditedEvent(), 0);
    EXPECT_EQ(context->GetEditingReason(), 4);
}

} // namespace
} // namespace qn::test
