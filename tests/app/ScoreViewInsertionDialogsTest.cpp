// The dialogs the insertion tools open through the score view: each is
// answered through the modal seam, gives the editing context its values
// after OK and nothing after Cancel; the piano roll's program change and the
// MIDI event dialog close or cancel the operation they are given.
#include "ScoreViewTestSupport.h"

#include "MIDI/MidiModel.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"

#include <QtCore/QVariantMap>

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
    uint32_t mask = 4;
    answer = QVariantMap{{"result", 1}, {"mask", 3u}};
    EXPECT_EQ(m_view->EditAlternativeEnding(mask), 1);
    EXPECT_EQ(mask, 3u);
    int unit = 4, dots = 0, tempo = 120;
    answer = QVariantMap{{"result", 1}, {"unit", 3}, {"dots", 1}, {"tempo", 66}};
    EXPECT_EQ(m_view->EditTempoMark(unit, dots, tempo), 1);
    EXPECT_EQ(unit, 3);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(tempo, 66);
    CString text("dolce");
    answer = QVariantMap{{"result", 1}, {"text", "agitato"}};
    EXPECT_EQ(m_view->EditExpression(text), 1);
    EXPECT_STREQ(text.GetString(), "agitato");
    ASSERT_EQ(asked.size(), 3u);
    const char* const names[] = {"CAltEndRepDlg", "CTempoDlg", "CExpressionDlg"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].kind, ModalRequest::Kind::Dialog);
        EXPECT_EQ(asked[i].caption.toStdString(), names[i]);
    }
    EXPECT_EQ(asked[0].detail.toMap().value("mask").toUInt(), 4u);
    EXPECT_EQ(asked[1].detail.toMap().value("tempo").toInt(), 120);
    EXPECT_EQ(asked[2].detail.toMap().value("text").toString().toStdString(), "dolce");

    // Cancel leaves the values as they were.
    answer = QVariantMap{{"result", 2}, {"mask", 255u}, {"text", "x"}};
    EXPECT_EQ(m_view->EditAlternativeEnding(mask), 2);
    EXPECT_EQ(mask, 3u);
    EXPECT_EQ(m_view->EditExpression(text), 2);
    EXPECT_STREQ(text.GetString(), "agitato");
}

TEST_F(ScoreViewInsertionDialogsTest, WithoutAnAnswerEveryDialogIsCancelled)
{
    uint32_t mask = 1;
    int unit = 4, dots = 0, tempo = 120;
    CString text("dolce");
    EXPECT_EQ(m_view->EditAlternativeEnding(mask), 2);
    EXPECT_EQ(m_view->EditTempoMark(unit, dots, tempo), 2);
    EXPECT_EQ(m_view->EditExpression(text), 2);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(tempo, 120);
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CAltEndRepDlg::DoModal(mask=1)"), calls.end());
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
    EXPECT_EQ(m_view->GetProgramChangeForTime(midi, track, op, 960, created), nullptr);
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

TEST_F(ScoreViewInsertionDialogsTest, TheEventDialogFinishesOrCancelsTheGivenOperation)
{
    CQuillatone4Doc* document = m_view->GetDocument();
    CScoreOperator& op = document->GetScoreOperator();
    CMidiNote event(7);
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        std::vector<ModalRequest> asked;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            asked.push_back(request);
            return QVariant(answer);
        });
        op.BeginOperation(44181);
        m_view->EditMidiEvent(document->GetMidi(), &event, &op, true);
        EXPECT_EQ(op.m_nDepth, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption.toStdString(), "CMidiEventDialog");
        EXPECT_TRUE(asked[0].detail.toMap().value("allowDelete").toBool());
    }
}

} // namespace
} // namespace qn
