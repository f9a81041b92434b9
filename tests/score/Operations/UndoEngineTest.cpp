// The undo engine: actions bracketed on the score operator, joining of
// continued changes, the history's cursor, captions, cancelling, and the
// document's modified flag and auto-save count.
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiAtomOperation.h"
#include "Score/Operations/ScoreAtomOperation.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

// A model of named integer values for atoms that exercise the engine's own
// rules; the real atoms are tested with the classes they change.
struct Values
{
    std::map<std::string, int> value;
    std::vector<std::string> log;  // "key:old>new" per execution
    int liveAtoms = 0;
    int joinQuestions = 0;  // IsJoinableWith calls
    std::map<std::string, uint32_t> ids;  // one identifier per key
};

// Sets a named value; joins (kind 1) when the newer change starts where this
// one ends, like a drag of one chunk.
class TestSetValue : public CScoreAtomOperation
{
public:
    TestSetValue(Values* values, std::string key, int oldValue, int newValue, int joinKind = 1)
        : m_values(values), m_key(std::move(key)), m_old(oldValue), m_new(newValue)
    {
        m_nJoinKind = joinKind;
        m_nIDs[kChunk] = m_values->ids.emplace(m_key, static_cast<uint32_t>(m_values->ids.size() + 1)).first->second;
        ++m_values->liveAtoms;
    }
    ~TestSetValue() override { --m_values->liveAtoms; }

    COperation* CreateInverted() override
    {
        auto* inverse = new TestSetValue(m_values, m_key, m_new, m_old, m_nJoinKind);
        inverse->m_pScore = m_pScore;
        return inverse;
    }
    bool Execute() override
    {
        if (!EnsurePointers() || m_values->value[m_key] != m_old)
            return false;
        m_values->value[m_key] = m_new;
        m_values->log.push_back(m_key + ":" + std::to_string(m_old) + ">" + std::to_string(m_new));
        return true;
    }
    bool IsJoinableWith(COperation* newer) override
    {
        ++m_values->joinQuestions;
        auto* other = dynamic_cast<TestSetValue*>(newer);
        return other && other->GetJoinKind() == m_nJoinKind && IsTheSameKind(other) && m_new == other->m_old;
    }
    bool JoinWith(COperation* newer) override
    {
        m_new = static_cast<TestSetValue*>(newer)->m_new;
        delete newer;
        return true;
    }

    int OldValue() const { return m_old; }
    int NewValue() const { return m_new; }
    const std::string& Key() const { return m_key; }

private:
    Values* m_values;
    std::string m_key;
    int m_old;
    int m_new;
};

// An atom whose inverse cannot be built.
class TestNoInverse : public TestSetValue
{
public:
    using TestSetValue::TestSetValue;
    COperation* CreateInverted() override { return nullptr; }
};

class UndoEngineTest : public ::testing::Test
{
protected:
    UndoEngineTest() { doc.SetScore(new CScore); }

    CScoreOperator& op() { return doc.GetScoreOperator(); }
    CUndoManager& undo() { return doc.GetUndoManager(); }

    // One recorded action setting key from its current value to value.
    void Action(const std::string& key, int value, unsigned caption = 44040)
    {
        op().BeginOperation(caption);
        op().ExecuteAtom(new TestSetValue(&values, key, values.value[key], value, 0));
        op().FinishOperation();
    }

    std::vector<std::string> Captions(unsigned short command)
    {
        QListWidget widget(&host);
        CWnd::SetControlID(&widget, 10, 0);
        auto* box = dynamic_cast<CListBox*>(parent.GetDlgItem(10));
        EXPECT_NE(box, nullptr);
        undo().UpdateContentsList(box, command);
        std::vector<std::string> rows;
        for (int i = 0; i < widget.count(); ++i)
            rows.push_back(widget.item(i)->text().toStdString());
        return rows;
    }

    Values values;
    CQuillatone4Doc doc;
    QWidget host;
    CWnd parent{&host};
};

TEST_F(UndoEngineTest, AnActionWithoutASuccessfulAtomLeavesEverythingAsItWas)
{
    values.value["a"] = 5;
    op().BeginOperation(44040);
    EXPECT_FALSE(op().ExecuteAtom(new TestSetValue(&values, "a", 4, 9)));  // stale old value
    op().FinishOperation();

    EXPECT_EQ(values.liveAtoms, 0);
    EXPECT_EQ(values.value["a"], 5);
    EXPECT_FALSE(undo().CanUndo());
    EXPECT_FALSE(undo().CanRedo());
    EXPECT_EQ(doc.IsModified(), 0);
    EXPECT_EQ(doc.GetAutoSave().GetActionCount(), 0);
    EXPECT_EQ(op().m_pOperation, nullptr);
    EXPECT_EQ(op().m_nDepth, 0);
}

TEST_F(UndoEngineTest, SuccessiveMovesOfOneObjectJoinIntoOneChildThatUndoesToTheStart)
{
    values.value["chunk"] = 100;
    values.value["other"] = 0;
    op().BeginOperation(44090);
    op().ExecuteAtom(new TestSetValue(&values, "chunk", 100, 200));
    op().ExecuteAtom(new TestSetValue(&values, "other", 0, 1));     // unrelated change in between
    op().ExecuteAtom(new TestSetValue(&values, "chunk", 200, 300));
    auto* action = op().m_pOperation;
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 2);
    auto* move = dynamic_cast<TestSetValue*>(action->GetOperation(0));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->OldValue(), 100);
    EXPECT_EQ(move->NewValue(), 300);
    EXPECT_FALSE(move->ArePointersValid());
    op().FinishOperation();

    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(values.value["chunk"], 100);
    EXPECT_EQ(values.value["other"], 0);
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(values.value["chunk"], 300);
    EXPECT_EQ(values.value["other"], 1);
}

TEST_F(UndoEngineTest, ChangesThatDoNotContinueEachOtherStaySeparate)
{
    struct Case
    {
        const char* name;
        int firstFrom, firstTo, secondFrom, secondTo;
        int joinKind;
        int children;
    };
    const Case cases[] = {
        {"chained moves join", 100, 200, 200, 300, 1, 1},
        {"moves that do not chain", 100, 200, 250, 300, 1, 2},
        {"kind 0 never joins", 100, 200, 200, 300, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultiOperation action(44090u);
        action.AddOperation(new TestSetValue(&values, "x", c.firstFrom, c.firstTo, c.joinKind));
        action.AddOperation(new TestSetValue(&values, "x", c.secondFrom, c.secondTo, c.joinKind));
        EXPECT_EQ(action.GetCount(), c.children);
    }
    EXPECT_EQ(values.liveAtoms, 0);
}

TEST_F(UndoEngineTest, AChangeJoinsTheNewestChildOfItsTargetThatItContinues)
{
    struct Step
    {
        const char* key;
        int from, to, joinKind;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> children;  // "key:old>new" in order
    };
    const Case cases[] = {
        {"other targets in between", {{"x", 1, 2, 1}, {"y", 2, 3, 1}, {"x", 2, 3, 1}}, {"x:1>3", "y:2>3"}},
        {"a newer child that does not continue is passed over",
         {{"x", 1, 2, 1}, {"x", 5, 6, 1}, {"x", 2, 4, 1}},
         {"x:1>4", "x:5>6"}},
        {"the newest of two that continue takes it",
         {{"x", 1, 2, 1}, {"x", 3, 2, 1}, {"x", 2, 7, 1}},
         {"x:1>2", "x:3>7"}},
        {"another join kind on the same target stays apart", {{"x", 1, 2, 1}, {"x", 2, 3, 2}}, {"x:1>2", "x:2>3"}},
        {"a child of kind 0 is never joined", {{"x", 1, 2, 0}, {"x", 2, 3, 1}}, {"x:1>2", "x:2>3"}},
        {"a joined child takes the next step too", {{"x", 1, 2, 1}, {"x", 2, 3, 1}, {"x", 3, 4, 1}}, {"x:1>4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultiOperation action(44090u);
        for (const Step& step : c.steps)
            action.AddOperation(new TestSetValue(&values, step.key, step.from, step.to, step.joinKind));
        std::vector<std::string> children;
        for (int i = 0; i < action.GetCount(); ++i) {
            const auto* child = dynamic_cast<const TestSetValue*>(action.GetOperation(i));
            ASSERT_NE(child, nullptr);
            children.push_back(child->Key() + ":" + std::to_string(child->OldValue()) + ">" +
                               std::to_string(child->NewValue()));
        }
        EXPECT_EQ(children, c.children);
    }
    EXPECT_EQ(values.liveAtoms, 0);
}

TEST_F(UndoEngineTest, AJoinAsksOnlyTheChildrenOfItsTarget)
{
    // A long action (a paste) of changes to many targets: each new change
    // asks the children of its own target, not every earlier child.
    CMultiOperation action(44093u);
    const int targets = 2000;
    for (int i = 0; i < targets; ++i)
        action.AddOperation(new TestSetValue(&values, "t" + std::to_string(i), 0, 1));
    EXPECT_EQ(values.joinQuestions, 0);
    for (int i = 0; i < targets; ++i)
        action.AddOperation(new TestSetValue(&values, "t" + std::to_string(i), 1, 2));
    EXPECT_EQ(action.GetCount(), targets);
    EXPECT_EQ(values.joinQuestions, targets);
    const auto* last = dynamic_cast<const TestSetValue*>(action.GetOperation(targets - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->NewValue(), 2);
}

TEST_F(UndoEngineTest, JoinsMatchTheSearchOfEveryEarlierChild)
{
    // A reference: the newest earlier child of the same target and join
    // kind whose end is the new change's start takes it over.  The same
    // holds for the inverse an undo builds, and with thousands of targets
    // (the table of join keys grows many times over).
    struct Child
    {
        std::string key;
        int from, to, kind;
    };
    const auto joinInto = [](std::vector<Child>& children, const Child& step) {
        if (step.kind != 0)
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (it->key == step.key && it->kind == step.kind && it->to == step.from) {
                    it->to = step.to;
                    return;
                }
        children.push_back(step);
    };
    const auto expectChildren = [](const CMultiOperation& action, const std::vector<Child>& expected) {
        ASSERT_EQ(action.GetCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < action.GetCount(); ++i) {
            const auto* child = dynamic_cast<const TestSetValue*>(action.GetOperation(i));
            ASSERT_NE(child, nullptr);
            const Child& want = expected[static_cast<std::size_t>(i)];
            EXPECT_EQ(child->Key(), want.key) << i;
            EXPECT_EQ(child->OldValue(), want.from) << i;
            EXPECT_EQ(child->NewValue(), want.to) << i;
            EXPECT_EQ(child->GetJoinKind(), want.kind) << i;
        }
    };
    const struct
    {
        unsigned targets;
        int steps;
        int rounds;
    } cases[] = {{6, 300, 20}, {1500, 3000, 2}};
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(std::to_string(c.targets) + " targets, round " + std::to_string(round));
            std::vector<Child> expected;
            CMultiOperation action(44093u);
            for (int i = 0; i < c.steps; ++i) {
                const Child step{"k" + std::to_string(next(c.targets)), static_cast<int>(next(4)),
                                 static_cast<int>(next(4)), static_cast<int>(next(3))};
                joinInto(expected, step);
                action.AddOperation(new TestSetValue(&values, step.key, step.from, step.to, step.kind));
            }
            expectChildren(action, expected);
            std::vector<Child> inverse;
            for (auto it = expected.rbegin(); it != expected.rend(); ++it)
                joinInto(inverse, {it->key, it->to, it->from, it->kind});
            const std::unique_ptr<COperation> inverted(action.CreateInverted());
            const auto* multi = dynamic_cast<const CMultiOperation*>(inverted.get());
            ASSERT_NE(multi, nullptr);
            expectChildren(*multi, inverse);
        }
    }
}

TEST_F(UndoEngineTest, RecordingAfterUndoDropsTheUndoneActions)
{
    Action("a", 1);
    Action("a", 2);
    Action("a", 3);
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(values.value["a"], 1);
    EXPECT_EQ(undo().GetRedoStackLength(), 2u);

    Action("b", 7);
    EXPECT_FALSE(undo().CanRedo());
    EXPECT_EQ(undo().GetUndoStackLength(), 2u);
    EXPECT_EQ(undo().GetRedoStackLength(), 0u);
    EXPECT_EQ(values.liveAtoms, 2);  // the two undone actions are gone
    EXPECT_FALSE(undo().Redo());
}

TEST_F(UndoEngineTest, UndoingEverythingPutsTheCursorBeforeTheFirstAction)
{
    Action("a", 1, 44007);
    Action("a", 2, 44011);
    Action("a", 3, 44013);
    while (undo().Undo()) {
    }
    EXPECT_EQ(values.value["a"], 0);
    EXPECT_FALSE(undo().CanUndo());
    EXPECT_TRUE(undo().CanRedo());
    EXPECT_EQ(undo().GetUndoStackLength(), 0u);
    EXPECT_EQ(undo().GetRedoStackLength(), 3u);
    EXPECT_EQ(undo().GetLastOperation(), nullptr);
    EXPECT_TRUE(Captions(CUndoManager::kUndoCommand).empty());
    EXPECT_EQ(Captions(CUndoManager::kRedoCommand),
              (std::vector<std::string>{"Add notehead", "Delete note", "Insert rest"}));

    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(values.value["a"], 1);
    EXPECT_EQ(Captions(CUndoManager::kUndoCommand), (std::vector<std::string>{"Add notehead"}));
    EXPECT_EQ(Captions(CUndoManager::kRedoCommand), (std::vector<std::string>{"Delete note", "Insert rest"}));
    EXPECT_TRUE(Captions(57600).empty());
}

TEST_F(UndoEngineTest, TheUndoListShowsTheNewestThousandActionsNewestFirst)
{
    for (int i = 0; i < 1200; ++i)
        Action("a", i + 1, i < 1199 ? 44040 : 44093);
    const auto rows = Captions(CUndoManager::kUndoCommand);
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows.front(), "Paste");
    EXPECT_EQ(rows.back(), "Delete symbol");
    EXPECT_EQ(undo().GetUndoStackLength(), 1200u);
}

TEST_F(UndoEngineTest, RecordingMarksTheDocumentModifiedAndUndoDoesNotClearIt)
{
    Action("a", 1);
    EXPECT_NE(doc.IsModified(), 0);
    ASSERT_TRUE(undo().Undo());
    EXPECT_NE(doc.IsModified(), 0);
}

TEST_F(UndoEngineTest, NestedActionsRecordOneActionUnderTheOutermostCaption)
{
    op().BeginOperation(44043);
    op().BeginOperation(44093);
    op().ExecuteAtom(new TestSetValue(&values, "a", 0, 1));
    op().FinishOperation();
    EXPECT_FALSE(undo().CanUndo());
    op().ExecuteAtom(new TestSetValue(&values, "b", 0, 1));
    op().FinishOperation();

    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
    EXPECT_EQ(Captions(CUndoManager::kUndoCommand), (std::vector<std::string>{"Delete selection"}));
    ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(values.value["a"], 0);
    EXPECT_EQ(values.value["b"], 0);
}

TEST_F(UndoEngineTest, CancellingRevertsTheOpenActionInReverseOrderAtAnyDepth)
{
    Action("kept", 1);
    values.log.clear();
    op().BeginOperation(44043);
    op().BeginOperation(44093);
    op().ExecuteAtom(new TestSetValue(&values, "a", 0, 1, 0));
    op().ExecuteAtom(new TestSetValue(&values, "b", 0, 2, 0));
    op().ExecuteAtom(new TestSetValue(&values, "c", 0, 3, 0));
    op().CancelOperation();

    EXPECT_EQ(values.log, (std::vector<std::string>{"a:0>1", "b:0>2", "c:0>3", "c:3>0", "b:2>0", "a:1>0"}));
    EXPECT_EQ(op().m_nDepth, 0);
    EXPECT_EQ(op().m_pOperation, nullptr);
    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
    EXPECT_EQ(values.value["kept"], 1);
    EXPECT_EQ(values.liveAtoms, 1);
    op().CancelOperation();  // nothing open: nothing happens
    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
}

TEST_F(UndoEngineTest, AnOperatorWithoutAnUndoManagerAppliesAndRecordsNothing)
{
    CScoreOperator plain(&doc, nullptr, &doc.GetIdGenerator());
    plain.BeginOperation(44040);
    EXPECT_TRUE(plain.ExecuteAtom(new TestSetValue(&values, "a", 0, 1)));
    EXPECT_TRUE(plain.ExecuteAtom(new TestSetValue(&values, "b", 0, 2)));
    plain.FinishOperation();
    EXPECT_EQ(values.value["a"], 1);
    EXPECT_EQ(values.value["b"], 2);
    EXPECT_EQ(values.liveAtoms, 0);
    EXPECT_FALSE(undo().CanUndo());
    EXPECT_EQ(doc.IsModified(), 0);
}

TEST_F(UndoEngineTest, AtomsOutsideAnActionAreRejectedAndDestroyed)
{
    EXPECT_FALSE(op().ExecuteAtom(new TestSetValue(&values, "a", 0, 1)));
    EXPECT_EQ(values.liveAtoms, 0);
    EXPECT_EQ(values.value["a"], 0);

    // A close without an open action is ignored, so the next action still
    // opens and records.
    op().FinishOperation();
    EXPECT_EQ(op().m_nDepth, 0);
    op().BeginOperation(44040);
    ASSERT_NE(op().m_pOperation, nullptr);
    EXPECT_TRUE(op().ExecuteAtom(new TestSetValue(&values, "a", 0, 1)));
    op().FinishOperation();
    EXPECT_EQ(undo().GetUndoStackLength(), 1u);
}

TEST_F(UndoEngineTest, EveryRecordUndoAndRedoCountsForAutoSaveOnlyWhenSomethingHappens)
{
    EXPECT_FALSE(undo().Undo());
    EXPECT_FALSE(undo().Redo());
    EXPECT_EQ(doc.GetAutoSave().GetActionCount(), 0);
    Action("a", 1);
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Redo());
    EXPECT_EQ(doc.GetAutoSave().GetActionCount(), 3);

    // A document without a score counts nothing.
    CQuillatone4Doc empty;
    empty.GetScoreOperator().BeginOperation(44040);
    TestSetValue* atom = new TestSetValue(&values, "z", 0, 1);
    atom->SetScore(nullptr);
    empty.GetScoreOperator().m_pOverrideScore = doc.GetScore();
    EXPECT_TRUE(empty.GetScoreOperator().ExecuteAtom(atom));
    empty.GetScoreOperator().FinishOperation();
    EXPECT_EQ(empty.GetUndoManager().GetUndoStackLength(), 1u);
    EXPECT_EQ(empty.GetAutoSave().GetActionCount(), 0);
}

TEST_F(UndoEngineTest, AnUndoWhoseInverseCannotBeBuiltChangesNothing)
{
    op().BeginOperation(44040);
    op().ExecuteAtom(new TestNoInverse(&values, "a", 0, 1));
    op().FinishOperation();
    // The action's inverse is built (empty of this child), so the undo runs
    // but changes nothing; a history entry without any inverse stops it.
    undo().AddOperation(new TestNoInverse(&values, "b", 0, 0));
    EXPECT_FALSE(undo().Undo());
    EXPECT_EQ(undo().GetUndoStackLength(), 2u);
}

TEST_F(UndoEngineTest, AtomsRunAgainstTheDocumentScoreOrTheOverride)
{
    CScore other;
    auto* atom = new TestSetValue(&values, "a", 0, 1);
    op().BeginOperation(44040);
    op().m_pOverrideScore = &other;
    ASSERT_TRUE(op().ExecuteAtom(atom));
    EXPECT_EQ(atom->GetScore(), &other);
    op().m_pOverrideScore = nullptr;
    auto* second = new TestSetValue(&values, "b", 0, 1);
    ASSERT_TRUE(op().ExecuteAtom(second));
    EXPECT_EQ(second->GetScore(), doc.GetScore());
    op().FinishOperation();
}

TEST_F(UndoEngineTest, TheInverseOfAnActionIsNamedAfterIt)
{
    CMultiOperation action(CString("Move"));
    std::unique_ptr<COperation> inverse(action.CreateInverted());
    EXPECT_STREQ(inverse->GetCaption().GetString(), "Move - inverted");
    EXPECT_EQ(inverse->GetCaptionID(), 0u);
}

TEST_F(UndoEngineTest, NewIdentifiersCountUpFromTheGenerator)
{
    doc.GetIdGenerator().m_nLastID = 41;
    EXPECT_EQ(op().GetNewID(), 42u);
    EXPECT_EQ(op().GetNewID(), 43u);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 43u);

    CScoreOperator own(nullptr, nullptr, nullptr);
    EXPECT_TRUE(own.m_bOwnsGenerator);
    EXPECT_EQ(own.GetNewID(), 1u);
}

using PointerPath = CScoreAtomOperation::PointerPath;

// Score paths: what resolves without any structure.
class PathProbe : public CScoreAtomOperation
{
public:
    COperation* CreateInverted() override { return nullptr; }
    bool Execute() override { return EnsurePointers(); }
    IdPath& Ids() { return m_nIDs; }
};

TEST(ScorePathTest, APathResolvesOnlyAgainstAScore)
{
    PathProbe probe;
    PointerPath pointers{};
    EXPECT_FALSE(probe.FindPointers(nullptr, probe.Ids(), pointers));
    CScore score;
    EXPECT_TRUE(probe.FindPointers(&score, probe.Ids(), pointers));
    probe.Ids()[CScoreAtomOperation::kPart] = 7;
    EXPECT_FALSE(probe.FindPointers(&score, probe.Ids(), pointers));
}

TEST(ScorePathTest, PathsFromALiveMeasureResolveLevelByLevel)
{
    CScore score;
    CPart* part = COpPartIns::DoIt(&score, 0, 10, 11, 12, 13, 14, 15);
    ASSERT_NE(part, nullptr);
    CMeasure* measure = part->FindSystemByID(12)->FindMeasureByID(13);
    ASSERT_NE(measure, nullptr);

    PathProbe probe;
    probe.SetMeasure(measure);
    EXPECT_EQ(probe.GetIDs(), (CScoreAtomOperation::IdPath{10, 12, 11, 13, 0, 0, 0}));
    EXPECT_TRUE(probe.ArePointersValid());

    struct Case
    {
        const char* name;
        int level;
        uint32_t id;
        bool resolves;
    };
    const Case cases[] = {
        {"the measure itself", CScoreAtomOperation::kPart, 10, true},
        {"missing part", CScoreAtomOperation::kPart, 99, false},
        {"missing system", CScoreAtomOperation::kSystem, 99, false},
        {"missing staff", CScoreAtomOperation::kStaff, 99, false},
        {"missing measure", CScoreAtomOperation::kMeasure, 99, false},
        {"a measure without its system is found through its staff", CScoreAtomOperation::kSystem, 0, true},
        {"a chunk below the depth is not looked for", CScoreAtomOperation::kChunk, 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathProbe changed;
        changed.Ids() = probe.GetIDs();
        changed.Ids()[static_cast<size_t>(c.level)] = c.id;
        PointerPath pointers{};
        EXPECT_EQ(changed.FindPointers(&score, changed.Ids(), pointers), c.resolves);
        if (c.resolves) {
            EXPECT_EQ(pointers[CScoreAtomOperation::kMeasure], measure);
        }
        // What was found on the way is written even when a later level fails.
        const bool partMissing = c.level == CScoreAtomOperation::kPart && !c.resolves;
        EXPECT_EQ(pointers[CScoreAtomOperation::kPart], partMissing ? nullptr : static_cast<CScoreObject*>(part));
    }
}

// MIDI paths over the MIDI twin.
class MidiProbe : public CMidiAtomOperation
{
public:
    COperation* CreateInverted() override { return nullptr; }
    bool Execute() override { return FindPointers(m_pMidi, m_nIDs, m_pointers); }
    IdPath& Ids() { return m_nIDs; }
    void SetDepth(int depth) { m_nDepth = depth; }
};

TEST(MidiPathTest, PathsResolveThroughSystemsOrTracks)
{
    CMidi midi;
    CMidiPart* part = midi.AddPart(1);
    CMidiSystem* system = part->AddSystem(10, {});
    CMidiTrack* track = part->AddTrack(20, {30});
    CMidiMeasure* measure = part->GetMeasure(track, system);
    ASSERT_NE(measure, nullptr);
    measure->InsertEvent(new CMidiTrackEvent(40));

    MidiProbe probe;
    MidiPathPointers pointers;
    probe.SetMeasure(measure, probe.Ids(), pointers);
    EXPECT_EQ(probe.Ids(), (CMidiAtomOperation::IdPath{1, 10, 20, 30, 0}));
    probe.Ids()[CMidiAtomOperation::kEvent] = 40;

    EXPECT_FALSE(probe.FindPointers(nullptr, probe.Ids(), pointers));
    ASSERT_TRUE(probe.FindPointers(&midi, probe.Ids(), pointers));
    EXPECT_EQ(pointers.pMeasure, measure);
    EXPECT_EQ(pointers.pEvent->GetID(), 40u);

    struct Case
    {
        const char* name;
        int level;
        uint32_t id;
        int depth;
        bool resolves;
    };
    const Case cases[] = {
        {"missing event", CMidiAtomOperation::kEvent, 41, 4, false},
        {"missing event below the depth", CMidiAtomOperation::kEvent, 41, 3, true},
        {"measure found through the track", CMidiAtomOperation::kSystem, 0, 4, true},
        {"missing track", CMidiAtomOperation::kTrack, 21, 4, false},
        {"missing system", CMidiAtomOperation::kSystem, 11, 4, false},
        {"missing part", CMidiAtomOperation::kPart, 2, 4, false},
        {"negative depth", CMidiAtomOperation::kPart, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiProbe changed;
        changed.Ids() = probe.Ids();
        changed.Ids()[static_cast<size_t>(c.level)] = c.id;
        changed.SetDepth(c.depth);
        MidiPathPointers found;
        EXPECT_EQ(changed.FindPointers(&midi, changed.Ids(), found), c.resolves);
    }
}

} // namespace
} // namespace qn
