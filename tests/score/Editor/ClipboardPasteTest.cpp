// The score clipboard's paste: material copied from one score pasted into
// another (or the same) at a measure's position or at a barline, in the
// three modes, with the paste options dialog allowed or not; the voices
// and text styles the paste merges and keeps; two pastes of one copy.
// Every paste is one "Paste" step: undo and redo are checked against whole
// saves.
#include "../Chunks/ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Editor/Clipboard.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr int kBar = 0x8000;

// The vertical events of a measure as "position:pitch" (pitches of the
// event's notes joined by '+'), or "-" for none.
std::string Events(const CMeasure* measure)
{
    std::string text;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        CScoreObjectList inside;
        const_cast<CMeasureChunk*>(chunk)->AddToList(inside);
        std::string pitches;
        for (CScoreObject* object : inside)
            if (object->GetType() == CNoteChunk::kType)
                pitches += (pitches.empty() ? "" : "+") +
                           std::to_string(static_cast<CNoteChunk*>(object)->GetPitch() & 0xFFFF);
        text += (text.empty() ? "" : " ") + std::to_string(chunk->GetLogicalPos()) + ":" +
                (pitches.empty() ? std::string("r") : pitches);
    }
    return text.empty() ? "-" : text;
}

// A staff's events system by system, " | " between systems.
std::string Music(CSystemManager& manager, int staff = 0)
{
    std::string text;
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        text += (i > 0 ? " | " : "") + Events(manager.GetSystemRef(i)->GetMeasure(staff));
    return text;
}

// A score of `staves` staves through `systems` systems.
class PasteScore : public ChunkScore
{
public:
    explicit PasteScore(int systems, int staves = 1) : ChunkScore(systems)
    {
        for (int i = 1; i < staves; ++i)
            AddStaff();
    }
    // A quarter note of the pitch (staff steps above 0x8000) at a place.
    CNoteChunk* Note(int staff, int system, int position, int step)
    {
        return AddNote(AddStem(AddEvent(measureOf(staff, system), position), 0), 0x8000 + step);
    }
    std::string music(int staff = 0) { return Music(manager(), staff); }
    // Copies the measures of the systems given (all staves) into the clipboard.
    void CopySystems(CClipboard& clipboard, const std::vector<int>& systems, bool removeEmpty = false)
    {
        Settle();
        for (int system : systems)
            for (int staff = 0; staff < manager().GetNumOfStaffs(); ++staff)
                measureOf(staff, system)->SelectMeasure();
        ASSERT_EQ(clipboard.SelectedToCopy(&score()), 1);
        clipboard.Copy(&part(), removeEmpty, removeEmpty);
        part().ClearSelection();
        ASSERT_FALSE(clipboard.IsEmpty());
    }
};

// Properties with the paste dialog setting, as the global owner.
class DialogSetting
{
public:
    explicit DialogSetting(bool show)
    {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_bool(CClipboard::kShowPasteDialogSetting, false, show);
        m_owner.SetPropertyValue_bool(CClipboard::kShowPasteDialogSetting, show);
    }

private:
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global{&m_owner};
};

// The dialog's answer for a scope, counting its runs; the answer may also
// change the options as the user would.
class DialogAnswer
{
public:
    explicit DialogAnswer(int code, std::function<void(CClipboard*)> choose = {})
    {
        CClipboard::SetPasteDialogRunner([this, code, choose](CClipboard* clipboard) {
            ++runs;
            if (choose)
                choose(clipboard);
            return code;
        });
    }
    ~DialogAnswer() { CClipboard::SetPasteDialogRunner({}); }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    int runs = 0;
};

std::string CaptionOfLastStep(CUndoManager& undo)
{
    const COperation* last = undo.GetLastOperation();
    return last != nullptr ? std::string(CString::LoadString_(last->GetCaptionID()).GetString()) : std::string();
}

// ---------------------------------------------------------------------------
// Into a measure

struct MeasureCase
{
    const char* name;
    std::vector<std::pair<int, int>> source;  // notes of the copied system: (position, step)
    int target;                               // target system
    unsigned long position;
    std::string after;
};

TEST(ClipboardPaste, AMeasurePasteLandsTheFirstContentAtThePlace)
{
    const std::vector<MeasureCase> cases = {
        {"the first note at the place", {{4000, 1}}, 1, 0x2000, "- | 8192:32769 | -"},
        {"later notes keep their distance", {{4000, 1}, {12000, 2}}, 1, 0x1000, "- | 4096:32769 12096:32770 | -"},
        {"content running past the measure goes on into the next",
         {{4000, 1}, {20000, 2}},
         1,
         0x6000,
         "- | 24576:32769 | 7808:32770"},
        {"at position 0", {{4000, 1}}, 2, 0, "- | - | 0:32769"},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteScore source(1);
        for (const auto& [position, step] : c.source)
            source.Note(0, 0, position, step);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        PasteScore target(3);
        target.Settle();
        target.ExpectUndoAndRedo(
            [&] { clipboard.Paste(target.measureOf(0, c.target), c.position, &target.op(), false); });
        EXPECT_EQ(target.music(), c.after);
        EXPECT_EQ(CaptionOfLastStep(target.undo()), "Paste");
    }
}

// The clipboard's first column holds nothing; its first note stands at
// 0x1000 of the second.  Pasted at 0x4000 of a measure, the clipboard
// begins one measure earlier and the note lands at 0x4000.
TEST(ClipboardPaste, LeadingEmptyColumnsLandBeforeTheTarget)
{
    PasteScore source(2);
    source.Note(0, 1, 0x1000, 3);
    CClipboard clipboard;
    source.CopySystems(clipboard, {0, 1});
    ASSERT_EQ(clipboard.GetPart()->GetSystemManager()->GetNumOfSystems(), 2u);

    PasteScore target(4);
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 2), 0x4000, &target.op(), false); });
    EXPECT_EQ(target.music(), "- | - | 16384:32771 | -");

    // With no measure before the target there is no room for the empty
    // column: nothing is pasted.
    PasteScore first(2);
    first.Settle();
    const std::vector<char> before = SaveBytes(first.score());
    clipboard.Paste(first.measureOf(0, 0), 0x4000, &first.op(), false);
    EXPECT_TRUE(SaveBytes(first.score()) == before);
}

TEST(ClipboardPaste, RowsGoDownTheStavesAndStopWhereTheTargetHasNoStaff)
{
    PasteScore source(1, 2);
    source.Note(0, 0, 1000, 1);
    source.Note(1, 0, 2000, 2);
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});
    // Into the second staff of three: the rows go to staves 1 and 2.
    PasteScore three(1, 3);
    three.Settle();
    three.ExpectUndoAndRedo([&] { clipboard.Paste(three.measureOf(1, 0), 5000, &three.op(), false); });
    EXPECT_EQ(three.music(0), "-");
    EXPECT_EQ(three.music(1), "5000:32769");
    EXPECT_EQ(three.music(2), "6000:32770");
    // Into the last staff: one row fits.
    PasteScore two(1, 2);
    two.Settle();
    two.ExpectUndoAndRedo([&] { clipboard.Paste(two.measureOf(1, 0), 5000, &two.op(), false); });
    EXPECT_EQ(two.music(0), "-");
    EXPECT_EQ(two.music(1), "5000:32769");
}

struct ReplaceCase
{
    const char* name;
    bool replace;
    bool clefOnlyRow;  // the clipboard's second staff holds only a clef
    std::string staff0;
    std::string staff1;
};

// The target holds notes at 1000, 14000 and 30000 on both staves.  The
// clipboard has notes at 4000 and 16000 on its first staff and, unless
// that row holds only a clef, one at 4000 on its second; pasted at 8000,
// its first row covers 8000..20000 and its second 8000.
TEST(ClipboardPaste, ReplacingClearsWhatTheRowCoversAndSkipsAClefOnlyRow)
{
    const std::vector<ReplaceCase> cases = {
        {"merge keeps every note", false, false, "1000:32769 8000:32771 14000:32769 20000:32772 30000:32769",
         "1000:32769 8000:32773 14000:32769 30000:32769"},
        {"replace clears the covered range", true, false, "1000:32769 8000:32771 20000:32772 30000:32769",
         "1000:32769 8000:32773 14000:32769 30000:32769"},
        {"a clef-only row clears nothing", true, true, "1000:32769 8000:32771 20000:32772 30000:32769",
         "1000:32769 14000:32769 30000:32769"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteScore source(1, 2);
        source.Note(0, 0, 4000, 3);
        source.Note(0, 0, 16000, 4);
        if (c.clefOnlyRow)
            source.AddClef(source.measureOf(1, 0), 0, kClefTreble);
        else
            source.Note(1, 0, 4000, 5);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        PasteScore target(1, 2);
        for (int staff = 0; staff < 2; ++staff)
            for (int position : {1000, 14000, 30000})
                target.Note(staff, 0, position, 1);
        target.Settle();
        target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 0), 8000, &target.op(), c.replace); });
        EXPECT_EQ(target.music(0), c.staff0);
        EXPECT_EQ(target.music(1), c.staff1);
    }
}

// A clipboard measure pasted at an offset straddles two target measures: a
// slur that starts in its second half begins in the second target measure.
TEST(ClipboardPaste, ASlurStartingPastTheTargetsEndLandsInTheNextMeasure)
{
    PasteScore source(1);
    source.Note(0, 0, 2000, 1);
    source.Note(0, 0, 24000, 2);
    source.Note(0, 0, 30000, 3);
    source.Settle();
    source.op().BeginOperation(0);
    ASSERT_NE(CSlurChunkData::Create(&source.op(), source.measureOf(0, 0), 24000, source.measureOf(0, 0), 30000),
              nullptr);
    source.op().FinishOperation();
    source.staff(0)->CheckLongSymbols();
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});
    ASSERT_EQ(clipboard.GetPart()->GetSystemManager()->GetStaffRef(0)->GetLongChunks().size(), 1u);

    PasteScore target(3);
    target.Settle();
    // The first note (2000) lands at 20000: the slur's notes run past the
    // end into the next measure.
    target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 0), 20000, &target.op(), false); });
    EXPECT_EQ(target.music(), "20000:32769 | 9232:32770 15232:32771 | -");
    const auto& slurs = target.staff(0)->GetLongChunks();
    ASSERT_EQ(slurs.size(), 1u);
    ASSERT_NE(slurs[0]->GetBeginChunk(), nullptr);
    ASSERT_NE(slurs[0]->GetEndChunk(), nullptr);
    EXPECT_EQ(slurs[0]->GetBeginChunk()->GetMeasure(), target.measureOf(0, 1));
    EXPECT_EQ(slurs[0]->GetEndChunk()->GetMeasure(), target.measureOf(0, 1));
}

// A chord's arpeggio comes along with it, linked across the staves as it
// was, with its type, range and spread; the paste, its undo and its redo
// are one step against whole saves.  The pasted chords came without it.
TEST(ClipboardPaste, AChordsArpeggioChainComesAlong)
{
    PasteScore source(1, 2);
    CNoteChunk* upper = source.Note(0, 0, 4000, 1);
    source.AddNote(upper->GetStem(), 0x8000 + 5);
    CNoteChunk* lower = source.Note(1, 0, 4000, -3);
    source.Settle();
    source.op().BeginOperation(0);
    CArpeggioChunk* top = CArpeggioChunk::InsertArpeggio(&source.op(), upper->GetParent()->GetVe(), kArpeggioDown);
    CArpeggioChunk* bottom = CArpeggioChunk::InsertArpeggio(&source.op(), lower->GetParent()->GetVe(), kArpeggioDown);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    top->ConnectDownTo(&source.op(), bottom);
    top->SetPitches(&source.op(), 0x8000 + 4, 0x8000);
    top->SetDurationProperty(&source.op(), 96);
    source.op().FinishOperation();
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});

    PasteScore target(2, 2);
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 1), 4000, &target.op(), false); });
    EXPECT_EQ(target.music(0), "- | 4000:32769+32773");
    EXPECT_EQ(target.music(1), "- | 4000:32765");
    std::vector<CArpeggioChunk*> pasted;
    for (int staff = 0; staff < 2; ++staff) {
        const std::vector<CVerticalEventChunk*> events = target.measureOf(staff, 1)->GetVerticalEvents();
        ASSERT_EQ(events.size(), 1u);
        pasted.push_back(dynamic_cast<CArpeggioChunk*>(events[0]->GetArpeggio()));
        ASSERT_NE(pasted.back(), nullptr) << "staff " << staff;
        EXPECT_EQ(pasted.back()->GetArpeggioType(), kArpeggioDown);
        EXPECT_EQ(pasted.back()->GetSpread(), 96);
    }
    EXPECT_EQ(pasted[0]->GetTopPitch(), top->GetTopPitch());
    EXPECT_EQ(pasted[0]->GetBottomPitch(), top->GetBottomPitch());
    EXPECT_EQ(pasted[0]->GetDown(), pasted[1]);
    EXPECT_EQ(pasted[1]->GetUp(), pasted[0]);
}

// Two pastes of one copy: the second makes new objects that link only to
// each other, and the clipboard is unchanged by either.
TEST(ClipboardPaste, TwoPastesAreIndependent)
{
    PasteScore source(1);
    source.Note(0, 0, 4000, 1);
    source.Note(0, 0, 12000, 2);
    source.Settle();
    source.op().BeginOperation(0);
    ASSERT_NE(CSlurChunkData::Create(&source.op(), source.measureOf(0, 0), 4000, source.measureOf(0, 0), 12000),
              nullptr);
    source.op().FinishOperation();
    source.staff(0)->CheckLongSymbols();
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});
    const std::vector<char> copied = clipboard.SaveToBytes();

    PasteScore target(2);
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 0), 4000, &target.op(), false); });
    target.ExpectUndoAndRedo([&] { clipboard.Paste(target.measureOf(0, 1), 4000, &target.op(), false); });
    EXPECT_TRUE(clipboard.SaveToBytes() == copied);
    EXPECT_EQ(target.music(), "4000:32769 12000:32770 | 4000:32769 12000:32770");
    const auto& slurs = target.staff(0)->GetLongChunks();
    ASSERT_EQ(slurs.size(), 2u);
    std::set<const CMeasure*> measures;
    for (const CLongChunkData* slur : slurs) {
        ASSERT_NE(slur->GetBeginChunk(), nullptr);
        ASSERT_NE(slur->GetEndChunk(), nullptr);
        EXPECT_EQ(slur->GetBeginChunk()->GetMeasure(), slur->GetEndChunk()->GetMeasure());
        measures.insert(slur->GetBeginChunk()->GetMeasure());
    }
    EXPECT_EQ(measures.size(), 2u);
    // No identifier is used twice in the target.
    CScoreObjectList all;
    target.part().AddToList(all);
    std::set<uint32_t> ids;
    for (CScoreObject* object : all)
        EXPECT_TRUE(ids.insert(object->GetID()).second) << object->GetID();
}

// ---------------------------------------------------------------------------
// Into systems

struct SystemCase
{
    const char* name;
    bool insert;
    bool before;
    bool replace;
    unsigned long index;  // the system index of the barline's paste
    std::string after;
};

// The target: notes at 1000 in each of three systems (steps 1, 2, 3); the
// clipboard one system with notes at 4000 (step 7) and 20000 (step 8).
TEST(ClipboardPaste, SystemsMergeInsertBeforeOrAfterOrReplace)
{
    const std::vector<SystemCase> cases = {
        {"merge", false, true, false, 1, "1000:32769 | 1000:32770 4000:32775 20000:32776 | 1000:32771"},
        {"insert before the barline", true, true, false, 1,
         "1000:32769 | 4000:32775 20000:32776 | 1000:32770 | 1000:32771"},
        {"insert after the barline", true, false, false, 1,
         "1000:32769 | 4000:32775 20000:32776 | 1000:32770 | 1000:32771"},
        {"replace", false, true, true, 1, "1000:32769 | 4000:32775 20000:32776 | 1000:32771"},
        {"insert before the first system", true, true, false, 0,
         "4000:32775 20000:32776 | 1000:32769 | 1000:32770 | 1000:32771"},
        {"insert after the first barline", true, false, false, 0,
         "4000:32775 20000:32776 | 1000:32769 | 1000:32770 | 1000:32771"},
        {"merge past the last system adds one", false, true, false, 3,
         "1000:32769 | 1000:32770 | 1000:32771 | 4000:32775 20000:32776"},
    };
    DialogSetting setting(false);
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.name);
        PasteScore source(1);
        source.Note(0, 0, 4000, 7);
        source.Note(0, 0, 20000, 8);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        clipboard.GetData()->m_bInsert = c.insert;
        clipboard.GetData()->m_bBefore = c.before;
        clipboard.GetData()->m_bReplace = false;
        PasteScore target(3);
        for (int system = 0; system < 3; ++system)
            target.Note(0, system, 1000, system + 1);
        target.Settle();
        target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), c.index, &target.op(), c.replace); });
        EXPECT_EQ(target.music(), c.after);
        EXPECT_EQ(CaptionOfLastStep(target.undo()), "Paste");
    }
}

// A copied multi-measure rest system that also holds music (notes put in
// after the rest was set) pastes both: the rest first, then the music, so
// that the tie pasted after the system joins the pasted notes.  Once the
// rest emptied the measures after their paste and the tie followed the
// paste's record of a note that was gone.
TEST(ClipboardPaste, AMultiRestSystemPastesItsTiedNotesToo)
{
    DialogSetting setting(false);
    for (const bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "inserted" : "merged");
        PasteScore source(1);
        source.manager().GetSystemRef(0)->SetMultiRest(nullptr, 3);
        CNoteChunk* from = source.Note(0, 0, 4000, 7);
        CNoteChunk* to = source.Note(0, 0, 20000, 7);
        source.Settle();
        ASSERT_NE(from->TieWith(nullptr, to, false), nullptr);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        clipboard.GetData()->m_bInsert = insert;
        clipboard.GetData()->m_bBefore = true;
        PasteScore target(2);
        target.Note(0, 1, 1000, 1);
        target.Settle();
        target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 1, &target.op(), false); });
        EXPECT_EQ(target.music(), insert ? "- | 4000:32775 20000:32775 | 1000:32769" : "- | 4000:32775 20000:32775");
        const CSystem* pasted = target.manager().GetSystemRef(1);
        EXPECT_EQ(pasted->GetMultiRest(), 3);
        std::vector<CTieChunkData*> ties;
        for (CLongChunkData* data : target.measureOf(0, 1)->GetStaff()->GetLongChunks())
            if (data->GetType() == CTieChunkData::kType)
                ties.push_back(static_cast<CTieChunkData*>(data));
        ASSERT_EQ(ties.size(), 1U);
        ASSERT_NE(ties[0]->GetFirstNote(), nullptr);
        ASSERT_NE(ties[0]->GetLastNote(), nullptr);
        EXPECT_EQ(ties[0]->GetFirstNote()->GetParentMeasure(), pasted->GetMeasure(0));
        EXPECT_EQ(ties[0]->GetLastNote()->GetParentMeasure(), pasted->GetMeasure(0));
    }
}

// The side of the barline: the inserted system takes the barline of its
// own side from the clipboard.
TEST(ClipboardPaste, InsertingBeforeOrAfterTakesTheBarlineOfThatSide)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before" : "after");
        DialogSetting setting(false);
        PasteScore source(1);
        source.Note(0, 0, 4000, 7);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        clipboard.GetData()->m_bInsert = true;
        clipboard.GetData()->m_bBefore = before;
        PasteScore target(2);
        target.Settle();
        target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 1, &target.op(), false); });
        EXPECT_EQ(target.music(), "- | 4000:32775 | -");
    }
}

struct DialogCase
{
    const char* name;
    bool setting;     // property 80
    bool showFlag;    // the clipboard's own flag
    int answer;       // the dialog's end code
    bool asked;
    bool pasted;
};

TEST(ClipboardPaste, TheDialogAsksOnlyWhenTheSettingAndTheFlagAllow)
{
    const std::vector<DialogCase> cases = {
        {"asked, OK", true, true, 1, true, true},
        {"asked, Cancel", true, true, 2, true, false},
        {"setting off", false, true, 2, false, true},
        {"unticked in an earlier run", true, false, 2, false, true},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSetting setting(c.setting);
        PasteScore source(1);
        source.Note(0, 0, 4000, 7);
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});
        clipboard.SetShowDialog(c.showFlag);
        DialogAnswer answer(c.answer);
        PasteScore target(2);
        target.Settle();
        const std::vector<char> before = SaveBytes(target.score());
        if (c.pasted) {
            target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 1, &target.op(), false); });
            EXPECT_EQ(target.music(), "- | 4000:32775");
        } else {
            clipboard.Paste(&target.manager(), 1, &target.op(), false);
            EXPECT_TRUE(SaveBytes(target.score()) == before);
        }
        EXPECT_EQ(answer.runs, c.asked ? 1 : 0);
    }
}

// Paste-and-replace opens the dialog with Replace chosen; the mode the
// dialog leaves is the one a later paste without the dialog uses.
TEST(ClipboardPaste, TheModeTheDialogLeavesGoesOn)
{
    DialogSetting setting(true);
    PasteScore source(1);
    source.Note(0, 0, 4000, 7);
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});
    bool sawReplace = false;
    {
        DialogAnswer answer(1, [&](CClipboard* asked) {
            sawReplace = asked->GetData()->m_bReplace && !asked->GetData()->m_bInsert;
            // The user chooses "Insert new bars", after the barline, and
            // unticks "Show this dialog before each paste".
            asked->GetData()->m_bInsert = true;
            asked->GetData()->m_bReplace = false;
            asked->GetData()->m_bBefore = false;
            asked->SetShowDialog(false);
        });
        PasteScore target(2);
        target.Settle();
        clipboard.GetData()->m_bInsert = true;
        target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 1, &target.op(), true); });
        EXPECT_TRUE(sawReplace);
        EXPECT_EQ(answer.runs, 1);
        EXPECT_EQ(target.music(), "- | 4000:32775 | -");
    }
    // The next paste: no dialog, inserted again.
    DialogAnswer unused(2);
    PasteScore target(2);
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 0, &target.op(), false); });
    EXPECT_EQ(unused.runs, 0);
    EXPECT_EQ(target.music(), "4000:32775 | - | -");
}

TEST(ClipboardPaste, AnEmptyClipboardPastesNothingAndOpensNoStep)
{
    DialogSetting setting(true);
    DialogAnswer answer(1);
    CClipboard clipboard;
    PasteScore target(2);
    target.Settle();
    const std::vector<char> before = SaveBytes(target.score());
    const unsigned steps = target.undo().GetUndoStackLength();
    clipboard.Paste(&target.manager(), 1, &target.op(), false);
    clipboard.Paste(target.measureOf(0, 0), 100, &target.op(), true);
    clipboard.Paste(target.staff(0), &target.op(), clipboard.GetData(), 0);
    EXPECT_TRUE(SaveBytes(target.score()) == before);
    EXPECT_EQ(target.undo().GetUndoStackLength(), steps);
    EXPECT_EQ(answer.runs, 0);
}

// ---------------------------------------------------------------------------
// Voices and text styles

void NameVoice(CVoices& voices, int index, const char* name)
{
    tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(index)];
    std::memset(voice.szName, 0, sizeof voice.szName);
    std::strncpy(voice.szName, name, sizeof voice.szName - 1);
    voice.nIndex = static_cast<int16_t>(index);
}

void SetVoiceNames(CScore& score, const std::vector<const char*>& names)
{
    CVoices voices = score.GetVoices();
    voices.m_nCount = static_cast<int16_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        NameVoice(voices, static_cast<int>(i), names[i]);
    score.SetVoices(&voices);
}

std::vector<std::string> VoiceNames(const CScore& score)
{
    std::vector<std::string> names;
    for (int i = 0; i < score.GetVoices().m_nCount; ++i)
        names.emplace_back(score.GetVoices().m_aVoices[static_cast<std::size_t>(i)].szName);
    return names;
}

// The clipboard has voices "A", "B", "C" and its staff uses "C"; the
// target has "A" only.  "C" is appended; "B", which nothing pasted uses,
// does not stay.
TEST(ClipboardPaste, OnlyTheMergedVoicesThePastedStavesUseStay)
{
    DialogSetting setting(false);
    PasteScore source(1);
    SetVoiceNames(source.score(), {"A", "B", "C"});
    source.staff(0)->SetTemplateIndexDirect(2);
    source.Note(0, 0, 4000, 7);
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});

    PasteScore target(1);
    SetVoiceNames(target.score(), {"A"});
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 0, &target.op(), false); });
    EXPECT_EQ(VoiceNames(target.score()), (std::vector<std::string>{"A", "C"}));
    // The clipboard's staff of voice "C" found no staff of it: a new staff
    // of voice 1 holds its music.
    ASSERT_EQ(target.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(target.staff(0)->GetTemplateIndex(), 0);
    EXPECT_EQ(target.staff(1)->GetTemplateIndex(), 1);
    EXPECT_EQ(target.music(1), "4000:32775");
}

// A target whose voice table is full cannot take the clipboard's voice:
// its staff is pasted as voice 0, and no table grows past its 256 entries.
TEST(ClipboardPaste, AVoiceTheFullTargetCannotTakeMapsToVoiceZero)
{
    DialogSetting setting(false);
    PasteScore source(1);
    SetVoiceNames(source.score(), {"clip"});
    source.Note(0, 0, 4000, 7);
    CClipboard clipboard;
    source.CopySystems(clipboard, {0});

    PasteScore target(1);
    std::vector<std::string> names;
    for (int i = 0; i < CVoices::kMaxVoices; ++i)
        names.push_back("v" + std::to_string(i));
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    SetVoiceNames(target.score(), pointers);
    target.Settle();
    target.ExpectUndoAndRedo([&] { clipboard.Paste(&target.manager(), 0, &target.op(), false); });
    EXPECT_EQ(target.score().GetVoices().m_nCount, CVoices::kMaxVoices);
    ASSERT_EQ(target.manager().GetNumOfStaffs(), 1);
    EXPECT_EQ(target.staff(0)->GetTemplateIndex(), 0);
    EXPECT_EQ(target.music(0), "4000:32775");
}

tagETextStyle NamedStyle(const CETextStyleMgr& table, const char* name, int height)
{
    tagETextStyle style = table.GetAt(0);
    std::memset(style.name, 0, sizeof style.name);
    std::strncpy(style.name, name, sizeof style.name - 1);
    style.font.lfHeight = -height;
    return style;
}

std::vector<std::string> StyleNames(const CScore& score, int from)
{
    std::vector<std::string> names;
    for (int i = from; i < score.GetTextStyles().GetSize(); ++i)
        names.emplace_back(score.GetTextStyles().GetAt(i).name);
    return names;
}

// The clipboard has three styles of its own; its texts use the third and
// the first.  They are appended after the target's styles in the order of
// merging, without a gap; the unused one goes.
TEST(ClipboardPaste, OnlyTheMergedTextStylesThePastedTextsUseStay)
{
    for (const bool systems : {true, false}) {
        SCOPED_TRACE(systems ? "into systems" : "into a measure");
        DialogSetting setting(false);
        PasteScore source(1);
        CETextStyleMgr styles = source.score().GetTextStyles();
        const int own = styles.GetSize();
        styles.Add(NamedStyle(styles, "one", 11));
        styles.Add(NamedStyle(styles, "two", 12));
        styles.Add(NamedStyle(styles, "three", 13));
        source.score().SetTextStylesDirect(styles);
        source.Note(0, 0, 4000, 7);
        CScoreOperator direct(&source.doc, nullptr, &source.doc.GetIdGenerator());
        CTextChunk::Create(&direct, source.measureOf(0, 0), 5000)->SetDataDirect(CTextData(CString("x"), own + 2));
        CTextChunk::Create(&direct, source.measureOf(0, 0), 6000)->SetDataDirect(CTextData(CString("y"), own));
        CClipboard clipboard;
        source.CopySystems(clipboard, {0});

        PasteScore target(1);
        target.Settle();
        const int before = target.score().GetTextStyles().GetSize();
        target.ExpectUndoAndRedo([&] {
            if (systems)
                clipboard.Paste(&target.manager(), 0, &target.op(), false);
            else
                clipboard.Paste(target.measureOf(0, 0), 4000, &target.op(), false);
        });
        EXPECT_EQ(StyleNames(target.score(), before), (std::vector<std::string>{"one", "three"}));
        std::vector<int> used;
        for (const CMeasureChunk* chunk : target.measureOf(0, 0)->GetChunks())
            if (chunk->GetType() == CTextChunk::kType)
                used.push_back(static_cast<const CTextChunk*>(chunk)->GetData().GetStyle());
        EXPECT_EQ(used, (std::vector<int>{before + 1, before}));
    }
}

} // namespace
} // namespace qn::test
