// The transposition through the score view: the Edit menu's "Transpose..."
// and the arrow tool's click on a clef open the dialog through the modal
// seam, and its OK transposes the measures as one undo step; the arrow
// tool's click on a plain text opens the text-style dialog on its style.
#include "../ScoreViewTestSupport.h"

#include "Score/Editor/ScoreTranspose.h"
#include "Dialogs/Transposition/TransposeDlg.h"
#include "Dialogs/Transposition/TransposeGuch.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/ScoreDC.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "UIResources/MenuTable.h"
#include "Undo/ScoreOperator.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

constexpr unsigned kTranspose = 32851;

// Three measures of a treble staff: E, F, G in the first, A and B in the
// second, C in the third; a text in the first.
std::vector<char> TransposableScore()
{
    test::ChunkScore s(3);
    s.AddClef(s.measure(0), 0);
    const int pitches[3][2] = {{0x8000, 0x8001}, {0x8003, 0x8004}, {0x8005, 0x8006}};
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 2; ++i)
            s.AddNote(s.AddStem(s.AddEvent(s.measure(m), 2000 + 12000 * i), 0), kPitchOwnStaff | pitches[m][i]);
    auto* text = new CTextChunk(s.NewID());
    CTextData data;
    data.AddLine(CString("dolce"));
    text->SetDataDirect(data);
    text->SetLogicalPos(9000);
    text->InsertSelfToMeasure(s.measure(0));
    s.Settle();
    s.score().RearrangePages(&s.part());
    return test::SaveBytes(s.score());
}

bool MenuHolds(const std::vector<MenuNode>& nodes, unsigned id)
{
    for (const MenuNode& node : nodes) {
        const unsigned* command = std::get_if<unsigned>(&node.action);
        if ((command != nullptr && *command == id && node.children.empty()) || MenuHolds(node.children, id))
            return true;
    }
    return false;
}

class TransposeRoadTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        ASSERT_NE(OpenBytes(TransposableScore()), nullptr);
        // The commands go to the active view, as the menu's do.
        test::ActivateFirstView(m_doc);
        m_view = dynamic_cast<CQuillatone4View*>(GetCommandTarget(QNQtAction::ActiveView));
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_view->GetScoreContext(), nullptr);
        m_score = m_doc->GetScore();
        // The dialog's first page is kept in the settings between uses:
        // each test starts from the same.
        m_typePage.StoreFromProfile();
    }
    void TearDown() override
    {
        m_typePage.RestoreToProfile();
        test::ScoreWindowFixture::TearDown();
    }

    CSystemManager& Manager() { return *m_score->GetPart(0)->GetSystemManager(); }
    CMeasure* MeasureAt(int system) { return Manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(0); }
    std::vector<CNoteChunk*> Notes()
    {
        std::vector<CNoteChunk*> notes;
        for (int m = 0; m < 3; ++m)
            for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*MeasureAt(m)))
                if (auto* stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0)))
                    for (CNoteChunk* note : stem->GetNotes().GetList())
                        notes.push_back(note);
        return notes;
    }
    std::vector<int> Sounds()
    {
        std::vector<int> sounds;
        for (CNoteChunk* note : Notes())
            sounds.push_back(note->GetMidiPitch(true));
        return sounds;
    }
    static std::vector<int> Moved(std::vector<int> sounds, int by)
    {
        for (int& sound : sounds)
            sound += by;
        return sounds;
    }

    // Answers the dialog named with the action; records what was asked.
    ScopedModalAnswerer Answer(const char* name, std::function<void(CDialog*)> act)
    {
        return ScopedModalAnswerer([this, name, act](const ModalRequest& request) -> QVariant {
            m_asked.push_back(request.text.toStdString());
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QLatin1String(name))
                return QVariant::fromValue(DialogModalAction(act));
            return QVariant(2);
        });
    }

    // The arrow tool's click on the chunk, as the view hands it to the
    // editing context.
    bool PropertiesClick(CChunk* chunk)
    {
        CScoreContext* context = m_view->GetScoreContext();
        CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, CEMFPalettes::kModeArrow);
        CStaffRect* rect = chunk->GetSingleStaffRect();
        EXPECT_NE(rect, nullptr);
        if (rect == nullptr)
            return false;
        context->m_pCurrentStaff = rect->m_pStaff;
        context->m_pCurrentSystem = rect->m_pStaff->GetENFSystem();
        CScoreDC& dc = context->GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        const int y = dc.GetScaledPosForPitch(((rect->m_nTop + rect->m_nBottom) / 2 / 256) | CScoreDC::kSelectorOwn);
        const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
        CPointEx point(CPoint(x, y), CPoint(x, y));
        context->FindActiveOnPage(point, false, 0);
        EXPECT_EQ(context->m_pCurRect != nullptr ? context->m_pCurRect->GetChunk() : nullptr, chunk);
        return context->PropertiesButtonClick(point);
    }

    // Runs the change; expects one undo step whose undo gives the score of
    // before back.
    void ExpectOneStep(const std::function<void()>& change)
    {
        const std::vector<char> before = test::SaveBytes(*m_score);
        const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
        change();
        EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1);
        const std::vector<char> after = test::SaveBytes(*m_score);
        EXPECT_FALSE(after == before);
        test::RunCommand(57643);
        EXPECT_TRUE(test::SaveBytes(*m_score) == before) << "undo";
        test::RunCommand(57644);
        EXPECT_TRUE(test::SaveBytes(*m_score) == after) << "redo";
    }

    CTypePageStore m_typePage;
    CQuillatone4View* m_view = nullptr;
    CScore* m_score = nullptr;
    std::vector<std::string> m_asked;
};

TEST_F(TransposeRoadTest, TheScoresEditMenuOffersTransposeAndAMidiFilesViewMenuOffersKaraoke)
{
    EXPECT_TRUE(MenuHolds(MenuBars().at(129), kTranspose));
    EXPECT_TRUE(MenuHolds(MenuBars().at(20753), 33134)) << "the bar of a MIDI file's views";
}

TEST_F(TransposeRoadTest, ByHalfStepsEveryNoteMovesInOneStep)
{
    const std::vector<int> before = Sounds();
    auto answer = Answer("CTransposeDlg", [](CDialog* running) {
        QWidget* window = running->GetSafeHwnd();
        window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
        window->findChild<QSpinBox*>("spinBoxNSteps")->setValue(3);
        window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    ExpectOneStep([] { test::RunCommand(kTranspose); });
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0], "CTransposeDlg");
    EXPECT_EQ(Sounds(), Moved(before, 3));
}

TEST_F(TransposeRoadTest, StemsTurnWhereTheirNotesCrossTheMiddleLine)
{
    // The notes below the middle line, their stems up.
    std::vector<CNoteChunk*> low;
    for (CNoteChunk* note : Notes())
        if (note->GetPitch() <= CStemChunk::kFlipThreshold) {
            ASSERT_FALSE(note->GetStem()->IsStemDown());
            low.push_back(note);
        }
    ASSERT_EQ(low.size(), 3u);
    auto answer = Answer("CTransposeDlg", [](CDialog* running) {
        QWidget* window = running->GetSafeHwnd();
        window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
        window->findChild<QSpinBox*>("spinBoxNSteps")->setValue(12);
        window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    test::RunCommand(kTranspose);
    for (CNoteChunk* note : low)
        EXPECT_TRUE(note->GetStem()->IsStemDown()) << note->GetMidiPitch(true);
}

TEST_F(TransposeRoadTest, ByKeyTheSignaturesTakeTheKeyAndTheNotesMoveUpByItsInterval)
{
    const std::vector<int> before = Sounds();
    auto answer = Answer("CTransposeDlg", [](CDialog* running) {
        QWidget* window = running->GetSafeHwnd();
        EXPECT_TRUE(window->findChild<QRadioButton*>("radioButtonChangeKey")->isChecked());
        EXPECT_TRUE(window->findChild<QCheckBox*>("checkBoxMoveNotes")->isChecked());
        // D major: two sharps, the bar's position the negative of the key.
        window->findChild<QScrollBar*>("scrollBar")->setValue(-2);
        window->findChild<QRadioButton*>("radioButtonMoveUp")->click();
        window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    ExpectOneStep([] { test::RunCommand(kTranspose); });
    EXPECT_EQ(Sounds(), Moved(before, 2));
    for (int m = 0; m < 3; ++m) {
        const CKeySignatureChunk* key = MeasureAt(m)->GetKeySignature();
        ASSERT_NE(key, nullptr) << m;
        EXPECT_EQ(key->GetMidiKey(), 2) << m;
    }
    // Spelled in the new key: none of the moved notes needs an accidental.
    for (CNoteChunk* note : Notes())
        EXPECT_EQ(note->GetAccidental(), kAccidentalNone) << note->GetMidiPitch(true);
}

TEST_F(TransposeRoadTest, CancelAndAnEmptyRangeChangeNothing)
{
    const std::vector<char> before = test::SaveBytes(*m_score);
    const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
    {
        auto answer = Answer("CTransposeDlg", [](CDialog* running) {
            running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        test::RunCommand(kTranspose);
    }
    // Pitch by no half steps moves nothing: the user is told.
    m_asked.clear();
    {
        auto answer = Answer("CTransposeDlg", [](CDialog* running) {
            QWidget* window = running->GetSafeHwnd();
            window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
            window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        test::RunCommand(kTranspose);
    }
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1], "The measures chosen hold nothing to transpose.");
    EXPECT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded);
    EXPECT_TRUE(test::SaveBytes(*m_score) == before);
}

// A chord symbol "C/E" in the first measure follows the notes: by key into
// D major it reads "D/F#"; by two half steps down in C it is spelled with
// flats, "Bb/D"; by an octave it keeps its name.
TEST_F(TransposeRoadTest, TheChordSymbolsOfTheRangeFollowTheNotes)
{
    constexpr unsigned char kC = 1, kD = 2, kE = 3, kF = 4, kB = 7;
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> choose;
        unsigned char root;
        unsigned char bass;
    } cases[] = {
        {"by key into D major",
         [](QWidget* window) {
             window->findChild<QScrollBar*>("scrollBar")->setValue(-2);
             window->findChild<QRadioButton*>("radioButtonMoveUp")->click();
         },
         kD, static_cast<unsigned char>(kF | CTransposeGuch::kSharpRoot)},
        {"two half steps down",
         [](QWidget* window) {
             window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
             window->findChild<QSpinBox*>("spinBoxNSteps")->setValue(-2);
         },
         static_cast<unsigned char>(kB | CTransposeGuch::kFlatRoot), kD},
        {"an octave up",
         [](QWidget* window) {
             window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
             window->findChild<QSpinBox*>("spinBoxNSteps")->setValue(12);
         },
         kC, kE},
    };
    CScoreOperator& op = m_doc->GetScoreOperator();
    op.BeginOperation(44067);
    CGuitarChordChunk* chord = CGuitarChordChunk::Create(&op, MeasureAt(0), 2000);
    ASSERT_NE(chord, nullptr);
    CGuitarChunkData data = chord->GetChord();
    data.SetChordData(kC, kE, "", nullptr, nullptr);
    chord->ChangeChord(&op, data, chord->GetDisplayModeByte());
    op.FinishOperation();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = Answer("CTransposeDlg", [&c](CDialog* running) {
            QWidget* window = running->GetSafeHwnd();
            c.choose(window);
            window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        ExpectOneStep([] { test::RunCommand(kTranspose); });
        // The undo gave the chord of before back; the redo the moved one.
        EXPECT_EQ(chord->GetChord().root, c.root);
        EXPECT_EQ(chord->GetChord().bass, c.bass);
        test::RunCommand(57643);
        ASSERT_EQ(chord->GetChord().root, kC);
    }
}

TEST_F(TransposeRoadTest, TheArrowToolOnAClefWritesItsMeasuresUnderAnotherClefKeepingTheSound)
{
    CClefChunk* clef = ChunksOfClass<CClefChunk>(*MeasureAt(0)).front();
    const std::vector<int> before = Sounds();
    bool openedOnClef = false;
    auto answer = Answer("CTransposeDlg", [&](CDialog* running) {
        QWidget* window = running->GetSafeHwnd();
        openedOnClef = window->findChild<QRadioButton*>("radioButtonChangeClef")->isChecked();
        window->findChild<QScrollBar*>("scrollBar")->setValue(kClefBass);
        window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    ExpectOneStep([&] { EXPECT_TRUE(PropertiesClick(clef)); });
    EXPECT_TRUE(openedOnClef);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(MeasureAt(m)->GetBeginingClef()->GetClefType(), kClefBass) << m;
    EXPECT_EQ(Sounds(), before) << "the notes keep their sound under the new clef";
}

TEST_F(TransposeRoadTest, TheArrowToolOnAPlainTextOpensTheTextStyleDialogOnItsStyle)
{
    CTextChunk* text = ChunksOfClass<CTextChunk>(*MeasureAt(0)).front();
    const int style = text->GetData().GetStyle();
    QString shown;
    auto answer = Answer("CTextStylesDlg", [&](CDialog* running) {
        auto* list = running->GetSafeHwnd()->findChild<QListWidget*>("listWidget");
        shown = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
        list->setCurrentRow(list->count() - 1);
        running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    ExpectOneStep([&] { EXPECT_TRUE(PropertiesClick(text)); });
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0], "CTextStylesDlg");
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(text->GetData().GetStyle(), style);
}

// The first page opens as the user left it: a transposition by three half
// steps up opens the next Transpose... on "Pitch" with 3; a click on a clef
// still opens it on the clef.
TEST_F(TransposeRoadTest, TheFirstPageOpensAsTheUserLeftItAndAClefClickOnTheClef)
{
    {
        auto answer = Answer("CTransposeDlg", [](CDialog* running) {
            QWidget* window = running->GetSafeHwnd();
            window->findChild<QRadioButton*>("radioButtonChangePitch")->click();
            window->findChild<QSpinBox*>("spinBoxNSteps")->setValue(3);
            window->findChild<QCheckBox*>("checkBoxAdjustStems")->setChecked(false);
            window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        test::RunCommand(kTranspose);
    }
    bool pitch = false;
    bool stems = true;
    int steps = 0;
    {
        auto answer = Answer("CTransposeDlg", [&](CDialog* running) {
            QWidget* window = running->GetSafeHwnd();
            pitch = window->findChild<QRadioButton*>("radioButtonChangePitch")->isChecked();
            steps = window->findChild<QSpinBox*>("spinBoxNSteps")->value();
            stems = window->findChild<QCheckBox*>("checkBoxAdjustStems")->isChecked();
            window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        test::RunCommand(kTranspose);
    }
    EXPECT_TRUE(pitch);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(stems);
    bool onClef = false;
    {
        auto answer = Answer("CTransposeDlg", [&](CDialog* running) {
            QWidget* window = running->GetSafeHwnd();
            onClef = window->findChild<QRadioButton*>("radioButtonChangeClef")->isChecked();
            window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        PropertiesClick(ChunksOfClass<CClefChunk>(*MeasureAt(0)).front());
    }
    EXPECT_TRUE(onClef);
}

} // namespace
} // namespace qn
