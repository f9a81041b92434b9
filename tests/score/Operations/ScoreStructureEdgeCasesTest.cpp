// Edge cases of the structure atoms over the whole model, and the atoms of
// the score-wide settings.  Every change is checked through whole saved
// scores: before it and after its undo, right after it and after its redo.
// The settings are also changed through an operator without history, which
// must make the same change and record nothing.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Undo/Operation.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/UndoManager.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CSystem* SystemAt(ChunkScore& s, int index)
{
    return s.manager().GetSystemRef(static_cast<unsigned long>(index));
}

CDrumPatternList Patterns(const char* name, uint32_t first, uint32_t last)
{
    CDrumPatternList list;
    list.Add(name, first, last);
    return list;
}

// ---------------------------------------------------------------------------
// Score-wide settings

struct SettingsCase
{
    const char* name;
    unsigned caption;
    // The score before the change (nothing recorded).
    std::function<void(CScore&)> setup;
    // The change through the operator (null or without history: direct).
    std::function<void(CScore&, CScoreOperator*)> change;
    // A third value set directly between the change and its undo or redo.
    std::function<void(CScore&)> between;
    // The atom's inverse takes its old value from the score when it is
    // built (rather than exchanging the two values the atom holds).
    bool inverseReadsScore;
    // The atom alone, built over the score.
    std::function<CScoreAtomOperation*(CScore&)> atom;
};

CETextStyleMgr StylesWithTitleColour(const CScore& score, uint32_t colour)
{
    CETextStyleMgr styles = score.GetTextStyles();
    styles.GetAt(2).colour = colour;
    styles.GetAt(2).font.lfHeight = -48;
    return styles;
}

CVoices VoicesNamed(const CScore& score, const char* name, int program)
{
    CVoices voices = score.GetVoices();
    voices.m_nCount = 2;
    tagVoice& voice = voices.m_aVoices[1];
    voice.nIndex = 1;
    std::strncpy(voice.szName, name, sizeof voice.szName - 1);
    std::strncpy(voice.szShortName, "V.", sizeof voice.szShortName - 1);
    voice.nProgram = static_cast<int16_t>(program);
    return voices;
}

const SettingsCase kSettingsCases[] = {
    {"TitleAndComposer", 44103, [](CScore&) {},
     [](CScore& score, CScoreOperator* op) { score.SetTitleAndComposer(op, "Sonata", "Anonymous"); },
     [](CScore& score) { score.SetTitleAndComposerDirect("Rondo", "Someone"); }, false,
     [](CScore& score) { return new COpScoreTitleComposer(&score, "Sonata", "Anonymous"); }},
    {"TextStyles", 44128, [](CScore&) {},
     [](CScore& score, CScoreOperator* op) { score.SetTextStyles(op, StylesWithTitleColour(score, 0x0000FF)); },
     [](CScore& score) { score.SetTextStylesDirect(StylesWithTitleColour(score, 0x00FF00)); }, true,
     [](CScore& score) { return new COpScoreTextStylesChange(&score, StylesWithTitleColour(score, 0x0000FF)); }},
    {"Voices", 44091, [](CScore&) {},
     [](CScore& score, CScoreOperator* op) { score.SetVoices(op, VoicesNamed(score, "Viola", 41)); },
     [](CScore& score) {
         const CVoices voices = VoicesNamed(score, "Horn", 60);
         score.SetVoices(&voices);
     },
     true, [](CScore& score) { return new COpScoreVoicesChange(&score, VoicesNamed(score, "Viola", 41)); }},
    {"DrumTrackSet", 44156, [](CScore&) {},
     [](CScore& score, CScoreOperator* op) { score.SetDrumTrack(op, Patterns("rock", 0, 3), score.GetPart(1)); },
     [](CScore& score) {
         const CDrumPatternList list = Patterns("waltz", 2, 5);
         score.SetDrumPatternList(&list, score.GetPart(0));
     },
     true, [](CScore& score) { return new COpScoreDrumTrack(&score, Patterns("rock", 0, 3), score.GetPart(1)); }},
    {"DrumTrackCleared", 44156,
     [](CScore& score) {
         const CDrumPatternList list = Patterns("swing", 1, CDrumPatternList::kToTheEnd);
         score.SetDrumPatternList(&list, score.GetPart(0));
     },
     [](CScore& score, CScoreOperator* op) { score.SetDrumTrack(op, CDrumPatternList(), nullptr); },
     [](CScore& score) {
         const CDrumPatternList list = Patterns("waltz", 2, 5);
         score.SetDrumPatternList(&list, score.GetPart(1));
     },
     true, [](CScore& score) { return new COpScoreDrumTrack(&score, CDrumPatternList(), nullptr); }},
    {"DefaultTempo", 44098, [](CScore&) {},
     [](CScore& score, CScoreOperator* op) { score.SetDefaultTempo(op, kHalf, 0, 60); },
     [](CScore& score) { score.SetDefaultTempoDirect(kEighth, 1, 200); }, true,
     [](CScore& score) { return new COpScoreDefaultTempo(&score, kHalf, 0, 60); }},
};

class ScoreSettingsEdits : public ::testing::TestWithParam<SettingsCase>
{
protected:
    ScoreSettingsEdits()
    {
        // A second part for the drum track to name.
        s.score().InsertPart(nullptr, 1);
        GetParam().setup(s.score());
        NameStaves(s.score());
    }

    ChunkScore s;
};

TEST_P(ScoreSettingsEdits, AreOneActionUndoneAndRedoneWhole)
{
    const SettingsCase& c = GetParam();
    const std::vector<char> before = SaveBytes(s.score());
    s.ExpectUndoAndRedo([&] { c.change(s.score(), &s.op()); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), c.caption);
    const std::vector<char> after = SaveBytes(s.score());
    // The saved score reads back with the new settings.
    CQuillatone4Doc reread;
    ExpectStableReload(s.score(), reread);
    const CScore& back = *reread.GetScore();
    EXPECT_EQ(back.GetTitle(), s.score().GetTitle());
    EXPECT_EQ(back.GetComposer(), s.score().GetComposer());
    EXPECT_TRUE(back.GetTextStyles() == s.score().GetTextStyles());
    EXPECT_TRUE(back.GetVoices() == s.score().GetVoices());
    EXPECT_TRUE(back.GetDrumPatternList() == s.score().GetDrumPatternList());
    EXPECT_EQ(back.GetPartNum(back.GetDrumPart()), s.score().GetPartNum(s.score().GetDrumPart()));

    // Without history, and without an operator, the same change is made
    // directly and nothing is recorded.
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_TRUE(SaveBytes(s.score()) == before);
    const unsigned undoable = s.undo().GetUndoStackLength();
    const unsigned redoable = s.undo().GetRedoStackLength();
    CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
    c.change(s.score(), &plain);
    EXPECT_TRUE(SaveBytes(s.score()) == after) << FirstDifference(SaveBytes(s.score()), after);
    EXPECT_EQ(s.undo().GetUndoStackLength(), undoable);
    EXPECT_EQ(s.undo().GetRedoStackLength(), redoable);
    // A twin score built the same way, changed without an operator.
    ChunkScore twin;
    twin.score().InsertPart(nullptr, 1);
    c.setup(twin.score());
    NameStaves(twin.score());
    ASSERT_TRUE(SaveBytes(twin.score()) == before);
    c.change(twin.score(), nullptr);
    EXPECT_TRUE(SaveBytes(twin.score()) == after) << FirstDifference(SaveBytes(twin.score()), after);
    EXPECT_FALSE(twin.undo().CanUndo());
}

TEST_P(ScoreSettingsEdits, UndoGivesTheOldValueAndRedoTheNewWhateverCameBetween)
{
    const SettingsCase& c = GetParam();
    const std::vector<char> before = SaveBytes(s.score());
    {
        CScopedScoreAction action(&s.op(), c.caption);
        c.change(s.score(), &s.op());
    }
    const std::vector<char> after = SaveBytes(s.score());
    c.between(s.score());
    ASSERT_TRUE(SaveBytes(s.score()) != after);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_TRUE(SaveBytes(s.score()) == before) << FirstDifference(SaveBytes(s.score()), before);
    c.between(s.score());
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_TRUE(SaveBytes(s.score()) == after) << FirstDifference(SaveBytes(s.score()), after);
}

TEST_P(ScoreSettingsEdits, TheInverseOfTheInverseGoesBackToWhatTheScoreHeldAtInversion)
{
    const SettingsCase& c = GetParam();
    const std::vector<char> before = SaveBytes(s.score());
    std::unique_ptr<CScoreAtomOperation> atom(c.atom(s.score()));
    ASSERT_TRUE(atom->Execute());
    const std::vector<char> after = SaveBytes(s.score());
    c.between(s.score());
    const std::vector<char> between = SaveBytes(s.score());
    std::unique_ptr<COperation> inverse(atom->CreateInverted());
    ASSERT_TRUE(inverse->Execute());
    EXPECT_TRUE(SaveBytes(s.score()) == before) << FirstDifference(SaveBytes(s.score()), before);
    std::unique_ptr<COperation> again(inverse->CreateInverted());
    ASSERT_TRUE(again->Execute());
    // A reading inverse took the third value as its old one; an exchanging
    // one goes back to the atom's new value.
    const std::vector<char>& expected = c.inverseReadsScore ? between : after;
    EXPECT_TRUE(SaveBytes(s.score()) == expected) << FirstDifference(SaveBytes(s.score()), expected);
}

INSTANTIATE_TEST_SUITE_P(Score, ScoreSettingsEdits, ::testing::ValuesIn(kSettingsCases),
                         qn::test::CaseName<SettingsCase>);

TEST(ScoreSettingsAtoms, WithoutAScoreTheyFailAndAreNotKept)
{
    ChunkScore s;
    const std::vector<char> before = SaveBytes(s.score());
    {
        CScopedScoreAction action(&s.op(), 44164);
        EXPECT_FALSE(s.op().ExecuteAtom(new COpScoreTitleComposer(nullptr, "A", "B")));
        EXPECT_FALSE(s.op().ExecuteAtom(new COpScoreTextStylesChange(nullptr, CETextStyleMgr())));
        EXPECT_FALSE(s.op().ExecuteAtom(new COpScoreVoicesChange(nullptr, CVoices())));
        EXPECT_FALSE(s.op().ExecuteAtom(new COpScoreDrumTrack(nullptr, Patterns("rock", 0, 1), nullptr)));
    }
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_FALSE(s.undo().CanUndo());
}

TEST(ScoreSettingsAtoms, TheTitleAtomTakesExplicitOldValues)
{
    ChunkScore s;
    s.score().SetTitleAndComposerDirect("Now", "Here");
    COpScoreTitleComposer atom(&s.score(), "New", "Composer", "Given", "Old");
    ASSERT_TRUE(atom.Execute());
    EXPECT_EQ(s.score().GetTitle(), "New");
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    ASSERT_TRUE(inverse->Execute());
    EXPECT_EQ(s.score().GetTitle(), "Given");
    EXPECT_EQ(s.score().GetComposer(), "Old");
}

TEST(ScoreSettingsAtoms, TheDrumTrackKeepsItsPartsByIdentifier)
{
    ChunkScore s;
    CPart* second = s.score().InsertPart(nullptr, 1);
    const uint32_t secondId = second->GetID();
    COpScoreDrumTrack none(&s.score(), Patterns("rock", 0, 1), nullptr);
    EXPECT_EQ(none.GetNewDrumPartID(), COpScoreDrumTrack::kNoPart);
    EXPECT_EQ(none.GetOldDrumPartID(), COpScoreDrumTrack::kNoPart);
    auto* atom = new COpScoreDrumTrack(&s.score(), Patterns("rock", 0, 1), second);
    EXPECT_EQ(atom->GetNewDrumPartID(), secondId);
    // The part goes before the atom runs: the list is set without a part.
    ASSERT_TRUE(s.score().DeletePart(1));
    {
        CScopedScoreAction action(&s.op(), 44156);
        EXPECT_TRUE(s.op().ExecuteAtom(atom));
    }
    EXPECT_EQ(s.score().GetDrumPart(), nullptr);
    ASSERT_EQ(s.score().GetDrumPatternList().GetNumOfNonSilentTracks(), 1u);
    EXPECT_EQ(std::string(s.score().GetDrumPatternList().GetEntries()[0].GetName()), "rock");
    // A part of another score is not taken as the drum part.
    ChunkScore elsewhere;
    s.score().SetDrumTrack(&s.op(), Patterns("waltz", 0, 2), elsewhere.score().GetPart(0));
    EXPECT_EQ(s.score().GetDrumPart(), nullptr);
}

TEST(ScoreSettingsAtoms, DeletingTheDrumPartAndUndoingGivesTheTrackItsPartBack)
{
    ChunkScore s;
    CPart* second = s.score().InsertPart(nullptr, 1);
    const uint32_t secondId = second->GetID();
    const CDrumPatternList list = Patterns("rock", 0, 7);
    s.score().SetDrumPatternList(&list, second);
    s.ExpectUndoAndRedo([&] { s.score().DeletePart(second, &s.op()); });
    EXPECT_EQ(s.score().GetDrumPart(), nullptr);
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44124u);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_NE(s.score().GetDrumPart(), nullptr);
    EXPECT_EQ(s.score().GetDrumPart()->GetID(), secondId);
    EXPECT_EQ(s.score().GetDrumPart(), s.score().GetPart(1));
    EXPECT_EQ(s.score().GetDrumPatternList(), list);
}

// ---------------------------------------------------------------------------
// Deleting a part: undo re-creates its last staff and system empty, and
// what they held must come back

struct PartContentCase
{
    const char* name;
    std::function<void(ChunkScore&, CPart&)> fill;
};

CMeasure* FirstMeasureOf(CPart& part)
{
    return part.GetSystemManager()->GetFirstSystem()->GetMeasure(0);
}

class PartDeletionContents : public ::testing::TestWithParam<PartContentCase>
{
};

TEST_P(PartDeletionContents, ComeBackWithTheUndoneDeletion)
{
    ChunkScore s;
    CPart* second = s.score().InsertPart(nullptr, 1);
    second->SetPageTemplatesDirect(s.part().GetPageTemplates());
    GetParam().fill(s, *second);
    s.Settle();
    s.score().RearrangePages(nullptr);
    s.ExpectUndoAndRedo([&] { s.score().DeletePart(second, &s.op()); });
    EXPECT_EQ(s.score().GetPartCount(), 1);
}

const PartContentCase kPartContents[] = {
    {"MetaEvent",
     [](ChunkScore& s, CPart& part) {
         CMetaEvChunk::CreateText(nullptr, FirstMeasureOf(part), s.NewID(), 3, 0, CString("Viola"));
     }},
    {"Clef", [](ChunkScore& s, CPart& part) { s.AddClef(FirstMeasureOf(part), 0, kClefBass); }},
    {"KeySignature",
     [](ChunkScore& s, CPart& part) {
         CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), FirstMeasureOf(part));
         ASSERT_NE(key, nullptr);
         key->Set(3, 1, true);
     }},
    {"NoteAndDynamics",
     [](ChunkScore& s, CPart& part) {
         CMeasure* measure = FirstMeasureOf(part);
         s.AddClef(measure, 0);
         s.AddNote(s.AddStem(s.AddEvent(measure, 100), 0), 0x08800000);
         s.AddDynamics(measure, 100, 2);
     }},
    {"TimeSignature",
     [](ChunkScore& s, CPart& part) {
         CTimeSignatureChunk* signature =
             CTimeSignatureChunk::InsertTimeSignature(nullptr, part.GetSystemManager()->GetFirstSystem(), s.NewID());
         ASSERT_NE(signature, nullptr);
         signature->Set(3, 4, true);
     }},
    {"StaffMeasureAndSystemValues",
     [](ChunkScore&, CPart& part) {
         CSystemManager& manager = *part.GetSystemManager();
         manager.GetStaffRef(0)->SetNameDirect("Viola", "Vla.");
         manager.GetStaffRef(0)->SetBracketingDirect(1);
         FirstMeasureOf(part)->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 777);
         manager.GetFirstSystem()->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 345);
     }},
    {"Barlines",
     [](ChunkScore&, CPart& part) {
         CSystem* system = part.GetSystemManager()->GetFirstSystem();
         system->GetBegBarline()->SetPropertyDirect(kBarlineParamHidden, 1);
         system->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
     }},
};

INSTANTIATE_TEST_SUITE_P(Contents, PartDeletionContents, ::testing::ValuesIn(kPartContents),
                         qn::test::CaseName<PartContentCase>);

// ---------------------------------------------------------------------------
// Deleting a system: which barline goes

struct SystemDeletionCase
{
    const char* name;
    int removed;  // of three systems
};

class SystemDeletionBarlines : public ::testing::TestWithParam<SystemDeletionCase>
{
};

TEST_P(SystemDeletionBarlines, TheBeginBarlineGoesAndComesBackWithItsIdentifier)
{
    const SystemDeletionCase& c = GetParam();
    ChunkScore s(3);
    s.AddEvent(s.measure(c.removed), 1000);
    s.Settle();
    std::vector<uint32_t> begins;
    std::vector<uint32_t> ends;
    std::vector<uint32_t> systems;
    for (int i = 0; i < 3; ++i) {
        begins.push_back(SystemAt(s, i)->GetBegBarline()->GetID());
        ends.push_back(SystemAt(s, i)->GetEndBarline()->GetID());
        systems.push_back(SystemAt(s, i)->GetID());
    }
    s.ExpectUndoAndRedo([&] {
        CScopedScoreAction action(&s.op(), 44003);
        SystemAt(s, c.removed)->Remove(&s.op());
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    // The removed system's begin barline is gone; its end barline closes the
    // system before it, or begins the next one when it was the first.
    EXPECT_EQ(s.part().FindBarlineByID(begins[static_cast<std::size_t>(c.removed)]), nullptr);
    if (c.removed == 0) {
        EXPECT_EQ(SystemAt(s, 0)->GetBegBarline()->GetID(), ends[0]);
    } else {
        EXPECT_EQ(SystemAt(s, c.removed - 1)->GetEndBarline()->GetID(), ends[static_cast<std::size_t>(c.removed)]);
    }
    ASSERT_TRUE(s.undo().Undo());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("system " + std::to_string(i));
        EXPECT_EQ(SystemAt(s, i)->GetID(), systems[static_cast<std::size_t>(i)]);
        EXPECT_EQ(SystemAt(s, i)->GetBegBarline()->GetID(), begins[static_cast<std::size_t>(i)]);
        EXPECT_EQ(SystemAt(s, i)->GetEndBarline()->GetID(), ends[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(s.measure(c.removed)->GetNumVEs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Removal, SystemDeletionBarlines,
                         ::testing::Values(SystemDeletionCase{"First", 0}, SystemDeletionCase{"Middle", 1},
                                           SystemDeletionCase{"Last", 2}),
                         qn::test::CaseName<SystemDeletionCase>);

// ---------------------------------------------------------------------------
// Width drags

struct DragStep
{
    bool recorded;  // else set directly between the recorded steps
    int width;
};

DragStep R(int width)
{
    return {true, width};
}

DragStep D(int width)
{
    return {false, width};
}

struct DragCase
{
    const char* name;
    std::vector<DragStep> steps;  // in one action
    int atoms;                    // atoms the action keeps
    int width;                    // the stored width afterwards
};

class SystemWidthDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(SystemWidthDrag, JoinsTheResizesThatContinueEachOther)
{
    const DragCase& c = GetParam();
    ChunkScore s(2);
    CSystem* system = SystemAt(s, 1);
    s.ExpectUndoAndRedo([&] {
        CScopedScoreAction action(&s.op(), 44114);
        for (const DragStep& step : c.steps) {
            if (step.recorded)
                system->Resize(&s.op(), step.width);
            else
                system->SetFavouriteWidth(step.width);
        }
    });
    const auto* action = dynamic_cast<const CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCount(), c.atoms);
    EXPECT_EQ(SystemAt(s, 1)->GetFavouriteWidth(), c.width);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(SystemAt(s, 1)->GetFavouriteWidth(), CSystem::kDefaultWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Resize, SystemWidthDrag,
    ::testing::Values(DragCase{"ADragIsOneAtom", {R(5000), R(6000), R(7000)}, 1, 7000},
                      DragCase{"ZeroIsStoredAsOne", {R(5000), R(0)}, 1, 1},
                      DragCase{"BelowZeroIsStoredAsOne", {R(-20)}, 1, 1},
                      DragCase{"AResizeFromAnotherWidthIsSeparate", {R(5000), D(7000), R(8000)}, 2, 8000},
                      DragCase{"EachRunJoins", {R(5000), R(6000), D(7000), R(8000), R(9000)}, 2, 9000}),
    qn::test::CaseName<DragCase>);

TEST(SystemWidthDragAtoms, OnlyResizesOfTheSameSystemJoin)
{
    ChunkScore s(2);
    COpSystemResize first(SystemAt(s, 0), 5000);
    first.SetScore(&s.score());
    ASSERT_TRUE(first.Execute());
    auto* otherSystem = new COpSystemResize(SystemAt(s, 1), 6000);
    auto* parameter = new COpSystemFavSysParam(SystemAt(s, 0), CSystem::kSystemDistance, 5000);
    COpSystemResize continued(SystemAt(s, 0), 6000);
    continued.SetScore(&s.score());
    EXPECT_EQ(first.GetJoinKind(), 2);
    EXPECT_EQ(parameter->GetJoinKind(), 0);
    EXPECT_FALSE(first.IsJoinableWith(otherSystem));
    EXPECT_FALSE(first.IsJoinableWith(parameter));
    EXPECT_TRUE(first.IsJoinableWith(&continued));
    delete otherSystem;
    delete parameter;
    // The inverse is a resize too.
    std::unique_ptr<COperation> inverse(first.CreateInverted());
    EXPECT_EQ(inverse->GetJoinKind(), 2);
}

// ---------------------------------------------------------------------------
// Swapping measures

struct SwapCase
{
    const char* name;
    STAFF_TYPE kind;  // of the staff added above the first
};

class MeasureSwapTwice : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P(MeasureSwapTwice, ReturnsTheMeasuresAndLeavesTheNameEventsInPlace)
{
    const SwapCase& c = GetParam();
    ChunkScore s(2);
    const uint32_t staffId = s.NewID();
    s.manager().InsertNewStaff(staffId, c.kind, 0);
    s.manager().InsertNewMeasuresToStaff(0, nullptr, &s.doc.GetIdGenerator());
    CStaff* upper = s.manager().GetStaffRef(0);
    CStaff* lower = s.manager().GetStaffRef(1);
    CMeasure* a = s.measureOf(0, 0);
    CMeasure* b = s.measureOf(1, 1);
    s.AddEvent(a, 500);
    const uint32_t nameA = s.NewID();
    const uint32_t nameB = s.NewID();
    CMetaEvChunk::CreateText(nullptr, a, nameA, 3, 0, CString("Upper"));
    CMetaEvChunk::CreateText(nullptr, b, nameB, 3, 0, CString("Lower"));
    s.Settle();
    const uint32_t idA = a->GetID();
    const uint32_t idB = b->GetID();
    const std::vector<char> start = SaveBytes(s.score());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("swap " + std::to_string(round + 1));
        s.ExpectUndoAndRedo([&] {
            CScopedScoreAction action(&s.op(), 44101);
            CSystem::SwapMeasures(&s.op(), upper, SystemAt(s, 0), lower, SystemAt(s, 1));
        });
        const bool swapped = round == 0;
        EXPECT_EQ(s.measureOf(0, 0)->GetID(), swapped ? idB : idA);
        EXPECT_EQ(s.measureOf(1, 1)->GetID(), swapped ? idA : idB);
        // The name events stay with their places.
        const CMidiChunk* upperName = s.measureOf(0, 0)->GetFirstMidiChunk(CMetaEvChunk::kType, 3);
        const CMidiChunk* lowerName = s.measureOf(1, 1)->GetFirstMidiChunk(CMetaEvChunk::kType, 3);
        ASSERT_NE(upperName, nullptr);
        ASSERT_NE(lowerName, nullptr);
        EXPECT_EQ(upperName->GetID(), nameA);
        EXPECT_EQ(lowerName->GetID(), nameB);
        EXPECT_EQ(s.measureOf(swapped ? 1 : 0, swapped ? 1 : 0)->GetNumVEs(), 1);
    }
    EXPECT_TRUE(SaveBytes(s.score()) == start) << FirstDifference(SaveBytes(s.score()), start);
}

INSTANTIATE_TEST_SUITE_P(Swap, MeasureSwapTwice,
                         ::testing::Values(SwapCase{"OrdinaryStaves", kStaffNormal},
                                           SwapCase{"WithAnOssia", kStaffOssiaAbove}),
                         qn::test::CaseName<SwapCase>);

// ---------------------------------------------------------------------------
// Deleting a staff with its ossias

TEST(StaffDeletionUndo, GivesBackTheStaffItsOssiasDrumSetAndBracketing)
{
    ChunkScore s(2);
    s.AddStaff();
    s.AddStaff();
    // Staff 1 gets an ossia above and one below: staves 0, 1 (above),
    // 2 (the staff), 3 (below), 4.
    s.manager().InsertNewStaff(s.NewID(), kStaffOssiaAbove, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    s.manager().InsertNewStaff(s.NewID(), kStaffOssiaBelow, 3);
    s.manager().InsertNewMeasuresToStaff(3, nullptr, &s.doc.GetIdGenerator());
    CStaff* staff = s.manager().GetStaffRef(2);
    CDrumSet drums;
    drums.SetWithSwap(5, 0, 49);
    drums.SetWithSwap(1, 12, 38);
    staff->SetDrumSetDirect(drums);
    staff->SetBracketingDirect(staff->GetBracketing() | 0x10);
    staff->SetNameDirect("Drums", "Dr.");
    s.AddEvent(s.measureOf(2, 1), 800);
    s.AddEvent(s.measureOf(1, 0), 200);
    s.Settle();
    ExpectSoundGrid(s.score());
    std::vector<uint32_t> staffIds;
    std::vector<STAFF_TYPE> kinds;
    std::vector<std::vector<uint32_t>> measureIds;
    for (int i = 0; i < 5; ++i) {
        staffIds.push_back(s.manager().GetStaffRef(i)->GetID());
        kinds.push_back(s.manager().GetStaffRef(i)->GetKind());
        measureIds.push_back({s.measureOf(i, 0)->GetID(), s.measureOf(i, 1)->GetID()});
    }
    const uint32_t flags = staff->GetBracketing();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(staff->Remove(&s.op())); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44004u);
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(s.manager().GetStaffRef(1)->GetID(), staffIds[4]);
    ASSERT_TRUE(s.undo().Undo());
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("staff " + std::to_string(i));
        const CStaff* back = s.manager().GetStaffRef(i);
        EXPECT_EQ(back->GetID(), staffIds[static_cast<std::size_t>(i)]);
        EXPECT_EQ(back->GetKind(), kinds[static_cast<std::size_t>(i)]);
        EXPECT_EQ(s.measureOf(i, 0)->GetID(), measureIds[static_cast<std::size_t>(i)][0]);
        EXPECT_EQ(s.measureOf(i, 1)->GetID(), measureIds[static_cast<std::size_t>(i)][1]);
    }
    const CStaff* back = s.manager().GetStaffRef(2);
    EXPECT_EQ(back->GetDrumSet(), drums);
    EXPECT_EQ(back->GetBracketing(), flags);
    EXPECT_EQ(s.measureOf(2, 1)->GetNumVEs(), 1);
    EXPECT_EQ(s.measureOf(1, 0)->GetNumVEs(), 1);
}

// ---------------------------------------------------------------------------
// Multi-measure rests and bar numbers

struct MultiRestCase
{
    const char* name;
    int count;
    std::vector<int> endNumbers;  // after the first bar number, per system
};

class MultiRestNumbering : public ::testing::TestWithParam<MultiRestCase>
{
};

TEST_P(MultiRestNumbering, RenumbersTheBarlinesOfTheFollowingSystems)
{
    const MultiRestCase& c = GetParam();
    ChunkScore s(4);
    const int first = SystemAt(s, 0)->GetBegBarline()->GetNumber();
    std::vector<int> numbersBefore;
    for (int i = 0; i < 4; ++i)
        numbersBefore.push_back(SystemAt(s, i)->GetEndBarline()->GetNumber() - first);
    ASSERT_EQ(numbersBefore, (std::vector<int>{1, 2, 3, 4}));
    s.ExpectUndoAndRedo([&] { SystemAt(s, 1)->SetMultiRest(&s.op(), c.count); });
    std::vector<int> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.push_back(SystemAt(s, i)->GetEndBarline()->GetNumber() - first);
    EXPECT_EQ(numbers, c.endNumbers);
    ASSERT_TRUE(s.undo().Undo());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SystemAt(s, i)->GetEndBarline()->GetNumber() - first, numbersBefore[static_cast<std::size_t>(i)]);
}

INSTANTIATE_TEST_SUITE_P(Counts, MultiRestNumbering,
                         ::testing::Values(MultiRestCase{"One", 1, {1, 2, 3, 4}},
                                           MultiRestCase{"Three", 3, {1, 4, 5, 6}},
                                           MultiRestCase{"Twelve", 12, {1, 13, 14, 15}}),
                         qn::test::CaseName<MultiRestCase>);

} // namespace
} // namespace qn
