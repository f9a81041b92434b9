// The dialogs the insertion tools and the property commands open through
// the score view: each is answered through the modal seam, gives the
// editing context its values after OK and nothing after Cancel; the piano
// roll's program change and the MIDI event dialog close or cancel the
// operation they are given; the drum set, the worker tasks' busy mark and
// the bracket record.
#include "../ScoreViewTestSupport.h"
#include "../TempoDialogAnswer.h"
#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "MIDI/Model/MidiNote.h"

#include "Dialogs/Instruments/DrumSetDlg.h"
#include "Dialogs/Structure/BracketDlg.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/BracketingInfo.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using test::App;

std::vector<char> SmallScore()
{
    test::ChunkScore s(1);
    s.AddClef(s.measure(0), 0);
    s.score().RearrangePages(&s.part());
    return test::SaveBytes(s.score());
}

class ScoreViewInsertionDialogsTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        m_view = OpenBytes(SmallScore());
        ASSERT_NE(m_view, nullptr);
    }
    CQuillatone4View* m_view = nullptr;
};

TEST_F(ScoreViewInsertionDialogsTest, SymbolDialogsOpenWithTheValuesAndGiveThemBackAfterOK)
{
    std::vector<ModalRequest> asked;
    QVariant answer;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return answer;
    });
    int unit = 4, dots = 0, tempo = 120;
    test::TempoDialogSeen seen;
    answer = test::TempoDialogAnswer("dotted quarter", 66, true, &seen);
    EXPECT_EQ(m_view->EditTempoMark(unit, dots, tempo), 1);
    EXPECT_EQ(seen.tempo, 120);
    EXPECT_EQ(unit, 4);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(tempo, 66);
    // Cancel gives nothing back.
    answer = test::TempoDialogAnswer("half", 40, false);
    EXPECT_EQ(m_view->EditTempoMark(unit, dots, tempo), 2);
    EXPECT_EQ(tempo, 66);
    CString text("dolce");
    QString shown;
    // The expression dialog is the real one: the user types over the text.
    const auto type = [&](const char* typed, QDialogButtonBox::StandardButton button) {
        return QVariant::fromValue(DialogModalAction([&shown, typed, button](CDialog* running) {
            auto* combo = running->GetSafeHwnd()->findChild<QComboBox*>("combo1");
            shown = combo->currentText();
            combo->setEditText(QString::fromUtf8(typed));
            running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        }));
    };
    answer = type("agitato", QDialogButtonBox::Ok);
    EXPECT_EQ(m_view->EditExpression(text), 1);
    EXPECT_STREQ(text.GetString(), "agitato");
    EXPECT_EQ(shown.toStdString(), "dolce");
    ASSERT_EQ(asked.size(), 3u);
    const char* const names[] = {"CTempoDlg", "CTempoDlg", "CExpressionDlg"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].kind, ModalRequest::Kind::Dialog);
        EXPECT_EQ(asked[i].text.toStdString(), names[i]);
    }

    // Cancel leaves the values as they were.
    answer = type("x", QDialogButtonBox::Cancel);
    EXPECT_EQ(m_view->EditExpression(text), 2);
    EXPECT_STREQ(text.GetString(), "agitato");
}

TEST_F(ScoreViewInsertionDialogsTest, AProgramChangeTheRollCannotMakeIsCancelledWithoutAStep)
{
    CQuillatone4Doc* document = m_view->GetDocument();
    ASSERT_NE(document, nullptr);
    auto* midi = new CMidi;
    midi->CreateMidi(document);
    document->SetMidi(midi);
    CMidiPart* part = midi->AddPart(1);
    part->SetMidi(midi);
    CMidiTrack* track = new CMidiTrack(2, part);
    part->InsertTrack(0, track);
    const unsigned recorded = document->GetUndoManager().GetUndoStackLength();
    CScoreOperator* op = nullptr;
    bool created = true;
    // A track of no part has no measure to make.
    CMidiTrack orphan(3, nullptr);
    EXPECT_EQ(m_view->GetProgramChangeForTime(midi, &orphan, op, 960, created), nullptr);
    EXPECT_FALSE(created);
    ASSERT_EQ(op, &document->GetScoreOperator());
    EXPECT_EQ(op->m_nDepth, 1);
    op->CancelOperation();
    EXPECT_EQ(op->m_nDepth, 0);
    EXPECT_EQ(document->GetUndoManager().GetUndoStackLength(), recorded);
    // No model or no track: nothing opened.
    op = nullptr;
    EXPECT_EQ(m_view->GetProgramChangeForTime(midi, nullptr, op, 0, created), nullptr);
    EXPECT_EQ(op, nullptr);
}

TEST_F(ScoreViewInsertionDialogsTest, TheProgramChangeToolEditsTheChangeOnTheStaffsTrack)
{
    CQuillatone4Doc* document = m_view->GetDocument();
    ASSERT_NE(document, nullptr);
    auto* midi = new CMidi;
    midi->CreateMidi(document);
    document->SetMidi(midi);
    CMidiPart* part = midi->AddPart(1);
    part->SetMidi(midi);
    part->AddSystem(2, {});
    part->InsertTrack(0, new CMidiTrack(3, part, true));
    part->InsertTrack(1, new CMidiTrack(4, part));
    CMidiTrack* track = part->GetTrack(1);
    const unsigned recorded = document->GetUndoManager().GetUndoStackLength();
    CScoreOperator& op = document->GetScoreOperator();
    std::vector<std::string> asked;
    int answer = IDCANCEL;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request.text.toStdString());
        return QVariant::fromValue(DialogModalAction([&answer](CDialog* dialog) { dialog->EndDialog(answer); }));
    });
    const auto changeAt = [&](long time) {
        return track->GetEventForTime(time, CMidiTrackEvent::kProgramChange, 0);
    };
    // The first staff's track is the first that is not the tempo track: the
    // change made there for the event dialog goes again with Cancel.
    EXPECT_TRUE(m_view->EditProgramChangeAt(document, 0, 0, 960));
    EXPECT_EQ(asked, std::vector<std::string>{"CMidiEventDialog"});
    EXPECT_EQ(op.m_nDepth, 0);
    EXPECT_EQ(document->GetUndoManager().GetUndoStackLength(), recorded);
    EXPECT_EQ(changeAt(960), nullptr);
    // OK keeps it, as one step.
    answer = IDOK;
    EXPECT_TRUE(m_view->EditProgramChangeAt(document, 0, 0, 960));
    EXPECT_EQ(op.m_nDepth, 0);
    EXPECT_EQ(document->GetUndoManager().GetUndoStackLength(), recorded + 1);
    EXPECT_NE(changeAt(960), nullptr);
    // The second staff, another part and a negative staff have no track:
    // nothing is opened or recorded.
    asked.clear();
    for (const std::pair<int, int>& where : {std::pair<int, int>{0, 1}, {1, 0}, {0, -1}}) {
        EXPECT_FALSE(m_view->EditProgramChangeAt(document, where.first, where.second, 0));
        EXPECT_EQ(op.m_nDepth, 0);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(document->GetUndoManager().GetUndoStackLength(), recorded + 1);
}

TEST_F(ScoreViewInsertionDialogsTest, TheEventDialogFinishesOrCancelsTheGivenOperation)
{
    CQuillatone4Doc* document = m_view->GetDocument();
    CScoreOperator& op = document->GetScoreOperator();
    CMidiNote event(7);
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        std::vector<ModalRequest> asked;
        bool deleteShown = true;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            asked.push_back(request);
            // The dialog runs and ends with the answer.
            return QVariant::fromValue(DialogModalAction([&, answer](CDialog* dialog) {
                deleteShown = static_cast<CMidiEventDialog*>(dialog)->IsDeleteShown();
                dialog->EndDialog(answer);
            }));
        });
        op.BeginOperation(44181);
        m_view->EditMidiEvent(document->GetMidi(), &event, &op, true);
        EXPECT_EQ(op.m_nDepth, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text.toStdString(), "CMidiEventDialog");
        EXPECT_FALSE(deleteShown) << "a note has no delete button";
    }
}

TEST_F(ScoreViewInsertionDialogsTest, TheRestCountStaysWhenItsDialogIsCancelled)
{
    int count = 4;
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariantMap{{"result", 2}}; });
        EXPECT_NE(m_view->EditMultiMeasureRest(count), IDOK);
    }
    EXPECT_EQ(count, 4);
}

TEST_F(ScoreViewInsertionDialogsTest, TheDrumSetDialogGivesTheDrumSetBackWhole)
{
    int lines = 0;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CDrumSetDlg"))
            return QVariant(IDCANCEL);
        return QVariant::fromValue(DialogModalAction([&lines](CDialog* running) {
            auto* dialog = static_cast<CDrumSetDlg*>(running);
            lines = dialog->GetDrumStatic().GetNumLines();
            // Note 40 (the right column, 35 + 5) onto position 12.
            dialog->GetDrumStatic().OnLButtonDown(0, CPoint(400, 305));
            dialog->GetDrumStatic().OnMouseMove(1, CPoint(250, 200));
            dialog->GetDrumStatic().OnLButtonUp(0, CPoint(250, 200));
            running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        }));
    });
    DrumSetValues values;
    EXPECT_EQ(m_view->EditDrumSet(values), 1);
    EXPECT_EQ(lines, 5);
    EXPECT_EQ(values.drumSet.GetEntry(5, 12), 40);
    EXPECT_EQ(values.drumSet.GetEntry(5, 11), CDrumSet().GetEntry(5, 11));
    EXPECT_EQ(values.drumSet.GetEntry(4, 12), CDrumSet().GetEntry(4, 12)) << "the other tables as given";
}

TEST_F(ScoreViewInsertionDialogsTest, AWorkerTaskMarksTheDocumentBusy)
{
    EXPECT_FALSE(m_view->IsContextBusy());
    m_view->SetContextTaskRunning(true);
    EXPECT_TRUE(m_view->IsContextBusy());
    EXPECT_FALSE(QNQtActionManager::Get().m_bUpdateEnabled);
    m_view->SetContextTaskRunning(false);
    EXPECT_FALSE(m_view->IsContextBusy());
    EXPECT_TRUE(QNQtActionManager::Get().m_bUpdateEnabled);
}

TEST_F(ScoreViewInsertionDialogsTest, TheBracketDialogChangesTheRecordOfEveryStaff)
{
    test::ChunkScore s(1);
    s.AddStaff();
    s.AddStaff();
    CBracketingInfo info(&s.part());
    ASSERT_EQ(info.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        info.SetFlags(i, 0x007 | 0x070);
    CBracketDlg dialog(&info);
    dialog.ModifyBrackets(CBracketDlg::kClear, 0, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(info.GetFlags(i), 0x007u);
    dialog.ModifyBrackets(CBracketDlg::kGrandStaff, 0, 1);
    EXPECT_EQ(info.GetFlags(0), 0x007u | 0x300u);
    EXPECT_EQ(info.GetFlags(1), 0x007u | 0x100u);
    EXPECT_EQ(info.GetFlags(2), 0x007u | 0x500u);
    dialog.ModifyBrackets(CBracketDlg::kBrace, 1, 1);  // selected staves only: not built, nothing
    EXPECT_EQ(info.GetFlags(1), 0x007u | 0x100u);
    // The record is written back through the operator as one step.
    const unsigned recorded = s.undo().GetUndoStackLength();
    info.SetBracketing(&s.op());
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
    EXPECT_EQ(s.manager().GetStaffRef(1)->GetBracketing() & 0x700u, 0x100u);
}

} // namespace
} // namespace qn
