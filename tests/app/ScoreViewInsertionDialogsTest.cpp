// The dialogs the insertion tools and the property commands open through
// the score view: each is answered through the modal seam, gives the
// editing context its values after OK and nothing after Cancel; the piano
// roll's program change and the MIDI event dialog close or cancel the
// operation they are given; the value dialog's Reset button, the stem
// dialog's shown amounts, the typed time signature, the drum set, the
// worker tasks' busy mark and the bracket record.
#include "ScoreViewTestSupport.h"
#include "MIDI/MidiNote.h"

#include "Dialogs/Structure/BracketDlg.h"
#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "MIDI/MidiModel.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Structure/BracketingInfo.h"

#include <QtCore/QVariantList>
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
        EXPECT_FALSE(asked[0].detail.toMap().value("showDelete").toBool()) << "a note has no delete button";
    }
}

TEST_F(ScoreViewInsertionDialogsTest, TheValueDialogsResetGivesTheFactoryDefaultsAndTheTextIsTrimmed)
{
    std::vector<ModalRequest> asked;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return QVariantMap{{"result", 1}, {"reset", true}, {"text", "  cresc. poco  "}, {"startValue", 60}};
    });
    DynaChunkPropValues values;
    values.defaultStart = 50;
    values.defaultEnd = 150;
    values.factoryStart = 70;
    values.factoryEnd = 130;
    values.startValue = 80;
    EXPECT_EQ(m_view->EditDynaChunkProperties(values), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption.toStdString(), "CDynaChunkPropDlg");
    EXPECT_EQ(asked[0].detail.toMap().value("startValue").toInt(), 80);
    EXPECT_TRUE(values.resetPressed);
    EXPECT_EQ(values.defaultStart, 70);
    EXPECT_EQ(values.defaultEnd, 130);
    EXPECT_EQ(values.startValue, 60);
    EXPECT_STREQ(values.text.GetString(), "cresc. poco");
}

TEST_F(ScoreViewInsertionDialogsTest, CancelLeavesTheValuesAndNoAnswerCancels)
{
    DynaChunkPropValues values;
    values.endValue = 90;
    EXPECT_EQ(m_view->EditDynaChunkProperties(values), 2);
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariantMap{{"result", 2}, {"endValue", 10}}; });
        EXPECT_EQ(m_view->EditDynaChunkProperties(values), 2);
    }
    EXPECT_EQ(values.endValue, 90);
    // The rest count's dialog is a real one: cancelled, the count stays.
    int count = 4;
    {
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariantMap{{"result", 2}}; });
        EXPECT_NE(m_view->EditMultiMeasureRest(count), IDOK);
    }
    EXPECT_EQ(count, 4);
}

TEST_F(ScoreViewInsertionDialogsTest, TheStemDialogShowsTenutoAndAccentsAboveAHundred)
{
    struct Case
    {
        const char* name;
        int shownTenuto;
        bool doNotApply;
        int stored;
    };
    for (const Case& c : {Case{"tenuto 130", 130, false, 30}, Case{"tenuto 130, not applied", 130, true, 30 + 0x80},
                          Case{"tenuto 150", 150, false, 50}}) {
        SCOPED_TRACE(c.name);
        QVariantList shown;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            shown = request.detail.toMap().value("amounts").toList();
            QVariantList amounts = shown;
            amounts[StemPropValues::kTenuto] = c.shownTenuto;
            QVariantList boxes{false, c.doNotApply, false, false};
            return QVariantMap{{"result", 1}, {"amounts", amounts}, {"doNotApply", boxes}};
        });
        StemPropValues values;
        values.parameters = {50, 30, 50, 15};
        EXPECT_EQ(m_view->EditStemProperties(values), 1);
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[StemPropValues::kStaccato].toInt(), 50);
        EXPECT_EQ(shown[StemPropValues::kTenuto].toInt(), 130);
        EXPECT_EQ(shown[StemPropValues::kAccents].toInt(), 115);
        EXPECT_EQ(values.parameters[StemPropValues::kTenuto], c.stored);
        EXPECT_EQ(values.parameters[StemPropValues::kAccents], 15);
    }
    EXPECT_EQ(CStemPropDlg::NumToAccid(1), 0x80);
    EXPECT_EQ(CStemPropDlg::NumToAccid(2), 0x20);
    EXPECT_EQ(CStemPropDlg::NumToAccid(3), 0x08);
    EXPECT_EQ(CStemPropDlg::NumToAccid(0), 0);
}

TEST_F(ScoreViewInsertionDialogsTest, ATypedTimeSignatureIsReadOrRefused)
{
    struct Case
    {
        const char* typed;
        int result;
        int numerator;
        int denominator;
    };
    for (const Case& c : {Case{"c", 1, 4, 4}, Case{"C|", 1, 2, 2}, Case{"7/8", 1, 7, 8}, Case{"3/6", 2, 5, 4},
                          Case{"5/256", 2, 5, 4}, Case{"x", 2, 5, 4}}) {
        SCOPED_TRACE(c.typed);
        ScopedModalAnswerer answerer(
            [&](const ModalRequest&) { return QVariantMap{{"result", 1}, {"text", QString::fromLatin1(c.typed)}}; });
        TimeSignaturePropValues values;
        values.numerator = 5;
        values.denominator = 4;
        EXPECT_EQ(m_view->EditTimeSignatureProperties(values), c.result);
        EXPECT_EQ(values.numerator, c.numerator);
        EXPECT_EQ(values.denominator, c.denominator);
    }
}

TEST_F(ScoreViewInsertionDialogsTest, TheDrumSetGoesThroughTheSeamWhole)
{
    QVariantList opened;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        opened = request.detail.toMap().value("drumSet").toList();
        QVariantList changed = opened;
        changed[4 * CDrumSet::kPositions + 12] = 40;
        return QVariantMap{{"result", 1}, {"drumSet", changed}};
    });
    DrumSetValues values;
    EXPECT_EQ(m_view->EditDrumSet(values), 1);
    EXPECT_EQ(opened.size(), CDrumSet::kKits * CDrumSet::kPositions);
    EXPECT_EQ(values.drumSet.GetEntry(5, 12), 40);
    EXPECT_EQ(values.drumSet.GetEntry(5, 11), CDrumSet().GetEntry(5, 11));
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
